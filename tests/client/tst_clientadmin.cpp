// The administration windows against a real server: the account set's settings with their checks and numbering
// examples, and the rights-group editor with its matrix, bulk ticks and saves.

#include "ClientFixture.h"
#include "Database.h"
#include "RightsVocabulary.h"
#include "TestRegistry.h"
#include "core/Sharedm1.h"
#include "kit/ListView.h"
#include "shell/Main.h"
#include "shell/Xt_accountsettings.h"
#include "shell/Xt_authority.h"
#include "shell/Xt_config.h"
#include "shell/Xt_myconfig.h"
#include "TestPaths.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {
// Both operators are created once in initTestCase, but only this one is made an administrator. The
// tests for refused saves and for a member's rights log in as the other one.
constexpr int admin = 20;
constexpr int adminFormClerk = 21;

// Scans the rows for the first whose key field, read as a number, equals the key, and gives -1
// when none does. Tests find rows this way because the position of a record in a grid is not fixed
// by its key.
int adminFormRowOf(const DataSet &rows, const QString &keyField, int key)
{
    for (int row = 0; row < rows.rowCount(); ++row) {
        if (rows.value(row, keyField).toInt() == key)
            return row;
    }
    return -1;
}

// The row of a group in the editor's list, -1 when it is not listed.
int groupRow(const TForm_XT_Authority &form, const QString &name)
{
    // Column 0 of the list holds the group name, so the lookup is by the name as shown.
    return form.TreeView1->rowOf(0, name);
}
}

// Drives the forms through their own methods and widgets, then compares the server's database with
// what the forms show. One server serves all tests, so what a test stores stays for the next ones.
// Tests therefore set their starting values first, or put the old ones back. Modal windows are
// handled by answers queued in ModalAnswers before the step that opens them.
class ClientAdminTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // Qt Test calls this before each test function and again for each data row, so a row never
    // inherits the login or connection of the one before.
    void init();
    void settingChecked_data();
    void settingChecked();
    void settingsSaveRefusedForClerk();
    void settingsAskBeforeClosing_data();
    void settingsAskBeforeClosing();
    void unchangedSettingsSendNothing();
    void valueFromInputBox();
    void numberingExample_data();
    void numberingExample();
    void numberingRuleSaved();
    void gridsEditedInTheirCells();
    void moduleTickedAndSaved();
    void unreadableRightsAreNotShownAsNone();
    void refusedSaveKeepsChanges();
    void foreignCodesSkipped();
    void groupCreatedRenamedCopiedDeleted();
    void personalSettingsSaved();
    void idleMinutesChecked_data();
    void idleMinutesChecked();
    void addressListsFromTheInstalledData();
    void pickerListsGroups();
    void nameDialogAsksBeforeClosing();
    void mainWindowReachesTheForms();
    void screenshot();

private:
    // Reads one value straight from the server's database, past the client, so a check does not
    // depend on what the form believes it saved.
    QString stored(const QString &sql, const QVariantList &bindings = {}) const;
    void exec(const QString &sql, const QVariantList &bindings = {}) const;
    int makeGroup(const QString &name) const;
    // The address data in the client's settings folder.
    bool provideCities() const;

    // The fixture is handed a plain pointer to this server on reset. Members are destroyed in
    // reverse order, so declaring the server first lets it outlive the fixture.
    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
};

void ClientAdminTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    ClientFixture::addOperator(*m_server, admin, u"张三"_s);
    ClientFixture::addOperator(*m_server, adminFormClerk, u"李四"_s);
    ClientFixture::makeAdministrator(*m_server, admin);
}

void ClientAdminTest::init()
{
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(admin, u"pw20"_s));
}

QString ClientAdminTest::stored(const QString &sql, const QVariantList &bindings) const
{
    Database &set = m_server->sampleSet();
    // The value comes back as text. Callers that need a number convert it with toInt, while others
    // compare the texts directly.
    return set.scalar(sql, bindings).toString();
}

void ClientAdminTest::exec(const QString &sql, const QVariantList &bindings) const
{
    Database &set = m_server->sampleSet();
    set.exec(sql, bindings);
}

bool ClientAdminTest::provideCities() const
{
    const QString cities = m_client.home() + u"/city.db"_s;
    // QFile::copy refuses to overwrite an existing file and returns false, so a copy already there
    // has to count as success first.
    return QFile::exists(cities) || QFile::copy(TestPaths::clientBinary(QStringLiteral("city.db")), cities);
}

// Puts a group into the database without the editor. The name is not checked for duplicates, and
// tests find their group by name, so each caller needs a name of its own.
int ClientAdminTest::makeGroup(const QString &name) const
{
    // Takes the highest key plus one: after 7 comes 8. In an empty table max gives null, coalesce
    // turns it into 1 and the new key is 2.
    const int key = stored(u"SELECT coalesce(max(authorityid), 1) + 1 FROM xt_authority"_s).toInt();
    exec(u"INSERT INTO xt_authority (authorityid, name, namecode, useflag, sysflag) VALUES (?, ?, '', 0, 0)"_s,
        { key, name });
    return key;
}

// Each row gives a setting's key, the text typed and the text that must be shown and stored. Page
// sizes run from 1 to 1000, and what falls outside or is no number becomes 30.
void ClientAdminTest::settingChecked_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("page size leading zero") << u"pagesize"_s << u"040"_s << u"40"_s;
    QTest::newRow("page size zero") << u"pagesize"_s << u"0"_s << u"30"_s;
    QTest::newRow("page size too large") << u"pagesize"_s << u"1001"_s << u"30"_s;
    QTest::newRow("page size no number") << u"pagesize"_s << u"abc"_s << u"30"_s;
    QTest::newRow("page size largest") << u"pagesize"_s << u"1000"_s << u"1000"_s;
    // For a yes/no setting a text such as "2" is turned into "1" rather than refused.
    QTest::newRow("yes/no other") << u"printpreview"_s << u"2"_s << u"1"_s;
    // The same "3" is turned into "1" for this key but kept for the repair key in the next row, so
    // the permitted classes differ between the two settings.
    QTest::newRow("install class") << u"i_defaultbilltype"_s << u"3"_s << u"1"_s;
    QTest::newRow("repair class") << u"r_defaultbilltype"_s << u"3"_s << u"3"_s;
    // A negative number of days is raised to 0, while the fraction in the next row is kept and not
    // rounded.
    QTest::newRow("negative days") << u"i_timelimite"_s << u"-2"_s << u"0"_s;
    QTest::newRow("fractional days") << u"r_timelimite"_s << u"1.5"_s << u"1.5"_s;
    // The apostrophe must reach the database unchanged, which a value pasted unescaped into an SQL
    // text would not.
    QTest::newRow("free text") << u"softname"_s << u"我的'店"_s << u"我的'店"_s;
}

