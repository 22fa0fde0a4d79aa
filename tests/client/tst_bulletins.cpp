// Bulletins against a real server: the list with its rights, the editor's checks and what its saves send and
// write back into the list, and the viewer the navigation page opens, which counts every view.

#include "ClientFixture.h"
#include "ModalAnswers.h"
#include "TestRegistry.h"
#include "core/ClientSession.h"
#include "core/ServerMethodsClient.h"
#include "kit/DataSetModel.h"
#include "kit/ListView.h"
#include "office/Oa_callboard.h"
#include "office/Oa_callboard_edit1.h"
#include "office/Oa_callboard_edit2.h"
#include "office/Oa_sharedoc.h"
#include "office/Oa_sharedoc_edit1.h"
#include "office/Oa_studyitem.h"
#include "office/Oa_studyitem_edit1.h"
#include "office/OfficeForms.h"
#include "shell/FormRegistry.h"
#include "shell/Main.h"
#include "shell/Welcome.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
constexpr int administrator = 20;
constexpr int clerk = 21;
// Both texts go into the table, are typed into the editor and are compared with what its boxes
// show. They must therefore keep the form in which the editor writes a moment, with seconds.
const QString start = u"2026-01-01 08:00:00"_s;
const QString end = u"2099-12-31 18:00:00"_s;

// Call this after show(): in edit mode the editor has loaded the bulletin's own texts by then, and
// these replace them.
void fill(TForm_OA_Callboard_Edit1 &editor, const QString &title, const QString &from, const QString &until,
    const QString &content)
{
    editor.Edit1->setText(title);
    // setEditText puts the text in without any change of focus, so the check on leaving the box is
    // not triggered. textThatIsNoMomentIsEmptiedOnLeaving sends that event itself.
    editor.StartOrder->setEditText(from);
    editor.EndOrder->setEditText(until);
    editor.Memo1->setPlainText(content);
}

// Presses a button of the editor, answering the message boxes it shows; the messages.
QStringList press(QAbstractButton *button, int messages = 1)
{
    // The answers are queued before the click, because a modal message box keeps click() from
    // returning until it is closed.
    ModalAnswers answers;
    for (int i = 0; i < messages; ++i)
        answers.answerMessage();
    button->click();
    // Waits up to 200 ms for the announced boxes. If one does not come, the returned word matches
    // none of the expected texts, so the caller's comparison fails. With messages at 0 nothing has
    // to be awaited.
    if (!QTest::qWaitFor([&answers] { return answers.allAnswered(); }, 200))
        return { u"unanswered"_s };
    return answers.messages();
}
} // namespace

// The server and its staff are set up once; the bulletins table is emptied and the administrator
// logged in again before each row. A test adds its bulletins by SQL, opens the list, works with
// the editor or viewer, and then compares the stored rows with what the list shows. Tests about
// rights replace the administrator's session with the clerk's.
class BulletinsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void editorChecksBeforeSending_data();
    void editorChecksBeforeSending();
    void textThatIsNoMomentIsEmptiedOnLeaving();
    void savesWriteTheServerAndTheList();
    void saveNewInEditModeAddsThenChangesTheAdded();
    void deleteRemovesTheBulletin();
    void refusedRightsShowTheirText_data();
    void refusedRightsShowTheirText();
    void viewerCountsEveryOpening();
    void viewsAreCountedForEveryReaderAndNothingElse();
    void navigationLinkOpensTheViewer();
    void menuCommandsOpenTheOfficeForms();
    void everyControlIsNamedAndFitsTheScreen();

private:
    void addBulletin(int id, const QString &title, int views = 0);
    std::unique_ptr<TForm_OA_Callboard> list();
    DataSet stored(const QString &sql, const QVariantList &bindings = {})
    {
        return ClientFixture::stored(*m_server, sql, bindings);
    }

    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
};

void BulletinsTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    ClientFixture::addAdministratorAndClerk(*m_server, administrator, clerk);
    // The clerk may open the bulletins and do nothing else.
    ClientFixture::grant(*m_server, 30, clerk, { u"2101902"_s });
    // Needed before menuCommandsOpenTheOfficeForms, whose menu commands are expected to find the
    // office forms.
    registerOfficeForms();
}

void BulletinsTest::init()
{
    ClientFixture::exec(*m_server, u"DELETE FROM oa_callboard"_s);
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(administrator, u"pw20"_s));
}

