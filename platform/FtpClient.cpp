#include "FtpClient.h"
#include "FtpText.h"
#include "NestedWait.h"

#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <cctype>
#include <utility>

#ifdef Q_OS_LINUX
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#endif

namespace {

constexpr qint64 kChunk = 256 * 1024;          // bytes read from a local file at a time
constexpr qint64 kMaxQueued = 1024 * 1024;     // upload bytes left in the socket before we wait
constexpr int kMaxReplyBytes = 1024 * 1024;    // a reply longer than this is not FTP
constexpr int kAbortGrace = 1000;              // ms a second reply to an ABOR may take
constexpr int kDeliveryLook = 100;             // ms between two looks at what an upload's server took
// Download bytes taken at a time, and the most a data socket holds for us
// before it stops reading from the system (which then holds back the server).
// One buffer of this size (m_readBuffer) takes every chunk of every transfer.
constexpr qint64 kDataRead = 1024 * 1024;

const QString kCrLf = QStringLiteral("\r\n");

bool HasLineBreak(const QString &s)
{
    return s.contains(QLatin1Char('\r')) || s.contains(QLatin1Char('\n')) || s.contains(QChar(0));
}

// Names, paths, user names and passwords go into command lines: a line break
// in them would end the command and start another one.
void CheckArgument(const QString &s)
{
    if (HasLineBreak(s))
        throw AppError(FtpError::InvalidArgument,
                       UserText::key(QStringLiteral("ftp1")));
}

QString JoinRemote(const QString &folder, const QString &name)
{
    if (folder.isEmpty())
        return name;
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// "folder/*" (or "folder\*" for a local mask), possibly in double quotes
// (blanks around them aside); a mask without them keeps its blanks, which
// a folder's name may end with.
// The last part is a wildcard pattern when it holds "*" or "?"; otherwise
// the whole mask is the folder and every entry is taken.
void SplitMask(QString mask, bool local, QString *folder, QString *pattern)
{
    const QString quoted = mask.trimmed();
    if (quoted.size() >= 2 && quoted.startsWith(QLatin1Char('"')) && quoted.endsWith(QLatin1Char('"')))
        mask = quoted.mid(1, quoted.size() - 2);
    int cut = mask.lastIndexOf(QLatin1Char('/'));
    if (local)
        cut = qMax(cut, int(mask.lastIndexOf(QLatin1Char('\\'))));
    const QString last = mask.mid(cut + 1);
    if (last.contains(QLatin1Char('*')) || last.contains(QLatin1Char('?'))) {
        *pattern = last;
        *folder = cut < 0 ? QString() : mask.left(cut);
        if (folder->isEmpty() && cut == 0)
            *folder = QStringLiteral("/");
    } else {
        *pattern = QStringLiteral("*");
        *folder = mask;
    }
}

bool MatchesPattern(const QString &name, const QString &pattern)
{
    if (pattern == QLatin1String("*"))
        return true;
    const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(pattern));
    return re.match(name).hasMatch();
}

// Bytes given to an upload's data socket that its server has not taken yet:
// those in the socket's own buffer and, where the system tells them, those
// in the system's (sent but not acknowledged, or not sent yet).
qint64 QueuedForServer(QTcpSocket *socket)
{
    qint64 queued = socket->bytesToWrite();
#ifdef Q_OS_LINUX
    const qintptr descriptor = socket->socketDescriptor();
    int inSystem = 0;
    if (descriptor >= 0 && ::ioctl(int(descriptor), SIOCOUTQ, &inSystem) == 0 && inSystem > 0)
        queued += inSystem;
#endif
    return queued;
}

// Ends an upload's data once the socket has handed all of it to the system:
// the server then reads the end of the file after the rest. Where the
// system's queue can be read, only the sending side is closed, so that the
// queue stays readable until the server answers. False while the socket
// still holds bytes (call again when it has written more).
bool EndUploadData(QTcpSocket *socket)
{
#ifdef Q_OS_LINUX
    if (socket->bytesToWrite() > 0)
        return false;
    const qintptr descriptor = socket->socketDescriptor();
    if (descriptor >= 0 && ::shutdown(int(descriptor), SHUT_WR) == 0)
        return true;
#endif
    socket->disconnectFromHost();
    return true;
}

QHostAddress Plain(QHostAddress a)
{
    bool ok = false;
    const quint32 v4 = a.toIPv4Address(&ok);
    if (ok)
        return QHostAddress(v4);
    a.setScopeId(QString());
    return a;
}

} // namespace

FtpClient::FtpClient(QObject *parent)
    : QObject(parent), m_control(new QTcpSocket(this))
{
    connect(m_control, &QTcpSocket::readyRead, this, &FtpClient::onControlReadyRead);
    connect(m_control, &QTcpSocket::disconnected, this, &FtpClient::onControlDisconnected);
    connect(m_control, &QTcpSocket::connected, this, &FtpClient::onActivity);
    connect(m_control, &QTcpSocket::bytesWritten, this, &FtpClient::onActivity);
    connect(m_control, &QTcpSocket::errorOccurred, this, [this] { wake(); });
    m_activity.start();
}

FtpClient::~FtpClient()
{
    m_control->disconnect(this);
    closeData();
    m_control->abort();
}

// A deleteLater() from a handler that runs inside a call would be carried out
// by the call's own event loop, under the call's feet: end the call instead,
// and go once it has returned.
bool FtpClient::event(QEvent *event)
{
    if (event->type() == QEvent::DeferredDelete && m_busy) {
        close();
        deleteLater();
        return true;
    }
    return QObject::event(event);
}

// ------------------------------------------------------------ properties

void FtpClient::setTransferType(int type)
{
    if (type < 0 || type > 2)
        throw AppError(FtpError::InvalidArgument, UserText::key(QStringLiteral("ftp2"), {QString::number(type)}));
    m_transferType = type;
}

void FtpClient::setStoreMode(int mode)
{
    if (mode != 0 && mode != 2)
        throw AppError(FtpError::InvalidArgument, UserText::key(QStringLiteral("ftp3"), {QString::number(mode)}));
    m_storeMode = mode;
}

