// The counts the line pickers open with (audited sales lines to return, deliver or fetch, to install with more pieces
// than installation bills quoting them, or of goods installed by no one; open shortage lines, in/out lines by
// direction, open purchase order lines, purchase lines to return, carry or fetch), which the database keeps as lines
// and heads are written: after every write of a random sequence of saves, audits, reversals, deletes, quoted
// quantities, lines moved, installation bills written and goods' flags changed, the count the renderer answers for the
// picker's condition, with and without an empty keyword, is that of the view's rows read one by one. Conditions the
// kept counts do not answer are counted row by row.

#include "AccountSchema.h"
#include "Database.h"
#include "KeyedPages.h"
#include "ServerFixture.h"
#include "SqlFragmentTranslator.h"
#include "TestRegistry.h"

#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
// A line table with its heads as one picker's view shows them, and the conditions the picker sends.
struct LineFamily
{
    QString view;
    QString lines;
    QString lineKey;
    QString lineHead;
    QString heads;
    QString headKey;
    QStringList quantities; // besides qty: what quoting bills take, each at most qty
    QStringList lineFlags; // flags of the line the conditions read
    QStringList headFlags; // flags of the head besides its state
    QStringList keywordFields;
    QStringList conditions; // as the picker sends them when it opens
};

const QList<LineFamily> &families()
{
    static const QList<LineFamily> all {
        { u"v_ss_sale_select1"_s, u"ss_saledetail"_s, u"saledetailid"_s, u"saleid"_s, u"ss_sale"_s, u"saleid"_s,
            { u"referqty"_s, u"expressqty"_s, u"outinqty"_s }, { u"deliver"_s, u"install"_s }, { u"billtype"_s },
            { u"billcode"_s, u"linkman"_s, u"phone"_s, u"adr"_s, u"by_customer"_s, u"by_customercode"_s,
                u"by_goodsno"_s, u"by_goodsname"_s, u"by_goodsmodal"_s, u"by_goodsbrand"_s, u"remark"_s,
                u"by_salesman"_s },
            { u"qty>referqty and billtype=0"_s, u"qty>expressqty and deliver=1 and billtype=0"_s,
                u"qty>expressqty and deliver=1 and billtype=1"_s,
                u"billtype=0 and install=1 and by_goodsflag=1 and qty>(select count(1) from is_install aa where "
                "aa.referbilltype=1 and aa.referbillid=a.saledetailid)"_s,
                u"billtype=0 and install=1 and by_goodsflag=1 and outinqty>(select count(1) from is_install aa where "
                "aa.referbilltype=1 and aa.referbillid=a.saledetailid)"_s,
                u"billtype=0 and install=0 and by_goodsflag=1"_s } },
        { u"v_st_shortstock_select1"_s, u"st_shortstockdetail"_s, u"shortstockdetailid"_s, u"shortstockid"_s,
            u"st_shortstock"_s, u"shortstockid"_s, { u"referqty"_s }, {}, {},
            { u"billcode"_s, u"by_goodsno"_s, u"by_goodsname"_s, u"by_goodsmodal"_s, u"by_goodsbrand"_s,
                u"by_goodscolor"_s, u"by_salesman"_s },
            { u"qty>referqty"_s } },
        { u"v_st_inout_select1"_s, u"st_inoutdetail"_s, u"inoutdetailid"_s, u"inoutid"_s, u"st_inout"_s, u"inoutid"_s,
            {}, {}, { u"billtype"_s },
            { u"billcode"_s, u"by_goodsno"_s, u"by_goodsname"_s, u"by_goodsmodal"_s, u"remark"_s },
            { u"billtype=0"_s, u"billtype=1"_s } },
        { u"v_pp_order_select1"_s, u"pp_orderdetail"_s, u"orderdetailid"_s, u"orderid"_s, u"pp_order"_s, u"orderid"_s,
            { u"notqty"_s }, { u"useflag"_s }, { u"endflag"_s },
            { u"billcode"_s, u"by_provider"_s, u"by_goodsno"_s, u"by_goodsname"_s, u"by_goodsmodal"_s,
                u"by_goodsbrand"_s, u"remark"_s, u"by_salesman"_s },
            { QString(), u"1=1"_s } },
        { u"v_pp_purchase_select1"_s, u"pp_purchasedetail"_s, u"purchasedetailid"_s, u"purchaseid"_s, u"pp_purchase"_s,
            u"purchaseid"_s, { u"referqty"_s, u"expressqty"_s }, { u"pull"_s }, { u"billtype"_s },
            { u"billcode"_s, u"by_provider"_s, u"by_goodsno"_s, u"by_goodsname"_s, u"by_goodsmodal"_s,
                u"by_goodsbrand"_s, u"remark"_s, u"by_salesman"_s },
            { u"billtype=0 and qty>referqty"_s, u"qty>expressqty and pull=1 and billtype=0"_s,
                u"qty>expressqty and pull=1 and billtype=1"_s } },
    };
    return all;
}

// The picker's condition with a keyword (empty by default), as it sends a search: " (a.f like '%…%' or ...)" after
// it.
QString withKeyword(const QString &condition, const QStringList &fields, const QString &keyword = QString())
{
    QStringList likes;
    for (const QString &field : fields)
        likes.append(u"a."_s + field + u" like '%"_s + keyword + u"%'"_s);
    const QString search = u" ("_s + likes.join(u" or "_s) + u')';
    return condition.isEmpty() ? search : condition + u" and"_s + search;
}

