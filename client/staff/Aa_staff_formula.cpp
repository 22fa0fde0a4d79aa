/*
 * Lets the operator put together a commission formula from item and operator buttons or by typing.
 * When the dialog is shown it enables the items offered for FormulaKind and remembers the opening
 * text. Confirming checks length and wording, then sets Confirmed, which the caller reads together
 * with the text. The caller therefore sets kind and text before exec.
 */
#include "staff/Aa_staff_formula.h"

#include "CommissionFormula.h"
#include "FormParts.h"
#include "core/SharedFunctions.h"

#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace {
// Per kind of business, whether each item is offered, in the order of the items.
const QStringList offered { u"111100000111111111111111111111001111"_s, u"111100000111100111111111111111010111"_s,
    u"110001100000000110000000000010000000"_s, u"110110011000000000000000001000100001"_s };

// The items' colours: red the roles, fuchsia the bill categories, black the quantities, green the days and the
// visit rewards.
QColor itemColour(int item)
{
    // Goes by position in the item names: 0 to 4 are red, 5 to 14 fuchsia, 15 to 33 keep the
    // normal colour and later ones are green. An item inserted into the names shifts these limits
    // and the offered flags.
    if (item < 5)
        return Qt::red;
    if (item < 15)
        return Qt::magenta;
    return item < 34 ? QColor() : QColor(Qt::darkGreen);
}

void colour(QToolButton *button, const QColor &colour)
{
    // An invalid colour stands for the normal text colour, so the palette is left alone.
    if (!colour.isValid())
        return;
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, colour);
    button->setPalette(palette);
}

// The text without leading and trailing blanks and control characters.
QString stripped(const QString &text)
{
    // Each end moves inward past characters up to U+0020, so line breaks and tabs go too, while
    // blanks inside stay. A text of blanks only ends with start equal to end and gives an empty
    // string.
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start).unicode() <= u' ')
        ++start;
    while (end > start && text.at(end - 1).unicode() <= u' ')
        --end;
    return text.mid(start, end - start);
}
}

TForm_AA_Staff_Formula::TForm_AA_Staff_Formula(QWidget *owner)
    : QDialog(owner, fixedDialogFlags),
      RichEdit1(named(new QPlainTextEdit(this), u"RichEdit1"_s)),
      BitBtn1(plainButton(u"确定(&O)"_s, this, u"BitBtn1"_s)),
      BitBtn2(plainButton(u"取消(&C)"_s, this, u"BitBtn2"_s))
{
    setObjectName(u"Form_AA_Staff_Formula"_s);
    setWindowTitle(u"提成公式"_s);
    RichEdit1->setAccessibleName(u"提成公式"_s);
    BitBtn1->setAccessibleName(u"确定"_s);
    BitBtn2->setAccessibleName(u"取消"_s);
    auto *buttons = new QGridLayout;
    const QStringList &items = CommissionFormula::itemNames();
    for (int item = 0; item < items.size(); ++item) {
        QToolButton *button = toolButton(items.at(item), this, u"Token"_s + QString::number(item + 1));
        button->setAccessibleName(items.at(item));
        button->setMinimumWidth(72);
        colour(button, itemColour(item));
        // Eight buttons a row: item 9 lands in row 1, column 1.
        buttons->addWidget(button, item / 8, item % 8);
        // Inserts the item in angle brackets at the cursor, for example <制单人>, and replaces a
        // selection if there is one.
        connect(button, &QToolButton::clicked, this,
            [this, item] { RichEdit1->insertPlainText(u'<' + CommissionFormula::itemNames().at(item) + u'>'); });
        TokenButtons.append(button);
    }
    const QStringList operators { u"+"_s, u"-"_s, u"*"_s, u"/"_s, u"("_s, u")"_s, u"["_s, u"]"_s, u"{"_s, u"}"_s };
    auto *operatorRow = new QHBoxLayout;
    for (const QString &sign : operators) {
        // The list grows with each pass, so its size plus one numbers the buttons from Operator1
        // on.
        QToolButton *button = toolButton(sign, this, u"Operator"_s + QString::number(OperatorButtons.size() + 1));
        button->setAccessibleName(sign);
        colour(button, Qt::blue);
        operatorRow->addWidget(button);
        connect(button, &QToolButton::clicked, this, [this, sign] { RichEdit1->insertPlainText(sign); });
        OperatorButtons.append(button);
    }
    operatorRow->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addLayout(operatorRow);
    layout->addWidget(RichEdit1, 1);
    for (const QString &line :
        { u"*红色代表提成对象的角色，粉色代表提成的单据类别；比如当提成对象的角色为“制单人”时，<制单人>=1，否则为0，"_s,
            u"当单据类别为“保外单”时，<保外单>=1,否则为0；比如提成公式<制单人>*<保外单>*<业务总额>*0.05 表示对“制单"_s,
            u"人”在“保外单“时按照实际维修业务总额的5%进行提成。"_s }) {
        auto *label = new QLabel(line, this);
        label->setStyleSheet(u"color: grey"_s);
        layout->addWidget(label);
    }
    layout->addLayout(buttonRow(BitBtn1, BitBtn2));
    resize(652, 375);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm_AA_Staff_Formula::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, [this] {
        Confirmed = 0;
        reject();
    });
}

void TForm_AA_Staff_Formula::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, such as on restoring a minimised
    // window. Going on would take the half-edited text for the opening one.
    if (event->spontaneous())
        return;
    // Kinds 0 to 2 have their own flags; any other value uses the last entry, that of delivery.
    const QString &kind = offered.at(FormulaKind >= 0 && FormulaKind <= 2 ? FormulaKind : 3);
    for (int item = 0; item < TokenButtons.size(); ++item)
        TokenButtons.at(item)->setEnabled(kind.at(item) == u'1');
    // Closing the window without a button therefore counts as not confirmed.
    Confirmed = 0;
    m_opening = RichEdit1->toPlainText();
    RichEdit1->setFocus();
    RichEdit1->moveCursor(QTextCursor::End);
}

void TForm_AA_Staff_Formula::BitBtn1Click()
{
    // Measured before stripping, so blanks at the ends count towards the limit.
    if (RichEdit1->toPlainText().size() > CommissionFormula::maxLength) {
        InfoBox(u"提成公式内容太长，请重新输入！"_s);
        return;
    }
    const QString formula = stripped(RichEdit1->toPlainText());
    // A formula left as it was is accepted without the wording check, so an existing one can be
    // confirmed again even if the check would refuse it.
    if (formula != m_opening) {
        if (const QString refusal = CommissionFormula::lexicalRefusal(formula); !refusal.isEmpty()) {
            InfoBox(refusal);
            return;
        }
    }
    Confirmed = 1;
    accept();
}
