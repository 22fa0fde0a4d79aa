/*
 * Builds and runs report windows from a declaration that names the query, the filters, the columns
 * and the hooks. The constructor lays out the buttons and the list and, for a menu report, the
 * condition panel; the first show sets the conditions and RunReport fetches the rows, which fill
 * puts into the layout's columns with a totals row where one is declared. The conditions travel in
 * shared texts (TextA, TextB, WhereText, WhereText2), which have to be set before RunReport reads
 * them. Opening a row leads to a bill or to a drill-down list, itself such a window run modally
 * with its WhereText set beforehand.
 */
#include "templates/ReportWindow.h"

#include "core/ClientRequests.h"
#include "core/ClientSession.h"
#include "core/ServerMethodsClient.h"
#include "core/SharedForms.h"
#include "core/SharedFunctions.h"
#include "core/Xt_myhint.h"
#include "kit/DateBox.h"
#include "kit/ListView.h"
#include "kit/PanelStatusBar.h"
#include "templates/ConditionDialog.h"
#include "templates/ListLook.h"
#include "templates/PickBox.h"

#include "MessageBoxes.h"

#include <QAction>
#include <QCheckBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numeric>

using namespace Qt::Literals::StringLiterals;

namespace {
// The year boxes run from here to five years past the current year. setDefaultPeriod looks up last
// year and this year by their text, so both have to lie in that range or no entry gets chosen.
constexpr int firstYear = 2010;

QToolButton *reportButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    button->setAccessibleName(caption);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

// Both ends are included, so an entry's index is its value less `first`. setDefaultPeriod counts
// on this for the months: March (3) is index 2.
QComboBox *fixedBox(QWidget *parent, const char *name, const QString &accessibleName, int first, int last)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setAccessibleName(accessibleName);
    box->setMaxVisibleItems(20);
    for (int value = first; value <= last; ++value)
        box->addItem(QString::number(value));
    return box;
}

// The display format is for the eye; the conditions format the date on their own, so changing it
// here does not change a query.
DateBox *periodDate(QWidget *parent, const char *name, const QString &accessibleName)
{
    auto *box = new DateBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setAccessibleName(accessibleName);
    box->setDisplayFormat(u"yyyy-MM-dd"_s);
    return box;
}

// The text comparison of the report lists: by UTF-16 code unit, a to z as A to Z.
int reportTextOrder(const QString &a, const QString &b)
{
    // Taking 32 off makes the result an int, so the differences below can be negative: "a" (97)
    // becomes 65 and stands one before "B" (66).
    const auto folded = [](QChar c) { return c >= u'a' && c <= u'z' ? c.unicode() - 32 : c.unicode(); };
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const int difference = folded(a.at(i)) - folded(b.at(i));
        if (difference != 0)
            return difference;
    }
    // With an equal beginning the shorter text comes first: "AB" against "ABC" gives -1.
    return int(a.size() - b.size());
}

// An empty text or one that is no number gives 0, so in a sorted number column such cells stand
// among the zeros.
double reportNumber(const QString &text)
{
    return text.trimmed().toDouble();
}

// A right-aligned cell as the totals read it: an empty cell counts 0; nothing for a cell that is no number.
std::optional<double> summedValue(const QString &text)
{
    if (text.trimmed().isEmpty())
        return 0.0;
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // The conversion accepts "nan" and "inf" as numbers; added once, either would spoil the rest
    // of the total, so they count as no number.
    return ok && std::isfinite(value) ? std::optional(value) : std::nullopt;
}

// The total of a column of the totals row: "-" for a column of texts, else the sum of its cells. Amounts of up to
// four decimals add up exactly; a cell of another number makes it a sum of numbers, rounded to 15 digits at each
// step.
struct ColumnTotal
{
    // Set by fill for a column that is not right-aligned; from then on text() leaves the sums
    // aside.
    bool dash = false;
    // Holds the sum as long as each cell fitted an amount. Once emptied it stays empty, and
    // `number` carries the total.
    std::optional<Money> exact = Money();
    // Has a meaning only after `exact` was emptied.
    double number = 0;

    // Whether the text is a number (an empty cell counts 0).
    bool add(const QString &text)
    {
        if (exact) {
            const QString cell = text.trimmed();
            // The decimals are counted in the text before it is parsed: "12.3456" has 7 characters
            // with the point at 2, so 7 - 2 - 1 = 4 decimals and it may be an amount; "0.12345"
            // has 5 and leaves the exact sum.
            const qsizetype point = cell.indexOf(u'.');
            const std::optional<Money> amount
                = point < 0 || cell.size() - point - 1 <= Money::decimals ? Money::parse(cell) : std::nullopt;
            if (amount || cell.isEmpty()) {
                exact = *exact + amount.value_or(Money());
                return true;
            }
            // The sum so far moves over before `exact` is dropped, and the same cell is then added
            // below: 1.5 followed by "0.12345" gives 1.5 here and 1.62345 after the addition.
            number = QString::number(exact->toDouble(), 'g', 15).toDouble();
            exact.reset();
        }
        const std::optional<double> value = summedValue(text);
        if (value)
            number = QString::number(number + *value, 'g', 15).toDouble();
        // False tells fill to stop; the total keeps what was added before the bad cell.
        return value.has_value();
    }
    // An amount adds up as it is; any other cell through its text.
    bool add(const QVariant &cell)
    {
        // After the exact sum was given up an amount also goes through its text, so that it lands
        // in `number`.
        if (exact && cell.metaType() == QMetaType::fromType<Money>()) {
            exact = *exact + cell.value<Money>();
            return true;
        }
        return add(listCellText(cell));
    }
    QString text() const
    {
        if (dash)
            return u"-"_s;
        // Fifteen significant digits without trailing zeros: a sum of 12.50 shows as 12.5.
        return QString::number(exact ? exact->toDouble() : number, 'g', 15);
    }
};

// A cell as the list keeps it: amounts, numbers and texts as they came (their text is made when a cell is drawn, and
// is the same), an empty cell as empty text, a date-time as its text.
QVariant keptCell(const QVariant &value)
{
    if (value.isNull())
        return QString();
    if (value.metaType().id() == QMetaType::QDateTime)
        return listCellText(value);
    return value;
}