void FtpClient::setCurrentFolder(const QString &folder)
{
    CheckArgument(folder);
    requireIdle();
    requireConnected();
    if (folder.isEmpty())
        throw AppError(FtpError::InvalidArgument, UserText::key(QStringLiteral("ftp4")));
    run(FtpOperation::ChangeFolder, [&] { changeFolder(folder); });
}

// ------------------------------------------------------------ methods

void FtpClient::logIn(const QString &host, const QString &user, const QString &password,
                      const QString &account, int port)
{
    CheckArgument(host);
    CheckArgument(user);
    CheckArgument(password);
    CheckArgument(account);
    requireIdle();
    if (host.trimmed().isEmpty())
        throw AppError(FtpError::InvalidArgument, UserText::key(QStringLiteral("ftp5")));
    if (port < 1 || port > 65535)
        throw AppError(FtpError::InvalidArgument, UserText::key(QStringLiteral("ftp6"), {QString::number(port)}));
    if (m_state != FtpState::Closed || m_control->state() != QAbstractSocket::UnconnectedState)
        close();

    run(FtpOperation::Login, [&] {
        m_restartSupported = false;
        m_epsvRefused = false;
        m_eprtRefused = false;
        m_mlstRefused = false;
        m_closedByServer = false;
        m_serverType = -1;
        m_currentFolder.clear();
        m_inbox.clear();
        m_pending = 0;
        m_resync = false;
        m_dropSeen = false;
        m_started = true;
        try {
            setState(FtpState::Connecting);
            checkCancel();
            m_activity.restart();
            m_control->connectToHost(host.trimmed(), quint16(port));
            waitFor([&] {
                if (m_control->state() == QAbstractSocket::ConnectedState)
                    return true;
                if (m_control->state() == QAbstractSocket::UnconnectedState)
                    fail(FtpError::ConnectFailed,
                         UserText::key(QStringLiteral("ftp7"), {host.trimmed(), m_control->errorString()}),
                         true);
                return false;
            });
            m_control->setSocketOption(QAbstractSocket::LowDelayOption, 1);

            ++m_pending;   // the greeting
            Reply r = readReply();
            while (r.preliminary()) {   // 120: ready in a few minutes
                note(r);
                r = readReply();
            }
            if (r.code != 220)
                refuse(r);
            note(r);

            r = command(QStringLiteral("USER ") + user);
            if (r.code == 331) {
                note(r);
                r = command(QStringLiteral("PASS ") + password, QStringLiteral("PASS ****"));
            }
            if (r.code == 332 && !account.isEmpty()) {
                note(r);
                r = command(QStringLiteral("ACCT ") + account, QStringLiteral("ACCT ****"));
            }
            if (r.code != 230 && r.code != 202)
                refuse(r);
            note(r);

            // REST STREAM in FEAT (RFC 3659); servers without FEAT are asked
            // with a harmless REST 0, in binary type since some refuse
            // restarts of ASCII transfers.
            r = command(QStringLiteral("FEAT"));
            if (r.code == 211) {
                m_mlstRefused = true;   // unless the list names it
                for (int i = 1; i + 1 < r.lines.size(); ++i) {
                    const QString feature = r.lines[i].trimmed().toUpper();
                    if (feature == QLatin1String("REST") || feature.startsWith(QLatin1String("REST ")))
                        m_restartSupported = true;
                    if (feature == QLatin1String("MLST") || feature.startsWith(QLatin1String("MLST ")))
                        m_mlstRefused = false;
                }
                note(r);
            } else {
                note(r);
                r = command(QStringLiteral("TYPE I"));
                note(r);
                if (r.positive())
                    m_serverType = 1;
                r = command(QStringLiteral("REST 0"));
                m_restartSupported = (r.code == 350);
                note(r);
            }
            hold(readPwd());
            setState(FtpState::Connected);
            checkCancel();
        } catch (...) {
            if (m_state != FtpState::Connected)
                dropConnection();
            throw;
        }
    });
}

void FtpClient::logOut()
{
    requireIdle();
    requireConnected();
    run(FtpOperation::Logout, [&] {
        setState(FtpState::Disconnecting);
        Reply r;
        try {
            r = command(QStringLiteral("QUIT"));
        } catch (...) {
            dropConnection();
            throw;
        }
        m_control->disconnectFromHost();
        dropConnection();
        if (!r.positive())
            refuse(r);
        hold(r);
    });
}

void FtpClient::close()
{
    if (m_busy)
        m_cancel = Cancel::Closed;
    dropConnection();
    wake();
}

void FtpClient::abort()
{
    if (!m_busy || m_cancel != Cancel::None)
        return;
    m_cancel = Cancel::Aborted;
    wake();
}

void FtpClient::parentFolder()
{
    requireIdle();
    requireConnected();
    run(FtpOperation::ParentFolder, [&] {
        const Reply r = command(QStringLiteral("CDUP"));
        if (!r.positive())
            refuse(r);
        note(r);
        hold(readPwd());
    });
}

void FtpClient::list()
{
    requireIdle();
    requireConnected();
    // A failed listing leaves nothing behind that could be taken for the
    // content of the folder asked for.
    m_listing = FtpListing();
    run(FtpOperation::List, [&] {
        FtpListing listing;
        hold(listHere(&listing));
        m_listing = listing;
    });
}

void FtpClient::makeFolder(const QString &name)
{
    runNameCommand(FtpOperation::MakeFolder, QStringLiteral("MKD"), name);
}

void FtpClient::removeFolder(const QString &name)
{
    runNameCommand(FtpOperation::RemoveFolder, QStringLiteral("RMD"), name);
}

void FtpClient::deleteFile(const QString &name)
{
    runNameCommand(FtpOperation::DeleteFile, QStringLiteral("DELE"), name);
}

void FtpClient::runNameCommand(int operation, const QString &verb, const QString &name)
{
    CheckArgument(name);
    requireIdle();
    requireConnected();
    run(operation, [&] {
        const Reply r = command(verb + QLatin1Char(' ') + name);
        if (!r.positive())
            refuse(r);
        hold(r);
    });
}

void FtpClient::rename(const QString &oldName, const QString &newName)
{
    CheckArgument(oldName);
    CheckArgument(newName);
    requireIdle();
    requireConnected();
    run(FtpOperation::Rename, [&] {
        Reply r = command(QStringLiteral("RNFR ") + oldName);
        if (r.code != 350)
            refuse(r);
        note(r);
        r = command(QStringLiteral("RNTO ") + newName);
        if (!r.positive())
            refuse(r);
        hold(r);
    });
}

