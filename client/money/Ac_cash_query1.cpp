/*
 * Lists income and expense bills together and lets the base query list do the searching, paging
 * and batch work from one declaration. Since both kinds share the list, the flag, the print code
 * and the colour are worked out per row from billtype. The form adds a number test before an
 * amount search, a rights test before printing, and sums of the loaded page in a status panel of
 * its own.
 */
#include "money/Ac_cash_query1.h"

#include "Money.h"
#include "core/SharedFunctions.h"
#include "kit/DataSetModel.h"
#include "kit/PanelStatusBar.h"
#include "money/Ac_cash_groupcondition.h"
#include "shell/FormRegistry.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// The position of the amount search in cashSearchModes, counted from 0. It must move when a mode
// is inserted before it.
constexpr int cashAmountSearch = 3;
// Counted from 0, this is the panel the constructor appends; fetchRows writes to it.
constexpr int cashSumsPanel = 5;

// Takes the date from the client's clock at the moment of the call. The field has no alias here;
// shownCondition puts "a." in front.
QString todaysCashBills()
{
    return u"billdate='"_s + QDate::currentDate().toString(u"yyyy-MM-dd"_s) + u'\'';
}

// Shared by the colour, the flag and the print code, so the three cannot disagree about a row.
bool isIncome(const DataSetModel &rows, int sourceRow)
{
    return rows.value(sourceRow, u"billtype"_s).toInt() == 0;
}

QList<SearchMode> cashSearchModes()
{
    // %1 stands for the typed text: 123 makes like '%123%'. The amount mode compares without
    // quotes, which is why SpeedButton3Click lets only numbers through. The item mode searches the
    // lines, since the head has no item.
    return { { u"按单据编号查询"_s, u" a.billcode like '%%1%'"_s }, { u"按制单人查询"_s, nameOrCodeSearch(u"op"_s) },
        { u"按往来单位查询"_s, nameOrCodeSearch(u"company"_s) }, { u"按总金额查询"_s, u" a.amt=%1"_s },
        { u"按结算方式查询"_s, nameOrCodeSearch(u"chargetype"_s) },
        { u"按结算账户查询"_s, nameOrCodeSearch(u"chargeaccount"_s) },
        { u"按结算项目查询"_s,
            lineSearch(u"ac_cashdetail"_s, u"cashid"_s, u"aa_chargeitem y on x.chargeitemid=y.chargeitemid"_s,
                u"(y.name like '%%1%' or y.namecode like '%%1%')"_s) },
        { u"按业务部门查询"_s, nameOrCodeSearch(u"department"_s) },
        { u"按员工姓名查询"_s, nameOrCodeSearch(u"salesman"_s) },
        { u"按审核日期查询"_s, u" convert(nvarchar,a.empdate,23) like '%%1%' "_s },
        { u"按审核人查询"_s, nameOrCodeSearch(u"emp"_s) }, { u"按备注查询"_s, u" a.remark like '%%1%'"_s },
        { u"显示全部"_s, QString() } };
}

BillQueryDeclaration cashQuery()
{
    // The flags 2 and 3 and the print codes 402 and 403 per row are those of the bill's own form,
    // CashForm.
    return {
        .list = {
            .objectName = u"Form_AC_Cash_Query1"_s,
            .caption = u"收入费用查询"_s,
            .view = u"v_ac_cash a"_s,
            .keyField = u"cashid"_s,
            .hiddenFields = { u"billcode"_s, u"billstate"_s, u"cashid"_s, u"billtype"_s, u"printqty"_s, u"amt"_s },
            .gridName = u"收入费用查询主项"_s,
            .searchModes = cashSearchModes(),
            // The month alone is compared, of every year.
            .periods = { { u"今日业务"_s, todaysCashBills() }, { u"本月业务"_s, u"Month(billdate)=Month(getdate())"_s },
                { u"待审核业务"_s, u"billstate=0"_s }, { u"已审核业务"_s, u"billstate=1"_s },
                { u"全部业务"_s, u"cashid>0"_s } },
            // The second column by the bill's kind: income green, an expense purple.
            .flags = { { u"其它收入"_s, QColor(112, 175, 112), isIncome, QColor(109, 73, 129) } },
            .tabs = { { u"明细"_s, u"ListView2"_s, BillTab::Kind::Lines, u"收入费用查询明细"_s, u"v_ac_cashdetail"_s,
                u"cashdetailid"_s } },
            .logKind = 28,
        },
        .module = 3,
        .flag = 2,
        .flagOf = [](const DataSetModel &rows, int sourceRow) { return isIncome(rows, sourceRow) ? 2 : 3; },
        .rightsRow = u"20006"_s,
        .printCode = [](const DataSetModel &rows, int sourceRow) { return isIncome(rows, sourceRow) ? 402 : 403; },
        .editBill =
            [](QWidget *owner, int billId) {
                // The editor gets only the bill id and reads the kind itself when shown.
                return FormRegistry::execForm(u"TForm_AC_Cash_Edit1"_s, owner, { .billId = billId });
            },
    };
}
} // namespace

TForm_AC_Cash_Query1::TForm_AC_Cash_Query1(QWidget *owner) : BillQueryList(cashQuery(), owner)
{
    Panel17->hide();
    StatusBar1->addPanel();
    // Drops the connections from this button to the form made so far; otherwise a click would run
    // them as well as the handler below, which tests the right first.
    disconnect(SpeedButton1, nullptr, this, nullptr);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] {
        if (requireRight(this, u"2000606"_s))
            printBills();
    });
    resize(827, 473);
}

void TForm_AC_Cash_Query1::SpeedButton3Click()
{
    const QString typed = Edit1->text().trimmed();
    // An empty text passes on to the base class. "12.5" is searched for, while "abc" is refused
    // and the focus returns to the box.
    if (ComboBox1->currentIndex() == cashAmountSearch && !typed.isEmpty() && !Money::parse(typed)) {
        InfoBox(u"总金额应为数字，请重新输入！"_s);
        Edit1->setFocus();
        return;
    }
    BillQueryList::SpeedButton3Click();
}

ConditionDialog *TForm_AC_Cash_Query1::makeConditionDialog()
{
    return new TForm_AC_Cash_GroupCondition(this);
}

QString TForm_AC_Cash_Query1::shownCondition() const
{
    return u"a."_s + todaysCashBills();
}

// Passes the base class's rows on unchanged and only adds them up on the way, so the sums cover
// the loaded page and not the whole result.
std::optional<DataSet> TForm_AC_Cash_Query1::fetchRows(
    int pagingMode, int page, const QString &where, const std::optional<PageBound> &bound)
{
    std::optional<DataSet> rows = BillQueryList::fetchRows(pagingMode, page, where, bound);
    Money sums[2][2]; // [audited][expense]
    // Without a result the loop does not run and the panel shows four zeros.
    for (int row = 0; rows && row < rows->rowCount(); ++row) {
        const bool audited = rows->value(row, u"billstate"_s).toInt() != 0;
        const bool expense = rows->value(row, u"billtype"_s).toInt() != 0;
        // The two flags serve as indexes: an audited expense of 80 goes to sums[1][1], a pending
        // income to sums[0][0].
        sums[audited][expense] += amountOf(rows->value(row, u"amt"_s));
    }
    StatusBar1->setPanelText(cashSumsPanel,
        u"当前页待审核收入：%1，费用：%2；已审核收入：%3，费用：%4"_s.arg(
            sums[0][0].toString(), sums[0][1].toString(), sums[1][0].toString(), sums[1][1].toString()));
    return rows;
}
