/*
 * Stores one installation or repair order from an import row, using a single path for both tables.
 * Checks that need no database come first, then the table is locked and the order is tested for a
 * duplicate or given a number. Next the names in the row become keys, with missing records added
 * on the way, and the order is inserted last with all of them. Each refusal returns before the
 * insert.
 */
#include "ImportProcedures.h"

#include "Formats.h"
#include "ImportedPartners.h"
#include "ImportedRecords.h"
#include "numbers/NumberProcedures.h"

using namespace Qt::Literals::StringLiterals;
using namespace ImportedRecords;

namespace {
// Holds what differs between the two order tables, so that one body can serve both. The texts are
// put into the SQL as table and column names and must therefore stay constants.
struct OrderKind
{
    QString table;
    QString key;
    // The numbering kind handed to xt_createbillid when the row has no bill number.
    int numbering;
    QString modes; // the list of installation or repair modes
    QString request; // the column of the installation content or the reported fault
};

// Only the length is tested: a text of 19 characters such as "2024-03-05 10:00:00" is kept as it
// stands, and a date alone becomes null.
QVariant stamp(const QString &text)
{
    return textOrNull(text.size() == 19 ? text : QString());
}
}

void Procedures::aa_inputbusiness::body(Context &call)
{
    static const OrderKind installation { u"is_install"_s, u"installid"_s, 18, u"aa_installmode"_s,
        u"installcontent"_s };
    static const OrderKind repair { u"rp_repair"_s, u"repairid"_s, 22, u"aa_repairmode"_s, u"trouble"_s };
    const int flag = call.in<"@iFlag">();
    if (flag != 6 && flag != 7) {
        call.refuse(u"业务类型不正确"_s);
        return;
    }
    const OrderKind &kind = flag == 6 ? installation : repair;
    Database &db = call.db();
    const Caller &caller = call.caller();
    const int operatorId = call.in<"@iOperatorid">();
    const QString customerName = call.in<"@strCustomer">().trimmed();
    if (customerName.isEmpty()) {
        call.refuse(u"客户名称不能为空"_s);
        return;
    }
    // The warranty classes; a missing one is 保外.
    const int warrantyClass
        = choiceOf(call.in<"@strBillflag">().trimmed(), { u"保外"_s, u"保内"_s, u"售前"_s, u"免费"_s }, 0);
    // The number found goes into billtype unchanged, so the order of the names above is part of
    // the stored data: 保内, or the text "1", is stored as 1. Only a text that is neither a name nor
    // a number from 0 to 3 gets here as -1.
    if (warrantyClass < 0) {
        call.refuse(flag == 6 ? u"安装类别只能是保外、保内、售前或免费"_s : u"维修类别只能是保外、保内、售前或免费"_s);
        return;
    }
    const QString &phone = call.in<"@strPhone">();
    const QString &billDate = call.in<"@strBilldate">();
    // Taken before the duplicate checks, so that their answer still holds when the order is
    // inserted at the end.
    lockForWrite(db, kind.table);
    QString code = call.in<"@strBillcode">().trimmed();
    // A given bill number is the only thing compared; an order with the same customer and contents
    // under another number is accepted.
    if (!code.isEmpty()) {
        if (found(db, u"SELECT 1 FROM %1 WHERE billcode = ?"_s.arg(kind.table), { code })) {
            call.refuse(u"单据编号重复"_s);
            return;
        }
    } else {
        // Without a registration time the check is skipped, because such an order is stored with
        // the current time and has nothing to compare. COALESCE lets a stored null match an empty
        // cell.
        if (!billDate.isEmpty()
            && found(db,
                u"SELECT 1 FROM %1 o JOIN aa_company c ON c.companyid = o.customerid WHERE c.name = ? "
                "AND COALESCE(o.phone, '') = ? AND o.billdate = ? AND COALESCE(o.goodsmodal, '') = ? "
                "AND COALESCE(o.sn1, '') = ? AND COALESCE(o.%2, '') = ?"_s.arg(kind.table, kind.request),
                { customerName, phone, billDate, call.in<"@strGoodsModal">(), call.in<"@strGoodsSN1">(),
                    call.in<"@strConnect">() })) {
            call.refuse(u"单据重复"_s);
            return;
        }
        // Called directly and not through drawnCode, since here a refusal must stop the row: an
        // order is not stored without a number, while a partner may be.
        const auto drawn = call.run<xt_createbillid>({ kind.numbering, 1, operatorId, QString() });
        if (drawn.refused()) {
            call.refuse(u"自动创建编号失败"_s);
            return;
        }
        code = drawn.get<"@strBillid">();
    }
    QString refusal;
    // The category is the one name below that can be refused, so it is settled before partners and
    // list entries are added.
    const QVariant goodsType = category(db, caller, u"aa_goodstype"_s, call.in<"@strGoodsType">().trimmed(), &refusal);
    if (!refusal.isEmpty()) {
        call.refuse(refusal);
        return;
    }
    using ImportedPartners::Named;
    // The trimmed name and the phone as written in the row identify the customer, the same pair
    // the duplicate check compares.
    const QVariant customer = ImportedPartners::named(db, caller, Named::Customer, customerName, phone,
        call.in<"@strCustomerLinkman">(), call.in<"@strCustomerAdr">(), operatorId);
    const QVariant shop
        = ImportedPartners::named(db, caller, Named::Shop, call.in<"@strShop">(), {}, {}, {}, operatorId);
    // No earlier result is passed to listEntry, so each name that is not empty costs its own
    // lookup; an empty one gives null without a query.
    const auto entry
        = [&](const QString &table, const QString &name) { return listEntry(db, caller, table, name.trimmed()); };
    // The list depends on the order kind, as does modeColumn below; the two must go together,
    // because the key stored there comes from that list.
    const QVariant mode = entry(kind.modes, call.in<"@strServiceFlag">());
    const QVariant source = entry(u"aa_source"_s, call.in<"@strSource">());
    const QVariant priority = entry(u"aa_priority"_s, call.in<"@strBilllevel">());
    const QVariant department = entry(u"aa_department"_s, call.in<"@strDepartment">());
    const QVariant brand = entry(u"aa_brand"_s, call.in<"@strGoodsBand">());
    const QVariant servicePlan = entry(u"aa_serviceplan"_s, call.in<"@strSeverPlan">());
    const QVariant salesman = ImportedRecords::salesman(db, caller, call.in<"@strSaleman">().trimmed(), operatorId);
    // History business is stored as finished work; new business waits for its dispatch.
    const int state = call.in<"@iOldFlag">() == 0 ? 3 : 0;
    // Drawn once nothing below can refuse the row any more, so a refused order takes no key.
    const int key = newKey(db, caller, kind.table);
    const QString modeColumn = flag == 6 ? u"installmodeid"_s : u"repairmodeid"_s;
    // The mode and request columns differ by kind and come last, so their values must close the
    // binding list. Sale, production and installation dates that day cannot read are stored as
    // null and do not stop the row.
    db.exec(u"INSERT INTO %1 (%2, billcode, billdate, billstate, billtype, customerid, opid, linkman, phone, adr, "
            "startordertime, endordertime, sourceid, priorityid, departmentid, salesmanid, remark, brandid, "
            "goodstypeid, goodsmodal, sn1, sn2, shopid, shopno, buydate, buyinvoiceno, producedate, installdate, "
            "timelimit, performancepoint, serviceplanid, %3, %4) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "?)"_s.arg(kind.table, kind.key, modeColumn, kind.request),
        { key, code, billDate.isEmpty() ? Formats::now() : billDate, state, warrantyClass, customer, operatorId,
            call.in<"@strCustomerLinkman">(), phone, call.in<"@strCustomerAdr">(), stamp(call.in<"@strRecDate1">()),
            stamp(call.in<"@strRecDate2">()), source, priority, department, salesman, call.in<"@strRemark">(), brand,
            goodsType, call.in<"@strGoodsModal">(), call.in<"@strGoodsSN1">(), call.in<"@strGoodsSN2">(), shop,
            call.in<"@strShopno">(), day(call.in<"@strSaleDate">()), call.in<"@strInoviceno">(),
            day(call.in<"@strProductDate">()), day(call.in<"@strInstallDate">()),
            QVariant::fromValue(call.in<"@dTimeLimit">()), QVariant::fromValue(call.in<"@dPoint">()), servicePlan, mode,
            call.in<"@strConnect">() });
    call.set<"@strMsg">(QString());
    call.setReturn(0);
}
