// The account-set manager and its dialogs, headless, on the system database of a server that was started once
// (so that it has its sample set) and then stopped.

#include "Accountconfig.h"
#include "Accountconfig_edit1.h"
#include "Accountconfig_edit3.h"
#include "Autobak.h"
#include "ErrorLog.h"
#include "ModalAnswers.h"
#include "ServerFixture.h"
#include "ServerState.h"
#include "TestRegistry.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>

using namespace Qt::Literals::StringLiterals;

namespace {
// The next modal window is a file dialog: `path` (a file, or a folder in a folder browser) is chosen in it.
ModalAnswers::Handler chooseFile(const QString &path)
{
    // The path is captured by value because the handler runs later, when the window opens, and the
    // caller's string may be gone by then. In a folder browser the path itself becomes the
    // directory; otherwise the directory and the file name are entered separately.
    return [path](QWidget *window) {
        auto *dialog = qobject_cast<QFileDialog *>(window);
        QVERIFY(dialog);
        if (dialog->fileMode() == QFileDialog::Directory) {
            dialog->setDirectory(path);
        } else {
            dialog->setDirectory(QFileInfo(path).absolutePath());
            // Typed into the file name field, as a user does.
            auto *name = dialog->findChild<QLineEdit *>(u"fileNameEdit"_s);
            QVERIFY(name);
            name->setText(QFileInfo(path).fileName());
        }
        // accept() is protected in QFileDialog, so it is called by name through the meta-object
        // system.
        QMetaObject::invokeMethod(dialog, "accept");
    };
}

// Reads the flag from the system database over its own connection, so that a check does not depend
// on what the manager has cached. The tests expect 0 for an enabled set and 1 for a disabled one.
int useflag(int sysinfoid)
{
    Database system;
    system.open(ServerState::instance().systemDatabase());
    return system.scalar(u"SELECT useflag FROM xt_sysinfo WHERE sysinfoid = ?"_s, { sysinfoid }).toInt();
}
}

// Qt Test runs the slots in the order they are declared, and they share one system database. The
// tests count on finding a single set named 试用帐套, so a test that creates further sets deletes them
// before it ends, and the renaming test puts the old name back.
class AccountConfigTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void disableEnableRename();
    void refusedWhileServiceRuns();
    void deleteAndClear();
    void backupAndRestore();
    void newAccountSet_data();
    void newAccountSet();
    void automaticBackup();
    void copyChoices();

private:
    std::unique_ptr<ServerProcess> m_server;
    QTemporaryDir m_files;
};

void AccountConfigTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    m_server->stop();
    // The dialogs take no connection of their own here: the tests and the windows meet in the
    // ServerState singleton, so it must point at this home and database before the first window is
    // made.
    ServerState::instance().homeDir = m_server->home();
    ServerState::instance().setSystemDatabase(m_server->systemDatabase());
    ErrorLog::setFolder(QDir(m_server->home()).filePath(u"ErrorLog"_s));
}

void AccountConfigTest::cleanup()
{
    // Runs after each test, also after a failed one. refusedWhileServiceRuns leaves the flag set,
    // and without this reset the next test's actions would be refused.
    ServerState::instance().setServiceRunning(false);
}

void AccountConfigTest::cleanupTestCase()
{
    m_server.reset();
}

