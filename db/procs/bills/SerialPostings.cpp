#include "BillPostings.h"

#include "ProcedureSupport.h"

// Serial-number bills name one line of an audited in/out bill and list the numbers of the goods that line moved, in
// two lists (typeflag 0 and 1). Nothing is counted: a number of an audited 入库 bill is in stock until an audited 出库
// row names it (referbillid = its sndetailid), so the pass only checks and the un-audit only refuses.

using namespace Qt::Literals::StringLiterals;

namespace BillPostings {

namespace {
// Named apart: the procedure sources are compiled in batches that share their unnamed namespaces.
namespace serials {
constexpr int longestNumber = 100;
constexpr int stockIn = 0;
constexpr int stockOut = 1;

// Row `d` (of head `h`) is a number in stock.
const QString inStock
    = u"h.billtype = 0 AND h.billstate = 1 AND NOT EXISTS (SELECT 1 FROM st_sndetail o JOIN st_sn p "
      "ON p.snid = o.snid WHERE o.referbillid = d.sndetailid AND p.billtype = 1 AND p.billstate = 1)"_s;

struct Head
{
    int billType = 0;
    int goodsId = 0;
    int referId = 0;
};

Head headOf(Database &db, int billId)
{
    const DataSet row = db.select(u"SELECT billtype, goodsid, referbillid FROM st_sn WHERE snid = ?"_s, { billId });
    if (row.isEmpty())
        throw PostingRefused(u"单据不存在！"_s);
    const Head head { row.value(0, 0).toInt(), row.value(0, 1).toInt(), row.value(0, 2).toInt() };
    if (head.billType != stockIn && head.billType != stockOut)
        throw PostingRefused(u"单据类型不存在！"_s);
    return head;
}

// The named line must be one of an audited in/out bill of the bill's direction and of the bill's goods; the bill
// keeps that bill's code, whatever the client sent.
void checkReference(Database &db, const Head &head, int billId)
{
    if (head.referId == 0)
        throw PostingRefused(u"请先选择引用单据！"_s);
    const DataSet line = db.select(u"SELECT d.goodsid, h.billcode FROM st_inoutdetail d JOIN st_inout h ON "
                                   "h.inoutid = d.inoutid WHERE d.inoutdetailid = ? AND h.billstate = 1 AND "
                                   "h.billtype = ?"_s,
        { head.referId, head.billType });
    if (line.isEmpty())
        throw PostingRefused(u"引用单据不存在或未审核，请重新选择！"_s);
    if (line.value(0, 0).toInt() != head.goodsId)
        throw PostingRefused(u"产品与引用单据不符，请重新选择！"_s);
    db.exec(u"UPDATE st_sn SET referbillcode = ? WHERE snid = ?"_s, { line.value(0, 1), billId });
}

// Each number once in the bill, letter case and surrounding blanks aside.
void checkNumbers(Database &db, int billId)
{
    const DataSet rows
        = db.select(u"SELECT sn, typeflag FROM st_sndetail WHERE snid = ? ORDER BY sndetailid"_s, { billId });
    QSet<QString> seen;
    for (int r = 0; r < rows.rowCount(); ++r) {
        const QString number = rows.value(r, 0).toString().trimmed();
        const int list = rows.value(r, 1).toInt();
        if (list != 0 && list != 1)
            throw PostingRefused(u"序列号类型不存在！"_s);
        if (number.isEmpty())
            throw PostingRefused(list == 0 ? u"序列号1不能为空！"_s : u"序列号2不能为空！"_s);
        if (number.size() > longestNumber)
            throw PostingRefused(u"序列号太长，请重新填写！"_s);
        if (seen.contains(number.toLower()))
            throw PostingRefused(u"序列号：%1，重复！"_s.arg(number));
        seen.insert(number.toLower());
    }
}

// A 出库 row takes a number in stock of the bill's goods and of its own list; it carries that number as stored there.
void checkSources(Database &db, const Head &head, int billId)
{
    const DataSet missing = db.select(u"SELECT r.sn FROM st_sndetail r WHERE r.snid = ? AND NOT EXISTS (SELECT 1 "
                                      "FROM st_sndetail d JOIN st_sn h ON h.snid = d.snid WHERE d.sndetailid = "
                                      "r.referbillid AND d.typeflag = r.typeflag AND h.goodsid = ? AND %1) "
                                      "ORDER BY r.sndetailid LIMIT 1"_s.arg(inStock),
        { billId, head.goodsId });
    if (!missing.isEmpty())
        throw PostingRefused(u"序列号：%1，不在库，不能出库！"_s.arg(missing.value(0, 0).toString().trimmed()));
    db.exec(u"UPDATE st_sndetail SET referbilltype = 1, sn = (SELECT d.sn FROM st_sndetail d WHERE d.sndetailid = "
            "st_sndetail.referbillid), snkey = (SELECT d.snkey FROM st_sndetail d WHERE d.sndetailid = "
            "st_sndetail.referbillid) WHERE snid = ?"_s,
        { billId });
}

// A typed number comes from no stock row; its blanks are dropped, and its key is the number in small letters.
void keepTypedNumbers(Database &db, int billId)
{
    db.exec(u"UPDATE st_sndetail SET referbilltype = 0, referbillid = 0, sn = trim(sn), snkey = lower(trim(sn)) "
            "WHERE snid = ?"_s,
        { billId });
}

// The numbers of the bill must not be in stock for the goods already, in either list; `refusal` names the first.
void checkNotInStock(Database &db, const Head &head, int billId, const QString &refusal)
{
    // Each number of the bill is looked up by its key. Joined instead, PostgreSQL may start from every number of the
    // goods in stock (tens of thousands for a common goods) and look each up in the bill; OFFSET 0 keeps the lookup
    // one test per number of the bill.
    const QString perNumber = db.dialect() == SqlDialect::PostgreSQL ? u" OFFSET 0"_s : QString();
    const DataSet held = db.select(u"SELECT r.sn FROM st_sndetail r WHERE r.snid = ? AND EXISTS (SELECT 1 FROM "
                                   "st_sndetail d JOIN st_sn h ON h.snid = d.snid WHERE d.snkey = r.snkey AND "
                                   "h.goodsid = ? AND %1%2) ORDER BY r.sndetailid LIMIT 1"_s.arg(inStock, perNumber),
        { billId, head.goodsId });
    if (!held.isEmpty())
        throw PostingRefused(refusal.arg(held.value(0, 0).toString()));
}

// Passes of bills that take the same numbers wait for each other: a 入库 on its goods, a 出库 on the bills its
// numbers came from, which is also what their un-audit locks.
void lockNumbers(Database &db, const Head &head, int billId)
{
    if (head.billType == stockIn) {
        db.select(u"SELECT goodsid FROM aa_goods WHERE goodsid = ?%1"_s.arg(forUpdate(db)), { head.goodsId });
        return;
    }
    db.select(u"SELECT snid FROM st_sn WHERE snid IN (SELECT d.snid FROM st_sndetail d JOIN st_sndetail r ON "
              "r.referbillid = d.sndetailid WHERE r.snid = ?)%1"_s.arg(forUpdate(db)),
        { billId });
}

// The bill as a save leaves it: reference, numbers and, on a 出库 bill, their sources.
Head checkBill(Database &db, int billId)
{
    const Head head = headOf(db, billId);
    checkReference(db, head, billId);
    checkNumbers(db, billId);
    if (head.billType == stockOut)
        checkSources(db, head, billId);
    else
        keepTypedNumbers(db, billId);
    return head;
}

void pass(Database &db, int billId)
{
    const Head head = headOf(db, billId);
    lockNumbers(db, head, billId);
    checkBill(db, billId);
    if (db.scalar(u"SELECT count(*) FROM st_sndetail WHERE snid = ?"_s, { billId }).toInt() == 0)
        throw PostingRefused(u"序列号不能为空，请新增！"_s);
    if (head.billType == stockIn)
        checkNotInStock(db, head, billId, u"序列号：%1，已在库，不能重复入库！"_s);
}

// A 入库 bill goes back only while no audited 出库 bill took one of its numbers; a 出库 bill only while none of its
// numbers came in again meanwhile (it would be in stock twice).
void unpass(Database &db, int billId)
{
    const Head head = headOf(db, billId);
    lockNumbers(db, { stockIn, head.goodsId, 0 }, billId);
    if (head.billType == stockOut) {
        checkNotInStock(db, head, billId, u"序列号：%1，已在库，不能反审核！"_s);
        return;
    }
    const DataSet taken = db.select(u"SELECT 1 FROM st_sndetail d JOIN st_sndetail o ON o.referbillid = d.sndetailid "
                                    "JOIN st_sn p ON p.snid = o.snid WHERE d.snid = ? AND p.billtype = 1 AND "
                                    "p.billstate = 1 LIMIT 1"_s,
        { billId });
    if (!taken.isEmpty())
        throw PostingRefused(u"单据已被后续业务引用，不能反审核！"_s);
}
} // namespace serials
} // namespace

void checkSerialsSaved(Database &db, int billId)
{
    serials::checkBill(db, billId);
}

void serialNumbers(const Posting &posting, bool reverse)
{
    if (reverse)
        serials::unpass(posting.db, posting.billId);
    else
        serials::pass(posting.db, posting.billId);
}

} // namespace BillPostings
