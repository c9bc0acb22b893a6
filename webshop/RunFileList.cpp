#include "RunFileList.h"

#include "webshop/FilePrimitives.h"
#include "webshop/ParallelWork.h"
#include "webshop/PublishingParams.h"
#include "webshop/RunReport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace {

using Stamp = RunFileList::Stamp;
using Known = RunFileList::Known;
using Entry = RunFileList::Entry;
using Role = RunFileList::Role;

Stamp StampOf(const struct stat &st)
{
    Stamp s;
    s.known = true;
    s.dev = qulonglong(st.st_dev);
    s.ino = qulonglong(st.st_ino);
    s.size = qlonglong(st.st_size);
    s.mtimeNs = qlonglong(st.st_mtim.tv_sec) * 1000000000LL + qlonglong(st.st_mtim.tv_nsec);
    s.ctimeNs = qlonglong(st.st_ctim.tv_sec) * 1000000000LL + qlonglong(st.st_ctim.tv_nsec);
    return s;
}

// The quick look: the file is the very one noted, unchanged since (any
// write, rename or change of its rights moves its change time). An earlier
// version noted no change time.
bool SameFile(const Stamp &s, const struct stat &st)
{
    const Stamp now = StampOf(st);
    return s.known && s.dev == now.dev && s.ino == now.ino && s.size == now.size && s.mtimeNs == now.mtimeNs
        && (s.ctimeNs < 0 || s.ctimeNs == now.ctimeNs);
}

// An earlier version's line knows a file by its state alone: a copy of
// the folder that keeps the files' times (cp -a, rsync -a, tar) moves it
// to another device and inode, with its size and modification time (tar
// keeping whole seconds only).
bool CopiedKeepingTimes(const Stamp &s, const struct stat &st)
{
    const Stamp now = StampOf(st);
    constexpr qlonglong Second = 1000000000LL;
    return s.known && s.size == now.size
        && (s.mtimeNs == now.mtimeNs || (now.mtimeNs % Second == 0 && s.mtimeNs / Second == now.mtimeNs / Second));
}

Known WrittenAs(const QByteArray &digest, qlonglong size, const struct stat &st)
{
    Known k;
    k.digest = digest;
    k.size = size;
    k.stamp = StampOf(st);
    return k;
}

bool IsPicture(const QString &name)
{
    return !ImagesLeaf(name).isEmpty();
}

// A source path as one field of a line: UTF-8 with "%", blanks and the
// control characters percent-encoded; "*" for none.
QByteArray SourceField(const QString &source)
{
    if (source.isEmpty())
        return QByteArrayLiteral("*");
    const QByteArray utf8 = source.toUtf8();
    QByteArray out;
    out.reserve(utf8.size() + 8);
    static const char hex[] = "0123456789ABCDEF";
    for (const char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F || c == '%' || (out.isEmpty() && c == '*')) {
            out += '%';
            out += hex[u >> 4];
            out += hex[u & 15];
        } else {
            out += c;
        }
    }
    return out;
}

QString SourceOf(QByteArrayView field)
{
    return field == "*" ? QString() : QUrl::fromPercentEncoding(field.toByteArray());
}

bool RoleOf(QByteArrayView field, Role *role)
{
    if (field.size() != 1)
        return false;
    switch (field.at(0)) {
    case 'g': *role = Role::Page; return true;
    case 'f': *role = Role::Fixed; return true;
    case 'p': *role = Role::Picture; return true;
    case 'l': *role = Role::Logo; return true;
    case 'u': *role = Role::Unknown; return true;
    default: return false;
    }
}

void AppendHex(QByteArray &out, const QByteArray &bytes)
{
    static const char hex[] = "0123456789abcdef";
    const qsizetype at = out.size();
    out.resize(at + 2 * bytes.size());
    char *to = out.data() + at;
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        *to++ = hex[u >> 4];
        *to++ = hex[u & 15];
    }
}

void AppendName(QByteArray &out, const QString &name)
{
    out += name.toUtf8();
    out += '\n';
}

// "f digest size dev ino mtime ctime role source name"
void AppendFileLine(QByteArray &out, const QString &name, const Known &k, Role role, const QString &source)
{
    char numbers[160];
    const int n = std::snprintf(numbers, sizeof numbers, " %lld %llu %llu %lld %lld %c ", k.size, k.stamp.dev,
                                k.stamp.ino, k.stamp.mtimeNs, k.stamp.ctimeNs, char(role));
    out += "f ";
    AppendHex(out, k.digest);
    out.append(numbers, n);
    out += SourceField(source);
    out += ' ';
    AppendName(out, name);
}

// "+ digest size role source part name"
void AppendIntentLine(QByteArray &out, const QString &name, const QByteArray &digest, qlonglong size, Role role,
                      const QString &source, const QString &part)
{
    out += "+ ";
    AppendHex(out, digest);
    out += ' ' + QByteArray::number(size) + ' ' + char(role) + ' ';
    out += SourceField(source);
    out += ' ';
    out += part.isEmpty() ? QByteArray("*") : part.toUtf8();
    out += ' ';
    AppendName(out, name);
}