void FtpClient::getFile(const QString &remotePath, const QString &localPath, qint64 restartOffset)
{
    CheckArgument(remotePath);
    requireIdle();
    requireConnected();
    if (remotePath.isEmpty() || localPath.isEmpty() || restartOffset < 0)
        throw AppError(FtpError::InvalidArgument, UserText::key(QStringLiteral("ftp8")));
    if (restartOffset > 0) {
        const QFileInfo fi(localPath);
        if (!fi.isFile() || fi.size() < restartOffset)
            throw AppError(FtpError::LocalFile,
                           UserText::key(QStringLiteral("ftp9"), {localPath}));
    }
    run(FtpOperation::GetFile, [&] {
        getOne(remotePath, localPath, restartOffset);
    });
}

void FtpClient::putFile(const QString &remotePath, const QString &localPath, qint64 restartOffset)
{
    CheckArgument(remotePath);
    requireIdle();
    requireConnected();
    if (remotePath.isEmpty() || localPath.isEmpty() || restartOffset < 0)
        throw AppError(FtpError::InvalidArgument, UserText::key(QStringLiteral("ftp8")));
    if (!QFileInfo(localPath).isFile())
        throw AppError(FtpError::LocalFile, UserText::key(QStringLiteral("ftp10"), {localPath}));
    const bool resume = m_storeMode == 2 && restartOffset > 0;
    if (resume && QFileInfo(localPath).size() < restartOffset)
        throw AppError(FtpError::InvalidArgument,
                       UserText::key(QStringLiteral("ftp11"), {localPath}));
    run(FtpOperation::PutFile, [&] {
        putOne(remotePath, localPath, restartOffset, resume);
    });
}

void FtpClient::getFiles(const QString &remoteMask, const QString &localFolder)
{
    CheckArgument(remoteMask);
    requireIdle();
    requireConnected();
    QString folder, pattern;
    SplitMask(remoteMask, false, &folder, &pattern);
    if (!QFileInfo(localFolder).isDir())
        throw AppError(FtpError::LocalFile, UserText::key(QStringLiteral("ftp12"), {localFolder}));
    run(FtpOperation::GetFiles, [&] {
        const QString start = m_currentFolder;
        try {
            getTree(folder.isEmpty() ? start : folder, localFolder, pattern);
            changeFolder(start);
        } catch (const AppError &) {
            // Back where the caller was, when the connection still allows it.
            if (m_cancel == Cancel::None && m_state == FtpState::Connected) {
                try {
                    abortTransfer();
                    settle();
                    changeFolder(start);
                } catch (const AppError &) {
                }
            }
            throw;
        }
    });
}

void FtpClient::putFiles(const QString &localMask, const QString &remoteFolder)
{
    CheckArgument(remoteFolder);
    requireIdle();
    requireConnected();
    QString folder, pattern;
    SplitMask(localMask, true, &folder, &pattern);
    if (folder.isEmpty())
        folder = QStringLiteral(".");
    if (!QFileInfo(folder).isDir())
        throw AppError(FtpError::LocalFile, UserText::key(QStringLiteral("ftp12"), {folder}));
    run(FtpOperation::PutFiles, [&] {
        putTree(folder, remoteFolder, pattern);
    });
}

FtpProbe FtpClient::probe(const QString &folder, const QString &name, const QString &sibling)
{
    CheckArgument(folder);
    CheckArgument(name);
    requireIdle();
    requireConnected();
    if (name.isEmpty())
        throw AppError(FtpError::InvalidArgument, UserText::key(QStringLiteral("ftp31")));
    FtpProbe result;
    run(FtpOperation::Probe, [&] { result = probeHere(folder, name, sibling); });
    return result;
}

// ------------------------------------------------------------ call frame

void FtpClient::requireIdle() const
{
    if (m_busy)
        throw AppError(FtpError::Busy, UserText::key(QStringLiteral("ftp13")));
}

void FtpClient::requireConnected() const
{
    if (m_state != FtpState::Connected)
        throw AppError(FtpError::NotConnected, UserText::key(QStringLiteral("ftp14")));
}

void FtpClient::run(int operation, const std::function<void()> &body)
{
    requireIdle();
    // Whatever the call's events and waits let run meanwhile is above it.
    const NestedWait nested;
    m_busy = true;
    m_operation = operation;
    m_started = false;
    m_cancel = Cancel::None;
    m_bytes = 0;
    m_held = Reply();
    // The time-out counts while a reply is awaited: an idle connection is
    // not a silent server.
    m_activity.restart();
    try {
        if (m_state == FtpState::Connected)
            settle();
        body();
    } catch (const AppError &e) {
        if (m_inTransfer && m_state == FtpState::Connected)
            abortTransfer();
        closeData();
        m_inTransfer = false;
        m_busy = false;
        m_operation = 0;
        closeIfDropped();
        if (!m_held.lines.isEmpty())
            emit progress(operation, FtpStatus::Running, m_held.text() + kCrLf, m_bytes);
        if (m_started)
            emit progress(operation, FtpStatus::Failed, e.description() + kCrLf, m_bytes);
        throw;
    } catch (...) {
        closeData();
        m_inTransfer = false;
        m_busy = false;
        m_operation = 0;
        throw;
    }
    closeData();
    m_busy = false;
    m_operation = 0;
    closeIfDropped();
    emit progress(operation, FtpStatus::Done, m_held.lines.isEmpty() ? QString() : m_held.text() + kCrLf, m_bytes);
}

// ------------------------------------------------------------ control connection

void FtpClient::sendCommand(const QString &command, const QString &shown)
{
    CheckArgument(command);
    checkCancel();
    checkAlive();
    m_control->write(command.toUtf8() + "\r\n");
    // The server's silence counts from the moment it was asked something.
    m_activity.restart();
    m_started = true;
    ++m_pending;
    emit progress(m_operation, FtpStatus::Running, (shown.isEmpty() ? command : shown) + kCrLf, m_bytes);
    checkCancel();
}

