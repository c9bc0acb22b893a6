#include "ListJournal.h"

#include "webshop/FilePrimitives.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

constexpr size_t Room = 1 << 20;

}

ListJournal::ListJournal(const QString &path) : m_path(QFile::encodeName(path))
{
}

ListJournal::~ListJournal()
{
    close();
}

bool ListJournal::open()
{
    m_fd = ::open(m_path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    struct stat st;
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        m_error = m_fd < 0 ? errno : EINVAL;
        m_failed = true;
        return false;
    }
    m_end = st.st_size;
    m_roomEnd = m_end;
    // A line of its own after what is there (the zero bytes a killed
    // process left, a line without its end).
    m_newline = m_end > 0;
    return true;
}

size_t ListJournal::RoomFor(size_t line) const
{
    // A room that leaves the disk to the files the lines tell of: a small
    // part of what is free.
    struct statvfs fs;
    size_t room = Room;
    if (::fstatvfs(m_fd, &fs) == 0)
        room = std::min(room, size_t(fs.f_bavail) * size_t(fs.f_frsize) / 32);
    const size_t page = size_t(::sysconf(_SC_PAGESIZE));
    room -= room % page;
    return room < line ? 0 : room;
}

bool ListJournal::map(size_t room)
{
    unmap();
    if (room == 0 || ::fallocate(m_fd, 0, m_end, off_t(room)) != 0) {
        // No room can be reserved here (the file system cannot, or the disk
        // is too full for a room): a line a write.
        m_plain = true;
        return false;
    }
    const off_t page = off_t(::sysconf(_SC_PAGESIZE));
    m_mapStart = m_end - m_end % page;
    m_mapLength = size_t(m_end - m_mapStart) + room;
    void *map = ::mmap(nullptr, m_mapLength, PROT_READ | PROT_WRITE, MAP_SHARED, m_fd, m_mapStart);
    if (map == MAP_FAILED) {
        m_plain = true;
        // The room stays reserved; what is beyond the lines goes at close.
        m_roomEnd = m_end + off_t(room);
        return false;
    }
    m_map = static_cast<char *>(map);
    m_roomEnd = m_end + off_t(room);
    return true;
}

void ListJournal::unmap()
{
    if (m_map) {
        ::munmap(m_map, m_mapLength);
        m_map = nullptr;
    }
}

bool ListJournal::append(const QByteArray &line)
{
    if (m_failed || (m_fd < 0 && !open()))
        return false;
    if (m_newline) {
        m_newline = false;
        if (!append(QByteArrayLiteral("\n"))) {
            m_newline = true;
            return false;
        }
    }
    m_added = true;
    const size_t n = size_t(line.size());
    if (!m_plain && (!m_map || m_end + off_t(n) > m_roomEnd))
        map(RoomFor(n));
    if (m_map) {
        std::memcpy(m_map + (m_end - m_mapStart), line.constData(), n);
        m_end += off_t(n);
        return true;
    }
    for (size_t done = 0; done < n;) {
        const ssize_t w = ::pwrite(m_fd, line.constData() + done, n - done, m_end + off_t(done));
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0) {
            // No part of a line stays (a full disk): a later line may fit.
            m_error = w < 0 ? errno : ENOSPC;
            if (done > 0 && ::ftruncate(m_fd, m_end) != 0)
                m_failed = true;
            return false;
        }
        done += size_t(w);
    }
    m_end += off_t(n);
    return true;
}

void ListJournal::close()
{
    unmap();
    if (m_fd < 0)
        return;
    // The room reserved and not used goes.
    if (m_roomEnd > m_end && ::ftruncate(m_fd, m_end) != 0)
        m_failed = true;
    ::close(m_fd);
    m_fd = -1;
    m_plain = false;
}
