// 选择产品 (the goods picker of the bills) over 10,000 and then 1,000,000 goods, driven headless against a real server
// on the backend the environment chooses (VELTRA_TEST_BACKEND, VELTRA_TEST_PG_SERVER): the time from each action to
// the drawn rows for opening with the first page and the paging buttons; for a spell code typed into the keyword box
// (which searches the code, name, spell code and seven more columns) that finds a few goods and one that finds many,
// with 下一页 of the latter; then picking a line by a double click (to the line drawn in 已选择) and 确定, which hands
// the lines back to the bill. Prints the figures; asserts nothing.
//   goodsbench [rows]      (default 1000000)

#include "AccountSchema.h"
#include "BenchSupport.h"
#include "ClientFixture.h"
#include "Database.h"
#include "FormBench.h"
#include "SchemaDdl.h"
#include "goods/Aa_goods_select1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// A word of a goods name with its spell code (the initials of its pinyin).
struct Word
{
    const char16_t *name;
    const char16_t *code;
};

// Goods i is part (i / 100 % 10) of appliance (i / 10 % 10) of brand (i % 10), its model number i / 1000.
constexpr Word brands[]
    = { { u"格力", u"gl" }, { u"美的", u"md" }, { u"海尔", u"he" }, { u"海信", u"hx" }, { u"长虹", u"ch" },
          { u"创维", u"cw" }, { u"奥克斯", u"aks" }, { u"志高", u"zg" }, { u"格兰仕", u"gls" }, { u"万和", u"wh" } };
constexpr Word appliances[] = { { u"空调", u"kt" }, { u"冰箱", u"bx" }, { u"洗衣机", u"xyj" }, { u"电视机", u"dsj" },
    { u"热水器", u"rsq" }, { u"油烟机", u"yyj" }, { u"燃气灶", u"rqz" }, { u"微波炉", u"wbl" }, { u"电饭煲", u"dfb" },
    { u"净水器", u"jsq" } };
constexpr Word parts[]
    = { { u"主板", u"zb" }, { u"压缩机", u"ysj" }, { u"遥控器", u"ykq" }, { u"电机", u"dj" }, { u"显示板", u"xsb" },
          { u"传感器", u"cgq" }, { u"电容", u"dr" }, { u"风扇", u"fs" }, { u"门封条", u"mft" }, { u"加热管", u"jrg" } };
constexpr int firstStore = 801; // 总仓, where the operator takes goods from; 分仓

// The rows (k, name, code) of a list of words.
QString valuesOf(const Word (&words)[10])
{
    QStringList rows;
    for (int k = 0; k < 10; ++k)
        rows << u"(%1, '%2', '%3')"_s.arg(k).arg(QString::fromUtf16(words[k].name), QString::fromUtf16(words[k].code));
    return u"VALUES "_s + rows.join(u", "_s);
}

// The spell code of goods i's name (without its model number).
QString initialsOf(int goods)
{
    return QString::fromUtf16(brands[goods % 10].code) + QString::fromUtf16(appliances[goods / 10 % 10].code)
        + QString::fromUtf16(parts[goods / 100 % 10].code);
}

// The goods table as the server declares it.
const SchemaDeclaration::Table &goodsTable()
{
    const auto &tables = AccountSchema::declaration().tables;
    return *std::find_if(tables.begin(), tables.end(),
        [](const SchemaDeclaration::Table &table) { return qstrcmp(table.name, "aa_goods") == 0; });
}

