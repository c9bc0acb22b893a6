#include "frmFTP.h"

#include "core/Controls.h"
#include "core/Globales.h"
#include "core/Langue.h"
#include "core/ShopFiles.h"
#include "ftp/EntryRenames.h"
#include "ftp/FtpPaths.h"
#include "ftp/FtpSettings.h"
#include "ftp/LocalDeletion.h"
#include "ftp/frmConnect.h"
#include "ftp/frmTransfer.h"
#include "platform/FolderLists.h"
#include "platform/FtpClient.h"
#include "platform/Modal.h"
#include "platform/MsgBox.h"
#include "platform/NestedWait.h"
#include "platform/ShellOpen.h"
#include "platform/Twips.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCollator>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>

#include <algorithm>
#include <climits>
#include <memory>
#include <optional>
#include <utility>

namespace {

constexpr int RoleIcon = Qt::UserRole;
constexpr int RoleTag = Qt::UserRole + 1;
constexpr int RoleWhen = Qt::UserRole + 3;   // a row's date and time, its Date column's order
const QString kCrLf = QStringLiteral("\r\n");

// The private folder that receives viewed remote files (0700), made at load.
std::unique_ptr<QTemporaryDir> &ViewFolder()
{
    static std::unique_ptr<QTemporaryDir> folder;
    return folder;
}

QTreeWidget *Pane(QWidget *parent, const char *name, const QStringList &columns)
{
    auto *t = Named<QTreeWidget>(parent, name);
    t->setColumnCount(int(columns.size()));
    t->setHeaderLabels(columns);
    t->setRootIsDecorated(false);
    t->setUniformRowHeights(true);
    t->setSortingEnabled(false);
    t->header()->setSectionsClickable(true);
    return t;
}

// A login the server refused (530 Not logged in, or the 430 some servers
// give) is told in the program's words, with the server's reply.
UserText LoginFailure(const AppError &e)
{
    if (e.number() == 530 || e.number() == 430)
        return UserText::key(QStringLiteral("ftp48"), {e.descriptionText()});
    return e.descriptionText();
}

// The order of a pane's rows by one of its columns, as its header shows it:
// Name as the program language orders words (letter case aside, an accented
// letter with its letter), Size by the byte count, Date by the date and time,
// Permission by its text. A row without a size or a date comes after the
// others whichever the direction; rows equal in the column go by name.
class PaneOrder
{
public:
    PaneOrder(int column, Qt::SortOrder order)
        : m_column(column), m_descending(order == Qt::DescendingOrder), m_names(ProgramLocale())
    {
        m_names.setCaseSensitivity(Qt::CaseInsensitive);
    }

    bool operator()(const QTreeWidgetItem *a, const QTreeWidgetItem *b) const
    {
        int c = 0;
        if (m_column == 0)
            c = directed(names(a, b));
        else if (m_column == 1)
            c = keys(bytes(a), bytes(b));
        else if (m_column == 2)
            c = keys(when(a), when(b));
        else
            c = directed(a->text(m_column).compare(b->text(m_column), Qt::CaseInsensitive));
        if (c == 0 && m_column != 0)
            c = names(a, b);
        return c < 0;
    }

private:
    int directed(int c) const { return m_descending ? -c : c; }

    // Names the language holds equal ("Zoe", "zoe") keep one order all the same.
    int names(const QTreeWidgetItem *a, const QTreeWidgetItem *b) const
    {
        const int c = m_names.compare(a->text(0), b->text(0));
        return c != 0 ? c : a->text(0).compare(b->text(0));
    }

    template <typename T>
    int keys(const std::optional<T> &a, const std::optional<T> &b) const
    {
        if (!a || !b)
            return int(!a) - int(!b);
        if (*a == *b)
            return 0;
        return directed(*a < *b ? -1 : 1);
    }

    static std::optional<qint64> bytes(const QTreeWidgetItem *row)
    {
        bool ok = false;
        const qint64 n = row->text(1).toLongLong(&ok);
        return ok ? std::optional<qint64>(n) : std::nullopt;
    }

    static std::optional<QDateTime> when(const QTreeWidgetItem *row)
    {
        const QDateTime t = row->data(0, RoleWhen).toDateTime();
        return t.isValid() ? std::optional<QDateTime>(t) : std::nullopt;
    }

    int m_column;
    bool m_descending;
    QCollator m_names;
};

QString DateText(const QDateTime &when)
{
    if (!when.isValid())
        return QString();
    const QLocale locale = ProgramLocale();
    QString text = locale.toString(when.date(), QLocale::ShortFormat);
    if (when.time() != QTime(0, 0))
        text += QLatin1Char(' ') + locale.toString(when.time(), QLocale::ShortFormat);
    return text;
}

} // namespace

frmFTP::frmFTP(QWidget *parent)
    : TranslatedDialog(parent, QStringLiteral("frmFTP"), QStringLiteral("PLOVENA"), QStringLiteral("Main"))
{
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint);
    buildControls();
    Form_Load();
}

frmFTP::~frmFTP() = default;

// ------------------------------------------------------------ controls

QAction *frmFTP::toolButton(const QString &key) const
{
    return Toolbar1 ? Toolbar1->findChild<QAction *>(key) : nullptr;
}

