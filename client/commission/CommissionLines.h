#pragma once

#include "templates/PagedCategory.h"

#include <QDate>

class ListView;
class QDateEdit;
class QHBoxLayout;

// What the lists of commission and reward/penalty lines share: their declaration, the business-date boxes before
// their search bar, the period's where text, the kind's colour and the jump to a line's source bill.

// The lines of v_oa_dispatchdetail in the grid 员工提成奖惩, each row with its kind, source kind and bill, and key.
PagedDeclaration commissionLinesDeclaration();

// "业务日期：" from "至" to at the front of a list's search bar, both today.
std::pair<QDateEdit *, QDateEdit *> addBusinessDates(QWidget *form, QHBoxLayout *bar);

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
