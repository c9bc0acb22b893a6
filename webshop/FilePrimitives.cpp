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

FileKey KeyOf(const struct stat &st)
{
    return FileKey{qulonglong(st.st_dev), qulonglong(st.st_ino)};
}

qlonglong BirthTime(int fd, const char *name)
{
    struct statx sx;
    if (::statx(fd, name, (*name ? 0 : AT_EMPTY_PATH) | AT_SYMLINK_NOFOLLOW, STATX_BTIME, &sx) != 0
        || !(sx.stx_mask & STATX_BTIME))
        return -1;
    return qlonglong(sx.stx_btime.tv_sec) * 1000000000LL + qlonglong(sx.stx_btime.tv_nsec);
}

bool NameFits(const QString &name)
{
    return QFile::encodeName(name).size() <= FileNameLimit;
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

QByteArray DigestOf(const QByteArray &bytes)
{
    return DigestBytes(XXH3_128bits(bytes.constData(), size_t(bytes.size())));
}

QByteArray DigestOfFile(const QString &path, const struct stat &held)
{
    return DigestAt(AT_FDCWD, QFile::encodeName(path), held);
}

namespace {

// A name for the bytes on their way to a target, in its folder: hidden,
// and random, so that it is no name anybody uses.
QByteArray PartName()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray name(".tlv-");
    QRandomGenerator *random = QRandomGenerator::system();
    for (int i = 0; i < 12; ++i)
        name += letters[random->bounded(int(sizeof letters) - 1)];
    return name + ".part";
}

QByteArray FolderOf(const QByteArray &path)
{
    const qsizetype cut = path.lastIndexOf('/');
    return cut < 0 ? QByteArray(".") : cut == 0 ? QByteArray("/") : path.left(cut);
}

// Writes the bytes to a new file of a name nothing holds, in the folder;
// *part gets its path. O_EXCL: a name that is taken, by a link too, is
// never opened, and another is tried. A failed write removes the new file.
bool WritePart(const QByteArray &folder, const QByteArray &bytes, const BeforeWrite &beforeWrite, QByteArray *part)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QByteArray name = PartName();
        if (beforeWrite && !beforeWrite(QString::fromLatin1(name)))
            return false;
        *part = folder + '/' + name;
        const int fd = ::open(part->constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        const bool written = WriteAllBytes(fd, bytes);
        if (::close(fd) != 0 || !written) {
            ::unlink(part->constData());
            return false;
        }
        return true;
    }
    return false;
}

enum class Moved { Yes, Taken, Failed };

