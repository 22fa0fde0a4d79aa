// The default column layout of 短信查询 (view v_oa_sms): what a message is, who queued it, and when it was made,
// sent and received.

#include "core/GridDefaults.h"
#include "office/OfficeForms.h"

void registerSmsGridDefaults()
{
    GridDefaults::add({
        { u"短信查询", u"device", u"设备类型", 70, 0, true },
        { u"短信查询", u"by_billstate", u"短信状态", 70, 0, true },
        { u"短信查询", u"createdate", u"生成时间", 130, 0, true },
        { u"短信查询", u"by_op", u"发送人", 70, 0, true },
        { u"短信查询", u"senddate", u"发送时间", 130, 0, true },
        { u"短信查询", u"linkman", u"接收人", 90, 0, true },
        { u"短信查询", u"mobile", u"接收号码", 110, 0, true },
        { u"短信查询", u"recdate", u"接收时间", 130, 0, true },
        { u"短信查询", u"content", u"短信内容", 250, 0, false },
        { u"短信查询", u"remark", u"备注", 60, 0, false },
    });
}
