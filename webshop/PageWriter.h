#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include <sys/stat.h>

// Files of the generated shop. A file whose permission bits forbid writing
// (for anyone, root included) is never replaced nor deleted; a symbolic link
// in the output is never followed.

// True when the path exists and is a folder, a link, or a file without the
// owner's write permission: such a target is left as it is.
bool IsProtectedTarget(const QString &path);

// Copies a regular file over another one: a missing target is created, a
// file that already holds the bytes is kept as it is, another file (or a
// link, removed as a link) is removed first, then the copy is made. False
// when the source is no readable regular file, the target is protected or
// the copy failed. *written (when given) gets the state of the file copied
// to. Safe from several threads at once for different targets.
bool CopyReplacing(const QString &source, const QString &target, struct stat *written = nullptr);

// Writes all the bytes to an open file, going on after partial writes.
bool WriteAllBytes(int fd, const QByteArray &bytes);

// Writes a file whole, as the pages are written: a new name is created at
// once (the usual case, the folder being emptied when the window opens); a
// protected name is left; another file is replaced through a new file beside
// it that takes its place, so a failed write leaves it as it was. Not forced
// to disk. *written (when given) gets the state of the file written.
bool WritePageFile(const QString &path, const QByteArray &bytes, struct stat *written = nullptr);

struct RunReport;
class RunFileList;

// Writes the pages of one run into the output folder and tells the files
// that could not be written in the run's report.
class PageWriter
{
public:
    // usable: the output folder was checked (a real folder, not a link).
    PageWriter(const QString &folder, bool usable, RunReport *report);

    // The run's list of the files it writes (none: nothing is noted).
    void setFileList(RunFileList *files) { m_files = files; }

    // Writes the text as Windows-1252 bytes (other characters as numeric
    // references), whole, replacing a file of that name. The name must be a
    // plain file name. False (and reported) when nothing was written: the
    // file then stays as it was.
    bool EcrirePage(const QString &fileName, const QString &text);
    // The same with bytes as they are (scripts already in ASCII).
    bool WriteBytes(const QString &fileName, const QByteArray &bytes);
    // The same without telling the report; safe to call from several
    // threads at once for different names.
    bool WriteQuietly(const QString &fileName, const QByteArray &bytes) const;

    QString folder() const { return m_folder; }
    bool usable() const { return m_usable; }
    void report(const QString &name) const;

private:
    QString m_folder;
    bool m_usable;
    RunReport *m_report;
    RunFileList *m_files = nullptr;
};

// The output folder of the generator window, as its load prepares it.
struct OutputFolders {
    QString catalog;   // ShopFiles::catalogFolder()
    QString output;    // ShopFiles::outputFolder(): temp
    QString images;    // temp/images
    bool usable = false;   // temp and images are real folders
};

// The load's preparation: creates catalog, temp and temp/images (in the
// user's data folder, core/ShopFiles.h), deletes the
// entries directly in temp (files, and links as links; folders and
// write-protected files stay), copies the assets of img (*.gif to images,
// *.js and tri*.gif to temp, buy.* to images; img is beside the program,
// in programDir), the shop logo to
// images/logo.gif and img/*.css to temp. When temp or images is a link or
// not a folder, nothing is deleted nor copied. Copies of existing sources
// that fail are added to *failed.
OutputFolders PrepareOutputFolder(const QString &programDir, const QString &logoPath, QStringList *failed);

// What that preparation copies into the output folder, by place in it
// ("store.css", "images/topbkg1.gif", "images/logo.gif"): the assets of
// img/ beside the program and the logo.
QSet<QString> PreparedFileNames(const QString &programDir);
