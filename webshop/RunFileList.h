#pragma once

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>

#include <sys/stat.h>

// The files of the output folder that generation runs wrote, so that a run
// removes what earlier runs wrote and it does not write again (the pages
// and pictures of a family left out, of a product gone...), and nothing
// else: what the user or anything else put in the folder stays.
//
// The list is a text file beside the output folder (ShopFiles::runListFile),
// one file a line, named by its place in the folder ("index.htm",
// "images/lamp.gif"). A line tells what the file was once the run had
// written it (device, inode, size, modification time): a file that is no
// longer so (replaced or edited since) is no run's any more and is left
// alone. While a run lasts the list is also its journal: each name is added
// before its file is written, so a run that stops part-way (a crash) leaves
// the names of all it may have written, and the next run removes those it
// does not write again. A line whose name is not a plain file name, in the
// folder or in images/, is ignored; links are never followed, folders and
// write-protected files never removed.
class RunFileList
{
public:
    // Reads the list earlier runs left. An empty listFile: no list is kept,
    // nothing is noted nor removed.
    RunFileList(const QString &outputDir, const QString &listFile);
    ~RunFileList();
    RunFileList(const RunFileList &) = delete;
    RunFileList &operator=(const RunFileList &) = delete;

    // False when the list is a link, or could not be read or opened.
    bool opened() const { return m_opened; }

    // Before a file of the run is written (name as in the list), or before
    // a batch of them; then the state of the file written, or null when it
    // was not. Safe from several threads at once.
    void intend(const QString &name);
    void intend(const QStringList &names);
    void written(const QString &name, const struct stat *st);

    // Ends the run: removes the files that earlier runs wrote and this run
    // did not, except those named in keep (what the window's opening copies
    // into the folder), and writes the list anew. The names removed go to
    // *removed. False when the list could not be written.
    bool finish(const QSet<QString> &keep, QStringList *removed = nullptr);

    // A name the list accepts: a plain file name, or "images/" and one.
    static bool IsListedName(const QString &name);

    struct Stamp {
        bool known = false;   // false: noted before writing, the file's state unknown
        qulonglong dev = 0;
        qulonglong ino = 0;
        qlonglong size = 0;
        qlonglong mtimeNs = 0;
    };

private:
    QString m_outputDir;
    QString m_listFile;
    bool m_active = false;
    bool m_opened = true;
    int m_journal = -1;
    std::atomic<bool> m_journalFailed{false};
    QMutex m_mutex;
    QHash<QString, Stamp> m_earlier;   // what earlier runs wrote
    QSet<QString> m_intended;          // the names this run set out to write
    QHash<QString, Stamp> m_written;   // ... and how each ended (unknown: not written)
};
