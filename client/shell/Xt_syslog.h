#pragma once

#include <QWidget>

class PanelStatusBar;
class QAction;
class QLineEdit;
class QMenu;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// The operation log of the account set ("系统日志", administrators only): a paged list of the logged operations with
// a quick search, ticks, sorting, export and deletes of the ticked (or the selected) entries.
class TForm_XT_SysLog : public QWidget
{
    Q_OBJECT

public:
    static inline const QString caption = QStringLiteral("系统日志");

    explicit TForm_XT_SysLog(QWidget *owner = nullptr);

    QLineEdit *Edit1; // search text
    QToolButton *SpeedButton3; // 查询
    QToolButton *SpBtClose;
    QTreeWidget *ListView1;
    PanelStatusBar *StatusBar1;
    QToolButton *SpBtFirst;
    QToolButton *SpBtPrior;
    QToolButton *SpBtNext;
    QToolButton *SpBtLast;
    QToolButton *SpBtAll;
    QMenu *AutoResfreshPop1;
    QAction *N6; // 刷新
    QAction *N2; // 全选
    QAction *N3; // 全清
    QAction *N13; // 反选
    QAction *N10; // 删除
    QAction *N8; // 导出Excel

    int CurrentPage = 1;
    int PagingMode = 1; // 1 one page, 0 all rows
    int PageCount = 0;
    QString WhereText;
    int CurrentRow = 0;
    int TickedCount = 0;
    int SortColumn = 0;
    int SortDirection = 1;

    // The key of a list entry (its log row).
    static QString entryKey(const QTreeWidgetItem *entry);

    void LoadPage();
    void SpeedButton3Click(); // search
    void SpBtFirstClick();
    void SpBtPriorClick();
    void SpBtNextClick();
    void SpBtLastClick();
    void SpBtAllClick();
    void N2Click();
    void N3Click();
    void N13Click();
    void N10Click();
    void ListView1ColumnClick(int column);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void selectItem(QTreeWidgetItem *entry);
    void itemChanged(QTreeWidgetItem *entry, int column);
    void selectFirst();
    void setAllTicks(int mode); // 0 clear, 1 tick, 2 switch
    void paintRows();
    void writeRowPanels();
    void closeForm();

    bool m_shown = false;
    bool m_filling = false;
};

// Joins the operation log to the main menu's command.
void registerSysLogForm();
