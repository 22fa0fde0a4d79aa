// Tasks against a real server: 事务登记 saving new tasks for a customer on record, the temporary customer and a
// typed one, with its checks and what it sends; 事务处理 with its handling notes and coloured history; the batch
// state moves of 事务处理, 事务审核 and 事务查询 with their failure lines; the query's periods, the lists' layouts,
// paging and rights, and the menu commands.

#include "ClientFixture.h"
#include "ModalAnswers.h"
#include "TestRegistry.h"
#include "core/Aa_showbillinfo.h"
#include "core/CallerHandover.h"
#include "core/ClientSession.h"
#include "core/LookupHost.h"
#include "customers/Aa_company_edit1.h"
#include "kit/DataSetModel.h"
#include "kit/PanelStatusBar.h"
#include "office/Oa_job_control.h"
#include "office/Oa_job_finish.h"
#include "office/Oa_job_query1.h"
#include "office/Oa_job_reg.h"
#include "office/OfficeForms.h"
#include "shell/Main.h"
#include "templates/WorkOrderLookup.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// These keys tie the rows of initTestCase to the lookups the tests set by number, so a change here
// reaches both sides.
constexpr int taskType = 5;
constexpr int taskDepartment = 73;
constexpr int taskResponsible = 74;
constexpr int taskCustomer = 81;

// Pads the key to four digits: 3 gives SW0003 and 35 gives SW0035.
QString taskCode(int id)
{
    return u"SW%1"_s.arg(id, 4, 10, QChar(u'0'));
}

// Presses a list's button or its own menu item by name.
void pressTaskControl(QWidget &list, const QString &control)
{
    // Tool buttons are looked for first. Only when none has the name does the search go on to the
    // menu actions.
    if (auto *button = list.findChild<QToolButton *>(control)) {
        button->click();
        return;
    }
    // Several actions below the list can carry the same name, so all are collected and the last
    // one found is triggered.
    const QList<QAction *> items = list.findChildren<QAction *>(control);
    QVERIFY(!items.isEmpty());
    items.last()->trigger();
}

// Any caption other than the first two gives the query, so a mistyped name does not fail here but
// opens the wrong form.
std::unique_ptr<TaskList> taskListOf(const QString &form)
{
    if (form == u"事务处理"_s)
        return std::make_unique<TForm_OA_Job_Control>();
    if (form == u"事务审核"_s)
        return std::make_unique<TForm_OA_Job_Finish>();
    return std::make_unique<TForm_OA_Job_Query1>();
}

// Answers the note's input box with a text, or cancels it.
ModalAnswers::Handler typedTaskNote(const QString &note, bool accepted = true)
{
    // The note and the flag are captured by value because the handler runs later, when the box
    // opens, and this function has returned by then.
    return [note, accepted](QWidget *window) {
        auto *input = qobject_cast<QInputDialog *>(window);
        QVERIFY(input);
        // The title is checked before the text goes in, so another input box cannot pass for the
        // note's.
        QCOMPARE(input->windowTitle(), u"输入处理信息"_s);
        input->setTextValue(note);
        if (accepted)
            input->accept();
        else
            input->reject();
    };
}
} // namespace

// Qt Test runs initTestCase once and init before each test and each data row. The tests therefore
// share one server and its master data but start with no tasks. A slot ending in _data supplies
// the rows that the slot of the same name fetches.
class TasksTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void registrationSavesANewTask_data();
    void registrationSavesANewTask();
    void checksBeforeAnythingIsSent_data();
    void checksBeforeAnythingIsSent();
    void timeLimitIsOurNumber_data();
    void timeLimitIsOurNumber();
    void refusedSaveSendsTheSameNewTaskAgain();
    void typedCustomerIsOfferedWithNameAndPhoneSplit();
    void quickAddedCustomerIsSaved();
    void callerImportResetsTheForm();
    void handlingNotesComeFirst_data();
    void handlingNotesComeFirst();
    void historyIsColouredByItsStamps();
    void batchMovesTheChosenTasks_data();
    void batchMovesTheChosenTasks();
    void removingTheLastRowEmptiesThePanes();
    void queryListsPeriods();
    void typedSearchIsLiteralText_data();
    void typedSearchIsLiteralText();
    void layoutsAndPaging();
    void firstClickSortsTextsUpAndNumbersDown();
    void refusedRightsShowTheirText_data();
    void refusedRightsShowTheirText();
    void rightsAndMenuCommands();
    void everyControlIsNamedAndFitsTheScreen();

private:
    // A task in a state, registered today unless `date` is given; its key.
    int addTask(int id, int state, const QString &result = {}, const QString &date = {});
    std::unique_ptr<TForm_OA_Job_Reg> registration();
    // Saves the form, answering every message; the messages shown.
    static QStringList save(TForm_OA_Job_Reg &form);
    DataSet stored(const QString &sql, const QVariantList &bindings = {})
    {
        return ClientFixture::stored(*m_server, sql, bindings);
    }
    // Returns -1 when the task is gone, which is also the value the batch test's rows use for a
    // deleted task.
    int stateOf(int id)
    {
        const DataSet row = stored(u"SELECT billstate FROM oa_jobdetail WHERE jobdetailid = ?"_s, { id });
        return row.rowCount() == 0 ? -1 : row.value(0, 0).toInt();
    }

    // Declared before the fixture, so it is destroyed after it: the fixture is handed a bare
    // pointer to this process and must not outlive it.
    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
};

void TasksTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    // 20 is the administrator and 21 the clerk. The tests log in with these keys and the passwords
    // pw20 and pw21.
    ClientFixture::addAdministratorAndClerk(*m_server, 20, 21);
    const auto exec = [this](const QString &sql, const QVariantList &bindings = {}) {
        ClientFixture::exec(*m_server, sql, bindings);
    };
    // Master data is written once and never cleared by init, so tests may rely on these rows but
    // should not change them.
    exec(u"INSERT INTO aa_jobtype (jobtypeid, name, namecode, useflag) VALUES (?, '投诉', 'TS', 0)"_s, { taskType });
    exec(u"INSERT INTO aa_department (departmentid, name, namecode, useflag) VALUES (?, '客服部', 'KFB', 0)"_s,
        { taskDepartment });
    exec(u"INSERT INTO aa_staff (staffid, tablecode, name, departmentid, useflag) VALUES (?, 'P74', '赵专员', ?, 0)"_s,
        { taskResponsible, taskDepartment });
    // The record has its own contact and phone, different from what the registration test types,
    // so a value taken from the wrong place would show.
    exec(u"INSERT INTO aa_company (companyid, tablecode, name, customer, linkman, phone, adr) VALUES "
         "(?, 'KH81', '王先生', 1, '王太太', '13900001111', '长沙路1号')"_s,
        { taskCustomer });
    // The clerk may browse the four task forms and do nothing else.
    ClientFixture::grant(*m_server, 30, 21, { u"2100302"_s, u"2100402"_s, u"2100502"_s, u"2100602"_s });
    registerOfficeForms();
}

