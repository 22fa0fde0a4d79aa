#pragma once

#include <QDeadlineTimer>
#include <QString>

#include <memory>

// The writers of one SQLite file take their turns in the server, in the order they came, before their BEGIN
// IMMEDIATE: SQLite's busy handler sleeps and tries again, so that under many writers the file's lock stays unused
// between their tries and some wait many times longer than others.
namespace SqliteWriteQueue {

// A writer's turn, held until its transaction ends; gives the turn to the next writer when destroyed.
class Turn
{
public:
    virtual ~Turn() = default;
};

// Where a new writer joins the queue: behind everyone, or right behind the writer that holds the turn (the log's
// restart, whose work grows with every commit it lets pass).
enum class Place { Last, Next };

// Waits for the turn of a writer of `file` (the file's path as the connection names it); nullptr when the
// deadline passes first.
std::unique_ptr<Turn> wait(const QString &file, QDeadlineTimer deadline, Place place = Place::Last);

}
