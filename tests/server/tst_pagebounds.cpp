// Pages read from the row next to them instead of by their number, through a real veltrahub process: walked
// forwards from the first page and backwards from the last, they hold every row of the query once, in its order,
// with ties, nulls, amounts and texts without a stored sort key in the order, on tables and on views.

#include "ServerFixture.h"
#include "TestRegistry.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int pageSize = 3;

QList<int> keysOf(const DataSet &rows)
{
    QList<int> keys;
    for (int i = 0; i < rows.rowCount(); ++i)
        keys.append(rows.value(i, u"serviceid"_s).toInt());
    return keys;
}
}

class PageBoundTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void walksEveryRowOnce_data();
    void walksEveryRowOnce();
    void rowInsertedBetweenPages();
    void badBoundsAreRefused_data();
    void badBoundsAreRefused();

private:
    struct Query
    {
        QString table;
        QString order;
        QString where;
    };
    QList<int> rows(const Query &query, const QStringList &page);
    QList<int> allRows(const Query &query) { return rows(query, { u"0"_s, u"1"_s }); }
    QList<int> firstPage(const Query &query) { return bounded(query, 4, 0); }
    QList<int> bounded(const Query &query, int direction, int key, int count = 0)
    {
        return rows(query,
            { u"1"_s, u"1"_s, QString::number(direction), u"serviceid"_s, QString::number(key),
                QString::number(count) });
    }
    void addService(int key, const QVariant &code, const QString &name, const QVariant &days, const QVariant &remark,
        const QString &amount);

    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<RemoteConnection> m_session;
    std::unique_ptr<Database> m_set;
};

void PageBoundTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    m_session = m_server->login();
    QVERIFY(m_session);
    m_set = std::make_unique<Database>();
    m_set->open(m_server->sampleAccountSet());
    m_set->exec(u"update xt_accountset set cfgvalues=? where cfgkey='pagesize'"_s, { QString::number(pageSize) });
}

void PageBoundTest::cleanupTestCase()
{
    m_set.reset();
    m_session.reset();
    m_server.reset();
}

void PageBoundTest::addService(int key, const QVariant &code, const QString &name, const QVariant &days,
    const QVariant &remark, const QString &amount)
{
    m_set->exec(u"INSERT INTO aa_service (serviceid, tablecode, name, days, remark, customeramt, useflag) "
                "VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
        { key, code, name, days, remark, QVariant::fromValue(*Money::parse(amount)), key % 4 == 0 ? 1 : 0 });
}

// Eleven items with equal names, days, remarks and amounts, and codes, days and remarks left empty.
void PageBoundTest::init()
{
    m_set->exec(u"DELETE FROM aa_service"_s);
    const QVariant none;
    const QList<std::tuple<QVariant, QString, QVariant, QVariant, QString>> items {
        { u"B2"_s, u"乙"_s, 5, u"安装"_s, u"10.5"_s },
        { none, u"甲"_s, 3, none, u"10.5"_s },
        { u"A1"_s, u"甲"_s, none, u"维修"_s, u"7"_s },
        { none, u"丙"_s, 5, u"安装"_s, u"7"_s },
        { u"C3"_s, u"乙"_s, 3, none, u"10.5"_s },
        { u"A2"_s, u"甲"_s, none, u"安装"_s, u"0.25"_s },
        { none, u"丁"_s, 5, u"维修"_s, u"7"_s },
        { u"D1"_s, u"甲"_s, 3, u"安装"_s, u"10.5"_s },
        { u"B1"_s, u"乙"_s, none, none, u"0.25"_s },
        { u"E5"_s, u"丙"_s, 5, u"安装"_s, u"10.5"_s },
        { none, u"甲"_s, 3, u"维修"_s, u"7"_s },
    };
    int key = 0;
    for (const auto &[code, name, days, remark, amount] : items)
        addService(++key, code, name, days, remark, amount);
}

QList<int> PageBoundTest::rows(const Query &query, const QStringList &page)
{
    const QStringList request
        = QStringList { page.at(0), query.table, u"serviceid,name,tablecode"_s, query.order, page.at(1), query.where }
        + page.mid(2);
    return keysOf(m_session->callDataSet(u"AA_GetDataSet"_s, args(request)));
}

void PageBoundTest::walksEveryRowOnce_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("where");
    const QString table = u"aa_service"_s;
    const QString view = u"v_aa_servicelist"_s;
    QTest::newRow("by the key") << table << u"serviceid"_s << QString();
    QTest::newRow("by the key, descending") << table << u"serviceid desc"_s << QString();
    QTest::newRow("names with ties") << table << u"name"_s << QString();
    QTest::newRow("names with ties, descending") << table << u"name desc"_s << QString();
    QTest::newRow("codes with nulls") << table << u"tablecode"_s << QString();
    QTest::newRow("codes with nulls, descending") << table << u"tablecode desc"_s << QString();
    QTest::newRow("numbers with ties and nulls") << table << u"days desc"_s << QString();
    QTest::newRow("two terms, one descending") << table << u"days, name desc"_s << QString();
    QTest::newRow("texts without a sort key") << table << u"remark"_s << QString();
    QTest::newRow("amounts with ties") << table << u"customeramt desc"_s << QString();
    QTest::newRow("with a condition") << table << u"name"_s << u"useflag=0 and name<>'丙'"_s;
    QTest::newRow("a view by its key") << view << u"serviceid asc"_s << QString();
    QTest::newRow("a view with nulls") << view << u"remark desc, days, serviceid"_s << u"useflag=0"_s;
    QTest::newRow("a view searched by a keyword")
        << view << u"serviceid desc"_s << u"name like '%甲%' or remark like '%安%'"_s;
    QTest::newRow("a view searched in two columns, some null, by its key")
        << view << u"serviceid"_s << u"name like '%乙%' or tablecode like '%1%'"_s;
    QTest::newRow("a view in the order of a looked-up name")
        << view << u"by_servicetype, name desc"_s << u"days=5 or remark like '%修%'"_s;
    QTest::newRow("nothing found") << table << u"name"_s << u"name='无'"_s;
}

