#pragma once

#include <QByteArray>
#include <QLatin1String>
#include <QString>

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

// True when the path exists and is a folder, a link, or a file without the
// owner's write permission: such a target is left as it is.
bool IsProtectedTarget(const QString &path);

// How a copy left its target.
enum class CopyResult {
    Failed,      // the source is no readable regular file, the target is protected, or the copy failed
    Made,        // the target was created, or another file in its place replaced
    HeldBytes,   // the target already held the source's bytes and was kept as it is
    IsSource,    // the target is the source file itself
};

// Copies a regular file over another one: a missing target is created, a
// file that already holds the bytes (or is the source itself) is kept as it
// is, another file (or a link, removed as a link) is removed first, then
// the copy is made. *state (when given) gets the state of the target when
// the result is no failure. Safe from several threads at once for different
// targets.
CopyResult CopyInto(const QString &source, const QString &target, struct stat *state = nullptr);
// The same, true unless the copy failed.
bool CopyReplacing(const QString &source, const QString &target, struct stat *written = nullptr);

// Writes all the bytes to an open file, going on after partial writes.
bool WriteAllBytes(int fd, const QByteArray &bytes);

// Writes a file whole, as the pages are written: a new name is created at
// once; a protected name is left; another file is replaced through a new
// file beside it that takes its place, so a failed write leaves it as it
// was. Not forced to disk. *written (when given) gets the state of the file
// written.
bool WritePageFile(const QString &path, const QByteArray &bytes, struct stat *written = nullptr);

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
