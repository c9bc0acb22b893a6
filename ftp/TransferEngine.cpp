#include "TransferEngine.h"

#include "core/Globales.h"
#include "ftp/EntryRenames.h"
#include "ftp/FtpPaths.h"
#include "platform/FtpClient.h"

#include <QDir>
#include <QFileInfo>

#include <functional>

namespace {

// An entry met while walking a folder, on either side.
struct WalkEntry {
    QString name;
    bool folder = false;
    qint64 size = 0;
};

QVector<WalkEntry> LocalEntries(const QString &folder)
{
    QVector<WalkEntry> out;
    const QDir dir(folder);
    // Links to files are sent as files; a link to a folder could lead round in circles.
    for (const QFileInfo &fi : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name))
        out.append({fi.fileName(), false, fi.size()});
    for (const QFileInfo &fi : dir.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name))
        if (!fi.isSymLink())
            out.append({fi.fileName(), true, 0});
    return out;
}

// Failures of the client that it raises before it says anything to the
// server: they reach the log only through us.
bool SaidByNoOne(long number)
{
    return number == FtpError::InvalidArgument || number == FtpError::LocalFile || number == FtpError::NotConnected
           || number == FtpError::Busy;
}

} // namespace

// ------------------------------------------------------------ progress

void TransferProgress::set(qint64 value, qint64 max)
{
    m_max = max;
    m_value = value;
}

void TransferProgress::advance(int operation, qint64 offset, qint64 bytes)
{
    const qint64 total = offset + bytes;
    // An upload that reaches the maximum exactly stays there; a download grows it.
    const bool fits = operation == FtpOperation::PutFile ? m_max >= total : m_max > total;
    if (fits) {
        m_value = total;
    } else {
        m_value = m_max;
        m_max = total + total / 10;
    }
}

// ------------------------------------------------------------ engine

TransferEngine::TransferEngine(FtpClient *client, QObject *parent)
    : QObject(parent), m_client(client)
{
    connect(m_client, &FtpClient::progress, this, &TransferEngine::onClientProgress);
}

void TransferEngine::onClientProgress(int operation, int status, const QString &text, qint64 bytes)
{
    if (status != FtpStatus::Running || operation < FtpOperation::GetFile || operation > FtpOperation::PutFile)
        return;
    if (bytes <= 0 && !text.isEmpty())
        return;   // a command or reply of the transfer, not a byte count
    const qint64 offset = operation == FtpOperation::GetFile || operation == FtpOperation::PutFile ? m_offset : 0;
    m_progress.advance(operation, offset, bytes);
    emit progressChanged(m_progress.value(), m_progress.max());
    emit rate(FormatBytes(double(m_progress.value())));
}

void TransferEngine::setProgress(qint64 value, qint64 max)
{
    m_progress.set(value, max);
    emit progressChanged(value, max);
}

void TransferEngine::run(TransferDirection direction, const QVector<TransferItem> &items, const QString &targetFolder)
{
    beginRun(direction, targetFolder);
    for (const TransferItem &item : items) {
        if (m_stopped)
            break;
        if (item.isFolder)
            transferFolder(item);
        else
            transferFile(item);
        if (m_stopped)
            break;
        emit itemDone(item.index);
    }
    endRun();
}

void TransferEngine::beginRun(TransferDirection direction, const QString &targetFolder)
{
    m_direction = direction;
    m_running = true;
    m_target = targetFolder;
    NormalizePath(m_target, direction == TransferDirection::Store);
    // A cancelled connection dialog never passes the first item over.
    bSkipTransfer = false;
    iApplyToAll = 0;
    bTargetRenamed = false;
    bStoring = direction == TransferDirection::Store;
    if (direction == TransferDirection::Store)
        readTargetListing();
}

void TransferEngine::endRun()
{
    m_running = false;
    m_remoteTargets.clear();
    if (m_stopped)
        return;
    bSkipTransfer = false;
    setProgress(0, m_progress.max());
}

// The clash checks of an upload look at a fresh listing of the target.
void TransferEngine::readTargetListing()
{
    m_remoteTargets.clear();
    m_targetsListed = false;
    try {
        for (const FtpEntry &e : listRemote(m_target))
            m_remoteTargets.insert(e.name, e);
        m_targetsListed = true;
    } catch (const AppError &) {
        // Every target is then asked of the server by name.
    }
}

