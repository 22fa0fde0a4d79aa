/*
 * Builds an editor for one dictionary record from a declaration, so that a list of fields decides
 * the boxes, the checks, the SQL texts and the list cells. LoadRecord fills the boxes and keeps
 * the same values in m_loaded; SaveRecord checks the boxes, collects typedValues and sends either
 * an insert or the columns that differ from m_loaded. After a save the owner's list row is written
 * and LoadRecord runs again, so the next comparison starts from the saved state. Boxes are found
 * by column name in m_boxes, and hidden fields have none. In the load and save calls mode 0 is a
 * new record, 1 an existing one, and 2 a reload after an update.
 */
#include "templates/RecordEditor.h"

#include "core/Picking.h"

#include "EnterKeyFocus.h"
#include "FormParts.h"
#include "WireRequests.h"
#include "core/ClientRequests.h"
#include "core/ClientSession.h"
#include "core/LookupFrame.h"
#include "core/LookupHost.h"
#include "core/ServerCall.h"
#include "core/ServerMethodsClient.h"
#include "core/SharedFunctions.h"
#include "kit/ComboChoices.h"
#include "kit/DateBox.h"
#include "kit/ListView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {
using Kind = EditorField::Kind;

// Number is left out: its box also holds text, but it is checked as a number and not by length.
bool isText(Kind kind)
{
    return kind == Kind::Name || kind == Kind::SpellCode || kind == Kind::Text;
}

// A typed number; nothing for any other text, infinities included (a number box's text is sent as typed).
std::optional<double> numberOf(const QString &text)
{
    bool ok = false;
    const double number = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
}

// The id of a lookup box's entry is kept on the combo box under this property; 0 means that none
// is chosen.
const char *const chosenIdProperty = "chosenId";

// A date box's date as "yyyy-mm-dd", empty when it holds none.
QString dateText(const QWidget *box)
{
    // A null box or one of another type gives empty text, the same as a box without a date.
    const auto *date = qobject_cast<const DateBox *>(box);
    return date && date->hasDate() ? date->date().toString(u"yyyy-MM-dd"_s) : QString();
}

// The value a list cell keeps for a typed number: a number of the field's type, so that it sorts by value.
QVariant numberCell(const DataSet &rows, const QString &field, const QString &text)
{
    // A Decimal column gets a Money value; an unknown column, another type or a text that Money
    // cannot parse falls through to a double, and text that is no number becomes 0.
    const int index = rows.fieldIndex(field);
    if (index >= 0 && rows.fields().at(index).type == DataSet::FieldType::Decimal) {
        if (const std::optional<Money> amount = Money::parse(text))
            return QVariant::fromValue(*amount);
    }
    return numberOf(text).value_or(0);
}
}

// The order matters: placeBoxes fills m_boxes and m_boxLayout, chainEnter looks its boxes up
// there, and addCodeBox adds a row to the finished layout. The code check box is not in m_boxes,
// so it is neither saved nor part of the Enter path.
RecordEditor::RecordEditor(const DictionaryDeclaration &declaration, QWidget *owner)
    : RowEditDialog(owner, true), m_declaration(declaration)
{
    setObjectName(m_declaration.editorName);
    setWindowTitle(m_declaration.editorCaption);
    auto *layout = new QHBoxLayout(this);
    m_boxArea = new QVBoxLayout;
    layout->addLayout(m_boxArea, 1);
    layout->addLayout(buttonColumn());
    placeBoxes();
    chainEnter();
    addCodeBox();
}

void RecordEditor::addCodeBox()
{
    if (m_declaration.codeBox.isEmpty())
        return;
    m_codeBox = named(new QCheckBox(u"系统默认编号"_s, this), m_declaration.codeBox);
    m_codeBox->setAccessibleName(u"系统默认编号"_s);
    m_codeBox->setChecked(true);
    if (m_declaration.codeBoxFirst)
        m_boxLayout->insertRow(0, m_codeBox);
    else
        m_boxLayout->addRow(m_codeBox);
}

// True while the server is to draw the code: the check box exists, is ticked, and the code box is
// empty. A code typed by hand wins over the tick. A declaration with a code box needs a line box
// for its duplicate column.
bool RecordEditor::drawsCode() const
{
    return m_codeBox && m_codeBox->isChecked() && edit(m_declaration.duplicateColumn())->text().isEmpty();
}

QComboBox *RecordEditor::choiceBox(const EditorField &field)
{
    auto *box = new QComboBox(this);
    // The position in the list is the stored code: the first choice is 0, the second 1. Reordering
    // the declared choices would change the meaning of saved records.
    for (int code = 0; code < field.choices.size(); ++code)
        box->addItem(field.choices.at(code), code);
    box->setMaxVisibleItems(20);
    return box;
}