void frmFTP::buildControls()
{
    QStyle *st = style();
    imgSmallIcon = {
        {QStringLiteral("FolderClose"), st->standardIcon(QStyle::SP_DirClosedIcon)},
        {QStringLiteral("Cdup"), st->standardIcon(QStyle::SP_FileDialogToParent)},
        {QStringLiteral("Drive"), st->standardIcon(QStyle::SP_DriveHDIcon)},
        {QStringLiteral("File"), st->standardIcon(QStyle::SP_FileIcon)},
        {QStringLiteral("Link"), st->standardIcon(QStyle::SP_FileLinkIcon)},
        {QStringLiteral("FolderLink"), st->standardIcon(QStyle::SP_DirLinkIcon)},
        {QStringLiteral("ExeFile"), st->standardIcon(QStyle::SP_ComputerIcon)},
        {QStringLiteral("TextFile"), st->standardIcon(QStyle::SP_FileDialogContentsView)},
        {QStringLiteral("ZipFile"), st->standardIcon(QStyle::SP_DriveFDIcon)},
        {QStringLiteral("FolderOpen"), st->standardIcon(QStyle::SP_DirOpenIcon)},
        {QStringLiteral("HelpFile"), st->standardIcon(QStyle::SP_DialogHelpButton)},
        {QStringLiteral("ImageFile"), st->standardIcon(QStyle::SP_DesktopIcon)},
    };
    ImageList1 = imgSmallIcon;

    menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("menuBar"));
    auto menu = [this](const char *name, const QString &caption) {
        QMenu *m = menuBar->addMenu(caption);
        m->setObjectName(QString::fromLatin1(name));
        m->menuAction()->setObjectName(QString::fromLatin1(name));
        return m;
    };
    auto item = [this](QMenu *m, const char *name, const QString &caption, const QKeySequence &key = {}) {
        QAction *a = m->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty()) {
            a->setShortcut(key);
            a->setShortcutContext(Qt::WindowShortcut);
            addAction(a);
        }
        return a;
    };
    mnuFile = menu("mnuFile", QStringLiteral("&File"));
    mnuLogin = item(mnuFile, "mnuLogin", QStringLiteral("&Login"));
    mnuLogout = item(mnuFile, "mnuLogout", QStringLiteral("Log&out"));
    mnuClose = item(mnuFile, "mnuClose", QStringLiteral("&Close"));
    mnuExit = item(mnuFile, "mnuExit", QStringLiteral("&Exit"));
    mnuActions = menu("mnuActions", QStringLiteral("&Actions"));
    mnuRename = item(mnuActions, "mnuRename", QStringLiteral("&Rename"), QKeySequence(Qt::Key_F2));
    mnuMakeDirectory = item(mnuActions, "mnuMakeDirectory", QStringLiteral("&Make Directory"));
    mnuDelete = item(mnuActions, "mnuDelete", QStringLiteral("&Delete"), QKeySequence(Qt::Key_Delete));
    mnuView = item(mnuActions, "mnuView", QStringLiteral("&View"), QKeySequence(Qt::Key_F3));
    mnuRefresh = item(mnuActions, "mnuRefresh", QStringLiteral("Re&fresh"), QKeySequence(Qt::Key_F5));
    mnuSelectAll = item(mnuActions, "mnuSelectAll", QStringLiteral("Select &All"), QKeySequence(Qt::CTRL | Qt::Key_A));
    mnuOptions = menu("mnuOptions", QStringLiteral("&Options"));
    mnuSettings = item(mnuOptions, "mnuSettings", QStringLiteral("&Settings"), QKeySequence(Qt::Key_F4));
    mnuHelp = menu("mnuHelp", QStringLiteral("&Help"));
    mnuAbout = item(mnuHelp, "mnuAbout", QStringLiteral("&About"));

    connect(mnuLogin, &QAction::triggered, this, &frmFTP::mnuLogin_Click);
    connect(mnuLogout, &QAction::triggered, this, &frmFTP::mnuLogout_Click);
    connect(mnuClose, &QAction::triggered, this, &frmFTP::mnuClose_Click);
    connect(mnuExit, &QAction::triggered, this, &frmFTP::mnuExit_Click);
    connect(mnuRename, &QAction::triggered, this, &frmFTP::RenameInFocusedPane);
    connect(mnuMakeDirectory, &QAction::triggered, this, &frmFTP::MakeFolderInFocusedPane);
    connect(mnuDelete, &QAction::triggered, this, &frmFTP::DeleteInFocusedPane);
    connect(mnuView, &QAction::triggered, this, &frmFTP::ViewInFocusedPane);
    connect(mnuRefresh, &QAction::triggered, this, &frmFTP::RefreshFocusedPane);
    connect(mnuSelectAll, &QAction::triggered, this, &frmFTP::SelectAllInFocusedPane);
    connect(mnuSettings, &QAction::triggered, this, &frmFTP::mnuSettings_Click);
    // mnuAbout does nothing.

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setIconSize(QSize(16, 16));
    struct ToolButton {
        const char *key;
        const char *tip;
        const char *icon;
        void (frmFTP::*command)();
    };
    const ToolButton buttons[] = {
        {"NewFolder", "New directory", "FolderClose", &frmFTP::MakeFolderInFocusedPane},
        {"ViewFile", "View file", "TextFile", &frmFTP::ViewInFocusedPane},
        {"DeleteFiles", "Delete", "ZipFile", &frmFTP::DeleteInFocusedPane},
        {"SelectAll", "Select All", "File", &frmFTP::SelectAllInFocusedPane},
        {"RenameFile", "Rename", "Link", &frmFTP::RenameInFocusedPane},
        {"Cdup", "Change directory Up", "Cdup", &frmFTP::GoParentInFocusedPane},
        {nullptr, nullptr, nullptr, nullptr},
        {nullptr, nullptr, nullptr, nullptr},
        {nullptr, nullptr, nullptr, nullptr},
        {nullptr, nullptr, nullptr, nullptr},
        {"connect", "Connect to the server", "Drive", &frmFTP::mnuLogin_Click},
        {nullptr, nullptr, nullptr, nullptr},
        {"Refresh", "", "FolderOpen", &frmFTP::RefreshFocusedPane},
    };
    for (const ToolButton &b : buttons) {
        if (!b.key) {
            Toolbar1->addSeparator();
            continue;
        }
        // No text: a tool tip left empty must not fall back to it.
        QAction *a = Toolbar1->addAction(ImageList1.value(QString::fromLatin1(b.icon)), QString());
        a->setObjectName(QString::fromLatin1(b.key));
        a->setToolTip(QString::fromLatin1(b.tip));
        connect(a, &QAction::triggered, this, b.command);
    }

    cmbLocalDir = DropDownList(this, "cmbLocalDir", QRect(), ListTyping::Typed);
    cmbRemoteDir = DropDownList(this, "cmbRemoteDir", QRect(), ListTyping::Typed);
    // A folder box lists what was typed: its history completes nothing.
    cmbLocalDir->setCompleter(nullptr);
    cmbRemoteDir->setCompleter(nullptr);

    lvwLocal = Pane(this, "lvwLocal", {QStringLiteral("Name"), QStringLiteral("Size"), QStringLiteral("Date")});
    lvwRemote = Pane(this, "lvwRemote", {QStringLiteral("Name"), QStringLiteral("Size"), QStringLiteral("Date"),
                                         QStringLiteral("Permission")});
    for (QTreeWidget *p : {lvwLocal, lvwRemote}) {
        p->setSelectionMode(QAbstractItemView::ExtendedSelection);
        p->setEditTriggers(QAbstractItemView::NoEditTriggers);
        p->setContextMenuPolicy(Qt::CustomContextMenu);
        // The header shows the column and direction the pane is sorted by.
        p->header()->setSortIndicatorShown(true);
        p->header()->setSortIndicator(0, Qt::AscendingOrder);
    }
    lvwStatus = Pane(this, "lvwStatus", {QStringLiteral("Status"), QStringLiteral("Local"), QStringLiteral("Size"),
                                         QStringLiteral("Direction"), QStringLiteral("Remote"), QStringLiteral("Host")});
    lvwStatus->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvwTmp = Pane(this, "lvwTmp", {QStringLiteral("Name"), QStringLiteral("Size"), QStringLiteral("Date"),
                                   QStringLiteral("Permission")});
    lvwTmp->hide();

    cmdAjouter = Button(this, "cmdAjouter", QStringLiteral("--->"));
    cmdRetirer = Button(this, "cmdRetirer", QStringLiteral("<---"));
    lblLog = Label(this, "lblLog", QStringLiteral("Log"), "");
    txtLog = Named<QPlainTextEdit>(this, "txtLog");
    txtLog->setReadOnly(true);
    txtLog->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Progress = Named<QProgressBar>(this, "Progress");
    Progress->setTextVisible(false);
    Progress->setRange(0, 1000);
    cmdAbort = Button(this, "cmdAbort", QStringLiteral("Abort"), "9");
    lblRate = Label(this, "lblRate", QString(), "");
    lblFileName = Label(this, "lblFileName", QString(), "");
    lblFileSize = Label(this, "lblFileSize", QString(), "");

    Ftp1 = new FtpClient(this);
    Ftp1->setObjectName(QStringLiteral("Ftp1"));
    connect(Ftp1, &FtpClient::progress, this, &frmFTP::FtpProgress);
    connect(Ftp1, &FtpClient::stateChanged, this, &frmFTP::FtpStateChanged);
    m_engine = new TransferEngine(Ftp1, this);
    m_engine->setQuestions(this);
    connect(m_engine, &TransferEngine::record, this, [this](const TransferRecord &r) {
        AddStatusLine(r.status, r.local, r.size, r.direction, r.remote, r.host);
    });
    connect(m_engine, &TransferEngine::labels, this, &frmFTP::ShowTransferLabels);
    connect(m_engine, &TransferEngine::logLine, this, [this](const UserText &line) { AppendLog(line.text()); });
    connect(m_engine, &TransferEngine::progressChanged, this, &frmFTP::showProgress);
    connect(m_engine, &TransferEngine::rate, lblRate, &QLabel::setText);
    // Each entry of a run loses its mark in its pane once it is done.
    connect(m_engine, &TransferEngine::itemDone, this, [this](int index) {
        if (m_runFromLocal)
            MarkLocalEntry(index, false, 0);
        else
            MarkRemoteEntry(index, false, 0);
    });
    m_remote = new RemoteOperations(Ftp1, this);
    // The folders a remote deletion walks are shown as it lists them, and
    // their sub-folders go in the pane's order.
    connect(m_remote, &RemoteOperations::folderListed, this, &frmFTP::showRemoteListing);
    m_remote->setFolderOrder([this](const QString &) { return folderRows(lvwRemote); });
    connect(cmdAbort, &QPushButton::clicked, this, &frmFTP::cmdAbort_Click);
    connect(cmdAjouter, &QPushButton::clicked, this, &frmFTP::cmdAjouter_Click);
    connect(cmdRetirer, &QPushButton::clicked, this, &frmFTP::cmdRetirer_Click);
    connect(lvwStatus->header(), &QHeaderView::sectionClicked, this, &frmFTP::lvwStatus_ColumnClick);

    // Local pane.
    connect(cmbLocalDir, &QComboBox::editTextChanged, this, &frmFTP::cmbLocalDir_Change);
    connect(cmbLocalDir, &QComboBox::activated, this, [this](int) { cmbLocalDir_Change(cmbLocalDir->currentText()); });
    connect(lvwLocal, &QTreeWidget::itemDoubleClicked, this, [this] { lvwLocal_DblClick(); });
    connect(lvwLocal, &QTreeWidget::itemClicked, this, [this] { UpdateLocalCommands(); });
    connect(lvwLocal, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        UpdateLocalCommands();
        mnuActions->popup(lvwLocal->viewport()->mapToGlobal(at));
    });
    connect(lvwLocal->header(), &QHeaderView::sectionClicked, this, &frmFTP::lvwLocal_ColumnClick);
    connect(lvwLocal, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *i) { onItemChanged(lvwLocal, i); });

    // Remote pane.
    connect(cmbRemoteDir, &QComboBox::activated, this, [this](int) { cmbRemoteDir_Click(); });
    // Enter on a typed folder lists it (a text of the list comes through activated).
    connect(cmbRemoteDir->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        if (cmbRemoteDir->findText(cmbRemoteDir->currentText()) < 0)
            cmbRemoteDir_Typed();
    });
    connect(lvwRemote, &QTreeWidget::itemDoubleClicked, this, [this] { lvwRemote_DblClick(); });
    connect(lvwRemote, &QTreeWidget::itemClicked, this, [this] {
        if (connected())
            UpdateRemoteCommands();
    });
    connect(lvwRemote, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        if (!connected())
            return;
        UpdateRemoteCommands();
        mnuActions->popup(lvwRemote->viewport()->mapToGlobal(at));
    });
    connect(lvwRemote->header(), &QHeaderView::sectionClicked, this, &frmFTP::lvwRemote_ColumnClick);
    connect(lvwRemote, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *i) { onItemChanged(lvwRemote, i); });

    for (QTreeWidget *p : {lvwLocal, lvwRemote, lvwStatus})
        p->installEventFilter(this);
}

// Focus flags and the keys of the panes.
bool frmFTP::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        RemoteHasFocus = watched == lvwRemote;
        LocalHasFocus = watched == lvwLocal;
        StatusHasFocus = watched == lvwStatus;
    } else if (event->type() == QEvent::ShortcutOverride) {
        // The Delete key of a list is the list's own: the menu's Del shortcut
        // does not fire as well, so one key makes one deletion.
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Delete && (watched == lvwLocal || watched == lvwRemote || watched == lvwStatus)) {
            event->accept();
            return true;
        }
    } else if (event->type() == QEvent::KeyPress && (watched == lvwLocal || watched == lvwRemote || watched == lvwStatus)) {
        // A key acts when it comes up in the list it went down in: not the
        // Enter that ended the editor of a name in the list (it comes on to
        // the list, its editor gone), nor one that went down elsewhere.
        auto *press = static_cast<QKeyEvent *>(event);
        auto *list = static_cast<QWidget *>(watched);
        const QWidget *focused = QApplication::focusWidget();
        const bool inEditor = focused && focused != list && list->isAncestorOf(focused);
        if (!press->isAutoRepeat()) {
            if (inEditor)
                m_keysDown.remove(press->key());
            else
                m_keysDown.insert(press->key(), watched);
        }
    } else if (event->type() == QEvent::KeyRelease) {
        auto *release = static_cast<QKeyEvent *>(event);
        if (release->isAutoRepeat() || m_keysDown.take(release->key()) != watched)
            return TranslatedDialog::eventFilter(watched, event);
        const int key = release->key();
        if (watched == lvwLocal)
            lvwLocal_KeyUp(key);
        else if (watched == lvwRemote)
            lvwRemote_KeyUp(key);
        else if (watched == lvwStatus && key == Qt::Key_Delete)
            DeleteStatusLines();
    }
    return TranslatedDialog::eventFilter(watched, event);
}

