#pragma once

#include "webshop/FilePrimitives.h"
#include "webshop/ListJournal.h"
#include "webshop/RunReport.h"
#include "webshop/ShopFolderLock.h"

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QMutex>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <sys/stat.h>

// The files of the output folder that generation runs wrote, so that a run
// removes what earlier runs wrote and it does not write again (the pages
// and pictures of a family left out, of a product gone...), and nothing
// else: what the user or anything else put in the folder stays. Every
// write into the output folder, by a run, by the window's opening or by the
// logo picker, goes through the list (write, copy), which replaces only a
// file that is a run's (isRuns): a file of the owner's, or a run's file
// edited or replaced since, is kept as it is and told (kept).
//
// A file is a run's while it holds the bytes a run wrote under its name,
// wherever the folder now lies: the list knows each file by the digest of
// those bytes. The state of the file on the disk (device, inode, size,
// times) only spares reading it again while it is unchanged; a folder
// copied, restored from a backup or moved to another computer is read once
// and known by its bytes. A file that already holds exactly the bytes a
// run writes under its name is taken as the run's (nothing of the owner's
// is lost), so a lost list heals as the runs go.
//
// The list is a text file beside the output folder (ShopFiles::runListFile),
// one file a line, named by its place in the folder ("index.htm",
// "images/lamp.gif"), the name last:
//   "f digest size dev ino mtime ctime role source name"
//       a run wrote the file with those bytes (digest in hex) and it was
//       then so (device, inode, size, modification and change times in ns);
//   "+ digest size role source part name"
//       a run set out to write these bytes at the name: added to the list
//       before any file holds them, so a run that is killed part-way
//       leaves what it wrote known. part: the hidden file of the name's
//       folder the bytes go to before they take the name (which the next
//       run removes if it is left), or "*" (a file found holding the bytes,
//       taken; an earlier version's "@dev:ino:birth" is read as "*");
//   "- name"
//       a run's file that the window's opening removed, which the next run
//       tells as removed unless it writes it again;
// role: 'g' a page or script written, 'f' a fixed file of the shop (the
// opening's copies), 'p' a product's picture, 'l' the logo of the "Logo"
// box, 'u' not known (an earlier version's line); source: the path a picture was copied from, percent-encoded ("*":
// none). Lines of earlier versions are still read: "= dev ino size mtime
// name" (the state alone tells the file), "! name" (no run's any more) and
// "? name" (allows nothing). The list is written anew, whole, when a run
// ends and when the window opens; meanwhile lines "+" are added to it.
//
// A line whose name is not a plain file name, in the folder or in images/,
// is ignored; links are never followed, folders and write-protected files
// never removed nor replaced, nor a file the catalogue names (protect).
// Without a usable list (none given, or a link) nothing is noted nor
// removed, and only the files this object wrote are replaced.
// A lock for a few instructions' work, taken by spinning (a few threads at
// most wait on it): putting threads to sleep and waking them costs more.
class SpinLock
{
public:
    void lock()
    {
        for (int spins = 0; m_flag.test_and_set(std::memory_order_acquire); ++spins) {
            if (spins >= 64)
                std::this_thread::yield();
        }
    }
    void unlock() { m_flag.clear(std::memory_order_release); }

private:
    std::atomic_flag m_flag = ATOMIC_FLAG_INIT;
};

class RunFileList
{
public:
    enum class Role : char { Page = 'g', Fixed = 'f', Picture = 'p', Logo = 'l', Unknown = 'u' };

    // Holds the folder for work (ShopFolderLock, beside the list), waiting
    // as wait says, then reads the list earlier runs left. An empty
    // listFile: no list is kept, nothing is noted nor removed, and the
    // folder is not held.
    RunFileList(const QString &outputDir, const QString &listFile, FolderWork work = FolderWork::Run,
                const FolderWait &wait = {});
    ~RunFileList();
    RunFileList(const RunFileList &) = delete;
    RunFileList &operator=(const RunFileList &) = delete;

    // False when the list is a link or could not be read (finish then also
    // tells lines that could not be added).
    bool opened() const { return m_opened; }
    // Whether the list is kept (a folder and a list file were given).
    bool keeps() const { return m_active; }
    // Another holds the folder and the wait gave up: nothing is written,
    // noted nor removed; the work this object was for is refused.
    bool refused() const { return m_refused; }
    // Whether the list could be read whole. Damaged (cut short, zeros
    // where it was written whole, a last line cut): what it tells is used,
    // the files it does not tell are the owner's, and it is written anew.
    // NotAFile (a folder, a named pipe): neither read nor written, nothing
    // is noted nor removed.
    ListState listState() const { return m_listState; }

    // The digest write() needs of the bytes, made beforehand by the caller
    // (on another thread); empty when no list is kept.
    QByteArray digestFor(const QByteArray &bytes) const;

