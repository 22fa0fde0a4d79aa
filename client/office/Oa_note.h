#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QVariantMap>

class ListView;
class QTextEdit;
class QToolButton;

// How a note's text pane looks: background, font, text colour, size and styles, from a note's stored values
// (0 colours, an empty or unknown font and sizes 0 and 9 standing for the default).
struct NoteStyle
{
    QColor background;
    QFont font;
    QColor text;

    static NoteStyle ofRow(const QVariantMap &row);
};

// The background of a note in the default style: red 236, green 233, blue 216.
inline constexpr int standardNoteBackground = 14215660;

// A colour as the notes store it: red in the low byte, then green, then blue.
int storedColour(const QColor &colour);
QColor shownColour(int stored, const QColor &standard);

// "记事本": the operator's notes and the notes others share (属性 私有 or 共享), the current note's text in its own
// style, and 新增, 修改, 删除 and 设置样式 (字体样式, 背景颜色) on the operator's own notes.
class TForm_OA_Note : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_OA_Note(QWidget *owner = nullptr);

    QToolButton *BtnNew; // 新增
    QToolButton *BtnEdit; // 修改
    QToolButton *BtnDelete; // 删除
    QToolButton *BtnStyle; // 设置样式
    QToolButton *BtnExit; // 退出
    ListView *DBGridEh1;
    QTextEdit *DBMemo1; // the current note's text

    void LoadNotes();
    void NewNote();
    void EditNote();
    void DeleteNote();
    // Stores a chosen font of the current own note: only what differs from the row; nothing when nothing does.
    void SetFont(const QFont &font, const QColor &colour);
    void SetBackground(const QColor &colour);
    // The current row's values by field (empty when none).
    QVariantMap currentNote() const;
    // Whether the current note is the operator's; else the refusal ending in `action` (修改, 删除, 设置) is shown.
    bool ownCurrent(const QString &action);
    // Writes a saved note into the list: into the current row, or appended and made current.
    void putNote(const QVariantMap &values, bool append);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showPane();
    void chooseFont();
    void chooseBackground();
    bool updateNote(const QString &setList);
    QString ownNoteCondition() const;

    bool m_started = false;
};