// An entry as the list told it, line for line (a file that could not be
// looked at now).
void AppendEntryLines(QByteArray &out, const QString &name, const Entry &e)
{
    if (e.removedByOpening) {
        out += "- ";
        AppendName(out, name);
    }
    bool first = !e.removedByOpening;
    for (const Known &k : e.known) {
        if (k.digest.isEmpty() && k.stamp.known) {
            if (!first)
                continue;   // an earlier version's state is told alone
            char numbers[96];
            const int n = std::snprintf(numbers, sizeof numbers, "= %llu %llu %lld %lld ", k.stamp.dev, k.stamp.ino,
                                        k.stamp.size, k.stamp.mtimeNs);
            out.append(numbers, n);
            AppendName(out, name);
        } else if (k.stamp.known && first) {
            AppendFileLine(out, name, k, e.role, e.source);
        } else if (!k.digest.isEmpty()) {
            AppendIntentLine(out, name, k.digest, k.size, e.role, e.source, k.part);
        }
        first = false;
    }
}

// Splits the first `count` fields of a line off (blank-separated) into
// fields; *rest gets what follows them (the name).
bool Fields(QByteArrayView line, int count, QByteArrayView *fields, QByteArrayView *rest)
{
    qsizetype at = 0;
    for (int i = 0; i < count; ++i) {
        const qsizetype blank = line.indexOf(' ', at);
        if (blank < 0)
            return false;
        fields[i] = line.sliced(at, blank - at);
        at = blank + 1;
    }
    *rest = line.sliced(at);
    return true;
}

bool Number(QByteArrayView field, qlonglong *n)
{
    bool ok = false;
    *n = field.toLongLong(&ok);
    return ok;
}

bool Unsigned(QByteArrayView field, qulonglong *n)
{
    bool ok = false;
    *n = field.toULongLong(&ok);
    return ok;
}

bool Digest(QByteArrayView field, QByteArray *digest)
{
    if (field.size() != 32)
        return false;
    for (const char c : field) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    *digest = QByteArray::fromHex(field.toByteArray());
    return true;
}

// The first line of a list written whole.
const QByteArrayView ListHeader("# talvorine shop files 3");

enum class ListRead { Absent, Read, NotAFile, Failed };

// The list's bytes, read without following a link, nor waiting on what is
// no regular file (a named pipe).
ListRead ReadListFile(const QString &path, QByteArray *text)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? ListRead::Absent : errno == ENXIO ? ListRead::NotAFile : ListRead::Failed;
    struct stat st;
    ListRead result = ListRead::Read;
    if (::fstat(fd, &st) != 0) {
        result = ListRead::Failed;
    } else if (!S_ISREG(st.st_mode)) {
        result = ListRead::NotAFile;
    } else {
        text->resize(qsizetype(st.st_size));
        qsizetype got = 0;
        for (;;) {
            if (got == text->size())
                text->resize(got + 65536);
            const ssize_t n = ::read(fd, text->data() + got, size_t(text->size() - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                result = ListRead::Failed;
            if (n <= 0)
                break;
            got += n;
        }
        text->resize(got);
    }
    ::close(fd);
    return result;
}

}

// The output folder and images/ held open while names are looked at.
class RunFileList::Folders
{
public:
    explicit Folders(const QString &outputDir) : out(outputDir), images(out, ImagesFolder) {}
    const OpenFolder &of(const QString &name) const { return IsPicture(name) ? images : out; }
    static QString leaf(const QString &name) { return IsPicture(name) ? ImagesLeaf(name) : name; }

    const OpenFolder out;
    const OpenFolder images;
};

bool RunFileList::IsListedName(const QString &name)
{
    return IsPlainFileName(IsPicture(name) ? ImagesLeaf(name) : name);
}

