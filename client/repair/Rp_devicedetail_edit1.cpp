/*
 * Extends the shared product row editor with an installation date and the repair flags: the
 * constructor creates the boxes, ties them to row columns and then arranges the captioned ones.
 */
#include "repair/Rp_devicedetail_edit1.h"

#include "kit/DateBox.h"

#include <QCheckBox>
#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

TForm_RP_Devicedetail_Edit1::TForm_RP_Devicedetail_Edit1(QWidget *owner)
    : ProductRowEditor(owner,
        { .kind = WorkOrderKind::Repair,
            .objectName = u"Form_RP_Devicedetail_Edit1"_s,
            .title = u"维修产品"_s,
            .contentField = u"trouble"_s,
            .contentCaption = u"报称故障"_s,
            .contentTooLong = u"报称故障太长！"_s,
            .contentPicker = PickerKind::Troubles })
{
    MaskEdit3 = repairDateBox(this, u"MaskEdit3"_s, u"安装日期"_s);
    CheckBox4 = repairFlagBox(this, u"CheckBox4"_s, u"需质检标志"_s);
    CheckBox1 = repairFlagBox(this, u"CheckBox1"_s, u"需取机标志"_s);
    CheckBox3 = repairFlagBox(this, u"CheckBox3"_s, u"返修标志"_s);
    addDate(MaskEdit3, u"installdate"_s);
    // The default is read through this when the lambda is called, since the caller sets DefaultQc
    // and its siblings after construction; passing the bool itself would freeze it at false.
    addFlag(CheckBox4, u"needqc"_s, [this] { return DefaultQc; });
    addFlag(CheckBox1, u"needdelivery"_s, [this] { return DefaultDelivery; });
    addFlag(CheckBox2, u"needvisit"_s, [this] { return DefaultVisit; });
    addFlag(CheckBox3, u"repeatrepair"_s, [] { return false; });
    placeBoxes({ { u"安装日期"_s, MaskEdit3 }, { u"时限(天)"_s, Edit12 }, { u"业绩点"_s, Edit14 } });
}
