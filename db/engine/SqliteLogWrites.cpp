#include "SqliteLogWrites.h"

#include "Logging.h"

#include <sqlite3.h>

#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <vector>

namespace {
namespace logwrites {

// A frame of the log is a 24-byte header and then the page; bytes 4-7 of the header hold, in a commit frame, the
// database's size in pages after the commit, and 0 in every other frame.
constexpr int frameHeaderBytes = 24;
// The lock of the log's writer is the first of the shared index's locks.
constexpr int writerLock = 0;

bool isCommitFrame(const char *header)
{
    return qFromBigEndian<quint32>(header + 4) != 0;
}

// SQLite's page sizes: a power of two from 512 to 65536 bytes.
bool isPageSize(int bytes)
{
    return bytes >= 512 && bytes <= 65536 && (bytes & (bytes - 1)) == 0;
}

sqlite3_vfs *os = nullptr; // the system's file layer, under this one
sqlite3_vfs layer;
std::atomic<long long> writes { 0 };

// What the layer's open fills in: its own part, then the system's file. A database file knows its log (while the
// log is open) so that the end of the writer's lock, taken on the database's shared index, can write what the log
// gathered.
struct File
{
    sqlite3_file base; // the layer's methods
    sqlite3_file *real = nullptr;
    File *log = nullptr; // of a database file: its open log
    File *database = nullptr; // of a log: its database file
    std::vector<char> gathered; // of a log: the writes not handed to the file yet
    sqlite3_int64 gatheredAt = 0; // the offset of the first of them
    bool commitFramePage = false; // the next write is the page of a commit frame
};

constexpr std::size_t fileBytes = (sizeof(File) + 15) / 16 * 16;

File *fileOf(sqlite3_file *file)
{
    return reinterpret_cast<File *>(file);
}

sqlite3_file *realOf(sqlite3_file *file)
{
    return fileOf(file)->real;
}

// The open database files by the name SQLite gave their open: a log's name leads to it (sqlite3_filename_database).
std::mutex &databasesMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::map<const char *, File *> &databases()
{
    static std::map<const char *, File *> open;
    return open;
}

int writeThrough(File &log, const void *data, int amount, sqlite3_int64 offset)
{
    ++writes;
    return log.real->pMethods->xWrite(log.real, data, amount, offset);
}

// Hands what the log gathered to the file. What failed is not written again later: SQLite learns of the failure
// from the call that asked for the write.
int flush(File &log)
{
    if (log.gathered.empty())
        return SQLITE_OK;
    const int result = writeThrough(log, log.gathered.data(), int(log.gathered.size()), log.gatheredAt);
    log.gathered.clear();
    log.commitFramePage = false;
    return result;
}

// Where no caller can be told of a failure (the end of the write lock, a memory barrier): what is still gathered
// there is never part of a commit, whose last write has written it, but of frames the writer gave up (a rolled-back
// transaction that had spilled pages to the log). They are written as SQLite would have written them.
void flushQuietly(File &log)
{
    if (flush(log) != SQLITE_OK)
        qCWarning(lcDb, "writing uncommitted frames of a SQLite log failed");
}

// --- the log's methods

int logClose(sqlite3_file *file)
{
    File &log = *fileOf(file);
    const int flushed = flush(log);
    if (log.database)
        log.database->log = nullptr;
    const int closed = log.real->pMethods->xClose(log.real);
    log.~File();
    return flushed != SQLITE_OK ? flushed : closed;
}

int logRead(sqlite3_file *file, void *data, int amount, sqlite3_int64 offset)
{
    if (const int result = flush(*fileOf(file)); result != SQLITE_OK)
        return result;
    return realOf(file)->pMethods->xRead(realOf(file), data, amount, offset);
}

int logWrite(sqlite3_file *file, const void *data, int amount, sqlite3_int64 offset)
{
    File &log = *fileOf(file);
    const auto end = log.gatheredAt + sqlite3_int64(log.gathered.size());
    if (!log.gathered.empty() && (offset != end || log.gathered.size() + std::size_t(amount) > SqliteLogWrites::gatheredBytes)) {
        const bool commitFramePage = log.commitFramePage;
        if (const int result = flush(log); result != SQLITE_OK)
            return result;
        log.commitFramePage = commitFramePage;
    }
    if (amount > SqliteLogWrites::gatheredBytes) {
        log.commitFramePage = false;
        return writeThrough(log, data, amount, offset);
    }
    if (log.gathered.empty()) {
        log.gatheredAt = offset;
        log.gathered.reserve(SqliteLogWrites::gatheredBytes);
    }
    const auto *bytes = static_cast<const char *>(data);
    log.gathered.insert(log.gathered.end(), bytes, bytes + amount);
    if (amount == frameHeaderBytes) {
        log.commitFramePage = isCommitFrame(bytes);
        return SQLITE_OK;
    }
    // The commit frame is the last of a commit: everything before it goes to the file now, before SQLite marks the
    // commit in the shared index, and a failure fails the commit. (A frame written in one piece, header and page,
    // is told by its size.)
    if (log.commitFramePage || (isPageSize(amount - frameHeaderBytes) && isCommitFrame(bytes)))
        return flush(log);
    return SQLITE_OK;
}

int logTruncate(sqlite3_file *file, sqlite3_int64 size)
{
    if (const int result = flush(*fileOf(file)); result != SQLITE_OK)
        return result;
    return realOf(file)->pMethods->xTruncate(realOf(file), size);
}

int logSync(sqlite3_file *file, int flags)
{
    if (const int result = flush(*fileOf(file)); result != SQLITE_OK)
        return result;
    return realOf(file)->pMethods->xSync(realOf(file), flags);
}

int logFileSize(sqlite3_file *file, sqlite3_int64 *size)
{
    if (const int result = flush(*fileOf(file)); result != SQLITE_OK)
        return result;
    return realOf(file)->pMethods->xFileSize(realOf(file), size);
}

int logFileControl(sqlite3_file *file, int op, void *argument)
{
    if (const int result = flush(*fileOf(file)); result != SQLITE_OK)
        return result;
    return realOf(file)->pMethods->xFileControl(realOf(file), op, argument);
}

// --- methods that pass through: the database file's, and the log's other ones

int passClose(sqlite3_file *file)
{
    File &database = *fileOf(file);
    {
        const std::lock_guard lock(databasesMutex());
        std::erase_if(databases(), [&](const auto &entry) { return entry.second == &database; });
    }
    if (database.log)
        database.log->database = nullptr;
    const int closed = database.real->pMethods->xClose(database.real);
    database.~File();
    return closed;
}

int passRead(sqlite3_file *file, void *data, int amount, sqlite3_int64 offset)
{
    return realOf(file)->pMethods->xRead(realOf(file), data, amount, offset);
}

int passWrite(sqlite3_file *file, const void *data, int amount, sqlite3_int64 offset)
{
    return realOf(file)->pMethods->xWrite(realOf(file), data, amount, offset);
}

int passTruncate(sqlite3_file *file, sqlite3_int64 size)
{
    return realOf(file)->pMethods->xTruncate(realOf(file), size);
}

int passSync(sqlite3_file *file, int flags)
{
    return realOf(file)->pMethods->xSync(realOf(file), flags);
}

int passFileSize(sqlite3_file *file, sqlite3_int64 *size)
{
    return realOf(file)->pMethods->xFileSize(realOf(file), size);
}

int passFileControl(sqlite3_file *file, int op, void *argument)
{
    return realOf(file)->pMethods->xFileControl(realOf(file), op, argument);
}

int passLock(sqlite3_file *file, int level)
{
    return realOf(file)->pMethods->xLock(realOf(file), level);
}

int passUnlock(sqlite3_file *file, int level)
{
    return realOf(file)->pMethods->xUnlock(realOf(file), level);
}

int passCheckReservedLock(sqlite3_file *file, int *reserved)
{
    return realOf(file)->pMethods->xCheckReservedLock(realOf(file), reserved);
}

int passSectorSize(sqlite3_file *file)
{
    return realOf(file)->pMethods->xSectorSize(realOf(file));
}

int passDeviceCharacteristics(sqlite3_file *file)
{
    return realOf(file)->pMethods->xDeviceCharacteristics(realOf(file));
}

int passShmMap(sqlite3_file *file, int region, int size, int extend, void volatile **mapped)
{
    return realOf(file)->pMethods->xShmMap(realOf(file), region, size, extend, mapped);
}

int passShmLock(sqlite3_file *file, int offset, int count, int flags)
{
    File &database = *fileOf(file);
    // The writer lets the log go: nothing of its writes may stay gathered once another writer may write there.
    if (database.log && (flags & SQLITE_SHM_UNLOCK) && offset <= writerLock && writerLock < offset + count)
        flushQuietly(*database.log);
    return database.real->pMethods->xShmLock(database.real, offset, count, flags);
}

void passShmBarrier(sqlite3_file *file)
{
    File &database = *fileOf(file);
    if (database.log)
        flushQuietly(*database.log);
    database.real->pMethods->xShmBarrier(database.real);
}

int passShmUnmap(sqlite3_file *file, int deleteFlag)
{
    return realOf(file)->pMethods->xShmUnmap(realOf(file), deleteFlag);
}

int passFetch(sqlite3_file *file, sqlite3_int64 offset, int amount, void **page)
{
    return realOf(file)->pMethods->xFetch(realOf(file), offset, amount, page);
}

int passUnfetch(sqlite3_file *file, sqlite3_int64 offset, void *page)
{
    return realOf(file)->pMethods->xUnfetch(realOf(file), offset, page);
}

// A statement journal that outgrew its memory is written to its file in one write of all of it, which the system's
// layer does not take past 128 KiB: it is handed over in parts.
int journalWrite(sqlite3_file *file, const void *data, int amount, sqlite3_int64 offset)
{
    const auto *bytes = static_cast<const char *>(data);
    for (int done = 0; done < amount;) {
        const int part = std::min(amount - done, SqliteLogWrites::gatheredBytes);
        if (const int result = realOf(file)->pMethods->xWrite(realOf(file), bytes + done, part, offset + done);
            result != SQLITE_OK)
            return result;
        done += part;
    }
    return SQLITE_OK;
}

int journalClose(sqlite3_file *file)
{
    File &journal = *fileOf(file);
    const int closed = journal.real->pMethods->xClose(journal.real);
    journal.~File();
    return closed;
}

sqlite3_io_methods journalMethods = { 3, journalClose, passRead, journalWrite, passTruncate, passSync, passFileSize,
    passLock, passUnlock, passCheckReservedLock, passFileControl, passSectorSize, passDeviceCharacteristics, passShmMap,
    passShmLock, passShmBarrier, passShmUnmap, passFetch, passUnfetch };
sqlite3_io_methods databaseMethods = { 3, passClose, passRead, passWrite, passTruncate, passSync, passFileSize,
    passLock, passUnlock, passCheckReservedLock, passFileControl, passSectorSize, passDeviceCharacteristics, passShmMap,
    passShmLock, passShmBarrier, passShmUnmap, passFetch, passUnfetch };
sqlite3_io_methods logMethods = { 3, logClose, logRead, logWrite, logTruncate, logSync, logFileSize, passLock,
    passUnlock, passCheckReservedLock, logFileControl, passSectorSize, passDeviceCharacteristics, passShmMap,
    passShmLock, passShmBarrier, passShmUnmap, passFetch, passUnfetch };

// --- the layer's file system

int vfsOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    const bool log = flags & SQLITE_OPEN_WAL;
    const bool database = flags & SQLITE_OPEN_MAIN_DB;
    const bool journal = flags & SQLITE_OPEN_SUBJOURNAL;
    // Every other file is the system's own, with its own methods.
    if (!log && !database && !journal)
        return os->xOpen(os, name, file, flags, outFlags);
    auto *layered = new (file) File;
    layered->real = reinterpret_cast<sqlite3_file *>(reinterpret_cast<char *>(file) + fileBytes);
    layered->real->pMethods = nullptr;
    const int result = os->xOpen(os, name, layered->real, flags, outFlags);
    if (result != SQLITE_OK || !layered->real->pMethods) {
        if (layered->real->pMethods)
            layered->real->pMethods->xClose(layered->real);
        layered->~File();
        file->pMethods = nullptr;
        return result != SQLITE_OK ? result : SQLITE_CANTOPEN;
    }
    if (journal) {
        file->pMethods = &journalMethods;
        return SQLITE_OK;
    }
    const std::lock_guard lock(databasesMutex());
    if (database) {
        file->pMethods = &databaseMethods;
        if (name)
            databases()[name] = layered;
    } else {
        file->pMethods = &logMethods;
        if (const auto found = databases().find(sqlite3_filename_database(name)); found != databases().end()) {
            layered->database = found->second;
            found->second->log = layered;
        }
    }
    return SQLITE_OK;
}

int vfsDelete(sqlite3_vfs *, const char *name, int syncDirectory)
{
    return os->xDelete(os, name, syncDirectory);
}

int vfsAccess(sqlite3_vfs *, const char *name, int flags, int *result)
{
    return os->xAccess(os, name, flags, result);
}

int fullPathname(sqlite3_vfs *, const char *name, int size, char *out)
{
    return os->xFullPathname(os, name, size, out);
}

void *dlOpen(sqlite3_vfs *, const char *name)
{
    return os->xDlOpen(os, name);
}

void dlError(sqlite3_vfs *, int size, char *message)
{
    os->xDlError(os, size, message);
}

void (*dlSym(sqlite3_vfs *, void *library, const char *symbol))(void)
{
    return os->xDlSym(os, library, symbol);
}

void dlClose(sqlite3_vfs *, void *library)
{
    os->xDlClose(os, library);
}

int randomness(sqlite3_vfs *, int size, char *out)
{
    return os->xRandomness(os, size, out);
}

int vfsSleep(sqlite3_vfs *, int microseconds)
{
    return os->xSleep(os, microseconds);
}

int currentTime(sqlite3_vfs *, double *now)
{
    return os->xCurrentTime(os, now);
}

int lastError(sqlite3_vfs *, int size, char *message)
{
    return os->xGetLastError ? os->xGetLastError(os, size, message) : 0;
}

int currentTimeInt64(sqlite3_vfs *, sqlite3_int64 *now)
{
    return os->xCurrentTimeInt64(os, now);
}

} // namespace logwrites
} // namespace