// The column of the heads that keeps each bill's lines a picker's keyword count sums, by the picker's view.
QString keptPerBill(const QString &view)
{
    if (view == u"v_st_inout_select1"_s)
        return u"linecount"_s;
    if (view == u"v_st_shortstock_select1"_s)
        return u"openlines"_s;
    return QString();
}
// The heads whose kept count of some of their lines differs from their lines read one by one.
QStringList keptHeadCountsDiffer(Database &db)
{
    struct KeptByHead
    {
        QString heads;
        QString key;
        QString column;
        QString lines;
        QString value; // of the lines d
        QString counted;
    };
    static const QList<KeptByHead> kept {
        { u"pp_order"_s, u"orderid"_s, u"notarrivedlines"_s, u"pp_orderdetail"_s, u"count(*)"_s,
            u"d.useflag = 0 AND d.notqty > 0"_s },
        { u"pp_order"_s, u"orderid"_s, u"newestnotarrivedline"_s, u"pp_orderdetail"_s,
            u"COALESCE(max(d.orderdetailid), 0)"_s, u"d.useflag = 0 AND d.notqty > 0"_s },
        { u"ss_order"_s, u"orderid"_s, u"notarrivedlines"_s, u"ss_orderdetail"_s, u"count(*)"_s,
            u"d.useflag = 0 AND d.notqty > 0"_s },
        { u"st_inout"_s, u"inoutid"_s, u"linecount"_s, u"st_inoutdetail"_s, u"count(*)"_s, u"1 = 1"_s },
        { u"st_inout"_s, u"inoutid"_s, u"newestline"_s, u"st_inoutdetail"_s, u"COALESCE(max(d.inoutdetailid), 0)"_s,
            u"1 = 1"_s },
        { u"st_shortstock"_s, u"shortstockid"_s, u"openlines"_s, u"st_shortstockdetail"_s, u"count(*)"_s,
            u"d.qty > d.referqty"_s },
        { u"st_shortstock"_s, u"shortstockid"_s, u"newestopenline"_s, u"st_shortstockdetail"_s,
            u"COALESCE(max(d.shortstockdetailid), 0)"_s, u"d.qty > d.referqty"_s },
    };
    QStringList heads;
    for (const KeptByHead &head : kept) {
        const DataSet differ = db.select(
            u"SELECT h.%2, h.%3 FROM %1 h WHERE h.%3 <> (SELECT %6 FROM %4 d "
            "WHERE d.%2 = h.%2 AND %5)"_s.arg(head.heads, head.key, head.column, head.lines, head.counted, head.value));
        for (int row = 0; row < differ.rowCount(); ++row)
            heads << u"%1 %2 keeps %3 %4"_s.arg(
                head.heads, differ.value(row, 0).toString(), differ.value(row, 1).toString(), head.column);
    }
    return heads;
}

} // namespace

class KeptLineCountTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void randomWritesKeepEveryCount();
    void lostCountsAreCountedAgain();
    void linesOfAnOlderSetKeepWhatTheyAreCountedBy();
    void ordersOfAnOlderSetCountTheirLinesNotArrived_data();
    void ordersOfAnOlderSetCountTheirLinesNotArrived();
    void salesOrdersKeepTheirLinesNotArrived();
    void billsOfAnOlderSetKeepTheirLines_data();
    void billsOfAnOlderSetKeepTheirLines();
    void writersOfOneCountNeverWait();
    void linesToInstallArePagedFromWhatTheyKeep_data();
    void linesToInstallArePagedFromWhatTheyKeep();
    void otherConditionsAreCountedRowByRow_data();
    void otherConditionsAreCountedRowByRow();
    void testsOfTheLinesAreHeldOnlyWhereAllAre_data();
    void testsOfTheLinesAreHeldOnlyWhereAllAre();

private:
    QVariant amount(int units) const;
    // Each of the family's conditions, with and without an empty keyword, whose kept count differs from the rows of
    // the view, or that was not read from the kept counts.
    // `keywords`: and the counts and first pages of keywords that find some rows.
    QStringList countsThatDiffer(const LineFamily &family, Database &db, bool keywords = true);
    // Each of the family's conditions whose pages read the keys of the lines a kept count counts, whose pages and count
    // differ from those of the view's rows read one by one, or whose pages were not read from the kept columns.
    QStringList pagesThatDiffer(const LineFamily &family, Database &db);
    // The heads whose count of their lines (a purchase or sales order's lines in use not yet all arrived, an in/out
    // bill's lines, a shortage request's lines not yet all quoted) differs from their lines read one by one.
    QStringList headCountsThatDiffer() { return keptHeadCountsDiffer(m_db); }
    void write(const LineFamily &family, QRandomGenerator &random, int *nextKey);
    // An installation bill saved, audited, reversed, deleted or quoting another line, or a goods' flag changed.
    void writeInstallOrGoods(QRandomGenerator &random, int *nextKey);

    QTemporaryDir m_dir;
    ConnectionSettings m_settings;
    Database m_db;
};

