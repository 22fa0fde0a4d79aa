#pragma once

#include "AccountSetAdmin.h"

#include <QDialog>

class QAction;
class QFileDialog;
class QFrame;
class QMenu;
class QPushButton;
class QTableWidget;

// The account-set manager: the rows of xt_sysinfo and, for the set in the current row, deleting, disabling,
// enabling, renaming, clearing, copying base data, the automatic backup, backup, restore, compression and
// attaching. Opened from the main window while the service is stopped; every action is refused while it runs.
class TForm_AccountConfig : public QDialog
{
    Q_OBJECT
public:
    explicit TForm_AccountConfig(QWidget *parent = nullptr);

    // The rows as last loaded, in the grid's order.
    const QList<AccountSetAdmin::Row> &rows() const { return m_rows; }

    QFrame *Panel1;
    QPushButton *SpBtAdd;
    QPushButton *SpBtDelete;
    QPushButton *SpeedButton2;
    QPushButton *SpeedButton3;
    QPushButton *SpeedButton1;
    QTableWidget *DBGridEh1;
    QMenu *PopupMenu1;
    QAction *N8;
    QAction *N9;
    QAction *N5;
    QAction *N14;
    QAction *N16;
    QAction *N7;
    QAction *N1;
    QAction *N4;
    QAction *N2;
    QFileDialog *SaveDialog1;
    QFileDialog *OpenDialog1;

    // Reloads the list: the first row becomes the current one.
    void FormShow();

    void SpBtAddClick();
    void SpBtDeleteClick();
    void N8Click();
    void N9Click();
    void N7Click();
    void N4Click();
    void N2Click();
    void N1Click();
    void N5Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void N14Click();
    void N16Click();

private:
    void ClearAccountData(int iFlag);
    void showRow(int index);
    // The current row, or nothing with an empty list; refuses (with its message) while the service runs.
    const AccountSetAdmin::Row *currentRow();
    bool refusedWhileRunning();
    void setDisabled(bool disabled, const QString &question, const QString &done);

    QList<AccountSetAdmin::Row> m_rows;
};
