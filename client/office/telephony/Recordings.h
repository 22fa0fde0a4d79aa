#pragma once

#include <QString>

class QMediaPlayer;

// The call recordings a call row names. A row's path is a text any client can write, so this machine deletes, plays
// or opens a file only when its canonical path lies under the recording root (RecordingRootDir, else the program's
// folder) in a day folder as the poll names them (yyyy年/mm月/dd日/n.wav); any other path is passed over silently.
namespace Recordings {
bool isRecording(const QString &path);
// Deletes the recording; false when it is none or could not be deleted.
bool remove(const QString &path);
// Stops what plays and plays this recording, without waiting (one player for the whole client).
void play(const QString &path);
void stop();
// Opens the recording in the desktop's player for its type.
void openInDefaultPlayer(const QString &path);
// The client's one player (tests look at its source).
QMediaPlayer &player();
}