// Kinds without a branch of their own, among them names, spell codes, numbers and one-line texts,
// get a QLineEdit; the code that calls edit() for them without a null check relies on that.
QWidget *RecordEditor::makeBox(const EditorField &field)
{
    QWidget *box = nullptr;
    if (field.kind == Kind::Flag) {
        box = new QCheckBox(field.label, this);
    } else if (field.kind == Kind::Choice) {
        box = choiceBox(field);
    } else if (field.kind == Kind::Date) {
        auto *date = new DateBox(this);
        date->setDisplayFormat(u"yyyy-MM-dd"_s);
        date->setErasedByKey(true);
        box = date;
    } else if (field.kind == Kind::Lookup) {
        box = lookupBox(field.field);
    } else if (field.kind == Kind::Text && field.lines > 1) {
        auto *text = new QPlainTextEdit(this);
        text->setTabChangesFocus(true);
        text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // Room for the declared lines plus the frame above and below and 8 pixels: 3 lines of 16
        // with a frame of 1 give 48 + 2 + 8 = 58.
        text->setFixedHeight(text->fontMetrics().lineSpacing() * field.lines + 2 * text->frameWidth() + 8);
        box = text;
    } else {
        box = new QLineEdit(this);
    }
    named(box, field.objectName)->setAccessibleName(field.label);
    return box;
}

// Hidden while its boxes can still take the focus-out of a shown editor freed with the focus in one of them.
RecordEditor::~RecordEditor()
{
    // The handlers of editingFinished look into m_boxes, which is gone by the time the base class
    // deletes the child widgets.
    hide();
}

// A lookup box: typing forgets the chosen entry, and leaving it for another box without one empties it (a message
// over the window leaves the typed text as it is).
QComboBox *RecordEditor::lookupBox(const QString &column)
{
    auto *combo = new LookupComboBox(this);
    combo->setProperty(chosenIdProperty, 0);
    // textEdited comes from typing and not from setEditText, so setLookup can set the id and the
    // name without losing the id again.
    connect(combo->lineEdit(), &QLineEdit::textEdited, combo, [combo] { combo->setProperty(chosenIdProperty, 0); });
    // editingFinished also comes when the whole window loses the focus; the isActiveWindow test
    // keeps the text in that case.
    connect(combo->lineEdit(), &QLineEdit::editingFinished, combo, [this, combo, column] {
        if (lookupId(column) == 0 && combo->isActiveWindow())
            combo->setEditText(QString());
    });
    return combo;
}

// Boxes without a page stand one a row above the pages; on a page they stand side by side as declared.
void RecordEditor::placeBoxes()
{
    auto *top = new QFormLayout;
    // Kept for addCodeBox, which puts its row into this same form layout.
    m_boxLayout = top;
    m_boxArea->addLayout(top);
    QHash<QString, QGridLayout *> pages;
    QHash<QString, int> placed;
    for (const EditorField &field : m_declaration.fields) {
        // A hidden field gets no box; typedValues works out its value from the name instead.
        if (field.hidden)
            continue;
        QWidget *box = makeBox(field);
        m_boxes.insert(field.field, box);
        // A check box carries its caption itself, so a flag gets no label.
        QLabel *label = field.kind == Kind::Flag ? nullptr : new QLabel(field.label + u"："_s, this);
        if (field.page.isEmpty()) {
            label ? top->addRow(label, box) : top->addRow(box);
            continue;
        }
        if (!pages.contains(field.page))
            pages.insert(field.page, addPage(field.page));
        // Counts the boxes placed on this page so far; a page met for the first time starts at 0.
        const int place = placed[field.page]++;
        // Caption and box take two grid columns. With pageColumns 2 the fourth box (place 3) lands
        // in row 1, caption in column 2 and box in column 3. pageColumns must not be 0 once a
        // field names a page.
        const int column = place % m_declaration.pageColumns * 2;
        if (label)
            pages.value(field.page)->addWidget(label, place / m_declaration.pageColumns, column);
        pages.value(field.page)->addWidget(box, place / m_declaration.pageColumns, column + 1);
    }
    // An empty last row takes up the spare height, which keeps the boxes together at the top of
    // the page.
    for (QGridLayout *grid : std::as_const(pages))
        grid->setRowStretch(grid->rowCount(), 1);
}

// The tab widget is created with the first page, so a declaration without pages has a null
// PageControl1.
QGridLayout *RecordEditor::addPage(const QString &title)
{
    if (!PageControl1) {
        PageControl1 = named(new QTabWidget(this), u"PageControl1"_s);
        PageControl1->setAccessibleName(u"资料页"_s);
        m_boxArea->addWidget(PageControl1);
    }
    auto *page = new QWidget(PageControl1);
    page->setAccessibleName(title);
    PageControl1->addTab(page, title);
    return new QGridLayout(page);
}

