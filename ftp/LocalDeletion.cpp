#include "LocalDeletion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUtf8StringView>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

UserText Stays(const QString &path)
{
    return UserText::key(QStringLiteral("ftp46"), {path});
}

// Why the system refused, in its own words.
UserText Reason(int error)
{
    return UserText::outside(QString::fromLocal8Bit(std::strerror(error)));
}

// A file descriptor, closed with its owner.
class Fd
{
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(Fd &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Fd &operator=(Fd &&other) noexcept
    {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// What becomes of an entry of a folder being emptied.
enum class Kind {
    Tree,     // a folder (not a link): emptied, then removed
    Remove,   // a file or a link of any kind: deleted itself
    Stay      // a pipe, a socket, a device: left, and its folder with it
};

struct Entry {
    QByteArray name;   // as the disk holds it
    QString shown;
    Kind kind = Kind::Stay;
};

// A folder of the tree, open while what is below it goes.
struct OpenFolder {
    Fd fd;
    QByteArray name;                  // its name in the folder above
    QString path;                     // as shown, without a final "/"
    bool exact = true;                // the path shown names it (its names are all text)
    dev_t device = 0;
    ino_t inode = 0;
    std::vector<Entry> folders;       // its sub-folders to delete, in order
    size_t next = 0;
    QVector<DeletionFailure> left;    // its files that stayed
};

// The entries of an open folder: its sub-folders, then what goes, then
// what stays, each in name order (letter case ignored) as the pane lists
// them. False, with the system's error, when it cannot be read.
bool ReadFolder(int fd, std::vector<Entry> *out, int *error)
{
    const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    DIR *dir = copy < 0 ? nullptr : ::fdopendir(copy);
    if (!dir) {
        *error = errno;
        if (copy >= 0)
            ::close(copy);
        return false;
    }
    ::rewinddir(dir);   // the copy shares the place of the last reading
    out->clear();
    for (;;) {
        errno = 0;
        const dirent *d = ::readdir(dir);
        if (!d)
            break;
        const QByteArray name(d->d_name);
        if (name == "." || name == "..")
            continue;
        struct stat st;
        Entry e{name, ShownLocalName(name), Kind::Remove};
        if (::fstatat(fd, d->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
            if (S_ISDIR(st.st_mode))
                e.kind = Kind::Tree;
            else if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
                e.kind = Kind::Stay;
        } else if (errno == ENOENT) {
            continue;   // gone meanwhile
        }
        out->push_back(std::move(e));
    }
    *error = errno;
    ::closedir(dir);
    if (*error != 0)
        return false;
    std::stable_sort(out->begin(), out->end(), [](const Entry &a, const Entry &b) {
        if (a.kind != b.kind)
            return a.kind < b.kind;
        return a.shown.compare(b.shown, Qt::CaseInsensitive) < 0;
    });
    return true;
}

// Opens the folder `name` of the open folder `at` to empty it, once its
// owner may list and empty it: never through a link, never onto another
// file system, never into a folder that the walk has open already (a
// folder mounted on one of its own sub-folders). -1 with the system's
// error when it cannot.
int OpenToEmpty(int at, const QByteArray &name, const std::vector<OpenFolder> &opened, struct statx *sx, int *error)
{
    if (::statx(at, name.constData(), AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_MODE | STATX_INO, sx) != 0) {
        *error = errno;
        return -1;
    }
    const dev_t device = makedev(sx->stx_dev_major, sx->stx_dev_minor);
    bool mounted = (sx->stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) && (sx->stx_attributes & STATX_ATTR_MOUNT_ROOT);
    mounted = mounted || (!opened.empty() && device != opened.front().device);
    for (const OpenFolder &f : opened)
        mounted = mounted || (f.device == device && f.inode == sx->stx_ino);
    if (!S_ISDIR(sx->stx_mode) || mounted) {
        *error = S_ISDIR(sx->stx_mode) ? EBUSY : ENOTDIR;
        return -1;
    }
    if ((sx->stx_mode & S_IRWXU) != S_IRWXU)
        ::fchmodat(at, name.constData(), (sx->stx_mode & 07777) | S_IRWXU, 0);
    const int fd = ::openat(at, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        *error = errno;
    return fd;
}

// Deletes a file or a link of the open folder `at`; a file's owner is
// given the right to first (never through a link). 0, or the system's
// error.
int DeleteFileAt(int at, const QByteArray &name)
{
    struct stat st;
    if (::fstatat(at, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)
        && (st.st_mode & (S_IRUSR | S_IWUSR)) != (S_IRUSR | S_IWUSR))
        ::fchmodat(at, name.constData(), (st.st_mode & 07777) | S_IRUSR | S_IWUSR, 0);
    if (::unlinkat(at, name.constData(), 0) == 0 || errno == ENOENT)
        return 0;
    return errno;
}

// The folder that holds the entry at path, open to reach its entries by
// name (not to list it), and the entry's name in it.
Fd OpenAbove(const QString &path, QByteArray *name)
{
    const QByteArray raw = QFile::encodeName(path);
    const int cut = raw.lastIndexOf('/');
    *name = raw.mid(cut + 1);
    return Fd(::open(cut > 0 ? raw.left(cut).constData() : cut == 0 ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
}

// The entry named in a failure, and why (nothing: it was never asked to go).
DeletionFailure Resisted(const QString &entry, int error)
{
    DeletionFailure failure;
    failure.entry = entry;
    if (error != 0)
        failure.text = Reason(error);
    return failure;
}

} // namespace

QVector<LocalEntry> LocalFolderEntries(const QString &folder)
{
    QVector<LocalEntry> out;
    const QDir dir(folder);
    if (!dir.exists())
        return out;
    for (const QDir::Filters kind : {QDir::Dirs, QDir::Files}) {
        // Name order, letter case ignored (ties in case order). A name that
        // begins with a dot (.htaccess) is a file like any other.
        QFileInfoList infos = dir.entryInfoList(kind | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
        std::stable_sort(infos.begin(), infos.end(), [](const QFileInfo &a, const QFileInfo &b) {
            return a.fileName().compare(b.fileName(), Qt::CaseInsensitive) < 0;
        });
        for (const QFileInfo &fi : std::as_const(infos)) {
            LocalEntry e;
            e.name = fi.fileName();
            e.folder = kind == QDir::Dirs;
            e.size = fi.size();
            e.modified = fi.lastModified();
            e.path = folder + e.name;
            out << e;
        }
    }
    return out;
}

QString ShownLocalName(const QByteArray &name)
{
    if (QUtf8StringView(name).isValidUtf8())
        return QString::fromUtf8(name);
    QString shown;
    qsizetype i = 0;
    while (i < name.size()) {
        // The longest UTF-8 character that starts here, else the byte alone.
        qsizetype length = 0;
        for (qsizetype n = qMin<qsizetype>(4, name.size() - i); n >= 1 && length == 0; --n)
            if (QUtf8StringView(name.constData() + i, n).isValidUtf8())
                length = n;
        if (length > 0) {
            shown += QString::fromUtf8(name.constData() + i, length);
            i += length;
            continue;
        }
        const uchar byte = uchar(name.at(i++));
        shown += byte >= 0xA0 ? QChar(char16_t(byte)) : QChar(QChar::ReplacementCharacter);
    }
    return shown;
}

bool LocalDeletion::IsTree(const QString &path, bool folderEntry)
{
    return folderEntry && !QFileInfo(path).isSymLink();
}

DeletionFailure LocalDeletion::deleteEntry(const QString &path, bool folderEntry)
{
    DeletionFailure failure;
    if (IsTree(path, folderEntry)) {
        DeletionFailure walked;
        if (!deleteTree(path, &walked)) {
            // Named by the entry inside it that resisted, and why.
            failure.entry = walked.entry.isEmpty() ? path : walked.entry;
            const UserText which = StoppedTreeText(path, failure.entry);
            failure.text = walked.text.isEmpty() ? which : Detailed(which, walked.text);
        }
        return failure;
    }
    // Files, and links of either kind: a link goes as a link.
    QByteArray name;
    const Fd folder = OpenAbove(path, &name);
    const int error = folder.get() < 0 ? errno : DeleteFileAt(folder.get(), name);
    if (error != 0)
        failure.text = Detailed(Stays(path), Reason(error));
    return failure;
}

bool LocalDeletion::DeleteLocalTree(QString &path)
{
    DeletionFailure failure;
    const bool done = deleteTree(path, &failure);
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return done;
}

// The walk of a tree: the folders from the top to the one in hand are
// open, each entered by its name in the one above, so that no path is
// ever longer than one name. A path ending in "/" only empties its folder.
bool LocalDeletion::deleteTree(const QString &path, DeletionFailure *failure)
{
    const bool removeTop = !path.endsWith(QLatin1Char('/'));
    const QString top = removeTop || path.size() == 1 ? path : path.chopped(1);
    QByteArray name;
    const Fd above = OpenAbove(top, &name);
    int error = above.get() < 0 ? errno : name.isEmpty() ? EBUSY : 0;
    std::vector<OpenFolder> opened;
    struct statx sx;
    const int fd = error != 0 ? -1 : OpenToEmpty(above.get(), name, opened, &sx, &error);
    if (fd < 0) {
        *failure = Resisted(top, error);
        return false;
    }
    opened.push_back({Fd(fd), name, top, true, makedev(sx.stx_dev_major, sx.stx_dev_minor), sx.stx_ino, {}, 0, {}});
    while (!opened.empty()) {
        OpenFolder &here = opened.back();
        if (here.next < here.folders.size()) {
            // The next sub-folder: entered, unless it cannot be, which stops everything.
            const Entry &sub = here.folders[here.next++];
            const QString subPath = here.path + QLatin1Char('/') + sub.shown;
            const bool exact = here.exact && QFile::encodeName(sub.shown) == sub.name;
            const int subFd = OpenToEmpty(here.fd.get(), sub.name, opened, &sx, &error);
            if (subFd < 0 && error == ENOENT)
                continue;   // gone meanwhile
            if (subFd < 0) {
                *failure = Resisted(subPath, error);
                return false;
            }
            const QByteArray subName = sub.name;
            opened.push_back({Fd(subFd), subName, subPath, exact, makedev(sx.stx_dev_major, sx.stx_dev_minor), sx.stx_ino, {}, 0, {}});
            continue;
        }
        std::vector<Entry> entries;
        if (!ReadFolder(here.fd.get(), &entries, &error)) {
            *failure = Resisted(here.path, error);
            return false;
        }
        const auto files = std::find_if(entries.begin(), entries.end(), [](const Entry &e) { return e.kind != Kind::Tree; });
        if (files != entries.begin()) {
            // Its sub-folders first, in the order of the pane that shows it.
            here.folders.assign(entries.begin(), files);
            here.next = 0;
            if (m_order && here.exact) {
                const QStringList order = m_order(here.path + QLatin1Char('/'));
                const auto place = [&order](const Entry &e) {
                    const qsizetype i = order.indexOf(e.shown);
                    return i < 0 ? order.size() : i;
                };
                std::stable_sort(here.folders.begin(), here.folders.end(),
                                 [&place](const Entry &a, const Entry &b) { return place(a) < place(b); });
            }
            continue;
        }
        // Then its files and links; what stays is left, and the walk goes on.
        const Entry *stays = nullptr;
        for (const Entry &e : entries) {
            if (e.kind == Kind::Stay) {
                stays = stays ? stays : &e;
                continue;
            }
            if (const int why = DeleteFileAt(here.fd.get(), e.name))
                here.left << Resisted(here.path + QLatin1Char('/') + e.shown, why);
        }
        if (opened.size() == 1 && !removeTop)
            return true;
        // Then the folder itself.
        const int from = opened.size() > 1 ? opened[opened.size() - 2].fd.get() : above.get();
        if (::unlinkat(from, here.name.constData(), AT_REMOVEDIR) == 0) {
            opened.pop_back();
            continue;
        }
        error = errno;
        // Named by what kept it there: a file of it that stayed, else an
        // entry the pane does not show; else the folder, and why.
        if (!here.left.isEmpty())
            *failure = here.left.first();
        else if (stays && (error == ENOTEMPTY || error == EEXIST))
            *failure = Resisted(here.path + QLatin1Char('/') + stays->shown, 0);
        else
            *failure = Resisted(here.path, error);
        return false;
    }
    return true;
}
