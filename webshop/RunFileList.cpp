#include "RunFileList.h"

#include "webshop/FilePrimitives.h"
#include "webshop/PublishingParams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The journal is written a few lines at a time: a run that stops leaves
// the states not yet written unknown, and those files stay.
constexpr qsizetype JournalChunk = 4096;

RunFileList::Stamp StampOf(const struct stat &st)
{
    RunFileList::Stamp s;
    s.known = true;
    s.dev = qulonglong(st.st_dev);
    s.ino = qulonglong(st.st_ino);
    s.size = qlonglong(st.st_size);
    s.mtimeNs = qlonglong(st.st_mtim.tv_sec) * 1000000000LL + qlonglong(st.st_mtim.tv_nsec);
    return s;
}

bool SameFile(const RunFileList::Stamp &s, const struct stat &st)
{
    const RunFileList::Stamp now = StampOf(st);
    return s.known && s.dev == now.dev && s.ino == now.ino && s.size == now.size && s.mtimeNs == now.mtimeNs;
}

void AppendStamp(QByteArray &out, const QString &name, const RunFileList::Stamp &s)
{
    char numbers[96];
    const int n = std::snprintf(numbers, sizeof numbers, "= %llu %llu %lld %lld ", s.dev, s.ino, s.size, s.mtimeNs);
    out.append(numbers, n);
    out += name.toUtf8();
    out += '\n';
}

// The line of an entry; nothing for an entry that allows nothing.
void AppendEntry(QByteArray &out, const QString &name, const RunFileList::Entry &e)
{
    if (e.removedByOpening) {
        out += "- ";
        out += name.toUtf8();
        out += '\n';
    } else if (e.stamp.known) {
        AppendStamp(out, name, e.stamp);
    }
}

// Reads a line into the entry of its name: a later line tells the name's
// latest state. A "?" line (a name noted by an earlier version before its
// file was written) changes nothing.
bool ParseLine(const QString &line, QString *name, RunFileList::Entry *entry)
{
    const bool removed = line.startsWith(QLatin1String("- "));
    if (removed || line.startsWith(QLatin1String("! "))) {
        *name = line.mid(2);
        if (!RunFileList::IsListedName(*name))
            return false;
        *entry = RunFileList::Entry{};
        entry->removedByOpening = removed;
        return true;
    }
    if (!line.startsWith(QLatin1String("= ")))
        return false;
    qlonglong numbers[4] = {};
    int at = 2;
    for (qlonglong &n : numbers) {
        const int blank = int(line.indexOf(QLatin1Char(' '), at));
        if (blank < 0)
            return false;
        bool ok = false;
        n = line.mid(at, blank - at).toLongLong(&ok);
        if (!ok)
            return false;
        at = blank + 1;
    }
    *name = line.mid(at);
    if (!RunFileList::IsListedName(*name))
        return false;
    *entry = RunFileList::Entry{};
    entry->stamp.known = true;
    entry->stamp.dev = qulonglong(numbers[0]);
    entry->stamp.ino = qulonglong(numbers[1]);
    entry->stamp.size = numbers[2];
    entry->stamp.mtimeNs = numbers[3];
    return true;
}

// The list itself is the program's own file, outside the output folder:
// it is replaced whole.
bool WriteListFile(const QString &path, const QByteArray &text)
{
    return WriteInto(path, text, [](const struct stat &) { return true; }) == CopyResult::Made;
}

bool IsPicture(const QString &name)
{
    return !ImagesLeaf(name).isEmpty();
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

RunFileList::RunFileList(const QString &outputDir, const QString &listFile, Journal journal)
    : m_outputDir(outputDir), m_listFile(listFile), m_active(!listFile.isEmpty() && !outputDir.isEmpty()),
      m_journalChunk(journal == Journal::AtOnce ? 1 : JournalChunk)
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
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &bytes : lines) {
        QString name;
        Entry entry;
        if (ParseLine(QString::fromUtf8(bytes), &name, &entry))
            m_earlier.insert(name, entry);
    }
}

RunFileList::~RunFileList()
{
    const QMutexLocker lock(&m_mutex);
    flushJournal();
    if (m_journal >= 0)
        ::close(m_journal);
}

