// 电话查询 and 今日工单 against a real server: the call log's periods, searches, handling, deletes with their
// recordings and playback; the day's installation and repair orders by date range and technician, coloured by kind.

#include "ClientFixture.h"
#include "ModalAnswers.h"
#include "TestBackend.h"
#include "TestRegistry.h"
#include "areas/AreaForms.h"
#include "core/ClientSession.h"
#include "kit/DataSetModel.h"
#include "kit/DateBox.h"
#include "kit/ListSortProxy.h"
#include "kit/ListView.h"
#include "kit/PanelStatusBar.h"
#include "kit/TreeView.h"
#include "office/Oa_workbill.h"
#include "office/telephony/CallTypeBox.h"
#include "office/telephony/Oa_teledit1.h"
#include "office/telephony/Oa_telquery1.h"
#include "office/telephony/Recordings.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMediaPlayer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <tuple>

using namespace Qt::Literals::StringLiterals;

namespace {
// Writes local time to the whole second. Rows stamped from one `now` therefore tie on billdate,
// and the orders expected below must come from something other than the date.
QString stamp(const QDateTime &moment)
{
    return moment.toString(u"yyyy-MM-dd hh:mm:ss"_s);
}

// A day of this month other than today, and a day of another month of this year.
QDateTime sameMonth()
{
    const QDateTime now = QDateTime::currentDateTime();
    // On the 1st, the day before would fall into the previous month, so the step goes forward: 1
    // March gives 2 March, while 15 March gives 14 March. The time of day is kept.
    return now.addDays(now.date().day() == 1 ? 1 : -1);
}

template<typename Form> std::unique_ptr<Form> shownList()
{
    auto form = std::make_unique<Form>();
    // The returned unique_ptr owns the form. With delete-on-close left on, closing the window
    // would destroy it and the pointer would then delete it a second time.
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    form->show();
    return form;
}

// A recording file in the day folder layout under `root`.
QString recording(const QString &root, int n)
{
    // `root` is joined to the folder names without a separator, so it has to end in a slash. A
    // number used before truncates and rewrites that file.
    const QString folder = root + u"2026年/01月/02日"_s;
    QDir().mkpath(folder);
    const QString path = folder + u'/' + QString::number(n) + u".wav"_s;
    // A WAV header of 8 kHz mono 16-bit PCM without samples.
    QByteArray wav("RIFF\x24\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x40\x1f\0\0\x80\x3e\0\0\x02\0\x10\0data\0\0\0\0", 44);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    // The length of 44 given with the literal keeps the zero bytes inside it; read as a plain C
    // string it would end after five characters. The file is closed when `file` goes out of scope
    // on return, so callers find it complete.
    file.write(wav);
    return path;
}
} // namespace

// One server and one recordings folder serve the whole class, while init() empties the call table
// and logs in again before each test and each data row. Files written by an earlier test stay in
// the folder, so a test may rely only on the files it creates itself.
class CallLogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void opensWithTodaysCallsUnhandledRed();
    void periods_data();
    void periods();
    void searches();
    void handlingRereadsTheChosenCalls();
    void deleteKeepsTheRefusedCall();
    void recordingsOnlyUnderTheRoot_data();
    void recordingsOnlyUnderTheRoot();
    void secondPlaybackStopsTheFirst();

private:
    int addCall(const QString &number, const QDateTime &when, int state = 0, const QString &file = {});

    std::unique_ptr<ServerProcess> m_server;
    // Declared after m_server, so it is destroyed first, while the server handed to it in init()
    // still exists.
    ClientFixture m_client;
    QTemporaryDir m_records;
    // Not reset when init() empties the table, so ids keep rising through the run. A test has to
    // use the id addCall() returns and cannot count on starting at 1.
    int m_lastCall = 0;
};

void CallLogTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    ClientFixture::addAdministratorAndClerk(*m_server, 20, 21);
    registerAreaForms();
}

