#pragma once

#include "core/TranslatedDialog.h"
#include "ftp/RemoteOperations.h"
#include "ftp/TransferEngine.h"

#include <QHash>
#include <QMap>
#include <QIcon>
#include <QStringList>

#include <functional>
#include <optional>

class FtpClient;
class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

// An entry of a pane copied into a record (the queue's element).
struct FileEntry {
    QString Name;
    QString Location;
    QString Icon;
    QString Size;
    qint32 Index = 0;
    QString Permission;
    QString Date;
};

// The FTP publishing window: local folders on the left, the server's on the
// right, the status list, the log and the progress line below. Its client
// runs each operation to its end while the window keeps handling events;
// meanwhile the window holds its input (Operation): only Abort, the File
// menu (Close, Exit) and the connect button act, and closing the window
// stops the operation (stopRun) and closes it once the operation has
// returned. A window opened meanwhile (the connect button's settings
// dialog, its boxes, the translation editor) lets the operation go on
// behind it (OpenModal, MsgBoxThen), and a login confirmed meanwhile only
// says that another operation runs, storing none of its settings. A
// command acts on the folder its pane lists.
// Transfers are the engine's (TransferEngine), the work on the server's
// entries is RemoteOperations' and the local deletions LocalDeletion's: the
// window shows what they do in its panes, marks and log, and asks the
// questions (the clash dialogs frmTransfer and frmRename).
class frmFTP : public TranslatedDialog, private TransferQuestions
{
    Q_OBJECT

public:
    explicit frmFTP(QWidget *parent = nullptr);
    ~frmFTP() override;

    // Closing unloads the window (Form_Unload); during an operation it
    // happens once the operation has returned.
    void done(int result) override;

    // Public members other windows call.
    void SetFtpProperties();
    void DoRemoteRefresh(const QString &path);
    // The entry of the remote pane that bears the name of the queue's entry
    // i (letter case counting), or none; `item` is not read.
    QTreeWidgetItem *RemoteItem(const FileEntry &item, int i) const;

    // Controls.
    QMenuBar *menuBar = nullptr;
    QToolBar *Toolbar1 = nullptr;
    QComboBox *cmbLocalDir = nullptr;
    QComboBox *cmbRemoteDir = nullptr;
    QTreeWidget *lvwLocal = nullptr;
    QTreeWidget *lvwRemote = nullptr;
    QTreeWidget *lvwStatus = nullptr;
    QTreeWidget *lvwTmp = nullptr;
    QPushButton *cmdAjouter = nullptr;
    QPushButton *cmdRetirer = nullptr;
    QLabel *lblLog = nullptr;
    QPlainTextEdit *txtLog = nullptr;
    QProgressBar *Progress = nullptr;
    QPushButton *cmdAbort = nullptr;
    QLabel *lblRate = nullptr;
    QLabel *lblFileName = nullptr;
    QLabel *lblFileSize = nullptr;
    QStringList drvLocal;                  // drive entries: root, and "[label]" when there is one
    QMap<QString, QIcon> imgSmallIcon;
    QMap<QString, QIcon> ImageList1;
    FtpClient *Ftp1 = nullptr;

    QMenu *mnuFile = nullptr;
    QAction *mnuLogin = nullptr;
    QAction *mnuLogout = nullptr;
    QAction *mnuClose = nullptr;
    QAction *mnuExit = nullptr;
    QMenu *mnuActions = nullptr;
    QAction *mnuRename = nullptr;
    QAction *mnuMakeDirectory = nullptr;
    QAction *mnuDelete = nullptr;
    QAction *mnuView = nullptr;
    QAction *mnuRefresh = nullptr;
    QAction *mnuSelectAll = nullptr;
    QMenu *mnuOptions = nullptr;
    QAction *mnuSettings = nullptr;
    QMenu *mnuHelp = nullptr;
    QAction *mnuAbout = nullptr;

    // The tool-bar button of a key ("NewFolder" ... "Refresh").
    QAction *toolButton(const QString &key) const;

    // Window-wide state.
    bool RemoteHasFocus = false;
    bool LocalHasFocus = true;
    bool StatusHasFocus = false;
    bool ConnectionLost = false;

    // Progress bar as numbers (the widget shows them scaled).
    qint64 progressMax() const { return m_engine->progress().max(); }
    qint64 progressValue() const { return m_engine->progress().value(); }
    TransferEngine *engine() const { return m_engine; }
    RemoteOperations *remote() const { return m_remote; }

