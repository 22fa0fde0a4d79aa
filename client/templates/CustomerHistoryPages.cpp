/*
 * Declares the tabs of a customer's past business as data and gives the three steps that put one
 * on screen. A caller goes through customerHistoryPages(), gives each entry to addHistoryPage()
 * for an empty list with its columns, and later hands that list back to loadHistoryPage() with a
 * where text such as the one from customerRows(). The table of pages is the only shared state and
 * is constant, so a new tab is a new entry there. The column field names have to match what the
 * page's view returns.
 */
#include "templates/CustomerHistoryPages.h"

#include "FormParts.h"
#include "core/ClientRequests.h"
#include "kit/ListView.h"

#include <QTabWidget>

using namespace Qt::Literals::StringLiterals;

namespace {
ListColumn column(const QString &title, const QString &field, int width)
{
    return { title, field, width, Qt::AlignLeft };
}

ListColumn amount(const QString &title, const QString &field, int width)
{
    return { title, field, width, Qt::AlignRight };
}

// The columns that installation and repair pages have in common; `kind` replaces only the title of
// the first one, which reads by_billtype in both. A field added here must therefore exist in
// v_is_install and in v_rp_repair.
QList<ListColumn> workOrderColumns(const QString &kind)
{
    return { column(kind, u"by_billtype"_s, 60), column(u"单据状态"_s, u"by_billstate"_s, 60),
        column(u"预约起始"_s, u"startordertime"_s, 125), column(u"预约截至"_s, u"endordertime"_s, 125),
        column(u"派工时间"_s, u"startdate"_s, 125), column(u"完工时间"_s, u"enddate"_s, 125),
        column(u"产品品牌"_s, u"by_brand"_s, 65), column(u"产品类别"_s, u"by_goodstype"_s, 80),
        column(u"产品型号"_s, u"by_goodsmodal"_s, 100), column(u"序列号1"_s, u"sn1"_s, 100),
        column(u"业务部门"_s, u"by_department"_s, 80), column(u"业务员"_s, u"by_salesman"_s, 80),
        column(u"单据编号"_s, u"billcode"_s, 125), column(u"备注"_s, u"remark"_s, 150) };
}

} // namespace

const QList<CustomerHistoryPage> &customerHistoryPages()
{
    // Built on the first call and kept until the program ends, so callers may hold references to
    // the entries. Order and sale pages set viewOnly; the others leave it false. Centred columns
    // are written out in full because column() aligns left and amount() right.
    static const QList<CustomerHistoryPage> pages {
        { u"订单记录"_s, u"DBGridEh8"_s, u"v_ss_order"_s, u"orderid"_s,
            { column(u"单据编号"_s, u"billcode"_s, 125), column(u"单据日期"_s, u"billdate"_s, 75),
                amount(u"总数量"_s, u"totalqty"_s, 60), amount(u"总金额"_s, u"totalamt"_s, 80),
                amount(u"预收订金"_s, u"payamt"_s, 80), column(u"预计收货"_s, u"revdate"_s, 75),
                column(u"购买商场"_s, u"by_shop"_s, 80), column(u"业务部门"_s, u"by_department"_s, 80),
                { u"业务员"_s, u"by_salesman"_s, 50, Qt::AlignHCenter }, column(u"备注"_s, u"remark"_s, 150) },
            BillKind::SalesOrder, true },
        { u"销售记录"_s, u"DBGridEh3"_s, u"v_ss_sale"_s, u"saleid"_s,
            { column(u"单据类别"_s, u"by_billtype"_s, 80), column(u"销售类型"_s, u"by_saletype"_s, 80),
                column(u"单据编号"_s, u"billcode"_s, 125), column(u"单据日期"_s, u"billdate"_s, 75),
                amount(u"总数量"_s, u"totalqty"_s, 60), amount(u"总金额"_s, u"totalamt"_s, 80),
                amount(u"补贴金额"_s, u"subsidyamt"_s, 80), amount(u"优惠金额"_s, u"discamt"_s, 80),
                amount(u"应结金额"_s, u"factamt"_s, 80), amount(u"本次现结"_s, u"payamt"_s, 80),
                column(u"业务部门"_s, u"by_department"_s, 80), { u"业务员"_s, u"by_salesman"_s, 50, Qt::AlignHCenter },
                column(u"备注"_s, u"remark"_s, 150) },
            BillKind::SalesBill, true },
        { u"配送记录"_s, u"DBGridEh4"_s, u"v_ex_express"_s, u"expressid"_s,
            { column(u"单据类型"_s, u"by_billtype"_s, 60), column(u"单据状态"_s, u"by_billstate"_s, 60),
                column(u"预约起始"_s, u"startordertime"_s, 125), column(u"预约截至"_s, u"endordertime"_s, 125),
                amount(u"总数量"_s, u"totalqty"_s, 65), column(u"车牌号码"_s, u"carno"_s, 80),
                column(u"业务部门"_s, u"by_department"_s, 80), column(u"业务员"_s, u"by_salesman"_s, 80),
                column(u"单据编号"_s, u"billcode"_s, 125), column(u"备注"_s, u"remark"_s, 150) },
            BillKind::Delivery },
        { u"安装记录"_s, u"DBGridEh5"_s, u"v_is_install"_s, u"installid"_s, workOrderColumns(u"安装类别"_s),
            BillKind::Installation },
        { u"维修记录"_s, u"DBGridEh6"_s, u"v_rp_repair"_s, u"repairid"_s, workOrderColumns(u"维修类别"_s),
            BillKind::Repair },
        { u"事务记录"_s, u"DBGridEh7"_s, u"v_oa_jobdetail"_s, u"jobdetailid"_s,
            { column(u"事务类别"_s, u"by_jobtype"_s, 80), column(u"单据状态"_s, u"by_billstate"_s, 60),
                column(u"事务主题"_s, u"title"_s, 125), column(u"事务内容"_s, u"content"_s, 125),
                column(u"处理过程"_s, u"result"_s, 125), column(u"业务部门"_s, u"by_department"_s, 80),
                column(u"责任人"_s, u"by_salesman"_s, 80), column(u"单据编号"_s, u"billcode"_s, 125),
                column(u"备注"_s, u"remark"_s, 150) },
            std::nullopt },
    };
    return pages;
}

// The tab widget owns the returned list, so callers must not delete it. Tabs appear in the order
// of the calls, and the list holds no rows until loadHistoryPage() runs.
ListView *addHistoryPage(QTabWidget *tabs, const CustomerHistoryPage &page)
{
    auto *list = named(new ListView(tabs), page.grid);
    list->setAccessibleName(page.title);
    list->setColumns(page.columns);
    tabs->addTab(list, page.title);
    return list;
}

void loadHistoryPage(ListView *list, const CustomerHistoryPage &page, const QString &where)
{
    // Sorts by the page's key descending, e.g. "orderid desc", so newest first relies on keys that
    // grow with time.
    const std::optional<DataSet> rows = queryRows({ 0, page.view, u"*"_s, page.key + u" desc"_s, 1, where });
    // A failed read replaces the rows too: otherwise those of the customer shown before would stay
    // under the new one.
    list->setRows(rows.value_or(DataSet()));
}

// Customer 42 gives "customerid=42". The id is not checked, so 0 or a negative number also makes a
// valid condition.
QString customerRows(int customerId)
{
    return u"customerid="_s + QString::number(customerId);
}
