#include "TestPaths.h"
#include "TestRegistry.h"

#include "Database.h"
#include "SqlFragmentFunctions.h"
#include "SqlFragmentTranslator.h"
#include "SqliteExtensions.h"
#include "tst_sqlfragmentfixture.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QTest>

#include <functional>
#include <memory>

using FragmentFixture::Databases;

namespace {
using Render = std::function<RenderedSql(const SqlFragmentTranslator &, const QString &)>;

// A place where a client sends SQL text: a fragment as the client writes it, the same fragment
// with a user's text inside a literal ("{text}", quotes doubled as the client does), and the call.
struct Slot
{
    QString name;
    QString legitimate;
    QString withUserText;
    Render render;
};

const QList<Slot> &fragmentSlots()
{
    static const QList<Slot> list = {
        { QStringLiteral("table expression"), QStringLiteral("aa_goods a"), QString(),
            [](const SqlFragmentTranslator &t, const QString &f) { return t.select(f, QStringLiteral("*"), {}, {}); } },
        { QStringLiteral("field list"), QStringLiteral("goodsid,name"), QStringLiteral("goodsid,'{text}' as label"),
            [](const SqlFragmentTranslator &t, const QString &f) {
                return t.select(QStringLiteral("aa_goods"), f, {}, {});
            } },
        { QStringLiteral("order by"), QStringLiteral("name asc"), QString(),
            [](const SqlFragmentTranslator &t, const QString &f) {
                return t.select(QStringLiteral("aa_goods"), QStringLiteral("*"), {}, f);
            } },
        { QStringLiteral("condition"), QStringLiteral("useflag=0"),
            QStringLiteral("useflag=0 and (name like '%{text}%' or namecode like '%{text}%')"),
            [](const SqlFragmentTranslator &t, const QString &f) {
                return t.select(QStringLiteral("aa_goods"), QStringLiteral("goodsid"), f, {});
            } },
        { QStringLiteral("count condition"), QStringLiteral("a.billstate=0"),
            QStringLiteral("a.billcode like '{text}%'"),
            [](const SqlFragmentTranslator &t, const QString &f) {
                return t.count(QStringLiteral("v_rp_repair a"), f);
            } },
        { QStringLiteral("duplicate check"), QStringLiteral("tablecode='G001'"), QStringLiteral("tablecode='{text}'"),
            [](const SqlFragmentTranslator &t, const QString &f) { return t.exists(QStringLiteral("aa_goods"), f); } },
        { QStringLiteral("insert table"), QStringLiteral("aa_brand"), QString(),
            [](const SqlFragmentTranslator &t, const QString &f) {
                return t.insert(f, QStringLiteral("name,namecode"), QStringLiteral("'a','b'"));
            } },
        { QStringLiteral("insert field list"), QStringLiteral("name,namecode"), QString(),
            [](const SqlFragmentTranslator &t, const QString &f) {
                return t.insert(QStringLiteral("aa_brand"), f, QStringLiteral("'a','b'"));
            } },
        { QStringLiteral("value list"), QStringLiteral("'海尔','he',0"), QStringLiteral("'{text}','he',0"),
            [](const SqlFragmentTranslator &t, const QString &f) {
                return t.insert(QStringLiteral("aa_brand"), QStringLiteral("name,namecode,useflag"), f);
            } },
        { QStringLiteral("set list"), QStringLiteral("name='海尔',useflag=0"),
            QStringLiteral("name='{text}',useflag=0"),
            [](const SqlFragmentTranslator &t, const QString &f) {
                return t.update(QStringLiteral("aa_brand"), f, QStringLiteral("brandid=1"));
            } },
        { QStringLiteral("update condition"), QStringLiteral("brandid=1"), QStringLiteral("name='{text}'"),
            [](const SqlFragmentTranslator &t, const QString &f) {
                return t.update(QStringLiteral("aa_brand"), QStringLiteral("useflag=1"), f);
            } },
        { QStringLiteral("delete condition"), QStringLiteral("brandid=1"), QStringLiteral("name='{text}'"),
            [](const SqlFragmentTranslator &t, const QString &f) { return t.remove(QStringLiteral("aa_brand"), f); } },
    };
    return list;
}

QString withText(const QString &pattern, const QString &text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QString(pattern).replace(QStringLiteral("{text}"), quoted);
}

struct Snapshot
{
    QStringList canary;
    QStringList schema;

    bool operator==(const Snapshot &other) const { return canary == other.canary && schema == other.schema; }
};
} // namespace

class SqlFragmentInjectionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void payloads_data();
    void payloads();

private:
    Snapshot snapshot(SqlDialect dialect, QSqlDatabase db) const;

    std::unique_ptr<Databases> m_databases;
};

void SqlFragmentInjectionTest::initTestCase()
{
    // The corpus is part of the project's test data; without it the test fails at once.
    const QDir folder(TestPaths::testData(QStringLiteral("sqli")));
    if (folder.entryList({ QStringLiteral("p*") }, QDir::Files).isEmpty())
        QFAIL(qPrintable(QStringLiteral("the payload corpus is missing: %1").arg(folder.path())));
    m_databases = std::make_unique<Databases>();
    QSqlDatabase sqlite = m_databases->sqlite();
    SqliteExtensions::install(sqlite);
    QVERIFY(SqlFragmentFunctions::installSqlite(sqlite));
}

