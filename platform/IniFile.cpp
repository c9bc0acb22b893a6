/*
 * Looks up entries in a parsed snapshot of the file and changes the file by editing its lines in
 * place. The public readers call load(), which hands out a shared, constant Parsed from the table
 * `kept`, guarded by keptMutex, once the file's stamp and, for a recent file, its bytes still
 * match. writeAll() copies such a snapshot, edits the copy with put() and passes it to save(),
 * which writes the file and drops the kept copy, so that the next load() reads the disk again. A
 * snapshot already handed out stays valid meanwhile, since its holder shares ownership.
 */
#include "IniFile.h"

#include "WholeFile.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QStringDecoder>
#include <QVector>
#include <memory>
#include <sys/stat.h>

namespace {

struct Entry {
    QString section;
    QString key;
    QString value;
    int line = -1;
};

// Entries stand in file order after parse(). put() appends new ones and updates neither firstEntry
// nor the value of a replaced entry, so a copy it has edited is fit for save() but not for
// lookups.
struct Parsed {
    QStringList lines;
    QVector<Entry> entries;
    QHash<QString, QHash<QString, int>> firstEntry;   // section -> key -> index in entries
    QStringList sectionOrder;
    QVector<int> sectionHeaderLine;   // header line of each section's last block
    QString lineEnd = QStringLiteral("\n");
    bool bom = false;
    bool endsWithNewline = true;
    bool intact = true;   // false: the file is there but not readable as UTF-8
};
using ParsedPtr = std::shared_ptr<const Parsed>;

bool isComment(const QString &trimmed)
{
    return trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#'));
}

bool isSectionLine(const QString &trimmed)
{
    return trimmed.size() >= 2 && trimmed.startsWith(QLatin1Char('['))
        && trimmed.endsWith(QLatin1Char(']'));
}

// CR LF goes first so that it becomes one space: "a\r\nb" gives "a b", without a second blank.
QString oneLine(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text;
}

ParsedPtr parse(QByteArray bytes)
{
    auto p = std::make_shared<Parsed>();
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        p->bom = true;
        bytes.remove(0, 3);
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    if (utf8.hasError())
        p->intact = false;
    if (text.contains(QStringLiteral("\r\n")))
        p->lineEnd = QStringLiteral("\r\n");
    p->lines = text.split(QLatin1Char('\n'));
    // "a\nb\n" splits into "a", "b" and ""; the last is dropped because save() adds the final line
    // end itself. An empty text splits into a single "", so an empty file has no lines.
    p->endsWithNewline = text.isEmpty() || text.endsWith(QLatin1Char('\n'));
    if (p->endsWithNewline)
        p->lines.removeLast();
    for (QString &line : p->lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }

    bool inSection = false;
    QString current;
    for (int i = 0; i < p->lines.size(); ++i) {
        const QString &line = p->lines.at(i);
        const QString trimmed = line.trimmed();
        if (isSectionLine(trimmed)) {
            current = trimmed.mid(1, trimmed.size() - 2).trimmed();
            inSection = true;
            // A header seen again continues its section; the later line replaces the earlier one
            // so that put() adds to the last block.
            const int at = p->sectionOrder.indexOf(current);
            if (at < 0) {
                p->sectionOrder << current;
                p->sectionHeaderLine << i;
            } else {
                p->sectionHeaderLine[at] = i;
            }
            continue;
        }
        if (!inSection || trimmed.isEmpty() || isComment(trimmed))
            continue;
        // Cut from the untrimmed line to keep the value's blanks: " a = b=c " gives key "a" and
        // value " b=c ".
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        Entry e;
        e.section = current;
        e.key = line.left(eq).trimmed();
        e.value = line.mid(eq + 1);
        e.line = i;
        if (e.key.isEmpty())
            continue;
        QHash<QString, int> &keys = p->firstEntry[e.section];
        // The first of duplicate keys is the one find() returns; the others still show in count(),
        // entry() and keys().
        if (!keys.contains(e.key))
            keys.insert(e.key, p->entries.size());
        p->entries << e;
    }
    return p;
}

// What tells one state of a file from another without reading it.
struct FileStamp {
    // A file put in place by a rename has another inode, even when its size and modification time
    // are the same.
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified {};
    timespec changed {};

