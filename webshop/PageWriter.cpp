#include "PageWriter.h"

#include "core/ShopFiles.h"
#include "webshop/PublishingParams.h"
#include "webshop/RunFileList.h"
#include "webshop/RunReport.h"
#include "webshop/WebText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

PageWriter::PageWriter(const QString &folder, bool usable, RunReport *report, RunFileList *files)
    : m_folder(folder), m_usable(usable), m_report(report),
      m_own(files ? nullptr : std::make_unique<RunFileList>(usable ? folder : QString(), QString())),
      m_files(files ? files : m_own.get())
{
}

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
    switch (WriteQuietly(fileName, bytes)) {
    case CopyResult::Made: return true;
    case CopyResult::Failed: report(fileName); return false;
    default: return false;
    }
}

CopyResult PageWriter::WriteQuietly(const QString &fileName, const QByteArray &bytes) const
{
    if (!m_usable || !IsPlainFileName(fileName))
        return CopyResult::Failed;
    return m_files->write(fileName, bytes);
}

namespace {

// The assets the load copies from img/, in order, each pattern into the
// output folder or into images/; the logo comes after them.
const struct AssetCopy {
    const char *pattern;
    bool toImages;
} AssetCopies[] = {{"*.gif", true}, {"*.js", false}, {"tri*.gif", false}, {"buy.*", true}, {"*.css", false}};

QFileInfoList AssetFiles(const QDir &img, const AssetCopy &copy)
{
    return img.entryInfoList({QLatin1String(copy.pattern)}, QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

const QLatin1String LogoName("logo.gif");

}

QSet<QString> PreparedFileNames(const QString &programDir)
{
    QSet<QString> names{InImages(LogoName)};
    const QDir img(QDir(programDir).filePath(QStringLiteral("img")));
    for (const AssetCopy &copy : AssetCopies) {
        for (const QFileInfo &fi : AssetFiles(img, copy))
            names.insert(copy.toImages ? InImages(fi.fileName()) : fi.fileName());
    }
    return names;
}

OutputFolders PrepareOutputFolder(const QString &programDir, const QString &logoPath, QStringList *failed,
                                  QStringList *kept)
{
    OutputFolders o;
    const QDir program(programDir);
    o.catalog = ShopFiles::catalogFolder();
    o.output = ShopFiles::outputFolder();
    o.images = QDir(o.output).filePath(ImagesFolder);
    MakeRealFolder(o.catalog);
    if (!MakeRealFolder(o.output))
        return o;

    // What earlier runs wrote goes as a run removes it: the owner's own
    // files and the pages edited since stay. Without the list nothing tells
    // the runs' files from the owner's: nothing goes, and nothing there is
    // replaced.
    const QString listFile = ShopFiles::runListFile();
    const QFileInfo list(listFile);
    RunFileList files(o.output, listFile);
    const bool listed = list.exists() || list.isSymLink();
    if ((!files.opened() || (listed && !files.clearPages(PreparedFileNames(programDir)))) && failed)
        failed->append(list.fileName());

    if (!MakeRealFolder(o.images))
        return o;
    o.usable = true;

    // The copies are noted as a run's writes are, so that a later opening
    // tells a file the owner changed from its own.
    const auto place = [&](const QString &source, const QString &name) {
        if (files.copy(source, name) == CopyResult::Failed && failed)
            failed->append(QFileInfo(name).fileName());
    };
    const QDir img(program.filePath(QStringLiteral("img")));
    for (const AssetCopy &copy : AssetCopies) {
        for (const QFileInfo &fi : AssetFiles(img, copy))
            place(fi.absoluteFilePath(), copy.toImages ? InImages(fi.fileName()) : fi.fileName());
    }
    // After the assets: the chosen logo takes the place of one of img/.
    if (!logoPath.trimmed().isEmpty() && QFileInfo(logoPath).isFile())
        place(logoPath, InImages(LogoName));
    if (kept) {
        for (const RunFileList::Kept &k : files.kept())
            kept->append(k.name);
    }
    return o;
}

QString FreePictureName(const QString &name, const std::function<bool(const QString &)> &isFree)
{
    const QFileInfo fi(name);
    const QString stem = fi.completeBaseName();
    const QString suffix = fi.suffix().isEmpty() ? QString() : QLatin1Char('.') + fi.suffix();
    QString chosen = name;
    for (int n = 2; !isFree(chosen); ++n)
        chosen = stem + QLatin1Char('-') + QString::number(n) + suffix;
    return chosen;
}

LogoCopy CopyLogo(const QString &outputDir, const QString &logoBox, RunFileList &files, QString *placed,
                  const QSet<QString> &taken)
{
    const QString name = LogoFileName(logoBox);
    if (name.isEmpty())
        return LogoCopy::None;
    const QString source = logoBox.trimmed();
    const QFileInfo from(source);
    if (!from.isFile() || !from.isReadable())
        return LogoCopy::NoSource;
    if (outputDir.isEmpty() || !IsRealFolder(outputDir) || !IsRealFolder(QDir(outputDir).filePath(ImagesFolder)))
        return LogoCopy::Failed;
    // A name that a file of the owner's holds is left to it: the logo takes
    // another, as a picture does.
    const QString chosen = FreePictureName(name, [&](const QString &n) {
        return !taken.contains(n.toCaseFolded()) && files.canTake(source, InImages(n));
    });
    if (chosen != name)
        files.keptInTheWay(InImages(name), InImages(chosen));
    const CopyResult result = files.copy(source, InImages(chosen));
    if (result == CopyResult::Failed || result == CopyResult::Kept)
        return LogoCopy::Failed;
    if (placed)
        *placed = chosen;
    return LogoCopy::Copied;
}
