// Measures list pages of a wide table with many rows through the running server, and prints each as a ratio
// against what it is held to:
//   - a page ordered by name against the same page ordered by the key (goal: within 1.3x), at the first page
//     and deep in the list;
//   - a filtered page through the server against the same statement run directly on the database with the
//     indexes it needs (goal: within 1.3x), the same against the statement followed by a call that reads nothing
//     (what any call through a server costs at least), and the count of that filter against its statement;
//   - the searches a counter clerk types (a surname, a two- or three-character name, a text nothing matches, Latin
//     letters of a code, digits of a phone number), in name order and in key order, each against the same page
//     without the search (goal: within 2x and under 10 ms), and their counts (goal: under 20 ms);
//   - 200 logins at the same moment (goal: under 2 s), and the page throughput of 32 clients against 8 (goal:
//     not below).
//
//   querybench [rows] [repeats]      (default 1000000 rows, 20 repeats)
// VELTRA_TEST_BACKEND=pgsql with VELTRA_TEST_PG_SERVER runs it on PostgreSQL (as scripts/test sets up).

#include "AccountSchema.h"
#include "BenchSupport.h"
#include "ConcurrencyBench.h"
#include "Logging.h"
#include "ServerFixture.h"
#include "SqlFragmentTranslator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {
const QString table = u"aa_company a"_s;
const QString fields = u"a.companyid,a.tablecode,a.name,a.namecode,a.linkman,a.phone,a.adr,a.creditamt,a.startdate"_s;
const QString byKey = u"a.companyid"_s;
const QString byName = u"a.name"_s;
// A customer searched by part of the name, as the quick search of the partner list sends it.
const QString condition = u"a.customer=1 and a.name like '%张子涵%'"_s;

// Realistic names: surnames about as often as in the population (王, 李 and 张 each some 7%, then 刘 and 陈...),
// one or two given characters; every name is drawn from the row's number, alike on both backends.
const QString surnames = u"王王王王王王王李李李李李李李张张张张张张张刘刘刘刘刘陈陈陈陈陈杨杨杨黄黄赵赵吴吴周周徐徐孙孙"
                         "马马朱朱胡胡郭郭何何高高林林罗罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘于蒋蔡余杜叶程苏魏吕丁"
                         "任沈姚卢姜崔钟谭陆汪范金石"_s;
const QString given = u"伟芳娜秀英敏静丽强磊军洋勇艳杰娟涛明超兰霞平刚桂华玉萍红玲芬燕彬鹏辉建国子涵欣怡浩宇梓轩晨博"
                      "文雨佳嘉俊宁思琪雪婷颖志斌海波林峰飞云"_s;

struct Search
{
    const char *what;
    QString condition;
    QString relation = table;
};

QList<Search> searches()
{
    const auto name = [](const QString &part) { return u"a.customer=1 and a.name like '%%1%'"_s.arg(part); };
    return {
        { "surname 陈", name(u"陈"_s) },
        { "surname 李", name(u"李"_s) },
        { "surname 王", name(u"王"_s) },
        { "surname 张", name(u"张"_s) },
        { "surname 赵", name(u"赵"_s) },
        { "two characters 子涵", name(u"子涵"_s) },
        { "three characters 张子涵", name(u"张子涵"_s) },
        { "nothing matches 无此客户", name(u"无此客户"_s) },
        { "Latin letters of a code kh12", u"a.customer=1 and a.tablecode like '%kh12%'"_s },
        { "digits of a phone 8765", u"a.customer=1 and a.phone like '%8765%'"_s },
        { "digits of a phone 876", u"a.customer=1 and a.phone like '%876%'"_s },
    };
}

// The customer list's quick searches (by code, by name or spell code, by phone, by any keyword), on the view it
// pages in key order.
QList<Search> viewSearches()
{
    const QString view = u"v_aa_customerlist a"_s;
    const auto keyword = [](const QString &part) {
        QStringList terms;
        for (const char *column : { "tablecode", "name", "linkman", "phone", "adr", "namecode" })
            terms.append(u"a.%1 like '%%2%'"_s.arg(QLatin1String(column), part));
        return terms.join(u" or "_s);
    };
    return {
        { "view: code kh12", u"a.tablecode like '%kh12%'"_s, view },
        { "view: name or spell code 张", u"(a.name like '%张%' or a.namecode like '%张%')"_s, view },
        { "view: name or spell code 子涵", u"(a.name like '%子涵%' or a.namecode like '%子涵%')"_s, view },
        { "view: phone 8765", u"a.phone like '%8765%'"_s, view },
        { "view: any keyword 子涵", keyword(u"子涵"_s), view },
        { "view: customers in use 张", u"a.customer=1 and a.useflag=0 and a.name like '%张%'"_s, view },
    };
}

