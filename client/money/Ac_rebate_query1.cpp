/*
 * Sets up the list of supplementary receivables and payables on the shared query window, which
 * receives everything specific to this bill through one declaration. A row's billtype decides both
 * its colour and its print code by way of isReceivableRow. The overrides put a check in front of
 * searching and exporting, and the constructor does the same for printing.
 */
#include "money/Ac_rebate_query1.h"

#include "Money.h"
#include "core/GridDefaults.h"
#include "core/SharedFunctions.h"
#include "kit/DataSetModel.h"
#include "money/Ac_rebate.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// Index of 按总金额查询 in searchModes, counted from 0; it must follow any change in the order of the
// modes.
constexpr int rebateAmountSearch = 3;

// Serves as the 今日业务 period without an alias and, with "a." put before it, as the condition in
// shownCondition.
QString todaysRebates()
{
    return u"billdate='"_s + QDate::currentDate().toString(u"yyyy-MM-dd"_s) + u'\'';
}

// billtype is listed in hiddenFields, so the rows carry it without showing it. Zero means
// receivable, and so does an empty value, because toInt turns that into 0.
bool isReceivableRow(const DataSetModel &rows, int sourceRow)
{
    return rows.value(sourceRow, u"billtype"_s).toInt() == 0;
}

BillQueryDeclaration rebateQuery()
{
    return {
        .list = {
            .objectName = u"Form_AC_Rebate_Query1"_s,
            .caption = u"补充应收应付查询"_s,
            .view = u"v_ac_rebate a"_s,
            .keyField = u"rebateid"_s,
            .hiddenFields = { u"billcode"_s, u"billstate"_s, u"rebateid"_s, u"billtype"_s, u"printqty"_s },
            .gridName = u"补充应收应付查询主项"_s,
            .searchModes = { { u"按单据编号查询"_s, u" a.billcode like '%%1%'"_s },
                { u"按制单人查询"_s, nameOrCodeSearch(u"op"_s) },
                { u"按往来单位查询"_s, nameOrCodeSearch(u"company"_s) }, { u"按总金额查询"_s, u" a.amt=%1"_s },
                { u"按业务部门查询"_s, nameOrCodeSearch(u"department"_s) },
                { u"按业务员查询"_s, nameOrCodeSearch(u"salesman"_s) },
                { u"按审核日期查询"_s, u" convert(nvarchar,a.empdate,23) like '%%1%' "_s },
                { u"按审核人查询"_s, nameOrCodeSearch(u"emp"_s) }, { u"按备注查询"_s, u" a.remark like '%%1%'"_s },
                { u"显示全部"_s, QString() } },
            // The month alone is compared, of every year.
            .periods = { { u"今日业务"_s, todaysRebates() }, { u"本月业务"_s, u"Month(billdate)=Month(getdate())"_s },
                { u"待审核业务"_s, u"billstate=0"_s }, { u"已审核业务"_s, u"billstate=1"_s },
                { u"全部业务"_s, u"rebateid>0"_s } },
            // The second column by direction, whatever the layout puts there.
            .flags = { { u"计应收"_s, QColor(112, 175, 112), isReceivableRow, QColor(109, 73, 129) } },
            .logKind = 24,
        },
        .module = 3,
        .flag = 5,
        .rightsRow = u"20010"_s,
        .printCode = [](const DataSetModel &rows, int sourceRow) { return isReceivableRow(rows, sourceRow) ? 405 : 406; },
        .editBill =
            [](QWidget *owner, int billId) {
                TForm_AC_Rebate_Edit1 editor(owner);
                // Set before exec, which returns once the editor is closed; a result of false
                // tells the caller that nothing was saved.
                editor.BillId = billId;
                editor.exec();
                return editor.Saved == 1;
            },
    };
}
} // namespace

TForm_AC_Rebate_Query1::TForm_AC_Rebate_Query1(QWidget *owner) : BillQueryList(rebateQuery(), owner)
{
    Panel17->hide();
    SpeedButton4->hide();
    // Without this, a handler connected by the base class would still run on the same click, next
    // to the one that first asks for right 2001006.
    disconnect(SpeedButton1, nullptr, this, nullptr);
    connect(SpeedButton1, &QToolButton::clicked, this, [this] {
        if (requireRight(this, u"2001006"_s))
            printBills();
    });
    resize(827, 473);
}

void TForm_AC_Rebate_Query1::SpeedButton3Click()
{
    const QString typed = Edit1->text().trimmed();
    // The amount goes into the condition unquoted, so text that does not parse stops here with the
    // focus back in the box. Empty text goes through to the base class.
    if (ComboBox1->currentIndex() == rebateAmountSearch && !typed.isEmpty() && !Money::parse(typed)) {
        InfoBox(u"总金额应为数字，请重新输入！"_s);
        Edit1->setFocus();
        return;
    }
    BillQueryList::SpeedButton3Click();
}

void TForm_AC_Rebate_Query1::exportList()
{
    // HasRight gives just the answer, so this method shows its own refusal, naming the missing 导出
    // right, and leaves before ListView1 is exported.
    if (!HasRight(u"2001009"_s)) {
        InfoBox(
            u"操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在权限组->补充应收应付查询中添加【导出】权限！"_s);
        return;
    }
    ExportListView(ListView1);
}

QString TForm_AC_Rebate_Query1::shownCondition() const
{
    // The prefix is the alias given to the view in rebateQuery; the day is worked out anew on each
    // call.
    return u"a."_s + todaysRebates();
}

void registerRebateGridDefaults()
{
    // The grid name must equal gridName in rebateQuery. 单据类别 stands second because the direction
    // colours go to the second column; in another place it would lose them to its replacement.
    GridDefaults::add({
        { u"补充应收应付查询主项", u"billcode", u"单据编号", 165, 0, true },
        { u"补充应收应付查询主项", u"by_billtype", u"单据类别", 85, 0, true },
        { u"补充应收应付查询主项", u"by_chargetype", u"账款类别", 100, 0, true },
        { u"补充应收应付查询主项", u"billdate", u"制单日期", 85, 0, true },
        { u"补充应收应付查询主项", u"by_op", u"制单人", 80, 0, true },
        { u"补充应收应付查询主项", u"by_company", u"往来单位", 120, 0, true },
        { u"补充应收应付查询主项", u"amt", u"总金额", 80, 1, true },
        { u"补充应收应付查询主项", u"by_department", u"业务部门", 80, 0, true },
        { u"补充应收应付查询主项", u"by_salesman", u"业务员", 80, 0, true },
        { u"补充应收应付查询主项", u"empdate", u"审核时间", 145, 0, true },
        { u"补充应收应付查询主项", u"by_emp", u"审核人", 80, 0, true },
        { u"补充应收应付查询主项", u"remark", u"备注", 200, 0, true },
    });
}
