// The default column layouts of the grids the dictionary forms show.

#include "core/GridDefaults.h"
#include "dicts/DictsForms.h"

void registerDictsGridDefaults()
{
    GridDefaults::add({
        // 安装内容: install contents of view v_aa_installcontentlist.
        { u"安装内容", u"name", u"名称", 150, 0, true },
        { u"安装内容", u"namecode", u"助记码", 100, 0, true },
        { u"安装内容", u"by_goodstype", u"产品类别", 120, 0, true },
        { u"安装内容", u"remark", u"备注", 200, 0, true },
        { u"安装内容", u"useflag", u"停用标志", 65, 0, true },
    });
}
