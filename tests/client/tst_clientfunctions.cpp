// The client's shared functions against a real server: queries and paging, the change rows of an edited detail
// grid, the lookup frames as a host form uses them, and the small shared dialogs and windows.

#include "ClientFixture.h"
#include "Database.h"
#include "GlyphAux.h"
#include "MessageError.h"
#include "TestRegistry.h"
#include "core/Aa_barcode_input.h"
#include "core/Aa_one_select1.h"
#include "core/Aa_showbillinfo.h"
#include "core/Aa_tree_select1.h"
#include "core/Aa_two_select1.h"
#include "core/ClientRequests.h"
#include "core/CollectDelta.h"
#include "core/LocalFiles.h"
#include "core/LookupHost.h"
#include "core/SharedFunctions.h"
#include "core/Sharedm1.h"
#include "core/Xt_datetime_select1.h"
#include "core/Xt_myhint.h"
#include "kit/DateBox.h"
#include "kit/ListView.h"
#include "kit/PanelStatusBar.h"
#include "kit/TreeView.h"
#include "shell/About.h"
#include "shell/Xt_knows.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTextBrowser>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using Client::TForm_About;

using DetailEdit = std::function<void(DataSet &)>;
// QTest keeps each data cell in a QVariant, so the function type is registered as a metatype. That
// lets a data row carry the edit itself and QFETCH hand it back.
Q_DECLARE_METATYPE(DetailEdit)

namespace {
// Turns a JSON array into a string list, so a failed comparison prints readable texts.
// QJsonValue::toString() gives an empty string for a value that is not a string, so a count sent
// as a JSON number would fail the comparisons below.
QStringList textsOf(const QJsonArray &array)
{
    QStringList texts;
    for (const QJsonValue &value : array)
        texts.append(value.toString());
    return texts;
}

// A sale's detail lines as the editor loads them: the detail key first, a joined display column, and the row
// with key 7 already saved.
DataSet saleDetails()
{
    // Column positions matter here because the tests set values by number: 0 key, 1 goodsid, 2
    // by_goodsname, 3 qty, 4 remark, 5 plandate, 6 giftflag, 7 goodsby_x. A field inserted in the
    // middle would shift all later edits.
    DataSet rows;
    rows.addField(u"saledetailid"_s, DataSet::FieldType::Int);
    rows.addField(u"goodsid"_s, DataSet::FieldType::Int);
    rows.addField(u"by_goodsname"_s, DataSet::FieldType::Text);
    rows.addField(u"qty"_s, DataSet::FieldType::Decimal);
    rows.addField(u"remark"_s, DataSet::FieldType::Text);
    rows.addField(u"plandate"_s, DataSet::FieldType::DateTime);
    rows.addField(u"giftflag"_s, DataSet::FieldType::Int);
    // Here "by_" stands inside the field name instead of at its start. The "new line" case fills
    // this column and expects it to be left out, just like by_goodsname.
    rows.addField(u"goodsby_x"_s, DataSet::FieldType::Text);
    // Rows added with appendRow count as loaded: without further edits they yield no change rows.
    // Rows added with insertRow count as new and yield an insert.
    rows.appendRow({ 7, 15, u"空调"_s, QVariant::fromValue(Money::fromInt(1)), u"old"_s,
        QDateTime(QDate(2012, 3, 1), QTime(9, 0)), 0, u"x"_s });
    rows.appendRow({ 8, 16, u"冰箱"_s, QVariant::fromValue(Money::fromInt(3)), QVariant(), QVariant(), 0, QVariant() });
    return rows;
}

void addBrands(const ServerProcess &server, const QList<std::pair<int, QString>> &brands)
{
    // Writes straight into the account set's database, without a client session. The values are
    // bound as parameters, so a name such as O'Brien needs no quoting here. The spell code is
    // stored with each name because the lookup frame is later searched by it.
    Database set;
    set.open(server.sampleAccountSet());
    Transaction transaction(set);
    for (const auto &[id, name] : brands)
        set.exec(u"INSERT INTO aa_brand (brandid, name, namecode, useflag) VALUES (?, ?, ?, 0)"_s,
            { id, name, SpellCode(name) });
    transaction.commit();
}

// A host form with a combo box served by a list frame and the box that follows it.
struct HostForm
{
    // The form is declared first because the other widgets take it as their parent. Members are
    // destroyed in reverse order, so the lookup host goes before the form, and the form then
    // deletes its heap-allocated children.
    QWidget form;
    LookupComboBox *combo = new LookupComboBox(&form);
    QLineEdit *next = new QLineEdit(&form);
    TForm_AA_One_Select1 *frame = new TForm_AA_One_Select1(&form);
    LookupHost host { frame };

    HostForm()
    {
        combo->setObjectName(u"ComboBox1"_s);
        next->setObjectName(u"Edit1"_s);
        form.resize(400, 300);
        combo->setGeometry(10, 10, 150, 22);
        next->setGeometry(10, 200, 150, 22);
        // Both the base condition and the typed filter carry the limit on brandid. Brands with
        // lower ids stay out of the list, so the expected names depend on the rows that
        // initTestCase adds.
        LookupTarget brands;
        brands.combo = combo;
        brands.table = u"aa_brand"_s;
        brands.keyField = u"brandid"_s;
        brands.baseCondition = u"useflag=0 and brandid>=900"_s;
        brands.filter = [](const QString &quoted) { return DictionaryFilter(quoted) + u" and brandid>=900"_s; };
        host.addTarget(brands);
    }
    // Reads the names from the frame's data set in row order and not from the painted grid, so a
    // comparison covers both which rows were found and how they are sorted.
    QStringList shownNames() const
    {
        QStringList names;
        for (int row = 0; row < frame->ClientDataSet1().rowCount(); ++row)
            names.append(frame->ClientDataSet1().value(row, u"name"_s).toString());
        return names;
    }
};
}

// QTest runs the private slots in the order declared here, and a slot ending in _data supplies the
// rows for the slot of the same name. The server lives for the whole run, so rows that one test
// writes into the account set are still there for the tests after it, while the client side is
// reset before each one.
class ClientFunctionsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void collectDeltaSql_data();
    void collectDeltaSql();
    void collectTwoGrids();
    void collectWithoutKeyField();
    void rightsAndQuoting();
    void searchTextsInLikePatterns_data();
    void searchTextsInLikePatterns();
    void mainTabs();
    void listExport();
    void listExportedAsShown();
    void queryAndPaging();
    void rememberAndBillNumbers();
    void lookupFrameTyping();
    void lookupColumnWidths_data();
    void lookupColumnWidths();
    void treePicker();
    void barcodeQuantity_data();
    void barcodeQuantity();
    void dateTimePicker();
    void dateBoxNoDate();
    void failedRecords();
    void printLibraryMissing();
    void progressWindow();
    void tipOfTheDay();
    void aboutVersion();

