/*
 * Reads, writes, compares and renames files through direct system calls, so that each step can
 * refuse links, existing names or a file swapped in meanwhile. OpenFolder holds a descriptor of
 * one folder and reaches its files relative to it, which keeps working on the same folder even if
 * its path is renamed. New content is made under a name nothing holds, and giveName or replace
 * then moves it to its final name. Digests and identity keys tell whether a file is the one seen
 * earlier.
 */
#include "FilePrimitives.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <xxhash.h>

const QLatin1String ImagesFolder("images");

QString InImages(const QString &fileName)
{
    return ImagesFolder + QLatin1Char('/') + fileName;
}

// Gives "a.gif" for "images/a.gif", and an empty string for "images" or "images2/a.gif": the slash
// must follow the folder's name directly.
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
    // Looked at first because mkpath accepts a link to a folder as a folder already there. Its
    // result is not needed, since the last check decides.
    if (QFileInfo(path).isSymLink())
        return false;
    QDir().mkpath(path);
    return IsRealFolder(path);
}

FileKey KeyOf(const struct stat &st)
{
    return FileKey{qulonglong(st.st_dev), qulonglong(st.st_ino)};
}

// The limit counts encoded bytes, not characters: in UTF-8 an accented letter takes two.
bool NameFits(const QString &name)
{
    return QFile::encodeName(name).size() <= FileNameLimit;
}

// write() may take only part of the bytes, so the loop goes on from where it stopped. A return of
// 0 counts as a failure, which avoids looping for ever; empty input succeeds without a write.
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

// The canonical form has a fixed byte order, so the 16 bytes are the same on every machine.
QByteArray DigestBytes(const XXH128_hash_t &h)
{
    XXH128_canonical_t c;
    XXH128_canonicalFromHash(&c, h);
    return QByteArray(reinterpret_cast<const char *>(c.digest), int(sizeof c.digest));
}

// Reads an open file to its end into the digest; false on a read error.
bool DigestOpenFile(int fd, XXH3_state_t *state)
{
    QByteArray block(256 * 1024, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::read(fd, block.data(), size_t(block.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        XXH3_128bits_update(state, block.constData(), size_t(n));
    }
}

// Digests the file only if it is still the regular file whose state the caller holds, by device
// and inode. O_NOFOLLOW refuses a link, and O_NONBLOCK keeps the open from hanging on a named
// pipe. A failure gives an empty array, which no real digest is, not even that of an empty file.
QByteArray DigestAt(int dirFd, const QByteArray &name, const struct stat &held)
{
    const int fd = ::openat(dirFd, name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return QByteArray();
    struct stat st;
    XXH3_state_t *state = XXH3_createState();
    bool ok = state && XXH3_128bits_reset(state) == XXH_OK;
    ok = ok && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == held.st_dev && st.st_ino == held.st_ino
      && DigestOpenFile(fd, state);
    ::close(fd);
    const QByteArray digest = ok ? DigestBytes(XXH3_128bits_digest(state)) : QByteArray();
    XXH3_freeState(state);
    return digest;
}

}

// Hashing in one go gives the same digest as hashing block by block, so this result can be
// compared with that of DigestOfFile.
QByteArray DigestOf(const QByteArray &bytes)
{
    return DigestBytes(XXH3_128bits(bytes.constData(), size_t(bytes.size())));
}

QByteArray DigestOfFile(const QString &path, const struct stat &held)
{
    return DigestAt(AT_FDCWD, QFile::encodeName(path), held);
}

namespace {

const QLatin1String HiddenPrefix(".tlv-");
const QLatin1String HiddenSuffix(".part");
constexpr int HiddenLetters = 12;
const char Letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";

// "a.txt" gives ".", "/a.txt" gives "/" and "/x/a.txt" gives "/x".
QByteArray FolderOf(const QByteArray &path)
{
    const qsizetype cut = path.lastIndexOf('/');
    return cut < 0 ? QByteArray(".") : cut == 0 ? QByteArray("/") : path.left(cut);
}

// True when the open file holds exactly these bytes.
bool FileHolds(int fd, const QByteArray &bytes)
{
    // One byte more than expected, so that a longer file shows itself by filling the buffer.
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
    return got == bytes.size() && std::memcmp(held.constData(), bytes.constData(), size_t(got)) == 0;
}

}

QString HiddenFileName()
{
    QString name = HiddenPrefix;
    QRandomGenerator *random = QRandomGenerator::system();
    // The - 1 leaves out the string's closing zero, so the draw is among the 36 letters and
    // digits.
    for (int i = 0; i < HiddenLetters; ++i)
        name += QLatin1Char(Letters[random->bounded(int(sizeof Letters) - 1)]);
    return name + HiddenSuffix;
}

// Accepts exactly the names HiddenFileName makes, 22 characters in all; the two must change
// together.
bool IsHiddenFileName(const QString &name)
{
    if (name.size() != HiddenPrefix.size() + HiddenLetters + HiddenSuffix.size() || !name.startsWith(HiddenPrefix)
        || !name.endsWith(HiddenSuffix))
        return false;
    for (int i = 0; i < HiddenLetters; ++i) {
        const QChar c = name.at(HiddenPrefix.size() + i);
        if (!((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))))
            return false;
    }
    return true;
}

bool IsReadableFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    return ::stat(name.constData(), &st) == 0 && S_ISREG(st.st_mode) && ::access(name.constData(), R_OK) == 0;
}

