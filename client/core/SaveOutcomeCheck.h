#pragma once

// What became of a save whose reply the client lost (the connection broke) or whose outcome the server could not
// learn at once: asked of the server by the save's request key (ClientSession::UnansweredSaveKey), so that the user
// is told whether it was stored instead of saving it a second time.

#include <QString>

#include <optional>

class QWidget;
class TServerMethods1Client;

namespace SaveOutcomeCheck {
// Whether the session's unanswered save was stored; nothing when there is none or the server cannot say now (the key
// then stays for the next time). An answer forgets the key.
std::optional<bool> ask(TServerMethods1Client &proxy);
// What the user is told of a save that was checked.
QString toldText(bool stored);
// Asks about the session's unanswered save, when there is one, and tells the user what became of it.
void tell(QWidget *parent);
}
