#include "SqliteWriterConnections.h"

#include "Database.h"

#include <QFile>

#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>

#include <sys/stat.h>

namespace {

// A file as the system knows it, whatever path names it: a file put in its place has another.
struct FileIdentity
{
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity &) const = default;
};

std::optional<FileIdentity> fileIdentity(const QString &path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return FileIdentity { status.st_dev, status.st_ino };
}

// The pages a writer connection keeps. It serves every writer of the file in turn, each on rows of its own (bills
// of other customers, other goods): in SQLite's default of 2 MiB the pages of one writer were gone by its next
// transaction, which under 8 writers read some 100 pages from the file against 40 under one. The cache fills as the
// writers go and stays at this size.
constexpr int writerCacheKiB = 8 * 1024;

struct WriterConnection
{
    std::unique_ptr<Database> connection;
    // The file it opened: its connection holds it open, so no other file can take its identity meanwhile.
    FileIdentity file;
    bool lent = false;
    int connections = 0; // the process's open connections to the file, the writer's own among them
};

struct WriterRegistry
{
    std::mutex mutex;
    std::unordered_map<QString, WriterConnection> writers;
};

// Never destroyed: a writer may still be lent while the process ends.
WriterRegistry &writerRegistry()
{
    static auto *instance = new WriterRegistry;
    return *instance;
}

} // namespace

// Connections are opened and closed outside the registry's lock: they report themselves to it.
Database &SqliteWriterConnections::lend(const QString &file, const ConnectionSettings &settings)
{
    WriterRegistry &all = writerRegistry();
    std::unique_ptr<Database> stale;
    {
        const std::lock_guard lock(all.mutex);
        WriterConnection &writer = all.writers[file];
        if (writer.connection && fileIdentity(file) == writer.file && writer.connection->isUsable()) {
            writer.lent = true;
            return *writer.connection;
        }
        stale = std::move(writer.connection);
    }
    stale.reset();
    auto opened = std::make_unique<Database>();
    opened->openExisting(settings);
    opened->exec(QStringLiteral("PRAGMA cache_size = -%1").arg(writerCacheKiB));
    const std::optional<FileIdentity> identity = fileIdentity(file);
    if (!identity)
        throw DatabaseError(QStringLiteral("数据库文件不存在：%1").arg(file), DatabaseError::Kind::Connection);
    const std::lock_guard lock(all.mutex);
    WriterConnection &writer = all.writers[file];
    writer.connection = std::move(opened);
    writer.file = *identity;
    writer.lent = true;
    return *writer.connection;
}

void SqliteWriterConnections::giveBack(Database &connection)
{
    WriterRegistry &all = writerRegistry();
    const std::lock_guard lock(all.mutex);
    for (auto &[file, writer] : all.writers) {
        if (writer.connection.get() == &connection)
            writer.lent = false;
    }
}

void SqliteWriterConnections::opened(const QString &file)
{
    WriterRegistry &all = writerRegistry();
    const std::lock_guard lock(all.mutex);
    ++all.writers[file].connections;
}

void SqliteWriterConnections::closed(const QString &file)
{
    std::unique_ptr<Database> last;
    WriterRegistry &all = writerRegistry();
    const std::lock_guard lock(all.mutex);
    const auto found = all.writers.find(file);
    if (found == all.writers.end())
        return;
    WriterConnection &writer = found->second;
    --writer.connections;
    if (writer.connection && !writer.lent && writer.connections == 1)
        last = std::move(writer.connection);
    else if (writer.connections <= 0 && !writer.connection)
        all.writers.erase(found);
}