void ClientAdminTest::settingChecked()
{
    QFETCH(QString, key);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    // Another value first, so that storing the checked one is a change.
    exec(u"UPDATE xt_accountset SET cfgvalues = ? WHERE cfgkey = ?"_s, { expected == u"5" ? u"6"_s : u"5"_s, key });
    TForm_XT_Config form;
    form.show();
    const int id = stored(u"SELECT accountsetid FROM xt_accountset WHERE cfgkey = ?"_s, { key }).toInt();
    // The id ties the database row to the grid row, as the key text typed here is not what the
    // grid is searched by.
    const int row = adminFormRowOf(form.ClientDataSet2(), u"accountsetid"_s, id);
    QVERIFY(row >= 0);
    form.SetSettingValue(row, typed);
    // The correction happens on entry: typing "040" shows "40" before anything is saved.
    QCOMPARE(form.DBGridEh2->text(row, 1), expected);
    // No answer is queued, so the save has to run without a modal window. The check of
    // unexpected() at the end confirms that.
    ModalAnswers answers;
    QVERIFY(form.SaveClick());
    QVERIFY(form.Saved);
    QCOMPARE(stored(u"SELECT cfgvalues FROM xt_accountset WHERE cfgkey = ?"_s, { key }), expected);
    QVERIFY(answers.unexpected().isEmpty());

    // A double click on a yes/no value turns anything but "0" into "0".
    if (key == u"printpreview") {
        // A new form loads the value just saved, "1" for this row, so the toggle has something
        // other than "0" to turn.
        TForm_XT_Config again;
        again.show();
        const int shown = adminFormRowOf(again.ClientDataSet2(), u"accountsetid"_s, id);
        again.ToggleSetting(shown);
        QCOMPARE(again.ClientDataSet2().value(shown, u"cfgvalues"_s).toString(), u"0"_s);
    }
}

void ClientAdminTest::settingsSaveRefusedForClerk()
{
    const QString before = stored(u"SELECT cfgvalues FROM xt_accountset WHERE cfgkey = 'pagesize'"_s);
    // The login made in init belongs to the administrator, so the connection is reset and the
    // clerk logs in instead.
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(adminFormClerk, u"pw21"_s));
    TForm_XT_Config form;
    form.show();
    const int id = stored(u"SELECT accountsetid FROM xt_accountset WHERE cfgkey = 'pagesize'"_s).toInt();
    const int pageSize = adminFormRowOf(form.ClientDataSet2(), u"accountsetid"_s, id);
    QVERIFY(pageSize >= 0);
    // Picks whichever of 77 and 78 is not stored. Entering the stored value would count as no
    // change, and the save would have nothing to send for the server to refuse.
    form.SetSettingValue(pageSize, before == u"77" ? u"78"_s : u"77"_s);
    ModalAnswers answers;
    answers.answerMessage();
    // A refusal shows in three ways: SaveClick returns false, Saved stays false and one message
    // appears. The last check makes sure that the database kept its value too.
    QVERIFY(!form.SaveClick());
    QVERIFY(!form.Saved);
    QCOMPARE(answers.messages().size(), 1);
    QVERIFY(!answers.messages().first().isEmpty());
    QCOMPARE(stored(u"SELECT cfgvalues FROM xt_accountset WHERE cfgkey = 'pagesize'"_s), before);
}

void ClientAdminTest::settingsAskBeforeClosing_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saved");
    // The buttons travel as int because the column is declared as int. They are cast back to
    // StandardButton when the answer is queued.
    QTest::newRow("saved first") << int(QMessageBox::Yes) << true;
    QTest::newRow("dropped") << int(QMessageBox::No) << false;
}

void ClientAdminTest::settingsAskBeforeClosing()
{
    // Closing with an unsaved edit asks first; an untouched form closes without a word.
    QFETCH(int, answer);
    QFETCH(bool, saved);
    const QString before = stored(u"SELECT cfgvalues FROM xt_accountset WHERE cfgkey = 'pagesize'"_s);
    const QString edited = before == u"77" ? u"78"_s : u"77"_s;
    ModalAnswers answers;
    {
        // This form is closed while no answer is queued yet. The later check for exactly one
        // message therefore also covers that it closed without asking.
        TForm_XT_Config untouched;
        untouched.show();
        untouched.reject();
        QVERIFY(!untouched.isVisible());
    }
    TForm_XT_Config form;
    form.show();
    const int id = stored(u"SELECT accountsetid FROM xt_accountset WHERE cfgkey = 'pagesize'"_s).toInt();
    form.SetSettingValue(adminFormRowOf(form.ClientDataSet2(), u"accountsetid"_s, id), edited);
    answers.answerMessage(QMessageBox::StandardButton(answer));
    // This button closes the form through the same question as an unsaved edit. With Yes the form
    // saves and then closes, with No it closes and Saved stays false.
    form.BitBtn1->click();
    QVERIFY(!form.isVisible());
    QCOMPARE(form.Saved, saved);
    QCOMPARE(answers.messages(), QStringList { u"您对系统设置已做了修改，是否保存？"_s });
    QCOMPARE(stored(u"SELECT cfgvalues FROM xt_accountset WHERE cfgkey = 'pagesize'"_s), saved ? edited : before);
    // The database is shared by the following tests, so the page size goes back to what it was.
    exec(u"UPDATE xt_accountset SET cfgvalues = ? WHERE cfgkey = 'pagesize'"_s, { before });
}

void ClientAdminTest::unchangedSettingsSendNothing()
{
    // The number of log rows is compared before and after, so a save that left a log entry would
    // show up.
    const QString logs = stored(u"SELECT count(*) FROM xt_log"_s);
    TForm_XT_Config form;
    form.show();
    // Both grids must hold rows, as a save with empty grids would prove nothing about unchanged
    // ones.
    QVERIFY(form.ClientDataSet2().rowCount() > 0);
    QVERIFY(form.ClientDataSet6().rowCount() > 0);
    // Storing the value a row already holds is no change.
    form.SetSettingValue(0, form.ClientDataSet2().value(0, u"cfgvalues"_s).toString());
    // The return value and Saved mean different things. True says that nothing failed, while Saved
    // tells whether something was stored, so here the first is true and the second false.
    QVERIFY(form.SaveClick());
    QVERIFY(!form.Saved);
    QCOMPARE(stored(u"SELECT count(*) FROM xt_log"_s), logs);
}

