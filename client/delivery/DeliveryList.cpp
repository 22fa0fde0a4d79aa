/*
 * Turns a DeliveryListShape into the declaration that the general bill list works from, and adds
 * what delivery lists share: search conditions, state operations, the detail viewer and printing.
 * The state in the shape drives the list's conditions and the locked criterion of the advanced
 * query. Search conditions are SQL text in which "a" is the bill view and "%1" the place of the
 * typed text, so the alias in the declaration and in the conditions must stay the same.
 */
#include "delivery/DeliveryList.h"

#include "delivery/DeliveryRequests.h"
#include "delivery/Ex_groupcondition.h"

#include "core/SharedFunctions.h"
#include "delivery/Ex_detail1.h"
#include "kit/DataSetModel.h"

#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// " (a.by_x like '%t%' or a.by_xcode like '%t%')", "%1" standing for the text.
QString nameOrCode(const QString &name)
{
    // In '%%1%' the outer percent signs are SQL wildcards and the middle "%1" is the slot for the
    // text. The pieces are joined with + and not with arg(), which would fill the slot here.
    return u" (a.by_"_s + name + u" like '%%1%' or a.by_"_s + name + u"code like '%%1%')"_s;
}

// A bill having a product line or staff row that matches, "%1" standing for the text.
QString hasLine(const QString &joined, const QString &test)
{
    // `joined` must give the alias x to the table that holds expressid. Using exists keeps a bill
    // with several matching lines to one row, where a join would repeat it.
    return u" exists (select 1 from "_s + joined + u" where a.expressid=x.expressid and "_s + test + u')';
}

BillListDeclaration declarationOf(const DeliveryListShape &shape)
{
    // State 1 gives "billstate=1", " a.billstate=1" and " and a.billstate=1" for the three
    // conditions and locks CheckBox4 to 1. A negative state leaves them all empty and locks
    // nothing, so the list covers every state.
    const QString state = shape.state < 0 ? QString() : u"billstate="_s + QString::number(shape.state);
    return {
        .objectName = shape.objectName,
        .caption = shape.caption,
        .view = u"v_ex_express a"_s,
        .keyField = u"expressid"_s,
        .hiddenFields = shape.hiddenFields,
        .gridName = shape.gridName,
        .shownCondition = state,
        .resetCondition = state.isEmpty() ? QString() : u" a."_s + state,
        .stateSuffix = state.isEmpty() ? QString() : u" and a."_s + state,
        .searchModes = deliverySearchModes(),
        .periods = shape.periods,
        .periodPlace = shape.periodPlace,
        .flags = shape.flags,
        .tabs = shape.tabs,
        .shownTab = shape.shownTab,
        .locked = shape.state < 0 ? std::nullopt : std::optional(LockedCriterion { u"CheckBox4"_s, shape.state }),
        .logKind = 6,
        .printRight = shape.printRight,
    };
}
} // namespace

QList<SearchMode> deliverySearchModes()
{
    const QString goods = u"ex_expressdetail x left join aa_goods y on x.goodsid=y.goodsid"_s;
    // Works for goods, stores and staff alike, because each of those tables is joined as y and is
    // searched by name and namecode.
    const QString nameLike = u"(y.name like '%%1%' or y.namecode like '%%1%')"_s;
    return { { u"按制单人查询"_s, nameOrCode(u"op"_s) }, { u"按优先级查询"_s, nameOrCode(u"priority"_s) },
        { u"按服务进度查询"_s,
            u" (a.by_serviceplan like '%%1%' or a.by_serviceplancode like '%%1%' or a.serviceplanremark like "
            "'%%1%')"_s },
        { u"按单据编号查询"_s, u" a.billcode like '%%1%'"_s }, { u"按客户名称查询"_s, nameOrCode(u"customer"_s) },
        { u"按联系人查询"_s, u" a.linkman like '%%1%'"_s }, { u"按联系电话查询"_s, u" a.phone like '%%1%'"_s },
        { u"按地址查询"_s, u" a.adr like '%%1%'"_s }, { u"按购买商场查询"_s, nameOrCode(u"shop"_s) },
        { u"按商场单号查询"_s, u" a.shopno like '%%1%'"_s }, { u"按购机发票查询"_s, u" a.invoiceno like '%%1%'"_s },
        { u"按结算商场查询"_s, nameOrCode(u"chargeshop"_s) }, { u"按物流公司查询"_s, nameOrCode(u"delivery"_s) },
        { u"按自编号查询"_s, u" a.myno like '%%1%'"_s }, { u"按业务部门查询"_s, nameOrCode(u"department"_s) },
        { u"按业务员查询"_s, nameOrCode(u"salesman"_s) }, { u"按审核人查询"_s, nameOrCode(u"emp"_s) },
        { u"按单据备注查询"_s, u" a.remark like '%%1%' "_s },
        { u"按仓库名称查询"_s, hasLine(u"ex_expressdetail x left join aa_store y on x.storeid=y.storeid"_s, nameLike) },
        { u"按产品编号查询"_s, hasLine(goods, u"y.tablecode like '%%1%'"_s) },
        { u"按产品名称查询"_s, hasLine(goods, nameLike) },
        { u"按规格型号查询"_s, hasLine(goods, u"y.goodsmodal like '%%1%'"_s) },
        { u"按配送员查询"_s, hasLine(u"ex_expressmans x left join aa_staff y on x.staffid=y.staffid"_s, nameLike) },
        { u"显示全部"_s, QString() } };
}