void RecordEditor::showPageOf(QWidget *box)
{
    // Does nothing without pages, or for a box that stands above them.
    for (int page = 0; PageControl1 && page < PageControl1->count(); ++page) {
        if (PageControl1->widget(page)->isAncestorOf(box))
            PageControl1->setCurrentIndex(page);
    }
}

// Gives 0 both for a column without a box and for a box without a chosen entry.
int RecordEditor::lookupId(const QString &column) const
{
    const QWidget *combo = m_boxes.value(column);
    return combo ? combo->property(chosenIdProperty).toInt() : 0;
}

void RecordEditor::setLookup(const QString &column, int id, const QString &name)
{
    if (auto *combo = choice(column)) {
        combo->setProperty(chosenIdProperty, id);
        combo->setEditText(name);
    }
}

// No extra columns here. assignments appends what this returns to an insert (mode 0) or an update
// (mode 1), so the second text of a pair has to be a finished SQL value.
QList<std::pair<QString, QString>> RecordEditor::stamps(int) const
{
    return {};
}

// Does nothing here. It is called at the end of a load with the record's fields and the mode, or
// with an empty map and 0 for a new record.
void RecordEditor::recordLoaded(const QVariantMap &, int) { }

// This and the other typed getters return null when the column has no box or one of another type;
// boxText and setBoxText use that to tell the kinds apart. A lookup box counts as a combo box
// here.
QComboBox *RecordEditor::choice(const QString &column) const
{
    return qobject_cast<QComboBox *>(m_boxes.value(column));
}

QLineEdit *RecordEditor::edit(const QString &column) const
{
    return qobject_cast<QLineEdit *>(m_boxes.value(column));
}

QPlainTextEdit *RecordEditor::textBox(const QString &column) const
{
    return qobject_cast<QPlainTextEdit *>(m_boxes.value(column));
}

// A column with neither kind of text box gives empty text.
QString RecordEditor::boxText(const QString &column) const
{
    if (const QPlainTextEdit *text = textBox(column))
        return text->toPlainText();
    const QLineEdit *line = edit(column);
    return line ? line->text() : QString();
}

void RecordEditor::setBoxText(const QString &column, const QString &text)
{
    if (QPlainTextEdit *box = textBox(column))
        box->setPlainText(text);
    else if (QLineEdit *line = edit(column))
        line->setText(text);
}

QCheckBox *RecordEditor::check(const QString &column) const
{
    return qobject_cast<QCheckBox *>(m_boxes.value(column));
}

// Enter moves from box to box (but not out of a box of several lines) and from the last to the first save button
// the operator may use; leaving the name or the spell code fills an empty spell code; leaving a number box leaves a
// number there.
void RecordEditor::chainEnter()
{
    QWidget *previous = nullptr;
    for (const EditorField &field : m_declaration.fields) {
        // Null for a hidden field, which is skipped together with the flags.
        QWidget *box = m_boxes.value(field.field);
        if (field.kind == Kind::Flag || !box)
            continue;
        if (previous)
            moveFocusOnEnter(previous, box);
        // Enter in a box of several lines breaks the line.
        previous = field.lines > 1 ? nullptr : box;
        if (field.kind == Kind::Name || field.kind == Kind::SpellCode)
            connect(edit(field.field), &QLineEdit::editingFinished, this, &RecordEditor::fillSpellCode);
        // A number with a message of its own is not corrected on leaving: refusalOf reports it at
        // saving.
        if (field.kind == Kind::Number && field.notANumber.isEmpty())
            connect(edit(field.field), &QLineEdit::editingFinished, this, &RecordEditor::normaliseNumbers);
    }
    // Only the last box of the path has this filter. When the last box has several lines there is
    // none, and Enter keeps breaking lines.
    if (previous)
        previous->installEventFilter(this);
}

// Fills only visible spell codes that are still empty, so a code typed by hand stays. Such a field
// needs a line box for the name; hidden codes are made in typedValues.
void RecordEditor::fillSpellCode()
{
    QLineEdit *name = edit(m_declaration.nameField().field);
    for (const EditorField &code : m_declaration.fields) {
        if (code.kind == Kind::SpellCode && !code.hidden && edit(code.field)->text().isEmpty())
            edit(code.field)->setText(SpellCode(name->text()));
    }
}

// Enter in the last box goes on to the first save button the operator may use.
bool RecordEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            (BitBtn1->isEnabled() ? BitBtn1 : BitBtn2->isEnabled() ? BitBtn2 : BitBtn3)->setFocus();
            // Taking the key here keeps it from reaching QDialog, where Enter would press the
            // default button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void RecordEditor::showEvent(QShowEvent *event)
{
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored; they must not read the choices again under a half-typed record.
    if (!event->spontaneous()) {
        BitBtn1->setEnabled(HasRight(m_declaration.rightsCode(u"03"_s)));
        BitBtn2->setEnabled(HasRight(m_declaration.rightsCode(u"04"_s)));
        // The choices have to be in the boxes before a record is shown, because showValues selects
        // an entry by its code.
        fillChoices();
    }
    RowEditDialog::showEvent(event);
}