void ClientAdminTest::valueFromInputBox()
{
    TForm_XT_Config form;
    form.show();
    const int id = stored(u"SELECT accountsetid FROM xt_accountset WHERE cfgkey = 'softname'"_s).toInt();
    const int row = adminFormRowOf(form.ClientDataSet2(), u"accountsetid"_s, id);
    QVERIFY(row >= 0);
    const QString before = form.ClientDataSet2().value(row, u"cfgvalues"_s).toString();
    ModalAnswers answers;
    const auto answer = [&answers](const QString &text, bool accepted) {
        // The text is captured by value because the handler runs later, when the box opens. By
        // then the temporary string passed to this helper is already gone.
        answers.add([text, accepted](QWidget *window) {
            auto *box = qobject_cast<QInputDialog *>(window);
            QVERIFY(box);
            QCOMPARE(box->windowTitle(), u"输入值"_s);
            box->setTextValue(text);
            // The text is set in both cases, so a rejected box shows that even a usable text is
            // dropped on cancel.
            accepted ? box->accept() : box->reject();
        });
    };
    // Blanks only and a cancelled box leave the value alone; the text is stored without surrounding blanks.
    answer(u"   "_s, true);
    // Emitting the grid's signal stands in for a double click on the value column. The answer must
    // already be queued, because the emit opens the box.
    Q_EMIT form.DBGridEh2->cellDoubleClicked(row, 1);
    answer(u"其它"_s, false);
    Q_EMIT form.DBGridEh2->cellDoubleClicked(row, 1);
    QCOMPARE(form.ClientDataSet2().value(row, u"cfgvalues"_s).toString(), before);
    answer(u"  家电管家  "_s, true);
    Q_EMIT form.DBGridEh2->cellDoubleClicked(row, 1);
    QCOMPARE(form.DBGridEh2->text(row, 1), u"家电管家"_s);
    QVERIFY(answers.unexpected().isEmpty());
}

// All rows use the mark XS and the date 2012-08-30. The separator stands between mark, date and
// number, and the flag decides whether it also splits the date: "XS-2012-08-30-0001" with it,
// "XS-20120830-0001" without.
void ClientAdminTest::numberingExample_data()
{
    QTest::addColumn<QString>("codeType");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("startNo");
    QTest::addColumn<bool>("dateSeparator");
    QTest::addColumn<QString>("example");
    QTest::newRow("day with separators") << u"年月日"_s << u"-"_s << u"0001"_s << true << u"XS-2012-08-30-0001"_s;
    QTest::newRow("day plain") << u"年月日"_s << u"-"_s << u"0001"_s << false << u"XS-20120830-0001"_s;
    QTest::newRow("month first") << u"月日年"_s << u"."_s << u"001"_s << true << u"XS.08.30.2012.001"_s;
    // With an empty separator the parts simply follow each other: XS, 08, 2012 and 01 give
    // "XS08201201".
    QTest::newRow("month of year") << u"月年"_s << QString() << u"01"_s << false << u"XS08201201"_s;
    // Without a date part just one separator is left between mark and number, although the flag is
    // set. A type that is not known, as in the next row, is treated the same way.
    QTest::newRow("no date part") << u"自定义"_s << u"-"_s << u"0001"_s << true << u"XS-0001"_s;
    QTest::newRow("unknown type") << u"ABC"_s << u"-"_s << u"0001"_s << false << u"XS-0001"_s;
    // A start number outside the known ones falls back to "0001" in the example. A year has no
    // inner parts, so the flag would make no difference.
    QTest::newRow("unknown start") << u"年"_s << u"-"_s << u"5"_s << false << u"XS-2012-0001"_s;
}

void ClientAdminTest::numberingExample()
{
    QFETCH(QString, codeType);
    QFETCH(QString, separator);
    QFETCH(QString, startNo);
    QFETCH(bool, dateSeparator);
    QFETCH(QString, example);
    // The function is called on the class and gets its date as an argument, so no form is needed
    // and the result does not depend on the day of the run.
    QCOMPARE(
        TForm_XT_Config::NumberingExample(u"XS"_s, codeType, separator, startNo, dateSeparator, QDate(2012, 8, 30)),
        example);
}

void ClientAdminTest::numberingRuleSaved()
{
    // This is the billconfigid of the rule under test. It is used both to find the grid row and to
    // read the stored record.
    constexpr int sales = 10;
    TForm_XT_Config form;
    // The form asks this function for the current date. It is replaced before any field is edited,
    // so that the example in column 7 is built from a fixed day.
    form.Today = [] { return QDate(2012, 8, 30); };
    form.show();
    const int row = adminFormRowOf(form.ClientDataSet6(), u"billconfigid"_s, sales);
    QVERIFY(row >= 0);
    form.SetNumberingField(row, u"billmark"_s, u"XS"_s);
    form.SetNumberingField(row, u"separator"_s, u"-"_s);
    form.SetNumberingField(row, u"codetype"_s, u"年月日"_s);
    form.SetNumberingField(row, u"startno"_s, u"0001"_s);
    // Toggling flips the flag, and its stored state is not known here, so it is toggled only when
    // column 6 is blank. Either way it ends up ticked.
    if (form.DBGridEh6->text(row, 6).isEmpty())
        form.ToggleNumberingFlag(row, u"dateseparator"_s);
    QCOMPARE(form.DBGridEh6->text(row, 6), u"√"_s);
    QCOMPARE(form.DBGridEh6->text(row, 7), u"XS-2012-08-30-0001"_s);
    form.SetNumberingField(row, u"startno"_s, u"5"_s);
    QCOMPARE(form.ClientDataSet6().value(row, u"startno"_s).toString(), u"0001"_s);
    // A mark is cut to eight characters, so these ten lose the last two. It is set back to "XS"
    // afterwards because the saved example is compared with that mark.
    form.SetNumberingField(row, u"billmark"_s, u"XSXSXSXSXS"_s);
    QCOMPARE(form.ClientDataSet6().value(row, u"billmark"_s).toString(), u"XSXSXSXS"_s);
    form.SetNumberingField(row, u"billmark"_s, u"XS"_s);
    ModalAnswers answers;
    QVERIFY(form.SaveClick());
    QVERIFY(form.Saved);
    QCOMPARE(stored(u"SELECT example FROM xt_billconfig WHERE billconfigid = ?"_s, { sales }), u"XS-2012-08-30-0001"_s);
    QCOMPARE(stored(u"SELECT dateseparator FROM xt_billconfig WHERE billconfigid = ?"_s, { sales }).toInt(), 1);

    // "ABC" is stored as a rule without date part.
    TForm_XT_Config again;
    again.Today = [] { return QDate(2012, 8, 30); };
    again.show();
    // The row number of the first form is used again, which relies on both forms listing the rules
    // in the same order.
    again.SetNumberingField(row, u"codetype"_s, u"ABC"_s);
    QVERIFY(again.SaveClick());
    QCOMPARE(stored(u"SELECT codetype FROM xt_billconfig WHERE billconfigid = ?"_s, { sales }), u"自定义"_s);
    // The date separator flag saved above is still set, yet it adds nothing to a rule without a
    // date part.
    QCOMPARE(stored(u"SELECT example FROM xt_billconfig WHERE billconfigid = ?"_s, { sales }), u"XS-0001"_s);
    QVERIFY(answers.unexpected().isEmpty());
}

