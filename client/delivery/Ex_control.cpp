/*
 * Sets up the list of delivery bills in state 0, with row flags for appointments, tabs for lines
 * and staff, and buttons to edit, move on or delete. A shape describes the list to the
 * DeliveryList base, and the constructor then registers the actions and fetches the created
 * buttons by object name. Editing opens the modal bill editor and reloads the list only after a
 * save.
 */
#include "delivery/Ex_control.h"

#include "delivery/Ex_edit1.h"

#include "kit/DataSetModel.h"

#include <QDateTime>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
QList<BillFlag> appointmentFlags()
{
    using Rows = const DataSetModel &;
    return {
        { u"预约标志"_s, QColor(0xF4, 0x4F, 0x64),
            [](Rows rows, int row) {
                // Either end of the appointment is enough to raise this flag; the overdue flag
                // below looks at the end time alone.
                return deliveryFieldSet(rows, row, u"startordertime"_s)
                    || deliveryFieldSet(rows, row, u"endordertime"_s);
            } },
        { u"预约超期标志"_s, QColor(0xFF, 0xFF, 0x8E),
            [](Rows rows, int row) {
                return appointmentMissed(rows.value(row, u"endordertime"_s), QDateTime::currentDateTime());
            } },
    };
}

DeliveryListShape dispatchShape()
{
    return {
        .objectName = u"Form_EX_Control"_s,
        .caption = u"配送调度"_s,
        .gridName = u"配送调度主项"_s,
        .state = 0,
        .hiddenFields
        = { u"billstate"_s, u"expressid"_s, u"billcode"_s, u"startordertime"_s, u"endordertime"_s, u"billtype"_s },
        .flags = appointmentFlags(),
        .tabs = { deliveryLinesTab(u"配送调度明细1"_s), deliveryStaffTab() },
        .shownTab = 0,
        .printRight = u"0500106"_s,
    };
}
} // namespace

bool appointmentMissed(const QVariant &endOrderTime, const QDateTime &now)
{
    // The value may arrive as a date-time or as text. The pattern covers 19 characters, so
    // left(19) drops a trailing fraction of a second that would make parsing fail.
    const QDateTime end = endOrderTime.typeId() == QMetaType::QDateTime
        ? endOrderTime.toDateTime()
        : QDateTime::fromString(endOrderTime.toString().left(19), u"yyyy-MM-dd hh:mm:ss"_s);
    // A missing or unreadable end time is not overdue, and neither is one exactly equal to now.
    return end.isValid() && end < now;
}

TForm_EX_Control::TForm_EX_Control(QWidget *owner) : DeliveryList(dispatchShape(), owner)
{
    addActions({
        { .objectName = u"BitBtn1"_s,
            .caption = u"修改单据"_s,
            .right = u"0500103"_s,
            .needs = ActionNeeds::SelectedRow,
            .run = [this] { BitBtn1Click(); } },
        placed(operation(1, u"是否确定转入结算？"_s, u"转入结算失败！"_s, true), u"BitBtn2"_s, u"转入结算"_s,
            u"0500104"_s),
        placed(operation(2, u"是否确定删除？"_s, u"删除失败！"_s, true), u"BitBtn3"_s, u"删除"_s, u"0500105"_s),
    });
    BitBtn1 = actionButton(u"BitBtn1"_s);
    BitBtn2 = actionButton(u"BitBtn2"_s);
    BitBtn3 = actionButton(u"BitBtn3"_s);
}

// A double click is 修改单据, under its right.
void TForm_EX_Control::rowDoubleClicked()
{
    // click() does nothing on a disabled button, so a double click cannot get past the state of
    // the button.
    BitBtn1->click();
}

void TForm_EX_Control::BitBtn1Click()
{
    if (EditDeliveryBill(this, billId(ListView1->currentSourceRow()))) {
        RefreshCheckedRows(0);
        LoadSelectedDetails();
    }
}
