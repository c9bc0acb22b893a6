#include "PageWriter.h"

#include "core/ShopFiles.h"
#include "webshop/PublishingParams.h"
#include "webshop/WebText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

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

// The queue of a batch. Only the background thread writes files; only the
// caller's thread touches the report.
struct PageWriter::Background {
    struct Job {
        QString fileName;
        QByteArray bytes;
        qsizetype position;   // the report's length when the write was asked
    };
    // Pages waiting at most, so that a slow disk does not pile up the run's text.
    static constexpr size_t MaxWaiting = 64;

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Job> jobs;
    bool closing = false;
    std::vector<std::pair<qsizetype, QString>> failed;   // in the order asked
    std::thread thread;
};

PageWriter::PageWriter(const QString &folder, bool usable, QStringList *report)
    : m_folder(folder), m_usable(usable), m_report(report)
{
}

PageWriter::~PageWriter()
{
    finishBackground();
}

PageWriter::Batch::Batch(PageWriter &writer) : m_writer(writer)
{
    m_writer.startBackground();
}

PageWriter::Batch::~Batch()
{
    m_writer.finishBackground();
}

void PageWriter::startBackground()
{
    if (m_background)
        return;
    m_background = std::make_unique<Background>();
    Background *bg = m_background.get();
    bg->thread = std::thread([this, bg] {
        for (;;) {
            Background::Job job;
            {
                std::unique_lock<std::mutex> lock(bg->mutex);
                bg->changed.wait(lock, [bg] { return bg->closing || !bg->jobs.empty(); });
                if (bg->jobs.empty())
                    return;
                job = std::move(bg->jobs.front());
                bg->jobs.pop_front();
            }
            bg->changed.notify_all();
            if (!WriteNow(job.fileName, job.bytes)) {
                const std::lock_guard<std::mutex> lock(bg->mutex);
                bg->failed.emplace_back(job.position, job.fileName);
            }
        }
    });
}

void PageWriter::finishBackground()
{
    if (!m_background)
        return;
    Background *bg = m_background.get();
    {
        const std::lock_guard<std::mutex> lock(bg->mutex);
        bg->closing = true;
    }
    bg->changed.notify_all();
    bg->thread.join();
    // Each failed name goes where report() would have put it at the time of
    // the write: after the entries made before, unless one of them is it.
    qsizetype added = 0;
    for (const auto &f : bg->failed) {
        if (!m_report)
            break;
        const qsizetype at = f.first + added;
        bool seen = false;
        for (qsizetype i = 0; i < at && !seen; ++i)
            seen = m_report->at(i) == f.second;
        if (!seen) {
            m_report->insert(at, f.second);
            ++added;
        }
    }
    m_background.reset();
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
    if (Background *bg = m_background.get()) {
        {
            std::unique_lock<std::mutex> lock(bg->mutex);
            bg->changed.wait(lock, [bg] { return bg->jobs.size() < Background::MaxWaiting; });
            bg->jobs.push_back({fileName, bytes, m_report ? m_report->size() : 0});
        }
        bg->changed.notify_all();
        return true;
    }
    if (!WriteNow(fileName, bytes)) {
        report(fileName);
        return false;
    }
    return true;
}

bool PageWriter::WriteNow(const QString &fileName, const QByteArray &bytes) const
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
