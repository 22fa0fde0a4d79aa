/*
 * Supplies the list of stored receipts and payments: a declaration tells the BillQueryList base
 * which view, searches, periods, flags and print codes to use, and overrides add what is special
 * to money bills. SpeedButton3Click checks a typed amount before handing the search to the base,
 * and searchCondition joins the typed text with the chosen period. Rows read through fetchRows
 * also refresh the sums in the status bar. Several tables here are tied by position or by object
 * name, so an entry moved or renamed in one has to be changed in its partner too. The default
 * columns of the grids are registered separately.
 */
#include "money/Ac_charge_query1.h"

#include "Money.h"
#include "core/ClientRequests.h"
#include "core/GridDefaults.h"
#include "core/SharedFunctions.h"
#include "kit/DataSetModel.h"
#include "kit/PanelStatusBar.h"
#include "money/Ac_charge.h"
#include "money/BusinessDetail.h"
#include "templates/ConditionDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// Positions in searchModes of chargeQuery, counted from 0: 按实收款查询 is the fourth entry and 按实付款查询
// the fifth. An entry inserted before them shifts both, and SpeedButton3Click would then check the
// wrong searches for a number.
constexpr int receivedSearch = 3;
constexpr int paidSearch = 4;

// The date of the client's clock in year-month-day form, ready to be put between quotes in a
// condition. The month periods take the server's getdate() instead.
QString today()
{
    return QDate::currentDate().toString(u"yyyy-MM-dd"_s);
}

// Tells the kind by billtype: 0 is a receipt, anything else a payment. The flag colour, flagOf and
// printCode all rest on this test, and showSums splits the bills by the same rule.
bool isReceipt(const DataSetModel &rows, int sourceRow)
{
    return rows.value(sourceRow, u"billtype"_s).toInt() == 0;
}

// What 查询 adds for each period, in the period box's order: the period on the view's alias.
QStringList searchedPeriods()
{
    // Each entry starts with " and" because searchCondition appends it to a finished condition.
    // The five entries must stay in step with .periods of chargeQuery, which holds the same tests
    // without the alias a. The list is built anew on each call, so 今日业务 means the day of the
    // search.
    return { u" and a.billdate='"_s + today() + u'\'', u" and Month(a.billdate)=Month(getdate())"_s,
        u" and a.billstate=0"_s, u" and a.billstate=1"_s, u" and a.chargeid>0"_s };
}

// Builds what the base needs to run this list. isReceipt, showSums and N7Click read billtype,
// billstate, factaramt, factapamt and chargedetailid by name, so the views must go on delivering
// these fields even where the grid hides them.
BillQueryDeclaration chargeQuery()
{
    // In a search condition %1 marks the place of the typed text, and the other percent signs are
    // SQL wildcards: A12 typed for 单据编号 gives a.billcode like '%A12%'. The two amount searches
    // compare without quotes, which is why their text has to be a number.
    return {
        .list = {
            .objectName = u"Form_AC_Charge_Query1"_s,
            .caption = u"收付款查询"_s,
            .view = u"v_ac_charge a"_s,
            .keyField = u"chargeid"_s,
            .hiddenFields = { u"billstate"_s, u"chargeid"_s, u"printqty"_s, u"billcode"_s, u"billtype"_s,
                u"chargetype"_s, u"factapamt"_s, u"factaramt"_s },
            .gridName = u"收付款查询主项"_s,
            .searchModes = { { u"按单据编号查询"_s, u" a.billcode like '%%1%'"_s },
                { u"按制单人查询"_s, nameOrCodeSearch(u"op"_s) }, { u"按往来单位查询"_s, nameOrCodeSearch(u"company"_s) },
                { u"按实收款查询"_s, u" a.factaramt=%1"_s }, { u"按实付款查询"_s, u" a.factapamt=%1"_s },
                { u"按结算方式查询"_s, nameOrCodeSearch(u"chargetype"_s) },
                { u"按结算账户查询"_s, nameOrCodeSearch(u"chargeaccount"_s) },
                { u"按结算项目查询"_s, nameOrCodeSearch(u"chargeitem"_s) },
                { u"按发票类别查询"_s, nameOrCodeSearch(u"invoice"_s) },
                { u"按发票号码查询"_s, u" a.invoiceno like '%%1%'"_s },
                { u"按业务部门查询"_s, nameOrCodeSearch(u"department"_s) },
                { u"按业务员查询"_s, nameOrCodeSearch(u"salesman"_s) },
                { u"按审核日期查询"_s, u" convert(nvarchar,a.empdate,23) like '%%1%' "_s },
                { u"按审核人查询"_s, nameOrCodeSearch(u"emp"_s) }, { u"按备注查询"_s, u" a.remark like '%%1%'"_s },
                { u"显示全部"_s, QString() } },
            // The month alone is compared, of every year.
            .periods = { { u"今日业务"_s, u"billdate='"_s + today() + u'\'' },
                { u"本月业务"_s, u"Month(billdate)=Month(getdate())"_s }, { u"待审核业务"_s, u"billstate=0"_s },
                { u"已审核业务"_s, u"billstate=1"_s }, { u"全部业务"_s, u"chargeid>0"_s } },
            // The second column by the bill's kind: a receipt green, a payment purple.
            .flags = { { u"收款单"_s, QColor(112, 175, 112), isReceipt, QColor(109, 73, 129) } },
            .tabs = { { u"结算明细"_s, u"ListView2"_s, BillTab::Kind::Lines, u"收付款查询明细"_s,
                u"v_ac_chargedetail"_s, u"chargedetailid"_s } },
            .logKind = 5,
        },
        .module = 3,
        .flagOf = [](const DataSetModel &rows, int sourceRow) { return isReceipt(rows, sourceRow) ? 0 : 1; },
        .rightsRow = u"20003"_s,
        .printCode = [](const DataSetModel &rows, int sourceRow) { return isReceipt(rows, sourceRow) ? 400 : 401; },
        .editBill =
            [](QWidget *owner, int billId) {
                // The editor lives on the stack for the length of one call; exec() returns only
                // when it is closed.
                TForm_AC_Charge_Edit1 editor(owner);
                // Set before exec(), so the editor knows its bill by the time it is shown.
                editor.BillId = billId;
                editor.exec();
                // Read after exec() has returned and before the editor is destroyed; true tells
                // the caller that the bill was saved.
                return editor.Saved == 1;
            },
    };
}

