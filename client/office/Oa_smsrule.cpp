/*
 * Declares the sending rules, which pair an event with a message template, and builds their
 * editor. The base editor knows the event as the text of a name box; here that box is hidden and a
 * combo box takes its place in the layout. Two connections keep both in step, so loading and
 * saving still go through the name box. An event filter leads Enter from the event to the template
 * and on to the buttons.
 */
#include "office/Oa_smsrule.h"

#include "FormParts.h"
#include "office/Oa_smscase.h"

#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;
using Kind = EditorField::Kind;

const QStringList TForm_OA_SmsRule_Edit1::events = { u"销售出库审核"_s, u"配送登记"_s, u"安装登记"_s, u"维修登记"_s };

DictionaryDeclaration smsRuleDictionary()
{
    EditorField event { u"Edit1"_s, u"发送时机"_s, u"name"_s, Kind::Name };
    EditorField spellCode {
        .objectName = u"Edit2"_s, .label = u"助记码"_s, .field = u"namecode"_s, .kind = Kind::SpellCode, .hidden = true
    };
    EditorField smsTemplate { u"ComboBox1"_s, u"短信模板"_s, u"smscaseid"_s, Kind::Choice };
    smsTemplate.choicesFrom = u"oa_smscase"_s;
    smsTemplate.choiceKey = u"smscaseid"_s;
    smsTemplate.choiceOrder = u"name asc"_s;
    // Disabled templates are not offered for a rule.
    smsTemplate.choiceCondition = u"useflag=0"_s;
    smsTemplate.emptyIsNull = true;
    smsTemplate.insertOnlyWhenSet = true;
    EditorField disabled { u"CheckBox1"_s, u"停用标志"_s, u"useflag"_s, Kind::Flag };
    disabled.insertOnlyWhenSet = true;
    // by_smscase is for display in the list only; the insert and update columns carry the key
    // smscaseid instead.
    return { .listName = u"Form_OA_SmsRule"_s,
        .editorName = u"Form_OA_SmsRule_Edit1"_s,
        .listCaption = u"发送策略"_s,
        .editorCaption = u"修改策略"_s,
        .table = u"oa_smsrule"_s,
        .rightsRow = u"21017"_s,
        .layout = RowLayout({ { u"发送时机"_s, u"name"_s, 160 }, { u"短信模板"_s, u"by_smscase"_s, 160 } },
            u"smsruleid"_s, { u"useflag"_s, u"smscaseid"_s }),
        .fields = { event, spellCode, smsTemplate, disabled },
        .insertColumns = { u"name"_s, u"namecode"_s, u"smscaseid"_s, u"useflag"_s },
        .updateColumns = { u"name"_s, u"namecode"_s, u"smscaseid"_s, u"useflag"_s },
        .duplicateCaption = u"发送时机"_s,
        .recordView = u"v_oa_smsrule"_s,
        .listFrom = u"v_oa_smsrule"_s,
        .emptyName = u"发送时机不能为空！"_s,
        .listMinimum = { 347, 300 } };
}

TForm_OA_SmsRule_Edit1::TForm_OA_SmsRule_Edit1(QWidget *owner) : RecordEditor(smsRuleDictionary(), owner)
{
    // The event is a choice of the four texts; the name box behind it holds the chosen text for the save.
    ComboBox2 = named(new QComboBox(this), u"ComboBox2"_s);
    ComboBox2->setAccessibleName(u"发送时机"_s);
    // The empty entry takes index 0, so the events follow from 1: 安装登记 is 3.
    ComboBox2->addItems(QStringList { QString() } + events);
    QLineEdit *name = edit(u"name"_s);
    boxLayout()->replaceWidget(name, ComboBox2);
    name->hide();
    // Focus set on the hidden box by its field name lands on the combo box.
    name->setFocusProxy(ComboBox2);
    // Choosing an event writes the name box, whose signal then selects the index already current,
    // and the exchange ends there.
    connect(ComboBox2, &QComboBox::currentTextChanged, name, [name](const QString &text) {
        if (name->text() != text)
            name->setText(text);
    });
    // findText gives -1 for a text outside the list, which leaves the combo box without a
    // selection.
    connect(name, &QLineEdit::textChanged, ComboBox2,
        [this](const QString &text) { ComboBox2->setCurrentIndex(ComboBox2->findText(text)); });
    ComboBox2->setCurrentIndex(0);
    choice(u"smscaseid"_s)->installEventFilter(this);
    ComboBox2->installEventFilter(this);
    setTabOrder(ComboBox2, choice(u"smscaseid"_s));
}

std::optional<KeyReply> TForm_OA_SmsRule_Edit1::callInsert(
    const QStringList &columns, const QStringList &values, const QVariantMap &typed)
{
    return RecordEditor::callInsert(columns, disabledStoredAsOne(columns, values), typed);
}

bool TForm_OA_SmsRule_Edit1::eventFilter(QObject *watched, QEvent *event)
{
    // The type is tested first because the casts are valid for key events only.
    const bool enter = event->type() == QEvent::KeyPress
        && (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return
            || static_cast<QKeyEvent *>(event)->key() == Qt::Key_Enter);
    if (enter && watched == ComboBox2) {
        choice(u"smscaseid"_s)->setFocus();
        return true;
    }
    // Focus goes to the first enabled button of BitBtn1 and BitBtn2, else to BitBtn3. Returning
    // true consumes the key, so the dialog does not handle Enter as well.
    if (enter && watched == choice(u"smscaseid"_s)) {
        (BitBtn1->isEnabled() ? BitBtn1 : BitBtn2->isEnabled() ? BitBtn2 : BitBtn3)->setFocus();
        return true;
    }
    return RecordEditor::eventFilter(watched, event);
}