void TasksTest::init()
{
    // Tests reuse the task keys from 1 up, so leftover tasks would collide. Layout rows have to go
    // because one test gives operator 20 his own columns, and log rows because the batch test
    // counts the entries of task 1.
    for (const QString &table : { u"oa_jobdetail"_s, u"aa_stafflvcfg"_s, u"xt_log"_s })
        ClientFixture::exec(*m_server, u"DELETE FROM "_s + table);
    // Puts the client's state back before logging in as the administrator. Tests that need the
    // clerk repeat these two steps with 21.
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(20, u"pw20"_s));
}

int TasksTest::addTask(int id, int state, const QString &result, const QString &date)
{
    // The default is the current time because the query opens on today's tasks; only a test about
    // periods needs to pass a date.
    const QString when = date.isEmpty() ? QDateTime::currentDateTime().toString(u"yyyy-MM-dd hh:mm:ss"_s) : date;
    // Writes the row by SQL, past the form and its checks, so any state can be set up. Key 3 gives
    // code SW0003, title 主题3, phone 13900000003 and a time limit of 3. The values follow the key
    // so that searches and sorting have predictable results. An empty history is stored as NULL.
    ClientFixture::exec(*m_server,
        u"INSERT INTO oa_jobdetail (jobdetailid, billcode, billdate, billstate, customerid, jobtypeid, title, "
        "content, result, phone, timelimit) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
        { id, taskCode(id), when, state, taskCustomer, taskType, u"主题%1"_s.arg(id), u"内容%1\r\n第二行"_s.arg(id),
            result.isEmpty() ? QVariant() : QVariant(result), u"1390000%1"_s.arg(id, 4, 10, QChar(u'0')),
            QVariant::fromValue(*Money::parse(QString::number(id))) });
    return id;
}

std::unique_ptr<TForm_OA_Job_Reg> TasksTest::registration()
{
    auto form = std::make_unique<TForm_OA_Job_Reg>();
    form->show();
    // QVERIFY returns without a value and cannot stand in a function that returns the form, so a
    // window that does not appear only leaves a warning in the log.
    if (!QTest::qWaitForWindowExposed(form.get()))
        qWarning("the registration was not shown");
    return form;
}

QStringList TasksTest::save(TForm_OA_Job_Reg &form)
{
    // The answer has to be in place before the click, since a modal message holds up the click
    // until something closes it.
    ModalAnswers answers;
    answers.answerMessage();
    form.BitBtn1->click();
    // When no message comes in time, the text returned matches no message a test expects, so a
    // comparison with the expected one fails instead of hanging.
    if (!QTest::qWaitFor([&answers] { return answers.allAnswered(); }))
        return { u"no message"_s };
    return answers.messages();
}

void TasksTest::registrationSavesANewTask_data()
{
    QTest::addColumn<bool>("temporary");
    QTest::newRow("a customer on record") << false;
    QTest::newRow("the temporary customer") << true;
}

// A task saves in handling with only what was filled, "保存成功！", and the form starts the next one; going back to
// 正式客户 empties the customer.
void TasksTest::registrationSavesANewTask()
{
    QFETCH(bool, temporary);
    auto form = registration();
    QVERIFY(!form->Edit1->text().isEmpty());
    // Sets the key and the shown text together, as a choice from the list would leave them; the
    // key is what the stored row is compared with.
    form->Lookups->set(HeadLookup::JobType, taskType, u"投诉"_s);
    if (temporary) {
        form->RadioButton2->click();
        // The temporary customer is the fixed key 1, and its box is locked while it is chosen.
        QCOMPARE(form->Lookups->id(HeadLookup::Customer), 1);
        QVERIFY(!form->BoxCustomer->isEnabled());
        form->Edit7->setText(u"李四"_s);
        form->Edit8->setText(u"0731-8888"_s);
    } else {
        form->Lookups->set(HeadLookup::Customer, taskCustomer, u"王先生"_s);
        // The apostrophe shows that typed text reaches the table unchanged and does not end a
        // quoted value on the way.
        form->Edit7->setText(u"王'太太"_s);
        form->Edit11->setText(u"长沙路1号"_s);
    }
    // From here both rows fill the same fields. Before this the temporary row filled the phone but
    // no address, and the other row an address but no phone.
    form->Edit3->setText(u"冰箱不制冷"_s);
    form->Memo1->setPlainText(u"第一行\n第二行"_s);
    form->Lookups->set(HeadLookup::Department, taskDepartment, u"客服部"_s);
    form->Lookups->set(HeadLookup::Responsible, taskResponsible, u"赵专员"_s);
    QCOMPARE(save(*form), QStringList { u"保存成功！"_s });

    // Read through the view. Each value is compared with what was typed, and the fields left empty
    // are checked for NULL.
    const DataSet tasks = stored(u"SELECT jobdetailid, billcode, billstate, customerid, linkman, phone, adr, title, "
                                 "content, remark, timelimit, jobtypeid, departmentid, salesmanid, opid "
                                 "FROM v_oa_jobdetail"_s);
    QCOMPARE(tasks.rowCount(), 1);
    // State 0 is 事务处理, 1 is waiting for 事务审核 and 2 is passed; the batch test moves tasks between
    // them.
    QCOMPARE(tasks.value(0, u"billstate"_s).toInt(), 0);
    QVERIFY(!tasks.value(0, u"billcode"_s).toString().isEmpty());
    QCOMPARE(tasks.value(0, u"customerid"_s).toInt(), temporary ? 1 : taskCustomer);
    QCOMPARE(tasks.value(0, u"linkman"_s).toString(), temporary ? u"李四"_s : u"王'太太"_s);
    // The phone was typed only for the temporary customer and the address only for the one on
    // record. Whichever was left empty must be NULL, not an empty text, and the phone of the
    // customer's record must not slip in.
    QCOMPARE(tasks.value(0, u"phone"_s).isNull(), !temporary);
    QCOMPARE(tasks.value(0, u"adr"_s).isNull(), temporary);
    // The memo holds single line feeds, while the table keeps each break as carriage return and
    // line feed.
    QCOMPARE(tasks.value(0, u"content"_s).toString(), u"第一行\r\n第二行"_s);
    QVERIFY(tasks.value(0, u"remark"_s).isNull());
    // The form's time limit stands at 0 unless typed, and 0 is not sent, so the column stays NULL.
    QVERIFY(tasks.value(0, u"timelimit"_s).isNull());
    QCOMPARE(tasks.value(0, u"jobtypeid"_s).toInt(), taskType);
    QCOMPARE(tasks.value(0, u"departmentid"_s).toInt(), taskDepartment);
    QCOMPARE(tasks.value(0, u"salesmanid"_s).toInt(), taskResponsible);
    // The operator comes from the login made in init, not from a field of the form.
    QCOMPARE(tasks.value(0, u"opid"_s).toInt(), 20);

    // From here the form itself is checked: after a save it is back on the customer on record,
    // with empty lookups and texts and a time limit of 0.
    QVERIFY(form->RadioButton1->isChecked());
    QCOMPARE(form->Lookups->id(HeadLookup::Customer), 0);
    QCOMPARE(form->Lookups->id(HeadLookup::JobType), 0);
    QVERIFY(form->Edit3->text().isEmpty() && form->Memo1->toPlainText().isEmpty());
    QCOMPARE(form->Edit4->text(), u"0"_s);
    // 0 means the form holds no saved task, so the next save adds one instead of changing the one
    // just stored.
    QCOMPARE(form->LastBillId, 0);
    // Choosing the temporary customer sets key 1. Going back must clear it, or the next task would
    // be saved for the temporary customer under the heading of a regular one.
    form->RadioButton2->click();
    form->RadioButton1->click();
    QCOMPARE(form->Lookups->id(HeadLookup::Customer), 0);
    QVERIFY(form->BoxCustomer->currentText().isEmpty());
}

