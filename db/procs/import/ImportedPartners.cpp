#include "ImportedPartners.h"

#include "Formats.h"
#include "ImportedRecords.h"
#include "Pinyin.h"

using namespace Qt::Literals::StringLiterals;
using namespace ImportedRecords;

QString ImportedPartners::store(Database &db, const Caller &caller, const Row &row)
{
    const bool customer = row.role == Role::Customer;
    // Codes are unique over all partners; without a code, a partner of the same role, name and telephone is the
    // same one.
    constexpr int customerCodes = 1;
    constexpr int partnerCodes = 2;
    const Admitted partner = admit(db, caller,
        { .table = u"aa_company"_s,
            .codeKind = customer ? customerCodes : partnerCodes,
            .sameRecord
            = customer ? u"customer = 1 AND COALESCE(phone, '') = ?"_s : u"provider = 1 AND COALESCE(phone, '') = ?"_s,
            .sameRecordValues = { row.phone },
            .categoryTable = customer ? u"aa_customertype"_s : u"aa_providertype"_s },
        row.name, row.code, row.category, row.operatorId);
    if (!partner.refusal.isEmpty())
        return partner.refusal;
    const QVariant area = listEntry(db, caller, u"aa_area"_s, row.area.trimmed());
    const QVariant salesman = ImportedRecords::salesman(db, caller, row.salesman.trimmed(), row.operatorId);
    const int key = newKey(db, caller, u"aa_company"_s);
    db.exec(u"INSERT INTO aa_company (companyid, tablecode, name, namecode, customertypeid, providertypeid, "
            "salesmanid, areaid, linkman, birthday, phone, adr, zip, url, e_mail, qq, creditamt, creditdays, remark, "
            "userdef1, userdef2, userdef3, userdef4, userdef5, startdate, updatetime, updateopid, customer, "
            "provider, useflag) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"_s,
        { key, textOrNull(partner.code), partner.name, GetSpellCode(partner.name),
            customer ? partner.category : QVariant(), customer ? QVariant() : partner.category, salesman, area,
            row.linkman, day(row.birthday), row.phone, row.address, row.zip, row.url, row.email, row.qq,
            QVariant::fromValue(row.creditAmount), row.creditDays, row.remark, row.userdef[0], row.userdef[1],
            row.userdef[2], row.userdef[3], row.userdef[4], Formats::today(), Formats::now(), row.operatorId,
            customer ? 1 : 0, customer ? 0 : 1 });
    return QString();
}