// The content is derived from the title, 旧公告 giving 旧公告的内容, so tests can tell which bulletin they
// are looking at. Creation and last update carry the same moment and the same operator.
void BulletinsTest::addBulletin(int id, const QString &title, int views)
{
    ClientFixture::exec(*m_server,
        u"INSERT INTO oa_callboard (callboardid, title, content, startdate, enddate, opdate, opid, updatetime, "
        "updateopid, viewcnt) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
        { id, title, title + u"的内容"_s, start, end, start, administrator, start, administrator, views });
}

// Opening the form reads the bulletins, so a test must have added its rows before it calls this.
std::unique_ptr<TForm_OA_Callboard> BulletinsTest::list()
{
    return ClientFixture::shownForm<TForm_OA_Callboard>();
}

void BulletinsTest::editorChecksBeforeSending_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("until");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("focused");
    // The limit counts characters: 公 takes three bytes in UTF-8, and fifty of them must still
    // pass. One more character gives the 51 that are refused.
    const QString fifty(50, u'公');
    QTest::newRow("empty title") << "" << start << end << "文"
                                 << "标题不能为空！"
                                 << "Edit1";
    QTest::newRow("51 characters") << fifty + u'告' << start << end << "文"
                                   << "标题太长，请重新输入！"
                                   << "Edit1";
    QTest::newRow("empty start") << "题"
                                 << "" << end << "文"
                                 << "起始时间不能为空！"
                                 << "StartOrder";
    QTest::newRow("empty end") << "题" << start << ""
                               << "文"
                               << "截止时间不能为空！"
                               << "EndOrder";
    QTest::newRow("empty content") << "题" << start << end << ""
                                   << "内容不能为空！"
                                   << "Memo1";
    // An empty refusal marks the row that must be saved; its last column is not looked at.
    QTest::newRow("50 characters pass") << fifty << start << end << "文"
                                        << ""
                                        << "Edit1";
}

void BulletinsTest::editorChecksBeforeSending()
{
    QFETCH(QString, title);
    QFETCH(QString, from);
    QFETCH(QString, until);
    QFETCH(QString, content);
    QFETCH(QString, refusal);
    QFETCH(QString, focused);
    auto form = list();
    // The editor works on the list's ListView1, so it is declared after the form and destroyed
    // before it.
    TForm_OA_Callboard_Edit1 editor(form->ListView1, form.get());
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    fill(editor, title, from, until, content);
    const QStringList messages = press(editor.BitBtn1, refusal.isEmpty() ? 0 : 1);
    QCOMPARE(messages, refusal.isEmpty() ? QStringList() : QStringList { refusal });
    // The table was empty, so the count tells directly whether something was sent: 0 after a
    // refusal, 1 after the passing row.
    QCOMPARE(stored(u"SELECT COUNT(*) FROM oa_callboard"_s).value(0, 0).toInt(), refusal.isEmpty() ? 1 : 0);
    if (!refusal.isEmpty()) {
        // After a refusal the cursor must be in the box at fault, and the typed title must still
        // be there, so that the operator can correct it and try again.
        QVERIFY(ClientFixture::holdsFocus(editor.findChild<QWidget *>(focused)));
        QCOMPARE(editor.Edit1->text(), title);
    }
}

