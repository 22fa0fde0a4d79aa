// Print1 loaded from libinkvell.so as the client loads it, against the test build of the server, whose echo print
// queries (kind 990) answer the request that reached them: which data sets are asked for, what reaches the server,
// what is printed, and the refusals that print nothing.

#include "Database.h"
#include "MessageError.h"
#include "ModalAnswers.h"
#include "Money.h"
#include "PdfText.h"
#include "PrintJob.h"
#include "ServerFixture.h"
#include "TestPaths.h"
#include "TestRegistry.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace Inkvell;

namespace {
using Print1Function = void (*)(QApplication *, RemoteConnection *, void *, const char16_t *, const char16_t *,
    const char16_t *, const char16_t *, const char16_t *, unsigned char, int, int, int, const char16_t *, int);

// The pointer leads into the string's own buffer, so the QString must outlive the call that uses
// it and stay unchanged meanwhile.
const char16_t *utf16(const QString &text)
{
    return reinterpret_cast<const char16_t *>(text.utf16());
}

// Every data set's index and the text of the first, as the echo query answered them.
const QString echoLayout = uR"(<report printer="file:%1">
  <page width="210" height="100"/>
  <band kind="title" height="30">
    <text name="Title" x="0" y="0" w="190" h="8">标题</text>
    <text name="Myinfo" x="0" y="8" w="190" h="8">联系</text>
    <text x="0" y="16" w="190" h="8">数据集[frxDBDataset1."dataset"],[frxDBDataset2."dataset"],[frxDBDataset3."dataset"],[frxDBDataset4."dataset"],[frxDBDataset5."dataset"]</text>
    <text x="0" y="24" w="190" h="6">条件[frxDBDataset1."text"]</text>
  </band>
</report>)"_s;
}

// Holds one server, one session and one loaded library for all the tests, while init gives each
// test an empty settings table. m_folder plays the client's local folder: print.db, the Print
// folder with the layouts and the printed out.pdf all lie in it. Some tests go through print and
// the library, others call fetchDataSets directly with the same session.
class Print1Test : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void dataSetsAsked_data();
    void dataSetsAsked();
    void printsToTheLayoutsPrinter();
    void refusalsPrintNothing_data();
    void refusalsPrintNothing();
    void billDataSets_data();
    void billDataSets();

private:
    void setRow(int recId, const QString &file, int qty);
    void writeLayout(const QString &file);
    void print(int printCode, const QString &text);

    std::unique_ptr<ServerProcess> m_server;
    std::unique_ptr<RemoteConnection> m_session;
    std::unique_ptr<Database> m_set;
    QTemporaryDir m_folder;
    QLibrary m_library;
    // Null until initTestCase has resolved it; it is valid only while m_library stays loaded.
    Print1Function m_print1 = nullptr;
};

// Runs once, before the tests, and in a fixed order: the server must be up before the login, and
// the sample bills go into its account set before a test asks for them.
void Print1Test::initTestCase()
{
    VELTRA_START_SERVER(m_server, TestPaths::testBinary(QStringLiteral("server/veltrahub-testhooks")));
    m_session = m_server->login();
    QVERIFY(m_session);
    m_library.setFileName(TestPaths::clientBinary(QStringLiteral("inkvell")));
    QVERIFY2(m_library.load(), qPrintable(m_library.errorString()));
    m_print1 = reinterpret_cast<Print1Function>(m_library.resolve("Print1"));
    QVERIFY(m_print1);
    // Set on the application object that print hands to the library; the tests put their settings
    // and layouts under this same folder.
    qApp->setProperty("localFolder", m_folder.path());
    m_set = std::make_unique<Database>();
    // Opens the server's account set directly, so the rows below get in without a request to the
    // server.
    m_set->open(m_server->sampleAccountSet());
    m_set->exec(u"INSERT INTO aa_company (companyid, tablecode, name, customer) VALUES (900, 'KH900', '王先生', 1)"_s);
    m_set->exec(
        u"INSERT INTO aa_goods (goodsid, tablecode, name, barcode) VALUES (800, 'G800', '冰箱', '690123456789'), "
        "(801, 'G801', '洗衣机', NULL)"_s);
    // WX902 has neither customer nor goods and an empty trouble text. No expected list names it,
    // so a condition that let too many bills through would show it.
    m_set->exec(
        u"INSERT INTO rp_repair (repairid, billcode, customerid, goodsid, trouble) VALUES "
        "(900, 'WX900', 900, 800, '不制冷'), (901, 'WX901', 900, 801, '漏水'), (902, 'WX902', NULL, NULL, '')"_s);
    // The columns are line id, bill, goods, quantity, price and amount. The price is in units of
    // 1/10000: 125000 is 12.5, and 2 pieces make the amount of 25.
    const QList<QList<qint64>> goodsLines { { 9001, 900, 801, 2, 125000, 25 }, { 9002, 900, 800, 1, 1000000, 100 },
        { 9003, 901, 800, 1, 70000, 7 } };
    for (const QList<qint64> &line : goodsLines) {
        m_set->exec(u"INSERT INTO ir_goodsdetail (goodsdetailid, repairid, goodsid, qty, newprice, amt) "
                    "VALUES (?, ?, ?, ?, ?, ?)"_s,
            { line[0], line[1], line[2], QVariant::fromValue(Money::fromInt(line[3])),
                QVariant::fromValue(Money::fromUnits(line[4])), QVariant::fromValue(Money::fromInt(line[5])) });
    }
    QVERIFY(QDir().mkpath(m_folder.filePath(u"Print"_s)));
}