// The rows of the condition dialog. Their object names are a contract with makeConditionDialog,
// which finds CheckBox1 and the four amount boxes by name.
QList<QueryCriterion> chargeCriteria()
{
    using namespace Criteria;
    // Shared by 制单人 and 审核人, who are picked among staff with a login; 业务员 has its own filter on
    // salesman=1.
    const QString logins = u"useflag=0 and loginflag=1"_s;
    // The word lists follow the order of the stored codes: 待审核 is billstate 0 and 已审核 1, 收款单 is
    // billtype 0 and 付款单 1, and 应收款, 预收款, 应付款, 预付款 are 0 to 3. Keep that order when a word is
    // added.
    return {
        dates(u"CheckBox1"_s, u"制单日期"_s, u"billdate"_s, 1),
        dates(u"CheckBox2"_s, u"审核日期"_s, day(u"empdate"_s), 3),
        like(u"CheckBox3"_s, u"单据编号"_s, u"billcode"_s, u"Edit2"_s),
        words(u"CheckBox4"_s, u"单据状态"_s, u"billstate"_s, u"BoxBillState"_s, { u"待审核"_s, u"已审核"_s }),
        words(u"CheckBox15"_s, u"单据类别"_s, u"billtype"_s, u"BoxTypeflag"_s, { u"收款单"_s, u"付款单"_s }),
        words(u"CheckBox6"_s, u"账款类别"_s, u"chargetype"_s, u"BoxBillType"_s,
            { u"应收款"_s, u"预收款"_s, u"应付款"_s, u"预付款"_s }),
        nameOrCode(u"CheckBox7"_s, u"往来单位"_s, u"by_company"_s, u"Edit1"_s),
        range(u"CheckBox19"_s, u"实收金额"_s, u"factaramt"_s, u"Edit5"_s, u"Edit4"_s),
        range(u"CheckBox17"_s, u"实付金额"_s, u"factapamt"_s, u"Edit9"_s, u"Edit10"_s),
        pick(u"CheckBox18"_s, u"结算方式"_s, u"chargetypeid"_s, u"BoxChargetype"_s, u"aa_chargetype"_s,
            u"chargetypeid"_s),
        pick(u"CheckBox5"_s, u"结算账户"_s, u"chargeaccountid"_s, u"BoxChargeaccount"_s, u"aa_chargeaccount"_s,
            u"chargeaccountid"_s),
        pick(u"CheckBox12"_s, u"发票类别"_s, u"invoiceid"_s, u"BoxInvoice"_s, u"aa_invoice"_s, u"invoiceid"_s),
        like(u"CheckBox13"_s, u"发票号码"_s, u"invoiceno"_s, u"Edit8"_s),
        pick(u"CheckBox9"_s, u"结算项目"_s, u"chargeitemid"_s, u"BoxChargeitem"_s, u"aa_chargeitem"_s,
            u"chargeitemid"_s),
        staff(u"CheckBox16"_s, u"制单人"_s, u"opid"_s, u"BoxOP"_s, logins),
        staff(u"CheckBox23"_s, u"审核人"_s, u"empid"_s, u"BoxEMP"_s, logins),
        pick(u"CheckBox11"_s, u"业务部门"_s, u"departmentid"_s, u"BoxDepartment"_s, u"aa_department"_s,
            u"departmentid"_s),
        staff(u"CheckBox14"_s, u"业务员"_s, u"salesmanid"_s, u"BoxSalesman"_s, u"useflag=0 and salesman=1"_s),
        like(u"CheckBox8"_s, u"单据备注"_s, u"remark"_s, u"Edit6"_s),
    };
}
} // namespace