private:
    // Declared before the client fixture, which is given a plain pointer to it. Destruction runs
    // in reverse order, so the fixture is gone before the server is.
    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
};

void ClientFunctionsTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    // Operator 30 is the account the connected tests log in with, using the password "pw30".
    ClientFixture::addOperator(*m_server, 30, u"王五"_s);
    QList<std::pair<int, QString>> brands;
    // Ids 10001 to 11000 get the names P0001 to P1000. The padding to four digits makes the order
    // by name equal the order by number; without it P10 would sort before P2 and the page checks
    // would not hold.
    for (int i = 1; i <= 1000; ++i)
        brands.append({ 10000 + i, u"P%1"_s.arg(i, 4, 10, QChar(u'0')) });
    // These four serve the lookup and quoting tests: two names whose spell codes start with "h",
    // one with "gl" and one containing an apostrophe. Their ids lie below 10000, so the paging
    // condition brandid>10000 leaves them out of its total of 1000.
    brands.append({ 900, u"海尔"_s });
    brands.append({ 901, u"海信"_s });
    brands.append({ 902, u"格力"_s });
    brands.append({ 903, u"O'Brien"_s });
    addBrands(*m_server, brands);
}

void ClientFunctionsTest::init()
{
    // QTest calls this before each test function and again before each data row, so rows of a
    // data-driven test do not inherit client state from one another.
    m_client.reset(m_server.get());
}

void ClientFunctionsTest::collectDeltaSql_data()
{
    // An expected insert is five texts: field list, value list, key set to 0, an empty text and
    // the key field's name. An expected update is four: assignments, key condition, key set to 0
    // and the key condition again. A delete is one key condition.
    QTest::addColumn<DetailEdit>("edit");
    QTest::addColumn<QStringList>("inserts");
    QTest::addColumn<QStringList>("updates");
    QTest::addColumn<QStringList>("deletes");

    // Of the eight values, three are sent. The key, the null date and flag, and the two "by_"
    // columns are dropped from both lists, the money amount 2 is written without decimals, and the
    // apostrophe in the remark is doubled inside its quotes.
    QTest::newRow("new line") << DetailEdit([](DataSet &rows) {
        rows.insertRow({ QVariant(), 15, u"空调"_s, QVariant::fromValue(Money::fromInt(2)), u"it's"_s, QVariant(),
            QVariant(), u"x"_s });
    }) << QStringList { u"goodsid,qty,remark"_s, u"15,2,'it''s'"_s, u"saledetailid=0"_s, QString(), u"saledetailid"_s }
                              << QStringList() << QStringList();
    // A date-time is written as a quoted text with two-digit parts, so 14:07:09 keeps its zeros,
    // and true becomes 1. The row gives seven values for eight fields, which leaves the last one
    // unset.
    QTest::newRow("date-time and flag of a new line")
        << DetailEdit([](DataSet &rows) {
               rows.insertRow({ QVariant(), 15, QVariant(), QVariant(), QVariant(),
                   QDateTime(QDate(2012, 3, 5), QTime(14, 7, 9)), true });
           })
        << QStringList { u"goodsid,plandate,giftflag"_s, u"15,'2012-03-05 14:07:09',1"_s, u"saledetailid=0"_s,
               QString(), u"saledetailid"_s }
        << QStringList() << QStringList();
    // Three cells change but two are sent, since by_goodsname is a display column. The assignments
    // follow the order of the fields, and the row is addressed by its saved key, 7.
    QTest::newRow("changed remark and date") << DetailEdit([](DataSet &rows) {
        rows.setValue(0, 4, u"新"_s);
        rows.setValue(0, 5, QDateTime(QDate(2012, 3, 5), QTime(14, 7, 9)));
        rows.setValue(0, 2, u"别的"_s);
    }) << QStringList()
                                             << QStringList { u"remark='新',plandate='2012-03-05 14:07:09'"_s,
                                                    u"saledetailid=7"_s, u"saledetailid=0"_s, u"saledetailid=7"_s }
                                             << QStringList();
    // Clearing a saved value has to reach the server as an explicit null. This differs from a new
    // line, where a null field is simply left out of the lists.
    QTest::newRow("cleared remark and date")
        << DetailEdit([](DataSet &rows) {
               rows.setValue(0, 4, QVariant());
               rows.setValue(0, 5, QVariant());
           })
        << QStringList()
        << QStringList { u"remark=null,plandate=null"_s, u"saledetailid=7"_s, u"saledetailid=0"_s, u"saledetailid=7"_s }
        << QStringList();
    // The quantity goes from 3 to 5 and back to 3, and no update results. Changes are therefore
    // judged against the loaded value and not by whether a cell was touched.
    QTest::newRow("changed back") << DetailEdit([](DataSet &rows) {
        rows.setValue(1, 3, QVariant::fromValue(Money::fromInt(5)));
        rows.setValue(1, 3, QVariant::fromValue(Money::fromInt(3)));
    }) << QStringList() << QStringList()
                                  << QStringList();
    QTest::newRow("deleted lines") << DetailEdit([](DataSet &rows) {
        rows.setValue(1, 4, u"gone"_s);
        rows.deleteRow(1);
        rows.insertRow({ QVariant(), 20 });
        rows.deleteRow(1); // a new line removed again sends nothing
        rows.deleteRow(0);
    }) << QStringList() << QStringList()
                                   << QStringList { u"saledetailid=8"_s, u"saledetailid=7"_s };
    QTest::newRow("no changes") << DetailEdit([](DataSet &) {}) << QStringList() << QStringList() << QStringList();
}

void ClientFunctionsTest::collectDeltaSql()
{
    QFETCH(DetailEdit, edit);
    QFETCH(QStringList, inserts);
    QFETCH(QStringList, updates);
    QFETCH(QStringList, deletes);
    DataSet rows = saleDetails();
    edit(rows);
    // The wire form is six arrays: insert counts, insert rows, update counts, update rows, delete
    // counts and delete rows. The counts hold one entry per grid, so a single grid gives one entry
    // in each.
    const auto wire = DetailChangeSet { { CollectDeltaSql(rows, u"saledetailid"_s) } }.toWire();
    QCOMPARE(textsOf(wire[1]), inserts);
    QCOMPARE(textsOf(wire[3]), updates);
    QCOMPARE(textsOf(wire[5]), deletes);
    // The row arrays are flat, so the expected count is the number of texts divided by the texts
    // per row: one insert has 5 texts and gives "1", and an empty list gives "0".
    QCOMPARE(textsOf(wire[0]), QStringList { QString::number(inserts.size() / 5) });
    QCOMPARE(textsOf(wire[2]), QStringList { QString::number(updates.size() / 4) });
    QCOMPARE(textsOf(wire[4]), QStringList { QString::number(deletes.size()) });
}

