#pragma once

#include "templates/DictionaryList.h"
#include "templates/RecordEditor.h"

class QComboBox;

// "发送策略": the business events (发送时机) and the short-message template each one names, kept for whatever sends
// the messages outside the program; nothing here acts on them.
DictionaryDeclaration smsRuleDictionary();

// "修改策略": one rule; the event is chosen from the four events the rules know.
class TForm_OA_SmsRule_Edit1 : public RecordEditor
{
    Q_OBJECT

public:
    explicit TForm_OA_SmsRule_Edit1(QWidget *owner = nullptr);

    // The events offered after the empty first entry.
    static const QStringList events;

    QComboBox *ComboBox2; // 发送时机

protected:
    // A new rule saved disabled stores 1 (a change of the flag stores -1 or 0).
    std::optional<KeyReply> callInsert(
        const QStringList &columns, const QStringList &values, const QVariantMap &typed) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

class TForm_OA_SmsRule : public DictionaryList
{
    Q_OBJECT

public:
    explicit TForm_OA_SmsRule(QWidget *owner = nullptr) : DictionaryList(smsRuleDictionary(), owner) { }

protected:
    // 全部删除 empties the table.
    QString deleteAllCondition() const override { return {}; }
    RecordEditor *makeEditor() override { return new TForm_OA_SmsRule_Edit1(this); }
};