void AccountConfigTest::disableEnableRename()
{
    TForm_AccountConfig manager;
    manager.show();
    QCOMPARE(manager.DBGridEh1->rowCount(), 1);
    QCOMPARE(manager.DBGridEh1->item(0, 0)->text(), u"试用帐套"_s);
    // Kept for the direct database checks, which look a set up by its id and not by its row in the
    // grid.
    const int id = manager.rows().constFirst().sysinfoid;

    ModalAnswers answers;
    // Message boxes block trigger() until they are closed, so the answers are queued beforehand,
    // in the order the boxes appear: first the confirmation, then the report of the result.
    answers.answerMessage(QMessageBox::Yes);
    answers.answerMessage();
    manager.N8->trigger();
    QCOMPARE(answers.messages(), (QStringList { u"是否确定停用帐套？"_s, u"该帐套已停用！"_s }));
    QCOMPARE(useflag(id), 1);
    QVERIFY(manager.rows().constFirst().disabled);
    // Disabling a disabled set asks nothing.
    manager.N8->trigger();
    // No answer was queued for the second trigger, so a box opened by it would be listed as
    // unexpected.
    QCOMPARE(answers.unexpected(), QStringList());

    // Answering No must leave the flag at 1; there is no second box to answer in that case.
    answers.answerMessage(QMessageBox::No);
    manager.N9->trigger();
    QCOMPARE(useflag(id), 1);
    answers.answerMessage(QMessageBox::Yes);
    answers.answerMessage();
    manager.N9->trigger();
    QCOMPARE(answers.messages().constLast(), u"该帐套已启用！"_s);
    QCOMPARE(useflag(id), 0);

    // An empty name changes nothing; a name is taken as typed.
    answers.add([](QWidget *window) {
        auto *input = qobject_cast<QInputDialog *>(window);
        QVERIFY(input);
        QCOMPARE(input->windowTitle(), u"修改帐套名称"_s);
        QCOMPARE(input->labelText(), u"请输入帐套名称"_s);
        // The field starts empty and does not propose the present name, so confirming at once is
        // the empty-name case.
        QCOMPARE(input->textValue(), QString());
        input->accept();
    });
    manager.N7->trigger();
    QCOMPARE(manager.DBGridEh1->item(0, 0)->text(), u"试用帐套"_s);
    answers.add([](QWidget *window) {
        auto *input = qobject_cast<QInputDialog *>(window);
        // The leading blank shows that the name is not trimmed. The quote, semicolon and dashes
        // would break a statement put together from text, so reading the same name back shows that
        // it was stored as plain data.
        input->setTextValue(u" 总店'; --"_s);
        input->accept();
    });
    manager.N7->trigger();
    QCOMPARE(manager.DBGridEh1->item(0, 0)->text(), u" 总店'; --"_s);
    QCOMPARE(AccountSetAdmin::list().constFirst().accountName, u" 总店'; --"_s);
    // Later tests look for the sample set by this name, in the grid and in the proposed backup
    // file name.
    QVERIFY(AccountSetAdmin::rename(id, u"试用帐套"_s).succeeded);
    QCOMPARE(answers.unexpected(), QStringList());
    QVERIFY(answers.allAnswered());
}

void AccountConfigTest::refusedWhileServiceRuns()
{
    TForm_AccountConfig manager;
    manager.show();
    // Only the flag is set; the server process was stopped in initTestCase. The refusal therefore
    // depends on ServerState and not on a listening service.
    ServerState::instance().setServiceRunning(true);
    ModalAnswers answers;
    // Eleven controls, buttons and menu actions alike. Wrapping them in functions lets one loop
    // queue an answer and fire the control.
    const QList<std::function<void()>> actions = { [&] { manager.SpBtAdd->click(); },
        [&] { manager.SpBtDelete->click(); }, [&] { manager.SpeedButton2->click(); },
        [&] { manager.SpeedButton3->click(); }, [&] { manager.N8->trigger(); }, [&] { manager.N4->trigger(); },
        [&] { manager.N2->trigger(); }, [&] { manager.N5->trigger(); }, [&] { manager.N7->trigger(); },
        [&] { manager.N14->trigger(); }, [&] { manager.N16->trigger(); } };
    for (const auto &action : actions) {
        answers.answerMessage();
        action();
    }
    // Builds a list that holds the same text once per action, so a control that asked something
    // else, or stayed silent, makes the comparison fail.
    QCOMPARE(answers.messages(), QStringList(actions.size(), u"当前服务已开启，请先停止服务！"_s));
    QCOMPARE(answers.unexpected(), QStringList());
    // N8 was among the triggers and would have disabled the set; the flag still being 0 shows that
    // the refusal came before the change.
    QCOMPARE(useflag(manager.rows().constFirst().sysinfoid), 0);
}