// ------------------------------------------------------------ load, layout, unload

void frmFTP::Form_Load()
{
    // A failing step writes its reason into the log and ends the load.
    try {
        translate();
        const char *tips[] = {"NewFolder", "ViewFile", "DeleteFiles", "SelectAll", "RenameFile", "Cdup"};
        for (int i = 0; i < 6; ++i)
            toolButton(QString::fromLatin1(tips[i]))->setToolTip(LireTexte(QStringLiteral("PLOVENA"), QString::number(i + 1)));
        toolButton(QStringLiteral("connect"))->setToolTip(LireTexte(QStringLiteral("PLOVENA"), QStringLiteral("7")));
        toolButton(QStringLiteral("Refresh"))->setToolTip(LireTexte(QStringLiteral("PLOVENA"), QStringLiteral("8")));
        const UserText note = ReadFtpSettings();
        if (!note.isEmpty())
            AppendLog(note.text());
        cmbLocalDir->blockSignals(true);
        cmbLocalDir->setEditText(ShopFiles::outputFolder());
        cmbLocalDir->blockSignals(false);
        setWindowTitle(QStringLiteral("PLOVENA"));
        LocalHasFocus = true;
        RemoteHasFocus = false;
        StatusHasFocus = false;
        ViewFolder() = std::make_unique<QTemporaryDir>();
        sViewTempFile = ViewFolder()->isValid() ? ViewFolder()->filePath(QStringLiteral("sFile")) : QString();
        iApplyToAll = 0;
        ConnectionLost = false;
        bSkipTransfer = true;
        UpdateLocalCommands();
        SetState(Closed);
        FillDriveList();
        QString start = cmbLocalDir->currentText();
        ListLocalFolder(start);
        SortLocalByName();
        UpdateLocalCommands();
        cmdAbort->setEnabled(false);
        RefreshFocusedPane();
    } catch (const AppError &e) {
        AppendLog(e.description() + kCrLf);
    }
    resize(TwipsToPixels(11000), TwipsToPixels(8000));
}

void frmFTP::Form_Unload()
{
    stopRun();
    if (!sViewTempFile.isEmpty())
        QFile::remove(sViewTempFile);
    ViewFolder().reset();   // the private folder goes with it
    sViewTempFile.clear();
}

// The work in hand ends: a run stops after the call in hand, which the
// closed connection makes fail at once (a login too, before it is connected).
void frmFTP::stopRun()
{
    m_engine->stop();
    m_remote->stop();
    if (Ftp1->state() != FtpState::Closed || Ftp1->busy())
        Ftp1->close();
}

// During an operation the base refuses the close for now and stops the
// operation (stopRun); the window is closed, and unloaded, once it has
// returned.
void frmFTP::closeEvent(QCloseEvent *event)
{
    if (!inputHeld())
        Form_Unload();
    TranslatedDialog::closeEvent(event);
}

void frmFTP::done(int result)
{
    if (!inputHeld())
        Form_Unload();
    TranslatedDialog::done(result);
}

void frmFTP::resizeEvent(QResizeEvent *event)
{
    TranslatedDialog::resizeEvent(event);
    Form_Resize();
}

void frmFTP::Form_Resize()
{
    if (isMinimized())
        return;
    const int minW = TwipsToPixels(4000), minH = TwipsToPixels(6000);
    setMinimumSize(minW, minH);
    const int W = width(), H = height();
    const int mh = menuBar->sizeHint().height();
    menuBar->setGeometry(0, 0, W, mh);
    const int th = Toolbar1->sizeHint().height();
    Toolbar1->setGeometry(0, mh, W, th);
    const int T = mh + th;
    const int comboH = cmbLocalDir->sizeHint().height();
    const int statusH = TwipsToPixels(1215), logH = TwipsToPixels(975), lblLogH = TwipsToPixels(255),
              progressH = TwipsToPixels(375);
    const int abortW = TwipsToPixels(1845), rateW = TwipsToPixels(1215), nameW = TwipsToPixels(1695),
              addW = TwipsToPixels(555);
    cmbLocalDir->setGeometry(0, T, int(W / 2.5), comboH);
    cmbRemoteDir->setGeometry(W / 2 + addW + 2, T, int(W / 2.5), comboH);
    lvwStatus->setGeometry(0, H - statusH - progressH - logH - lblLogH, W, statusH);
    lblLog->setGeometry(0, H - lblLogH - progressH - logH, W, lblLogH);
    txtLog->setGeometry(0, H - logH - progressH, W, logH);
    const int pw = qMax(0, (W - abortW - rateW) / 2);
    Progress->setGeometry(0, H - progressH, pw, progressH);
    lblRate->setGeometry(pw + abortW + 5, H - progressH + 5, rateW, progressH - 5);
    cmdAbort->setGeometry(pw + 3, H - progressH, abortW, progressH);
    lblFileName->setGeometry(pw + abortW + rateW + 3, H - progressH + 5, nameW, progressH - 5);
    lblFileSize->setGeometry(pw + abortW + rateW + nameW + 13, H - progressH + 5,
                             qMax(0, W - (pw + abortW + rateW + nameW + 13)), progressH - 5);
    const int paneH = qMax(0, H - progressH - logH - lblLogH - statusH - comboH - T);
    lvwLocal->setGeometry(0, T + comboH, W / 2, paneH);
    cmdAjouter->setGeometry(W / 2 + 2, T + comboH, addW, addW);
    cmdRetirer->setGeometry(W / 2 + 2, T + comboH + addW + 2, addW, addW);
    lvwRemote->setGeometry(W / 2 + addW + 2, T + comboH, qMax(0, W / 2 - addW - 2), paneH);
    fitColumns(lvwLocal);
    fitColumns(lvwRemote);
}

// ------------------------------------------------------------ shared routines

QString frmFTP::ItemIcon(const QTreeWidgetItem *item)
{
    return item ? item->data(0, RoleIcon).toString() : QString();
}

QString frmFTP::ItemTag(const QTreeWidgetItem *item)
{
    return item ? item->data(0, RoleTag).toString() : QString();
}

void frmFTP::SetItemIcon(QTreeWidgetItem *item, const QString &key)
{
    item->setData(0, RoleIcon, key);
    if (QTreeWidget *t = item->treeWidget())
        if (auto *w = qobject_cast<frmFTP *>(t->window()))
            item->setIcon(0, w->imgSmallIcon.value(key));
}

void frmFTP::SetItemTag(QTreeWidgetItem *item, const QString &tag)
{
    item->setData(0, RoleTag, tag);
}

void frmFTP::SetCommandState(bool login, bool logout, bool options, bool actions, bool buttons)
{
    m_loginOn = login;
    m_logoutOn = logout;
    m_optionsOn = options;
    m_actionsOn = actions;
    showMenus();
    mnuSettings->setEnabled(options);
    for (QAction *a : mnuActions->actions())
        a->setEnabled(actions);
    for (const char *key : {"NewFolder", "ViewFile", "DeleteFiles", "Refresh", "SelectAll", "RenameFile", "Cdup"})
        toolButton(QString::fromLatin1(key))->setEnabled(buttons);
}

void frmFTP::SetState(CommandState state)
{
    switch (state) {
    case Closed:
        SetCommandState(true, false, true, true, true);
        break;
    case Busy:
        SetCommandState(false, false, false, false, false);
        break;
    case Connected:
        SetCommandState(false, true, true, true, true);
        break;
    case FolderChange:
        SetCommandState(false, false, false, false, true);
        break;
    }
}

// The menus of the command state; while an operation holds the window,
// those of the busy state, so that the menu bar left open for Close and
// Exit starts nothing.
void frmFTP::showMenus()
{
    const bool free = !inputHeld();
    mnuLogin->setEnabled(m_loginOn && free);
    mnuLogout->setEnabled(m_logoutOn && free);
    mnuOptions->menuAction()->setEnabled(m_optionsOn && free);
    mnuActions->menuAction()->setEnabled(m_actionsOn && free);
}

frmFTP::Operation::Operation(frmFTP *window)
    : m_window(window)
{
    QWidget *connectButton = window->Toolbar1->widgetForAction(window->toolButton(QStringLiteral("connect")));
    m_hold.emplace(window, QList<QWidget *>{window->cmdAbort, window->menuBar, connectButton}, InputHold::CloseStopsRun);
    m_window->showMenus();
}

frmFTP::Operation::~Operation()
{
    m_hold.reset();
    m_window->showMenus();
}

// An operation ends connected only while the client is.
void frmFTP::endOperation()
{
    SetState(Ftp1->state() == FtpState::Connected ? Connected : Closed);
}

bool frmFTP::connected() const
{
    return Ftp1->state() == FtpState::Connected;
}

void frmFTP::AppendLog(const QString &text)
{
    QString shown = text;
    shown.replace(kCrLf, QStringLiteral("\n"));
    QTextCursor c = txtLog->textCursor();
    c.movePosition(QTextCursor::End);
    c.insertText(shown);
    txtLog->setTextCursor(c);
}