FtpClient::Reply FtpClient::readReply()
{
    Reply r;
    waitFor([&] { return takeReply(&r); });
    return r;
}

// Takes one whole reply from the bytes received, single- or multi-line
// ("123-first line" ... "123 last line", RFC 959 4.2).
bool FtpClient::takeReply(Reply *reply)
{
    int pos = 0;
    QByteArray code;
    QStringList lines;
    for (;;) {
        const int nl = m_inbox.indexOf('\n', pos);
        if (nl < 0) {
            if (m_inbox.size() > kMaxReplyBytes)
                fail(FtpError::Protocol, UserText::key(QStringLiteral("ftp15")), true);
            return false;
        }
        QByteArray raw = m_inbox.mid(pos, nl - pos);
        pos = nl + 1;
        if (raw.endsWith('\r'))
            raw.chop(1);
        bool last = false;
        if (code.isEmpty()) {
            const bool digits = raw.size() >= 3 && std::isdigit(uchar(raw[0])) && std::isdigit(uchar(raw[1]))
                                && std::isdigit(uchar(raw[2]));
            if (!digits || (raw.size() > 3 && raw[3] != ' ' && raw[3] != '-')) {
                m_inbox.remove(0, pos);
                fail(FtpError::Protocol,
                     UserText::key(QStringLiteral("ftp16"), {QString::fromUtf8(raw)}), true);
            }
            code = raw.left(3);
            last = raw.size() == 3 || raw[3] == ' ';
        } else {
            last = raw.startsWith(code) && (raw.size() == 3 || raw[3] == ' ');
        }
        lines << QString::fromUtf8(raw);
        if (last)
            break;
    }
    m_inbox.remove(0, pos);
    reply->code = code.toInt();
    reply->lines = lines;
    if (!reply->preliminary() && m_pending > 0)
        --m_pending;
    return true;
}

FtpClient::Reply FtpClient::command(const QString &line, const QString &shown)
{
    sendCommand(line, shown);
    Reply r = readReply();
    while (r.preliminary()) {
        note(r);
        r = readReply();
    }
    return r;
}

void FtpClient::note(const Reply &reply)
{
    emit progress(m_operation, FtpStatus::Running, reply.text() + kCrLf, m_bytes);
    checkCancel();
}

// The final reply of a step: it closes the call's events as Done unless a
// later step brings a newer one, in which case it is shown as Running.
void FtpClient::hold(const Reply &reply)
{
    if (!m_held.lines.isEmpty())
        emit progress(m_operation, FtpStatus::Running, m_held.text() + kCrLf, m_bytes);
    m_held = reply;
    checkCancel();
}

void FtpClient::refuse(const Reply &reply)
{
    // 421: the server is closing the control connection (RFC 959, 4.2).
    if (reply.code == 421) {
        m_closedByServer = true;
        dropConnection();
    }
    throw AppError(reply.code, UserText::outside(reply.text()));
}

// The server hung up while a call ran (the drop is only seen between calls
// otherwise): the connection is over, and the window must hear of it.
void FtpClient::closeIfDropped()
{
    if (m_state != FtpState::Closed
        && (m_dropSeen || m_control->state() == QAbstractSocket::UnconnectedState)) {
        m_closedByServer = true;
        dropConnection();
    }
}

// Reads the replies still owed for an aborted call, and any reply the
// server sent on its own, so that the next reply answers the next command.
//
// After an ABOR the server owes the transfer command's final reply and the
// ABOR's (426 then 226, or 226 then 225); some send only one of them. Once
// the first is in, a second one follows at once or not at all: when none
// comes within a moment, a NOOP (sent only now, the ABOR being answered)
// marks the end, and everything up to its 200 is read.
void FtpClient::settle()
{
    if (m_resync) {
        m_resync = false;
        Reply r = readReply();
        note(r);
        while (r.preliminary()) {
            r = readReply();
            note(r);
        }
        while (m_pending > 0) {
            if (!waitForReply(&r, kAbortGrace)) {
                sendCommand(QStringLiteral("NOOP"));
                do {
                    r = readReply();
                    note(r);
                } while (r.code != 200);
                break;
            }
            note(r);
        }
        m_pending = 0;
    }
    while (m_pending > 0)
        note(readReply());
    Reply r;
    while (takeReply(&r))
        note(r);
}

// A reply that comes within `milliseconds`; false when none does.
bool FtpClient::waitForReply(Reply *reply, int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        checkCancel();
        if (takeReply(reply))
            return true;
        checkAlive();
        const qint64 left = milliseconds - clock.elapsed();
        if (left <= 0)
            return false;
        pump(int(left));
    }
}

void FtpClient::waitFor(const std::function<bool()> &done)
{
    for (;;) {
        checkCancel();
        if (done())
            return;
        checkAlive();
        pump();
    }
}

// Runs the event loop until a socket has news, the time-out runs out, or
// abort()/close() is called from a window handler.
void FtpClient::pump(int atMost)
{
    int wait = atMost;
    if (m_timeout > 0) {
        const qint64 left = m_timeout - m_activity.elapsed();
        if (left <= 0)
            fail(FtpError::Timeout, UserText::key(QStringLiteral("ftp17")), true);
        wait = wait < 0 ? int(left) : qMin(wait, int(left));
    }
    QEventLoop loop;
    QEventLoop *outer = m_loop;
    m_loop = &loop;
    QTimer timer;
    if (wait >= 0) {
        timer.setSingleShot(true);
        connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(wait + 1);
    }
    loop.exec();
    m_loop = outer;
}

void FtpClient::checkCancel()
{
    if (m_cancel == Cancel::None)
        return;
    if (m_cancel == Cancel::Closed)
        throw AppError(FtpError::Closed, UserText::key(QStringLiteral("ftp18")));
    // Aborted. Logging in or out cannot be stopped half-way: drop the connection.
    if (m_state != FtpState::Connected)
        dropConnection();
    else
        abortTransfer();
    throw AppError(FtpError::Aborted, UserText::key(QStringLiteral("ftp19")));
}

void FtpClient::checkAlive()
{
    if (m_dropSeen || m_control->state() == QAbstractSocket::UnconnectedState) {
        if (m_state != FtpState::Closed && m_state != FtpState::Connecting)
            m_closedByServer = true;
        fail(FtpError::ConnectionLost, UserText::key(QStringLiteral("ftp20")), true);
    }
}

