#pragma once

#include <QDialog>

class ListView;
class QPlainTextEdit;
class QToolButton;

// 内部公告: every bulletin, current or not, newest first, with the text of the chosen one beside the list. 新增,
// 修改 and 删除 each behind its right; the editor works on this list's rows.
class TForm_OA_Callboard : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_OA_Callboard(QWidget *owner = nullptr);

    QToolButton *SpBtAdd;
    QToolButton *SpBtEdit;
    QToolButton *SpBtDelete;
    QToolButton *SpBtClose;
    ListView *ListView1;
    QPlainTextEdit *Memo1; // the chosen bulletin's text

    // Reads every bulletin; a failed read leaves the list as it was.
    void LoadBulletins();
    void SpBtAddClick();
    void SpBtEditClick();
    void SpBtDeleteClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void openEditor(int mode);
    void showContent();
};

// An office list in the main window's MDI area: Esc and its 退出 button close it (its window, when it has one).
void closeOnEscape(QWidget *form, QToolButton *exit);

// The bulletin list's look: every even row light blue, the chosen cell dark blue with white text.
void paintBulletinRows(ListView *list);
