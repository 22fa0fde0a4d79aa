#pragma once

#include <QString>

#include <functional>

class QWidget;

// The forms and commands the main menu can reach. Every business form joins under its class name with a maker
// (owner in, a new form out); a few commands that are no forms join under their own name. A menu command whose
// form or command has not joined stays visible but disabled, so nothing opens an empty window. A form with two
// modes (receipt or payment, totals of this or that kind) joins with a maker that takes the mode its command passes.
namespace FormRegistry {
using Maker = std::function<QWidget *(QWidget *owner)>;
using ModeMaker = std::function<QWidget *(QWidget *owner, int mode)>;
using Command = std::function<void(QWidget *mainWindow)>;

void addForm(const QString &className, Maker maker);
void addModeForm(const QString &className, ModeMaker maker);
void addCommand(const QString &name, Command command);
bool hasForm(const QString &className);
bool hasCommand(const QString &name);
// A new form in `mode` (a form of one mode ignores it), or nullptr when none joined under the name.
QWidget *makeForm(const QString &className, QWidget *owner, int mode = 0);
// Runs the command; false when none joined under the name.
bool runCommand(const QString &name, QWidget *mainWindow);
// Tells the operator that what he chose has no form or command yet: the one answer of every way into one
// (a navigation link, a reminder, a command run by name).
void sayNotProvided(QWidget *parent);
// makeForm; when none joined under the name the operator is told so and nullptr comes back.
QWidget *makeFormOrSay(const QString &className, QWidget *owner);
// Forgets every form and command that joined (tests).
void clear();

// Joins a form class made with its owner under its class name, unless one joined under the name already.
template<typename Form> void addFormOnce(const QString &className)
{
    if (!hasForm(className))
        addForm(className, [](QWidget *owner) { return new Form(owner); });
}
}
