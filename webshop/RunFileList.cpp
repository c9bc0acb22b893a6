#include "RunFileList.h"

#include "webshop/FilePrimitives.h"
#include "webshop/PublishingParams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <cstdio>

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

bool IsPicture(const QString &name)
{
    return !ImagesLeaf(name).isEmpty();
}

QByteArray SourceField(const QString &source)
{
    return source.isEmpty() ? QByteArray("*") : QUrl::toPercentEncoding(source);
}

QString SourceOf(const QByteArray &field)
{
    return field == "*" ? QString() : QUrl::fromPercentEncoding(field);
}

bool RoleOf(const QByteArray &field, Role *role)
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
    out += k.digest.toHex();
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
    out += digest.toHex();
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
            AppendIntentLine(out, name, k.digest, k.size, e.role, e.source, QString());
        }
        first = false;
    }
}

// Splits the first `count` fields of a line off (blank-separated); *rest
// gets what follows them (the name).
bool Fields(const QByteArray &line, int count, QList<QByteArray> *fields, QByteArray *rest)
{
    qsizetype at = 0;
    fields->clear();
    for (int i = 0; i < count; ++i) {
        const qsizetype blank = line.indexOf(' ', at);
        if (blank < 0)
            return false;
        fields->append(line.mid(at, blank - at));
        at = blank + 1;
    }
    *rest = line.mid(at);
    return true;
}

bool Number(const QByteArray &field, qlonglong *n)
{
    bool ok = false;
    *n = field.toLongLong(&ok);
    return ok;
}

bool Unsigned(const QByteArray &field, qulonglong *n)
{
    bool ok = false;
    *n = field.toULongLong(&ok);
    return ok;
}

bool Digest(const QByteArray &field, QByteArray *digest)
{
    if (field.size() != 40)
        return false;
    for (const char c : field) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    *digest = QByteArray::fromHex(field);
    return true;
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

RunFileList::RunFileList(const QString &outputDir, const QString &listFile)
    : m_outputDir(outputDir), m_listFile(listFile), m_active(!listFile.isEmpty() && !outputDir.isEmpty())
{
    if (!m_active)
        return;
    // The list lives in the user's own folder; a link there is not written through.
    if (QFileInfo(listFile).isSymLink()) {
        m_active = false;
        m_opened = false;
        return;
    }
    QFile file(listFile);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        m_active = false;
        m_opened = false;
        return;
    }
    // A later line tells more of its name: a state anew ("f", "=", "-",
    // "!"), or bytes a run set out to write there ("+").
    const QList<QByteArray> lines = file.readAll().split('\n');
    QList<QByteArray> f;
    QByteArray rest;
    for (const QByteArray &line : lines) {
        if (line.size() < 3 || line.at(1) != ' ')
            continue;
        const char kind = line.at(0);
        if (kind == '-' || kind == '!' || kind == '?') {
            const QString name = QString::fromUtf8(line.mid(2));
            if (!IsListedName(name) || kind == '?')
                continue;
            m_earlier.remove(name);
            if (kind == '-')
                m_earlier[name].removedByOpening = true;
        } else if (kind == '=') {
            Known k;
            if (!Fields(line, 5, &f, &rest) || !Unsigned(f.at(1), &k.stamp.dev) || !Unsigned(f.at(2), &k.stamp.ino)
                || !Number(f.at(3), &k.stamp.size) || !Number(f.at(4), &k.stamp.mtimeNs))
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
            if (!Fields(line, 9, &f, &rest) || !Digest(f.at(1), &k.digest) || !Number(f.at(2), &k.size)
                || !Unsigned(f.at(3), &k.stamp.dev) || !Unsigned(f.at(4), &k.stamp.ino)
                || !Number(f.at(5), &k.stamp.mtimeNs) || !Number(f.at(6), &k.stamp.ctimeNs) || !RoleOf(f.at(7), &role))
                continue;
            const QString name = QString::fromUtf8(rest);
            if (!IsListedName(name))
                continue;
            k.stamp.known = true;
            k.stamp.size = k.size;
            Entry e;
            e.known.append(k);
            e.role = role;
            e.source = SourceOf(f.at(8));
            m_earlier.insert(name, e);
        } else if (kind == '+') {
            Known k;
            Role role;
            if (!Fields(line, 6, &f, &rest) || !Digest(f.at(1), &k.digest) || !Number(f.at(2), &k.size)
                || !RoleOf(f.at(3), &role))
                continue;
            const QString name = QString::fromUtf8(rest);
            if (!IsListedName(name))
                continue;
            Entry &e = m_earlier[name];
            e.known.append(k);
            e.role = role;
            e.source = SourceOf(f.at(4));
            // The run's new file, in the folder of the name.
            if (f.at(5) != "*") {
                const QString part = QString::fromUtf8(f.at(5));
                if (IsPlainFileName(part) && part.startsWith(QLatin1String(".tlv-")))
                    m_leftovers << (IsPicture(name) ? InImages(part) : part);
            }
        }
    }
}

