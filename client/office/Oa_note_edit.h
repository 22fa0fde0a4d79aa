#pragma once

#include "templates/RowEditDialog.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class TForm_OA_Note;

// "记事本" editor: one note at a time on the current row of the notes list. 保存新增 always stores a new note;
// another's shared note shows read-only, and 保存新增 then stores its inputs as the operator's own note.
class TForm_OA_Note_Edit : public RowEditDialog
{
    Q_OBJECT

public:
    explicit TForm_OA_Note_Edit(TForm_OA_Note *list);

    int RecordId = 0; // the note shown, 0 for a new one

    QLineEdit *Edit1; // 标题
    QComboBox *ComboBox1; // 属性: 私有 0, 共享 1
    QPlainTextEdit *Memo1; // 内容

    void LoadRecord(int mode) override;
    bool SaveRecord(int mode) override;

protected:
    bool recordChanged() const override;
    void step(int offset) override;
    void showEvent(QShowEvent *event) override;

private:
    int chosenFlag() const;
    bool refuse(const QString &message, QWidget *focus);
    void setEditable(bool editable);

    TForm_OA_Note *m_list;
    QString m_title;
    QString m_content;
    int m_flag = 0;
};
