#include "NumberProcedures.h"

using namespace Qt::Literals::StringLiterals;

void Procedures::tt_setgoodsdetail::body(Context &call)
{
    using Type = DataSet::FieldType;
    call.setRows(DataSet({ { u"goodsid"_s, Type::Int }, { u"storeid"_s, Type::Int }, { u"store"_s, Type::Text },
        { u"tablecode"_s, Type::Text }, { u"name"_s, Type::Text }, { u"goodsmodal"_s, Type::Text },
        { u"goodsunit"_s, Type::Text }, { u"goodsbrand"_s, Type::Text }, { u"goodscolor"_s, Type::Text },
        { u"qty"_s, Type::Float }, { u"price"_s, Type::Float }, { u"stock"_s, Type::Float }, { u"pull"_s, Type::Int },
        { u"deliver"_s, Type::Int }, { u"install"_s, Type::Int }, { u"qift"_s, Type::Int },
        { u"remark"_s, Type::Text } }));
}
