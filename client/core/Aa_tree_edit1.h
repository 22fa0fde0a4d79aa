#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QGridLayout;

// "分类资料": adds categories under one parent or changes one category (name and code) of a category table
// through the server, which places new categories in the tree. Stays open after an insert for the next one.
class TForm_AA_Tree_Edit1 : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_AA_Tree_Edit1(QWidget *owner = nullptr);

    int EditMode = 0; // 0 add beside, 1 add under, 2 change NodeId
    int NodeId = 0;
    int ParentId = -1;
    QString TableName;
    QString KeyField;
    bool Saved = false;

    QLineEdit *EdtName;
    QLineEdit *EdtCode;
    QPushButton *BtnSaveNew;
    QPushButton *BtnSaveExit;
    QPushButton *BtnCancel;

    // The texts of the category being changed, before the dialog is shown.
    void setTexts(const QString &name, const QString &code);

    void SaveNewClick();
    void SaveExitClick();
    void CancelClick();
    // Validates and sends the entry; true when it was saved (or had nothing to save).
    bool SaveNode();
    // Asks whether to save a changed entry; true when the dialog may close.
    bool AskSaveOnClose();

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // The boxes after the code box, in the order Enter walks them.
    virtual QList<QLineEdit *> extraBoxes() const { return {}; }
    // Figures of an existing category loaded into the boxes.
    virtual void loadExtra() { }
    // Figures back to their start.
    virtual void clearExtra() { }
    // The boxes' figures remembered as saved.
    virtual void rememberExtra() { }
    virtual bool extraChanged() const { return false; }
    // Texts appended to an insert's value list.
    virtual QStringList extraValues() const { return {}; }
    // Assignments of the changed figures for an update.
    virtual QStringList extraAssignments() const { return {}; }

    QGridLayout *m_boxes;

private:
    void focusAfter(QLineEdit *box);
    bool changed() const;
    QPushButton *closeButton() const;
    QString sendInsert(const QString &name, const QString &spell, const QString &code);
    QString sendUpdate(const QString &name, const QString &spell, const QString &code);

    bool m_cancelled = false;
    bool m_shown = false;
    QString m_oldName;
    QString m_oldCode;
};
