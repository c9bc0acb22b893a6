#pragma once

#include <QByteArray>
#include <QHashFunctions>
#include <QLatin1String>
#include <QSet>
#include <QString>

#include <functional>

#include <sys/stat.h>

// The file operations the generator's output is made with, below the page
// writer and the list of the files runs wrote. A file whose permission bits
// forbid writing (for anyone, root included) is never replaced nor deleted;
// a symbolic link in the output is never followed.

// The output folder's subfolder of pictures, and a picture's place in the
// output folder as the pages and the list of written files name it
// ("images/lamp.gif").
extern const QLatin1String ImagesFolder;
QString InImages(const QString &fileName);
// The file name of a place in images/ ("lamp.gif"), or an empty text for a
// place directly in the output folder.
QString ImagesLeaf(const QString &place);

// True when the path is a folder and not a link.
bool IsRealFolder(const QString &path);
// Makes a folder (and those above it) unless the name is a link; true when
// it is a real folder then.
bool MakeRealFolder(const QString &path);

// A file by its identity on the disk (device and inode), whatever name
// leads to it.
struct FileKey {
    qulonglong dev = 0;
    qulonglong ino = 0;
    bool operator==(const FileKey &o) const { return dev == o.dev && ino == o.ino; }
};
inline size_t qHash(const FileKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.dev, k.ino);
}
FileKey KeyOf(const struct stat &st);

// The digest a file's bytes are known by (XXH3, 128 bits; raw bytes): not
// made to resist a forger, but two files of other bytes have the same
// digest once in 2^128.
QByteArray DigestOf(const QByteArray &bytes);
// The digest of the regular file at path, read without following a link;
// empty when it cannot be read or is no longer the file in state `held`
// (same device and inode).
QByteArray DigestOfFile(const QString &path, const struct stat &held);

// Whether a file that holds a target's name may be replaced, told from its
// state (lstat, a link's own). Every write into the shop folder asks the
// list of the files runs wrote (RunFileList), which allows only a file a
// run wrote and that is still as written: the owner's files, and a run's
// file changed since, are never replaced.
using MayReplace = std::function<bool(const struct stat &held)>;

// Called before bytes are written into the folder: with "" before a file
// is made at a name nothing holds, then with "@dev:ino:birth", the new
// file's identity (birth: when it was made, in ns; -1 not known), before
// its bytes are written into it; with a name, before
// they go to a new file of that name beside the target (the write's own,
// which then takes the target's place). False stops the write (Failed).
// A name that turns out to be taken is never opened; the hook is then
// called again with another one.
using BeforeWrite = std::function<bool(const QString &where)>;

// How a copy or a write left its target.
enum class CopyResult {
    Failed,      // the source is no readable regular file, the target is protected, or the write failed
    Made,        // the target was created, or another file in its place replaced
    HeldBytes,   // the target already held the bytes and was kept as it is
    IsSource,    // the target is the source file itself
    Kept,        // the target is a file (or a link) that may not be replaced (mayReplace): left as it is
};

// Puts bytes at a target, whole. A missing target is created (never over
// a file that appeared meanwhile, O_EXCL); a file replaced is replaced
// through a new file of a name that nothing holds (hidden,
// ".tlv-...part") that then takes the target's name, so the target never
// holds part of the bytes and a failed write leaves it as it was. The
// source itself (source: its state, for a copy),
// a file that already holds the bytes (one link only), a folder and a
// write-protected file are kept as they are; another file is replaced when
// mayReplace allows it, and kept otherwise; a link is never followed nor
// replaced (Kept). *state (when given) gets the state of the target when
// the result is Made, HeldBytes or IsSource. Safe from several threads at
// once for different targets.
// expect: whether a file likely holds the name already (Taken: it is looked
// at before any byte is written), or not (Free: the bytes take the name at
// once when nothing holds it).
enum class Expect { Free, Taken };
CopyResult PlaceBytes(const QString &target, const QByteArray &bytes, const struct stat *source,
                      const MayReplace &mayReplace, const BeforeWrite &beforeWrite = {}, struct stat *state = nullptr,
                      Expect expect = Expect::Taken);

// The whole content of a regular file (following links) and its state;
// false for anything else.
bool ReadRegularFile(const QString &path, QByteArray *bytes, struct stat *state);

// Copies a regular file to a target, as PlaceBytes puts its bytes (a name
// expected taken).
CopyResult CopyInto(const QString &source, const QString &target, const MayReplace &mayReplace,
                    struct stat *state = nullptr, const BeforeWrite &beforeWrite = {});

// Writes a file whole, as PlaceBytes does (a name expected free). Not
// forced to disk.
CopyResult WriteInto(const QString &path, const QByteArray &bytes, const MayReplace &mayReplace,
                     struct stat *written = nullptr, const BeforeWrite &beforeWrite = {});

// Replaces a file of the program's own (outside the shop folder) whole and
// forces it to disk before it takes the old one's place, so that a power
// cut leaves the old file or the new one.
bool ReplaceDurably(const QString &path, const QByteArray &bytes);

// Whether a copy of source could go to target now without replacing a file
// mayReplace refuses. Error: the target's name cannot be looked at (a name
// too long, a folder that cannot be searched, a disk error).
enum class Take { Free, Taken, Error };
Take TargetTakes(const QString &source, const QString &target, const MayReplace &mayReplace);

// Writes all the bytes to an open file, going on after partial writes.
bool WriteAllBytes(int fd, const QByteArray &bytes);

// When a file was made (ns), of an open file (name "") or of a name in the
// folder fd; -1 when the file system does not tell.
qlonglong BirthTime(int fd, const char *name = "");

// The longest a file name may be, in bytes of the file system's encoding.
constexpr int FileNameLimit = 255;
// Whether a name fits that limit.
bool NameFits(const QString &name);

// A folder held open: names are looked at and removed in it without
// following a link, also when the folder's path is swapped for a link
// meanwhile.
class OpenFolder
{
public:
    // The folder at path (relative to the folder at, when given); a link or
    // a name that is no folder is not opened.
    explicit OpenFolder(const QString &path);
    OpenFolder(const OpenFolder &at, const QString &name);
    ~OpenFolder();
    OpenFolder(const OpenFolder &) = delete;
    OpenFolder &operator=(const OpenFolder &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    // The state of a name in the folder, a link's own; false when absent.
    bool stat(const QString &name, struct stat *st) const;
    // Removes a name (a link as a link; never a folder).
    bool remove(const QString &name) const;
    // The names the folder holds (links and folders too), "." and ".."
    // aside; empty when it cannot be read.
    QSet<QString> names() const;
    // When a name's file was made, as BirthTime.
    qlonglong birthTime(const QString &name) const;
    // The digest of a regular file of the folder, as DigestOfFile.
    QByteArray digest(const QString &name, const struct stat &held) const;

private:
    int m_fd = -1;
};