void FtpClient::fail(long number, const UserText &description, bool drop)
{
    if (drop)
        dropConnection();
    throw AppError(number, description);
}

void FtpClient::dropConnection()
{
    closeData();
    m_inTransfer = false;
    m_control->abort();
    m_inbox.clear();
    m_pending = 0;
    m_resync = false;
    m_serverType = -1;
    m_currentFolder.clear();
    setState(FtpState::Closed);
}

void FtpClient::setState(int state)
{
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged();
}

void FtpClient::onControlReadyRead()
{
    m_inbox += m_control->readAll();
    // The server took an upload's command (a preliminary reply comes
    // first): its bytes may go, even before the call's loop reads the reply.
    if (m_flow && m_inTransfer && !m_sendAllowed && m_inbox.size() >= 4 && m_inbox[0] == '1'
        && std::isdigit(uchar(m_inbox[1])) && std::isdigit(uchar(m_inbox[2]))
        && (m_inbox[3] == ' ' || m_inbox[3] == '-')) {
        m_sendAllowed = true;
        flowData();
    }
    onActivity();
}

void FtpClient::onControlDisconnected()
{
    if (m_control->isOpen())
        m_inbox += m_control->readAll();
    m_dropSeen = true;
    wake();
    if (!m_busy) {
        // Between calls: tell the window, but not from inside the socket's signal.
        QMetaObject::invokeMethod(this, [this] {
            if (!m_busy && m_dropSeen && m_state != FtpState::Closed
                && m_control->state() == QAbstractSocket::UnconnectedState) {
                m_closedByServer = true;
                dropConnection();
            }
        }, Qt::QueuedConnection);
    }
}

void FtpClient::onActivity()
{
    m_activity.restart();
    wake();
}

void FtpClient::wake()
{
    if (m_loop)
        m_loop->quit();
}

// ------------------------------------------------------------ data connection

void FtpClient::ensureType(int type)
{
    if (m_serverType == type)
        return;
    static const char letters[] = {'A', 'I', 'E'};
    const Reply r = command(QStringLiteral("TYPE ") + QLatin1Char(letters[type]));
    if (!r.positive())
        refuse(r);
    note(r);
    m_serverType = type;
}

void FtpClient::wireData(QTcpSocket *socket)
{
    socket->setReadBufferSize(kDataRead);
    connect(socket, &QTcpSocket::readyRead, this, &FtpClient::onDataSignal);
    connect(socket, &QTcpSocket::disconnected, this, &FtpClient::onDataSignal);
    // Bytes handed to the system are not bytes the server took: an
    // upload's progress is measured by send() (QueuedForServer).
    connect(socket, &QTcpSocket::bytesWritten, this, [this] {
        if (m_flow)
            flowData();
        wake();
    });
    connect(socket, &QTcpSocket::connected, this, &FtpClient::onActivity);
    connect(socket, &QTcpSocket::errorOccurred, this, [this] { wake(); });
}

// The transfer in hand moves on (bytes read into its file, or more bytes
// sent). Outside a transfer, what is left when the server closes the
// connection is kept here, before the socket lets go of it.
void FtpClient::onDataSignal()
{
    if (m_flow)
        flowData();
    else if (m_data && sender() == m_data && m_data->isOpen()
             && m_data->state() != QAbstractSocket::ConnectedState)
        m_dataInbox += m_data->readAll();
    onActivity();
}

void FtpClient::onNewDataConnection()
{
    acceptData();
    if (m_flow)
        flowData();
    wake();
}

// Sets the transfer's mover for the scope of send() or receive().
struct FtpClient::FlowScope {
    FtpClient *client;
    FlowScope(FtpClient *c, std::function<void()> flow)
        : client(c)
    {
        client->m_flow = std::move(flow);
        client->m_flowError = nullptr;
    }
    ~FlowScope()
    {
        client->m_flow = nullptr;
        client->m_flowError = nullptr;
    }
    FlowScope(const FlowScope &) = delete;
    FlowScope &operator=(const FlowScope &) = delete;
};

void FtpClient::flowData()
{
    if (!m_flow || m_flowing || m_flowError)
        return;
    m_flowing = true;
    try {
        m_flow();
    } catch (...) {
        m_flowError = std::current_exception();
        wake();
    }
    m_flowing = false;
}

void FtpClient::raiseFlowError()
{
    if (m_flowError)
        std::rethrow_exception(std::exchange(m_flowError, nullptr));
}