void ClientFunctionsTest::collectTwoGrids()
{
    DataSet brands;
    brands.addField(u"brandtypeid"_s, DataSet::FieldType::Int);
    brands.addField(u"goodstypeid"_s, DataSet::FieldType::Int);
    brands.appendRow({ 3, 4 });
    // The zero in goodstypeid is expected as null, both in this new row and in the update of the
    // saved row below. A value such as 6 goes through unchanged.
    brands.insertRow({ QVariant(), 0 });
    brands.insertRow({ QVariant(), 6 });
    brands.setValue(0, 1, 0);
    DataSet lines = saleDetails();
    lines.insertRow({ QVariant(), 15 });
    const DetailChangeSet set { { CollectDeltaSql(brands, u"brandtypeid"_s),
        CollectDeltaSql(lines, u"saledetailid"_s) } };
    const auto wire = set.toWire();
    // The counts per grid, the rows of both grids in order.
    QCOMPARE(textsOf(wire[0]), QStringList({ u"2"_s, u"1"_s }));
    // The first grid has one changed row and the second none, and the second still gets its "0".
    // Leaving it out would break the match between counts and grids.
    QCOMPARE(textsOf(wire[2]), QStringList({ u"1"_s, u"0"_s }));
    // Fifteen texts make three inserts of five. With the counts 2 and 1, the first ten belong to
    // the brand grid and the last five to the sale lines.
    QCOMPARE(textsOf(wire[1]),
        QStringList({ u"goodstypeid"_s, u"null"_s, u"brandtypeid=0"_s, QString(), u"brandtypeid"_s, u"goodstypeid"_s,
            u"6"_s, u"brandtypeid=0"_s, QString(), u"brandtypeid"_s, u"goodsid"_s, u"15"_s, u"saledetailid=0"_s,
            QString(), u"saledetailid"_s }));
    QCOMPARE(textsOf(wire[3]),
        QStringList({ u"goodstypeid=null"_s, u"brandtypeid=3"_s, u"brandtypeid=0"_s, u"brandtypeid=3"_s }));
    // Nothing is carried from one collection to the next: the same grid gives the same rows again.
    QCOMPARE(CollectDeltaSql(lines, u"saledetailid"_s), set.tables.at(1));
}

void ClientFunctionsTest::collectWithoutKeyField()
{
    // The data set has a real change but no field called goodsdetailid. Without the key no row
    // could be addressed, so the collection throws instead of returning statements that lack a
    // condition.
    DataSet rows = saleDetails();
    rows.setValue(0, 4, u"x"_s);
    QVERIFY_THROWS_EXCEPTION(MessageError, CollectDeltaSql(rows, u"goodsdetailid"_s));
}

void ClientFunctionsTest::rightsAndQuoting()
{
    // The session is shared by the whole process, so the test fills its fields by hand and empties
    // them again below. Held codes are joined with "-" and group names with a comma.
    Session().RightsGroupName = u"仓库"_s;
    Session().RightsCodes = u"0100102-0200305-2400402"_s;
    QVERIFY(HasRight(u"0200305"_s));
    QVERIFY(!HasRight(u"0200306"_s));
    // Whole codes only: a part of a held code, or no code at all, grants nothing.
    QVERIFY(!HasRight(u"02003"_s));
    QVERIFY(!HasRight(QString()));
    // The same list of codes serves both checks with opposite effect: for HasRight a held code
    // grants something, for IsRestricted it forbids something.
    QVERIFY(IsRestricted(u"2400402"_s));
    // Membership in the administrators' group, here second in the list, overrides the codes in
    // both directions: a code that is not held is granted, and a held restriction no longer
    // applies.
    Session().RightsGroupName = u"仓库,系统管理员"_s;
    QVERIFY(HasRight(u"0200306"_s));
    QVERIFY(!IsRestricted(u"2400402"_s));
    Session().RightsGroupName.clear();
    Session().RightsCodes.clear();
    // With neither a group nor codes, a code that was in the list a moment ago is refused too, so
    // an empty session has no rights.
    QVERIFY(!HasRight(u"0100102"_s));

    QCOMPARE(RestrictionText(u"表格列配置"_s),
        u"操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在权限组->其它->表格列配置中取消【限制】权限！"_s);
    QCOMPARE(AdministratorOnlyText(), u"操作被阻止！\r\n原因：您没有此项权限！\r\n建议：增加系统管理员权限！"_s);

    // Only the inner quotes are doubled; no surrounding ones are added. The caller puts those
    // around the result, as queryAndPaging does in its search for a name.
    QCOMPARE(QuoteSql(u"it's O'Brien"_s), u"it''s O''Brien"_s);
    QCOMPARE(QuoteSql(u"plain"_s), u"plain"_s);
    QCOMPARE(SpellCode(QString()), QString());
    // The spell code is the first letter of each character's pinyin in lower case: hai xin becomes
    // "hx".
    QCOMPARE(SpellCode(u"海信"_s), u"hx"_s);
}

void ClientFunctionsTest::searchTextsInLikePatterns_data()
{
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("where");

    // In '%%1%' the first and last percent signs are wildcards and %1 is the placeholder. Only the
    // inserted text is bracketed, so "50%_x" finds exactly those characters at any position.
    QTest::newRow("a like") << u"billcode like '%%1%'"_s << u"50%_x"_s << u"billcode like '%50[%][_]x%'"_s;
    // Every placeholder in the condition is filled, and LIKE in capitals counts as well. Only the
    // opening bracket needs escaping: "a[b]" becomes "a[[]b]".
    QTest::newRow("a name or its code") << u" (a.by_op like '%%1%' or a.by_opcode LIKE '%%1%')"_s << u"a[b]"_s
                                        << u" (a.by_op like '%a[[]b]%' or a.by_opcode LIKE '%a[[]b]%')"_s;
    QTest::newRow("a quote in a like") << u"title like '%%1%'"_s << u"O'_"_s << u"title like '%O''[_]%'"_s;
    // Outside a like pattern a bracket would be an ordinary character and spoil the comparison, so
    // "%" and "_" stay as typed. The three quotes at the end are the doubled apostrophe and the
    // closing quote.
    QTest::newRow("an equality keeps the text") << u"billcode='%1'"_s << u"50%_'"_s << u"billcode='50%_'''"_s;
    QTest::newRow("a number") << u" a.factaramt=%1"_s << u"12.5"_s << u" a.factaramt=12.5"_s;
    // The literal 'x' is already closed when the like begins. The quotes before the placeholder
    // have to be paired correctly to tell which literal it stands in.
    QTest::newRow("a like after a quoted literal")
        << u"remark='x' and name like '%1%'"_s << u"_"_s << u"remark='x' and name like '[_]%'"_s;
    // The doubled quote is a character inside the pattern and does not end it, so the placeholder
    // after it still lies in the like pattern and its "%" is bracketed.
    QTest::newRow("a doubled quote before the text") << u"name like '%''%1%'"_s << u"%"_s << u"name like '%''[%]%'"_s;
    QTest::newRow("a backslash") << u"name like '%%1%'"_s << u"C:\\d"_s << u"name like '%C:\\d%'"_s;
}