// One table for all report windows, made on first use. Its functions may be unset, which is why
// the callers test `make`, `viewBill` and `openBill` before calling them.
ReportWindow::Forms &reportForms()
{
    static ReportWindow::Forms forms;
    return forms;
}

// A cell coloured by its declaration's rule keeps its colour on the selected row.
class KeptCellColour : public ListCellPainter
{
public:
    KeptCellColour(const ListView *list, ListSortProxy::CellColour colour) : m_list(list), m_colour(std::move(colour))
    {
    }
    void style(QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Cells outside the selection need nothing here, as the list's sorter was given the same
        // colour rule.
        if (!(option.state & QStyle::State_Selected))
            return;
        // The painter gets a row as shown, the rule wants the row of the data, hence the
        // translation. Where the rule gives no colour the cell keeps the ordinary selection look.
        if (const QVariant colour = m_colour(m_list->sourceRow(index.row()), index.column()); colour.isValid()) {
            option.palette.setColor(QPalette::Highlight, colour.value<QColor>());
            option.palette.setColor(QPalette::HighlightedText, Qt::black);
        }
    }

private:
    const ListView *m_list;
    ListSortProxy::CellColour m_colour;
};

// The month key of a year and month: the year, then the month without a leading zero.
QString monthKey(int year, int month)
{
    // March 2024 gives "20243", December "202412". The keys do not order by time, as 202412 is
    // above 20251 (January 2025); whoever reads one splits it after the fourth digit, as
    // periodDrillCondition does.
    return QString::number(year) + QString::number(month);
}
}

// The mark keeps a hidden key apart from a shown column of the same name, since fill puts both
// into one data set. Whoever reads a key back has to go through here too.
QString ReportWindow::hiddenField(const QString &key)
{
    return u"#"_s + key;
}

// Replaces the whole table. Windows look into it at the moment of a click, so windows already open
// use the new functions as well.
void ReportWindow::setForms(Forms forms)
{
    reportForms() = std::move(forms);
}

QString reportDateRangeFragment(const QString &column)
{
    // The three texts are put in at one go, so the inserted %1 and %2 are not replaced again but
    // stay for the two days. For `billdate` the result is " and
    // convert(nvarchar,a.billdate,23)>='%1' and convert(nvarchar,a.billdate,23)<='%2'". Style 23
    // writes yyyy-mm-dd, so comparing texts orders by day and the time of day on the last day does
    // not shut a row out.
    return u" and %1>='%2' and %1<='%3'"_s.arg(u"convert(nvarchar,a.%1,23)"_s.arg(column), u"%1"_s, u"%2"_s);
}

// Both days belong to the range; they are written yyyy-MM-dd to match what the fragment's
// conversion yields.
QString reportDateRange(const QString &column, const QDate &from, const QDate &to)
{
    return reportDateRangeFragment(column).arg(from.toString(u"yyyy-MM-dd"_s), to.toString(u"yyyy-MM-dd"_s));
}

// The values go by position, so the order of the struct's members matters here: check box,
// caption, box, table, key, the restriction on the rows offered, and the fragment whose %1 takes
// the number of the chosen row.
ReportFilter ReportFilters::department()
{
    return { u"CheckBox5"_s, u"业务部门："_s, u"BoxDepartment"_s, u"aa_department"_s, u"departmentid"_s, u"useflag=0"_s,
        u" and a.departmentid=%1"_s };
}

ReportFilter ReportFilters::salesman(const QString &fragment)
{
    return { u"CheckBox6"_s, u"业务员："_s, u"BoxSalesman"_s, u"aa_staff"_s, u"staffid"_s,
        u"useflag=0 and salesman=1"_s, fragment };
}

// The fragment takes the first day as %1 and the last as %2, as reportDateRangeFragment makes it.
// `checked` is the tick at the start, which already counts when openReport collects the conditions
// for the first run.
ReportFilter ReportFilters::dates(const QString &checkBox, const QString &caption, const QString &from,
    const QString &to, const QString &fragment, bool checked)
{
    return { .checkBox = checkBox,
        .caption = caption,
        .box = from,
        .table = {},
        .key = {},
        .fragment = fragment,
        .kind = ReportFilter::Kind::Dates,
        .box2 = to,
        .checked = checked };
}

// The entry goes through QuoteSql into the fragment's %1. A ticked box with nothing typed still
// adds its fragment, with an empty text in it.
ReportFilter ReportFilters::text(
    const QString &checkBox, const QString &caption, const QString &edit, const QString &fragment)
{
    return { .checkBox = checkBox,
        .caption = caption,
        .box = edit,
        .table = {},
        .key = {},
        .fragment = fragment,
        .kind = ReportFilter::Kind::Text };
}

// The number paired with the chosen caption goes into the fragment's %1. buildPanel puts an empty
// entry before these, which stands for no condition.
ReportFilter ReportFilters::entries(const QString &checkBox, const QString &caption, const QString &box,
    const QList<std::pair<QString, int>> &entries, const QString &fragment)
{
    return { .checkBox = checkBox,
        .caption = caption,
        .box = box,
        .table = {},
        .key = {},
        .fragment = fragment,
        .kind = ReportFilter::Kind::Entries,
        .entries = entries };
}

// Has no box beside it: the fragment is added as it stands when ticked, so it must not hold a
// placeholder.
ReportFilter ReportFilters::flag(const QString &checkBox, const QString &caption, const QString &fragment)
{
    return { .checkBox = checkBox,
        .caption = caption,
        .box = {},
        .table = {},
        .key = {},
        .fragment = fragment,
        .kind = ReportFilter::Kind::Flag };
}