void CallLogTest::init()
{
    // The rows go before the client is reset and logged in, so each session starts on an empty
    // call log.
    ClientFixture::exec(*m_server, u"DELETE FROM oa_teldetail"_s);
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(20, u"pw20"_s));
    // The slash is needed because recording() appends the year folder directly to this root.
    Session().RecordingRootDir = m_records.path() + u'/';
}

// Adds one call straight into the database, past the client, and returns its id. The customer name
// is built from the number (057188 gives 客户057188), which is what the customer search in
// searches() looks for. Values are bound, so a number with a quote such as 021'99 is stored as it
// stands.
int CallLogTest::addCall(const QString &number, const QDateTime &when, int state, const QString &file)
{
    ClientFixture::exec(*m_server,
        u"INSERT INTO oa_teldetail (teldetailid, billdate, telno, tellineno, billtype, recordfile, opid, billstate, "
        u"customer) "
        "VALUES (?, ?, ?, 1, 0, ?, 20, ?, ?)"_s,
        { ++m_lastCall, stamp(when), number, file, state, u"客户"_s + number });
    return m_lastCall;
}

// Today's calls, newest first; an unhandled call is red and carries the open mark.
void CallLogTest::opensWithTodaysCallsUnhandledRed()
{
    const QDateTime now = QDateTime::currentDateTime();
    addCall(u"111"_s, now, 1);
    addCall(u"222"_s, now, 0);
    // Forty days back lies outside today and also outside this month, so the period chosen on
    // opening leaves this call out.
    addCall(u"333"_s, now.addDays(-40));
    const auto list = shownList<TForm_OA_TelQuery1>();
    QCOMPARE(ClientFixture::listed(*list->ListView1, u"telno"_s), (QStringList { u"222"_s, u"111"_s }));
    // The sorter's rows are in display order: row 0 is the unhandled 222, row 1 the handled 111.
    const ListSortProxy *rows = list->ListView1->sorter();
    QCOMPARE(rows->data(rows->index(0, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    QVERIFY(!rows->data(rows->index(0, 0), Qt::DecorationRole).isNull());
    QVERIFY(rows->data(rows->index(1, 0), Qt::DecorationRole).isNull());
    QCOMPARE(list->ComboBox2->currentText(), u"今日业务"_s);
}

void CallLogTest::periods_data()
{
    QTest::addColumn<QString>("period");
    QTest::addColumn<QStringList>("numbers");
    // The numbers refer to the calls added in periods(): 1 and 2 are today's, 3 is another day of
    // this month, 4 is two years old, 5 is a month old. Calls 1 and 3 are handled, the others
    // open.
    QTest::newRow("今日业务") << u"今日业务"_s << QStringList { u"2"_s, u"1"_s };
    QTest::newRow("本月业务: that month of every year")
        << u"本月业务"_s << QStringList { u"4"_s, u"3"_s, u"2"_s, u"1"_s };
    // Call 4 is dated two years before call 2 and still stands above it: the expected lists run by
    // falling id, not by falling date.
    QTest::newRow("处理中业务") << u"处理中业务"_s << QStringList { u"5"_s, u"4"_s, u"2"_s };
    QTest::newRow("已结束业务") << u"已结束业务"_s << QStringList { u"3"_s, u"1"_s };
    QTest::newRow("全部业务") << u"全部业务"_s << QStringList { u"5"_s, u"4"_s, u"3"_s, u"2"_s, u"1"_s };
}

void CallLogTest::periods()
{
    QFETCH(QString, period);
    QFETCH(QStringList, numbers);
    const QDateTime now = QDateTime::currentDateTime();
    addCall(u"1"_s, now, 1);
    addCall(u"2"_s, now);
    addCall(u"3"_s, sameMonth(), 1);
    // Going back whole years keeps the month even on 29 February, which becomes 28 February. That
    // is what puts this call into 本月业务, which looks at the month and not at the year.
    addCall(u"4"_s, now.addYears(-2));
    // Going back a month clamps to the shorter month, so 31 March gives 28 or 29 February and
    // never slips back into March.
    addCall(u"5"_s, now.addMonths(-1));
    const auto list = shownList<TForm_OA_TelQuery1>();
    list->ComboBox2->setCurrentIndex(list->ComboBox2->findText(period));
    // Setting the index in code is followed by a direct call of the handler, so the test does not
    // depend on which combo box signal leads to it.
    list->ComboBox2Change();
    QCOMPARE(ClientFixture::listed(*list->ListView1, u"telno"_s), numbers);
}

// A search field with a text narrows the period's calls; 显示全部 with a text does nothing, without one it lists
// the period.
void CallLogTest::searches()
{
    const QDateTime now = QDateTime::currentDateTime();
    addCall(u"057188"_s, now);
    addCall(u"021'99"_s, now);
    addCall(u"057100"_s, now.addMonths(-1));
    const auto list = shownList<TForm_OA_TelQuery1>();
    // Entry 0 searches by telephone number. Both 057188 and 057100 contain 0571, but the second is
    // a month old and the chosen period still applies, so only the first is listed.
    list->ComboBox1->setCurrentIndex(0);
    list->Edit1->setText(u"0571"_s);
    list->SpeedButton3->click();
    QCOMPARE(ClientFixture::listed(*list->ListView1, u"telno"_s), QStringList { u"057188"_s });
    // The quote has to reach the condition as a plain character. Since 1'9 sits in the middle of
    // 021'99, the hit also shows that a part of the number is enough.
    list->Edit1->setText(u"1'9"_s);
    list->SpeedButton3->click();
    QCOMPARE(ClientFixture::listed(*list->ListView1, u"telno"_s), QStringList { u"021'99"_s });
    // Entry 1 searches by customer, so the text is the start of the name addCall() made for
    // 057188.
    list->ComboBox1->setCurrentIndex(1);
    list->Edit1->setText(u"客户0571"_s);
    list->SpeedButton3->click();
    QCOMPARE(ClientFixture::listed(*list->ListView1, u"telno"_s), QStringList { u"057188"_s });
    // Keeps the condition of the customer search, so that the next click can be shown to leave it
    // as it was.
    const QString where = list->WhereText;
    // The last entry is 显示全部. It is reached through the count, so entries added before it do not
    // disturb the test.
    list->ComboBox1->setCurrentIndex(list->ComboBox1->count() - 1);
    list->Edit1->setText(u"x"_s);
    list->SpeedButton3->click();
    QCOMPARE(list->WhereText, where);
    list->Edit1->clear();
    list->SpeedButton3->click();
    // With the box empty, the search condition is gone and only the period's is left. The range is
    // half open: it runs from the start of today up to, but not including, the start of tomorrow,
    // so a call in the last second of the day still counts.
    QCOMPARE(list->WhereText,
        u" 1=1 and a.billdate>=convert(varchar,getdate(),23) and a.billdate<convert(varchar,getdate()+1,23)"_s);
    QCOMPARE(list->ListView1->count(), 2);
}

// 来电处理 over two ticked calls, one handled elsewhere meanwhile: its number's failure line; both rows read again.
void CallLogTest::handlingRereadsTheChosenCalls()
{
    const QDateTime now = QDateTime::currentDateTime();
    const int first = addCall(u"111"_s, now);
    const int second = addCall(u"222"_s, now);
    const auto list = shownList<TForm_OA_TelQuery1>();
    list->ListView1->setTicked(0, true);
    list->ListView1->setTicked(1, true);
    // The ticks were set on the view in code, so the form's own count is brought into line by
    // hand. In deleteKeepsTheRefusedCall() the tick-all action does this.
    list->TickedCount = 2;
    // Runs after the list was read, so the form still holds 222 as open and sends it along; the
    // refusal can only come from the server's newer state.
    ClientFixture::exec(
        *m_server, u"UPDATE oa_teldetail SET billstate = 1, remark = '别人处理' WHERE teldetailid = ?"_s, { second });
    ModalAnswers answers;
    // Both handlers are queued before the command is triggered, because the windows open while it
    // runs. They are used in order: first the handling dialog, then the window with the failures.
    answers.add([](QWidget *window) {
        auto *dialog = qobject_cast<TForm_OA_TelEdit1 *>(window);
        QVERIFY(dialog);
        dialog->Memo1->setPlainText(u"已回电"_s);
        dialog->BitBtn1->click();
    });
    QString failures;
    answers.add([&failures](QWidget *window) {
        failures = window->findChild<QPlainTextEdit *>(u"Memo1"_s)->toPlainText();
        window->close();
    });
    list->N8->trigger();
    // Keeps the event loop running until both windows were answered, so nothing is assumed about
    // how far the command is when trigger() returns.
    QTRY_VERIFY(answers.allAnswered());
    // Carriage returns are removed and empty parts skipped, so the comparison sees one entry per
    // failed call, whatever the line ends are. 111 succeeded and has no line.
    QCOMPARE(failures.remove(u'\r').split(u'\n', Qt::SkipEmptyParts),
        QStringList { u"222：来电处理失败！已处理或不存在！"_s });
    QCOMPARE(ClientFixture::stored(*m_server, u"SELECT remark FROM oa_teldetail WHERE teldetailid = ?"_s, { first })
                 .value(0, 0)
                 .toString(),
        u"已回电"_s);
    // Both rows now show state 1 for different reasons: 111 was handled here, 222 elsewhere. The
    // second value can reach the list only by reading the refused row again too.
    QCOMPARE(list->ListView1->count(), 2);
    for (int row = 0; row < 2; ++row)
        QCOMPARE(list->ListView1->rows()->value(row, u"billstate"_s).toInt(), 1);
}

// 删除记录 of three ticked calls, the database keeping the middle one: the other two go with their recordings, the
// kept one stays ticked with its recording.
void CallLogTest::deleteKeepsTheRefusedCall()
{
    const QString root = Session().RecordingRootDir;
    const QDateTime now = QDateTime::currentDateTime();
    QStringList files;
    QList<int> ids;
    for (int n = 0; n < 3; ++n) {
        files << recording(root, n);
        // Gives the calls the numbers 100, 101 and 102, each with a recording file of its own.
        ids << addCall(u"10"_s + QString::number(n), now, 0, files.last());
    }
    // The trigger is tied to the id of call 101. The id is joined into the statement text because
    // a trigger definition takes no bound values.
    const QString keep = QString::number(ids.at(1));
    if (TestBackend::dialect() == SqlDialect::PostgreSQL) {
        // PostgreSQL needs a function for its trigger. RETURN OLD lets the other deletes go ahead;
        // returning null from a BEFORE DELETE trigger would skip them without an error.
        ClientFixture::exec(*m_server,
            u"CREATE OR REPLACE FUNCTION keep_call() RETURNS trigger AS $$ BEGIN IF OLD.teldetailid = "_s + keep
                + u" THEN RAISE EXCEPTION 'kept'; END IF; RETURN OLD; END $$ LANGUAGE plpgsql"_s);
        ClientFixture::exec(*m_server,
            u"CREATE TRIGGER keep_call BEFORE DELETE ON oa_teldetail FOR EACH ROW EXECUTE FUNCTION keep_call()"_s);
    } else {
        // Here the WHEN clause picks the row and RAISE(ABORT) makes its delete fail, so no
        // function is needed.
        ClientFixture::exec(*m_server,
            u"CREATE TRIGGER keep_call BEFORE DELETE ON oa_teldetail WHEN old.teldetailid = "_s + keep
                + u" BEGIN SELECT RAISE(ABORT, 'kept'); END"_s);
    }
    // Runs on every way out, including the early return of a failed check. A trigger left behind
    // would refuse the DELETE with which init() clears the table for the next test. In PostgreSQL
    // the trigger goes before the function it depends on.
    const auto dropTrigger = qScopeGuard([this] {
        if (TestBackend::dialect() == SqlDialect::PostgreSQL) {
            ClientFixture::exec(*m_server, u"DROP TRIGGER keep_call ON oa_teldetail"_s);
            ClientFixture::exec(*m_server, u"DROP FUNCTION keep_call()"_s);
        } else {
            ClientFixture::exec(*m_server, u"DROP TRIGGER keep_call"_s);
        }
    });
    QVERIFY(ClientFixture::connectAndLogIn(20, u"pw20"_s));
    const auto list = shownList<TForm_OA_TelQuery1>();
    list->tickAllAction->trigger();
    QCOMPARE(list->TickedCount, 3);
    // Runs the delete command and collects the failure lines it shows, one for each call that
    // could not be deleted.
    const QStringList failures = ClientFixture::batchFailures([&] { list->N12->trigger(); });
    QCOMPARE(failures.size(), 1);
    QVERIFY(failures.constFirst().startsWith(u"101："_s));
    QCOMPARE(ClientFixture::listed(*list->ListView1, u"telno"_s), QStringList { u"101"_s });
    QCOMPARE(list->TickedCount, 1);
    QVERIFY(list->ListView1->ticked(0));
    // Checks the files beside the rows: a recording may go only together with its row, so the file
    // of the refused call has to be there still.
    QCOMPARE((QList<bool> { QFile::exists(files[0]), QFile::exists(files[1]), QFile::exists(files[2]) }),
        (QList<bool> { false, true, false }));
}

void CallLogTest::recordingsOnlyUnderTheRoot_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("taken");
    QTest::newRow("a recording of a day folder") << u"day"_s << true;
    QTest::newRow("outside the root") << u"outside"_s << false;
    QTest::newRow("under the root, not a .wav") << u"text"_s << false;
    // The path goes down three folders, up the same three and on to the outside file. Its text
    // begins with the root, yet the file it names lies elsewhere, so comparing the beginning of
    // the text would accept it.
    QTest::newRow("climbing out of the root") << u"climb"_s << false;
    // Folder, name and ending are all as they should be; only the target of the link lies outside.
    QTest::newRow("a link out of the root") << u"link"_s << false;
}

// A row's recording is deleted, played or opened only under the recording root, in its day folders, as a .wav.
void CallLogTest::recordingsOnlyUnderTheRoot()
{
    QFETCH(QString, where);
    QFETCH(bool, taken);
    const QString root = Session().RecordingRootDir;
    QTemporaryDir outside;
    // The outside file has the same day folder layout and ending as a proper recording, so its
    // location is the only thing that can make it refused.
    const QString victim = outside.path() + u"/2026年/01月/02日/0.wav"_s;
    recording(outside.path() + u'/', 0);
    QString path;
    if (where == u"day")
        path = recording(root, 7);
    else if (where == u"outside")
        path = victim;
    else if (where == u"text") {
        // The file is a copy of a real recording in the right folder, which leaves the ending as
        // the only difference.
        path = root + u"2026年/01月/02日/notes.txt"_s;
        recording(root, 1);
        QFile::copy(root + u"2026年/01月/02日/1.wav"_s, path);
    } else if (where == u"climb")
        path = root + u"2026年/01月/02日/../../../"_s + QDir(root).relativeFilePath(victim);
    else {
        recording(root, 2);
        path = root + u"2026年/01月/02日/9.wav"_s;
        QFile::link(victim, path);
    }
    // A path that names no file could be refused for that alone, so the set-up is checked before
    // the answer is trusted to mean anything.
    QVERIFY(QFile::exists(path));
    QCOMPARE(Recordings::isRecording(path), taken);
    QCOMPARE(Recordings::remove(path), taken);
    QCOMPARE(QFile::exists(path), !taken);
    // Checked for each row, because a delete through the climbing path or the link must not reach
    // the file outside.
    QVERIFY(QFile::exists(victim));
}

// 播放录音 on a second row stops the first and plays the second in the one player; 停止播放 stops it.
void CallLogTest::secondPlaybackStopsTheFirst()
{
    const QString root = Session().RecordingRootDir;
    const QDateTime now = QDateTime::currentDateTime();
    const QString first = recording(root, 3);
    const QString second = recording(root, 4);
    addCall(u"111"_s, now, 0, first);
    addCall(u"222"_s, now, 0, second);
    const auto list = shownList<TForm_OA_TelQuery1>();
    // The later call is listed on top, so row 1 is 111 with the first file and row 0 is 222 with
    // the second.
    list->ListView1->setCurrentRow(1);
    list->N5->trigger();
    // The player is given the resolved path. The temporary folder may itself be reached through a
    // link, so the expected path is resolved too before comparing.
    QCOMPARE(Recordings::player().source().toLocalFile(), QFileInfo(first).canonicalFilePath());
    list->ListView1->setCurrentRow(0);
    list->N5->trigger();
    QCOMPARE(Recordings::player().source().toLocalFile(), QFileInfo(second).canonicalFilePath());
    list->N7->trigger();
    // The files hold no samples, so playing may end by itself; the cleared source is what shows
    // that the stop command acted.
    QVERIFY(Recordings::player().source().isEmpty());
    QCOMPARE(Recordings::player().playbackState(), QMediaPlayer::StoppedState);
}

// The technicians are added once for the class; orders and their assignments are cleared before
// each test, so order ids may be used again from test to test.
class WorkBillTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void opensWithTodaysOrders();
    void technicianAndRange();
    void startAfterEndListsNothing();
    void emptyDayDisablesPaging();
    void farPagesOfManyOrders();
    void readNeedsTheBrowseRight();

private:
    void addOrder(const QString &table, int id, const QDateTime &when, const QList<int> &technicians = {});

    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
    int m_lastTechnician = 0;
};

void WorkBillTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    ClientFixture::addAdministratorAndClerk(*m_server, 20, 21);
    // 61 and 62 have useflag 0 and appear in the technician tree; 63 has useflag 1 and must be
    // missing there.
    ClientFixture::exec(*m_server,
        u"INSERT INTO aa_staff (staffid, tablecode, name, useflag, technician) VALUES "
        "(61, 'J61', '李师傅', 0, 1), (62, 'J62', '王师傅', 0, 1), (63, 'J63', '停用师傅', 1, 1)"_s);
    registerAreaForms();
}

