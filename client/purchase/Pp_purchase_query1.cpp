/*
 * Supplies the purchase bill list with its data and SQL. One declaration names the views, periods,
 * lines tab, print codes and the form that opens a bill, and the base list is built from it. The
 * search modes and the advanced criteria are pieces of SQL text that test the head under the alias
 * a, and the bill's lines through exists tests. The column layouts are registered apart from the
 * form and meet it through the grid names, so a name changed in one place must change in the
 * other.
 */
#include "purchase/Pp_purchase_query1.h"

#include "core/GridDefaults.h"
#include "core/SharedFunctions.h"
#include "shell/FormRegistry.h"
#include "templates/ConditionDialog.h"

#include <QCheckBox>
#include <QDate>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// A bill having a line that matches.
QString hasPurchaseLine(const QString &joined, const QString &test)
{
    // The joined text brings in a table under the alias y and ties it to the line, which goes by
    // x; the test then reads y. A new caller has to keep to these two aliases.
    return lineSearch(u"pp_purchasedetail"_s, u"purchaseid"_s, joined, test);
}

QString todayText()
{
    // The day comes from the client's clock, while 本月业务 asks the database through getdate(). The
    // text goes into the SQL between quotes, so its form has to be one that billdate compares
    // with.
    return QDate::currentDate().toString(u"yyyy-MM-dd"_s);
}

BillQueryDeclaration purchaseQuery()
{
    // The alias a given with the view is the one the search modes and the starting condition put
    // before their fields. The hidden billtype must stay in the view, since the row colour and the
    // print code read it from the row. A null billtype becomes 0 through toInt() and so counts as
    // a receipt.
    return {
        .list = {
            .objectName = u"Form_PP_Purchase_Query1"_s,
            .caption = u"采购查询"_s,
            .view = u"v_pp_purchase a"_s,
            .keyField = u"purchaseid"_s,
            .hiddenFields = { u"billcode"_s, u"billstate"_s, u"purchaseid"_s, u"billtype"_s, u"printqty"_s },
            .gridName = u"采购查询主项"_s,
            .searchModes = purchaseSearchModes(),
            .periods = { { u"今日业务"_s, u"billdate='"_s + todayText() + u'\'' },
                { u"本月业务"_s, u"Month(billdate)=Month(getdate())"_s }, { u"待审核业务"_s, u"billstate=0"_s },
                { u"已审核业务"_s, u"billstate=1"_s }, { u"全部业务"_s, u"purchaseid>0"_s } },
            // The second column by the bill's type: a receipt green, a return purple.
            .flags = { { u"采购入库"_s, QColor(112, 175, 112),
                [](const DataSetModel &rows, int sourceRow) { return rows.value(sourceRow, u"billtype"_s).toInt() == 0; },
                QColor(109, 73, 129) } },
            .tabs = { { u"采购明细"_s, u"ListView2"_s, BillTab::Kind::Lines, u"采购查询明细"_s,
                u"v_pp_purchasedetail"_s, u"purchasedetailid"_s } },
            .logKind = 2,
        },
        .module = 0,
        .flag = 1,
        .rightsRow = u"02004"_s,
        .printCode = [](const DataSetModel &rows,
                         int sourceRow) { return rows.value(sourceRow, u"billtype"_s).toInt() == 0 ? 101 : 102; },
        .editBill =
            [](QWidget *owner, int billId) {
                // The registry finds the form's class from the kind of bill, so the list does not
                // depend on the edit form's header. The result goes back to the base list.
                return FormRegistry::execForm(
                    FormRegistry::billViewerClass(BillKind::PurchaseBill), owner, { .billId = billId });
            },
    };
}

// A test of the bill's lines: the ticked ones join with "or" in one exists test after the head's.
QueryCriterion onPurchaseLines(QueryCriterion criterion, const QString &piece)
{
    // This replaces the fragment the inner call built, so the test on x or y given here is the one
    // that counts. Each piece passed in below ends in "or", and a new one should do the same to
    // join with its neighbours.
    criterion.fragment = piece;
    // The criteria that pass through here carry the same group text, and their pieces go where its
    // %1 stands. With store 3 and 需拉货 ticked, the pieces are x.storeid=3 and x.pull=1, so a bill
    // matches when one of its lines meets either test. The join to aa_goods is a left join, so a
    // line without its goods can still match by store or pull mark.
    criterion.group = u" and exists(select 1 from pp_purchasedetail x left join aa_goods y on x.goodsid=y.goodsid "
                      "where a.purchaseid=x.purchaseid and (%1))"_s;
    return criterion;
}
} // namespace