RunFileList::RunFileList(const QString &outputDir, const QString &listFile, FolderWork work, const FolderWait &wait)
    : m_outputDir(outputDir), m_listFile(listFile), m_active(!listFile.isEmpty() && !outputDir.isEmpty()),
      m_journal(listFile)
{
    if (!m_active)
        return;
    // The folder is this object's before anything of it is read.
    m_lock = std::make_unique<ShopFolderLock>(ShopFolderLock::lockFileOf(listFile), work, wait);
    if (m_lock->refused()) {
        m_refused = true;
        m_active = false;
        m_outputDir.clear();
        return;
    }
    if (!m_lock->held()) {
        m_active = false;
        m_opened = false;
        return;
    }
    // The list's file system, which its forced writes reach.
    struct stat folder;
    if (::stat(QFile::encodeName(QFileInfo(listFile).path()).constData(), &folder) == 0)
        m_listDevice = qulonglong(folder.st_dev);
    // The list lives in the user's own folder; a link there is not written through.
    if (QFileInfo(listFile).isSymLink()) {
        m_active = false;
        m_opened = false;
        return;
    }
    QByteArray text;
    switch (ReadListFile(listFile, &text)) {
    case ListRead::Absent: return;
    case ListRead::Read: break;
    case ListRead::NotAFile:
        // A folder, a named pipe...: neither read (nothing waits on it) nor
        // written over; nothing is removed, and what is in the way is kept.
        m_active = false;
        m_listState = ListState::NotAFile;
        return;
    case ListRead::Failed:
        m_active = false;
        m_opened = false;
        return;
    }
    // A later line tells more of its name: a state anew ("f", "=", "-",
    // "!"), or bytes a run set out to write there ("+"). A list written
    // whole starts with ListHeader and ends its whole part with ". count";
    // the lines runs added follow. An earlier version's has neither.
    m_earlier.reserve(text.count('\n'));
    QByteArrayView f[9];
    QByteArrayView rest;
    bool whole = true;
    bool inWholePart = false;
    qlonglong wholeLines = 0;
    if (text.isEmpty() || text.count('\0') == text.size() || (!text.endsWith('\n') && !text.endsWith('\0')))
        whole = false;   // nothing read, zeros only, or a last line cut short
    for (qsizetype at = 0; at < text.size();) {
        qsizetype end = text.indexOf('\n', at);
        if (end < 0)
            end = text.size();
        QByteArrayView line = QByteArrayView(text).sliced(at, end - at);
        at = end + 1;
        // Lines ended by CR LF (a text conversion of the folder).
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.data() == text.constData() && line == ListHeader) {
            inWholePart = true;
            continue;
        }
        if (inWholePart) {
            if (line.startsWith(". ")) {
                qlonglong count = -1;
                whole = whole && Number(line.sliced(2), &count) && count == wholeLines;
                inWholePart = false;
                continue;
            }
            ++wholeLines;
            if (line.contains('\0'))
                whole = false;   // zeros where the list was written whole
        }
        // Zero bytes: the room a killed run had reserved for its lines.
        if (line.size() < 3 || line.at(1) != ' ' || line.contains('\0'))
            continue;
        const char kind = line.at(0);
        if (kind == '-' || kind == '!' || kind == '?') {
            const QString name = QString::fromUtf8(line.sliced(2));
            if (!IsListedName(name) || kind == '?')
                continue;
            m_earlier.remove(name);
            if (kind == '-')
                m_earlier[name].removedByOpening = true;
        } else if (kind == '=') {
            Known k;
            if (!Fields(line, 5, f, &rest) || !Unsigned(f[1], &k.stamp.dev) || !Unsigned(f[2], &k.stamp.ino)
                || !Number(f[3], &k.stamp.size) || !Number(f[4], &k.stamp.mtimeNs))
                continue;
            const QString name = QString::fromUtf8(rest);
            if (!IsListedName(name))
                continue;
            k.stamp.known = true;
            k.size = k.stamp.size;
            Entry e;
            e.known.append(k);
            m_earlier.insert(name, e);
        } else if (kind == 'f') {
            Known k;
            Role role;
            if (!Fields(line, 9, f, &rest) || !Digest(f[1], &k.digest) || !Number(f[2], &k.size)
                || !Unsigned(f[3], &k.stamp.dev) || !Unsigned(f[4], &k.stamp.ino) || !Number(f[5], &k.stamp.mtimeNs)
                || !Number(f[6], &k.stamp.ctimeNs) || !RoleOf(f[7], &role))
                continue;
            const QString name = QString::fromUtf8(rest);
            if (!IsListedName(name))
                continue;
            k.stamp.known = true;
            k.stamp.size = k.size;
            Entry e;
            e.known.append(k);
            e.role = role;
            e.source = SourceOf(f[8]);
            m_earlier.insert(name, e);
        } else if (kind == '+') {
            Known k;
            Role role;
            if (!Fields(line, 6, f, &rest) || !Digest(f[1], &k.digest) || !Number(f[2], &k.size)
                || !RoleOf(f[3], &role))
                continue;
            const QString name = QString::fromUtf8(rest);
            if (!IsListedName(name))
                continue;
            // The hidden file the bytes went into, in the folder of the
            // name, before it took the name ("*": none; an earlier version's
            // "@dev:ino:birth" told a file made at the name itself).
            const QByteArrayView part = f[5];
            if (part != "*" && !part.startsWith('@')) {
                const QString leftover = QString::fromUtf8(part);
                if (IsHiddenFileName(leftover)) {
                    m_leftovers << (IsPicture(name) ? InImages(leftover) : leftover);
                    k.part = leftover;
                }
            }
            Entry &e = m_earlier[name];
            e.known.append(k);
            e.role = role;
            e.source = SourceOf(f[4]);
        }
    }
    // Cut short before its end: what it does not tell is taken for the
    // owner's, and said so.
    if (inWholePart || !whole)
        m_listState = ListState::Damaged;
    for (auto it = m_earlier.cbegin(); it != m_earlier.cend(); ++it) {
        if (!IsPicture(it.key()))
            continue;
        if (!it->source.isEmpty())
            m_sources.insert(it->source);
        else if (it->role == Role::Unknown)
            m_unsourced.insert(ImagesLeaf(it.key()));
    }
}

RunFileList::~RunFileList() = default;

void RunFileList::reserve(int files)
{
    const QMutexLocker lock(&m_mutex);
    m_written.reserve(m_written.size() + files);
}

bool RunFileList::mayHaveEarlierCopy(const QString &source) const
{
    return m_sources.contains(source) || m_unsourced.contains(LastPathPart(source));
}

bool RunFileList::appendJournal(const QByteArray &line)
{
    // The line is in the list before the file it tells of is made.
    const std::lock_guard<SpinLock> lock(m_journalLock);
    return !m_active || m_journal.append(line);
}

QString RunFileList::pathOf(const QString &name) const
{
    return QDir(m_outputDir).filePath(name);
}

QByteArray RunFileList::digestFor(const QByteArray &bytes) const
{
    return m_active ? DigestOf(bytes) : QByteArray();
}

