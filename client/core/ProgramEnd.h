#pragma once

#include <functional>

// Ending the client from inside a form (a confirmed cancel of the login or the server settings,
// a failed reconnection): every event loop returns and start-up creates no further window.
namespace ProgramEnd {
void request();
bool requested();
// Tests watch for the end instead of ending; the default leaves the application's event loops.
void setHandler(std::function<void()> handler);
// Forgets an earlier request (a test's next case).
void reset();
}
