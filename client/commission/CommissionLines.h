#pragma once

#include "templates/PagedCategory.h"

#include <QDate>

class ListView;
class QDateEdit;
class QAction;
class QToolButton;

// What the lists of commission and reward/penalty lines share: their declaration, the business-date boxes before
// their search bar, the period's where text, the kind's colour and the jump to a line's source bill.

// The lines of v_oa_dispatchdetail in the grid 员工提成奖惩, each row with its kind, source kind and bill, and key.
PagedDeclaration commissionLinesDeclaration();

// A list of the lines of a period: "业务日期：" from "至" to at the front of its search bar in place of the search box,
// 查询, 其它操作 opening the list's pop-up, 表格列配置 at the pop-up's end and no ticks. The boxes take their first
// period when the list is first shown; closing it takes its tab.
class CommissionPeriodList : public PagedCategoryForm
{
    Q_OBJECT

public:
    // The first period: today alone, or from the month's first day to today.
    enum class FirstPeriod { Today, MonthToDate };

    QDateEdit *DateTimePicker1; // 业务日期 from
    QDateEdit *DateTimePicker2; // to
    QToolButton *SpeedButton5; // 查询
    QToolButton *SpdOperator; // 其它操作
    QAction *N7; // 表格列配置

    void N7Click();

protected:
    CommissionPeriodList(PagedDeclaration declaration, FirstPeriod first, QWidget *owner);

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    FirstPeriod m_first;
    bool m_started = false;
};

// The lines of the business days from `from` to `to` as ranges of the stored text (a date, perhaps with a time after
// it), which the lines' date index serves: from the first day's start to before the day after the last, so that the
// last day's lines with a time of day count too. Without the leading " and ".
QString businessDays(const QDate &from, const QDate &to);

// The second column coloured by the line's kind: commissions green, rewards and penalties purple; the totals row keeps
// the row's colour.
void colourLineKinds(ListView *list);

// The source row of the selected line; -1 with none selected or on the totals row.
int selectedLineRow(const ListView *list);

// 业务明细 of the selected line: its source bill (a sale, installation, repair or delivery) in its viewer,
// "业务明细不存在！" for a line entered by hand; nothing on the totals row.
void showLineBusiness(QWidget *form, const ListView *list);
