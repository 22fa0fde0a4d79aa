#pragma once

#include "core/ColumnLayout.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class ListView;

// "表格列配置": the operator builds his column layout of one grid from the grid's available columns, restores the
// default or copies his saved layout to other operators. Each line shows the system caption, the caption the list
// shows and the width, and carries the field name and the alignment.
class TForm_XT_GridConfig : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_XT_GridConfig(QWidget *owner = nullptr);

    QString GridName; // set by the caller before showing
    bool Saved = false; // a new layout was saved

    // Lines: system caption, the list's caption, width; each carries the field name and the alignment.
    ListView *ListView1; // available columns
    ListView *ListView2; // chosen columns, in order
    QLabel *Label4;
    QLabel *Label7;
    QLabel *Label1; // the layout's state
    QToolButton *SpeedButton1;
    QToolButton *SpeedButton2;
    QToolButton *SpeedButton3;
    QToolButton *SpeedButton4;
    QToolButton *SpeedButton6;
    QToolButton *SpeedButton7;
    QLineEdit *Edit2; // caption of the chosen line
    QLineEdit *Edit1; // width of the chosen line
    QPushButton *BitBtn1;
    QPushButton *BitBtn3;

    static const QString DefaultState;
    static const QString CustomState;

    // The chosen lines as layout rows, numbered 0, 1, 2, ... in list order.
    ColumnLayout ChosenColumns() const;

    void AddClick();
    void RemoveClick();
    void MoveClick(int step);
    // The line at `line` of one of the lists dragged and dropped on one of them at a row.
    void DropLine(ListView *source, int line, ListView *target, int row);
    // The field name of a line of a list.
    static QString fieldOf(const ListView *list, int line);
    bool SaveClick();
    void RestoreClick();
    void CopyClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fill(ListView *list, const ColumnLayout &layout);
    void insertChosen(int line, int row);
    void moveChosen(int from, int to);
    void chosenChanged();
    void captionEdited(const QString &text);
    void widthEdited(const QString &text);
    void refresh();

    bool m_loaded = false;
    bool m_showing = false; // the edits are being filled from the chosen line
};