QList<QueryCriterion> purchaseCriteria()
{
    using namespace Criteria;
    // Shared by the maker and the auditor, who are both chosen among logins; the salesman
    // criterion has its own filter.
    const QString logins = u"useflag=0 and loginflag=1"_s;
    // The order of the words follows the stored codes: 待审核 goes with billstate 0 and 已审核 with 1,
    // as in the list's periods. The first argument is the name a criterion is found by, and
    // makeConditionDialog looks up CheckBox1.
    return {
        dates(u"CheckBox1"_s, u"制单日期"_s, u"billdate"_s, 1),
        dates(u"CheckBox2"_s, u"审核日期"_s, day(u"empdate"_s), 3),
        like(u"CheckBox3"_s, u"单据编号"_s, u"billcode"_s, u"Edit2"_s),
        words(u"CheckBox4"_s, u"单据状态"_s, u"billstate"_s, u"BoxBillState"_s, { u"待审核"_s, u"已审核"_s }),
        words(u"CheckBox6"_s, u"单据类别"_s, u"billtype"_s, u"BoxBillType"_s, { u"采购入库"_s, u"采购退货"_s }),
        nameOrCode(u"CheckBox7"_s, u"厂商名称"_s, u"by_provider"_s, u"Edit1"_s),
        onPurchaseLines(pick(u"CheckBox5"_s, u"仓库名称"_s, u"storeid"_s, u"BoxStore"_s, u"aa_store"_s, u"storeid"_s),
            u" x.storeid=%1 or"_s),
        onPurchaseLines(
            like(u"CheckBox12"_s, u"产品编号"_s, u"tablecode"_s, u"Edit7"_s), u" y.tablecode like '%%1%' or"_s),
        onPurchaseLines(like(u"CheckBox13"_s, u"产品名称"_s, u"name"_s, u"Edit8"_s),
            u" (y.name like '%%1%' or y.namecode like '%%1%') or"_s),
        onPurchaseLines(
            like(u"CheckBox9"_s, u"规格型号"_s, u"goodsmodal"_s, u"Edit3"_s), u" y.goodsmodal like '%%1%' or"_s),
        staff(u"CheckBox16"_s, u"制单人"_s, u"opid"_s, u"BoxOP"_s, logins),
        staff(u"CheckBox23"_s, u"审核人"_s, u"empid"_s, u"BoxEMP"_s, logins),
        pick(u"CheckBox11"_s, u"业务部门"_s, u"departmentid"_s, u"BoxDepartment"_s, u"aa_department"_s,
            u"departmentid"_s),
        staff(u"CheckBox14"_s, u"业务员"_s, u"salesmanid"_s, u"BoxSalesman"_s, u"useflag=0 and salesman=1"_s),
        like(u"CheckBox8"_s, u"单据备注"_s, u"remark"_s, u"Edit6"_s),
        onPurchaseLines(Criteria::flag(u"CheckBox10"_s, u"需拉货"_s, u"pull"_s), u" x.pull=1 or"_s),
    };
}

QList<SearchMode> purchaseSearchModes()
{
    const QString goods = u"aa_goods y on x.goodsid=y.goodsid"_s;
    // Used with two different tables: y is aa_store in 按仓库查询 and aa_goods in 按产品名称查询. It works for
    // both because each has a name and a namecode.
    const QString nameLike = u"(y.name like '%%1%' or y.namecode like '%%1%')"_s;
    // In '%%1%' the outer percent signs are SQL wildcards and the %1 between them is the typed
    // text, so typing 12 for a bill number gives a.billcode like '%12%'. Dates are matched as text
    // too; empdate is first converted so that the typed part is compared with the day without its
    // time.
    return { { u"按单据编号查询"_s, u" a.billcode like '%%1%'"_s },
        { u"按制单日期查询"_s, u" a.billdate like '%%1%'"_s }, { u"按制单人查询"_s, nameOrCodeSearch(u"op"_s) },
        { u"按厂商名称查询"_s, nameOrCodeSearch(u"provider"_s) },
        { u"按发票类别查询"_s, nameOrCodeSearch(u"invoice"_s) }, { u"按发票号码查询"_s, u" a.invoiceno like '%%1%'"_s },
        { u"按结算方式查询"_s, nameOrCodeSearch(u"chargetype"_s) },
        { u"按业务部门查询"_s, nameOrCodeSearch(u"department"_s) },
        { u"按业务员查询"_s, nameOrCodeSearch(u"salesman"_s) },
        { u"按审核日期查询"_s, u" convert(nvarchar,a.empdate,23) like '%%1%'"_s },
        { u"按审核人查询"_s, nameOrCodeSearch(u"emp"_s) }, { u"按单据备注查询"_s, u" a.remark like '%%1%'"_s },
        { u"按仓库查询"_s, hasPurchaseLine(u"aa_store y on x.storeid=y.storeid"_s, nameLike) },
        { u"按产品编号查询"_s, hasPurchaseLine(goods, u"y.tablecode like '%%1%'"_s) },
        { u"按产品名称查询"_s, hasPurchaseLine(goods, nameLike) },
        { u"按产品规格查询"_s, hasPurchaseLine(goods, u"y.goodsmodal like '%%1%'"_s) }, { u"显示全部"_s, QString() } };
}

