#pragma once

#include "webshop/FilePrimitives.h"
#include "webshop/RunReport.h"
#include "webshop/ShopFolderLock.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include <sys/stat.h>

class RunFileList;

// Writes the pages of one run into the output folder, through the run's
// list of the files it writes (RunFileList::write: a file of the owner's
// is never replaced), and tells the files that could not be written in the
// run's report.
class PageWriter
{
public:
    // usable: the output folder was checked (a real folder, not a link).
    // files: the list the writes go through; without one, a list of the
    // writer's own that keeps no record, so that only the files this writer
    // wrote are replaced.
    PageWriter(const QString &folder, bool usable, RunReport *report, RunFileList *files = nullptr);
    ~PageWriter();
    PageWriter(const PageWriter &) = delete;
    PageWriter &operator=(const PageWriter &) = delete;

    // Writes the text as Windows-1252 bytes (other characters as numeric
    // references), whole, replacing a file of that name that a run wrote.
    // The name must be a plain file name. False when nothing was written:
    // a failure is told in the report; a file of the owner's in the way is
    // kept as it is, and told by the list (RunFileList::kept).
    bool EcrirePage(const QString &fileName, const QString &text);
    // The same with bytes as they are (scripts already in ASCII).
    bool WriteBytes(const QString &fileName, const QByteArray &bytes);
    // The same without telling the report; safe to call from several
    // threads at once for different names. digest: the list's digest of
    // the bytes (RunFileList::digestFor), when the caller made it.
    CopyResult WriteQuietly(const QString &fileName, const QByteArray &bytes, const QByteArray &digest = QByteArray()) const;

    QString folder() const { return m_folder; }
    bool usable() const { return m_usable; }
    RunFileList &files() const { return *m_files; }
    void report(const QString &name) const;

private:
    QString m_folder;
    bool m_usable;
    RunReport *m_report;
    std::unique_ptr<RunFileList> m_own;
    RunFileList *m_files;
};

// The output folder of the generator window, as its load prepares it.
struct OutputFolders {
    QString catalog;   // ShopFiles::catalogFolder()
    QString output;    // ShopFiles::outputFolder(): temp
    QString images;    // temp/images
    bool usable = false;   // temp and images are real folders
    bool refused = false;  // the folder was held by another and the wait gave up: nothing was done in it
    ListState list = ListState::Whole;   // whether the list of the files runs wrote could be read whole
};

// The load's preparation: creates catalog, temp and temp/images (in the
// user's data folder, core/ShopFiles.h); removes from temp the files that
// earlier runs wrote and that are still theirs, by their list
// (RunFileList::clearPages), except the files the catalogue names
// (namedFiles); without a list (none kept yet, or deleted) it removes
// nothing, since nothing then tells the runs' files from the owner's; then
// copies the fixed files of the shop (CopyFixedFiles). The copies go
// through the list as a run's writes do, and are noted in it: a file there
// that the owner changed (or put there) is kept as the owner has it, and
// named in *kept. When temp or images is a link or not a folder, nothing is
// copied. Copies of existing sources that fail, and a list that cannot be
// used, are added to *failed. The folder is held for the whole work
// (RunFileList, FolderWork::Opening); when another holds it and wait gives
// up, nothing is removed nor copied (refused).
OutputFolders PrepareOutputFolder(const QString &programDir, const QString &logoPath, QStringList *failed,
                                  QStringList *kept = nullptr, const QSet<FileKey> &namedFiles = {},
                                  const FolderWait &wait = {});

// Copies the fixed files of the shop into the output folder through the
// list, as the window's opening and every run do: the assets of img/
// beside the program (*.gif to images, *.js and tri*.gif to the folder,
// buy.* to images, *.css to the folder) and the shop information's logo
// (logoPath) as images/logo.gif. A file the folder lacks is written again,
// a run's file replaced, a file of the owner's kept (told by the list).
// The names of the copies of existing sources that failed go to *failed.
void CopyFixedFiles(const QString &programDir, const QString &logoPath, RunFileList &files, QStringList *failed);

// What those copies put into the output folder, by place in it
// ("store.css", "images/topbkg1.gif", "images/logo.gif"): the assets of
// img/ beside the program and the logo.
QSet<QString> PreparedFileNames(const QString &programDir);

// The names of the shipped pictures of images/ that the pages show
// (spacer, buttons, theme headers...), case folded: no product picture and
// no logo takes them. images/logo.gif is not among them: it is the logo's.
QSet<QString> ShippedPictureNames(const QString &programDir);

// The names of images/ that the copy of the "Logo" box's picture leaves
// alone (case folded): the shipped pictures the pages show and the
// pictures the catalogue reads in place (inPlace); and, for a copy between
// runs (lastRun: the list of the files runs wrote), every picture that the
// pages the last run wrote show for a product.
QSet<QString> NamesTheLogoLeaves(const QString &programDir, const QSet<QString> &inPlace,
                                 const RunFileList *lastRun = nullptr);

// How the copy of the logo into images/ went.
enum class LogoCopy {
    None,       // no logo: the box is empty (or names no plain file name)
    Copied,     // copied, or already there with those bytes (the box may name it)
    Earlier,    // its picture cannot be read: the copy an earlier run made of it is used
    NoSource,   // the picture the box names is missing or unreadable, and no earlier copy is there
    Failed,     // images/ is no real folder, no free name was found, or the copy failed
};
// Copies the logo that the "Logo" box names into images/ of the output
// folder through the list (files): under LogoFileName, or, when a file of
// the owner's holds that name (or the name is one of taken, case folded:
// the pictures read in place, the shipped pictures...), under the first
// free name FreePictureName gives. The copy is noted in the list as
// RunFileList::copy says: a picture that was already there (the owner's
// own, named in the box) is not taken. *placed gets the name in images/ the
// logo has when it is Copied or Earlier.
LogoCopy CopyLogo(const QString &outputDir, const QString &logoBox, RunFileList &files, QString *placed = nullptr,
                  const QSet<QString> &taken = {});

// The name a picture named name takes in images/: name itself, else name
// with "-2", "-3"... before its suffix, the first one that isFree answers
// Free; each shortened as needed to fit the file-name limit. Empty when a
// name cannot be looked at (Error) or none of the first thousands is free.
QString FreePictureName(const QString &name, const std::function<Take(const QString &)> &isFree);