void ClientAdminTest::gridsEditedInTheirCells()
{
    // Values typed and picked in the grids' cells are checked, saved and shown again by the next form.
    constexpr int sales = 10;
    const QString softName = stored(u"SELECT cfgvalues FROM xt_accountset WHERE cfgkey = 'softname'"_s);
    const QString pageSize = stored(u"SELECT cfgvalues FROM xt_accountset WHERE cfgkey = 'pagesize'"_s);
    // The guard also runs when a check returns early. It refers to the two strings declared above
    // it, which therefore outlive it.
    auto restore = qScopeGuard([&] {
        exec(u"UPDATE xt_accountset SET cfgvalues = ? WHERE cfgkey = 'softname'"_s, { softName });
        exec(u"UPDATE xt_accountset SET cfgvalues = ? WHERE cfgkey = 'pagesize'"_s, { pageSize });
    });
    // The test later enters "abc" and expects 30. Starting from 45 makes that a real change, so
    // the row appears among the changed ones.
    exec(u"UPDATE xt_accountset SET cfgvalues = '45' WHERE cfgkey = 'pagesize'"_s);
    // The flag starts cleared so that a single double click on column 6 ticks it.
    exec(u"UPDATE xt_billconfig SET dateseparator = 0 WHERE billconfigid = ?"_s, { sales });
    // Looks up the row anew for the form it is given, going from the key to the id in the database
    // and from there to the grid row.
    const auto settingRow = [this](const TForm_XT_Config &form, const char *key) {
        const int id
            = stored(u"SELECT accountsetid FROM xt_accountset WHERE cfgkey = ?"_s, { QString::fromLatin1(key) })
                  .toInt();
        return adminFormRowOf(form.ClientDataSet2(), u"accountsetid"_s, id);
    };
    ModalAnswers answers;
    {
        TForm_XT_Config form;
        form.Today = [] { return QDate(2012, 8, 30); };
        form.show();
        const int name = settingRow(form, "softname");
        const int page = settingRow(form, "pagesize");
        const int rule = adminFormRowOf(form.ClientDataSet6(), u"billconfigid"_s, sales);
        QVERIFY(name >= 0 && page >= 0 && rule >= 0);
        ClientFixture::enterCell(*form.DBGridEh2, name, 1, u"新的店名"_s);
        // A page size that is no number becomes the default without a word.
        ClientFixture::enterCell(*form.DBGridEh2, page, 1, u"abc"_s);
        QCOMPARE(form.DBGridEh2->text(page, 1), u"30"_s);
        QList<int> edited { name, page };
        // Which of the two settings stands higher in the grid is not known, and the lists are
        // compared in order, so the expected rows are sorted ascending.
        std::sort(edited.begin(), edited.end());
        QCOMPARE(form.DBGridEh2->rows()->changedRows(), edited);

        ClientFixture::enterCell(*form.DBGridEh6, rule, 1, u"XSD"_s);
        ClientFixture::enterCell(*form.DBGridEh6, rule, 2, u"年月"_s);
        ClientFixture::enterCell(*form.DBGridEh6, rule, 3, u"."_s);
        ClientFixture::enterCell(*form.DBGridEh6, rule, 4, u"001"_s);
        // The flag is still off, so year and month run together as 201208 while "." separates the
        // outer parts. After the double click the same rule reads 2012.08.
        QCOMPARE(form.DBGridEh6->text(rule, 7), u"XSD.201208.001"_s);
        Q_EMIT form.DBGridEh6->cellDoubleClicked(rule, 6);
        QCOMPARE(form.DBGridEh6->text(rule, 6), u"√"_s);
        QCOMPARE(form.DBGridEh6->text(rule, 7), u"XSD.2012.08.001"_s);
        // Four typed cells and one toggled flag in the same row count as one changed row.
        QCOMPARE(form.DBGridEh6->rows()->changedRows(), QList<int> { rule });
        QVERIFY(form.SaveClick());
        QVERIFY(form.Saved);
    }
    // This form gets no fixed date. It still shows the example for August 2012, so on loading the
    // form displays the stored text and does not build it from today.
    TForm_XT_Config again;
    again.show();
    QCOMPARE(again.DBGridEh2->text(settingRow(again, "softname"), 1), u"新的店名"_s);
    QCOMPARE(again.DBGridEh2->text(settingRow(again, "pagesize"), 1), u"30"_s);
    const int rule = adminFormRowOf(again.ClientDataSet6(), u"billconfigid"_s, sales);
    const QStringList shown { again.DBGridEh6->text(rule, 1), again.DBGridEh6->text(rule, 2),
        again.DBGridEh6->text(rule, 3), again.DBGridEh6->text(rule, 4), again.DBGridEh6->text(rule, 6),
        again.DBGridEh6->text(rule, 7) };
    QCOMPARE(shown, (QStringList { u"XSD"_s, u"年月"_s, u"."_s, u"001"_s, u"√"_s, u"XSD.2012.08.001"_s }));
    // Loading the saved values must not mark rows as changed, or closing an untouched form would
    // ask about saving.
    QVERIFY(!again.DBGridEh2->rows()->hasChanges());
    QVERIFY(answers.messages().isEmpty());
    QVERIFY(answers.unexpected().isEmpty());
}

