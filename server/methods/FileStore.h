#pragma once

#include "MessageError.h"

#include <QByteArray>
#include <QJsonArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// An upload the store does not take (too large, not a picture); the message is for the operator.
class FileRefused : public MessageError
{
public:
    using MessageError::MessageError;
};

// The folders and files of the stored pictures and shared documents. A stored file is named by the procedures
// that keep its row; the store takes only plain names (no folder, no drive, no leading dot) and reads and writes
// nothing but the regular files directly inside the kind's folder: a symbolic link there is never followed.
class FileStore
{
public:
    FileStore(QString homeFolder, qint64 maxFileBytes);

    // The folder a kind's setting names: the server's MyFile folder when the setting is empty; "\" is read as
    // "/", and a relative setting is relative to the home folder. The setting is always a folder, with or
    // without a separator at its end.
    QString folder(const QString &setting) const;

    // The bytes of an upload (FileData of a request): FileRefused when it is larger than the limit, or, for a
    // picture, not a JPEG image; any other exception when it is not file data at all.
    QByteArray upload(const QJsonArray &fileData, bool picture) const;
    // Whether the bytes decode as a JPEG image (libjpeg-turbo); every byte of the picture is decoded. A picture
    // whose header declares a side over maxPictureSide is refused (FileRefused) before anything is decoded.
    static bool isJpeg(const QByteArray &bytes);
    // Longest side of a picture, in pixels: what a camera or scanner gives; beyond it decoding costs seconds.
    static constexpr int maxPictureSide = 10000;

    // The stored file `name` of `folder`; nothing when it does not exist. Throws for a name that is not a plain
    // name, for what is not a regular file (a link, a folder), for a file over the size limit and for a file
    // that cannot be read.
    std::optional<QByteArray> read(const QString &folder, const QString &name) const;

    static bool isPlainName(const QString &name);

    // The file work of one call, done around the commit of its database work so that the files follow what
    // was committed: a new file is written to a temporary file first; an existing file is replaced and an old
    // one removed only after the commit. What is not finished is undone when the changes are destroyed.
    class Changes
    {
    public:
        explicit Changes(const FileStore &store) : m_store(store) { }
        ~Changes();
        Changes(const Changes &) = delete;
        Changes &operator=(const Changes &) = delete;

        // Writes the file `name` of `folder`, creating the folder with its parents when missing. A name that no
        // file has yet is taken at once (no row names it before the commit, and a rollback removes it again);
        // a file that exists is replaced by finish(). Throws when the file cannot be written.
        void write(const QString &folder, const QString &name, const QByteArray &bytes);
        // Removes the file `name` of `folder`, if there is one, at finish().
        void remove(const QString &folder, const QString &name);

        struct Outcome
        {
            QStringList notReplaced; // files whose new content could not take their place: the call failed
            QStringList notRemoved; // old files that stay behind, named by no row
        };
        // After the commit: replaces and removes what was asked for, and keeps what was written.
        Outcome finish();

    private:
        struct Pending
        {
            QString temporary; // the new content, until it takes its place
            QString target;
            bool placed = false; // taken at once: removed again unless finished
        };

        const FileStore &m_store;
        std::vector<Pending> m_writes;
        QStringList m_removals;
        bool m_finished = false;
    };

private:
    // The path of `name` directly inside the folder as it really is (links of the folder's own path resolved);
    // empty when the folder does not exist and `create` is false. Throws for a name that is not plain and for
    // a folder that cannot be made.
    QString pathOf(const QString &folder, const QString &name, bool create) const;

    QString m_homeFolder;
    qint64 m_maxFileBytes;
};