bool RunFileList::holdsKnown(const QVector<Known> &known, const QString &name, const struct stat &st, Known *now,
                             const OpenFolder *folder) const
{
    if (!S_ISREG(st.st_mode))
        return false;
    const auto digestNow = [&] {
        return folder ? folder->digest(Folders::leaf(name), st) : DigestOfFile(pathOf(name), st);
    };
    for (const Known &k : known) {
        if (!SameFile(k.stamp, st) && !(k.digest.isEmpty() && CopiedKeepingTimes(k.stamp, st)))
            continue;
        *now = WrittenAs(k.digest.isEmpty() ? digestNow() : k.digest, qlonglong(st.st_size), st);
        return !now->digest.isEmpty();
    }
    // Not the file as noted (a copy of the folder, a restored backup, a run
    // that did not end): its bytes tell.
    const bool sizeFits = std::any_of(known.cbegin(), known.cend(), [&](const Known &k) {
        return !k.digest.isEmpty() && k.size == qlonglong(st.st_size);
    });
    if (!sizeFits)
        return false;
    const QByteArray digest = digestNow();
    if (digest.isEmpty())
        return false;
    for (const Known &k : known) {
        if (k.digest == digest && k.size == qlonglong(st.st_size)) {
            *now = WrittenAs(digest, k.size, st);
            return true;
        }
    }
    return false;
}

bool RunFileList::isProtected(const struct stat &st) const
{
    // Set before any write (protect), read-only since.
    return m_protected.contains(KeyOf(st));
}

bool RunFileList::mayReplace(const QString &name, const struct stat &st) const
{
    if (!S_ISREG(st.st_mode) || isProtected(st))
        return false;
    QVector<Known> known;
    {
        const QMutexLocker lock(&m_mutex);
        const auto mine = m_written.constFind(name);
        if (mine != m_written.cend() && mine->disowned)
            return false;
        // This object's own write (with no list kept, known by its state).
        if (mine != m_written.cend() && (!mine->known.digest.isEmpty() || mine->known.stamp.known))
            known = {mine->known};
        else
            known = m_earlier.value(name).known;
    }
    Known now;
    return holdsKnown(known, name, st, &now);
}

std::shared_ptr<const RunFileList::Folders> RunFileList::folders() const
{
    const QMutexLocker lock(&m_foldersMutex);
    // images/ may be made after this object (the window's opening).
    if (!m_folders || !m_folders->images.isOpen())
        m_folders = std::make_shared<const Folders>(m_outputDir);
    return m_folders;
}

Take RunFileList::canTake(const QString &source, const QString &name) const
{
    if (m_outputDir.isEmpty() || !IsListedName(name) || !NameFits(Folders::leaf(name)))
        return Take::Error;
    const std::shared_ptr<const Folders> open = folders();
    const OpenFolder &folder = open->of(name);
    const QString leaf = Folders::leaf(name);
    struct stat st;
    if (!folder.isOpen())
        return Take::Error;
    if (!folder.stat(leaf, &st))
        return errno == ENOENT ? Take::Free : Take::Error;
    struct stat from;
    const bool sourceThere = ::stat(QFile::encodeName(source).constData(), &from) == 0;
    if (S_ISREG(st.st_mode) && sourceThere && KeyOf(st) == KeyOf(from))
        return Take::Free;
    if (!S_ISREG(st.st_mode))
        return Take::Taken;
    if (mayReplace(name, st))
        return Take::Free;
    // A file holding the copy's bytes already (write-protected too) is
    // taken as the copy.
    QByteArray bytes;
    return sourceThere && st.st_size == from.st_size && ReadRegularFile(source, &bytes, &from)
                   && folder.holdsBytes(leaf, bytes)
               ? Take::Free
               : Take::Taken;
}

QByteArray RunFileList::intentLine(const QString &name, const QByteArray &digest, qlonglong size, Role role,
                                   const QString &source, const QString &part)
{
    QByteArray line;
    AppendIntentLine(line, name, digest, size, role, source, part);
    return line;
}

void RunFileList::disowned(const QString &name, bool inTheWay)
{
    if (inTheWay)
        keptInTheWay(name, QString());
    Outcome outcome;
    outcome.disowned = true;
    const QMutexLocker lock(&m_mutex);
    m_written.insert(name, outcome);
}

void RunFileList::notWritten(const QString &name, int error)
{
    const QMutexLocker lock(&m_mutex);
    m_written.insert(name, Outcome{});
    m_unwritten.insert(name, error == ENOSPC || error == EDQUOT);
}

