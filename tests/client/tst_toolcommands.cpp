// The tools menu's commands that reach outside the program, run from the main window against a real server: the
// clock asked of a time server that does not answer (the time exchange itself is tested with the server's window), the
// desktop's calculator found on the search path, and the help menu's tip window and about box.

#include "ClientFixture.h"
#include "TestRegistry.h"
#include "core/LocalFiles.h"
#include "shell/About.h"
#include "shell/Main.h"
#include "shell/ToolCommands.h"
#include "shell/Xt_knows.h"

#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

using namespace Qt::Literals::StringLiterals;

namespace {
// A port of this machine no one listens on: taken and given back.
quint16 closedUdpPort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}
} // namespace

class ToolCommandsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void clockFailsWithoutAnAnswer();
    void calculatorFromTheSearchPath();
    void helpMenu();

private:
    std::unique_ptr<ServerProcess> m_server;
    ClientFixture m_client;
    QByteArray m_path;
};

void ToolCommandsTest::initTestCase()
{
    VELTRA_START_SERVER(m_server, ServerProcess::defaultProgram());
    ClientFixture::addAdministratorAndClerk(*m_server, 20, 21);
    m_client.reset(m_server.get());
    m_path = qgetenv("PATH");
}

void ToolCommandsTest::cleanupTestCase()
{
    qputenv("PATH", m_path);
}

void ToolCommandsTest::clockFailsWithoutAnAnswer()
{
    // 同步标准时间 where no time server listens: the operator is told, and the clock is left alone.
    auto window = ClientFixture::openMainWindow(20);
    QVERIFY(window);
    {
        QSettings config(LocalFiles::configIniPath(), QSettings::IniFormat);
        config.setValue(u"Other/TimeServer"_s, u"127.0.0.1:%1"_s.arg(closedUdpPort()));
    }
    ModalAnswers answers;
    answers.answerMessage();
    window->runCommand(u"N124"_s);
    QCOMPARE(answers.messages(), QStringList { u"同步失败！"_s });
}

void ToolCommandsTest::calculatorFromTheSearchPath()
{
    auto window = ClientFixture::openMainWindow(20);
    QVERIFY(window);
    QVERIFY(window->menuItem(u"N172"_s)->isEnabled());
    QTemporaryDir bin;
    QVERIFY(bin.isValid());
    qputenv("PATH", bin.path().toUtf8());

    // None installed: said, nothing started.
    {
        ModalAnswers answers;
        answers.answerMessage();
        window->runCommand(u"N172"_s);
        QCOMPARE(answers.messages(), QStringList { u"未找到计算器程序，请先安装一个计算器！"_s });
    }

    // One installed: started, without a word.
    const QString started = bin.filePath(u"started"_s);
    QFile calculator(bin.filePath(u"xcalc"_s));
    QVERIFY(calculator.open(QIODevice::WriteOnly));
    calculator.write(u"#!/bin/sh\necho started > '%1'\n"_s.arg(started).toUtf8());
    calculator.close();
    calculator.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ModalAnswers answers;
    window->runCommand(u"N172"_s);
    QTRY_VERIFY(QFile::exists(started));
    QVERIFY(answers.messages().isEmpty());
    qputenv("PATH", m_path);
}

void ToolCommandsTest::helpMenu()
{
    auto window = ClientFixture::openMainWindow(20);
    QVERIFY(window);
    // 每日一贴: one tip window, modeless, however often it is chosen.
    QVERIFY(window->menuItem(u"N70"_s)->isEnabled());
    window->runCommand(u"N70"_s);
    window->runCommand(u"N70"_s);
    QList<TForm_XT_Knows *> tips;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *tip = qobject_cast<TForm_XT_Knows *>(top); tip && tip->isVisible())
            tips << tip;
    }
    QCOMPARE(tips.size(), 1);
    tips.constFirst()->close();

    // 关于...: the about box, modal.
    QVERIFY(window->menuItem(u"N151"_s)->isEnabled());
    ModalAnswers answers;
    bool shown = false;
    answers.add([&](QWidget *dialog) {
        shown = qobject_cast<Client::TForm_About *>(dialog) != nullptr && dialog->windowTitle() == u"关于"_s;
        if (auto *about = qobject_cast<QDialog *>(dialog))
            about->reject();
    });
    window->runCommand(u"N151"_s);
    QVERIFY(shown);
}

VELTRA_TEST_CLASS(ToolCommandsTest)
#include "tst_toolcommands.moc"