// Choices read from a table: an empty entry, then the table's rows; a failed read leaves the empty entry only.
void RecordEditor::fillChoices()
{
    for (const EditorField &field : m_declaration.fields) {
        if (field.kind != Kind::Choice || field.choicesFrom.isEmpty())
            continue;
        QComboBox *box = choice(field.field);
        // The helper called with the result is the free function of the same name; without the
        // leading :: the call would find this member.
        const std::optional<DataSet> rows
            = queryRows({ 0, field.choicesFrom, u"*"_s, field.choiceOrder, 1, field.choiceCondition });
        ::fillChoices(box, rows.value_or(DataSet()), u"name"_s, field.choiceKey);
    }
}

// The value types have to match those of valuesOf and emptyValues (numbers for flags, choices and
// lookups, text for the rest), because changedColumns compares the two maps directly.
QVariantMap RecordEditor::typedValues() const
{
    QVariantMap values;
    for (const EditorField &field : m_declaration.fields) {
        if (field.kind == Kind::Flag)
            values.insert(field.field, check(field.field)->isChecked() ? 1 : 0);
        else if (field.kind == Kind::Choice)
            values.insert(field.field, choice(field.field)->currentData().toInt());
        else if (field.kind == Kind::Date)
            values.insert(field.field, dateText(box(field.field)));
        else if (field.kind == Kind::Lookup)
            values.insert(field.field, lookupId(field.field));
        else if (!field.hidden)
            values.insert(field.field, boxText(field.field));
    }
    // A second pass, because a hidden field may be declared before the name it is worked out from.
    for (const EditorField &field : m_declaration.fields) {
        if (field.hidden)
            values.insert(field.field, SpellCode(values.value(m_declaration.nameField().field).toString()));
    }
    return values;
}

QVariantMap RecordEditor::rowValues(int sourceRow) const
{
    return valuesOf(OwnerList->rows()->dataSet(), sourceRow);
}

// The boxes' values of a record; a row that is not there gives empty boxes.
QVariantMap RecordEditor::valuesOf(const DataSet &rows, int row) const
{
    QVariantMap values;
    for (const EditorField &field : m_declaration.fields) {
        // An empty result set has no row 0; a null cell then gives 0 or empty text, as the kind
        // requires.
        const QVariant cell = row < rows.rowCount() ? rows.value(row, field.field) : QVariant();
        if (field.kind == Kind::Flag)
            values.insert(field.field, cell.toInt() != 0 ? 1 : 0);
        else if (field.kind == Kind::Choice || field.kind == Kind::Lookup)
            values.insert(field.field, cell.toInt());
        else if (field.kind == Kind::Date)
            values.insert(field.field, listCellText(cell).left(10));
        else
            values.insert(field.field, listCellText(cell));
        // The displayed name is kept next to the id, so showValues can fill the lookup box without
        // another query.
        if (field.kind == Kind::Lookup)
            values.insert(
                field.nameField, listCellText(row < rows.rowCount() ? rows.value(row, field.nameField) : QVariant()));
    }
    return values;
}

// No value means that the query failed, while a set without rows means that the record is gone;
// writeList treats both alike, loadFromView does not.
std::optional<DataSet> RecordEditor::readRecord(int key) const
{
    return queryRows({ 0, m_declaration.recordView, u"*"_s, m_declaration.layout.keyField() + u" asc"_s, 1,
        m_declaration.layout.keyField() + u'=' + QString::number(key) });
}

QVariantMap RecordEditor::emptyValues() const
{
    QVariantMap values;
    for (const EditorField &field : m_declaration.fields) {
        if (field.kind == Kind::Flag || field.kind == Kind::Choice || field.kind == Kind::Lookup)
            values.insert(field.field, 0);
        else if (field.kind == Kind::Date)
            values.insert(field.field, QString());
        else
            values.insert(field.field, field.kind == Kind::Number ? field.fallback : QString());
    }
    // Inserted last, so a start value replaces the default of its kind. The result also becomes
    // m_loaded, so an untouched new record counts as unchanged.
    values.insert(StartValues);
    return values;
}