void BulletinsTest::textThatIsNoMomentIsEmptiedOnLeaving()
{
    auto form = list();
    TForm_OA_Callboard_Edit1 editor(form->ListView1, form.get());
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    // One text is no date at all, the other is a date without a time. The first must be emptied,
    // the second completed with midnight.
    fill(editor, u"题"_s, u"明天早上"_s, u"2026-12-31"_s, u"文"_s);
    for (QWidget *box : { static_cast<QWidget *>(editor.StartOrder), static_cast<QWidget *>(editor.EndOrder) }) {
        // The event is sent straight to the box, which makes the test independent of where the
        // window system has put the focus.
        QFocusEvent leaving(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(box, &leaving);
    }
    QCOMPARE(editor.StartOrder->currentText(), QString());
    QCOMPARE(editor.EndOrder->currentText(), u"2026-12-31 00:00:00"_s);
    // Shows how the two checks work together: the text that was no moment is now missing, so the
    // save stops at the start time.
    QCOMPARE(press(editor.BitBtn1), QStringList { u"起始时间不能为空！"_s });
}

void BulletinsTest::savesWriteTheServerAndTheList()
{
    addBulletin(1, u"旧公告"_s, 4);
    // Clears the operator of the last update. If the stored value is 0 after a save, nothing was
    // sent; if it is 20, the save reached the server. With the administrator's id from addBulletin
    // the two could not be told apart.
    ClientFixture::exec(*m_server, u"UPDATE oa_callboard SET updateopid = 0"_s);
    auto form = list();
    QCOMPARE(form->ListView1->count(), 1);
    QCOMPARE(form->Memo1->toPlainText(), u"旧公告的内容"_s);
    {
        TForm_OA_Callboard_Edit1 editor(form->ListView1, form.get());
        // Set before show(), so that the editor opens with the texts of the current bulletin
        // instead of empty boxes.
        editor.EditMode = 1;
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QCOMPARE(editor.Edit1->text(), u"旧公告"_s);
        QCOMPARE(editor.StartOrder->currentText(), start);
        QVERIFY(editor.LB_UpdateLog->text().endsWith(u"最后更新于"_s + start));
        // An unchanged 保存退出 closes and sends nothing: the stored update stamp stays.
        QCOMPARE(press(editor.BitBtn2, 0), QStringList());
        QVERIFY(!editor.isVisible());
    }
    QCOMPARE(stored(u"SELECT updateopid FROM oa_callboard"_s).value(0, 0).toInt(), 0);
    TForm_OA_Callboard_Edit1 editor(form->ListView1, form.get());
    editor.EditMode = 1;
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    // The apostrophe would end an SQL text early if it were not escaped or bound, so the title has
    // to come back from the server unchanged.
    editor.Edit1->setText(u"新标题 O'Neil"_s);
    QCOMPARE(press(editor.BitBtn2, 0), QStringList());
    const DataSet row = stored(u"SELECT title, content, viewcnt, updateopid FROM oa_callboard"_s);
    QCOMPARE(row.value(0, 0).toString(), u"新标题 O'Neil"_s);
    QCOMPARE(row.value(0, 1).toString(), u"旧公告的内容"_s);
    // Content and view count must survive a save that changed the title alone: the count stays at
    // the 4 it was given.
    QCOMPARE(row.value(0, 2).toInt(), 4);
    QCOMPARE(row.value(0, 3).toInt(), administrator);
    // The open list must show the new title and operator without being read again.
    QCOMPARE(form->ListView1->rows()->value(0, u"title"_s).toString(), u"新标题 O'Neil"_s);
    QCOMPARE(form->ListView1->rows()->value(0, u"by_updateop"_s).toString(), Session().OperatorName);
}

void BulletinsTest::saveNewInEditModeAddsThenChangesTheAdded()
{
    addBulletin(1, u"第一条"_s);
    auto form = list();
    TForm_OA_Callboard_Edit1 editor(form->ListView1, form.get());
    editor.EditMode = 1;
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    // The editor holds bulletin 1, but BitBtn1 saves what it shows as a further bulletin. The
    // first one must stay as it was.
    editor.Edit1->setText(u"第二条"_s);
    QCOMPARE(press(editor.BitBtn1, 0), QStringList());
    // The mode stays at 1, but the editor now stands on the added bulletin; the next save with
    // BitBtn2 must change that one.
    QCOMPARE(editor.EditMode, 1);
    QCOMPARE(editor.Edit1->text(), QString()); // ready for the next bulletin
    const DataSet added = stored(u"SELECT callboardid, viewcnt FROM oa_callboard WHERE title = '第二条'"_s);
    QCOMPARE(added.rowCount(), 1);
    const int addedId = added.value(0, 0).toInt();
    QVERIFY(addedId != 1);
    QCOMPARE(form->ListView1->count(), 2);
    // The row is asked for as a source row because it is used as an index into rows(). The added
    // bulletin must be the current one, with its views starting at 0.
    const int current = form->ListView1->currentSourceRow();
    QCOMPARE(form->ListView1->rows()->value(current, u"callboardid"_s).toInt(), addedId);
    QCOMPARE(form->ListView1->rows()->value(current, u"viewcnt"_s).toInt(), 0);
    fill(editor, u"第二条改"_s, start, end, u"改过"_s);
    QCOMPARE(press(editor.BitBtn2, 0), QStringList());
    const DataSet rows = stored(u"SELECT callboardid, title FROM oa_callboard ORDER BY callboardid"_s);
    QCOMPARE(rows.rowCount(), 2);
    // Checked by id, since the count of two rows would also be right if the last save had changed
    // the first bulletin.
    QCOMPARE(stored(u"SELECT title FROM oa_callboard WHERE callboardid = 1"_s).value(0, 0).toString(), u"第一条"_s);
    QCOMPARE(stored(u"SELECT title FROM oa_callboard WHERE callboardid = ?"_s, { addedId }).value(0, 0).toString(),
        u"第二条改"_s);
}

void BulletinsTest::deleteRemovesTheBulletin()
{
    addBulletin(1, u"一"_s);
    addBulletin(2, u"二"_s);
    auto form = list();
    // The delete button works on the current row, and the freshly opened list stands on 二. That is
    // why bulletin 1 is the one left over.
    QCOMPARE(form->ListView1->rows()->value(form->ListView1->currentSourceRow(), u"title"_s).toString(), u"二"_s);
    QCOMPARE(
        ClientFixture::answeringYes([&form] { form->SpBtDelete->click(); }), QStringList { u"是否确定删除数据？"_s });
    QCOMPARE(form->ListView1->count(), 1);
    QCOMPARE(stored(u"SELECT callboardid FROM oa_callboard"_s).value(0, 0).toInt(), 1);
}

void BulletinsTest::refusedRightsShowTheirText_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("right");
    QTest::newRow("新增") << "SpBtAdd"
                          << "新增";
    QTest::newRow("修改") << "SpBtEdit"
                          << "修改";
    QTest::newRow("删除") << "SpBtDelete"
                          << "删除";
}

