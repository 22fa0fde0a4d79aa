#pragma once

#include "templates/RowEditDialog.h"

#include <QVariantMap>

class ListView;
class LookupComboBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class TForm_AA_Tree_Select1;
class TreeLookupHost;

// 知识库资料: one knowledge item of the list, new (EditMode 0) or the list's current row (1). Another author's item
// is shown read-only; 保存新增 then adds a copy as the operator's own. Saves go to the server as long texts and
// are written into the list's rows.
class TForm_OA_StudyItem_Edit1 : public RowEditDialog
{
    Q_OBJECT

public:
    TForm_OA_StudyItem_Edit1(ListView *items, QWidget *owner);

    QLineEdit *Edit1; // 标题
    QComboBox *ComboBox1; // 属性: 私有 0, 共享 1
    LookupComboBox *BoxType; // 类别, dropping down the category tree
    QPlainTextEdit *Memo1; // 内容
    TForm_AA_Tree_Select1 *CategoryFrame;
    int PresetCategoryId = 0; // the category a new item starts with
    QString PresetCategoryName;
    int RecordId = 0;

    int CategoryId() const;
    // 0 empties the boxes (the preset category), 1 shows the list's current row, 2 takes the row as saved.
    void LoadRecord(int mode) override;
    bool SaveRecord(int mode) override;

protected:
    bool recordChanged() const override;
    void step(int offset) override;
    void showEvent(QShowEvent *event) override;

private:
    QVariantMap shownValues() const;
    void setWritable(bool writable);
    QString setList(const QVariantMap &shown) const;
    void writeList(int mode, const QString &now);

    ListView *m_items;
    TreeLookupHost *m_categories;
    QVariantMap m_loaded; // title, content, typeflag and studytypeid as last shown or saved
};