// The counterpart of typedValues. A choice whose code is not in the list ends up with no current
// entry, and an empty date text becomes an invalid date that goes to setValueOrNull.
void RecordEditor::showValues(const QVariantMap &values)
{
    for (const EditorField &field : m_declaration.fields) {
        if (field.kind == Kind::Flag)
            check(field.field)->setChecked(values.value(field.field).toInt() != 0);
        else if (field.kind == Kind::Choice)
            choice(field.field)->setCurrentIndex(choice(field.field)->findData(values.value(field.field).toInt()));
        else if (field.kind == Kind::Date)
            qobject_cast<DateBox *>(box(field.field))
                ->setValueOrNull(
                    QDateTime(QDate::fromString(values.value(field.field).toString(), u"yyyy-MM-dd"_s), QTime(0, 0)));
        else if (field.kind == Kind::Lookup)
            setLookup(field.field, values.value(field.field).toInt(), values.value(field.nameField).toString());
        else if (!field.hidden)
            setBoxText(field.field, values.value(field.field).toString());
    }
}

void RecordEditor::LoadRecord(int mode)
{
    CurrentItem = OwnerList ? OwnerList->currentSourceRow() : -1;
    // Without a list or a current row the form is cleared in any mode. In mode 0 CurrentItem still
    // remembers the list's row, which is where step starts from.
    if (mode == 0 || CurrentItem < 0) {
        m_loaded = emptyValues();
        showValues(m_loaded);
        if (m_codeBox)
            m_codeBox->setChecked(true);
        recordLoaded({}, 0);
    } else if (!m_declaration.recordView.isEmpty()) {
        loadFromView(mode);
    } else {
        // Without a record view the list row is the source. After an update writeList has already
        // changed that row, so mode 2 takes it as the new m_loaded and leaves the boxes alone.
        m_loaded = rowValues(CurrentItem);
        if (mode == 1)
            showValues(m_loaded);
        RecordId = m_declaration.layout.key(OwnerList->rows()->dataSet(), CurrentItem);
        recordLoaded(allFields(OwnerList->rows()->dataSet(), CurrentItem), mode);
    }
    // The name field must have a box. Its cursor goes to the end with nothing selected, so that
    // the first key typed does not replace the name.
    QWidget *first = box(m_declaration.nameField().field);
    first->setFocus();
    if (auto *combo = qobject_cast<QComboBox *>(first); combo && combo->lineEdit())
        combo->lineEdit()->end(false);
    else if (auto *line = qobject_cast<QLineEdit *>(first))
        line->end(false);
}

// The record as the view holds it now; after a save (mode 2) also the list's row. A failed read keeps everything.
void RecordEditor::loadFromView(int mode)
{
    RecordId = m_declaration.layout.key(OwnerList->rows()->dataSet(), CurrentItem);
    const std::optional<DataSet> record = readRecord(RecordId);
    if (!record)
        return;
    m_loaded = valuesOf(*record, 0);
    showValues(m_loaded);
    // Follows showValues, which leaves a choice without a current entry when its stored code is
    // not offered.
    forgetUnofferedChoices();
    const QVariantMap values = allFields(*record, 0);
    // The list row is refreshed only after a save, only when no writeRow takes care of the list,
    // and only when the view still holds the record.
    if (mode == 2 && !writeRow && record->rowCount() > 0)
        OwnerList->rows()->setDataRow(CurrentItem, m_declaration.layout.withMarks(values));
    recordLoaded(values, mode);
}

// A stored entry that a list read from a table no longer offers (stopped since) shows the empty entry and counts
// as unchanged while it stays there: a save does not clear it.
void RecordEditor::forgetUnofferedChoices()
{
    for (const EditorField &field : m_declaration.fields) {
        QComboBox *box = field.kind == Kind::Choice && !field.choicesFrom.isEmpty() ? choice(field.field) : nullptr;
        if (box && box->currentIndex() < 0) {
            // Box and m_loaded are both set to 0, so changedColumns sees no difference. A choice
            // with a required message is still refused at 0 by refusalOf.
            box->setCurrentIndex(box->findData(0));
            m_loaded.insert(field.field, 0);
        }
    }
}

QStringList RecordEditor::changedColumns(const QVariantMap &values) const
{
    QStringList changed;
    const QString name = m_declaration.nameField().field;
    // A hidden spell code counts as changed only with its name. The stored code may differ from
    // what SpellCode gives now, and a plain comparison would then report a change nobody made.
    const bool renamed = values.value(name) != m_loaded.value(name);
    for (const QString &column : m_declaration.updateColumns) {
        const EditorField *field = m_declaration.field(column);
        const QVariant now = values.value(column);
        const QVariant before = m_loaded.value(column);
        bool same = field && field->hidden ? !renamed : now == before;
        // Numbers are compared by value, so "1.50" against "1.5" is no change; if either text is
        // no number, the texts are compared.
        if (field && field->kind == Kind::Number) {
            const std::optional<double> a = numberOf(now.toString());
            const std::optional<double> b = numberOf(before.toString());
            same = a && b ? *a == *b : now.toString() == before.toString();
        }
        if (!same)
            changed.append(column);
    }
    return changed;
}

// Values kept outside the boxes count through detailsChanged.
bool RecordEditor::recordChanged() const
{
    return !changedColumns(typedValues()).isEmpty() || detailsChanged();
}