void TasksTest::checksBeforeAnythingIsSent_data()
{
    QTest::addColumn<bool>("withCustomer");
    QTest::addColumn<int>("subject");
    QTest::addColumn<int>("remark");
    QTest::addColumn<int>("contentLines"); // lines of four characters, each break stored as two
    QTest::addColumn<QString>("tail");
    QTest::addColumn<QString>("message");
    // Each failing row breaks one rule only, so its message can come from that check alone.
    QTest::newRow("no customer") << false << 0 << 0 << 0 << QString() << u"客户名称不能为空！"_s;
    QTest::newRow("subject of 101") << true << 101 << 0 << 0 << QString() << u"事务主题太长！"_s;
    QTest::newRow("remark of 101") << true << 0 << 101 << 0 << QString() << u"备注内容太长！"_s;
    // 84 × 4 characters and 83 breaks: 502 stored.
    QTest::newRow("content of 502 with its breaks") << true << 0 << 0 << 84 << QString() << u"事务内容太长！"_s;
    // 83 × 4 characters, 82 breaks, a break and two characters: 500 stored.
    QTest::newRow("subject and remark of 100, content of 500")
        << true << 100 << 100 << 83 << u"\nab"_s << u"保存成功！"_s;
}

// The first check that fails says so and nothing is sent; at their limits the texts are taken.
void TasksTest::checksBeforeAnythingIsSent()
{
    // One body serves both outcomes: the expected message also decides whether a row must be in
    // the table.
    QFETCH(bool, withCustomer);
    QFETCH(int, subject);
    QFETCH(int, remark);
    QFETCH(int, contentLines);
    QFETCH(QString, tail);
    QFETCH(QString, message);
    auto form = registration();
    if (withCustomer)
        form->Lookups->set(HeadLookup::Customer, taskCustomer, u"王先生"_s);
    // A count of 0 gives an empty text, so the rows that test another field leave this one blank.
    form->Edit3->setText(QString(subject, u'题'));
    form->Edit2->setText(QString(remark, u'注'));
    QStringList lines;
    for (int line = 0; line < contentLines; ++line)
        lines << u"内容四字"_s;
    // join puts breaks only between lines, so 84 lines have 83. In the memo that is 336 + 83 = 419
    // characters, under the limit of 500; only with two characters a break does it reach 336 + 166
    // = 502 and get refused.
    form->Memo1->setPlainText(lines.join(u'\n') + tail);
    QCOMPARE(save(*form), QStringList { message });
    const int saved = message == u"保存成功！"_s ? 1 : 0;
    QCOMPARE(stored(u"SELECT count(*) FROM oa_jobdetail"_s).value(0, 0).toInt(), saved);
    // 332 characters, 82 breaks at two each, then one more break and "ab": 332 + 164 + 2 + 2 =
    // 500, the longest content accepted.
    if (saved == 1)
        QCOMPARE(stored(u"SELECT content FROM oa_jobdetail"_s).value(0, 0).toString().size(), 500);
}

void TasksTest::timeLimitIsOurNumber_data()
{
    QTest::addColumn<QString>("typed");
    // What the field shows after the focus has moved on. Text that is no number and negative
    // values both turn into 0.
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("stored"); // empty: no time limit sent
    QTest::newRow("a fraction") << u"2.5"_s << u"2.5"_s << u"2.5"_s;
    QTest::newRow("zero is left out") << u"0"_s << u"0"_s << QString();
    QTest::newRow("no number") << u"abc"_s << u"0"_s << QString();
    QTest::newRow("negative") << u"-1"_s << u"0"_s << QString();
}