// Everything reads m_declaration, because the parameter has been moved from. The panel is built
// before LoadColumns at the end, since with statistic types the layout's name depends on the radio
// button ticked. No rows are fetched here; that waits for the first show.
ReportWindow::ReportWindow(ReportDeclaration declaration, QWidget *owner)
    : QWidget(owner), m_declaration(std::move(declaration))
{
    setObjectName(m_declaration.objectName());
    setWindowTitle(m_declaration.caption);
    setMinimumSize(835, 500);
    resize(835, 500);
    SortDirection = m_declaration.sortDirection;
    // Kept beside the declaration because the number can differ from it: a window that opens this
    // one as a drill-down may put in another before the first run.
    ReportNumber = m_declaration.report;
    GridName = m_declaration.gridName;

    const bool drillDown = m_declaration.kind != ReportKind::Menu;
    // The button reads 单据 where a row leads to a bill or to the declaration's own opening, 明细
    // where it leads to a drill-down list, and is hidden where the declaration names neither.
    const bool opensBill = m_declaration.bill || m_declaration.openRow || m_declaration.billForm;
    SpeedButton1 = reportButton(this, "SpeedButton1", opensBill ? u"单据"_s : u"明细"_s);
    SpeedButton1->setVisible(opensBill || !m_declaration.drillDown.isEmpty());
    const ReportHooks &hooks = m_declaration.hooks;
    SpeedButton2 = reportButton(this, "SpeedButton2", hooks.save ? hooks.saveCaption : u"导出"_s);
    SpBtClose = reportButton(this, "SpBtClose", u"退出"_s);
    ListView1 = new ListView(this);
    ListView1->setObjectName(u"ListView1"_s);
    ListView1->setAccessibleName(m_declaration.caption);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->verticalHeader()->setDefaultSectionSize(20);
    // ListView1ColumnClick orders the rows itself and hands them back; sorting by the list as well
    // would work against it.
    ListView1->setSortedByClicks(false);
    paintTemplateRows(ListView1);
    if (m_declaration.cellColour)
        ListView1->sorter()->setCellColour(m_declaration.cellColour);
    // This hook and `besideList` below run before buildPanel, so they cannot count on the panel's
    // boxes; what they make may look at those later.
    if (m_declaration.cellPainter)
        ListView1->setCellPainter(m_declaration.cellPainter(*this));
    if (m_declaration.rowColour) {
        const ListSortProxy::CellColour colour
            = [this](int sourceRow, int column) { return m_declaration.rowColour(*this, sourceRow, column); };
        ListView1->sorter()->setCellColour(colour);
        // A painter of the declaration takes precedence, and then has to see to the colour on the
        // selected row itself.
        if (!m_declaration.cellPainter)
            ListView1->setCellPainter(new KeptCellColour(ListView1, colour));
    }
    if (m_declaration.columnMenu) {
        ListView1->setToolTip(u"单击右键操作"_s);
        ListView1->setContextMenuPolicy(Qt::ActionsContextMenu);
        auto *refresh = new QAction(u"刷新"_s, ListView1);
        refresh->setObjectName(u"N1"_s);
        refresh->setShortcut(QKeySequence(Qt::Key_F5));
        refresh->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        auto *separator = new QAction(ListView1);
        separator->setSeparator(true);
        auto *columns = new QAction(u"表格列配置"_s, ListView1);
        columns->setObjectName(u"N3"_s);
        ListView1->addActions({ refresh, separator, columns });
        connect(refresh, &QAction::triggered, this, &ReportWindow::RunReport);
        connect(columns, &QAction::triggered, this, [this] {
            // The layout is read again before the run, because fill places the cells by
            // ColumnSlots and a view is queried with FieldList.
            if (!ConfigGridColumns(currentGridName()))
                return;
            LoadColumns();
            RunReport();
        });
    }
    StatusBar1 = new PanelStatusBar(this, 2);
    StatusBar1->setObjectName(u"StatusBar1"_s);

    QList<QWidget *> buttons { SpeedButton1, SpeedButton2, SpBtClose };
    if (!m_declaration.rowActionCaption.isEmpty()) {
        RowActionButton = reportButton(this, "SpeedButton3", m_declaration.rowActionCaption);
        RowActionButton->setFixedSize(80, 24);
        RowActionButton->setAutoRaise(true);
        buttons.prepend(RowActionButton);
        connect(RowActionButton, &QToolButton::clicked, this, [this] {
            // The action gets -1 when no row is selected and has to deal with that itself.
            if (m_declaration.rowAction)
                m_declaration.rowAction(*this, selectedRow());
        });
    }
    auto *right = new QVBoxLayout;
    right->addLayout(controlRow(buttons));
    // The hook may be absent or return nothing; the list then takes the whole width.
    if (QWidget *beside = hooks.besideList ? hooks.besideList(*this) : nullptr) {
        auto *shared = new QHBoxLayout;
        shared->addWidget(ListView1);
        shared->addWidget(beside, 1);
        right->addLayout(shared, 1);
    } else {
        right->addWidget(ListView1, 1);
    }
    auto *body = new QHBoxLayout;
    // A drill-down has no panel, so the period pickers and filter boxes do not exist in it. Code
    // that reads them has to keep to menu reports, as openReport does.
    if (!drillDown)
        body->addWidget(buildPanel());
    body->addLayout(right, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addWidget(StatusBar1);

    // In the main window the report sits inside a subwindow, which is what has to close; run
    // modally it is a window of its own and closes itself.
    const auto closeWindow = [this] {
        if (auto *window = qobject_cast<QMdiSubWindow *>(parentWidget()))
            window->close();
        else
            close();
    };
    auto *escape = new QAction(this);
    escape->setShortcut(QKeySequence(Qt::Key_Escape));
    escape->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(escape);
    connect(escape, &QAction::triggered, this, closeWindow);
    connect(SpBtClose, &QToolButton::clicked, this, closeWindow);
    connect(SpeedButton1, &QToolButton::clicked, this, &ReportWindow::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &ReportWindow::SpeedButton2Click);
    connect(ListView1, &ListView::cellDoubleClicked, this, &ReportWindow::SpeedButton1Click);
    connect(ListView1->horizontalHeader(), &QHeaderView::sectionClicked, this, &ReportWindow::ListView1ColumnClick);
    connect(ListView1, &ListView::currentRowChanged, this, [this](int viewRow) {
        // CurrentRow counts from 1, and 0 means no row: the list's -1 becomes 0.
        CurrentRow = viewRow + 1;
        StatusBar1->setPanelText(1, u"当前行：%1"_s.arg(CurrentRow));
    });
    LoadColumns();
}

// Lays the panel out from top to bottom on a grid of four columns, with `row` as the next free
// row. The object names given here are how filterCondition finds the boxes again, so they have to
// match the declaration.
QWidget *ReportWindow::buildPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(u"Panel1"_s);
    panel->setFixedWidth(230);
    auto *grid = new QGridLayout(panel);
    int row = 0;
    if (m_declaration.period != ReportPeriod::None) {
        CheckBox1 = new QCheckBox(u"单据日期："_s, panel);
        CheckBox1->setObjectName(u"CheckBox1"_s);
        CheckBox1->setAccessibleName(u"单据日期"_s);
        // Ticked and locked: the period always takes part in the query, and the box merely heads
        // its pickers.
        CheckBox1->setChecked(true);
        CheckBox1->setEnabled(false);
        grid->addWidget(CheckBox1, row++, 0, 1, 4);
        if (m_declaration.period == ReportPeriod::Days) {
            DateTimePicker1 = periodDate(panel, "DateTimePicker1", u"开始日期"_s);
            DateTimePicker2 = periodDate(panel, "DateTimePicker2", u"结束日期"_s);
            grid->addWidget(DateTimePicker1, row++, 0, 1, 4);
            grid->addWidget(new QLabel(u"至"_s, panel), row++, 0);
            grid->addWidget(DateTimePicker2, row++, 0, 1, 4);
        } else {
            const int lastYear = QDate::currentDate().year() + 5;
            ComboBox1 = fixedBox(panel, "ComboBox1", u"开始年份"_s, firstYear, lastYear);
            ComboBox2 = fixedBox(panel, "ComboBox2", u"开始月份"_s, 1, 12);
            ComboBox3 = fixedBox(panel, "ComboBox3", u"结束年份"_s, firstYear, lastYear);
            ComboBox4 = fixedBox(panel, "ComboBox4", u"结束月份"_s, 1, 12);
            // The start pair comes first, then the end pair. The row moves on with the month's
            // caption, and once more for the 至 between the two.
            for (const auto &[year, month] :
                { std::pair { ComboBox1, ComboBox2 }, std::pair { ComboBox3, ComboBox4 } }) {
                grid->addWidget(year, row, 0);
                grid->addWidget(new QLabel(u"年"_s, panel), row, 1);
                grid->addWidget(month, row, 2);
                grid->addWidget(new QLabel(u"月"_s, panel), row++, 3);
                if (year == ComboBox1)
                    grid->addWidget(new QLabel(u"至"_s, panel), row++, 0);
            }
        }
    }
    const QDate today = QDate::currentDate();
    if (m_declaration.buildPanel)
        m_declaration.buildPanel(*this, grid, row);
    // A drop-down, a text or fixed entries beside its check box; dates under it; flags three to a row.
    QHBoxLayout *flags = nullptr;
    for (const ReportFilter &filter : std::as_const(m_declaration.filters)) {
        // The accessible name goes without the caption's full-width colon: "业务部门：" becomes "业务部门".
        const QString name = QString(filter.caption).remove(u'：');
        auto *check = new QCheckBox(filter.caption, panel);
        check->setObjectName(filter.checkBox);
        check->setAccessibleName(name);
        check->setChecked(filter.checked);
        if (filter.kind == ReportFilter::Kind::Flag) {
            // Four flags in succession give a row of three and a row of one.
            if (!flags || flags->count() >= 3) {
                flags = new QHBoxLayout;
                grid->addLayout(flags, row++, 0, 1, 4);
            }
            flags->addWidget(check);
            continue;
        }
        // Another kind of filter ends the row of flags, so a flag after it starts a new row below
        // instead of joining the one above.
        flags = nullptr;
        QWidget *control = nullptr;
        switch (filter.kind) {
        case ReportFilter::Kind::Rows: {
            auto *box = new PickBox(panel, filter.table, filter.key, filter.where);
            box->setMaxVisibleItems(20);
            control = box;
            break;
        }
        // Places its own widgets and leaves `control` empty, so the common placement after the
        // switch is passed over. The range starts as the first of this month to today.
        case ReportFilter::Kind::Dates: {
            grid->addWidget(check, row++, 0, 1, 4);
            DateBox *from = periodDate(panel, "", name + u"开始"_s);
            from->setObjectName(filter.box);
            from->setDate(QDate(today.year(), today.month(), 1));
            DateBox *to = periodDate(panel, "", name + u"结束"_s);
            to->setObjectName(filter.box2);
            to->setDate(today);
            grid->addWidget(from, row, 0, 1, 2);
            grid->addWidget(new QLabel(u"至"_s, panel), row, 2);
            grid->addWidget(to, row++, 3);
            break;
        }
        case ReportFilter::Kind::Text: {
            auto *edit = new QLineEdit(panel);
            edit->setMaxLength(50);
            control = edit;
            break;
        }
        case ReportFilter::Kind::Entries: {
            auto *box = new QComboBox(panel);
            // The empty entry keeps index 0 free: filterCondition adds a condition from index 1
            // on.
            box->addItem(QString(), 0);
            for (const auto &[caption, value] : filter.entries)
                box->addItem(caption, value);
            control = box;
            break;
        }
        // Flags have already left through the `continue` above; the case merely completes the
        // switch.
        case ReportFilter::Kind::Flag:
            break;
        }
        if (control) {
            control->setObjectName(filter.box);
            control->setAccessibleName(name);
            grid->addWidget(check, row, 0, 1, 2);
            grid->addWidget(control, row++, 2, 1, 2);
        }
    }
    // Holds a place between the filters and the radio groups; without margins it adds none of its
    // own while it is empty.
    ConditionArea = new QGridLayout;
    ConditionArea->setContentsMargins(0, 0, 0, 0);
    grid->addLayout(ConditionArea, row++, 0, 1, 4);
    // Needs at least one choice, because the first is ticked at the end; the callers pass two time
    // points or a list tested not to be empty. The third choice (i = 2) goes to row 1, column 0.
    const auto radioGroup = [&](const char *name, const QString &caption, const QStringList &choices) {
        auto *group = new QGroupBox(caption, panel);
        group->setObjectName(QString::fromLatin1(name));
        group->setAccessibleName(caption);
        auto *layout = new QGridLayout(group);
        for (int i = 0; i < choices.size(); ++i) {
            auto *choice = new QRadioButton(choices.at(i), group);
            choice->setAccessibleName(choices.at(i));
            // Two time points side by side; statistic types two to a row.
            layout->addWidget(choice, i / 2, i % 2);
        }
        group->findChildren<QRadioButton *>().constFirst()->setChecked(true);
        grid->addWidget(group, row++, 0, 1, 4);
        return group;
    };
    const QStringList timePoints { u"开单日期"_s, u"审核日期"_s };
    // Statistic types and a time point share RadioGroup1, and the types win. In a report that has
    // types, timePointIndex therefore gives the number of the type.
    if (!m_declaration.statisticTypes.isEmpty())
        RadioGroup1 = radioGroup("RadioGroup1", m_declaration.statisticCaption, m_declaration.statisticTypes);
    else if (!m_declaration.timePoint.isEmpty())
        RadioGroup1 = radioGroup("RadioGroup1", m_declaration.timePoint, timePoints);
    if (!m_declaration.timePoint2.isEmpty())
        RadioGroup2 = radioGroup("RadioGroup2", m_declaration.timePoint2, timePoints);
    if (m_declaration.hooks.conditions)
        m_declaration.hooks.conditions(*this, panel, grid, row);
    if (!m_declaration.conditionDialog.isEmpty()) {
        SpeedButton4 = reportButton(panel, "SpeedButton4", u"更多条件..."_s);
        QPalette green = SpeedButton4->palette();
        green.setColor(QPalette::ButtonText, Qt::darkGreen);
        SpeedButton4->setPalette(green);
        connect(SpeedButton4, &QToolButton::clicked, this, &ReportWindow::SpeedButton4Click);
    }
    SpeedButton3 = reportButton(panel, "SpeedButton3", u"查询"_s);
    connect(SpeedButton3, &QToolButton::clicked, this, &ReportWindow::SpeedButton3Click);
    auto *buttons = new QHBoxLayout;
    if (SpeedButton4)
        buttons->addWidget(SpeedButton4);
    buttons->addWidget(SpeedButton3);
    grid->addLayout(buttons, row++, 0, 1, 4);
    // `row` is now the empty row under the buttons; giving it the stretch pushes the rest to the
    // top.
    grid->setRowStretch(row, 1);
    // As wide as its widest row asks (two days side by side each show their whole date), never narrower than 230.
    panel->setFixedWidth(qMax(230, grid->sizeHint().width()));
    return panel;
}