QVector<FtpEntry> TransferEngine::listRemote(const QString &folder)
{
    m_client->setCurrentFolder(folder);
    m_client->list();
    const FtpListing &listing = m_client->listing();
    if (listing.style == FtpListingStyle::Unknown)
        throw AppError(FtpError::Protocol,
                       UserText::key(QStringLiteral("ftp26"), {folder}) + UserText::lineBreak()
                           + UserText::outside(listing.failedText()));
    return listing.entries;
}

// The item state of the window's dialogs, for one queued entry.
void TransferEngine::setItem(const TransferItem &item, bool folder)
{
    const bool store = m_direction == TransferDirection::Store;
    QString source = item.folder;
    NormalizePath(source, !store);
    if (store) {
        sLocalFolder = source;
        sRemoteFolder = m_target;
    } else {
        sRemoteFolder = source;
        sLocalFolder = m_target;
    }
    sLocalName = item.name;
    sRemoteName = item.name;
    if (folder) {
        // A folder's own sizes, never the previous item's.
        lLocalSize = 0;
        lRemoteSize = 0;
    } else if (store) {
        GetLocalFileSize();
        lRemoteSize = 0;
    } else {
        lRemoteSize = item.size;
        lLocalSize = 0;
    }
}

// Whether the target of the item in hand exists, and its size (0 for a
// folder). An upload's target is looked up in the listing of the run, and
// asked of the server when that listing is missing or could hide it (a
// dot-file).
bool TransferEngine::targetExists(qint64 *size)
{
    *size = 0;
    if (m_direction == TransferDirection::Retrieve) {
        if (!LocalPathExists(sLocalFolder + sLocalName))
            return false;
        *size = GetLocalFileSize();
        return true;
    }
    const auto found = m_remoteTargets.constFind(sRemoteName);
    if (found != m_remoteTargets.constEnd()) {
        *size = found->type == QLatin1String("d") ? 0 : found->size;
        return true;
    }
    if (m_targetsListed && !sRemoteName.startsWith(QLatin1Char('.')))
        return false;
    try {
        const FtpProbe p = m_client->probe(sRemoteFolder, sRemoteName);
        if (p.presence != FtpProbe::Present)
            return false;
        *size = p.folder || p.size < 0 ? 0 : p.size;
        return true;
    } catch (const AppError &) {
        return false;   // the transfer that follows reports what is wrong
    }
}

ClashQuestion TransferEngine::question(bool folder) const
{
    ClashQuestion q;
    q.storing = m_direction == TransferDirection::Store;
    q.folder = folder;
    q.localFolder = sLocalFolder;
    q.localName = sLocalName;
    q.localSize = lLocalSize;
    q.remoteFolder = sRemoteFolder;
    q.remoteName = sRemoteName;
    q.remoteSize = lRemoteSize;
    if (folder)
        q.resumeOffered = m_type == 1 && (q.storing || m_serverCanResume);
    else
        q.resumeOffered = q.storing ? resumable(lRemoteSize, lLocalSize) : resumable(lLocalSize, lRemoteSize);
    return q;
}

bool TransferEngine::resumable(qint64 targetSize, qint64 sourceSize) const
{
    // A resumed ASCII transfer would corrupt the file.
    return m_type == 1 && targetSize < sourceSize && (m_direction == TransferDirection::Store || m_serverCanResume);
}

// Asks about a clash unless "All" is in force, and leaves the answer in the
// flags: bSkipTransfer (pass the item over), bOverwriteChosen (Overwrite,
// else Resume), bTargetRenamed (the target now bears another name),
// iApplyToAll. A new name that cannot be given brings the question back.
void TransferEngine::decide(const ClashQuestion &q)
{
    if (iApplyToAll == 1 && !bTargetRenamed)
        return;
    for (;;) {
        // Stopped meanwhile (in the rename of the target too): no question more.
        if (m_stopped)
            return;
        bSkipTransfer = true;
        bTargetRenamed = false;
        iApplyToAll = 0;
        const ClashReply reply = m_questions ? m_questions->askClash(q) : ClashReply();
        if (m_stopped)
            return;
        iApplyToAll = reply.all ? 1 : 0;
        switch (reply.answer) {
        case ClashAnswer::Overwrite:
            bSkipTransfer = false;
            bOverwriteChosen = true;
            return;
        case ClashAnswer::Resume:
            bSkipTransfer = false;
            bOverwriteChosen = false;
            return;
        case ClashAnswer::Skip:
            return;
        case ClashAnswer::Rename:
            break;
        }
        bTargetRenamed = true;
        const std::optional<QString> name = m_questions->askNewName(q);
        if (m_stopped || !name)
            return;
        bSkipTransfer = false;
        const UserText why = renameTarget(*name);
        if (why.isEmpty())
            return;
        emit logLine(why + UserText::lineBreak());
    }
}

