/*
 * Adds one staff member to aa_staff. admit checks name and code with wording of its own for staff,
 * and gets an empty category because no category table is named. After that the dispatch grade and
 * department are resolved, a key is drawn and the row is inserted.
 */
#include "ImportProcedures.h"

#include "ImportedRecords.h"
#include "Pinyin.h"

using namespace Qt::Literals::StringLiterals;
using namespace ImportedRecords;

namespace {
// The staff editor's list: 0 男, 1 女, 2 未知; a missing sex is the editor's first entry.
int sexOf(const QString &text)
{
    // The caller trims the text, so a cell holding only blanks counts as missing and gives 0.
    if (text.isEmpty() || text == u"男")
        return 0;
    // Unrecognised text is not refused: "M", for example, is stored as 2.
    return text == u"女" ? 1 : 2;
}
}

void Procedures::aa_inputstaff::body(Context &call)
{
    constexpr int staffCodes = 4;
    Database &db = call.db();
    const Caller &caller = call.caller();
    const int operatorId = call.in<"@iOperatorid">();
    const Admitted staff = admit(db, caller,
        { .table = u"aa_staff"_s,
            .codeKind = staffCodes,
            .nameMissing = u"姓名不能为空"_s,
            .codeTaken = u"工号重复"_s,
            .recordTaken = u"姓名重复"_s },
        call.in<"@strname">(), call.in<"@strno">(), QString(), operatorId);
    if (!staff.refusal.isEmpty()) {
        call.refuse(staff.refusal);
        return;
    }
    // Both results are bound as they come, without the fallback to 0 that aa_inputgoods applies.
    // operatorDepartment reads a null or 0 departmentid as no department when it numbers bills.
    const QVariant grade = listEntry(db, caller, u"aa_dispatchgrade"_s, call.in<"@dispatchgrade">().trimmed());
    const QVariant department = listEntry(db, caller, u"aa_department"_s, call.in<"@department">().trimmed());
    const int key = newKey(db, caller, u"aa_staff"_s);
    // useflag 0 is the value xt_loginuser requires when it looks up a staff member.
    db.exec(u"INSERT INTO aa_staff (staffid, tablecode, name, namecode, birthday, sex, place, education, "
            "dispatchgradeid, job, departmentid, salaryaccount, idcard, phone, adr, e_mail, zip, remark, "
            "technician, salesman, visit, qc, express, useflag, loginflag) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0)"_s,
        { key, textOrNull(staff.code), staff.name, GetSpellCode(staff.name), day(call.in<"@birthday">()),
            sexOf(call.in<"@sex">().trimmed()), call.in<"@place">(), call.in<"@education">(), grade, call.in<"@job">(),
            department, call.in<"@salaryaccount">(), call.in<"@idcard">(), call.in<"@phone">(), call.in<"@adr">(),
            call.in<"@email">(), call.in<"@zip">(), call.in<"@remark">(), flag(call.in<"@technician">()),
            flag(call.in<"@salesman">()), flag(call.in<"@visit">()), flag(call.in<"@qc">()),
            flag(call.in<"@express">()) });
    call.set<"@strMsg">(QString());
    call.setReturn(0);
}
