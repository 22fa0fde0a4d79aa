/*
 * Builds the declarations from which the bill viewers show their pages; it neither queries nor
 * draws. The small helpers fix a column's alignment and the shape of a list page, and the public
 * functions fill them with captions, fields, views and filters. workOrderListPages puts a work
 * order's own lists first and takes the shared ones from visitsAndLogPages. The filters stop at an
 * equals sign, so a bill id has to follow before they can pick rows.
 */
#include "templates/WorkOrderViewer.h"

using namespace Qt::Literals::StringLiterals;

namespace {
ListColumn viewerAmount(const QString &title, const QString &field, int width)
{
    return { title, field, width, Qt::AlignRight };
}

ListColumn viewerCentred(const QString &title, const QString &field, int width)
{
    return { title, field, width, Qt::AlignHCenter };
}

// The grid is named from its number, so 3 gives DBGridEh3; pages put in one viewer need different
// numbers to keep the names distinct.
ViewerPage viewerListPage(const QString &caption, int grid, const QString &view, const QString &key,
    const QString &filter, const QList<ListColumn> &columns)
{
    return { .caption = caption,
        .gridName = u"DBGridEh%1"_s.arg(grid),
        .view = view,
        .key = key,
        .filter = filter,
        .columns = columns };
}
} // namespace

QList<ViewerField> billProgressRow()
{
    return { { u"服务进度："_s, u"by_serviceplan"_s }, { u"进度备注："_s, u"serviceplanremark"_s },
        { u"已登记时间："_s, u"by_regtime"_s }, { u"客户名称："_s, u"by_customer"_s } };
}

QList<ViewerField> billContactRow()
{
    return { { u"联系人："_s, u"linkman"_s }, { u"联系电话："_s, u"phone"_s }, viewerWide(u"地址："_s, u"adr"_s) };
}

// The last three flags use the settlement page's prefixes: c_ out of warranty, p_ in warranty, i_
// information fee.
QList<ViewerField> workOrderFlagRow()
{
    return { viewerFlag(u"需回访客户标志"_s, u"needvisit"_s), viewerFlag(u"已回访客户标志"_s, u"visited"_s),
        viewerFlag(u"保外已结算标志"_s, u"c_chargeflag"_s), viewerFlag(u"保内已结算标志"_s, u"p_chargeflag"_s),
        viewerFlag(u"信息费已结算标志"_s, u"i_chargeflag"_s) };
}

// The totals and the profit are read as fields like the rest; nothing is added up here. The cost
// and profit fields belong to the whole bill and so carry no c_, p_ or i_ prefix.
ViewerPage workOrderSettlementPage()
{
    const QList<ViewerField> customer { { u"结算对象："_s, u"by_customer"_s }, { u"合计应收："_s, u"c_totalamt"_s },
        { u"服务费用："_s, u"c_serviceamt"_s }, { u"材料费用："_s, u"c_goodsamt"_s },
        { u"其它费用："_s, u"c_otheramt"_s }, { u"本次现结："_s, u"c_payamt"_s }, { u"优惠金额："_s, u"c_discamt"_s },
        { u"发票类别："_s, u"by_invoice"_s }, { u"发票号码："_s, u"c_invoiceno"_s },
        { u"结算方式："_s, u"by_chargetype"_s }, { u"结算日期："_s, u"c_chargedate"_s } };
    const QList<ViewerField> maker { { u"结算对象："_s, u"by_provider"_s }, { u"合计应收："_s, u"p_totalamt"_s },
        { u"服务费用："_s, u"p_serviceamt"_s }, { u"材料费用："_s, u"p_goodsamt"_s },
        { u"其它费用："_s, u"p_otheramt"_s }, { u"里程补贴："_s, u"p_roadsubsidyamt"_s },
        { u"交通费："_s, u"p_carfareamt"_s }, { u"结算日期："_s, u"p_chargedate"_s } };
    const QList<ViewerField> info { { u"结算对象："_s, u"by_info"_s }, { u"信息费："_s, u"i_totalamt"_s },
        { u"结算日期："_s, u"i_chargedate"_s } };
    const QList<ViewerField> other { { u"额外成本："_s, u"othercostamt"_s }, { u"材料成本："_s, u"goodscostamt"_s },
        { u"毛利："_s, u"profitamt"_s } };
    return { .caption = u"结算信息"_s,
        .sections = { { u"保外结算"_s, viewerRows(customer, 2) }, { u"保内结算"_s, viewerRows(maker, 2) },
            { u"信息费结算"_s, viewerRows(info, 2) }, { u"其它信息"_s, viewerRows(other, 2) } },
        .sectionColumns = 2 };
}

// Columns stand in the order they are appended, so the repair columns are added where they belong:
// 13 columns without `repair`, 15 with it, 入废品仓库 being second and 外购成本单价 just before 备注.
QList<ListColumn> partColumns(bool repair)
{
    QList<ListColumn> columns { { u"出良品仓库"_s, u"by_goodstore"_s, 100 } };
    if (repair)
        columns.append({ u"入废品仓库"_s, u"by_wastestore"_s, 100 });
    columns += { { u"编号"_s, u"by_goodsno"_s, 100 }, { u"名称"_s, u"by_goodsname"_s, 120 },
        { u"规格型号"_s, u"by_goodsmodal"_s, 120 }, { u"单位"_s, u"by_goodsunit"_s, 40 },
        { u"结算方式"_s, u"by_chargeflag"_s, 55 }, viewerAmount(u"数量"_s, u"qty"_s, 55),
        viewerAmount(u"原始单价"_s, u"oldprice"_s, 60), viewerAmount(u"折扣"_s, u"disc"_s, 45),
        viewerAmount(u"业务单价"_s, u"newprice"_s, 60), viewerAmount(u"金额"_s, u"amt"_s, 80),
        viewerCentred(u"外购"_s, u"by_outbuy"_s, 50) };
    if (repair)
        columns.append(viewerAmount(u"外购成本单价"_s, u"costprice"_s, 80));
    columns.append({ u"备注"_s, u"remark"_s, 150 });
    return columns;
}

