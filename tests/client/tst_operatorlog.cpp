// The bill operation log viewer over the server's operation log: the rows of one bill in log order, and the
// sorting of its columns.

#include "ClientFixture.h"
#include "Database.h"
#include "TestRegistry.h"
#include "core/Aa_operatorlog.h"

#include "kit/ListView.h"
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
// Log rows are written straight into the running server's sample account set, then read back
// through the viewer form by a logged-in client. The seeding runs once, before the test, and the
// checks build on one another: each column click starts from the sort direction left by the click
// before, and the export expects the order of the last click. The two helpers read the list by
// shown position, so their results follow the sorting.
QStringList operatorLogColumn(const ListView *list, int index)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->text(i, index);
    return texts;
}

// An invalid QVariant means the model gives that row no colour of its own; only column 0 is asked.
QVariant background(const ListView *list, int row)
{
    return list->model()->index(row, 0).data(Qt::BackgroundRole);
}
}

class OperatorLogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void rowsAndSorting();

private:
    // Declared before m_client, so it is destroyed after it.
    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
};

void OperatorLogTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    ClientFixture::addOperator(*m_server, 20, u"张三"_s);
    ClientFixture::makeAdministrator(*m_server, 20);
    ClientFixture::addOperator(*m_server, 31, u"alice"_s);
    ClientFixture::addOperator(*m_server, 32, u"Bob"_s);
    Database set;
    set.open(m_server->sampleAccountSet());
    // For bill 77 and kind 4 three rows qualify: 9101, 9102 and 9105. Row 9103 differs only in
    // kind and 9104 only in bill, so each proves one of the two filters.
    const QList<QVariantList> rows {
        { 9101, 4, 77, 32, u"2026-03-01 09:00:00"_s, u"【新增】销售单"_s },
        { 9102, 4, 77, 31, u"2026-03-01 10:00:00"_s, u"【审核】销售单"_s },
        { 9103, 3, 77, 31, u"2026-03-01 11:00:00"_s, u"【新增】销售订单"_s },
        { 9104, 4, 78, 31, u"2026-03-01 12:00:00"_s, u"【新增】另一张"_s },
        { 9105, 4, 77, 20, u"2026-03-02 08:00:00"_s, u"【修改】销售单"_s },
    };
    for (const QVariantList &row : rows) {
        // Values bind by position, so each row above must keep the order of this column list.
        set.exec(
            u"INSERT INTO xt_log (logid, logflag, billid, opid, opdate, opcontent) VALUES (?, ?, ?, ?, ?, ?)"_s, row);
    }
}

void OperatorLogTest::rowsAndSorting()
{
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(20, u"pw20"_s));
    TForm_AA_OperatorLog log;
    log.BillId = 77;
    log.LogKind = 4;
    log.show();
    // Only this bill's rows of this kind, oldest first, the first selected.
    QCOMPARE(operatorLogColumn(log.ListView1, 0), (QStringList { u"Bob"_s, u"alice"_s, u"张三"_s }));
    QCOMPARE(operatorLogColumn(log.ListView1, 2), (QStringList { u"【新增】销售单"_s, u"【审核】销售单"_s, u"【修改】销售单"_s }));
    QVERIFY(operatorLogColumn(log.ListView1, 1).first().startsWith(u"2026-03-01 09:00"_s));
    QCOMPARE(log.ListView1->currentIndex().row(), 0);
    QCOMPARE(background(log.ListView1, 1).value<QColor>(), QColor(231, 242, 245));
    QVERIFY(!background(log.ListView1, 0).isValid());

    // The first click sorts descending; the direction flips on every click, whichever column.
    log.ColumnClick(1);
    QCOMPARE(operatorLogColumn(log.ListView1, 0), (QStringList { u"张三"_s, u"alice"_s, u"Bob"_s }));
    log.ColumnClick(0);
    // Ascending now, as the second click. Plain code order would put "Bob" before "alice", since
    // capitals come first.
    QCOMPARE(operatorLogColumn(log.ListView1, 0), (QStringList { u"alice"_s, u"Bob"_s, u"张三"_s }));
    log.ColumnClick(0);
    QCOMPARE(operatorLogColumn(log.ListView1, 0), (QStringList { u"张三"_s, u"Bob"_s, u"alice"_s }));
    // The shading belongs to the position: row 1 held alice before the sorting and holds Bob now.
    QCOMPARE(background(log.ListView1, 1).value<QColor>(), QColor(231, 242, 245));

    // Exported as shown, with the captions first.
    QTemporaryDir folder;
    const QString exported = folder.filePath(u"log.csv"_s);
    log.ExportTo(exported);
    QFile file(exported);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).remove(QChar(0xFEFF)).split(u"\r\n"_s);
    // Captions, three records and the empty piece after the final line break make five.
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines.at(0), u"操作员,操作时间,操作事件"_s);
    // The last sort left 张三, Bob, alice, so alice is the third record, at index 3 behind the
    // captions.
    QVERIFY2(lines.at(3).startsWith(u"alice,2026-03-01 10:00"_s), qPrintable(lines.at(3)));
    QVERIFY(lines.at(3).endsWith(u",【审核】销售单"_s));

    // A bill without log rows: an empty list, nothing selected.
    TForm_AA_OperatorLog empty;
    empty.BillId = 79;
    empty.LogKind = 4;
    empty.show();
    QCOMPARE(empty.ListView1->count(), 0);
    QVERIFY(!empty.ListView1->currentIndex().isValid());
}

VELTRA_TEST_CLASS(OperatorLogTest)
#include "tst_operatorlog.moc"
