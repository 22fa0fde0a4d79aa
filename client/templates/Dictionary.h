#pragma once

#include "templates/RowLayout.h"

#include <QSize>
#include <QString>
#include <QStringList>

// One box of a record editor: the column it edits, its label, its limit and the refusal of a longer text.
struct EditorField
{
    enum class Kind { Name, SpellCode, Text, Number, Flag, Choice, Date, Lookup };

    QString objectName {}; // the designer's name, e.g. "Edit1"
    QString label {}; // the label's text without its colon; the accessible name of the box
    QString field {};
    Kind kind = Kind::Text;
    int maxLength = 0; // 0: no limit
    QString tooLong {}; // the refusal of a longer text
    QString fallback = QStringLiteral("0"); // Number: what a text that is no number of zero or more becomes
    QString notANumber {}; // Number: when given, a text that is no number is refused with it (negatives pass)
    // An insert leaves the column to its default while the box holds its starting value (the fallback number,
    // the first choice, a clear flag).
    bool insertOnlyWhenSet = false;
    QStringList choices {}; // Choice: the entries, whose codes are their places from 0
    // Choice: a table whose rows (name and choiceKey) are the entries after an empty one of code 0, read each time
    // the editor is shown, in choiceOrder.
    QString choicesFrom {};
    QString choiceKey {};
    QString choiceOrder {};
    QString choiceCondition {}; // Choice: the where text of choicesFrom (empty: every row)
    QString required {}; // Choice: the refusal of the empty entry; Text: the refusal of a blank text
    bool emptyIsNull = false; // Choice: the empty entry is saved as null
    bool hidden = false; // SpellCode: no box; always made from the name
    QString page {}; // the page of the editor's pages the box stands on; empty: above the pages
    QString nameField {}; // Lookup: the record's field that names the chosen entry (the box shows it)
    QStringList alsoWrites {}; // columns saved with the same value as the box's own
    int lines = 1; // Text: more than 1, a box of several lines, this many high, whose line breaks are kept
};

// A text box of `kind` (Name, SpellCode or Text) of at most `limit` characters (0: any), refused with `tooLong` beyond
// and with `required` when empty (none when empty); boxes but the name's are left out of an insert while empty.
EditorField textField(const QString &objectName, const QString &label, const QString &field, EditorField::Kind kind,
    int limit, const QString &tooLong, const QString &required = {});
// A box on the page `page` of an editor with pages, left out of an insert while it holds its start value.
EditorField pageBox(
    const QString &objectName, const QString &label, const QString &field, EditorField::Kind kind, const QString &page);
// A lookup box on the first page (基本信息) that shows the name column `nameField` of its entry.
EditorField pageLookup(const QString &objectName, const QString &label, const QString &field, const QString &nameField);

// A dictionary kept with a DictionaryList and a RecordEditor: everything its two forms differ in.
struct DictionaryDeclaration
{
    QString listName {}; // object names, e.g. "Form_AA_Department"
    QString editorName {};
    QString listCaption {};
    QString editorCaption {};
    QString table {};
    QString orderBy = QStringLiteral("name asc");
    QString rightsRow {}; // "01002": the first five digits of the codes 02 open, 03 add, 04 edit, 05 delete, 06 export
    RowLayout layout {};
    QList<EditorField> fields {}; // in the editor's order, which is also the order of the checks
    QStringList insertColumns {}; // the insert's field list, in order
    QStringList updateColumns {}; // the order of the changed columns in an update
    QStringList duplicateAlso {}; // columns whose values a duplicate must share besides the name
    QString duplicateCaption {}; // the server's duplicate refusal is made from it
    QString duplicateField {}; // the column a duplicate shares; the name when empty
    QString recordView {}; // when given, the editor reads its record from this view by key, not from the list row
    QString listFrom {}; // when given, the list reads its rows from this view, not from the table
    QString emptyName {}; // the refusal of an empty name
    QSize listMinimum { 430, 500 };
    int numberingKind = 0; // not 0: inserts go through the server's numbering of this kind (see drawsCode())
    // With a numbering: the object name of the 系统默认编号 box, ticked on every new record; while it is ticked and
    // the code is empty, the server draws the code. Empty: no box.
    QString codeBox {};
    bool codeBoxFirst = false; // the box opens the fields (else it follows them)
    int pageColumns = 1; // boxes side by side on a page

    QString rightsCode(const QString &action) const { return rightsRow + action; }
    const EditorField *field(const QString &column) const;
    const EditorField &nameField() const;
    QString duplicateColumn() const { return duplicateField.isEmpty() ? nameField().field : duplicateField; }
};
