#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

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
// the copy failed. Safe from several threads at once for different targets.
bool CopyReplacing(const QString &source, const QString &target);

struct RunReport;

// Writes the pages of one run into the output folder and tells the files
// that could not be written in the run's report.
class PageWriter
{
public:
    // usable: the output folder was checked (a real folder, not a link).
    PageWriter(const QString &folder, bool usable, RunReport *report);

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
