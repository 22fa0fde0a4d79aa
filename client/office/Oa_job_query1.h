#pragma once

#include "office/TaskList.h"

// 事务查询: the tasks of every state by period (today's when it opens) and quick search. 反审核 reverses the audit
// of the chosen ended tasks and reads them again; 导出Excel exports the rows shown.
class TForm_OA_Job_Query1 : public TaskList
{
    Q_OBJECT

public:
    explicit TForm_OA_Job_Query1(QWidget *owner = nullptr);

    QAction *N8; // 反审核
    QAction *N11; // 导出Excel
};
