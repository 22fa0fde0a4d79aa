/*
 * Keeps one process-wide shell pointer; a dying shell clears it only while it is still the
 * registered one.
 */
#include "core/ShellCommands.h"

namespace {
ShellCommands *currentShell = nullptr;
}

ShellCommands::~ShellCommands()
{
    if (currentShell == this)
        currentShell = nullptr;
}

ShellCommands *ShellCommands::current()
{
    return currentShell;
}

void ShellCommands::setCurrent(ShellCommands *shell)
{
    currentShell = shell;
}
