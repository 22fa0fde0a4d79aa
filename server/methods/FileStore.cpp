/*
 * Checks uploaded files, reads stored ones and ties changes on disk to the outcome of a save. A
 * save passes its bytes through upload, then stages them with Changes::write and Changes::remove
 * while its procedures can still fail. After the commit the caller runs finish, which replaces and
 * deletes old files; without it, the destructor takes the new files away again. Reads, writes and
 * removals get their paths from pathOf, which admits one plain name inside the resolved folder.
 */
#include "FileStore.h"

#include "FileData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryFile>

#include <turbojpeg.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {
// Uses the largest unit that divides the size exactly, so nothing is rounded: 2048 gives 2 KiB,
// but 1536 stays 1536 bytes.
QString sizeText(qint64 bytes)
{
    constexpr qint64 mebibyte = 1024 * 1024;
    if (bytes % mebibyte == 0)
        return u"%1 MiB"_s.arg(bytes / mebibyte);
    if (bytes % 1024 == 0)
        return u"%1 KiB"_s.arg(bytes / 1024);
    return u"%1 字节"_s.arg(bytes);
}

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Puts the file in place of whatever has the target's name (a file, or a link, which is replaced, not
// followed). Both are in one folder: the change is atomic.
bool replaceWith(const QString &temporary, const QString &target)
{
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(temporary).toStdString(), QFile::encodeName(target).toStdString(), error);
    return !error;
}
}

FileStore::FileStore(QString homeFolder, qint64 maxFileBytes)
    : m_homeFolder(std::move(homeFolder)), m_maxFileBytes(maxFileBytes)
{
}

// A relative setting lies below the home folder, an absolute one stands as it is: with the home
// /srv/app, pics\goods becomes /srv/app/pics/goods.
QString FileStore::folder(const QString &setting) const
{
    QString text = setting.trimmed();
    text.replace(u'\\', u'/');
    if (text.isEmpty())
        return QDir(m_homeFolder).filePath(u"MyFile"_s);
    return QDir::cleanPath(QDir(m_homeFolder).filePath(text));
}

// FileRefused carries a message that takeUpload passes on as the reply; text that cannot be
// decoded is a MessageError, which takeUpload does not catch.
QByteArray FileStore::upload(const QJsonArray &fileData, bool picture) const
{
    const QString tooLarge = u"文件太大，不能超过%1！"_s.arg(sizeText(m_maxFileBytes));
    // Refuses oversized text before decoding it. The slack of two is for base64 padding: 4 bytes
    // take 8 characters, which have room for 6. The exact size is checked after decoding.
    if (FileData::decodedSizeBound(fileData) > m_maxFileBytes + 2)
        throw FileRefused(tooLarge);
    const std::optional<QByteArray> bytes = FileData::fromJson(fileData);
    if (!bytes)
        throw MessageError(u"文件数据不是 base64 文本"_s);
    if (bytes->size() > m_maxFileBytes)
        throw FileRefused(tooLarge);
    if (picture && !isJpeg(*bytes))
        throw FileRefused(u"图片不是有效的 JPEG 文件！"_s);
    return *bytes;
}

bool FileStore::isJpeg(const QByteArray &bytes)
{
    tjhandle handle = tjInitDecompress();
    if (!handle)
        throw MessageError(u"无法检查图片：%1"_s.arg(QString::fromLocal8Bit(tjGetErrorStr2(nullptr))));
    const auto release = qScopeGuard([handle] { tjDestroy(handle); });
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
    const auto size = static_cast<unsigned long>(bytes.size());
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colorspace = 0;
    if (bytes.isEmpty() || tjDecompressHeader3(handle, data, size, &width, &height, &subsampling, &colorspace) != 0)
        return false;
    // Checked from the header alone, before the pixel buffer is allocated.
    if (width > maxPictureSide || height > maxPictureSide)
        throw FileRefused(
            u"图片尺寸 %1×%2 过大，长和宽都不能超过 %3 像素！"_s.arg(width).arg(height).arg(maxPictureSide));
    // Decoded at an eighth of its size: every byte of the picture is read, without the memory the whole
    // picture would take.
    int count = 0;
    const tjscalingfactor *factors = tjGetScalingFactors(&count);
    tjscalingfactor smallest { 1, 1 };
    for (int i = 0; i < count; ++i) {
        // Compares fractions by cross-multiplying, without division: 1/8 replaces 1/4 because 1 *
        // 4 < 1 * 8.
        if (factors[i].num * smallest.denom < smallest.num * factors[i].denom)
            smallest = factors[i];
    }
    const int scaledWidth = TJSCALED(width, smallest);
    const int scaledHeight = TJSCALED(height, smallest);
    // One byte per pixel is enough for TJPF_GRAY, and the pitch of 0 below means rows without
    // gaps. TJSCALED rounds up, so a side of 1001 at 1/8 needs 126 pixels.
    std::vector<unsigned char> pixels(size_t(scaledWidth) * size_t(scaledHeight));
    if (tjDecompress2(handle, data, size, pixels.data(), scaledWidth, 0, scaledHeight, TJPF_GRAY, 0) == 0)
        return true;
    // A warning (damaged data the decoder got past) still gives a picture, as any viewer would show it.
    return tjGetErrorCode(handle) == TJERR_WARNING;
}

