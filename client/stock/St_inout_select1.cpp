/*
 * Lets the user pick one line of an in/out bill for a form that refers to it.
 * installInoutLinePicker registers pickInoutLines; when a form asks for this kind of picker, that
 * function builds the dialog, hands it the direction from the request's mode, runs it and returns
 * the chosen values. The opening list and a keyword search are limited by the same direction
 * condition.
 */
#include "stock/St_inout_select1.h"

#include "kit/ListView.h"
#include "kit/PanelStatusBar.h"

#include <QAction>

using namespace Qt::Literals::StringLiterals;

namespace {
// Lines of one direction; a direction the bills do not have offers nothing.
QString directionOf(int billTypeFilter)
{
    // Mode 1 gives "billtype=1"; a mode such as 2 gives a condition on detail id 0 instead of
    // reaching the query as a bill type.
    return billTypeFilter == 0 || billTypeFilter == 1 ? u"billtype="_s + QString::number(billTypeFilter)
                                                      : u"inoutdetailid=0"_s;
}

QList<PickedValue> inoutLineValues()
{
    QList<PickedValue> values;
    // The order fixes the openers' offsets: billcode is -1, so goodsid, the third, is 1.
    for (const char16_t *field : { u"billcode", u"inoutdetailid", u"goodsid", u"by_goodsno", u"by_goodsname",
             u"by_goodsmodal", u"by_goodsunit", u"qty", u"remark", u"by_referbilltype" })
        values.append({ QString::fromUtf16(field) });
    return values;
}

std::optional<PickedRows> pickInoutLines(QWidget *owner, const PickerOptions &options)
{
    TForm_ST_Inout_Select1 picker(owner);
    // Must be set before exec(), because both conditions read it while the dialog runs.
    picker.BillTypeFilter = options.mode;
    picker.exec();
    // nullopt tells a cancelled dialog from a confirmed choice.
    if (!picker.Confirmed)
        return std::nullopt;
    return picker.chosenValues();
}
}

TForm_ST_Inout_Select1::TForm_ST_Inout_Select1(QWidget *owner)
    : BillPicker(
        { .objectName = u"Form_ST_Inout_Select1"_s,
            .caption = u"引用出入库单"_s,
            .view = u"v_st_inout_select1 a"_s,
            .keyField = u"inoutdetailid"_s,
            .gridName = u"引用出入库单"_s,
            .keywordHint = u"单据编号/产品编号/产品名称/规格型号/单据备注"_s,
            .keywordFields = { u"billcode"_s, u"by_goodsno"_s, u"by_goodsname"_s, u"by_goodsmodal"_s, u"remark"_s },
            .values = inoutLineValues() },
        owner)
{
    // One line at a time: no ticks, and no panel counting them.
    ListView1->setTickable(false);
    StatusBar1->removeLastPanel();
    for (QAction *action : { tickAllAction, clearTicksAction, invertTicksAction })
        action->setVisible(false);
}

QString TForm_ST_Inout_Select1::shownCondition() const
{
    return directionOf(BillTypeFilter);
}

QString TForm_ST_Inout_Select1::searchCondition(const QString &text) const
{
    return directionOf(BillTypeFilter) + u" and"_s + keywordClause(text);
}

void installInoutLinePicker()
{
    setPicker(PickerKind::InoutLines, &pickInoutLines);
}