void FtpClient::openData()
{
    closeData();
    const QHostAddress server = Plain(m_control->peerAddress());
    if (m_passive) {
        int port = -1;
        if (!m_epsvRefused) {
            // 229 Entering Extended Passive Mode (|||port|)  (RFC 2428)
            const Reply r = command(QStringLiteral("EPSV"));
            note(r);
            if (r.code == 229) {
                const QString t = r.text();
                const int open = t.indexOf(QLatin1Char('('));
                const int close = t.indexOf(QLatin1Char(')'), open + 1);
                if (open >= 0 && close > open + 1) {
                    const QString inner = t.mid(open + 1, close - open - 1);
                    const QStringList fields = inner.split(inner.at(0));
                    bool ok = false;
                    if (fields.size() == 5)
                        port = fields[3].toInt(&ok);
                    if (!ok || port < 1 || port > 65535)
                        port = -1;
                }
            } else if (r.code >= 500) {
                m_epsvRefused = true;
            }
        }
        if (port < 0) {
            // 227 Entering Passive Mode (h1,h2,h3,h4,p1,p2). The address is
            // not used: the data connection goes to the server we talk to.
            const Reply r = command(QStringLiteral("PASV"));
            if (r.code != 227)
                refuse(r);
            static const QRegularExpression re(QStringLiteral("(\\d+),(\\d+),(\\d+),(\\d+),(\\d+),(\\d+)"));
            const QRegularExpressionMatch m = re.match(r.text());
            if (!m.hasMatch())
                fail(FtpError::Protocol, UserText::key(QStringLiteral("ftp16"), {r.text()}), false);
            note(r);
            port = m.captured(5).toInt() * 256 + m.captured(6).toInt();
        }
        m_data = new QTcpSocket(this);
        wireData(m_data);
        m_data->connectToHost(server, quint16(port));
        waitFor([&] {
            if (!m_data)
                fail(FtpError::DataConnection, UserText::key(QStringLiteral("ftp21")), false);
            if (m_data->state() == QAbstractSocket::ConnectedState)
                return true;
            if (m_data->state() == QAbstractSocket::UnconnectedState)
                fail(FtpError::DataConnection,
                     UserText::key(QStringLiteral("ftp22"), {m_data->errorString()}), false);
            return false;
        });
        return;
    }

    const QHostAddress local = Plain(m_control->localAddress());
    m_listener = new QTcpServer(this);
    connect(m_listener, &QTcpServer::newConnection, this, &FtpClient::onNewDataConnection);
    if (!m_listener->listen(local, 0))
        fail(FtpError::DataConnection,
             UserText::key(QStringLiteral("ftp22"), {m_listener->errorString()}), false);
    const int port = m_listener->serverPort();
    const bool v6 = local.protocol() == QAbstractSocket::IPv6Protocol;
    if (!m_eprtRefused || v6) {
        // EPRT |1|132.235.1.2|6275|  (RFC 2428)
        const Reply r = command(QStringLiteral("EPRT |%1|%2|%3|").arg(v6 ? 2 : 1).arg(local.toString()).arg(port));
        if (r.positive()) {
            note(r);
            return;
        }
        if (r.code < 500 || v6)
            refuse(r);
        note(r);
        m_eprtRefused = true;
    }
    const quint32 a = local.toIPv4Address();
    const Reply r = command(QStringLiteral("PORT %1,%2,%3,%4,%5,%6")
                                .arg((a >> 24) & 255).arg((a >> 16) & 255).arg((a >> 8) & 255).arg(a & 255)
                                .arg(port / 256).arg(port % 256));
    if (!r.positive())
        refuse(r);
    note(r);
}

// Active mode: takes the server's connection, and no one else's.
void FtpClient::acceptData()
{
    while (!m_data && m_listener && m_listener->hasPendingConnections()) {
        QTcpSocket *s = m_listener->nextPendingConnection();
        if (Plain(s->peerAddress()) != Plain(m_control->peerAddress())) {
            s->abort();
            s->deleteLater();
            continue;
        }
        s->setParent(this);
        wireData(s);
        m_data = s;
        m_dataInbox += s->readAll();
        m_listener->close();
    }
}

void FtpClient::closeData()
{
    if (m_data) {
        QTcpSocket *s = m_data;
        m_data = nullptr;
        s->disconnect(this);
        s->abort();
        delete s;
    }
    if (m_listener) {
        QTcpServer *l = m_listener;
        m_listener = nullptr;
        l->disconnect(this);
        l->close();
        delete l;
    }
    m_dataInbox.clear();
}

// Stops the transfer in hand on the server (ABOR). The replies are read by
// the next call (settle). ABOR goes alone: some servers drop whatever else
// came in the same read as an ABOR, so nothing may be sent behind it.
void FtpClient::abortTransfer()
{
    closeData();
    if (!m_inTransfer)
        return;
    m_inTransfer = false;
    if (m_control->state() != QAbstractSocket::ConnectedState)
        return;
    m_control->write("ABOR\r\n");
    ++m_pending;
    m_resync = true;
    emit progress(m_operation, FtpStatus::Running, QStringLiteral("ABOR") + kCrLf, m_bytes);
}

// Takes the replies of the transfer command that have come in: a
// preliminary one (the server opens the data connection) goes to
// onPreliminary, then to the log; the final one ends the transfer on the
// server's side and is refused when negative. True once *final holds it.
bool FtpClient::takeTransferReplies(Reply *final, const std::function<void()> &onPreliminary)
{
    Reply r;
    while (takeReply(&r)) {
        if (r.preliminary()) {
            onPreliminary();
            note(r);
            continue;
        }
        *final = r;
        m_inTransfer = false;
        if (!r.positive())
            refuse(r);
        return true;
    }
    return false;
}

FtpClient::Reply FtpClient::receive(const QString &command, const std::function<void()> &begin,
                                    const std::function<void(const char *, qsizetype)> &sink)
{
    const bool counted = m_operation >= FtpOperation::GetFile && m_operation <= FtpOperation::PutFile;
    bool begun = false;
    const auto beginOnce = [&] {
        if (!begun) {
            begin();
            begun = true;
        }
    };
    // Whatever has come in goes to the sink: bytes taken from the socket
    // before (they come first), then what the socket holds.
    const FlowScope flow(this, [&] {
        if (!m_dataInbox.isEmpty()) {
            const QByteArray early = std::exchange(m_dataInbox, QByteArray());
            beginOnce();
            m_bytes += early.size();
            sink(early.constData(), early.size());
        }
        while (m_data && m_data->isOpen() && m_data->bytesAvailable() > 0) {
            if (m_readBuffer.size() < kDataRead)
                m_readBuffer.resize(kDataRead);
            const qint64 n = m_data->read(m_readBuffer.data(), kDataRead);
            if (n <= 0)
                break;
            beginOnce();
            m_bytes += n;
            sink(m_readBuffer.constData(), qsizetype(n));
        }
    });
    sendCommand(command);
    m_inTransfer = true;
    bool connectedSeen = m_data != nullptr;
    bool haveFinal = false;
    Reply final;
    qint64 shown = m_bytes;
    for (;;) {
        checkCancel();
        raiseFlowError();
        if (!haveFinal)
            haveFinal = takeTransferReplies(&final, beginOnce);
        acceptData();
        if (m_data)
            connectedSeen = true;
        flowData();
        raiseFlowError();
        if (m_bytes != shown) {
            shown = m_bytes;
            if (counted)
                emit progress(m_operation, FtpStatus::Running, QString(), m_bytes);
            continue;   // checks cancel first, then looks for more
        }
        const bool dataDone = connectedSeen && (!m_data || m_data->state() == QAbstractSocket::UnconnectedState);
        if (haveFinal && dataDone)
            break;
        checkAlive();
        pump();
    }
    beginOnce();   // an empty file is still a file
    closeData();
    return final;
}

