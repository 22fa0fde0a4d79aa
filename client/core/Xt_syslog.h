#pragma once

#include "core/QueryListForm.h"

// The operation log of the account set ("系统日志", administrators only): a paged list of the logged operations with
// a quick search, ticks, sorting, export and deletes of the ticked (or the selected) entries.
class TForm_XT_SysLog : public QueryListForm
{
    Q_OBJECT

public:
    static inline const QString caption = QStringLiteral("系统日志");

    explicit TForm_XT_SysLog(QWidget *owner = nullptr);

    QAction *N6; // 刷新
    QAction *N2; // 全选
    QAction *N3; // 全清
    QAction *N13; // 反选
    QAction *N10; // 删除
    QAction *N8; // 导出Excel

    // The key of the entry at a position of the list (its log row).
    QString entryKey(int viewRow) const;

    void N2Click();
    void N3Click();
    void N13Click();
    void N10Click();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // Deletes one entry on the server; the failure line of its bill code, empty when it was deleted.
    QString deleteEntry(int viewRow);
};