// 时限 is read as a number on leaving it and sent as our number, never as the typed text.
void TasksTest::timeLimitIsOurNumber()
{
    QFETCH(QString, typed);
    QFETCH(QString, left);
    QFETCH(QString, stored);
    auto form = registration();
    form->Lookups->set(HeadLookup::Customer, taskCustomer, u"王先生"_s);
    // The field must have the focus first, because the value is read when the focus leaves it;
    // setting the text alone would not start that.
    form->Edit4->setFocus();
    form->Edit4->setText(typed);
    form->Edit3->setFocus();
    QCOMPARE(form->Edit4->text(), left);
    // The column must be missing from the head when there is no limit, rather than be sent as 0.
    QCOMPARE(form->headColumns().first.contains(u"timelimit"_s), !stored.isEmpty());
    QCOMPARE(save(*form), QStringList { u"保存成功！"_s });
    const Money limit = ClientFixture::storedAmount(*m_server, u"SELECT timelimit FROM oa_jobdetail"_s);
    // Compared as text through Money, so 2.5 must come back as 2.5 whatever scale the column has.
    // For rows without a limit both sides are empty, and the head check above decides.
    QCOMPARE(stored.isEmpty() ? QString() : limit.toString(), stored);
}

// A refusal of the server keeps the form as it was and the next 保存新增 sends a new task again.
void TasksTest::refusedSaveSendsTheSameNewTaskAgain()
{
    auto form = registration();
    form->Lookups->set(HeadLookup::Customer, taskCustomer, u"王先生"_s);
    // No job type 999 exists. The form does not look into that, so the save goes out and the
    // server's answer is what refuses it.
    form->Lookups->set(HeadLookup::JobType, 999, u"已删除的类别"_s);
    form->Edit3->setText(u"主题"_s);
    const QStringList refused = save(*form);
    QCOMPARE(refused.size(), 1);
    QVERIFY(refused.constFirst() != u"保存成功！"_s);
    // Had the refusal left a key here, the next save would try to change a task that was never
    // stored.
    QCOMPARE(form->LastBillId, 0);
    QCOMPARE(form->Edit3->text(), u"主题"_s);
    QCOMPARE(stored(u"SELECT count(*) FROM oa_jobdetail"_s).value(0, 0).toInt(), 0);
    // Only the job type is put right; the subject and the customer are still those entered before
    // the refusal.
    form->Lookups->set(HeadLookup::JobType, taskType, u"投诉"_s);
    QCOMPARE(save(*form), QStringList { u"保存成功！"_s });
    // Exactly one row shows that the refused attempt left nothing behind and the second was added
    // once.
    QCOMPARE(stored(u"SELECT count(*) FROM oa_jobdetail WHERE title = '主题'"_s).value(0, 0).toInt(), 1);
}

// A typed customer that names nobody is offered for the quick add, the digits and hyphens as the phone.
void TasksTest::typedCustomerIsOfferedWithNameAndPhoneSplit()
{
    auto form = registration();
    form->BoxCustomer->setFocus();
    ClientFixture::typeText(form->BoxCustomer, u"张三139-1234"_s);
    // Filled by the handler through a reference, so it is declared before the answers and outlives
    // them.
    QStringList prefilled;
    ModalAnswers answers;
    // The answers are queued in the order the windows come: first the question, then the customer
    // editor it leads to.
    answers.answerMessage(QMessageBox::Yes);
    answers.add([&prefilled](QWidget *window) {
        auto *editor = qobject_cast<TForm_AA_Company_Edit1 *>(window);
        QVERIFY(editor);
        // The typed 张三139-1234 arrives as name 张三, contact 张三 and phone 139-1234.
        prefilled = QStringList { editor->Edit1->text(), editor->Edit2->text(), editor->Edit4->text() };
        editor->reject();
    });
    // Leaving the customer box starts the search for the typed text, so moving the focus is what
    // brings up the question.
    form->Edit7->setFocus();
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(answers.messages(), QStringList { u"该客户资料不存在，是否新增？"_s });
    QCOMPARE(prefilled, (QStringList { u"张三"_s, u"张三"_s, u"139-1234"_s }));
    // Closing the editor without saving must not leave the unknown name standing as if it were a
    // customer.
    QVERIFY(form->BoxCustomer->currentText().isEmpty());
    QCOMPARE(form->Lookups->id(HeadLookup::Customer), 0);
}

// A customer added on the spot is the task's customer, with the contact data he was saved with.
void TasksTest::quickAddedCustomerIsSaved()
{
    auto form = registration();
    form->BoxCustomer->setFocus();
    ClientFixture::typeText(form->BoxCustomer, u"赵六13711112222"_s);
    {
        // The inner scope ends these answers before save sets up its own, so only one set is
        // active at a time.
        ModalAnswers answers;
        answers.answerMessage(QMessageBox::Yes);
        answers.add([](QWidget *window) {
            auto *editor = qobject_cast<TForm_AA_Company_Edit1 *>(window);
            QVERIFY(editor);
            // Presses the editor's own save button, so the customer is really stored and comes
            // back with a new key.
            editor->BitBtn2->click();
        });
        form->Edit7->setFocus();
        QTRY_VERIFY(answers.allAnswered());
        QVERIFY2(answers.unexpected().isEmpty(), qPrintable(answers.unexpected().join(u'|')));
    }
    const int added = form->Lookups->id(HeadLookup::Customer);
    // 0 is no customer and 1 the temporary one, so a newly added customer must have a higher key.
    QVERIFY(added > 1);
    // The box now shows the stored name alone; the digits typed after it have moved to the phone
    // field.
    QCOMPARE(form->BoxCustomer->currentText(), u"赵六"_s);
    QCOMPARE(form->Edit8->text(), u"13711112222"_s);
    QCOMPARE(save(*form), QStringList { u"保存成功！"_s });
    const DataSet task = stored(u"SELECT customerid, linkman, phone FROM oa_jobdetail"_s);
    QCOMPARE(task.value(0, 0).toInt(), added);
    QCOMPARE(task.value(0, 1).toString(), u"赵六"_s);
    QCOMPARE(task.value(0, 2).toString(), u"13711112222"_s);
}

// The incoming-call desk's caller without a customer record: typed input is dropped, 临时客户 with his data.
void TasksTest::callerImportResetsTheForm()
{
    auto form = registration();
    form->Edit3->setText(u"未保存的主题"_s);
    // The leading 0 says that the caller has no customer record, which sends the import to the
    // temporary customer instead of a lookup.
    Caller() = { 0, u"来电人"_s, u"刘先生"_s, u"13812345678"_s, u"韶山路2号"_s, {} };
    form->N1->trigger();
    QVERIFY(form->RadioButton2->isChecked());
    QCOMPARE(form->Lookups->id(HeadLookup::Customer), 1);
    // The box shows the caller's own name although the key behind it is the shared 1.
    QCOMPARE(form->BoxCustomer->currentText(), u"来电人"_s);
    QCOMPARE(form->Edit7->text(), u"刘先生"_s);
    QCOMPARE(form->Edit8->text(), u"13812345678"_s);
    QCOMPARE(form->Edit11->text(), u"韶山路2号"_s);
    QVERIFY(form->Edit3->text().isEmpty());
}

