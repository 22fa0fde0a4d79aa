/*
 * Describes a tabbed viewer for one row of v_rp_repair as plain data and hands it to
 * DeclaredBillViewer; no code here reads the bill. repairViewer gathers the two pages laid out
 * here with the settlement and list pages that shared work-order helpers build. Columns are named
 * by string literals, so the compiler does not notice a misspelt one.
 */
#include "repair/Rp_detail1.h"

#include "templates/WorkOrderViewer.h"

using namespace Qt::Literals::StringLiterals;

namespace {
ViewerPage repairHeadPage()
{
    // Each inner brace is one row of caption and column pairs. The progress, contact and closing
    // flag rows come whole from helpers, so a change to them is made there and not in this list.
    return { .caption = u"基本信息"_s,
        .sections = { { QString(),
            {
                { { u"维修方式："_s, u"by_repairmode"_s }, { u"登记时间："_s, u"billdate"_s },
                    { u"单据编号："_s, u"billcode"_s }, { u"单据状态："_s, u"by_billstate"_s } },
                billProgressRow(),
                billContactRow(),
                { { u"维修类别："_s, u"by_billtype"_s }, { u"预约起始："_s, u"startordertime"_s },
                    { u"预约截至："_s, u"endordertime"_s }, { u"单据来源："_s, u"by_source"_s } },
                { { u"优先级："_s, u"by_priority"_s }, { u"业务部门："_s, u"by_department"_s },
                    { u"业务员："_s, u"by_salesman"_s }, { u"备注："_s, u"remark"_s } },
                { { u"产品品牌："_s, u"by_brand"_s }, { u"产品类别："_s, u"by_goodstype"_s },
                    viewerWide(u"产品型号："_s, u"by_goodsmodal"_s) },
                { { u"序列号1："_s, u"sn1"_s }, { u"序列2："_s, u"sn2"_s } },
                { { u"购买商场："_s, u"by_shop"_s }, { u"商场单号："_s, u"shopno"_s },
                    { u"购买日期："_s, u"buydate"_s }, { u"购机发票："_s, u"buyinvoiceno"_s } },
                { { u"生产日期："_s, u"producedate"_s }, { u"时限(天)："_s, u"timelimit"_s },
                    { u"业绩点："_s, u"performancepoint"_s }, { u"技术员："_s, u"by_technician"_s } },
                { { u"派工时间："_s, u"startdate"_s }, { u"完工时间："_s, u"enddate"_s },
                    { u"上门里程："_s, u"road"_s }, { u"已派工时间："_s, u"by_dispatchtime"_s } },
                { { u"审核人："_s, u"by_emp"_s }, { u"审核时间："_s, u"empdate"_s }, { u"制单人："_s, u"by_op"_s },
                    { u"取机备注："_s, u"deliveryremark"_s } },
                { viewerFlag(u"返修标志"_s, u"repeatrepair"_s), viewerFlag(u"需质检标志"_s, u"needqc"_s),
                    viewerFlag(u"已质检标志"_s, u"qced"_s), viewerFlag(u"需取机标志"_s, u"needdelivery"_s),
                    viewerFlag(u"已取机标志"_s, u"deliveryed"_s) },
                workOrderFlagRow(),
            } } } };
}

ViewerPage repairFaultPage()
{
    return { .caption = u"故障、处理"_s,
        .sections = { { QString(),
            { { viewerMemo(u"报称故障"_s, u"trouble"_s), viewerMemo(u"检测故障"_s, u"checktrouble"_s) },
                { viewerMemo(u"维修措施"_s, u"repairmeasure"_s), viewerMemo(u"质检处理"_s, u"qcremark"_s) } } } } };
}

BillViewerDeclaration repairViewer()
{
    QList<ViewerPage> pages { repairHeadPage(), repairFaultPage(), workOrderSettlementPage() };
    // Added last, so these follow the three pages above. The key name repeats keyField below as a
    // separate literal; a renamed key has to be changed in both.
    pages += workOrderListPages({ u"repairid"_s, 2, 2, 11, partColumns(true) });
    return { .objectName = u"Form_RP_Detail1"_s,
        .caption = u"维修明细"_s,
        .view = u"v_rp_repair"_s,
        .keyField = u"repairid"_s,
        .pages = pages,
        .profitRestriction = u"2401802"_s };
}
} // namespace

// The declaration is built before the base class is constructed, so repairViewer stays a free
// function that uses no member of the viewer.
TForm_RP_Detail1::TForm_RP_Detail1(QWidget *owner) : DeclaredBillViewer(owner, repairViewer()) { }
