#pragma once

#include <QApplication>
#include <QHBoxLayout>
#include <QObject>
#include <QPushButton>
#include <QScreen>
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

// The OK and cancel buttons of a dialog, to the right of a row.
inline QHBoxLayout *buttonRow(QPushButton *ok, QPushButton *cancel)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

// A dialog of fixed size, centred on the desktop.
inline void fixAndCentre(QWidget *window, int width, int height)
{
    window->setFixedSize(width, height);
    if (const QScreen *screen = QApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
}