CopyResult RunFileList::place(const QString &name, const QByteArray &bytes, const QByteArray &givenDigest,
                              const struct stat *source, Role role, const QString &sourcePath)
{
    if (m_outputDir.isEmpty() || !IsListedName(name))
        return CopyResult::Failed;
    const std::shared_ptr<const Folders> open = folders();
    const OpenFolder &folder = open->of(name);
    const QString leaf = Folders::leaf(name);
    const QByteArray digest = m_active && givenDigest.isEmpty() ? DigestOf(bytes) : givenDigest;
    Outcome outcome;
    outcome.role = role;
    outcome.source = sourcePath;
    const auto disown = [&](CopyResult result) {
        disowned(name, result == CopyResult::Kept);
        return result;
    };
    bool replace = false;
    struct stat expected {};
    struct stat st;
    if (!folder.isOpen()) {
        notWritten(name, EBADF);
        return CopyResult::Failed;
    }
    if (folder.stat(leaf, &st)) {
        // A name taken: what holds it decides.
        if (source && S_ISREG(st.st_mode) && KeyOf(st) == KeyOf(*source))
            return disown(CopyResult::IsSource);
        if (S_ISLNK(st.st_mode))
            return disown(CopyResult::Kept);
        if (!S_ISREG(st.st_mode)) {
            notWritten(name, EISDIR);
            return CopyResult::Failed;
        }
        if (folder.holdsBytes(leaf, bytes)) {
            // Found holding the bytes: the run's from now on, unless the
            // catalogue names that file.
            if (isProtected(st))
                return disown(CopyResult::HeldBytes);
            outcome.known = WrittenAs(digest, qlonglong(bytes.size()), st);
            // m_earlier does not change while the list is in use.
            const auto earlier = m_earlier.constFind(name);
            const bool noted = earlier != m_earlier.cend()
                            && std::any_of(earlier->known.cbegin(), earlier->known.cend(), [&](const Known &k) {
                                   return SameFile(k.stamp, st) && k.digest == digest;
                               });
            // Noted at once, so that it stays known if the run does not end.
            if (!noted && m_active && !appendJournal(intentLine(name, digest, outcome.known.size, role, sourcePath, QString()))) {
                notWritten(name, m_journal.error());
                return CopyResult::Failed;
            }
            const QMutexLocker lock(&m_mutex);
            m_written.insert(name, outcome);
            return CopyResult::HeldBytes;
        }
        if (!mayReplace(name, st)) {
            if (st.st_mode & S_IWUSR)
                return disown(CopyResult::Kept);
            notWritten(name, EACCES);   // write-protected, and no run's
            return CopyResult::Failed;
        }
        replace = true;
        expected = st;
    } else if (errno != ENOENT) {
        notWritten(name, errno);
        return CopyResult::Failed;
    }
    // The bytes go to a hidden file of a name nothing holds, noted in the
    // list first (a run killed now leaves it known, and the next run
    // removes it); the batch gives them their name (commit).
    Naming naming{name, QString(), replace, expected, outcome, qlonglong(bytes.size())};
    naming.outcome.known.digest = digest;
    naming.outcome.known.size = qlonglong(bytes.size());
    int error = EEXIST;
    // A page the window's opening set aside holding these very bytes gets
    // its name back: nothing is written again.
    const auto earlier = m_earlier.constFind(name);
    if (!replace && m_active && earlier != m_earlier.cend() && earlier->removedByOpening) {
        for (const Known &k : earlier->known) {
            if (!k.part.isEmpty() && k.digest == digest && k.size == naming.size && folder.holdsBytes(k.part, bytes)) {
                naming.part = k.part;
                error = 0;
                break;
            }
        }
    }
    for (int attempt = 0; attempt < 16 && error == EEXIST; ++attempt) {
        naming.part = HiddenFileName();
        if (m_active && !appendJournal(intentLine(name, digest, naming.size, role, sourcePath, naming.part))) {
            error = m_journal.error();
            break;
        }
        error = folder.makeFile(naming.part, bytes);
    }
    if (error != 0) {
        notWritten(name, error);
        return CopyResult::Failed;
    }
    {
        const QMutexLocker lock(&m_mutex);
        m_written.insert(name, naming.outcome);
    }
    std::vector<Naming> full;
    {
        const QMutexLocker lock(&m_batchMutex);
        m_batch.push_back(std::move(naming));
        m_batchBytes += qlonglong(bytes.size());
        // Without a list there is nothing to order before the names.
        if (!m_active || int(m_batch.size()) >= BatchFiles || m_batchBytes >= BatchBytes) {
            full.swap(m_batch);
            m_batchBytes = 0;
        }
    }
    if (!full.empty())
        nameBatch(std::move(full));
    return CopyResult::Made;
}

void RunFileList::commit()
{
    std::vector<Naming> batch;
    {
        const QMutexLocker lock(&m_batchMutex);
        batch.swap(m_batch);
        m_batchBytes = 0;
    }
    if (!batch.empty())
        nameBatch(std::move(batch));
}

void RunFileList::nameBatch(std::vector<Naming> batch)
{
    const QMutexLocker naming(&m_namingMutex);
    const std::shared_ptr<const Folders> open = folders();
    // The list's lines that tell the batch reach the disk before any of
    // its files has its name: one forced write, which also carries the
    // batch's bytes (on their way since each was written, makeFile). A
    // folder on another file system than the list's is forced as a whole.
    bool durable = true;
    if (m_active) {
        durable = syncJournal();
        QSet<qulonglong> forced{m_listDevice};
        for (const OpenFolder *folder : {&open->out, &open->images}) {
            if (folder->isOpen() && !forced.contains(folder->device())) {
                forced.insert(folder->device());
                durable = folder->syncFileSystem() && durable;
            }
        }
        ++m_forcedWrites;
    }
    for (Naming &n : batch) {
        const OpenFolder &folder = open->of(n.name);
        const QString leaf = Folders::leaf(n.name);
        int error = EIO;
        OpenFolder::Named named = OpenFolder::Named::Failed;
        if (durable)
            named = n.replace ? folder.replace(n.part, leaf, n.expected, &error) : folder.giveName(n.part, leaf, &error);
        struct stat st;
        switch (named) {
        case OpenFolder::Named::Yes:
            if (folder.stat(leaf, &st)) {
                n.outcome.known.stamp = StampOf(st);
            } else {
                n.outcome.known.stamp = Stamp{};
            }
            {
                const QMutexLocker lock(&m_mutex);
                m_written.insert(n.name, n.outcome);
            }
            break;
        case OpenFolder::Named::Taken:
            // Another process put a file there meanwhile: it stays.
            folder.remove(n.part);
            disowned(n.name, true);
            break;
        case OpenFolder::Named::Failed:
            folder.remove(n.part);
            notWritten(n.name, error);
            {
                const QMutexLocker lock(&m_mutex);
                m_late.append(n.name);
            }
            break;
        }
    }
}

