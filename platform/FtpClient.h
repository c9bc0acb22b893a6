#pragma once

#include "platform/AppError.h"
#include "platform/FtpListing.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>

class QEventLoop;
class QFile;
class QTcpServer;
class QTcpSocket;

// Numbers of the errors the FTP client raises. A refusal by the server is
// raised with the server's reply code as its number (550, 530, ...) and the
// reply text as its description; these are the client's own failures.
namespace FtpError {
constexpr long Busy = 11001;              // a call was made while another one runs
constexpr long NotConnected = 11002;      // no logged-in connection
constexpr long Timeout = 11003;           // the server stayed silent longer than the time-out
constexpr long Aborted = 11004;           // abort() ended the call
constexpr long Closed = 11005;            // close() ended the call
constexpr long ConnectionLost = 11006;    // the server dropped the control connection
constexpr long ConnectFailed = 11007;     // host not found, connection refused...
constexpr long DataConnection = 11008;    // the data connection could not be made or broke
constexpr long LocalFile = 11009;         // a local file or folder could not be read or written
constexpr long InvalidArgument = 11010;   // a line break in a name, a bad type, port or offset
constexpr long Protocol = 11011;          // a reply that is not FTP
}

// Values of state().
namespace FtpState {
enum : int {
    Closed = 0,
    Connecting = 1,      // connecting and logging in
    Connected = 2,       // logged in and usable
    Disconnecting = 3,   // logging out
};
}

// Operation codes of the progress event.
namespace FtpOperation {
enum : int {
    Login = 1,
    Logout = 2,
    ChangeFolder = 3,
    ParentFolder = 4,
    List = 5,
    RemoveFolder = 6,
    DeleteFile = 7,
    Rename = 8,
    GetFile = 14,
    GetFiles = 15,     // each file of get files, bytes counted from zero per file
    PutFiles = 16,     // each file of put files, likewise
    PutFile = 17,
    MakeFolder = 25,
    Probe = 26,        // asking whether an entry exists
};
}

// What the server says of one exact path (FtpClient::probe).
struct FtpProbe {
    enum Presence { Absent, Present, Unknown };
    Presence presence = Unknown;
    bool folder = false;
    qint64 size = -1;      // bytes, when the server told them
};

// Status of the progress event.
namespace FtpStatus {
enum : int { Done = 0, Running = 1, Failed = 2 };
}

// An FTP client (RFC 959, with EPSV/EPRT of RFC 2428 and REST of RFC 3659).
//
// Every call is synchronous for its caller, but runs the event loop while it
// waits, so windows stay responsive and abort() or close() can be called from
// a button in the middle of an operation; the call then fails. A call made
// while another one runs fails at once with FtpError::Busy and sends nothing.
// Failures raise AppError (number, description). A call is a NestedWait for
// the windows that its events open; should one run an event loop of its own
// above the call all the same, the file in hand still goes on to its end
// (its bytes move in the data socket's signals) and the time-out counts the
// server's silence, not the window's.
//
// Events, on the caller's thread:
// - progress(operation, status, text, bytes): every command sent (the
//   password shown as "PASS ****") and every server reply, with status
//   Running; byte counts of the transfer in hand (text empty); and one last
//   event per call, Done with the final reply or Failed with the reason.
//   Texts of commands and replies end with CR LF, ready for a log.
// - stateChanged(): state() changed, also when the server drops the
//   connection between calls.
//
// The object may be closed or aborted from inside its own events. It must not
// be deleted while a call runs, nor may its parent: deleteLater() is safe (it
// closes the connection, the call fails, and the object goes once the call
// has returned).
//
// Safety: names, paths, the user name and the password are refused when they
// hold a line break (CR, LF) or NUL, so they cannot smuggle extra commands;
// listings drop entries whose names could leave the local folder they are
// copied into (IsSafeFtpName); passive data connections go to the control
// connection's server whatever address its PASV reply names, and active ones
// are accepted from that server only.
class FtpClient : public QObject
{
    Q_OBJECT

public:
    explicit FtpClient(QObject *parent = nullptr);
    ~FtpClient() override;

