// Shared documents against a real server: uploads with their stored name, type and size, downloads into the
// client's Tmp folder by share targets and rights, changes and deletes by the uploader only, and the editor's checks.

#include "ClientFixture.h"
#include "ModalAnswers.h"
#include "TestRegistry.h"
#include "core/ClientSession.h"
#include "kit/DataSetModel.h"
#include "kit/ListView.h"
#include "office/Oa_sharedoc.h"
#include "office/Oa_sharedoc_edit1.h"
#include "office/OfficeForms.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {
// logIn builds the password from the staff number, so 20 signs in with "pw20".
constexpr int documentAdministrator = 20; // 张三
constexpr int documentClerk = 21; // 李四
constexpr int colleague = 22; // 赵六

// Runs an action, answering each message box it shows with `button`; the messages.
QStringList documentAnswers(
    const std::function<void()> &action, int messages = 1, QMessageBox::StandardButton button = QMessageBox::Ok)
{
    // The answers are queued before the action runs, because a modal box keeps the click from
    // returning until something answers it.
    ModalAnswers answers;
    for (int i = 0; i < messages; ++i)
        answers.answerMessage(button);
    action();
    // A box that never appears within 5 s gives the single entry "unanswered", which equals no
    // expected refusal and is not an empty list, so comparisons against either fail.
    if (!QTest::qWaitFor([&answers] { return answers.allAnswered(); }, messages == 0 ? 100 : 5000))
        return { u"unanswered"_s };
    return answers.messages();
}
} // namespace

// One server serves the whole class, while init empties oa_sharedoc and logs the administrator in
// again before each test and each data row. Tests therefore start with no documents and may count
// rows exactly. Most of them upload through the real editor, then press the list's buttons and
// compare messages, files in the client's folder and rows read from the server.
class SharedDocumentsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void uploadStoresNameTypeAndSize();
    void sameNameUploadsKeepTheirOwnFiles();
    void downloadFollowsTargetsAndRights_data();
    void downloadFollowsTargetsAndRights();
    void programsOpenOnlyAfterConfirmation();
    void missingStoredCopyDoesNothing();
    void onlyTheUploaderChangesAndDeletes();
    void changeSendsOnlyChangedTexts();
    void editorChecksBeforeSending_data();
    void editorChecksBeforeSending();

private:
    void logIn(int staff);
    QString writeFile(const QString &name, const QByteArray &bytes);
    // Uploads a file through the editor on the list; the new document's key.
    int upload(TForm_OA_Sharedoc &list, const QString &path, const QString &targets = {});
    std::unique_ptr<TForm_OA_Sharedoc> list(QStringList *opened);
    DataSet stored(const QString &sql, const QVariantList &bindings = {})
    {
        return ClientFixture::stored(*m_server, sql, bindings);
    }

    // Members are destroyed in reverse order, so the client fixture goes before the server process
    // it was reset with.
    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
    QTemporaryDir m_files;
};

void SharedDocumentsTest::initTestCase()
{
    // This runs once, so staff and grants stay in place for all tests. A test that changed them
    // would affect those after it, since init clears only the documents.
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    ClientFixture::addAdministratorAndClerk(*m_server, documentAdministrator, documentClerk);
    ClientFixture::addOperator(*m_server, colleague, u"赵六"_s);
    // The clerk may browse and upload but not download; the colleague may browse, upload and download.
    ClientFixture::grant(*m_server, 30, documentClerk, { u"2101102"_s, u"2101103"_s, u"2101104"_s, u"2101105"_s });
    // Only the colleague gets 2101109; the clerk, who lacks it, is the reader expected to be
    // refused for a missing right in the download table.
    ClientFixture::grant(*m_server, 31, colleague, { u"2101102"_s, u"2101103"_s, u"2101109"_s });
    registerOfficeForms();
}

void SharedDocumentsTest::init()
{
    ClientFixture::exec(*m_server, u"DELETE FROM oa_sharedoc"_s);
    logIn(documentAdministrator);
}