// A typed text stands for itself where it is looked for with like: its "%", "_" and "[" bracketed, quotes doubled;
// elsewhere only its quotes are doubled.
void ClientFunctionsTest::searchTextsInLikePatterns()
{
    QFETCH(QString, condition);
    QFETCH(QString, typed);
    QFETCH(QString, where);

    // FillSearch gets the typed text raw. Text passed through QuoteSql beforehand would have its
    // quotes doubled twice.
    QCOMPARE(FillSearch(condition, typed), where);
}

void ClientFunctionsTest::mainTabs()
{
    QWidget main;
    // SyncMainTab is not passed a tab bar, so the object name is what identifies this one to it.
    auto *tabs = new QTabBar(&main);
    tabs->setObjectName(u"PageControlEx"_s);
    // The captions cover a plain one, one padded with trailing spaces, the same one without
    // padding, and another padded one. The caller passes the unpadded caption in each case.
    for (const QString &caption : { u"业务导航"_s, u"销售开单      "_s, u"销售开单"_s, u"采购开单      "_s })
        tabs->addTab(caption);
    // A first argument of 1 selects a tab. The padded tab at index 1 is expected and not the exact
    // match at index 2, so the padding is ignored and the first match wins.
    SyncMainTab(1, u"销售开单"_s);
    QCOMPARE(tabs->currentIndex(), 1);
    SyncMainTab(1, u"业务导航"_s);
    QCOMPARE(tabs->currentIndex(), 0);
    // A first argument of 0 removes the matching tab, so four tabs become three. A caption that
    // matches no tab, as in the next call, changes nothing.
    SyncMainTab(0, u"采购开单"_s);
    QCOMPARE(tabs->count(), 3);
    SyncMainTab(0, u"盘点开单"_s);
    QCOMPARE(tabs->count(), 3);
}

void ClientFunctionsTest::listExport()
{
    QTreeWidget list;
    list.setHeaderLabels({ u"编号"_s, u"名称"_s });
    // This name holds both a comma and quotes, the two characters that force a CSV field into
    // quotes. Inner quotes are doubled, which gives the run of three at the end of the field.
    new QTreeWidgetItem(&list, { u"001"_s, u"海尔, \"青岛\""_s });
    new QTreeWidgetItem(&list, { u"002"_s, u"格力"_s });
    const QString path = QDir(m_client.home()).filePath(u"list.csv"_s);
    QVERIFY(ListView2Data1(&list, path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    // The file starts with the three-byte UTF-8 mark, which tells a reader the encoding of the
    // Chinese text. The comparison skips those bytes with mid(3).
    QVERIFY(written.startsWith("\xEF\xBB\xBF"));
    QCOMPARE(QString::fromUtf8(written.mid(3)), u"编号,名称\r\n001,\"海尔, \"\"青岛\"\"\"\r\n002,格力\r\n"_s);
    // A path in a directory that does not exist must be reported as false; the directory is not
    // created.
    QVERIFY(!ListView2Data1(&list, QDir(m_client.home()).filePath(u"missing/list.csv"_s)));
}

void ClientFunctionsTest::listExportedAsShown()
{
    // The columns in the order the operator arranged them, a hidden one left out; an .xlsx path gets a workbook
    // whose right-aligned numbers are numbers.
    ListView list;
    list.setColumns({ { u"编号"_s, u"code"_s, 60 }, { u"备注"_s, u"remark"_s, 60 },
        { u"金额"_s, u"amount"_s, 80, Qt::AlignRight } });
    DataSet rows;
    rows.addField(u"code"_s, DataSet::FieldType::Text);
    rows.addField(u"remark"_s, DataSet::FieldType::Text);
    rows.addField(u"amount"_s, DataSet::FieldType::Text);
    rows.appendRow({ u"007"_s, u"x"_s, u"12.5"_s });
    list.setRows(rows);
    // Moving a header section changes only the visual order. The remark column keeps its logical
    // index 1, so the next line still hides the right one.
    list.horizontalHeader()->moveSection(2, 0);
    list.setColumnShown(1, false);

    const QString csv = QDir(m_client.home()).filePath(u"shown.csv"_s);
    QVERIFY(ListView2Data1(&list, csv));
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll().mid(3)), u"金额,编号\r\n12.5,007\r\n"_s);

    const QString workbook = QDir(m_client.home()).filePath(u"shown.xlsx"_s);
    QVERIFY(ListView2Data1(&list, workbook));
    QProcess unzip;
    // An .xlsx file is a zip archive, so a short Python script prints its sheet and its shared
    // strings. The test needs python3 on the path; if it cannot start, waitForFinished returns
    // false and the test fails there.
    unzip.start(u"python3"_s,
        { u"-c"_s,
            u"import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); "
            "print(z.read('xl/worksheets/sheet1.xml').decode()); print(z.read('xl/sharedStrings.xml').decode())"_s,
            workbook });
    QVERIFY(unzip.waitForFinished());
    const QString xml = QString::fromUtf8(unzip.readAllStandardOutput());
    // The amount was moved to the front, so it is column A, and row 2 is the first one below the
    // headings. A cell without a type attribute holds a number, while t="s" points into the shared
    // strings.
    QVERIFY2(xml.contains(u"<c r=\"A2\"><v>12.5</v></c>"_s), qPrintable(xml));
    QVERIFY(xml.contains(u"<c r=\"B2\" t=\"s\">"_s)); // "007" stays text
    for (const QString &text : { u"金额"_s, u"编号"_s, u"007"_s })
        QVERIFY(xml.contains(u"<t>"_s + text + u"</t>"_s));
    // The hidden column must be missing from the shared strings as well as from the sheet,
    // otherwise its heading would still be stored in the file.
    QVERIFY(!xml.contains(u"备注"_s));
    QVERIFY(!ListView2Data1(&list, QDir(m_client.home()).filePath(u"missing/list.xlsx"_s)));

    // A text longer than a workbook cell holds fails the export rather than going missing from it.
    rows.appendRow({ QString(40000, u'x'), QString(), u"1"_s });
    list.setRows(rows);
    QVERIFY(!ListView2Data1(&list, QDir(m_client.home()).filePath(u"long.xlsx"_s)));
    // The failed export must not leave a partial file that could be taken for a complete one.
    QVERIFY(!QFileInfo::exists(QDir(m_client.home()).filePath(u"long.xlsx"_s)));
}

