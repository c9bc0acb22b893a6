/*
 * Puts pages, shop assets and the logo into the output folder, with each write and copy going
 * through a RunFileList that settles whether a name may be replaced. PageWriter is a thin front to
 * that list: text is encoded, its bytes are written quietly, and failures go to the report.
 * Preparing the folder follows a fixed order: make the folders, open the list, protect the named
 * files, clear earlier pages, copy the assets, settle the list. One asset table drives both the
 * copying and the sets of reserved names, so the two agree.
 */
#include "PageWriter.h"

#include "core/ShopFiles.h"
#include "webshop/PublishingParams.h"
#include "webshop/RunFileList.h"
#include "webshop/RunReport.h"
#include "webshop/WebText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// m_own must be declared before m_files, because members are initialised in that order and m_files
// may take its pointer from m_own. When the caller passes a list, m_own stays null and the caller
// must keep that list alive as long as the writer.
PageWriter::PageWriter(const QString &folder, bool usable, RunReport *report, RunFileList *files)
    : m_folder(folder), m_usable(usable), m_report(report),
      m_own(files ? nullptr : std::make_unique<RunFileList>(usable ? folder : QString(), QString())),
      m_files(files ? files : m_own.get())
{
}

// Defined here, where RunFileList is a complete type: the header only declares it, and unique_ptr
// needs the full type to delete it.
PageWriter::~PageWriter() = default;

void PageWriter::report(const QString &name) const
{
    if (m_report)
        m_report->addFile(name, RunReport::Reason::Unwritable);
}

bool PageWriter::EcrirePage(const QString &fileName, const QString &text)
{
    return WriteBytes(fileName, EncodePage(text));
}

bool PageWriter::WriteBytes(const QString &fileName, const QByteArray &bytes)
{
    // A file kept for its owner ends in the default branch: false, but with no entry in the
    // report, so only real failures are told there.
    switch (WriteQuietly(fileName, bytes)) {
    case CopyResult::Made: return true;
    case CopyResult::Failed: report(fileName); return false;
    default: return false;
    }
}

CopyResult PageWriter::WriteQuietly(const QString &fileName, const QByteArray &bytes, const QByteArray &digest) const
{
    if (!m_usable || !IsPlainFileName(fileName))
        return CopyResult::Failed;
    return m_files->write(fileName, bytes, digest);
}