void AccountConfigTest::deleteAndClear()
{
    const ConnectionSettings system = ServerState::instance().systemDatabase();
    // Created directly, without the dialog, which newAccountSet covers. It has to exist before the
    // manager is built, whose grid is then expected to show two rows.
    QVERIFY(AccountSetAdmin::createAccountSet(u"Doomed"_s, u"待删除"_s, system.user, system.password).succeeded);
    TForm_AccountConfig manager;
    manager.show();
    QCOMPARE(manager.DBGridEh1->rowCount(), 2);
    // The new set is in the second row. Clearing and deleting act on the current row, so this line
    // keeps the sample set out of reach; the name check after the deletion confirms that the right
    // one went.
    manager.DBGridEh1->setCurrentCell(1, 0);

    ModalAnswers answers;
    answers.answerMessage(QMessageBox::Yes);
    answers.answerMessage();
    manager.N4->trigger();
    QCOMPARE(answers.messages(),
        (QStringList { u"是否确定清空该帐套业务数据？清空后将不能恢复，请谨慎操作！"_s, u"清空数据成功！"_s }));

    // No keeps the set; Yes deletes it and its row.
    answers.answerMessage(QMessageBox::No);
    manager.SpBtDelete->click();
    QCOMPARE(AccountSetAdmin::list().size(), 2);
    answers.answerMessage(QMessageBox::Yes);
    answers.answerMessage();
    manager.SpBtDelete->click();
    QCOMPARE(answers.messages().constLast(), u"删除帐套成功！"_s);
    QCOMPARE(manager.DBGridEh1->rowCount(), 1);
    QCOMPARE(manager.DBGridEh1->item(0, 0)->text(), u"试用帐套"_s);
    QCOMPARE(AccountSetAdmin::list().size(), 1);
    // With one set there is nothing to copy between.
    manager.N1->trigger();
    // N1 ran with no answer queued, so an empty list means that it opened no window.
    QCOMPARE(answers.unexpected(), QStringList());
    QVERIFY(answers.allAnswered());
}

void AccountConfigTest::backupAndRestore()
{
    TForm_AccountConfig manager;
    manager.show();
    // Backup and restore use the same file, so the restore reads what the backup has just written.
    const QString path = m_files.filePath(u"window.bak"_s);
    ModalAnswers answers;
    // Capturing by reference is enough here: the handler runs inside the click below, while path
    // is still in scope.
    answers.add([&](QWidget *window) {
        auto *dialog = qobject_cast<QFileDialog *>(window);
        QVERIFY(dialog);
        // The proposed name is the set's name and today's date.
        QVERIFY2(dialog->selectedFiles().value(0).endsWith(
                     u"试用帐套_"_s + QDate::currentDate().toString(u"yyyy-MM-dd"_s) + u".bak"_s),
            qPrintable(dialog->selectedFiles().value(0)));
        // chooseFile returns a handler; it is called at once on the window already at hand, after
        // the proposed name has been checked.
        chooseFile(path)(window);
    });
    answers.answerMessage();
    manager.SpeedButton2->click();
    QCOMPARE(answers.messages(), QStringList { u"备份成功！"_s });
    QVERIFY(QFile::exists(path));

    answers.answerMessage(QMessageBox::Yes);
    answers.add(chooseFile(path));
    answers.answerMessage();
    manager.SpeedButton3->click();
    // Skips the first message, which belongs to the backup.
    QCOMPARE(answers.messages().mid(1),
        (QStringList { u"是否确定恢复该帐套数据？数据恢复成功后将覆盖现有数据！"_s, u"数据恢复成功！"_s }));

    answers.answerMessage(QMessageBox::Yes);
    answers.answerMessage();
    manager.N14->trigger();
    QCOMPARE(answers.messages().constLast(), u"压缩成功！"_s);
    QCOMPARE(answers.unexpected(), QStringList());
}

