// Short messages against a real server: the number a telephone text gives, and 发送短信 with its checks, what it
// queues and how it answers.

#include "ClientFixture.h"
#include "ModalAnswers.h"
#include "TestRegistry.h"
#include "kit/DataSetModel.h"
#include "kit/ListView.h"
#include "kit/PanelStatusBar.h"
#include "kit/TreeView.h"
#include "office/Oa_sms_query1.h"
#include "office/Oa_sms_send1.h"
#include "office/Oa_sms_send2.h"
#include "office/Oa_sms_send3.h"
#include "office/Oa_smscase.h"
#include "office/Oa_smsrule.h"
#include "office/OfficeForms.h"
#include "office/SmsText.h"
#include "shell/FormRegistry.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// Turns a result into text that one comparison can check: values joined by |, rows by a line
// break, and no rows give an empty string. Values are not escaped, so a line break inside a stored
// text looks like a new row, as in templatesSavedAndEmptied().
QString textRows(const DataSet &rows)
{
    QStringList lines;
    for (int i = 0; i < rows.rowCount(); ++i) {
        QStringList values;
        for (const QVariant &value : rows.row(i))
            values.append(value.toString());
        lines.append(values.join(u'|'));
    }
    return lines.join(u'\n');
}

} // namespace

// init() empties oa_sms before each test and data row, but templates, rules, customers and staff
// stay. Tests that use templates or rules therefore delete them first, and a test that changes a
// customer has to change it back.
class SmsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void pickMobileNumber_data();
    void pickMobileNumber();
    void sendChecksBeforeAnythingIsQueued_data();
    void sendChecksBeforeAnythingIsQueued();
    void sendQueuesTheTypedText();
    void sendNeedsItsRight();
    void bulkRecipientsFromTheCallingList_data();
    void bulkRecipientsFromTheCallingList();
    void bulkSendQueuesEachRecipientInOrder();
    void templateChecks_data();
    void templateChecks();
    void templatesSavedAndEmptied();
    void ruleChecks_data();
    void ruleChecks();
    void rulesSavedChangedAndEmptied();
    void queryFolders_data();
    void queryFolders();
    void dayFoldersKeepTheirBounds_data();
    void dayFoldersKeepTheirBounds();
    void querySearch_data();
    void querySearch();
    void queryReplyAndDelete();
    void workOrderRecipients_data();
    void workOrderRecipients();
    void workOrderTemplateFilled_data();
    void workOrderTemplateFilled();
    void workOrderMessageQueued();
    void everyControlIsNamedAndFitsTheScreen();

private:
    // Presses 发送, answering every message; the messages shown.
    static QStringList send(TForm_OA_Sms_Send1 &form);
    // The next two fill tables for several tests and are called by the tests that need them, not
    // by init(). Both insert fixed keys, so they may run once per emptied table.
    void rulesAndTemplates();
    void messagesOfSeveralDays();
    QString queued();

    // Declared before the client, which holds a plain pointer to it, so that it is destroyed last.
    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
};

void SmsTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    ClientFixture::addAdministratorAndClerk(*m_server, 20, 21);
    // The clerk may open 发送短信 and not send.
    ClientFixture::grant(*m_server, 30, 21, { u"2100702"_s });
    // Needed before workOrderMessage() can work, because it obtains its form by name from the
    // registry.
    registerOfficeForms();
    // Customers and staff with and without a mobile number in their telephone text.
    ClientFixture::exec(*m_server,
        u"INSERT INTO aa_company (companyid, tablecode, name, customer, linkman, phone) VALUES "
        "(901, 'SMS901', '甲公司', 1, '甲先生', '0731-8888 13900000901'), "
        "(902, 'SMS902', '乙公司', 1, '乙先生', '0731-88886666'), "
        "(903, 'SMS903', '丙公司', 1, '丙先生', '15900000903')"_s);
    // The third technician has a landline only and must drop out of every recipient list, although
    // he is assigned to the repair below.
    ClientFixture::exec(*m_server,
        u"INSERT INTO aa_staff (staffid, tablecode, name, phone, useflag) VALUES "
        "(911, 'P911', '赵师傅', '13900000911', 0), (912, 'P912', '钱师傅', '13900000912', 0), "
        "(913, 'P913', '孙师傅', '0731-84445555', 0)"_s);
    // An installation of 甲公司 and a repair of 乙公司 (no mobile number), the repair with three technicians.
    ClientFixture::exec(
        *m_server, u"INSERT INTO aa_brand (brandid, name, namecode, useflag) VALUES (951, '格力', 'GL', 0)"_s);
    // The installation carries a brand, a purchase date and an order time of 09:30, so the
    // template test can see these placeholders filled.
    ClientFixture::exec(*m_server,
        u"INSERT INTO is_install (installid, billcode, billdate, billstate, customerid, linkman, phone, adr, "
        "startordertime, brandid, sn2, buydate, installcontent) VALUES (801, 'AZ0801', '2026-12-19 08:00:00', 0, 901, "
        "'甲先生', '0731-8888 13900000901', '长沙', '2026-12-20 09:30:00', 951, 'SN-2', '2026-12-01', '挂机安装')"_s);
    // Midnight as the order time is deliberate data: the filled template must show the date alone
    // for it. The repair has a fault but no brand or purchase date, which leaves those
    // placeholders empty.
    ClientFixture::exec(*m_server,
        u"INSERT INTO rp_repair (repairid, billcode, billdate, billstate, billtype, customerid, linkman, phone, adr, "
        "startordertime, trouble) VALUES (802, 'WX0802', '2026-12-19 08:00:00', 0, 0, 902, '乙先生', "
        "'0731-88886666', '株洲', '2026-12-21 00:00:00', '不制冷')"_s);
    // The detail keys rise in the order 912, 913, 911, while the recipients are expected as 911,
    // 912. A form that listed technicians in the order they were assigned would be noticed.
    ClientFixture::exec(*m_server,
        u"INSERT INTO ir_techniciandetail (techniciandetailid, repairid, technicianid) VALUES "
        "(8021, 802, 912), (8022, 802, 913), (8023, 802, 911)"_s);
}

void SmsTest::init()
{
    // The checks read the whole queue, so a message left by the test before would appear in their
    // expected text.
    ClientFixture::exec(*m_server, u"DELETE FROM oa_sms"_s);
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(20, u"pw20"_s));
}

