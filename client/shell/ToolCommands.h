#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The commands of the tools menu that reach outside the program: the clock set from a time server (SNTP) and the
// desktop's calculator. They join the command registry as "StandardTime" and "Calculator".
namespace ToolCommands {
void registerAll();

// The time server of config.ini ([Other] TimeServer, "host[:port]"), a public pool by default.
QString timeServer();
// "同步标准时间": "同步成功！" or "同步失败！".
void synchroniseClock(QWidget *owner);

// The calculators tried, in order, on the search path.
QStringList calculatorPrograms();
// "计算器": starts the first calculator found; says so when there is none.
void startCalculator(QWidget *owner);
}