    // ---- properties
    int state() const { return m_state; }
    bool busy() const { return m_busy; }
    // Milliseconds the server may go without progress during an operation:
    // no reply, no byte of a download, nothing more of an upload taken
    // (the bytes still queued for it not shrinking); 0 or less: no limit.
    int timeout() const { return m_timeout; }
    void setTimeout(int milliseconds) { m_timeout = milliseconds; }
    bool passive() const { return m_passive; }
    void setPassive(bool passive) { m_passive = passive; }
    // 0 ASCII (TYPE A), 1 binary (TYPE I), 2 EBCDIC (TYPE E); sent to the
    // server before the next transfer, where a refusal fails that transfer.
    int transferType() const { return m_transferType; }
    void setTransferType(int type);
    // Mode of the next put file: 0 overwrite, 2 resume from the restart offset.
    int storeMode() const { return m_storeMode; }
    void setStoreMode(int mode);
    // The server accepts REST (read after login).
    bool restartSupported() const { return m_restartSupported; }
    // The server's current folder (as PWD gave it after login and after each
    // change); empty when not connected. Setting it changes folder (CWD) and
    // fails when the server refuses.
    QString currentFolder() const { return m_currentFolder; }
    void setCurrentFolder(const QString &folder);
    // Result of the last list().
    const FtpListing &listing() const { return m_listing; }
    // The last connection ended because the server closed it (or answered
    // 421), not through close(), logOut() or a time-out of ours. Cleared by
    // the next logIn().
    bool closedByServer() const { return m_closedByServer; }

    // ---- methods
    // Connects and logs in; a connection still open is closed first. The
    // account text is sent when the server asks for one (ACCT).
    void logIn(const QString &host, const QString &user, const QString &password,
               const QString &account, int port);
    void logOut();
    // Drops the connection at once; a running call fails.
    void close();
    // Ends the running operation (ABOR for a transfer); the call fails and
    // the connection stays usable. Nothing happens when no call runs.
    void abort();
    void parentFolder();
    // Lists the current folder into listing() (LIST, ASCII).
    void list();
    void makeFolder(const QString &name);
    void removeFolder(const QString &name);
    void deleteFile(const QString &name);
    void rename(const QString &oldName, const QString &newName);
    // Downloads a file. With a restart offset n > 0 the local file keeps its
    // first n bytes and the rest is fetched from n (REST n, RETR).
    void getFile(const QString &remotePath, const QString &localPath, qint64 restartOffset = 0);
    // Uploads a file. In store mode 2 with an offset n > 0 the local file is
    // sent from n on: REST n + STOR, or APPE when the server lacks REST.
    // Store mode 0 overwrites the whole remote file.
    void putFile(const QString &remotePath, const QString &localPath, qint64 restartOffset = 0);
    // Copy a folder's files: the mask is the folder, "/" and "*" (remote) or
    // "\*" or "/*" (local), in double quotes when it holds a blank. They
    // recurse: sub-folders are created and copied too. Links on the server
    // and symbolic links to local folders are not followed.
    void getFiles(const QString &remoteMask, const QString &localFolder);
    void putFiles(const QString &localMask, const QString &remoteFolder);
    // Asks the server whether the entry `name` of `folder` exists, hidden
    // entries included: MLST when the server knows it, then a listing of
    // the folder with its hidden entries (LIST -a, trusted only when it
    // shows `sibling`, an entry known to be there, when one is given), then
    // SIZE and MDTM. Unknown when no answer settles it. The current folder
    // is left as it was.
    FtpProbe probe(const QString &folder, const QString &name, const QString &sibling = QString());

protected:
    bool event(QEvent *event) override;

signals:
    void progress(int operation, int status, const QString &text, qint64 bytes);
    void stateChanged();

private:
    struct Reply {
        int code = 0;
        QStringList lines;
        QString text() const { return lines.join(QStringLiteral("\r\n")); }
        bool preliminary() const { return code >= 100 && code < 200; }
        bool positive() const { return code >= 200 && code < 400; }
    };
    enum class Cancel { None, Aborted, Closed };

    // The frame of every call: busy check, events, clean-up.
    void run(int operation, const std::function<void()> &body);
    // A call that is one command on a name (MKD, RMD, DELE).
    void runNameCommand(int operation, const QString &verb, const QString &name);
    void requireConnected() const;
    void requireIdle() const;