void ClientAdminTest::moduleTickedAndSaved()
{
    const int group = makeGroup(u"收银组"_s);
    // The clerk must belong to this group alone, as the codes of the later login are counted
    // exactly.
    exec(u"DELETE FROM aa_staffauthority WHERE staffid = ?"_s, { adminFormClerk });
    exec(u"INSERT INTO aa_staffauthority (staffauthorityid, staffid, authorityid) VALUES (?, ?, ?)"_s,
        { 9500, adminFormClerk, group });
    TForm_XT_Authority form;
    form.show();
    QCOMPARE(form.StringGrid1->count(), 193);
    QCOMPARE(form.StringGrid1->text(192, 0), u"193"_s);
    QCOMPARE(form.StringGrid1->text(192, 1), u"销售折扣"_s);

    const int node = groupRow(form, u"收银组"_s);
    QVERIFY(node >= 0);
    form.TreeView1->setCurrentRow(node);
    // The test calls the click handler itself after moving the selection. From then on
    // CurrentGroupId names the group that ticks and saves apply to.
    form.TreeView1Click();
    QCOMPARE(form.CurrentGroupId, group);
    form.ShowModule(1);
    // This ticks every row of the module but leaves the last column out. Module 1 has 25 rows with
    // columns 2 to 6, which makes 125 codes.
    form.SetAllRights(true);
    QCOMPARE(form.StringGrid1->text(0, 2), u"√"_s);
    QCOMPARE(form.StringGrid1->text(0, 7), QString()); // 隐藏 stays unticked
    // A tick toggled twice is no change; module 24's only column is its last one.
    form.ShowModule(24);
    form.SetAllRights(true);
    form.ToggleCell(2, 1);
    form.ToggleCell(2, 1);
    const QStringList granted = form.Marks.pending(true);
    QCOMPARE(granted.size(), 125);
    // A code is two digits for the module, three for the row and two for the column: 0100102 is
    // module 1, row 1, column 2. Rows count from 1 here, while the grid's text() counts them from
    // 0.
    QCOMPARE(granted.first(), u"0100102"_s);
    QCOMPARE(granted.last(), u"0102506"_s);
    QVERIFY(form.Marks.pending(false).isEmpty());

    ModalAnswers answers;
    answers.answerMessage();
    form.SaveClick();
    QCOMPARE(answers.messages(), QStringList { u"保存成功！"_s });
    QVERIFY(!form.Marks.hasChanges());
    // Each granted code is stored as one row of its own.
    QCOMPARE(stored(u"SELECT count(*) FROM xt_authoritydetail WHERE authorityid = ?"_s, { group }).toInt(), 125);

    // Clearing a row withdraws just its codes.
    form.ShowModule(1);
    // ToggleCell takes the column first and the row second. SetRowRights takes no row and acts on
    // the one toggled just before, so the five codes of row 2 go and 120 remain.
    form.ToggleCell(3, 2);
    form.SetRowRights(false);
    QCOMPARE(form.Marks.pending(false),
        (QStringList { u"0100202"_s, u"0100203"_s, u"0100204"_s, u"0100205"_s, u"0100206"_s }));
    answers.answerMessage();
    form.SaveClick();
    QCOMPARE(stored(u"SELECT count(*) FROM xt_authoritydetail WHERE authorityid = ?"_s, { group }).toInt(), 120);

    // The member's next login carries the codes.
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(adminFormClerk, u"pw21"_s));
    // The session holds the codes as one text joined by "-", and empty parts are left out of the
    // count.
    const QStringList codes = Session().RightsCodes.split(u'-', Qt::SkipEmptyParts);
    QCOMPARE(codes.size(), 120);
    QVERIFY(codes.contains(u"0100102"_s));
    QVERIFY(codes.contains(u"0102506"_s));
    QVERIFY(!codes.contains(u"0100203"_s));
    QVERIFY(!Session().isAdministrator());
    QVERIFY(answers.unexpected().isEmpty());
    // The membership is removed again so that later logins of the clerk do not carry these rights.
    exec(u"DELETE FROM aa_staffauthority WHERE staffid = ?"_s, { adminFormClerk });
}

void ClientAdminTest::unreadableRightsAreNotShownAsNone()
{
    const int group = makeGroup(u"断线组"_s);
    // The group really has a right, so showing it without ticks would be wrong, and saving from
    // such a view could mislead the operator.
    exec(u"INSERT INTO xt_authoritydetail (authoritydetailid, authorityid, tablecode) VALUES (?, ?, ?)"_s,
        { 9600, group, u"0100102"_s });
    TForm_XT_Authority form;
    form.show();
    const int node = groupRow(form, u"断线组"_s);
    QVERIFY(node >= 0);
    // The connection is gone when the group is chosen: the operator is told, and no group stays chosen with
    // its ticks missing.
    TShareDM1::instance().closeConnection();
    ModalAnswers answers;
    answers.answerMessage();
    form.TreeView1->setCurrentRow(node);
    form.TreeView1Click();
    QCOMPARE(answers.messages(), QStringList { connectionFailureText() });
    // Zero stands for no group. Together with the cleared selection it keeps ticks from being set
    // for a group whose rights were never loaded.
    QCOMPARE(form.CurrentGroupId, 0);
    QCOMPARE(form.TreeView1->currentSourceRow(), -1);
    QVERIFY(!form.Marks.hasChanges());
}

void ClientAdminTest::refusedSaveKeepsChanges()
{
    const int group = makeGroup(u"临时组"_s);
    TForm_XT_Authority form;
    form.show();
    form.TreeView1->setCurrentRow(groupRow(form, u"临时组"_s));
    form.TreeView1Click();
    form.ShowModule(2);
    form.ToggleCell(2, 1);
    // The group goes away behind the editor's back: the server refuses the save.
    exec(u"DELETE FROM xt_authority WHERE authorityid = ?"_s, { group });
    ModalAnswers answers;
    answers.answerMessage();
    form.SaveClick();
    QCOMPARE(answers.messages(), QStringList { u"保存失败！"_s });
    // The ticks stay pending after the refusal, so the operator can try again without setting them
    // anew.
    QVERIFY(form.Marks.hasChanges());
    QCOMPARE(form.Marks.pending(true), QStringList { u"0200102"_s });
    QCOMPARE(stored(u"SELECT count(*) FROM xt_authoritydetail WHERE authorityid = ?"_s, { group }).toInt(), 0);

    // Closing still offers the save; refusing again keeps the editor open, "No" drops the changes.
    answers.answerMessage(QMessageBox::Yes);
    answers.answerMessage();
    form.reject();
    QVERIFY(form.isVisible());
    answers.answerMessage(QMessageBox::No);
    form.reject();
    QVERIFY(!form.isVisible());
    QVERIFY(answers.unexpected().isEmpty());
}

