#pragma once

// Single-row edits of any table with the client's fragments.

#include "Procedure.h"
#include "SqlFragmentAccess.h"
#include "SqlFragmentTranslator.h"

namespace Procedures {
using namespace Proc;

// Inserts one row unless a row matches @strCondition ("<@strRepeat>重复，请重新输入！"). The key column
// @strTbid gets a new key, answered in @iTbid. A non-empty @strCode is the value of the field list's last
// field (a number the server drew), bound like the key.
struct aa_insert1
    : Declaration<"aa_insert1",
          Shape<Returns, In<"@strTbName", Text<FragmentLimits::tableName>>,
              In<"@strFldName", Text<FragmentLimits::insertFieldList>>,
              In<"@strFldContent", Text<FragmentLimits::valueList>>,
              In<"@strCondition", Text<FragmentLimits::insertCheck>>, In<"@strRepeat", Text<50>>,
              In<"@strTbid", Text<50>>, InOut<"@strMsg", Text<200>>, Out<"@iTbid", Int>, In<"@strCode", Text<50>>>>
{
    static void body(Context &call);
};

// Updates the rows of @strCondition with the set list, unless a row other than the own row (@strCheckid)
// matches the duplicate condition @strCheckFld. A non-empty @strScopeFld confines the update to the rows whose
// column of that name equals @iScopeid (the lines of one master row).
struct aa_update1
    : Declaration<"aa_update1",
          Shape<Returns, In<"@strTbName", Text<FragmentLimits::tableName>>,
              In<"@strFldContent", Text<FragmentLimits::setList>>, In<"@strCheckid", Text<FragmentLimits::updateCheck>>,
              In<"@strCheckFld", Text<FragmentLimits::updateCheck>>,
              In<"@strCondition", Text<FragmentLimits::updateCondition>>, InOut<"@strMsg", Text<200>>,
              In<"@strScopeFld", Text<50>>, In<"@iScopeid", Int>>>
{
    static void body(Context &call);
};

// Deletes the rows of @strCondition; an empty condition deletes nothing, a row still referred to stays (a category
// also while it has sub-categories). @strScopeFld and @iScopeid confine it as they do an update.
struct aa_delete1 : Declaration<"aa_delete1",
                        Shape<Returns, In<"@strTbName", Text<FragmentLimits::tableName>>,
                            In<"@strCondition", Text<FragmentLimits::deleteCondition>>, InOut<"@strMsg", Text<200>>,
                            In<"@strScopeFld", Text<50>>, In<"@iScopeid", Int>>>
{
    static void body(Context &call);
};

// The scope of @strScopeFld and @iScopeid, when one is given.
template<typename Call> std::optional<SqlFragmentTranslator::RowScope> rowScope(const Call &call)
{
    const QString column = call.template in<"@strScopeFld">().trimmed();
    if (column.isEmpty())
        return std::nullopt;
    return SqlFragmentTranslator::RowScope { column, call.template in<"@iScopeid">() };
}

// Whether the condition of an update or delete names rows the caller does not read (another operator's short
// messages, a private note): such a write is refused as a whole, not narrowed to the rows he reads.
template<typename Call>
bool reachesUnreadRows(
    Call &call, const SqlFragmentTranslator &translator, const QString &table, const QString &condition)
{
    const std::optional<RenderedSql> unread = translator.unreadRows(table, condition, rowScope(call));
    return unread && call.db().scalar(unread->text, unread->bindings).toLongLong() > 0;
}

using RowProcedures = Family<aa_insert1, aa_update1, aa_delete1>;
}