CopyResult RunFileList::write(const QString &name, const QByteArray &bytes, const QByteArray &digest)
{
    return place(name, bytes, digest, nullptr, Role::Page, QString());
}

CopyResult RunFileList::copy(const QString &source, const QString &name, Role role)
{
    if (m_outputDir.isEmpty() || !IsListedName(name))
        return CopyResult::Failed;
    try {
        QByteArray bytes;
        struct stat from;
        if (!ReadRegularFile(source, &bytes, &from)) {
            const QMutexLocker lock(&m_mutex);
            if (!m_written.contains(name))
                m_written.insert(name, Outcome{});
            return CopyResult::Failed;
        }
        return place(name, bytes, QByteArray(), &from, role, source);
    } catch (...) {
        // Out of memory for the picture's bytes: told as not written.
        return CopyResult::Failed;
    }
}

void RunFileList::protect(const QSet<FileKey> &files)
{
    const QMutexLocker lock(&m_mutex);
    m_protected.unite(files);
}

void RunFileList::keepCopiesOf(const QSet<QString> &sources)
{
    const QMutexLocker lock(&m_mutex);
    m_catalogueSources.unite(sources);
}

void RunFileList::protectAllPictures()
{
    const QMutexLocker lock(&m_mutex);
    m_protectAllPictures = true;
}

QString RunFileList::useEarlierCopy(const QString &source)
{
    if (!m_active || source.isEmpty())
        return QString();
    // The copies the list tells were made of that source; an earlier
    // version noted no source: its copy under the source's own name.
    QStringList names;
    for (auto it = m_earlier.cbegin(); it != m_earlier.cend(); ++it) {
        if (IsPicture(it.key()) && !it->removedByOpening && it->source == source)
            names << it.key();
    }
    std::sort(names.begin(), names.end());
    const QString ownName = InImages(LastPathPart(source));
    const auto old = m_earlier.constFind(ownName);
    if (old != m_earlier.cend() && old->role == Role::Unknown && old->source.isEmpty())
        names << ownName;
    const Folders folders(m_outputDir);
    for (const QString &name : std::as_const(names)) {
        {
            const QMutexLocker lock(&m_mutex);
            if (m_written.contains(name))
                continue;
        }
        const Entry &entry = m_earlier[name];
        struct stat st;
        Known now;
        if (!folders.of(name).stat(Folders::leaf(name), &st) || isProtected(st)
            || !holdsKnown(entry.known, name, st, &now, &folders.of(name)))
            continue;
        const QMutexLocker lock(&m_mutex);
        Outcome outcome;
        outcome.known = now;
        outcome.role = entry.role == Role::Unknown ? Role::Picture : entry.role;
        outcome.source = source;
        m_written.insert(name, outcome);
        return ImagesLeaf(name);
    }
    return QString();
}

void RunFileList::keepPicturesOfNoKnownSource()
{
    const QMutexLocker lock(&m_mutex);
    m_keepUnsourced = true;
}

QSet<QString> RunFileList::picturesNotLogo() const
{
    QSet<QString> names;
    for (auto it = m_earlier.cbegin(); it != m_earlier.cend(); ++it) {
        if (IsPicture(it.key()) && it->role != Role::Logo && !it->known.isEmpty())
            names.insert(ImagesLeaf(it.key()).toCaseFolded());
    }
    return names;
}

void RunFileList::keptInTheWay(const QString &name, const QString &instead)
{
    const QMutexLocker lock(&m_mutex);
    if (!m_kept.contains(name) || m_kept.value(name).isEmpty())
        m_kept.insert(name, instead);
}

QVector<RunFileList::Kept> RunFileList::kept() const
{
    const QMutexLocker lock(&m_mutex);
    QVector<Kept> out;
    for (auto it = m_kept.cbegin(); it != m_kept.cend(); ++it)
        out.append(Kept{it.key(), it.value()});
    return out;
}

bool RunFileList::stillRuns(const QString &name, const Entry &entry, const Folders &folders, Known *now) const
{
    struct stat st;
    const OpenFolder &folder = folders.of(name);
    return folder.stat(Folders::leaf(name), &st) && S_ISREG(st.st_mode) && !isProtected(st)
        && holdsKnown(entry.known, name, st, now, &folder);
}

RunFileList::Fate RunFileList::sweep(const QString &name, const Entry &entry, const Folders &folders, Known *now,
                                     bool remove) const
{
    const OpenFolder &folder = folders.of(name);
    if (!folder.isOpen())
        return entry.removedByOpening ? Fate::Removed : Fate::Kept;   // cannot be looked at now: kept for a later run
    const QString leaf = Folders::leaf(name);
    struct stat st;
    if (!folder.stat(leaf, &st))
        return entry.removedByOpening ? Fate::Removed : Fate::Dropped;   // gone already
    if (m_protectAllPictures && IsPicture(name))
        return Fate::Kept;   // the catalogue could not tell which pictures it names
    if (m_keepUnsourced && IsPicture(name) && entry.role == Role::Unknown && entry.source.isEmpty())
        return Fate::Kept;   // perhaps the only copy of a picture that cannot be read now
    if (!S_ISREG(st.st_mode) || isProtected(st) || !holdsKnown(entry.known, name, st, now, &folder))
        return entry.removedByOpening ? Fate::Removed : Fate::Dropped;   // no longer what a run wrote
    // The copy of a picture the catalogue still names, whose source cannot
    // be read now (a product left out of this run, a stick unplugged): it
    // may be the only one there is.
    if (IsPicture(name) && !entry.source.isEmpty() && m_catalogueSources.contains(entry.source)
        && !IsReadableFile(entry.source))
        return Fate::Kept;
    // A write-protected file stays, as the opening leaves it; it is still
    // a run's and a later run may remove it.
    if (!(st.st_mode & S_IWUSR))
        return Fate::Kept;
    if (!remove)
        return Fate::Removable;
    return folder.remove(leaf) ? Fate::Removed : Fate::Kept;
}

