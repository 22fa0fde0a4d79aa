#pragma once

#include <QString>

#include <span>

// The main menu as data: 14 top-level menus, their submenus, separators and commands, each with its component
// name (a persistent key: the toolbar layout stores it), caption, the right that opens it, the right that hides
// it and what it runs.
namespace MainMenu {
enum class Kind { Menu, Submenu, Separator, Command };
enum class Action {
    None,
    Mdi, // opens formClass as an MDI child, one per caption
    Modal, // opens formClass as a modal dialog
    Tree, // the category tree editor on tree = "table,key"
    Special, // a command of the main window; formClass names the form or command it needs, if any
};

struct Entry
{
    const char16_t *parent; // component name of the menu or submenu holding it; none for a top-level menu
    const char16_t *name; // component name; none for a separator
    const char16_t *caption;
    Kind kind;
    // Command: a seven-digit code, "admin" (administrators only) or "r" + a restriction code; none: no test.
    // Top-level menu: unused.
    const char16_t *openRight;
    // Top-level menu: its whole-menu hide code. Command: a code, "admin" (hidden for non-administrators) or none.
    // Submenu: "all" (hidden when all its items are).
    const char16_t *hideRight;
    Action action;
    const char16_t *formClass;
    const char16_t *modeName; // what the mode passed to the form's maker chooses; none: a form of one mode
    int mode;
    const char16_t *tree;
};

std::span<const Entry> entries();
// The entry of a component name; nullptr when none.
const Entry *find(const QString &name);
// The entry of a command caption; nullptr when none.
const Entry *findCaption(const QString &caption);

// The text shown when the command's open right is missing.
QString refusalText(const Entry &entry);
}