void ClientAdminTest::foreignCodesSkipped()
{
    const int group = makeGroup(u"杂项组"_s);
    int key = 9700;
    // Only 0100102 and 2400102 fit the matrix. The others have module 99, letters, row 26 of 25,
    // column 20, column 8 or too few digits. Each row still needs its own key, hence the counting
    // up from 9700.
    for (const QString &code : { u"0100102"_s, u"9999999"_s, u"01001AB"_s, u"0102607"_s, u"0100120"_s, u"0100108"_s,
             u"2400102"_s, u"01001"_s })
        exec(u"INSERT INTO xt_authoritydetail (authoritydetailid, authorityid, tablecode) VALUES (?, ?, ?)"_s,
            { key++, group, code });
    TForm_XT_Authority form;
    form.show();
    form.TreeView1->setCurrentRow(groupRow(form, u"杂项组"_s));
    form.TreeView1Click();
    // Neither loading the fitting codes nor skipping the rest counts as a change, so a save would
    // not remove the skipped ones from the database.
    QVERIFY(!form.Marks.hasChanges());
    QVERIFY(form.Marks.marked(1, 2, 1));
    QVERIFY(form.Marks.marked(24, 2, 1));
    QVERIFY(!form.Marks.marked(1, 8, 1));
    form.ShowModule(1);
    QCOMPARE(form.StringGrid1->text(0, 2), u"√"_s);
    // Columns 0 to 7 make eight. The stored codes for columns 8 and 20 must not add more.
    QCOMPARE(form.StringGrid1->model()->columnCount(), 8);
}

void ClientAdminTest::groupCreatedRenamedCopiedDeleted()
{
    TForm_XT_Authority form;
    form.show();
    ModalAnswers answers;
    const auto name = [&answers](const QString &text) {
        // The handler keeps its own copy of the text, since it runs only when the dialog opens,
        // after this helper has returned.
        answers.add([text](QWidget *window) {
            auto *dialog = qobject_cast<TForm_XT_Authority_Edit1 *>(window);
            QVERIFY(dialog);
            dialog->Edit1->setText(text);
            dialog->BitBtn1->click();
        });
    };
    // This handler is queued before the message answer because the dialog opens first. Clicking
    // BitBtn1 then raises the message from inside the handler. The dialog must stay open after it
    // and is closed with BitBtn2.
    answers.add([](QWidget *window) {
        auto *dialog = qobject_cast<TForm_XT_Authority_Edit1 *>(window);
        QVERIFY(dialog);
        dialog->Edit1->setText(QString(51, u'名'));
        dialog->BitBtn1->click();
        QVERIFY(dialog->isVisible());
        dialog->BitBtn2->click();
    });
    answers.answerMessage();
    form.NewGroupClick();
    QCOMPARE(answers.messages(), QStringList { u"权限名称太长，请重新输入！"_s });

    name(u"维修组"_s);
    form.NewGroupClick();
    // A new group becomes the current row. The row number is kept, and the rename below must leave
    // the group in that same row.
    const int node = form.TreeView1->currentIndex().row();
    QVERIFY(node >= 0);
    QCOMPARE(form.TreeView1->text(node, 0), u"维修组"_s);
    const int key = form.selectedGroupId();
    QCOMPARE(stored(u"SELECT name FROM xt_authority WHERE authorityid = ?"_s, { key }), u"维修组"_s);

    name(u"维修二组"_s);
    form.RenameClick();
    QCOMPARE(form.TreeView1->text(node, 0), u"维修二组"_s);
    QCOMPARE(stored(u"SELECT name FROM xt_authority WHERE authorityid = ?"_s, { key }), u"维修二组"_s);

    // Copy the rights of a group holding one code onto the new group.
    const int source = makeGroup(u"源组"_s);
    exec(u"INSERT INTO xt_authoritydetail (authoritydetailid, authorityid, tablecode) VALUES (9800, ?, '0100102')"_s,
        { source });
    answers.add([&](QWidget *window) {
        auto *dialog = qobject_cast<TForm_XT_Authority_Edit2 *>(window);
        QVERIFY(dialog);
        // ComboBox2 is the source and ComboBox1 the target. The first try names the same group in
        // both and is refused with the dialog still open, so the second try only has to change the
        // source.
        dialog->ComboBox2->setCurrentIndex(dialog->ComboBox2->findData(key));
        dialog->ComboBox1->setCurrentIndex(dialog->ComboBox1->findData(key));
        dialog->BitBtn1->click();
        dialog->ComboBox2->setCurrentIndex(dialog->ComboBox2->findData(source));
        dialog->BitBtn1->click();
    });
    answers.answerMessage();
    answers.answerMessage();
    form.CopyClick();
    // The messages pile up over the whole test, so the first one, about the long name, is skipped.
    QCOMPARE(
        answers.messages().mid(1), (QStringList { u"源权限组和目标权限组不能相同，请重新选择！"_s, u"复制成功！"_s }));
    QCOMPARE(
        stored(u"SELECT count(*) FROM xt_authoritydetail WHERE authorityid = ? AND tablecode = '0100102'"_s, { key })
            .toInt(),
        1);

    // The group is selected again explicitly, because the deletion acts on the current row. Its
    // rights must go together with it.
    form.TreeView1->setCurrentRow(node);
    answers.answerMessage(QMessageBox::Yes);
    form.DeleteClick();
    QCOMPARE(groupRow(form, u"维修二组"_s), -1);
    QCOMPARE(stored(u"SELECT count(*) FROM xt_authority WHERE authorityid = ?"_s, { key }).toInt(), 0);
    QCOMPARE(stored(u"SELECT count(*) FROM xt_authoritydetail WHERE authorityid = ?"_s, { key }).toInt(), 0);
    QVERIFY(answers.unexpected().isEmpty());
}

