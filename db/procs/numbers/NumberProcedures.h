#pragma once

// Bill numbers, table keys and the empty goods-line set.

#include "Procedure.h"

#include <QDate>

#include <optional>

namespace Procedures {
using namespace Proc;

// The next number of a numbering kind (billconfigid = kind) by its rule in xt_billconfig. @iPost 0 only
// previews the number; 1 takes it. Return 1 for an unknown kind.
struct xt_createbillid : Declaration<"xt_createbillid",
                             Shape<Returns, In<"@iBillid", Int>, In<"@iPost", Int>, In<"@iOperatorid", Int>,
                                 InOut<"@strBillid", Text<50>>>>
{
    static void body(Context &call);
};

// The next key of a table, above @iNewkey (the key handed out before in the same call, 0 at first) and
// above every key present.
struct xt_getnewkey : Declaration<"xt_getnewkey", Shape<Returns, In<"@strTbName", Text<50>>, InOut<"@iNewkey", Int>>>
{
    static void body(Context &call);
};

// `count` consecutive keys of a table at once, drawn as xt_getnewkey draws one (above `previous` and above every
// key present); answers the first.
int reserveKeys(Database &db, const QString &table, int count, int previous = 0);

// Consecutive numbers of a numbering kind drawn at once: the rule's text before the serial (mark, department mark,
// date part and separators), the first serial and the width it is padded to.
struct BillNumberBlock
{
    QString prefix;
    int first = 0;
    int width = 0;

    QString number(int serial) const;
};

// `count` numbers of a numbering kind at once, as xt_createbillid takes one, for the operator's department where
// the rule counts per department; with a count of 0 the block starts at the next number and takes none (the
// counter stays locked for the rest of the transaction). Numbers typed by hand into the bills are not looked for.
// nullopt for an unknown kind.
std::optional<BillNumberBlock> reserveBillNumbers(Database &db, int kind, int count, int operatorId);

// Adds a row to a table with a new key, drawn as xt_getnewkey draws one, in its key column: `columns` and `values`
// (value terms, `?` for the bindings) name the others. On PostgreSQL the insert draws the key itself, in one
// statement. Answers the key.
int insertWithNewKey(
    Database &db, const QString &table, const QString &columns, const QString &values, const QVariantList &bindings);

// The empty set of goods lines that the goods pickers fill.
struct tt_setgoodsdetail : Declaration<"tt_setgoodsdetail", Shape<NoReturn>>
{
    static void body(Context &call);
};

using NumberProcedures = Family<xt_createbillid, xt_getnewkey, tt_setgoodsdetail>;

// Where the date of a new bill number comes from; nullptr means the system's date. Lets tests cross periods.
using DateSource = QDate (*)();
void setBillDateSource(DateSource source);
QDate billDate();
}
