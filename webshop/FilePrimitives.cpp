#include "FilePrimitives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

const QLatin1String ImagesFolder("images");

QString InImages(const QString &fileName)
{
    return ImagesFolder + QLatin1Char('/') + fileName;
}

QString ImagesLeaf(const QString &place)
{
    const qsizetype n = ImagesFolder.size();
    if (place.size() > n && place.startsWith(ImagesFolder) && place.at(n) == QLatin1Char('/'))
        return place.mid(n + 1);
    return QString();
}

bool IsRealFolder(const QString &path)
{
    const QFileInfo fi(path);
    return !fi.isSymLink() && fi.isDir();
}

bool MakeRealFolder(const QString &path)
{
    if (QFileInfo(path).isSymLink())
        return false;
    QDir().mkpath(path);
    return IsRealFolder(path);
}

bool WriteAllBytes(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        left -= n;
    }
    return true;
}

namespace {

enum class Created { Yes, Taken, Failed };

// Creates the file at its name and writes it whole. O_EXCL: a name that is
// taken, by a link too, is never opened (Taken); a failed write removes the
// new file again, so nothing is left where nothing was. The pages are made
// again by every run, so they are not forced to disk one by one. *st gets
// the new file's state.
Created WriteNew(const QByteArray &target, const QByteArray &bytes, struct stat *st)
{
    const int fd = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno == EEXIST ? Created::Taken : Created::Failed;
    const bool written = WriteAllBytes(fd, bytes) && (!st || ::fstat(fd, st) == 0);
    if (::close(fd) != 0 || !written) {
        ::unlink(target.constData());
        return Created::Failed;
    }
    return Created::Yes;
}

// Replaces a file: the bytes go to a new file beside it, which then takes
// its place, so a failed write leaves the file as it was. A leftover of the
// new file's name, a link included, is removed first.
bool ReplaceThroughPart(const QByteArray &target, const QByteArray &bytes, struct stat *st)
{
    const QByteArray part = target + ".part";
    Created c = WriteNew(part, bytes, st);
    if (c == Created::Taken && ::unlink(part.constData()) == 0)
        c = WriteNew(part, bytes, st);
    if (c != Created::Yes)
        return false;
    if (std::rename(part.constData(), target.constData()) != 0) {
        ::unlink(part.constData());
        return false;
    }
    return true;
}

}