FtpClient::Reply FtpClient::send(const QString &command, QFile *source, bool ascii)
{
    bool eof = false;
    bool ended = false;       // the end of the data is on its way
    qint64 handed = 0;        // bytes given to the data socket
    qint64 delivered = 0;     // of them, the most the server had taken at a look
    AsciiToNetwork toNetwork;
    QByteArray converted;
    if (m_readBuffer.size() < kDataRead)
        m_readBuffer.resize(kDataRead);
    m_sendAllowed = false;
    // Once the server has taken the command, the file goes while the socket
    // holds less than kMaxQueued bytes; at its end the data is ended, which
    // ends the file for the server once the rest is sent.
    const FlowScope flow(this, [&] {
        if (!m_sendAllowed || ended || !m_data || m_data->state() != QAbstractSocket::ConnectedState)
            return;
        char *const chunk = m_readBuffer.data();
        while (!eof && m_data->bytesToWrite() < kMaxQueued) {
            const qint64 n = source->read(chunk, kChunk);
            if (n <= 0) {
                if (n < 0 || source->error() != QFileDevice::NoError)
                    fail(FtpError::LocalFile,
                         UserText::key(QStringLiteral("ftp24"), {source->fileName(), source->errorString()}),
                         false);
                eof = true;
                break;
            }
            m_bytes += n;
            if (ascii) {
                converted.resize(0);
                toNetwork.convert(chunk, qsizetype(n), &converted);
                handed += qMax<qint64>(0, m_data->write(converted));
            } else {
                handed += qMax<qint64>(0, m_data->write(chunk, n));
            }
        }
        if (eof)
            ended = EndUploadData(m_data);
    });
    sendCommand(command);
    m_inTransfer = true;
    bool haveFinal = false;
    Reply final;
    qint64 shown = m_bytes;
    bool endShown = false;
    for (;;) {
        checkCancel();
        raiseFlowError();
        if (!haveFinal)
            haveFinal = takeTransferReplies(&final, [&] { m_sendAllowed = true; });
        if (haveFinal) {
            if (!eof)
                fail(FtpError::DataConnection,
                     UserText::key(QStringLiteral("ftp23")), false);
            break;
        }
        acceptData();
        flowData();
        raiseFlowError();
        if (m_bytes != shown || (eof && !endShown)) {
            shown = m_bytes;
            endShown = eof;
            emit progress(m_operation, FtpStatus::Running, QString(), m_bytes);
            continue;
        }
        // The file can sit whole in the system's buffers long before the
        // server has it: the time-out counts from the server's last
        // progress, the queue of bytes it has still to take shrinking.
        if (m_data) {
            const qint64 taken = handed - QueuedForServer(m_data);
            if (taken > delivered) {
                delivered = taken;
                m_activity.restart();
            }
        }
        checkAlive();
        pump(m_timeout > 0 && handed > delivered ? kDeliveryLook : -1);
    }
    closeData();
    return final;
}

FtpClient::Reply FtpClient::readPwd()
{
    // 257 "/a ""quoted"" folder" is the current directory.
    const Reply r = command(QStringLiteral("PWD"));
    if (r.code != 257)
        refuse(r);
    const QString t = r.lines.first().mid(4);
    QString path;
    const int q = t.indexOf(QLatin1Char('"'));
    if (q >= 0) {
        for (int i = q + 1; i < t.size(); ++i) {
            if (t[i] == QLatin1Char('"')) {
                if (i + 1 < t.size() && t[i + 1] == QLatin1Char('"')) {
                    path += QLatin1Char('"');
                    ++i;
                    continue;
                }
                break;
            }
            path += t[i];
        }
    } else {
        path = t.section(QLatin1Char(' '), 0, 0);
    }
    m_currentFolder = path;
    return r;
}

void FtpClient::changeFolder(const QString &folder)
{
    const Reply r = command(QStringLiteral("CWD ") + folder);
    if (!r.positive())
        refuse(r);
    note(r);
    hold(readPwd());
}

FtpClient::Reply FtpClient::listHere(FtpListing *out, const QString &command)
{
    ensureType(0);
    openData();
    QByteArray raw;
    const Reply r = receive(command, [] {},
                            [&](const char *data, qsizetype size) { raw.append(data, size); });
    *out = ParseFtpListing(QString::fromUtf8(raw));
    return r;
}

// The facts of an MLST reply ("type=file;size=6; name", RFC 3659 7.2).
static FtpProbe ProbeFromFacts(const QString &line)
{
    FtpProbe p;
    p.presence = FtpProbe::Present;
    const QString facts = line.trimmed().section(QLatin1Char(' '), 0, 0);
    for (const QString &fact : facts.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString key = fact.section(QLatin1Char('='), 0, 0).toLower();
        const QString value = fact.section(QLatin1Char('='), 1).toLower();
        if (key == QLatin1String("type"))
            p.folder = value == QLatin1String("dir") || value == QLatin1String("cdir") || value == QLatin1String("pdir");
        else if (key == QLatin1String("size"))
            p.size = value.toLongLong();
    }
    return p;
}

FtpProbe FtpClient::probeHere(const QString &folder, const QString &name, const QString &sibling)
{
    const QString path = JoinRemote(folder, name);
    FtpProbe found;
    found.presence = FtpProbe::Present;
    bool mlstAbsent = false;
    if (!m_mlstRefused) {
        const Reply r = command(QStringLiteral("MLST ") + path);
        note(r);
        if (r.code == 250 && r.lines.size() >= 2)
            return ProbeFromFacts(r.lines[1]);
        if (r.code == 500 || r.code == 502)
            m_mlstRefused = true;
        mlstAbsent = r.code == 550;
    }
    // The folder's listing with its hidden entries (some servers leave them
    // out of a plain LIST). A server that takes "-a" for a name may list
    // nothing: an empty listing, or one without the sibling, settles nothing.
    bool trusted = false;
    const QString start = m_currentFolder;
    const bool move = !folder.isEmpty() && folder != start;
    bool moved = false;
    try {
        if (move) {
            const Reply r = command(QStringLiteral("CWD ") + folder);
            note(r);
            moved = r.positive();
        }
        if (!move || moved) {
            FtpListing listing;
            note(listHere(&listing, QStringLiteral("LIST -a")));
            if (listing.style != FtpListingStyle::Unknown && !listing.entries.isEmpty()) {
                bool siblingSeen = sibling.isEmpty();
                for (const FtpEntry &e : listing.entries) {
                    if (e.name == name) {
                        found.folder = e.type == QLatin1String("d");
                        found.size = found.folder ? -1 : e.size;
                        if (moved)
                            changeFolder(start);
                        return found;
                    }
                    siblingSeen = siblingSeen || e.name == sibling;
                }
                trusted = siblingSeen;
            }
        }
    } catch (const AppError &) {
        // A refused listing settles nothing; the end of the connection ends the call.
        if (m_state != FtpState::Connected)
            throw;
        if (m_inTransfer) {
            abortTransfer();
            settle();
        }
        closeData();
    }
    if (moved)
        changeFolder(start);
    for (const char *verb : {"SIZE ", "MDTM "}) {
        const Reply r = command(QLatin1String(verb) + path);
        note(r);
        if (r.code == 213) {
            if (verb[0] == 'S')
                found.size = r.lines.first().mid(4).trimmed().toLongLong();
            return found;
        }
    }
    FtpProbe none;
    none.presence = trusted || mlstAbsent ? FtpProbe::Absent : FtpProbe::Unknown;
    return none;
}

