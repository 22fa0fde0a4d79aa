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
