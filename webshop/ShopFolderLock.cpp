/*
 * Holds a folder through an exclusive flock on a small file, from construction to destruction. The
 * constructor looks in a process-wide set of held paths, opens the file, tries the lock until it
 * succeeds or the wait ends, then writes its pid and kind of work into the file. Waiters learn of
 * the holder by reading that text, which takes no lock.
 */
#include "ShopFolderLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>

#include <cerrno>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The lock files this process holds: a second hold here would wait for
// itself.
QMutex heldHereMutex;
QSet<QString> &HeldHere()
{
    static QSet<QString> held;
    return held;
}

const char *WorkWord(FolderWork work)
{
    switch (work) {
    case FolderWork::Opening: return "opening";
    case FolderWork::Run: return "run";
    case FolderWork::Logo: return "logo";
    }
    return "run";
}

// Text that is empty or cut short still gives a holder: a missing or bad pid stays 0, and an
// unknown word reads as Run.
FolderHolder ParseHolder(const QByteArray &text)
{
    FolderHolder h;
    const QList<QByteArray> fields = text.trimmed().split(' ');
    bool ok = false;
    const qint64 pid = fields.value(0).toLongLong(&ok);
    if (ok && pid > 0)
        h.pid = pid;
    const QByteArray work = fields.value(1);
    h.work = work == "opening" ? FolderWork::Opening : work == "logo" ? FolderWork::Logo : FolderWork::Run;
    return h;
}

}

QString ShopFolderLock::lockFileOf(const QString &listFile)
{
    if (listFile.isEmpty())
        return QString();
    const QFileInfo fi(listFile);
    return fi.dir().filePath(fi.completeBaseName() + QLatin1String(".lock"));
}

FolderHolder ShopFolderLock::holderOf(const QString &lockFile)
{
    // O_NONBLOCK keeps this open from hanging on a named pipe that has no writer.
    const int fd = ::open(QFile::encodeName(lockFile).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return FolderHolder{};
    char buffer[64];
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, 0);
    ::close(fd);
    return n > 0 ? ParseHolder(QByteArray(buffer, int(n))) : FolderHolder{};
}

ShopFolderLock::ShopFolderLock(const QString &lockFile, FolderWork work, const FolderWait &wait) : m_path(lockFile)
{
    if (lockFile.isEmpty()) {
        m_held = true;
        return;
    }
    {
        const QMutexLocker lock(&heldHereMutex);
        if (HeldHere().contains(lockFile)) {
            m_refused = true;
            return;
        }
    }
    const QByteArray path = QFile::encodeName(lockFile);
    m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0666);
    // On a local file system flock needs no write access, so a lock file that may only be read can
    // still be held; its text then stays as it was.
    if (m_fd < 0 && (errno == EACCES || errno == EROFS))
        m_fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    struct stat st;
    if (m_fd >= 0 && (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (m_fd < 0)
        return;
    while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EINTR)
            continue;
        const bool busy = error == EWOULDBLOCK;
        // Here only a busy lock asks the caller or counts as refused; another error leaves both
        // flags false, which failed() reports.
        if (!busy || (wait && !wait(holderOf(lockFile)))) {
            m_refused = busy;
            ::close(m_fd);
            m_fd = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    m_held = true;
    {
        const QMutexLocker lock(&heldHereMutex);
        HeldHere().insert(lockFile);
    }
    // Who holds it, for whoever waits.
    // (Only told to those who wait: a failure loses nothing.)
    const QByteArray text = QByteArray::number(qint64(::getpid())) + ' ' + WorkWord(work) + '\n';
    // Emptied first, so that a shorter text leaves no tail of a longer one.
    const bool told = ::ftruncate(m_fd, 0) == 0 && ::pwrite(m_fd, text.constData(), size_t(text.size()), 0) == text.size();
    Q_UNUSED(told);
}

ShopFolderLock::~ShopFolderLock()
{
    if (m_fd < 0)
        return;
    {
        // Removed before the lock goes: in the other order, another thread could be refused a
        // folder that is already free.
        const QMutexLocker lock(&heldHereMutex);
        HeldHere().remove(m_path);
    }
    ::close(m_fd);   // lets the lock go
}