// The session and the database are closed before the server they belong to is stopped.
void Print1Test::cleanupTestCase()
{
    m_set.reset();
    m_session.reset();
    m_server.reset();
}

// Runs before each test and each data row. It removes the last print, so a leftover out.pdf cannot
// pass for a new one, and leaves PrintConfig empty, which the refusal without a settings row
// relies on.
void Print1Test::init()
{
    QFile::remove(m_folder.filePath(u"out.pdf"_s));
    {
        // The connection and the query live in this inner block because removeDatabase must run
        // when no object uses the connection any more; otherwise Qt warns that it is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"print-test"_s);
        db.setDatabaseName(m_folder.filePath(u"print.db"_s));
        QVERIFY(db.open());
        QSqlQuery query(db);
        query.exec(u"DROP TABLE IF EXISTS PrintConfig"_s);
        QVERIFY(query.exec(u"CREATE TABLE PrintConfig (RecID INTEGER PRIMARY KEY, DefaultName TEXT, MydefineName TEXT, "
                           "PrintFile TEXT, flag1 INTEGER, flag2 INTEGER, qty INTEGER, useflag INTEGER)"_s));
    }
    QSqlDatabase::removeDatabase(u"print-test"_s);
}

// Adds one settings row to the table that init has emptied. RecID is the primary key, so a second
// row with the same recId in one test would fail.
void Print1Test::setRow(int recId, const QString &file, int qty)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"print-test"_s);
        db.setDatabaseName(m_folder.filePath(u"print.db"_s));
        QVERIFY(db.open());
        QSqlQuery query(db);
        // Values go in by column position. flag1 = 4 and flag2 = 990 are the module and kind that
        // dataSetsAsked passes in its settings, so a print through this row reaches the echo
        // queries. qty says how many data sets to ask for.
        query.prepare(u"INSERT INTO PrintConfig VALUES (?, '派工单', '派工单', ?, 4, 990, ?, 0)"_s);
        query.addBindValue(recId);
        query.addBindValue(file);
        query.addBindValue(qty);
        QVERIFY(query.exec());
    }
    QSqlDatabase::removeDatabase(u"print-test"_s);
}

