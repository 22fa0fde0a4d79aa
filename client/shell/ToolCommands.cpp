/*
 * Supplies two named commands for the command registry: one sets the clock from a configured time
 * server, the other starts a desktop calculator.
 */
#include "shell/ToolCommands.h"

#include "MessageBoxes.h"
#include "StandardTime.h"
#include "core/LocalFiles.h"
#include "shell/FormRegistry.h"

#include <QApplication>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

void ToolCommands::registerAll()
{
    if (!FormRegistry::hasCommand(u"StandardTime"_s))
        FormRegistry::addCommand(u"StandardTime"_s, synchroniseClock);
    if (!FormRegistry::hasCommand(u"Calculator"_s))
        FormRegistry::addCommand(u"Calculator"_s, startCalculator);
}

QString ToolCommands::timeServer()
{
    const QSettings config(LocalFiles::configIniPath(), QSettings::IniFormat);
    // A missing key and a value of blanks both end up empty after trimming and give the default
    // server.
    const QString server = config.value(u"Other/TimeServer"_s).toString().trimmed();
    return server.isEmpty() ? u"pool.ntp.org"_s : server;
}

void ToolCommands::synchroniseClock(QWidget *owner)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool set = SyncStandardTime(timeServer());
    // Qt stacks override cursors, so each set needs its restore; it comes before the message box,
    // which then shows the normal cursor.
    QApplication::restoreOverrideCursor();
    MessageBoxes::information(owner, set ? u"同步成功！"_s : u"同步失败！"_s);
}

QStringList ToolCommands::calculatorPrograms()
{
    return { u"gnome-calculator"_s, u"kcalc"_s, u"mate-calc"_s, u"galculator"_s, u"qalculate-gtk"_s, u"xcalc"_s };
}

void ToolCommands::startCalculator(QWidget *owner)
{
    for (const QString &program : calculatorPrograms()) {
        // A program that is found but does not start does not end the search; the next name is
        // tried.
        const QString path = QStandardPaths::findExecutable(program);
        if (!path.isEmpty() && QProcess::startDetached(path, {}))
            return;
    }
    MessageBoxes::information(owner, u"未找到计算器程序，请先安装一个计算器！"_s);
}
