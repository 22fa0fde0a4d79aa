// Who reads the tables and views through the generic reads, tried over the wire against a real veltrahub process: a
// clerk without rights reads none of those the forms guard, a clerk with one form's right reads exactly that form's,
// the administrator reads everything, and nobody reads another operator's private notes and knowledge items in any
// read path.

#include "AccountSchema.h"
#include "FixtureStaff.h"
#include "ServerFixture.h"
#include "TestRegistry.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
// Staff of the fixture: the clerk holds no rights; the buyer holds 采购查询 (0200402) only, the note keeper 记事本
// (2101302) only; the colleague holds 记事本 and 知识库目录 (2101002), to read notes and knowledge items of others.
constexpr int grantsClerk = 20;
constexpr int buyer = 21;
constexpr int noteKeeper = 22;
constexpr int grantsColleague = 23;

// The relations whose readers hold a right: every other operator is refused them.
QStringList guardedRelations()
{
    const SchemaCatalog &catalog = AccountSchema::catalog();
    QStringList guarded;
    for (const QString &name : catalog.relationNames()) {
        const Grant::Who who = catalog.relation(name)->access.read.who;
        if (who != Grant::Who::Anyone && who != Grant::Who::Unrestricted)
            guarded << name;
    }
    guarded.sort();
    return guarded;
}

QJsonArray readQuery(const QString &table, const QString &fields, const QString &condition, int pageMode = 0)
{
    return args({ QString::number(pageMode), table, fields, QString(), u"1"_s, condition });
}
}

class ReadGrantsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void withoutRightsNoGuardedRelation_data();
    void withoutRightsNoGuardedRelation();
    void oneFormsRightReadsItsRelations_data();
    void oneFormsRightReadsItsRelations();
    void administratorReadsEverything_data();
    void administratorReadsEverything();
    void privateRowsInEveryReadPath_data();
    void privateRowsInEveryReadPath();

private:
    RemoteConnection &as(int staffId) { return m_sessions->as(staffId); }
    bool reads(int staffId, const QString &relation);

    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<StaffSessions> m_sessions;
};

void ReadGrantsTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    m_sessions = std::make_unique<StaffSessions>(*m_server);
    Database &db = m_server->sampleSet();
    for (const auto &[staffId, name] : { std::pair { grantsClerk, u"文员"_s }, std::pair { buyer, u"采购员"_s },
             std::pair { noteKeeper, u"记事员"_s }, std::pair { grantsColleague, u"同事"_s } })
        StaffSessions::addStaff(db, staffId, name);
    addRightsGroup(db, 70, buyer, u"采购查询组"_s);
    grantCodes(db, 70, { u"0200402"_s });
    addRightsGroup(db, 71, noteKeeper, u"记事组"_s);
    grantCodes(db, 71, { u"2101302"_s });
    addRightsGroup(db, 72, grantsColleague, u"办公组"_s);
    grantCodes(db, 72, { u"2101302"_s, u"2101002"_s });
    db.exec(u"INSERT INTO aa_department (departmentid, name) VALUES (70, '读取测试部')"_s);
    db.exec(u"INSERT INTO oa_note (noteid, opid, title, content, flag) VALUES "
            "(71, 1, '银行卡密码提示', '生日', 0), (72, 1, '共享记事', '周会', 1), (73, 23, '同事私事', '体检', 0)"_s);
    db.exec(u"INSERT INTO oa_study (studyid, opid, title, content, typeflag) VALUES "
            "(71, 1, '私有知识', '备忘', 0), (72, 1, '共享知识', '保养', 1)"_s);
}

void ReadGrantsTest::cleanupTestCase()
{
    m_sessions.reset();
    m_server.reset();
}

// Whether the operator may read the relation at all, whatever rows it holds: a department list whose condition
// names the relation in a sub-select that is true of every row is his only when the relation is.
bool ReadGrantsTest::reads(int staffId, const QString &relation)
{
    const QString probe = u"departmentid=70 and not exists (select 1 from %1 where 1=0)"_s.arg(relation);
    return as(staffId).callDataSet(u"AA_GetDataSet"_s, readQuery(u"aa_department"_s, u"name"_s, probe)).rowCount() == 1;
}

void ReadGrantsTest::withoutRightsNoGuardedRelation_data()
{
    QTest::addColumn<QString>("relation");
    const QStringList guarded = guardedRelations();
    // Bills, lines, ledgers, work orders, the office and the system's own tables at least.
    QVERIFY(guarded.size() > 100);
    for (const QString &name : guarded)
        QTest::newRow(qPrintable(name)) << name;
}

void ReadGrantsTest::withoutRightsNoGuardedRelation()
{
    QFETCH(QString, relation);
    QVERIFY(!reads(grantsClerk, relation));
    RemoteConnection &session = as(grantsClerk);
    QCOMPARE(session.callDataSet(u"AA_GetDataSet"_s, readQuery(relation, u"*"_s, QString())).rowCount(), 0);
    QCOMPARE(session.callArray(u"AA_GetRowsPages"_s, readQuery(relation, u"*"_s, QString(), 2)).value(1), u"0"_s);
    QCOMPARE(session.callArray(u"AA_GetPackData"_s, readQuery(relation, u"*"_s, QString())), QStringList());
    QCOMPARE(session.fetchProvider().rowCount(), 0);
    // A lookup beside it is no way in either.
    QCOMPARE(session
                 .callDataSet(u"AA_GetDataSet"_s,
                     readQuery(
                         u"aa_department a left join %1 b on 1=1"_s.arg(relation), u"a.name"_s, u"a.departmentid=70"_s))
                 .rowCount(),
        0);
}

