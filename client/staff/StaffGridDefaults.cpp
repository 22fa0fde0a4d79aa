// The default column layouts of the grids the staff forms show.

#include "core/GridDefaults.h"
#include "staff/StaffForms.h"

// Both grids are filled by one call. The first text of a row names its grid and ties the row to
// it, so it must be spelled alike in all rows of that grid.
void registerStaffGridDefaults()
{
    // A field has its own settings per grid: birthday is 80 wide with false in the directory, but
    // 110 wide with true in the reminder. The last five directory rows carry false, all other rows
    // true.
    GridDefaults::add({
        // 员工目录: staff of view v_aa_stafflist.
        { u"员工目录", u"tablecode", u"工号", 70, 0, true },
        { u"员工目录", u"name", u"姓名", 80, 0, true },
        { u"员工目录", u"by_sex", u"性别", 40, 0, true },
        { u"员工目录", u"by_department", u"部门", 80, 0, true },
        { u"员工目录", u"job", u"职务", 80, 0, true },
        { u"员工目录", u"phone", u"联系电话", 100, 0, true },
        { u"员工目录", u"adr", u"住址", 150, 0, true },
        { u"员工目录", u"remark", u"备注", 120, 0, true },
        { u"员工目录", u"namecode", u"助记码", 70, 0, false },
        { u"员工目录", u"birthday", u"出生日期", 80, 0, false },
        { u"员工目录", u"by_dispatchgrade", u"技术等级", 70, 0, false },
        { u"员工目录", u"entrydate", u"入职日期", 80, 0, false },
        { u"员工目录", u"e_mail", u"E_MAIL", 100, 0, false },
        // 系统提醒-员工生日提醒: staff whose birthday is near.
        { u"系统提醒-员工生日提醒", u"birthday", u"出生日期", 110, 0, true },
        { u"系统提醒-员工生日提醒", u"tablecode", u"工号", 70, 0, true },
        { u"系统提醒-员工生日提醒", u"name", u"姓名", 80, 0, true },
        { u"系统提醒-员工生日提醒", u"by_sex", u"性别", 40, 0, true },
        { u"系统提醒-员工生日提醒", u"phone", u"联系电话", 100, 0, true },
        { u"系统提醒-员工生日提醒", u"adr", u"住址", 150, 0, true },
        { u"系统提醒-员工生日提醒", u"e_mail", u"E_Mail", 100, 0, true },
        { u"系统提醒-员工生日提醒", u"by_department", u"部门", 80, 0, true },
    });
}
