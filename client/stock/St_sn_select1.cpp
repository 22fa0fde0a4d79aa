/*
 * Lets the user pick serial numbers of one goods and one list, on top of BillPicker.
 * installSerialNumberPicker() registers pickSerialNumbers(), which passes the options to the form,
 * runs it and returns the chosen rows. Both conditions read TypeFlag and GoodsId, so these are set
 * before exec().
 */
#include "stock/St_sn_select1.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

namespace {
std::optional<PickedRows> pickSerialNumbers(QWidget *owner, const PickerOptions &options)
{
    TForm_ST_SN_Select1 picker(owner);
    picker.TypeFlag = options.mode;
    picker.GoodsId = options.goodsId;
    picker.exec();
    // No value means the picker was left unconfirmed, which the opener can tell from a confirmed
    // choice.
    if (!picker.Confirmed)
        return std::nullopt;
    return picker.chosenValues();
}
} // namespace

TForm_ST_SN_Select1::TForm_ST_SN_Select1(QWidget *owner)
    : BillPicker({ .objectName = u"Form_ST_SN_Select1"_s,
                     .caption = u"引用序列号"_s,
                     .view = u"v_st_sndetail_select1 a"_s,
                     .keyField = u"sndetailid"_s,
                     .gridName = u"引用序列号"_s,
                     .keywordHint = u"产品编号/产品名称/规格型号/序列号"_s,
                     .keywordFields = { u"by_goodsno"_s, u"by_goodsname"_s, u"by_goodsmodal"_s, u"sn"_s },
                     .values = { { u"sn"_s }, { u"sndetailid"_s } } },
        owner)
{
    Label4->setText(u"请输入查询序列号："_s);
    // The layout is the default one: the list has no column configuration.
    gridConfigAction->setVisible(false);
}

// Only numbers in stock (state 0) of the list and the goods.
QString TForm_ST_SN_Select1::shownCondition() const
{
    return u"typeflag=%1 and billstate=0 and goodsid=%2"_s.arg(TypeFlag).arg(GoodsId);
}

QString TForm_ST_SN_Select1::searchCondition(const QString &text) const
{
    // The search starts from the shown condition, so a keyword narrows the list but cannot reach
    // another goods or list.
    return shownCondition() + u" and"_s + keywordClause(text);
}

void installSerialNumberPicker()
{
    setPicker(PickerKind::SerialNumbers, &pickSerialNumbers);
}