// The answer is queued before the click because the message box appears while the click is
// handled. When no box shows up within the waiting time, a text that matches no expected message
// comes back, and the caller's comparison fails with something readable.
QStringList SmsTest::send(TForm_OA_Sms_Send1 &form)
{
    ModalAnswers answers;
    answers.answerMessage();
    form.BitBtn2->click();
    if (!QTest::qWaitFor([&answers] { return answers.allAnswered(); }))
        return { u"no message"_s };
    return answers.messages();
}

// Rows come in the order they were queued. Remark holds the part number, so the second part of a
// message reads 13900000001|O'Brien|2/2|丙|20|0, with the operator and the state at the end.
QString SmsTest::queued()
{
    return textRows(ClientFixture::stored(
        *m_server, u"SELECT mobile, linkman, remark, content, opid, billstate FROM oa_sms ORDER BY smsid"_s));
}

void SmsTest::pickMobileNumber_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("mobile");
    QTest::newRow("a mobile number") << u"13912345678"_s << u"13912345678"_s;
    // The prefixes are tried one after another over the whole text, 13 first, so the later number
    // is taken here. Position in the text does not decide.
    QTest::newRow("13 wins over an earlier 15") << u"15912345678/13812345678"_s << u"13812345678"_s;
    // 18 stands further left, but 15 is tried before it, and from there eleven characters remain
    // to the end of the text.
    QTest::newRow("15 before 18") << u"0731-18812345/15912345678"_s << u"15912345678"_s;
    // Behind the 15 only six characters are left, 159123, too few for a mobile number, so the
    // result is empty and not a shortened number.
    QTest::newRow("ends before eleven") << u"0731-8888-159123"_s << QString();
    QTest::newRow("ten characters") << u"1391234567"_s << QString();
    QTest::newRow("none of them") << u"0731-88886666"_s << QString();
}

void SmsTest::pickMobileNumber()
{
    QFETCH(QString, phone);
    QFETCH(QString, mobile);
    QCOMPARE(SmsText::PickMobileNumber(phone), mobile);
}

void SmsTest::sendChecksBeforeAnythingIsQueued_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("receiver");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    // Each row breaks one rule and keeps the other fields valid, so the message can come from that
    // check alone. Blanks and tabs count as no number.
    QTest::newRow("no number") << u" \t "_s << u"张三"_s << u"你好"_s << u"目标号码不能为空，请重新输入！"_s
                               << u"Edit5"_s;
    QTest::newRow("number of 21") << QString(21, u'1') << u"张三"_s << u"你好"_s << u"目标号码太长，请重新输入！"_s
                                  << u"Edit5"_s;
    QTest::newRow("receiver of 51") << u"13900000000"_s << QString(51, u'张') << u"你好"_s
                                    << u"接收人太长，请重新输入！"_s << u"Edit2"_s;
    // Line breaks are taken out before the text is tested for being empty, so a memo that holds
    // nothing else is refused.
    QTest::newRow("line breaks only") << u"13900000000"_s << u"张三"_s << u"\n\n"_s
                                      << u"发送内容不能为空，请重新输入！"_s << u"Memo1"_s;
}

void SmsTest::sendChecksBeforeAnythingIsQueued()
{
    QFETCH(QString, number);
    QFETCH(QString, receiver);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    auto form = ClientFixture::shownForm<TForm_OA_Sms_Send1>();
    form->Edit5->setText(number);
    form->Edit2->setText(receiver);
    form->Memo1->setPlainText(text);
    // A refusal must leave the queue untouched and the typed text in place, with the focus on the
    // field that has to be corrected.
    QCOMPARE(send(*form), QStringList { message });
    QVERIFY(ClientFixture::holdsFocus(form->findChild<QWidget *>(focus)));
    QCOMPARE(queued(), QString());
    QCOMPARE(form->Memo1->toPlainText(), text);
}

// The typed text without its line breaks, cut into parts of 70 typed characters; a quote stays one. The form stays
// for the next message with the number and receiver kept.
void SmsTest::sendQueuesTheTypedText()
{
    auto form = ClientFixture::shownForm<TForm_OA_Sms_Send1>();
    form->Edit5->setText(u" 13900000001 "_s);
    form->Edit2->setText(u"O'Brien"_s);
    // One quote, 68 times 甲 and a line break are 70 characters; with 乙丙 the label counts 72.
    // Without the break 71 are left to send, so part 1 takes the quote, 68 甲 and 乙, and 丙 goes
    // alone into part 2. Doubling the quote before cutting would push 乙 into the second part.
    const QString first = u"'"_s + QString(68, u'甲') + u"\n"_s;
    form->Memo1->setPlainText(first + u"乙丙"_s);
    QCOMPARE(form->Label3->text(), u"72"_s);
    QCOMPARE(send(*form), QStringList { u"加入发送队列成功！"_s });
    QCOMPARE(
        queued(), u"13900000001|O'Brien|1/2|'"_s + QString(68, u'甲') + u"乙|20|0\n13900000001|O'Brien|2/2|丙|20|0"_s);
    QVERIFY(form->Memo1->toPlainText().isEmpty());
    QCOMPARE(form->Label3->text(), u"0"_s);
    // The number is queued without its surrounding blanks, while the box keeps exactly what was
    // typed.
    QCOMPARE(form->Edit5->text(), u" 13900000001 "_s);
    QVERIFY(form->isVisible());
}

void SmsTest::sendNeedsItsRight()
{
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(21, u"pw21"_s));
    auto form = ClientFixture::shownForm<TForm_OA_Sms_Send1>();
    // Number and text are valid, so the form's own checks pass and the missing right is what stops
    // the message.
    form->Edit5->setText(u"13900000001"_s);
    form->Memo1->setPlainText(u"你好"_s);
    QCOMPARE(send(*form),
        QStringList {
            u"操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在权限组->办公OA->发送短信中添加【新增】权限！"_s });
    QCOMPARE(queued(), QString());
}

// A calling list holding the keys, the given rows ticked and `current` the selected row.
static std::unique_ptr<ListView> callingList(
    const QString &key, const QList<int> &keys, const QList<int> &ticked, int current)
{
    // Builds a list with a single key column, named as the caller's data would name it: companyid
    // or staffid. Rows are set before ticks and the current row, since both refer to rows by
    // index.
    auto list = std::make_unique<ListView>();
    DataSet rows;
    rows.addField(key, DataSet::FieldType::Int);
    for (int id : keys)
        rows.appendRow({ id });
    list->setColumns({ { .title = u"编号"_s, .field = key } });
    list->setRows(rows);
    list->setTickable(true);
    for (int row : ticked)
        list->setTicked(row, true);
    list->setCurrentRow(current);
    return list;
}