void ReadGrantsTest::oneFormsRightReadsItsRelations_data()
{
    QTest::addColumn<int>("staffId");
    QTest::addColumn<QStringList>("relations");

    QTest::newRow("采购查询") << buyer
                              << QStringList { u"pp_purchase"_s, u"pp_purchasedetail"_s, u"v_pp_purchase"_s,
                                     u"v_pp_purchase_select1"_s, u"v_pp_purchasedetail"_s, u"v_pp_purchaseline"_s };
    // Every operator reads his own notes of the table; the list with their authors is the form's.
    QTest::newRow("记事本") << noteKeeper << QStringList { u"v_oa_note"_s };
}

void ReadGrantsTest::oneFormsRightReadsItsRelations()
{
    QFETCH(int, staffId);
    QFETCH(QStringList, relations);

    QStringList read;
    for (const QString &name : guardedRelations()) {
        if (reads(staffId, name))
            read << name;
    }
    QCOMPARE(read, relations);
}

void ReadGrantsTest::administratorReadsEverything_data()
{
    QTest::addColumn<QString>("relation");
    const SchemaCatalog &catalog = AccountSchema::catalog();
    QStringList names = catalog.relationNames();
    names.sort();
    for (const QString &name : std::as_const(names)) {
        // A table closed to every generic read is read through its view (the notices).
        if (catalog.relation(name)->access.read.who != Grant::Who::Nobody)
            QTest::newRow(qPrintable(name)) << name;
    }
}

void ReadGrantsTest::administratorReadsEverything()
{
    QFETCH(QString, relation);
    QVERIFY(reads(administrator, relation));
}

void ReadGrantsTest::privateRowsInEveryReadPath_data()
{
    QTest::addColumn<int>("staffId");
    QTest::addColumn<QJsonArray>("request");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QStringList>("rows");

    const QStringList colleagues { u"共享记事"_s, u"同事私事"_s };
    QTest::newRow("notes") << grantsColleague << readQuery(u"oa_note"_s, u"title"_s, QString()) << u"AA_GetDataSet"_s
                           << colleagues;
    QTest::newRow("notes with their authors")
        << grantsColleague << readQuery(u"v_oa_note"_s, u"title"_s, QString()) << u"AA_GetDataSet"_s << colleagues;
    QTest::newRow("another's private note by its key")
        << grantsColleague << readQuery(u"v_oa_note"_s, u"title"_s, u"noteid=71"_s) << u"AA_GetDataSet"_s
        << QStringList();
    QTest::newRow("private notes counted") << grantsColleague << readQuery(u"oa_note"_s, u"title"_s, u"flag=0"_s, 2)
                                           << u"AA_GetRowsPages"_s << QStringList { u"1"_s };
    QTest::newRow("private notes read page by page") << grantsColleague
                                                     // The first page, bound to no row.
                                                     << args({ u"1"_s, u"oa_note"_s, u"title"_s, u"noteid asc"_s,
                                                            u"1"_s, u"flag=0"_s, u"4"_s, u"noteid"_s, u"0"_s, u"0"_s })
                                                     << u"AA_GetDataSet"_s << QStringList { u"同事私事"_s };
    QTest::newRow("another's private note in a sub-select")
        << grantsColleague
        << readQuery(u"aa_department"_s, u"name"_s,
               u"departmentid=70 and exists (select 1 from oa_note n where n.content like '%生日%')"_s)
        << u"AA_GetDataSet"_s << QStringList();
    QTest::newRow("another's private note joined")
        << grantsColleague
        << readQuery(u"aa_department a inner join v_oa_note n on n.opid=1"_s, u"n.title"_s, u"a.departmentid=70"_s)
        << u"AA_GetDataSet"_s << QStringList { u"共享记事"_s };
    QTest::newRow("knowledge items") << grantsColleague << readQuery(u"v_oa_study"_s, u"title"_s, QString())
                                     << u"AA_GetDataSet"_s << QStringList { u"共享知识"_s };
    QTest::newRow("knowledge items in a sub-select")
        << grantsColleague
        << readQuery(u"aa_department"_s, u"name"_s,
               u"departmentid=70 and exists (select 1 from oa_study s where s.typeflag=0)"_s)
        << u"AA_GetDataSet"_s << QStringList();
    QTest::newRow("the administrator reads his own and the shared notes")
        << administrator << readQuery(u"v_oa_note"_s, u"title"_s, QString()) << u"AA_GetDataSet"_s
        << QStringList { u"共享记事"_s, u"银行卡密码提示"_s };
}

void ReadGrantsTest::privateRowsInEveryReadPath()
{
    QFETCH(int, staffId);
    QFETCH(QJsonArray, request);
    QFETCH(QString, method);
    QFETCH(QStringList, rows);

    RemoteConnection &session = as(staffId);
    QStringList read;
    if (method == u"AA_GetRowsPages") {
        read << session.callArray(method, request).value(1);
    } else {
        const DataSet data = session.callDataSet(method, request);
        for (int i = 0; i < data.rowCount(); ++i)
            read << data.row(i).value(0).toString();
        read.sort();
        // The same rows streamed through the session's data set.
        QCOMPARE(session.callArray(u"AA_GetPackData"_s, request), QStringList());
        QCOMPARE(session.fetchProvider().rowCount(), rows.size());
    }
    QCOMPARE(read, rows);
}

VELTRA_TEST_CLASS(ReadGrantsTest)
#include "tst_readgrants.moc"
