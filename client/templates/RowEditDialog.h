#pragma once

#include <QDialog>
#include <QList>

#include <utility>

class QFormLayout;

class QPushButton;
class QToolButton;
class QVBoxLayout;

// A dialog that edits the rows of a list one at a time: 保存新增 saves the boxes as a new row, 保存退出 saves in the
// current mode and closes, 取消退出 closes without the change question, which Esc and the close box ask when the row
// changed. With steps, 前一记录/后一记录 move to the list's neighbouring rows. An instance gives how it loads, saves
// and compares its row, and places buttonColumn() in its layout.
class RowEditDialog : public QDialog
{
    Q_OBJECT

public:
    int EditMode = 0; // 0 a new row, 1 the current row
    bool Cancelled = false; // set when leaving must not ask

    QToolButton *SpeedButton1 = nullptr; // 前一记录, with steps
    QToolButton *SpeedButton2 = nullptr; // 后一记录, with steps
    QPushButton *BitBtn1; // 保存新增
    QPushButton *BitBtn2; // 保存退出
    QPushButton *BitBtn3; // 取消退出

    // 0 empties the boxes for a new row, 1 shows the current row, 2 takes the row as saved.
    virtual void LoadRecord(int mode) = 0;
    // 0 saves the boxes as a new row, 1 into the current row; true when saved or when nothing changed.
    virtual bool SaveRecord(int mode) = 0;
    // The change question "当前数据已更改，是否保存？"; true when the dialog may leave the row.
    virtual bool CanLeaveRecord();
    // Esc and the close box: only when the change question lets the dialog leave.
    void reject() override;

protected:
    RowEditDialog(QWidget *owner, bool steps);

    // True when the boxes differ from the row as loaded.
    virtual bool recordChanged() const = 0;
    // 前一记录 (-1) and 后一记录 (1), with steps.
    virtual void step(int offset);
    // The boxes under their captions ("标题" shows as "标题："), each named for the screen reader by its caption.
    static QFormLayout *labelledRows(const QList<std::pair<QString, QWidget *>> &rows);
    // The buttons one under the other, named for the screen reader, for the instance's layout.
    QVBoxLayout *buttonColumn() const;
    // A first showing loads the row of the mode (EditMode 0 a new row, else the current one).
    void showEvent(QShowEvent *event) override;
};
