#pragma once

#include "platform/UserText.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

// Why a deletion failed: the failure's number (a reply code of the server,
// an FtpError, or 0 for a local one) and its text, and for a tree the entry
// that resisted (its full path, without a final "/"): the folder that could
// not be entered or removed, or the file left in it that kept it there;
// none when the work itself ended (the connection, the window). Nothing
// when it did not fail.
struct DeletionFailure {
    long number = 0;
    UserText text;
    QString entry;
    bool failed() const { return number != 0 || !text.isEmpty() || !entry.isEmpty(); }
};

// What is said of a tree at top that stayed: top alone when it resisted
// itself (or nothing inside it was named), else the entry inside it that
// resisted.
UserText StoppedTreeText(const QString &top, const QString &entry);

// The walk that deletes a folder with everything below it on the server
// (RemoteOperations; the local disk has a walk of its own, LocalDeletion):
// - the folder is listed into the working list; a path ending in "/" walks
//   the folder again: what is left in it is deleted, not the folder itself;
// - each sub-folder is deleted the same way, in the order of the pane that
//   shows the folder (FolderOrder), then its parent walked again (that
//   listing replaces the working list, and the walk goes on in it at the
//   next position); the first sub-folder that stays stops the walk at every
//   level, so the order decides what goes;
// - each file is deleted once (its tag then reads "Remove");
// - then the folder itself is removed from its parent.
// An entry the side skips (a link on the server) stays, and so does its
// folder. The failure that ends a tree names the entry that resisted: the
// folder that could not be entered or removed, the file of it that
// stayed, or what the side found left in it that its listing does not show.
class TreeDeletion
{
public:
    virtual ~TreeDeletion() = default;

    // The order of the sub-folders of the folder just listed (its path,
    // normalised): their names as the pane that shows the folder orders
    // them. Without one, the walk takes them in the listing's order; names
    // the answer leaves out come last, in that order.
    using FolderOrder = std::function<QStringList(const QString &folder)>;
    void setFolderOrder(FolderOrder order) { m_order = std::move(order); }

protected:
    enum class Kind { Skip, Folder, File };
    struct WorkEntry {
        QString name;
        Kind kind = Kind::Skip;
        QString tag;   // the file's full path; "Remove" once its deletion was asked
    };

    // Deletes the tree at path (normalised in place), inside parent; the
    // failure names the entry that resisted.
    bool deleteTree(const QString &parent, QString &path, DeletionFailure *failure);

    // Lists the folder into *entries; false (with the failure) when it
    // cannot be walked; the failure names the folder when the folder
    // itself refused (not when the work ended).
    virtual bool listFolder(QString &path, QVector<WorkEntry> *entries, DeletionFailure *failure) = 0;
    // Deletes one file; false (with the failure) when that ends the whole
    // walk. A file that stays and lets the walk go on: true, with why it
    // stayed in the failure.
    virtual bool deleteFile(const QString &path, DeletionFailure *failure) = 0;
    // Removes the emptied folder from its parent; the failure names the
    // folder when it refused to go (not when the work ended), or an entry
    // left in it that the listing does not show.
    virtual bool removeFolder(const QString &parent, const QString &path, DeletionFailure *failure) = 0;
    // The work was stopped (the window is closing).
    virtual bool stopped() const = 0;

    static bool fail(DeletionFailure *failure, long number, const UserText &text);

private:
    bool walk(const QString &parent, QString &path, DeletionFailure *failure);
    void orderFolders(const QString &folder, QVector<WorkEntry> *entries) const;

    // A file that stayed, and why.
    struct Left {
        QString path;
        DeletionFailure why;
    };

    QVector<WorkEntry> m_work;
    QVector<Left> m_left;   // of the tree in hand
    FolderOrder m_order;
};