void WorkBillTest::init()
{
    // Assignments are removed before the orders they point to. The names are joined into the text
    // because a table name cannot be a bound value.
    for (const QString &table : { u"ir_techniciandetail"_s, u"is_install"_s, u"rp_repair"_s })
        ClientFixture::exec(*m_server, u"DELETE FROM "_s + table);
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(20, u"pw20"_s));
}

// Any table other than is_install is treated as repairs. The same key column names the order in
// its own table and in the assignment row, so installation 5 and repair 5 can exist side by side
// without sharing technicians. The code is the prefix and the id, such as AZ5 or WX5.
void WorkBillTest::addOrder(const QString &table, int id, const QDateTime &when, const QList<int> &technicians)
{
    const bool install = table == u"is_install";
    const QString key = install ? u"installid"_s : u"repairid"_s;
    ClientFixture::exec(*m_server,
        u"INSERT INTO "_s + table + u" ("_s + key + u", billcode, billdate, billstate) VALUES (?, ?, ?, 0)"_s,
        { id, (install ? u"AZ"_s : u"WX"_s) + QString::number(id), stamp(when) });
    for (const int technician : technicians)
        ClientFixture::exec(*m_server,
            u"INSERT INTO ir_techniciandetail (techniciandetailid, "_s + key + u", technicianid) VALUES (?, ?, ?)"_s,
            { ++m_lastTechnician, id, technician });
}