void KeptLineCountTest::initTestCase()
{
    QString reason;
    if (!TestBackend::available(&reason))
        QSKIP(qPrintable(reason));
    m_settings = TestBackend::settings(
        u"vtkept%1"_s.arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')), m_dir.path());
    TestBackend::createAccountSchema(m_settings);
    m_db.open(m_settings);
    Transaction transaction(m_db);
    AccountSchema::seed(m_db, u"计数帐套"_s);
    // A goods item and a customer with names, which a line may or may not name: a line naming neither, of a bill
    // without code, contact or remark, is one an empty keyword does not find.
    m_db.exec(u"INSERT INTO aa_goods (goodsid, tablecode, name, goodsflag) VALUES (9601, 'G1', '空调', 1), "
              "(9602, 'G2', '冰箱', 0)"_s);
    m_db.exec(u"INSERT INTO aa_company (companyid, tablecode, name, customer, provider) VALUES "
              "(9601, 'KH1', '客户甲', 1, 1)"_s);
    transaction.commit();
}

void KeptLineCountTest::cleanupTestCase()
{
    m_db.close();
    if (!m_settings.database.isEmpty())
        Database::drop(m_settings);
}

QVariant KeptLineCountTest::amount(int units) const
{
    return m_db.dialect() == SqlDialect::SQLite ? QVariant(units * 10000) : QVariant(units);
}

QStringList KeptLineCountTest::countsThatDiffer(const LineFamily &family, Database &db, bool keywords)
{
    const SqlFragmentTranslator translator(AccountSchema::catalog(), db.dialect(), Caller::server());
    QStringList differ;
    for (const QString &condition : family.conditions) {
        QStringList nonNull;
        for (const QString &field : family.keywordFields)
            nonNull.append(field + u" IS NOT NULL"_s);
        const QString plain = condition.isEmpty() || condition == u"1=1"_s ? u"1 = 1"_s : condition;
        for (const auto &[sent, read] : { std::pair { condition, plain },
                 std::pair { withKeyword(condition, family.keywordFields),
                     plain + u" AND ("_s + nonNull.join(u" OR "_s) + u')' } }) {
            const RenderedSql count = translator.count(family.view + u" a"_s, sent);
            const qlonglong kept = db.scalar(count.text, count.bindings, count.plan).toLongLong();
            // The rows as the picker lists them, by the same condition counted row by row.
            const RenderedSql listed = translator.count(family.view + u" a"_s, u"("_s + read + u") and not (1 = 0)"_s);
            const qlonglong rows = db.scalar(listed.text, listed.bindings, listed.plan).toLongLong();
            if (kept != rows || !count.text.contains(u"xt_linecount"_s) || listed.text.contains(u"xt_linecount"_s))
                differ.append(u"%1 [%2]: %3, rows %4"_s.arg(family.view, sent).arg(kept).arg(rows));
        }
        // A keyword that finds bills by their code (DJ1, DJ10…), one that finds lines by their other texts alone, and
        // one that finds both, some lines twice (the goods G1): where the bills keep their lines, the count sums them
        // over the bills found.
        for (const QString &keyword : keywords ? QStringList { u"DJ1"_s, u"备"_s, u"1"_s } : QStringList()) {
            const QString sent = withKeyword(condition, family.keywordFields, keyword);
            const RenderedSql count = translator.count(family.view + u" a"_s, sent);
            const qlonglong kept = db.scalar(count.text, count.bindings, count.plan).toLongLong();
            // Each like as the double negation of its "not like", which no key or kept count answers.
            QStringList everyRow;
            for (const QString &field : family.keywordFields)
                everyRow.append(u"not (a."_s + field + u" not like '%"_s + keyword + u"%')"_s);
            const RenderedSql listed = translator.count(
                family.view + u" a"_s, u"("_s + plain + u") and ("_s + everyRow.join(u" or "_s) + u')');
            const qlonglong rows = db.scalar(listed.text, listed.bindings, listed.plan).toLongLong();
            const QString perBill = keptPerBill(family.view);
            if (kept != rows || (!perBill.isEmpty() && !count.text.contains(u'.' + perBill))
                || (!perBill.isEmpty() && listed.text.contains(u'.' + perBill)))
                differ.append(
                    u"%1 [%2]: %3, rows %4"_s.arg(family.view, sent, QString::number(kept), QString::number(rows)));
            // The first page, newest first, which the bills' newest lines choose the bills of, as every row gives it.
            const auto firstPage = [&](const QString &condition, int size) {
                const RenderedSql page
                    = translator.page(family.view + u" a"_s, family.lineKey, condition, family.lineKey + u" desc"_s,
                        size, PageSeek { .keyColumn = family.lineKey, .backward = false, .boundKey = std::nullopt });
                if (!keptPerBill(family.view).isEmpty() && condition == sent && !page.text.contains(u".newest"_s))
                    differ.append(u"%1 [%2]: the page reads no bill's newest line"_s.arg(family.view, sent));
                const DataSet rows = db.select(page.text, page.bindings, page.columns, page.plan);
                QStringList keys;
                for (int row = 0; row < rows.rowCount(); ++row)
                    keys << rows.value(row, 0).toString();
                return keys.join(u' ');
            };
            for (const int size : { 1, 3 }) {
                const QString page = firstPage(sent, size);
                const QString everyRowPage
                    = firstPage(u"("_s + plain + u") and ("_s + everyRow.join(u" or "_s) + u')', size);
                if (page != everyRowPage)
                    differ.append(u"%1 [%2]: page %3, rows %4"_s.arg(family.view, sent, page, everyRowPage));
            }
        }
    }
    return differ;
}

QStringList KeptLineCountTest::pagesThatDiffer(const LineFamily &family, Database &db)
{
    const SqlFragmentTranslator translator(AccountSchema::catalog(), db.dialect(), Caller::server());
    const QString view = family.view + u" a"_s;
    QStringList differ;
    for (const QString &condition : family.conditions) {
        // The lines to install, which the picker pages through from what each line keeps.
        if (!condition.contains(u"is_install"_s))
            continue;
        const QString kept = keyedPagesAndCount(db, translator, view, family.lineKey, condition);
        const QString rows
            = keyedPagesAndCount(db, translator, view, family.lineKey, u"("_s + condition + u") and not (1 = 0)"_s);
        const RenderedSql page
            = translator.select(view, u"a."_s + family.lineKey, condition, family.lineKey + u" desc"_s, 2, 0);
        if (kept != rows || !page.text.contains(u"installbills"_s))
            differ.append(u"%1 [%2]:\n%3\nrows:\n%4"_s.arg(family.view, condition, kept, rows));
    }
    return differ;
}

// One write of the family's lines or heads, as saves, audits, reversals, deletes and quoting bills make them, now
// and then several rows at once or a head's lines left without it.
void KeptLineCountTest::write(const LineFamily &family, QRandomGenerator &random, int *nextKey)
{
    const auto some = [&](const QString &table, const QString &key) {
        const int rows = m_db.scalar(u"SELECT count(*) FROM "_s + table).toInt();
        return m_db.scalar(u"SELECT %2 FROM %1 ORDER BY %2 LIMIT 1 OFFSET ?"_s.arg(table, key),
            { int(random.bounded(quint32(std::max(rows, 1)))) });
    };
    const QVariant head = some(family.heads, family.headKey);
    const QVariant line = some(family.lines, family.lineKey);
    const auto code = [&]() { return random.bounded(3) == 0 ? QVariant() : QVariant(u"DJ%1"_s.arg(*nextKey)); };
    switch (random.bounded(12)) {
    case 0:
    case 1: { // a new bill, pending, with up to three lines
        const int bill = (*nextKey)++;
        QString columns = family.headKey + u", billcode, billdate, billstate"_s;
        QString values = u"?, ?, '2026-11-01', 0"_s;
        QVariantList bound { bill, code() };
        for (const QString &flag : family.headFlags) {
            columns += u", "_s + flag;
            values += u", ?"_s;
            bound << int(random.bounded(2));
        }
        m_db.exec(u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(family.heads, columns, values), bound);
        for (int lines = int(random.bounded(4)); lines > 0; --lines) {
            QString lineColumns = family.lineKey + u", "_s + family.lineHead + u", goodsid, qty, remark"_s;
            QString lineValues = u"?, ?, ?, ?, ?"_s;
            const int qty = 1 + int(random.bounded(3));
            const quint32 goods = random.bounded(3);
            QVariantList lineBound { (*nextKey)++, bill, goods == 2 ? QVariant() : QVariant(9601 + goods), amount(qty),
                random.bounded(2) ? QVariant(u"备注"_s) : QVariant() };
            for (const QString &quantity : family.quantities) {
                lineColumns += u", "_s + quantity;
                lineValues += u", ?"_s;
                lineBound << amount(quantity == u"notqty"_s ? qty : int(random.bounded(quint32(qty + 1))));
            }
            for (const QString &flag : family.lineFlags) {
                lineColumns += u", "_s + flag;
                lineValues += u", ?"_s;
                lineBound << int(random.bounded(2));
            }
            m_db.exec(u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(family.lines, lineColumns, lineValues), lineBound);
        }
        break;
    }
    case 2: // audited or taken back
        m_db.exec(
            u"UPDATE %1 SET billstate = 1 - billstate WHERE %2 = ?"_s.arg(family.heads, family.headKey), { head });
        break;
    case 3: // several bills audited or taken back in one statement
        m_db.exec(u"UPDATE %1 SET billstate = ? WHERE %2 % 3 = ?"_s.arg(family.heads, family.headKey),
            { int(random.bounded(2)), int(random.bounded(3)) });
        break;
    case 4: { // a quoting bill takes or gives back quantities of a line
        if (family.quantities.isEmpty())
            break;
        const QString quantity = family.quantities.at(int(random.bounded(qsizetype(family.quantities.size()))));
        m_db.exec(u"UPDATE %1 SET %2 = CASE WHEN %2 > 0 AND ? = 0 THEN %2 - ? ELSE %2 + ? END WHERE %3 = ?"_s.arg(
                      family.lines, quantity, family.lineKey),
            { int(random.bounded(2)), amount(1), amount(1), line });
        break;
    }
    case 5: // a line's quantity edited
        m_db.exec(u"UPDATE %1 SET qty = ? WHERE %2 = ?"_s.arg(family.lines, family.lineKey),
            { amount(int(random.bounded(4))), line });
        break;
    case 6: { // a flag of the line or of the head turned
        if (!family.lineFlags.isEmpty() && random.bounded(2)) {
            m_db.exec(u"UPDATE %1 SET %2 = 1 - %2 WHERE %3 = ?"_s.arg(family.lines,
                          family.lineFlags.at(int(random.bounded(qsizetype(family.lineFlags.size())))), family.lineKey),
                { line });
        } else if (!family.headFlags.isEmpty()) {
            m_db.exec(u"UPDATE %1 SET %2 = 1 - %2 WHERE %3 = ?"_s.arg(
                          family.heads, family.headFlags.constFirst(), family.headKey),
                { head });
        }
        break;
    }
    case 7: // the bill's code, which an empty keyword finds it by, given or cleared
        m_db.exec(u"UPDATE %1 SET billcode = ? WHERE %2 = ?"_s.arg(family.heads, family.headKey), { code(), head });
        break;
    case 8: // a line moved to another bill, or its remark changed
        if (random.bounded(2) && !head.isNull()) {
            m_db.exec(u"UPDATE %1 SET %2 = ? WHERE %3 = ?"_s.arg(family.lines, family.lineHead, family.lineKey),
                { head, line });
        } else {
            m_db.exec(u"UPDATE %1 SET remark = ? WHERE %2 = ?"_s.arg(family.lines, family.lineKey),
                { random.bounded(2) ? QVariant(u"改"_s) : QVariant(), line });
        }
        break;
    case 9: // a line deleted
        m_db.exec(u"DELETE FROM %1 WHERE %2 = ?"_s.arg(family.lines, family.lineKey), { line });
        break;
    case 10: { // a bill deleted, its lines first or after it
        const QString lines = u"DELETE FROM %1 WHERE %2 = ?"_s.arg(family.lines, family.lineHead);
        const QString bill = u"DELETE FROM %1 WHERE %2 = ?"_s.arg(family.heads, family.headKey);
        const bool linesFirst = random.bounded(2);
        m_db.exec(linesFirst ? lines : bill, { head });
        m_db.exec(linesFirst ? bill : lines, { head });
        break;
    }
    default: { // a head deleted alone, and made again later over the lines it left
        if (head.isNull())
            break;
        Transaction made(m_db);
        const QVariant state
            = m_db.scalar(u"SELECT billstate FROM %1 WHERE %2 = ?"_s.arg(family.heads, family.headKey), { head });
        m_db.exec(u"DELETE FROM %1 WHERE %2 = ?"_s.arg(family.heads, family.headKey), { head });
        if (random.bounded(2)) {
            m_db.exec(u"INSERT INTO %1 (%2, billcode, billdate, billstate) VALUES (?, ?, '2026-11-02', ?)"_s.arg(
                          family.heads, family.headKey),
                { head, code(), state });
        }
        if (random.bounded(4) == 0)
            break; // rolled back
        made.commit();
        break;
    }
    }
}

void KeptLineCountTest::writeInstallOrGoods(QRandomGenerator &random, int *nextKey)
{
    const auto some = [&](const QString &table, const QString &key) {
        const int rows = m_db.scalar(u"SELECT count(*) FROM "_s + table).toInt();
        return m_db.scalar(u"SELECT %2 FROM %1 ORDER BY %2 LIMIT 1 OFFSET ?"_s.arg(table, key),
            { int(random.bounded(quint32(std::max(rows, 1)))) });
    };
    const QVariant line = some(u"ss_saledetail"_s, u"saledetailid"_s);
    const QVariant install = some(u"is_install"_s, u"installid"_s);
    switch (random.bounded(5)) {
    case 0:
    case 1: // an installation bill saved quoting a line (or a bill of another kind)
        m_db.exec(u"INSERT INTO is_install (installid, billcode, billstate, referbilltype, referbillid) VALUES "
                  "(?, ?, 0, ?, ?)"_s,
            { (*nextKey)++, u"AZ%1"_s.arg(*nextKey), random.bounded(4) == 0 ? 2 : 1, line.isNull() ? 0 : line });
        break;
    case 2: // audited or reversed, which moves nothing, or made to quote another line
        if (random.bounded(2)) {
            m_db.exec(u"UPDATE is_install SET billstate = 2 - billstate WHERE installid = ?"_s, { install });
        } else {
            m_db.exec(
                u"UPDATE is_install SET referbillid = ? WHERE installid = ?"_s, { line.isNull() ? 0 : line, install });
        }
        break;
    case 3: // deleted
        m_db.exec(u"DELETE FROM is_install WHERE installid = ?"_s, { install });
        break;
    default: // a goods item no longer installed, or installed again
        m_db.exec(
            u"UPDATE aa_goods SET goodsflag = 1 - goodsflag WHERE goodsid = ?"_s, { 9601 + int(random.bounded(2)) });
        break;
    }
}

// Every count is that of the rows after every write.
void KeptLineCountTest::randomWritesKeepEveryCount()
{
    // A failure names its seed; VELTRA_TEST_SEED runs that sequence again.
    const quint32 seed = qEnvironmentVariableIsSet("VELTRA_TEST_SEED") ? qgetenv("VELTRA_TEST_SEED").toUInt()
                                                                       : QRandomGenerator::global()->generate();
    qInfo() << "random line writes, seed" << seed;
    QRandomGenerator random(seed);
    int nextKey = 1;
    for (int step = 0; step < 400; ++step) {
        const LineFamily &family = families().at(int(random.bounded(qsizetype(families().size()))));
        if (&family == &families().constFirst() && random.bounded(3) == 0)
            writeInstallOrGoods(random, &nextKey);
        else
            write(family, random, &nextKey);
        const QStringList differ
            = countsThatDiffer(family, m_db, step % 4 == 0) + headCountsThatDiffer() + pagesThatDiffer(family, m_db);
        QVERIFY2(differ.isEmpty(), qPrintable(u"seed %1, step %2: %3"_s.arg(seed).arg(step).arg(differ.join(u"; "_s))));
    }
    for (const LineFamily &family : families()) {
        const QStringList differ = countsThatDiffer(family, m_db) + pagesThatDiffer(family, m_db);
        QVERIFY2(differ.isEmpty(), qPrintable(differ.join(u"; "_s)));
    }
}

// A count lost is counted from the rows when the schema is brought up to date; one that is there is left as it is.
void KeptLineCountTest::lostCountsAreCountedAgain()
{
    const LineFamily &sales = families().constFirst();
    Transaction lost(m_db);
    m_db.exec(
        u"INSERT INTO ss_sale (saleid, billcode, billdate, billstate) VALUES (9701, 'XS9701', '2026-11-03', 1)"_s);
    m_db.exec(u"INSERT INTO ss_saledetail (saledetailid, saleid, qty) VALUES (9701, 9701, ?)"_s, { amount(2) });
    m_db.exec(u"DELETE FROM xt_linecount WHERE countname LIKE 'sale%'"_s);
    AccountSchema::evolve(m_db);
    lost.commit();
    const QStringList differ = countsThatDiffer(sales, m_db);
    QVERIFY2(differ.isEmpty(), qPrintable(differ.join(u"; "_s)));
    const qlonglong returns
        = m_db.scalar(u"SELECT sum(linecount) FROM xt_linecount WHERE countname = 'sale_return'"_s).toLongLong();
    AccountSchema::evolve(m_db);
    QCOMPARE(m_db.scalar(u"SELECT sum(linecount) FROM xt_linecount WHERE countname = 'sale_return'"_s).toLongLong(),
        returns);
}

// A set whose sales lines do not yet keep their installation bills and goods' flag gets both, as the rows hold them,
// when its schema is brought up to date, and the counts that read them agree with the rows.
void KeptLineCountTest::linesOfAnOlderSetKeepWhatTheyAreCountedBy()
{
    const LineFamily &sales = families().constFirst();
    const QStringList kept { u"installbills"_s, u"goodsflag"_s };
    m_db.exec(u"INSERT INTO ss_sale (saleid, billcode, billdate, billstate, billtype) VALUES (9702, 'XS9702', "
              "'2026-11-03', 1, 0)"_s);
    m_db.exec(u"INSERT INTO ss_saledetail (saledetailid, saleid, goodsid, qty, outinqty, install) VALUES (9702, 9702, "
              "9601, ?, ?, 1)"_s,
        { amount(2), amount(1) });
    m_db.exec(u"INSERT INTO is_install (installid, billcode, billstate, referbilltype, referbillid) VALUES (9702, "
              "'AZ9702', 0, 1, 9702)"_s);
    if (m_db.dialect() == SqlDialect::SQLite) {
        // SQLite takes a column out only where no trigger or index names it.
        const DataSet named = m_db.select(u"SELECT type, name FROM sqlite_master WHERE type IN ('trigger', 'index') "
                                          "AND (sql LIKE '%installbills%' OR sql LIKE '%goodsflag%')"_s);
        for (int row = 0; row < named.rowCount(); ++row)
            m_db.exec(u"DROP %1 %2"_s.arg(named.value(row, 0).toString().toUpper(), named.value(row, 1).toString()));
        for (const QString &column : kept)
            m_db.exec(u"ALTER TABLE ss_saledetail DROP COLUMN "_s + column);
    } else {
        for (const QString &column : kept)
            m_db.exec(u"ALTER TABLE ss_saledetail DROP COLUMN %1 CASCADE"_s.arg(column));
    }
    m_db.exec(u"DELETE FROM xt_linecount WHERE countname IN ('sale_install_sold', 'sale_install_issued', "
              "'sale_repair')"_s);
    AccountSchema::evolve(m_db);
    QCOMPARE(m_db.scalar(u"SELECT count(*) FROM ss_saledetail l WHERE installbills <> (SELECT count(*) FROM "
                         "is_install aa WHERE aa.referbilltype = 1 AND aa.referbillid = l.saledetailid) OR "
                         "COALESCE(goodsflag, -1) <> COALESCE((SELECT g.goodsflag FROM aa_goods g WHERE g.goodsid = "
                         "l.goodsid), -1)"_s)
                 .toInt(),
        0);
    const QStringList differ = countsThatDiffer(sales, m_db) + pagesThatDiffer(sales, m_db);
    QVERIFY2(differ.isEmpty(), qPrintable(differ.join(u"; "_s)));
    // And they are kept as before.
    m_db.exec(u"UPDATE aa_goods SET goodsflag = 1 - goodsflag WHERE goodsid = 9601"_s);
    m_db.exec(u"DELETE FROM is_install WHERE installid = 9702"_s);
    const QStringList moved = countsThatDiffer(sales, m_db) + pagesThatDiffer(sales, m_db);
    QVERIFY2(moved.isEmpty(), qPrintable(moved.join(u"; "_s)));
}

// Two sessions save and audit lines of one count at once: neither waits for the other's commit, and the count is
// that of the committed rows.
void KeptLineCountTest::writersOfOneCountNeverWait()
{
    if (m_db.dialect() == SqlDialect::SQLite)
        QSKIP("SQLite has one writer at a time");
    const LineFamily &shortage = families().at(1);
    Database first;
    Database second;
    first.open(m_settings);
    second.open(m_settings);
    first.exec(u"SET lock_timeout = '5s'"_s);
    second.exec(u"SET lock_timeout = '5s'"_s);
    const auto bill = [this](Database &db, int id, int state) {
        db.exec(u"INSERT INTO st_shortstock (shortstockid, billcode, billdate, billstate) VALUES (?, ?, "
                "'2026-11-04', ?)"_s,
            { id, u"QJ%1"_s.arg(id), state });
        db.exec(u"INSERT INTO st_shortstockdetail (shortstockdetailid, shortstockid, qty) VALUES (?, ?, ?), "
                "(?, ?, ?)"_s,
            { id, id, amount(2), id + 1, id, amount(1) });
    };
    Transaction one(first);
    bill(first, 9801, 1);
    Transaction other(second);
    bill(second, 9811, 0);
    second.exec(u"UPDATE st_shortstock SET billstate = 1 WHERE shortstockid = 9811"_s);
    first.exec(u"UPDATE st_shortstockdetail SET referqty = qty WHERE shortstockdetailid = 9802"_s);
    other.commit();
    bill(first, 9821, 1);
    one.commit();
    const QStringList differ = countsThatDiffer(shortage, m_db);
    QVERIFY2(differ.isEmpty(), qPrintable(differ.join(u"; "_s)));
    QVERIFY(m_db.scalar(u"SELECT count(*) FROM xt_linecount WHERE countname = 'shortage_open'"_s).toInt() <= 3);
}

void KeptLineCountTest::linesToInstallArePagedFromWhatTheyKeep_data()
{
    QTest::addColumn<int>("qty");
    QTest::addColumn<int>("outinqty");
    QTest::addColumn<int>("installs"); // installation bills quoting the line
    QTest::addColumn<int>("otherInstalls"); // installation bills quoting a bill of another kind under its key
    QTest::addColumn<int>("goodsflag");
    QTest::addColumn<int>("billstate");
    QTest::addColumn<bool>("toInstallSold"); // listed against the pieces sold
    QTest::addColumn<bool>("toInstallIssued"); // listed against the pieces issued
    QTest::newRow("none installed") << 2 << 1 << 0 << 0 << 1 << 1 << true << true;
    QTest::newRow("as many installed as issued") << 2 << 1 << 1 << 0 << 1 << 1 << true << false;
    QTest::newRow("as many installed as sold") << 2 << 2 << 2 << 0 << 1 << 1 << false << false;
    QTest::newRow("installed on bills of another kind") << 1 << 1 << 0 << 2 << 1 << 1 << true << true;
    QTest::newRow("goods no longer installed") << 1 << 1 << 0 << 0 << 0 << 1 << false << false;
    QTest::newRow("a bill not audited") << 1 << 1 << 0 << 0 << 1 << 0 << false << false;
}

// The pages of lines to install (and their count) are those of the view's rows read one by one, and list a line by
// its installation bills, its goods' flag and its bill's state.
void KeptLineCountTest::linesToInstallArePagedFromWhatTheyKeep()
{
    QFETCH(int, qty);
    QFETCH(int, outinqty);
    QFETCH(int, installs);
    QFETCH(int, otherInstalls);
    QFETCH(int, goodsflag);
    QFETCH(int, billstate);
    QFETCH(bool, toInstallSold);
    QFETCH(bool, toInstallIssued);
    const LineFamily &sales = families().constFirst();
    Transaction written(m_db); // never committed
    m_db.exec(u"INSERT INTO aa_goods (goodsid, tablecode, name, goodsflag) VALUES (9901, 'G9901', '热水器', ?)"_s,
        { goodsflag });
    m_db.exec(u"INSERT INTO ss_sale (saleid, billcode, billdate, billstate, billtype) VALUES (9901, 'XS9901', "
              "'2026-11-05', ?, 0)"_s,
        { billstate });
    // The line between others of the bill, whose pages it falls inside.
    for (int line = 9901; line <= 9905; ++line) {
        m_db.exec(u"INSERT INTO ss_saledetail (saledetailid, saleid, goodsid, qty, outinqty, install) VALUES (?, "
                  "9901, ?, ?, ?, 1)"_s,
            { line, line == 9903 ? 9901 : 9601, amount(line == 9903 ? qty : 3), amount(line == 9903 ? outinqty : 3) });
    }
    for (int bill = 0; bill < installs + otherInstalls; ++bill) {
        m_db.exec(u"INSERT INTO is_install (installid, billcode, billstate, referbilltype, referbillid) VALUES (?, ?, "
                  "0, ?, 9903)"_s,
            { 9901 + bill, u"AZ%1"_s.arg(9901 + bill), bill < installs ? 1 : 2 });
    }
    const QStringList differ = pagesThatDiffer(sales, m_db);
    QVERIFY2(differ.isEmpty(), qPrintable(differ.join(u"; "_s)));
    const SqlFragmentTranslator translator(AccountSchema::catalog(), m_db.dialect(), Caller::server());
    for (const auto &[condition, listed] : { std::pair { sales.conditions.at(3), toInstallSold },
             std::pair { sales.conditions.at(4), toInstallIssued } }) {
        const RenderedSql page = translator.page(sales.view + u" a"_s, u"a.saledetailid"_s, condition,
            u"saledetailid desc"_s, 2, { u"saledetailid"_s, false, 9904 });
        const DataSet rows = m_db.select(page.text, page.bindings, {}, page.plan);
        QCOMPARE(rows.rowCount() > 0 && rows.value(0, 0).toInt() == 9903, listed);
    }
}

void KeptLineCountTest::otherConditionsAreCountedRowByRow_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("condition");
    QTest::newRow("a part of the condition") << u"v_ss_sale_select1"_s << u"qty>referqty"_s;
    QTest::newRow("another comparison") << u"v_ss_sale_select1"_s << u"qty>=referqty and billtype=0"_s;
    QTest::newRow("another value") << u"v_ss_sale_select1"_s << u"qty>referqty and billtype=2"_s;
    QTest::newRow("or-ed") << u"v_ss_sale_select1"_s << u"qty>referqty or billtype=0"_s;
    QTest::newRow("a keyword") << u"v_st_shortstock_select1"_s
                               << u"qty>referqty and (a.billcode like '%QJ%' or a.by_goodsname like '%QJ%')"_s;
    QTest::newRow("an empty keyword and another term")
        << u"v_st_inout_select1"_s << u"billtype=0 and (a.billcode like '%%' or a.remark like '%%') and qty>0"_s;
    QTest::newRow("another relation's column") << u"v_st_inout_select1"_s << u"b.billtype=0"_s;
    QTest::newRow("a term on the order lines") << u"v_pp_order_select1"_s << u"notqty>1"_s;
    QTest::newRow("installation bills of another kind")
        << u"v_ss_sale_select1"_s
        << u"billtype=0 and install=1 and by_goodsflag=1 and qty>(select count(1) from is_install aa where "
           "aa.referbilltype=2 and aa.referbillid=a.saledetailid)"_s;
    QTest::newRow("installation bills of another line")
        << u"v_ss_sale_select1"_s
        << u"billtype=0 and install=1 and by_goodsflag=1 and qty>(select count(1) from is_install aa where "
           "aa.referbilltype=1 and aa.referbillid=a.saleid)"_s;
}

