#pragma once

// The stored files of a session's account set as the methods use them around their transaction.

#include "FileStore.h"

class TServerMethods1;

namespace StoredFiles {
// The file store of the server the session runs in.
FileStore storeOf(const TServerMethods1 &session);
// After the commit: the files take their places and the removed ones go. A new file that could not take its place
// is a failure of the call (false), logged under `logCode`; an old file that could not be removed is only logged.
bool finish(FileStore::Changes &changes, int logCode);
}
