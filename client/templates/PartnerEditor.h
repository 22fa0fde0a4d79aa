#pragma once

#include "templates/LoggedRecordEditor.h"

class LookupHost;
class TreeLookupHost;
class TForm_AA_Tree_Select1;

// What differs between the editors of a row of the partner table.
struct PartnerEditorOptions
{
    QString typeColumn; // the category column, e.g. "customertypeid"
    QString typeTable; // the category tree's table, e.g. "aa_customertype"
    QString startFlag; // the flag a new record starts ticked, e.g. "visit"
    QString insertFlag = {}; // a flag every insert sets, e.g. "customer"; empty for none
};

// The editor of one row of the partner table (aa_company), numbered and logged: 应收款/应付款/往来余款 are
// read-only, a double click on the address box picks an address, and the category, salesman and area boxes look up
// their entries through the category tree and the staff and area lists.
class PartnerEditor : public LoggedRecordEditor
{
    Q_OBJECT

public:
    PartnerEditor(const DictionaryDeclaration &declaration, PartnerEditorOptions options, QWidget *owner);

protected:
    QList<std::pair<QString, QString>> stamps(int mode) const override;
    void setLookup(const QString &column, int id, const QString &name) override;
    QString duplicateCondition(const QVariantMap &values) const override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void addLookups();
    QString typeNameColumn() const;

    PartnerEditorOptions m_options;
    TForm_AA_Tree_Select1 *m_typeTree;
    TreeLookupHost *m_typeHost = nullptr;
    LookupHost *m_salesmanHost = nullptr;
    LookupHost *m_areaHost = nullptr;
};
