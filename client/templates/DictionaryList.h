#pragma once

#include "templates/Dictionary.h"

#include <QDialog>

class ListView;
class QAction;
class QMenu;
class QSplitter;
class QToolButton;
class RecordEditor;

// The list of a small dictionary: the whole table in one list, 新增, 修改, 删除, 退出 and, on the list's menu,
// 刷新 (F5), 全部删除 and 导出Excel; each action behind its right. An instance gives a DictionaryDeclaration and, where
// it differs, overrides loadCondition() (which rows) and makeEditor() (its own RecordEditor).
class DictionaryList : public QDialog
{
    Q_OBJECT

public:
    DictionaryList(DictionaryDeclaration declaration, QWidget *owner = nullptr);

    const DictionaryDeclaration &declaration() const { return m_declaration; }

    QToolButton *SpBtAdd;
    QToolButton *SpBtEdit;
    QToolButton *SpBtDelete;
    QToolButton *SpBtClose;
    ListView *ListView1;
    QMenu *PopupMenu1;
    QAction *N6; // 刷新
    QAction *N4; // 全部删除
    QAction *N8; // 导出Excel

    int SortColumn = 0;
    int SortDirection = 1; // flipped by every header click; the first click sorts a text column Z to A

    void LoadList();
    void SpBtAddClick();
    void SpBtEditClick();
    void SpBtDeleteClick();
    void N4Click();
    void N8Click();
    void ListView1ColumnClick(int column);

    // An editor on this list, new (mode 0) or on the selected row (1), not yet shown.
    RecordEditor *openEditor(int mode);
    // "导出Excel" after its file dialog.
    bool exportTo(const QString &path);

protected:
    virtual QString loadCondition() const { return {}; }
    // The refusal of 删除 on a row the list keeps (empty: it may go), after the right is tested.
    virtual QString deleteRefusal(int) const { return {}; }
    // The condition of 全部删除 (every row of the table), and the rows it takes from the list once done (all).
    virtual QString deleteAllCondition() const;
    virtual void removeDeletedRows();
    // Lists another dictionary of the same columns in this list (a form that switches between kinds).
    void setDeclaration(DictionaryDeclaration declaration) { m_declaration = std::move(declaration); }
    virtual RecordEditor *makeEditor();
    // Puts a panel (a tree that chooses the rows) at the left of the list.
    void addSidePanel(QWidget *panel);
    void showEvent(QShowEvent *event) override;

private:
    void declareList();
    void fitToColumns();
    bool deleteWhere(const QString &question, const QString &condition);

    DictionaryDeclaration m_declaration;
    QSplitter *m_body;
};
