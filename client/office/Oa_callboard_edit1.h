#pragma once

#include "templates/RowEditDialog.h"

#include "WireReplies.h"

#include <QComboBox>
#include <QDateTime>

#include <optional>

class ListView;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

// The moment a bulletin's date field holds, whether the data set keeps it as a date-time or as its text.
QDateTime bulletinMoment(const QVariant &value);
// The moment as "yyyy-mm-dd hh:mm:ss", empty for none: the office lists' date-time columns.
QString momentText(const QVariant &value);

// Whether a save's reply says saved; else the server's refusal is shown (a failed call was shown already) and
// the focus goes to `focus`.
bool savedReply(const std::optional<KeyReply> &reply, QWidget *focus);

// Writes a saved record into its list: into the current row, or (`added`) into a new row at the end, which then
// becomes the current one.
void writeListRow(ListView *list, bool added, const QVariantMap &values);
// The list's current row moved by `offset` rows (-1 the previous, 1 the next), staying at its ends.
void stepListRow(ListView *list, int offset);

// A combo box holding a date-time text: dropping it down picks one with the date-time picker, and a text that is
// no date-time is emptied when the box is left.
class DateTimeCombo : public QComboBox
{
    Q_OBJECT

public:
    explicit DateTimeCombo(QWidget *parent = nullptr);

    void showPopup() override;

protected:
    void focusOutEvent(QFocusEvent *event) override;
};

// 公告资料: one bulletin of the bulletin list, new (EditMode 0) or the list's current row (1). Saves go to the
// server as long texts and are then written into the list's rows.
class TForm_OA_Callboard_Edit1 : public RowEditDialog
{
    Q_OBJECT

public:
    TForm_OA_Callboard_Edit1(ListView *bulletins, QWidget *owner);

    QLineEdit *Edit1; // 标题
    DateTimeCombo *StartOrder; // 起始时间
    DateTimeCombo *EndOrder; // 截止时间
    QPlainTextEdit *Memo1; // 内容
    QLabel *LB_UpdateLog; // who changed the bulletin last, and when
    int RecordId = 0; // the bulletin on screen, 0 for a new one

    // 0 empties the boxes, 1 shows the list's current row, 2 takes the row as saved.
    void LoadRecord(int mode) override;
    // 0 saves the boxes as a new bulletin, 1 into the current one; true when saved or when nothing changed.
    bool SaveRecord(int mode) override;

protected:
    bool recordChanged() const override;
    void step(int offset) override;

private:
    QStringList shownValues() const;
    bool checkBoxes();
    void writeList(int mode, const QString &now);

    ListView *m_bulletins;
    QStringList m_loaded; // title, content, start and end as last shown or saved
};