// The new file takes a name nothing holds: never over a file that appeared
// there meanwhile.
Moved MoveToFreeName(const QByteArray &part, const QByteArray &target)
{
    if (::renameat2(AT_FDCWD, part.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return Moved::Yes;
    if (errno == EEXIST)
        return Moved::Taken;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return Moved::Failed;
    // A file system that cannot refuse to replace on a rename: a second
    // link does refuse.
    if (::link(part.constData(), target.constData()) == 0) {
        ::unlink(part.constData());
        return Moved::Yes;
    }
    if (errno == EEXIST)
        return Moved::Taken;
    // Nor links (FAT): the name is looked at just before.
    struct stat st;
    if (::lstat(target.constData(), &st) == 0)
        return Moved::Taken;
    return std::rename(part.constData(), target.constData()) == 0 ? Moved::Yes : Moved::Failed;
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

// A folder or a file without the owner's write permission: a target that
// is never replaced.
bool IsProtected(const struct stat &st)
{
    return S_ISDIR(st.st_mode) || !(st.st_mode & S_IWUSR);
}

bool SameInode(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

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

namespace {

// The bytes on their way to a target. To a name nothing holds they go at
// once (O_EXCL: a name taken meanwhile, by a link too, is never opened),
// the hook told first that the bytes are about to be written and then
// where (the new file's identity), so that a run killed while it writes
// them leaves a file it can tell as its own. In place of another file they
// go to a new file of a name nothing holds, which then takes the target's
// name: the file replaced is never left half written.
class NewFile
{
public:
    NewFile(const QByteArray &folder, const QByteArray &bytes, const BeforeWrite &beforeWrite)
        : m_folder(folder), m_bytes(bytes), m_beforeWrite(beforeWrite)
    {
    }
    ~NewFile()
    {
        if (!m_part.isEmpty())
            ::unlink(m_part.constData());
    }
    NewFile(const NewFile &) = delete;
    NewFile &operator=(const NewFile &) = delete;

    Moved toFreeName(const QByteArray &target, struct stat *state)
    {
        if (!m_part.isEmpty()) {
            const Moved moved = MoveToFreeName(m_part, target);
            if (moved == Moved::Yes) {
                m_part.clear();
                if (state && ::lstat(target.constData(), state) != 0)
                    std::memset(state, 0, sizeof *state);
            }
            return moved;
        }
        if (m_beforeWrite && !m_noted) {
            if (!m_beforeWrite(QString()))
                return Moved::Failed;
            m_noted = true;
        }
        const int fd = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0)
            return errno == EEXIST ? Moved::Taken : Moved::Failed;
        // The new file's identity: device, inode and birth time (a file
        // made later with the same inode number has another).
        struct stat made;
        bool ok = ::fstat(fd, &made) == 0
               && (!m_beforeWrite
                   || m_beforeWrite(QLatin1Char('@') + QString::number(qulonglong(made.st_dev)) + QLatin1Char(':')
                                    + QString::number(qulonglong(made.st_ino)) + QLatin1Char(':')
                                    + QString::number(BirthTime(fd))));
        ok = ok && WriteAllBytes(fd, m_bytes) && (!state || ::fstat(fd, state) == 0);
        if (::close(fd) != 0 || !ok) {
            // Nothing is left where nothing was.
            ::unlink(target.constData());
            return Moved::Failed;
        }
        return Moved::Yes;
    }
    bool replace(const QByteArray &target, struct stat *state)
    {
        if ((m_part.isEmpty() && !WritePart(m_folder, m_bytes, m_beforeWrite, &m_part))
            || std::rename(m_part.constData(), target.constData()) != 0)
            return false;
        m_part.clear();
        // The state after the move, which changes the file's ctime.
        if (state && ::lstat(target.constData(), state) != 0)
            std::memset(state, 0, sizeof *state);
        return true;
    }

private:
    const QByteArray m_folder;
    const QByteArray &m_bytes;
    const BeforeWrite &m_beforeWrite;
    bool m_noted = false;
    QByteArray m_part;
};

}

CopyResult PlaceBytes(const QString &targetPath, const QByteArray &bytes, const struct stat *source,
                      const MayReplace &mayReplace, const BeforeWrite &beforeWrite, struct stat *state, Expect expect)
{
    const QByteArray target = QFile::encodeName(targetPath);
    NewFile file(FolderOf(target), bytes, beforeWrite);
    // A name expected free is taken at once when it is; one expected taken
    // is looked at first (a picture there already is not written again).
    bool look = expect == Expect::Taken;
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (!look) {
            switch (file.toFreeName(target, state)) {
            case Moved::Yes: return CopyResult::Made;
            case Moved::Failed: return CopyResult::Failed;
            case Moved::Taken: break;
            }
        }
        // A name taken (also between the look and the move): what holds it
        // decides.
        struct stat st;
        if (::lstat(target.constData(), &st) != 0) {
            if (errno != ENOENT)
                return CopyResult::Failed;
            look = false;
            continue;
        }
        if (source && S_ISREG(st.st_mode) && SameInode(st, *source)) {
            if (state)
                *state = st;
            return CopyResult::IsSource;
        }
        if (S_ISLNK(st.st_mode))
            return CopyResult::Kept;
        if (IsProtected(st))
            return CopyResult::Failed;
        if (S_ISREG(st.st_mode) && st.st_nlink == 1 && qsizetype(st.st_size) == bytes.size()
            && HoldsBytes(target, bytes)) {
            if (state)
                *state = st;
            return CopyResult::HeldBytes;
        }
        if (!mayReplace(st))
            return CopyResult::Kept;
        return file.replace(target, state) ? CopyResult::Made : CopyResult::Failed;
    }
    return CopyResult::Failed;
}

CopyResult WriteInto(const QString &path, const QByteArray &bytes, const MayReplace &mayReplace, struct stat *written,
                     const BeforeWrite &beforeWrite)
{
    return PlaceBytes(path, bytes, nullptr, mayReplace, beforeWrite, written, Expect::Free);
}

CopyResult CopyInto(const QString &source, const QString &target, const MayReplace &mayReplace, struct stat *state,
                    const BeforeWrite &beforeWrite)
{
    QByteArray bytes;
    struct stat from;
    if (!ReadRegularFile(source, &bytes, &from))
        return CopyResult::Failed;
    return PlaceBytes(target, bytes, &from, mayReplace, beforeWrite, state, Expect::Taken);
}

bool ReplaceDurably(const QString &path, const QByteArray &bytes)
{
    const QByteArray target = QFile::encodeName(path);
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QByteArray part = FolderOf(target) + '/' + PartName();
        const int fd = ::open(part.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        const bool written = WriteAllBytes(fd, bytes) && ::fdatasync(fd) == 0;
        if (::close(fd) != 0 || !written || std::rename(part.constData(), target.constData()) != 0) {
            ::unlink(part.constData());
            return false;
        }
        return true;
    }
    return false;
}

Take TargetTakes(const QString &source, const QString &target, const MayReplace &mayReplace)
{
    const QByteArray dst = QFile::encodeName(target);
    if (dst.size() - FolderOf(dst).size() - 1 > FileNameLimit)
        return Take::Error;
    struct stat st;
    if (::lstat(dst.constData(), &st) != 0)
        return errno == ENOENT ? Take::Free : Take::Error;
    struct stat from;
    if (S_ISREG(st.st_mode) && ::stat(QFile::encodeName(source).constData(), &from) == 0 && SameInode(st, from))
        return Take::Free;
    if (S_ISLNK(st.st_mode) || IsProtected(st))
        return Take::Taken;
    if (mayReplace(st))
        return Take::Free;
    QByteArray bytes;
    return S_ISREG(st.st_mode) && st.st_nlink == 1 && ReadRegularFile(source, &bytes, &from)
                   && qsizetype(st.st_size) == bytes.size() && HoldsBytes(dst, bytes)
               ? Take::Free
               : Take::Taken;
}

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

bool OpenFolder::remove(const QString &name) const
{
    return m_fd >= 0 && ::unlinkat(m_fd, QFile::encodeName(name).constData(), 0) == 0;
}

QSet<QString> OpenFolder::names() const
{
    QSet<QString> names;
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

qlonglong OpenFolder::birthTime(const QString &name) const
{
    return m_fd < 0 ? -1 : BirthTime(m_fd, QFile::encodeName(name).constData());
}

QByteArray OpenFolder::digest(const QString &name, const struct stat &held) const
{
    return m_fd < 0 ? QByteArray() : DigestAt(m_fd, QFile::encodeName(name), held);
}
