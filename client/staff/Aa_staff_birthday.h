#pragma once

#include "core/ColumnLayout.h"

#include <QDialog>

class ListView;
class PanelStatusBar;
class QAction;
class QMenu;
class QToolButton;

// 员工生日提醒: the staff in service whose birthday falls from today to N days ahead (N the account set's
// "birthdayahead"), counted on the database's clock, in the operator's columns; ticked or selected members get a
// short message, and the list can be exported.
class TForm_AA_Staff_Birthday : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_AA_Staff_Birthday(QWidget *owner = nullptr);

    QToolButton *SpeedButton3; // 发送短信
    QToolButton *SpeedButton2; // 导出
    QToolButton *SpBtClose;
    ListView *ListView1;
    PanelStatusBar *StatusBar1;
    QMenu *PopupMenu1;
    QAction *N6; // 刷新
    QAction *N16; // 全选
    QAction *N18; // 全清
    QAction *N4; // 反选

    ColumnLayout ColumnFields;
    QString FieldList;
    QString SearchCondition;
    int SortDirection = 1;

    // The where text of the birthdays from today to `days` ahead.
    static QString birthdayCondition(int days);
    void LoadList();
    void SpeedButton3Click();
    // Ticks every row (1), none (0) or inverts the ticks (-1).
    void tickAll(int how);
    int TickCount() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void writePanels();
    int daysAhead() const;
};