bool RecordEditor::CanLeaveRecord()
{
    // When the save button for the current mode is disabled, the operator could not keep the
    // changes anyway, so leaving is allowed without asking the base class.
    return !(EditMode == 0 ? BitBtn1 : BitBtn2)->isEnabled() || RowEditDialog::CanLeaveRecord();
}

// The refusal of a box, empty when it passes.
QString RecordEditor::refusalOf(const EditorField &field, int mode) const
{
    // Code 0, or no current entry at all, gives the field's `required` text; for an optional
    // choice that text is empty, which means it passes.
    if (field.kind == Kind::Choice)
        return choice(field.field)->currentData().toInt() == 0 ? field.required : QString();
    // Flags, dates, lookups and hidden fields have no text box and pass here.
    if (!edit(field.field) && !textBox(field.field))
        return {};
    const QString text = boxText(field.field);
    if (field.kind == Kind::Name && text.isEmpty())
        return m_declaration.emptyName;
    // An empty code is accepted on an insert for which the server draws it.
    const bool drawn = mode == 0 && field.field == m_declaration.duplicateColumn() && drawsCode();
    if (field.kind == Kind::Text && !field.required.isEmpty() && text.trimmed().isEmpty() && !drawn)
        return field.required;
    if (isText(field.kind) && field.maxLength > 0 && text.size() > field.maxLength)
        return field.tooLong;
    if (field.kind == Kind::Number && !field.notANumber.isEmpty() && !numberOf(text))
        return field.notANumber;
    return {};
}

bool RecordEditor::checkBoxes(int mode)
{
    // Stops at the first refusal. Its page is brought to the front before the focus is set, since
    // the box may stand on a page that is not showing.
    for (const EditorField &field : m_declaration.fields) {
        if (const QString refusal = refusalOf(field, mode); !refusal.isEmpty()) {
            InfoBox(refusal);
            showPageOf(m_boxes.value(field.field));
            m_boxes.value(field.field)->setFocus();
            return false;
        }
    }
    return true;
}

// A number of zero or more stays as typed; anything else becomes the box's fallback, without a message.
void RecordEditor::normaliseNumbers()
{
    for (const EditorField &field : m_declaration.fields) {
        if (field.kind != Kind::Number || !field.notANumber.isEmpty())
            continue;
        // "-5" or "abc" becomes the fallback, while " 7" stays as typed and is trimmed in
        // sqlValue. A number field without a message needs a box, so it must not be hidden.
        const std::optional<double> number = numberOf(edit(field.field)->text());
        if (!number || *number < 0)
            edit(field.field)->setText(field.fallback);
    }
}

// Turns a value into the text that stands in the SQL statement. A ticked flag is written as -1
// although the value map holds 1; readers therefore test for not 0.
QString RecordEditor::sqlValue(const QString &column, const QVariant &value) const
{
    const EditorField *field = m_declaration.field(column);
    if (field && field->kind == Kind::Flag)
        return value.toInt() != 0 ? u"-1"_s : u"0"_s;
    // Goes out without quotes, which is why SaveRecord runs the checks and normaliseNumbers before
    // it collects the values.
    if (field && field->kind == Kind::Number)
        return value.toString().trimmed();
    // A choice of 0 becomes NULL only where the field asks for it; an empty lookup or date becomes
    // NULL in any case.
    if (field && field->kind == Kind::Choice)
        return field->emptyIsNull && value.toInt() == 0 ? u"NULL"_s : QString::number(value.toInt());
    if (field && field->kind == Kind::Lookup)
        return value.toInt() == 0 ? u"NULL"_s : QString::number(value.toInt());
    if (field && field->kind == Kind::Date && value.toString().isEmpty())
        return u"NULL"_s;
    return u'\'' + QuoteSql(value.toString()) + u'\'';
}

// Joins the duplicate column with the additional ones: a name 'A' and a choice column kind of 2
// give name='A' and kind=2.
QString RecordEditor::duplicateCondition(const QVariantMap &values) const
{
    const QString name = m_declaration.duplicateColumn();
    QString condition = name + u"='"_s + QuoteSql(values.value(name).toString()) + u'\'';
    for (const QString &column : m_declaration.duplicateAlso)
        condition += u" and "_s + column + u'=' + sqlValue(column, values.value(column));
    return condition;
}

// A refused or failed save: the message, and the focus on the box a duplicate shares.
template<typename ReplyType> bool RecordEditor::refused(const std::optional<ReplyType> &reply)
{
    QWidget *unique = box(m_declaration.duplicateColumn());
    // No message from here when there is no reply: the calls below hand their failure text to
    // ServerCall::fetch.
    if (!reply) {
        unique->setFocus();
        return true;
    }
    if (!reply->succeeded()) {
        InfoBox(reply->message);
        unique->setFocus();
        return true;
    }
    return false;
}