// Today's installations and repairs by id, the kind's colour in column 1 (also on the selected row); the tree
// lists the technicians in use.
void WorkBillTest::opensWithTodaysOrders()
{
    const QDateTime now = QDateTime::currentDateTime();
    addOrder(u"is_install"_s, 5, now);
    addOrder(u"rp_repair"_s, 5, now);
    addOrder(u"rp_repair"_s, 3, now);
    addOrder(u"is_install"_s, 4, now.addDays(-3));
    const auto list = shownList<TForm_OA_WorkBill>();
    // Ids come first and the kind decides between equal ids: WX3, then AZ5 before WX5. AZ4 is
    // three days old and left out.
    QCOMPARE(ClientFixture::listed(*list->ListView1, u"billcode"_s), (QStringList { u"WX3"_s, u"AZ5"_s, u"WX5"_s }));
    QCOMPARE(list->DateTimePicker1->date(), QDate::currentDate());
    const ListSortProxy *rows = list->ListView1->sorter();
    // Row 1 is made current before its colour is read, so the check covers a selected row as well
    // as the unselected row 0.
    list->ListView1->setCurrentRow(1);
    QCOMPARE(rows->data(rows->index(1, 1), Qt::BackgroundRole).value<QColor>(), QColor(0x70, 0xAF, 0x70));
    QCOMPARE(rows->data(rows->index(0, 1), Qt::BackgroundRole).value<QColor>(), QColor(0x81, 0x49, 0x6D));
    QCOMPARE(list->TreeView1->nodes()->childCount(TreeModel::rootKey), 2);
    QCOMPARE(list->TreeView1->nodes()->value(61, u"label"_s).toString(), u"李师傅[J61]"_s);
}

