// The operation log window against a real server: pages, search, ticks, sorting and deletes of which some fail.

#include "ClientFixture.h"
#include "Database.h"
#include "TestBackend.h"
#include "TestRegistry.h"
#include "core/Aa_showbillinfo.h"
#include "core/Xt_syslog.h"
#include "kit/PanelStatusBar.h"
#include "shell/FormRegistry.h"
#include "shell/Main.h"
#include "shell/Xt_accountsettings.h"
#include "shell/Xt_knows.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// The two operators of the log entries. init() logs in as the administrator and builds the
// password from the id, giving pw20.
constexpr int logAdministrator = 20;
constexpr int logClerk = 21;
// Twelve entries at five a page give three pages of 5, 5 and 2, so there is a first, a middle and
// a short last page. The expected lists and counts below are written out for these numbers and
// have to change with them.
constexpr int pageSize = 5;
constexpr int firstLog = 101;
constexpr int logCount = 12;

// Pads the id to four digits: 105 gives XS-0105.
QString billCode(int logId)
{
    return u"XS-%1"_s.arg(logId, 4, 10, QChar(u'0'));
}

// The bill codes of the list, top to bottom.
QStringList listed(const TForm_XT_SysLog &form)
{
    QStringList codes;
    // Column 2 is the bill code; the operator is in column 0, the time in column 1 and the event
    // text in column 3.
    for (int i = 0; i < form.ListView1->count(); ++i)
        codes << form.ListView1->text(i, 2);
    return codes;
}

// Counts up or down, both ends included: codes(112, 108) gives five codes with the newest first,
// as the list shows them, and codes(103, 103) gives one. The result is never empty, so a search
// without hits is written as QStringList().
QStringList codes(int from, int to)
{
    QStringList list;
    for (int id = from; from <= to ? id <= to : id >= to; id += from <= to ? 1 : -1)
        list << billCode(id);
    return list;
}

// The five panels from left to right: records, pages, current page, current row and ticked
// entries.
QStringList panels(const TForm_XT_SysLog &form)
{
    QStringList texts;
    for (int i = 0; i < 5; ++i)
        texts << form.StatusBar1->panelText(i);
    return texts;
}

// Which of 首页, 上一页, 下一页, 尾页, 全部 are enabled, as "10110".
QString pagingButtons(const TForm_XT_SysLog &form)
{
    QString states;
    // The order of the buttons here is the order of the digits: "00111" is the first page, where
    // there is nothing to go back to, and "11001" the last.
    for (const QToolButton *button : { form.SpBtFirst, form.SpBtPrior, form.SpBtNext, form.SpBtLast, form.SpBtAll })
        states += button->isEnabled() ? u'1' : u'0';
    return states;
}

// Changes the tick in the list only; the count and its panel have to follow through the form
// itself.
void tick(TForm_XT_SysLog &form, int row, bool ticked = true)
{
    form.ListView1->setTicked(row, ticked);
}
}

class SysLogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void openedFromTheMenu();
    void pages();
    void search_data();
    void search();
    void ticksAndSorting();
    void deleteTickedWhereOneFails();
    void deleteSelected_data();
    void deleteSelected();

private:
    // Reads the ids straight from the table, so the tests can tell what was really deleted from
    // what the list shows.
    QList<int> storedLogIds();

    std::unique_ptr<ServerProcess> m_server;
    // The test's own connection to the account set, used to prepare and check rows without going
    // through the client. Declared after the server, so it is destroyed before it.
    std::unique_ptr<Database> m_set;
    ClientFixture m_client;
};

void SysLogTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    ClientFixture::addAdministratorAndClerk(*m_server, logAdministrator, logClerk);
    m_set = std::make_unique<Database>();
    m_set->open(m_server->sampleAccountSet());
    // The page size is stored as text. An UPDATE that matches no row raises no error, so the value
    // is read back to make sure the setting exists.
    m_set->exec(u"UPDATE xt_accountset SET cfgvalues = ? WHERE cfgkey = 'pagesize'"_s, { QString::number(pageSize) });
    QCOMPARE(m_set->scalar(u"SELECT cfgvalues FROM xt_accountset WHERE cfgkey = 'pagesize'"_s).toString(),
        QString::number(pageSize));
}

