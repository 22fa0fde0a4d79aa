/*
 * Lists the promotion visits and offers the operations on them. The declaration gives BillList the
 * view, search modes and periods, and the constructor adds the buttons and menu items. 结束 and 修改单据
 * both lead to openEditor, where the editor does the writing and its Saved flag decides whether
 * the list refreshes. Deleting and reversing an end need no form and go straight to
 * sendPromotionBill.
 */
#include "office/Pt_promotion_query1.h"

#include "core/SharedFunctions.h"
#include "kit/DataSetModel.h"
#include "office/Pt_promotion_edit1.h"
#include "shell/FormRegistry.h"

#include <QAction>
#include <QDate>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// The client's date at the moment the declaration is built; it goes into the conditions as fixed
// text, while the overdue period asks the server for its date.
QString today()
{
    return QDate::currentDate().toString(u"yyyy-MM-dd"_s);
}

// A visit planned for today is not yet overdue, as the comparison is strictly less than today.
QList<SearchMode> promotionPeriods()
{
    return { { u"今日业务"_s, u"billdate='"_s + today() + u'\'' },
        { u"本月业务"_s, u"Month(billdate)=Month(getdate())"_s }, { u"待结束业务"_s, u"billstate=0"_s },
        { u"已结束业务"_s, u"billstate=1"_s },
        { u"已超期业务"_s, u"billstate=0 and billdate<convert(nvarchar,getdate(),23)"_s },
        { u"全部业务"_s, u"promotionid>0"_s } };
}

// The outer percent signs are LIKE wildcards around the place marker %1: 12 typed for the bill
// code searches for '%12%'. The prefix a. is the alias given to the view in the declaration, so
// the two must agree.
QList<SearchMode> promotionSearchModes()
{
    return { { u"按单据编号查询"_s, u" a.billcode like '%%1%'"_s },
        { u"按计划日期查询"_s, u" a.billdate like '%%1%'"_s }, { u"按客户名称查询"_s, nameOrCodeSearch(u"customer"_s) },
        { u"按联系人查询"_s, u" a.linkman like '%%1%'"_s }, { u"按联系电话查询"_s, u" a.phone like '%%1%'"_s },
        { u"按地址查询"_s, u" a.adr like '%%1%' "_s }, { u"按业务部门查询"_s, nameOrCodeSearch(u"department"_s) },
        { u"按拜访员查询"_s, nameOrCodeSearch(u"salesman"_s) }, { u"按拜访日期查询"_s, u" a.enddate like '%%1%'"_s },
        { u"按拜访形式查询"_s, nameOrCodeSearch(u"promotiontype"_s) },
        { u"按拜访内容查询"_s, u" a.content like '%%1%' "_s },
        { u"按拜访结果查询"_s, nameOrCodeSearch(u"promotionresult"_s) },
        { u"按备注查询"_s, u" a.remark like '%%1%' "_s }, { u"显示全部"_s, QString() } };
}

// The shown condition is narrower than the period 今日业务: it takes only visits of today that are
// still open, the period also those already ended.
BillListDeclaration promotionListDeclaration()
{
    return withPeriods(
        {
            .objectName = u"Form_PT_Promotion_Query1"_s,
            .caption = u"促销拜访"_s,
            .view = u"v_pt_promotion a"_s,
            .keyField = u"promotionid"_s,
            .hiddenFields = { u"billstate"_s, u"promotionid"_s, u"printqty"_s, u"billcode"_s, u"billtype"_s },
            .gridName = u"促销拜访"_s,
            .shownCondition = u"a.billdate='"_s + today() + u"' and a.billstate=0"_s,
            .searchModes = promotionSearchModes(),
            .logKind = 32,
            .billStates = true,
            .keyAscending = true,
        },
        promotionPeriods());
}

// One state operation of module 7 on a visit: 2 deletes it, 3 reverses its end.
Reply sendPromotionOperation(int flag, int promotionId)
{
    // Head action 0 with an empty set list changes no head field; the flag alone says what
    // happens.
    return sendPromotionBill(flag, 0, promotionId, {});
}
} // namespace

QString promotionEditRefusal()
{
    return u"操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在权限组->办公OA->促销拜访中添加【修改限！"_s;
}

TForm_PT_Promotion_Query1::TForm_PT_Promotion_Query1(QWidget *owner) : BillList(promotionListDeclaration(), owner)
{
    SpeedButton4->hide();
    SpeedButton1->hide();
    PageControl1->hide();
    Panel17->hide();
    gridConfigAction->setObjectName(u"N5"_s);
    // 结束, 反结束 and 删除 carry their right in the declaration. The two menu items carry none, because
    // N8Click and N7Click check theirs before doing anything.
    addActions({
        { .objectName = u"BitBtn1"_s, .caption = u"结束"_s, .right = u"2101807"_s, .run = [this] { openEditor(); } },
        placed({ u"是否确定反结束？"_s, u"反结束失败！"_s, false,
                   [this](int sourceRow) { return sendPromotionOperation(3, billId(sourceRow)); } },
            u"BitBtn2"_s, u"反结束"_s, u"2101808"_s),
        placed({ u"是否确定删除？"_s, u"删除失败！"_s, true,
                   [this](int sourceRow) { return sendPromotionOperation(2, billId(sourceRow)); } },
            u"BitBtn3"_s, u"删除"_s, u"2101805"_s),
        { .objectName = u"N8"_s, .caption = u"修改单据"_s, .place = ActionPlace::Item, .run = [this] { N8Click(); } },
        { .objectName = u"N7"_s, .caption = u"发送短信"_s, .place = ActionPlace::Item, .run = [this] { N7Click(); } },
    });
    // Found by object name, so these lines must follow addActions and use the same names.
    BitBtn1 = actionButton(u"BitBtn1"_s);
    BitBtn2 = actionButton(u"BitBtn2"_s);
    BitBtn3 = actionButton(u"BitBtn3"_s);
    N8 = actionItem(u"N8"_s);
    N7 = actionItem(u"N7"_s);
}

// The check stands here and not in openEditor, which 结束 also uses under a different right.
void TForm_PT_Promotion_Query1::N8Click()
{
    if (!HasRight(u"2101804"_s)) {
        InfoBox(promotionEditRefusal());
        return;
    }
    openEditor();
}

// Goes through the button instead of calling openEditor, so a disabled button does nothing here
// either.
void TForm_PT_Promotion_Query1::BitBtn1Click()
{
    BitBtn1->click();
}

void TForm_PT_Promotion_Query1::openEditor()
{
    if (ListView1->count() == 0 || ListView1->currentSourceRow() < 0)
        return;
    // The editor lives only for this call, and exec() blocks until it closes, so the list it
    // points to outlives it.
    TForm_PT_Promotion_Edit1 editor(this);
    editor.CallerList = ListView1;
    editor.CallerItem = ListView1->currentSourceRow();
    editor.exec();
    if (editor.Saved)
        RefreshCheckedRows(0);
}

void TForm_PT_Promotion_Query1::N7Click()
{
    // Ticked rows are enough without a current row, and a current row is enough without ticks;
    // with neither, nothing is sent and the right is not asked for.
    if (ListView1->count() == 0 || (TickedCount == 0 && ListView1->currentSourceRow() < 0))
        return;
    if (!requireRight(this, u"2101809"_s))
        return;
    sendShortMessages(this, ListView1, TickedCount, 2);
}
