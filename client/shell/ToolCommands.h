#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The commands of the tools menu that reach outside the program: the clock set from a time server (SNTP) and the
// desktop's calculator. They join the command registry as "StandardTime" and "Calculator".
namespace ToolCommands {
void registerAll();

// The time server of config.ini ([Time] Server, Port), a public pool by default.
QString timeServer();
quint16 timeServerPort();
// The current time as the time server has it, asked once over SNTP and corrected by half the round trip; nothing
// when it does not answer within `timeoutMs`, answers what is no answer to this request, or names no time.
std::optional<QDateTime> askTimeServer(const QString &host, quint16 port, int timeoutMs);
// Sets the computer's clock; false when the system refuses (the program lacks the right to set it).
bool setSystemClock(const QDateTime &time);
// "同步标准时间": "同步成功！" or "同步失败！".
void synchroniseClock(QWidget *owner);

// The calculators tried, in order, on the search path.
QStringList calculatorPrograms();
// "计算器": starts the first calculator found; says so when there is none.
void startCalculator(QWidget *owner);
}