void ClientFunctionsTest::queryAndPaging()
{
    QVERIFY(ClientFixture::connectAndLogIn(30, u"pw30"_s));
    const QString brands = u"aa_brand"_s;
    const QString where = u"brandid>10000"_s;
    PanelStatusBar bar;
    // With 30 rows a page, 1000 records fill 33 pages (990) and leave 10 for page 34. The call
    // returns the page count and also writes total, pages and current page into the status bar.
    QCOMPARE(QueryPage(2, brands, u"*"_s, u"name asc"_s, 5, where, &bar), 34);
    QCOMPARE(bar.panelText(0), u"总记录：1000"_s);
    QCOMPARE(bar.panelText(1), u"总页数：34"_s);
    QCOMPARE(bar.panelText(2), u"当前页：5"_s);
    // First, middle and last page. Page 5 starts at (5-1)*30+1 = 121, so P0121 to P0150; page 34
    // starts at 991 and is cut off at P1000 by qMin, which leaves 10 rows.
    for (const int page : { 1, 5, 34 }) {
        const std::optional<DataSet> found = QueryTable(1, brands, u"*"_s, u"name asc"_s, page, where);
        QVERIFY(found);
        const DataSet &rows = *found;
        QCOMPARE(rows.rowCount(), page == 34 ? 10 : 30);
        QCOMPARE(rows.value(0, u"name"_s).toString(), u"P%1"_s.arg((page - 1) * 30 + 1, 4, 10, QChar(u'0')));
        QCOMPARE(rows.value(rows.rowCount() - 1, u"name"_s).toString(),
            u"P%1"_s.arg(qMin(page * 30, 1000), 4, 10, QChar(u'0')));
    }
    // A first argument of 0 fetches all matching rows at once, whatever the page number. If the
    // query fails, value_or supplies an empty set, so the comparison fails with 0 instead of
    // reading a missing value.
    QCOMPARE(QueryTable(0, brands, u"*"_s, u"name asc"_s, 1, where).value_or(DataSet()).rowCount(), 1000);

    // A name with an apostrophe, quoted once by the client.
    const std::optional<DataSet> rows
        = QueryTable(0, brands, u"brandid,name"_s, u"brandid asc"_s, 1, u"name='"_s + QuoteSql(u"O'Brien"_s) + u"'"_s);
    QVERIFY(rows);
    QCOMPARE(rows->rowCount(), 1);
    QCOMPARE(rows->value(0, u"brandid"_s).toInt(), 903);

    // No matching records; then a failing count keeps the record count shown.
    QCOMPARE(QueryPage(2, brands, u"*"_s, u"name asc"_s, 1, u"brandid<0"_s, &bar), 0);
    QCOMPARE(QStringList({ bar.panelText(0), bar.panelText(1), bar.panelText(2) }),
        QStringList({ u"总记录：0"_s, u"总页数：0"_s, u"当前页：0"_s }));
    // Puts 1000 back into the status bar, so that the failing count below has a figure to keep
    // that differs from 0.
    QCOMPARE(QueryPage(2, brands, u"*"_s, u"name asc"_s, 2, where, &bar), 34);
    QCOMPARE(bar.panelText(0), u"总记录：1000"_s);
    // Without a connection: a count keeps the record count shown, a query answers nothing, so its caller keeps
    // the previous rows.
    TShareDM1::instance().closeConnection();
    QCOMPARE(QueryPage(2, brands, u"*"_s, u"name asc"_s, 2, where, &bar), 0);
    QCOMPARE(QStringList({ bar.panelText(0), bar.panelText(1), bar.panelText(2) }),
        QStringList({ u"总记录：1000"_s, u"总页数：0"_s, u"当前页：0"_s }));
    // An unreachable server yields an empty optional, which is distinct from a data set without
    // rows. Callers have to check it before they replace what they show.
    QVERIFY(!QueryTable(1, brands, u"*"_s, u"name asc"_s, 1, where));
}

void ClientFunctionsTest::rememberAndBillNumbers()
{
    QVERIFY(ClientFixture::connectAndLogIn(30, u"pw30"_s));
    // A first argument of 0 reads the remembered value and 1 stores it. A name that was never
    // stored reads as 0, and each name has its own value, as the second catalogue shows.
    QCOMPARE(RememberQuery(0, u"品牌目录"_s, 0), 0);
    RememberQuery(1, u"品牌目录"_s, 3);
    QCOMPARE(RememberQuery(0, u"品牌目录"_s, 0), 3);
    QCOMPARE(RememberQuery(0, u"客户目录"_s, 0), 0);

    const QString first = CreateBillNo(10);
    QVERIFY(!first.isEmpty());
    TShareDM1::instance().closeConnection();
    // Without a connection there is no number to be had, and an empty string says so. The
    // remembered 3 cannot be read either and falls back to 0.
    QCOMPARE(CreateBillNo(10), QString());
    QCOMPARE(RememberQuery(0, u"品牌目录"_s, 0), 0);
}