// Writes the log anew before each test and each data row, since some of them delete or add
// entries, and logs in again.
void SysLogTest::init()
{
    // Twelve entries, every second one by the clerk, every third one about the settings, one with a quote.
    m_set->exec(u"DELETE FROM xt_log"_s);
    // Even ids belong to the clerk, which makes six: 102, 104 and so on to 112. The settings
    // entries are the ids divisible by three, 102, 105, 108 and 111. 107 is not among those, so
    // its text with the quote replaces an ordinary one. The day is the id less 100, so a higher id
    // is also a later entry.
    for (int id = firstLog; id < firstLog + logCount; ++id) {
        const QString content = id == 107 ? u"O'Neil 的备注"_s
            : id % 3 == 0                 ? u"【修改】系统设置"_s
                                          : u"【新增】销售单"_s;
        m_set->exec(u"INSERT INTO xt_log (logid, logflag, billid, billcode, opid, opdate, opcontent) "
                    "VALUES (?, 1, ?, ?, ?, ?, ?)"_s,
            { id, id, billCode(id), id % 2 == 0 ? logClerk : logAdministrator,
                u"2026-01-%1 10:00:00"_s.arg(id - firstLog + 1, 2, 10, QChar(u'0')), content });
    }
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(logAdministrator, u"pw%1"_s.arg(logAdministrator)));
    // Brings the stored page size into the session; the check after it stops the test here if that
    // fails, before the wrong lists would puzzle anyone.
    LoadAccountSettings(nullptr);
    QCOMPARE(Session().PageSize, pageSize);
}

// Qt Test calls this after a failed test too, so no registered form is carried over into the next
// one.
void SysLogTest::cleanup()
{
    FormRegistry::clear();
}

QList<int> SysLogTest::storedLogIds()
{
    const DataSet rows = m_set->select(u"SELECT logid FROM xt_log ORDER BY logid"_s);
    QList<int> ids;
    for (int i = 0; i < rows.rowCount(); ++i)
        ids << rows.value(i, 0).toInt();
    return ids;
}

void SysLogTest::openedFromTheMenu()
{
    auto window = std::make_unique<TForm_main>();
    window->show();
    // The tip of the day comes up with the window and takes the keyboard; this test wants it back.
    QTRY_VERIFY(qobject_cast<TForm_XT_Knows *>(QApplication::activeWindow()));
    // The wait above has made sure that the active window is the tip, so this cannot close the
    // main window.
    QApplication::activeWindow()->close();
    QVERIFY(window->menuItem(u"N8"_s)->isEnabled());
    // Run twice on purpose: the second call has to come back to the open log window, and the count
    // below must find just one.
    window->runCommand(u"N8"_s);
    window->runCommand(u"N8"_s);
    QList<TForm_XT_SysLog *> forms;
    for (QWidget *child : window->children()) {
        if (auto *form = qobject_cast<TForm_XT_SysLog *>(child))
            forms << form;
    }
    QCOMPARE(forms.size(), 1);
    QCOMPARE(window->PageControlEx->tabText(window->PageControlEx->currentIndex()), u"系统日志      "_s);
    QCOMPARE(listed(*forms.first()), codes(112, 108));
    // Esc closes it with its tab.
    forms.first()->activateWindow();
    forms.first()->Edit1->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(forms.first()->Edit1, Qt::Key_Escape);
    // Closing is finished by the event loop, hence the retry. One other sub-window stays open, so
    // the count goes to 1 and not to 0.
    QTRY_COMPARE(window->MdiArea->subWindowList().size(), 1);
    for (int i = 0; i < window->PageControlEx->count(); ++i)
        QVERIFY(window->PageControlEx->tabText(i) != u"系统日志      "_s);
}