void ClientAdminTest::personalSettingsSaved()
{
    // The province and city lists come from this file, so it has to be in place before the dialog
    // is built.
    QVERIFY(provideCities());
    ModalAnswers answers;
    {
        TForm_XT_MyConfig dialog;
        dialog.show();
        dialog.Edit1->setText(u"15"_s);
        // Choosing a province fills the city list and leaves it without a choice. The city can
        // therefore be picked only after the province.
        dialog.ComboBox1->setCurrentIndex(dialog.ComboBox1->findData(11));
        QCOMPARE(dialog.ComboBox2->currentIndex(), -1);
        dialog.ComboBox2->setCurrentIndex(dialog.ComboBox2->findData(1101));
        QVERIFY(dialog.SaveClick());
    }
    // The save updates the running session as well as the database, so the new values apply
    // without another login.
    QCOMPARE(Session().IdleLockMinutes, 15);
    QCOMPARE(Session().WorkProvinceId, 11);
    QCOMPARE(Session().WorkCityId, 1101);
    // The three columns are joined into one text so that a single query checks them together, here
    // as "15/11/1101".
    QCOMPARE(
        stored(u"SELECT idlemin || '/' || workproid || '/' || workcityid FROM aa_staff WHERE staffid = ?"_s, { admin }),
        u"15/11/1101"_s);
    {
        // Reopened without a new login it shows the new values; the empty province saves no city either.
        TForm_XT_MyConfig dialog;
        dialog.show();
        QCOMPARE(dialog.Edit1->text(), u"15"_s);
        QCOMPARE(dialog.ComboBox2->currentData().toInt(), 1101);
        dialog.Edit1->setText(u"0"_s);
        // Entry 0 is the empty province. The city list then holds just its own empty entry, and
        // both are saved as 0.
        dialog.ComboBox1->setCurrentIndex(0);
        QCOMPARE(dialog.ComboBox2->count(), 1);
        QVERIFY(dialog.SaveClick());
    }
    QCOMPARE(
        stored(u"SELECT idlemin || '/' || workproid || '/' || workcityid FROM aa_staff WHERE staffid = ?"_s, { admin }),
        u"0/0/0"_s);
    QCOMPARE(Session().WorkCityId, 0);
    QVERIFY(answers.unexpected().isEmpty());
}

// The limits belong to the accepted range: 0 means no lock, and 1440 is 24 times 60 minutes. 1441
// is the first value above it.
void ClientAdminTest::idleMinutesChecked_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("letters") << u"abc"_s << false;
    QTest::newRow("negative") << u"-5"_s << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("over a day") << u"1441"_s << false;
    QTest::newRow("no lock") << u"0"_s << true;
    QTest::newRow("a day") << u"1440"_s << true;
}

void ClientAdminTest::idleMinutesChecked()
{
    // A text that is no number of minutes is refused with a message and nothing is saved; it never becomes 0.
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QVERIFY(provideCities());
    // Database and session both start at 7, a value no row uses, so a refused text can be told
    // from one saved as 0.
    exec(u"UPDATE aa_staff SET idlemin = 7 WHERE staffid = ?"_s, { admin });
    Session().IdleLockMinutes = 7;
    ModalAnswers answers;
    TForm_XT_MyConfig dialog;
    dialog.show();
    // Typed keys: the field takes digits only.
    dialog.Edit1->clear();
    QTest::keyClicks(dialog.Edit1, u"a-b"_s);
    QCOMPARE(dialog.Edit1->text(), QString());
    // In Qt, setText is not held to the limits on typed keys, so "abc" and "-5" still get into the
    // field and have to be stopped by the check on saving.
    dialog.Edit1->setText(text);
    if (!accepted)
        answers.answerMessage();
    QCOMPARE(dialog.SaveClick(), accepted);
    const QString saved = accepted ? text : u"7"_s;
    QCOMPARE(stored(u"SELECT idlemin FROM aa_staff WHERE staffid = ?"_s, { admin }), saved);
    QCOMPARE(Session().IdleLockMinutes, saved.toInt());
    QCOMPARE(answers.messages(),
        accepted ? QStringList() : QStringList { u"离开锁定时间应为0到1440之间的整数（分钟），0为不锁定！"_s });
    QCOMPARE(dialog.isVisible(), !accepted);
    // After a refusal the dialog stays open with the focus in the field that needs correcting.
    if (!accepted)
        QCOMPARE(dialog.focusWidget(), dialog.Edit1);
}

void ClientAdminTest::addressListsFromTheInstalledData()
{
    // A fresh settings folder holds no city.db; the program's data folder does.
    QFile::remove(m_client.home() + u"/city.db"_s);
    QTemporaryDir data;
    QVERIFY(QDir().mkpath(data.filePath(u"veltradesk"_s)));
    QVERIFY(QFile::copy(TestPaths::clientBinary(QStringLiteral("city.db")), data.filePath(u"veltradesk/city.db"_s)));
    // The old value is kept because the environment belongs to the whole test process. The guard
    // is declared after the temporary folder, so the variable is put back before the folder is
    // removed.
    const QByteArray dataDirs = qgetenv("XDG_DATA_DIRS");
    qputenv("XDG_DATA_DIRS", QFile::encodeName(data.path()));
    const auto restore = qScopeGuard([&dataDirs] { qputenv("XDG_DATA_DIRS", dataDirs); });

    ModalAnswers answers;
    TForm_XT_MyConfig dialog;
    dialog.show();
    // Index 0 is the empty entry, so a real match has to lie above it. The same holds for the city
    // below.
    QVERIFY(dialog.ComboBox1->findText(u"浙江省"_s) > 0);
    dialog.ComboBox1->setCurrentIndex(dialog.ComboBox1->findData(11));
    QVERIFY(dialog.ComboBox2->findData(1101) > 0);
    QVERIFY(answers.messages().isEmpty());
    // The lists are read where they are installed. Opening the dialog must not leave a copy in the
    // settings folder.
    QVERIFY(!QFile::exists(m_client.home() + u"/city.db"_s));
}

