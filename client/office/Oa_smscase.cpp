/*
 * Gives the message templates one declaration, used by both their list and their editor, and adds
 * a grid of placeholder buttons to that editor. A click goes straight into the content box, so the
 * base editor reads and saves the text as if it had been typed. On its way to the base, an insert
 * passes a step that rewrites the disabled flag.
 */
#include "office/Oa_smscase.h"

#include "FormParts.h"

#include <QGridLayout>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;
using Kind = EditorField::Kind;

// The position counts: it sets a button's name and its place in the grid, so an entry put in the
// middle renames the buttons after it.
const QStringList TForm_OA_SmsCase_Edit1::placeholders = { u"<客户名称>"_s, u"<联系人>"_s, u"<联系电话>"_s, u"<地址>"_s,
    u"<预约起始>"_s, u"<产品品牌>"_s, u"<产品类别>"_s, u"<产品型号>"_s, u"<序列号1>"_s, u"<序列号2>"_s, u"<安装内容>"_s,
    u"<报称故障>"_s, u"<购买日期>"_s, u"<单据编号>"_s };

DictionaryDeclaration smsTemplateDictionary()
{
    return { .listName = u"Form_OA_SmsCase"_s,
        .editorName = u"Form_OA_SmsCase_Edit1"_s,
        .listCaption = u"短信模板"_s,
        .editorCaption = u"修改模板"_s,
        .table = u"oa_smscase"_s,
        .rightsRow = u"21016"_s,
        .layout = RowLayout(
            { { u"名称"_s, u"name"_s, 100 }, { u"内容"_s, u"content"_s, 245 } }, u"smscaseid"_s, { u"useflag"_s }),
        .fields = { { u"Edit1"_s, u"名称"_s, u"name"_s, Kind::Name, 50, u"名称太长，请重新输入！"_s },
            { .objectName = u"Edit2"_s,
                .label = u"助记码"_s,
                .field = u"namecode"_s,
                .kind = Kind::SpellCode,
                .hidden = true },
            { .objectName = u"Memo1"_s,
                .label = u"内容"_s,
                .field = u"content"_s,
                .kind = Kind::Text,
                .maxLength = 500,
                .tooLong = u"内容太长，请重新输入！"_s,
                .lines = 5 },
            { u"CheckBox1"_s, u"停用标志"_s, u"useflag"_s, Kind::Flag } },
        .insertColumns = { u"name"_s, u"namecode"_s, u"content"_s, u"useflag"_s },
        .updateColumns = { u"name"_s, u"namecode"_s, u"content"_s, u"useflag"_s },
        .duplicateCaption = u"名称"_s,
        .emptyName = u"名称不能为空！"_s };
}

TForm_OA_SmsCase_Edit1::TForm_OA_SmsCase_Edit1(QWidget *owner) : RecordEditor(smsTemplateDictionary(), owner)
{
    auto *buttons = new QGridLayout;
    for (int i = 0; i < placeholders.size(); ++i) {
        // For i = 9, <序列号2> becomes SpeedButton12 in row 1, column 2.
        QToolButton *button = toolButton(placeholders.at(i), this, u"SpeedButton%1"_s.arg(i + 3));
        button->setAccessibleName(placeholders.at(i));
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QToolButton::clicked, this, [this, i] {
            QPlainTextEdit *content = textBox(u"content"_s);
            // Selected text is replaced by the placeholder; otherwise it goes in at the cursor.
            content->insertPlainText(placeholders.at(i));
            content->setFocus();
        });
        buttons->addWidget(button, i / 7, i % 7);
    }
    boxArea()->addLayout(buttons);
}

QStringList disabledStoredAsOne(const QStringList &columns, const QStringList &values)
{
    QStringList inserted = values;
    // The two lists run parallel. With name, namecode, content, useflag the flag is at 3, and "-1"
    // there becomes "1". Without the column, or with another value, the copy is returned
    // unchanged; value() also tolerates a list that is too short.
    if (const qsizetype flag = columns.indexOf(u"useflag"_s); flag >= 0 && inserted.value(flag) == u"-1"_s)
        inserted[flag] = u"1"_s;
    return inserted;
}

std::optional<KeyReply> TForm_OA_SmsCase_Edit1::callInsert(
    const QStringList &columns, const QStringList &values, const QVariantMap &typed)
{
    return RecordEditor::callInsert(columns, disabledStoredAsOne(columns, values), typed);
}
