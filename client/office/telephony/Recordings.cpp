#include "Recordings.h"

#include "core/ClientSession.h"

#include <QAudioOutput>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QRegularExpression>
#include <QUrl>

using namespace Qt::Literals::StringLiterals;

namespace {
// What every recording's canonical path starts with: the root folder and "/", or, for a root typed without a
// separator (the day folders glued to its last name, "/rec" holding "/rec2012年"), its folder's canonical path and
// that name. Empty when the root's folder does not exist.
QString recordingPrefix()
{
    const QString root = Session().RecordingRootDir;
    if (root.isEmpty() || root.endsWith(u'/') || root.endsWith(u'\\')) {
        const QString folder
            = QFileInfo(root.isEmpty() ? QCoreApplication::applicationDirPath() : root).canonicalFilePath();
        return folder.isEmpty() ? QString() : folder + u'/';
    }
    const QFileInfo glued(root);
    const QString folder = glued.absoluteDir().canonicalPath();
    return folder.isEmpty() ? QString() : folder + u'/' + glued.fileName();
}
} // namespace

bool Recordings::isRecording(const QString &path)
{
    const QFileInfo file(path);
    const QString canonical = file.canonicalFilePath();
    const QString prefix = recordingPrefix();
    // Below the root, only the day folders and file names that the poll makes.
    static const QRegularExpression dayFile(u"^[0-9]{4}年/[0-9]{2}月/[0-9]{2}日/[0-9]+\\.wav$"_s);
    return path.endsWith(u".wav"_s) && file.isFile() && !prefix.isEmpty() && canonical.startsWith(prefix)
        && dayFile.match(canonical.mid(prefix.size())).hasMatch();
}

bool Recordings::remove(const QString &path)
{
    return isRecording(path) && QFile::remove(path);
}

QMediaPlayer &Recordings::player()
{
    static QMediaPlayer *player = [] {
        auto *made = new QMediaPlayer(qApp);
        made->setAudioOutput(new QAudioOutput(made));
        return made;
    }();
    return *player;
}

void Recordings::play(const QString &path)
{
    stop();
    if (!isRecording(path))
        return;
    player().setSource(QUrl::fromLocalFile(QFileInfo(path).canonicalFilePath()));
    player().play();
}

void Recordings::stop()
{
    player().stop();
    player().setSource({});
}

void Recordings::openInDefaultPlayer(const QString &path)
{
    if (isRecording(path))
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).canonicalFilePath()));
}
