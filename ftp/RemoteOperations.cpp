/*
 * Carries out the server side of the FTP work on one FtpClient: listing, moving between folders,
 * making, renaming, fetching and deleting. The client's current folder is state that these methods
 * share, so several compare it, normalised, with the folder they need before they move. Some
 * methods turn an AppError into a result for the caller, others let it through. Making a folder
 * also relies on the client's progress signal, whose slot sets flags that the loop reads after
 * each call. For a tree, listFolder, deleteFile and removeFolder each do one step and tell by
 * their result whether the deletion may go on.
 */
#include "RemoteOperations.h"

#include "core/Globales.h"
#include "ftp/EntryRenames.h"
#include "ftp/FtpPaths.h"
#include "platform/FtpClient.h"

#include <utility>

namespace {

// The folder the client is in, normalised.
QString ClientFolder(const FtpClient &client)
{
    // NormalizePath changes the string it is given, hence the local copy.
    QString current = client.currentFolder();
    return NormalizePath(current, true);
}

RemoteEntry Entry(const FtpEntry &e, const QString &icon, const QString &folder, const QDateTime &now)
{
    // The name is appended directly, so the folder must already end with its separator.
    return {e.name, icon, QString::number(e.size), e.date, QString::number(e.permission), folder + e.name,
            FtpListingTime(e.date, now)};
}

} // namespace

RemoteOperations::RemoteOperations(FtpClient *client, QObject *parent)
    : QObject(parent), m_client(client)
{
    // makeFolder reads the flags as soon as the client's call returns, so the slot has to run
    // before that.
    connect(m_client, &FtpClient::progress, this, &RemoteOperations::onClientProgress);
}

// The end of a make-folder call: made, refused (not to be asked again), or
// refused because the folder exists (the next name is asked).
void RemoteOperations::onClientProgress(int operation, int status, const QString &text, qint64)
{
    if (operation != FtpOperation::MakeFolder)
        return;
    if (status == FtpStatus::Done) {
        FolderCreated = true;
        FolderDone = true;
        m_folderResult = true;
    } else if (status == FtpStatus::Failed) {
        // For a name that exists FolderDone stays false, which keeps makeFolder's loop going,
        // while m_folderResult still records that an answer came.
        if (!text.toUpper().contains(QLatin1String("EXISTS"))) {
            FolderCreated = false;
            FolderDone = true;
        }
        m_folderResult = true;
    }
}

RemoteListing RemoteOperations::list(const QString &path, bool typed)
{
    // Moves the client only when it is elsewhere; a refusal becomes false, so that TypedFolder can
    // use this as its test of a folder.
    const auto enter = [this](QString folder) {
        NormalizePath(folder, true);
        if (ClientFolder(*m_client) == folder)
            return true;
        try {
            m_client->setCurrentFolder(folder);
        } catch (const AppError &) {
            return false;
        }
        return true;
    };
    RemoteListing out;
    out.folder = typed ? TypedFolder(path, enter) : path;
    NormalizePath(out.folder, true);
    // After a refusal the result names the folder the client is really in, because that is the one
    // listed below and the entries' paths are built from it.
    if (!enter(out.folder)) {
        out.entered = false;
        out.folder = ClientFolder(*m_client);
    }
    bool listed = true;
    try {
        m_client->list();
    } catch (const AppError &) {
        listed = false;
    }
    const FtpListing &listing = m_client->listing();
    // When the list call failed, the client's listing is not used and the result stays without
    // entries.
    if (listed && listing.style == FtpListingStyle::Unknown) {
        out.unreadable = true;
        out.failedLines = listing.failedText();
    } else if (listed) {
        // Taken once, so that the dates of all entries are worked out against the same moment.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (const FtpEntry &e : listing.entries) {
            if (e.type == QLatin1String("d"))
                out.folders << Entry(e, QStringLiteral("FolderClose"), out.folder, now);
            else if (e.type.toUpper() == QLatin1String("L"))
                out.others << Entry(e, QStringLiteral("Link"), out.folder, now);
            else
                out.others << Entry(e, IconByExtension(e.name), out.folder, now);
        }
    }
    sCurrentRemoteDir = m_client->currentFolder();
    return out;
}

QString RemoteOperations::changeFolder(const QString &folder)
{
    m_client->setCurrentFolder(folder);
    sCurrentRemoteDir = m_client->currentFolder();
    return sCurrentRemoteDir;
}

QString RemoteOperations::goUp(const QString &shown)
{
    // The parent is taken from the client's current folder, so the client must first be in the
    // folder shown. Errors go to the caller.
    if (!shown.isEmpty() && ClientFolder(*m_client) != shown)
        m_client->setCurrentFolder(shown);
    m_client->parentFolder();
    return m_client->currentFolder();
}

UserText RemoteOperations::resolveLink(const QString &link, const QString &back)
{
    // An empty text means that both moves succeeded; when the link is refused, the way back is not
    // tried.
    try {
        m_client->setCurrentFolder(link);
        m_client->setCurrentFolder(back);
    } catch (const AppError &e) {
        return e.descriptionText();
    }
    return UserText();
}