    // Control connection.
    void sendCommand(const QString &command, const QString &shown = QString());
    Reply readReply();
    bool takeReply(Reply *reply);
    Reply command(const QString &line, const QString &shown = QString());
    void note(const Reply &reply);
    void hold(const Reply &reply);
    [[noreturn]] void refuse(const Reply &reply);
    void settle();
    void waitFor(const std::function<bool()> &done);
    bool waitForReply(Reply *reply, int milliseconds);
    // Runs the event loop once: at most `atMost` ms (-1: up to the time-out).
    void pump(int atMost = -1);
    void checkCancel();
    void checkAlive();
    [[noreturn]] void fail(long number, const UserText &description, bool drop);
    // Ends the connection at once and leaves the state Closed.
    void dropConnection();
    void closeIfDropped();
    void setState(int state);
    Reply readPwd();
    void changeFolder(const QString &folder);

    // Data connection.
    void ensureType(int type);
    void openData();
    void wireData(QTcpSocket *socket);
    void acceptData();
    void closeData();
    void abortTransfer();
    bool takeTransferReplies(Reply *final, const std::function<void()> &onPreliminary);
    Reply receive(const QString &command, const std::function<void()> &begin,
                  const std::function<void(const char *, qsizetype)> &sink);
    Reply send(const QString &command, QFile *source, bool ascii);
    Reply listHere(FtpListing *out, const QString &command = QStringLiteral("LIST"));
    FtpProbe probeHere(const QString &folder, const QString &name, const QString &sibling);
    void getOne(const QString &remotePath, const QString &localPath, qint64 offset);
    void putOne(const QString &remotePath, const QString &localPath, qint64 offset, bool resume);
    void getTree(const QString &folder, const QString &localFolder, const QString &pattern);
    void putTree(const QString &localFolder, const QString &remoteFolder, const QString &pattern);

    // The bytes of the transfer in hand move in the data socket's signals
    // as well as in the call's own loop, so that a transfer goes on (and the
    // server is not held up) while a window opened by a handler runs an
    // event loop of its own above the call. A failure met in a signal is
    // kept and raised by the call's loop.
    void flowData();
    void raiseFlowError();
    struct FlowScope;

    void onControlReadyRead();
    void onControlDisconnected();
    void onDataSignal();
    void onNewDataConnection();
    void onActivity();
    void wake();

    QTcpSocket *m_control = nullptr;
    QPointer<QTcpSocket> m_data;
    QPointer<QTcpServer> m_listener;
    QByteArray m_inbox;        // control bytes not yet taken as replies
    QByteArray m_dataInbox;    // data bytes taken from a socket outside the receive loop
    QByteArray m_readBuffer;   // one buffer every transfer chunk is read into, kept between calls
    QEventLoop *m_loop = nullptr;
    QElapsedTimer m_activity;  // since the server last showed a sign of life, or we last asked it
    std::function<void()> m_flow;   // moves the bytes of the transfer in hand (send, receive)
    bool m_flowing = false;         // m_flow is running
    bool m_sendAllowed = false;     // the server took the upload's command: bytes may go
    std::exception_ptr m_flowError; // what m_flow met in a signal

    int m_state = FtpState::Closed;
    bool m_busy = false;
    int m_operation = 0;
    bool m_started = false;    // the running call has sent something
    Cancel m_cancel = Cancel::None;
    int m_pending = 0;         // final replies still owed by the server
    bool m_resync = false;     // the replies to an ABOR are still to be read
    bool m_inTransfer = false; // a transfer command is out and its final reply not read
    bool m_dropSeen = false;
    bool m_closedByServer = false;
    bool m_mlstRefused = false;
    int m_timeout = 60000;
    bool m_passive = true;
    int m_transferType = 1;
    int m_storeMode = 0;
    bool m_restartSupported = false;
    bool m_epsvRefused = false;
    bool m_eprtRefused = false;
    int m_serverType = -1;     // TYPE the server was last set to
    qint64 m_bytes = 0;        // bytes of the transfer in hand
    QString m_currentFolder;
    FtpListing m_listing;
    Reply m_held;              // latest final reply of the running call, not yet shown
};
