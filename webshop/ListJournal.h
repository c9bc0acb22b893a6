#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

// Lines added at the end of a file, each one in the file when append
// returns, so that another process reads it even when this one is killed
// right after. The lines go into a shared mapping of the file's end (no
// system call a line); the room is reserved on the disk beforehand, so a
// full disk is told here rather than met while writing into the mapping.
// Where the file system reserves no room, each line is written. A killed
// process leaves zero bytes after its last line: a reader takes only the
// lines without one. Not safe from several threads at once.
class ListJournal
{
public:
    explicit ListJournal(const QString &path);
    ~ListJournal();
    ListJournal(const ListJournal &) = delete;
    ListJournal &operator=(const ListJournal &) = delete;

    // False once a line could not be added (the file could not be opened,
    // is no regular file or a link, or the disk is full).
    bool append(const QByteArray &line);
    // The file ends with the last line; a later append opens it again.
    void close();
    bool failed() const { return m_failed; }
    // Whether a line was added since this object was made.
    bool added() const { return m_added; }

private:
    bool open();
    bool map(size_t room);
    void unmap();

    QByteArray m_path;
    int m_fd = -1;
    bool m_failed = false;
    bool m_plain = false;      // a line a write
    bool m_added = false;
    off_t m_end = 0;           // where the next line goes
    char *m_map = nullptr;     // the mapping, from a page boundary
    size_t m_mapLength = 0;
    off_t m_mapStart = 0;      // file offset of m_map
    off_t m_roomEnd = 0;       // end of the room reserved and mapped
};