namespace {
// Gives the position of the ticked button, counted in the order radioGroup created them, so it
// matches the declared list of choices. A missing group counts as the first choice, which lets
// drill-downs and reports without a choice use it.
int chosenIndex(const QGroupBox *group)
{
    if (!group)
        return 0;
    const QList<QRadioButton *> choices = group->findChildren<QRadioButton *>();
    for (int i = 0; i < choices.size(); ++i) {
        if (choices.at(i)->isChecked())
            return i;
    }
    return 0;
}
}

// 0 is 开单日期 and 1 is 审核日期; in a report of statistic types it is the index of the type instead.
int ReportWindow::timePointIndex() const
{
    return chosenIndex(RadioGroup1);
}

int ReportWindow::timePoint2Index() const
{
    return chosenIndex(RadioGroup2);
}

// Looks the box up by the declared name and gives null when there is none, as in a drill-down
// without a panel.
QCheckBox *ReportWindow::filterBox(const QString &name) const
{
    return findChild<QCheckBox *>(name);
}

QComboBox *ReportWindow::filterChoices(const QString &name) const
{
    return findChild<QComboBox *>(name);
}

// Each statistic type has a layout of its own, named by its index: for a GridName of "Grid" the
// second type reads "Grid1".
QString ReportWindow::currentGridName() const
{
    if (m_declaration.statisticTypes.isEmpty())
        return GridName;
    return GridName + QString::number(timePointIndex());
}

