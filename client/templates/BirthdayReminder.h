#pragma once

#include "core/ColumnLayout.h"

#include <QDialog>

class ListView;
class PanelStatusBar;
class QAction;
class QToolButton;

// What differs between the birthday reminders of customers and of staff.
struct BirthdayReminderDeclaration
{
    QString objectName; // e.g. "Form_AA_Customer_Birthday"
    QString caption;
    QString listName; // the list's accessible name
    QString gridName; // the operator's column layout
    QString view; // the listed view with alias "a", e.g. "v_aa_customerlist a"
    QString keyField;
    QString rowsCondition = {}; // a condition besides the birthday's; empty for none
    QString exportRight; // the rights code that both 导出 and 发送短信 need, e.g. "0101306"
    bool exportNeedsRight = true; // false: only 发送短信 asks for the right
};

// A birthday reminder: the records in use whose birthday falls from the database's today to the account set's days of
// advance notice (birthdayahead) ahead, in the operator's columns with ticks; 发送短信 to the ticked (or the
// selected) records, 导出, 刷新 (F5), 全选, 全清 and 反选 on the list's menu.
class BirthdayReminder : public QDialog
{
    Q_OBJECT

public:
    BirthdayReminder(BirthdayReminderDeclaration declaration, QWidget *owner);

    // The where text of the records of view alias "a" in use whose birthday, moved into this year or into the year
    // of the last day, falls between the database's today and `days` days ahead, both included.
    static QString birthdayCondition(int days);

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
    int SortDirection = 1;

    void LoadList();
    void SpeedButton2Click();
    void SpeedButton3Click();

protected:
    // 发送短信 to the ticked rows, or the selected row when none is ticked.
    virtual void sendMessages() = 0;
    void showEvent(QShowEvent *event) override;

private:
    void writePanels();
    QAction *popupAction(const char *name, const QString &text);

    BirthdayReminderDeclaration m_declaration;
};