void BulletinsTest::refusedRightsShowTheirText()
{
    QFETCH(QString, button);
    QFETCH(QString, right);
    addBulletin(1, u"一"_s);
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(clerk, u"pw21"_s));
    auto form = list();
    QCOMPARE(form->ListView1->count(), 1);
    // The clerk holds a single code, which lets him see the list. A button he has no right for
    // must answer with one message that names the missing right; an editor or the question before
    // deleting would leave the announced message unanswered.
    QCOMPARE(press(form->findChild<QToolButton *>(button)),
        QStringList {
            u"操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在权限组->办公OA->内部公告中添加【"_s + right
            + u"】权限！"_s });
    QCOMPARE(stored(u"SELECT COUNT(*) FROM oa_callboard"_s).value(0, 0).toInt(), 1);
}

void BulletinsTest::viewerCountsEveryOpening()
{
    addBulletin(7, u"放假通知"_s, 2);
    auto form = list();
    for (int opening = 1; opening <= 2; ++opening) {
        TForm_OA_Callboard_Edit2 viewer;
        viewer.CallboardId = u"7"_s;
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        // The caption puts together the title, the name of the operator who published it and the
        // start of publication to the minute; the seconds of the stored 08:00:00 are left out.
        QCOMPARE(viewer.Panel1->text(),
            u"放假通知("_s + stored(u"SELECT name FROM aa_staff WHERE staffid = 20"_s).value(0, 0).toString()
                + u" 发布于 2026-01-01 08:00)"_s);
        QCOMPARE(viewer.Memo1->toPlainText(), u"放假通知的内容"_s);
        // The bulletin starts with 2 views, so the two openings must leave 3 and then 4.
        QCOMPARE(stored(u"SELECT viewcnt FROM oa_callboard"_s).value(0, 0).toInt(), 2 + opening);
    }
    // The list shows the new count only once it is read again.
    QCOMPARE(form->ListView1->rows()->value(0, u"viewcnt"_s).toInt(), 2);
    // Reads the list again; until then it keeps the 2 it had when it was opened.
    form->LoadBulletins();
    QCOMPARE(form->ListView1->rows()->value(0, u"viewcnt"_s).toInt(), 4);
    // A link that names no bulletin counts nothing.
    TForm_OA_Callboard_Edit2 viewer;
    // This text begins with a valid id but is not a number as a whole. It must not be taken for
    // bulletin 7: caption and count stay untouched.
    viewer.CallboardId = u"7 or 1=1"_s;
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    QCOMPARE(viewer.Panel1->text(), QString());
    QCOMPARE(stored(u"SELECT viewcnt FROM oa_callboard"_s).value(0, 0).toInt(), 4);
}

