#include "PageWriter.h"

#include "webshop/PublishingParams.h"
#include "webshop/WebText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

// The bytes go to a new file beside the page, which then takes its place:
// a failed write leaves the page as it was. The pages are made again by
// every run, so they are not forced to disk one by one.
bool WritePageFile(const QString &path, const QByteArray &bytes)
{
    const QString part = path + QStringLiteral(".part");
    // A leftover of that name (a link included) goes first, and the new file
    // is created afresh, so no link there is ever followed.
    QFile::remove(part);
    QFile f(part);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    const bool written = f.write(bytes) == bytes.size();
    f.close();
    if (!written || f.error() != QFileDevice::NoError
        || std::rename(QFile::encodeName(part).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(part);
        return false;
    }
    return true;
}

}

bool IsProtectedTarget(const QString &path)
{
    const QFileInfo fi(path);
    if (fi.isSymLink())
        return true;
    if (!fi.exists())
        return false;
    return fi.isDir() || !(QFile::permissions(path) & QFileDevice::WriteOwner);
}

bool CopyReplacing(const QString &source, const QString &target)
{
    const QFileInfo src(source);
    if (!src.isFile())
        return false;
    const QFileInfo dst(target);
    if (dst.isSymLink()) {
        if (!QFile::remove(target))
            return false;
    } else if (dst.exists()) {
        if (IsProtectedTarget(target) || !QFile::remove(target))
            return false;
    }
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    return WritePageFile(target, in.readAll());
}

PageWriter::PageWriter(const QString &folder, bool usable, QStringList *report)
    : m_folder(folder), m_usable(usable), m_report(report)
{
}

void PageWriter::report(const QString &name) const
{
    if (m_report && !m_report->contains(name))
        m_report->append(name);
}

bool PageWriter::EcrirePage(const QString &fileName, const QString &text)
{
    return WriteBytes(fileName, EncodePage(text));
}


bool PageWriter::WriteBytes(const QString &fileName, const QByteArray &bytes)
{
    const QString path = QDir(m_folder).filePath(fileName);
    if (!m_usable || !IsPlainFileName(fileName) || IsProtectedTarget(path) || !WritePageFile(path, bytes)) {
        report(fileName);
        return false;
    }
    return true;
}

namespace {

bool IsRealFolder(const QString &path)
{
    const QFileInfo fi(path);
    return !fi.isSymLink() && fi.isDir();
}

bool MakeFolder(const QString &path)
{
    if (QFileInfo(path).isSymLink())
        return false;
    QDir().mkpath(path);
    return IsRealFolder(path);
}

void CopyPattern(const QDir &from, const QString &pattern, const QString &to, QStringList *failed)
{
    const QFileInfoList files = from.entryInfoList({pattern}, QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &fi : files) {
        if (!CopyReplacing(fi.absoluteFilePath(), QDir(to).filePath(fi.fileName())) && failed)
            failed->append(fi.fileName());
    }
}

}

OutputFolders PrepareOutputFolder(const QString &programDir, const QString &logoPath, QStringList *failed)
{
    OutputFolders o;
    const QDir program(programDir);
    o.catalog = program.filePath(QStringLiteral("catalog"));
    o.output = program.filePath(QStringLiteral("temp"));
    o.images = QDir(o.output).filePath(QStringLiteral("images"));
    MakeFolder(o.catalog);
    if (!MakeFolder(o.output))
        return o;

    const QDir out(o.output);
    const QFileInfoList entries = out.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &fi : entries) {
        if (fi.isSymLink())
            QFile::remove(fi.absoluteFilePath());
        else if (fi.isFile() && !IsProtectedTarget(fi.absoluteFilePath()))
            QFile::remove(fi.absoluteFilePath());
    }

    if (!MakeFolder(o.images))
        return o;
    o.usable = true;

    const QDir img(program.filePath(QStringLiteral("img")));
    if (img.exists()) {
        CopyPattern(img, QStringLiteral("*.gif"), o.images, failed);
        CopyPattern(img, QStringLiteral("*.js"), o.output, failed);
        CopyPattern(img, QStringLiteral("tri*.gif"), o.output, failed);
        CopyPattern(img, QStringLiteral("buy.*"), o.images, failed);
    }
    if (!logoPath.trimmed().isEmpty() && QFileInfo(logoPath).isFile()
        && !CopyReplacing(logoPath, QDir(o.images).filePath(QStringLiteral("logo.gif"))) && failed)
        failed->append(QStringLiteral("logo.gif"));
    if (img.exists())
        CopyPattern(img, QStringLiteral("*.css"), o.output, failed);
    return o;
}
