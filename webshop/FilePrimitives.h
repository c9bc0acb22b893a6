#pragma once

#include <QByteArray>
#include <QHashFunctions>
#include <QLatin1String>
#include <QSet>
#include <QString>

#include <sys/stat.h>

// The file operations the generator's output is made with, below the page
// writer and the list of the files runs wrote (RunFileList), which decides
// what they do and notes it: they know nothing of the list. A symbolic
// link in the output is never followed.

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

// How a write or a copy into the shop folder left its target (the list
// of the files runs wrote, RunFileList, decides; the operations below only
// do what it decides).
enum class CopyResult {
    Failed,      // the source is no readable regular file, the target is protected, or the write failed
    Made,        // the target was created, or another file in its place replaced
    HeldBytes,   // the target already held the bytes and was kept as it is
    IsSource,    // the target is the source file itself
    Kept,        // the target is a file (or a link) that may not be replaced: left as it is
};

// Whether a copy could go to a name now. Error: the name cannot be looked
// at (a name too long, a folder that cannot be searched, a disk error).
enum class Take { Free, Taken, Error };

// Whether the path leads to a regular file that can be read (a picture's
// source on a drive that is there).
bool IsReadableFile(const QString &path);

// The whole content of a regular file (following links) and its state;
// false for anything else.
bool ReadRegularFile(const QString &path, QByteArray *bytes, struct stat *state);

// Replaces a file of the program's own (outside the shop folder) whole and
// forces it to disk before it takes the old one's place, so that a power
// cut leaves the old file or the new one.
bool ReplaceDurably(const QString &path, const QByteArray &bytes);

// Writes all the bytes to an open file, going on after partial writes.
bool WriteAllBytes(int fd, const QByteArray &bytes);

// A name for bytes on their way to a name of a folder: hidden, and
// random, so that it is no name anybody uses (".tlv-....part").
QString HiddenFileName();
// Whether a name is one HiddenFileName makes.
bool IsHiddenFileName(const QString &name);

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
    // The digest of a regular file of the folder, as DigestOfFile.
    QByteArray digest(const QString &name, const struct stat &held) const;
    // Whether the name is a regular file with one link holding exactly the
    // bytes.
    bool holdsBytes(const QString &name, const QByteArray &bytes) const;

    // Makes a file of that name, which nothing may hold (a link neither),
    // holding the bytes whole, and starts their way to the disk; a write
    // that fails removes it. 0, or the error (EEXIST: the name is taken,
    // ENOSPC: the disk is full).
    int makeFile(const QString &name, const QByteArray &bytes) const;
    // Gives the file `from` the name `to`, never over a file that holds
    // `to`: a rename that refuses to replace, or where the file system
    // cannot refuse, a second link and then the first one removed. Taken:
    // `to` is held (and `from` stays). *error gets the error of a failure.
    enum class Named { Yes, Taken, Failed };
    Named giveName(const QString &from, const QString &to, int *error = nullptr) const;
    // Puts the file `from` in the place of the file at `to` when that is
    // still the file `expected` was the state of (the same device, inode,
    // size and modification time; the names are exchanged, then the file
    // that held `to` is removed). Taken: another file holds `to` now; it
    // stays as it is, and `from` too.
    Named replace(const QString &from, const QString &to, const struct stat &expected, int *error = nullptr) const;
    // Forces what is written on the folder's file system to the disk.
    bool syncFileSystem() const;
    // The folder's device, as its files' st_dev; 0 when not open.
    qulonglong device() const;

private:
    int m_fd = -1;
};
