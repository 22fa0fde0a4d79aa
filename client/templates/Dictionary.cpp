#include "templates/Dictionary.h"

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
    return fields.first();
}
