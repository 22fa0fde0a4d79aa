#pragma once

#include "core/ColumnLayout.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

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

    QTreeWidget *ListView1; // available columns
    QTreeWidget *ListView2; // chosen columns, in order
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
    // A line dragged from one of the lists and dropped on one of them at a row.
    void DropLine(QTreeWidget *source, QTreeWidgetItem *line, QTreeWidget *target, int row);
    bool SaveClick();
    void RestoreClick();
    void CopyClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fill(QTreeWidget *list, const ColumnLayout &layout);
    void insertChosen(const QTreeWidgetItem *line, int row);
    void chosenChanged();
    void captionEdited(const QString &text);
    void widthEdited(const QString &text);
    void refresh();

    bool m_loaded = false;
    bool m_showing = false; // the edits are being filled from the chosen line
};
