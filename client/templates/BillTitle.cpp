/*
 * Makes the date, number and operator boxes of a bill form and the title row that holds them.
 * billStamp() comes first, since the other functions work on the boxes it returns; startStamp()
 * then fills them for a new bill or showStamp() from a loaded head row, and billTitleBar() places
 * them.
 */
#include "templates/BillTitle.h"

#include "DataSet.h"
#include "FormParts.h"
#include "core/ClientSession.h"
#include "core/SharedFunctions.h"
#include "templates/BillEntryForm.h"
#include "templates/Rp_repair_edit_boxes.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

BillStamp billStamp(QWidget *form)
{
    auto *date = named(new QDateEdit(form), u"DateTimePicker1"_s);
    date->setAccessibleName(u"制单日期"_s);
    date->setCalendarPopup(true);
    date->setDisplayFormat(u"yyyy-MM-dd"_s);
    const BillStamp stamp { date, repairLineBox(form, u"Edit1"_s, u"单据编号"_s),
        repairLineBox(form, u"EditOP"_s, u"制单人"_s) };
    // Number and operator cannot be typed, so their text comes from startStamp() or showStamp().
    setReadOnlyBox(stamp.code);
    setReadOnlyBox(stamp.op);
    return stamp;
}

void startStamp(const BillStamp &stamp, int numberKind)
{
    stamp.code->setText(CreateBillNo(numberKind));
    stamp.date->setDate(QDate::currentDate());
    stamp.op->setText(Session().OperatorName);
}

void showStamp(const BillStamp &stamp, const DataSet &head)
{
    // The first ten characters drop a time part: "2024-03-05 10:20:00" parses as 2024-03-05. Text
    // that does not parse gives an invalid date, which QDateEdit ignores, keeping the date it had.
    stamp.date->setDate(QDate::fromString(headText(head, u"billdate"_s).left(10), u"yyyy-MM-dd"_s));
    stamp.code->setText(headText(head, u"billcode"_s));
    stamp.op->setText(headText(head, u"by_op"_s));
}

QWidget *billTitleBar(
    QWidget *form, const QString &caption, const BillStamp &stamp, const QList<QWidget *> &kinds, bool underlined)
{
    auto *bar = new QWidget(form);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    auto *label = named(new QLabel(caption, bar), u"Label25"_s);
    QFont font = label->font();
    font.setBold(true);
    font.setUnderline(underlined);
    font.setPointSize(font.pointSize() + 4);
    label->setFont(font);
    row->addWidget(label);
    for (QWidget *kind : kinds)
        row->addWidget(kind);
    // The stretch takes the spare width, which holds caption and kinds at the left and pushes the
    // stamp to the right edge.
    row->addStretch();
    for (const auto &[text, box] : std::initializer_list<std::pair<QString, QWidget *>> {
             { u"制单日期："_s, stamp.date }, { u"单据编号："_s, stamp.code }, { u"制单人："_s, stamp.op } }) {
        row->addWidget(captionFor(text, box, bar));
        // Adding a box to the row makes the bar its parent in place of the form.
        row->addWidget(box);
    }
    return bar;
}
