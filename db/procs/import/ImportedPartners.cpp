/*
 * Adds partners to aa_company for two kinds of caller. A full import row goes through store, where
 * admit locks the table and checks the row before area and salesman are resolved and the record is
 * written; it answers with a refusal text or an empty one. A work order only mentions a partner,
 * so named answers with a key, that of a match or of a short new row. Both rely on the lock taken
 * before the first look at the table to keep two imports from adding the same partner.
 */
#include "ImportedPartners.h"

#include "Formats.h"
#include "ImportedRecords.h"
#include "Pinyin.h"
#include "numbers/NumberProcedures.h"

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
        row.name, row.code, row.category, row.operatorId,
        { listLookup(u"aa_area"_s, row.area.trimmed()), salesmanLookup(row.salesman.trimmed()) });
    // This return must come before the at() calls below: a row refused for its name or code comes
    // back with an empty alongside list.
    if (!partner.refusal.isEmpty())
        return partner.refusal;
    // The positions follow the order of the lookups given to admit: 0 is the area, 1 the salesman.
    // A null there makes the helper look once more and add the record if its name is not empty.
    const QVariant area = listEntry(db, caller, u"aa_area"_s, row.area.trimmed(), partner.alongside.at(0));
    const QVariant salesman
        = ImportedRecords::salesman(db, caller, row.salesman.trimmed(), row.operatorId, partner.alongside.at(1));
    // On SQLite the sort keys go in with the row (its trigger would otherwise write the row a second time to set
    // them); PostgreSQL's trigger sets them before the row is written, and computes them once so.
    const bool keysGiven = db.dialect() == SqlDialect::SQLite;
    // The bindings must keep the order of the placeholders: code and name, on SQLite both again
    // for the two pinyin_sortkey calls, then namecode and the rest.
    QVariantList values { textOrNull(partner.code), partner.name };
    if (keysGiven)
        values << textOrNull(partner.code) << partner.name;
    // The category key goes into customertypeid or providertypeid and the other stays null, in
    // step with the customer and provider flags, of which exactly one is 1.
    Procedures::insertWithNewKey(db, u"aa_company"_s,
        u"tablecode, name, %1namecode, customertypeid, providertypeid, salesmanid, areaid, linkman, birthday, phone, "
        "adr, zip, url, e_mail, qq, creditamt, creditdays, remark, userdef1, userdef2, userdef3, userdef4, userdef5, "
        "startdate, updatetime, updateopid, customer, provider, useflag"_s.arg(
            keysGiven ? u"tablecode_sortkey, name_sortkey, "_s : QString()),
        u"?, ?, %1?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0"_s.arg(
            keysGiven ? u"pinyin_sortkey(?), pinyin_sortkey(?), "_s : QString()),
        values
            + QVariantList { GetSpellCode(partner.name), customer ? partner.category : QVariant(),
                customer ? QVariant() : partner.category, salesman, area, row.linkman, day(row.birthday), row.phone,
                row.address, row.zip, row.url, row.email, row.qq, QVariant::fromValue(row.creditAmount), row.creditDays,
                row.remark, row.userdef[0], row.userdef[1], row.userdef[2], row.userdef[3], row.userdef[4],
                Formats::today(), Formats::now(), row.operatorId, customer ? 1 : 0, customer ? 0 : 1 });
    return QString();
}

// A shop is matched by its name alone, so its phone, linkman and address arguments are ignored and
// a new shop gets empty texts for them.
QVariant ImportedPartners::named(Database &db, const Caller &caller, Named role, const QString &name,
    const QString &phone, const QString &linkman, const QString &address, int operatorId)
{
    const QString partner = name.trimmed();
    if (partner.isEmpty())
        return QVariant();
    const bool customer = role == Named::Customer;
    const QString lookup = customer
        ? u"SELECT companyid FROM aa_company WHERE customer = 1 AND name = ? AND COALESCE(phone, '') = ? "
          "ORDER BY companyid LIMIT 1"_s
        : u"SELECT companyid FROM aa_company WHERE shop = 1 AND name = ? ORDER BY companyid LIMIT 1"_s;
    const QVariantList bindings = customer ? QVariantList { partner, phone } : QVariantList { partner };
    // Locked before the lookup, since a name found missing must still be missing at the insert.
    lockForWrite(db, u"aa_company"_s);
    if (const QVariant key = db.scalar(lookup, bindings); key.isValid())
        return key.toInt();
    constexpr int customerCodes = 1;
    constexpr int partnerCodes = 2;
    const int key = newKey(db, caller, u"aa_company"_s);
    // When no code can be drawn the partner is still added, with a null tablecode.
    db.exec(u"INSERT INTO aa_company (companyid, tablecode, name, namecode, linkman, phone, adr, startdate, "
            "updatetime, updateopid, customer, shop, useflag) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"_s,
        { key, textOrNull(drawnCode(db, caller, customer ? customerCodes : partnerCodes, operatorId)), partner,
            GetSpellCode(partner), customer ? linkman : QString(), customer ? phone : QString(),
            customer ? address : QString(), Formats::today(), Formats::now(), operatorId, customer ? 1 : 0,
            customer ? 0 : 1 });
    return key;
}
