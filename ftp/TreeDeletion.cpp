#include "TreeDeletion.h"

#include "platform/FtpClient.h"

namespace {

const QString kRemoved = QStringLiteral("Remove");

} // namespace

bool TreeDeletion::fail(DeletionFailure *failure, long number, const UserText &text)
{
    failure->number = number;
    failure->text = text;
    return false;
}

bool TreeDeletion::walk(const QString &parent, QString &path, DeletionFailure *failure)
{
    if (stopped())
        return fail(failure, FtpError::Closed, UserText::key(QStringLiteral("ftp28")));
    const QString kept = path;
    QVector<WorkEntry> listed;
    if (!listFolder(path, &listed, failure))
        return false;
    m_work = listed;
    const int n = int(m_work.size());
    for (int i = 0; i < n; ++i) {
        if (stopped())
            return fail(failure, FtpError::Closed, UserText::key(QStringLiteral("ftp28")));
        if (i >= m_work.size())
            continue;
        const WorkEntry entry = m_work.at(i);
        if (entry.kind == Kind::Folder) {
            QString sub = path + entry.name;
            if (!walk(parent, sub, failure))
                return false;
            QString again = path;
            if (!walk(parent, again, failure))
                return false;
            continue;
        }
        if (entry.kind == Kind::Skip || entry.tag.isEmpty() || entry.tag == kRemoved)
            continue;
        m_work[i].tag = kRemoved;
        if (!deleteFile(entry.tag, failure))
            return false;
    }
    if (kept.endsWith(QLatin1Char('/')))
        return true;
    return removeFolder(parent, kept, failure);
}