namespace {

// The assets the load copies from img/, in order, each pattern into the
// output folder or into images/; the logo comes after them.
const struct AssetCopy {
    // The patterns overlap on purpose of place: a tri1.gif matches "*.gif" and "tri*.gif", so it
    // lands in images/ and in the output folder as well.
    const char *pattern;
    bool toImages;
} AssetCopies[] = {{"*.gif", true}, {"*.js", false}, {"tri*.gif", false}, {"buy.*", true}, {"*.css", false}};

QFileInfoList AssetFiles(const QDir &img, const AssetCopy &copy)
{
    // Name filters ignore letter case unless QDir::CaseSensitive is given, so "TOP.GIF" matches
    // "*.gif" too. Sorting by name keeps the order of the copies the same from run to run.
    return img.entryInfoList({QLatin1String(copy.pattern)}, QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

const QLatin1String LogoName("logo.gif");

}

QSet<QString> PreparedFileNames(const QString &programDir)
{
    // The logo's place is in the set even when img/ holds no logo.gif, since the chosen logo may
    // be copied there.
    QSet<QString> names{InImages(LogoName)};
    const QDir img(QDir(programDir).filePath(QStringLiteral("img")));
    for (const AssetCopy &copy : AssetCopies) {
        for (const QFileInfo &fi : AssetFiles(img, copy))
            names.insert(copy.toImages ? InImages(fi.fileName()) : fi.fileName());
    }
    return names;
}

QSet<QString> ShippedPictureNames(const QString &programDir)
{
    QSet<QString> names;
    for (const QString &place : PreparedFileNames(programDir)) {
        const QString leaf = ImagesLeaf(place);
        if (!leaf.isEmpty() && leaf != LogoName)
            names.insert(leaf.toCaseFolded());
    }
    return names;
}

QSet<QString> NamesTheLogoLeaves(const QString &programDir, const QSet<QString> &inPlace, const RunFileList *lastRun)
{
    QSet<QString> names = ShippedPictureNames(programDir) + inPlace;
    if (lastRun) {
        // logo.gif is taken out again, so that a last run that showed it does not bar the logo
        // from that name.
        QSet<QString> shown = lastRun->picturesNotLogo();
        shown.remove(QString(LogoName));
        names += shown;
    }
    return names;
}

void CopyFixedFiles(const QString &programDir, const QString &logoPath, RunFileList &files, QStringList *failed)
{
    const auto place = [&](const QString &source, const QString &name) {
        // Only Failed counts here; a file kept for its owner is not added. The name is noted
        // without its images/ part.
        if (files.copy(source, name, RunFileList::Role::Fixed) == CopyResult::Failed && failed)
            failed->append(QFileInfo(name).fileName());
    };
    const QDir img(QDir(programDir).filePath(QStringLiteral("img")));
    for (const AssetCopy &copy : AssetCopies) {
        for (const QFileInfo &fi : AssetFiles(img, copy))
            place(fi.absoluteFilePath(), copy.toImages ? InImages(fi.fileName()) : fi.fileName());
    }
    // After the assets: the chosen logo takes the place of one of img/.
    if (!logoPath.trimmed().isEmpty() && QFileInfo(logoPath).isFile())
        place(logoPath, InImages(LogoName));
}

OutputFolders PrepareOutputFolder(const QString &programDir, const QString &logoPath, QStringList *failed,
                                  QStringList *kept, const QSet<FileKey> &namedFiles, const FolderWait &wait)
{
    OutputFolders o;
    o.catalog = ShopFiles::catalogFolder();
    o.output = ShopFiles::outputFolder();
    o.images = QDir(o.output).filePath(ImagesFolder);
    MakeRealFolder(o.catalog);
    if (!MakeRealFolder(o.output))
        return o;

    // What earlier runs wrote goes as a run removes it: the owner's own
    // files and the pages edited since stay. Without the list nothing tells
    // the runs' files from the owner's: nothing goes.
    const QString listFile = ShopFiles::runListFile();
    const QFileInfo list(listFile);
    RunFileList files(o.output, listFile, FolderWork::Opening, wait);
    if (files.refused()) {
        o.refused = true;
        // Nothing is created on this path, so usable only tells whether images/ already stands as
        // a real folder.
        o.usable = IsRealFolder(o.images);
        return o;
    }
    // Must come before clearPages, which would otherwise not know which files the catalogue still
    // needs.
    files.protect(namedFiles);
    o.list = files.listState();
    // exists() follows links and answers false for a link to nothing; isSymLink() makes such a
    // link count as a list all the same.
    const bool listed = list.exists() || list.isSymLink();
    // The clearing stands left of "&& failed" so that it runs even when the caller passes no list
    // of failures. It is skipped when the list did not open or there was none.
    if ((!files.opened() || (listed && !files.clearPages(PreparedFileNames(programDir)))) && failed)
        failed->append(list.fileName());

    if (!MakeRealFolder(o.images))
        return o;
    o.usable = true;

    // The copies are noted as a run's writes are, so that a later opening
    // tells a file the owner changed from its own.
    CopyFixedFiles(programDir, logoPath, files, failed);
    // settle() comes first in the condition for the same reason; the contains() test keeps the
    // list's name from being added twice.
    if (!files.settle() && failed && !failed->contains(list.fileName()))
        failed->append(list.fileName());
    if (kept) {
        for (const RunFileList::Kept &k : files.kept())
            kept->append(k.name);
    }
    return o;
}

QString FreePictureName(const QString &name, const std::function<Take(const QString &)> &isFree)
{
    const QFileInfo fi(name);
    // The suffix is what follows the last dot: "a.b.jpg" gives ".jpg" and the stem "a.b", so the
    // second try is "a.b-2.jpg".
    const QString suffix = fi.suffix().isEmpty() ? QString() : QLatin1Char('.') + fi.suffix();
    const QString stem = fi.suffix().isEmpty() ? name : name.left(name.size() - suffix.size());
    // The stem is cut (by whole characters) until the name fits the limit.
    const auto fitted = [&](const QString &tail) {
        // Only the stem is shortened, never the tail, so the number and suffix survive. A low
        // surrogate goes together with its high one, or half a character would remain. The result
        // is empty when even the tail alone does not fit.
        QString s = stem;
        while (!s.isEmpty() && !NameFits(s + tail))
            s.chop(s.size() >= 2 && s.at(s.size() - 1).isLowSurrogate() ? 2 : 1);
        return NameFits(s + tail) ? s + tail : QString();
    };
    constexpr int Tries = 9999;
    for (int n = 1; n <= Tries; ++n) {
        const QString candidate = fitted(n == 1 ? suffix : QLatin1Char('-') + QString::number(n) + suffix);
        if (candidate.isEmpty())
            return QString();
        switch (isFree(candidate)) {
        case Take::Free: return candidate;
        case Take::Taken: break;
        case Take::Error: return QString();
        }
    }
    return QString();
}

LogoCopy CopyLogo(const QString &outputDir, const QString &logoBox, RunFileList &files, QString *placed,
                  const QSet<QString> &taken)
{
    const QString name = LogoFileName(logoBox);
    if (name.isEmpty())
        return LogoCopy::None;
    const QString source = logoBox.trimmed();
    if (outputDir.isEmpty() || !IsRealFolder(outputDir) || !IsRealFolder(QDir(outputDir).filePath(ImagesFolder)))
        return LogoCopy::Failed;
    const QFileInfo from(source);
    if (!from.isFile() || !from.isReadable()) {
        // A picture on a drive that is not there: the copy an earlier run
        // made stays, and the pages show it.
        const QString earlier = files.useEarlierCopy(source);
        if (earlier.isEmpty())
            return LogoCopy::NoSource;
        if (placed)
            *placed = earlier;
        return LogoCopy::Earlier;
    }
    // A name that a file of the owner's holds is left to it: the logo takes
    // another, as a picture does.
    bool ownersInTheWay = false;
    const QString chosen = FreePictureName(name, [&](const QString &n) {
        // Reserved names are turned down before the list is asked, so they never set
        // ownersInTheWay.
        if (taken.contains(n.toCaseFolded()))
            return Take::Taken;
        const Take take = files.canTake(source, InImages(n));
        // Only a refusal of the wanted name itself is remembered; a taken "-2" or "-3" is simply
        // passed over.
        if (n == name && take == Take::Taken)
            ownersInTheWay = true;
        return take;
    });
    if (chosen.isEmpty())
        return LogoCopy::Failed;
    // Told only once a free name is found, because the notice gives both the wanted name and the
    // one used instead.
    if (ownersInTheWay)
        files.keptInTheWay(InImages(name), InImages(chosen));
    const CopyResult result = files.copy(source, InImages(chosen), RunFileList::Role::Logo);
    // Kept means the logo did not get its place, so it counts as a failure here and *placed is
    // left untouched.
    if (result == CopyResult::Failed || result == CopyResult::Kept)
        return LogoCopy::Failed;
    if (placed)
        *placed = chosen;
    return LogoCopy::Copied;
}
