#include "install/Is_reg.h"

#include "install/Is_devicedetail_edit1.h"
#include "repair/Rp_repair_edit_models.h"
#include "shell/FormRegistry.h"

#include "core/CallerHandover.h"
#include "core/ClientRequests.h"
#include "core/ClientSession.h"
#include "kit/DataSetModel.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

using namespace Qt::Literals::StringLiterals;

namespace {
RegistrationDeclaration installRegistration()
{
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

// The columns of a transferred work order, after its key: its customer and its appliance.
const QString transferredColumns = u"customerid,by_customer,by_customerbalance,linkman,phone,adr,"
                                   "brandid,by_brand,goodstypeid,by_goodstype,goodsid,by_goodsmodal,"
                                   "sn1,sn2,shopid,by_shop,buydate,buyinvoiceno,producedate,installdate,billdate"_s;

QString textOf(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

QString dateOnly(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString().left(10);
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
    // The quoting of sales lines waits for the sales line picker.
    connect(MenuItem4, &QAction::triggered, this, [this] { FormRegistry::sayNotProvided(this); });
}

void TForm_IS_Reg::editProductRow(int mode)
{
    const int row = DBGridEh2->currentSourceRow();
    if (mode == 1 && row < 0)
        return;
    TForm_IS_Devicedetail_Edit1 editor(this);
    editor.DataSource1 = productRows();
    editor.EditMode = mode;
    editor.CurrentRow = mode == 1 ? row : -1;
    editor.DefaultNeedVisit = InstallModeVisit;
    editor.exec();
}

void TForm_IS_Reg::takeModeFlags(const QVariantMap &flags)
{
    InstallModeVisit = flags.value(u"visit"_s).toInt() != 0;
}

void TForm_IS_Reg::QuoteSaleLines(const DataSet &lines)
{
    DBGridEh2->setUpdatesEnabled(false);
    for (int line = 0; line < lines.rowCount(); ++line)
        quoteSaleLine(lines, line);
    DBGridEh2->setUpdatesEnabled(true);
}

// The customer, contact and staff of a quoted line or a transferred work order fill the head; a source without a
// customer leaves the temporary one.
void TForm_IS_Reg::takeHandedHead(const std::function<QVariant(const QString &)> &value)
{
    const auto text = [&value](const QString &field) { return textOf(value(field)); };
    if (const int customer = value(u"customerid"_s).toInt(); customer != 0)
        takeCustomer(customer, text(u"by_customer"_s), amountOf(value(u"by_customerbalance"_s)));
    else
        RadioButton2->setChecked(true);
    Edit7->setText(text(u"linkman"_s));
    Edit8->setText(text(u"phone"_s));
    Edit11->setText(text(u"adr"_s));
    if (const int department = value(u"departmentid"_s).toInt(); department != 0)
        Lookups->set(HeadLookup::Department, department, text(u"by_department"_s));
    if (const int salesman = value(u"salesmanid"_s).toInt(); salesman != 0)
        Lookups->set(HeadLookup::Salesman, salesman, text(u"by_salesman"_s));
}

void TForm_IS_Reg::quoteSaleLine(const DataSet &lines, int line)
{
    const auto value = [&lines, line](const QString &field) { return lines.value(line, field); };
    takeHandedHead(value);
    const QVariantMap row { { u"referbillid"_s, value(u"saledetailid"_s) }, { u"referbilltype"_s, 1 },
        { u"brandid"_s, value(u"by_brandid"_s) }, { u"by_brand"_s, value(u"by_goodsbrand"_s) },
        { u"goodstypeid"_s, value(u"by_goodstypeid"_s) }, { u"by_goodstype"_s, value(u"by_goodstype"_s) },
        { u"goodsid"_s, value(u"goodsid"_s) }, { u"by_goodsmodal"_s, value(u"by_goodsmodal"_s) },
        { u"installcontent"_s, value(u"remark"_s) }, { u"shopid"_s, value(u"shopid"_s) },
        { u"by_shop"_s, value(u"by_shop"_s) }, { u"buydate"_s, dateOnly(value(u"billdate"_s)) },
        { u"buyinvoiceno"_s, value(u"invoiceno"_s) }, { u"timelimit"_s, value(u"by_i_timelimite"_s).toDouble() },
        { u"performancepoint"_s, value(u"by_i_performancepoint"_s).toDouble() },
        { u"needvisit"_s, InstallModeVisit ? 1 : 0 } };
    // A fractional quantity counts its whole appliances.
    const int appliances = int(amountOf(value(Session().InstallReferSale ? u"qty"_s : u"outinqty"_s)).toDouble());
    for (int i = 0; i < appliances; ++i)
        appendProductRow(row);
}

void TForm_IS_Reg::N2Click()
{
    NewBill();
    ImportTransferredBill();
}

// The customer and the appliance of the work order a query list hands over start a new registration; the new
// work order does not refer to the one it came from.
void TForm_IS_Reg::ImportTransferredBill()
{
    const TransferHandover &transfer = Transfer();
    const QString key = transfer.TransferSourceKind == 0 ? u"installid"_s : u"repairid"_s;
    const QString view = transfer.TransferSourceKind == 0 ? u"v_is_install a"_s : u"v_rp_repair a"_s;
    const std::optional<DataSet> found = QueryTable(0, view, key + u',' + transferredColumns, key + u" desc"_s, 1,
        key + u'=' + QString::number(transfer.TransferSourceBillId));
    if (!found || found->rowCount() == 0)
        return;
    const auto value = [&found](const QString &field) { return found->value(0, field); };
    takeHandedHead(value);
    QVariantMap row;
    for (const QString &field : { u"brandid"_s, u"by_brand"_s, u"goodstypeid"_s, u"by_goodstype"_s, u"goodsid"_s,
             u"by_goodsmodal"_s, u"sn1"_s, u"sn2"_s, u"shopid"_s, u"by_shop"_s, u"buyinvoiceno"_s })
        row.insert(field, value(field));
    for (const QString &date : { u"buydate"_s, u"producedate"_s }) {
        if (const QString day = dateOnly(value(date)); !day.isEmpty())
            row.insert(date, day);
    }
    // The goods category's repair defaults, whatever the kind of the source.
    const auto [timeLimit, points] = GoodsTypeDefaults(value(u"goodstypeid"_s).toInt(), WorkOrderKind::Repair);
    row.insert(u"timelimit"_s, timeLimit.toDouble());
    row.insert(u"performancepoint"_s, points.toDouble());
    row.insert(u"needvisit"_s, InstallModeVisit ? 1 : 0);
    appendProductRow(row);
}