bool ReadRegularFile(const QString &path, QByteArray *bytes, struct stat *state)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat &st = *state;
    if (::stat(name.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    // The path may lead to another file since the first look, so the open file is checked again,
    // and *state ends up describing the file that is read.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok) {
        bytes->resize(qsizetype(st.st_size));
        qsizetype got = 0;
        while (ok && got < bytes->size()) {
            const ssize_t n = ::read(fd, bytes->data() + got, size_t(bytes->size() - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                ok = false;
            if (n <= 0)
                break;
            got += n;
        }
        // A file that shrank meanwhile gives fewer bytes than its size announced.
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

// Writes a new file beside the target and renames it over the target, so a reader finds either the
// old content or the new, never a part. The same folder keeps the rename within one file system.
// The bytes are forced to disk before the rename, and a failure leaves the old file as it was.
bool ReplaceDurably(const QString &path, const QByteArray &bytes)
{
    const QByteArray target = QFile::encodeName(path);
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QByteArray part = FolderOf(target) + '/' + QFile::encodeName(HiddenFileName());
        const int fd = ::open(part.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            // The random name is taken: another one is drawn, up to 16 times in all.
            if (errno == EEXIST)
                continue;
            return false;
        }
        const bool written = WriteAllBytes(fd, bytes) && ::fdatasync(fd) == 0;
        // close() stands first so that it runs even when the write failed; its own error also
        // stops the rename.
        if (::close(fd) != 0 || !written || std::rename(part.constData(), target.constData()) != 0) {
            ::unlink(part.constData());
            return false;
        }
        return true;
    }
    return false;
}

// A folder that cannot be opened, or whose last path part is a link, leaves m_fd at -1. The
// methods then report failure or give an empty result instead of acting on another folder.
OpenFolder::OpenFolder(const QString &path)
    : m_fd(path.isEmpty() ? -1 : ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC))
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

// Without a flag, unlinkat removes files and links but not folders; a link goes and its target
// stays.
bool OpenFolder::remove(const QString &name) const
{
    return m_fd >= 0 && ::unlinkat(m_fd, QFile::encodeName(name).constData(), 0) == 0;
}

QSet<QString> OpenFolder::names() const
{
    QSet<QString> names;
    // Opens the folder anew because the listing needs its own reading position, and closedir
    // closes the descriptor it was given. m_fd stays usable, and each call lists from the start.
    const int fd = m_fd < 0 ? -1 : ::openat(m_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR *dir = fd < 0 ? nullptr : ::fdopendir(fd);
    if (!dir) {
        if (fd >= 0)
            ::close(fd);
        return names;
    }
    while (const struct dirent *e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            names.insert(QFile::decodeName(e->d_name));
    }
    ::closedir(dir);
    return names;
}

QByteArray OpenFolder::digest(const QString &name, const struct stat &held) const
{
    return m_fd < 0 ? QByteArray() : DigestAt(m_fd, QFile::encodeName(name), held);
}

bool OpenFolder::holdsBytes(const QString &name, const QByteArray &bytes) const
{
    struct stat st;
    // A file with a second hard link is refused even if its bytes match. Comparing sizes first
    // spares reading a file that cannot match.
    if (!stat(name, &st) || !S_ISREG(st.st_mode) || st.st_nlink != 1 || qsizetype(st.st_size) != bytes.size())
        return false;
    const int fd = ::openat(m_fd, QFile::encodeName(name).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat opened;
    const bool holds = ::fstat(fd, &opened) == 0 && opened.st_ino == st.st_ino && FileHolds(fd, bytes);
    ::close(fd);
    return holds;
}

// Returns 0 or an errno value. O_EXCL makes an existing name fail with EEXIST and leaves that file
// untouched, so the removal at the end only takes away the file made here.
int OpenFolder::makeFile(const QString &name, const QByteArray &bytes) const
{
    if (m_fd < 0)
        return EBADF;
    const QByteArray leaf = QFile::encodeName(name);
    const int fd = ::openat(m_fd, leaf.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno;
    int error = WriteAllBytes(fd, bytes) ? 0 : (errno ? errno : EIO);
    // The bytes start on their way to the disk now (nothing waits for
    // them): the file system then writes them before the record of where
    // they lie, which the next forced write of that file system carries.
    if (error == 0)
        ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    // A failed close counts as a failed write, but the first error is the one reported.
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0)
        ::unlinkat(m_fd, leaf.constData(), 0);
    return error;
}

namespace {

OpenFolder::Named NamingFailed(int *error, int e)
{
    if (error)
        *error = e;
    return OpenFolder::Named::Failed;
}

}

// Renames without ever choosing to replace: Taken means that the new name was in use and that the
// file still has its old one, so the caller can try another. *error is set only with Failed.
OpenFolder::Named OpenFolder::giveName(const QString &from, const QString &to, int *error) const
{
    const QByteArray a = QFile::encodeName(from);
    const QByteArray b = QFile::encodeName(to);
    if (m_fd < 0)
        return NamingFailed(error, EBADF);
    if (::renameat2(m_fd, a.constData(), m_fd, b.constData(), RENAME_NOREPLACE) == 0)
        return Named::Yes;
    if (errno == EEXIST)
        return Named::Taken;
    // These three codes mean that the system or file system lacks this kind of rename; other
    // errors are real failures.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return NamingFailed(error, errno);
    // A file system that cannot refuse to replace on a rename: a second
    // link does refuse.
    if (::linkat(m_fd, a.constData(), m_fd, b.constData(), 0) == 0) {
        ::unlinkat(m_fd, a.constData(), 0);
        return Named::Yes;
    }
    if (errno == EEXIST)
        return Named::Taken;
    // Nor links (FAT): the name is looked at just before.
    struct stat st;
    if (::fstatat(m_fd, b.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        return Named::Taken;
    return ::renameat(m_fd, a.constData(), m_fd, b.constData()) == 0 ? Named::Yes : NamingFailed(error, errno);
}

namespace {

// The file whose state `held` was taken, still as it was then, as far as
// a rename leaves it (its change time moves).
bool StillTheFile(const struct stat &now, const struct stat &held)
{
    return now.st_dev == held.st_dev && now.st_ino == held.st_ino && now.st_size == held.st_size
        && now.st_mtim.tv_sec == held.st_mtim.tv_sec && now.st_mtim.tv_nsec == held.st_mtim.tv_nsec;
}

}

// Swaps the two names in one step, so that the final name is at no moment missing, then looks at
// what came out. The old file is deleted only if it is the expected one, unchanged in size and
// modification time; otherwise a second swap restores both names and the answer is Taken.
OpenFolder::Named OpenFolder::replace(const QString &from, const QString &to, const struct stat &expected, int *error) const
{
    const QByteArray a = QFile::encodeName(from);
    const QByteArray b = QFile::encodeName(to);
    if (m_fd < 0)
        return NamingFailed(error, EBADF);
    struct stat st;
    if (::renameat2(m_fd, a.constData(), m_fd, b.constData(), RENAME_EXCHANGE) == 0) {
        // `from` now names what held `to`: the file expected goes; another
        // one, put there meanwhile, gets its name back.
        if (::fstatat(m_fd, a.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && StillTheFile(st, expected)) {
            ::unlinkat(m_fd, a.constData(), 0);
            return Named::Yes;
        }
        if (::renameat2(m_fd, a.constData(), m_fd, b.constData(), RENAME_EXCHANGE) != 0)
            return NamingFailed(error, errno);
        return Named::Taken;
    }
    // The swap needs both names to exist. If the new file is there, the missing one is the target,
    // and a plain naming is enough.
    if (errno == ENOENT && ::fstatat(m_fd, a.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
        return giveName(from, to, error);   // nothing holds `to` any more
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return NamingFailed(error, errno);
    // A file system that cannot exchange names: the name is looked at just
    // before.
    if (::fstatat(m_fd, b.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? giveName(from, to, error) : NamingFailed(error, errno);
    if (!StillTheFile(st, expected))
        return Named::Taken;
    return ::renameat(m_fd, a.constData(), m_fd, b.constData()) == 0 ? Named::Yes : NamingFailed(error, errno);
}

// Flushes the whole file system, so one call after many makeFile and rename steps covers them all.
bool OpenFolder::syncFileSystem() const
{
    return m_fd >= 0 && ::syncfs(m_fd) == 0;
}

// 0 stands for a folder that is not open or cannot be examined.
qulonglong OpenFolder::device() const
{
    struct stat st;
    return m_fd >= 0 && ::fstat(m_fd, &st) == 0 ? qulonglong(st.st_dev) : 0;
}