void SharedDocumentsTest::logIn(int staff)
{
    // The client is reset first, so this can also be called in the middle of a test to change
    // users.
    m_client.reset(m_server.get());
    // A failed login is recorded as a test failure, but QVERIFY returns from this helper only, and
    // a test that called it runs on.
    QVERIFY(ClientFixture::connectAndLogIn(staff, u"pw%1"_s.arg(staff)));
}

QString SharedDocumentsTest::writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = m_files.filePath(name);
    // The file is closed when the function returns, so its bytes are flushed before a caller
    // uploads it. Writing to a name used before replaces the old contents.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qWarning("the file was not written");
    return path;
}

std::unique_ptr<TForm_OA_Sharedoc> SharedDocumentsTest::list(QStringList *opened)
{
    auto form = ClientFixture::shownForm<TForm_OA_Sharedoc>();
    // Downloads record their path here instead of starting a program. The form keeps the bare
    // pointer, so the list must outlive it; callers declare `opened` before the form.
    form->OpenFile = [opened](const QString &path) { opened->append(path); };
    return form;
}

int SharedDocumentsTest::upload(TForm_OA_Sharedoc &list, const QString &path, const QString &targets)
{
    TForm_OA_Sharedoc_Edit1 editor(list.DBGridEh1, &list);
    // This stands in for the file dialog: the click on SpeedButton1 below gets the given path
    // without anyone choosing it.
    editor.ChooseFile = [path](QWidget *) { return path; };
    editor.show();
    if (!QTest::qWaitForWindowExposed(&editor))
        qWarning("the editor was not shown");
    editor.SpeedButton1->click();
    editor.Edit1->setText(u"计划"_s);
    editor.Edit2->setText(targets);
    // A successful upload shows no message. Any entry in the result means failure and gives 0,
    // which the callers' checks for a key above 0 turn into a failed test.
    if (!documentAnswers([&editor] { editor.BitBtn1->click(); }, 0).isEmpty())
        return 0;
    return editor.RecordId;
}

void SharedDocumentsTest::uploadStoresNameTypeAndSize()
{
    QStringList opened;
    auto form = list(&opened);
    // 1500 bytes are 1500 / 1024 = 1.46 KiB, expected below as the whole number "1K".
    const QByteArray bytes(1500, 'p');
    const int id = upload(*form, writeFile(u"Plan.doc"_s, bytes));
    QVERIFY(id > 0);
    const DataSet row = stored(
        u"SELECT filename, filetype, filesize, sharename, opid FROM oa_sharedoc WHERE sharedocid = ?"_s, { id });
    QCOMPARE(row.rowCount(), 1);
    // The name is stored in upper case and the type keeps its dot, so downloads have to be looked
    // up as PLAN.DOC, not Plan.doc.
    QCOMPARE(row.value(0, 0).toString(), u"PLAN.DOC"_s);
    QCOMPARE(row.value(0, 1).toString(), u".DOC"_s);
    QCOMPARE(row.value(0, 2).toString(), u"1K"_s);
    QCOMPARE(row.value(0, 3).toString(), u"计划"_s);
    QCOMPARE(row.value(0, 4).toInt(), documentAdministrator);
    // The list shows the new document without reading again.
    QCOMPARE(form->DBGridEh1->count(), 1);
    QCOMPARE(form->DBGridEh1->rows()->value(0, u"filename"_s).toString(), u"PLAN.DOC"_s);
    form->DBGridEh1->setCurrentRow(0);
    form->SpBtDownload->click();
    const QString path = TForm_OA_Sharedoc::downloadPath(u"PLAN.DOC"_s);
    QCOMPARE(opened, QStringList { path });
    QVERIFY(path.startsWith(Session().ExeDir));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), bytes);
    // The downloaded copy must carry no execute permission for owner, group or others.
    QVERIFY(!(file.permissions() & (QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther)));
}