void frmFTP::SetIconByExtension(QTreeWidgetItem *item)
{
    SetItemIcon(item, IconByExtension(item->text(0)));
}

QTreeWidgetItem *frmFTP::addRow(QTreeWidget *pane, const QString &name, const QString &icon, const QString &size,
                                const QString &date, const QString &permission, const QString &tag)
{
    auto *item = new QTreeWidgetItem(pane);
    item->setText(0, name);
    item->setText(1, size);
    item->setText(2, date);
    if (pane->columnCount() > 3)
        item->setText(3, permission);
    SetItemTag(item, tag);
    SetItemIcon(item, icon);
    return item;
}

void frmFTP::addUpItem(QTreeWidget *pane)
{
    addRow(pane, QString(), QStringLiteral("Cdup"), QString(), QString(), QString(), QString());
}

QTreeWidgetItem *frmFTP::CopyToTmpList(QTreeWidgetItem *item, bool permission)
{
    const bool was = m_filling;
    m_filling = true;
    QTreeWidgetItem *copy = addRow(lvwTmp, item->text(0), ItemIcon(item), item->text(1), item->text(2),
                                   permission ? item->text(3) : QString(), ItemTag(item));
    copy->setData(0, RoleWhen, item->data(0, RoleWhen));
    m_filling = was;
    return copy;
}

void frmFTP::SaveEntry(QTreeWidgetItem *item, bool permission, FileEntry *entry)
{
    entry->Name = item->text(0);
    entry->Location = ItemTag(item);
    entry->Icon = ItemIcon(item);
    entry->Size = item->text(1);
    entry->Date = item->text(2);
    if (permission)
        entry->Permission = item->text(3);
}

QTreeWidgetItem *frmFTP::AddEntry(QTreeWidget *pane, bool permission, bool fromRecord, const FileEntry &entry,
                                  QTreeWidgetItem *item)
{
    if (fromRecord)
        return addRow(pane, entry.Name, entry.Icon, entry.Size, entry.Date, permission ? entry.Permission : QString(),
                      entry.Location);
    QTreeWidgetItem *added = addRow(pane, item->text(0), ItemIcon(item), item->text(1), item->text(2),
                                    permission ? item->text(3) : QString(), ItemTag(item));
    added->setData(0, RoleWhen, item->data(0, RoleWhen));
    return added;
}

// Up item first, then the folders, then the rest, each in the present order.
void frmFTP::GroupFoldersFirst(QTreeWidget *pane, bool permission)
{
    const bool was = m_filling;
    m_filling = true;
    lvwTmp->clear();
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < pane->topLevelItemCount(); ++i) {
            QTreeWidgetItem *it = pane->topLevelItem(i);
            const QString icon = ItemIcon(it);
            if (pass == 0 ? icon == QLatin1String("FolderClose")
                          : icon != QLatin1String("FolderClose") && icon != QLatin1String("Cdup"))
                CopyToTmpList(it, permission);
        }
    // The panes sort by themselves (sortPane), never by the view's own
    // sorting: switching that off would make the header unclickable.
    pane->clear();
    addUpItem(pane);
    for (int i = 0; i < lvwTmp->topLevelItemCount(); ++i)
        AddEntry(pane, permission, false, FileEntry(), lvwTmp->topLevelItem(i));
    pane->clearSelection();
    pane->setCurrentItem(nullptr);
    m_filling = was;
    fitColumns(pane);
}

// The columns take the room their texts need, as far as the pane is wide:
// the name column gives way first, down to the header's usual width.
void frmFTP::fitColumns(QTreeWidget *pane)
{
    QHeaderView *header = pane->header();
    const QAbstractItemView *view = pane;   // the tree view keeps its hint protected
    const auto needed = [&](int column) {
        return qMax(view->sizeHintForColumn(column), header->sectionSizeHint(column));
    };
    int others = 0;
    for (int c = 1; c < pane->columnCount(); ++c) {
        header->resizeSection(c, needed(c));
        others += needed(c);
    }
    const int name = needed(0);
    const int room = pane->viewport()->width() - others;
    header->resizeSection(0, qMax(qMin(name, room), qMin(name, header->defaultSectionSize())));
}

// The names of the pane's folder rows, in its order.
QStringList frmFTP::folderRows(const QTreeWidget *pane)
{
    QStringList names;
    for (int i = 0; i < pane->topLevelItemCount(); ++i)
        if (ItemIcon(pane->topLevelItem(i)) == QLatin1String("FolderClose"))
            names << pane->topLevelItem(i)->text(0);
    return names;
}

// Orders the rows from `from` on by one column: a pane's in its order
// (PaneOrder), the status list's by the text, letter case ignored.
void frmFTP::sortPane(QTreeWidget *pane, int column, Qt::SortOrder order, int from)
{
    QList<QTreeWidgetItem *> rows;
    while (pane->topLevelItemCount() > from)
        rows << pane->takeTopLevelItem(from);
    if (pane == lvwStatus) {
        std::stable_sort(rows.begin(), rows.end(), [&](QTreeWidgetItem *a, QTreeWidgetItem *b) {
            const int c = a->text(column).compare(b->text(column), Qt::CaseInsensitive);
            return order == Qt::AscendingOrder ? c < 0 : c > 0;
        });
    } else {
        const PaneOrder less(column, order);
        std::stable_sort(rows.begin(), rows.end(), [&less](QTreeWidgetItem *a, QTreeWidgetItem *b) { return less(a, b); });
    }
    pane->addTopLevelItems(rows);
}

// ------------------------------------------------------------ dispatchers

void frmFTP::MakeFolderInFocusedPane()
{
    if (RemoteHasFocus)
        MakeRemoteFolder();
    else if (LocalHasFocus)
        MakeLocalFolder();
}

void frmFTP::RefreshFocusedPane()
{
    if (RemoteHasFocus) {
        DoRemoteRefresh(m_remoteListed.isEmpty() ? Ftp1->currentFolder() : m_remoteListed);
        UpdateRemoteCommands();
    } else {
        QString path = m_localListed;
        ListLocalFolder(path);
        UpdateLocalCommands();
    }
}

void frmFTP::RenameInFocusedPane()
{
    QTreeWidget *pane = RemoteHasFocus ? lvwRemote : lvwLocal;
    QTreeWidgetItem *item = pane->currentItem();
    if (!item || !item->isSelected() || item->text(0).isEmpty())
        return;
    startRename(pane, item);
}

void frmFTP::startRename(QTreeWidget *pane, QTreeWidgetItem *item)
{
    m_filling = true;
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    m_filling = false;
    m_editing = item;
    m_editOldName = item->text(0);
    pane->setCurrentItem(item);
    if (pane->isVisible())
        pane->editItem(item, 0);
}

// The end of an edit of a row's name: the new name is carried out, or the
// old one comes back.
void frmFTP::onItemChanged(QTreeWidget *pane, QTreeWidgetItem *item)
{
    if (m_filling || item != m_editing)
        return;
    m_editing = nullptr;
    const QString newName = item->text(0);
    const QString oldName = m_editOldName;
    m_filling = true;
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    m_filling = false;
    if (newName == oldName)
        return;
    // The rename may run the client: take the row again by its place afterwards.
    const int row = pane->indexOfTopLevelItem(item);
    m_filling = true;
    item->setText(0, oldName);   // the present name, for the rename routines
    m_filling = false;
    const bool ok = pane == lvwLocal ? RenameLocalEntryAt(row, newName) : RenameRemoteEntryAt(row, newName);
    if (QTreeWidgetItem *again = pane->topLevelItem(row); again && ok) {
        m_filling = true;
        again->setText(0, newName);
        m_filling = false;
        fitColumns(pane);
        // The row goes where its new name puts it once its editor has closed
        // (moving it now would pull the row from under the editor).
        const QString tag = ItemTag(again);
        QTimer::singleShot(0, this, [this, pane, tag] {
            for (int i = 1; i < pane->topLevelItemCount(); ++i)
                if (ItemTag(pane->topLevelItem(i)) == tag) {
                    placeRow(pane, pane->topLevelItem(i));
                    return;
                }
        });
    }
}

// A row takes its place in its group (the folders, or the rest after them)
// by the pane's order, as a listing would put it.
void frmFTP::placeRow(QTreeWidget *pane, QTreeWidgetItem *row)
{
    const bool local = pane == lvwLocal;
    const PaneOrder less(local ? m_localSortColumn : m_remoteSortColumn, local ? m_localSortOrder : m_remoteSortOrder);
    const bool folder = ItemIcon(row) == QLatin1String("FolderClose");
    const bool current = pane->currentItem() == row;
    const bool selected = row->isSelected();
    const bool was = m_filling;
    m_filling = true;
    pane->takeTopLevelItem(pane->indexOfTopLevelItem(row));
    int at = 1;   // after the up item
    for (; at < pane->topLevelItemCount(); ++at) {
        const bool otherFolder = ItemIcon(pane->topLevelItem(at)) == QLatin1String("FolderClose");
        if (folder != otherFolder) {
            if (folder)
                break;   // the end of the folders
            continue;
        }
        if (less(row, pane->topLevelItem(at)))
            break;
    }
    pane->insertTopLevelItem(at, row);
    row->setSelected(selected);
    if (current)
        pane->setCurrentItem(row, 0, QItemSelectionModel::NoUpdate);
    m_filling = was;
}

void frmFTP::SelectAllInFocusedPane()
{
    QTreeWidget *pane = RemoteHasFocus ? lvwRemote : lvwLocal;
    for (int i = 1; i < pane->topLevelItemCount(); ++i)
        pane->topLevelItem(i)->setSelected(true);
}