void TasksTest::handlingNotesComeFirst_data()
{
    QTest::addColumn<QString>("history");
    QTest::addColumn<QString>("note");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("sent");
    QTest::newRow("first note, with a quote") << QString() << u"已联系'客户"_s << true << true;
    QTest::newRow("second note goes first") << u"旧记录(张三 01-02 03:04)"_s << u"再次联系"_s << true << true;
    // Longer than 2000 characters, so a history cut off on its way to the client or back would
    // fail the comparison of the full text.
    QTest::newRow("a history beyond 2000 characters") << QString(2500, u'史') << u"长记录"_s << true << true;
    QTest::newRow("empty") << u"旧"_s << QString() << true << false;
    QTest::newRow("blanks") << u"旧"_s << u"   "_s << true << false;
    // The text is typed and then cancelled, so the cancel alone must keep it from being sent.
    QTest::newRow("cancelled") << u"旧"_s << u"不要"_s << false << false;
}

// 追加处理 puts the stamped note before the history the server holds and shows the task again.
void TasksTest::handlingNotesComeFirst()
{
    QFETCH(QString, history);
    QFETCH(QString, note);
    QFETCH(bool, accepted);
    QFETCH(bool, sent);
    addTask(1, 0, history);
    TForm_OA_Job_Control list;
    list.show();
    QCOMPARE(list.ListView1->count(), 1);
    // The first task is chosen when the list opens, and its stored carriage return and line feed
    // shows as one line feed.
    QCOMPARE(list.Memo1->toPlainText(), u"内容1\n第二行"_s);
    ModalAnswers answers;
    answers.add(typedTaskNote(note, accepted));
    list.BitBtn1->click();
    QTRY_VERIFY(answers.allAnswered());
    QVERIFY2(answers.unexpected().isEmpty(), qPrintable(answers.unexpected().join(u'|')));
    const QString now = stored(u"SELECT result FROM oa_jobdetail WHERE jobdetailid = 1"_s).value(0, 0).toString();
    // For an empty, blank or cancelled note the history must be untouched, without even a bare
    // stamp.
    if (!sent) {
        QCOMPARE(now, history);
        return;
    }
    // The stamp is the operator's name, a blank and the time in brackets. The time changes between
    // runs, so only the part before it is compared as text.
    const QString stamp = u"("_s + Session().OperatorName + u' ';
    const QString line = now.section(u"\r\n"_s, 0, 0);
    QVERIFY2(line.startsWith(note + stamp) && line.endsWith(u')'), qPrintable(line));
    // The last 12 characters are the time and the closing bracket: "01-02 03:04" has 11, plus ")".
    QCOMPARE(line.size(), note.size() + stamp.size() + 12);
    // A first note stands without a trailing break; a later one is joined to the old history by
    // one.
    QCOMPARE(now, history.isEmpty() ? line : line + u"\r\n"_s + history);
    // The row in the list must hold the new history too, not only the pane; the next choice of
    // this row reads from there.
    QCOMPARE(list.ListView1->rows()->value(0, u"result"_s).toString(), now);
    QVERIFY(list.RichEdit1->toPlainText().startsWith(line));
}

// The note's text is blue and bold, from its first "(" on grey; a line from "(" grey in full; a line without "("
// and empty lines as they are.
void TasksTest::historyIsColouredByItsStamps()
{
    // The HTML is loaded into a document and the formats of its text pieces are read, so the test
    // depends on what is seen and not on how the markup is written.
    QTextDocument document;
    document.setHtml(taskHistoryHtml(u"换(压缩机)(王五 03-12 09:05)\r\n\r\n(系统 03-11 08:00)\r\n无括号"_s));
    QStringList seen;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            const QString text = fragment.fragment().text().trimmed(); // without the line breaks
            if (text.isEmpty())
                continue;
            // A piece without a foreground brush has the default colour; asking such a brush for
            // its name would report black and hide the difference.
            const QString colour
                = format.foreground().style() == Qt::NoBrush ? u"plain"_s : format.foreground().color().name();
            seen << text + u'|' + colour + (format.fontWeight() >= QFont::Bold ? u"|b"_s : u""_s);
        }
    }
    // In the first line the cut is at the first bracket, so 换 is blue and (压缩机) is grey together
    // with the stamp, although it belongs to the note.
    QCOMPARE(seen.join(u'\n'),
        QStringList({ u"换|#0000ff|b"_s, u"(压缩机)(王五 03-12 09:05)|#808080"_s, u"(系统 03-11 08:00)|#808080"_s,
                        u"无括号|plain"_s })
            .join(u'\n'));
    // Four lines give three breaks, which shows that the blank line was kept; the loop above skips
    // empty pieces and could not tell.
    QCOMPARE(document.toPlainText().count(u'\n'), 3);
}

void TasksTest::batchMovesTheChosenTasks_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to"); // -1: deleted
    QTest::addColumn<QString>("question");
    QTest::newRow("转入审核") << u"事务处理"_s << u"BitBtn2"_s << 0 << 1 << u"是否确定转入审核？"_s;
    QTest::newRow("删除") << u"事务处理"_s << u"BitBtn3"_s << 0 << -1 << u"是否确定删除？"_s;
    QTest::newRow("审核通过") << u"事务审核"_s << u"BitBtn2"_s << 1 << 2 << u"是否确定审核通过？"_s;
    QTest::newRow("返回处理") << u"事务审核"_s << u"N5"_s << 1 << 0 << u"是否确定返回处理？"_s;
    QTest::newRow("反审核 keeps and re-reads the rows") << u"事务查询"_s << u"N8"_s << 2 << 1 << u"是否确定反审核？"_s;
}