using Step = std::function<void()>;

// The median times of two steps, taken in turns so that a change of load on the machine weighs on both alike.
std::pair<double, double> medianMs(int repeats, const Step &measured, const Step &reference)
{
    QList<double> times[2];
    for (int i = 0; i < repeats; ++i) {
        for (int turn = 0; turn < 2; ++turn) {
            const int which = (i + turn) % 2;
            QElapsedTimer timer;
            timer.start();
            (which == 0 ? measured : reference)();
            times[which].append(timer.nsecsElapsed() / 1e6);
        }
    }
    for (QList<double> &list : times)
        std::sort(list.begin(), list.end());
    return { times[0].at(repeats / 2), times[1].at(repeats / 2) };
}

QStringList secondaryIndexes(Database &db)
{
    const DataSet rows = db.select(db.dialect() == SqlDialect::SQLite
            ? u"SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'aa_company' AND sql IS NOT NULL"_s
            : u"SELECT indexname FROM pg_indexes WHERE tablename = 'aa_company' AND indexname <> 'aa_company_pkey'"_s);
    QStringList names;
    for (int row = 0; row < rows.rowCount(); ++row)
        names.append(rows.value(row, 0).toString());
    return names;
}

QStringList searchPostings(Database &db)
{
    const DataSet rows = db.select(db.dialect() == SqlDialect::SQLite
            ? u"SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'aa\\_company\\_%\\_grams' ESCAPE '\\'"_s
            : u"SELECT tablename FROM pg_tables WHERE schemaname = current_schema() "
              "AND tablename LIKE 'aa\\_company\\_%\\_postings'"_s);
    QStringList names;
    for (int row = 0; row < rows.rowCount(); ++row)
        names.append(rows.value(row, 0).toString());
    return names;
}

// Rows go in without their secondary indexes and without the sort-key trigger (the keys are computed in the same
// statement); bringing the set up to its declarations then builds the indexes once over all rows.
void fill(Database &db, int rows)
{
    if (db.dialect() == SqlDialect::PostgreSQL)
        db.exec(u"SET maintenance_work_mem = '256MB'"_s); // the trigram indexes build several times faster
    Transaction transaction(db);
    for (const QString &index : secondaryIndexes(db))
        db.exec(u"DROP INDEX %1"_s.arg(index));
    // Search postings kept in tables by triggers: dropped with them, they are filled once from all rows.
    for (const QString &postings : searchPostings(db)) {
        const QStringList triggers = db.dialect() == SqlDialect::SQLite
            ? QStringList { u"insert"_s, u"update"_s, u"delete"_s }
            : QStringList(); // dropped with the table
        for (const QString &trigger : triggers)
            db.exec(u"DROP TRIGGER %1_%2"_s.arg(postings, trigger));
        db.exec(u"DROP TABLE %1"_s.arg(postings));
    }
    if (db.dialect() == SqlDialect::PostgreSQL)
        db.exec(u"ALTER TABLE aa_company DISABLE TRIGGER USER"_s);
    // The numbers of a row drawn from its number: a multiplicative hash, cut into independent parts.
    db.exec(u"INSERT INTO aa_company (companyid, tablecode, name, namecode, linkman, phone, adr, creditamt, "
            "startdate, customer, useflag, tablecode_sortkey, name_sortkey) "
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?), "
            "h(i, h) AS (SELECT i, (i * 2654435761) % 4294967296 FROM n), "
            "c(i, h, code, name) AS (SELECT i, h, 'KH' || i, substr(CAST(? AS TEXT), CAST(h % %1 AS INTEGER) + 1, 1) "
            "|| substr(CAST(? AS TEXT), CAST((h / 256) % %2 AS INTEGER) + 1, 1) || CASE WHEN (h / 65536) % 3 = 0 "
            "THEN '' ELSE substr(CAST(? AS TEXT), CAST((h / 2097152) % %2 AS INTEGER) + 1, 1) END FROM h) "
            "SELECT i, code, name, 'KH' || i, '联系人' || (i % 1000), '13' || (10000000 + h % 900000000), "
            "'长沙市' || i || '号', (i % 500) * CAST(? AS NUMERIC), '2012-08-29', i % 2, 0, pinyin_sortkey(code), "
            "pinyin_sortkey(name) FROM c"_s.arg(surnames.size())
                .arg(given.size()),
        { rows, surnames, given, given, QVariant::fromValue(*Money::parse(u"1.5")) });
    if (db.dialect() == SqlDialect::PostgreSQL)
        db.exec(u"ALTER TABLE aa_company ENABLE TRIGGER USER"_s);
    AccountSchema::evolve(db);
    transaction.commit();
    // As the database's own maintenance leaves a table that was filled: statistics taken and, on PostgreSQL, the
    // rows marked visible (of the table and of its search postings), so that an index alone can answer for them.
    db.exec(db.dialect() == SqlDialect::PostgreSQL ? u"VACUUM ANALYZE"_s : u"ANALYZE"_s);
}

