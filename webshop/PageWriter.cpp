#include "PageWriter.h"

#include "core/ShopFiles.h"
#include "webshop/PublishingParams.h"
#include "webshop/RunFileList.h"
#include "webshop/RunReport.h"
#include "webshop/WebText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

PageWriter::PageWriter(const QString &folder, bool usable, RunReport *report)
    : m_folder(folder), m_usable(usable), m_report(report)
{
}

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
    if (!WriteQuietly(fileName, bytes)) {
        report(fileName);
        return false;
    }
    return true;
}

bool PageWriter::WriteQuietly(const QString &fileName, const QByteArray &bytes) const
{
    if (!m_usable || !IsPlainFileName(fileName))
        return false;
    if (!m_files)
        return WritePageFile(QDir(m_folder).filePath(fileName), bytes);
    m_files->intend(fileName);
    struct stat st;
    const bool ok = WritePageFile(QDir(m_folder).filePath(fileName), bytes, &st);
    m_files->written(fileName, ok ? &st : nullptr);
    return ok;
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

OutputFolders PrepareOutputFolder(const QString &programDir, const QString &logoPath, QStringList *failed)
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
    // the runs' files from the owner's: nothing goes, and the next run
    // writes its pages over the old ones.
    const QString listFile = ShopFiles::runListFile();
    const QFileInfo list(listFile);
    if (list.exists() || list.isSymLink()) {
        RunFileList files(o.output, listFile);
        if ((!files.opened() || !files.clearPages(PreparedFileNames(programDir))) && failed)
            failed->append(list.fileName());
    }

    if (!MakeRealFolder(o.images))
        return o;
    o.usable = true;

    const QDir img(program.filePath(QStringLiteral("img")));
    for (const AssetCopy &copy : AssetCopies) {
        for (const QFileInfo &fi : AssetFiles(img, copy)) {
            if (!CopyReplacing(fi.absoluteFilePath(), QDir(copy.toImages ? o.images : o.output).filePath(fi.fileName()))
                && failed)
                failed->append(fi.fileName());
        }
    }
    // After the assets: the chosen logo takes the place of one of img/.
    if (!logoPath.trimmed().isEmpty() && QFileInfo(logoPath).isFile()
        && !CopyReplacing(logoPath, QDir(o.images).filePath(LogoName)) && failed)
        failed->append(LogoName);
    return o;
}

namespace {

LogoCopy CopyLogoFile(const QString &outputDir, const QString &logoBox, const QString &name, RunFileList *files)
{
    const QString source = logoBox.trimmed();
    const QFileInfo from(source);
    if (!from.isFile() || !from.isReadable())
        return LogoCopy::NoSource;
    const QString images = QDir(outputDir).filePath(ImagesFolder);
    if (outputDir.isEmpty() || !IsRealFolder(outputDir) || !IsRealFolder(images))
        return LogoCopy::Failed;
    struct stat st;
    const CopyResult result = CopyInto(source, QDir(images).filePath(name), &st);
    if (files)
        files->copied(InImages(name), result, result == CopyResult::Failed ? nullptr : &st);
    return result == CopyResult::Failed ? LogoCopy::Failed : LogoCopy::Copied;
}

}

LogoCopy CopyLogo(const QString &outputDir, const QString &logoBox, RunFileList *files)
{
    const QString name = LogoFileName(logoBox);
    if (name.isEmpty())
        return LogoCopy::None;
    if (files)
        files->intend(InImages(name));
    const LogoCopy copy = CopyLogoFile(outputDir, logoBox, name, files);
    if (files && copy != LogoCopy::Copied)
        files->written(InImages(name), nullptr);
    return copy;
}
