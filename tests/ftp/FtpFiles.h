#pragma once

// Files and trees on disk, and the program's texts, for the FTP tests,
// window and engine alike.

#include "platform/UserText.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRandomGenerator>
#include <QString>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace ftptest {

// A text of the program as the user reads it: a key of the language files'
// MESSAGES with its values.
inline QString Said(const char *key, const QStringList &values = {})
{
    return UserText::key(QString::fromLatin1(key), values).text();
}

inline bool WriteFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

inline QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

inline QByteArray Random(int size, quint32 seed)
{
    QRandomGenerator gen(seed);
    QByteArray data(size, Qt::Uninitialized);
    for (char &c : data)
        c = char(gen.bounded(256));
    return data;
}

// A named pipe: an entry the local pane does not list, so a tree deletion
// leaves it, and its folder with it.
inline bool MakePipe(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// A socket's entry, as a program that listens on one leaves it: another
// entry the local pane does not list. Bound from its folder, since a
// socket's path has little room.
inline bool MakeSocket(const QString &path)
{
    const QFileInfo where(path);
    QDir().mkpath(where.absolutePath());
    const QString was = QDir::currentPath();
    if (!QDir::setCurrent(where.absolutePath()))
        return false;
    const QByteArray name = QFile::encodeName(where.fileName());
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    bool made = size_t(name.size()) < sizeof address.sun_path;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (made && fd >= 0) {
        qstrncpy(address.sun_path, name.constData(), sizeof address.sun_path);
        made = ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    }
    if (fd >= 0)
        ::close(fd);
    QDir::setCurrent(was);
    return made && fd >= 0;
}

// A path whose last name is the bytes given: a name that need not be text
// (a Latin-1 name from an old archive).
inline QByteArray RawPath(const QString &folder, const QByteArray &name)
{
    return QFile::encodeName(folder) + '/' + name;
}

// Something of that name is on the disk (a link to nothing included).
inline bool RawExists(const QByteArray &path)
{
    struct stat st;
    return ::lstat(path.constData(), &st) == 0;
}

inline bool WriteRawFile(const QByteArray &path, const QByteArray &data)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const bool written = fd >= 0 && ::write(fd, data.constData(), size_t(data.size())) == data.size();
    if (fd >= 0)
        ::close(fd);
    return written;
}

// A tree `depth` folders deep below root, each named `name` and holding a
// file f.txt. Each folder is made from the one above it, so that the paths
// may be longer than the system takes whole.
inline bool MakeDeepTree(const QString &root, int depth, const QByteArray &name)
{
    QDir().mkpath(root);
    int fd = ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int level = 0; level < depth && fd >= 0; ++level) {
        const int file = ::mkdirat(fd, name.constData(), 0755) == 0
                             ? ::openat(fd, "f.txt", O_WRONLY | O_CREAT | O_CLOEXEC, 0644)
                             : -1;
        const int next = file >= 0 ? ::openat(fd, name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
        if (file >= 0)
            ::close(file);
        ::close(fd);
        fd = next;
    }
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// The local tree of the deletion tests. In `temp`: a/ (sub1/ with x.txt
// and .htaccess; sub2/ with a pipe and y.txt; sub3/z.txt; a1.txt), ro.txt (read-only),
// rofolder/deep/inner.txt (both folders read-only) and link, a link to the
// folder `outside` (keep.txt), whose rights read-only.
inline bool WriteDeletionTree(const QString &temp, const QString &outside)
{
    const QFile::Permissions readOnlyFolder = QFile::ReadOwner | QFile::ExeOwner;
    return WriteFile(outside + QStringLiteral("/keep.txt"), "keep") && WriteFile(temp + QStringLiteral("/a/sub1/x.txt"), "x")
           && WriteFile(temp + QStringLiteral("/a/sub1/.htaccess"), "h") && WriteFile(temp + QStringLiteral("/a/sub2/y.txt"), "y")
           && MakePipe(temp + QStringLiteral("/a/sub2/pipe"))
           && WriteFile(temp + QStringLiteral("/a/sub3/z.txt"), "z") && WriteFile(temp + QStringLiteral("/a/a1.txt"), "1")
           && WriteFile(temp + QStringLiteral("/ro.txt"), "r")
           && QFile::setPermissions(temp + QStringLiteral("/ro.txt"), QFile::ReadOwner)
           && WriteFile(temp + QStringLiteral("/rofolder/deep/inner.txt"), "i")
           && QFile::setPermissions(temp + QStringLiteral("/rofolder/deep"), readOnlyFolder)
           && QFile::setPermissions(temp + QStringLiteral("/rofolder"), readOnlyFolder)
           && QFile::link(outside, temp + QStringLiteral("/link")) && QFile::setPermissions(outside, readOnlyFolder);
}

// Every entry under a folder with its bytes, by relative path; folders as "/".
inline QMap<QString, QByteArray> Tree(const QString &root)
{
    QMap<QString, QByteArray> out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        const QString rel = QDir(root).relativeFilePath(p);
        out.insert(rel, QFileInfo(p).isDir() ? QByteArray("/") : ReadAll(p));
    }
    return out;
}

} // namespace ftptest