void SysLogTest::pages()
{
    TForm_XT_SysLog form;
    form.show();
    QCOMPARE(form.windowTitle(), u"系统日志"_s);
    QCOMPARE(listed(form), codes(112, 108));
    // Entry 112 has an even id, so it carries the clerk's name.
    QCOMPARE(form.ListView1->text(0, 0), u"李四"_s);
    QCOMPARE(form.ListView1->text(0, 1), u"2026-01-12 10:00:00"_s);
    QCOMPARE(form.ListView1->text(0, 3), u"【新增】销售单"_s);
    QCOMPARE(form.entryKey(0), u"112"_s);
    // Twelve records at five a page round up to three pages.
    QCOMPARE(panels(form),
        (QStringList { u"总记录：12"_s, u"总页数：3"_s, u"当前页：1"_s, u"当前行：1"_s, u"已勾选：0"_s }));
    QCOMPARE(pagingButtons(form), u"00111"_s);

    form.SpBtNext->click();
    QCOMPARE(listed(form), codes(107, 103));
    QCOMPARE(pagingButtons(form), u"11111"_s);
    QCOMPARE(form.StatusBar1->panelText(2), u"当前页：2"_s);
    // The current row is counted over the whole log and not within the page: the second row of
    // page 2 is 5 + 2 = 7. The last page likewise starts at 2 × 5 + 1 = 11.
    form.ListView1->setCurrentRow(1);
    QCOMPARE(form.CurrentRow, 7);
    QCOMPARE(form.StatusBar1->panelText(3), u"当前行：7"_s);

    form.SpBtLast->click();
    QCOMPARE(listed(form), codes(102, 101));
    QCOMPARE(pagingButtons(form), u"11001"_s);
    QCOMPARE(form.CurrentRow, 11);
    // Past the last page nothing is loaded.
    form.SpBtNextClick();
    QCOMPARE(form.CurrentPage, 3);
    QCOMPARE(listed(form), codes(102, 101));

    form.SpBtPrior->click();
    QCOMPARE(listed(form), codes(107, 103));
    QCOMPARE(pagingButtons(form), u"11111"_s);
    form.SpBtFirst->click();
    QCOMPARE(listed(form), codes(112, 108));
    QCOMPARE(pagingButtons(form), u"00111"_s);
    // Calls the handler directly, because click() does nothing on a disabled button. The handler
    // has to hold at page 1 by itself.
    form.SpBtPriorClick();
    QCOMPARE(form.CurrentPage, 1);

    // All rows: no paging until the next search, which returns to page 1.
    form.SpBtAll->click();
    QCOMPARE(listed(form), codes(112, 101));
    QCOMPARE(pagingButtons(form), u"00000"_s);
    // A page count of 0 stands for the unpaged list, in which all five buttons are off.
    QCOMPARE(form.PageCount, 0);
    // Enter in the empty search box searches for everything, which brings the paging back.
    QTest::keyClick(form.Edit1, Qt::Key_Return);
    QCOMPARE(listed(form), codes(112, 108));
    QCOMPARE(pagingButtons(form), u"00111"_s);

    // F5 loads the page again, with what was added meanwhile.
    m_set->exec(u"INSERT INTO xt_log (logid, billcode, opid, opdate, opcontent) VALUES (113, 'XS-0113', 20, ?, '')"_s,
        { u"2026-02-01 09:00:00"_s });
    // The key is meant for the list, so the window has to be active and the list focused before it
    // is pressed.
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.ListView1->setFocus();
    QTest::keyClick(form.ListView1, Qt::Key_F5);
    // The new entry is the latest and comes out on top, which pushes 108 off the first page.
    QCOMPARE(listed(form), codes(113, 109));
    QCOMPARE(form.StatusBar1->panelText(0), u"总记录：13"_s);
}

// The column found holds the first page only, while records is the text of the panel with the
// total, so the two differ once there are more than five hits.
void SysLogTest::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("found"); // the first page
    QTest::addColumn<QString>("records");

    QTest::newRow("bill code") << u"XS-0105"_s << codes(105, 105) << u"总记录：1"_s;
    QTest::newRow("letter case ignored") << u"xs-0105"_s << codes(105, 105) << u"总记录：1"_s;
    QTest::newRow("event text") << u"系统设置"_s
                                << QStringList { billCode(111), billCode(108), billCode(105), billCode(102) }
                                << u"总记录：4"_s;
    // The clerk has six entries. Five fill the first page and 102 is left for the second.
    QTest::newRow("operator name") << u"李四"_s
                                   << QStringList { billCode(112), billCode(110), billCode(108), billCode(106),
                                          billCode(104) }
                                   << u"总记录：6"_s;
    // T21 is the clerk's code and finds the same six entries as the name.
    QTest::newRow("operator code") << u"T21"_s
                                   << QStringList { billCode(112), billCode(110), billCode(108), billCode(106),
                                          billCode(104) }
                                   << u"总记录：6"_s;
    // Part of the time is enough; only entry 103 falls on that day.
    QTest::newRow("operation time") << u"2026-01-03"_s << codes(103, 103) << u"总记录：1"_s;
    QTest::newRow("single quote") << u"O'Neil"_s << codes(107, 107) << u"总记录：1"_s;
    // Taken as plain text this occurs in no entry, so nothing may be found.
    QTest::newRow("text that reads as SQL") << u"%' or 1=1 --"_s << QStringList() << u"总记录：0"_s;
    QTest::newRow("empty: every entry") << QString() << codes(112, 108) << u"总记录：12"_s;
}

