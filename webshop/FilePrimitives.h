#pragma once

#include <QByteArray>
#include <QLatin1String>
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

// Whether a file that holds a target's name may be replaced, told from its
// state (lstat, a link's own). Every write into the shop folder asks the
// list of the files runs wrote (RunFileList), which allows only a file a
// run wrote and that is still as written: the owner's files, and a run's
// file changed since, are never replaced.
using MayReplace = std::function<bool(const struct stat &held)>;

// How a copy or a write left its target.
enum class CopyResult {
    Failed,      // the source is no readable regular file, the target is protected, or the write failed
    Made,        // the target was created, or another file in its place replaced
    HeldBytes,   // the target already held the bytes and was kept as it is
    IsSource,    // the target is the source file itself
    Kept,        // the target is a file that may not be replaced (mayReplace): left as it is
};

// Copies a regular file to a target: a missing target is created; the
// source itself, a file that already holds the bytes (one link only), a
// folder and a write-protected file are kept as they are; another file (or
// a link, removed as a link) is replaced when mayReplace allows it, and
// kept otherwise. *state (when given) gets the state of the target when
// the result is Made, HeldBytes or IsSource. Safe from several threads at
// once for different targets.
CopyResult CopyInto(const QString &source, const QString &target, const MayReplace &mayReplace,
                    struct stat *state = nullptr);

// Writes a file whole: a new name is created at once; a link, a folder or
// a write-protected file in its place is left (Failed); another file is
// replaced when mayReplace allows it, through a new file beside it that
// takes its place, so a failed write leaves it as it was; otherwise it is
// kept (HeldBytes when it holds the bytes already). Not forced to disk.
// *written (when given) gets the state of the file written.
CopyResult WriteInto(const QString &path, const QByteArray &bytes, const MayReplace &mayReplace,
                     struct stat *written = nullptr);

// Whether a copy of source could go to target now without replacing a file
// mayReplace refuses: nothing is there, or the source itself, or a file
// that holds its bytes, or one mayReplace allows.
bool TargetTakes(const QString &source, const QString &target, const MayReplace &mayReplace);

// Writes all the bytes to an open file, going on after partial writes.
bool WriteAllBytes(int fd, const QByteArray &bytes);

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

private:
    int m_fd = -1;
};
