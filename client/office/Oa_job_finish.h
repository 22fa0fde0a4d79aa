#pragma once

#include "office/TaskList.h"

// 事务审核: the tasks awaiting audit (state 1). 审核通过 ends the chosen tasks, 返回处理 gives them back to
// handling; both need the audit right, without which the list is for reading only.
class TForm_OA_Job_Finish : public TaskList
{
    Q_OBJECT

public:
    explicit TForm_OA_Job_Finish(QWidget *owner = nullptr);

    QToolButton *BitBtn2; // 审核通过
    QAction *N5; // 返回处理
};