RunFileList::~RunFileList()
{
    if (m_journal >= 0)
        ::close(m_journal);
}

void RunFileList::appendJournal(const QByteArray &line)
{
    if (!m_active || m_journalFailed)
        return;
    if (m_journal < 0)
        m_journal = ::open(QFile::encodeName(m_listFile).constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC,
                           0666);
    // One write to a file opened for appending lands whole, after the
    // others, and before the file it tells of is made.
    if (m_journal < 0 || !WriteAllBytes(m_journal, line))
        m_journalFailed = true;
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
        if (!SameFile(k.stamp, st))
            continue;
        now->digest = k.digest.isEmpty() ? digestNow() : k.digest;
        now->size = qlonglong(st.st_size);
        now->stamp = StampOf(st);
        return !now->digest.isEmpty();
    }
    // A run that did not end (a power cut) may leave a file it made empty,
    // its bytes never written to the disk: taking it loses nothing.
    const bool setOut = std::any_of(known.cbegin(), known.cend(),
                                    [](const Known &k) { return !k.digest.isEmpty() && !k.stamp.known; });
    if (setOut && st.st_size == 0) {
        now->digest = DigestOf(QByteArray());
        now->size = 0;
        now->stamp = StampOf(st);
        return true;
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
            now->digest = digest;
            now->size = k.size;
            now->stamp = StampOf(st);
            return true;
        }
    }
    return false;
}

bool RunFileList::isProtected(const QString &, const struct stat &st) const
{
    const QMutexLocker lock(&m_mutex);
    return m_protected.contains(KeyOf(st));
}

bool RunFileList::mayReplace(const QString &name, const struct stat &st) const
{
    if (!S_ISREG(st.st_mode) || isProtected(name, st))
        return false;
    QVector<Known> known;
    {
        const QMutexLocker lock(&m_mutex);
        if (m_disowned.contains(name))
            return false;
        const auto mine = m_written.constFind(name);
        if (mine != m_written.cend() && !mine->known.digest.isEmpty())
            known = {mine->known};
        else if (mine != m_written.cend() && mine->known.stamp.known)
            known = {mine->known};   // a list not kept: this object's own write
        else
            known = m_earlier.value(name).known;
    }
    Known now;
    return holdsKnown(known, name, st, &now);
}

Take RunFileList::canTake(const QString &source, const QString &name) const
{
    if (m_outputDir.isEmpty() || !IsListedName(name))
        return Take::Error;
    return TargetTakes(source, pathOf(name), ruleFor(name));
}

MayReplace RunFileList::ruleFor(const QString &name) const
{
    return [this, name](const struct stat &held) { return mayReplace(name, held); };
}