// Gives the existing target of the item another name in its folder; "" when
// done, else why not.
UserText TransferEngine::renameTarget(const QString &newName)
{
    const bool store = m_direction == TransferDirection::Store;
    const QString folder = store ? sRemoteFolder : sLocalFolder;
    const QString name = store ? sRemoteName : sLocalName;
    if (newName == name)
        return UserText::key(QStringLiteral("ftp36"), {folder + name});
    if (!store)
        return RenameOnDisk(folder, name, newName);
    const UserText why = RenameOnServer(*m_client, folder, name, newName);
    readTargetListing();
    return why;
}

void TransferEngine::sendFile(const QString &localPath, const QString &remotePath, qint64 offset)
{
    m_offset = offset;
    m_client->setTransferType(m_type);
    if (m_direction == TransferDirection::Store) {
        m_client->setStoreMode(offset > 0 ? 2 : 0);
        m_client->putFile(remotePath, localPath, offset);
    } else {
        m_client->getFile(remotePath, localPath, offset);
    }
}

// The length of the local file of the item (sLocalFolder, sLocalName) into
// lLocalSize: 0 when there is no file of that name.
qint64 TransferEngine::GetLocalFileSize()
{
    const QFileInfo fi(sLocalFolder + sLocalName);
    lLocalSize = fi.isFile() ? fi.size() : 0;
    return lLocalSize;
}

// After each item the skip flag stays set only while "All" holds it.
void TransferEngine::ResetSkipFlag()
{
    if (!(iApplyToAll == 1 && bSkipTransfer))
        bSkipTransfer = false;
}

void TransferEngine::writeRecord(bool ok, bool folder, const TransferItem &item)
{
    const bool store = m_direction == TransferDirection::Store;
    TransferRecord line;
    line.status = store ? (ok ? QStringLiteral("Upload") : QStringLiteral("Upload Denied"))
                        : (ok ? QStringLiteral("Download") : QStringLiteral("Error"));
    line.local = sLocalFolder + sLocalName;
    line.size = folder ? QString() : item.sizeText;
    line.direction = store ? QStringLiteral("-->") : QStringLiteral("<--");
    line.remote = sRemoteFolder + sRemoteName;
    line.host = m_host;
    emit record(line);
}

// The first steps of every item: its state, a name that may not reach the
// disk, the clash and its question. False when the item ends there (refused
// or the work stopped); *clash tells whether the target exists and
// *existing its size.
bool TransferEngine::prepareItem(const TransferItem &item, bool folder, bool *clash, qint64 *existing)
{
    if (item.folder.isEmpty() || m_stopped)
        return false;
    const bool store = m_direction == TransferDirection::Store;
    setItem(item, folder);
    if (!store && !IsSafeFtpName(sLocalName)) {
        emit logLine(UserText::key(QStringLiteral("ftp39"), {sLocalName}) + UserText::lineBreak());
        ResetSkipFlag();
        return false;
    }
    *existing = 0;
    *clash = !bSkipTransfer && targetExists(existing);
    if (!folder)
        (store ? lRemoteSize : lLocalSize) = *existing;
    if (*clash)
        decide(question(folder));
    return !m_stopped;
}

// Runs the transfer of the item between its labels; false when it failed.
bool TransferEngine::attempt(const QString &label, const QString &size, const std::function<void()> &work)
{
    emit labels(label, size);
    bool ok = true;
    try {
        work();
    } catch (const AppError &e) {
        ok = false;
        if (SaidByNoOne(e.number()))
            emit logLine(e.descriptionText() + UserText::lineBreak());
    }
    emit labels(QString(), QString());
    return ok;
}

void TransferEngine::transferFile(const TransferItem &item)
{
    bool clash = false;
    qint64 existing = 0;
    if (!prepareItem(item, false, &clash, &existing))
        return;
    const bool store = m_direction == TransferDirection::Store;
    const qint64 source = store ? lLocalSize : lRemoteSize;
    qint64 offset = 0;
    bool passOver = false;
    if (clash && !bSkipTransfer && !bTargetRenamed && !bOverwriteChosen) {
        if (resumable(existing, source)) {
            offset = existing;
        } else {
            emit logLine(UserText::key(QStringLiteral("ftp38"), {store ? sRemoteFolder + sRemoteName : sLocalFolder + sLocalName})
                         + UserText::lineBreak());
            passOver = true;
        }
    }
    if (!bSkipTransfer) {
        setProgress(offset, source > 0 ? source : m_progress.max());
        if (!passOver) {
            const bool ok = attempt(QStringLiteral("File:") + item.name, item.sizeText, [&] {
                sendFile(sLocalFolder + sLocalName, sRemoteFolder + sRemoteName, offset);
            });
            if (m_stopped)
                return;
            writeRecord(ok, false, item);
        }
    }
    setProgress(0, m_progress.max());
    ResetSkipFlag();
}

