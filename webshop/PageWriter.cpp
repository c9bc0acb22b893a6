#include "PageWriter.h"

#include "core/ShopFiles.h"
#include "webshop/PublishingParams.h"
#include "webshop/RunReport.h"
#include "webshop/WebText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The bytes go to a new file beside the page, which then takes its place:
// a failed write leaves the page as it was. The pages are made again by
// every run, so they are not forced to disk one by one.
bool WritePageFile(const QString &path, const QByteArray &bytes)
{
    const QByteArray target = QFile::encodeName(path);
    const QByteArray part = target + ".part";
    // The new file is created afresh (O_EXCL: a link of that name is never
    // followed); a leftover of that name, a link included, is removed first.
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(part.constData(), flags, 0666);
    if (fd < 0 && errno == EEXIST && ::unlink(part.constData()) == 0)
        fd = ::open(part.constData(), flags, 0666);
    if (fd < 0)
        return false;
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    bool written = true;
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            written = false;
            break;
        }
        data += n;
        left -= n;
    }
    if (::close(fd) != 0)
        written = false;
    if (!written || std::rename(part.constData(), target.constData()) != 0) {
        ::unlink(part.constData());
        return false;
    }
    return true;
}

}

bool IsProtectedTarget(const QString &path)
{
    // One lstat: a link (never followed), a folder, or a file without the
    // owner's write permission is protected; a missing name is not.
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return S_ISLNK(st.st_mode) || S_ISDIR(st.st_mode) || !(st.st_mode & S_IWUSR);
}

bool CopyReplacing(const QString &source, const QString &target)
{
    struct stat st;
    if (::stat(QFile::encodeName(source).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    // One lstat of the target: a link goes as a link; a folder or a
    // write-protected file stays; another file goes.
    const QByteArray dst = QFile::encodeName(target);
    if (::lstat(dst.constData(), &st) == 0) {
        if (!S_ISLNK(st.st_mode) && (S_ISDIR(st.st_mode) || !(st.st_mode & S_IWUSR)))
            return false;
        if (::unlink(dst.constData()) != 0)
            return false;
    }
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    return WritePageFile(target, in.readAll());
}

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
    const QString path = QDir(m_folder).filePath(fileName);
    return m_usable && IsPlainFileName(fileName) && !IsProtectedTarget(path) && WritePageFile(path, bytes);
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
    o.catalog = ShopFiles::catalogFolder();
    o.output = ShopFiles::outputFolder();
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