// StatusBar1 belongs to the base, which is fully constructed before the members here, so it can
// serve as parent of the sums label in the initialiser list.
TForm_AC_Charge_Query1::TForm_AC_Charge_Query1(QWidget *owner)
    : BillQueryList(chargeQuery(), owner), Panel5Sums(new QLabel(StatusBar1)), PopupMenu2(new QMenu(this))
{
    Panel17->hide();
    Panel5Sums->setObjectName(u"Panel5Sums"_s);
    Panel5Sums->setMinimumWidth(500);
    StatusBar1->addWidget(Panel5Sums);
    // Shows zeros until rows have been read; the label must exist by now.
    showSums(std::nullopt);
    // Drops every connection from the button to this form, so a click no longer runs the base's
    // handler beside printChargeBills. It has to come before the connect below, or that one would
    // be cut as well.
    disconnect(SpeedButton1, nullptr, this, nullptr);
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm_AC_Charge_Query1::printChargeBills);

    // The name must equal the one given to the 结算明细 tab in chargeQuery.
    ListView *lines = tabList(u"ListView2"_s);
    lines->setToolTip(u"单据右键操作"_s);
    PopupMenu2->setObjectName(u"PopupMenu2"_s);
    QAction *detail = PopupMenu2->addAction(u"业务明细"_s);
    detail->setObjectName(u"N7"_s);
    connect(detail, &QAction::triggered, this, &TForm_AC_Charge_Query1::N7Click);
    // Without this policy Qt does not emit customContextMenuRequested and the menu would never
    // open. The position arrives in viewport coordinates, hence the mapping through viewport().
    lines->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lines, &QWidget::customContextMenuRequested, this,
        [this, lines](const QPoint &at) { PopupMenu2->popup(lines->viewport()->mapToGlobal(at)); });
    // A double click does the same as 业务明细 in the menu; the slot ignores the clicked index and
    // works on the current row.
    connect(lines, &QAbstractItemView::doubleClicked, this, &TForm_AC_Charge_Query1::N7Click);
    ListView1->setToolTip(u"单击右键操作"_s);
}

// 按实收款查询 and 按实付款查询 take a number only; nothing is read again after the refusal.
void TForm_AC_Charge_Query1::SpeedButton3Click()
{
    const QString typed = Edit1->text();
    const int mode = ComboBox1->currentIndex();
    // An empty box passes, since searchCondition then filters by period alone. Blanks around the
    // number are ignored for this check only; the box keeps its text.
    if ((mode == receivedSearch || mode == paidSearch) && !typed.isEmpty() && !Money::parse(typed.trimmed())) {
        InfoBox(mode == receivedSearch ? u"实收款应为数字，请重新输入！"_s : u"实付款应为数字，请重新输入！"_s);
        Edit1->setFocus();
        return;
    }
    BillQueryList::SpeedButton3Click();
}

// Joins the search and the period into one condition. With 按单据编号查询, the text A12 and 待审核业务 the
// result is " a.billcode like '%A12%' and a.billstate=0".
QString TForm_AC_Charge_Query1::searchCondition(const QString &text) const
{
    // With no text, 1=1 stands in as a condition that is true for every row, so that the period's
    // leading " and" has something to follow.
    const QString condition = text.isEmpty()
        ? u" 1=1"_s
        : FillSearch(declaration().searchModes.value(ComboBox1->currentIndex()).condition, text);
    const QStringList periods = searchedPeriods();
    // With no valid period chosen (index -1, say) the last entry applies, which is 全部业务.
    return condition + periods.value(ComboBox2->currentIndex(), periods.constLast());
}