    // Writes a file of the run whole (a page, a script) or copies one into
    // the folder, by name as in the list, replacing only what mayReplace
    // allows; a file found holding the bytes already is taken as the run's,
    // unless it is the copy's own source or one the catalogue names. Safe
    // from several threads at once for different names. digest: digestFor
    // the bytes, when the caller made it.
    //
    // The bytes go to a hidden file of a name of their own (noted in the
    // list before it is made), which gets its name with the batch it is in
    // (commit), never over a file another process put there meanwhile. Made
    // then means that it is to be named: a name taken meanwhile keeps its
    // file (told in kept), a naming that fails is told by tellUnwritten.
    // Without a list kept, each file is named at once.
    CopyResult write(const QString &name, const QByteArray &bytes, const QByteArray &digest = QByteArray());
    CopyResult copy(const QString &source, const QString &name, Role role);
    // Names the files written since the last batch: the list's lines that
    // tell them, and their bytes, reach the disk first, in one forced write
    // for the whole batch, so that a power cut leaves every file whole
    // under its name, or absent, and known. A batch is also named whenever
    // it holds BatchFiles files or BatchBytes bytes, and by finish and
    // settle.
    void commit();
    static constexpr int BatchFiles = 4096;
    static constexpr qlonglong BatchBytes = 64LL << 20;
    // How many forced writes the batches took.
    int forcedWrites() const;
    // The files whose naming failed (in the report as not written), every
    // file of the report not written for want of room on the disk told so
    // (RunReport::Reason::DiskFull), and a list that could not be read
    // whole.
    void tellUnwritten(RunReport &report) const;
    // Whether a file found at a name, in this state, may be replaced: it is
    // a run's (this run's write, or what the list tells) and the catalogue
    // does not name it.
    bool mayReplace(const QString &name, const struct stat &st) const;
    // Whether a copy of source could go to the name now without replacing a
    // file mayReplace refuses (Error: the name cannot be looked at).
    Take canTake(const QString &source, const QString &name) const;

    // Files that the catalogue names (a product's picture, the logo, read
    // where they lie): never replaced nor removed, and no run's any more.
    // Given before any write or copy.
    void protect(const QSet<FileKey> &files);
    // The catalogue could not be read: no picture is removed.
    void protectAllPictures();
    // The pictures' paths the catalogue names (each product's, published
    // or not, and the logos): a copy an earlier run made of one that cannot
    // be read now stays, and stays the runs', though no picture of this run
    // is it. Given before finish.
    void keepCopiesOf(const QSet<QString> &sources);

    // Makes room for that many files written, before the writes.
    void reserve(int files);

    // Whether the list tells of a copy an earlier run made of that source
    // (or, for a list of an earlier version, of a picture of its name).
    bool mayHaveEarlierCopy(const QString &source) const;
    // A picture whose source cannot be read: the name in images/ of the
    // copy an earlier run made of that source, if it is still as written,
    // which this run then keeps as its own; empty when there is none.
    QString useEarlierCopy(const QString &source);

    // A picture whose source cannot be read has no earlier copy the list
    // knows: no picture whose source the list does not know (an earlier
    // version's line) is removed by this run, for it may be that copy.
    void keepPicturesOfNoKnownSource();

    // The names in images/ that the list tells a run wrote in a role other
    // than the logo's (or in no known role), case folded.
    QSet<QString> picturesNotLogo() const;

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
    // into the folder, which stays noted while it is a run's), and writes
    // the list anew. The new files of a run that did not end are removed.
    // The names removed, by this run or by the opening before it, go to
    // *removed. False when the list could not be written.
    bool finish(const QSet<QString> &keep, QStringList *removed = nullptr);

    // The window's opening: removes the files directly in the output folder
    // that earlier runs wrote (except those in keep), as a run would; the
    // pictures of images/ stay for the next run, which removes those it
    // does not copy again. False when the list could not be written.
    bool clearPages(const QSet<QString> &keep);

    // Ends the writes of the window's opening or of the logo picker: writes
    // the list anew with what this object wrote or took, removing nothing
    // (the new files a run that did not end left behind aside). False when
    // the list could not be written.
    bool settle();

    // A name the list accepts: a plain file name, or "images/" and one.
    static bool IsListedName(const QString &name);

