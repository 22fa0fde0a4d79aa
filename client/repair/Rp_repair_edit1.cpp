/*
 * Adapts the shared work-order editor to repair bills. The constructor creates the repair's own
 * boxes and calls assemble(); the overrides answer with the fields, columns and limits that belong
 * after a given box or column. The reported fault, checked fault and remedy texts are all filled
 * through pickFaults from the same picker class.
 */
#include "repair/Rp_repair_edit1.h"

#include "repair/Aa_trouble_select1.h"
#include "templates/Rp_repair_edit_boxes.h"
#include "templates/WorkOrderLookup.h"

#include "FormParts.h"
#include "core/LookupHost.h"
#include "core/SharedFunctions.h"
#include "kit/DateBox.h"
#include "kit/ListView.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
WorkOrderEditorDeclaration repairDeclaration()
{
    // gridButtons goes by position, not by number: an add and a delete name in turn for
    // technicians, services, parts and work log, in the order of the references in the class.
    // SpeedButton5 is thus the first add button and SpeedButton2 the second.
    return { .kind = WorkOrderKind::Repair,
        .key = u"repairid"_s,
        .view = u"v_rp_repair"_s,
        .title = u"维修单"_s,
        .modeCaption = u"维修方式"_s,
        .typeCaption = u"维修类别"_s,
        .contentCaption = u"报称故障"_s,
        .modeColumn = u"repairmodeid"_s,
        .modeShown = u"by_repairmode"_s,
        .contentColumn = u"trouble"_s,
        .modeLookup = HeadLookup::RepairMode,
        .contentButton = u"SpeedButton1"_s,
        .gridButtons = { u"SpeedButton5"_s, u"SpeedButton6"_s, u"SpeedButton2"_s, u"SpeedButton3"_s, u"SpeedButton4"_s,
            u"SpeedButton9"_s, u"SpeedButton10"_s, u"SpeedButton11"_s } };
}
}

TForm_RP_Edit1::TForm_RP_Edit1(QWidget *owner) : WorkOrderEditor(repairDeclaration(), owner)
{
    setObjectName(u"Form_RP_Edit1"_s);
    MaskEdit3 = repairDateBox(this, u"MaskEdit3"_s, u"安装日期"_s);
    MaskEdit4 = repairDateBox(this, u"MaskEdit4"_s, u"维保截止"_s);
    Edit3 = repairLineBox(this, u"Edit3"_s, u"维保范围"_s);
    Edit19 = repairLineBox(this, u"Edit19"_s, u"返厂费用"_s);
    CheckBox4 = repairFlagBox(this, u"CheckBox4"_s, u"需质检标志"_s);
    CheckBox1 = repairFlagBox(this, u"CheckBox1"_s, u"需取机标志"_s);
    CheckBox3 = repairFlagBox(this, u"CheckBox3"_s, u"返修标志"_s);
    // The boxes above must exist first, because fieldsAfter, headFlags and columnsAfter hand out
    // their pointers. Called from this constructor, a virtual call inside assemble() reaches the
    // overrides here; from the base constructor it would not.
    assemble();
}

void TForm_RP_Edit1::addPages()
{
    auto *note = new QLabel(u"提示：保内维修使用配件后自动生成一张废品入库单，因此入废品仓库为必填项。"_s);
    // Relies on the parts grid sitting in a box layout, as the cast is unchecked. Index 1 makes
    // the note the second item, and the layout gives the parentless label its parent.
    static_cast<QBoxLayout *>(DBGridEh3->parentWidget()->layout())->insertWidget(1, note);
    auto *page = new QWidget(PageControl1);
    page->setObjectName(u"TabSheet5"_s);
    page->setAccessibleName(u"检测故障与维修措施"_s);
    SpeedButton7 = toolButton(u"选择检测故障"_s, page, u"SpeedButton7"_s);
    SpeedButton8 = toolButton(u"选择维修措施"_s, page, u"SpeedButton8"_s);
    Memo2 = named(new QPlainTextEdit(page), u"Memo2"_s);
    Memo3 = named(new QPlainTextEdit(page), u"Memo3"_s);
    Memo2->setAccessibleName(u"检测故障"_s);
    Memo3->setAccessibleName(u"维修措施"_s);
    for (QPlainTextEdit *memo : { Memo2, Memo3 })
        memo->setTabChangesFocus(true);
    auto *layout = new QGridLayout(page);
    layout->addWidget(SpeedButton7, 0, 0, Qt::AlignLeft);
    layout->addWidget(Memo2, 1, 0);
    layout->addWidget(SpeedButton8, 0, 1, Qt::AlignLeft);
    layout->addWidget(Memo3, 1, 1);
    PageControl1->addTab(page, u"检测故障与维修措施"_s);
    // Picking faults moves the focus on to the remedy memo; picking remedies passes null and
    // leaves the focus alone. The two differ in the picker column they read.
    connect(SpeedButton7, &QToolButton::clicked, this, [this] { pickFaults(Memo2, u"name"_s, Memo3); });
    connect(SpeedButton8, &QToolButton::clicked, this, [this] { pickFaults(Memo3, u"repairmeasure"_s, nullptr); });
}