void AccountConfigTest::newAccountSet_data()
{
    QTest::addColumn<QString>("accountName");
    QTest::addColumn<QString>("databaseName");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus"); // empty: created

    QTest::newRow("no name") << QString() << u"Acc1"_s << u"帐套名称不能为空，请重新输入！"_s << u"Edit1"_s;
    // Each refused row has one bad field and an otherwise acceptable other one, so the message and
    // the focus can come from that field alone.
    QTest::newRow("name of 51 characters")
        << QString(51, u'名') << u"Acc1"_s << u"帐套名称太长，请重新输入！"_s << u"Edit1"_s;
    // Blanks around the name do not make it a different name: it still counts as a duplicate of
    // the sample set.
    QTest::newRow("existing name with blanks around it")
        << u" 试用帐套 "_s << u"Acc1"_s << u"帐套名称重复，请重新输入！"_s << u"Edit1"_s;
    QTest::newRow("no database name") << u"分店"_s << QString() << u"数据库名称不能为空，请重新输入！"_s << u"Edit2"_s;
    QTest::newRow("database name of 51 characters")
        << u"分店"_s << QString(51, u'a') << u"数据库名称太长，请重新输入！"_s << u"Edit2"_s;
    QTest::newRow("full-width letter") << u"分店"_s << u"Ａcc"_s << u"数据库名称包含汉字或全角字符，请重新输入！"_s
                                       << u"Edit2"_s;
    QTest::newRow("path in the database name")
        << u"分店"_s << u"../x"_s << u"数据库名称只能由字母、数字和下划线组成，请重新输入！"_s << u"Edit2"_s;
    QTest::newRow("statement in the database name")
        << u"分店"_s << u"a;drop"_s << u"数据库名称只能由字母、数字和下划线组成，请重新输入！"_s << u"Edit2"_s;
    // With the row of 51 characters above, this pins the limit: 50 are accepted, 51 refused. It is
    // the one row that creates a set.
    QTest::newRow("database name of 50 characters")
        << u"分店"_s << QString(50, u'b') << u"新增帐套成功！"_s << QString();
}

void AccountConfigTest::newAccountSet()
{
    QFETCH(QString, accountName);
    QFETCH(QString, databaseName);
    QFETCH(QString, message);
    QFETCH(QString, focus);

    const qsizetype before = AccountSetAdmin::list().size();
    TForm_AccountConfig_Edit1 dialog;
    dialog.show();
    const ConnectionSettings system = ServerState::instance().systemDatabase();
    // The dialog opens with the user and password of the system database filled in, so the rows
    // need to set just the two names.
    QCOMPARE(dialog.Edit3->text(), system.user);
    QCOMPARE(dialog.MaskEdit1->text(), system.password);
    dialog.Edit1->setText(accountName);
    dialog.Edit2->setText(databaseName);
    ModalAnswers answers;
    answers.answerMessage();
    dialog.BitBtn1->click();
    QCOMPARE(answers.messages(), QStringList { message });
    QCOMPARE(answers.unexpected(), QStringList());
    // A refusal keeps the dialog open, puts the focus on the field at fault and adds no set. The
    // row ends here, since the checks below are for a created set.
    if (!focus.isEmpty()) {
        QVERIFY(dialog.isVisible());
        QVERIFY(!dialog.DataChanged);
        QCOMPARE(dialog.focusWidget()->objectName(), focus);
        QCOMPARE(AccountSetAdmin::list().size(), before);
        return;
    }
    QVERIFY(!dialog.isVisible());
    QVERIFY(dialog.DataChanged);
    const QList<AccountSetAdmin::Row> rows = AccountSetAdmin::list();
    QCOMPARE(rows.size(), before + 1);
    QCOMPARE(rows.constLast().accountName, accountName);
    // The new set is last in the list. It is deleted so that the following tests again start from
    // the sample set.
    QVERIFY(AccountSetAdmin::deleteAccountSet(rows.constLast().sysinfoid).succeeded);
}