    struct Stamp {
        bool known = false;   // false: no state of the file is known
        qulonglong dev = 0;
        qulonglong ino = 0;
        qlonglong size = 0;
        qlonglong mtimeNs = 0;
        qlonglong ctimeNs = -1;   // -1: not noted (an earlier version's line)
    };
    // Bytes a run wrote, or set out to write, at a name.
    struct Known {
        QByteArray digest;   // empty: an earlier version's line, told by the stamp alone
        qlonglong size = -1;
        Stamp stamp;         // the file as it was once written (unknown for what was set out)
        QString part;        // the hidden file of the name's folder that holds (or was to hold) the bytes
    };
    // What the list tells of a name.
    struct Entry {
        QVector<Known> known;
        Role role = Role::Unknown;
        QString source;
        bool removedByOpening = false;   // "- name"
    };

private:
    enum class Fate { Removed, Kept, Dropped, Removable };
    class Folders;
    struct Outcome {
        Known known;           // as written (or taken); no digest: not written
        Role role = Role::Unknown;
        QString source;
        bool disowned = false;   // found in place and no run's (the copy's source, a file kept)
    };

    // A file written under a hidden name, to be given its name.
    struct Naming {
        QString name;
        QString part;          // the hidden name, in the folder of name
        bool replace = false;  // in the place of the file expected
        struct stat expected;
        Outcome outcome;
        qlonglong size = 0;
    };

    QString pathOf(const QString &name) const;
    std::shared_ptr<const Folders> folders() const;
    static QByteArray intentLine(const QString &name, const QByteArray &digest, qlonglong size, Role role,
                                 const QString &source, const QString &part);
    void notWritten(const QString &name, int error);
    // A name found holding a file that is no run's (the copy's source, a
    // file of the owner's, one another process put there): it stays as it
    // is; inTheWay: told as kept where the run would have written.
    void disowned(const QString &name, bool inTheWay);
    // Writes the list anew, whole; false when it could not be (told as not
    // written) or was not read.
    bool writeList(const QByteArray &text);
    void nameBatch(std::vector<Naming> batch);
    CopyResult place(const QString &name, const QByteArray &bytes, const QByteArray &digest,
                     const struct stat *source, Role role, const QString &sourcePath);
    // Whether the file (state st) holds bytes of one of the known; *now
    // gets the one it holds, with the file's present state.
    bool holdsKnown(const QVector<Known> &known, const QString &name, const struct stat &st, Known *now,
                    const OpenFolder *folder = nullptr) const;
    bool isProtected(const struct stat &st) const;
    // What becomes of a file earlier runs wrote that this run does not write
    // again; remove false: Removable instead of removing it.
    Fate sweep(const QString &name, const Entry &entry, const Folders &folders, Known *now, bool remove = true) const;
    // sweep of each name, side by side; (*now)[i] as sweep's *now.
    QVector<Fate> sweepAll(const QVector<QString> &names, const Folders &folders, QVector<Known> *now,
                           bool remove = true) const;
    // Forces the list's lines to the disk; false when that failed.
    bool syncJournal();
    bool stillRuns(const QString &name, const Entry &entry, const Folders &folders, Known *now) const;
    bool appendJournal(const QByteArray &line);
    // Closes the lines added and hands what this object wrote over; true
    // when it added lines to the list.
    bool endJournal(QHash<QString, Outcome> *written);
    // The hidden files the list tells of that a run that did not end left
    // (in images/: "images/.tlv-..."), and with setAsideToo the pages the
    // opening set aside; removed from the folders.
    QStringList leftovers(bool setAsideToo) const;
    void removeLeftovers(const Folders &folders, bool setAsideToo) const;

    std::unique_ptr<ShopFolderLock> m_lock;   // first made, last let go
    QString m_outputDir;
    QString m_listFile;
    bool m_refused = false;
    ListState m_listState = ListState::Whole;
    qulonglong m_listDevice = 0;
    bool m_active = false;
    bool m_opened = true;

    SpinLock m_journalLock;   // held for a copy of a few bytes: no sleep
    ListJournal m_journal;    // the lines added to the list, in order
    mutable QMutex m_mutex;
    QHash<QString, Entry> m_earlier;       // what earlier runs wrote, or set out to write
    QSet<QString> m_sources;               // the sources of its pictures
    QSet<QString> m_unsourced;             // the names in images/ of its pictures of no known source
    QStringList m_leftovers;               // the new files of runs that did not end ("images/.tlv-...")
    QSet<FileKey> m_protected;             // files the catalogue names
    bool m_protectAllPictures = false;
    QSet<QString> m_catalogueSources;      // keepCopiesOf
    bool m_keepUnsourced = false;
    QHash<QString, Outcome> m_written;     // the names this run wrote, copied or took, and how each ended
    QMap<QString, QString> m_kept;         // the owner's files left in the way, and what took their place
    QHash<QString, bool> m_unwritten;      // the names not written: true for want of room
    QStringList m_late;                    // the names whose naming failed

    mutable QMutex m_foldersMutex;
    mutable std::shared_ptr<const Folders> m_folders;
    QMutex m_batchMutex;
    std::vector<Naming> m_batch;           // written, to be named
    qlonglong m_batchBytes = 0;
    mutable QMutex m_namingMutex;          // one batch named at a time
    int m_forcedWrites = 0;
};