void PageBoundTest::walksEveryRowOnce()
{
    QFETCH(QString, table);
    QFETCH(QString, order);
    QFETCH(QString, where);
    const Query query { table, order, where };
    const QList<int> all = allRows(query);
    QList<int> forwards = firstPage(query);
    QCOMPARE(forwards, all.mid(0, pageSize));
    for (QList<int> page = forwards; !page.isEmpty() && forwards.size() <= all.size();) {
        page = bounded(query, 1, page.last());
        QVERIFY(page.size() <= pageSize);
        forwards += page;
    }
    QCOMPARE(forwards, all);

    // The last page holds what the pages before it leave; pages before it are whole.
    const int lastRows = all.isEmpty() ? 1 : (all.size() - 1) % pageSize + 1;
    QList<int> backwards = bounded(query, 3, 0, lastRows);
    QCOMPARE(backwards, all.mid(all.size() - qMin(lastRows, int(all.size()))));
    for (QList<int> page = backwards; !page.isEmpty() && backwards.size() <= all.size();) {
        page = bounded(query, 2, page.first());
        QVERIFY(page.size() <= pageSize);
        backwards = page + backwards;
    }
    QCOMPARE(backwards, all);
}

// A row added before the page's bound is not met again; one added after it is; none repeats or goes missing.
void PageBoundTest::rowInsertedBetweenPages()
{
    const Query query { u"aa_service"_s, u"name"_s, QString() };
    const QList<int> first = firstPage(query);
    addService(20, u"Z0"_s, u"阿"_s, 1, QVariant(), u"1"_s); // orders first
    addService(21, u"Z1"_s, u"最"_s, 1, QVariant(), u"1"_s); // orders last
    QList<int> walked = first;
    for (QList<int> page = first; !page.isEmpty() && walked.size() < 20;) {
        page = bounded(query, 1, page.last());
        walked += page;
    }
    QList<int> expected = allRows(query);
    expected.removeOne(20);
    QCOMPARE(walked, expected);
    QCOMPARE(walked.last(), 21);
}

void PageBoundTest::badBoundsAreRefused_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("bound");
    // A view of a join has no key of its own: the bound names one, which must be an integer column.
    QTest::newRow("a text as the key") << u"v_aa_staff_select1"_s << u"staffid"_s
                                       << QStringList { u"1"_s, u"name"_s, u"1"_s, u"0"_s };
    QTest::newRow("an unknown key") << u"v_aa_staff_select1"_s << u"staffid"_s
                                    << QStringList { u"1"_s, u"nosuch"_s, u"1"_s, u"0"_s };
    QTest::newRow("an expression as the key")
        << u"v_aa_staff_select1"_s << u"staffid"_s << QStringList { u"1"_s, u"staffid or 1=1"_s, u"1"_s, u"0"_s };
    QTest::newRow("no such direction") << u"aa_service"_s << u"serviceid"_s
                                       << QStringList { u"5"_s, u"serviceid"_s, u"1"_s, u"0"_s };
    QTest::newRow("a table nobody reads directly")
        << u"oa_notice"_s << u"noticeid"_s << QStringList { u"1"_s, u"noticeid"_s, u"1"_s, u"0"_s };
    QTest::newRow("a join") << u"aa_service a left join aa_servicetype b on a.servicetypeid=b.servicetypeid"_s
                            << u"serviceid"_s << QStringList { u"1"_s, u"serviceid"_s, u"1"_s, u"0"_s };
}

// A bound the server cannot page by, or a relation the caller may not read, is refused with a message; the session
// answers the next query as before.
void PageBoundTest::badBoundsAreRefused()
{
    QFETCH(QString, table);
    QFETCH(QString, key);
    QFETCH(QStringList, bound);
    const QStringList request = QStringList { u"1"_s, table, key, key, u"1"_s, QString() } + bound;
    QJsonValue result;
    try {
        result = m_session->call(u"AA_GetDataSet"_s, args(request));
    } catch (const std::exception &) {
        // a request the server could not read is answered with the framework's error
    }
    QCOMPARE(DataSet::fromJson(result.toObject()).rowCount(), 0);
    QCOMPARE(firstPage({ u"aa_service"_s, u"serviceid"_s, QString() }), (QList<int> { 1, 2, 3 }));
}

VELTRA_TEST_CLASS(PageBoundTest)
#include "tst_pagebounds.moc"