    // Item data of the pane rows.
    static QString ItemIcon(const QTreeWidgetItem *item);
    static QString ItemTag(const QTreeWidgetItem *item);
    static void SetItemIcon(QTreeWidgetItem *item, const QString &key);
    static void SetItemTag(QTreeWidgetItem *item, const QString &tag);

    // Command state (the five flags) and the shared routines.
    void SetCommandState(bool login, bool logout, bool options, bool actions, bool buttons);
    enum CommandState { Closed, Busy, Connected, FolderChange };
    void SetState(CommandState state);
    void AppendLog(const QString &text);
    void SetIconByExtension(QTreeWidgetItem *item);
    void GroupFoldersFirst(QTreeWidget *pane, bool permission);
    QTreeWidgetItem *CopyToTmpList(QTreeWidgetItem *item, bool permission);
    void SaveEntry(QTreeWidgetItem *item, bool permission, FileEntry *entry);
    QTreeWidgetItem *AddEntry(QTreeWidget *pane, bool permission, bool fromRecord, const FileEntry &entry,
                              QTreeWidgetItem *item);

    void MakeFolderInFocusedPane();
    void RefreshFocusedPane();
    void RenameInFocusedPane();
    void SelectAllInFocusedPane();
    void ViewInFocusedPane();
    void DeleteInFocusedPane();
    void GoParentInFocusedPane();

    // Connection. The settings dialog opened in the middle of an operation
    // lets the operation go on behind it; `confirmed` runs when it closes
    // confirmed.
    void ShowConnectDialog(bool login, std::function<void()> confirmed = {});
    // Why a login may not run now (another operation runs); nothing when it may.
    UserText LoginRefusal() const;
    void FtpConnect();
    void FtpLogout();
    void QueryResumeSupport();
    void ReportFtpError(const QString &text, long number);
    void FtpStateChanged();
    void mnuLogin_Click();
    void mnuLogout_Click();
    void mnuClose_Click();
    void mnuExit_Click();
    void mnuSettings_Click();

    // Local pane.
    void ListLocalFolder(QString &path);
    void OpenLocalFolder(QString &path);
    void GoLocalParent(QString &path);
    void AddLocalHistory(const QString &path);
    bool InLocalHistory(const QString &path) const;
    void RemoveLocalHistory(const QString &path);
    void FillDriveList();
    void cmbLocalDir_Change(const QString &text);
    void SortLocalByName();
    void MakeLocalFolder();
    QString UniqueLocalName(const QString &base) const;
    bool RenameLocalEntry(const QString &newName);
    bool RenameLocalEntryAt(int row, const QString &newName);
    void ViewLocalFile(QTreeWidgetItem *item);
    void UpdateLocalCommands();
    // How the focused row of a pane is opened (OpenLocalRow, OpenRemoteRow).
    enum class RowOpening { DoubleClick, Enter, Arrow };
    void OpenLocalRow(RowOpening how);
    void lvwLocal_DblClick();
    void lvwLocal_KeyUp(int key);
    void lvwLocal_ColumnClick(int column);

    // Remote pane.
    // A typed path loses the blanks at its ends where no folder bears them.
    bool ListRemoteFolder(QString &path, bool typed = false);
    void ShowUnparsedListing(const QString &lines);
    void ChangeRemoteFolder(const QString &folder);
    void GoRemoteParent();
    void ResolveRemoteLink(QTreeWidgetItem *item);
    void AddRemoteHistory(const QString &shown);
    bool InRemoteHistory(const QString &path) const;
    void RemoveRemoteHistory(const QString &path);
    void SortRemoteByName();
    void UpdateRemoteCommands();
    void OpenRemoteRow(RowOpening how);
    void lvwRemote_DblClick();
    void lvwRemote_KeyUp(int key);
    void lvwRemote_ColumnClick(int column);
    void cmbRemoteDir_Click();
    void cmbRemoteDir_Typed();

    // Remote entry operations.
    void MakeRemoteFolder();
    QString UniqueRemoteName(const QString &base) const;
    bool RenameRemoteEntry(const QString &newName);
    bool RenameRemoteEntryAt(int row, const QString &newName);