    bool operator==(const FileStamp &o) const
    {
        return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec
            && modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec
            && changed.tv_nsec == o.changed.tv_nsec;
    }
};

bool stampOf(const QString &path, FileStamp *stamp)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    stamp->device = st.st_dev;
    stamp->inode = st.st_ino;
    stamp->size = st.st_size;
    stamp->modified = st.st_mtim;
    stamp->changed = st.st_ctim;
    return true;
}

// File times step coarsely (a clock tick; 2 s on FAT): an edit of the same
// size soon after the last one can leave every time as it was. A file whose
// times were older than this when it was looked at can no longer be
// changed without its times moving.
const qint64 kSettleMs = 3000;

bool settled(const FileStamp &stamp, qint64 lookedAtMs)
{
    const qint64 newest = qMax(stamp.modified.tv_sec * 1000 + stamp.modified.tv_nsec / 1000000,
                               stamp.changed.tv_sec * 1000 + stamp.changed.tv_nsec / 1000000);
    // With the newest time at 10000, a look at 12500 gives 2500, not settled; one at 13001 gives
    // 3001, settled. A time in the future gives a negative age and stays unsettled.
    return lookedAtMs - newest > kSettleMs;
}

struct Kept {
    FileStamp stamp;
    QByteArray bytes;
    ParsedPtr parsed;
    bool settled = false;
};

QMutex keptMutex;
QHash<QString, Kept> kept;   // by path

// Locks keptMutex, which is not recursive, so the caller must not hold it.
void forget(const QString &path)
{
    const QMutexLocker lock(&keptMutex);
    kept.remove(path);
}

ParsedPtr load(const QString &path)
{
    static const ParsedPtr empty = std::make_shared<Parsed>();
    if (path.isEmpty())
        return empty;
    // Taken before the stat: a later clock reading would make the file seem older than it was when
    // looked at, and settle it too early.
    const qint64 lookedAt = QDateTime::currentMSecsSinceEpoch();
    FileStamp stamp;
    const bool there = stampOf(path, &stamp);

    const QMutexLocker lock(&keptMutex);
    auto it = kept.find(path);
    if (!there) {
        if (it != kept.end())
            kept.erase(it);
        return empty;
    }
    const bool sameStamp = it != kept.end() && it->stamp == stamp;
    if (sameStamp && it->settled)
        return it->parsed;

    // Read after the stamp was taken: an edit in between leaves new bytes under the old stamp, so
    // the next call sees a different stamp and reads again.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        auto unreadable = std::make_shared<Parsed>();
        // A file that exists but cannot be opened is marked so that writeAll() refuses to replace
        // it; one that has vanished since the stat counts as missing. Neither result is kept.
        unreadable->intact = !file.exists();
        return unreadable;
    }
    const QByteArray bytes = file.readAll();
    if (sameStamp && it->bytes == bytes) {
        it->settled = settled(stamp, lookedAt);
        return it->parsed;
    }
    // A seventeenth path empties the whole table. Snapshots in use survive through their shared
    // pointers.
    if (it == kept.end() && kept.size() >= 16)
        kept.clear();
    Kept &k = kept[path];
    k = Kept{stamp, bytes, parse(bytes), settled(stamp, lookedAt)};
    return k.parsed;
}

const Entry *find(const Parsed &p, const QString &section, const QString &key)
{
    const auto s = p.firstEntry.constFind(section);
    if (s == p.firstEntry.constEnd())
        return nullptr;
    const auto k = s->constFind(key);
    return k == s->constEnd() ? nullptr : &p.entries.at(*k);
}

}

QString IniFile::read(const QString &section, const QString &key) const
{
    // Holding the pointer keeps the snapshot alive while e points into its entries.
    const ParsedPtr p = load(m_path);
    const Entry *e = find(*p, section, key);
    return e ? e->value : QString();
}

bool IniFile::contains(const QString &section, const QString &key) const
{
    return find(*load(m_path), section, key) != nullptr;
}

int IniFile::count(const QString &section) const
{
    const ParsedPtr p = load(m_path);
    int n = 0;
    for (const Entry &e : p->entries)
        n += e.section == section ? 1 : 0;
    return n;
}