// Drops the key of a reply so that it fits where a plain Reply is expected; a missing reply stays
// missing.
std::optional<Reply> RecordEditor::withoutKey(const std::optional<KeyReply> &reply)
{
    return reply ? std::optional(Reply { reply->message }) : std::nullopt;
}

// Compares with the plain default of the kind, or with a number's fallback, and not with
// StartValues. sendInsert uses it to leave out columns that were not filled in.
bool RecordEditor::atStart(const EditorField &field, const QVariant &value)
{
    if (field.kind == Kind::Number)
        return numberOf(value.toString()) == numberOf(field.fallback);
    if (isText(field.kind) || field.kind == Kind::Date)
        return value.toString().isEmpty();
    return value.toInt() == 0;
}

// The columns and SQL values a save writes for these columns: each box's own, the columns saved with it, then the
// stamps of the mode.
QList<std::pair<QString, QString>> RecordEditor::assignments(
    const QStringList &columns, const QVariantMap &values, int mode) const
{
    QList<std::pair<QString, QString>> written;
    for (const QString &column : columns) {
        const QString sql = sqlValue(column, values.value(column));
        written.append({ column, sql });
        if (const EditorField *field = m_declaration.field(column)) {
            // The same SQL value goes into each companion column, directly after its own column;
            // the stamps follow at the end.
            for (const QString &also : field->alsoWrites)
                written.append({ also, sql });
        }
    }
    return written + stamps(mode);
}

// The insert: through the server's numbering when the declaration has one (the code it draws is the value of the
// field list's last column), else a plain insert.
std::optional<KeyReply> RecordEditor::callInsert(
    const QStringList &columns, const QStringList &values, const QVariantMap &typed)
{
    RowInsertRequest request { m_declaration.table,
        { columns.join(u','), values.join(u','), duplicateCondition(typed), m_declaration.duplicateCaption,
            m_declaration.layout.keyField() },
        std::nullopt };
    const bool numbered = m_declaration.numberingKind > 0;
    // One column more than values tells that the last column is waiting for a drawn code; the
    // first member is then 1, else 0.
    if (numbered)
        request.numbering = RowNumbering { columns.size() > values.size() ? 1 : 0, m_declaration.numberingKind,
            Session().CurrentStaffId };
    return ServerCall::fetch<KeyReply>(this, u"保存失败！"_s,
        [&](TServerMethods1Client &proxy) { return numbered ? proxy.AA_Insert2(request) : proxy.AA_Insert1(request); });
}

bool RecordEditor::sendInsert(const QVariantMap &values)
{
    QStringList kept;
    for (const QString &column : m_declaration.insertColumns) {
        const EditorField *field = m_declaration.field(column);
        // A column marked insertOnlyWhenSet is left out of the statement while it holds its
        // default, so the table decides its value.
        if (!field || !field->insertOnlyWhenSet || !atStart(*field, values.value(column)))
            kept.append(column);
    }
    QStringList columns;
    QStringList sql;
    for (const auto &[column, value] : assignments(kept, values, 0)) {
        columns.append(column);
        sql.append(value);
    }
    // Added after the loop, since the drawn code belongs to the last column, and on purpose
    // without a value. The code column has to drop out of `kept` while it is empty, or it would be
    // named twice.
    if (m_declaration.numberingKind > 0 && drawsCode())
        columns.append(m_declaration.duplicateColumn()); // its value is the code the server draws
    const std::optional<KeyReply> reply = callInsert(columns, sql, values);
    if (refused(reply))
        return false;
    // writeList needs the new key. The editor then returns to mode 0 with empty boxes for the next
    // record.
    RecordId = reply->key;
    writeList(values, -1);
    EditMode = 0;
    LoadRecord(0);
    return true;
}

// Writes the saved record into the list: into its row, or as a new row at the end that becomes the current one.
// With a record view the row is read back from it (an updated row by LoadRecord); a failed read adds nothing.
void RecordEditor::writeList(const QVariantMap &values, int sourceRow)
{
    // An owner that sets writeRow updates its list itself, and nothing below runs.
    if (writeRow) {
        writeRow(RecordId, sourceRow);
        return;
    }
    DataSetModel *rows = OwnerList->rows();
    QVariantMap cells = listValues(values, RecordId);
    if (!m_declaration.recordView.isEmpty()) {
        // For an update the record is not read here, so the function returns and LoadRecord(2)
        // refreshes the row from the view instead.
        const std::optional<DataSet> record = sourceRow < 0 ? readRecord(RecordId) : std::nullopt;
        if (!record || record->rowCount() == 0)
            return;
        cells = m_declaration.layout.withMarks(allFields(*record, 0));
    }
    if (sourceRow >= 0) {
        rows->setDataRow(sourceRow, cells);
        return;
    }
    const int row = rows->appendDataRow(m_declaration.layout.rowOf(rows->dataSet(), cells));
    // The list may be sorted, so the row number in the data is mapped to the row on screen: data
    // row 5 can be the first line shown.
    OwnerList->setCurrentRow(OwnerList->sorter()->mapFromSource(rows->index(row, 0)).row());
    OwnerList->scrollTo(OwnerList->currentIndex());
}