// billtype differs in meaning by page: in 回访列表 it carries visitKind, while in the two lists over
// v_ac_dispatchdetail it separates commission (0) from reward or penalty (1), and the kind of bill
// goes into referbilltype.
QList<ViewerPage> visitsAndLogPages(int visitKind, int commissionKind, int logFlag, int firstGrid)
{
    const QList<ListColumn> commission { { u"工号"_s, u"by_staffno"_s, 100 }, { u"姓名"_s, u"by_staff"_s, 100 },
        { u"日期"_s, u"billdate"_s, 75 }, { u"角色"_s, u"by_roletype"_s, 100 }, viewerAmount(u"金额"_s, u"amt"_s, 80),
        { u"备注"_s, u"remark"_s, 150 } };
    // An arg call fills the lowest-numbered marker left, so the order of the two calls matters:
    // with commissionKind 3, 提成明细 gets "billtype=0 and referbilltype=3 and referbillid=".
    const QString lines = u"billtype=%1 and referbilltype=%2 and referbillid="_s;
    return {
        viewerListPage(u"回访列表"_s, firstGrid, u"v_vi_visit"_s, u"visitid"_s,
            u"billtype=%1 and referbillid="_s.arg(visitKind),
            { { u"回访单号"_s, u"billcode"_s, 125 }, { u"回访日期"_s, u"billdate"_s, 75 },
                { u"回访部门"_s, u"by_department"_s, 80 }, { u"回访员"_s, u"by_visitman"_s, 80 },
                viewerCentred(u"回访内容"_s, u"content"_s, 120), { u"备注"_s, u"remark"_s, 120 } }),
        viewerListPage(u"提成明细"_s, firstGrid + 1, u"v_ac_dispatchdetail"_s, u"dispatchdetailid"_s,
            lines.arg(0).arg(commissionKind), commission),
        viewerListPage(u"奖惩明细"_s, firstGrid + 2, u"v_ac_dispatchdetail"_s, u"dispatchdetailid"_s,
            lines.arg(1).arg(commissionKind), commission),
        viewerListPage(u"操作日志"_s, firstGrid + 3, u"v_aa_oplog"_s, u"logid"_s,
            u"logflag=%1 and billid="_s.arg(logFlag),
            { { u"操作员"_s, u"by_op"_s, 100 }, { u"操作时间"_s, u"opdate"_s, 125 },
                { u"操作事件"_s, u"opcontent"_s, 350 } }),
    };
}

QList<ViewerPage> workOrderListPages(const WorkOrderViewerKind &kind)
{
    // The key must be set, as the struct leaves it empty; "repairid" gives "repairid=", the filter
    // of the bill's own four lists.
    const QString ofBill = kind.key + u'=';
    QList<ViewerPage> pages {
        viewerListPage(u"技术员"_s, 3, u"v_ir_technician"_s, u"techniciandetailid"_s, ofBill,
            { { u"工号"_s, u"by_tablecode"_s, 100 }, { u"技术员"_s, u"by_technician"_s, 100 } }),
        viewerListPage(u"服务项目"_s, 8, u"v_ir_servicedetail"_s, u"servicedetailid"_s, ofBill,
            { { u"编号"_s, u"by_serviceno"_s, 100 }, { u"名称"_s, u"by_servicename"_s, 160 },
                { u"结算方式"_s, u"by_chargeflag"_s, 55 }, viewerAmount(u"原服务费"_s, u"oldamt"_s, 80),
                viewerAmount(u"折扣"_s, u"disc"_s, 45), viewerAmount(u"现服务费"_s, u"newamt"_s, 80),
                { u"备注"_s, u"remark"_s, 150 } }),
        viewerListPage(u"使用配件"_s, 9, u"v_ir_goodsdetail"_s, u"goodsdetailid"_s, ofBill, kind.partColumns),
        viewerListPage(u"工作日志"_s, 10, u"v_ir_worklogdetail"_s, u"worklogdetailid"_s, ofBill,
            { { u"工号"_s, u"by_tablecode"_s, 100 }, { u"技术员"_s, u"by_technician"_s, 100 },
                { u"工作日期"_s, u"billdate"_s, 85 }, { u"工作内容"_s, u"content"_s, 150 },
                { u"上班时间"_s, u"by_starttime"_s, 85 }, { u"下班时间"_s, u"by_endtime"_s, 85 },
                { u"备注"_s, u"remark"_s, 150 } }),
    };
    // Started at 4, the shared pages take grids 4 to 7, the gap between 3 and 8 left by the lists
    // above. A fifth shared page would collide with grid 8.
    pages += visitsAndLogPages(kind.visitKind, kind.commissionKind, kind.logFlag, 4);
    return pages;
}