// A technician lists the orders he is on, whichever of their technicians he is, and keeps that across new ranges;
// 全部 drops him.
void WorkBillTest::technicianAndRange()
{
    const QDateTime now = QDateTime::currentDateTime();
    // The four orders cover the cases: AZ1 has two technicians, WX1 only 62 and is two days old,
    // WX2 only 61, and AZ3 nobody.
    addOrder(u"is_install"_s, 1, now, { 61, 62 });
    addOrder(u"rp_repair"_s, 1, now.addDays(-2), { 62 });
    addOrder(u"rp_repair"_s, 2, now, { 61 });
    addOrder(u"is_install"_s, 3, now);
    const auto list = shownList<TForm_OA_WorkBill>();
    QVERIFY(list->TreeView1->selectKey(62));
    QCOMPARE(ClientFixture::listed(*list->ListView1, u"billcode"_s), QStringList { u"AZ1"_s });
    list->DateTimePicker1->setDate(QDate::currentDate().addDays(-5));
    // The new start date is applied by this button. 62 stays chosen: WX1 joins the list, while
    // today's WX2 and AZ3 stay out.
    list->SpeedButton5->click();
    QCOMPARE(ClientFixture::listed(*list->ListView1, u"billcode"_s), (QStringList { u"AZ1"_s, u"WX1"_s }));
    QVERIFY(list->TreeView1->selectKey(61));
    QCOMPARE(ClientFixture::listed(*list->ListView1, u"billcode"_s), (QStringList { u"AZ1"_s, u"WX2"_s }));
    // Back at the root, AZ3 without a technician appears, and WX1 from two days ago shows that the
    // wider range is still in force.
    QVERIFY(list->TreeView1->selectKey(TreeModel::rootKey));
    QCOMPARE(ClientFixture::listed(*list->ListView1, u"billcode"_s),
        (QStringList { u"AZ1"_s, u"WX1"_s, u"WX2"_s, u"AZ3"_s }));
}

