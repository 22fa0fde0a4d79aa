#pragma once

#include "templates/DictionaryList.h"

// "厂商里程补贴" (menu 往来单位): the mileage bands of every manufacturer, each from a start to an end mileage with its
// subsidy and commission, edited in "补贴资料".
DictionaryDeclaration roadSubsidyDictionary();

class TForm_AA_RoadSubsidy : public DictionaryList
{
    Q_OBJECT

public:
    explicit TForm_AA_RoadSubsidy(QWidget *owner = nullptr) : DictionaryList(roadSubsidyDictionary(), owner) { }

protected:
    RecordEditor *makeEditor() override;
};