void RunFileList::flushJournal()
{
    if (m_pending.isEmpty() || m_journalFailed)
        return;
    if (m_journal < 0)
        m_journal = ::open(QFile::encodeName(m_listFile).constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC,
                           0666);
    // One write to a file opened for appending lands whole, after the others.
    if (m_journal < 0 || !WriteAllBytes(m_journal, m_pending))
        m_journalFailed = true;
    m_pending.clear();
}

void RunFileList::intend(const QString &name)
{
    intend(QStringList{name});
}

void RunFileList::intend(const QStringList &names)
{
    // Only in memory: a name set out to write allows nothing after a crash.
    const QMutexLocker lock(&m_mutex);
    for (const QString &name : names) {
        if (IsListedName(name))
            m_intended.insert(name);
    }
}

void RunFileList::written(const QString &name, const struct stat *st)
{
    if (!IsListedName(name))
        return;
    const Stamp stamp = st && S_ISREG(st->st_mode) ? StampOf(*st) : Stamp{};
    const QMutexLocker lock(&m_mutex);
    m_written.insert(name, stamp);
    if (stamp.known && m_active) {
        AppendStamp(m_pending, name, stamp);
        if (m_pending.size() >= m_journalChunk)
            flushJournal();
    }
}

void RunFileList::copied(const QString &name, CopyResult result, const struct stat *st)
{
    switch (result) {
    case CopyResult::Made: written(name, st); return;
    case CopyResult::Failed: written(name, nullptr); return;
    case CopyResult::HeldBytes: {
        // m_earlier does not change while a run lasts.
        const auto earlier = m_earlier.constFind(name);
        if (st && S_ISREG(st->st_mode) && earlier != m_earlier.cend() && SameFile(earlier->stamp, *st)) {
            written(name, st);
            return;
        }
        break;
    }
    case CopyResult::IsSource: break;
    case CopyResult::Kept: keptInTheWay(name, QString()); break;
    }
    disown(name);
}

void RunFileList::disown(const QString &name)
{
    if (!IsListedName(name))
        return;
    const QMutexLocker lock(&m_mutex);
    m_written.insert(name, Stamp{});
    m_disowned.insert(name);
    // An earlier claim on it is withdrawn at once, so that a run that stops
    // part-way leaves no claim on it either.
    if (m_active && m_earlier.contains(name)) {
        m_pending += "! " + name.toUtf8() + '\n';
        flushJournal();
    }
}

QString RunFileList::pathOf(const QString &name) const
{
    return QDir(m_outputDir).filePath(name);
}

bool RunFileList::mayReplace(const QString &name, const struct stat &st) const
{
    if (!S_ISREG(st.st_mode))
        return false;
    const QMutexLocker lock(&m_mutex);
    if (m_disowned.contains(name))
        return false;
    const auto mine = m_written.constFind(name);
    if (mine != m_written.cend() && mine->known)
        return SameFile(*mine, st);
    const auto earlier = m_earlier.constFind(name);
    return earlier != m_earlier.cend() && SameFile(earlier->stamp, st);
}

bool RunFileList::canTake(const QString &source, const QString &name) const
{
    if (m_outputDir.isEmpty() || !IsListedName(name))
        return false;
    return TargetTakes(source, pathOf(name), ruleFor(name));
}

MayReplace RunFileList::ruleFor(const QString &name) const
{
    return [this, name](const struct stat &held) { return mayReplace(name, held); };
}

CopyResult RunFileList::write(const QString &name, const QByteArray &bytes)
{
    if (m_outputDir.isEmpty() || !IsListedName(name))
        return CopyResult::Failed;
    intend(name);
    struct stat st;
    const CopyResult result = WriteInto(pathOf(name), bytes, ruleFor(name), &st);
    copied(name, result, result == CopyResult::Made || result == CopyResult::HeldBytes ? &st : nullptr);
    return result;
}