// Tries base, then base(1), base(2) and so on while the server says that the name exists. With
// base "New" the hundredth and last try is "New(99)"; the next pass finds counter at 100 and gives
// up with a note.
MadeFolder RemoteOperations::makeFolder(const QString &folder, const QString &base)
{
    MadeFolder made;
    QString suffix;
    int counter = 0;
    FolderDone = false;
    while (!FolderDone) {
        if (counter >= 100) {
            made.note = UserText::key(QStringLiteral("ftp43"));
            break;
        }
        made.name = base + suffix;
        // Cleared before each try, so that an answer to the previous name is not taken for this
        // one.
        m_folderResult = false;
        UserText failure;
        try {
            m_client->makeFolder(folder + made.name);
        } catch (const AppError &e) {
            failure = e.descriptionText();
        }
        ++counter;
        suffix = QStringLiteral("(%1)").arg(counter);
        if (!m_folderResult) {
            // The call failed before the server could answer: asking again would fail the same way.
            made.note = UserText::key(QStringLiteral("ftp44"), {failure});
            break;
        }
    }
    // FolderCreated is not reset at the start, so it counts only together with FolderDone, which
    // is.
    made.created = FolderDone && FolderCreated && m_client->state() == FtpState::Connected && !m_stopped;
    return made;
}

UserText RemoteOperations::rename(const QString &folder, const QString &from, const QString &to)
{
    return RenameOnServer(*m_client, folder, from, to);
}

void RemoteOperations::fetch(const QString &remotePath, const QString &localPath, int transferType)
{
    m_client->setTransferType(transferType);
    m_client->getFile(remotePath, localPath, 0);
}

RemoteDeletion RemoteOperations::deleteEntry(const QString &location, const QString &name, bool folder)
{
    RemoteDeletion done;
    QString base = location;
    done.path = NormalizePath(base, true) + name;
    if (folder) {
        // Kept apart because DeleteRemoteTree takes done.path by reference and listFolder may
        // rewrite the path it gets.
        const QString top = done.path;
        DeleteRemoteTree(location, done.path, &done.failure);
        // Named by the entry inside it that resisted, with the server's reason.
        if (!done.failure.entry.isEmpty()) {
            const UserText which = StoppedTreeText(top, done.failure.entry);
            done.failure.text = done.failure.text.isEmpty() ? which : Detailed(which, done.failure.text);
        }
        return done;
    }
    // Files and links: a link is removed itself, never followed.
    try {
        m_client->deleteFile(done.path);
    } catch (const AppError &e) {
        done.failure = {e.number(), e.descriptionText(), QString()};
    }
    return done;
}

bool RemoteOperations::EndsTheWork(long number)
{
    // Errors after which a deletion must not go on to another entry. Callers also check the
    // client's state, since a connection can end under another number.
    return number == FtpError::Aborted || number == FtpError::Closed || number == FtpError::ConnectionLost
           || number == FtpError::NotConnected || number == FtpError::Timeout;
}

bool RemoteOperations::DeleteRemoteTree(const QString &parent, QString &path, DeletionFailure *failure)
{
    return deleteTree(parent, path, failure);
}

// A refusal of the folder or entry at path, which stays (not the end of
// the work): it is the entry that resisted.
bool RemoteOperations::refused(const QString &path, const AppError &e, DeletionFailure *failure) const
{
    // The entry is named without its final "/", and only while the connection holds; otherwise no
    // single entry is to blame.
    if (!EndsTheWork(e.number()) && m_client->state() == FtpState::Connected)
        failure->entry = path.endsWith(QLatin1Char('/')) ? path.chopped(1) : path;
    return fail(failure, e.number(), e.descriptionText());
}

// Enters the folder first: one the server refuses is never walked.
bool RemoteOperations::listFolder(QString &path, QVector<WorkEntry> *entries, DeletionFailure *failure)
{
    QString wanted = path;
    // Entering here matters because list() swallows a refusal and lists the folder the client is
    // in, whose entries would then be handed over for deletion.
    try {
        if (ClientFolder(*m_client) != NormalizePath(wanted, true))
            m_client->setCurrentFolder(path);
    } catch (const AppError &e) {
        return refused(path, e, failure);
    }
    RemoteListing listed = list(path);
    // The normalised path replaces the caller's, and the comparison with ClientFolder below needs
    // that form.
    path = listed.folder;
    emit folderListed(listed);
    // list() reports no error of its own, so a connection lost during it shows only in the state.
    if (m_client->state() != FtpState::Connected)
        return fail(failure, FtpError::NotConnected, UserText::key(QStringLiteral("ftp29")));
    if (ClientFolder(*m_client) != path)
        return refused(path, AppError(FtpError::Protocol, UserText::key(QStringLiteral("ftp30"), {path})), failure);
    for (const RemoteEntry &e : std::as_const(listed.folders))
        entries->append({e.name, Kind::Folder, e.path});
    // Links are known only by the icon name that list() gives them; if that name changes there
    // without changing here, they would be passed on as files.
    for (const RemoteEntry &e : std::as_const(listed.others))
        entries->append({e.name, e.icon == QLatin1String("Link") ? Kind::Skip : Kind::File, e.path});
    return true;
}

// A refused file stays (and so will its folder); the end of the connection
// (a 421 included) ends the whole deletion.
bool RemoteOperations::deleteFile(const QString &path, DeletionFailure *failure)
{
    try {
        m_client->deleteFile(path);
    } catch (const AppError &e) {
        fail(failure, e.number(), e.descriptionText());
        // True after a mere refusal lets the deletion go on, with the failure already recorded.
        return !EndsTheWork(e.number()) && m_client->state() == FtpState::Connected;
    }
    return true;
}

bool RemoteOperations::removeFolder(const QString &parent, const QString &path, DeletionFailure *failure)
{
    // The client leaves for the parent first, so as not to stand in the folder being removed. If
    // only that move is refused, the removal is still tried and its own answer decides.
    try {
        m_client->setCurrentFolder(parent);
    } catch (const AppError &e) {
        if (EndsTheWork(e.number()) || m_client->state() != FtpState::Connected)
            return fail(failure, e.number(), e.descriptionText());
    }
    try {
        m_client->removeFolder(path);
    } catch (const AppError &e) {
        return refused(path, e, failure);
    }
    return true;
}
