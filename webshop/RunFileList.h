#pragma once

#include "webshop/FilePrimitives.h"

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <sys/stat.h>

// The files of the output folder that generation runs wrote, so that a run
// removes what earlier runs wrote and it does not write again (the pages
// and pictures of a family left out, of a product gone...), and nothing
// else: what the user or anything else put in the folder stays. Every
// write into the output folder, by a run or by the window's opening, goes
// through the list (write, copy), which replaces only a file that a run
// wrote and that is still as written: a file of the owner's, or a run's
// file edited or replaced since, is kept as it is and told (kept).
//
// The list is a text file beside the output folder (ShopFiles::runListFile),
// one file a line, named by its place in the folder ("index.htm",
// "images/lamp.gif"):
//   "= dev ino size mtime name"  a run (or the opening) wrote the file, and
//                                it was then so (device, inode, size,
//                                modification time);
//   "- name"                     a run's file that the window's opening
//                                removed, which the next run tells as
//                                removed unless it writes it again;
//   "! name"                     a file a run found in place and did not
//                                write (the source of its copy, one that
//                                already held the bytes, or one it kept):
//                                it allows nothing, whatever a line before
//                                it says;
//   "? name"                     (earlier versions) a name noted before its
//                                file was written: it allows nothing.
// A file is the runs' only when a run created or replaced it, and a file
// is removed or replaced only when it is exactly as a line "=" tells: one
// replaced or edited since is no run's any more and is left alone, and so
// is one a run found already in place (an earlier run's file still as
// written aside). While a run lasts the list is also its journal: the state
// of each file written is added to it as the run goes (a few at a time), so
// after a run that stopped part-way (a crash) the next run removes those of
// its files whose state was noted and it does not write again, and nothing
// it had only set out to write. A line whose name is not a plain file name,
// in the folder or in images/, is ignored; links are never followed,
// folders and write-protected files never removed nor replaced. Without a
// usable list (none given, or a link) nothing is noted nor removed, and
// only the files this object wrote are replaced.
class RunFileList
{
public:
    // Reads the list earlier runs left. An empty listFile: no list is kept,
    // nothing is noted nor removed.
    // Journal::AtOnce: each state is added to the list as soon as the file
    // is written (a list that no run ends, such as a generator's own, on
    // which the next one may come at once).
    enum class Journal { InChunks, AtOnce };
    RunFileList(const QString &outputDir, const QString &listFile, Journal journal = Journal::InChunks);
    // Notes in the journal what was told written and is not yet there.
    ~RunFileList();
    RunFileList(const RunFileList &) = delete;
    RunFileList &operator=(const RunFileList &) = delete;

    // False when the list is a link or could not be read (finish then also
    // tells a journal that could not be written).
    bool opened() const { return m_opened; }

    // Writes a file of the run whole (WriteInto) or copies one into the
    // folder (CopyInto), by name as in the list, replacing only what
    // mayReplace allows, and notes the outcome (intend, then written or
    // copied). Safe from several threads at once for different names.
    CopyResult write(const QString &name, const QByteArray &bytes);
    CopyResult copy(const QString &source, const QString &name);
    // Whether a file found at a name, in this state, may be replaced: this
    // run wrote it, or the list tells an earlier run wrote it, and it is
    // still as written (and not found in place meanwhile).
    bool mayReplace(const QString &name, const struct stat &st) const;
    // Whether a copy of source could go to the name now without replacing
    // a file mayReplace refuses (TargetTakes).
    bool canTake(const QString &source, const QString &name) const;

    // Before a file of the run is written (name as in the list), or before
    // a batch of them; then the state of the file written, or null when it
    // was not. Safe from several threads at once.
    void intend(const QString &name);
    void intend(const QStringList &names);
    void written(const QString &name, const struct stat *st);
    // The outcome of a copy of the run (CopyInto), st the target's state:
    // a file the copy made is the run's; one it found already holding the
    // bytes is the run's only when the list tells that an earlier run wrote
    // it and it is still as written; the copy's own source never is, nor a
    // file kept. Safe from several threads at once.
    void copied(const QString &name, CopyResult result, const struct stat *st);

    // A file of the owner's that the run left as it is, where it would
    // have written (kept by write or copy), or whose name a picture did not
    // take (instead: the name the picture took). Each name once, in name
    // order.
    struct Kept {
        QString name;
        QString instead;
    };
    void keptInTheWay(const QString &name, const QString &instead);
    QVector<Kept> kept() const;

    // Ends the run: removes the files that earlier runs wrote and this run
    // did not, except those named in keep (what the window's opening copies
    // into the folder, which stays noted while it is as written), and
    // writes the list anew. The names removed, by
    // this run or by the opening before it, go to *removed. False when the
    // list could not be written.
    bool finish(const QSet<QString> &keep, QStringList *removed = nullptr);

    // The window's opening: removes the files directly in the output folder
    // that earlier runs wrote (except those in keep), as a run would; the
    // pictures of images/ stay for the next run, which removes those it
    // does not copy again. False when the list could not be written.
    bool clearPages(const QSet<QString> &keep);

    // A name the list accepts: a plain file name, or "images/" and one.
    static bool IsListedName(const QString &name);

    struct Stamp {
        bool known = false;   // false: no state of the file is known
        qulonglong dev = 0;
        qulonglong ino = 0;
        qlonglong size = 0;
        qlonglong mtimeNs = 0;
    };
    // What the list tells of a name.
    struct Entry {
        Stamp stamp;                   // the file as a run wrote it
        bool removedByOpening = false; // "- name"
    };

private:
    enum class Fate { Removed, Kept, Dropped };
    class Folders;
    Fate sweep(const QString &name, const Entry &entry, const Folders &folders) const;
    void flushJournal();   // with m_mutex held
    void disown(const QString &name);

    QString m_outputDir;
    QString m_listFile;
    bool m_active = false;
    qsizetype m_journalChunk;
    bool m_opened = true;
    int m_journal = -1;
    bool m_journalFailed = false;
    QString pathOf(const QString &name) const;
    MayReplace ruleFor(const QString &name) const;   // mayReplace for that name
    bool asWritten(const QString &name, const Entry &entry, const Folders &folders) const;

    mutable QMutex m_mutex;
    QByteArray m_pending;               // lines for the journal, not yet written
    QHash<QString, Entry> m_earlier;    // what earlier runs wrote
    QSet<QString> m_intended;           // the names this run set out to write
    QHash<QString, Stamp> m_written;    // ... and how each ended (unknown: not written)
    QSet<QString> m_disowned;           // ... found in place and not the run's
    QMap<QString, QString> m_kept;      // the owner's files left in the way, and what took their place
};
