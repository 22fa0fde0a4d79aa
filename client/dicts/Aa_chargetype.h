#pragma once

#include "templates/DictionaryList.h"
#include "templates/RecordEditor.h"

// "结算方式" (menu 基础数据): the ways bills are paid, each with an optional default money account; 自动审核入账
// books a payment to that account at once and so needs one.
DictionaryDeclaration chargeTypeDictionary();

class TForm_AA_Chargetype_Edit1 : public RecordEditor
{
    Q_OBJECT

public:
    explicit TForm_AA_Chargetype_Edit1(QWidget *owner = nullptr) : RecordEditor(chargeTypeDictionary(), owner) { }

protected:
    bool checkRecord(int mode) override;
    void recordLoaded(const QVariantMap &record, int mode) override;
};

class TForm_AA_Chargetype : public DictionaryList
{
    Q_OBJECT

public:
    explicit TForm_AA_Chargetype(QWidget *owner = nullptr) : DictionaryList(chargeTypeDictionary(), owner) { }

protected:
    RecordEditor *makeEditor() override { return new TForm_AA_Chargetype_Edit1(this); }
};