// Three ticked, the middle one moved on by someone else: the others move, the middle one is refused with its code
// and stays ticked. The lists of one state drop the moved rows; the query keeps them, read again, all ticked.
void TasksTest::batchMovesTheChosenTasks()
{
    QFETCH(QString, form);
    QFETCH(QString, control);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, question);
    for (int id = 1; id <= 3; ++id)
        addTask(id, from);
    auto list = taskListOf(form);
    list->show();
    // Tasks are listed from the newest key down, so row 1 is task 2, the one that is moved on
    // below.
    QCOMPARE(ClientFixture::listed(*list->ListView1, u"billcode"_s),
        (QStringList { taskCode(3), taskCode(2), taskCode(1) }));
    for (int row = 0; row < 3; ++row)
        list->ListView1->setTicked(row, true);
    // Changes the task behind the open list. The new state, 0 or 2, always differs from the one
    // the list was filled with, so the server finds a mismatch.
    ClientFixture::exec(
        *m_server, u"UPDATE oa_jobdetail SET billstate = ? WHERE jobdetailid = 2"_s, { from == 2 ? 0 : 2 });
    // Two windows follow one click: the question, then the list of failures.
    ModalAnswers answers;
    answers.answerMessage(QMessageBox::Yes);
    QString failures;
    answers.add([&failures](QWidget *window) {
        auto *shown = qobject_cast<TForm_AA_ShowBillInfo *>(window);
        QVERIFY(shown);
        failures = shown->Memo1->toPlainText();
        shown->accept();
    });
    pressTaskControl(*list, control);
    QTRY_VERIFY(answers.allAnswered());
    QCOMPARE(answers.messages(), QStringList { question });
    // Only one line may appear, and it starts with the code of task 2; a line for a task that did
    // move would fail the count of breaks.
    QVERIFY2(failures.startsWith(taskCode(2) + u"：单据状态不符"_s) && failures.trimmed().count(u'\n') == 0,
        qPrintable(failures));
    // For the row that deletes, both sides are -1, since stateOf finds no row.
    QCOMPARE(stateOf(1), to);
    QCOMPARE(stateOf(3), to);
    // The query is not bound to one state, so a moved task still belongs in it.
    const bool keeps = form == u"事务查询"_s;
    QCOMPARE(ClientFixture::listed(*list->ListView1, u"billcode"_s),
        keeps ? (QStringList { taskCode(3), taskCode(2), taskCode(1) }) : QStringList { taskCode(2) });
    // In a list of one state only the refused task is left with its tick. In the query all three
    // stay ticked.
    QCOMPARE(list->TickedCount, keeps ? 3 : 1);
    // Row 0 is task 3, now in state 1; the changed state text shows the row was read again and not
    // just kept.
    if (keeps)
        QCOMPARE(list->ListView1->rows()->value(0, u"by_billstate"_s).toString(), u"待审核"_s);
    // Each move is logged under the tasks' kind.
    QCOMPARE(stored(u"SELECT count(*) FROM xt_log WHERE billid = 1 AND logflag = 19"_s).value(0, 0).toInt(), 1);
}

// Taking the page's last row off empties both panes and the row and tick counts; with nothing chosen nothing is
// asked.
void TasksTest::removingTheLastRowEmptiesThePanes()
{
    addTask(1, 0, u"记录(张三 01-02 03:04)"_s);
    TForm_OA_Job_Control list;
    list.show();
    QVERIFY(!list.RichEdit1->toPlainText().isEmpty());
    // answeringYes returns the messages it met, so the question is checked along with the
    // deletion.
    QVERIFY(ClientFixture::answeringYes([&list] { list.BitBtn3->click(); }).contains(u"是否确定删除？"_s));
    QCOMPARE(list.ListView1->count(), 0);
    QVERIFY(list.Memo1->toPlainText().isEmpty() && list.RichEdit1->toPlainText().isEmpty());
    QCOMPARE(list.StatusBar1->panelText(3), u"当前行：0"_s);
    QCOMPARE(list.StatusBar1->panelText(4), u"已勾选：0"_s);
    // No answer is queued, so any window that opened would be recorded here as a message or as
    // unexpected.
    ModalAnswers none;
    list.BitBtn2->click();
    // Gives a late window time to appear; without the wait the check could pass before it came.
    QTest::qWait(100);
    QVERIFY(none.messages().isEmpty() && none.unexpected().isEmpty());
}

// The query opens on today's tasks of every state; 全部业务 lists every one; 本月业务 searched with an empty text;
// 显示全部 with a text does nothing.
void TasksTest::queryListsPeriods()
{
    addTask(1, 0);
    addTask(2, 1);
    addTask(3, 2);
    // Dated years back, so it may appear only when the period is lifted.
    addTask(4, 2, {}, u"2020-01-05 08:00:00"_s);
    TForm_OA_Job_Query1 list;
    list.show();
    QCOMPARE(
        ClientFixture::listed(*list.ListView1, u"billcode"_s), (QStringList { taskCode(3), taskCode(2), taskCode(1) }));
    // The search modes run from 0 to 16; the last one, 显示全部, is used at the end of this test.
    QCOMPARE(list.ComboBox1->count(), 17);
    list.ComboBox2->setCurrentIndex(4);
    // The handler is called directly after the index is set, and the list is read again with the
    // new condition.
    list.ComboBox2Change();
    QCOMPARE(list.WhereText, u"jobdetailid>0"_s);
    QCOMPARE(list.ListView1->count(), 4);
    list.ComboBox2->setCurrentIndex(1);
    list.ComboBox1->setCurrentIndex(0);
    list.Edit1->clear();
    list.SpeedButton3->click();
    // With nothing typed the search adds no condition of its own: only the neutral 1=1 and the
    // period are left.
    QCOMPARE(list.WhereText.simplified(), u"1=1 and Month(billdate)=Month(getdate())"_s);
    list.ComboBox1->setCurrentIndex(6);
    // Mode 6 searches the phone numbers, and of this month's tasks only task 3, with 13900000003,
    // contains 0003.
    list.Edit1->setText(u"0003"_s);
    list.SpeedButton3->click();
    QCOMPARE(ClientFixture::listed(*list.ListView1, u"billcode"_s), QStringList { taskCode(3) });
    list.ComboBox1->setCurrentIndex(16);
    // The text from the last search is still in the field, so 显示全部 must leave the condition
    // exactly as it was.
    const QString before = list.WhereText;
    list.SpeedButton3->click();
    QCOMPARE(list.WhereText, before);
}