void SharedDocumentsTest::sameNameUploadsKeepTheirOwnFiles()
{
    QStringList opened;
    auto form = list(&opened);
    const int first = upload(*form, writeFile(u"a.txt"_s, "first"));
    // The second a.txt needs its own folder, as writeFile would overwrite the first one in
    // m_files.
    QTemporaryDir other;
    const QString second = other.filePath(u"a.txt"_s);
    QFile file(second);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("second");
    // Closing flushes the bytes; otherwise the upload could read an empty file.
    file.close();
    QVERIFY(upload(*form, second) > first);
    form->LoadDocuments();
    for (const QByteArray &expected : { QByteArray("second"), QByteArray("first") }) {
        // After the reload the newest document is expected on top: row 0 is "second", row 1 is
        // "first".
        form->DBGridEh1->setCurrentRow(expected == "second" ? 0 : 1);
        form->SpBtDownload->click();
        // Both documents download to the same A.TXT, so the later one must replace the earlier
        // completely. Fetching the 5 bytes of "first" after the 6 of "second" would show "firstd"
        // if the old file were not cut off.
        QFile downloaded(TForm_OA_Sharedoc::downloadPath(u"A.TXT"_s));
        QVERIFY(downloaded.open(QIODevice::ReadOnly));
        QCOMPARE(downloaded.readAll(), expected);
    }
}

void SharedDocumentsTest::downloadFollowsTargetsAndRights_data()
{
    QTest::addColumn<int>("uploader");
    QTest::addColumn<QString>("targets");
    QTest::addColumn<int>("reader");
    QTest::addColumn<QString>("refusal");
    const QString noRight
        = u"操作被阻止！\r\n原因：您没有此项权限！\r\n建议：请联系管理员在权限组->办公OA->共享文档中添加【导出】权限！"_s;
    QTest::newRow("no targets: anyone with the right") << documentAdministrator << "" << colleague << "";
    QTest::newRow("one of the picked targets") << documentAdministrator << "李四、赵六" << colleague << "";
    // Whole names only: a name that contains the reader's is another colleague's.
    QTest::newRow("a name within another's")
        << documentAdministrator << "赵六一" << colleague << "该文档您没有查看权限！";
    QTest::newRow("not among the targets") << documentAdministrator << "李四" << colleague << "该文档您没有查看权限！";
    // Having uploaded the document gives no exemption from its targets; the next row shows that
    // the administrator has one.
    QTest::newRow("uploader not among his own targets") << colleague << "李四" << colleague << "该文档您没有查看权限！";
    QTest::newRow("administrator past the targets") << colleague << "李四" << documentAdministrator << "";
    // The targets are empty here, so the missing right alone causes the refusal.
    QTest::newRow("targeted but without the right") << documentAdministrator << "" << documentClerk << noRight;
}

void SharedDocumentsTest::downloadFollowsTargetsAndRights()
{
    QFETCH(int, uploader);
    QFETCH(QString, targets);
    QFETCH(int, reader);
    QFETCH(QString, refusal);
    QStringList opened;
    logIn(uploader);
    {
        // The uploader's form is destroyed at the end of this block, before the login changes to
        // the reader.
        auto form = list(&opened);
        QVERIFY(upload(*form, writeFile(u"Memo.txt"_s, "memo"), targets) > 0);
    }
    // Data rows share the download folder, so a copy left by an earlier permitted row would make
    // the existence check at the end fail for a refused one.
    QFile::remove(TForm_OA_Sharedoc::downloadPath(u"MEMO.TXT"_s));
    logIn(reader);
    auto form = list(&opened);
    // The document is listed even for readers who may not download it; the refusal comes only with
    // the click.
    QCOMPARE(form->DBGridEh1->count(), 1);
    const QStringList messages = documentAnswers([&form] { form->SpBtDownload->click(); }, refusal.isEmpty() ? 0 : 1);
    QCOMPARE(messages, refusal.isEmpty() ? QStringList() : QStringList { refusal });
    QCOMPARE(opened.size(), refusal.isEmpty() ? 1 : 0);
    QCOMPARE(QFile::exists(TForm_OA_Sharedoc::downloadPath(u"MEMO.TXT"_s)), refusal.isEmpty());
}