bool FileStore::isPlainName(const QString &name)
{
    // The leading dot rules out "." and ".." as well as the .upload- names of unfinished writes.
    if (name.isEmpty() || name.startsWith(u'.') || name.contains(u'/') || name.contains(u'\\')
        || name.contains(QChar(0)))
        return false;
    // The limit counts encoded bytes, not characters: in UTF-8, 85 Chinese characters of three
    // bytes fit, 86 do not.
    return QFile::encodeName(name).size() <= 255;
}

QString FileStore::pathOf(const QString &folder, const QString &name, bool create) const
{
    if (!isPlainName(name))
        throw MessageError(u"文件名称“%1”不是本系统保存的文件名称"_s.arg(name.left(100)));
    if (create && !QDir().mkpath(folder))
        throw MessageError(u"无法创建文件夹 %1"_s.arg(folder));
    // Links in the folder's path are resolved here, but the name is appended unresolved, so that
    // callers still meet a link there as a link.
    const QString real = QFileInfo(folder).canonicalFilePath();
    if (real.isEmpty()) {
        if (create)
            throw MessageError(u"无法打开文件夹 %1"_s.arg(folder));
        return QString();
    }
    return real + u'/' + name;
}

// A missing folder or file gives nullopt, which lets recFile try the next name; other failures
// throw.
std::optional<QByteArray> FileStore::read(const QString &folder, const QString &name) const
{
    const QString path = pathOf(folder, name, false);
    if (path.isEmpty())
        return std::nullopt;
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) {
        const int error = errno;
        if (error == ENOENT)
            return std::nullopt;
        if (error == ELOOP)
            throw MessageError(u"文件 %1 是链接，不是本系统保存的文件"_s.arg(name));
        throw MessageError(u"无法读取文件 %1：%2"_s.arg(name, systemError(error)));
    }
    QFile file;
    // Once opened, the QFile owns the descriptor and closes it; only when opening fails must it be
    // closed by hand.
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        throw MessageError(u"无法读取文件 %1"_s.arg(name));
    }
    struct stat status
    {
    };
    // Asks the open descriptor, not the path, so the type and size belong to the very file that is
    // read, even if the name is replaced meanwhile.
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
        throw MessageError(u"%1 不是本系统保存的文件"_s.arg(name));
    if (status.st_size > m_maxFileBytes)
        throw MessageError(u"文件 %1 超过大小上限 %2"_s.arg(name, sizeText(m_maxFileBytes)));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw MessageError(u"无法读取文件 %1：%2"_s.arg(name, file.errorString()));
    return bytes;
}

FileStore::Changes::~Changes()
{
    if (m_finished)
        return;
    // A placed file took a name that was free, so removing it restores the earlier state.
    // Otherwise the old file is still untouched and only the temporary one goes.
    for (const Pending &write : m_writes)
        QFile::remove(write.placed ? write.target : write.temporary);
}

void FileStore::Changes::write(const QString &folder, const QString &name, const QByteArray &bytes)
{
    const QString target = m_store.pathOf(folder, name, true);
    // Created in the target's own folder, because a rename is atomic only within one file system.
    QTemporaryFile file(QFileInfo(target).path() + u"/.upload-XXXXXX"_s);
    file.setAutoRemove(false);
    if (!file.open())
        throw MessageError(u"无法写入文件 %1：%2"_s.arg(name, file.errorString()));
    const QString temporary = file.fileName();
    auto discard = qScopeGuard([&] { QFile::remove(temporary); });
    // The bytes must reach the disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    if (file.write(bytes) != bytes.size() || !file.flush() || ::fsync(file.handle()) != 0)
        throw MessageError(u"无法写入文件 %1：%2"_s.arg(name, file.errorString()));
    file.close();
    // QFile::rename never replaces what has the new name: it takes only a name that nothing has yet.
    const bool placed = QFile::rename(temporary, target);
    // From here the entry in m_writes answers for the file, through finish or the destructor.
    discard.dismiss();
    m_writes.push_back({ temporary, target, placed });
}

// Only notes the path, since a deletion could not be undone if the save fails later. A bad name
// throws already here.
void FileStore::Changes::remove(const QString &folder, const QString &name)
{
    const QString path = m_store.pathOf(folder, name, false);
    if (!path.isEmpty())
        m_removals.append(path);
}

// Runs after the commit, when nothing can be rolled back: failures are collected by file name and
// the remaining files are still handled.
FileStore::Changes::Outcome FileStore::Changes::finish()
{
    m_finished = true;
    Outcome outcome;
    for (const Pending &write : m_writes) {
        if (write.placed)
            continue;
        if (!replaceWith(write.temporary, write.target)) {
            outcome.notReplaced.append(QFileInfo(write.target).fileName());
            QFile::remove(write.temporary);
        }
    }
    for (const QString &path : std::as_const(m_removals)) {
        QFile file(path);
        // exists() follows links and is false for a dangling one, hence the second test. A file
        // already gone is no failure.
        if (QFileInfo(path).exists() || QFileInfo(path).isSymLink()) {
            if (!file.remove())
                outcome.notRemoved.append(QFileInfo(path).fileName());
        }
    }
    return outcome;
}
