/*
 * Builds the modal picker through which other forms quote lines of sales bills, and registers it.
 * installSalesPickers stores the grid's default columns and joins pickSalesLines under
 * PickerKind::SalesLines. When called, pickSalesLines makes the dialog, sets its mode, runs it and
 * hands back the chosen rows. The dialog is a BillPicker configured with a view, a filter
 * function, the search fields and the ordered values that each row keeps.
 */
#include "sales/Ss_sale_select1.h"

#include "core/ClientSession.h"
#include "core/GridDefaults.h"
#include "sales/SalesForms.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// Gives the same condition for the list as it opens and for a later search; mode 4 is the one case
// below where the two differ.
PickerFilters always(const QString &filter)
{
    return { filter, filter };
}

// Mode 3 counts the installation bills already made for a line against what was sold or, without the account set's
// quoting of sold quantities, against what left the store.
PickerFilters saleLineFilters(int mode)
{
    // Modes 1 and 2 differ only in billtype and drop a line once it is fully delivered: with qty 5
    // it is listed at expressqty 3 and gone at expressqty 5.
    switch (mode) {
    case 1:
        return always(u"qty>expressqty and deliver=1 and billtype=0"_s);
    case 2:
        return always(u"qty>expressqty and deliver=1 and billtype=1"_s);
    case 3:
        // A line sold with qty 3 that has two installation bills passes as 3>2; the third bill
        // makes it 3>3 and the line drops out. The subquery reaches the outer row through the
        // alias a, so the view below has to keep that alias.
        return always(u"billtype=0 and install=1 and by_goodsflag=1 and "_s
            + (Session().InstallReferSale ? u"qty"_s : u"outinqty"_s)
            + u">(select count(1) from is_install aa where aa.referbilltype=1 and aa.referbillid=a.saledetailid)"_s);
    case 4:
        // No line matches the first condition as long as detail ids start above 0, which leaves
        // the list empty until the operator searches.
        return { u"saledetailid=0"_s, u"billtype=0 and install=0 and by_goodsflag=1"_s };
    default:
        // Mode 0 and any number not listed above end here.
        return always(u"qty>referqty and billtype=0"_s);
    }
}

QList<PickedValue> saleLineValues()
{
    QList<PickedValue> values;
    // The order is a contract with the openers, which read the values by offset: billcode is -1,
    // saledetailid 0, qty 18 and by_r_performancepoint 51. A field inserted in the middle shifts
    // all that follow it, so a new one belongs at the end.
    for (const char16_t *field : { u"billcode", u"saledetailid", u"customerid", u"by_customer", u"linkman", u"phone",
             u"adr", u"by_customerbalance", u"departmentid", u"by_department", u"salesmanid", u"by_salesman",
             u"goodsid", u"by_goodsno", u"by_goodsname", u"by_goodsmodal", u"by_goodsunit", u"by_goodsbrand",
             u"by_goodscolor", u"qty", u"outinqty", u"referqty", u"oldprice", u"disc", u"newprice", u"expressqty",
             u"remark", u"pricename", u"by_billdisc", u"shopid", u"by_shop", u"deliver", u"install", u"qift",
             u"saletype", u"subsidy", u"by_detailsalesmanid", u"by_detailsalesman", u"storeid", u"by_goodsstore",
             u"chargetypeid", u"by_chargetype", u"invoiceid", u"by_invoice", u"invoiceno", u"billdate", u"by_brandid",
             u"by_goodstypeid", u"by_goodstype", u"by_i_timelimite", u"by_i_performancepoint", u"by_r_timelimite",
             u"by_r_performancepoint" }) {
        const QString name = QString::fromUtf16(field);
        // Only deliver, install and qift are marked true, being yes-or-no fields; the rest are
        // passed as plain values.
        values.append({ name, name == u"deliver"_s || name == u"install"_s || name == u"qift"_s });
    }
    return values;
}

std::optional<PickedRows> pickSalesLines(QWidget *owner, const PickerOptions &options)
{
    TForm_SS_Sale_Select1 picker(owner);
    // The mode has to be set before exec(), since the filters are chosen by it while the dialog
    // runs.
    picker.PickMode = options.mode;
    picker.exec();
    // Leaving without confirming gives nullopt, which a caller can tell from a confirmed choice.
    if (!picker.Confirmed)
        return std::nullopt;
    return picker.chosenValues();
}
}

// The keyword hint and keywordFields name the same twelve columns, 助记码 being by_customercode, so a
// change to one needs the same change in the other.
TForm_SS_Sale_Select1::TForm_SS_Sale_Select1(QWidget *owner)
    : BillPicker(
        { .objectName = u"Form_SS_Sale_Select1"_s,
            .caption = u"引用销售单"_s,
            .view = u"v_ss_sale_select1 a"_s,
            .keyField = u"saledetailid"_s,
            .gridName = u"引用销售单1"_s,
            .keywordHint = u"单据编号/客户名称/助记码/联系人/联系电话/地址/产品编号/产品名称/规格型号/产品品牌/"
                           "单据备注/业务员"_s,
            .filters = saleLineFilters,
            .keywordFields = { u"billcode"_s, u"linkman"_s, u"phone"_s, u"adr"_s, u"by_customer"_s,
                u"by_customercode"_s, u"by_goodsno"_s, u"by_goodsname"_s, u"by_goodsmodal"_s, u"by_goodsbrand"_s,
                u"remark"_s, u"by_salesman"_s },
            .values = saleLineValues() },
        owner)
{
}

void installSalesPickers()
{
    // The first value of each row has to equal the gridName given to BillPicker above, as that
    // name ties the columns to this grid.
    GridDefaults::add({
        { u"引用销售单1", u"billcode", u"单据编号", 125, 0, true },
        { u"引用销售单1", u"billdate", u"单据日期", 75, 0, true },
        { u"引用销售单1", u"by_customer", u"客户名称", 120, 0, true },
        { u"引用销售单1", u"linkman", u"联系人", 70, 0, true },
        { u"引用销售单1", u"phone", u"联系电话", 100, 0, true },
        { u"引用销售单1", u"adr", u"地址", 150, 0, true },
        { u"引用销售单1", u"by_goodsstore", u"仓库", 80, 0, true },
        { u"引用销售单1", u"by_goodsno", u"编号", 100, 0, true },
        { u"引用销售单1", u"by_goodsname", u"名称", 120, 0, true },
        { u"引用销售单1", u"by_goodsmodal", u"规格型号", 120, 0, true },
        { u"引用销售单1", u"by_goodsunit", u"单位", 40, 0, true },
        { u"引用销售单1", u"by_goodsbrand", u"品牌", 60, 0, true },
        { u"引用销售单1", u"by_goodscolor", u"颜色", 50, 0, true },
        { u"引用销售单1", u"qty", u"开单数量", 60, 1, true },
        { u"引用销售单1", u"outinqty", u"出入库数量", 70, 1, true },
        { u"引用销售单1", u"referqty", u"已引用数量", 70, 1, true },
        { u"引用销售单1", u"expressqty", u"已配送数量", 70, 1, true },
        { u"引用销售单1", u"newprice", u"业务单价", 70, 1, true },
        { u"引用销售单1", u"amt", u"金额", 80, 1, true },
        { u"引用销售单1", u"by_salesman", u"业务员", 60, 0, true },
        { u"引用销售单1", u"remark", u"备注", 150, 0, true },
        { u"引用销售单1", u"by_shop", u"购买商场", 100, 0, false },
        { u"引用销售单1", u"invoiceno", u"发票号码", 100, 0, false },
    });
    setPicker(PickerKind::SalesLines, &pickSalesLines);
}