// What the kept counts do not answer is counted from the rows, and gives what the rows give.
void KeptLineCountTest::otherConditionsAreCountedRowByRow()
{
    QFETCH(QString, view);
    QFETCH(QString, condition);
    const SqlFragmentTranslator translator(AccountSchema::catalog(), m_db.dialect(), Caller::server());
    RenderedSql count;
    try {
        count = translator.count(view + u" a"_s, condition);
    } catch (const FragmentRefused &) {
        // A column of no relation the fragment reads.
        QVERIFY(condition.startsWith(u"b."_s));
        return;
    }
    QVERIFY(!condition.startsWith(u"b."_s));
    QVERIFY2(!count.text.contains(u"xt_linecount"_s), qPrintable(count.text));
    QVERIFY(m_db.scalar(count.text, count.bindings, count.plan).isValid());
}

VELTRA_TEST_CLASS(KeptLineCountTest)
// A set whose purchase or sales orders do not yet count their lines not yet arrived gets the counts, as the lines hold
// them, when its schema is brought up to date, and they are kept as before.
void KeptLineCountTest::ordersOfAnOlderSetCountTheirLinesNotArrived_data()
{
    QTest::addColumn<QString>("heads");
    QTest::addColumn<QString>("lines");
    QTest::newRow("purchase orders") << u"pp_order"_s << u"pp_orderdetail"_s;
    QTest::newRow("sales orders") << u"ss_order"_s << u"ss_orderdetail"_s;
}

