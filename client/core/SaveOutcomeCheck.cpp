/*
 * Settles a save of unknown outcome by sending the session's key to the server and telling the
 * user the answer. The number 1 means stored; any other number counts as not stored.
 */
#include "core/SaveOutcomeCheck.h"

#include "core/ClientSession.h"
#include "core/ServerMethodsClient.h"

#include "MessageBoxes.h"
#include "MessageError.h"

using namespace Qt::Literals::StringLiterals;

std::optional<bool> SaveOutcomeCheck::ask(TServerMethods1Client &proxy)
{
    ClientSession &session = Session();
    if (session.UnansweredSaveKey.isEmpty())
        return std::nullopt;
    try {
        const bool stored = proxy.XT_SaveOutcome(session.UnansweredSaveKey).number == 1;
        // Cleared only after the call has returned: a MessageError skips this line, so the same
        // key can be asked about again.
        session.UnansweredSaveKey.clear();
        return stored;
    } catch (const MessageError &) {
        return std::nullopt;
    }
}

QString SaveOutcomeCheck::toldText(bool stored)
{
    return stored ? u"经核对，上次保存的数据已经保存成功，请刷新后查看，不要重复保存！"_s
                  : u"经核对，上次保存的数据没有保存，请重新保存。"_s;
}

void SaveOutcomeCheck::tell(QWidget *parent)
{
    ClientSession &session = Session();
    if (!session.ServerProxy)
        return;
    if (const std::optional<bool> stored = ask(*session.ServerProxy))
        MessageBoxes::information(parent, toldText(*stored));
}