void WorkBillTest::startAfterEndListsNothing()
{
    addOrder(u"is_install"_s, 1, QDateTime::currentDateTime());
    const auto list = shownList<TForm_OA_WorkBill>();
    // The order is listed first, so the empty list below can be put down to the range and not to
    // missing data.
    QCOMPARE(list->ListView1->count(), 1);
    list->DateTimePicker1->setDate(QDate::currentDate().addDays(1));
    list->SpeedButton5->click();
    QCOMPARE(list->ListView1->count(), 0);
}

// A day without orders: no rows, "当前行：0", every paging button disabled.
void WorkBillTest::emptyDayDisablesPaging()
{
    // Yesterday's order keeps the table from being empty, so it is the day that has no rows.
    addOrder(u"is_install"_s, 1, QDateTime::currentDateTime().addDays(-1));
    const auto list = shownList<TForm_OA_WorkBill>();
    QCOMPARE(list->ListView1->count(), 0);
    QCOMPARE(list->StatusBar1->panelText(3), u"当前行：0"_s);
    for (QToolButton *button : { list->SpBtFirst, list->SpBtPrior, list->SpBtNext, list->SpBtLast, list->SpBtAll })
        QVERIFY(!button->isEnabled());
}

// Pages far from the first of many orders (the server reads them from the end): 末页 and the one before it hold the
// orders they hold in the list's order, installations and repairs of one id by kind.
void WorkBillTest::farPagesOfManyOrders()
{
    constexpr int each = 640;
    // One statement per table creates all its orders: the recursive part counts i from 1 to the
    // first bound value, and i = 5 gives AZ5 with state 1. The blank in "i % 4" matters, since
    // "%4" would read as a placeholder of arg().
    for (const auto &[table, key, prefix] :
        { std::tuple { "is_install", "installid", "AZ" }, std::tuple { "rp_repair", "repairid", "WX" } })
        ClientFixture::exec(*m_server,
            u"INSERT INTO %1 (%2, billcode, billdate, billstate) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i "
            "+ 1 FROM n WHERE i < ?) SELECT i, '%3' || i, ?, i % 4 FROM n"_s.arg(
                QLatin1String(table), QLatin1String(key), QLatin1String(prefix)),
            { each, stamp(QDateTime::currentDateTime()) });
    QStringList orders;
    for (int id = 1; id <= each; ++id)
        orders << u"AZ%1"_s.arg(id) << u"WX%1"_s.arg(id);
    const auto list = shownList<TForm_OA_WorkBill>();
    // The page size is taken from the first page as shown, so the sums below hold for whatever
    // size the list uses.
    const int pageRows = int(list->ListView1->count());
    QCOMPARE(ClientFixture::listed(*list->ListView1, u"billcode"_s), orders.mid(0, pageRows));
    list->SpBtLast->click();
    // What is left after all full pages. If a page held 100 rows, 1280 orders would make 13 pages
    // and leave 1280 - 12 * 100 = 80 for the last.
    const int lastRows = 2 * each - (list->PageCount - 1) * pageRows;
    // Also tests the page count: with 100 rows a page, 14 pages would give -20 here and 12 pages
    // would give 180.
    QVERIFY(lastRows > 0 && lastRows <= pageRows);
    QCOMPARE(ClientFixture::listed(*list->ListView1, u"billcode"_s), orders.mid(2 * each - lastRows));
    // The page before the last is a full one and ends where the last begins; in the same example
    // it holds 100 orders from position 1100.
    list->SpBtPrior->click();
    QCOMPARE(
        ClientFixture::listed(*list->ListView1, u"billcode"_s), orders.mid(2 * each - lastRows - pageRows, pageRows));
}

