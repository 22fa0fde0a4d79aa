/*
 * Runs repair registration on top of WorkOrderRegistration: a declaration supplies the columns,
 * texts and rights, and the overrides add what is particular to repair. The chosen mode's flags
 * arrive in takeModeFlags, are kept in three members and go out again through modeDefaults and the
 * row editor. Earlier installations, repairs and sales lines can be quoted into the form. After a
 * save, billsSaved prints a voucher if the box set up by newBillStarted is ticked.
 */
#include "repair/Rp_reg.h"

#include "repair/Is_select1.h"
#include "repair/Rp_devicedetail_edit1.h"
#include "repair/Rp_select1.h"

#include "FormParts.h"
#include "core/ClientSession.h"
#include "core/Picking.h"
#include "core/SharedFunctions.h"
#include "kit/DataSetModel.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
RegistrationDeclaration repairRegistration()
{
    // One list serves both emptyProductRows and rowFlags, so the two cannot drift apart. The
    // captions in productColumns are a separate list and need their own entry for a new flag.
    const QStringList flags { u"needdelivery"_s, u"needvisit"_s, u"needqc"_s, u"repeatrepair"_s };
    return { .kind = WorkOrderKind::Repair,
        .objectName = u"Form_RP_Reg"_s,
        .caption = u"维修登记"_s,
        .modeCaption = u"维修方式"_s,
        .modeLookup = HeadLookup::RepairMode,
        .modeFlags = { u"visit"_s, u"qc"_s, u"delivery"_s },
        .classCaption = u"维修类别"_s,
        .billNumberKind = 22,
        .addRight = u"1400103"_s,
        .savedMessage = u"保存成功！工单转入维修调度中"_s,
        .noProductMessage = u"维修产品资料不能为空！"_s,
        .productColumns = WorkOrderRegistration::productColumns({ u"报称故障"_s, u"trouble"_s },
            { { u"安装日期"_s, u"installdate"_s } },
            { { u"需质检"_s, u"needqc"_s }, { u"需回访"_s, u"needvisit"_s }, { u"需取机"_s, u"needdelivery"_s },
                { u"返修"_s, u"repeatrepair"_s } }),
        .productRows = WorkOrderRegistration::emptyProductRows(u"trouble"_s, flags),
        .rowTexts = { u"sn1"_s, u"sn2"_s, u"trouble"_s },
        .rowShopTexts = { u"shopno"_s, u"buydate"_s, u"buyinvoiceno"_s, u"producedate"_s, u"installdate"_s },
        .rowFlags = flags,
        // The quoted bill, the quality check and the date stay behind.
        .copiedFields = { u"by_brand"_s, u"brandid"_s, u"by_goodstype"_s, u"goodstypeid"_s, u"by_goodsmodal"_s,
            u"goodsid"_s, u"sn1"_s, u"sn2"_s, u"trouble"_s, u"by_shop"_s, u"shopid"_s, u"shopno"_s, u"buydate"_s,
            u"buyinvoiceno"_s, u"producedate"_s, u"installdate"_s, u"timelimit"_s, u"performancepoint"_s,
            u"needvisit"_s, u"needdelivery"_s, u"repeatrepair"_s } };
}
}

TForm_RP_Reg::TForm_RP_Reg(QWidget *owner) : WorkOrderRegistration(owner, repairRegistration()), PrintVoucher(RunPrint)
{
    CheckBox1 = named(new QCheckBox(u"打印凭证"_s, this), u"CheckBox1"_s);
    CheckBox1->setAccessibleName(u"打印凭证"_s);
    buttonLine()->insertWidget(0, CheckBox1);
    MenuItem4 = addMenuItem(u"引用历史安装"_s, u"MenuItem4"_s);
    N3 = addMenuItem(u"引用历史维修"_s, u"N3"_s);
    N2 = addMenuItem(u"引用历史销售"_s, u"N2"_s);
    N1 = addMenuItem(u"导入来电信息"_s, u"N1"_s, false);
    N4 = addMenuItem(u"外部转入登记"_s, u"N4"_s, false);
    // N1Click is inherited; the other four handlers are this class's own.
    connect(N1, &QAction::triggered, this, &TForm_RP_Reg::N1Click);
    connect(MenuItem4, &QAction::triggered, this, &TForm_RP_Reg::MenuItem4Click);
    connect(N3, &QAction::triggered, this, &TForm_RP_Reg::N3Click);
    connect(N4, &QAction::triggered, this, &TForm_RP_Reg::N4Click);
    connect(N2, &QAction::triggered, this, &TForm_RP_Reg::N2Click);
}