// FieldList, ColumnSlots and the list's columns come from the same layout and belong together:
// fill and the column click take a column's number as an index into ColumnSlots. Rows already
// shown were laid out for the old columns, so a run should follow.
void ReportWindow::LoadColumns()
{
    FieldList = loadGridColumns(ListView1, currentGridName(), m_declaration.hiddenKeys, ColumnSlots);
}

// Days run from the first of this month to today, months from this month last year to this month.
// In May 2024 that is 2023/5 to 2024/5, which readPeriod turns into "20235" and "20246". It uses
// the pickers directly, so it is for windows with a panel.
void ReportWindow::setDefaultPeriod()
{
    const QDate today = QDate::currentDate();
    if (m_declaration.period == ReportPeriod::Days) {
        DateTimePicker1->setDate(QDate(today.year(), today.month(), 1));
        DateTimePicker2->setDate(today);
    } else if (m_declaration.period == ReportPeriod::Months) {
        ComboBox1->setCurrentIndex(ComboBox1->findText(QString::number(today.year() - 1)));
        ComboBox3->setCurrentIndex(ComboBox3->findText(QString::number(today.year())));
        ComboBox2->setCurrentIndex(today.month() - 1);
        ComboBox4->setCurrentIndex(today.month() - 1);
    }
    readPeriod();
}

// Turns the pickers into TextA and TextB. When the period is refused both keep their earlier
// values and the caller must not run the report; a report without a period passes and leaves them
// alone.
bool ReportWindow::readPeriod()
{
    if (m_declaration.period == ReportPeriod::Days) {
        // A single day is a valid period, as equal dates pass.
        if (DateTimePicker1->date() > DateTimePicker2->date()) {
            MessageBoxes::information(this, u"单据日期错误，请重新选择！"_s);
            DateTimePicker1->setFocus();
            return false;
        }
        TextA = DateTimePicker1->date().toString(u"yyyy-MM-dd"_s);
        TextB = DateTimePicker2->date().toString(u"yyyy-MM-dd"_s);
    } else if (m_declaration.period == ReportPeriod::Months) {
        const int startYear = ComboBox1->currentText().toInt();
        const int endYear = ComboBox3->currentText().toInt();
        const int startMonth = ComboBox2->currentText().toInt();
        const int endMonth = ComboBox4->currentText().toInt();
        // Counts the months between the two: 2023/11 to 2024/2 is 12 + 2 - 11 = 3. The same month
        // twice gives 0 and is refused.
        if ((endYear - startYear) * 12 + endMonth - startMonth <= 0) {
            MessageBoxes::information(this, u"无效时间段，请重新选择！"_s);
            return false;
        }
        TextA = monthKey(startYear, startMonth);
        // TextB names the month after the chosen end, with December going over to the next year:
        // an end of 2024/12 gives "20251".
        TextB = endMonth == 12 ? monthKey(endYear + 1, 1) : monthKey(endYear, endMonth + 1);
    }
    return true;
}

