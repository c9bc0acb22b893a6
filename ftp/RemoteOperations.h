#pragma once

#include "ftp/TreeDeletion.h"
#include "platform/AppError.h"
#include "platform/UserText.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVector>

class FtpClient;

// One entry of a remote folder as the remote pane shows it.
struct RemoteEntry {
    QString name;
    QString icon;          // "FolderClose", "Link", or a file's icon by its extension
    QString size;          // the listed size in decimal digits
    QString date;          // as listed
    QString permission;    // the listed permission in decimal digits
    QString path;          // the folder listed and the name
    QDateTime when;        // the listed date read (FtpListingTime); invalid when it reads as none
};

// A listing of a remote folder.
struct RemoteListing {
    // The folder listed, ending in "/": the one asked for, or the client's
    // own folder when the server refused to enter it.
    QString folder;
    bool entered = true;
    QVector<RemoteEntry> folders;   // type "d", in the listing's order
    QVector<RemoteEntry> others;    // links and files, in the listing's order
    // A listing the client could not read: nothing listed, and these lines.
    bool unreadable = false;
    QString failedLines;
};

// A folder made on the server.
struct MadeFolder {
    bool created = false;
    QString name;          // the name last asked for (the one made, when created)
    UserText note;         // why the asking stopped without the server's answer
};

// What deleting one selected remote entry left.
struct RemoteDeletion {
    QString path;          // the entry's path; a folder's ends in "/"
    DeletionFailure failure;
};

// The remote pane's operations on the server, without widgets: listing a
// folder, going up, probing a link, making a folder under a free name,
// deleting entries (folders with everything below them, TreeDeletion),
// fetching a file to view it. It works through the window's FtpClient;
// each call returns when the server has answered. The caller shows what
// comes back in its panes and log.
class RemoteOperations : public QObject, private TreeDeletion
{
    Q_OBJECT

public:
    explicit RemoteOperations(FtpClient *client, QObject *parent = nullptr);

    // The order in which a tree deletion takes the sub-folders it lists.
    using TreeDeletion::setFolderOrder;

    // Lists the folder (normalised). When the server refuses to enter it,
    // the client's own folder is listed under its own name. A failing step
    // is passed over: a listing that fails lists nothing. sCurrentRemoteDir
    // takes the client's folder. A path the owner typed loses the blanks at
    // its ends when the server has no folder that bears them (TypedFolder).
    RemoteListing list(const QString &path, bool typed = false);

    // Enters the folder (a name in the current folder or a full path) and
    // returns the client's folder then; sCurrentRemoteDir takes it.
    // Raises AppError.
    QString changeFolder(const QString &folder);

    // Goes up from the folder shown, wherever the client was left, and
    // returns the client's folder then. Raises AppError.
    QString goUp(const QString &shown);

    // Whether the link leads into a folder: it is entered and left again
    // for `back` (the folder shown). Nothing when it does, else the failure.
    UserText resolveLink(const QString &link, const QString &back);

    // Makes a folder in `folder` (ending in "/") named base, then, as long
    // as the server answers that it exists, base(1), base(2)... at most
    // 100 names. A refusal for another reason ends it without a folder.
    MadeFolder makeFolder(const QString &folder, const QString &base);
    // The end of the last make-folder call as the server reported it:
    // FolderDone when it is not to be asked again, FolderCreated when the
    // folder was made.
    bool FolderCreated = false;
    bool FolderDone = false;

    // Renames an entry of the folder (see RenameOnServer); nothing when
    // done, else why not.
    UserText rename(const QString &folder, const QString &from, const QString &to);

    // Deletes the selected entry `name` of the folder `location`: a folder
    // ("FolderClose") with everything below it, anything else (files and
    // links) by itself. A folder that stays is named in the failure's text
    // by the entry inside it that resisted, with the server's reason.
    RemoteDeletion deleteEntry(const QString &location, const QString &name, bool folder);
    // Deletes the folder at path, inside parent, with everything below it:
    // links are neither followed nor deleted, so their folders stay; a
    // folder the server does not let us enter fails at once (no other
    // folder's listing is ever walked in its place), and so does the end of
    // the connection or of the work. False with the failure that ended it.
    bool DeleteRemoteTree(const QString &parent, QString &path, DeletionFailure *failure);
    // A failure that ends the whole tree deletion: the connection or the
    // user ended the work.
    static bool EndsTheWork(long number);

    // Fetches a remote file into a local one, in the transfer type given.
    // Raises AppError.
    void fetch(const QString &remotePath, const QString &localPath, int transferType);

    // Ends the work after the call in hand (the window is closing).
    void stop() { m_stopped = true; }

signals:
    // A folder the tree deletion walks, as it was listed.
    void folderListed(const RemoteListing &listing);

private:
    void onClientProgress(int operation, int status, const QString &text, qint64 bytes);
    bool listFolder(QString &path, QVector<WorkEntry> *entries, DeletionFailure *failure) override;
    bool deleteFile(const QString &path, DeletionFailure *failure) override;
    bool removeFolder(const QString &parent, const QString &path, DeletionFailure *failure) override;
    bool stopped() const override { return m_stopped; }
    bool refused(const QString &path, const AppError &e, DeletionFailure *failure) const;

    FtpClient *m_client;
    bool m_folderResult = false;   // the client reported the end of a make-folder call
    bool m_stopped = false;
};
