/*
 * Declares three tables that hang off aa_company through companyid, and three views that resolve
 * the ids in them and in aa_company to names. Rows are written to the tables under the rights of
 * editedWithPartner() and read back through the views under lookupReaders(). A new column
 * therefore has to go into the table, into the view's column list and into the same position of
 * its SELECT, because the SELECT items have no aliases.
 */
#include "AccountTableParts.h"

using namespace Qt::Literals::StringLiterals;

// The detail rows of a manufacturer, shop or logistics company (its contacts, the brands and goods categories it
// covers, the shops it covers) and the views its editor reads.

namespace SchemaDeclaration {

namespace {
using enum Kind;

// Detail rows of a partner, saved with it by the partner editor (厂商目录 新增 or 修改).
RelationAccess editedWithPartner()
{
    // Inserting accepts two rights because rows are added both when a partner is created and when
    // an existing one is edited. Updating and removing concern rows already saved, so they take
    // 0101004 alone: a user holding just 0101003 can store the contacts of a new partner but
    // cannot change or delete them afterwards.
    return { .read = lookupReaders(),
        .insert = Grant::right({ u"0101003"_s, u"0101004"_s }),
        .update = Grant::right({ u"0101004"_s }),
        .remove = Grant::right({ u"0101004"_s }) };
}
} // namespace

// Each table has its own key and a required companyid that references aa_company, so the partner
// row must exist before its detail rows are written. All three share the access of
// editedWithPartner(), so a change to that helper reaches contacts, brands and covered shops
// alike.
std::vector<Table> partnerTables()
{
    // The clauses on brandid, goodstypeid and shopid declare no reference, so these ids may point
    // to nothing, and the views then show a NULL name. shopid is itself a companyid:
    // v_aa_covershoplist looks it up in aa_company. The two typeflags default to 0, so a brand row
    // saved without them applies to any work order. A row with no goodstypeid is not tied to one
    // category.
    return {
        { "aa_linkman",
            {
                { "linkmanid", Key },
                { "companyid", Integer, "NOT NULL REFERENCES aa_company (companyid)" },
                { "name", Text },
                { "sex", Text },
                { "department", Text },
                { "job", Text },
                { "phone", Text },
                { "e_mail", Text },
                { "qq", Text },
                { "remark", Text },
            },
            { { "companyid" } }, nullptr, editedWithPartner() },
        // A brand (and optionally one goods category) the partner settles for: typeflag1 in warranty, typeflag2
        // information fees; 0 any work order, 1 installations, 2 repairs.
        { "aa_brandtype",
            {
                { "brandtypeid", Key },
                { "companyid", Integer, "NOT NULL REFERENCES aa_company (companyid)" },
                { "brandid", Integer },
                { "goodstypeid", Integer },
                { "typeflag1", Integer, "NOT NULL DEFAULT 0" },
                { "typeflag2", Integer, "NOT NULL DEFAULT 0" },
                { "remark", Text },
            },
            { { "companyid" }, { "brandid" } }, nullptr, editedWithPartner() },
        { "aa_covershop",
            {
                { "covershopid", Key },
                { "companyid", Integer, "NOT NULL REFERENCES aa_company (companyid)" },
                { "shopid", Integer, "NOT NULL" },
            },
            { { "companyid" }, { "shopid" } }, nullptr, editedWithPartner() },
    };
}

// Gives the partner list and the two detail lists that need names resolved; contacts hold plain
// text and get no view here. The brand and shop views carry companyid but do not filter on it, so
// whoever reads them for one partner has to supply that condition.
std::vector<View> partnerViews()
{
    // The role test is an OR over one row of aa_company, so a partner that is both shop and
    // express is not doubled by it, and one with just the customer flag is left out. A NULL flag
    // does not equal 1 and counts as not having the role. useflag is returned but not tested, so
    // readers must filter on it themselves if they want to. aa_staff is joined twice, as s for the
    // salesman and as u for the last updater. The ar, ap and balance columns have a narrower set
    // of readers than the rest of the row.
    return {
        // The partners in a manufacturer, shop or logistics role, with the names of what they refer to.
        { "v_aa_providerlist",
            {
                { "companyid", Integer, "NOT NULL" },
                { "tablecode", Text },
                { "name", Text, "NOT NULL" },
                { "namecode", Text },
                { "providertypeid", Integer },
                { "by_providertype", Text },
                { "levelcode", Text },
                { "salesmanid", Integer },
                { "by_salesman", Text },
                { "areaid", Integer },
                { "by_area", Text },
                { "linkman", Text },
                { "phone", Text },
                { "adr", Text },
                { "zip", Text },
                { "url", Text },
                { "e_mail", Text },
                { "qq", Text },
                { "creditamt", Amount },
                { "creditdays", Integer },
                { "ar", Amount },
                { "ap", Amount },
                { "balance", Amount },
                { "remark", Text },
                { "userdef1", Text },
                { "userdef2", Text },
                { "userdef3", Text },
                { "userdef4", Text },
                { "userdef5", Text },
                { "startdate", Date },
                { "updatetime", DateTime },
                { "updateopid", Integer },
                { "by_updateop", Text },
                { "customer", Flag },
                { "provider", Flag },
                { "shop", Flag },
                { "express", Flag },
                { "ichargeflag1", Flag },
                { "ichargeflag2", Flag },
                { "rchargeflag1", Flag },
                { "rchargeflag2", Flag },
                { "echargeflag1", Flag },
                { "countryside", Flag },
                { "oldchangenew", Flag },
                { "useflag", Flag },
            },
            "SELECT a.companyid, a.tablecode, a.name, a.namecode, a.providertypeid, t.name, t.levelcode, "
            "a.salesmanid, s.name, a.areaid, r.name, a.linkman, a.phone, a.adr, a.zip, a.url, a.e_mail, a.qq, "
            "a.creditamt, a.creditdays, a.ar, a.ap, a.balance, a.remark, a.userdef1, a.userdef2, a.userdef3, "
            "a.userdef4, a.userdef5, a.startdate, a.updatetime, a.updateopid, u.name, a.customer, a.provider, a.shop, "
            "a.express, a.ichargeflag1, a.ichargeflag2, a.rchargeflag1, a.rchargeflag2, a.echargeflag1, "
            "a.countryside, a.oldchangenew, a.useflag "
            "FROM aa_company a LEFT JOIN aa_providertype t ON a.providertypeid = t.providertypeid "
            "LEFT JOIN aa_staff s ON a.salesmanid = s.staffid LEFT JOIN aa_area r ON a.areaid = r.areaid "
            "LEFT JOIN aa_staff u ON a.updateopid = u.staffid "
            "WHERE a.provider = 1 OR a.shop = 1 OR a.express = 1",
            lookupReaders(), nullptr, {}, { { { u"ar"_s, u"ap"_s, u"balance"_s }, partnerBalanceReaders() } } },
        { "v_aa_brandtypelist",
            {
                { "brandtypeid", Integer, "NOT NULL" },
                { "companyid", Integer },
                { "brandid", Integer },
                { "goodstypeid", Integer },
                { "remark", Text },
                { "typeflag1", Integer },
                { "typeflag2", Integer },
                { "by_brand", Text },
                { "by_goodstype", Text },
            },
            "SELECT a.brandtypeid, a.companyid, a.brandid, a.goodstypeid, a.remark, a.typeflag1, a.typeflag2, "
            "b.name, g.name FROM aa_brandtype a LEFT JOIN aa_brand b ON a.brandid = b.brandid "
            "LEFT JOIN aa_goodstype g ON a.goodstypeid = g.goodstypeid",
            lookupReaders() },
        { "v_aa_covershoplist",
            {
                { "covershopid", Integer, "NOT NULL" },
                { "companyid", Integer },
                { "shopid", Integer },
                { "by_shop", Text },
            },
            "SELECT a.covershopid, a.companyid, a.shopid, s.name FROM aa_covershop a "
            "LEFT JOIN aa_company s ON a.shopid = s.companyid",
            lookupReaders() },
    };
}

} // namespace SchemaDeclaration