TForm_PP_Purchase_Query1::TForm_PP_Purchase_Query1(QWidget *owner) : BillQueryList(purchaseQuery(), owner)
{
    Panel17->hide();
    // Printing asks the list's print right first.
    disconnect(SpeedButton1, nullptr, this, nullptr);
    // The disconnect has to come first. It drops what the base class tied from this button to the
    // form, which would otherwise print without asking for the right; run after this connect, it
    // would drop this handler as well, since the form is its context.
    connect(SpeedButton1, &QToolButton::clicked, this, [this] {
        if (requireRight(this, u"0200406"_s))
            printBills();
    });
}

ConditionDialog *TForm_PP_Purchase_Query1::makeConditionDialog()
{
    auto *dialog = new ConditionDialog(u"Form_PP_Purchase_GroupCondition"_s, purchaseCriteria(), this, 12);
    // CheckBox1 is the 制单日期 criterion, so the advanced query starts out limited by bill date until
    // the operator unticks it.
    dialog->criterion(u"CheckBox1"_s)->setChecked(true);
    return dialog;
}

QString TForm_PP_Purchase_Query1::shownCondition() const
{
    // The day is worked out at the call, and the condition is the same test as the 今日业务 period,
    // here with the alias written out.
    return u"a.billdate='"_s + todayText() + u'\'';
}

// The columns the list's design carries, from the fields of the same meaning.
void registerPurchaseQueryGridDefaults()
{
    // The first name in each row must equal a grid name in purchaseQuery: 采购查询主项 for the bills,
    // 采购查询明细 for the lines tab. by_billtype stands second because the list colours its second
    // column by the bill's type; moving it would put the colour on another field.
    GridDefaults::add({
        { u"采购查询主项", u"billcode", u"单据编号", 125, 0, true },
        { u"采购查询主项", u"by_billtype", u"单据类型", 65, 0, true },
        { u"采购查询主项", u"billdate", u"制单日期", 75, 0, true },
        { u"采购查询主项", u"by_op", u"制单人", 60, 0, true },
        { u"采购查询主项", u"by_provider", u"厂商名称", 120, 0, true },
        { u"采购查询主项", u"by_invoice", u"发票类别", 70, 0, true },
        { u"采购查询主项", u"invoiceno", u"发票号码", 100, 0, true },
        { u"采购查询主项", u"totalqty", u"总数量", 60, 1, true },
        { u"采购查询主项", u"totalamt", u"总金额", 80, 1, true },
        { u"采购查询主项", u"payamt", u"本次现结", 80, 1, true },
        { u"采购查询主项", u"by_chargetype", u"结算方式", 70, 0, true },
        { u"采购查询主项", u"chargedate", u"结算日期", 75, 0, true },
        { u"采购查询主项", u"by_department", u"业务部门", 80, 0, true },
        { u"采购查询主项", u"by_salesman", u"业务员", 60, 0, true },
        { u"采购查询主项", u"empdate", u"审核时间", 125, 0, true },
        { u"采购查询主项", u"by_emp", u"审核人", 60, 0, true },
        { u"采购查询主项", u"remark", u"备注", 150, 0, true },
        { u"采购查询明细", u"by_goodsstore", u"仓库", 80, 0, true },
        { u"采购查询明细", u"by_goodsno", u"编号", 100, 0, true },
        { u"采购查询明细", u"by_goodsname", u"名称", 120, 0, true },
        { u"采购查询明细", u"by_goodsmodal", u"规格型号", 120, 0, true },
        { u"采购查询明细", u"by_goodsunit", u"单位", 40, 0, true },
        { u"采购查询明细", u"by_goodsbrand", u"品牌", 60, 0, true },
        { u"采购查询明细", u"by_goodscolor", u"颜色", 50, 0, true },
        { u"采购查询明细", u"qty", u"开单数量", 60, 1, true },
        { u"采购查询明细", u"outinqty", u"出入库数量", 70, 1, true },
        { u"采购查询明细", u"expressqty", u"已配送数量", 70, 1, true },
        { u"采购查询明细", u"referqty", u"已退货数量", 70, 1, true },
        { u"采购查询明细", u"oldprice", u"原始单价", 70, 1, true },
        { u"采购查询明细", u"disc", u"折扣", 50, 1, true },
        { u"采购查询明细", u"newprice", u"业务单价", 70, 1, true },
        { u"采购查询明细", u"amt", u"金额", 80, 1, true },
        { u"采购查询明细", u"by_pull", u"需拉货", 50, 0, true },
        { u"采购查询明细", u"remark", u"备注", 150, 0, true },
        { u"采购查询明细", u"by_referbillcode", u"引用单号", 125, 0, true },
    });
}