void TasksTest::typedSearchIsLiteralText_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("found");

    // 按标题查询 reads the titles as they are; 按联系电话查询 the phone numbers' search postings first.
    const int title = 8;
    const int phone = 6;
    // As a wildcard the sign would also bring task 2, 退款500; taken literally only 退款50% fits.
    QTest::newRow("a percent sign after digits") << title << u"50%"_s << QList<int> { 1 };
    // A sign read as a wildcard would find all seven tasks.
    QTest::newRow("a percent sign alone") << title << u"%"_s << QList<int> { 1 };
    QTest::newRow("an underscore alone") << title << u"_"_s << QList<int> { 3 };
    // Task 4 has an X where task 3 has the underscore, so it would join the result if the sign
    // stood for any character.
    QTest::newRow("an underscore between characters") << title << u"加_氟"_s << QList<int> { 3 };
    QTest::newRow("a quote") << title << u"O'Neil"_s << QList<int> { 5 };
    QTest::newRow("a backslash") << title << u"\\"_s << QList<int> { 6 };
    QTest::newRow("brackets") << title << u"[急]"_s << QList<int> { 7 };
    QTest::newRow("an opening bracket") << title << u"["_s << QList<int> { 7 };
    // Full-width digits and sign are typed, but the title has the ordinary ones: both forms must
    // find the same text.
    QTest::newRow("a full-width percent sign") << title << u"５０％"_s << QList<int> { 1 };
    QTest::newRow("phone: a percent sign after digits") << phone << u"50%"_s << QList<int> { 1 };
    QTest::newRow("phone: a percent sign alone") << phone << u"%"_s << QList<int> { 1 };
    // Task 4's phone, 0571X88, differs from task 3's only in the character before 88 and must stay
    // out.
    QTest::newRow("phone: an underscore before digits") << phone << u"_88"_s << QList<int> { 3 };
    QTest::newRow("phone: a quote") << phone << u"'7"_s << QList<int> { 5 };
    QTest::newRow("phone: a backslash before a digit") << phone << u"\\9"_s << QList<int> { 6 };
    QTest::newRow("phone: brackets around digits") << phone << u"[0571]"_s << QList<int> { 7 };
    // The counterpart to the narrow rows: every task is found, in the lists' usual order from the
    // newest key.
    QTest::newRow("phone: digits every task holds") << phone << u"0571"_s << QList<int> { 7, 6, 5, 4, 3, 2, 1 };
}

// A typed search finds its text as typed: "%", "_", "[", a backslash and a quote stand for themselves, in the
// list and in its count, whether the column is read as it is or through its search postings.
void TasksTest::typedSearchIsLiteralText()
{
    QFETCH(int, mode);
    QFETCH(QString, typed);
    QFETCH(QList<int>, found);

    // Title and phone of tasks 1 to 7 in turn. Tasks 2 and 4 are near misses that only a wildcard
    // reading would match.
    const QList<std::pair<QString, QString>> tasks { { u"退款50%"_s, u"0571-50%"_s }, { u"退款500"_s, u"0571-500"_s },
        { u"加_氟"_s, u"0571_88"_s }, { u"加X氟"_s, u"0571X88"_s }, { u"O'Neil"_s, u"0571'7"_s },
        { u"C:\\dir"_s, u"0571\\9"_s }, { u"[急]单"_s, u"[0571]"_s } };
    for (int id = 1; id <= tasks.size(); ++id) {
        addTask(id, 0);
        // Replaces the title and phone that addTask made up, since those contain none of the signs
        // under test.
        ClientFixture::exec(*m_server, u"UPDATE oa_jobdetail SET title = ?, phone = ? WHERE jobdetailid = ?"_s,
            { tasks.at(id - 1).first, tasks.at(id - 1).second, id });
    }
    TForm_OA_Job_Query1 list;
    list.show();
    list.ComboBox1->setCurrentIndex(mode);
    list.Edit1->setText(typed);
    list.SpeedButton3->click();
    QStringList codes;
    for (const int id : found)
        codes << taskCode(id);
    QCOMPARE(ClientFixture::listed(*list.ListView1, u"billcode"_s), codes);
    // The total must agree with the rows found, so the count has to treat the typed signs in the
    // same way as the list.
    QCOMPARE(list.StatusBar1->panelText(0), u"总记录：%1"_s.arg(found.size()));
}

// An operator without rows of his own sees the shipped layout, one with rows only his; row 3 of page 2 at 30 rows a
// page is row 33.
void TasksTest::layoutsAndPaging()
{
    // The account set's 30 rows a page (the server keeps its page size for a few seconds: not changed here).
    for (int id = 1; id <= 35; ++id)
        addTask(id, 0);
    // The numbers below rest on this: 35 tasks make a full page of 30 and a second one of 5.
    QCOMPARE(Session().PageSize, 30);
    {
        TForm_OA_Job_Control list;
        list.show();
        const QAbstractItemModel *model = list.ListView1->model();
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), u"事务类别"_s);
        QCOMPARE(list.ListView1->count(), 30);
        list.SpBtNextClick();
        QCOMPARE(list.ListView1->count(), 5);
        // Index 2 is the third row, so the panel shows 30 + 3 = 33, counted through all pages.
        list.ListView1->setCurrentRow(2);
        QCOMPARE(list.StatusBar1->panelText(3), u"当前行：33"_s);
    }
    // The layout is bound to the operator and to the list's caption, so it applies to operator 20
    // in 事务处理. The list is built anew below to read it.
    ClientFixture::exec(*m_server,
        u"INSERT INTO aa_stafflvcfg (stafflvcfgid, staffid, gridname, colno, colname, colcaption, colwidth, alignment) "
        "VALUES (1, 20, '事务处理', 1, 'phone', '电话', 90, 0)"_s);
    TForm_OA_Job_Control own;
    own.show();
    QCOMPARE(own.ListView1->model()->columnCount(), 1);
    QCOMPARE(own.ListView1->model()->headerData(0, Qt::Horizontal).toString(), u"电话"_s);
    // The failure lines still name the task.
    QCOMPARE(own.ListView1->rows()->value(0, u"billcode"_s).toString(), taskCode(35));
}

