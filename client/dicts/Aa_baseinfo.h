#pragma once

#include "templates/DictionaryList.h"
#include "templates/RecordEditor.h"

class TreeView;

// One list of the system dictionary: its tree caption, table, key, the label of its entries and, for the stock in
// and out types that share one table, the direction (typeflag) of its rows.
struct DictionaryKind
{
    QString caption;
    QString table;
    QString key;
    QString label;
    int direction = -1; // -1: the table holds this kind alone
};

// The fifteen lists, in the tree's order.
const QList<DictionaryKind> &dictionaryKinds();
DictionaryDeclaration kindDictionary(const DictionaryKind &kind);

// The editor of one kind's rows, captioned with its label. The commission roles the system keeps open read-only.
class TForm_AA_BaseInfo_Edit1 : public RecordEditor
{
    Q_OBJECT

public:
    TForm_AA_BaseInfo_Edit1(const DictionaryKind &kind, QWidget *owner);

protected:
    QString duplicateCondition(const QVariantMap &values) const override;
    QList<std::pair<QString, QString>> stamps(int mode) const override;
    void recordLoaded(const QVariantMap &record, int mode) override;

private:
    void lockSystemRow(bool locked);

    DictionaryKind m_kind;
};

// "系统字典" (menu 基础数据): the fifteen small lists the business forms choose from; a tree at the left chooses the
// list shown.
class TForm_AA_BaseInfo : public DictionaryList
{
    Q_OBJECT

public:
    explicit TForm_AA_BaseInfo(QWidget *owner = nullptr);

    TreeView *TreeView1;
    DictionaryKind Kind;

    void TreeView1Click();

protected:
    QString loadCondition() const override;
    RecordEditor *makeEditor() override;
    QString deleteRefusal(int sourceRow) const override;
    QString deleteAllCondition() const override;
    void removeDeletedRows() override;
    void showEvent(QShowEvent *event) override;

private:
    bool keepsSystemRows() const;
    bool isSystemRow(int sourceRow) const;
};