// Takes away what keeps the goods' search postings and text indexes row by row (a million rows would each write into
// every one of them): the postings tables, the row triggers that keep postings (on SQLite also the sort keys) and,
// on PostgreSQL, the GIN indexes. remakeGoodsUpkeep() builds them again from the rows.
void dropGoodsUpkeep(Database &set)
{
    const SchemaDeclaration::Table &goods = goodsTable();
    if (set.dialect() == SqlDialect::SQLite) {
        const DataSet triggers
            = set.select(u"SELECT name FROM sqlite_master WHERE type = 'trigger' AND tbl_name = 'aa_goods'"_s);
        for (int row = 0; row < triggers.rowCount(); ++row)
            set.exec(u"DROP TRIGGER %1"_s.arg(triggers.value(row, 0).toString()));
        for (const SchemaDdl::SearchPostings &postings : SchemaDdl::searchPostings(goods))
            set.exec(u"DROP TABLE IF EXISTS %1"_s.arg(postings.name));
        return;
    }
    // Row triggers that run after the write keep the postings; the one before it computes the sort keys and stays.
    const DataSet triggers = set.select(u"SELECT tgname FROM pg_trigger WHERE tgrelid = 'aa_goods'::regclass "
                                        "AND NOT tgisinternal AND (tgtype & 1) = 1 AND (tgtype & 2) = 0"_s);
    for (int row = 0; row < triggers.rowCount(); ++row)
        set.exec(u"DROP TRIGGER %1 ON aa_goods"_s.arg(triggers.value(row, 0).toString()));
    for (const SchemaDdl::SearchPostings &postings : SchemaDdl::postgresSearchPostings(goods))
        set.exec(u"DROP TABLE IF EXISTS %1"_s.arg(postings.name));
    const DataSet indexes = set.select(
        u"SELECT indexname FROM pg_indexes WHERE tablename = 'aa_goods' AND indexdef LIKE '% USING gin %'"_s);
    for (int row = 0; row < indexes.rowCount(); ++row)
        set.exec(u"DROP INDEX %1"_s.arg(indexes.value(row, 0).toString()));
}

// Builds what dropGoodsUpkeep() took away as the server does when it brings an account set up to its declarations:
// the postings filled from the rows in one statement each, the triggers and indexes made again.
void remakeGoodsUpkeep(Database &set)
{
    if (set.dialect() == SqlDialect::SQLite)
        set.exec(SchemaDdl::fillSortKeys(goodsTable()));
    else
        set.exec(u"SET maintenance_work_mem = '1GB'"_s);
    AccountSchema::evolve(set);
}

// Goods 1..count (codes CP1000001…, names such as 格力空调压缩机, spell codes glktysj plus the model number, models
// GL-…) under their appliance's category with their brand, every 50th stopped; every fourth has stock in 总仓.
void fillGoods(const ServerProcess &server, int count)
{
    Database set;
    set.open(server.sampleAccountSet());
    // The postings of a million rows are filled in the order of their grams, their indexes built after: in memory.
    if (set.dialect() == SqlDialect::SQLite)
        set.exec(u"PRAGMA cache_size = -2000000"_s);
    Transaction transaction(set);
    dropGoodsUpkeep(set);
    for (const char16_t *table :
        { u"aa_partstore", u"aa_staffstore", u"aa_goods", u"aa_goodstype", u"aa_brand", u"aa_unit", u"aa_store" })
        set.exec(u"DELETE FROM "_s + QString::fromUtf16(table));
    for (int k = 0; k < 10; ++k) {
        set.exec(u"INSERT INTO aa_goodstype (goodstypeid, name, levelcode) VALUES (?, ?, ?)"_s,
            { 1 + k, QString::fromUtf16(appliances[k].name), u"%1"_s.arg(1 + k, 3, 10, QChar(u'0')) });
        set.exec(u"INSERT INTO aa_brand (brandid, name, namecode) VALUES (?, ?, ?)"_s,
            { 1 + k, QString::fromUtf16(brands[k].name), QString::fromUtf16(brands[k].code) });
    }
    set.exec(u"INSERT INTO aa_unit (unitid, name, namecode) VALUES (1, '个', 'g')"_s);
    set.exec(
        u"INSERT INTO aa_store (storeid, name, typeflag1, typeflag2) VALUES (?, '总仓', 0, 0), (?, '分仓', 0, 0)"_s,
        { firstStore, firstStore + 1 });
    set.exec(u"INSERT INTO aa_staffstore (staffstoreid, staffid, storeid, defaultflag) VALUES (1, ?, ?, 1)"_s,
        { formBenchAdministrator, firstStore });
    const QString unit = amountLiteral(set, 1);
    set.exec(
        u"INSERT INTO aa_goods (goodsid, tablecode, name, namecode, goodstypeid, goodsflag, goodsmodal, unitid, "
        "brandid, sprice, pprice, useflag) "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?), "
        "b(k, name, code) AS (%1), a(k, name, code) AS (%2), p(k, name, code) AS (%3) "
        "SELECT i, 'CP' || (1000000 + i), b.name || a.name || p.name, b.code || a.code || p.code || (i / 1000), "
        "1 + a.k, 0, upper(b.code) || '-' || (i / 1000), 1, 1 + b.k, (20 + i % 480) * %4, (15 + i % 360) * %4, "
        "CASE WHEN i % 50 = 0 THEN 1 ELSE 0 END "
        "FROM n CROSS JOIN b CROSS JOIN a CROSS JOIN p WHERE b.k = i % 10 AND a.k = i / 10 % 10 AND p.k = i / 100 % 10"_s
            .arg(valuesOf(brands), valuesOf(appliances), valuesOf(parts), unit),
        { count });
    set.exec(u"INSERT INTO aa_partstore (partstoreid, goodsid, storeid, stock) "
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
             "SELECT i, i, %1, (1 + i % 7) * %2 FROM n WHERE i % 4 = 0"_s.arg(firstStore)
                 .arg(unit),
        { count });
    remakeGoodsUpkeep(set);
    transaction.commit();
    // As the autovacuum daemon does after so many new rows: counts then read the index alone.
    if (set.dialect() == SqlDialect::PostgreSQL)
        set.exec(u"VACUUM ANALYZE"_s);
    settleLog(set);
}

