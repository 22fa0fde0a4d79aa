/*
 * Describes the list of stored reconciliations as data for BillQueryList: searches, periods, a tab
 * with the lines, printing, and the editor for a row. The form class adds little: it hides two
 * parts, puts a rights check before printing and opens on today's bills. The default columns are
 * registered under the two grid names used in the declaration, so a renamed grid needs both places
 * changed.
 */
#include "money/Ss_checkaccount_query1.h"

#include "core/GridDefaults.h"
#include "core/SharedFunctions.h"
#include "money/Ss_checkaccount.h"

#include <QDate>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
QString todaysBills()
{
    // Gives a condition such as billdate='2024-05-01', with the day taken from the client's clock;
    // the month period below asks the database with getdate() instead.
    return u"billdate='"_s + QDate::currentDate().toString(u"yyyy-MM-dd"_s) + u'\'';
}

BillQueryDeclaration checkaccountQuery()
{
    // The view carries the alias a, on which the search conditions rely. In them %1 stands for the
    // typed text between two wildcards, so 17 searches for '%17%'. Style 23 of convert writes the
    // audit time as yyyy-mm-dd, which lets part of a date be matched as text.
    return {
        .list = {
            .objectName = u"Form_SS_Checkaccount_Query1"_s,
            .caption = u"对帐查询"_s,
            .view = u"v_ss_checkaccount a"_s,
            .keyField = u"checkaccountid"_s,
            .hiddenFields = { u"billcode"_s, u"billstate"_s, u"checkaccountid"_s, u"printqty"_s },
            .gridName = u"对帐查询主项"_s,
            .searchModes = { { u"按单据编号查询"_s, u" a.billcode like '%%1%'"_s },
                { u"按制单日期查询"_s, u" a.billdate like '%%1%'"_s }, { u"按制单人查询"_s, nameOrCodeSearch(u"op"_s) },
                { u"按对帐单位查询"_s, nameOrCodeSearch(u"company"_s) },
                { u"按发票类别查询"_s, nameOrCodeSearch(u"invoice"_s) },
                { u"按发票号码查询"_s, u" a.invoiceno like '%%1%'"_s },
                { u"按结算方式查询"_s, nameOrCodeSearch(u"chargetype"_s) },
                { u"按业务部门查询"_s, nameOrCodeSearch(u"department"_s) },
                { u"按业务员查询"_s, nameOrCodeSearch(u"salesman"_s) },
                { u"按审核日期查询"_s, u" convert(nvarchar,a.empdate,23) like '%%1%' "_s },
                { u"按审核人查询"_s, nameOrCodeSearch(u"emp"_s) },
                { u"按单据备注查询"_s, u" a.remark like '%%1%' "_s }, { u"显示全部"_s, QString() } },
            // The month alone is compared, of every year.
            .periods = { { u"今日业务"_s, todaysBills() }, { u"本月业务"_s, u"Month(billdate)=Month(getdate())"_s },
                { u"待审核业务"_s, u"billstate=0"_s }, { u"已审核业务"_s, u"billstate=1"_s },
                { u"全部业务"_s, u"checkaccountid>0"_s } },
            .tabs = { { u"对帐明细"_s, u"ListView2"_s, BillTab::Kind::Lines, u"对帐查询明细"_s,
                u"v_ss_checkaccountdetail"_s, u"checkaccountdetailid"_s } },
            .logKind = 7,
        },
        .module = 1,
        .flag = 2,
        .rightsRow = u"03006"_s,
        .printCode = [](const DataSetModel &, int) { return 203; },
        .editBill =
            [](QWidget *owner, int billId) {
                // The editor lives on the stack and is gone after the modal call, so Saved is read
                // before returning. BillId must be set before exec().
                TForm_SS_Checkaccount_Edit1 editor(owner);
                editor.BillId = billId;
                editor.exec();
                return editor.Saved == 1;
            },
    };
}
} // namespace

TForm_SS_Checkaccount_Query1::TForm_SS_Checkaccount_Query1(QWidget *owner) : BillQueryList(checkaccountQuery(), owner)
{
    Panel17->hide();
    SpeedButton4->hide();
    // Drops the connections from this button to the form that the base has made. Otherwise a click
    // could also reach the base's handler and get round the rights check below.
    disconnect(SpeedButton1, nullptr, this, nullptr);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] {
        if (requireRight(this, u"0300606"_s))
            printBills();
    });
    resize(827, 473);
}

QString TForm_SS_Checkaccount_Query1::shownCondition() const
{
    // Puts the alias of the view in front, giving a.billdate='...' for the bills shown at first.
    return u"a."_s + todaysBills();
}

void registerCheckaccountGridDefaults()
{
    // The first text must equal gridName or the grid name of the tab in checkaccountQuery. The 1
    // in the fifth place stands on the money columns only.
    GridDefaults::add({
        { u"对帐查询主项", u"by_billtype", u"单据类型", 100, 0, true },
        { u"对帐查询主项", u"billcode", u"单据编号", 145, 0, true },
        { u"对帐查询主项", u"billdate", u"制单日期", 85, 0, true },
        { u"对帐查询主项", u"by_op", u"制单人", 80, 0, true },
        { u"对帐查询主项", u"by_company", u"对帐单位", 120, 0, true },
        { u"对帐查询主项", u"totalamt", u"对帐金额", 80, 1, true },
        { u"对帐查询主项", u"payamt", u"本次现结", 80, 1, true },
        { u"对帐查询主项", u"by_chargetype", u"结算方式", 80, 0, true },
        { u"对帐查询主项", u"chargedate", u"结算日期", 85, 0, true },
        { u"对帐查询主项", u"by_invoice", u"发票类别", 80, 0, true },
        { u"对帐查询主项", u"invoiceno", u"发票号码", 100, 0, true },
        { u"对帐查询主项", u"myno", u"自编号", 80, 0, true },
        { u"对帐查询主项", u"by_department", u"业务部门", 80, 0, true },
        { u"对帐查询主项", u"by_salesman", u"业务员", 80, 0, true },
        { u"对帐查询主项", u"empdate", u"审核时间", 145, 0, true },
        { u"对帐查询主项", u"by_emp", u"审核人", 80, 0, true },
        { u"对帐查询主项", u"remark", u"备注", 200, 0, true },
        { u"对帐查询明细", u"by_billcode", u"销售单号", 145, 0, true },
        { u"对帐查询明细", u"amt", u"对帐金额", 80, 1, true },
        { u"对帐查询明细", u"idcard", u"身份证号", 100, 0, true },
        { u"对帐查询明细", u"changedocno", u"换新凭证", 100, 0, true },
        { u"对帐查询明细", u"remark", u"备注", 200, 0, true },
        { u"对帐查询明细", u"by_shouldsubsidy", u"出库补贴", 80, 1, true },
        { u"对帐查询明细", u"by_baksubsidy", u"退货补贴", 80, 1, true },
        { u"对帐查询明细", u"by_customer", u"客户名称", 120, 0, true },
        { u"对帐查询明细", u"by_linkman", u"联系人", 80, 0, true },
        { u"对帐查询明细", u"by_phone", u"联系电话", 80, 0, true },
        { u"对帐查询明细", u"by_adr", u"地址", 120, 0, true },
    });
}