void SmsTest::bulkRecipientsFromTheCallingList_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QList<int>>("ticked");
    QTest::addColumn<int>("tickedCount");
    QTest::addColumn<QStringList>("recipients");
    const QList<int> customers = { 901, 902, 903 };
    // All three customers are ticked and counted, but 902 has only a landline, so two recipients
    // remain.
    QTest::newRow("ticked customers, one without mobile")
        << 0 << customers << QList<int> { 0, 1, 2 } << 3
        << QStringList { u"13900000901|甲先生"_s, u"15900000903|丙先生"_s };
    // Ticked rows are followed in list order until the given count is reached. With a count of 1
    // the first ticked row, 902, uses it up although it has no mobile number, and 903 is not
    // looked at.
    QTest::newRow("ticked count reached by a row without mobile")
        << 0 << customers << QList<int> { 1, 2 } << 1 << QStringList();
    // A count of 0 means that nothing is ticked, and the selected row is used instead. The test
    // selects the last row, here 903.
    QTest::newRow("the selected customer")
        << 0 << customers << QList<int> {} << 0 << QStringList { u"15900000903|丙先生"_s };
    // Row 0 is ticked but the count is 0, so the tick is ignored and the selected row, 912, is
    // taken.
    QTest::newRow("staff: the selected only")
        << 1 << QList<int> { 911, 912 } << QList<int> { 0 } << 0 << QStringList { u"13900000912|钱师傅"_s };
}

void SmsTest::bulkRecipientsFromTheCallingList()
{
    QFETCH(int, source);
    QFETCH(QList<int>, keys);
    QFETCH(QList<int>, ticked);
    QFETCH(int, tickedCount);
    QFETCH(QStringList, recipients);
    // Declared before the form, which keeps only a plain pointer to it, so the list is still there
    // when the form is destroyed.
    auto list = callingList(source == 1 ? u"staffid"_s : u"companyid"_s, keys, ticked, int(keys.size()) - 1);
    TForm_OA_Sms_Send2 form;
    // Source, count and list are set before show(), because the recipients are there as soon as
    // the form is open.
    form.RecipientSource = source;
    form.TickedCount = tickedCount;
    form.CallerList = list.get();
    form.show();
    QStringList shown;
    for (int i = 0; i < form.ListView1->count(); ++i)
        shown.append(form.ListView1->text(i, 0) + u'|' + form.ListView1->text(i, 1));
    QCOMPARE(shown, recipients);
    QCOMPARE(form.StatusBar1->panelText(0), u"发送数量："_s + QString::number(recipients.size()));
}

// 71 characters to three recipients are six parts, each recipient's in order; after the last recipient is
// deleted 发送 does nothing.
void SmsTest::bulkSendQueuesEachRecipientInOrder()
{
    auto list = callingList(u"companyid"_s, { 901, 902, 903 }, { 0, 1, 2 }, 0);
    TForm_OA_Sms_Send2 form;
    form.TickedCount = 3;
    form.CallerList = list.get();
    form.show();
    // Customer 902 gets a mobile number after the form has opened. The count stays at 2, which
    // shows that the recipients were read once at opening and are not looked up again.
    ClientFixture::exec(*m_server, u"UPDATE aa_company SET phone = '13900000902' WHERE companyid = 902"_s);
    QCOMPARE(form.ListView1->count(), 2);
    // Every second row light blue.
    QCOMPARE(form.ListView1->model()->index(0, 0).data(Qt::BackgroundRole), QVariant());
    QCOMPARE(form.ListView1->model()->index(1, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(231, 242, 245));
    // 71 characters make two parts, 70 and 1. For the two recipients that is four rows, both parts
    // of the first before those of the second.
    const QString text = QString(70, u'一') + u"二"_s;
    form.Memo1->setPlainText(text);
    QCOMPARE(form.StatusBar1->panelText(1), u"字符数：71"_s);
    {
        ModalAnswers answers;
        answers.answerMessage();
        form.ToolButton1->click();
        QVERIFY(QTest::qWaitFor([&answers] { return answers.allAnswered(); }));
        QCOMPARE(answers.messages(), QStringList { u"加入发送队列成功！"_s });
    }
    QCOMPARE(queued(),
        u"13900000901|甲先生|1/2|"_s + QString(70, u'一')
            + u"|20|0\n13900000901|甲先生|2/2|二|20|0\n"
              "15900000903|丙先生|1/2|"_s
            + QString(70, u'一') + u"|20|0\n15900000903|丙先生|2/2|二|20|0"_s);
    // Customers are not reset between tests, so the landline is put back for the tests that expect
    // 902 to have no mobile number.
    ClientFixture::exec(*m_server, u"UPDATE aa_company SET phone = '0731-88886666' WHERE companyid = 902"_s);
    // Row 0 is deleted each time, as the remaining recipient moves up into it. The panel must
    // follow: 1 after the first deletion, 0 after the second.
    for (int left = 2; left > 0; --left) {
        form.ListView1->setCurrentRow(0);
        QCOMPARE(ClientFixture::answeringYes([&form] { form.ToolButton3->click(); }),
            QStringList { u"是否确定删除数据？"_s });
        QCOMPARE(form.StatusBar1->panelText(0), u"发送数量："_s + QString::number(left - 1));
    }
    // The queue is emptied so that an empty result afterwards proves that this click added
    // nothing. The memo holds a valid text, so the empty recipient list is the reason.
    ClientFixture::exec(*m_server, u"DELETE FROM oa_sms"_s);
    form.Memo1->setPlainText(u"你好"_s);
    form.ToolButton1->click();
    QCOMPARE(queued(), QString());
}

// Saves the editor's boxes as a new template or rule (保存新增), answering every message; the messages shown.
static QStringList saveNewTemplate(RecordEditor &editor)
{
    // An empty result means the record was saved. The wait then runs its full second without a
    // message, which is why its outcome is discarded and each successful save costs that second.
    ModalAnswers answers;
    answers.answerMessage();
    editor.BitBtn1->click();
    // A save that succeeds shows nothing: the handler is left over.
    static_cast<void>(QTest::qWaitFor([&answers] { return answers.allAnswered(); }, 1000));
    return answers.messages();
}

void SmsTest::templateChecks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("message");
    QTest::newRow("no name") << QString() << u"内容"_s << u"名称不能为空！"_s;
    QTest::newRow("name of 51") << QString(51, u'名') << u"内容"_s << u"名称太长，请重新输入！"_s;
    QTest::newRow("content of 501") << u"派工"_s << QString(501, u'内') << u"内容太长，请重新输入！"_s;
    // The other rows fail on the length or absence of a value; this one depends on the stored
    // template that templateChecks() inserts under the same name.
    QTest::newRow("a name in use") << u"已有"_s << u"内容"_s << u"名称重复，请重新输入！"_s;
}