// The server lets v_oa_workbill be read under 2101402 only, and keeps a technician restricted to his own orders to
// those.
void WorkBillTest::readNeedsTheBrowseRight()
{
    addOrder(u"is_install"_s, 1, QDateTime::currentDateTime());
    QVERIFY(ClientFixture::connectAndLogIn(21, u"pw21"_s));
    {
        ModalAnswers answers;
        // Opening the list without the right brings up one message, which has to be answered for
        // the form to finish showing.
        answers.answerMessage();
        const auto list = shownList<TForm_OA_WorkBill>();
        QCOMPARE(list->ListView1->count(), 0);
    }
    ClientFixture::grant(*m_server, 31, 21, { u"2101402"_s });
    QVERIFY(ClientFixture::connectAndLogIn(21, u"pw21"_s));
    // 21 is not on this order and still sees it: without the restriction, the browse right alone
    // shows everybody's orders.
    QCOMPARE(shownList<TForm_OA_WorkBill>()->ListView1->count(), 1);
    // Kept to the orders he is a technician on, as in the work-order lists.
    addOrder(u"rp_repair"_s, 2, QDateTime::currentDateTime(), { 21 });
    ClientFixture::grant(*m_server, 32, 21, { u"2400202"_s });
    QVERIFY(ClientFixture::connectAndLogIn(21, u"pw21"_s));
    QCOMPARE(
        ClientFixture::listed(*shownList<TForm_OA_WorkBill>()->ListView1, u"billcode"_s), QStringList { u"WX2"_s });
}

VELTRA_TEST_CLASS(CallLogTest)
VELTRA_TEST_CLASS(WorkBillTest)
#include "tst_calllists.moc"