// Joins the fragments of the ticked filters that belong to `element`: 4 goes into WhereText, 5
// into WhereText2. They are put together as they stand, so each fragment has to bring its own
// leading " and ".
QString ReportWindow::filterCondition(int element) const
{
    QString condition;
    for (const ReportFilter &filter : m_declaration.filters) {
        if (filter.element != element || !filterBox(filter.checkBox)->isChecked())
            continue;
        if (filter.kind == ReportFilter::Kind::Dates) {
            condition += filter.fragment.arg(findChild<DateBox *>(filter.box)->date().toString(u"yyyy-MM-dd"_s),
                findChild<DateBox *>(filter.box2)->date().toString(u"yyyy-MM-dd"_s));
        } else if (filter.kind == ReportFilter::Kind::Text) {
            condition += filter.fragment.arg(QuoteSql(findChild<QLineEdit *>(filter.box)->text()));
        } else if (filter.kind == ReportFilter::Kind::Flag) {
            condition += filter.fragment;
        } else if (const QComboBox *box = filterChoices(filter.box); box->currentIndex() > 0) {
            condition += filter.fragment.arg(box->currentData().toInt());
        }
    }
    return condition;
}

// With a `query` hook the hook alone reads the panel: it has to set the texts that RunReport sends
// and returns whether to run.
void ReportWindow::SpeedButton3Click()
{
    if (m_declaration.hooks.query) {
        if (m_declaration.hooks.query(*this))
            RunReport();
        return;
    }
    if (!readPeriod())
        return;
    // Both texts are made anew, so a condition left by the 更多条件 dialog ends with the next ordinary
    // query.
    WhereText = m_declaration.leadingWhere + filterCondition(4);
    WhereText2 = filterCondition(5);
    // Comes after the filters, so that the hook can add to both texts; when it returns false
    // nothing is run.
    if (m_declaration.readPanel && !m_declaration.readPanel(*this))
        return;
    RunReport();
}

void ReportWindow::SpeedButton4Click()
{
    if (!reportForms().make)
        return;
    // The form is deleted when this method returns, so the condition has to be taken from it
    // before that.
    std::unique_ptr<QWidget> form(reportForms().make(m_declaration.conditionDialog, this));
    auto *dialog = qobject_cast<ConditionDialog *>(form.get());
    if (!dialog)
        return;
    // Every advanced query of a report is kept to closed bills.
    dialog->lockCriterion(u"CheckBox4"_s, 3);
    dialog->exec();
    if (dialog->ConditionText.isEmpty())
        return;
    // Takes the place of the panel's conditions instead of adding to them. The period and
    // WhereText2 stay as they were last read.
    WhereText = u" and "_s + dialog->ConditionText;
    RunReport();
}

// Runs with the texts as they stand and does not read the filters or the period, so F5 repeats the
// last query even if the panel was changed since. Order matters: the columns are loaded before the
// rows are placed in them, and the `received` hook finds the list already filled.
void ReportWindow::RunReport()
{
    if (Form_XT_MyHint)
        Form_XT_MyHint->showNow();
    if (m_declaration.beforeRun)
        m_declaration.beforeRun(*this);
    std::optional<DataSet> rows;
    const bool statistic = !m_declaration.statisticTypes.isEmpty();
    // Each run of a report of statistic types reads the layout of the type chosen.
    if (statistic)
        LoadColumns();
    // A group of 0 or more asks the server for a report; a negative one reads a view, which uses
    // WhereText but neither the period texts nor WhereText2.
    if (m_declaration.group >= 0) {
        ReportRequest request;
        request.group = m_declaration.group;
        // The types of a report have consecutive numbers: with ReportNumber 30 the third type
        // (index 2) asks for report 32.
        request.report = ReportNumber + (statistic ? timePointIndex() : 0);
        request.texts = { TextA, TextB, WhereText, WhereText2 };
        // Where the type is already told by the report number alone, the first option goes as 0
        // instead of the type's index. ReportOptions, when set, overrides both options.
        const int first = statistic && !m_declaration.statisticTypeSent ? 0 : timePointIndex();
        std::tie(request.option1, request.option2) = ReportOptions.value_or(std::pair { first, timePoint2Index() });
        // Called last, so that the hook can change whatever was filled in above.
        if (m_declaration.hooks.request)
            m_declaration.hooks.request(*this, request);
        // A failed request shows no message: the list is left empty.
        try {
            if (Session().ServerProxy)
                rows = Session().ServerProxy->RE_AllReport(request);
        } catch (const std::exception &) {
        }
        // An empty set, not a missing one, so that fill runs and clears the rows of the previous
        // query.
        if (!rows)
            rows = DataSet();
    } else {
        rows = QueryTable(0, m_declaration.view, FieldList, m_declaration.order, 1, WhereText);
    }
    if (rows)
        fill(*rows);
    // Called even without a result, then with an empty set. Rows the hook adds or removes are
    // still counted by showCounts below.
    if (m_declaration.hooks.received)
        m_declaration.hooks.received(*this, rows ? *rows : DataSet());
    showCounts();
    if (Form_XT_MyHint)
        Form_XT_MyHint->hide();
}

