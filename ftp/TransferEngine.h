#pragma once

#include "platform/FtpListing.h"
#include "platform/UserText.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>

class FtpClient;

// The transfer engine of the FTP window, without widgets: runs over a queue
// of entries of one pane into a folder of the other, uploads ("store") and
// downloads ("retrieve") by one routine, walks folders both ways, decides
// every name clash (overwrite, resume, rename, skip, and "for all"), writes
// one status record per entry and keeps the progress figures. It asks its
// clash questions through TransferQuestions (the window's dialogs, or a
// test's table of answers) and works through an FtpClient.
//
// The item in transfer and the answers are the process-wide variables of
// core/Globales.h (sLocalName ... lRemoteSize, bStoring, bSkipTransfer,
// bOverwriteChosen, bTargetRenamed, iApplyToAll), which the run writes as the
// item routines of the window always have.
//
// A target that exists is a clash whatever its size, an empty file too: a
// target is replaced only after the answer Overwrite (or given a new name
// after Rename), in both directions. Resume continues a target smaller than
// its source, in binary type only, and on a download only from a server
// that restarts transfers; an item Resume cannot continue is passed over
// with a log line. A folder's answer holds for everything inside it:
// Overwrite replaces the files that exist, Resume continues those that can
// be continued, and the files that do not exist are sent whole.

// One entry of the queue: a row of the source pane.
struct TransferItem {
    QString name;
    QString folder;        // the folder the source pane listed; "" passes the entry over
    bool isFolder = false;
    qint64 size = 0;       // the listed size (a download's source), as data
    QString sizeText;      // the Size column as shown, for the status record
    int index = 0;         // the row's position in its pane (1 is the first)
};

enum class TransferDirection { Store, Retrieve };

// What the clash question shows: the item, its two sides and their sizes.
struct ClashQuestion {
    bool storing = false;
    bool folder = false;
    QString localFolder;   // ends with "/"
    QString localName;
    qint64 localSize = 0;
    QString remoteFolder;  // ends with "/"
    QString remoteName;
    qint64 remoteSize = 0;
    bool resumeOffered = false;
};

enum class ClashAnswer { Overwrite, Resume, Rename, Skip };

struct ClashReply {
    ClashAnswer answer = ClashAnswer::Skip;
    bool all = false;      // "All" was ticked when the question closed
};

// How a run asks.
class TransferQuestions
{
public:
    virtual ~TransferQuestions() = default;
    // The target of the item exists: what to do with it. Closing the
    // question without an answer is Skip.
    virtual ClashReply askClash(const ClashQuestion &question) = 0;
    // After Rename: the new name of the existing target; nothing skips the item.
    virtual std::optional<QString> askNewName(const ClashQuestion &question) = 0;
};

// A line of the status list.
struct TransferRecord {
    QString status;        // "Upload", "Upload Denied", "Download", "Error"
    QString local;         // full local path
    QString size;          // the entry's Size text; "" for a folder
    QString direction;     // "-->" or "<--"
    QString remote;        // full remote path
    QString host;
};

// The progress bar as figures: the rules of the bar's value and maximum.
class TransferProgress
{
public:
    qint64 value() const { return m_value; }
    qint64 max() const { return m_max; }
    void set(qint64 value, qint64 max);
    void setValue(qint64 value) { set(value, m_max); }
    void setMax(qint64 max) { set(m_value, max); }
    // Bytes of the running operation (the client's operation code), counted
    // from the restart offset: the value follows them; a total that reaches
    // the maximum (on a download) or passes it grows the maximum by a tenth.
    void advance(int operation, qint64 offset, qint64 bytes);

private:
    qint64 m_value = 0;
    qint64 m_max = 100;
};

class TransferEngine : public QObject
{
    Q_OBJECT

public:
    explicit TransferEngine(FtpClient *client, QObject *parent = nullptr);

    void setQuestions(TransferQuestions *questions) { m_questions = questions; }
    // Pushed before each run: transfer type (0 ASCII, 1 binary, 2 EBCDIC),
    // whether the server restarts transfers, the host of the status records.
    void setTransferType(int type) { m_type = type; }
    void setServerCanResume(bool can) { m_serverCanResume = can; }
    void setHost(const QString &host) { m_host = host; }

    // A whole run: every entry into the target folder (remote for Store,
    // local for Retrieve), then itemDone for it (also for an entry passed
    // over); the entries after a stop get nothing.
    void run(TransferDirection direction, const QVector<TransferItem> &items, const QString &targetFolder);

    // Ends the work after the call in hand: no further item, question or
    // record (the window is closing).
    void stop() { m_stopped = true; }
    bool stopped() const { return m_stopped; }
    bool running() const { return m_running; }

    TransferProgress &progress() { return m_progress; }
    // Sets the bar's figures (and says so).
    void setProgress(qint64 value, qint64 max);
    // The restart offset of the next get or put, from which the progress counts.
    void setRestartOffset(qint64 offset) { m_offset = offset; }

signals:
    void record(const TransferRecord &line);
    void labels(const QString &name, const QString &size);
    void progressChanged(qint64 value, qint64 max);
    // The bytes done of the item in transfer, as the rate label shows them.
    void rate(const QString &text);
    // A line for the log, ending in CR LF.
    void logLine(const UserText &text);
    void itemDone(int index);

private:
    enum class FolderMode { Whole, Overwrite, Resume };
    struct Side;

    void beginRun(TransferDirection direction, const QString &targetFolder);
    void transferFile(const TransferItem &item);
    void transferFolder(const TransferItem &item);
    void endRun();
    void onClientProgress(int operation, int status, const QString &text, qint64 bytes);
    void setItem(const TransferItem &item, bool folder);
    bool prepareItem(const TransferItem &item, bool folder, bool *clash, qint64 *existing);
    bool attempt(const QString &label, const QString &size, const std::function<void()> &work);
    bool targetExists(qint64 *size);
    void decide(const ClashQuestion &question);
    UserText renameTarget(const QString &newName);
    bool resumable(qint64 targetSize, qint64 sourceSize) const;
    void sendFile(const QString &localPath, const QString &remotePath, qint64 offset);
    void walk(const QString &source, const QString &target, FolderMode mode);
    void makeTargetFolder(const QString &path);
    QVector<FtpEntry> listRemote(const QString &folder);
    void readTargetListing();
    qint64 GetLocalFileSize();
    void EnsureLocalFolder(const QString &path);
    void ResetSkipFlag();
    void writeRecord(bool ok, bool folder, const TransferItem &item);
    ClashQuestion question(bool folder) const;

    FtpClient *m_client;
    TransferQuestions *m_questions = nullptr;
    int m_type = 1;
    bool m_serverCanResume = false;
    QString m_host;

    TransferDirection m_direction = TransferDirection::Store;
    QString m_target;                          // the run's target folder, ending in "/"
    QHash<QString, FtpEntry> m_remoteTargets;  // the remote target folder's listing, by name
    bool m_targetsListed = false;
    bool m_running = false;
    bool m_stopped = false;
    qint64 m_offset = 0;
    TransferProgress m_progress;
};