void AccountConfigTest::automaticBackup()
{
    AccountSetAdmin::Row row = AccountSetAdmin::list().constFirst();
    // Stores midnight and an empty folder first, so that the dialog's starting values are known;
    // the row is then read again because the dialog is built from it.
    QVERIFY(AccountSetAdmin::setAutomaticBackup(row.sysinfoid, row.databaseName, QTime(0, 0), QString()).succeeded);
    row = AccountSetAdmin::list().constFirst();
    {
        // Nothing stored: midnight and no folder; confirming it unchanged calls nothing.
        TForm_Autobak dialog(row);
        dialog.show();
        QCOMPARE(dialog.DateTimePicker1->time(), QTime(0, 0));
        QCOMPARE(dialog.Edit7->text(), QString());
        // No answers are queued: confirming without a change must close the dialog without a
        // message.
        ModalAnswers answers;
        dialog.BitBtn4->click();
        QVERIFY(!dialog.isVisible());
        QVERIFY(!dialog.DataChanged);
        QCOMPARE(answers.unexpected(), QStringList());
    }
    TForm_Autobak dialog(row);
    dialog.show();
    ModalAnswers answers;
    // The dialog is expected to add a slash to the folder chosen in the browser, so the slash
    // belongs to the expected value.
    const QString folder = m_files.path() + u'/';
    // A slash and 100 letters make 101 characters, which is refused as too long; the dialog stays
    // open and is used again below.
    dialog.Edit7->setText(u"/"_s + QString(100, u'a'));
    answers.answerMessage();
    dialog.BitBtn4->click();
    QCOMPARE(answers.messages(), QStringList { u"备份路径太长，请重新输入！"_s });
    QVERIFY(dialog.isVisible());

    answers.add(chooseFile(m_files.path()));
    dialog.SpeedButton3->click();
    QCOMPARE(dialog.Edit7->text(), folder);
    dialog.DateTimePicker1->setTime(QTime(23, 15, 0));
    answers.answerMessage();
    dialog.BitBtn4->click();
    QCOMPARE(answers.messages().constLast(), u"设置成功！"_s);
    QVERIFY(dialog.DataChanged);
    // Read back from the database, since the dialog's own fields would show the new values even if
    // nothing had been stored.
    const AccountSetAdmin::Row saved = AccountSetAdmin::list().constFirst();
    QCOMPARE(saved.bakPath, folder);
    QCOMPARE(saved.byBakDate(), u"23:15:00"_s);
    QCOMPARE(answers.unexpected(), QStringList());
}

void AccountConfigTest::copyChoices()
{
    const ConnectionSettings system = ServerState::instance().systemDatabase();
    QVERIFY(AccountSetAdmin::createAccountSet(u"Second"_s, u"第二"_s, system.user, system.password).succeeded);
    QVERIFY(AccountSetAdmin::createAccountSet(u"Third"_s, u"第三"_s, system.user, system.password).succeeded);
    const QList<AccountSetAdmin::Row> rows = AccountSetAdmin::list();
    // The third set is disabled so that the check below can tell whether the dialog leaves
    // disabled sets out.
    QVERIFY(AccountSetAdmin::setDisabled(rows.constLast().sysinfoid, true).succeeded);

    TForm_AccountConfig_Edit3 dialog;
    dialog.show();
    // The empty item and the enabled sets; nothing chosen.
    QCOMPARE(dialog.ComboBox2->count(), rows.size());
    QCOMPARE(dialog.ComboBox2->itemText(0), QString());
    // An empty item exists at index 0, yet the box starts at -1, with no item selected at all.
    QCOMPARE(dialog.ComboBox2->currentIndex(), -1);
    ModalAnswers answers;
    // Each click gets one check further: no source, no target, source equal to target, then the
    // confirmation. ComboBox2 holds the source and ComboBox1 the target. Index 1 in both is the
    // same set, index 2 a different one.
    answers.answerMessage();
    dialog.BitBtn1->click();
    dialog.ComboBox2->setCurrentIndex(1);
    answers.answerMessage();
    dialog.BitBtn1->click();
    dialog.ComboBox1->setCurrentIndex(1);
    answers.answerMessage();
    dialog.BitBtn1->click();
    dialog.ComboBox1->setCurrentIndex(2);
    answers.answerMessage(QMessageBox::No);
    dialog.BitBtn1->click();
    QCOMPARE(answers.messages(),
        (QStringList { u"源帐套不能为空，请重新选择！"_s, u"目标帐套不能为空，请重新选择！"_s,
            u"源帐套和目标帐套不能相同，请重新选择！"_s,
            u"是否确定复制帐套基础数据？复制前，系统将自动【清空目标帐套】的【所有数据】！"_s }));
    QVERIFY(dialog.isVisible());
    answers.answerMessage(QMessageBox::Yes);
    answers.answerMessage();
    dialog.BitBtn1->click();
    QCOMPARE(answers.messages().constLast(), u"复制帐套基础数据成功！"_s);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(answers.unexpected(), QStringList());
    // Starts at 1 to keep the sample set, which is first. The list was read before the copy, but
    // the ids in it still hold.
    for (int i = 1; i < rows.size(); ++i)
        QVERIFY(AccountSetAdmin::deleteAccountSet(rows.at(i).sysinfoid).succeeded);
}

VELTRA_TEST_CLASS(AccountConfigTest)
#include "tst_accountconfig.moc"