void ClientFunctionsTest::lookupFrameTyping()
{
    QVERIFY(ClientFixture::connectAndLogIn(30, u"pw30"_s));
    HostForm host;
    host.form.show();
    host.form.activateWindow();
    // Key presses and the hasFocus checks below depend on the window being active, so the test
    // waits for that before it sets the focus.
    QVERIFY(QTest::qWaitForWindowActive(&host.form));
    host.combo->setFocus();

    // Typing filters by spell code (and name); the frame opens under the combo box.
    QTest::keyClicks(host.combo->lineEdit(), u"h"_s);
    QVERIFY(host.frame->isVisible());
    QCOMPARE(host.frame->TableName, u"aa_brand"_s);
    // The frame overlaps the combo box's lower edge by one pixel, 10 + 22 - 1 = 31, and is one
    // pixel wider than its 150.
    QCOMPARE(host.frame->geometry().topLeft(), QPoint(10, 10 + 22 - 1));
    QCOMPARE(host.frame->width(), 151);
    QCOMPARE(host.shownNames(), QStringList({ u"海尔"_s, u"海信"_s }));
    QTest::keyClicks(host.combo->lineEdit(), u"x"_s);
    QCOMPARE(host.shownNames(), QStringList({ u"海信"_s }));
    QTest::keyClick(host.combo->lineEdit(), Qt::Key_Backspace);
    QCOMPARE(host.shownNames(), QStringList({ u"海尔"_s, u"海信"_s }));

    // Down and Up move the frame's current row; Enter takes it and moves on.
    QTest::keyClick(host.combo->lineEdit(), Qt::Key_Down);
    // The first row is current when the list opens, so one Down reaches row 1. That is the last of
    // the two rows, and a second Down stays there instead of wrapping round.
    QCOMPARE(host.frame->currentRow(), 1);
    QTest::keyClick(host.combo->lineEdit(), Qt::Key_Down);
    QCOMPARE(host.frame->currentRow(), 1);
    QTest::keyClick(host.combo->lineEdit(), Qt::Key_Up);
    QTest::keyClick(host.combo->lineEdit(), Qt::Key_Down);
    QTest::keyClick(host.combo->lineEdit(), Qt::Key_Return);
    QVERIFY(!host.frame->isVisible());
    QCOMPARE(host.combo->currentText(), u"海信"_s);
    QCOMPARE(host.host.target(0).chosenId, 901);
    QVERIFY(host.next->hasFocus());

    // The drop-down shows the chosen entry; a click in the frame's grid keeps it open, one elsewhere closes it.
    host.combo->showPopup();
    QVERIFY(host.frame->isVisible());
    QCOMPARE(host.shownNames(), QStringList({ u"海信"_s }));
    // This point has to miss the single row: a click on a row takes it and closes the frame, as
    // the last step of this test shows.
    QTest::mouseClick(host.frame->DBGridEh1->viewport(), Qt::LeftButton, {}, QPoint(5, 30));
    QVERIFY(host.frame->isVisible());
    QTest::mouseClick(host.next, Qt::LeftButton);
    QVERIFY(!host.frame->isVisible());
    host.combo->showPopup();
    QVERIFY(host.frame->isVisible());
    // Asking for the drop-down while the frame is open closes it, so the button works as a toggle.
    host.combo->showPopup();
    QVERIFY(!host.frame->isVisible());

    // An apostrophe reloads without a server error; Enter on no match closes the frame without choosing.
    host.combo->setFocus();
    host.combo->lineEdit()->clear();
    QTest::keyClicks(host.combo->lineEdit(), u"O'B"_s);
    QCOMPARE(host.shownNames(), QStringList({ u"O'Brien"_s }));
    QTest::keyClicks(host.combo->lineEdit(), u"zz"_s);
    QVERIFY(host.frame->isVisible());
    QCOMPARE(host.shownNames(), QStringList());
    // Typing drops the earlier choice: the id 901 taken above is back to 0, so a changed text is
    // never paired with the id of another brand.
    QCOMPARE(host.host.target(0).chosenId, 0);
    QTest::keyClick(host.combo->lineEdit(), Qt::Key_Return);
    QVERIFY(!host.frame->isVisible());
    QCOMPARE(host.host.target(0).chosenId, 0);
    // Enter moves the focus on even when there was nothing to take.
    QVERIFY(host.next->hasFocus());

    // A click on a row takes it.
    host.combo->setFocus();
    host.combo->lineEdit()->clear();
    QTest::keyClicks(host.combo->lineEdit(), u"gl"_s);
    // Mouse events go to the grid's viewport, and visualRect gives the cell in that widget's
    // coordinates, so its centre can be used directly.
    const QRect cell = host.frame->DBGridEh1->visualRect(host.frame->DataSource1->index(0, 0));
    QTest::mouseClick(host.frame->DBGridEh1->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(host.combo->currentText(), u"格力"_s);
    QCOMPARE(host.host.target(0).chosenId, 902);
    QVERIFY(!host.frame->isVisible());
}

void ClientFunctionsTest::lookupColumnWidths_data()
{
    QTest::addColumn<bool>("twoColumns");
    QTest::addColumn<int>("frameWidth");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QList<int>>("widths");

    // This case and the next pin down the rounding: one more pixel of frame, 83 to 84, makes the
    // column two pixels wider, 63 to 65.
    QTest::newRow("one column 83") << false << 83 << u"aa_brand"_s << u"useflag=0"_s << QStringList { u"name"_s }
                                   << QList<int> { 63 };
    QTest::newRow("one column 84") << false << 84 << u"aa_brand"_s << u"useflag=0"_s << QStringList { u"name"_s }
                                   << QList<int> { 65 };
    // With two columns the code gets about a third of the space and the name the rest: 63 and 128
    // here, 32 and 63 in the narrower frame, 94 and 188 in the wider one.
    QTest::newRow("two columns 211") << true << 211 << u"aa_brand"_s << u"useflag=0"_s
                                     << QStringList { u"tablecode"_s, u"name"_s } << QList<int> { 63, 128 };
    QTest::newRow("two columns 115") << true << 115 << u"aa_brand"_s << u"useflag=0"_s
                                     << QStringList { u"tablecode"_s, u"name"_s } << QList<int> { 32, 63 };
    // The condition decides the layout as well as the rows. The same view shows name and address
    // for customers, with widths that total 500 in a frame of 211, but code and name for
    // manufacturers.
    QTest::newRow("customers") << true << 211 << u"v_aa_company"_s << u"customer=1"_s
                               << QStringList { u"name"_s, u"adr"_s } << QList<int> { 100, 400 };
    QTest::newRow("manufacturers") << true << 301 << u"v_aa_company"_s << u"provider=1"_s
                                   << QStringList { u"tablecode"_s, u"name"_s } << QList<int> { 94, 188 };
}

void ClientFunctionsTest::lookupColumnWidths()
{
    QFETCH(bool, twoColumns);
    QFETCH(int, frameWidth);
    QFETCH(QString, table);
    QFETCH(QString, where);
    QFETCH(QStringList, columns);
    QFETCH(QList<int>, widths);
    QVERIFY(ClientFixture::connectAndLogIn(30, u"pw30"_s));
    TForm_AA_One_Select1 one;
    TForm_AA_Two_Select1 two;
    // The two frames are of different classes, so one operand is cast to the common base to give
    // the conditional expression a single type that the reference can bind to.
    LookupListFrame &frame = twoColumns ? static_cast<LookupListFrame &>(two) : one;
    // The size is set before loading, because the expected widths depend on the frame's width and
    // nothing resizes the frame afterwards.
    frame.resize(frameWidth, 100);
    frame.LoadData(table, QString(), u"*"_s, u"name asc"_s, where);
    QCOMPARE(frame.DataSource1->columns(), columns);
    QList<int> shown;
    for (int column = 0; column < columns.size(); ++column)
        shown.append(frame.DBGridEh1->columnWidth(column));
    QCOMPARE(shown, widths);
    // The brand rows come from initTestCase, so an empty list there would mean the load had
    // failed. Nothing in this test guarantees any companies, so their tables are not checked for
    // rows.
    QVERIFY(table != u"aa_brand"_s || frame.ClientDataSet1().rowCount() > 0);
}

void ClientFunctionsTest::treePicker()
{
    QVERIFY(ClientFixture::connectAndLogIn(30, u"pw30"_s));
    {
        // The inner block closes this direct database handle before the client loads the tree.
        Database set;
        set.open(m_server->sampleAccountSet());
        // A parentid of -1 marks a top-level category. 9002 names 9001 as its parent and so has to
        // appear one level below it.
        set.exec(u"INSERT INTO aa_goodstype (goodstypeid, name, tablecode, levelcode, parentid, useflag) VALUES "
                 "(9001, '家电', '90', '90', -1, 0), (9002, '空调', '9001', '9001', 9001, 0), "
                 "(9003, '配件', '91', '91', -1, 0)"_s);
    }
    QWidget form;
    auto *combo = new LookupComboBox(&form);
    auto *next = new QLineEdit(&form);
    auto *frame = new TForm_AA_Tree_Select1(&form);
    TreeLookupHost host(frame, combo);
    frame->LoadTree(u"aa_goodstype"_s, u"goodstypeid"_s);
    const TreeModel *tree = frame->TreeView1->nodes();
    QCOMPARE(tree->rowCount(), 1);
    const QModelIndex all = tree->index(0, 0);
    QCOMPARE(all.data().toString(), u"全部"_s);
    QModelIndex appliances;
    QStringList categories;
    // The nodes are looked up by caption and not by position, since the table may hold other
    // categories too.
    for (int i = 0; i < tree->rowCount(all); ++i) {
        categories.append(tree->index(i, 0, all).data().toString());
        if (categories.last() == u"家电"_s)
            appliances = tree->index(i, 0, all);
    }
    QVERIFY(categories.contains(u"配件"_s));
    QVERIFY(!categories.contains(u"空调"_s));
    QVERIFY(appliances.isValid());
    QCOMPARE(tree->rowCount(appliances), 1);
    QCOMPARE(tree->index(0, 0, appliances).data().toString(), u"空调"_s);
    QCOMPARE(tree->key(tree->index(0, 0, appliances)), 9002);
    form.show();
    combo->showPopup();
    QVERIFY(frame->isVisible());
    QCOMPARE(frame->height(), 100);
    // A double click on a node chooses it.
    Q_EMIT frame->TreeView1->doubleClicked(tree->index(0, 0, appliances));
    QCOMPARE(combo->currentText(), u"空调"_s);
    QCOMPARE(host.chosenId(), 9002);
    QVERIFY(!frame->isVisible());
    combo->showPopup();
    // Choosing the root node means no restriction: the text is emptied and the id goes back to 0,
    // although 9002 had been chosen.
    host.choose(tree->key(all));
    QCOMPARE(combo->currentText(), QString());
    QCOMPARE(host.chosenId(), 0);
    // A failing load leaves the tree as it was.
    frame->LoadTree(u"no_such_table"_s, u"goodstypeid"_s);
    // The root's index is fetched again here, because a model index must not be relied on after a
    // load that may have rebuilt the model.
    QCOMPARE(tree->rowCount(tree->index(0, 0)), int(categories.size()));
    Q_UNUSED(next)
}

void ClientFunctionsTest::barcodeQuantity_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    // A quantity that is not a number above zero is replaced by 1, while a fraction such as 2.5 is
    // accepted as typed.
    QTest::newRow("text") << u"abc"_s << u"1"_s;
    QTest::newRow("negative") << u"-2"_s << u"1"_s;
    QTest::newRow("zero") << u"0"_s << u"1"_s;
    QTest::newRow("two and a half") << u"2.5"_s << u"2.5"_s;
}