void KeptLineCountTest::ordersOfAnOlderSetCountTheirLinesNotArrived()
{
    QFETCH(QString, heads);
    QFETCH(QString, lines);
    m_db.exec(u"INSERT INTO %1 (orderid, billcode, billdate, billstate, revdate) VALUES (9703, 'CD9703', "
              "'2026-11-03', 1, '2026-11-20'), (9704, 'CD9704', '2026-11-03', 1, '2026-11-20')"_s.arg(heads));
    // Two lines to come, one arrived and one no longer in use; the other order's line arrived.
    m_db.exec(u"INSERT INTO %1 (orderdetailid, orderid, qty, notqty, useflag) VALUES (9703, 9703, ?, ?, 0), "
              "(9704, 9703, ?, ?, 0), (9705, 9703, ?, 0, 0), (9706, 9703, ?, ?, 1), (9707, 9704, ?, 0, 0)"_s.arg(lines),
        { amount(2), amount(2), amount(3), amount(1), amount(1), amount(4), amount(4), amount(5) });
    if (m_db.dialect() == SqlDialect::SQLite) {
        // SQLite takes a column out only where no trigger names it.
        const DataSet triggers
            = m_db.select(u"SELECT name FROM sqlite_master WHERE type = 'trigger' AND tbl_name IN (?, ?) AND sql LIKE "
                          "'%notarrivedlines%'"_s,
                { heads, lines });
        for (int row = 0; row < triggers.rowCount(); ++row)
            m_db.exec(u"DROP TRIGGER "_s + triggers.value(row, 0).toString());
        m_db.exec(u"ALTER TABLE %1 DROP COLUMN notarrivedlines"_s.arg(heads));
    } else {
        m_db.exec(u"ALTER TABLE %1 DROP COLUMN notarrivedlines CASCADE"_s.arg(heads));
    }
    AccountSchema::evolve(m_db);
    QCOMPARE(headCountsThatDiffer(), QStringList());
    QCOMPARE(m_db.scalar(u"SELECT notarrivedlines FROM %1 WHERE orderid = 9703"_s.arg(heads)).toInt(), 2);
    // A line arrives in full, and the other order's line is taken back.
    m_db.exec(u"UPDATE %1 SET notqty = 0 WHERE orderdetailid = 9703"_s.arg(lines));
    m_db.exec(u"UPDATE %1 SET notqty = ? WHERE orderdetailid = 9707"_s.arg(lines), { amount(1) });
    QCOMPARE(headCountsThatDiffer(), QStringList());
    QCOMPARE(m_db.scalar(u"SELECT notarrivedlines FROM %1 WHERE orderid = 9703"_s.arg(heads)).toInt(), 1);
    m_db.exec(u"DELETE FROM %1 WHERE orderid IN (9703, 9704)"_s.arg(lines));
    m_db.exec(u"DELETE FROM %1 WHERE orderid IN (9703, 9704)"_s.arg(heads));
}

