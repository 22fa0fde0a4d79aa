/*
 * Holds the single session object and the tables that tie price names to goods columns. Session
 * creates the object on its first call and hands out the same one afterwards, so a change made by
 * one form is seen by the others.
 */
#include "core/ClientSession.h"

using namespace Qt::Literals::StringLiterals;

ClientSession &Session()
{
    static ClientSession session;
    return session;
}

const QStringList PriceNames = { u"参考售价"_s, u"参考进价"_s, u"最高进价"_s, u"最低售价"_s, u"批发价1"_s, u"批发价2"_s,
    u"批发价3"_s, u"批发价4"_s, u"批发价5"_s, u"安装保内价"_s, u"厂商配送价"_s, u"物流配送价"_s, u"下乡补贴"_s,
    u"以旧换新"_s, u"信息费"_s, u"搬运费"_s, u"成本单价"_s };

// 最新进价 is missing from PriceNames, and its entry is an expression that needs goodsid in the query
// using it.
const QList<std::pair<QString, QString>> PriceColumns { { u"参考进价"_s, u"pprice"_s }, { u"参考售价"_s, u"sprice"_s },
    { u"最高进价"_s, u"highprice"_s }, { u"最低售价"_s, u"lowprice"_s }, { u"批发价1"_s, u"lprice1"_s },
    { u"批发价2"_s, u"lprice2"_s }, { u"批发价3"_s, u"lprice3"_s }, { u"批发价4"_s, u"lprice4"_s },
    { u"批发价5"_s, u"lprice5"_s }, { u"安装保内价"_s, u"providerprice"_s }, { u"厂商配送价"_s, u"expressprice1"_s },
    { u"物流配送价"_s, u"expressprice2"_s }, { u"下乡补贴"_s, u"highsubsidy"_s }, { u"以旧换新"_s, u"highchange"_s },
    { u"信息费"_s, u"infoamount"_s }, { u"搬运费"_s, u"truckageprice"_s }, { u"成本单价"_s, u"costprice"_s },
    { u"最新进价"_s, u"dbo.aa_getnewprice(goodsid)"_s } };

// The name must match exactly: 批发价2 gives lprice2.
QString PriceColumnOf(const QString &priceName)
{
    for (const auto &[name, column] : PriceColumns) {
        if (name == priceName)
            return column;
    }
    return u"sprice"_s;
}