namespace {

// The whole content of a regular file and its state; false for anything
// else.
bool ReadRegularFile(const QByteArray &path, QByteArray *bytes, struct stat *state)
{
    struct stat &st = *state;
    if (::stat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok) {
        bytes->resize(qsizetype(st.st_size));
        qsizetype got = 0;
        while (ok && got < bytes->size()) {
            const ssize_t n = ::read(fd, bytes->data() + got, size_t(bytes->size() - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += n;
        }
        bytes->resize(got);
        // A file that grew meanwhile is read to its end.
        char more[4096];
        for (ssize_t n; ok && (n = ::read(fd, more, sizeof more)) != 0;) {
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                ok = false;
            else
                bytes->append(more, n);
        }
    }
    ::close(fd);
    return ok;
}

// True when the file at path holds exactly these bytes.
bool HoldsBytes(const QByteArray &path, const QByteArray &bytes)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    QByteArray held(bytes.size() + 1, Qt::Uninitialized);
    qsizetype got = 0;
    for (;;) {
        const ssize_t n = ::read(fd, held.data() + got, size_t(held.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
        if (got == held.size())
            break;
    }
    ::close(fd);
    return got == bytes.size() && std::memcmp(held.constData(), bytes.constData(), size_t(got)) == 0;
}

}

namespace {

// A link, a folder or a file without the owner's write permission: a
// target that is never replaced.
bool IsProtected(const struct stat &st)
{
    return S_ISLNK(st.st_mode) || S_ISDIR(st.st_mode) || !(st.st_mode & S_IWUSR);
}

bool SameInode(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}

CopyResult WriteInto(const QString &path, const QByteArray &bytes, const MayReplace &mayReplace, struct stat *written)
{
    const QByteArray target = QFile::encodeName(path);
    switch (WriteNew(target, bytes, written)) {
    case Created::Yes: return CopyResult::Made;
    case Created::Failed: return CopyResult::Failed;
    case Created::Taken: break;
    }
    struct stat st;
    if (::lstat(target.constData(), &st) != 0 || IsProtected(st))
        return CopyResult::Failed;
    if (!mayReplace(st))
        return qsizetype(st.st_size) == bytes.size() && HoldsBytes(target, bytes) ? CopyResult::HeldBytes
                                                                                 : CopyResult::Kept;
    return ReplaceThroughPart(target, bytes, written) ? CopyResult::Made : CopyResult::Failed;
}

CopyResult CopyInto(const QString &source, const QString &target, const MayReplace &mayReplace, struct stat *state)
{
    QByteArray bytes;
    struct stat from;
    if (!ReadRegularFile(QFile::encodeName(source), &bytes, &from))
        return CopyResult::Failed;
    const QByteArray dst = QFile::encodeName(target);
    switch (WriteNew(dst, bytes, state)) {
    case Created::Yes: return CopyResult::Made;
    case Created::Failed: return CopyResult::Failed;
    case Created::Taken: break;
    }
    // The name is taken: the source itself stays (a picture the owner keeps
    // in the folder); a folder or a write-protected file stays; a file that
    // already holds these bytes (a picture of an earlier run) stays as it
    // is; another file, or a link (removed as a link), goes only when
    // mayReplace allows it.
    struct stat st;
    if (::lstat(dst.constData(), &st) != 0)
        return CopyResult::Failed;
    if (S_ISREG(st.st_mode) && SameInode(st, from)) {
        if (state)
            *state = st;
        return CopyResult::IsSource;
    }
    if (!S_ISLNK(st.st_mode) && IsProtected(st))
        return CopyResult::Failed;
    if (S_ISREG(st.st_mode) && st.st_nlink == 1 && qsizetype(st.st_size) == bytes.size() && HoldsBytes(dst, bytes)) {
        if (state)
            *state = st;
        return CopyResult::HeldBytes;
    }
    if (!mayReplace(st))
        return CopyResult::Kept;
    if (::unlink(dst.constData()) != 0)
        return CopyResult::Failed;
    return WriteNew(dst, bytes, state) == Created::Yes ? CopyResult::Made : CopyResult::Failed;
}

bool TargetTakes(const QString &source, const QString &target, const MayReplace &mayReplace)
{
    const QByteArray dst = QFile::encodeName(target);
    struct stat st;
    if (::lstat(dst.constData(), &st) != 0)
        return errno == ENOENT;
    struct stat from;
    if (S_ISREG(st.st_mode) && ::stat(QFile::encodeName(source).constData(), &from) == 0 && SameInode(st, from))
        return true;
    if (IsProtected(st))
        return false;
    if (mayReplace(st))
        return true;
    QByteArray bytes;
    return S_ISREG(st.st_mode) && st.st_nlink == 1 && ReadRegularFile(QFile::encodeName(source), &bytes, &from)
        && qsizetype(st.st_size) == bytes.size() && HoldsBytes(dst, bytes);
}

OpenFolder::OpenFolder(const QString &path)
    : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC))
{
}

OpenFolder::OpenFolder(const OpenFolder &at, const QString &name)
    : m_fd(at.m_fd < 0 ? -1
                       : ::openat(at.m_fd, QFile::encodeName(name).constData(),
                                  O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC))
{
}

OpenFolder::~OpenFolder()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool OpenFolder::stat(const QString &name, struct stat *st) const
{
    return m_fd >= 0 && ::fstatat(m_fd, QFile::encodeName(name).constData(), st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool OpenFolder::remove(const QString &name) const
{
    return m_fd >= 0 && ::unlinkat(m_fd, QFile::encodeName(name).constData(), 0) == 0;
}
