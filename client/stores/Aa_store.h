#pragma once

#include "templates/DictionaryList.h"
#include "templates/RecordEditor.h"

class QLabel;

// "仓库目录" and "仓库资料": company warehouses and staff members' own stores, each of good or of waste stock. The
// stock kind (属性1) is chosen once, on a new store; the store kind (属性2) may change later.
DictionaryDeclaration storeDictionary();

class TForm_AA_Store_Edit1 : public RecordEditor
{
    Q_OBJECT

public:
    explicit TForm_AA_Store_Edit1(QWidget *owner = nullptr);

    QLabel *Label6; // the stock kind is kept once saved

protected:
    // A saved store keeps its stock kind: 属性1 takes a choice on a new store only.
    void recordLoaded(const QVariantMap &record, int mode) override;
    // Enter in 助记码 skips the locked 属性1 and 属性2 of a saved store.
    bool eventFilter(QObject *watched, QEvent *event) override;
};

class TForm_AA_Store : public DictionaryList
{
    Q_OBJECT

public:
    explicit TForm_AA_Store(QWidget *owner = nullptr) : DictionaryList(storeDictionary(), owner) { }

protected:
    RecordEditor *makeEditor() override { return new TForm_AA_Store_Edit1(this); }
};