void SmsTest::templateChecks()
{
    QFETCH(QString, name);
    QFETCH(QString, content);
    QFETCH(QString, message);
    // Exactly one template exists before the attempt, so the count of 1 at the end shows that the
    // refused one was not stored.
    ClientFixture::exec(*m_server, u"DELETE FROM oa_smscase"_s);
    ClientFixture::exec(*m_server,
        u"INSERT INTO oa_smscase (smscaseid, name, namecode, content, useflag) VALUES (1, '已有', 'YY', '旧', 0)"_s);
    TForm_OA_SmsCase list;
    list.show();
    // Mode 0 opens the editor for a new record; the tests further down use 1 to open it on an
    // existing one.
    auto editor = ClientFixture::editorOn<TForm_OA_SmsCase_Edit1>(*list.ListView1, 0);
    editor->edit(u"name"_s)->setText(name);
    editor->textBox(u"content"_s)->setPlainText(content);
    const QStringList shown = saveNewTemplate(*editor);
    QVERIFY2(!shown.isEmpty() && shown.first().contains(message), qPrintable(shown.join(u'|')));
    QCOMPARE(ClientFixture::stored(*m_server, u"SELECT count(*) FROM oa_smscase"_s).value(0, 0).toInt(), 1);
}

// The placeholder buttons put their text at the cursor; a new template saved with 停用标志 stores 1; 全部删除
// empties the table.
void SmsTest::templatesSavedAndEmptied()
{
    ClientFixture::exec(*m_server, u"DELETE FROM oa_smscase"_s);
    TForm_OA_SmsCase list;
    list.show();
    auto editor = ClientFixture::editorOn<TForm_OA_SmsCase_Edit1>(*list.ListView1, 0);
    QCOMPARE(TForm_OA_SmsCase_Edit1::placeholders.size(), 14);
    editor->edit(u"name"_s)->setText(u"上门通知"_s);
    QPlainTextEdit *content = editor->textBox(u"content"_s);
    content->setPlainText(u"您好，上门\n请留意"_s);
    // textCursor() returns a copy, so moving it has no effect until it is set back. Position 3
    // lies just behind 您好， and before 上门.
    QTextCursor cursor = content->textCursor();
    cursor.setPosition(3);
    content->setTextCursor(cursor);
    // Each button inserts at the cursor and leaves it behind the inserted text, so the second
    // placeholder follows the first directly. The Enter key below then breaks the line at that
    // same place.
    editor->findChild<QToolButton *>(u"SpeedButton3"_s)->click();
    editor->findChild<QToolButton *>(u"SpeedButton16"_s)->click();
    QCOMPARE(content->toPlainText(), u"您好，<客户名称><单据编号>上门\n请留意"_s);
    // Enter in the text breaks its line.
    QTest::keyClick(content, Qt::Key_Return);
    QCOMPARE(content->toPlainText(), u"您好，<客户名称><单据编号>\n上门\n请留意"_s);
    editor->check(u"useflag"_s)->setChecked(true);
    QCOMPARE(saveNewTemplate(*editor), QStringList());
    QCOMPARE(textRows(ClientFixture::stored(*m_server, u"SELECT name, content, useflag FROM oa_smscase"_s)),
        u"上门通知|您好，<客户名称><单据编号>\n上门\n请留意|1"_s);
    // The editor is closed before the list reads its rows again and is opened a second time on the
    // saved template.
    editor.reset();
    list.LoadList();
    QCOMPARE(list.ListView1->count(), 1);
    // A disabled template is written in fuchsia.
    QCOMPARE(list.ListView1->model()->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 255));
    {
        // Opened on the stored record, the editor must show the text with both of its line breaks,
        // so they survive the way to the server and back.
        auto shown = ClientFixture::editorOn<TForm_OA_SmsCase_Edit1>(*list.ListView1, 1);
        QCOMPARE(shown->textBox(u"content"_s)->toPlainText(), u"您好，<客户名称><单据编号>\n上门\n请留意"_s);
    }
    QCOMPARE(ClientFixture::answeringYes([&list] { list.N4Click(); }), QStringList { u"是否确定删除所有数据？"_s });
    QCOMPARE(list.ListView1->count(), 0);
    QCOMPARE(ClientFixture::stored(*m_server, u"SELECT count(*) FROM oa_smscase"_s).value(0, 0).toInt(), 0);
}

// Two templates in use and a disabled one; a rule for 安装登记 naming the first.
void SmsTest::rulesAndTemplates()
{
    // Rules go first because they refer to templates by smscaseid. Template 73 is disabled and
    // must not appear in the chooser; rule 1 names template 71, so one event is already taken.
    ClientFixture::exec(*m_server, u"DELETE FROM oa_smsrule"_s);
    ClientFixture::exec(*m_server, u"DELETE FROM oa_smscase"_s);
    ClientFixture::exec(*m_server,
        u"INSERT INTO oa_smscase (smscaseid, name, namecode, content, useflag) VALUES "
        "(71, '安装通知', 'AZTZ', '安装', 0), (72, '维修通知', 'WXTZ', '维修', 0), (73, '旧通知', 'JTZ', '旧', 1)"_s);
    ClientFixture::exec(*m_server,
        u"INSERT INTO oa_smsrule (smsruleid, name, namecode, smscaseid, useflag) VALUES (1, '安装登记', 'AZDJ', 71, 0)"_s);
}

void SmsTest::ruleChecks_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("message");
    QTest::newRow("no event") << QString() << u"发送时机不能为空！"_s;
    // Only part of the message is given, because the test looks for it inside the message and does
    // not compare the whole.
    QTest::newRow("a second rule for an event") << u"安装登记"_s << u"发送时机"_s;
}

