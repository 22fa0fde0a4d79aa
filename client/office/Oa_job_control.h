#pragma once

#include "office/TaskList.h"

// 事务处理: the tasks in handling (state 0). 追加处理 puts a note, stamped with the operator and the time, before
// the selected task's history; 转入审核 hands the chosen tasks on to the audit list; 删除 deletes them.
class TForm_OA_Job_Control : public TaskList
{
    Q_OBJECT

public:
    explicit TForm_OA_Job_Control(QWidget *owner = nullptr);

    QToolButton *BitBtn1; // 追加处理
    QToolButton *BitBtn2; // 转入审核
    QToolButton *BitBtn3; // 删除

    // 追加处理 on the selected task; nothing is sent for an empty, blank or cancelled note.
    void BitBtn1Click();
    // The note the operator types (input box 输入处理信息), trimmed; empty when cancelled.
    QString askNote();
};
