/*
 * Declares the read-only view of one delivery bill as data and hands it to DeclaredBillViewer,
 * which does the showing. The head page lists captions with the fields of v_ex_express, and the
 * product and staff pages each name a grid, a view and its columns. Shared pages for visits and
 * the log are added at the end. A field or column is changed here in the declaration, as the class
 * has no logic of its own.
 */
#include "delivery/Ex_detail1.h"

#include "templates/WorkOrderViewer.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// The money and quantity pairs, drawn in maroon.
ViewerField maroonField(const QString &caption, const QString &field)
{
    return { caption, field, ViewerField::Kind::Line, 1, QColor(0x80, 0x00, 0x00) };
}

// Each inner list is one row of the page, with up to four caption and field pairs. Rows built by
// billProgressRow() and billContactRow() come from shared helpers, so a change to those reaches
// beyond this page. The remark uses viewerWide() and shares its row with only two other fields.
ViewerPage deliveryHeadPage()
{
    return { .caption = u"基本信息"_s,
        .sections = { { QString(),
            {
                { { u"单据类型："_s, u"by_billtype"_s }, { u"登记时间："_s, u"billdate"_s },
                    { u"单据编号："_s, u"billcode"_s }, { u"单据状态："_s, u"by_billstate"_s } },
                billProgressRow(),
                billContactRow(),
                { { u"预约起始："_s, u"startordertime"_s }, { u"预约截至："_s, u"endordertime"_s },
                    { u"购买商场："_s, u"by_shop"_s }, { u"商场单号："_s, u"shopno"_s } },
                { { u"购买日期："_s, u"buydate"_s }, { u"购机发票："_s, u"invoiceno"_s },
                    { u"物流公司："_s, u"by_delivery"_s }, maroonField(u"物流代收："_s, u"replaceamt"_s) },
                { { u"车牌号码："_s, u"carno"_s }, { u"自编号："_s, u"myno"_s }, { u"优先级："_s, u"by_priority"_s },
                    { u"业务部门："_s, u"by_department"_s } },
                { { u"业务员："_s, u"by_salesman"_s }, { u"制单人："_s, u"by_op"_s },
                    viewerWide(u"备注："_s, u"remark"_s) },
                { { u"结算商场："_s, u"by_chargeshop"_s }, maroonField(u"商场费用："_s, u"shopamt"_s),
                    maroonField(u"物流费用："_s, u"deliveryamt"_s), maroonField(u"配送数量："_s, u"totalqty"_s) },
                { { u"审核人："_s, u"by_emp"_s }, { u"审核时间："_s, u"empdate"_s } },
                { viewerFlag(u"需回访客户标志"_s, u"needvisit"_s), viewerFlag(u"已回访客户标志"_s, u"visited"_s),
                    viewerFlag(u"商场已结算标志"_s, u"shopchargeflag"_s),
                    viewerFlag(u"物流已结算标志"_s, u"deliverychargeflag"_s) },
            } } } };
}

BillViewerDeclaration deliveryViewer()
{
    // The product and staff pages read their own views, each with its own row key, but both filter
    // on expressid, the key of the head. The filter text stops at the equals sign and is
    // incomplete until a bill id follows it.
    QList<ViewerPage> pages { deliveryHeadPage(),
        { .caption = u"产品明细"_s,
            .gridName = u"DBGridEh1"_s,
            .view = u"v_ex_expressdetail"_s,
            .key = u"expressdetailid"_s,
            .filter = u"expressid="_s,
            .columns = { { u"仓库"_s, u"by_goodsstore"_s, 100 }, { u"编号"_s, u"by_goodsno"_s, 100 },
                { u"名称"_s, u"by_goodsname"_s, 120 }, { u"规格型号"_s, u"by_goodsmodal"_s, 120 },
                { u"单位"_s, u"by_goodsunit"_s, 40 }, { u"品牌"_s, u"by_goodsbrand"_s, 70 },
                { u"颜色"_s, u"by_goodscolor"_s, 70 }, { u"开单数量"_s, u"qty"_s, 60, Qt::AlignRight },
                { u"需出入库"_s, u"by_outinflag"_s, 60, Qt::AlignHCenter }, { u"备注"_s, u"remark"_s, 150 },
                { u"引用单号"_s, u"by_referbillcode"_s, 125 } } },
        { .caption = u"配送员"_s,
            .gridName = u"DBGridEh2"_s,
            .view = u"v_ex_expressmans"_s,
            .key = u"expressmansid"_s,
            .filter = u"expressid="_s,
            .columns = { { u"工号"_s, u"by_tablecode"_s, 100 }, { u"配送员"_s, u"by_expressmans"_s, 100 } } } };
    // Appended after the pages above, so the head, product and staff tabs keep the first three
    // places.
    pages += visitsAndLogPages(0, 3, 6, 3);
    return { .objectName = u"Form_EX_Detail1"_s,
        .caption = u"配送明细"_s,
        .view = u"v_ex_express"_s,
        .keyField = u"expressid"_s,
        .pages = pages };
}
} // namespace

TForm_EX_Detail1::TForm_EX_Detail1(QWidget *owner) : DeclaredBillViewer(owner, deliveryViewer()) { }