void frmFTP::ViewInFocusedPane()
{
    if (RemoteHasFocus) {
        QTreeWidgetItem *item = lvwRemote->currentItem();
        if (item && item->isSelected() && connected())
            ViewRemoteFile(item);
        return;
    }
    ViewLocalFile(lvwLocal->currentItem());
}

void frmFTP::DeleteInFocusedPane()
{
    if (StatusHasFocus) {
        DeleteStatusLines();
        return;
    }
    if (RemoteHasFocus)
        DeleteRemoteSelection();
    else if (LocalHasFocus)
        DeleteLocalSelection();
}

void frmFTP::GoParentInFocusedPane()
{
    if (RemoteHasFocus) {
        GoRemoteParent();
        return;
    }
    QString path = m_localListed;
    GoLocalParent(path);
    AddLocalHistory(path);
}

// ------------------------------------------------------------ connection

void frmFTP::SetFtpProperties()
{
    Ftp1->setTimeout(int(qMin<qint64>(qint64(lFtpTimeout) * 1000, INT_MAX)));
    Ftp1->setPassive(bFtpPassive);
}

void frmFTP::mnuLogin_Click()
{
    ShowConnectDialog(true, [this] { FtpConnect(); });
}

void frmFTP::mnuSettings_Click()
{
    ShowConnectDialog(false);
}

void frmFTP::ShowConnectDialog(bool login, std::function<void()> confirmed)
{
    bSettingsOnly = login ? false : Ftp1->state() == FtpState::Connected;
    // During an operation (the connect button acts then) the dialog opens
    // without an event loop of its own, so that the operation goes on
    // behind it, and it answers in a flag of its own: the skip flag of a
    // transfer run stays as the run has it.
    bool *answer = NestedWait::running() || inputHeld() ? &m_connectSkip : &bSkipTransfer;
    // A login's Valider is refused, before it stores anything, while the
    // login would be.
    frmConnect::Refusal refusal;
    if (login)
        refusal = [this] { return LoginRefusal(); };
    const QPointer<frmFTP> self(this);
    OpenModal(new frmConnect(this, answer, refusal), [self, answer, confirmed](int) {
        if (self && confirmed && !*answer)
            confirmed();
    });
}

// During another operation a login touches nothing: the log, the
// connection, the work in hand and the settings stay as they were.
UserText frmFTP::LoginRefusal() const
{
    return inputHeld() || Ftp1->busy() ? UserText::key(QStringLiteral("ftp13")) : UserText();
}

void frmFTP::FtpConnect()
{
    if (const UserText why = LoginRefusal(); !why.isEmpty()) {
        MsgBoxThen(this, why.text(), MsgStyle::Exclamation | MsgStyle::OKOnly, QStringLiteral("PLOVENA"));
        return;
    }
    const Operation operation(this);
    txtLog->clear();
    ConnectionLost = false;
    m_closeAsked = false;
    lvwRemote->clear();
    SetState(Busy);
    AppendLog(QStringLiteral("Connecting ...") + kCrLf);
    try {
        SetFtpProperties();
        Ftp1->logIn(sFtpHost, sFtpUserName, sFtpPassword, QString(), int(lFtpPort));
    } catch (const AppError &e) {
        ReportFtpError(LoginFailure(e).text(), e.number());
        return;
    }
    QueryResumeSupport();
    DoRemoteRefresh(Ftp1->currentFolder());
    if (Ftp1->state() != FtpState::Connected) {
        SetState(Closed);
        return;
    }
    SetState(Connected);
    SortRemoteByName();
    UpdateRemoteCommands();
}

void frmFTP::QueryResumeSupport()
{
    bServerCanResume = Ftp1->restartSupported();
}

void frmFTP::FtpLogout()
{
    const Operation operation(this);
    AppendLog(QStringLiteral("Logging out ...") + kCrLf);
    try {
        SetFtpProperties();
        Ftp1->logOut();
    } catch (const AppError &e) {
        ReportFtpError(e.description(), e.number());
    }
}

void frmFTP::mnuLogout_Click()
{
    if (connected())
        FtpLogout();
    cmbRemoteDir->setEditText(QString());
    SetState(Closed);
}

void frmFTP::mnuClose_Click()
{
    // The call in hand fails for it: "Connection Closed" says it all.
    m_closeAsked = Ftp1->busy();
    Ftp1->close();
}

void frmFTP::mnuExit_Click()
{
    close();
}

void frmFTP::ReportFtpError(const QString &text, long number)
{
    if (text.isEmpty() || number <= 0)
        return;
    // A failure of the call that closing the window made fail is nobody's news.
    if (!closePending())
        MsgBoxThen(this, text, MsgStyle::Exclamation | MsgStyle::OKOnly, QStringLiteral("PLOVENA"));
    Ftp1->close();
    ConnectionLost = true;
    SetState(Closed);
}

void frmFTP::FtpStateChanged()
{
    const int state = Ftp1->state();
    if (state == FtpState::Connected) {
        setWindowTitle(QStringLiteral("PLOVENA (Connected to: %1)").arg(sFtpHost));
        AppendLog(QStringLiteral("Connected to: ") + sFtpHost + kCrLf);
    } else if (state == FtpState::Closed) {
        setWindowTitle(QStringLiteral("PLOVENA"));
        AppendLog(QStringLiteral("Connection Closed") + kCrLf);
        // An idle connection the server ended (its idle time-out) is told as such.
        if (Ftp1->closedByServer())
            AppendLog(UserText::key(QStringLiteral("ftp32")).text() + kCrLf);
        SetState(Closed);
        lvwRemote->clear();
        m_remoteListed.clear();
        m_editing = nullptr;
    }
}

// ------------------------------------------------------------ events of the client

// Commands and replies go to the log; Abort is on while an operation runs.
// The bar and the rate follow the engine, and RemoteOperations takes the
// result of a make-folder call from the same event.
void frmFTP::FtpProgress(int /*operation*/, int status, const QString &text, qint64)
{
    if (status != FtpStatus::Done && status != FtpStatus::Running && status != FtpStatus::Failed)
        return;
    cmdAbort->setEnabled(status == FtpStatus::Running);
    if (status == FtpStatus::Failed && std::exchange(m_closeAsked, false))
        return;   // the close the user asked for, which the state change has logged
    AppendLog(text);
}

void frmFTP::cmdAbort_Click()
{
    cmdAbort->setEnabled(false);
    Ftp1->abort();
}

// ------------------------------------------------------------ local pane

void frmFTP::ListLocalFolder(QString &path)
{
    NormalizePath(path);
    m_filling = true;
    lvwLocal->clear();
    addUpItem(lvwLocal);
    const QVector<LocalEntry> entries = LocalFolderEntries(path);
    // The folders, then the files, each in the pane's order.
    for (const LocalEntry &e : entries) {
        if (!e.folder)
            continue;
        QTreeWidgetItem *it = addRow(lvwLocal, e.name, QStringLiteral("FolderClose"), QString::number(e.size),
                                     DateText(e.modified), QString(), e.path);
        it->setData(0, RoleWhen, e.modified);
    }
    sortPane(lvwLocal, m_localSortColumn, m_localSortOrder, 1);
    const int firstFile = lvwLocal->topLevelItemCount();
    for (const LocalEntry &e : entries) {
        if (e.folder)
            continue;
        QTreeWidgetItem *it =
            addRow(lvwLocal, e.name, QString(), QString::number(e.size), DateText(e.modified), QString(), e.path);
        it->setData(0, RoleWhen, e.modified);
        SetIconByExtension(it);
    }
    sortPane(lvwLocal, m_localSortColumn, m_localSortOrder, firstFile);
    lvwLocal->clearSelection();
    lvwLocal->setCurrentItem(nullptr);
    m_filling = false;
    m_localListed = path;
    fitColumns(lvwLocal);
}

// The folder the combo box's text names is listed; its text stays as it is.
void frmFTP::cmbLocalDir_Change(const QString &text)
{
    QString copy = TypedFolder(text, [](const QString &typed) {
        QString folder = typed;
        return QFileInfo(NormalizePath(folder)).isDir();
    });
    ListLocalFolder(copy);
}

void frmFTP::OpenLocalFolder(QString &path)
{
    ListLocalFolder(path);
}

void frmFTP::GoLocalParent(QString &path)
{
    path = LocalParent(path);
    ListLocalFolder(path);
}

void frmFTP::AddLocalHistory(const QString &path)
{
    if (!InLocalHistory(path))
        cmbLocalDir->addItem(path);
    if (cmbLocalDir->currentText() == path) {
        QString copy = path;
        ListLocalFolder(copy);
    } else {
        cmbLocalDir->setEditText(path);
    }
}

bool frmFTP::InLocalHistory(const QString &path) const
{
    for (int i = 0; i < cmbLocalDir->count(); ++i)
        if (cmbLocalDir->itemText(i) == path)
            return true;
    return false;
}

void frmFTP::RemoveLocalHistory(const QString &path)
{
    QString wanted = path;
    NormalizePath(wanted);
    for (int i = 0; i < cmbLocalDir->count(); ++i) {
        QString entry = cmbLocalDir->itemText(i);
        if (NormalizePath(entry) == wanted) {
            cmbLocalDir->removeItem(i);
            return;
        }
    }
}

void frmFTP::FillDriveList()
{
    drvLocal.clear();
    QStringList roots;
    for (const VolumeEntry &v : MountedVolumes()) {
        roots << v.root;
        drvLocal << v.label;
    }
    SetDriveRoots(roots);
    const QString text = cmbLocalDir->currentText();
    cmbLocalDir->blockSignals(true);
    for (const QString &entry : drvLocal) {
        QString e = entry;
        cmbLocalDir->addItem(NormalizePath(e));
    }
    cmbLocalDir->setEditText(text);
    cmbLocalDir->blockSignals(false);
    cmbLocalDir->setEditText(ShopFiles::outputFolder());
}

