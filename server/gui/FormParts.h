#pragma once

#include <QObject>
#include <QString>

// What the server's windows share in how they are made.

// A dialog of fixed size with the system menu and the close box only.
inline constexpr Qt::WindowFlags fixedDialogFlags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
    | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

// Gives an object the designer's name, by which tests find it.
template<typename T> T *named(T *object, const QString &name)
{
    object->setObjectName(name);
    return object;
}