// A set whose in/out bills or shortage requests do not yet keep their lines (their count and newest) gets them, as
// the lines hold them, when its schema is brought up to date, and they are kept as before.
void KeptLineCountTest::billsOfAnOlderSetKeepTheirLines_data()
{
    QTest::addColumn<QString>("heads");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QString>("lineKey");
    QTest::addColumn<QStringList>("kept");
    QTest::newRow("in/out bills") << u"st_inout"_s << u"inoutid"_s << u"st_inoutdetail"_s << u"inoutdetailid"_s
                                  << QStringList { u"linecount"_s, u"newestline"_s };
    QTest::newRow("shortage requests") << u"st_shortstock"_s << u"shortstockid"_s << u"st_shortstockdetail"_s
                                       << u"shortstockdetailid"_s
                                       << QStringList { u"openlines"_s, u"newestopenline"_s };
}

void KeptLineCountTest::billsOfAnOlderSetKeepTheirLines()
{
    QFETCH(QString, heads);
    QFETCH(QString, key);
    QFETCH(QString, lines);
    QFETCH(QString, lineKey);
    QFETCH(QStringList, kept);
    m_db.exec(u"INSERT INTO %1 (%2, billcode, billdate, billstate) VALUES (9803, 'JL9803', '2026-11-03', 1), "
              "(9804, 'JL9804', '2026-11-03', 1)"_s.arg(heads, key));
    m_db.exec(u"INSERT INTO %1 (%2, %3, qty) VALUES (9803, 9803, ?), (9804, 9803, ?), (9805, 9804, ?)"_s.arg(
                  lines, lineKey, key),
        { amount(2), amount(1), amount(3) });
    if (m_db.dialect() == SqlDialect::SQLite) {
        // SQLite takes a column out only where no trigger names it.
        const DataSet triggers = m_db.select(u"SELECT name FROM sqlite_master WHERE type = 'trigger' AND tbl_name IN "
                                             "(?, ?) AND sql LIKE ?"_s,
            { heads, lines, u"%"_s + kept.constLast() + u"%"_s });
        for (int row = 0; row < triggers.rowCount(); ++row)
            m_db.exec(u"DROP TRIGGER "_s + triggers.value(row, 0).toString());
        for (const QString &column : kept)
            m_db.exec(u"ALTER TABLE %1 DROP COLUMN %2"_s.arg(heads, column));
    } else {
        for (const QString &column : kept)
            m_db.exec(u"ALTER TABLE %1 DROP COLUMN %2 CASCADE"_s.arg(heads, column));
    }
    AccountSchema::evolve(m_db);
    QCOMPARE(headCountsThatDiffer(), QStringList());
    QCOMPARE(m_db.scalar(u"SELECT %1 FROM %2 WHERE %3 = 9803"_s.arg(kept.constLast(), heads, key)).toInt(), 9804);
    // The newest line deleted, and a line moved to the other bill.
    m_db.exec(u"DELETE FROM %1 WHERE %2 = 9804"_s.arg(lines, lineKey));
    m_db.exec(u"UPDATE %1 SET %2 = 9804 WHERE %3 = 9803"_s.arg(lines, key, lineKey));
    QCOMPARE(headCountsThatDiffer(), QStringList());
    QCOMPARE(m_db.scalar(u"SELECT %1 FROM %2 WHERE %3 = 9803"_s.arg(kept.constFirst(), heads, key)).toInt(), 0);
    QCOMPARE(m_db.scalar(u"SELECT %1 FROM %2 WHERE %3 = 9804"_s.arg(kept.constLast(), heads, key)).toInt(), 9805);
    m_db.exec(u"DELETE FROM %1 WHERE %2 IN (9803, 9804)"_s.arg(lines, key));
    m_db.exec(u"DELETE FROM %1 WHERE %2 IN (9803, 9804)"_s.arg(heads, key));
}