void BulletinsTest::viewsAreCountedForEveryReaderAndNothingElse()
{
    addBulletin(7, u"放假通知"_s, 2);
    m_client.reset(m_server.get());
    QVERIFY(ClientFixture::connectAndLogIn(clerk, u"pw21"_s));
    // The view count is left out on purpose, so that the rows read before and after can be
    // compared whole, including the stamp of the last update.
    const QString row = u"SELECT callboardid, title, content, startdate, enddate, opdate, opid, updatetime, updateopid "
                        "FROM oa_callboard"_s;
    const DataSet before = stored(row);
    {
        // The clerk may not change a bulletin, yet his opening of the viewer is counted.
        TForm_OA_Callboard_Edit2 viewer;
        viewer.CallboardId = u"7"_s;
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        QCOMPARE(viewer.Memo1->toPlainText(), u"放假通知的内容"_s);
    }
    QCOMPARE(stored(u"SELECT viewcnt FROM oa_callboard"_s).value(0, 0).toInt(), 3);

    // Over the wire: the count of a bulletin that is not there is refused; the count moves by one and nothing else
    // changes; the row methods still refuse him the count.
    TServerMethods1Client &proxy = *Session().ServerProxy;
    // The calls run on from the 3 left by the viewer: bulletin 8 does not exist and changes
    // nothing, the accepted call makes it 4, and the refused update must not add its 100.
    QCOMPARE(proxy.OA_CallboardViewed(8).message, u"该公告不存在！"_s);
    QCOMPARE(proxy.OA_CallboardViewed(7).message, QString());
    QVERIFY(!proxy
                 .AA_Update1({ u"oa_callboard"_s,
                     { u"viewcnt=viewcnt+100"_s, u"callboardid=7"_s, u"callboardid=0"_s, u"callboardid=7"_s } })
                 .message.isEmpty());
    QCOMPARE(stored(u"SELECT viewcnt FROM oa_callboard"_s).value(0, 0).toInt(), 4);
    QCOMPARE(stored(row).row(0), before.row(0));
}

void BulletinsTest::navigationLinkOpensTheViewer()
{
    addBulletin(9, u"消防演习"_s);
    TForm_Welcome page;
    QString shown;
    ModalAnswers answers;
    // The handler reads the id as a property, so it needs no cast to the viewer's class, and
    // closes the window so that navigate() can return.
    answers.add([&shown](QWidget *window) {
        shown = window->objectName() + u':' + window->property("CallboardId").toString();
        window->close();
    });
    // The fragment carries the id behind nbgg: nbgg9 must open bulletin 9 and count one view.
    page.navigate(QUrl(u"all.html#nbgg9"_s));
    QVERIFY(answers.allAnswered());
    QCOMPARE(shown, u"Form_OA_Callboard_Edit2:9"_s);
    QCOMPARE(stored(u"SELECT viewcnt FROM oa_callboard"_s).value(0, 0).toInt(), 1);
}

void BulletinsTest::menuCommandsOpenTheOfficeForms()
{
    // The first entry spells out std::pair because the type of the list is deduced from it; the
    // other two are converted to that type.
    for (const auto &[item, form] : { std::pair { u"N146"_s, u"Form_OA_Callboard"_s },
             { u"N71"_s, u"Form_OA_Sharedoc"_s }, { u"N280"_s, u"Form_OA_StudyItem"_s } }) {
        // Each command gets a new session and its own main window, so a form opened by the
        // previous one cannot be taken for the answer.
        m_client.reset(m_server.get());
        auto window = ClientFixture::openMainWindow(administrator);
        QVERIFY(window);
        QCOMPARE(ClientFixture::commandOpens(*window, item), form);
    }
}

void BulletinsTest::everyControlIsNamedAndFitsTheScreen()
{
    addBulletin(1, u"一"_s);
    auto form = list();
    TForm_OA_Callboard_Edit1 editor(form->ListView1, form.get());
    editor.EditMode = 1;
    TForm_OA_Callboard_Edit2 viewer;
    viewer.CallboardId = u"1"_s;
    TForm_OA_Sharedoc documents;
    // The editors receive their list form and its grid, so each is declared after the form it
    // belongs to and is destroyed first.
    TForm_OA_Sharedoc_Edit1 document(documents.DBGridEh1, &documents);
    TForm_OA_StudyItem items;
    TForm_OA_StudyItem_Edit1 item(items.ListView1, &items);
    for (QWidget *window :
        std::initializer_list<QWidget *> { form.get(), &editor, &viewer, &documents, &document, &items, &item }) {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(ClientFixture::unnamedControls(window), QStringList());
        const QSize size = window->frameGeometry().size();
        QVERIFY2(size.width() <= 1366 && size.height() <= 768, qPrintable(window->objectName()));
        // Hidden again before the next one is shown, so the windows are checked one at a time.
        window->hide();
    }
}

VELTRA_TEST_CLASS(BulletinsTest)
#include "tst_bulletins.moc"
