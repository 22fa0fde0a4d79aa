/*
 * Latches a request to end the client and runs a replaceable handler, which by default leaves the
 * event loop with code 0.
 */
#include "core/ProgramEnd.h"

#include <QCoreApplication>

namespace {
bool endRequested = false;
std::function<void()> &handler()
{
    static std::function<void()> onEnd = [] { QCoreApplication::exit(0); };
    return onEnd;
}
}

void ProgramEnd::request()
{
    // Set first, so that the handler already sees the request.
    endRequested = true;
    handler()();
}

bool ProgramEnd::requested()
{
    return endRequested;
}

void ProgramEnd::setHandler(std::function<void()> onEnd)
{
    handler() = std::move(onEnd);
}

void ProgramEnd::reset()
{
    endRequested = false;
}