void SqliteLogWrites::install()
{
    using namespace logwrites;
    static std::once_flag once;
    std::call_once(once, [] {
        os = sqlite3_vfs_find(nullptr);
        if (!os || os->iVersion < 2) {
            qCWarning(lcDb, "SQLite's file system is not the expected one: its logs are written as it writes them");
            return;
        }
        layer = sqlite3_vfs {};
        layer.iVersion = 2;
        layer.szOsFile = int(fileBytes) + os->szOsFile;
        layer.mxPathname = os->mxPathname;
        layer.zName = "veltra-log-writes";
        layer.xOpen = vfsOpen;
        layer.xDelete = vfsDelete;
        layer.xAccess = vfsAccess;
        layer.xFullPathname = fullPathname;
        layer.xDlOpen = dlOpen;
        layer.xDlError = dlError;
        layer.xDlSym = dlSym;
        layer.xDlClose = dlClose;
        layer.xRandomness = randomness;
        layer.xSleep = vfsSleep;
        layer.xCurrentTime = currentTime;
        layer.xGetLastError = lastError;
        layer.xCurrentTimeInt64 = currentTimeInt64;
        if (sqlite3_vfs_register(&layer, 1) != SQLITE_OK)
            qCWarning(lcDb, "SQLite's log writes could not be gathered");
    });
}

long long SqliteLogWrites::fileWrites()
{
    return logwrites::writes.load();
}