void TForm_RP_Reg::MenuItem4Click()
{
    TForm_IS_Select1 picker(this);
    picker.exec();
    // The result of exec() is not read: the picker's id list alone decides what is quoted. The
    // leading 0 goes with installation bills; N3Click passes 1 for repair bills.
    QuoteWorkOrders(0, picker.chosenBillIds());
}

void TForm_RP_Reg::N3Click()
{
    TForm_RP_Select1 picker(this);
    picker.exec();
    QuoteWorkOrders(1, picker.chosenBillIds());
}

void TForm_RP_Reg::N2Click()
{
    if (const std::optional<PickedRows> lines = pick(PickerKind::SalesLines, this, { .mode = 4 }))
        QuoteSaleLines(pickedDataSet(*lines));
}

// A sale brings its customer and contact but not its staff; a line quoted before is quoted again.
void TForm_RP_Reg::quoteSaleLine(const std::function<QVariant(const QString &)> &value)
{
    takeHandedHead([&value](const QString &field) {
        return field == u"departmentid"_s || field == u"salesmanid"_s ? QVariant() : value(field);
    });
    QVariantMap row = modeDefaults();
    // QVariantMap::insert overwrites equal keys, so the order sets the precedence: mode defaults
    // first, then the appliance's values, then the three below. repeatrepair therefore ends as 0
    // whatever came before.
    row.insert(saleLineAppliance(value, 3));
    row.insert({ { u"timelimit"_s, value(u"by_r_timelimite"_s).toDouble() },
        { u"performancepoint"_s, value(u"by_r_performancepoint"_s).toDouble() }, { u"repeatrepair"_s, 0 } });
    appendAppliances(row, value(u"outinqty"_s));
}

void TForm_RP_Reg::N4Click()
{
    NewBillFromTransfer();
}

void TForm_RP_Reg::editProductRow(int mode)
{
    const int row = DBGridEh2->currentSourceRow();
    // Mode 1 edits the current row and cannot go on without one; other modes need no selection and
    // pass -1 as CurrentRow.
    if (mode == 1 && row < 0)
        return;
    TForm_RP_Devicedetail_Edit1 editor(this);
    editor.DataSource1 = productRows();
    editor.EditMode = mode;
    editor.CurrentRow = mode == 1 ? row : -1;
    editor.DefaultVisit = DefaultVisit;
    editor.DefaultQc = DefaultQc;
    editor.DefaultDelivery = DefaultDelivery;
    editor.exec();
}

void TForm_RP_Reg::takeModeFlags(const QVariantMap &flags)
{
    // The keys are those of modeFlags in the declaration. A missing key converts to 0 and so to
    // false, and any non-zero number counts as set: -1 becomes true here and leaves modeDefaults
    // as 1.
    DefaultVisit = flags.value(u"visit"_s).toInt() != 0;
    DefaultQc = flags.value(u"qc"_s).toInt() != 0;
    DefaultDelivery = flags.value(u"delivery"_s).toInt() != 0;
}

QVariantMap TForm_RP_Reg::modeDefaults() const
{
    return { { u"needvisit"_s, DefaultVisit ? 1 : 0 }, { u"needqc"_s, DefaultQc ? 1 : 0 },
        { u"needdelivery"_s, DefaultDelivery ? 1 : 0 } };
}

void TForm_RP_Reg::newBillStarted()
{
    const bool mayPrint = HasRight(u"1400104"_s);
    CheckBox1->setEnabled(mayPrint);
    // Without the right the box is both disabled and cleared, so billsSaved, which looks only at
    // the tick, prints nothing.
    CheckBox1->setChecked(mayPrint && Session().DefaultPrint);
}

// One product: its voucher by the bill's id; several: by the last bill's code.
void TForm_RP_Reg::billsSaved()
{
    if (!CheckBox1->isChecked())
        return;
    // Needs the saved product rows still in place: had they been cleared, a single product would
    // count 0 and take the branch by code.
    if (productRows()->rowCount() == 1)
        PrintVoucher(0, LastBillId, QString(), 500);
    else
        PrintVoucher(0, 0, LastBillCode, 501);
}