CopyResult RunFileList::copy(const QString &source, const QString &name)
{
    if (m_outputDir.isEmpty() || !IsListedName(name))
        return CopyResult::Failed;
    intend(name);
    struct stat st;
    CopyResult result = CopyResult::Failed;
    try {
        result = CopyInto(source, pathOf(name), ruleFor(name), &st);
    } catch (...) {
        // Out of memory for the picture's bytes: told as not written.
        result = CopyResult::Failed;
    }
    copied(name, result, result == CopyResult::Made || result == CopyResult::HeldBytes || result == CopyResult::IsSource
                             ? &st
                             : nullptr);
    return result;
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

bool RunFileList::asWritten(const QString &name, const Entry &entry, const Folders &folders) const
{
    struct stat st;
    return entry.stamp.known && folders.of(name).stat(Folders::leaf(name), &st) && S_ISREG(st.st_mode)
        && SameFile(entry.stamp, st);
}

RunFileList::Fate RunFileList::sweep(const QString &name, const Entry &entry, const Folders &folders) const
{
    if (!entry.stamp.known)
        return Fate::Dropped;
    const OpenFolder &folder = folders.of(name);
    if (!folder.isOpen())
        return Fate::Kept;   // cannot be looked at now: kept for a later run
    const QString leaf = Folders::leaf(name);
    struct stat st;
    if (!folder.stat(leaf, &st))
        return Fate::Dropped;   // gone already
    if (!S_ISREG(st.st_mode) || !SameFile(entry.stamp, st))
        return Fate::Dropped;   // no longer what a run wrote
    // A write-protected file stays, as the opening leaves it; it is still
    // a run's and a later run may remove it.
    if (!(st.st_mode & S_IWUSR) || !folder.remove(leaf))
        return Fate::Kept;
    return Fate::Removed;
}

bool RunFileList::finish(const QSet<QString> &keep, QStringList *removed)
{
    if (!m_active)
        return true;
    const QMutexLocker lock(&m_mutex);
    m_pending.clear();
    if (m_journal >= 0) {
        ::close(m_journal);
        m_journal = -1;
    }
    // The list anew: what this run wrote, and what earlier runs wrote that
    // is still there and still theirs.
    QByteArray text;
    text.reserve((m_intended.size() + m_earlier.size()) * 64);
    for (const QString &name : std::as_const(m_intended)) {
        const Stamp outcome = m_written.value(name);
        if (outcome.known)
            AppendStamp(text, name, outcome);
        else if (!m_disowned.contains(name))
            AppendEntry(text, name, m_earlier.value(name));   // not written: an earlier run's file may still be there
    }
    const Folders folders(m_outputDir);
    for (auto it = m_earlier.cbegin(); it != m_earlier.cend(); ++it) {
        const QString &name = it.key();
        if (m_intended.contains(name))
            continue;
        // What the opening copies stays, and stays noted while it is as written.
        if (keep.contains(name)) {
            if (!it->removedByOpening && asWritten(name, *it, folders))
                AppendEntry(text, name, *it);
            continue;
        }
        // A page the opening removed for this run: gone unless written again.
        const Fate fate = it->removedByOpening ? Fate::Removed : sweep(name, *it, folders);
        if (fate == Fate::Kept)
            AppendEntry(text, name, *it);
        else if (fate == Fate::Removed && removed)
            removed->append(name);
    }
    return WriteListFile(m_listFile, text) && m_opened && !m_journalFailed;
}

bool RunFileList::clearPages(const QSet<QString> &keep)
{
    if (!m_active)
        return m_opened;
    QByteArray text;
    text.reserve(m_earlier.size() * 64);
    const Folders folders(m_outputDir);
    for (auto it = m_earlier.cbegin(); it != m_earlier.cend(); ++it) {
        const QString &name = it.key();
        if (keep.contains(name)) {
            if (!it->removedByOpening && asWritten(name, *it, folders))
                AppendEntry(text, name, *it);
            continue;
        }
        if (IsPicture(name) || it->removedByOpening) {
            AppendEntry(text, name, *it);
            continue;
        }
        switch (sweep(name, *it, folders)) {
        case Fate::Removed: AppendEntry(text, name, Entry{Stamp{}, true}); break;
        case Fate::Kept: AppendEntry(text, name, *it); break;
        case Fate::Dropped: break;
        }
    }
    return WriteListFile(m_listFile, text) && m_opened;
}