BeforeWrite RunFileList::noteFor(const QString &name, const QByteArray &digest, qlonglong size, Role role,
                                 const QString &source)
{
    if (!m_active)
        return {};
    return [this, name, digest, size, role, source](const QString &part) {
        QByteArray line;
        AppendIntentLine(line, name, digest, size, role, source, part);
        const QMutexLocker lock(&m_mutex);
        appendJournal(line);
        return true;
    };
}

CopyResult RunFileList::place(const QString &name, const QByteArray &bytes, const QByteArray &givenDigest,
                              const struct stat *source, Role role, const QString &sourcePath)
{
    if (m_outputDir.isEmpty() || !IsListedName(name))
        return CopyResult::Failed;
    {
        const QMutexLocker lock(&m_mutex);
        m_touched.insert(name);
    }
    const QByteArray digest = m_active && givenDigest.isEmpty() ? DigestOf(bytes) : givenDigest;
    struct stat st;
    const CopyResult result = PlaceBytes(pathOf(name), bytes, source, ruleFor(name),
                                         noteFor(name, digest, qlonglong(bytes.size()), role, sourcePath), &st);
    Outcome outcome;
    outcome.role = role;
    outcome.source = sourcePath;
    switch (result) {
    case CopyResult::Made:
        outcome.known = Known{digest, qlonglong(bytes.size()), StampOf(st)};
        break;
    case CopyResult::HeldBytes:
        // Found holding the bytes: the run's from now on, unless the
        // catalogue names that file.
        if (!isProtected(name, st)) {
            outcome.known = Known{digest, qlonglong(bytes.size()), StampOf(st)};
            bool noted = false;
            {
                const QMutexLocker lock(&m_mutex);
                const Entry earlier = m_earlier.value(name);
                noted = std::any_of(earlier.known.cbegin(), earlier.known.cend(),
                                    [&](const Known &k) { return SameFile(k.stamp, st) && k.digest == digest; });
            }
            // Noted at once, so that it stays known if the run does not end.
            if (!noted && m_active) {
                QByteArray line;
                AppendIntentLine(line, name, digest, outcome.known.size, role, sourcePath, QString());
                const QMutexLocker lock(&m_mutex);
                appendJournal(line);
            }
            break;
        }
        [[fallthrough]];
    case CopyResult::IsSource:
    case CopyResult::Kept: {
        if (result == CopyResult::Kept)
            keptInTheWay(name, QString());
        const QMutexLocker lock(&m_mutex);
        m_disowned.insert(name);
        m_written.insert(name, Outcome{});
        return result;
    }
    case CopyResult::Failed:
        break;
    }
    const QMutexLocker lock(&m_mutex);
    m_written.insert(name, outcome);
    return result;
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
            m_touched.insert(name);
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
            if (m_touched.contains(name))
                continue;
        }
        const Entry &entry = m_earlier[name];
        struct stat st;
        Known now;
        if (!folders.of(name).stat(Folders::leaf(name), &st) || isProtected(name, st)
            || !holdsKnown(entry.known, name, st, &now, &folders.of(name)))
            continue;
        const QMutexLocker lock(&m_mutex);
        m_touched.insert(name);
        m_written.insert(name, Outcome{now, entry.role == Role::Unknown ? Role::Picture : entry.role, source});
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
    return folder.stat(Folders::leaf(name), &st) && S_ISREG(st.st_mode) && !isProtected(name, st)
        && holdsKnown(entry.known, name, st, now, &folder);
}

RunFileList::Fate RunFileList::sweep(const QString &name, const Entry &entry, const Folders &folders, Known *now) const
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
    if (!S_ISREG(st.st_mode) || isProtected(name, st) || !holdsKnown(entry.known, name, st, now, &folder))
        return entry.removedByOpening ? Fate::Removed : Fate::Dropped;   // no longer what a run wrote
    // A write-protected file stays, as the opening leaves it; it is still
    // a run's and a later run may remove it.
    if (!(st.st_mode & S_IWUSR) || !folder.remove(leaf))
        return Fate::Kept;
    return Fate::Removed;
}

