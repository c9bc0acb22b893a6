#include "RunFileList.h"

#include "webshop/PageWriter.h"
#include "webshop/PublishingParams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QLatin1String ImagesPrefix("images/");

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
    return s.dev == now.dev && s.ino == now.ino && s.size == now.size && s.mtimeNs == now.mtimeNs;
}

// "= dev ino size mtime name" for a file as written, "? name" for a name
// noted before its file was written.
void AppendLine(QByteArray &out, const QString &name, const RunFileList::Stamp &s)
{
    if (!s.known) {
        out += "? ";
    } else {
        char numbers[96];
        const int n = std::snprintf(numbers, sizeof numbers, "= %llu %llu %lld %lld ", s.dev, s.ino, s.size, s.mtimeNs);
        out.append(numbers, n);
    }
    out += name.toUtf8();
    out += '\n';
}

bool ParseLine(const QString &line, QString *name, RunFileList::Stamp *stamp)
{
    *stamp = RunFileList::Stamp{};
    if (line.startsWith(QLatin1String("? "))) {
        *name = line.mid(2);
        return RunFileList::IsListedName(*name);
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
    stamp->known = true;
    stamp->dev = qulonglong(numbers[0]);
    stamp->ino = qulonglong(numbers[1]);
    stamp->size = numbers[2];
    stamp->mtimeNs = numbers[3];
    return RunFileList::IsListedName(*name);
}

// A folder opened without following a link, or -1.
int OpenFolder(int at, const QByteArray &path)
{
    return ::openat(at, path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

}

bool RunFileList::IsListedName(const QString &name)
{
    return IsPlainFileName(name.startsWith(ImagesPrefix) ? name.mid(ImagesPrefix.size()) : name);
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
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) {
            m_active = false;
            m_opened = false;
            return;
        }
        const QList<QByteArray> lines = file.readAll().split('\n');
        for (const QByteArray &bytes : lines) {
            QString name;
            Stamp stamp;
            // A later line tells the name's latest state: a name noted again
            // by a run that stopped may have been written anew.
            if (ParseLine(QString::fromUtf8(bytes), &name, &stamp))
                m_earlier.insert(name, stamp);
        }
    }
    m_journal = ::open(QFile::encodeName(listFile).constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (m_journal < 0)
        m_opened = false;
}

RunFileList::~RunFileList()
{
    if (m_journal >= 0)
        ::close(m_journal);
}

void RunFileList::intend(const QString &name)
{
    intend(QStringList{name});
}

void RunFileList::intend(const QStringList &names)
{
    if (!m_active)
        return;
    QByteArray lines;
    {
        const QMutexLocker lock(&m_mutex);
        for (const QString &name : names) {
            if (!IsListedName(name) || m_intended.contains(name))
                continue;
            m_intended.insert(name);
            AppendLine(lines, name, Stamp{});
        }
    }
    // One write to a file opened for appending lands whole, after the
    // others: the threads need not wait for one another here.
    if (!lines.isEmpty() && m_journal >= 0 && !WriteAllBytes(m_journal, lines))
        m_journalFailed = true;
}

void RunFileList::written(const QString &name, const struct stat *st)
{
    if (!m_active || !IsListedName(name))
        return;
    const Stamp stamp = st && S_ISREG(st->st_mode) ? StampOf(*st) : Stamp{};
    const QMutexLocker lock(&m_mutex);
    m_written.insert(name, stamp);
}

bool RunFileList::finish(const QSet<QString> &keep, QStringList *removed)
{
    if (!m_active)
        return true;
    const QMutexLocker lock(&m_mutex);
    if (m_journal >= 0) {
        ::close(m_journal);
        m_journal = -1;
    }
    // The list anew: what this run wrote, and what earlier runs wrote that
    // is still there and still theirs.
    QByteArray text;
    text.reserve((m_intended.size() + m_earlier.size()) * 64);
    for (const QString &name : std::as_const(m_intended)) {
        const auto outcome = m_written.constFind(name);
        if (outcome == m_written.constEnd())
            AppendLine(text, name, Stamp{});   // no outcome known: it may be there
        else if (outcome->known)
            AppendLine(text, name, *outcome);
        else if (m_earlier.contains(name))
            AppendLine(text, name, m_earlier.value(name));   // not written: an earlier run's file may still be there
    }

    // Names are opened from folders held open, never through a link: a
    // folder swapped for a link meanwhile is not followed.
    const int out = OpenFolder(AT_FDCWD, QFile::encodeName(m_outputDir));
    const int images = out >= 0 ? OpenFolder(out, QByteArrayLiteral("images")) : -1;
    for (auto it = m_earlier.cbegin(); it != m_earlier.cend(); ++it) {
        const QString &name = it.key();
        const Stamp &stamp = it.value();
        if (m_intended.contains(name) || keep.contains(name))
            continue;
        const bool inImages = name.startsWith(ImagesPrefix);
        const int folder = inImages ? images : out;
        if (folder < 0) {
            AppendLine(text, name, stamp);   // cannot be looked at now: kept for a later run
            continue;
        }
        const QByteArray leaf = QFile::encodeName(inImages ? name.mid(ImagesPrefix.size()) : name);
        struct stat st;
        if (::fstatat(folder, leaf.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;   // gone already
        if (!S_ISREG(st.st_mode) || (stamp.known && !SameFile(stamp, st)))
            continue;   // no longer what a run wrote
        // A write-protected file stays, as the opening leaves it; it is
        // still a run's and a later run may remove it.
        if (!(st.st_mode & S_IWUSR) || ::unlinkat(folder, leaf.constData(), 0) != 0) {
            AppendLine(text, name, stamp);
            continue;
        }
        if (removed)
            removed->append(name);
    }
    if (images >= 0)
        ::close(images);
    if (out >= 0)
        ::close(out);
    return WritePageFile(m_listFile, text) && m_opened && !m_journalFailed;
}