void SharedDocumentsTest::programsOpenOnlyAfterConfirmation()
{
    QStringList opened;
    auto form = list(&opened);
    QVERIFY(upload(*form, writeFile(u"setup.sh"_s, "#!/bin/sh\necho hi\n")) > 0);
    form->DBGridEh1->setCurrentRow(0);
    // Answering No still leaves the downloaded file in place; only opening it is held back.
    QCOMPARE(documentAnswers([&form] { form->SpBtDownload->click(); }, 1, QMessageBox::No).size(), 1);
    QVERIFY(opened.isEmpty());
    QFile file(TForm_OA_Sharedoc::downloadPath(u"SETUP.SH"_s));
    QVERIFY(file.exists());
    QVERIFY(!(file.permissions() & (QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther)));
    documentAnswers([&form] { form->SpBtDownload->click(); }, 1, QMessageBox::Yes);
    // One entry in total proves that Yes opened the file and the earlier No did not.
    QCOMPARE(opened.size(), 1);
}

void SharedDocumentsTest::missingStoredCopyDoesNothing()
{
    // The row is inserted directly, without an upload, so the server has a record but no file
    // behind it. The download must then end without a message, an opened file or an empty
    // GONE.TXT.
    ClientFixture::exec(*m_server,
        u"INSERT INTO oa_sharedoc (sharedocid, sharename, shareuser, remark, filename, filetype, filesize, opid, "
        "opdate) VALUES (5, '旧', '', '', 'GONE.TXT', '.TXT', '0K', ?, '2026-01-01 08:00:00')"_s,
        { documentAdministrator });
    QStringList opened;
    auto form = list(&opened);
    QCOMPARE(documentAnswers([&form] { form->SpBtDownload->click(); }, 0), QStringList());
    QVERIFY(opened.isEmpty());
    QVERIFY(!QFile::exists(TForm_OA_Sharedoc::downloadPath(u"GONE.TXT"_s)));
}

void SharedDocumentsTest::onlyTheUploaderChangesAndDeletes()
{
    QStringList opened;
    {
        auto form = list(&opened);
        QVERIFY(upload(*form, writeFile(u"own.txt"_s, "own")) > 0);
    }
    logIn(documentClerk);
    auto form = list(&opened);
    QCOMPARE(
        documentAnswers([&form] { form->SpBtEdit->click(); }), QStringList { u"该文档不是由您上传，不能修改！"_s });
    QCOMPARE(
        documentAnswers([&form] { form->SpBtDelete->click(); }), QStringList { u"该文档不是由您上传，不能删除！"_s });
    // Both refusals must leave the row on the server, not just show their text.
    QCOMPARE(stored(u"SELECT COUNT(*) FROM oa_sharedoc"_s).value(0, 0).toInt(), 1);
    // The uploader deletes his own, file and all.
    logIn(documentAdministrator);
    auto own = list(&opened);
    QCOMPARE(
        ClientFixture::answeringYes([&own] { own->SpBtDelete->click(); }), QStringList { u"是否确定删除数据？"_s });
    QCOMPARE(own->DBGridEh1->count(), 0);
    QCOMPARE(stored(u"SELECT COUNT(*) FROM oa_sharedoc"_s).value(0, 0).toInt(), 0);
}

