#pragma once

#include "templates/RecordEditor.h"

class LookupHost;

// "补贴资料": one mileage band; the manufacturer is looked up among the manufacturers in use by name, code or spell
// code. Nothing more is checked: neither the order of the two mileages nor overlapping bands.
class TForm_AA_RoadSubsidy_Edit1 : public RecordEditor
{
    Q_OBJECT

public:
    explicit TForm_AA_RoadSubsidy_Edit1(const DictionaryDeclaration &declaration, QWidget *owner);

protected:
    bool checkRecord(int mode) override;
    QString duplicateCondition(const QVariantMap &values) const override;

private:
    LookupHost *m_providerHost;
};
