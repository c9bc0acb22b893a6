#pragma once

#include "webshop/FilePrimitives.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include <sys/stat.h>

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
// user's data folder, core/ShopFiles.h); removes from temp the files that
// earlier runs wrote and that are still as written, by their list
// (RunFileList::clearPages); without a list (none kept yet, or deleted) it
// removes nothing, since nothing then tells the runs' files from the
// owner's; copies the assets of img (*.gif to images, *.js and tri*.gif to
// temp, buy.* to images; img is beside the program, in programDir), the
// shop logo to images/logo.gif and img/*.css to temp. When temp or images
// is a link or not a folder, nothing is copied. Copies of existing sources
// that fail, and a list that cannot be used, are added to *failed.
OutputFolders PrepareOutputFolder(const QString &programDir, const QString &logoPath, QStringList *failed);

// What that preparation copies into the output folder, by place in it
// ("store.css", "images/topbkg1.gif", "images/logo.gif"): the assets of
// img/ beside the program and the logo.
QSet<QString> PreparedFileNames(const QString &programDir);

// How the copy of the logo into images/ went.
enum class LogoCopy {
    None,       // no logo: the box is empty (or names no plain file name)
    Copied,     // copied, or already there with those bytes (the box may name it)
    NoSource,   // the picture the box names is missing or unreadable
    Failed,     // images/ is no real folder, or the copy failed
};
// Copies the logo that the "Logo" box names into images/ of the output
// folder under LogoFileName, replacing a file of that name. The copy is
// noted in files (when given) as RunFileList::copied says: a picture that
// was already there (the owner's own, named in the box) is not taken.
LogoCopy CopyLogo(const QString &outputDir, const QString &logoBox, RunFileList *files = nullptr);