void SysLogTest::search()
{
    QFETCH(QString, text);
    QFETCH(QStringList, found);
    QFETCH(QString, records);
    TForm_XT_SysLog form;
    form.show();
    // Starts from the last page, so that the return to page 1 is really the work of the search.
    form.SpBtLast->click();
    form.Edit1->setText(text);
    form.SpeedButton3->click();
    QCOMPARE(listed(form), found);
    QCOMPARE(form.StatusBar1->panelText(0), records);
    QCOMPARE(form.CurrentPage, 1);
    // Rows count from 1, and 0 means that there is no current row.
    QCOMPARE(form.CurrentRow, found.isEmpty() ? 0 : 1);
    // There is a next page only with more than five hits, which here means 6 or 12; 0, 1 and 4 fit
    // on one page.
    QCOMPARE(form.SpBtNext->isEnabled(), records == u"总记录：6" || records == u"总记录：12");
    QCOMPARE(form.Edit1->cursorPosition(), int(text.size()));
    // The log is unchanged by any search.
    QCOMPARE(storedLogIds().size(), logCount);
}

void SysLogTest::ticksAndSorting()
{
    TForm_XT_SysLog form;
    form.show();
    tick(form, 1);
    tick(form, 3);
    QCOMPARE(form.TickedCount, 2);
    QCOMPARE(form.StatusBar1->panelText(4), u"已勾选：2"_s);
    tick(form, 3, false);
    QCOMPARE(form.StatusBar1->panelText(4), u"已勾选：1"_s);
    // Space on the selected entry ticks it.
    form.ListView1->setCurrentRow(0);
    QTest::keyClick(form.ListView1, Qt::Key_Space);
    QCOMPARE(form.ListView1->ticked(0), true);
    QCOMPARE(form.TickedCount, 2);
    // Turns the ticks round: rows 0 and 1 were ticked out of five, so now 2, 3 and 4 are.
    form.N13->trigger();
    QCOMPARE(form.TickedCount, 3);
    QCOMPARE(form.StatusBar1->panelText(4), u"已勾选：3"_s);
    QCOMPARE(form.ListView1->ticked(0), false);
    QCOMPARE(form.ListView1->ticked(2), true);
    // Ticks all five rows of the page; N3 afterwards clears them all.
    form.N2->trigger();
    QCOMPARE(form.TickedCount, 5);
    form.N3->trigger();
    QCOMPARE(form.TickedCount, 0);
    QCOMPARE(form.StatusBar1->panelText(4), u"已勾选：0"_s);

    // The first click on a header sorts descending, the next ascending.
    form.ListView1ColumnClick(2);
    QCOMPARE(listed(form), codes(112, 108));
    // The same five entries are turned round. An ascending order over the whole log would start at
    // 101, so the sorting works on the loaded page only.
    form.ListView1ColumnClick(2);
    QCOMPARE(listed(form), codes(108, 112));
    // A different column starts descending again. Names are ordered by character code and not by
    // pronunciation: 李 (U+674E) is above 张 (U+5F20), so the clerk comes first and the
    // administrator last.
    form.ListView1ColumnClick(0);
    QCOMPARE(form.ListView1->text(0, 0), u"李四"_s);
    QCOMPARE(form.ListView1->text(4, 0), u"张三"_s);
}