// A sales order's count of its lines not yet arrived follows every write of its lines and of itself: lines saved
// several at once, arriving and taken back, taken out of use, moved to another order and deleted, and an order
// deleted alone and made again over the lines it left.
void KeptLineCountTest::salesOrdersKeepTheirLinesNotArrived()
{
    // A failure names its seed; VELTRA_TEST_SEED runs that sequence again.
    const quint32 seed = qEnvironmentVariableIsSet("VELTRA_TEST_SEED") ? qgetenv("VELTRA_TEST_SEED").toUInt()
                                                                       : QRandomGenerator::global()->generate();
    qInfo() << "random sales order writes, seed" << seed;
    QRandomGenerator random(seed);
    constexpr int firstOrder = 9801;
    constexpr int orders = 4;
    for (int order = firstOrder; order < firstOrder + orders; ++order)
        m_db.exec(u"INSERT INTO ss_order (orderid, billcode, billdate, billstate) VALUES (?, ?, '2026-11-03', 1)"_s,
            { order, u"DD%1"_s.arg(order) });
    int nextLine = 98001;
    const auto someLine = [&]() {
        const int lines = m_db.scalar(u"SELECT count(*) FROM ss_orderdetail WHERE orderdetailid >= 98001"_s).toInt();
        return m_db.scalar(u"SELECT orderdetailid FROM ss_orderdetail WHERE orderdetailid >= 98001 ORDER BY "
                           "orderdetailid LIMIT 1 OFFSET ?"_s,
            { int(random.bounded(quint32(std::max(lines, 1)))) });
    };
    const auto someOrder = [&]() { return firstOrder + int(random.bounded(quint32(orders))); };
    for (int step = 0; step < 120; ++step) {
        switch (random.bounded(6)) {
        case 0: { // two lines in one statement
            const int first = nextLine;
            nextLine += 2;
            m_db.exec(u"INSERT INTO ss_orderdetail (orderdetailid, orderid, qty, notqty, useflag) VALUES (?, ?, ?, ?, "
                      "?), (?, ?, ?, ?, ?)"_s,
                { first, someOrder(), amount(2), amount(int(random.bounded(3))), int(random.bounded(2)), first + 1,
                    someOrder(), amount(2), amount(int(random.bounded(3))), int(random.bounded(2)) });
            break;
        }
        case 1: // arriving, or taken back
            m_db.exec(u"UPDATE ss_orderdetail SET notqty = ? WHERE orderdetailid = ?"_s,
                { amount(int(random.bounded(3))), someLine() });
            break;
        case 2: // in or out of use
            m_db.exec(u"UPDATE ss_orderdetail SET useflag = 1 - useflag WHERE orderdetailid = ?"_s, { someLine() });
            break;
        case 3: // moved to another order
            m_db.exec(u"UPDATE ss_orderdetail SET orderid = ? WHERE orderdetailid = ?"_s, { someOrder(), someLine() });
            break;
        case 4:
            m_db.exec(u"DELETE FROM ss_orderdetail WHERE orderdetailid = ?"_s, { someLine() });
            break;
        case 5: { // an order deleted alone and made again over its lines
            const int order = someOrder();
            m_db.exec(u"DELETE FROM ss_order WHERE orderid = ?"_s, { order });
            m_db.exec(u"INSERT INTO ss_order (orderid, billcode, billdate, billstate) VALUES (?, ?, '2026-11-03', "
                      "1)"_s,
                { order, u"DD%1"_s.arg(order) });
            break;
        }
        }
        const QStringList differ = headCountsThatDiffer();
        QVERIFY2(differ.isEmpty(), qPrintable(u"seed %1, step %2: %3"_s.arg(seed).arg(step).arg(differ.join(u"; "_s))));
    }
    m_db.exec(u"DELETE FROM ss_orderdetail WHERE orderdetailid >= 98001"_s);
    m_db.exec(u"DELETE FROM ss_order WHERE orderid >= ?"_s, { firstOrder });
}