void searchFor(TForm_AA_Goods_Select1 &form, const QString &what, const QString &spellCode)
{
    form.Edit1->setText(spellCode);
    measurePage(u"%1 \"%2\" (查询)"_s.arg(what, spellCode), form, [&] { form.SpeedButton3->click(); });
}

// A double click on the first row of the page puts its goods into 已选择; the time runs to the drawn line.
void pickFirstRow(TForm_AA_Goods_Select1 &form)
{
    form.ListView1->setCurrentRow(0);
    const QPoint row = form.ListView1->visualRect(form.ListView1->currentIndex()).center();
    QTest::mouseClick(form.ListView1->viewport(), Qt::LeftButton, {}, row);
    QElapsedTimer timer;
    timer.start();
    QTest::mouseDClick(form.ListView1->viewport(), Qt::LeftButton, {}, row);
    form.DBGridEh2->viewport()->repaint();
    QApplication::processEvents();
    report(u"双击 a line: %1 ms (%2 lines in 已选择)"_s.arg(timer.nsecsElapsed() / 1e6, 0, 'f', 1)
               .arg(form.DBGridEh2->count()));
    timer.start();
    form.ToolButton1->click();
    QApplication::processEvents();
    report(u"确定: %1 ms (Chosen %2, %3 lines handed back)"_s.arg(timer.nsecsElapsed() / 1e6, 0, 'f', 1)
               .arg(form.Chosen)
               .arg(form.ClientDataSet2().rowCount()));
}

void run(const ServerProcess &server, int rows)
{
    fillAndReport(u"%1 goods"_s.arg(rows), [&] { fillGoods(server, rows); });
    QElapsedTimer made;
    made.start();
    TForm_AA_Goods_Select1 form;
    openAndWalkPages(form, { 1000, 700 }, made);
    // The spell code of the middle goods' name with the first digits of its model number, and the name's alone.
    const int middle = rows / 2 + 7;
    searchFor(form, u"spell code and model, a few goods"_s, initialsOf(middle) + QString::number(middle / 10000));
    searchFor(form, u"spell code of a name, many goods"_s, initialsOf(middle));
    if (form.SpBtNext->isEnabled())
        measurePage(u"下一页 of the search"_s, form, [&] { form.SpBtNext->click(); });
    pickFirstRow(form);
}
}

int main(int argc, char **argv)
{
    return runFormBench(argc, argv, run);
}
