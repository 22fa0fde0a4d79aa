#include "goods/GoodsForms.h"

#include "goods/Aa_goods.h"
#include "shell/FormRegistry.h"

using namespace Qt::Literals::StringLiterals;

void registerGoodsForms()
{
    registerGoodsGridDefaults();
    if (!FormRegistry::hasForm(u"TForm_AA_Goods"_s))
        FormRegistry::addForm(u"TForm_AA_Goods"_s, [](QWidget *owner) { return new TForm_AA_Goods(owner); });
}