// Copies the rows into a data set made to the layout: first a field for each column in the order
// of ColumnSlots, then the hidden keys under their marked names. When a cell fails, its row is
// still shown, with the columns after it left empty, and the rows after it are not read. Totals
// then cover what was taken up to there.
void ReportWindow::fill(const DataSet &rows)
{
    QList<DataSet::Field> fields;
    QList<int> slotFields;
    for (const ColumnLayoutRow &slot : std::as_const(ColumnSlots)) {
        fields << DataSet::Field { slot.colname };
        // Looked up once for the whole fill; a field the rows lack is negative here.
        slotFields << rows.fieldIndex(slot.colname);
    }
    QList<int> keyFields;
    for (const QString &key : std::as_const(m_declaration.hiddenKeys)) {
        fields << DataSet::Field { hiddenField(key) };
        keyFields << rows.fieldIndex(key);
    }
    DataSet shown(fields);
    QList<ColumnTotal> totals(ColumnSlots.size());
    bool failed = false;
    for (int row = 0; row < rows.rowCount() && !failed; ++row) {
        const QVariantList &read = rows.row(row);
        QVariantList values;
        values.reserve(fields.size());
        for (qsizetype i = 0; i < ColumnSlots.size() && !failed; ++i) {
            const ColumnLayoutRow &slot = ColumnSlots.at(i);
            const int field = slotFields.at(i);
            // A column the rows do not carry ends the fill, as a failed read does.
            failed = field < 0;
            QVariant cell = failed ? QVariant(QString()) : keptCell(read.at(field));
            if (!slot.rightAligned())
                totals[i].dash = true;
            else if (!totals[i].add(cell))
                failed = true;
            values << std::move(cell);
        }
        // Fills up a row cut short, so that the keys behind it do not slip into the columns'
        // fields.
        while (values.size() < fields.size() - m_declaration.hiddenKeys.size())
            values << QString();
        // Unlike a column, a missing key does not end the fill; it is kept as empty text.
        for (const int field : std::as_const(keyFields))
            values << (field < 0 ? QString() : listCellText(read.value(field)));
        shown.appendRow(std::move(values));
    }
    // An empty report gets no totals row. The marker goes into each hidden key, which is how
    // SpeedButton1Click tells the totals row from one that can be opened.
    if (shown.rowCount() > 0 && m_declaration.totalsMarker) {
        QVariantList values;
        for (const ColumnTotal &total : std::as_const(totals))
            values << total.text();
        for (qsizetype i = 0; i < m_declaration.hiddenKeys.size(); ++i)
            values << *m_declaration.totalsMarker;
        shown.appendRow(values);
    }
    ListView1->setRows(shown);
    selectRow(shown.rowCount() > 0 ? 0 : -1);
}

// Sets CurrentRow itself instead of leaving it to the list's signal, because with -1 no row is
// made current and the number still has to become 0.
void ReportWindow::selectRow(int viewRow)
{
    CurrentRow = viewRow + 1;
    if (viewRow >= 0)
        ListView1->setCurrentRow(viewRow);
}

void ReportWindow::showCounts()
{
    StatusBar1->setPanelText(0, u"总记录：%1"_s.arg(ListView1->count()));
    StatusBar1->setPanelText(1, u"当前行：%1"_s.arg(CurrentRow));
}

// The first hidden key is the one that identifies a row; the order of hiddenKeys in the
// declaration therefore matters. Empty when none is declared.
QString ReportWindow::rowKey(int viewRow) const
{
    return m_declaration.hiddenKeys.isEmpty() ? QString() : rowValue(viewRow, m_declaration.hiddenKeys.constFirst());
}

QString ReportWindow::rowValue(int viewRow, const QString &key) const
{
    if (viewRow < 0 || viewRow >= ListView1->count())
        return {};
    // A list without columns (no layout) maps no row.
    return hiddenSourceValue(ListView1->sourceRow(viewRow), key);
}

// Takes a row of the data, not one as shown, which suits the colour rules, as they are given such
// rows. A row out of range gives an empty text.
QString ReportWindow::hiddenSourceValue(int sourceRow, const QString &key) const
{
    if (sourceRow < 0 || sourceRow >= ListView1->rows()->rowCount())
        return {};
    return ListView1->rows()->value(sourceRow, hiddenField(key)).toString();
}

int ReportWindow::selectedRow() const
{
    return ListView1->currentIndex().isValid() ? ListView1->currentIndex().row() : -1;
}

// Changes the declaration and the window's copies together, so that they do not drift apart.
// RunReport reloads the layout for statistic types alone; other reports show the new grid's
// columns after LoadColumns.
void ReportWindow::setReport(int report, const QString &gridName)
{
    m_declaration.report = report;
    ReportNumber = report;
    m_declaration.gridName = gridName;
    GridName = gridName;
}

void ReportWindow::removeRow(int viewRow)
{
    if (viewRow < 0 || viewRow >= ListView1->count())
        return;
    ListView1->rows()->removeDataRow(ListView1->sourceRow(viewRow));
    // The row that moves up into the gap becomes current, or the one above when the last was
    // removed: of 5 rows, removing row 4 selects min(4, 3) = 3. When none is left this is -1.
    selectRow(std::min(viewRow, ListView1->count() - 1));
    StatusBar1->setPanelText(1, u"当前行：%1"_s.arg(CurrentRow));
}

// Tries the ways of opening in a fixed order: the declaration's own, a bill form chosen per row,
// the declared bill, then the drill-down list. The first one declared decides, even if it ends up
// opening nothing.
void ReportWindow::SpeedButton1Click()
{
    const int row = selectedRow();
    if (m_declaration.openRow) {
        if (row >= 0)
            m_declaration.openRow(*this, row);
        return;
    }
    if (row < 0)
        return;
    // The totals row names nothing; a row without a key is one where the totals row has a marker of its own.
    const QString key = rowKey(row);
    // Without a declared marker the comparison is with an empty text, so a window that declares no
    // hidden keys gets past here for no row.
    if (key == m_declaration.totalsMarker.value_or(QString()))
        return;
    if (m_declaration.billForm) {
        const auto [className, billId] = m_declaration.billForm(*this, row);
        // The hook refuses a row by giving no class name.
        if (!className.isEmpty() && reportForms().viewBill)
            reportForms().viewBill(className, billId, this);
        return;
    }
    if (m_declaration.bill) {
        if (reportForms().openBill)
            reportForms().openBill(*m_declaration.bill, key.toInt(), this);
        return;
    }
    if (m_declaration.drillDown.isEmpty() || !reportForms().make)
        return;
    const QString condition
        = m_declaration.drillCondition ? m_declaration.drillCondition(*this, key) : periodDrillCondition(*this, key);
    // A row that names no bills (a totals row of its own marker) opens nothing.
    if (condition.isEmpty())
        return;
    // execModal returns when the list was closed, so the form can be deleted at the end of this
    // block.
    std::unique_ptr<QWidget> form(reportForms().make(m_declaration.drillDown, this));
    if (auto *list = qobject_cast<ReportWindow *>(form.get())) {
        // Set before the list is shown, because its first show runs the report with this text.
        list->WhereText = condition;
        if (m_declaration.drillReport >= 0)
            list->ReportNumber = m_declaration.drillReport;
        list->execModal();
    }
}