void ClientAdminTest::mainWindowReachesTheForms()
{
    TForm_main window;
    // These entries are checked for the administrator, who is logged in by init.
    for (const QString &item : { u"N3"_s, u"N11"_s, u"N120"_s })
        QVERIFY2(window.menuItem(item)->isEnabled(), qPrintable(item));

    // The loader reads the settings into the session and names the window; blanks give the default name.
    const QString before = stored(u"SELECT cfgvalues FROM xt_accountset WHERE cfgkey = 'softname'"_s);
    exec(u"UPDATE xt_accountset SET cfgvalues = '47' WHERE cfgkey = 'pagesize'"_s);
    exec(u"UPDATE xt_accountset SET cfgvalues = '  ' WHERE cfgkey = 'softname'"_s);
    // Zero is no value the loader gives, so the 47 and the 30 below can only come from the call
    // under test.
    Session().PageSize = 0;
    LoadAccountSettings(&window);
    QCOMPARE(Session().PageSize, 47);
    QCOMPARE(window.windowTitle(), u"Veltra客户端"_s);
    // A page size that is none, or none at all, counts pages as the server makes them.
    exec(u"UPDATE xt_accountset SET cfgvalues = 'abc' WHERE cfgkey = 'pagesize'"_s);
    LoadAccountSettings(&window);
    QCOMPARE(Session().PageSize, 30);
    // Renaming the key makes the setting disappear for the loader while the row keeps its id and
    // other columns. It is renamed back right after the check.
    exec(u"UPDATE xt_accountset SET cfgkey = 'pagesize-', cfgvalues = '47' WHERE cfgkey = 'pagesize'"_s);
    Session().PageSize = 0;
    LoadAccountSettings(&window);
    QCOMPARE(Session().PageSize, 30);
    exec(u"UPDATE xt_accountset SET cfgkey = 'pagesize' WHERE cfgkey = 'pagesize-'"_s);
    exec(u"UPDATE xt_accountset SET cfgvalues = '家电服务' WHERE cfgkey = 'softname'"_s);
    LoadAccountSettings(&window);
    QCOMPARE(window.windowTitle(), u"家电服务"_s);
    exec(u"UPDATE xt_accountset SET cfgvalues = ? WHERE cfgkey = 'softname'"_s, { before });

    // The flags are set by hand, so the status text is tested without an operator who really has
    // such limits.
    Session().RestrictStores = true;
    Session().RestrictBrands = true;
    ShowRestrictionStatus(&window);
    QCOMPARE(window.StatusPanels[1]->text(), u"仓库受限，品牌受限"_s);
}

void ClientAdminTest::pickerListsGroups()
{
    makeGroup(u"aaa组"_s);
    makeGroup(u"ZZZ组"_s);
    TForm_XT_Authority_Select1 picker;
    picker.show();
    ListView *list = picker.ListView1;
    // The two groups made above join at least one that is there from the start: row 0, which has
    // all rights.
    QVERIFY(list->count() >= 3);
    QCOMPARE(list->currentIndex().row(), 0);
    QCOMPARE(list->text(0, 1), u"拥有所有权限"_s);
    QCOMPARE(list->text(1, 1), u"自定义权限"_s);
    // The first click on a header sorts descending, ignoring case; the next one ascending.
    picker.SortBy(0);
    const int count = list->count();
    // Compares each name with the one before it. Equal names are fine, as the order only has to be
    // not rising.
    for (int index = 1; index < count; ++index)
        QVERIFY(list->text(index - 1, 0).compare(list->text(index, 0), Qt::CaseInsensitive) >= 0);
    picker.SortBy(0);
    QCOMPARE(list->text(0, 0), u"aaa组"_s);
    // Counts by hand because rowOf gives one row only and would not reveal a group listed twice.
    int named = 0;
    for (int index = 0; index < count; ++index)
        named += list->text(index, 0) == u"ZZZ组" ? 1 : 0;
    QCOMPARE(named, 1);
    // The row is looked up by name after sorting, since both sorts moved the rows.
    list->setTicked(list->rowOf(0, u"ZZZ组"_s), true);
    picker.SpBtAdd->click();
    QVERIFY(picker.Confirmed);
    QCOMPARE(picker.Ticked().size(), 1);
    QCOMPARE(picker.Ticked().first().second, u"ZZZ组"_s);
    QCOMPARE(
        picker.Ticked().first().first, stored(u"SELECT authorityid FROM xt_authority WHERE name = 'ZZZ组'"_s).toInt());
}

void ClientAdminTest::nameDialogAsksBeforeClosing()
{
    const int key = makeGroup(u"待改组"_s);
    TForm_XT_Authority_Edit1 dialog;
    // The dialog runs here without the editor, so the test fills in what it needs for a rename:
    // the old name, the key and the mode. They are set before show, and the typed name differs
    // from the old one, which makes it a change.
    dialog.SavedName = u"待改组"_s;
    dialog.GroupId = key;
    dialog.EditMode = 1;
    dialog.show();
    dialog.Edit1->setText(u"已改组"_s);
    ModalAnswers answers;
    // Cancel takes back the closing and leaves the dialog open with the typed name. No closes it
    // and keeps the stored name.
    answers.answerMessage(QMessageBox::Cancel);
    dialog.reject();
    QVERIFY(dialog.isVisible());
    answers.answerMessage(QMessageBox::No);
    dialog.reject();
    QVERIFY(!dialog.isVisible());
    QVERIFY(!dialog.Confirmed);
    QCOMPARE(stored(u"SELECT name FROM xt_authority WHERE authorityid = ?"_s, { key }), u"待改组"_s);

    // Yes saves the new name before the dialog closes.
    dialog.show();
    dialog.Edit1->setText(u"已改组"_s);
    answers.answerMessage(QMessageBox::Yes);
    dialog.reject();
    QVERIFY(!dialog.isVisible());
    QVERIFY(dialog.Confirmed);
    QCOMPARE(stored(u"SELECT name FROM xt_authority WHERE authorityid = ?"_s, { key }), u"已改组"_s);
    // The list constructor repeats the text three times, once for each of the answers Cancel, No
    // and Yes.
    QCOMPARE(answers.messages(), QStringList(3, u"当前数据已更改，是否保存？"_s));
}

void ClientAdminTest::screenshot()
{
    // The pictures are taken only on request. Without the variable the test is reported as
    // skipped, not as passed.
    const QString target = qEnvironmentVariable("VELTRA_SCREENSHOT");
    if (target.isEmpty())
        QSKIP("VELTRA_SCREENSHOT names no file");
    TForm_XT_Config form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The size is taken with the window frame, so the whole window has to fit on a 1366 by 768
    // screen.
    QVERIFY(form.frameGeometry().width() <= 1366 && form.frameGeometry().height() <= 768);
    for (int page : { 0, 1 }) {
        form.PageControl1->setCurrentIndex(page);
        // The page just chosen gets a moment to be drawn before the screen is grabbed.
        QTest::qWait(200);
        // Window 0 stands for the whole screen. The name is changed on a copy, so "a.png" gives
        // "a-settings0.png" and "a-settings1.png". It must contain ".png" for the two pages to get
        // separate files.
        QVERIFY(form.screen()->grabWindow(0).save(QString(target).replace(u".png"_s, u"-settings%1.png"_s.arg(page))));
    }
}

VELTRA_TEST_CLASS(ClientAdminTest)
#include "tst_clientadmin.moc"