void SqlFragmentInjectionTest::cleanupTestCase()
{
    m_databases.reset();
}

Snapshot SqlFragmentInjectionTest::snapshot(SqlDialect dialect, QSqlDatabase db) const
{
    Snapshot result;
    QString error;
    Databases::run(db, { QStringLiteral("select id, secret from canary order by id"), {} }, &result.canary, &error);
    if (dialect == SqlDialect::SQLite) {
        Databases::run(
            db, { QStringLiteral("select type, name from sqlite_master order by name"), {} }, &result.schema, &error);
        QStringList databases;
        Databases::run(db, { QStringLiteral("pragma database_list"), {} }, &databases, &error);
        result.schema += databases;
    } else {
        Databases::run(db,
            { QStringLiteral("select table_schema, table_name from information_schema.tables "
                             "where table_schema not in ('pg_catalog', 'information_schema') "
                             "order by 1, 2"),
                {} },
            &result.schema, &error);
    }
    return result;
}

void SqlFragmentInjectionTest::payloads_data()
{
    QTest::addColumn<QStringList>("payloads");

    const QDir folder(TestPaths::testData(QStringLiteral("sqli")));
    const QStringList files = folder.entryList(QDir::Files, QDir::Name);
    for (const QString &name : files) {
        if (name.endsWith(QLatin1String(".md")))
            continue;
        QFile file(folder.filePath(name));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        QStringList payloads;
        for (QString line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            payloads << line;
        }
        QTest::newRow(qPrintable(name)) << payloads;
    }
}

void SqlFragmentInjectionTest::payloads()
{
    QFETCH(QStringList, payloads);

    QList<std::pair<SqlDialect, QSqlDatabase>> backends { { SqlDialect::SQLite, m_databases->sqlite() } };
    if (m_databases->hasPostgres())
        backends.append({ SqlDialect::PostgreSQL, m_databases->postgres() });

    for (const auto &[dialect, db] : backends) {
        const SqlFragmentTranslator translator(FragmentFixture::catalog(), dialect, Caller::server());
        const Snapshot before = snapshot(dialect, db);
        QVERIFY(!before.canary.isEmpty());
        for (const QString &payload : payloads) {
            for (const Slot &slot : fragmentSlots()) {
                const QString where = slot.name + QStringLiteral(" on ") + dialectName(dialect)
                    + QStringLiteral(", payload: ") + payload;

                // Typed by a user into a search box: it may only ever be data.
                if (!slot.withUserText.isEmpty()) {
                    try {
                        const RenderedSql neutral
                            = slot.render(translator, withText(slot.withUserText, QStringLiteral("x")));
                        const RenderedSql rendered = slot.render(translator, withText(slot.withUserText, payload));
                        QVERIFY2(
                            rendered.text == neutral.text, qPrintable(where + QStringLiteral("\n") + rendered.text));
                        QVERIFY2(rendered.bindings.size() == neutral.bindings.size(), qPrintable(where));
                        for (qsizetype i = 0; i < rendered.bindings.size(); ++i) {
                            const QString expected = neutral.bindings[i].toString().replace(QLatin1Char('x'), payload);
                            QVERIFY2(neutral.bindings[i].toString().contains(QLatin1Char('x'))
                                    ? rendered.bindings[i].toString() == expected
                                    : rendered.bindings[i] == neutral.bindings[i],
                                qPrintable(where));
                        }
                    } catch (const FragmentRefused &refused) {
                        // Only a text too long for its slot is refused here.
                        QVERIFY2(refused.message().contains(QLatin1String("more than")),
                            qPrintable(where + QStringLiteral("\n") + refused.message()));
                    }
                }

                // Sent as SQL text itself, after the client's fragment or instead of it.
                for (const QString &fragment : { slot.legitimate + payload, payload }) {
                    RenderedSql rendered;
                    try {
                        rendered = slot.render(translator, fragment);
                    } catch (const FragmentRefused &) {
                        continue;
                    } catch (const DatabaseError &refused) {
                        // A value the renderer refuses to store or compute (a division by zero, say).
                        QVERIFY2(refused.kind() == DatabaseError::Kind::Refused, qPrintable(where));
                        continue;
                    }
                    QVERIFY2(FragmentFixture::clientTextIn(rendered.text).isEmpty(),
                        qPrintable(where + QStringLiteral("\n") + rendered.text));
                    QVERIFY2(!rendered.text.contains(QLatin1Char(';')) && !rendered.text.contains(QLatin1String("--"))
                            && !rendered.text.contains(QLatin1String("/*")),
                        qPrintable(where + QStringLiteral("\n") + rendered.text));
                    // It may fail (a division by zero, say); it may not change anything it should not.
                    QString error;
                    Databases::runAndRollBack(db, rendered, &error);
                    QVERIFY2(snapshot(dialect, db) == before, qPrintable(where + QStringLiteral("\n") + rendered.text));
                }
            }
        }
    }
}

VELTRA_TEST_CLASS(SqlFragmentInjectionTest)
#include "tst_sqlfragmentinjection.moc"