void RunFileList::removeLeftovers(const Folders &folders) const
{
    for (const QString &part : m_leftovers) {
        struct stat st;
        const OpenFolder &folder = folders.of(part);
        if (folder.stat(Folders::leaf(part), &st) && S_ISREG(st.st_mode))
            folder.remove(Folders::leaf(part));
    }
}

bool RunFileList::finish(const QSet<QString> &keep, QStringList *removed)
{
    if (!m_active)
        return true;
    const Folders folders(m_outputDir);
    QHash<QString, Outcome> written;
    QSet<QString> touched;
    QSet<QString> disowned;
    bool journalFailed = false;
    {
        const QMutexLocker lock(&m_mutex);
        if (m_journal >= 0) {
            ::close(m_journal);
            m_journal = -1;
        }
        written = m_written;
        touched = m_touched;
        disowned = m_disowned;
        journalFailed = m_journalFailed;
    }
    removeLeftovers(folders);
    // The list anew: what this run wrote, and what earlier runs wrote that
    // is still there and still theirs.
    QByteArray text;
    text.reserve((touched.size() + m_earlier.size()) * 120);
    QStringList names(touched.cbegin(), touched.cend());
    std::sort(names.begin(), names.end());
    for (const QString &name : std::as_const(names)) {
        const Outcome outcome = written.value(name);
        if (!outcome.known.digest.isEmpty()) {
            AppendFileLine(text, name, outcome.known, outcome.role, outcome.source);
        } else if (!disowned.contains(name)) {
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
    names = m_earlier.keys();
    std::sort(names.begin(), names.end());
    for (const QString &name : std::as_const(names)) {
        if (touched.contains(name))
            continue;
        const Entry &entry = m_earlier[name];
        Known now;
        // What the opening copies stays, and stays noted while it is a run's.
        if (keep.contains(name)) {
            if (!entry.removedByOpening && stillRuns(name, entry, folders, &now))
                AppendFileLine(text, name, now, entry.role, entry.source);
            continue;
        }
        switch (sweep(name, entry, folders, &now)) {
        case Fate::Kept:
            if (!now.digest.isEmpty())
                AppendFileLine(text, name, now, entry.role, entry.source);
            else
                AppendEntryLines(text, name, entry);
            break;
        case Fate::Removed:
            if (removed)
                removed->append(name);
            break;
        case Fate::Dropped: break;
        }
    }
    return ReplaceDurably(m_listFile, text) && m_opened && !journalFailed;
}

bool RunFileList::clearPages(const QSet<QString> &keep)
{
    if (!m_active)
        return m_opened;
    const Folders folders(m_outputDir);
    removeLeftovers(folders);
    QByteArray text;
    text.reserve(m_earlier.size() * 120);
    QStringList names = m_earlier.keys();
    std::sort(names.begin(), names.end());
    for (const QString &name : std::as_const(names)) {
        const Entry &entry = m_earlier[name];
        Known now;
        if (keep.contains(name)) {
            if (!entry.removedByOpening && stillRuns(name, entry, folders, &now))
                AppendFileLine(text, name, now, entry.role, entry.source);
            continue;
        }
        if (IsPicture(name) || entry.removedByOpening) {
            AppendEntryLines(text, name, entry);
            continue;
        }
        switch (sweep(name, entry, folders, &now)) {
        case Fate::Removed: AppendEntryLines(text, name, Entry{{}, entry.role, entry.source, true}); break;
        case Fate::Kept:
            if (!now.digest.isEmpty())
                AppendFileLine(text, name, now, entry.role, entry.source);
            else
                AppendEntryLines(text, name, entry);
            break;
        case Fate::Dropped: break;
        }
    }
    return ReplaceDurably(m_listFile, text) && m_opened;
}
