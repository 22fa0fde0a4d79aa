#pragma once

#include "templates/RecordEditor.h"

class LookupHost;
class QLabel;
class TreeLookupHost;
class TForm_AA_Tree_Select1;

// 客户资料: one customer of the partner table on its three pages, read from the customer list view. A new customer
// gets its code from the customer numbering while 系统默认编号 is ticked and the code is empty.
class TForm_AA_Customer_Edit1 : public RecordEditor
{
    Q_OBJECT

public:
    explicit TForm_AA_Customer_Edit1(QWidget *owner);

    // The category preset of a new customer (the caller's category; 0 and empty for none).
    int DefaultTypeId = 0;
    QString DefaultTypeName;

    QCheckBox *CheckBox4; // 系统默认编号
    QLabel *LB_UpdateLog;

protected:
    bool drawsCode() const override;
    QList<std::pair<QString, QString>> stamps(int mode) const override;
    void recordLoaded(const QVariantMap &record, int mode) override;
    void setLookup(const QString &column, int id, const QString &name) override;
    QString duplicateCondition(const QVariantMap &values) const override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addLookups();

    TForm_AA_Tree_Select1 *m_typeTree;
    TreeLookupHost *m_typeHost = nullptr;
    LookupHost *m_salesmanHost = nullptr;
    LookupHost *m_areaHost = nullptr;
};

// The declaration of the customer editor's boxes (also read by the tests of its save).
DictionaryDeclaration customerEditorDeclaration();
