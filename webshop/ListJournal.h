#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

// Lines added at the end of a file, each one in the file when append
// returns, so that another process reads it even when this one is killed
// right after. The lines go into a shared mapping of the file's end (no
// system call a line), whose room is reserved on the disk beforehand, so
// that no write into the mapping meets a full disk; the room is a small
// part of what is free, so that the disk stays to the files the lines tell
// of. Where no room can be reserved (the file system cannot, or the disk is
// too full for one), each line is written with a write of its own, and a
// line that does not fit is not added (nothing of it stays). A killed
// process leaves zero bytes after its last line: a reader takes only the
// lines without one. Not safe from several threads at once.
class ListJournal
{
public:
    explicit ListJournal(const QString &path);
    ~ListJournal();
    ListJournal(const ListJournal &) = delete;
    ListJournal &operator=(const ListJournal &) = delete;

    // False when the line could not be added (the file could not be
    // opened, is no regular file or a link, or the disk is full).
    bool append(const QByteArray &line);
    // The file ends with the last line; a later append opens it again.
    void close();
    // Whether the file could not be used at all.
    bool failed() const { return m_failed; }
    // The error of the last line that could not be added (ENOSPC: the disk
    // is full).
    int error() const { return m_error; }
    // The open file (-1: none), to force the lines to the disk with.
    int fd() const { return m_fd; }
    // Whether a line was added since this object was made.
    bool added() const { return m_added; }

private:
    bool open();
    // The room to reserve for the next lines, one of them `line` bytes
    // long; 0: too little is free.
    size_t RoomFor(size_t line) const;
    bool map(size_t room);
    void unmap();

    QByteArray m_path;
    int m_fd = -1;
    bool m_failed = false;
    int m_error = 0;
    bool m_plain = false;      // a line a write
    bool m_added = false;
    bool m_newline = false;    // a line end goes before the next line
    off_t m_end = 0;           // where the next line goes
    char *m_map = nullptr;     // the mapping, from a page boundary
    size_t m_mapLength = 0;
    off_t m_mapStart = 0;      // file offset of m_map
    off_t m_roomEnd = 0;       // end of the room reserved and mapped
};