void SharedDocumentsTest::changeSendsOnlyChangedTexts()
{
    QStringList opened;
    auto form = list(&opened);
    const int id = upload(*form, writeFile(u"notes.txt"_s, "notes"));
    QVERIFY(id > 0);
    // The remark changes behind the list's back, so the grid still holds the old empty one. An
    // editor that sent all its fields would write that stale value over the server's.
    ClientFixture::exec(*m_server, u"UPDATE oa_sharedoc SET remark = '服务器' WHERE sharedocid = ?"_s, { id });
    TForm_OA_Sharedoc_Edit1 editor(form->DBGridEh1, form.get());
    editor.EditMode = 1;
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    // In change mode the file itself is fixed: its box is read-only and the choose button is
    // disabled.
    QVERIFY(editor.Edit3->isReadOnly());
    QVERIFY(!editor.SpeedButton1->isEnabled());
    // Unchanged: closes without a request, so the server's remark stays.
    QCOMPARE(documentAnswers([&editor] { editor.BitBtn1->click(); }, 0), QStringList());
    QVERIFY(!editor.isVisible());
    QCOMPARE(stored(u"SELECT remark FROM oa_sharedoc"_s).value(0, 0).toString(), u"服务器"_s);
    TForm_OA_Sharedoc_Edit1 change(form->DBGridEh1, form.get());
    change.EditMode = 1;
    change.show();
    QVERIFY(QTest::qWaitForWindowExposed(&change));
    // The apostrophe must arrive unaltered; it would end the literal early in an SQL statement
    // pasted together from text.
    change.Edit2->setText(u"O'Neil"_s);
    QCOMPARE(documentAnswers([&change] { change.BitBtn1->click(); }, 0), QStringList());
    const DataSet row = stored(u"SELECT shareuser, remark, filename FROM oa_sharedoc"_s);
    QCOMPARE(row.value(0, 0).toString(), u"O'Neil"_s);
    // Only the targets were edited, so the remark set on the server must survive this save too.
    QCOMPARE(row.value(0, 1).toString(), u"服务器"_s);
    QCOMPARE(row.value(0, 2).toString(), u"NOTES.TXT"_s);
}

void SharedDocumentsTest::editorChecksBeforeSending_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("share name") << "Edit1" << QString(51, u'名') << "共享名称太长，请重新输入！";
    QTest::newRow("targets") << "Edit2" << QString(501, u'人') << "共享对象太长，请重新输入！";
    QTest::newRow("remark") << "Edit4" << QString(101, u'注') << "备注太长，请重新输入！";
    QTest::newRow("no file") << "Edit3"
                             << "/no/such/file.txt"
                             << "文档不存在，请重新选择！";
    // "typed", "long" and "large" are not entered as text; editorChecksBeforeSending uses them to
    // select a prepared file.
    QTest::newRow("typed path") << "Edit3"
                                << "typed"
                                << "保存失败！";
    QTest::newRow("long file name") << "Edit3"
                                    << "long"
                                    << "共享的文件名称太长，请修改文件名称！";
    // The server's limit, 20 MiB unless its settings say otherwise, refused with the server's text.
    QTest::newRow("file over the limit") << "Edit3"
                                         << "large"
                                         << "文件太大，不能超过20 MiB！";
}

void SharedDocumentsTest::editorChecksBeforeSending()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, refusal);
    QStringList opened;
    auto form = list(&opened);
    TForm_OA_Sharedoc_Edit1 editor(form->DBGridEh1, form.get());
    // The large file has 20 * 1024 * 1024 + 1 = 20971521 bytes, one more than 20 MiB. The long
    // name is 47 letters plus ".txt", 51 characters.
    const QString chosen = text == u"large"_s
        ? writeFile(u"large.bin"_s, QByteArray(20 * 1024 * 1024 + 1, 'x'))
        : writeFile(text == u"long"_s ? QString(47, u'x') + u".txt"_s : u"ok.txt"_s, "ok");
    editor.ChooseFile = [chosen](QWidget *) { return chosen; };
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    // A file is chosen in every row first, so that the text rows fail on their own box and not for
    // want of a file.
    editor.SpeedButton1->click();
    // The typed path names a file that exists but did not come from ChooseFile, and saving is
    // still expected to fail. The long and large rows keep the chosen file; the others write their
    // text into the box found by its object name.
    if (text == u"typed"_s)
        editor.Edit3->setText(writeFile(u"typed.txt"_s, "typed"));
    else if (text != u"long"_s && text != u"large"_s)
        editor.findChild<QLineEdit *>(box)->setText(text);
    QCOMPARE(documentAnswers([&editor] { editor.BitBtn1->click(); }), QStringList { refusal });
    // A refusal keeps the editor open with its input and stores no row.
    QVERIFY(editor.isVisible());
    QCOMPARE(stored(u"SELECT COUNT(*) FROM oa_sharedoc"_s).value(0, 0).toInt(), 0);
}

VELTRA_TEST_CLASS(SharedDocumentsTest)
#include "tst_shareddocuments.moc"