QStringList RunFileList::leftovers(bool setAsideToo) const
{
    if (setAsideToo)
        return m_leftovers;
    // The pages the opening set aside stay for the run to give back.
    QSet<QString> aside;
    for (const Entry &e : m_earlier) {
        if (!e.removedByOpening)
            continue;
        for (const Known &k : e.known) {
            if (!k.part.isEmpty())
                aside.insert(k.part);
        }
    }
    QStringList out;
    for (const QString &part : m_leftovers) {
        if (!aside.contains(part))
            out << part;
    }
    return out;
}

void RunFileList::removeLeftovers(const Folders &folders, bool setAsideToo) const
{
    for (const QString &part : leftovers(setAsideToo)) {
        struct stat st;
        const OpenFolder &folder = folders.of(part);
        if (folder.stat(Folders::leaf(part), &st) && S_ISREG(st.st_mode))
            folder.remove(Folders::leaf(part));
    }
}

bool RunFileList::endJournal(QHash<QString, Outcome> *written)
{
    const std::lock_guard<SpinLock> journal(m_journalLock);
    const QMutexLocker lock(&m_mutex);
    m_journal.close();
    *written = m_written;
    return m_journal.added();
}

bool RunFileList::finish(const QSet<QString> &keep, QStringList *removed)
{
    commit();
    if (!m_active)
        return true;
    const Folders folders(m_outputDir);
    QHash<QString, Outcome> written;
    endJournal(&written);
    removeLeftovers(folders, true);
    // The list anew: what this run wrote, and what earlier runs wrote that
    // is still there and still theirs.
    QByteArray text;
    text.reserve((written.size() + m_earlier.size()) * 120);
    for (auto it = written.cbegin(); it != written.cend(); ++it) {
        const QString &name = it.key();
        const Outcome &outcome = it.value();
        if (!outcome.known.digest.isEmpty()) {
            AppendFileLine(text, name, outcome.known, outcome.role, outcome.source);
        } else if (!outcome.disowned) {
            // Not written: an earlier run's file may still be there, or the
            // opening's removal is still to be told.
            const Entry entry = m_earlier.value(name);
            Known now;
            if (entry.removedByOpening)
                AppendEntryLines(text, name, Entry{{}, entry.role, entry.source, true});
            else if (stillRuns(name, entry, folders, &now))
                AppendFileLine(text, name, now, entry.role, entry.source);
        }
    }
    QVector<QString> swept;
    for (auto it = m_earlier.cbegin(); it != m_earlier.cend(); ++it) {
        const QString &name = it.key();
        if (written.contains(name))
            continue;
        const Entry &entry = it.value();
        Known now;
        // What the opening copies stays, and stays noted while it is a run's.
        if (keep.contains(name)) {
            if (!entry.removedByOpening && stillRuns(name, entry, folders, &now))
                AppendFileLine(text, name, now, entry.role, entry.source);
            continue;
        }
        swept.append(name);
    }
    QVector<Known> now;
    const QVector<Fate> fates = sweepAll(swept, folders, &now);
    for (qsizetype i = 0; i < swept.size(); ++i) {
        const QString &name = swept.at(i);
        const Entry &entry = m_earlier.constFind(name).value();
        switch (fates.at(i)) {
        case Fate::Kept:
            if (!now.at(i).digest.isEmpty())
                AppendFileLine(text, name, now.at(i), entry.role, entry.source);
            else
                AppendEntryLines(text, name, entry);
            break;
        case Fate::Removed:
            if (removed)
                removed->append(name);
            break;
        case Fate::Dropped:
        case Fate::Removable: break;
        }
    }
    return writeList(text);
}

QVector<RunFileList::Fate> RunFileList::sweepAll(const QVector<QString> &names, const Folders &folders,
                                                 QVector<Known> *now, bool remove) const
{
    // Side by side: removing a file whose bytes are on the disk costs most
    // in giving its room back, which goes on outside the folder's lock.
    QVector<Fate> fates(names.size(), Fate::Kept);
    now->resize(names.size());
    Known *found = now->data();
    Fate *fate = fates.data();
    ParallelWork(int(names.size()), std::min(8, UsableCores()), [&](int i) {
        const QString &name = names.at(i);
        fate[i] = sweep(name, m_earlier.constFind(name).value(), folders, &found[i], remove);
    });
    return fates;
}

bool RunFileList::syncJournal()
{
    int journal = -1;
    {
        const std::lock_guard<SpinLock> lock(m_journalLock);
        journal = m_journal.fd();
    }
    return journal < 0 || ::fdatasync(journal) == 0;
}

