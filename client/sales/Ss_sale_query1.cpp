/*
 * Sets up the sales bill list: which view it reads, its quick searches, period filters, detail
 * tabs and the dialog for combined conditions. The constructor hands one declaration to the shared
 * bill list, and the virtual methods add the condition dialog and the day filter. Conditions are
 * SQL text pieces sharing aliases: a is the bill head, x a goods line and y the table joined to
 * that line. Those aliases must stay the same in the view declaration, the search modes and the
 * criteria.
 */
#include "sales/Ss_sale_query1.h"

#include "shell/FormRegistry.h"
#include "templates/ConditionDialog.h"

#include <QCheckBox>
#include <QDate>

using namespace Qt::Literals::StringLiterals;

namespace {
// A bill having a goods line that matches.
QString hasLine(const QString &joined, const QString &test)
{
    // The joined text and the test must use x for the goods line and y for the joined table, as
    // both callers' fragments do; saleid ties the line to its bill.
    return lineSearch(u"ss_saledetail"_s, u"saleid"_s, joined, test);
}

// One format for both places that compare billdate with the current day, so the period filter and
// shownCondition select the same bills. The callers add the SQL quotes.
QString today()
{
    return QDate::currentDate().toString(u"yyyy-MM-dd"_s);
}

// billtype is a hidden field but has to stay in the list: the colour flag and printCode both read
// it from the row. With billtype 0 the row gets the first colour and print code 201; another value
// gives the second colour and 202.
BillQueryDeclaration saleQuery()
{
    // The condition ends in "and " because another test has to follow it. Commission and reward
    // lines share one view, and billtype tells them apart: 0 here, 1 for rewards.
    BillTab commissions { u"提成明细"_s, u"ListView4"_s, BillTab::Kind::Lines, u"销售查询明细3"_s,
        u"v_ac_dispatchdetail"_s, u"dispatchdetailid"_s, u"referbillid"_s, u"billtype=0 and referbilltype=0 and "_s };
    // Copied only after commissions is complete, so the view, key and owner field stay identical;
    // what differs is set below.
    BillTab rewards = commissions;
    rewards.caption = u"奖惩明细"_s;
    rewards.objectName = u"ListView5"_s;
    rewards.gridName = u"销售查询明细4"_s;
    rewards.ownerCondition = u"billtype=1 and referbilltype=0 and "_s;
    BillTab promotions { u"优惠项目"_s, u"ListView6"_s, BillTab::Kind::Lines, QString(), u"v_ss_discdetail"_s,
        u"discdetailid"_s };
    promotions.columns = { { u"优惠项目"_s, u"by_disc"_s, 100 }, { u"金额"_s, u"amt"_s, 80, Qt::AlignRight } };
    return {
        .list = {
            .objectName = u"Form_SS_Sale_Query1"_s,
            .caption = u"销售查询"_s,
            .view = u"v_ss_sale a"_s,
            .keyField = u"saleid"_s,
            .hiddenFields = { u"billcode"_s, u"billstate"_s, u"saleid"_s, u"billtype"_s, u"printqty"_s },
            .gridName = u"销售查询主项"_s,
            .searchModes = saleSearchModes(),
            .periods = { { u"今日业务"_s, u"billdate='"_s + today() + u'\'' },
                { u"本月业务"_s, u"Month(billdate)=Month(getdate())"_s }, { u"待审核业务"_s, u"billstate=0"_s },
                { u"已审核业务"_s, u"billstate=1"_s }, { u"全部业务"_s, u"saleid>0"_s } },
            // The second column by the bill's type: an issue green, a return purple.
            .flags = { { u"销售出库"_s, QColor(112, 175, 112),
                [](const DataSetModel &rows, int sourceRow) { return rows.value(sourceRow, u"billtype"_s).toInt() == 0; },
                QColor(109, 73, 129) } },
            .tabs = { { u"销售明细"_s, u"ListView2"_s, BillTab::Kind::Lines, u"销售查询明细1"_s, u"v_ss_saledetail"_s,
                          u"saledetailid"_s },
                promotions, commissions, rewards },
            .logKind = 4,
        },
        .module = 1,
        .flag = 1,
        .rightsRow = u"03004"_s,
        .printCode = [](const DataSetModel &rows,
                         int sourceRow) { return rows.value(sourceRow, u"billtype"_s).toInt() == 0 ? 201 : 202; },
        .editBill =
            [](QWidget *owner, int billId) {
                return FormRegistry::execForm(
                    FormRegistry::billViewerClass(BillKind::SalesBill), owner, { .billId = billId });
            },
        // The commission lines of a sale: source kind 0.
        .editCommissions =
            [](QWidget *owner, int billId) {
                // The same 0 as in the referbilltype=0 test of the commission and reward tabs.
                return FormRegistry::execForm(
                    u"TForm_AA_Dispatchdetail_Edit1"_s, owner, { .billId = billId, .billKind = 0 });
            },
    };
}

// A test of the bill's goods lines: the ticked ones join with "or" in one exists test after the head's.
QueryCriterion onLines(QueryCriterion criterion, const QString &piece)
{
    // Replaces the head test the criterion was made with, while its caption and input boxes stay.
    criterion.fragment = piece;
    // Ticking store 3 and delivery gives (x.storeid=3 or x.deliver=1), so a bill with a line from
    // store 3 matches even if nothing on it is delivered. Each piece ends in "or", and the last
    // one must be dropped before the text goes into the brackets. The left join keeps lines
    // without a goods record open to the tests on x.
    criterion.group = u" and exists(select 1 from ss_saledetail x left join aa_goods y on x.goodsid=y.goodsid "
                      "where a.saleid=x.saleid and (%1))"_s;
    return criterion;
}

QList<QueryCriterion> saleCriteria()
{
    using namespace Criteria;
    // Narrows the choice for maker and auditor to staff with loginflag=1, while the salesman box
    // asks for salesman=1 instead.
    const QString logins = u"useflag=0 and loginflag=1"_s;
    // The outer brackets keep the "or" from loosening the conditions joined before it. The value
    // is needed in both places: for salesman 7, a bill headed by salesman 5 is still found when
    // one of its lines belongs to 7.
    QueryCriterion salesman
        = staff(u"CheckBox14"_s, u"业务员"_s, u"salesmanid"_s, u"BoxSalesman"_s, u"useflag=0 and salesman=1"_s);
    // The bill's salesman or any line's.
    salesman.fragment = u" and (a.salesmanid=%1 or exists(select 1 from ss_saledetail x where a.saleid=x.saleid and "
                        "x.salesmanid=%1))"_s;
    return {
        dates(u"CheckBox1"_s, u"制单日期"_s, u"billdate"_s, 1),
        dates(u"CheckBox2"_s, u"审核日期"_s, day(u"empdate"_s), 3),
        like(u"CheckBox3"_s, u"单据编号"_s, u"billcode"_s, u"Edit2"_s),
        words(u"CheckBox4"_s, u"单据状态"_s, u"billstate"_s, u"BoxBillState"_s, { u"待审核"_s, u"已审核"_s }),
        words(u"CheckBox6"_s, u"单据类别"_s, u"billtype"_s, u"BoxBillType"_s, { u"销售出库"_s, u"销售退货"_s }),
        words(u"CheckBox17"_s, u"销售类型"_s, u"saletype"_s, u"BoxSaleType"_s,
            { u"普通销售"_s, u"家电下乡"_s, u"以旧换新"_s, u"节能补贴"_s }),
        nameOrCode(u"CheckBox7"_s, u"客户名称"_s, u"by_customer"_s, u"Edit1"_s),
        like(u"CheckBox18"_s, u"联系人"_s, u"linkman"_s, u"Edit4"_s),
        like(u"CheckBox19"_s, u"联系电话"_s, u"phone"_s, u"Edit5"_s),
        like(u"CheckBox15"_s, u"地址"_s, u"adr"_s, u"Edit10"_s),
        onLines(pick(u"CheckBox5"_s, u"仓库名称"_s, u"storeid"_s, u"BoxStore"_s, u"aa_store"_s, u"storeid"_s),
            u" x.storeid=%1 or"_s),
        onLines(like(u"CheckBox12"_s, u"产品编号"_s, u"tablecode"_s, u"Edit7"_s), u" y.tablecode like '%%1%' or"_s),
        onLines(like(u"CheckBox13"_s, u"产品名称"_s, u"name"_s, u"Edit8"_s),
            u" (y.name like '%%1%' or y.namecode like '%%1%') or"_s),
        onLines(like(u"CheckBox9"_s, u"规格型号"_s, u"goodsmodal"_s, u"Edit3"_s), u" y.goodsmodal like '%%1%' or"_s),
        staff(u"CheckBox16"_s, u"制单人"_s, u"opid"_s, u"BoxOP"_s, logins),
        staff(u"CheckBox23"_s, u"审核人"_s, u"empid"_s, u"BoxEMP"_s, logins),
        nameOrCode(u"CheckBox24"_s, u"购买商场"_s, u"by_shop"_s, u"Edit9"_s),
        pick(u"CheckBox11"_s, u"业务部门"_s, u"departmentid"_s, u"BoxDepartment"_s, u"aa_department"_s,
            u"departmentid"_s),
        salesman,
        like(u"CheckBox8"_s, u"单据备注"_s, u"remark"_s, u"Edit6"_s),
        onLines(Criteria::flag(u"CheckBox10"_s, u"需送货"_s, u"deliver"_s), u" x.deliver=1 or"_s),
        onLines(Criteria::flag(u"CheckBox20"_s, u"需安装"_s, u"install"_s), u" x.install=1 or"_s),
        onLines(Criteria::flag(u"CheckBox21"_s, u"赠品"_s, u"qift"_s), u" x.qift=1 or"_s),
    };
}
} // namespace

