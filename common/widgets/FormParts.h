#pragma once

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QObject>
#include <QPushButton>
#include <QScreen>
#include <QString>
#include <QToolButton>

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

// A named button that takes Enter from the dialog's boxes where Enter has no meaning of their own.
inline QPushButton *defaultButton(const QString &text, QWidget *parent, const QString &name)
{
    QPushButton *button = plainButton(text, parent, name);
    button->setDefault(true);
    return button;
}

// The label of a box that must be filled: red, as on every form of the client.
inline QLabel *requiredLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    label->setPalette(palette);
    label->setAccessibleDescription(QStringLiteral("必填"));
    return label;
}

// Tab walks the widgets in this order.
inline void chainTabOrder(const QList<QWidget *> &widgets)
{
    for (qsizetype i = 1; i < widgets.size(); ++i)
        QWidget::setTabOrder(widgets.at(i - 1), widgets.at(i));
}

// A named tool button showing its text.
inline QToolButton *toolButton(const QString &text, QWidget *parent, const QString &name)
{
    auto *button = named(new QToolButton(parent), name);
    button->setText(text);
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
