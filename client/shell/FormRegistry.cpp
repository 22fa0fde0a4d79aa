#include "shell/FormRegistry.h"

#include "MessageBoxes.h"

#include <QHash>

using namespace Qt::Literals::StringLiterals;

namespace {
QHash<QString, FormRegistry::ModeMaker> &makers()
{
    static QHash<QString, FormRegistry::ModeMaker> table;
    return table;
}

QHash<QString, FormRegistry::Command> &commands()
{
    static QHash<QString, FormRegistry::Command> table;
    return table;
}
}

void FormRegistry::addForm(const QString &className, Maker maker)
{
    addModeForm(className, [maker = std::move(maker)](QWidget *owner, int) { return maker(owner); });
}

void FormRegistry::addModeForm(const QString &className, ModeMaker maker)
{
    makers().insert(className, std::move(maker));
}

void FormRegistry::addCommand(const QString &name, Command command)
{
    commands().insert(name, std::move(command));
}

bool FormRegistry::hasForm(const QString &className)
{
    return makers().contains(className);
}

bool FormRegistry::hasCommand(const QString &name)
{
    return commands().contains(name);
}

QWidget *FormRegistry::makeForm(const QString &className, QWidget *owner, int mode)
{
    const auto found = makers().constFind(className);
    return found == makers().constEnd() ? nullptr : (*found)(owner, mode);
}

void FormRegistry::sayNotProvided(QWidget *parent)
{
    MessageBoxes::information(parent, u"该功能尚未提供！"_s);
}

QWidget *FormRegistry::makeFormOrSay(const QString &className, QWidget *owner)
{
    QWidget *form = makeForm(className, owner);
    if (!form)
        sayNotProvided(owner);
    return form;
}

bool FormRegistry::runCommand(const QString &name, QWidget *mainWindow)
{
    const auto found = commands().constFind(name);
    if (found == commands().constEnd())
        return false;
    (*found)(mainWindow);
    return true;
}

void FormRegistry::clear()
{
    makers().clear();
    commands().clear();
}