QString TForm_AC_Charge_Query1::shownCondition() const
{
    // The same test as the first period, but without " and"; the alias a is the one declared with
    // the view.
    return u"a.billdate='"_s + today() + u'\'';
}

// Passes the base's result on unchanged and uses it for the sums on the way, so the label matches
// the page just read, not the whole search result. A failed read reaches showSums as an empty
// optional.
std::optional<DataSet> TForm_AC_Charge_Query1::fetchRows(
    int pagingMode, int page, const QString &where, const std::optional<PageBound> &bound)
{
    std::optional<DataSet> rows = BillQueryList::fetchRows(pagingMode, page, where, bound);
    showSums(rows);
    return rows;
}

// The amounts received and paid of the page's pending and audited bills; zeros after a failed read.
void TForm_AC_Charge_Query1::showSums(const std::optional<DataSet> &rows)
{
    Money sums[2][2] = {}; // [audited][payment]
    // The optional is tested before each access, so without rows the loop does not run and the
    // zeros remain.
    for (int row = 0; rows && row < rows->rowCount(); ++row) {
        const bool payment = rows->value(row, u"billtype"_s).toInt() != 0;
        const bool audited = rows->value(row, u"billstate"_s).toInt() != 0;
        // A payment adds its factapamt, a receipt its factaramt. Two pending receipts of 100 and
        // 50 and one audited payment of 30 give sums[0][0] = 150 and sums[1][1] = 30, with the
        // other two at 0.
        sums[audited][payment] += amountOf(rows->value(row, payment ? u"factapamt"_s : u"factaramt"_s));
    }
    Panel5Sums->setText(u"当前页待审核实收款："_s + sums[0][0].toString() + u"，实付款："_s + sums[0][1].toString()
        + u"；已审核实收款："_s + sums[1][0].toString() + u"，实付款："_s + sums[1][1].toString());
}

// Each chosen bill in its kind's layout, with the list's print right; the server counts the prints, and the rows
// read again show an audited bill as printed.
void TForm_AC_Charge_Query1::printChargeBills()
{
    if (requireRight(this, u"2000306"_s))
        printBills();
}

// Opens the bill that the current settlement line refers to. The line's id leads to the kind and
// id of that bill, which ShowBusinessDetail takes; with no current line, a failed query or a line
// no longer found, nothing opens.
void TForm_AC_Charge_Query1::N7Click()
{
    const ListView *lines = tabList(u"ListView2"_s);
    const int row = lines->currentSourceRow();
    if (row < 0)
        return;
    // Going through toInt() means only a number can enter the condition.
    const QString line = u"chargedetailid="_s + QString::number(lines->rows()->value(row, u"chargedetailid"_s).toInt());
    const std::optional<DataSet> source = QueryTable(
        0, u"v_ac_chargedetail"_s, u"by_referchargetype,by_referbillid"_s, u"chargedetailid asc"_s, 1, line);
    if (!source || source->rowCount() == 0)
        return;
    ShowBusinessDetail(
        source->value(0, u"by_referchargetype"_s).toInt(), source->value(0, u"by_referbillid"_s).toInt(), this);
}

// Nothing ticked but 制单日期; an amount that reads no number, or a negative one, becomes 0 on leaving its box.
ConditionDialog *TForm_AC_Charge_Query1::makeConditionDialog()
{
    auto *dialog = new ConditionDialog(u"Form_AC_Charge_GroupCondition"_s, chargeCriteria(), this, 10);
    dialog->criterion(u"CheckBox1"_s)->setChecked(true);
    // The boxes of the ranges 实收金额 (Edit5, Edit4) and 实付金额 (Edit9, Edit10) in chargeCriteria;
    // renaming one there means renaming it here, or findChild returns null.
    for (const QString &name : { u"Edit5"_s, u"Edit4"_s, u"Edit9"_s, u"Edit10"_s }) {
        auto *amount = dialog->findChild<QLineEdit *>(name);
        // The box is also the context object, so the connection ends with it and the captured
        // pointer is not used after its deletion.
        connect(amount, &QLineEdit::editingFinished, amount, [amount] {
            if (amount->text().toDouble() < 0)
                amount->setText(u"0"_s);
        });
    }
    return dialog;
}