void frmFTP::SortLocalByName()
{
    m_localSortColumn = 0;
    m_localSortOrder = Qt::AscendingOrder;
    lvwLocal->header()->setSortIndicator(0, Qt::AscendingOrder);
    sortPane(lvwLocal, 0, Qt::AscendingOrder, 0);
    GroupFoldersFirst(lvwLocal, false);
}

void frmFTP::lvwLocal_ColumnClick(int column)
{
    if (lvwLocal->topLevelItemCount() >= 2) {
        m_localSortColumn = column;
        m_localSortOrder = column == 0 ? Qt::AscendingOrder : Qt::DescendingOrder;
        sortPane(lvwLocal, column, m_localSortOrder, 0);
        GroupFoldersFirst(lvwLocal, false);
    }
    // The header shows the pane's order, also where its own click turned it for nothing.
    lvwLocal->header()->setSortIndicator(m_localSortColumn, m_localSortOrder);
}

// The focused row of the local pane is opened: the up item goes to the
// parent folder, a folder row opens its folder. A file row (or, for the
// arrow, no row) is uploaded when connected: a double click sends that
// file alone, the arrow every selected entry; Enter sends nothing. The
// folder the pane then shows goes into the history.
void frmFTP::OpenLocalRow(RowOpening how)
{
    QString path = m_localListed;
    QTreeWidgetItem *item = lvwLocal->currentItem();
    if (!item && how != RowOpening::Arrow)
        return;
    const QString icon = ItemIcon(item);
    if (item && icon == QLatin1String("Cdup")) {
        GoLocalParent(path);
    } else if (item && (icon == QLatin1String("FolderClose") || icon == QLatin1String("FolderLink"))) {
        path = ItemTag(item);
        OpenLocalFolder(path);
    } else if (how != RowOpening::Enter && connected()) {
        QueueLocalSelection(path, how == RowOpening::DoubleClick);
        QString remote = m_remoteListed;
        StoreQueue(remote);
        if (closePending())
            return;   // the window is going
    }
    AddLocalHistory(path);
}

void frmFTP::lvwLocal_DblClick()
{
    OpenLocalRow(RowOpening::DoubleClick);
}

void frmFTP::lvwLocal_KeyUp(int key)
{
    if (key == Qt::Key_Delete)
        DeleteLocalSelection();
    else if (key == Qt::Key_Return || key == Qt::Key_Enter)
        OpenLocalRow(RowOpening::Enter);
}

QString frmFTP::UniqueLocalName(const QString &base) const
{
    QStringList taken;
    for (int i = 0; i < lvwLocal->topLevelItemCount(); ++i)
        taken << lvwLocal->topLevelItem(i)->text(0);
    return UniqueName(base, taken, Qt::CaseInsensitive);
}

void frmFTP::MakeLocalFolder()
{
    const QString name = UniqueLocalName(QStringLiteral("New Folder"));
    const QString base = m_localListed;
    const QString path = base + name;
    if (name.isEmpty() || QFileInfo::exists(path) || !QDir().mkdir(path)) {
        AppendLog(UserText::key(QStringLiteral("ftp27"), {path}).text() + kCrLf);
        return;
    }
    // Listed again, the new row has its size and date, and its place in the pane's order.
    QString listed = base;
    ListLocalFolder(listed);
    QTreeWidgetItem *item = newFolderRow(lvwLocal, name, path);
    lvwLocal->clearSelection();
    item->setSelected(true);
    startRename(lvwLocal, item);
}

// The row of a folder just made, as the pane's listing shows it; when the
// listing does not (a server that does not list it yet), a row of its own
// in its place.
QTreeWidgetItem *frmFTP::newFolderRow(QTreeWidget *pane, const QString &name, const QString &path)
{
    for (int i = 1; i < pane->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = pane->topLevelItem(i);
        if (row->text(0) == name && ItemIcon(row) == QLatin1String("FolderClose"))
            return row;
    }
    m_filling = true;
    QTreeWidgetItem *row = addRow(pane, name, QStringLiteral("FolderClose"), QString(), QString(), QString(), path);
    m_filling = false;
    placeRow(pane, row);
    fitColumns(pane);   // the new name shows whole
    return row;
}

bool frmFTP::RenameLocalEntry(const QString &newName)
{
    QTreeWidgetItem *item = lvwLocal->currentItem();
    return item ? RenameLocalEntryAt(lvwLocal->indexOfTopLevelItem(item), newName) : false;
}

// A new name never moves an entry elsewhere nor replaces another.
bool frmFTP::RenameLocalEntryAt(int row, const QString &newName)
{
    QTreeWidgetItem *item = lvwLocal->topLevelItem(row);
    if (!item || item->text(0).isEmpty())
        return false;
    const UserText why = RenameOnDisk(m_localListed, item->text(0), newName);
    if (!why.isEmpty()) {
        AppendLog(why.text() + kCrLf);
        return false;
    }
    SetItemTag(item, m_localListed + newName);
    return true;
}

void frmFTP::ViewLocalFile(QTreeWidgetItem *item)
{
    if (!item || item->text(0).isEmpty() || ItemTag(item).isEmpty())
        return;
    if (!ShellOpen(QUrl::fromLocalFile(ItemTag(item))))
        AppendLog(UserText::key(QStringLiteral("ftp42"), {ItemTag(item)}).text() + kCrLf);
}

void frmFTP::UpdateLocalCommands()
{
    for (QAction *a : {mnuRename, toolButton(QStringLiteral("RenameFile")), mnuDelete, toolButton(QStringLiteral("DeleteFiles")),
                       mnuView, toolButton(QStringLiteral("ViewFile"))})
        a->setEnabled(false);
    for (QAction *a : {mnuRefresh, toolButton(QStringLiteral("Refresh")), mnuMakeDirectory, toolButton(QStringLiteral("NewFolder")),
                       toolButton(QStringLiteral("Cdup")), toolButton(QStringLiteral("SelectAll"))})
        a->setEnabled(true);
    QTreeWidgetItem *item = lvwLocal->currentItem();
    if (!item || item->text(0).isEmpty())
        return;
    const QString icon = ItemIcon(item);
    if (icon != QLatin1String("FolderClose") && icon != QLatin1String("FolderLink") && icon != QLatin1String("Link")) {
        mnuView->setEnabled(true);
        toolButton(QStringLiteral("ViewFile"))->setEnabled(true);
    }
    for (QAction *a : {mnuRename, toolButton(QStringLiteral("RenameFile")), mnuDelete, toolButton(QStringLiteral("DeleteFiles"))})
        a->setEnabled(true);
}

// ------------------------------------------------------------ remote pane

// Lists the folder; when the server refuses to enter it, the pane shows
// the client's own folder under its own name and false is returned.
bool frmFTP::ListRemoteFolder(QString &path, bool typed)
{
    const Operation operation(this);
    const RemoteListing listing = m_remote->list(path, typed);
    path = listing.folder;
    showRemoteListing(listing);
    return listing.entered;
}

// The pane shows a listing: the up entry, the folders in the pane's order,
// then links and files in the listing's order; nothing selected.
void frmFTP::showRemoteListing(const RemoteListing &listing)
{
    m_filling = true;
    lvwRemote->clear();
    m_editing = nullptr;
    addUpItem(lvwRemote);
    // The folders, then the links and files, each in the pane's order.
    for (const RemoteEntry &e : listing.folders)
        addRow(lvwRemote, e.name, e.icon, e.size, e.date, e.permission, e.path)->setData(0, RoleWhen, e.when);
    sortPane(lvwRemote, m_remoteSortColumn, m_remoteSortOrder, 1);
    const int firstOther = lvwRemote->topLevelItemCount();
    for (const RemoteEntry &e : listing.others)
        addRow(lvwRemote, e.name, e.icon, e.size, e.date, e.permission, e.path)->setData(0, RoleWhen, e.when);
    sortPane(lvwRemote, m_remoteSortColumn, m_remoteSortOrder, firstOther);
    lvwRemote->clearSelection();
    lvwRemote->setCurrentItem(nullptr);
    m_filling = false;
    m_remoteListed = listing.folder;
    fitColumns(lvwRemote);
    if (listing.unreadable)
        ShowUnparsedListing(listing.failedLines);
}

void frmFTP::ShowUnparsedListing(const QString &lines)
{
    MsgBoxThen(this,
               QStringLiteral("Some non-UNIX or non-DOS listing were encountered. \r\n"
                              "This program only supports UNIX and DOS listings. \r\n\r\n"
                              "Here are some of the lines that failed: \r\n\r\n")
                   + lines,
               MsgStyle::Information | MsgStyle::OKOnly, QStringLiteral("PLOVENA"));
}

void frmFTP::DoRemoteRefresh(const QString &path)
{
    if (!connected())
        return;
    const Operation operation(this);
    SetState(Busy);
    SetFtpProperties();
    cmbRemoteDir->setEditText(path);
    QString copy = path;
    if (!ListRemoteFolder(copy))
        cmbRemoteDir->setEditText(copy);
    endOperation();
}

void frmFTP::ChangeRemoteFolder(const QString &folder)
{
    const Operation operation(this);
    SetState(FolderChange);
    QString entered;
    try {
        SetFtpProperties();
        entered = m_remote->changeFolder(folder);
    } catch (const AppError &e) {
        ReportFtpError(e.description(), e.number());
        endOperation();
        return;
    }
    DoRemoteRefresh(entered);
    endOperation();
}