// The unnamed flag, which tells whether columns of the record itself changed, is not used here.
std::optional<Reply> RecordEditor::callUpdate(const RowUpdateRequest &request, bool)
{
    return ServerCall::fetch<Reply>(
        this, u"保存失败！"_s, [&](TServerMethods1Client &proxy) { return proxy.AA_Update1(request); });
}

bool RecordEditor::sendUpdate(const QVariantMap &values, const QStringList &changed)
{
    const QString key = m_declaration.layout.keyField();
    QStringList set;
    // Forms the SET list, for example name='A',kind=2, with the stamps of mode 1 at its end.
    for (const auto &[column, value] : assignments(changed, values, 1))
        set.append(column + u'=' + value);
    const QString own = u"%1=%2"_s.arg(key).arg(RecordId);
    // Without a change in the duplicate column there is nothing to look up; key<0 takes the place
    // of the condition and matches no record with a key of zero or more.
    const QString duplicate
        = changed.contains(m_declaration.duplicateColumn()) ? duplicateCondition(values) : key + u"<0"_s;
    const RowUpdateRequest request { m_declaration.table, { set.join(u','), own, duplicate, own } };
    if (refused(callUpdate(request, !changed.isEmpty())))
        return false;
    // The list row is written first, because without a record view LoadRecord(2) takes the new
    // m_loaded from that row.
    writeList(values, CurrentItem);
    LoadRecord(2);
    return true;
}

// The cells of a list row for saved values: numbers as numbers, the flags' marks, the key.
QVariantMap RecordEditor::listValues(QVariantMap values, int key) const
{
    const DataSet &rows = OwnerList->rows()->dataSet();
    for (const EditorField &field : m_declaration.fields) {
        // The typed text is replaced by a number that suits the list's column; otherwise the list
        // would sort 10 before 9.
        if (field.kind == Kind::Number)
            values.insert(field.field, numberCell(rows, field.field, values.value(field.field).toString()));
    }
    values.insert(m_declaration.layout.keyField(), key);
    return m_declaration.layout.withMarks(values);
}

// Only the boxes are checked here. SaveRecord calls this first and sends nothing when it returns
// false.
bool RecordEditor::checkRecord(int mode)
{
    return checkBoxes(mode);
}

bool RecordEditor::SaveRecord(int mode)
{
    if (!checkRecord(mode))
        return false;
    // A save by its shortcut leaves no box: the spell code of a name typed is made here too, once the boxes passed
    // (a record saved with its name untouched keeps the spell code it had).
    const QString name = m_declaration.nameField().field;
    // Null when the name is not a line box; the spell code is then not filled here.
    const auto *nameBox = qobject_cast<const QLineEdit *>(box(name));
    if (nameBox && (mode == 0 || nameBox->text() != m_loaded.value(name).toString()))
        fillSpellCode();
    // Must come before typedValues for the same reason: a shortcut save skips the editingFinished
    // of a number box.
    normaliseNumbers();
    const QVariantMap values = typedValues();
    if (mode == 0)
        return sendInsert(values);
    if (CurrentItem < 0)
        return false;
    // Read again from the list row, so that the update addresses the record that is current in the
    // editor.
    RecordId = m_declaration.layout.key(OwnerList->rows()->dataSet(), CurrentItem);
    const QStringList changed = changedColumns(values);
    // With nothing changed the save succeeds without a server call. If only details changed,
    // sendUpdate still runs, with an empty column list.
    return (changed.isEmpty() && !detailsChanged()) || sendUpdate(values, changed);
}

void RecordEditor::step(int offset)
{
    // CanLeaveRecord stands last because it may ask the operator; it is reached only when there is
    // a record to leave.
    if (!OwnerList || OwnerList->count() == 0 || CurrentItem < 0 || !CanLeaveRecord())
        return;
    // Steps in the order shown on screen, not in the order of the data. With data rows shown as 2,
    // 0, 1, the next record after row 0 is row 1.
    const int viewRow = OwnerList->sorter()->mapFromSource(OwnerList->rows()->index(CurrentItem, 0)).row();
    const int target = viewRow + offset;
    if (target < 0 || target >= OwnerList->count())
        return;
    EditMode = 1;
    // The list's current row has to move first: LoadRecord takes CurrentItem from it.
    OwnerList->setCurrentRow(target);
    OwnerList->scrollTo(OwnerList->currentIndex());
    LoadRecord(1);
}