void ClientFunctionsTest::barcodeQuantity()
{
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QWidget form;
    auto *barcode = new TForm_AA_Barcode_Input(&form);
    barcode->resize(300, 30);
    form.show();
    barcode->show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    barcode->Edit_Qty->setFocus();
    barcode->Edit_Qty->setText(typed);
    // Enter in the quantity box corrects the value and moves on to the barcode box.
    QTest::keyClick(barcode->Edit_Qty, Qt::Key_Return);
    QVERIFY(barcode->Edit_Barcode->hasFocus());
    QCOMPARE(barcode->Edit_Qty->text(), kept);
    // The exit handler is called once more by hand: a quantity that has already been corrected
    // must come out of it unchanged.
    barcode->Edit_QtyExit();
    QCOMPARE(barcode->Edit_Qty->text(), kept);
    barcode->SpdClose->click();
    QVERIFY(!barcode->isVisible());
}

void ClientFunctionsTest::dateTimePicker()
{
    TForm_XT_DateTime_Select1 picker;
    // exec() blocks until the dialog closes, so the input is queued first. The zero timer fires
    // inside the dialog's own event loop.
    QTimer::singleShot(0, &picker, [&picker] {
        picker.DateTimePicker1->setDate(QDate(2012, 3, 9));
        picker.DateTimePicker2->setTime(QTime(8, 5));
        picker.b->click();
    });
    QCOMPARE(picker.exec(), int(QDialog::Accepted));
    // The result joins the date of the first picker and the time of the second, with every part
    // padded: 8:05 becomes 08:05:00.
    QCOMPARE(picker.ChosenDateTime, u"2012-03-09 08:05:00"_s);

    TForm_XT_DateTime_Select1 closed;
    QTimer::singleShot(0, &closed, [&closed] { QTest::keyClick(&closed, Qt::Key_Escape); });
    QCOMPARE(closed.exec(), int(QDialog::Rejected));
    // A cancelled dialog leaves the text empty, so a caller can also recognise the cancel without
    // the result code.
    QCOMPARE(closed.ChosenDateTime, QString());
}

void ClientFunctionsTest::dateBoxNoDate()
{
    DateBox box;
    box.setDisplayFormat(u"yyyy-MM-dd"_s);
    // Today is used on purpose: a box that merely fell back to the current date could not be told
    // from one that was really cleared.
    box.setValueOrNull(QDateTime(QDate::currentDate(), QTime(0, 0)));
    QVERIFY(box.hasDate());
    box.show();
    box.setFocus();
    box.selectAll();
    QTest::keyClick(&box, Qt::Key_Delete);
    QVERIFY(!box.hasDate());
    QVERIFY(box.valueOrNull().isNull());
    QCOMPARE(box.text().trimmed(), QString());

    // A cleared date saves null, even when it was today.
    DataSet rows;
    rows.addField(u"detailid"_s, DataSet::FieldType::Int);
    rows.addField(u"visitdate"_s, DataSet::FieldType::DateTime);
    rows.appendRow({ 4, QDateTime(QDate::currentDate(), QTime(0, 0)) });
    rows.setValue(0, 1, box.valueOrNull());
    // value(0) on an empty list returns a default entry, so a missing update shows up as a failed
    // comparison and not as an access past the end.
    QCOMPARE(CollectDeltaSql(rows, u"detailid"_s).updates.value(0).assignments, u"visitdate=null"_s);
}