// 安装日期 after 生产日期; 维保截止, 维保范围 and 返厂费用 after 完工时间.
QList<std::pair<QString, QWidget *>> TForm_RP_Edit1::fieldsAfter(const QWidget *box) const
{
    if (box == MaskEdit2)
        return { { u"安装日期："_s, MaskEdit3 } };
    if (box == EndDate)
        return { { u"维保截止："_s, MaskEdit4 }, { u"维保范围："_s, Edit3 }, { u"返厂费用："_s, Edit19 } };
    return {};
}

QList<QCheckBox *> TForm_RP_Edit1::headFlags() const
{
    return { CheckBox4, CheckBox1, CheckBox2, CheckBox3 };
}

QList<WorkOrderHeadColumn> TForm_RP_Edit1::columnsAfter(const QString &column) const
{
    using enum WorkOrderHeadKind;
    // The answer hangs on the exact column name: producedate brings installdate, while a name not
    // tested here brings an empty list. A name changed on one side only would drop the repair's
    // columns without an error.
    if (column == u"producedate"_s)
        return { { u"installdate"_s, Date, MaskEdit3 } };
    if (column == u"othercostamt"_s)
        return { { u"backamt"_s, Number, Edit19 } };
    if (column == u"performancepoint"_s)
        return { { u"repairenddate"_s, Date, MaskEdit4 }, { u"repairendremark"_s, Text, Edit3 },
            { u"checktrouble"_s, Text, Memo2 }, { u"repairmeasure"_s, Text, Memo3 } };
    if (column == u"needvisit"_s)
        return { { u"needqc"_s, Flag, CheckBox4 }, { u"needdelivery"_s, Flag, CheckBox1 },
            { u"repeatrepair"_s, Flag, CheckBox3 } };
    return {};
}

// The checked faults and the remedies after 进度备注.
QList<WorkOrderEditor::TextLimit> TForm_RP_Edit1::limitsAfter(const QWidget *box) const
{
    if (box != Edit18)
        return {};
    return { { Memo2, 500, u"检测故障太长！"_s }, { Memo3, 500, u"维修措施太长！"_s } };
}

QList<QLineEdit *> TForm_RP_Edit1::ownAmounts() const
{
    return { Edit19 };
}

void TForm_RP_Edit1::pickContent()
{
    pickFaults(Edit15, u"name"_s, afterContent());
}

// The faults (or their remedies) ticked in the fault picker, joined, replace the target's text.
void TForm_RP_Edit1::pickFaults(QWidget *target, const QString &field, QWidget *next)
{
    TForm_AA_Trouble_Select1 picker(this);
    // With a result other than 1 the target keeps its text and the focus stays put.
    if (picker.exec() != 1)
        return;
    setBoxText(target, JoinChosenTexts(picker, field));
    if (next)
        next->setFocus();
}

// A part line needs the store it is taken from, and a 保内 line also the waste store that takes the old part.
QString TForm_RP_Edit1::partLineRefusal(const DataSet &parts, int row) const
{
    const QString refusal = WorkOrderEditor::partLineRefusal(parts, row);
    // The base class's refusal wins; this test runs only when it has none. toInt() turns a null
    // store into 0, so null and 0 both count as missing: chargeflag 1 with a null wastestoreid is
    // refused, chargeflag 2 passes.
    if (refusal.isEmpty() && parts.value(row, u"chargeflag"_s).toInt() == 1
        && parts.value(row, u"wastestoreid"_s).toInt() == 0)
        return u"使用配件中入废品仓库不能为空，请添加！"_s;
    return refusal;
}

bool EditRepairBill(QWidget *owner, int repairId, int mode)
{
    // The rights stand in the order dispatch, settlement. Both are plain strings, so the compiler
    // would not notice a swap.
    return editWorkOrderBill<TForm_RP_Edit1>(owner, repairId, mode, { u"1500103"_s, u"1600114"_s });
}
