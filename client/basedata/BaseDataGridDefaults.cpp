// The default column layouts of the grids the base data forms show.

#include "basedata/BaseDataForms.h"
#include "core/GridDefaults.h"

void registerBaseDataGridDefaults()
{
    GridDefaults::add({
        // 项目目录: service items of view v_aa_servicelist.
        { u"项目目录", u"tablecode", u"编号", 80, 0, true },
        { u"项目目录", u"name", u"名称", 150, 0, true },
        { u"项目目录", u"namecode", u"助记码", 80, 0, true },
        { u"项目目录", u"by_servicetype", u"项目类别", 100, 0, true },
        { u"项目目录", u"customeramt", u"保外收费", 70, 1, true },
        { u"项目目录", u"provideramt", u"保内收费", 70, 1, true },
        { u"项目目录", u"dispatchamt", u"技术员提成", 80, 1, true },
        { u"项目目录", u"days", u"保养周期", 70, 1, true },
        { u"项目目录", u"remark", u"备注", 150, 0, true },
        { u"项目目录", u"useflag", u"停用标志", 60, 0, true },
        // 选择项目: the service item picker; the openers take its first two columns as code and name.
        { u"选择项目", u"tablecode", u"编号", 80, 0, true },
        { u"选择项目", u"name", u"名称", 150, 0, true },
        { u"选择项目", u"namecode", u"助记码", 80, 0, true },
        { u"选择项目", u"customeramt", u"保外收费", 70, 1, true },
        { u"选择项目", u"remark", u"备注", 150, 0, true },
        { u"选择项目", u"provideramt", u"保内收费", 70, 1, false },
        { u"选择项目", u"by_servicetype", u"项目类别", 100, 0, false },
    });
}