// Narrows the drill-down to the day or month the row stands for and adds the window's own
// WhereText, so that the list keeps to the conditions the row was counted under. The day is
// compared on the audit or the bill date, following the radio button.
QString ReportWindow::periodDrillCondition(const ReportWindow &window, const QString &key, const QString &counted)
{
    const QString column = window.timePointIndex() == 1 ? u"a.empdate"_s : u"a.billdate"_s;
    const QString day = u"convert(nvarchar,%1,23)"_s.arg(column);
    // Here the key is a day as text: key 2024-03-05 with the first time point gives " and
    // convert(nvarchar,a.billdate,23)='2024-03-05'". The placeholders are filled before WhereText
    // is appended, so a % in a typed condition is left alone.
    if (window.declaration().period != ReportPeriod::Months)
        return counted + u" and %1='%2'"_s.arg(day, key) + window.WhereText;
    // Takes a key of monthKey apart: "20243" is year 2024 and month 3, as fewer than two
    // characters remain.
    const int year = key.left(4).toInt();
    const int month = key.mid(4, 2).toInt();
    const QDate first(year, month, 1);
    // The end is the first day of the next month and is itself left out: "202412" covers
    // 2024-12-01 up to, but not including, 2025-01-01.
    const QDate end = month == 12 ? QDate(year + 1, 1, 1) : QDate(year, month + 1, 1);
    return counted
        + u" and %1>='%2' and %1<'%3'"_s.arg(day, first.toString(u"yyyy-MM-dd"_s), end.toString(u"yyyy-MM-dd"_s))
        + window.WhereText;
}

void ReportWindow::SpeedButton2Click()
{
    // With a `save` hook the button carries the hook's caption and does its work in place of the
    // export.
    if (m_declaration.hooks.save) {
        m_declaration.hooks.save(*this);
        return;
    }
    ListView1->exportRows();
}

// Puts the list's rows in a new order and sets them again, with the first row selected.
void ReportWindow::ListView1ColumnClick(int column)
{
    if (column < 0 || column >= ColumnSlots.size())
        return;
    SortAsText = !ColumnSlots.at(column).rightAligned();
    SortColumn = column;
    // One direction serves the whole list, so a click on another column turns it too.
    SortDirection = SortDirection == 1 ? 0 : 1;
    const DataSet &rows = ListView1->rows()->dataSet();
    const QString field = ColumnSlots.at(column).colname;
    const int index = rows.fieldIndex(field);
    QList<int> order(rows.rowCount());
    std::iota(order.begin(), order.end(), 0);
    const auto compare = [&](int first, int second) {
        const QString a = rows.value(first, index).toString();
        const QString b = rows.value(second, index).toString();
        int c = 0;
        // The first column is compared as text even when it is right-aligned, so "10" stands
        // before "9" in rising order.
        if (column == 0 || SortAsText) {
            // Turned round against the numbers: with direction 1 texts run from A to Z while
            // numbers run from the largest down, and with direction 0 both are reversed.
            c = -reportTextOrder(a, b);
        } else {
            const double x = reportNumber(a);
            const double y = reportNumber(b);
            c = std::abs(x - y) < 0.0001 ? 0 : (x < y ? -1 : 1);
        }
        return SortDirection == 1 ? -c : c;
    };
    // Row numbers are sorted, not rows; being stable, the sort leaves rows that compare equal in
    // the order they had.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return compare(a, b) < 0; });
    // Has the same fields as before, hidden keys included, so a row can still be opened after
    // sorting. `rows` refers to the list's own data, so the copy has to be complete before setRows
    // replaces it.
    DataSet sorted(rows.fields());
    for (const int row : std::as_const(order))
        sorted.appendRow(rows.row(row));
    ListView1->setRows(sorted);
    selectRow(sorted.rowCount() > 0 ? 0 : -1);
    showCounts();
}

// Shows the window and returns when it was closed. As the window has an owner, it needs the window
// flag to stand on its own, and flag and modality have to be set before it is shown.
void ReportWindow::execModal()
{
    setWindowFlag(Qt::Window);
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    m_modalLoop = &loop;
    show();
    loop.exec();
    // The loop lives on this call's stack; closeEvent must not find the pointer once it is gone.
    m_modalLoop = nullptr;
}

void ReportWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_started)
        return;
    // Set before the report opens, so that a further show event, such as after being hidden, does
    // not run it again.
    m_started = true;
    openReport();
}

// A menu report gets its conditions from the `opening` hook or from the default period and the
// filters as built; a drill-down already has its WhereText from the window that opened it. When
// the hook returns false the window stays open without a run.
void ReportWindow::openReport()
{
    if (m_declaration.kind == ReportKind::Menu && m_declaration.hooks.opening) {
        if (!m_declaration.hooks.opening(*this))
            return;
    } else if (m_declaration.kind == ReportKind::Menu) {
        setDefaultPeriod();
        WhereText = m_declaration.leadingWhere + filterCondition(4);
        if (m_declaration.readPanel)
            m_declaration.readPanel(*this);
        WhereText2 = filterCondition(5);
    }
    // Applies to both kinds of window and is the last chance to change the report before its first
    // run.
    if (m_declaration.prepare)
        m_declaration.prepare(*this);
    RunReport();
}

void ReportWindow::closeEvent(QCloseEvent *event)
{
    if (m_declaration.kind == ReportKind::Menu)
        SyncMainTab(0, m_declaration.caption);
    QWidget::closeEvent(event);
    // Lets execModal return; a window shown in the ordinary way has no loop to end.
    if (m_modalLoop)
        m_modalLoop->quit();
}