    // Queue and status list.
    QVector<FileEntry> Queue;
    qint32 QueueCount = 0;
    void QueueLocalSelection(const QString &folder, bool focusedOnly);
    void QueueRemoteSelection(const QString &folder, bool focusedOnly);
    void QueueEntry(const QString &folder, QTreeWidgetItem *row, int position);
    void MarkLocalEntry(int position, bool dimmed, int colour);
    void MarkRemoteEntry(int position, bool dimmed, int colour);
    void UnmarkQueue(bool local);
    void AddStatusLine(const QString &status, const QString &local, const QString &size, const QString &direction,
                       const QString &remote, const QString &host);
    void ShowTransferLabels(const QString &name, const QString &size);
    void EnableFolderCombos(bool local, bool remote);
    void DeleteStatusLines();
    void lvwStatus_ColumnClick(int column);

    // Transfers.
    void cmdAjouter_Click();
    void cmdRetirer_Click();
    void StoreQueue(QString &remoteFolder);
    void RetrieveQueue(QString &localFolder);
    TransferItem QueuedItem(int i) const;
    void ViewRemoteFile(QTreeWidgetItem *item);
    QString localFolder() const { return m_localListed; }
    QString remoteFolder() const { return m_remoteListed; }

    // Deletions.
    void DeleteLocalSelection();
    void DeleteRemoteSelection();

    // Events of the client.
    void FtpProgress(int operation, int status, const QString &text, qint64 bytes);
    void cmdAbort_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // Closing during an operation: see Operation.
    void stopRun() override;

private:
    void buildControls();
    void Form_Load();
    void Form_Unload();
    void Form_Resize();
    bool connected() const;
    // An operation of the window (a call of the client, a transfer run with
    // its questions, a deletion), for its scope: the window takes no input
    // but on Abort, the menu bar and the connect button; its menus are those
    // of the busy state (File's Close and Exit act); closing the window stops
    // the operation (stopRun) and closes it once the operation has returned.
    class Operation
    {
    public:
        explicit Operation(frmFTP *window);
        ~Operation();
        Operation(const Operation &) = delete;
        Operation &operator=(const Operation &) = delete;

    private:
        frmFTP *m_window;
        std::optional<InputHold> m_hold;
    };
    void showMenus();
    void endOperation();
    void onItemChanged(QTreeWidget *pane, QTreeWidgetItem *item);
    void startRename(QTreeWidget *pane, QTreeWidgetItem *item);
    void sortPane(QTreeWidget *pane, int column, Qt::SortOrder order, int from);
    void placeRow(QTreeWidget *pane, QTreeWidgetItem *row);
    QTreeWidgetItem *newFolderRow(QTreeWidget *pane, const QString &name, const QString &path);
    void fitColumns(QTreeWidget *pane);
    static QStringList folderRows(const QTreeWidget *pane);
    QTreeWidgetItem *addRow(QTreeWidget *pane, const QString &name, const QString &icon, const QString &size,
                            const QString &date, const QString &permission, const QString &tag);
    void addUpItem(QTreeWidget *pane);
    void showRemoteListing(const RemoteListing &listing);
    void showProgress(qint64 value, qint64 max);
    void runQueue(TransferDirection direction, QString &target);
    ClashReply askClash(const ClashQuestion &question) override;
    std::optional<QString> askNewName(const ClashQuestion &question) override;

    int m_localSortColumn = 0;
    Qt::SortOrder m_localSortOrder = Qt::AscendingOrder;
    int m_remoteSortColumn = 0;
    Qt::SortOrder m_remoteSortOrder = Qt::AscendingOrder;
    QTreeWidgetItem *m_editing = nullptr;   // the row whose name is being edited
    QString m_editOldName;
    bool m_filling = false;                 // rows are being added: item changes are not edits
    // The menus' part of the command state; an operation keeps them off.
    bool m_loginOn = true;
    bool m_logoutOn = false;
    bool m_optionsOn = true;
    bool m_actionsOn = true;
    bool m_statusSorted = false;
    bool m_runFromLocal = false;            // the source pane of the run in hand
    bool m_closeAsked = false;              // Close ended the call in hand: its failure goes unsaid
    bool m_connectSkip = true;              // the answer of a settings dialog opened during an operation
    QHash<int, QObject *> m_keysDown;       // the list each key went down in, for the key-up handling
    // The folders the panes list: what a command acts on, whatever the
    // folder boxes hold meanwhile (normalised, ending in "/"; "" for a
    // remote pane with no listing).
    QString m_localListed;
    QString m_remoteListed;
    TransferEngine *m_engine = nullptr;
    RemoteOperations *m_remote = nullptr;
};