// A purchase order's kept count of lines not yet arrived stands in for its lines' tests only where the client's
// conditions hold every one of them among the tests they join by AND, whatever their spelling.
void KeptLineCountTest::testsOfTheLinesAreHeldOnlyWhereAllAre_data()
{
    QTest::addColumn<QStringList>("conditions");
    QTest::addColumn<bool>("held");
    const QString due = u"(convert(nvarchar,a.revdate,23)>='1900-01-01' and convert(nvarchar,a.revdate,23)<="
                        "convert(nvarchar,dateadd(d,3,getdate()),23))"_s;
    QTest::newRow("both, with the due date") << QStringList { u"b.useflag=0 and %1 and b.notqty>0"_s.arg(due) } << true;
    QTest::newRow("spelt otherwise, within brackets")
        << QStringList { u"B.UseFlag = 0 AND (a.billcode like 'CD%' and (NOTQTY > 0))"_s } << true;
    QTest::newRow("one in each condition") << QStringList { u"b.useflag=0"_s, u"b.notqty>0"_s } << true;
    QTest::newRow("one of them") << QStringList { u"b.notqty>0 and %1"_s.arg(due) } << false;
    QTest::newRow("either of them") << QStringList { u"b.useflag=0 or b.notqty>0"_s } << false;
    QTest::newRow("another quantity") << QStringList { u"b.useflag=0 and b.notqty>1"_s } << false;
    QTest::newRow("another comparison") << QStringList { u"b.useflag=0 and b.notqty>=0"_s } << false;
    QTest::newRow("another column") << QStringList { u"b.useflag=0 and b.qty>0"_s } << false;
    QTest::newRow("negated") << QStringList { u"b.useflag=0 and not (b.notqty>0)"_s } << false;
    QTest::newRow("under an or") << QStringList { u"(b.useflag=0 and b.notqty>0) or a.endflag=1"_s } << false;
    QTest::newRow("none") << QStringList { QString() } << false;
}

void KeptLineCountTest::testsOfTheLinesAreHeldOnlyWhereAllAre()
{
    QFETCH(QStringList, conditions);
    QFETCH(bool, held);
    const SqlFragmentTranslator translator(AccountSchema::catalog(), m_db.dialect(), Caller::server());
    QCOMPARE(translator.holdsTests(u"pp_order a JOIN pp_orderdetail b ON b.orderid = a.orderid"_s, conditions,
                 u"b.useflag = 0 AND b.notqty > 0"_s),
        held);
}

#include "tst_keptlinecounts.moc"
