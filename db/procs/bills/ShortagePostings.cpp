#include "BillPostings.h"

// Shortage requests post nothing: their audit only moves the state. Purchase orders quote their lines and count what
// they quoted in referqty; while a line is quoted the request can be neither un-audited nor deleted. A save keeps
// every line on a goods with a quantity above zero and nothing quoted, whatever the request said.

using namespace Qt::Literals::StringLiterals;

namespace BillPostings {

namespace {
constexpr int shortageKind = 7;

bool isShortage(const BillFamily::Bill &bill)
{
    return bill.module == BillFamily::Stock && bill.kind == shortageKind;
}

int linesWhere(Database &db, int billId, const QString &condition)
{
    return db.scalar(u"SELECT count(*) FROM st_shortstockdetail WHERE shortstockid = ? AND "_s + condition, { billId })
        .toInt();
}

void requireUnquoted(const Posting &posting)
{
    if (linesWhere(posting.db, posting.billId, u"referqty <> 0"_s) > 0)
        throw PostingRefused(u"单据已被后续业务引用，不能反审核！"_s);
}
} // namespace

void shortage(const Posting &posting, bool reverse)
{
    if (reverse)
        return requireUnquoted(posting);
    if (linesWhere(posting.db, posting.billId, u"1 = 1"_s) == 0)
        throw PostingRefused(u"明细不能为空，请新增！"_s);
}

void checkRemoval(const Posting &posting)
{
    if (isShortage(posting.bill))
        requireUnquoted(posting);
}

void checkShortageSaved(Database &db, int billId)
{
    if (linesWhere(db, billId, u"goodsid IS NULL"_s) > 0)
        throw PostingRefused(u"产品不能为空，请重新选择！"_s);
    if (linesWhere(db, billId, u"qty <= 0"_s) > 0)
        throw PostingRefused(u"数量必须大于零！"_s);
    db.exec(u"UPDATE st_shortstockdetail SET referqty = 0 WHERE shortstockid = ? AND referqty <> 0"_s, { billId });
}

} // namespace BillPostings
