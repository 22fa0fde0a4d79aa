/*
 * Adds one goods record to aa_goods. The attribute text is checked first, then admit judges name,
 * code, category and model, and either check can refuse the call before the insert. Only an
 * admitted record has its unit, brand and colour resolved and its key drawn. The code, name and
 * category stored are the ones admit answered, not the raw inputs.
 */
#include "ImportProcedures.h"

#include "Formats.h"
#include "ImportedRecords.h"
#include "Pinyin.h"

using namespace Qt::Literals::StringLiterals;
using namespace ImportedRecords;

namespace {
// Wraps a Money so that it can stand in the same binding list as strings and integers.
QVariant amount(const Money &value)
{
    return QVariant::fromValue(value);
}
}

void Procedures::aa_inputgoods::body(Context &call)
{
    constexpr int goodsCodes = 8;
    Database &db = call.db();
    const Caller &caller = call.caller();
    const int operatorId = call.in<"@iOperatorid">();
    // The goods editor's attributes; a missing one is 整机.
    const int goodsFlag
        = choiceOf(call.in<"@strGoodsFlag">().trimmed(), { u"配件"_s, u"整机"_s, u"材料"_s, u"工具"_s }, 1);
    // A negative choice means text outside the four words; an accepted one goes into goodsflag as
    // it is, so the order of the list decides the stored numbers.
    if (goodsFlag < 0) {
        call.refuse(u"属性只能是配件、整机、材料或工具"_s);
        return;
    }
    // The same untrimmed model is bound in the duplicate check and in the insert, so what is
    // compared is what gets stored.
    const QString &model = call.in<"@strModal">();
    // Without a code, goods of the same name and model are the same goods.
    const Admitted goods = admit(db, caller,
        { .table = u"aa_goods"_s,
            .codeKind = goodsCodes,
            .sameRecord = u"COALESCE(goodsmodal, '') = ?"_s,
            .sameRecordValues = { model },
            .categoryTable = u"aa_goodstype"_s },
        call.in<"@strname">(), call.in<"@strno">(), call.in<"@goodstype">(), operatorId);
    if (!goods.refusal.isEmpty()) {
        call.refuse(goods.refusal);
        return;
    }
    // These three texts are trimmed before the lookup; an entry that comes back invalid is stored
    // as id 0 in the insert below.
    const QVariant unit = listEntry(db, caller, u"aa_unit"_s, call.in<"@strUnit">().trimmed());
    const QVariant brand = listEntry(db, caller, u"aa_brand"_s, call.in<"@strBrand">().trimmed());
    const QVariant color = listEntry(db, caller, u"aa_color"_s, call.in<"@strColor">().trimmed());
    const int key = newKey(db, caller, u"aa_goods"_s);
    // Bindings match the columns by position, not by parameter name: @dSBPrice fills providerprice
    // and @dProviderPirce fills expressprice1. useflag is a literal 0 and takes no binding, so the
    // time and the operator follow directly after checksn.
    db.exec(u"INSERT INTO aa_goods (goodsid, tablecode, name, namecode, providerno, goodstypeid, goodsflag, "
            "producingarea, goodsmodal, unitid, brandid, colorid, usedevice, barcode, remark, pprice, sprice, "
            "highprice, lowprice, lprice1, lprice2, lprice3, lprice4, lprice5, providerprice, expressprice1, "
            "expressprice2, costprice, highsubsidy, highchange, infoamount, truckageprice, userdef1, userdef2, "
            "userdef3, userdef4, userdef5, losestock, pull, deliver, install, qift, checksn, useflag, updatetime, "
            "updateopid) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?)"_s,
        { key, textOrNull(goods.code), goods.name, GetSpellCode(goods.name), call.in<"@strProviderno">(),
            goods.category, goodsFlag, call.in<"@strProduct">(), model, unit.isValid() ? unit : 0,
            brand.isValid() ? brand : 0, color.isValid() ? color : 0, call.in<"@strusedevice">(),
            call.in<"@strBarcode">(), call.in<"@strRemark">(), amount(call.in<"@dPPrice">()),
            amount(call.in<"@dSPrice">()), amount(call.in<"@dHighPrice">()), amount(call.in<"@dLowPirce">()),
            amount(call.in<"@dSPrice1">()), amount(call.in<"@dSPrice2">()), amount(call.in<"@dSPrice3">()),
            amount(call.in<"@dSPrice4">()), amount(call.in<"@dSPrice5">()), amount(call.in<"@dSBPrice">()),
            amount(call.in<"@dProviderPirce">()), amount(call.in<"@dWLPirce">()), amount(call.in<"@dcostprice">()),
            amount(call.in<"@dXXprice">()), amount(call.in<"@dHXprice">()), amount(call.in<"@dInfoamt">()),
            amount(call.in<"@dBYprice">()), call.in<"@strUserdef1">(), call.in<"@strUserdef2">(),
            call.in<"@strUserdef3">(), call.in<"@strUserdef4">(), call.in<"@strUserdef5">(),
            flag(call.in<"@losestock">()), flag(call.in<"@pull">()), flag(call.in<"@deliver">()),
            flag(call.in<"@install">()), flag(call.in<"@qift">()), flag(call.in<"@checksn">()), Formats::now(),
            operatorId });
    call.set<"@strMsg">(QString());
    call.setReturn(0);
}