bool IniFile::entry(const QString &section, int index, QString *key, QString *value) const
{
    const ParsedPtr p = load(m_path);
    int n = 0;
    for (const Entry &e : p->entries) {
        if (e.section != section)
            continue;
        // Counting starts at 1, so an index of 0 or less matches nothing; key and value are then
        // left untouched.
        if (++n == index) {
            if (key)
                *key = e.key;
            if (value)
                *value = e.value;
            return true;
        }
    }
    return false;
}

QStringList IniFile::keys(const QString &section) const
{
    const ParsedPtr p = load(m_path);
    QStringList out;
    for (const Entry &e : p->entries) {
        if (e.section == section)
            out << e.key;
    }
    return out;
}

QStringList IniFile::sections() const
{
    return load(m_path)->sectionOrder;
}

namespace {

// Expects trimmed texts and refuses keys that would read back differently: "#x" would become a
// comment, and "a=b" with value "c" would return as key "a" with value "b=c".
bool usableEntry(const QString &s, const QString &k)
{
    return !k.isEmpty() && !k.contains(QLatin1Char('=')) && !k.contains(QLatin1Char('\n'))
        && !k.contains(QLatin1Char('\r')) && !isSectionLine(k) && !isComment(k) && !s.isEmpty()
        && !s.contains(QLatin1Char('\n')) && !s.contains(QLatin1Char('\r')) && !s.contains(QLatin1Char(']'));
}

// Puts one entry into the lines of a parsed file: where it stands, after the
// last entry of its section, or in a new section at the end. The entries
// (their lines and the section bookkeeping) follow the change, so several
// entries can be put one after the other.
void put(Parsed &p, const QString &s, const QString &k, const QString &value)
{
    const QString line = k + QLatin1Char('=') + oneLine(value);
    int found = -1;
    int lastOfSection = -1;
    for (const Entry &e : p.entries) {
        if (e.section != s)
            continue;
        // The first duplicate is replaced, the same one that read() returns.
        if (e.key == k && found < 0)
            found = e.line;
        lastOfSection = e.line;
    }
    if (found >= 0) {
        p.lines[found] = line;
        return;
    }
    int at;
    const int sectionAt = p.sectionOrder.indexOf(s);
    if (sectionAt >= 0) {
        at = qMax(lastOfSection, p.sectionHeaderLine.at(sectionAt)) + 1;
        p.lines.insert(at, line);
    } else {
        if (!p.lines.isEmpty() && !p.lines.last().trimmed().isEmpty())
            p.lines << QString();
        p.lines << QLatin1Char('[') + s + QLatin1Char(']');
        p.sectionOrder << s;
        p.sectionHeaderLine << p.lines.size() - 1;
        at = p.lines.size();
        p.lines << line;
    }
    // Lines below the new one moved down by one.
    for (Entry &e : p.entries) {
        if (e.line >= at)
            ++e.line;
    }
    for (int &header : p.sectionHeaderLine) {
        if (header >= at)
            ++header;
    }
    // Added after the shift, which would otherwise move this entry's own line too.
    p.entries << Entry{s, k, value, at};
    p.endsWithNewline = true;
}

bool save(const QString &path, const Parsed &p)
{
    QString text = p.lines.join(p.lineEnd);
    if (p.endsWithNewline && !p.lines.isEmpty())
        text += p.lineEnd;
    QByteArray bytes = text.toUtf8();
    if (p.bom)
        bytes.prepend("\xEF\xBB\xBF");
    const bool written = WriteWholeFile(path, bytes);
    // Done after a failed write as well, so the next load() goes by what is on disk.
    forget(path);
    return written;
}

}

bool IniFile::write(const QString &section, const QString &key, const QString &value)
{
    return writeAll({IniEntry{section, key, value}});
}

bool IniFile::writeAll(const QVector<IniEntry> &entries)
{
    if (m_path.isEmpty())
        return false;
    for (const IniEntry &e : entries) {
        if (!usableEntry(e.section.trimmed(), e.key.trimmed()))
            return false;
    }
    // A copy, because the kept snapshot is shared with readers; names were checked beforehand, so
    // a refused entry leaves nothing half done.
    Parsed p = *load(m_path);
    // Writing back a file read with losses would spoil its other entries.
    if (!p.intact)
        return false;
    if (entries.isEmpty())
        return true;
    for (const IniEntry &e : entries)
        put(p, e.section.trimmed(), e.key.trimmed(), e.value);
    return save(m_path, p);
}