void FtpClient::getOne(const QString &remotePath, const QString &localPath, qint64 offset)
{
    const bool ascii = m_transferType == 0;
    ensureType(m_transferType);
    openData();
    if (offset > 0) {
        const Reply r = command(QStringLiteral("REST %1").arg(offset));
        if (r.code != 350)
            refuse(r);
        note(r);
    }
    // The local file is only touched once the server has agreed to send.
    QFile file(localPath);
    AsciiFromNetwork fromNetwork;
    QByteArray converted;
    auto begin = [&] {
        // Unbuffered: the file holds every byte that has come in.
        const QIODevice::OpenMode mode = QIODevice::Unbuffered
                                         | (offset > 0 ? QIODevice::ReadWrite : QIODevice::WriteOnly | QIODevice::Truncate);
        if (!file.open(mode) || (offset > 0 && (!file.resize(offset) || !file.seek(offset))))
            fail(FtpError::LocalFile, UserText::key(QStringLiteral("ftp25"), {localPath, file.errorString()}), false);
    };
    auto sink = [&](const char *data, qsizetype size) {
        if (ascii) {
            converted.resize(0);
            fromNetwork.convert(data, size, &converted);
            data = converted.constData();
            size = converted.size();
        }
        if (file.write(data, size) != size)
            fail(FtpError::LocalFile, UserText::key(QStringLiteral("ftp25"), {localPath, file.errorString()}), false);
    };
    hold(receive(QStringLiteral("RETR ") + remotePath, begin, sink));
    converted.resize(0);
    fromNetwork.finish(&converted);
    if (!converted.isEmpty())
        file.write(converted);
    if (!file.flush() || file.error() != QFileDevice::NoError)
        fail(FtpError::LocalFile, UserText::key(QStringLiteral("ftp25"), {localPath, file.errorString()}), false);
    file.close();
}

void FtpClient::putOne(const QString &remotePath, const QString &localPath, qint64 offset, bool resume)
{
    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly))
        fail(FtpError::LocalFile, UserText::key(QStringLiteral("ftp24"), {localPath, file.errorString()}), false);
    ensureType(m_transferType);
    openData();
    QString verb = QStringLiteral("STOR ");
    if (resume) {
        bool restarted = false;
        if (m_restartSupported) {
            const Reply r = command(QStringLiteral("REST %1").arg(offset));
            note(r);
            restarted = r.code == 350;
        }
        // Without REST the server appends to what it has, which is the
        // same when its file is `offset` bytes long.
        if (!restarted)
            verb = QStringLiteral("APPE ");
        if (!file.seek(offset))
            fail(FtpError::LocalFile, UserText::key(QStringLiteral("ftp24"), {localPath, file.errorString()}), false);
    }
    hold(send(verb + remotePath, &file, m_transferType == 0));
}

void FtpClient::getTree(const QString &folder, const QString &localFolder, const QString &pattern)
{
    changeFolder(folder);
    const QString here = m_currentFolder;
    FtpListing listing;
    hold(listHere(&listing));
    if (listing.style == FtpListingStyle::Unknown)
        fail(FtpError::Protocol,
             UserText::key(QStringLiteral("ftp26"), {here}) + UserText::lineBreak() + UserText::outside(listing.failedText()),
             false);
    const QDir local(localFolder);
    QStringList folders;
    for (const FtpEntry &e : listing.entries) {
        if (!MatchesPattern(e.name, pattern))
            continue;
        if (e.type == QLatin1String("d")) {
            folders << e.name;
            continue;
        }
        if (e.type.compare(QLatin1String("l"), Qt::CaseInsensitive) == 0)
            continue;   // links are not followed
        m_bytes = 0;
        getOne(e.name, local.filePath(e.name), 0);
    }
    for (const QString &name : folders) {
        if (!local.exists(name) && !local.mkdir(name))
            fail(FtpError::LocalFile, UserText::key(QStringLiteral("ftp27"), {local.filePath(name)}), false);
        getTree(JoinRemote(here, name), local.filePath(name), QStringLiteral("*"));
    }
}

void FtpClient::putTree(const QString &localFolder, const QString &remoteFolder, const QString &pattern)
{
    const QDir dir(localFolder);
    const QStringList filters = pattern == QLatin1String("*") ? QStringList() : QStringList{pattern};
    const QFileInfoList files = dir.entryInfoList(filters, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &fi : files) {
        const QString target = JoinRemote(remoteFolder, fi.fileName());
        CheckArgument(target);
        m_bytes = 0;
        putOne(target, fi.filePath(), 0, false);
    }
    const QFileInfoList folders = dir.entryInfoList(filters, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &fi : folders) {
        if (fi.isSymLink())
            continue;   // a link to a folder could lead round in circles
        const QString target = JoinRemote(remoteFolder, fi.fileName());
        CheckArgument(target);
        // Refused when it exists already; a folder that truly could not be
        // made makes the first upload into it fail.
        hold(command(QStringLiteral("MKD ") + target));
        putTree(fi.filePath(), target, QStringLiteral("*"));
    }
}