BillTab deliveryStaffTab()
{
    // The grid name stays empty because this tab sets its columns here, while deliveryLinesTab
    // names a grid layout.
    BillTab tab { u"配送员"_s, u"ListView6"_s, BillTab::Kind::Lines, QString(), u"v_ex_expressmans"_s,
        u"expressmansid"_s };
    tab.columns = { { u"工号"_s, u"by_tablecode"_s, 100 }, { u"配送员"_s, u"by_expressmans"_s, 100 } };
    return tab;
}

BillTab deliveryLinesTab(const QString &gridName)
{
    return { u"配送明细"_s, u"ListView2"_s, BillTab::Kind::Lines, gridName, u"v_ex_expressdetail"_s,
        u"expressdetailid"_s };
}

bool deliveryFieldSet(const DataSetModel &rows, int sourceRow, const QString &field)
{
    // Null, empty text and "0" count as not set, so one test serves dates as well as number flags.
    const QVariant value = rows.value(sourceRow, field);
    return !value.isNull() && !value.toString().isEmpty() && value.toString() != u"0"_s;
}

DeliveryList::DeliveryList(const DeliveryListShape &shape, QWidget *owner) : BillList(declarationOf(shape), owner)
{
    // The delivery lists print at once, without a print menu, or not at all.
    disconnect(SpeedButton1, nullptr, this, nullptr);
    // Must follow the disconnect, which drops all connections from this button to the list and
    // would remove this one too.
    connect(SpeedButton1, &QToolButton::clicked, this, &DeliveryList::printSheets);
    SpeedButton1->setVisible(!shape.printRight.isEmpty());
    if (shape.tabs.isEmpty())
        PageControl1->hide();
}

ConditionDialog *DeliveryList::makeConditionDialog()
{
    return new TForm_EX_GroupCondition(this);
}

BillAction DeliveryList::operation(DeliveryOperation operation, const QString &objectName, const QString &caption,
    const QString &question, const QString &errorText, bool removesRows, ActionPlace place)
{
    // The operation is captured by value because the action runs long after this call. The bill's
    // id is read from the row only when the action runs.
    BillAction batch { question, errorText, removesRows,
        [this, operation](int sourceRow) { return sendDeliveryOperation(operation, billId(sourceRow)); } };
    // The right is derived from the operation, so a caller cannot pair an operation with the wrong
    // right.
    return placed(std::move(batch), objectName, caption, deliveryRight(operation), place);
}

void DeliveryList::showSelectedBill()
{
    // Goes by the current row and ignores ticks, unlike printSheets, which takes the chosen rows.
    const int row = ListView1->currentSourceRow();
    if (row < 0 || billId(row) == 0)
        return;
    TForm_EX_Detail1 viewer(this);
    // Has to be set before exec, since the viewer reads the bill when it is shown.
    viewer.BillId = billId(row);
    viewer.exec();
}

BillAction DeliveryList::billViewItem(const QString &objectName)
{
    return { .objectName = objectName,
        .caption = u"配送明细"_s,
        .place = ActionPlace::Item,
        .separatorBefore = true,
        .run = [this] { showSelectedBill(); } };
}

void DeliveryList::printSheets()
{
    if (!requireRight(this, declaration().printRight))
        return;
    // The rows need a billtype for this, so a list with a print right must carry that field as a
    // column or a hidden field. Type 0 prints with code 700, any other number with 701.
    for (const int sourceRow : chosenRows())
        runPrint(billId(sourceRow), QString(), deliveryPrintCode(rowText(sourceRow, u"billtype"_s).toInt()));
}