void SmsTest::ruleChecks()
{
    QFETCH(QString, event);
    QFETCH(QString, message);
    rulesAndTemplates();
    TForm_OA_SmsRule list;
    list.show();
    auto editor = ClientFixture::editorOn<TForm_OA_SmsRule_Edit1>(*list.ListView1, 0);
    QVERIFY(ClientFixture::holdsFocus(editor->ComboBox2));
    editor->ComboBox2->setCurrentText(event);
    ModalAnswers answers;
    answers.answerMessage();
    editor->BitBtn1->click();
    QVERIFY(QTest::qWaitFor([&answers] { return answers.allAnswered(); }));
    // value(0) gives an empty string when no message was caught, so the check fails with its text
    // instead of reading past the end of the list.
    QVERIFY2(answers.messages().value(0).contains(message), qPrintable(answers.messages().join(u'|')));
    QVERIFY(ClientFixture::holdsFocus(editor->ComboBox2));
    QCOMPARE(ClientFixture::stored(*m_server, u"SELECT count(*) FROM oa_smsrule"_s).value(0, 0).toInt(), 1);
}

// The template chooser offers the templates in use; a new rule ticked disabled stores 1 and shows in fuchsia; the
// empty template stores none; 全部删除 empties the table, and on an empty list asks nothing.
void SmsTest::rulesSavedChangedAndEmptied()
{
    rulesAndTemplates();
    TForm_OA_SmsRule list;
    list.show();
    QCOMPARE(list.ListView1->count(), 1);
    // The rule stores a template key, 71, and the list shows that template's name in its second
    // column.
    QCOMPARE(list.ListView1->text(0, 1), u"安装通知"_s);
    {
        auto editor = ClientFixture::editorOn<TForm_OA_SmsRule_Edit1>(*list.ListView1, 0);
        // The chooser starts with an empty entry, which is how a rule is saved without a template.
        QComboBox *templates = editor->choice(u"smscaseid"_s);
        QStringList offered;
        for (int i = 0; i < templates->count(); ++i)
            offered.append(templates->itemText(i));
        QCOMPARE(offered, QStringList({ QString(), u"安装通知"_s, u"维修通知"_s }));
        editor->ComboBox2->setCurrentText(u"维修登记"_s);
        templates->setCurrentIndex(templates->findText(u"维修通知"_s));
        editor->check(u"useflag"_s)->setChecked(true);
        QCOMPARE(saveNewTemplate(*editor), QStringList());
        // Cleared for the next rule.
        QCOMPARE(editor->ComboBox2->currentIndex(), 0);
    }
    // The new rule's namecode wxdj was made from its name on saving; AZDJ was inserted by
    // rulesAndTemplates() as it stands. coalesce() turns a missing template into 0 so that it can
    // be compared as text.
    QCOMPARE(textRows(ClientFixture::stored(*m_server,
                 u"SELECT name, namecode, coalesce(smscaseid, 0), useflag FROM oa_smsrule ORDER BY smsruleid"_s)),
        u"安装登记|AZDJ|71|0\n维修登记|wxdj|72|1"_s);
    // The row is looked up by its name, since the test does not rely on where the list places a
    // new rule.
    const int added = list.ListView1->rowOf(0, u"维修登记"_s);
    QCOMPARE(list.ListView1->text(added, 1), u"维修通知"_s);
    QCOMPARE(list.ListView1->model()->index(added, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 255));
    QCOMPARE(list.ListView1->model()->index(list.ListView1->rowOf(0, u"安装登记"_s), 0).data(Qt::ForegroundRole),
        QVariant());
    {
        // The existing rule loses its template; its event unchanged, its own row is no duplicate.
        auto editor = ClientFixture::editorOn<TForm_OA_SmsRule_Edit1>(*list.ListView1, 1, u"安装登记"_s);
        QCOMPARE(editor->ComboBox2->currentText(), u"安装登记"_s);
        QCOMPARE(editor->choice(u"smscaseid"_s)->currentText(), u"安装通知"_s);
        // Index 0 is the empty entry. BitBtn2 saves the change to the open rule, where BitBtn1
        // would store another one for the same event and be refused.
        editor->choice(u"smscaseid"_s)->setCurrentIndex(0);
        ModalAnswers answers;
        answers.answerMessage();
        editor->BitBtn2->click();
        static_cast<void>(QTest::qWaitFor([&answers] { return answers.allAnswered(); }, 1000));
        QCOMPARE(answers.messages(), QStringList());
    }
    QCOMPARE(textRows(ClientFixture::stored(
                 *m_server, u"SELECT name, coalesce(smscaseid, 0) FROM oa_smsrule WHERE smsruleid = 1"_s)),
        u"安装登记|0"_s);
    QCOMPARE(list.ListView1->text(list.ListView1->rowOf(0, u"安装登记"_s), 1), QString());
    QCOMPARE(ClientFixture::answeringYes([&list] { list.N4Click(); }), QStringList { u"是否确定删除所有数据？"_s });
    QCOMPARE(list.ListView1->count(), 0);
    QCOMPARE(ClientFixture::stored(*m_server, u"SELECT count(*) FROM oa_smsrule"_s).value(0, 0).toInt(), 0);
    // With no rows left the command stops before its question, so the list of questions answered
    // is empty.
    QCOMPARE(ClientFixture::answeringYes([&list] { list.N4Click(); }), QStringList());
}

// Messages queued by the operator (20) today and yesterday, by another operator today, and received today,
// yesterday and in this month a year ago.
void SmsTest::messagesOfSeveralDays()
{
    // The clock is read once, so all rows are dated from the same moment. Rows 1 to 3 are sent
    // messages without recdate; 4 to 6 are received ones, with state 3, no operator and recdate
    // equal to createdate. Row 3 belongs to operator 21 and must stay out of the folders of
    // operator 20.
    const QDateTime now = QDateTime::currentDateTime();
    const auto at = [](const QDateTime &moment) { return moment.toString(u"yyyy-MM-dd hh:mm:ss"_s); };
    const QString today = at(now);
    const QString yesterday = at(now.addDays(-1));
    const QString lastYear = at(now.addYears(-1));
    ClientFixture::exec(*m_server,
        u"INSERT INTO oa_sms (smsid, mobile, content, linkman, billstate, createdate, recdate, opid) VALUES "
        "(1, '13900000001', '今天发出', '甲', 1, ?, NULL, 20), (2, '13900000002', '昨天发出', '乙', 0, ?, NULL, 20), "
        "(3, '13900000003', '别人发出', '丙', 0, ?, NULL, 21), (4, '13800000004', '今天收到', '丁', 3, ?, ?, NULL), "
        "(5, '15900000005', '去年本月收到', '戊', 3, ?, ?, NULL), "
        "(6, '15600000006', 'O''Brien回信', '', 3, ?, ?, NULL)"_s,
        { today, yesterday, today, today, today, lastYear, lastYear, yesterday, yesterday });
}

