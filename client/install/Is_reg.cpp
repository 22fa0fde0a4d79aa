/*
 * Fits the shared registration form to installations. A declaration describes its texts, columns
 * and row fields, and the overrides supply the row editor, the mode's flag and the quoting of
 * sales lines. The flag arrives through takeModeFlags, is kept in InstallModeVisit and goes from
 * there to new rows by three ways: modeDefaults, the row editor's default and quoteSaleLine.
 * Picked sales lines pass from MenuItem4Click to the base's QuoteSaleLines.
 */
#include "install/Is_reg.h"

#include "install/Is_devicedetail_edit1.h"

#include "core/ClientSession.h"
#include "core/Picking.h"
#include "kit/DataSetModel.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

using namespace Qt::Literals::StringLiterals;

namespace {
RegistrationDeclaration installRegistration()
{
    // A row field such as needvisit is named in several lists here: the shown columns, the empty
    // rows, the row flags and the copied fields. A new field has to join each list it should take
    // part in; left out of copiedFields, for example, it isn't among the values a copy takes over.
    return { .kind = WorkOrderKind::Installation,
        .objectName = u"Form_IS_Reg"_s,
        .caption = u"安装登记"_s,
        .modeCaption = u"安装方式"_s,
        .modeLookup = HeadLookup::InstallMode,
        .modeFlags = { u"visit"_s },
        .classCaption = u"安装类别"_s,
        .billNumberKind = 18,
        .addRight = u"0900103"_s,
        .savedMessage = u"保存成功！工单已转入安装调度中！"_s,
        .noProductMessage = u"安装产品资料不能为空！"_s,
        .productColumns = WorkOrderRegistration::productColumns(
            { u"安装内容"_s, u"installcontent"_s }, {}, { { u"需回访"_s, u"needvisit"_s } }),
        .productRows = WorkOrderRegistration::emptyProductRows(u"installcontent"_s, { u"needvisit"_s }),
        .rowTexts = { u"sn1"_s, u"sn2"_s, u"installcontent"_s },
        .rowShopTexts = { u"shopno"_s, u"buydate"_s, u"buyinvoiceno"_s, u"producedate"_s },
        .rowFlags = { u"needvisit"_s },
        // A copy has no source document: the quoted bill and the dates of the bill stay behind.
        .copiedFields = { u"by_brand"_s, u"brandid"_s, u"by_goodstype"_s, u"goodstypeid"_s, u"by_goodsmodal"_s,
            u"goodsid"_s, u"sn1"_s, u"sn2"_s, u"installcontent"_s, u"by_shop"_s, u"shopid"_s, u"shopno"_s, u"buydate"_s,
            u"buyinvoiceno"_s, u"producedate"_s, u"timelimit"_s, u"performancepoint"_s, u"needvisit"_s } };
}
}

TForm_IS_Reg::TForm_IS_Reg(QWidget *owner) : WorkOrderRegistration(owner, installRegistration())
{
    MenuItem4 = addMenuItem(u"引用销售出库单"_s, u"MenuItem4"_s);
    N3 = addMenuItem(u"引用配送出库单"_s, u"N3"_s, false);
    N1 = addMenuItem(u"导入来电信息"_s, u"N1"_s, false);
    N2 = addMenuItem(u"外部转入登记"_s, u"N2"_s, false);
    connect(N1, &QAction::triggered, this, &TForm_IS_Reg::N1Click);
    connect(N2, &QAction::triggered, this, &TForm_IS_Reg::N2Click);
    connect(MenuItem4, &QAction::triggered, this, &TForm_IS_Reg::MenuItem4Click);
}

void TForm_IS_Reg::editProductRow(int mode)
{
    const int row = DBGridEh2->currentSourceRow();
    // Mode 1 edits the current row, so without one there is nothing to open.
    if (mode == 1 && row < 0)
        return;
    TForm_IS_Devicedetail_Edit1 editor(this);
    editor.DataSource1 = productRows();
    editor.EditMode = mode;
    // Other modes get -1 even while a row is selected, so the selected row isn't passed on as the
    // one to edit.
    editor.CurrentRow = mode == 1 ? row : -1;
    editor.DefaultNeedVisit = InstallModeVisit;
    editor.exec();
}

void TForm_IS_Reg::takeModeFlags(const QVariantMap &flags)
{
    // A mode without the flag gives an invalid variant, which converts to 0 and so means no return
    // visit.
    InstallModeVisit = flags.value(u"visit"_s).toInt() != 0;
}

QVariantMap TForm_IS_Reg::modeDefaults() const
{
    return { { u"needvisit"_s, InstallModeVisit ? 1 : 0 } };
}

void TForm_IS_Reg::MenuItem4Click()
{
    if (const std::optional<PickedRows> lines = pick(PickerKind::SalesLines, this, { .mode = 3 }))
        QuoteSaleLines(pickedDataSet(*lines));
}

void TForm_IS_Reg::quoteSaleLine(const std::function<QVariant(const QString &)> &value)
{
    takeHandedHead(value);
    QVariantMap row = saleLineAppliance(value, 1);
    row.insert(
        { { u"installcontent"_s, value(u"remark"_s) }, { u"timelimit"_s, value(u"by_i_timelimite"_s).toDouble() },
            { u"performancepoint"_s, value(u"by_i_performancepoint"_s).toDouble() },
            { u"needvisit"_s, InstallModeVisit ? 1 : 0 } });
    // The session setting chooses which quantity counts. For a line with qty 3 and outinqty 2,
    // three appliances are added with InstallReferSale on and two with it off.
    appendAppliances(row, value(Session().InstallReferSale ? u"qty"_s : u"outinqty"_s));
}

void TForm_IS_Reg::N2Click()
{
    NewBillFromTransfer();
}