// Outside the unnamed namespace, unlike the other helpers here, so code beyond this file can link
// to it.
QList<SearchMode> saleSearchModes()
{
    const QString goods = u"aa_goods y on x.goodsid=y.goodsid"_s;
    // Serves both the store and the goods search, because each joins its table as y and both
    // tables are tested on name and namecode.
    const QString nameLike = u"(y.name like '%%1%' or y.namecode like '%%1%')"_s;
    return { { u"按单据编号查询"_s, u" a.billcode like '%%1%'"_s },
        { u"按制单日期查询"_s, u" a.billdate like '%%1%'"_s }, { u"按制单人查询"_s, nameOrCodeSearch(u"op"_s) },
        { u"按客户名称查询"_s, nameOrCodeSearch(u"customer"_s) }, { u"按联系人查询"_s, u" a.linkman like '%%1%'"_s },
        { u"按联系电话查询"_s, u" a.phone like '%%1%'"_s }, { u"按地址查询"_s, u" a.adr like '%%1%' "_s },
        { u"按发票类别查询"_s, nameOrCodeSearch(u"invoice"_s) }, { u"按发票号码查询"_s, u" a.invoiceno like '%%1%'"_s },
        { u"按结算方式查询"_s, nameOrCodeSearch(u"chargetype"_s) },
        { u"按购买商场查询"_s, nameOrCodeSearch(u"shop"_s) },
        { u"按业务部门查询"_s, nameOrCodeSearch(u"department"_s) },
        { u"按业务员查询"_s, nameOrCodeSearch(u"salesman"_s) },
        { u"按审核日期查询"_s, u" convert(nvarchar,a.empdate,23) like '%%1%' "_s },
        { u"按审核人查询"_s, nameOrCodeSearch(u"emp"_s) }, { u"按单据备注查询"_s, u" a.remark like '%%1%' "_s },
        { u"按仓库查询"_s, hasLine(u"aa_store y on x.storeid=y.storeid"_s, nameLike) },
        { u"按产品编号查询"_s, hasLine(goods, u"y.tablecode like '%%1%'"_s) },
        { u"按产品名称查询"_s, hasLine(goods, nameLike) },
        { u"按规格型号查询"_s, hasLine(goods, u"y.goodsmodal like '%%1%'"_s) }, { u"显示全部"_s, QString() } };
}

TForm_SS_Sale_Query1::TForm_SS_Sale_Query1(QWidget *owner) : BillQueryList(saleQuery(), owner)
{
    Panel17->hide();
}

ConditionDialog *TForm_SS_Sale_Query1::makeConditionDialog()
{
    auto *dialog = new ConditionDialog(u"Form_SS_Sale_GroupCondition"_s, saleCriteria(), this, 12);
    // Looked up by the object name given in saleCriteria, so renaming the bill date criterion
    // there means changing it here too. The dialog thus starts with the bill date condition
    // ticked.
    dialog->criterion(u"CheckBox1"_s)->setChecked(true);
    return dialog;
}

QString TForm_SS_Sale_Query1::shownCondition() const
{
    return u"a.billdate='"_s + today() + u'\'';
}