bool RunFileList::settle()
{
    commit();
    if (!m_active)
        return m_opened;
    const Folders folders(m_outputDir);
    QHash<QString, Outcome> written;
    // Nothing added to the list: it tells all this object did already.
    if (!endJournal(&written) && leftovers(false).isEmpty())
        return m_opened;
    removeLeftovers(folders, false);
    QByteArray text;
    text.reserve((written.size() + m_earlier.size()) * 120);
    for (auto it = written.cbegin(); it != written.cend(); ++it) {
        if (!it->known.digest.isEmpty())
            AppendFileLine(text, it.key(), it->known, it->role, it->source);
        else if (!it->disowned && m_earlier.contains(it.key()))
            AppendEntryLines(text, it.key(), m_earlier[it.key()]);
    }
    for (auto it = m_earlier.cbegin(); it != m_earlier.cend(); ++it) {
        if (!written.contains(it.key()))
            AppendEntryLines(text, it.key(), it.value());
    }
    return writeList(text);
}

bool RunFileList::clearPages(const QSet<QString> &keep)
{
    if (!m_active)
        return m_opened;
    const Folders folders(m_outputDir);
    removeLeftovers(folders, false);
    m_leftovers.clear();
    // The list anew, and what this object knows from now on: its later
    // writes and its end (settle) start from it.
    QHash<QString, Entry> now;
    QByteArray text;
    text.reserve(m_earlier.size() * 120);
    const auto keepAs = [&](const QString &name, const Known &known, const Entry &entry) {
        Entry e;
        e.known.append(known);
        e.role = entry.role;
        e.source = entry.source;
        AppendFileLine(text, name, known, e.role, e.source);
        now.insert(name, e);
    };
    const auto keepLines = [&](const QString &name, const Entry &entry) {
        AppendEntryLines(text, name, entry);
        now.insert(name, entry);
    };
    QVector<QString> swept;
    for (auto it = m_earlier.cbegin(); it != m_earlier.cend(); ++it) {
        const QString &name = it.key();
        const Entry &entry = it.value();
        Known found;
        if (keep.contains(name)) {
            if (!entry.removedByOpening && stillRuns(name, entry, folders, &found))
                keepAs(name, found, entry);
            continue;
        }
        if (IsPicture(name) || entry.removedByOpening) {
            keepLines(name, entry);
            continue;
        }
        swept.append(name);
    }
    QVector<Known> found;
    QVector<Fate> fates = sweepAll(swept, folders, &found, false);
    // A page to remove is set aside under a hidden name of its own, noted
    // first (and forced to the disk with the rest of the list's lines): a
    // run that writes the same bytes gives it its name back rather than
    // write it again, and the end of the run removes what is left.
    for (qsizetype i = 0; i < swept.size(); ++i) {
        if (fates.at(i) != Fate::Removable)
            continue;
        const Entry &entry = m_earlier.constFind(swept.at(i)).value();
        found[i].part = HiddenFileName();
        if (!appendJournal(intentLine(swept.at(i), found.at(i).digest, found.at(i).size, entry.role, entry.source,
                                      found.at(i).part)))
            fates[i] = Fate::Kept;
    }
    const bool noted = syncJournal();
    for (qsizetype i = 0; i < swept.size(); ++i) {
        const QString &name = swept.at(i);
        const Entry &entry = m_earlier.constFind(name).value();
        if (fates.at(i) == Fate::Removable) {
            const OpenFolder &folder = folders.of(name);
            fates[i] = noted && folder.giveName(Folders::leaf(name), found.at(i).part) == OpenFolder::Named::Yes
                           ? Fate::Removed
                           : Fate::Kept;
        }
        switch (fates.at(i)) {
        case Fate::Removed: {
            Known aside = found.at(i);
            aside.stamp = Stamp{};
            keepLines(name, Entry{{aside}, entry.role, entry.source, true});
            break;
        }
        case Fate::Kept:
            found[i].part.clear();
            if (!found.at(i).digest.isEmpty())
                keepAs(name, found.at(i), entry);
            else
                keepLines(name, entry);
            break;
        case Fate::Dropped:
        case Fate::Removable: break;
        }
    }
    m_earlier = now;
    return writeList(text);
}

bool RunFileList::writeList(const QByteArray &text)
{
    // A line that could not be added kept its file from being written: the
    // list is whole once written anew.
    QByteArray list;
    list.reserve(text.size() + 64);
    list += ListHeader;
    list += '\n';
    list += text;
    list += ". " + QByteArray::number(text.count('\n')) + '\n';
    if (!ReplaceDurably(m_listFile, list)) {
        notWritten(QFileInfo(m_listFile).fileName(), errno);
        return false;
    }
    return m_opened;
}

int RunFileList::forcedWrites() const
{
    const QMutexLocker lock(&m_namingMutex);
    return m_forcedWrites;
}

void RunFileList::tellUnwritten(RunReport &report) const
{
    if (m_listState != ListState::Whole) {
        report.list = m_listState;
        report.listName = QFileInfo(m_listFile).fileName();
    }
    const QMutexLocker lock(&m_mutex);
    for (const QString &name : m_late)
        report.addFile(name, RunReport::Reason::Unwritable);
    // The names not written for want of room, as the report names them (a
    // fixed file of images/ by its file name alone).
    QSet<QString> noRoom;
    for (auto it = m_unwritten.cbegin(); it != m_unwritten.cend(); ++it) {
        if (it.value()) {
            noRoom.insert(it.key());
            if (IsPicture(it.key()))
                noRoom.insert(ImagesLeaf(it.key()));
        }
    }
    const QVector<RunReport::File> files = std::exchange(report.notWritten, {});
    for (RunReport::File f : files) {
        if (f.reason == RunReport::Reason::Unwritable && noRoom.contains(f.name))
            f.reason = RunReport::Reason::DiskFull;
        report.addFile(f.name, f.reason, f.detail);
    }
}
