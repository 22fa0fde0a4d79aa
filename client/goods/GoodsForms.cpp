/*
 * Connects the goods dialogs to two registries: the pickers to the one behind core/Picking.h, the
 * goods list and the condition dialog to the form registry. Each picker function builds its dialog
 * on the stack, passes on the option it needs, if any, and leaves it to chosenLines to run the
 * dialog and read the result.
 */
#include "goods/GoodsForms.h"

#include "DataSet.h"
#include "core/Picking.h"
#include "goods/Aa_goods.h"
#include "goods/Aa_goods_select1.h"
#include "goods/St_stockgroupcondition.h"
#include "shell/FormRegistry.h"

using namespace Qt::Literals::StringLiterals;

namespace {
// The picker's chosen lines after 确定.
std::optional<PickedRows> chosenLines(TForm_AA_Goods_Select1 &picker)
{
    picker.exec();
    // Only a Chosen of 1 counts as a choice. Callers can tell nullopt, nothing confirmed, from an
    // empty list, which is a confirmed choice without lines.
    if (picker.Chosen != 1)
        return std::nullopt;
    PickedRows lines;
    for (int row = 0; row < picker.ClientDataSet2().rowCount(); ++row)
        lines.append(allFields(picker.ClientDataSet2(), row));
    return lines;
}

std::optional<PickedRows> pickGoods(QWidget *owner, const PickerOptions &options)
{
    TForm_AA_Goods_Select1 picker(owner);
    picker.PriceName = options.priceName;
    return chosenLines(picker);
}

std::optional<PickedRows> pickStoreGoods(QWidget *owner, const PickerOptions &options)
{
    TForm_AA_Goods_Select2 picker(owner);
    picker.StoreId = options.storeId;
    return chosenLines(picker);
}

std::optional<PickedRows> pickCostGoods(QWidget *owner, const PickerOptions &)
{
    TForm_AA_Goods_Select3 picker(owner);
    return chosenLines(picker);
}
}

void installGoodsPickers()
{
    setPicker(PickerKind::Goods, &pickGoods);
    setPicker(PickerKind::StoreGoods, &pickStoreGoods);
    setPicker(PickerKind::CostGoods, &pickCostGoods);
}

void registerGoodsForms()
{
    installGoodsPickers();
    registerGoodsGridDefaults();
    // The check keeps a repeated call from adding the form a second time.
    if (!FormRegistry::hasForm(u"TForm_AA_Goods"_s))
        FormRegistry::addForm(u"TForm_AA_Goods"_s, [](QWidget *owner) { return new TForm_AA_Goods(owner); });
    FormRegistry::addFormOnce<TForm_ST_StockGroupCondition>(u"TForm_ST_StockGroupCondition"_s);
}