static QStringList listedTexts(const TForm_OA_Sms_Query1 &form)
{
    return ClientFixture::listed(*form.ListView1, u"content"_s);
}

void SmsTest::queryFolders_data()
{
    QTest::addColumn<int>("folder");
    QTest::addColumn<QStringList>("texts");
    const QDate today = QDate::currentDate();
    // On the first day of a month yesterday belongs to the month before. The expected texts for 本月
    // then leave out yesterday's messages, so the test holds on that day too.
    const bool yesterdayThisMonth = today.addDays(-1).month() == today.month();
    // The expected order is by key, highest first, and not by date: message 6 of yesterday,
    // message 5 of last year, message 4 of today.
    const QStringList received = { u"O'Brien回信"_s, u"去年本月收到"_s, u"今天收到"_s };
    QTest::newRow("收件箱: every received message") << 0 << received;
    QTest::newRow("收件箱 / 今天") << 1 << QStringList { u"今天收到"_s };
    QTest::newRow("收件箱 / 昨天") << 2 << QStringList { u"O'Brien回信"_s };
    QTest::newRow("收件箱 / 本月, of any year") << 3 << (yesterdayThisMonth ? received : received.mid(1));
    // Messages 2 and 1 have different states, 0 and 1, and both are listed: for this folder the
    // operator decides, not the state.
    QTest::newRow("发件箱: the operator's own") << 4 << QStringList { u"昨天发出"_s, u"今天发出"_s };
    QTest::newRow("发件箱 / 今天") << 5 << QStringList { u"今天发出"_s };
    QTest::newRow("发件箱 / 昨天") << 6 << QStringList { u"昨天发出"_s };
    QTest::newRow("发件箱 / 本月") << 7
                                   << (yesterdayThisMonth ? QStringList { u"昨天发出"_s, u"今天发出"_s }
                                                          : QStringList { u"今天发出"_s });
}

void SmsTest::queryFolders()
{
    QFETCH(int, folder);
    QFETCH(QStringList, texts);
    messagesOfSeveralDays();
    TForm_OA_Sms_Query1 form;
    form.show();
    // Opens on the operator's messages of today, 发件箱 / 今天 chosen.
    QCOMPARE(listedTexts(form), QStringList { u"今天发出"_s });
    // The tree's keys are one higher than the folder numbers: 发件箱 / 今天 is folder 5 and has key 6.
    // The tests add 1 for the same reason.
    QCOMPARE(form.TreeView1->currentKey(), 6);
    QCOMPARE(form.Memo1->toPlainText(), u"今天发出"_s);
    QVERIFY(form.TreeView1->selectKey(folder + 1));
    // The handler is called directly after selectKey(), so the list is reloaded for the folder
    // just chosen.
    form.TreeView1Click();
    QCOMPARE(listedTexts(form), texts);
    QCOMPARE(form.Memo1->toPlainText(), texts.value(0));
}

void SmsTest::dayFoldersKeepTheirBounds_data()
{
    QTest::addColumn<int>("folder");
    QTest::addColumn<QStringList>("texts");
    // The last second is expected before the first because its key is higher.
    QTest::newRow("收件箱 / 今天") << 1 << QStringList { u"收到今天末"_s, u"收到今天初"_s };
    QTest::newRow("收件箱 / 昨天") << 2 << QStringList { u"收到昨天末"_s, u"收到昨天初"_s };
    QTest::newRow("发件箱 / 今天") << 5 << QStringList { u"发出今天末"_s, u"发出今天初"_s };
    QTest::newRow("发件箱 / 昨天") << 6 << QStringList { u"发出昨天末"_s, u"发出昨天初"_s };
}

// A day's folder holds its first and last second and no moment of the days beside it, also a bare day.
void SmsTest::dayFoldersKeepTheirBounds()
{
    QFETCH(int, folder);
    QFETCH(QStringList, texts);
    const QDate today = QDate::currentDate();
    const auto day = [&today](int offset) { return today.addDays(offset).toString(Qt::ISODate); };
    // Six moments surround two days: the last second before yesterday, both ends of yesterday and
    // of today, and the start of tomorrow. 昨天初 and 明天初 are bare dates without a time. The filter
    // takes from the day's date up to but not including the next day's, so 23:59:59 is still in
    // and a bare date counts as the start of its own day.
    const QList<std::pair<QString, QString>> moments { { u"前天末"_s, day(-2) + u" 23:59:59"_s },
        { u"昨天初"_s, day(-1) }, { u"昨天末"_s, day(-1) + u" 23:59:59"_s }, { u"今天初"_s, day(0) + u" 00:00:00"_s },
        { u"今天末"_s, day(0) + u" 23:59:59"_s }, { u"明天初"_s, day(1) } };
    // Each moment gives two messages, a sent one with the even key and a received one with the odd
    // key after it, hence the step of 2.
    int key = 100;
    for (const auto &[text, moment] : moments) {
        ClientFixture::exec(*m_server,
            u"INSERT INTO oa_sms (smsid, mobile, content, billstate, createdate, recdate, opid) VALUES "
            "(?, '13900000001', ?, 1, ?, NULL, 20), (?, '13900000002', ?, 3, ?, ?, NULL)"_s,
            { key, u"发出"_s + text, moment, key + 1, u"收到"_s + text, moment, moment });
        key += 2;
    }
    TForm_OA_Sms_Query1 form;
    form.show();
    QVERIFY(form.TreeView1->selectKey(folder + 1));
    form.TreeView1Click();
    QCOMPARE(listedTexts(form), texts);
}