void frmFTP::GoRemoteParent()
{
    const Operation operation(this);
    try {
        // The parent of the folder shown, wherever the client was left.
        QString current = m_remote->goUp(m_remoteListed);
        ListRemoteFolder(current);
        cmbRemoteDir->setEditText(Ftp1->currentFolder());
    } catch (const AppError &e) {
        AppendLog(e.description() + kCrLf);
    }
}

void frmFTP::ResolveRemoteLink(QTreeWidgetItem *item)
{
    // The row is found again by its place and name after each call.
    const Operation operation(this);
    const int row = lvwRemote->indexOfTopLevelItem(item);
    const QString name = item->text(0);
    const QString path = ItemTag(item);
    SetState(FolderChange);
    UserText failure;
    try {
        SetFtpProperties();
        failure = m_remote->resolveLink(path.isEmpty() ? name : path,
                                        m_remoteListed.isEmpty() ? sCurrentRemoteDir : m_remoteListed);
    } catch (const AppError &e) {
        failure = e.descriptionText();
    }
    QTreeWidgetItem *again = lvwRemote->topLevelItem(row);
    if (again && again->text(0) == name)
        SetItemIcon(again, failure.isEmpty() ? QStringLiteral("FolderLink") : QStringLiteral("File"));
    endOperation();
    if (!failure.isEmpty())
        AppendLog(failure.text() + kCrLf);
}

// The folder the pane lists goes into the history, named as the client
// names it (no final "/" but for the root): the client itself may be
// elsewhere, in the last folder a download walked.
void frmFTP::AddRemoteHistory(const QString &shown)
{
    Q_UNUSED(shown);
    QString current = m_remoteListed;
    if (current.size() > 1 && current.endsWith(QLatin1Char('/')))
        current.chop(1);
    if (current.isEmpty())
        return;
    if (!InRemoteHistory(current))
        cmbRemoteDir->addItem(current);
    cmbRemoteDir->setEditText(current);
}

bool frmFTP::InRemoteHistory(const QString &path) const
{
    for (int i = 0; i < cmbRemoteDir->count(); ++i)
        if (cmbRemoteDir->itemText(i) == path)
            return true;
    return false;
}

void frmFTP::RemoveRemoteHistory(const QString &path)
{
    QString wanted = path;
    NormalizePath(wanted, true);
    for (int i = 0; i < cmbRemoteDir->count(); ++i) {
        QString entry = cmbRemoteDir->itemText(i);
        if (NormalizePath(entry, true) == wanted) {
            cmbRemoteDir->removeItem(i);
            return;
        }
    }
}

void frmFTP::cmbRemoteDir_Click()
{
    QString path = cmbRemoteDir->currentText();
    if (!ListRemoteFolder(path))
        cmbRemoteDir->setEditText(path);
}

// A folder typed into the combo box is listed; the box shows it as listed
// when that is not as typed.
void frmFTP::cmbRemoteDir_Typed()
{
    const QString typed = cmbRemoteDir->currentText();
    QString path = typed;
    ListRemoteFolder(path, true);
    QString shown = typed;
    if (path != NormalizePath(shown, true))
        cmbRemoteDir->setEditText(path);
}

void frmFTP::SortRemoteByName()
{
    if (Ftp1->state() != FtpState::Connected)
        return;
    m_remoteSortColumn = 0;
    m_remoteSortOrder = Qt::AscendingOrder;
    lvwRemote->header()->setSortIndicator(0, Qt::AscendingOrder);
    sortPane(lvwRemote, 0, Qt::AscendingOrder, 0);
    GroupFoldersFirst(lvwRemote, true);
}

void frmFTP::lvwRemote_ColumnClick(int column)
{
    if (lvwRemote->topLevelItemCount() > 1 && connected()) {
        m_remoteSortColumn = column;
        m_remoteSortOrder = column == 1 || column == 2 ? Qt::DescendingOrder : Qt::AscendingOrder;
        sortPane(lvwRemote, column, m_remoteSortOrder, 0);
        GroupFoldersFirst(lvwRemote, true);
    }
    // The header shows the pane's order, also where its own click turned it for nothing.
    lvwRemote->header()->setSortIndicator(m_remoteSortColumn, m_remoteSortOrder);
}

void frmFTP::UpdateRemoteCommands()
{
    const bool connected = Ftp1->state() == FtpState::Connected;
    for (QAction *a : {mnuRefresh, toolButton(QStringLiteral("Refresh")), mnuMakeDirectory, toolButton(QStringLiteral("NewFolder")),
                       toolButton(QStringLiteral("Cdup")), toolButton(QStringLiteral("SelectAll"))})
        a->setEnabled(connected);
    QTreeWidgetItem *item = lvwRemote->currentItem();
    const bool named = item && !item->text(0).isEmpty();
    const QString icon = ItemIcon(item);
    const bool file = named && icon != QLatin1String("FolderClose") && icon != QLatin1String("FolderLink")
                      && icon != QLatin1String("Link");
    mnuView->setEnabled(file);
    toolButton(QStringLiteral("ViewFile"))->setEnabled(file);
    for (QAction *a : {mnuRename, toolButton(QStringLiteral("RenameFile")), mnuDelete, toolButton(QStringLiteral("DeleteFiles"))})
        a->setEnabled(named);
}

// The focused entry of the remote pane is opened, when connected: the up
// entry goes to the parent folder, a folder (or a link into one) is
// entered by its full path, a link not yet probed is probed. A file is
// downloaded: a double click fetches that file alone, the arrow every
// selected entry; Enter fetches nothing. The client's folder then goes
// into the history.
void frmFTP::OpenRemoteRow(RowOpening how)
{
    if (!connected())
        return;
    QTreeWidgetItem *item = lvwRemote->currentItem();
    if (!item)
        return;
    const QString shown = m_remoteListed;
    const QString icon = ItemIcon(item);
    if (icon == QLatin1String("Cdup")) {
        GoRemoteParent();
    } else if (icon == QLatin1String("FolderClose") || icon == QLatin1String("FolderLink")) {
        ChangeRemoteFolder(ItemTag(item));
    } else if (icon == QLatin1String("Link")) {
        ResolveRemoteLink(item);
    } else if (how != RowOpening::Enter) {
        QueueRemoteSelection(shown, how == RowOpening::DoubleClick);
        QString local = m_localListed;
        RetrieveQueue(local);
        if (closePending())
            return;   // the window is going
    }
    AddRemoteHistory(shown);
}

void frmFTP::lvwRemote_DblClick()
{
    OpenRemoteRow(RowOpening::DoubleClick);
}

void frmFTP::lvwRemote_KeyUp(int key)
{
    if (!connected())
        return;
    if (key == Qt::Key_Delete)
        DeleteRemoteSelection();
    else if (key == Qt::Key_Return || key == Qt::Key_Enter)
        OpenRemoteRow(RowOpening::Enter);
}

// ------------------------------------------------------------ remote entry operations

QString frmFTP::UniqueRemoteName(const QString &base) const
{
    QStringList taken;
    for (int i = 0; i < lvwRemote->topLevelItemCount(); ++i)
        taken << lvwRemote->topLevelItem(i)->text(0);
    return UniqueName(base, taken, Qt::CaseSensitive);
}

void frmFTP::MakeRemoteFolder()
{
    const Operation operation(this);
    const QString base = UniqueRemoteName(QStringLiteral("New Folder"));
    try {
        SetState(Busy);
        SetFtpProperties();
    } catch (const AppError &e) {
        AppendLog(e.description() + kCrLf);
        endOperation();
        return;
    }
    const MadeFolder made = m_remote->makeFolder(m_remoteListed, base);
    if (!made.note.isEmpty())
        AppendLog(made.note.text() + kCrLf);
    if (made.created) {
        // Listed again, the new entry has the server's size and date, and its place in the pane's order.
        const QString folder = m_remoteListed;
        QString listed = folder;
        ListRemoteFolder(listed);
        if (!connected()) {
            endOperation();
            return;
        }
        QTreeWidgetItem *item = newFolderRow(lvwRemote, made.name, folder + made.name);
        lvwRemote->clearSelection();
        item->setSelected(true);
        endOperation();
        startRename(lvwRemote, item);
        return;
    }
    endOperation();
}

bool frmFTP::RenameRemoteEntry(const QString &newName)
{
    QTreeWidgetItem *item = lvwRemote->currentItem();
    return item ? RenameRemoteEntryAt(lvwRemote->indexOfTopLevelItem(item), newName) : false;
}

// The entry of the folder shown is renamed there; the server is asked
// first whether the new name is taken, and nothing is replaced.
bool frmFTP::RenameRemoteEntryAt(int row, const QString &newName)
{
    QTreeWidgetItem *item = lvwRemote->topLevelItem(row);
    if (!item || item->text(0).isEmpty())
        return false;
    const QString oldName = item->text(0);
    if (!connected() || m_remoteListed.isEmpty()) {
        AppendLog(UserText::key(QStringLiteral("ftp45"), {oldName}).text() + kCrLf);
        return false;
    }
    const Operation operation(this);
    const QString folder = m_remoteListed;
    const UserText why = m_remote->rename(folder, oldName, newName);
    if (!why.isEmpty()) {
        AppendLog(why.text() + kCrLf);
        return false;
    }
    if (QTreeWidgetItem *again = lvwRemote->topLevelItem(row); again && again->text(0) == oldName)
        SetItemTag(again, folder + newName);
    return true;
}

// ------------------------------------------------------------ queue and status list

void frmFTP::QueueEntry(const QString &folder, QTreeWidgetItem *row, int position)
{
    if (Queue.size() <= QueueCount)
        Queue.resize(QueueCount + 1);
    FileEntry &e = Queue[QueueCount];
    e = FileEntry();
    e.Name = row->text(0);
    e.Location = folder;
    e.Icon = ItemIcon(row);
    e.Size = row->text(1);
    e.Index = position;
    ++QueueCount;
}

