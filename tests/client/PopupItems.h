#pragma once

#include <QAction>
#include <QMenu>
#include <QWidget>

#include <algorithm>

// Clicks the item of a form's PopupMenu1 with this caption, as the forms that hand something over do; false when
// there is no such item.
inline bool clickMenuItem(QWidget *form, const QString &caption)
{
    auto *menu = form->findChild<QMenu *>(QStringLiteral("PopupMenu1"));
    if (!menu)
        return false;
    const QList<QAction *> items = menu->actions();
    const auto item = std::find_if(
        items.cbegin(), items.cend(), [&caption](const QAction *action) { return action->text() == caption; });
    if (item == items.cend())
        return false;
    (*item)->trigger();
    return true;
}