// Writes the echo layout relative to the Print folder. The name may climb out of it: "../echo.xml"
// lands in m_folder itself. A sub folder must already exist, because opening a file does not
// create it.
void Print1Test::writeLayout(const QString &file)
{
    QFile layout(m_folder.filePath(u"Print/"_s + file));
    QVERIFY(layout.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The printer named in the layout becomes out.pdf in the test folder, so a print ends in a
    // file that the tests can read.
    layout.write(echoLayout.arg(m_folder.filePath(u"out.pdf"_s)).toUtf8());
}

// Calls the library the way the client does. The function returns nothing, so the tests judge it
// by the messages shown and by out.pdf.
void Print1Test::print(int printCode, const QString &text)
{
    // Named variables and not temporaries within utf16(), so that their buffers last until
    // m_print1 returns.
    const QString name = u"百家电器"_s;
    const QString empty;
    m_print1(qApp, m_session.get(), nullptr, utf16(name), utf16(empty), utf16(empty), utf16(empty), utf16(empty), 0, 1,
        0, 0, utf16(text), printCode);
}

void Print1Test::dataSetsAsked_data()
{
    QTest::addColumn<int>("qty");
    QTest::addColumn<int>("filled");
    // The rows mark both ends of the range: 0 still asks for one data set, and 9 asks for no more
    // than five.
    QTest::newRow("no data set named: one") << 0 << 1;
    QTest::newRow("one") << 1 << 1;
    QTest::newRow("three") << 3 << 3;
    QTest::newRow("more than five: five") << 9 << 5;
}

void Print1Test::dataSetsAsked()
{
    QFETCH(int, qty);
    QFETCH(int, filled);
    QCOMPARE(dataSetsToFill(qty), filled);
    // Holds doubled single quotes and double quotes, which must come back from the server
    // character for character.
    const QString text = u"repairid=1 or remark='O''Brien \"x\"'"_s;
    PrintCall call;
    call.staffId = 1;
    call.billId = 77;
    call.text = text;
    // The settings are file, title, module, kind and number of data sets. The file is not read
    // here, so x.xml need not exist.
    const DataSets sets = fetchDataSets(*m_session, { u"x.xml"_s, {}, 4, 990, qty }, call);
    for (int index = 0; index < dataSetCount; ++index) {
        // A set that was asked for holds the echo of its own request; the others were never asked.
        QCOMPARE(sets[index].rowCount(), index < filled ? 1 : 0);
        if (index >= filled)
            continue;
        // The server is asked with the index counted from 0, while the layouts name the same sets
        // from frxDBDataset1 on.
        QCOMPARE(sets[index].value(0, u"dataset"_s).toInt(), index);
        QCOMPARE(sets[index].value(0, u"billid"_s).toInt(), 77);
        QCOMPARE(sets[index].value(0, u"text"_s).toString(), text);
        QCOMPARE(sets[index].value(0, u"kind"_s).toInt(), 990);
    }
}

void Print1Test::printsToTheLayoutsPrinter()
{
    // With a quantity of 3 the sets 0, 1 and 2 are filled and the last two stay empty, so the line
    // of indexes prints as 0,1,2,, with nothing after the last commas.
    setRow(502, u"echo.xml"_s, 3);
    writeLayout(u"echo.xml"_s);
    // Must exist before print, because a message box would otherwise hold up the call with nobody
    // to close it. No answer is prepared, so a message that does appear counts as unexpected.
    ModalAnswers answers;
    print(502, u"installid=5"_s);
    QVERIFY2(answers.unexpected().isEmpty(), qPrintable(answers.unexpected().join(u'\n')));
    const QString pdf = m_folder.filePath(u"out.pdf"_s);
    QCOMPARE(pdfPages(pdf), 1);
    const QString text = squeezed(pdfText(pdf));
    // The layout's own 标题 and 联系 must have given way to the company name with the report title and
    // to the contact line, whose labels stay although the phone, fax, zip and address are empty.
    for (const QString &expected :
        { u"百家电器派工单"_s, u"联系电话：传真：邮编：地址："_s, u"数据集0,1,2,,"_s, u"条件installid=5"_s })
        QVERIFY2(text.contains(squeezed(expected)), qPrintable(expected + u" not in "_s + text));
}

void Print1Test::refusalsPrintNothing_data()
{
    QTest::addColumn<QString>("file"); // empty: no settings row
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("message");
    QTest::newRow("no settings row") << QString() << false << u"打印设置中没有此报表（编号502）！"_s;
    QTest::newRow("layout file missing") << u"gone.xml"_s << false << u"报表文件不存在或丢失！"_s;
    QTest::newRow("layout in the parent folder") << u"../echo.xml"_s << true << u"报表文件名无效：../echo.xml"_s;
    QTest::newRow("layout in a sub folder") << u"sub/echo.xml"_s << true << u"报表文件名无效：sub/echo.xml"_s;
    QTest::newRow("damaged layout") << u"damaged.xml"_s << true << u"报表文件格式不对"_s;
}

// Each case must show exactly one message and leave no PDF. The folder written to is shared with
// the other rows, and files from an earlier row may still be there.
void Print1Test::refusalsPrintNothing()
{
    QFETCH(QString, file);
    QFETCH(bool, written);
    QFETCH(QString, message);
    // An empty file name means that no row is added, so the lookup of 502 finds an empty table.
    if (!file.isEmpty())
        setRow(502, file, 1);
    if (written) {
        // Layouts that would print, were their names taken.
        QDir().mkpath(m_folder.filePath(u"Print/sub"_s));
        writeLayout(u"../echo.xml"_s);
        writeLayout(u"sub/echo.xml"_s);
        QFile damaged(m_folder.filePath(u"Print/damaged.xml"_s));
        QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Well-formed up to its end, but neither element is closed, so the reader has to reject
        // it.
        damaged.write("<report><band kind=\"title\">");
    }
    ModalAnswers answers;
    // Prepared before print, since the message is shown and has to be closed while print is still
    // running.
    answers.answerMessage();
    print(502, QString());
    QCOMPARE(answers.messages().size(), 1);
    // Only the start is compared, because the message for a damaged layout goes on with details of
    // the error.
    QVERIFY2(answers.messages()[0].startsWith(message), qPrintable(answers.messages()[0]));
    QVERIFY(!QFile::exists(m_folder.filePath(u"out.pdf"_s)));
}

void Print1Test::billDataSets_data()
{
    QTest::addColumn<int>("module");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("billId");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("qty");
    QTest::addColumn<QStringList>("heads"); // billcode, customer and goods of data set 0
    QTest::addColumn<QStringList>("lines"); // billid and amount of data set 1

    // With kind 0 the bill is chosen by billId and the text stays empty; the batch rows use kind
    // 1, billId 0 and a condition in the text instead.
    QTest::newRow("one repair bill") << 4 << 0 << 900 << QString() << 3 << QStringList { u"WX900 王先生 冰箱"_s }
                                     << QStringList { u"900 25"_s, u"900 100"_s };
    // The condition names 901 first, yet bill 900 is expected first: the order of the ticks does
    // not decide the order of printing.
    QTest::newRow("batch of the ticked bills") << 4 << 1 << 0 << u"repairid=901 or repairid=900"_s << 3
                                               << QStringList { u"WX900 王先生 冰箱"_s, u"WX901 王先生 洗衣机"_s }
                                               << QStringList { u"900 25"_s, u"900 100"_s, u"901 7"_s };
    // The doubled quote must survive the way into the query. No bill has the code O'X, so just the
    // part on trouble finds one.
    QTest::newRow("batch with a quote in the condition")
        << 4 << 1 << 0 << u"trouble='漏水' or billcode='O''X'"_s << 3 << QStringList { u"WX901 王先生 洗衣机"_s }
        << QStringList { u"901 7"_s };
    // An empty condition must not come to mean all bills.
    QTest::newRow("batch without a condition prints none")
        << 4 << 1 << 0 << QString() << 3 << QStringList() << QStringList();
    // The labels ask for one data set, so set 1 is never filled and no lines are expected.
    QTest::newRow("goods labels of the list")
        << 7 << 0 << 0 << u" a.goodsid=800"_s << 1 << QStringList { u"G800 冰箱 690123456789"_s } << QStringList();
}

void Print1Test::billDataSets()
{
    QFETCH(int, module);
    QFETCH(int, kind);
    QFETCH(int, billId);
    QFETCH(QString, text);
    QFETCH(int, qty);
    QFETCH(QStringList, heads);
    QFETCH(QStringList, lines);
    PrintCall call;
    call.staffId = 1;
    call.billId = billId;
    call.text = text;
    const DataSets sets = fetchDataSets(*m_session, { u"x.xml"_s, {}, module, kind, qty }, call);
    QStringList headTexts;
    for (int row = 0; row < sets[0].rowCount(); ++row) {
        // Module 7 answers with goods columns and module 4 with bill columns, so the same three
        // places are filled from different fields. A null field comes out as an empty text between
        // the blanks.
        headTexts.append(module == 7
                ? u"%1 %2 %3"_s.arg(sets[0].value(row, u"tablecode"_s).toString(),
                    sets[0].value(row, u"name"_s).toString(), sets[0].value(row, u"barcode"_s).toString())
                : u"%1 %2 %3"_s.arg(sets[0].value(row, u"billcode"_s).toString(),
                    sets[0].value(row, u"customername"_s).toString(), sets[0].value(row, u"goodsname"_s).toString()));
    }
    QCOMPARE(headTexts, heads);
    QStringList lineTexts;
    for (int row = 0; row < sets[1].rowCount(); ++row) {
        // The amount is read as Money and printed without trailing zeros: 25, not 25.00.
        lineTexts.append(u"%1 %2"_s.arg(sets[1].value(row, u"billid"_s).toInt())
                             .arg(sets[1].value(row, u"amt"_s).value<Money>().toString()));
    }
    QCOMPARE(lineTexts, lines);
}

VELTRA_TEST_CLASS(Print1Test)
#include "tst_print1.moc"
