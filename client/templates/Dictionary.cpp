/*
 * Looks up boxes in a dictionary's declaration and builds the usual kinds of EditorField, so that
 * declarations state only what differs.
 */
#include "templates/Dictionary.h"

// The pointer leads into `fields` and is valid only while that list is unchanged. Null means that
// no box edits the column.
const EditorField *DictionaryDeclaration::field(const QString &column) const
{
    for (const EditorField &box : fields) {
        if (box.field == column)
            return &box;
    }
    return nullptr;
}

const EditorField &DictionaryDeclaration::nameField() const
{
    for (const EditorField &box : fields) {
        if (box.kind == EditorField::Kind::Name)
            return box;
    }
    // Without a Name box the first field stands in, so `fields` must not be empty here.
    return fields.first();
}

EditorField textField(const QString &objectName, const QString &label, const QString &field, EditorField::Kind kind,
    int limit, const QString &tooLong, const QString &required)
{
    return { .objectName = objectName,
        .label = label,
        .field = field,
        .kind = kind,
        .maxLength = limit,
        .tooLong = tooLong,
        .insertOnlyWhenSet = kind != EditorField::Kind::Name,
        .required = required };
}

EditorField pageBox(
    const QString &objectName, const QString &label, const QString &field, EditorField::Kind kind, const QString &page)
{
    // The four values fill the first members of EditorField by position, so the order of those
    // members matters.
    EditorField made { objectName, label, field, kind };
    made.insertOnlyWhenSet = true;
    made.page = page;
    return made;
}

EditorField pageLookup(const QString &objectName, const QString &label, const QString &field, const QString &nameField)
{
    EditorField made = pageBox(objectName, label, field, EditorField::Kind::Lookup, QStringLiteral("基本信息"));
    made.nameField = nameField;
    return made;
}
