#pragma once

#include "core/ColumnLayout.h"

#include <QDialog>

class ListView;
class PanelStatusBar;
class QAction;
class QToolButton;

// The where text of the records of view alias "a" in use (id above 1) whose birthday, moved into this year or into
// the year of the last day, falls between the database's today and `days` days ahead, both included.
QString birthdayCondition(int days);

// 客户生日提醒: the customers in use whose birthday falls within the account set's days of advance notice
// (birthdayahead), in one list with ticks; 发送短信 to the ticked (or the selected) customers and 导出, behind the
// customer directory's export right.
class TForm_AA_Customer_Birthday : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_AA_Customer_Birthday(QWidget *owner = nullptr);

    QToolButton *SpeedButton3; // 发送短信
    QToolButton *SpeedButton2; // 导出
    QToolButton *SpBtClose;
    ListView *ListView1;
    PanelStatusBar *StatusBar1;
    QAction *N6; // 刷新
    QAction *N16; // 全选
    QAction *N18; // 全清
    QAction *N4; // 反选

    QString FieldList;
    QString WhereText;
    ColumnLayout ColumnSlots;
    int CurrentRow = 0;
    int TickedCount = 0;
    int SortColumn = 0;
    int SortDirection = 1;

    void LoadColumns();
    void LoadList();
    void SpeedButton2Click();
    void SpeedButton3Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void writePanels();
    bool allowed() const;
    QAction *popupAction(const char *name, const QString &text);
};