// The server's memory: resident now ("VmRSS") or at its peak ("VmHWM").
double serverMiB(ServerProcess &server, const QByteArray &key)
{
    QFile status(u"/proc/%1/status"_s.arg(server.process().processId()));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed().split(' ').front().toDouble() / 1024;
    }
    return 0;
}

// `goal`: the ratio the measurement is held to; 0 prints the ratio alone.
void printRatio(
    const char *what, const char *against, int repeats, const Step &measured, const Step &reference, double goal = 1.3)
{
    const auto [measuredMs, referenceMs] = medianMs(repeats, measured, reference);
    const double ratio = measuredMs / referenceMs;
    const char *verdict = goal == 0 ? "" : ratio <= goal ? "within goal" : "ABOVE GOAL";
    report(QString::asprintf(
        "%-34s %9.2f ms   %-8s %9.2f ms   ratio %5.2f   %s", what, measuredMs, against, referenceMs, ratio, verdict));
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Logging::installConsoleHandler();
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000000;
    const int repeats = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 20;
    ServerProcess server;
    if (!startServer(server))
        return 1;
    Database direct;
    direct.open(server.sampleAccountSet());
    QElapsedTimer filling;
    filling.start();
    fill(direct, rows);
    report(QString::asprintf("backend %s, %d rows filled in %.1f s", qPrintable(dialectName(direct.dialect())), rows,
        filling.elapsed() / 1000.0));

    auto session = server.login();
    if (!session) {
        qCCritical(lcBench) << "login failed";
        return 1;
    }
    const auto serverCall = [&](const char *method, const QString &mode, const QString &order, int page,
                                const QString &where, const QString &relation = table) -> Step {
        const QJsonArray request { QJsonValue(
            QJsonArray { mode, relation, fields, order, QString::number(page), where }) };
        return [&session, method, request] { session->call(QString::fromLatin1(method), request); };
    };
    const auto page
        = [&](const QString &order, int number, const QString &where = QString(), const QString &relation = table) {
              return serverCall("AA_GetDataSet", u"1"_s, order, number, where, relation);
          };

    const int pageSize = direct.scalar(u"select cfgvalues from xt_accountset where cfgkey='pagesize'"_s).toInt();
    const SqlFragmentTranslator translator(AccountSchema::catalog(), direct.dialect(), Caller::server());
    const RenderedSql filtered = translator.select(table, fields, condition, byKey, pageSize, 0);
    const RenderedSql count = translator.count(table, condition);

    // What every call costs before the database is asked anything: the floor under the server's side of a ratio.
    const Step echo = [&] { session->call(u"EchoString"_s, { u"x"_s }); };
    const double echoMs = medianMs(repeats, echo, [] {}).first;
    report(QString::asprintf("a call that reads nothing          %9.2f ms", echoMs));
    printRatio("first page by name / by key", "by key", repeats, page(byName, 1), page(byKey, 1));
    printRatio("page 100 by name / by key", "by key", repeats, page(byName, 100), page(byKey, 100));
    const Step directPage = [&] { direct.select(filtered.text, filtered.bindings); };
    printRatio("filtered page: server / direct", "direct", repeats, page(byKey, 1, condition), directPage);
    // The least any call through a server can cost: the statement and a call that reads nothing. That call finds
    // the server's threads idle since its last one, as the page does, and waking them costs more than when they were
    // busy a moment before.
    printRatio(
        "  against direct + a bare call", "floor", repeats, page(byKey, 1, condition),
        [&] {
            directPage();
            echo();
        },
        0);
    printRatio(
        "filtered count: server / direct", "direct", repeats,
        serverCall("AA_GetRowsPages", u"2"_s, byKey, 1, condition), [&] { direct.scalar(count.text, count.bindings); },
        0);

    // The searches a counter clerk types, the first page in both orders against the same page without the search,
    // and their counts.
    // The view's searches are paged in key order, as its list is.
    for (const Search &search : searches() + viewSearches()) {
        const RenderedSql counted = translator.count(search.relation, search.condition);
        const qint64 found = direct.scalar(counted.text, counted.bindings).toLongLong();
        for (const auto &[order, orderName] : { std::pair { byName, "name" }, std::pair { byKey, "key" } }) {
            if (search.relation != table && order != byKey)
                continue;
            const auto [searchedMs, plainMs] = medianMs(
                repeats, page(order, 1, search.condition, search.relation), page(order, 1, QString(), search.relation));
            const double ratio = searchedMs / plainMs;
            report(QString::asprintf("%-30s by %-4s %8.2f ms   unsearched %6.2f ms   ratio %5.2f   %s", search.what,
                orderName, searchedMs, plainMs, ratio, ratio <= 2 && searchedMs < 10 ? "within goal" : "ABOVE GOAL"));
        }
        const double countMs = medianMs(repeats,
            serverCall("AA_GetRowsPages", u"2"_s, byKey, 1, search.condition, search.relation),
            [] {}).first;
        report(QString::asprintf("%-30s count %8.2f ms   (%lld rows)   %s", search.what, countMs, found,
            countMs < 20 ? "within goal" : "ABOVE GOAL"));
    }

    // A result over the limit, asked for by 8 clients at once: refused, and the server's memory afterwards; its
    // peak shows how much of the results was built before they were refused. Memory is taken after 8 clients asked
    // a page at once, so that it holds what 8 clients' connections hold; twice, to show what stays.
    const QJsonArray onePage { QJsonValue(QJsonArray { u"1"_s, table, fields, byKey, u"30"_s, QString() }) };
    ConcurrencyBench::refusedAtOnce(server, 8, onePage);
    const double residentBefore = serverMiB(server, "VmRSS");
    const double peakBefore = serverMiB(server, "VmHWM");
    const QJsonArray allRows { QJsonValue(QJsonArray { u"0"_s, table, fields, byKey, u"1"_s, QString() }) };
    for (int round = 1; round <= 2; ++round) {
        const int refused = ConcurrencyBench::refusedAtOnce(server, 8, allRows);
        const double residentAfter = serverMiB(server, "VmRSS");
        report(QString::asprintf("8 results over the limit at once (%d): %d refused; server memory %.0f MiB before, "
                                 "%.0f MiB after, ratio %.2f   %s; peak %.0f MiB before, %.0f MiB after",
            round, refused, residentBefore, residentAfter, residentAfter / residentBefore,
            residentAfter <= 1.2 * residentBefore ? "within goal" : "ABOVE GOAL", peakBefore,
            serverMiB(server, "VmHWM")));
    }

    // Many desks at once, on the same server and filled set: 200 logins (goal under 2 s), and the page
    // throughput of 32 clients against 8 (goal: not below).
    const ConcurrencyBench::LoginRun logins = ConcurrencyBench::concurrentLogins(server, 200);
    report(u"%1 concurrent logins                %2 s   (%3 failed)   %4"_s.arg(logins.clients)
               .arg(logins.seconds, 0, 'f', 2)
               .arg(logins.failed)
               .arg(logins.seconds < 2 && logins.failed == 0 ? u"within goal"_s : u"ABOVE GOAL"_s));
    const QJsonArray throughputPage { QJsonValue(QJsonArray { u"1"_s, table, fields, byName, u"100"_s, QString() }) };
    const ConcurrencyBench::PageRun at8 = ConcurrencyBench::pageThroughput(server, 8, 5, throughputPage);
    const ConcurrencyBench::PageRun at32 = ConcurrencyBench::pageThroughput(server, 32, 5, throughputPage);
    const double scaling = at8.pagesPerSecond() > 0 ? at32.pagesPerSecond() / at8.pagesPerSecond() : 0;
    report(u"pages at  8 clients       %1 /s   (%2 failed)"_s.arg(at8.pagesPerSecond(), 0, 'f', 0).arg(at8.failed));
    report(u"pages at 32 clients       %1 /s   (%2 failed)   ratio 32/8 %3   %4"_s.arg(at32.pagesPerSecond(), 0, 'f', 0)
               .arg(at32.failed)
               .arg(scaling, 0, 'f', 2)
               .arg(scaling >= 1 && at8.failed + at32.failed == 0 ? u"within goal"_s : u"BELOW GOAL"_s));
    return 0;
}
