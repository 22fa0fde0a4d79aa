#pragma once

#include <QDialog>

class ListView;
class QToolButton;

// "操作日志": who did what to one bill and when, read from the server's operation log; read-only.
class TForm_AA_OperatorLog : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_AA_OperatorLog(QWidget *owner = nullptr);

    int BillId = 0;
    int LogKind = 0;
    int SortColumn = 0;
    int SortState = 1;

    ListView *ListView1;
    QToolButton *ToolButton1; // 导出
    QToolButton *ToolButton2; // 退出

    // Sorts by a column's text, ignoring case; every call flips the direction.
    void ColumnClick(int column);
    // "导出" after its file dialog: the list as a spreadsheet file.
    void ExportTo(const QString &path);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void load();

    bool m_loaded = false;
};
