/* Prints the lunar year table of the client's status bar from liblunar-date: one value per lunar year, from the
 * year that begins on 2000-02-05 to the last one the library knows whole (the one that begins in 2100).
 * Bits 16-19: the month after which the year has its leap month (0: none); the low 12 or 13 bits the month lengths,
 * the first month most significant, a set bit for 30 days.
 *   cc lunar-year-table.c $(pkg-config --cflags --libs lunar-date-3.0 glib-2.0 gobject-2.0) && ./a.out
 */
#include <lunar-date/lunar-date.h>
#include <stdio.h>
#include <stdlib.h>

static void print_year(int year, int leap, const int *lengths, int months)
{
    unsigned value = 0;
    for (int i = 0; i < months; ++i)
        value = (value << 1) | (lengths[i] == 30);
    printf("%d 0x%05X\n", year, value | ((unsigned)leap << 16));
}

int main(void)
{
    LunarDate *lunar = lunar_date_new();
    GDate *day = g_date_new_dmy(5, 2, 2000);
    int year = -1, leap = 0, months = 0, days = 0;
    int lengths[13];
    for (;;) {
        GError *error = NULL;
        lunar_date_set_solar_date(lunar, g_date_get_year(day), g_date_get_month(day), g_date_get_day(day), 0, &error);
        if (error) {
            /* The library ends with the day before the next lunar new year. */
            lengths[months - 1] = days;
            print_year(year, leap, lengths, months);
            g_clear_error(&error);
            break;
        }
        gchar *text = lunar_date_strftime(lunar, "%(nian) %(yue) %(ri)");
        int y = 0, d = 0;
        char month[8] = "";
        sscanf(text, "%d %7s %d", &y, month, &d);
        g_free(text);
        if (d == 1) {
            if (months > 0)
                lengths[months - 1] = days;
            if (y != year) {
                if (year >= 0)
                    print_year(year, leap, lengths, months);
                year = y;
                months = 0;
                leap = 0;
            }
            if (month[0] == '*')
                leap = atoi(month + 1);
            ++months;
            days = 0;
        }
        ++days;
        g_date_add_days(day, 1);
    }
    g_date_free(day);
    lunar_date_free(lunar);
    return 0;
}
