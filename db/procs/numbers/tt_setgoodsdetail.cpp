/*
 * Answers a result set that has typed columns but no rows, built in memory without reading the
 * database.
 */
#include "NumberProcedures.h"

using namespace Qt::Literals::StringLiterals;

// Quantities and stock have two decimals, prices four, as the bills keep them.
void Procedures::tt_setgoodsdetail::body(Context &call)
{
    using Type = DataSet::FieldType;
    // The number after a Decimal type is its count of decimals. The goods flags pull, deliver,
    // install and qift are integers here, not booleans.
    call.setRows(DataSet({ { u"goodsid"_s, Type::Int }, { u"storeid"_s, Type::Int }, { u"store"_s, Type::Text },
        { u"tablecode"_s, Type::Text }, { u"name"_s, Type::Text }, { u"goodsmodal"_s, Type::Text },
        { u"goodsunit"_s, Type::Text }, { u"goodsbrand"_s, Type::Text }, { u"goodscolor"_s, Type::Text },
        { u"qty"_s, Type::Decimal, 2 }, { u"price"_s, Type::Decimal, 4 }, { u"stock"_s, Type::Decimal, 2 },
        { u"pull"_s, Type::Int }, { u"deliver"_s, Type::Int }, { u"install"_s, Type::Int }, { u"qift"_s, Type::Int },
        { u"remark"_s, Type::Text } }));
}