// Registers default columns by grid name and field. The first two names must equal gridName and
// the tab's grid name in chargeQuery; the 未结应收应付查询 names belong to another list.
void registerChargeQueryGridDefaults()
{
    GridDefaults::add({
        { u"收付款查询主项", u"billcode", u"单据编号", 150, 0, true },
        { u"收付款查询主项", u"by_billtype", u"单据类别", 70, 0, true },
        { u"收付款查询主项", u"billdate", u"制单日期", 85, 0, true },
        { u"收付款查询主项", u"by_company", u"往来单位", 150, 0, true },
        { u"收付款查询主项", u"by_kind", u"账款类别", 70, 0, true },
        { u"收付款查询主项", u"aramt", u"应收款", 80, 1, true },
        { u"收付款查询主项", u"apamt", u"应付款", 80, 1, true },
        { u"收付款查询主项", u"discamt", u"优惠金额", 80, 1, true },
        { u"收付款查询主项", u"factaramt", u"实收款", 80, 1, true },
        { u"收付款查询主项", u"factapamt", u"实付款", 80, 1, true },
        { u"收付款查询主项", u"by_chargetype", u"结算方式", 80, 0, true },
        { u"收付款查询主项", u"by_chargeaccount", u"结算账户", 100, 0, true },
        { u"收付款查询主项", u"by_chargeitem", u"结算项目", 80, 0, true },
        { u"收付款查询主项", u"by_invoice", u"发票类别", 80, 0, false },
        { u"收付款查询主项", u"invoiceno", u"发票号码", 80, 0, false },
        { u"收付款查询主项", u"docno", u"凭证号码", 80, 0, false },
        { u"收付款查询主项", u"by_department", u"业务部门", 80, 0, true },
        { u"收付款查询主项", u"by_salesman", u"业务员", 80, 0, true },
        { u"收付款查询主项", u"by_op", u"制单人", 80, 0, true },
        { u"收付款查询主项", u"empdate", u"审核时间", 145, 0, true },
        { u"收付款查询主项", u"by_emp", u"审核人", 80, 0, true },
        { u"收付款查询主项", u"remark", u"备注", 200, 0, true },
        { u"收付款查询明细", u"by_billtype", u"单据类别", 105, 0, true },
        { u"收付款查询明细", u"by_billcode", u"单据编号", 125, 0, true },
        { u"收付款查询明细", u"by_billdate", u"单据日期", 85, 0, true },
        { u"收付款查询明细", u"by_op", u"制单人", 80, 0, true },
        { u"收付款查询明细", u"by_totalamt", u"总金额", 80, 1, true },
        { u"收付款查询明细", u"by_referamt", u"已结算金额", 80, 1, true },
        { u"收付款查询明细", u"by_shouldamt", u"未结算金额", 80, 1, true },
        { u"收付款查询明细", u"amt", u"本次结算", 80, 1, true },
        { u"收付款查询明细", u"remark", u"备注", 200, 0, true },
        { u"未结应收应付查询主项", u"tablecode", u"编号", 100, 0, true },
        { u"未结应收应付查询主项", u"name", u"名称", 180, 0, true },
        { u"未结应收应付查询主项", u"linkman", u"联系人", 80, 0, true },
        { u"未结应收应付查询主项", u"phone", u"联系电话", 100, 0, true },
        { u"未结应收应付查询主项", u"ar", u"应收款", 90, 1, true },
        { u"未结应收应付查询主项", u"ap", u"应付款", 90, 1, true },
        { u"未结应收应付查询主项", u"balance", u"往来余款", 90, 1, true },
    });
    // Both detail grids get the same ten columns. The names are string literals, which live as
    // long as the program, so the pointers stay valid after the loop.
    for (const char16_t *grid : { u"未结应收应付查询明细1", u"未结应收应付查询明细2" }) {
        GridDefaults::add({
            { grid, u"by_billtype", u"单据类别", 105, 0, true },
            { grid, u"billcode", u"单据编号", 125, 0, true },
            { grid, u"billdate", u"单据日期", 85, 0, true },
            { grid, u"by_department", u"业务部门", 80, 0, true },
            { grid, u"by_op", u"制单人", 80, 0, true },
            { grid, u"totalamt", u"总金额", 80, 1, true },
            { grid, u"referamt", u"已结算金额", 80, 1, true },
            { grid, u"by_shouldamt", u"未结算金额", 80, 1, true },
            { grid, u"warndate", u"提醒日期", 85, 0, true },
            { grid, u"remark", u"备注", 200, 0, true },
        });
    }
}