void TransferEngine::transferFolder(const TransferItem &item)
{
    bool clash = false;
    qint64 unused = 0;
    if (!prepareItem(item, true, &clash, &unused))
        return;
    FolderMode mode = FolderMode::Whole;
    if (clash && !bTargetRenamed)
        mode = bOverwriteChosen ? FolderMode::Overwrite : FolderMode::Resume;
    if (!bSkipTransfer) {
        const bool store = m_direction == TransferDirection::Store;
        const QString local = sLocalFolder + sLocalName;
        const QString remote = sRemoteFolder + sRemoteName;
        const bool ok = attempt(QStringLiteral("Folder:") + item.name, QString(), [&] {
            if (mode == FolderMode::Whole)
                makeTargetFolder(store ? remote : local);
            walk(store ? local : remote, store ? remote : local, mode);
        });
        if (m_stopped)
            return;
        writeRecord(ok, true, item);
    }
    ResetSkipFlag();
}

// Makes a folder on the target side. A server's refusal is not reported by
// itself: the first file sent into the folder reports it, as the end of
// the connection does at once.
void TransferEngine::makeTargetFolder(const QString &path)
{
    if (m_direction == TransferDirection::Retrieve) {
        EnsureLocalFolder(path);
        return;
    }
    try {
        m_client->makeFolder(path);
    } catch (const AppError &) {
        if (m_client->state() != FtpState::Connected)
            throw;
    }
}

// Creates the local folder unless something of that name is there; one
// that cannot be made ends the item.
void TransferEngine::EnsureLocalFolder(const QString &path)
{
    if (!LocalPathExists(path) && !QDir().mkdir(path))
        throw AppError(FtpError::LocalFile, UserText::key(QStringLiteral("ftp27"), {path}));
}

// Copies the content of the folder `source` into the existing folder
// `target`, sub-folders after the files, each in the same way. The first
// failure ends the walk. In Whole mode the target is new and nothing in it
// is looked at.
void TransferEngine::walk(const QString &source, const QString &target, FolderMode mode)
{
    const bool store = m_direction == TransferDirection::Store;
    const auto remoteEntries = [this](const QString &folder) {
        QVector<WalkEntry> out;
        for (const FtpEntry &e : listRemote(folder)) {
            if (e.type.compare(QLatin1String("l"), Qt::CaseInsensitive) == 0)
                continue;   // links on the server are not followed
            out.append({e.name, e.type == QLatin1String("d"), e.size});
        }
        return out;
    };
    const QVector<WalkEntry> from = store ? LocalEntries(source) : remoteEntries(source);
    QHash<QString, WalkEntry> there;
    if (mode != FolderMode::Whole)
        for (const WalkEntry &e : store ? remoteEntries(target) : LocalEntries(target))
            there.insert(e.name, e);
    const QString sourceBase = source + QLatin1Char('/');
    const QString targetBase = target + QLatin1Char('/');
    for (const WalkEntry &e : from) {
        if (e.folder)
            continue;
        if (m_stopped)
            throw AppError(FtpError::Closed, UserText::key(QStringLiteral("ftp18")));
        qint64 offset = 0;
        const auto found = there.constFind(e.name);
        if (found != there.constEnd() && mode == FolderMode::Resume) {
            if (!resumable(found->size, e.size)) {
                emit logLine(UserText::key(QStringLiteral("ftp38"), {targetBase + e.name}) + UserText::lineBreak());
                continue;
            }
            offset = found->size;
        }
        setProgress(offset, e.size > 0 ? e.size : m_progress.max());
        const QString local = (store ? sourceBase : targetBase) + e.name;
        const QString remote = (store ? targetBase : sourceBase) + e.name;
        sendFile(local, remote, offset);
    }
    for (const WalkEntry &e : from) {
        if (!e.folder)
            continue;
        if (m_stopped)
            throw AppError(FtpError::Closed, UserText::key(QStringLiteral("ftp18")));
        const QString sub = targetBase + e.name;
        const bool exists = there.contains(e.name);
        if (!exists)
            makeTargetFolder(sub);
        walk(sourceBase + e.name, sub, exists ? mode : FolderMode::Whole);
    }
}
