#pragma once

#include "office/TaskRequests.h"
#include "templates/BillList.h"

class QPlainTextEdit;
class QTextEdit;

// What a task list differs in: its form and caption (also its grid's name), the state it lists (-1: every state,
// by the period box) and whether it shows the selected task's content and history.
struct TaskListShape
{
    QString objectName;
    QString caption;
    int state = -1;
    bool detailPanes = true;
};

// A task list: the bill list over v_oa_jobdetail in the operator's layout of its grid, ticked, with the tasks'
// seventeen quick-search modes, 操作日志 (log 19), no advanced query, printing or column editor, and the task's
// content (Memo1) beside its handling history (RichEdit1, each note's text blue and bold, its stamp grey) under the
// list. Every row carries billcode, billtype, jobdetailid, content and result, whatever the layout shows.
class TaskList : public BillList
{
    Q_OBJECT

public:
    TaskList(BillListDeclaration declaration, QWidget *owner);

    QPlainTextEdit *Memo1 = nullptr; // 事务内容
    QTextEdit *RichEdit1 = nullptr; // 处理过程

    // A state operation over the chosen tasks as a row of the action table.
    BillAction operation(TaskOperation operation, const QString &objectName, const QString &caption,
        const QString &right, ActionPlace place = ActionPlace::Button);

protected:
    QString tabHtml(const BillTab &tab, int sourceRow) const override;
    std::optional<DataSet> fetchRows(
        int pagingMode, int page, const QString &where, const std::optional<PageBound> &bound) override;
    ConditionDialog *makeConditionDialog() override { return nullptr; }
    // Shows the selected task's content, or none.
    void showContent();

private:
    void buildDetailPanes();
};

// The declaration of a task list of this shape.
BillListDeclaration taskListDeclaration(const TaskListShape &shape);
// The quick-search modes of the task lists; the last is 显示全部.
QList<SearchMode> taskSearchModes();
// A handling history as rich text: the text of each note blue and bold, from its first "(" on grey; a line without
// "(" as it is.
QString taskHistoryHtml(const QString &history);