void ClientFunctionsTest::failedRecords()
{
    TForm_AA_ShowBillInfo info;
    QCOMPARE(info.windowTitle(), u"提示"_s);
    QCOMPARE(info.Label1->text() + info.Label2->text() + info.Label3->text(), u"以下为失败的记录："_s);
    // Each failure line ends with its own line break, which is why two can be joined and passed in
    // one call. The count below drops carriage returns and empty parts and so finds exactly two.
    info.Memo1->appendPlainText(TForm_AA_ShowBillInfo::FailureLine(u"XS001"_s, u"单据已审核！"_s)
        + TForm_AA_ShowBillInfo::FailureLine(u"XS003"_s, u"审核失败！"_s));
    QVERIFY(info.Memo1->isReadOnly());
    bool exitFocused = false;
    QTimer::singleShot(0, &info, [&info, &exitFocused] {
        // The focus is read inside the event loop, once the dialog is open. The exit button has to
        // hold it from the start.
        exitFocused = info.focusWidget() == info.BitBtn3;
        QTest::keyClick(&info, Qt::Key_Escape);
    });
    QCOMPARE(info.exec(), int(QDialog::Rejected));
    QVERIFY(exitFocused);
    QCOMPARE(info.Memo1->toPlainText().remove(u'\r').split(u'\n', Qt::SkipEmptyParts).size(), 2);
    QVERIFY(info.Memo1->toPlainText().startsWith(u"XS001：单据已审核！"_s));
}

void ClientFunctionsTest::printLibraryMissing()
{
    // The library name is a setting of the whole process. It points to a file that does not exist
    // here and is set back at the end, so later tests see the usual name.
    SetPrintLibraryName(QDir(m_client.home()).filePath(u"no-such-print-library"_s));
    ModalAnswers answers;
    // The answer has to be prepared before RunPrint, because the message box would otherwise wait
    // for an operator.
    answers.answerMessage();
    RunPrint(0, 12, QString(), 201);
    QCOMPARE(answers.messages(), QStringList({ u"调用打印文件失败！"_s }));
    SetPrintLibraryName(u"inkvell"_s);
}

void ClientFunctionsTest::progressWindow()
{
    // Creates the windows that are reached through global pointers; these must be set before any
    // of them is used below.
    CreateSharedWindows();
    QVERIFY(Form_XT_MyHint && Form_XT_ShareControl && Form_Importprocess);
    QCOMPARE(Form_XT_MyHint->StaticText1->text(), u"正在加载数据，请稍候......"_s);
    QCOMPARE(Form_XT_MyHint->size(), QSize(350, 150));
    // The second round is shorter than the first, which shows that start() resets both the value
    // and the maximum: after 10 steps of 10 the bar has to end at 3 of 3.
    for (const int rows : { 10, 3 }) {
        Form_Importprocess->start(rows);
        QCOMPARE(Form_Importprocess->ProgressBar1->value(), 0);
        for (int row = 0; row < rows; ++row)
            Form_Importprocess->step();
        QCOMPARE(Form_Importprocess->ProgressBar1->value(), Form_Importprocess->ProgressBar1->maximum());
        QCOMPARE(Form_Importprocess->ProgressBar1->maximum(), rows);
        Form_Importprocess->hide();
    }
}

void ClientFunctionsTest::tipOfTheDay()
{
    {
        // The block ends the life of the query and the database handle before removeDatabase,
        // since Qt warns when a connection is removed while still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"knows-test"_s);
        db.setDatabaseName(TForm_XT_Knows::databasePath());
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY(query.exec(u"CREATE TABLE knows (recid INTEGER, content TEXT)"_s));
        QVERIFY(query.exec(u"INSERT INTO knows VALUES (1, '旧的一条'), (2, '新的一条 www.example.com')"_s));
    }
    QSqlDatabase::removeDatabase(u"knows-test"_s);
    QWidget main;
    TForm_XT_Knows *knows = TForm_XT_Knows::open(&main);
    // A second call to open() returns the window that already exists instead of creating another.
    QCOMPARE(TForm_XT_Knows::open(&main), knows);
    // The entries come in descending order of recid, so the newest is shown first.
    QCOMPARE(knows->items(), QStringList({ u"新的一条 www.example.com"_s, u"旧的一条"_s }));
    QVERIFY(knows->RichEdit1->toPlainText().contains(u"您知道吗？"_s));
    QVERIFY(knows->RichEdit1->toHtml().contains(u"href=\"http://www.example.com\""_s));
    QVERIFY(knows->CheckBox1->isChecked());
    knows->BitBtn2->click();
    QVERIFY(knows->RichEdit1->toPlainText().contains(u"旧的一条"_s));
    knows->BitBtn2->click();
    // With two entries the index runs 0, 1 and back to 0, so the button wraps round at the end.
    QCOMPARE(knows->currentItem(), 0);
    // Each click on the box takes effect at once in showAtStart(). The second click restores the
    // setting.
    knows->CheckBox1->click();
    QVERIFY(!TForm_XT_Knows::showAtStart());
    knows->CheckBox1->click();
    QVERIFY(TForm_XT_Knows::showAtStart());
    // A link to a local file and a text without a scheme are both refused with false, so content
    // from the database cannot start a program this way.
    QVERIFY(!TForm_XT_Knows::openLink(QUrl(u"file:///bin/sh"_s)));
    QVERIFY(!TForm_XT_Knows::openLink(QUrl(u"calc.exe"_s)));
    // The guarded pointer turns null when the window is deleted. Deletion may wait for the event
    // loop, so the check below keeps trying for a while.
    QPointer<TForm_XT_Knows> closing(knows);
    knows->BitBtn1->click();
    QTRY_VERIFY(closing.isNull());
}

void ClientFunctionsTest::aboutVersion()
{
    QCOMPARE(TForm_About::VersionText(u"3.0.4625.35028"_s, 2012082901), u"3.0.4625.35028(2012082901)"_s);
    // The last part of the version is padded to four digits, 7 to 0007, while the longer 35028
    // stays whole. An empty version leaves an empty pair of brackets in its place.
    QCOMPARE(TForm_About::VersionText(u"3.0.1.7"_s, 2012082901), u"3.0.1.0007(2012082901)"_s);
    QCOMPARE(TForm_About::VersionText(QString(), 5), u"()(5)"_s);
    TForm_About about;
    // Only the ending is compared, because the version text before it depends on the build.
    QVERIFY(about.Label7->text().endsWith(u"("_s + QString::number(Session().ClientVersion) + u")"_s));
}

// The class is defined in this source file, so its generated moc code is included after it;
// without that include the Q_OBJECT members would have no definitions.
VELTRA_TEST_CLASS(ClientFunctionsTest)
#include "tst_clientfunctions.moc"
