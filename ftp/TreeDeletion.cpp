/*
 * Deletes a folder tree depth first, leaving the listing, the file deletions and the folder
 * removal to a derived class. From deleteTree, walk lists a folder, recurses into each sub-folder,
 * walks the folder again after it, and removes the folder last. All levels share one working list,
 * so a nested walk replaces the entries its caller is looping over. Files that stay without ending
 * the walk gather in m_left, where a failed folder removal looks for its reason.
 */
#include "TreeDeletion.h"

#include "platform/FtpClient.h"

#include <algorithm>

namespace {

const QString kRemoved = QStringLiteral("Remove");

} // namespace

bool TreeDeletion::fail(DeletionFailure *failure, long number, const UserText &text)
{
    failure->number = number;
    failure->text = text;
    return false;
}

UserText StoppedTreeText(const QString &top, const QString &entry)
{
    if (entry.isEmpty() || entry == top)
        return UserText::key(QStringLiteral("ftp46"), {top});
    return UserText::key(QStringLiteral("ftp53"), {top, entry});
}

// The folder entries (they come first) take the pane's order.
void TreeDeletion::orderFolders(const QString &folder, QVector<WorkEntry> *entries) const
{
    if (!m_order)
        return;
    const QStringList order = m_order(folder);
    const auto files = std::stable_partition(entries->begin(), entries->end(),
                                             [](const WorkEntry &e) { return e.kind == Kind::Folder; });
    const auto place = [&order](const WorkEntry &e) {
        // A name the pane does not give ranks last: with the order b, a, the folders a, x, b get
        // places 1, 2, 0 and go b, a, x.
        const qsizetype i = order.indexOf(e.name);
        return i < 0 ? order.size() : i;
    };
    std::stable_sort(entries->begin(), files,
                     [&place](const WorkEntry &a, const WorkEntry &b) { return place(a) < place(b); });
}

bool TreeDeletion::deleteTree(const QString &parent, QString &path, DeletionFailure *failure)
{
    m_left.clear();
    const bool done = walk(parent, path, failure);
    m_left.clear();
    return done;
}

bool TreeDeletion::walk(const QString &parent, QString &path, DeletionFailure *failure)
{
    if (stopped())
        return fail(failure, FtpError::Closed, UserText::key(QStringLiteral("ftp28")));
    // Copied before listFolder normalises path: without a final slash here, the folder itself must
    // go at the end.
    const QString kept = path;
    QVector<WorkEntry> listed;
    if (!listFolder(path, &listed, failure))
        return false;
    orderFolders(path, &listed);
    m_work = listed;
    const int n = int(m_work.size());
    for (int i = 0; i < n; ++i) {
        if (stopped())
            return fail(failure, FtpError::Closed, UserText::key(QStringLiteral("ftp28")));
        // n counts the first listing, but nested walks shrink the list. With folders a, b and file
        // f, n is 3; the walks after a leave a list of f alone, so positions 1 and 2 are passed
        // over.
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
        // Outer levels go on in this same list and skip the mark; entry is a copy and keeps the
        // path.
        m_work[i].tag = kRemoved;
        DeletionFailure why;
        if (!deleteFile(entry.tag, &why)) {
            *failure = why;
            return false;
        }
        if (why.failed())
            m_left.append({entry.tag, why});
    }
    if (kept.endsWith(QLatin1Char('/')))
        return true;
    if (removeFolder(parent, kept, failure))
        return true;
    // A folder that stays because a file of it stayed: that file resisted.
    if (!failure->entry.isEmpty()) {
        for (const Left &left : std::as_const(m_left)) {
            // A file /a/b/c.txt gives /a/b, so only files directly in this folder count.
            if (left.path.section(QLatin1Char('/'), 0, -2) == kept) {
                *failure = left.why;
                failure->entry = left.path;
                break;
            }
        }
    }
    return false;
}
