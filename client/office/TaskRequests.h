#pragma once

#include "WireRequests.h"

#include <QString>

// The operations of module 6 on a task: 0 saves it or appends a handling note, 1 moves it to audit, 2 deletes it,
// 3 passes the audit, 4 returns it to handling, 5 reverses the audit.
enum class TaskOperation { Save = 0, ToAudit = 1, Delete = 2, Pass = 3, BackToHandling = 4, Unaudit = 5 };

// The head of a task request as the logged-in operator: module 6, the operation, the head action (1 new, 2 head
// changed, 0 untouched) and the task; every operation but a save runs the state procedure.
BillMaster taskMaster(TaskOperation operation, int headAction, int taskId);

// Sends a state operation (1 to 5) on a task. The server's reply; throws when the request could not be made.
Reply sendTaskOperation(TaskOperation operation, int taskId);

// Stores a task's whole handling history. The server's reply; throws when the request could not be made.
Reply sendTaskHistory(int taskId, const QString &history);

// A multi-line box's text as the office forms store it: every line break CR LF, which a text's limit counts as two
// characters.
QString storedLines(const QString &boxText);