// The task lists start with the direction flag 0: a first click on a title puts texts from A and numbers from the
// largest; the next click reverses.
void TasksTest::firstClickSortsTextsUpAndNumbersDown()
{
    for (int id : { 2, 1, 3 })
        addTask(id, 0);
    // Each title gets a new list, so the direction flag is back at its start for the first click.
    for (const QString &clicked : { u"事务主题"_s, u"时限"_s }) {
        TForm_OA_Job_Control list;
        list.show();
        const QAbstractItemModel *model = list.ListView1->model();
        int column = 0;
        // The column is found by its caption, so the test does not depend on the order of the
        // shipped layout.
        while (column < model->columnCount() && model->headerData(column, Qt::Horizontal).toString() != clicked)
            ++column;
        QVERIFY(column < model->columnCount());
        const auto subjects = [&list] {
            QStringList texts;
            // Sorting changes the order in the view only; sourceRow turns a shown row into its row
            // in the data.
            for (int row = 0; row < list.ListView1->count(); ++row)
                texts << list.ListView1->rows()->value(list.ListView1->sourceRow(row), u"title"_s).toString();
            return texts;
        };
        const QStringList up { u"主题1"_s, u"主题2"_s, u"主题3"_s };
        const QStringList down { u"主题3"_s, u"主题2"_s, u"主题1"_s };
        // The header's signal is sent directly, which stands for a click without needing the
        // column in view.
        Q_EMIT list.ListView1->horizontalHeader()->sectionClicked(column);
        // The time limit equals the key, so the titles show the order of the numbers too: from the
        // largest gives 主题3 first.
        QCOMPARE(subjects(), clicked == u"时限"_s ? down : up);
        Q_EMIT list.ListView1->horizontalHeader()->sectionClicked(column);
        QCOMPARE(subjects(), clicked == u"时限"_s ? up : down);
    }
}

void TasksTest::refusedRightsShowTheirText_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("operation");
    QTest::newRow("追加处理") << u"事务处理"_s << u"BitBtn1"_s << u"修改"_s;
    QTest::newRow("转入审核") << u"事务处理"_s << u"BitBtn2"_s << u"审核"_s;
    QTest::newRow("删除") << u"事务处理"_s << u"BitBtn3"_s << u"删除"_s;
    QTest::newRow("审核通过") << u"事务审核"_s << u"BitBtn2"_s << u"审核"_s;
    QTest::newRow("返回处理") << u"事务审核"_s << u"N5"_s << u"审核"_s;
    QTest::newRow("反审核") << u"事务查询"_s << u"N8"_s << u"反审核"_s;
    QTest::newRow("导出Excel") << u"事务查询"_s << u"N11"_s << u"导出"_s;
    QTest::newRow("保存新增") << u"事务登记"_s << u"BitBtn1"_s << u"新增"_s;
}

// An operator who may only browse is refused every action with the form's own text, and nothing changes.
void TasksTest::refusedRightsShowTheirText()
{
    QFETCH(QString, form);
    QFETCH(QString, control);
    QFETCH(QString, operation);
    // The task is put in the state its list shows; otherwise the list would be empty and there
    // would be nothing to act on.
    const int state = form == u"事务审核"_s ? 1 : form == u"事务查询"_s ? 2 : 0;
    addTask(1, state);
    // Logs in again as the clerk, after the task is in place.
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(21, u"pw21"_s));
    std::unique_ptr<QWidget> shown;
    if (form == u"事务登记"_s) {
        auto registered = registration();
        // With a customer set, the check for a missing one cannot be what stops the save.
        registered->Lookups->set(HeadLookup::Customer, taskCustomer, u"王先生"_s);
        shown = std::move(registered);
    } else {
        shown = taskListOf(form);
        shown->show();
    }
    ModalAnswers answers;
    answers.answerMessage();
    // The registration's button is a push button; the lists have tool buttons and menu items,
    // which the helper finds.
    if (auto *button = shown->findChild<QPushButton *>(control))
        button->click();
    else
        pressTaskControl(*shown, control);
    QTRY_VERIFY(answers.allAnswered());
    // The text names the form and the right, so each row must be refused for its own operation and
    // not for another.
    QCOMPARE(answers.messages(),
        QStringList {
            u"操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在权限组->办公OA->%1中添加【%2】权限！"_s.arg(
                form, operation) });
    // One row still means that nothing was added by the registration and nothing deleted by a
    // list.
    QCOMPARE(stored(u"SELECT count(*) FROM oa_jobdetail"_s).value(0, 0).toInt(), 1);
    QCOMPARE(stateOf(1), state);
}

// A browsing operator is refused by the server too; the menu opens the four forms.
void TasksTest::rightsAndMenuCommands()
{
    addTask(1, 1);
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(21, u"pw21"_s));
    // Sent without any form, so the client's own check of rights is not involved and the refusal
    // is the server's.
    QVERIFY(!sendTaskOperation(TaskOperation::Pass, 1).succeeded());
    QCOMPARE(stateOf(1), 1);
    for (const auto &[item, form] :
        { std::pair { u"N260"_s, u"Form_OA_Job_Reg"_s }, { u"N261"_s, u"Form_OA_Job_Control"_s },
            { u"N271"_s, u"Form_OA_Job_Finish"_s }, { u"N274"_s, u"Form_OA_Job_Query1"_s } }) {
        // Each form is opened from a new main window under a new login as the administrator, so
        // one command cannot affect the next.
        m_client.reset(m_server.get());
        auto window = ClientFixture::openMainWindow(20);
        QVERIFY(window);
        QCOMPARE(ClientFixture::commandOpens(*window, item), form);
    }
}

void TasksTest::everyControlIsNamedAndFitsTheScreen()
{
    // A task with a history fills the handling list and its panes, so that form is checked with
    // content in it.
    addTask(1, 0, u"记录(张三 01-02 03:04)"_s);
    auto form = registration();
    QCOMPARE(ClientFixture::unnamedControls(form.get()), QStringList());
    // The frame with its title bar and borders is measured, not just the inside, against a screen
    // of 1366 × 768.
    QVERIFY(form->frameGeometry().width() <= 1366 && form->frameGeometry().height() <= 768);
    for (const QString &caption : { u"事务处理"_s, u"事务审核"_s, u"事务查询"_s }) {
        auto list = taskListOf(caption);
        list->show();
        QCOMPARE(ClientFixture::unnamedControls(list.get()), QStringList());
        const QSize size = list->frameGeometry().size();
        QVERIFY2(size.width() <= 1366 && size.height() <= 768, qPrintable(caption));
    }
}

// The moc include that follows is needed because the Q_OBJECT class is defined in a .cpp; without
// it the class would lack its meta-object code and fail to link.
VELTRA_TEST_CLASS(TasksTest)
#include "tst_tasks.moc"
