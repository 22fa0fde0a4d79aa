/*
 * Builds a session's file store from its host's home folder and size limit, and finishes committed
 * file changes by logging each file left behind and reporting whether the new ones took their
 * places.
 */
#include "StoredFiles.h"

#include "ServerMethods.h"

using namespace Qt::Literals::StringLiterals;

FileStore StoredFiles::storeOf(const TServerMethods1 &session)
{
    return FileStore(session.host().homeFolder(), session.host().maxFileBytes());
}

bool StoredFiles::finish(FileStore::Changes &changes, int logCode)
{
    const FileStore::Changes::Outcome outcome = changes.finish();
    for (const QString &name : outcome.notReplaced)
        WriteErrorLog(ErrorLogLine::plain(logCode, u"已提交，但文件 %1 未能替换为新内容"_s.arg(name)));
    for (const QString &name : outcome.notRemoved)
        WriteErrorLog(ErrorLogLine::plain(logCode, u"已提交，但旧文件 %1 未能删除"_s.arg(name)));
    return outcome.notReplaced.isEmpty();
}
