#pragma once

#include <QString>
#include <QStringList>

// The rights vocabulary: every right is a seven-digit code MMIIICC, module MM (01-24), row III of the module and
// column CC of the module's operations, counted from 02. The table of modules, rows and operations names the
// right in the refusals that both the client and the server show.
namespace RightsVocabulary {

// Whether the code names a cell of the table: a known module, one of its rows and one of its columns.
bool contains(const QString &code);

// The refusal shown to an operator who lacks `code`, in the table's words ("操作被阻止！…请联系管理员在权限组->
// 基础数据->部门目录中添加【新增】权限！"). A code outside the table is held by administrators only.
QString refusal(const QString &code);

// The refusal shown to an operator whose holding of `code` withholds an action (a restriction or a hide right):
// the advice to withdraw it ("…中取消【隐藏】权限！"). A code outside the table is held by administrators only.
QString withdrawal(const QString &code);

// The refusal of an action open to administrators only.
QString administratorRefusal();

// The table itself, as the rights-group editor lists it: modules numbered from 1, their rows numbered from 1 and
// their operations numbered from 2 (the first entry of columns() is column 02).
int moduleCount();
QString moduleName(int module);
QStringList rows(int module);
QStringList columns(int module);

// The rights of the forms of these 浏览 codes: every operation of each one's row (浏览 first, then 新增, 修改, 打印 …),
// but its hide and restriction rights, which take something away.
QStringList formRights(const QStringList &browse);

} // namespace RightsVocabulary
