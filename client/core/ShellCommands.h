#pragma once

#include <QString>

class QWidget;

// What a form may ask of the shell that holds it: run a menu command (with the command's rights check, so a form
// opens another form the way the menu does) and bring an open form to the front. The shell's main window implements
// it; forms below the shell reach it through ShellCommands::current(), never by including the main window.
class ShellCommands
{
public:
    virtual ~ShellCommands();

    // Whether the menu command and every menu holding it are visible to the operator.
    virtual bool commandVisible(const QString &name) const = 0;
    // Whether the menu command can run: its form or command is built (a command not built yet is shown disabled).
    virtual bool commandEnabled(const QString &name) const = 0;
    // Runs a menu command as its click would.
    virtual void runCommand(const QString &name) = 0;
    // Brings the open form with this caption to the front; false when none is open.
    virtual bool SelectOrActivate(const QString &caption) = 0;
    // The form in front (the current MDI child); nullptr when none is open.
    virtual QWidget *activeForm() const { return nullptr; }
    // Brings the open form with this caption to the front, or opens the form of this class as a new MDI child with
    // its tab, without the menu command's rights test (a hand-over from another form).
    virtual void openFormByClass(const QString &caption, const QString &formClass) = 0;

    // The shell of the running program, nullptr before the main window exists.
    static ShellCommands *current();

protected:
    // The shell registers itself while it lives.
    static void setCurrent(ShellCommands *shell);
};