void SmsTest::querySearch_data()
{
    QTest::addColumn<int>("folder");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QStringList>("texts");
    // Without a text the search condition becomes 1=1 and the folder's filter still applies. The
    // texts in this column are compared character for character, their spaces included.
    QTest::newRow("no text under 发件箱")
        << 4 << 0 << QString() << u" 1=1 and (a.opid=20)"_s << QStringList { u"昨天发出"_s, u"今天发出"_s };
    // 13 is looked for in number, text and receiver. Message 4 matches by its number; the sent
    // messages that begin with 13 are kept out by the folder's part of the condition.
    QTest::newRow("模糊查询 13 under 收件箱 / 今天")
        << 1 << 3 << u"13"_s
        << u"(a.mobile like '%13%' or a.content like '%13%' or a.linkman like '%13%')  and (a.billstate=3 and "
           "a.recdate>=convert(nvarchar,getdate(),23) and a.recdate<convert(nvarchar,getdate()+1,23))"_s
        << QStringList { u"今天收到"_s };
    QTest::newRow("a quote doubled") << 0 << 1 << u"O'Brien"_s << u"a.content like '%O''Brien%'  and (a.billstate=3 )"_s
                                     << QStringList { u"O'Brien回信"_s };
    QTest::newRow("by receiver") << 4 << 2 << u"乙"_s << u"a.linkman like '%乙%'  and (a.opid=20)"_s
                                 << QStringList { u"昨天发出"_s };
}

void SmsTest::querySearch()
{
    QFETCH(int, folder);
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QString, where);
    QFETCH(QStringList, texts);
    messagesOfSeveralDays();
    TForm_OA_Sms_Query1 form;
    form.show();
    // The folder is selected but its click handler is not run, so the search itself has to read
    // the current folder.
    QVERIFY(form.TreeView1->selectKey(folder + 1));
    form.ComboBox1->setCurrentIndex(field);
    form.Edit1->setText(text);
    QTest::keyClick(form.Edit1, Qt::Key_Return);
    QCOMPARE(form.WhereText, where);
    QCOMPARE(listedTexts(form), texts);
    // 显示全部 lists the folder's messages again; 查询 then does nothing.
    form.ComboBox1->setCurrentIndex(4);
    // Setting the index from code does not emit activated() in Qt, so the signal is sent here as a
    // user's choice would send it.
    Q_EMIT form.ComboBox1->activated(4);
    const QString folderWhere = TForm_OA_Sms_Query1::folderFilter(folder, 20);
    QCOMPARE(form.WhereText, folderWhere);
    // With 显示全部 chosen and no text, the search button must leave the folder's condition as it is
    // and not replace it with the 1=1 form of the first row.
    form.Edit1->clear();
    form.SpeedButton3->click();
    QCOMPARE(form.WhereText, folderWhere);
}

// 回复 writes to the selected message's number; 删除 takes the ticked messages off the list and the queue.
void SmsTest::queryReplyAndDelete()
{
    messagesOfSeveralDays();
    // Key 7 is the highest, so this message heads the list although its date is fixed, and its
    // text is the one shown in the memo.
    ClientFixture::exec(*m_server,
        u"INSERT INTO oa_sms (smsid, mobile, content, linkman, billstate, createdate, recdate) VALUES "
        "(7, '13700000007', ?, '', 3, ?, ?)"_s,
        { u"第一行\r\n第二行"_s, u"2026-01-02 08:00:00"_s, u"2026-01-02 08:00:00"_s });
    TForm_OA_Sms_Query1 form;
    form.show();
    QVERIFY(form.TreeView1->selectKey(1));
    form.TreeView1Click();
    // A received text keeps its lines.
    QCOMPARE(form.Memo1->toPlainText(), u"第一行\n第二行"_s);
    // The received messages stand as 7, 6, 5, 4, so row 3 is message 4, whose number the reply has
    // to take over.
    form.ListView1->setCurrentRow(3);
    QString number;
    {
        ModalAnswers answers;
        // The reply opens a modal window, so reading its number and closing it is queued before
        // the click. If another kind of window came up, the number would stay empty and the
        // comparison below would fail.
        answers.add([&number](QWidget *window) {
            if (auto *send = qobject_cast<TForm_OA_Sms_Send1 *>(window)) {
                number = send->Edit5->text();
                send->reject();
            }
        });
        form.actionButton(u"SpBtEdit"_s)->click();
        QVERIFY(answers.allAnswered());
    }
    QCOMPARE(number, u"13800000004"_s);
    // Rows 1 and 3 are messages 6 and 4. Messages 7 and 5 stay in the list, and the sent ones, 1
    // to 3, stay in the table.
    form.ListView1->setTicked(1, true);
    form.ListView1->setTicked(3, true);
    QCOMPARE(ClientFixture::answeringYes([&form] { form.actionButton(u"SpBtDelete"_s)->click(); }),
        QStringList { u"是否确定删除？"_s });
    QCOMPARE(listedTexts(form), QStringList({ u"第一行\r\n第二行"_s, u"去年本月收到"_s }));
    QCOMPARE(form.TickedCount, 0);
    QCOMPARE(
        textRows(ClientFixture::stored(*m_server, u"SELECT smsid FROM oa_sms ORDER BY smsid"_s)), u"1\n2\n3\n5\n7"_s);
}

// 发送短信 (Target 0) and 短信派工 (1) of the work-order lists, opened through the registry as the lists open it.
static std::unique_ptr<TForm_OA_Sms_Send3> workOrderMessage(int target, int billKind, int billId)
{
    // The form is made without a parent, so the unique_ptr is its owner. The cast gives null if
    // the registry returns nothing or another class; the form is then not shown, and the tests
    // check the pointer before they use it. Bill kind 0 is an installation, 1 a repair.
    std::unique_ptr<TForm_OA_Sms_Send3> form(qobject_cast<TForm_OA_Sms_Send3 *>(FormRegistry::makeForm(
        u"TForm_OA_Sms_Send3"_s, nullptr, { .billId = billId, .billKind = billKind, .target = target })));
    if (form)
        form->show();
    return form;
}

void SmsTest::workOrderRecipients_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("billKind");
    QTest::addColumn<int>("billId");
    QTest::addColumn<QStringList>("recipients");
    QTest::newRow("the installation's customer") << 0 << 0 << 801 << QStringList { u"13900000901|甲先生"_s };
    QTest::newRow("a customer without mobile is no recipient") << 0 << 1 << 802 << QStringList();
    // 912, 913 and 911 are assigned in that order. 913 has no mobile number, and the other two
    // come sorted by staff key.
    QTest::newRow("the repair's technicians with a mobile number, by staff")
        << 1 << 1 << 802 << QStringList { u"13900000911|赵师傅"_s, u"13900000912|钱师傅"_s };
    QTest::newRow("an installation without technicians") << 1 << 0 << 801 << QStringList();
}

