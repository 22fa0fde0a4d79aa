#pragma once

#include "templates/DictionaryList.h"
#include "templates/RecordEditor.h"

// "短信模板": named texts with placeholders that the bill short messages fill and the sending rules name.
DictionaryDeclaration smsTemplateDictionary();

// The values of a new template or rule: a disabled flag (useflag) is stored as 1, as every new disabled row.
QStringList disabledStoredAsOne(const QStringList &columns, const QStringList &values);

// "修改模板": one template; a button for each placeholder puts it into the text at the cursor.
class TForm_OA_SmsCase_Edit1 : public RecordEditor
{
    Q_OBJECT

public:
    explicit TForm_OA_SmsCase_Edit1(QWidget *owner = nullptr);

    // The placeholders, in the order of their buttons SpeedButton3 to SpeedButton16.
    static const QStringList placeholders;

protected:
    // A new template saved disabled stores 1 (a change of the flag stores -1 or 0).
    std::optional<KeyReply> callInsert(
        const QStringList &columns, const QStringList &values, const QVariantMap &typed) override;
};

class TForm_OA_SmsCase : public DictionaryList
{
    Q_OBJECT

public:
    explicit TForm_OA_SmsCase(QWidget *owner = nullptr) : DictionaryList(smsTemplateDictionary(), owner) { }

protected:
    // 全部删除 empties the table.
    QString deleteAllCondition() const override { return {}; }
    RecordEditor *makeEditor() override { return new TForm_OA_SmsCase_Edit1(this); }
};
