#pragma once

#include "FormParts.h"
#include "core/LookupHost.h"

#include <QLineEdit>

// The boxes of the repair forms, named as the designer named them and carrying their label as accessible name.

inline LookupComboBox *lookupBox(QWidget *parent, const QString &name, const QString &label)
{
    auto *box = named(new LookupComboBox(parent), name);
    box->setAccessibleName(label);
    box->lineEdit()->setAccessibleName(label);
    return box;
}

inline QLineEdit *lineBox(QWidget *parent, const QString &name, const QString &label, bool readOnly = false)
{
    auto *box = named(new QLineEdit(parent), name);
    box->setAccessibleName(label);
    box->setReadOnly(readOnly);
    return box;
}