void SmsTest::workOrderRecipients()
{
    QFETCH(int, target);
    QFETCH(int, billKind);
    QFETCH(int, billId);
    QFETCH(QStringList, recipients);
    auto form = workOrderMessage(target, billKind, billId);
    QVERIFY(form);
    QStringList shown;
    for (int i = 0; i < form->ListView1->count(); ++i)
        shown.append(form->ListView1->text(i, 0) + u'|' + form->ListView1->text(i, 1));
    QCOMPARE(shown, recipients);
    QCOMPARE(form->StatusBar1->panelText(0), u"发送数量："_s + QString::number(recipients.size()));
}

void SmsTest::workOrderTemplateFilled_data()
{
    QTest::addColumn<int>("billKind");
    QTest::addColumn<int>("billId");
    QTest::addColumn<QString>("filled");
    // 安装内容 belongs to installations and 报称故障 to repairs, so one side of the slash is empty in each
    // row. 客户名称 is replaced in both places, and <其它>, which is no known placeholder, stays as
    // typed.
    QTest::newRow("installation")
        << 0 << 801
        << u"甲公司您好，AZ0801约2026-12-20 09:30:00，挂机安装/，格力，2026-12-01，电话0731-8888 13900000901，"
           "甲公司<其它>"_s;
    QTest::newRow("repair: midnight is the date alone")
        << 1 << 802 << u"乙公司您好，WX0802约2026-12-21，/不制冷，，，电话0731-88886666，乙公司<其它>"_s;
}

void SmsTest::workOrderTemplateFilled()
{
    QFETCH(int, billKind);
    QFETCH(int, billId);
    QFETCH(QString, filled);
    ClientFixture::exec(*m_server, u"DELETE FROM oa_smscase"_s);
    // Template 62 is disabled, so the chooser must offer the empty entry and 上门通知 alone.
    ClientFixture::exec(*m_server,
        u"INSERT INTO oa_smscase (smscaseid, name, namecode, content, useflag) VALUES "
        "(61, '上门通知', 'SMTZ', "
        "'<客户名称>您好，<单据编号>约<预约起始>，<安装内容>/<报称故障>，<产品品牌>，<购买日期>，"
        "电话<联系电话>，<客户名称><其它>', 0), (62, '停用的', 'TYD', '旧', 1)"_s);
    auto form = workOrderMessage(0, billKind, billId);
    QVERIFY(form);
    form->loadTemplates();
    QStringList offered;
    for (int i = 0; i < form->ComboBox4->count(); ++i)
        offered.append(form->ComboBox4->itemText(i));
    QCOMPARE(offered, QStringList({ QString(), u"上门通知"_s }));
    form->Memo1->setPlainText(u"手写的"_s);
    // The handler is called with the index after the box is set, and the template then replaces
    // the text written by hand.
    form->ComboBox4->setCurrentIndex(1);
    form->templateChosen(1);
    QCOMPARE(form->Memo1->toPlainText(), filled);
    // The empty entry keeps the text; the template chosen again discards the edits.
    form->Memo1->setPlainText(u"改过的"_s);
    form->templateChosen(0);
    QCOMPARE(form->Memo1->toPlainText(), u"改过的"_s);
    form->templateChosen(1);
    QCOMPARE(form->Memo1->toPlainText(), filled);
}

void SmsTest::workOrderMessageQueued()
{
    // Target 1 on repair 802 has two technicians with a mobile number, so one short text gives two
    // rows, each marked 1/1 and without the line break.
    auto form = workOrderMessage(1, 1, 802);
    QVERIFY(form);
    form->Memo1->setPlainText(u"请于明天\n上门"_s);
    {
        ModalAnswers answers;
        answers.answerMessage();
        form->ToolButton1->click();
        QVERIFY(QTest::qWaitFor([&answers] { return answers.allAnswered(); }));
        QCOMPARE(answers.messages(), QStringList { u"加入发送队列成功！"_s });
    }
    QCOMPARE(queued(), u"13900000911|赵师傅|1/1|请于明天上门|20|0\n13900000912|钱师傅|1/1|请于明天上门|20|0"_s);
    QVERIFY(form->Memo1->toPlainText().isEmpty());
    // After sending the text is cleared but the recipients stay, ready for a further message.
    QCOMPARE(form->ListView1->count(), 2);
}

void SmsTest::everyControlIsNamedAndFitsTheScreen()
{
    auto form = ClientFixture::shownForm<TForm_OA_Sms_Send1>();
    QCOMPARE(ClientFixture::unnamedControls(form.get()), QStringList());
    QVERIFY(form->frameGeometry().width() <= 1366 && form->frameGeometry().height() <= 768);
    // The form opens with the focus on the number, and Return leads on to the receiver and then to
    // the text, the order in which the fields are filled in.
    QVERIFY(ClientFixture::holdsFocus(form->Edit5));
    QTest::keyClick(form->Edit5, Qt::Key_Return);
    QVERIFY(ClientFixture::holdsFocus(form->Edit2));
    QTest::keyClick(form->Edit2, Qt::Key_Return);
    QVERIFY(ClientFixture::holdsFocus(form->Memo1));
    // Opened without a calling list, count or source, so the form has to come up with no
    // recipients to read.
    TForm_OA_Sms_Send2 bulk;
    bulk.show();
    QCOMPARE(ClientFixture::unnamedControls(&bulk), QStringList());
    QVERIFY(bulk.frameGeometry().width() <= 1366 && bulk.frameGeometry().height() <= 768);
    auto workOrder = workOrderMessage(0, 0, 801);
    QCOMPARE(ClientFixture::unnamedControls(workOrder.get()), QStringList());
    QVERIFY(workOrder->frameGeometry().width() <= 1366 && workOrder->frameGeometry().height() <= 768);
    TForm_OA_SmsRule rules;
    rules.show();
    QCOMPARE(ClientFixture::unnamedControls(&rules), QStringList());
    auto rule = ClientFixture::editorOn<TForm_OA_SmsRule_Edit1>(*rules.ListView1, 0);
    QCOMPARE(ClientFixture::unnamedControls(rule.get()), QStringList());
    QVERIFY(rule->frameGeometry().width() <= 1366 && rule->frameGeometry().height() <= 768);
    TForm_OA_Sms_Query1 query;
    // The size is set by the test here, so this window is checked for names alone and not for
    // fitting the screen.
    query.resize(1366, 700);
    query.show();
    QCOMPARE(ClientFixture::unnamedControls(&query), QStringList());
}

// The class with Q_OBJECT is defined in this source file, so its generated .moc is included below
// it.
VELTRA_TEST_CLASS(SmsTest)
#include "tst_sms.moc"