static void FillQueue(frmFTP *w, QTreeWidget *pane, const QString &folder, bool focusedOnly,
                      void (frmFTP::*mark)(int, bool, int))
{
    w->QueueCount = 1;
    if (w->Queue.isEmpty())
        w->Queue.resize(1);
    if (focusedOnly) {
        QTreeWidgetItem *row = pane->currentItem();
        if (row && !row->text(0).isEmpty()) {
            const int position = pane->indexOfTopLevelItem(row) + 1;
            w->QueueEntry(folder, row, position);
            (w->*mark)(position, true, 1);
        }
        return;
    }
    for (int i = 0; i < pane->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = pane->topLevelItem(i);
        if (row->isSelected() && frmFTP::ItemIcon(row) != QLatin1String("Cdup")) {
            w->QueueEntry(folder, row, i + 1);
            (w->*mark)(i + 1, true, 1);
        }
    }
}

void frmFTP::QueueLocalSelection(const QString &folder, bool focusedOnly)
{
    FillQueue(this, lvwLocal, folder, focusedOnly, &frmFTP::MarkLocalEntry);
}

void frmFTP::QueueRemoteSelection(const QString &folder, bool focusedOnly)
{
    FillQueue(this, lvwRemote, folder, focusedOnly, &frmFTP::MarkRemoteEntry);
}

static void Mark(QTreeWidget *pane, int position, bool dimmed, int colour)
{
    QTreeWidgetItem *row = pane->topLevelItem(position - 1);
    if (!row)
        return;
    const QColor c = colour == 1 ? QColor(0, 0, 128) : QColor(0, 0, 0);
    for (int col = 0; col < pane->columnCount(); ++col) {
        row->setForeground(col, c);
        QFont f = row->font(col);
        f.setItalic(dimmed);
        row->setFont(col, f);
    }
    row->setData(0, Qt::UserRole + 2, dimmed);
}

void frmFTP::MarkLocalEntry(int position, bool dimmed, int colour)
{
    const bool was = m_filling;
    m_filling = true;
    Mark(lvwLocal, position, dimmed, colour);
    m_filling = was;
}

void frmFTP::MarkRemoteEntry(int position, bool dimmed, int colour)
{
    const bool was = m_filling;
    m_filling = true;
    Mark(lvwRemote, position, dimmed, colour);
    m_filling = was;
}

void frmFTP::UnmarkQueue(bool local)
{
    for (int i = 1; i < QueueCount && i < Queue.size(); ++i) {
        if (local)
            MarkLocalEntry(Queue[i].Index, false, 0);
        else
            MarkRemoteEntry(Queue[i].Index, false, 0);
    }
}

void frmFTP::AddStatusLine(const QString &status, const QString &local, const QString &size,
                           const QString &direction, const QString &remote, const QString &host)
{
    auto *line = new QTreeWidgetItem(lvwStatus, QStringList{status, local, size, direction, remote, host});
    if (m_statusSorted)
        sortPane(lvwStatus, lvwStatus->property("sortColumn").toInt(), Qt::AscendingOrder, 0);
    // Each column is as wide as its longest text: paths show whole, and the
    // list scrolls sideways.
    QHeaderView *header = lvwStatus->header();
    const int row = lvwStatus->indexOfTopLevelItem(line);
    for (int c = 0; c < lvwStatus->columnCount(); ++c) {
        const int needed = qMax(lvwStatus->sizeHintForIndex(lvwStatus->model()->index(row, c)).width(),
                                header->sectionSizeHint(c));
        if (needed > header->sectionSize(c))
            header->resizeSection(c, needed);
    }
    // The newest line is in view, also where a sort placed it.
    lvwStatus->scrollToItem(line);
}

void frmFTP::ShowTransferLabels(const QString &name, const QString &size)
{
    lblFileName->setText(name.size() >= 16 ? name.left(15) + QStringLiteral("...") : name);
    lblFileSize->setText(size.isEmpty() ? QString() : FormatBytes(double(size.toLongLong())));
}

void frmFTP::EnableFolderCombos(bool local, bool remote)
{
    cmbLocalDir->setEnabled(local);
    cmbRemoteDir->setEnabled(remote);
}

void frmFTP::lvwStatus_ColumnClick(int column)
{
    m_statusSorted = true;
    lvwStatus->setProperty("sortColumn", column);
    sortPane(lvwStatus, column, Qt::AscendingOrder, 0);
}

void frmFTP::DeleteStatusLines()
{
    if (MsgBox(QStringLiteral("Delete queue items selected?"), MsgStyle::OKCancel,
               QStringLiteral("Confirm Delete Queue Items")) != MsgAnswer::OK)
        return;
    QList<QTreeWidgetItem *> doomed;
    for (int i = 0; i < lvwStatus->topLevelItemCount(); ++i)
        if (lvwStatus->topLevelItem(i)->isSelected())
            doomed << lvwStatus->topLevelItem(i);
    qDeleteAll(doomed);
}

// ------------------------------------------------------------ transfers

void frmFTP::showProgress(qint64 value, qint64 max)
{
    Progress->setValue(max > 0 ? int(qMin<qint64>(value, max) * 1000 / max) : 0);
}

void frmFTP::cmdAjouter_Click()
{
    OpenLocalRow(RowOpening::Arrow);
}

void frmFTP::cmdRetirer_Click()
{
    OpenRemoteRow(RowOpening::Arrow);
}

static bool IsFolderIcon(const QString &icon)
{
    return icon == QLatin1String("FolderClose") || icon == QLatin1String("FolderLink") || icon == QLatin1String("Link");
}

// A queued entry as the engine takes it; the Size column of a remote row
// is the listed byte count.
TransferItem frmFTP::QueuedItem(int i) const
{
    const FileEntry &e = Queue[i];
    TransferItem item;
    item.name = e.Name;
    item.folder = e.Location;
    item.isFolder = IsFolderIcon(e.Icon);
    item.size = e.Size.toLongLong();
    item.sizeText = e.Size;
    item.index = e.Index;
    return item;
}

void frmFTP::StoreQueue(QString &remoteFolder)
{
    runQueue(TransferDirection::Store, remoteFolder);
}

void frmFTP::RetrieveQueue(QString &localFolder)
{
    runQueue(TransferDirection::Retrieve, localFolder);
}

// A run over the queue: the engine's, each entry unmarked in its pane when
// it is done; the window takes no other command meanwhile.
void frmFTP::runQueue(TransferDirection direction, QString &target)
{
    const Operation operation(this);
    const bool store = direction == TransferDirection::Store;
    EnableFolderCombos(false, false);
    // The pane shows the targets of an upload. The engine reads their
    // listing itself: a pane that lists the folder the client is in is not
    // listed again for it.
    if (store) {
        QString wanted = target;
        QString current = Ftp1->currentFolder();
        NormalizePath(wanted, true);
        if (m_remoteListed != wanted || NormalizePath(current, true) != wanted)
            DoRemoteRefresh(target);
    }
    SetState(Busy);
    SetFtpProperties();
    m_engine->setTransferType(int(lFtpTransferType));
    m_engine->setServerCanResume(bServerCanResume);
    m_engine->setHost(sFtpHost);
    QVector<TransferItem> items;
    for (int i = 1; i < QueueCount && i < Queue.size(); ++i)
        items << QueuedItem(i);
    m_runFromLocal = store;
    m_engine->run(direction, items, target);
    if (closePending())
        return;   // the window is going: nothing more to show
    if (store) {
        DoRemoteRefresh(target);
    } else {
        ListLocalFolder(target);
        cmbLocalDir->blockSignals(true);
        cmbLocalDir->setEditText(target);
        cmbLocalDir->blockSignals(false);
    }
    SetState(ConnectionLost || Ftp1->state() != FtpState::Connected ? Closed : Connected);
    lblRate->clear();
    UnmarkQueue(store);
    EnableFolderCombos(true, true);
}

// The entry of the remote pane found by its text.
QTreeWidgetItem *frmFTP::RemoteItem(const FileEntry &item, int i) const
{
    Q_UNUSED(item);
    if (i < 1 || i >= QueueCount || i >= Queue.size())
        return nullptr;
    const QList<QTreeWidgetItem *> found =
        lvwRemote->findItems(Queue.at(i).Name, Qt::MatchExactly | Qt::MatchCaseSensitive, 0);
    return found.isEmpty() ? nullptr : found.first();
}

// The engine's questions, asked with the clash dialogs.
ClashReply frmFTP::askClash(const ClashQuestion &question)
{
    frmTransfer dialog(this, question);
    ShowModal(&dialog);
    return dialog.reply();
}

std::optional<QString> frmFTP::askNewName(const ClashQuestion &question)
{
    frmRename dialog(this, question);
    if (ShowModal(&dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.txtRename->text();
}

void frmFTP::ViewRemoteFile(QTreeWidgetItem *item)
{
    if (!item || item->text(0).isEmpty() || sViewTempFile.isEmpty())
        return;
    const Operation operation(this);
    const QString remote = ItemTag(item);
    lRemoteSize = item->text(1).toLongLong();
    TransferProgress &bar = m_engine->progress();
    m_engine->setProgress(0, lRemoteSize > 0 ? lRemoteSize : bar.max());
    m_engine->setRestartOffset(0);
    lLocalSize = 0;
    SetState(Busy);
    QString failure;
    try {
        SetFtpProperties();
        m_remote->fetch(remote, sViewTempFile, int(lFtpTransferType));
    } catch (const AppError &e) {
        failure = e.description();
    }
    if (failure.isEmpty())
        ShellOpen(QUrl::fromLocalFile(sViewTempFile));
    else
        AppendLog(failure + kCrLf);
    m_engine->setProgress(0, bar.max());
    lblRate->clear();
    endOperation();
}