void SysLogTest::deleteTickedWhereOneFails()
{
    // The database keeps entry 110 whatever the server asks.
    if (TestBackend::dialect() == SqlDialect::PostgreSQL) {
        // RETURN OLD lets the other deletes go on; a BEFORE trigger returning NULL would skip the
        // row without an error.
        m_set->exec(u"CREATE OR REPLACE FUNCTION keep_log_entry() RETURNS trigger AS $$ BEGIN "
                    "IF OLD.logid = 110 THEN RAISE EXCEPTION 'kept'; END IF; RETURN OLD; END $$ LANGUAGE plpgsql"_s);
        m_set->exec(u"CREATE TRIGGER keep_log_entry BEFORE DELETE ON xt_log FOR EACH ROW "
                    "EXECUTE FUNCTION keep_log_entry()"_s);
    } else {
        m_set->exec(u"CREATE TRIGGER keep_log_entry BEFORE DELETE ON xt_log WHEN old.logid = 110 "
                    "BEGIN SELECT RAISE(ABORT, 'kept'); END"_s);
    }
    // A failing QCOMPARE returns from the test at once, so the trigger is dropped by a guard. If
    // it stayed, the DELETE in init() would fail on entry 110 for the tests that follow.
    const auto dropTrigger = qScopeGuard([this] {
        if (TestBackend::dialect() == SqlDialect::PostgreSQL) {
            // The trigger goes first, as PostgreSQL refuses to drop a function that a trigger
            // still uses.
            m_set->exec(u"DROP TRIGGER keep_log_entry ON xt_log"_s);
            m_set->exec(u"DROP FUNCTION keep_log_entry()"_s);
        } else {
            m_set->exec(u"DROP TRIGGER keep_log_entry"_s);
        }
    });

    TForm_XT_SysLog form;
    form.show();
    // The entry that cannot be deleted is the middle one of the three, so the test also shows that
    // the deleting goes on after a failure.
    tick(form, 0); // 112
    tick(form, 2); // 110
    tick(form, 4); // 108
    QCOMPARE(form.TickedCount, 3);
    ModalAnswers answers;
    answers.answerMessage(QMessageBox::Yes);
    QString failures;
    // Handles the second window, the list of failures. It closes whatever window it gets, so that
    // a wrong one cannot block the test; failures then stays empty and the comparison below
    // reports it.
    answers.add([&failures](QWidget *dialog) {
        if (auto *list = qobject_cast<TForm_AA_ShowBillInfo *>(dialog))
            failures = list->Memo1->toPlainText();
        dialog->close();
    });
    form.N10->trigger();
    QVERIFY(answers.allAnswered());
    QCOMPARE(answers.messages(), QStringList { u"是否确定删除？"_s });
    QCOMPARE(failures, u"XS-0110：删除失败！\n"_s);
    // The two deleted rows are taken out and the page is not filled up from the next one. 110
    // stays and keeps its tick, hence the count of 1.
    QCOMPARE(listed(form), (QStringList { billCode(111), billCode(110), billCode(109) }));
    QCOMPARE(form.TickedCount, 1);
    QCOMPARE(form.StatusBar1->panelText(4), u"已勾选：1"_s);
    QCOMPARE(form.ListView1->currentIndex().row(), 0);
    const QList<int> left = storedLogIds();
    QVERIFY(!left.contains(112) && !left.contains(108));
    QVERIFY(left.contains(110));
    QCOMPARE(left.size(), logCount - 2);
    QCOMPARE(answers.unexpected(), QStringList());
}

// The number is a row of the first page, so row 1 is entry 111. Without a selection the answer in
// the second column is not used.
void SysLogTest::deleteSelected_data()
{
    QTest::addColumn<int>("selected"); // -1: none
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QList<int>>("deleted");

    QTest::newRow("the selected entry") << 1 << true << QList<int> { 111 };
    QTest::newRow("answered no") << 1 << false << QList<int>();
    QTest::newRow("nothing selected: nothing asked") << -1 << true << QList<int>();
}

// Nothing is ticked here, so the delete falls back on the selected row.
void SysLogTest::deleteSelected()
{
    QFETCH(int, selected);
    QFETCH(bool, yes);
    QFETCH(QList<int>, deleted);
    TForm_XT_SysLog form;
    form.show();
    if (selected < 0)
        form.ListView1->setCurrentRow(-1);
    else
        form.ListView1->setCurrentRow(selected);
    ModalAnswers answers;
    // An answer is queued only where a question is due; with nothing selected, the checks below
    // expect that no window came up at all.
    if (selected >= 0)
        answers.answerMessage(yes ? QMessageBox::Yes : QMessageBox::No);
    form.N10->trigger();
    QVERIFY(answers.allAnswered());
    QCOMPARE(answers.unexpected(), QStringList());
    // The list shrinks by the deleted row, from 5 to 4, and is not filled up again.
    QCOMPARE(form.ListView1->count(), pageSize - int(deleted.size()));
    const QList<int> left = storedLogIds();
    QCOMPARE(left.size(), logCount - deleted.size());
    for (int id : deleted)
        QVERIFY(!left.contains(id));
}

VELTRA_TEST_CLASS(SysLogTest)
#include "tst_xt_log.moc"
