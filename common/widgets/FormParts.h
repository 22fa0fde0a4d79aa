#pragma once

#include <QObject>
#include <QPushButton>
#include <QString>

// What the windows of the server and the client share in how they are made.

// A dialog of fixed size with the system menu and the close box only.
inline constexpr Qt::WindowFlags fixedDialogFlags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
    | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
// A dialog with a title but no border icons: it closes through its own buttons only.
inline constexpr Qt::WindowFlags noBorderIconsFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

// Gives an object the designer's name, by which tests find it.
template<typename T> T *named(T *object, const QString &name)
{
    object->setObjectName(name);
    return object;
}

// A named button that the Enter key in the dialog's boxes does not press.
inline QPushButton *plainButton(const QString &text, QWidget *parent, const QString &name)
{
    auto *button = named(new QPushButton(text, parent), name);
    button->setAutoDefault(false);
    return button;
}
