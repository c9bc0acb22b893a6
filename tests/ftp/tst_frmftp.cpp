#include "core/Globales.h"
#include "core/Reglages.h"
#include "ftp/FtpSettings.h"
#include "ftp/frmConnect.h"
#include "ftp/frmFTP.h"
#include "ftp/frmTransfer.h"
#include "platform/FtpClient.h"
#include "platform/AnyFtpServer.h"
#include "platform/Modal.h"
#include "support/TestEnv.h"
#include "ftp/FtpWindowTest.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>

#include <sys/stat.h>

namespace {

using namespace ftptest;

// The options of a test server that answers every LIST with `listing`
// (none for ""): the listing is written into the test's folder.
QStringList ListingOptions(TestEnv &env, const QString &listing)
{
    if (listing.isEmpty())
        return {};
    const QString file = env.file(QStringLiteral("listing.txt"));
    if (!WriteFile(file, listing.toUtf8()))
        qWarning("listing not written: %s", qPrintable(file));
    return {QStringLiteral("--listing"), file};
}

// The program language for the span of a test: the panes order names as it does.
struct ProgramLanguage {
    const QString was = sLangueProgramme;
    explicit ProgramLanguage(const QString &code) { sLangueProgramme = code; }
    ~ProgramLanguage() { sLangueProgramme = was; }
    ProgramLanguage(const ProgramLanguage &) = delete;
    ProgramLanguage &operator=(const ProgramLanguage &) = delete;
};

// The reasons a refusal of the desktop's secret store may give.
QStringList StoreReasons()
{
    return {Said("ftp47"), Said("ftp49"), Said("ftp50")};
}

} // namespace

class TestFrmFtp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The real secret store is tried once, with its session bus pointed at nothing.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/talvorine-test-bus");
    }

    void realStoreWithoutABusRefusesAtOnce()
    {
        QElapsedTimer t;
        t.start();
        UserText error;
        QVERIFY(!DesktopSecretStore()->write(QStringLiteral("test/entry"), QStringLiteral("x"), &error));
        // A reason in the program's words, or none (QtKeychain's "Unknown error" says nothing).
        QVERIFY2(error.isEmpty() || StoreReasons().contains(error.text()), qPrintable(error.text()));
        QVERIFY2(t.elapsed() < 20000, "the refusal should not wait for a D-Bus time-out");
    }

    void commandStates()
    {
        TestEnv env;
        StoreGuard guard;
        frmFTP w;
        // Load: the closed state; the connect button, Close, Exit and the buttons never change.
        QVERIFY(w.mnuLogin->isEnabled());
        QVERIFY(!w.mnuLogout->isEnabled());
        QVERIFY(!w.cmdAbort->isEnabled());
        QCOMPARE(w.windowTitle(), QStringLiteral("PLOVENA"));
        struct Case {
            frmFTP::CommandState state;
            bool login, logout, options, actions, buttons;
        };
        const Case cases[] = {{frmFTP::Closed, true, false, true, true, true},
                              {frmFTP::Busy, false, false, false, false, false},
                              {frmFTP::Connected, false, true, true, true, true},
                              {frmFTP::FolderChange, false, false, false, false, true}};
        for (const Case &c : cases) {
            w.SetState(c.state);
            QCOMPARE(w.mnuLogin->isEnabled(), c.login);
            QCOMPARE(w.mnuLogout->isEnabled(), c.logout);
            QCOMPARE(w.mnuOptions->menuAction()->isEnabled(), c.options);
            QCOMPARE(w.mnuActions->menuAction()->isEnabled(), c.actions);
            QCOMPARE(w.mnuRename->isEnabled(), c.actions);
            for (const char *key : {"NewFolder", "ViewFile", "DeleteFiles", "Refresh", "SelectAll", "RenameFile", "Cdup"})
                QCOMPARE(w.toolButton(QString::fromLatin1(key))->isEnabled(), c.buttons);
            QVERIFY(w.toolButton(QStringLiteral("connect"))->isEnabled());
            QVERIFY(w.mnuClose->isEnabled() && w.mnuExit->isEnabled());
            QVERIFY(w.cmdAjouter->isEnabled() && w.cmdRetirer->isEnabled());
        }
        // The private view folder exists while the window does, and goes at unload.
        const QString view = QFileInfo(sViewTempFile).absolutePath();
        QVERIFY(QFileInfo(view).isDir());
        QCOMPARE(QFile(view).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        w.close();
        QVERIFY(!QFileInfo::exists(view));
    }

    void layout()
    {
        TestEnv env;
        StoreGuard guard;
        frmFTP w;
        w.show();
        w.resize(50, 50);
        QVERIFY(w.width() >= 4000 / 15 && w.height() >= 6000 / 15);
        w.resize(900, 700);
        QVERIFY(w.lvwLocal->geometry().right() < w.lvwRemote->geometry().left());
        QVERIFY(w.lvwStatus->geometry().bottom() < w.txtLog->geometry().top());
        // A minimised window keeps its layout.
        const QRect local = w.lvwLocal->geometry();
        w.showMinimized();
        QVERIFY(w.isMinimized());
        w.resize(700, 600);
        QCOMPARE(w.lvwLocal->geometry(), local);
    }

    void regroup()
    {
        TestEnv env;
        StoreGuard guard;
        frmFTP w;
        // The up item alone stays alone.
        w.lvwRemote->clear();
        auto *up = new QTreeWidgetItem(w.lvwRemote);
        frmFTP::SetItemIcon(up, QStringLiteral("Cdup"));
        w.GroupFoldersFirst(w.lvwRemote, true);
        QCOMPARE(w.lvwRemote->topLevelItemCount(), 1);
        // After a descending sort: up item first, folders, then the rest; columns and tags carried.
        w.lvwRemote->clear();
        const struct {
            const char *name, *icon, *size;
        } rows[] = {{"zeta.txt", "TextFile", "1"}, {"beta", "FolderClose", "2"}, {"", "Cdup", ""},
                    {"alpha", "FolderClose", "3"}, {"link", "Link", "4"}};
        for (const auto &r : rows) {
            auto *i = new QTreeWidgetItem(w.lvwRemote);
            i->setText(0, QString::fromLatin1(r.name));
            i->setText(1, QString::fromLatin1(r.size));
            i->setText(3, QStringLiteral("755"));
            frmFTP::SetItemIcon(i, QString::fromLatin1(r.icon));
            frmFTP::SetItemTag(i, QStringLiteral("/x/") + QString::fromLatin1(r.name));
        }
        w.GroupFoldersFirst(w.lvwRemote, true);
        QCOMPARE(Names(w.lvwRemote), (QStringList{QString(), QStringLiteral("beta"), QStringLiteral("alpha"),
                                                  QStringLiteral("zeta.txt"), QStringLiteral("link")}));
        QCOMPARE(frmFTP::ItemTag(w.lvwRemote->topLevelItem(1)), QStringLiteral("/x/beta"));
        QCOMPARE(w.lvwRemote->topLevelItem(2)->text(1), QStringLiteral("3"));
        QCOMPARE(w.lvwRemote->topLevelItem(4)->text(3), QStringLiteral("755"));
        QCOMPARE(frmFTP::ItemIcon(w.lvwRemote->topLevelItem(4)), QStringLiteral("Link"));
    }

    void settings()
    {
        TestEnv env;
        StoreGuard guard;
        {
            frmFTP w;
            // First use: the defaults.
            QCOMPARE(lFtpPort, 21);
            QCOMPARE(lFtpTimeout, 60);
            QCOMPARE(lFtpTransferType, 1);
            QVERIFY(bFtpPassive);
            bool seen = false;
            ModalSeam::push([&](QDialog *d) {
                auto *c = qobject_cast<frmConnect *>(d);
                seen = c && c->txtRemoteHost->text().isEmpty() && c->txtRemotePort->text() == QLatin1String("21")
                       && c->txtTimeout->text() == QLatin1String("60") && c->chkPassive->isChecked()
                       && c->lstTransferType->currentItem()->text() == QLatin1String("Binary")
                       && c->txtPassword->echoMode() == QLineEdit::Password;
                c->cmdCancel->click();
            });
            w.mnuSettings_Click();
            QVERIFY(seen);
            QVERIFY(bSkipTransfer);

            // Time-outs: 9999 taken, 10000 and "abc" refused in a box, " 12.5" gives 12.
            const struct {
                const char *text;
                bool taken;
                int value;
            } timeouts[] = {{"9999", true, 9999}, {"10000", false, 0}, {"abc", false, 0}, {" 12.5", true, 12}};
            for (const auto &t : timeouts) {
                const int boxes = env.boxes().count();
                Fields f;
                f.timeout = QString::fromLatin1(t.text);
                f.port = QStringLiteral("2121");
                f.type = QStringLiteral("EBCIDIC");
                bool stayedOpen = false;
                ModalSeam::push([&](QDialog *d) {
                    FillConnect(d, f);
                    stayedOpen = d->isVisible();
                    if (stayedOpen)
                        d->close();   // the close box after a refused time-out
                });
                w.mnuSettings_Click();
                QCOMPARE(stayedOpen, !t.taken);
                QCOMPARE(env.boxes().count(), boxes + (t.taken ? 0 : 1));
                if (t.taken) {
                    QCOMPARE(lFtpTimeout, t.value);
                    QVERIFY(!bSkipTransfer);
                } else {
                    QCOMPARE(env.boxes().last().title, QStringLiteral("PLOVENA"));
                    QVERIFY(env.boxes().last().text.startsWith(QLatin1String("Invalid Timeout Value.")));
                    QVERIFY(bSkipTransfer);   // its close box never connects
                }
            }
            QCOMPARE(LireReglage(Settings::FtpTransferType), QStringLiteral("2"));
            QCOMPARE(LireReglage(Settings::FtpTimeout), QStringLiteral("12"));
            QCOMPARE(LireReglage(Settings::FtpPassword), FtpPasswordMarker());
            QCOMPARE(guard.store->entries.value(QStringLiteral("PLOVENA/Settings/Password")), QStringLiteral("secret"));
            QVERIFY(!SettingsText(env.settingsDir()).contains(QLatin1String("secret")));

            // An empty port is stored 0 and the next login is refused in a box.
            Fields f;
            f.port = QString();
            ModalSeam::push([f](QDialog *d) { FillConnect(d, f); });
            w.mnuLogin_Click();
            QCOMPARE(LireReglage(Settings::FtpRemotePort), QStringLiteral("0"));
            QCOMPARE(env.boxes().last().title, QStringLiteral("PLOVENA"));
            QVERIFY(w.ConnectionLost);
            QCOMPARE(w.Ftp1->state(), int(FtpState::Closed));
        }
        // The next opening reads them back.
        sFtpPassword.clear();
        frmFTP again;
        QCOMPARE(sFtpHost, QStringLiteral("127.0.0.1"));
        QCOMPARE(sFtpPassword, QStringLiteral("secret"));
        QCOMPARE(lFtpTransferType, 2);
        QCOMPARE(lFtpPort, 0);
    }

    void passwordStore()
    {
        TestEnv env;
        StoreGuard guard;
        FtpTestServer server;
        QVERIFY(server.ok());
        // A password kept in plain by an older version logs in, then becomes the marker.
        EcrireReglage(Settings::FtpRemoteHost, QStringLiteral("127.0.0.1"));
        EcrireReglage(Settings::FtpUserName, QStringLiteral("user"));
        EcrireReglage(Settings::FtpPassword, QStringLiteral("secret"));
        EcrireReglage(Settings::FtpRemotePort, QString::number(server.port()));
        {
            frmFTP w;
            QCOMPARE(sFtpPassword, QStringLiteral("secret"));
            ModalSeam::push([](QDialog *d) { qobject_cast<frmConnect *>(d)->cmdOK->click(); });
            w.mnuLogin_Click();
            QCOMPARE(w.Ftp1->state(), int(FtpState::Connected));
            QCOMPARE(LireReglage(Settings::FtpPassword), FtpPasswordMarker());
            QVERIFY(!SettingsText(env.settingsDir()).contains(QLatin1String("secret")));
            QVERIFY(!Log(w).contains(QLatin1String("secret")));
            QVERIFY(Log(w).contains(QLatin1String("PASS ****")));

            // A store that refuses: Password written "", the password kept for this run, a box says so.
            guard.store->refuse = true;
            ModalSeam::push([](QDialog *d) { qobject_cast<frmConnect *>(d)->cmdOK->click(); });
            w.mnuSettings_Click();
            QCOMPARE(LireReglage(Settings::FtpPassword), QString());
            QCOMPARE(sFtpPassword, QStringLiteral("secret"));
            QCOMPARE(env.boxes().last().title, QStringLiteral("PLOVENA"));
            QCOMPARE(env.boxes().last().text, Said("ftp33", {QStringLiteral("store locked")}));
        }
        // A marker the store cannot read (and no password kept by this run): "" and a log line; the load goes on.
        SecretStoreSeam::install(guard.store);
        guard.store->refuse = false;
        EcrireReglage(Settings::FtpPassword, FtpPasswordMarker());
        guard.store->entries.clear();
        frmFTP w;
        QCOMPARE(sFtpPassword, QString());
        QVERIFY(Log(w).contains(Said("ftp41", {QStringLiteral("no such entry")})));
        QCOMPARE(w.lvwLocal->topLevelItemCount() >= 1, true);
        // An empty password removes the entry.
        guard.store->entries[QStringLiteral("PLOVENA/Settings/Password")] = QStringLiteral("old");
        Fields f;
        f.password = QString();
        f.port = QStringLiteral("21");
        ModalSeam::push([f](QDialog *d) { FillConnect(d, f); });
        w.mnuSettings_Click();
        QVERIFY(guard.store->entries.isEmpty());
        QCOMPARE(LireReglage(Settings::FtpPassword), QString());
    }

    void connection()
    {
        TestEnv env;
        StoreGuard guard;
        FtpTestServer server;
        QVERIFY(server.ok());
        QVERIFY(WriteFile(server.path(QStringLiteral("index.htm")), "x"));
        frmFTP w;
        // A wrong password: box, closed state, ConnectionLost.
        Login(w, server.port(), QStringLiteral("wrong"));
        QCOMPARE(w.Ftp1->state(), int(FtpState::Closed));
        QVERIFY(w.ConnectionLost);
        QCOMPARE(env.boxes().last().title, QStringLiteral("PLOVENA"));
        // Said in the program's words, with the server's reply.
        QCOMPARE(env.boxes().last().text, Said("ftp48", {QStringLiteral("530 Authentication failed.")}));
        QVERIFY(w.mnuLogin->isEnabled() && !w.mnuLogout->isEnabled());

        // The right one: caption, log, remote pane, connected state.
        const int boxes = env.boxes().count();
        Login(w, server.port());
        QCOMPARE(env.boxes().count(), boxes);
        QCOMPARE(w.Ftp1->state(), int(FtpState::Connected));
        QVERIFY(!w.ConnectionLost);
        QCOMPARE(w.windowTitle(), QStringLiteral("PLOVENA (Connected to: 127.0.0.1)"));
        QVERIFY(Log(w).startsWith(QLatin1String("Connecting ...\n")));
        QVERIFY(Log(w).contains(QLatin1String("Connected to: 127.0.0.1\n")));
        QCOMPARE(Names(w.lvwRemote), (QStringList{QString(), QStringLiteral("index.htm")}));
        QVERIFY(!w.mnuLogin->isEnabled() && w.mnuLogout->isEnabled());
        QVERIFY(bServerCanResume);

        // Login while connected: the dialog again, then a new connection.
        Login(w, server.port());
        QCOMPARE(w.Ftp1->state(), int(FtpState::Connected));

        // ReportFtpError with nothing to say does nothing.
        w.ReportFtpError(QString(), 530);
        w.ReportFtpError(QStringLiteral("x"), 0);
        QCOMPARE(w.Ftp1->state(), int(FtpState::Connected));
        QCOMPARE(env.boxes().count(), boxes);

        // Logout, Close.
        w.mnuLogout_Click();
        QCOMPARE(w.Ftp1->state(), int(FtpState::Closed));
        QVERIFY(Log(w).contains(QLatin1String("Logging out ...\n")));
        QVERIFY(Log(w).contains(QLatin1String("Connection Closed\n")));
        QCOMPARE(w.cmbRemoteDir->currentText(), QString());
        QCOMPARE(w.lvwRemote->topLevelItemCount(), 0);
        Login(w, server.port());
        w.mnuClose_Click();
        QCOMPARE(w.Ftp1->state(), int(FtpState::Closed));
        QCOMPARE(w.windowTitle(), QStringLiteral("PLOVENA"));

        // The server killed: the state event resets the window.
        Login(w, server.port());
        server.kill();
        QTRY_COMPARE_WITH_TIMEOUT(w.Ftp1->state(), int(FtpState::Closed), 10000);
        QVERIFY(w.mnuLogin->isEnabled());
        QCOMPARE(w.lvwRemote->topLevelItemCount(), 0);

        // Exit while connected: the connection closes and the view folder goes.
        FtpTestServer second;
        QVERIFY(second.ok());
        Login(w, second.port());
        QCOMPARE(w.Ftp1->state(), int(FtpState::Connected));
        const QString view = QFileInfo(sViewTempFile).absolutePath();
        QVERIFY(QFileInfo(view).isDir());
        w.show();
        w.mnuExit_Click();
        QCOMPARE(w.Ftp1->state(), int(FtpState::Closed));
        QVERIFY(!w.isVisible());
        QVERIFY(!QFileInfo::exists(view));

        // Esc does nothing; the close box leaves: connection closed, view
        // folder gone.
        frmFTP other;
        Login(other, second.port());
        QCOMPARE(other.Ftp1->state(), int(FtpState::Connected));
        const QString otherView = QFileInfo(sViewTempFile).absolutePath();
        QVERIFY(QFileInfo(otherView).isDir());
        other.show();
        QTest::keyClick(&other, Qt::Key_Escape);
        QVERIFY(other.isVisible());
        QCOMPARE(other.Ftp1->state(), int(FtpState::Connected));
        other.close();
        QVERIFY(!other.isVisible());
        QCOMPARE(other.Ftp1->state(), int(FtpState::Closed));
        QVERIFY(!QFileInfo::exists(otherView));
    }

    void localPane()
    {
        TestEnv env;
        StoreGuard guard;
        const QString temp = env.dataFile(QStringLiteral("temp"));
        QVERIFY(WriteFile(temp + QStringLiteral("/index.htm"), "x"));
        QVERIFY(WriteFile(temp + QStringLiteral("/.htaccess"), "x"));
        QVERIFY(WriteFile(temp + QStringLiteral("/images/logo.gif"), "x"));
        QVERIFY(WriteFile(temp + QStringLiteral("/Apps/readme.txt"), "x"));
        QVERIFY(QDir(temp).mkdir(QStringLiteral("photos [2023]")));
        QCOMPARE(::mkfifo(QFile::encodeName(temp + QStringLiteral("/pipe")).constData(), 0600), 0);
        frmFTP w;
        // Up item, folders sorted (case ignored), files, names with a dot in front
        // among them; special ones left out.
        QCOMPARE(Names(w.lvwLocal), (QStringList{QString(), QStringLiteral("Apps"), QStringLiteral("images"),
                                                 QStringLiteral("photos [2023]"), QStringLiteral(".htaccess"),
                                                 QStringLiteral("index.htm")}));
        QVERIFY(Log(w).isEmpty());
        QCOMPARE(frmFTP::ItemTag(Row(w.lvwLocal, QStringLiteral("images"))), temp + QStringLiteral("/images"));

        // Double click on a folder: opened, history and combo get the path with "/".
        w.lvwLocal->setCurrentItem(Row(w.lvwLocal, QStringLiteral("photos [2023]")));
        w.lvwLocal_DblClick();
        QCOMPARE(w.cmbLocalDir->currentText(), temp + QStringLiteral("/photos [2023]/"));
        QVERIFY(w.InLocalHistory(temp + QStringLiteral("/photos [2023]/")));
        QCOMPARE(w.lvwLocal->topLevelItemCount(), 1);
        // Up item with Enter: back to temp.
        w.lvwLocal->setCurrentItem(w.lvwLocal->topLevelItem(0));
        w.lvwLocal_KeyUp(Qt::Key_Return);
        QCOMPARE(w.cmbLocalDir->currentText(), temp + QStringLiteral("/"));
        QCOMPARE(w.lvwLocal->topLevelItemCount(), 6);

        // Typing a path lists what it names so far; the text stays as typed.
        w.cmbLocalDir->setEditText(temp + QStringLiteral("/ima"));
        QCOMPARE(w.lvwLocal->topLevelItemCount(), 1);
        w.cmbLocalDir->setEditText(temp + QStringLiteral("/images"));
        QCOMPARE(Names(w.lvwLocal), (QStringList{QString(), QStringLiteral("logo.gif")}));
        QCOMPARE(w.cmbLocalDir->currentText(), temp + QStringLiteral("/images"));
        w.cmbLocalDir->setEditText(temp);

        // Renames: a taken name and "a/b" are refused and logged; a free name is taken.
        w.lvwLocal->setCurrentItem(Row(w.lvwLocal, QStringLiteral("index.htm")));
        QVERIFY(!w.RenameLocalEntry(QStringLiteral("images")));
        QVERIFY(!w.RenameLocalEntry(QStringLiteral("a/b")));
        QVERIFY(!w.RenameLocalEntry(QStringLiteral("..")));
        QVERIFY(QFile::exists(temp + QStringLiteral("/index.htm")));
        QVERIFY(Log(w).contains(Said("ftp36", {temp + QStringLiteral("/images")})));
        QVERIFY(Log(w).contains(Said("ftp35", {QStringLiteral("a/b")})));
        w.RenameInFocusedPane();
        Row(w.lvwLocal, QStringLiteral("index.htm"))->setText(0, QStringLiteral("home.htm"));
        QVERIFY(QFile::exists(temp + QStringLiteral("/home.htm")));
        QCOMPARE(frmFTP::ItemTag(Row(w.lvwLocal, QStringLiteral("home.htm"))), temp + QStringLiteral("/home.htm"));

        // Make folder: the first free name, case ignored.
        QVERIFY(QDir(temp).mkdir(QStringLiteral("new folder")));
        w.RefreshFocusedPane();
        w.MakeFolderInFocusedPane();
        QVERIFY(QFileInfo(temp + QStringLiteral("/New Folder0")).isDir());

        // Sorts by Size descending keep the up item first; the next listing keeps the order.
        w.lvwLocal_ColumnClick(1);
        QCOMPARE(w.lvwLocal->topLevelItem(0)->text(0), QString());
        w.lvwLocal_ColumnClick(0);

        // View: the desktop's open of the file.
        w.lvwLocal->setCurrentItem(Row(w.lvwLocal, QStringLiteral("home.htm")));
        w.ViewInFocusedPane();
        QCOMPARE(env.openedUrls().size(), 1);
        QCOMPARE(env.openedUrls().first().toLocalFile(), temp + QStringLiteral("/home.htm"));

        // Up from the root stays there.
        QString root = QStringLiteral("/");
        w.GoLocalParent(root);
        QCOMPARE(root, QStringLiteral("/"));
    }

    // A click on a header sorts the local pane: Name as the program language
    // orders words (letter case aside, "É" with "e", not after "z"), Size by
    // the byte count, Date by the date and time (largest and newest first);
    // the up item, then the folders, then the files, and the header shows the
    // order. Every listing keeps it, files included: the same folder listed
    // again, a folder entered, the way back up. A second click on the same
    // header sorts the same way.
    void localPaneSortsByHeaderClick()
    {
        TestEnv env;
        StoreGuard guard;
        const ProgramLanguage french(QStringLiteral("FR"));
        const QString temp = env.dataFile(QStringLiteral("temp"));
        QDir(temp).removeRecursively();
        const auto at = [](int y, int m, int d, int h = 12) { return QDateTime(QDate(y, m, d), QTime(h, 0)); };
        const struct {
            QString name;
            int size;
            QDateTime modified;
        } files[] = {{QStringLiteral("zeta.htm"), 20, at(2019, 7, 30)},  {QStringLiteral("Zoo.htm"), 1000, at(2021, 3, 10, 8)},
                     {QStringLiteral("b.htm"), 9, at(2020, 12, 25)},     {QStringLiteral("Écrin.htm"), 5, at(2021, 3, 9)},
                     {QStringLiteral("ecu.htm"), 300, at(2021, 3, 10)},  {QStringLiteral("a.htm"), 2000, at(2021, 2, 1)}};
        for (const auto &f : files) {
            const QString path = temp + QLatin1Char('/') + f.name;
            QVERIFY(WriteFile(path, QByteArray(f.size, 'x')));
            QVERIFY(SetModified(path, f.modified));
        }
        const struct {
            QString name;
            QDateTime modified;
        } folders[] = {{QStringLiteral("zeta"), at(2021, 3, 20)},
                       {QStringLiteral("images"), at(2021, 3, 15)},
                       {QStringLiteral("Été"), at(2021, 3, 1)},
                       {QStringLiteral("Apps"), at(2021, 3, 18)}};
        QVERIFY(WriteFile(temp + QStringLiteral("/images/x.gif"), "x"));
        QVERIFY(WriteFile(temp + QStringLiteral("/images/y.gif"), "yy"));
        QVERIFY(SetModified(temp + QStringLiteral("/images/x.gif"), at(2020, 1, 1)));
        QVERIFY(SetModified(temp + QStringLiteral("/images/y.gif"), at(2021, 1, 1)));
        for (const auto &f : folders) {
            QVERIFY(QDir().mkpath(temp + QLatin1Char('/') + f.name));
            QVERIFY(SetModified(temp + QLatin1Char('/') + f.name, f.modified));
        }
        const QStringList byName{QString(), QStringLiteral("Apps"), QStringLiteral("Été"), QStringLiteral("images"),
                                 QStringLiteral("zeta"), QStringLiteral("a.htm"), QStringLiteral("b.htm"),
                                 QStringLiteral("Écrin.htm"), QStringLiteral("ecu.htm"), QStringLiteral("zeta.htm"),
                                 QStringLiteral("Zoo.htm")};
        // Sizes 2000, 1000, 300, 20, 9, 5 bytes.
        const QStringList filesBySize{QStringLiteral("a.htm"), QStringLiteral("Zoo.htm"), QStringLiteral("ecu.htm"),
                                      QStringLiteral("zeta.htm"), QStringLiteral("b.htm"), QStringLiteral("Écrin.htm")};
        const QStringList byDate{QString(), QStringLiteral("zeta"), QStringLiteral("Apps"), QStringLiteral("images"),
                                 QStringLiteral("Été"), QStringLiteral("ecu.htm"), QStringLiteral("Zoo.htm"),
                                 QStringLiteral("Écrin.htm"), QStringLiteral("a.htm"), QStringLiteral("b.htm"),
                                 QStringLiteral("zeta.htm")};
        frmFTP w;
        const auto indicator = [&w](int column, Qt::SortOrder order) {
            return w.lvwLocal->header()->isSortIndicatorShown() && w.lvwLocal->header()->sortIndicatorSection() == column
                   && w.lvwLocal->header()->sortIndicatorOrder() == order;
        };
        Focus(w, w.lvwLocal);
        QCOMPARE(Names(w.lvwLocal), byName);
        QVERIFY(indicator(0, Qt::AscendingOrder));

        ClickHeader(w.lvwLocal, 1);
        QCOMPARE(Names(w.lvwLocal).mid(5), filesBySize);
        QCOMPARE(Names(w.lvwLocal).first(), QString());
        QVERIFY(indicator(1, Qt::DescendingOrder));
        QTest::keyClick(&w, Qt::Key_F5);
        QCOMPARE(Names(w.lvwLocal).mid(5), filesBySize);

        // Date, newest first; the second click sorts the same way.
        ClickHeader(w.lvwLocal, 2);
        ClickHeader(w.lvwLocal, 2);
        QCOMPARE(Names(w.lvwLocal), byDate);
        QVERIFY(indicator(2, Qt::DescendingOrder));
        // Listed again, entered, and back up: the same order.
        QTest::keyClick(&w, Qt::Key_F5);
        QCOMPARE(Names(w.lvwLocal), byDate);
        DoubleClick(w.lvwLocal, QStringLiteral("images"));
        QCOMPARE(Names(w.lvwLocal), (QStringList{QString(), QStringLiteral("y.gif"), QStringLiteral("x.gif")}));
        DoubleClick(w.lvwLocal, QString());
        QCOMPARE(w.localFolder(), temp + QLatin1Char('/'));
        QCOMPARE(Names(w.lvwLocal), byDate);
        QVERIFY(indicator(2, Qt::DescendingOrder));

        ClickHeader(w.lvwLocal, 0);
        QCOMPARE(Names(w.lvwLocal), byName);
        QVERIFY(indicator(0, Qt::AscendingOrder));
        // A folder with the up item alone: a click changes nothing, the header included.
        QString empty = temp + QStringLiteral("/zeta");
        w.ListLocalFolder(empty);
        ClickHeader(w.lvwLocal, 1);
        QCOMPARE(Names(w.lvwLocal), QStringList{QString()});
        QVERIFY(indicator(0, Qt::AscendingOrder));
    }

    // Typing a folder into a folder box and Enter lists that folder, not a
    // longer one of the history that begins the same.
    void folderBoxesListWhatIsTyped()
    {
        TestEnv env;
        StoreGuard guard;
        FtpTestServer server;
        QVERIFY(server.ok());
        QVERIFY(WriteFile(server.path(QStringLiteral("boutique/t/x.htm")), "x"));
        const QString temp = env.dataFile(QStringLiteral("temp"));
        QVERIFY(WriteFile(temp + QStringLiteral("/images/t/y.gif"), "y"));
        frmFTP w;
        Login(w, server.port());
        w.AddLocalHistory(temp + QStringLiteral("/images/t"));
        w.ChangeRemoteFolder(QStringLiteral("/boutique/t"));
        w.AddRemoteHistory(QString());
        QVERIFY(w.InRemoteHistory(QStringLiteral("/boutique/t")));
        Focus(w, w.lvwLocal);
        // Into the focused box, as typed.
        const auto typeInto = [](QLineEdit *box, const QString &text) {
            QTest::mouseClick(box, Qt::LeftButton);
            QTRY_VERIFY(box->hasFocus());
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(box, text);
            QCOMPARE(box->text(), text);
            QTest::keyClick(box, Qt::Key_Return);
        };

        QLineEdit *local = w.cmbLocalDir->lineEdit();
        typeInto(local, temp + QStringLiteral("/images"));
        QCOMPARE(w.cmbLocalDir->currentText(), temp + QStringLiteral("/images"));
        QCOMPARE(w.localFolder(), temp + QStringLiteral("/images/"));
        QCOMPARE(Names(w.lvwLocal), (QStringList{QString(), QStringLiteral("t")}));

        typeInto(w.cmbRemoteDir->lineEdit(), QStringLiteral("/boutique"));
        QCOMPARE(w.remoteFolder(), QStringLiteral("/boutique/"));
        QCOMPARE(Names(w.lvwRemote), (QStringList{QString(), QStringLiteral("t")}));

        // A blank at the end of a name is the folder's own where a folder
        // bears it, else a blank typed by mistake, on either side.
        QVERIFY(WriteFile(server.path(QStringLiteral("boutique /own.htm")), "o"));
        QVERIFY(WriteFile(temp + QStringLiteral("/images /own.gif"), "o"));
        typeInto(w.cmbRemoteDir->lineEdit(), QStringLiteral("/boutique "));
        QCOMPARE(w.remoteFolder(), QStringLiteral("/boutique /"));
        QCOMPARE(Names(w.lvwRemote), (QStringList{QString(), QStringLiteral("own.htm")}));
        typeInto(w.cmbRemoteDir->lineEdit(), QStringLiteral(" /boutique/t "));
        QCOMPARE(w.remoteFolder(), QStringLiteral("/boutique/t/"));
        QCOMPARE(w.cmbRemoteDir->currentText(), QStringLiteral("/boutique/t/"));
        QCOMPARE(Names(w.lvwRemote), (QStringList{QString(), QStringLiteral("x.htm")}));
        typeInto(local, temp + QStringLiteral("/images "));
        QCOMPARE(w.localFolder(), temp + QStringLiteral("/images /"));
        QCOMPARE(Names(w.lvwLocal), (QStringList{QString(), QStringLiteral("own.gif")}));
        typeInto(local, temp + QStringLiteral("/images/t "));
        QCOMPARE(w.localFolder(), temp + QStringLiteral("/images/t/"));
        QCOMPARE(w.cmbLocalDir->currentText(), temp + QStringLiteral("/images/t "));
    }

    void missingTemp()
    {
        TestEnv env;
        StoreGuard guard;
        QDir(env.dataFile(QStringLiteral("temp"))).removeRecursively();
        frmFTP w;
        QCOMPARE(w.lvwLocal->topLevelItemCount(), 1);
        QVERIFY(Log(w).isEmpty());
    }

    void remotePane()
    {
        TestEnv env;
        StoreGuard guard;
        FtpTestServer server;
        QVERIFY(server.ok());
        QVERIFY(WriteFile(server.path(QStringLiteral("b.htm")), "bb"));
        QVERIFY(WriteFile(server.path(QStringLiteral("site/a.htm")), "a"));
        QVERIFY(WriteFile(server.path(QStringLiteral("Zeta/z.txt")), "z"));
        QVERIFY(QFile::link(server.path(QStringLiteral("site")), server.path(QStringLiteral("tosite"))));
        QVERIFY(QFile::link(server.path(QStringLiteral("b.htm")), server.path(QStringLiteral("tob"))));
        frmFTP w;
        Login(w, server.port());
        QCOMPARE(Names(w.lvwRemote), (QStringList{QString(), QStringLiteral("site"), QStringLiteral("Zeta"),
                                                  QStringLiteral("b.htm"), QStringLiteral("tob"),
                                                  QStringLiteral("tosite")}));
        QCOMPARE(frmFTP::ItemIcon(Row(w.lvwRemote, QStringLiteral("tosite"))), QStringLiteral("Link"));
        QCOMPARE(frmFTP::ItemTag(Row(w.lvwRemote, QStringLiteral("site"))), QStringLiteral("/site"));
        w.lvwRemote->setFocus();
        w.RemoteHasFocus = true;
        w.LocalHasFocus = false;

        // A link: the first double click probes it, the second enters by its full path.
        w.lvwRemote->setCurrentItem(Row(w.lvwRemote, QStringLiteral("tosite")));
        w.lvwRemote_DblClick();
        QCOMPARE(frmFTP::ItemIcon(Row(w.lvwRemote, QStringLiteral("tosite"))), QStringLiteral("FolderLink"));
        QCOMPARE(w.Ftp1->currentFolder(), QStringLiteral("/"));
        w.lvwRemote->setCurrentItem(Row(w.lvwRemote, QStringLiteral("tob")));
        w.lvwRemote_DblClick();
        QCOMPARE(frmFTP::ItemIcon(Row(w.lvwRemote, QStringLiteral("tob"))), QStringLiteral("File"));
        w.lvwRemote->setCurrentItem(Row(w.lvwRemote, QStringLiteral("tosite")));
        w.lvwRemote_DblClick();
        QCOMPARE(w.Ftp1->currentFolder(), QStringLiteral("/tosite"));
        QCOMPARE(Names(w.lvwRemote), (QStringList{QString(), QStringLiteral("a.htm")}));
        QVERIFY(w.InRemoteHistory(QStringLiteral("/tosite")));
        QVERIFY(w.mnuLogout->isEnabled());

        // Up; a folder by double click; a sort by Size kept by the next listing.
        w.lvwRemote->setCurrentItem(w.lvwRemote->topLevelItem(0));
        w.lvwRemote_DblClick();
        QCOMPARE(w.Ftp1->currentFolder(), QStringLiteral("/"));
        w.lvwRemote_ColumnClick(0);
        QCOMPARE(w.lvwRemote->topLevelItem(1)->text(0), QStringLiteral("site"));

        // The history names a folder the server refuses: the pane shows the
        // client's folder under its own name.
        w.cmbRemoteDir->addItem(QStringLiteral("/missing"));
        w.cmbRemoteDir->setCurrentIndex(w.cmbRemoteDir->count() - 1);
        w.cmbRemoteDir_Click();
        QCOMPARE(w.cmbRemoteDir->currentText(), QStringLiteral("/"));
        QCOMPARE(frmFTP::ItemTag(Row(w.lvwRemote, QStringLiteral("b.htm"))), QStringLiteral("/b.htm"));
        QString asked = QStringLiteral("/missing");
        QVERIFY(!w.ListRemoteFolder(asked));
        QCOMPARE(asked, QStringLiteral("/"));

        // Make folder: "New Folder" exists on the server but is not shown: "New Folder(1)".
        QVERIFY(QDir(server.root()).mkdir(QStringLiteral("New Folder")));
        w.MakeFolderInFocusedPane();
        QVERIFY(QFileInfo(server.path(QStringLiteral("New Folder(1)"))).isDir());
        QVERIFY(Row(w.lvwRemote, QStringLiteral("New Folder(1)")));
        QVERIFY(w.mnuLogout->isEnabled());
        // The edit it started: a name another entry bears is refused before the server is asked.
        Row(w.lvwRemote, QStringLiteral("New Folder(1)"))->setText(0, QStringLiteral("site"));
        QVERIFY(Row(w.lvwRemote, QStringLiteral("New Folder(1)")));
        QVERIFY(QFileInfo(server.path(QStringLiteral("site/a.htm"))).isFile());
        QVERIFY(Log(w).contains(Said("ftp36", {QStringLiteral("/site")})));
        // A name with a folder in it is no name: the old one stays.
        w.lvwRemote->setCurrentItem(Row(w.lvwRemote, QStringLiteral("b.htm")));
        Row(w.lvwRemote, QStringLiteral("b.htm"))->setSelected(true);
        w.RenameInFocusedPane();
        Row(w.lvwRemote, QStringLiteral("b.htm"))->setText(0, QStringLiteral("no/such/dir/c.htm"));
        QVERIFY(Row(w.lvwRemote, QStringLiteral("b.htm")));
        QVERIFY(QFile::exists(server.path(QStringLiteral("b.htm"))));
        // A good one.
        w.RenameInFocusedPane();
        Row(w.lvwRemote, QStringLiteral("b.htm"))->setText(0, QStringLiteral("c.htm"));
        QVERIFY(QFile::exists(server.path(QStringLiteral("c.htm"))));
        QCOMPARE(frmFTP::ItemTag(Row(w.lvwRemote, QStringLiteral("c.htm"))), QStringLiteral("/c.htm"));
        QCOMPARE(w.Ftp1->state(), int(FtpState::Connected));
    }

    void remotePaneSortsByHeaderClick_data()
    {
        QTest::addColumn<QString>("listing");   // the server's listing of every folder; "" the files below
        QTest::addColumn<QStringList>("byName");
        QTest::addColumn<QStringList>("filesBySize");
        QTest::addColumn<QStringList>("byDate");
        const QStringList folders{QString(), QStringLiteral("Été"), QStringLiteral("images"), QStringLiteral("site")};
        const QStringList files{QStringLiteral("a.htm"),   QStringLiteral("b.htm"),    QStringLiteral("Écrin.htm"),
                                QStringLiteral("ecu.htm"), QStringLiteral("zeta.htm"), QStringLiteral("Zoo.htm")};
        // pyftpdlib: dates of the last months without their year, older ones with it.
        QTest::newRow("Unix listing")
            << QString() << folders + files
            << QStringList{QStringLiteral("a.htm"), QStringLiteral("Zoo.htm"), QStringLiteral("ecu.htm"),
                           QStringLiteral("zeta.htm"), QStringLiteral("b.htm"), QStringLiteral("Écrin.htm")}
            << QStringList{QString(),                 QStringLiteral("site"),     QStringLiteral("Été"),
                           QStringLiteral("images"),  QStringLiteral("ecu.htm"),  QStringLiteral("Zoo.htm"),
                           QStringLiteral("Écrin.htm"), QStringLiteral("a.htm"),  QStringLiteral("b.htm"),
                           QStringLiteral("zeta.htm")};
        // IIS, with a date that is no date: after the others.
        QTest::newRow("IIS listing")
            << QStringLiteral("03-20-21  12:00PM       <DIR>          site\r\n"
                              "03-15-21  12:00PM       <DIR>          images\r\n"
                              "03-01-21  12:00PM       <DIR>          Été\r\n"
                              "02-01-21  12:00PM                 2000 a.htm\r\n"
                              "12-25-20  12:00PM                    9 b.htm\r\n"
                              "02-30-21  10:00AM                    7 bad.htm\r\n"
                              "03-09-21  12:00PM                    5 Écrin.htm\r\n"
                              "03-10-21  12:00PM                  300 ecu.htm\r\n"
                              "07-30-19  12:00PM                   20 zeta.htm\r\n"
                              "03-10-21  08:00AM                 1000 Zoo.htm\r\n")
            << folders + QStringList{QStringLiteral("a.htm"),     QStringLiteral("b.htm"),   QStringLiteral("bad.htm"),
                                     QStringLiteral("Écrin.htm"), QStringLiteral("ecu.htm"), QStringLiteral("zeta.htm"),
                                     QStringLiteral("Zoo.htm")}
            << QStringList{QStringLiteral("a.htm"), QStringLiteral("Zoo.htm"), QStringLiteral("ecu.htm"), QStringLiteral("zeta.htm"),
                           QStringLiteral("b.htm"), QStringLiteral("bad.htm"), QStringLiteral("Écrin.htm")}
            << QStringList{QString(),                   QStringLiteral("site"),    QStringLiteral("images"),
                           QStringLiteral("Été"),       QStringLiteral("ecu.htm"), QStringLiteral("Zoo.htm"),
                           QStringLiteral("Écrin.htm"), QStringLiteral("a.htm"),   QStringLiteral("b.htm"),
                           QStringLiteral("zeta.htm"),  QStringLiteral("bad.htm")};
        // A Windows "dir" listing that writes dots: day first, every date,
        // also where the day could be a month (2 April, 1 March, 10 March).
        QTest::newRow("dir listing with dots")
            << QStringLiteral("20.03.2021  12:00    <DIR>          site\r\n"
                              "02.04.2021  12:00    <DIR>          images\r\n"
                              "01.03.2021  12:00    <DIR>          Été\r\n"
                              "01.02.2021  12:00              2000 a.htm\r\n"
                              "25.12.2020  12:00                 9 b.htm\r\n"
                              "02.04.2021  12:00                 5 Écrin.htm\r\n"
                              "10.03.2021  12:00               300 ecu.htm\r\n"
                              "30.07.2019  12:00                20 zeta.htm\r\n"
                              "10.03.2021  08:00              1000 Zoo.htm\r\n")
            << folders + files
            << QStringList{QStringLiteral("a.htm"), QStringLiteral("Zoo.htm"), QStringLiteral("ecu.htm"),
                           QStringLiteral("zeta.htm"), QStringLiteral("b.htm"), QStringLiteral("Écrin.htm")}
            << QStringList{QString(),                 QStringLiteral("images"),  QStringLiteral("site"),
                           QStringLiteral("Été"),     QStringLiteral("Écrin.htm"), QStringLiteral("ecu.htm"),
                           QStringLiteral("Zoo.htm"), QStringLiteral("a.htm"),   QStringLiteral("b.htm"),
                           QStringLiteral("zeta.htm")};
    }

    // A click on a header sorts the remote pane: Name as the program language
    // orders words, Size by the byte count, Date by the date and time the
    // listing gives (largest and newest first), the header showing it. Every
    // listing keeps the order, files included: the folder listed again, a
    // folder entered and the way back up.
    void remotePaneSortsByHeaderClick()
    {
        QFETCH(QString, listing);
        QFETCH(QStringList, byName);
        QFETCH(QStringList, filesBySize);
        QFETCH(QStringList, byDate);
        TestEnv env;
        StoreGuard guard;
        const ProgramLanguage french(QStringLiteral("FR"));
        FtpTestServer server(ListingOptions(env, listing));
        QVERIFY(server.ok());
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QDateTime old(QDate(2020, 12, 25), QTime(12, 0), Qt::UTC);
        const struct {
            QString name;
            int size;   // -1: a folder
            QDateTime modified;
        } entries[] = {{QStringLiteral("zeta.htm"), 20, QDateTime(QDate(2019, 7, 30), QTime(12, 0), Qt::UTC)},
                       {QStringLiteral("Zoo.htm"), 1000, now.addDays(-1).addSecs(-3 * 3600)},
                       {QStringLiteral("b.htm"), 9, old},
                       {QStringLiteral("Écrin.htm"), 5, now.addDays(-20)},
                       {QStringLiteral("ecu.htm"), 300, now.addDays(-1)},
                       {QStringLiteral("a.htm"), 2000, now.addDays(-100)},
                       {QStringLiteral("site"), -1, now.addDays(-5)},
                       {QStringLiteral("images"), -1, QDateTime(QDate(2020, 1, 1), QTime(12, 0), Qt::UTC)},
                       {QStringLiteral("Été"), -1, now.addDays(-50)}};
        for (const auto &e : entries) {
            const QString path = server.path(e.name);
            QVERIFY(e.size < 0 ? QDir().mkpath(path) : WriteFile(path, QByteArray(e.size, 'x')));
            QVERIFY(SetModified(path, e.modified));
        }
        frmFTP w;
        const auto indicator = [&w](int column, Qt::SortOrder order) {
            return w.lvwRemote->header()->isSortIndicatorShown() && w.lvwRemote->header()->sortIndicatorSection() == column
                   && w.lvwRemote->header()->sortIndicatorOrder() == order;
        };
        Focus(w, w.lvwRemote);
        // Not connected: a click does nothing, the header included.
        ClickHeader(w.lvwRemote, 1);
        QVERIFY(indicator(0, Qt::AscendingOrder));
        Login(w, server.port());
        QCOMPARE(Names(w.lvwRemote), byName);
        QVERIFY(indicator(0, Qt::AscendingOrder));

        ClickHeader(w.lvwRemote, 1);
        QCOMPARE(Names(w.lvwRemote).mid(4), filesBySize);
        QVERIFY(indicator(1, Qt::DescendingOrder));
        w.lvwRemote->setFocus();
        QTRY_VERIFY(w.RemoteHasFocus);
        QTest::keyClick(&w, Qt::Key_F5);
        QCOMPARE(Names(w.lvwRemote).mid(4), filesBySize);

        ClickHeader(w.lvwRemote, 2);
        ClickHeader(w.lvwRemote, 2);
        QCOMPARE(Names(w.lvwRemote), byDate);
        QVERIFY(indicator(2, Qt::DescendingOrder));
        QTest::keyClick(&w, Qt::Key_F5);
        QCOMPARE(Names(w.lvwRemote), byDate);
        DoubleClick(w.lvwRemote, QStringLiteral("site"));
        QCOMPARE(w.remoteFolder(), QStringLiteral("/site/"));
        DoubleClick(w.lvwRemote, QString());
        QCOMPARE(w.remoteFolder(), QStringLiteral("/"));
        QCOMPARE(Names(w.lvwRemote), byDate);

        ClickHeader(w.lvwRemote, 0);
        QCOMPARE(Names(w.lvwRemote), byName);
        QVERIFY(indicator(0, Qt::AscendingOrder));
    }

    void newFolderShowsItsName_data()
    {
        QTest::addColumn<bool>("local");
        QTest::newRow("local") << true;
        QTest::newRow("remote") << false;
    }

    // A new folder's row shows its whole name at once, also in a pane that
    // listed nothing but the up item (a narrow name column).
    void newFolderShowsItsName()
    {
        QFETCH(bool, local);
        TestEnv env;
        StoreGuard guard;
        FtpTestServer server;
        QVERIFY(server.ok());
        const QString temp = env.dataFile(QStringLiteral("temp"));
        QDir(temp).removeRecursively();
        QVERIFY(QDir().mkpath(temp));
        frmFTP w;
        Login(w, server.port());
        QTreeWidget *pane = local ? w.lvwLocal : w.lvwRemote;
        Focus(w, pane);
        QCOMPARE(pane->topLevelItemCount(), 1);
        QTest::mouseClick(ToolWidget(w, "NewFolder"), Qt::LeftButton);
        QVERIFY(QFileInfo((local ? temp : server.root()) + QStringLiteral("/New Folder")).isDir());
        QTreeWidgetItem *row = Row(pane, QStringLiteral("New Folder"));
        QVERIFY(row);
        const QAbstractItemView *view = pane;
        const int needed = view->sizeHintForIndex(pane->model()->index(pane->indexOfTopLevelItem(row), 0)).width();
        QVERIFY2(pane->columnWidth(0) >= needed, qPrintable(QStringLiteral("%1 < %2").arg(pane->columnWidth(0)).arg(needed)));
    }

    void enterThatEndsARenameOpensNothing_data()
    {
        QTest::addColumn<bool>("local");
        QTest::addColumn<bool>("newFolder");   // else F2 on the folder "old"
        QTest::newRow("local pane, the name of a new folder") << true << true;
        QTest::newRow("local pane, F2 on a folder") << true << false;
        QTest::newRow("remote pane, the name of a new folder") << false << true;
    }

    // The Enter that ends the editor of a folder's name takes the name and
    // nothing more: the pane stays on the folder it lists, it does not open
    // the folder just named (the key comes up in the pane, the editor gone).
    void enterThatEndsARenameOpensNothing()
    {
        QFETCH(bool, local);
        QFETCH(bool, newFolder);
        TestEnv env;
        StoreGuard guard;
        FtpTestServer server;
        QVERIFY(server.ok());
        const QString temp = env.dataFile(QStringLiteral("temp"));
        QDir(temp).removeRecursively();
        const QString root = local ? temp : server.root();
        QVERIFY(WriteFile(root + QStringLiteral("/old/inside.txt"), "x"));
        QVERIFY(WriteFile(root + QStringLiteral("/index.htm"), "x"));
        frmFTP w;
        if (!local)
            Login(w, server.port());
        QTreeWidget *pane = local ? w.lvwLocal : w.lvwRemote;
        const QString listed = local ? w.localFolder() : w.remoteFolder();
        Focus(w, pane);
        if (newFolder) {
            QTest::mouseClick(ToolWidget(w, "NewFolder"), Qt::LeftButton);
        } else {
            QTest::mouseClick(pane->viewport(), Qt::LeftButton, {}, RowPoint(pane, QStringLiteral("old")));
            TypeKey(&w, Qt::Key_F2);
        }
        QTRY_VERIFY(NameEditor(pane));
        TypeName(&w, QStringLiteral("photos"));
        TypeKey(&w, Qt::Key_Return);
        QTRY_VERIFY(!NameEditor(pane));
        QVERIFY(QFileInfo(root + QStringLiteral("/photos")).isDir());
        QCOMPARE(local ? w.localFolder() : w.remoteFolder(), listed);
        QVERIFY(Row(pane, QStringLiteral("photos")));
        QVERIFY(Row(pane, QStringLiteral("index.htm")));
        if (local)
            QVERIFY(!w.InLocalHistory(root + QStringLiteral("/photos/")));
    }

    void newFolderTakesItsPlace_data()
    {
        QTest::addColumn<bool>("local");
        QTest::addColumn<int>("column");
        QTest::addColumn<QStringList>("made");    // the pane once the folder is made
        QTest::addColumn<QStringList>("named");   // once it is named "Bilder"
        QTest::addColumn<QString>("listing");     // the server's every listing; "" its folder's
        // The folders are empty, of one size: equal sizes and permissions go by name.
        const QStringList byName{QString(), QStringLiteral("Apps"), QStringLiteral("images"), QStringLiteral("New Folder"),
                                 QStringLiteral("zeta"), QStringLiteral("a.htm"), QStringLiteral("b.htm")};
        const QStringList byNameNamed{QString(), QStringLiteral("Apps"), QStringLiteral("Bilder"), QStringLiteral("images"),
                                      QStringLiteral("zeta"), QStringLiteral("a.htm"), QStringLiteral("b.htm")};
        // The new folder is the newest.
        const QStringList byDate{QString(), QStringLiteral("New Folder"), QStringLiteral("zeta"), QStringLiteral("Apps"),
                                 QStringLiteral("images"), QStringLiteral("b.htm"), QStringLiteral("a.htm")};
        QStringList byDateNamed = byDate;
        byDateNamed[1] = QStringLiteral("Bilder");
        const QStringList bySize{QString(), QStringLiteral("Apps"), QStringLiteral("images"), QStringLiteral("New Folder"),
                                 QStringLiteral("zeta"), QStringLiteral("a.htm"), QStringLiteral("b.htm")};
        for (const bool local : {true, false}) {
            const char *pane = local ? "local" : "remote";
            QTest::addRow("%s pane by Name", pane) << local << 0 << byName << byNameNamed << QString();
            QTest::addRow("%s pane by Size", pane) << local << 1 << bySize << byNameNamed << QString();
            QTest::addRow("%s pane by Date", pane) << local << 2 << byDate << byDateNamed << QString();
        }
        QTest::addRow("remote pane by Permission") << false << 3 << byName << byNameNamed << QString();
        // A server whose listing does not show the new folder: its row all the same.
        QTest::addRow("remote pane by Name, the folder not listed")
            << false << 0 << byName << byNameNamed
            << QStringLiteral("drwxr-xr-x 2 user group 4096 Mar 18  2021 Apps\r\n"
                              "drwxr-xr-x 2 user group 4096 Mar 15  2021 images\r\n"
                              "drwxr-xr-x 2 user group 4096 Mar 20  2021 zeta\r\n"
                              "-rw-r--r-- 1 user group 2000 Dec 25  2020 a.htm\r\n"
                              "-rw-r--r-- 1 user group    9 Feb  1  2021 b.htm\r\n");
    }

    // A new folder's row stands where the header's order puts it, among the
    // folders, before the files, as the next listing would show it; and
    // again once the name typed into it has replaced "New Folder".
    void newFolderTakesItsPlace()
    {
        QFETCH(bool, local);
        QFETCH(int, column);
        QFETCH(QStringList, made);
        QFETCH(QStringList, named);
        QFETCH(QString, listing);
        TestEnv env;
        StoreGuard guard;
        FtpTestServer server(ListingOptions(env, listing));
        QVERIFY(server.ok());
        const QString temp = env.dataFile(QStringLiteral("temp"));
        QDir(temp).removeRecursively();
        const QString root = local ? temp : server.root();
        const auto at = [](int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(12, 0), Qt::UTC); };
        const struct {
            QString name;
            int size;   // -1: a folder
            QDateTime modified;
        } entries[] = {{QStringLiteral("b.htm"), 9, at(2021, 2, 1)},   {QStringLiteral("zeta"), -1, at(2021, 3, 20)},
                       {QStringLiteral("a.htm"), 2000, at(2020, 12, 25)}, {QStringLiteral("images"), -1, at(2021, 3, 15)},
                       {QStringLiteral("Apps"), -1, at(2021, 3, 18)}};
        for (const auto &e : entries) {
            const QString path = root + QLatin1Char('/') + e.name;
            QVERIFY(e.size < 0 ? QDir().mkpath(path) : WriteFile(path, QByteArray(e.size, 'x')));
            QVERIFY(SetModified(path, e.modified));
        }
        frmFTP w;
        if (!local)
            Login(w, server.port());
        QTreeWidget *pane = local ? w.lvwLocal : w.lvwRemote;
        Focus(w, pane);
        ClickHeader(pane, column);
        QTest::mouseClick(ToolWidget(w, "NewFolder"), Qt::LeftButton);
        QVERIFY(QFileInfo(root + QStringLiteral("/New Folder")).isDir());
        QCOMPARE(Names(pane), made);
        QTRY_VERIFY(NameEditor(pane));
        TypeName(&w, QStringLiteral("Bilder"));
        TypeKey(&w, Qt::Key_Return);
        QTRY_COMPARE(Names(pane), named);
        QVERIFY(QFileInfo(root + QStringLiteral("/Bilder")).isDir());
        QCOMPARE(pane->currentItem(), Row(pane, QStringLiteral("Bilder")));
        // As the pane lists it again.
        if (listing.isEmpty()) {
            QTest::keyClick(&w, Qt::Key_F5);
            QCOMPARE(Names(pane), named);
        }
    }

    void unreadableListing()
    {
        TestEnv env;
        StoreGuard guard;
        FtpTestServer server;
        QVERIFY(server.ok());
        QVERIFY(WriteFile(server.path(QStringLiteral("a.htm")), "a"));
        frmFTP w;
        Login(w, server.port());
        QCOMPARE(w.lvwRemote->topLevelItemCount(), 2);
        // A listing in a layout nobody reads: the up item alone and the notice.
        QVERIFY(ParseFtpListing(QStringLiteral("type=file;size=1; a.htm\r\n")).style == FtpListingStyle::Unknown);
        w.ShowUnparsedListing(QStringLiteral("type=file;size=1; a.htm"));
        QVERIFY(env.boxes().last().text.contains(QLatin1String("Here are some of the lines that failed")));
    }

    // During a slow listing started by the up step, which leaves the command
    // state as it is (tool-bar buttons, shortcuts on), the window takes no
    // input: buttons, shortcuts, F2, Enter in the remote box and a double
    // click leave the call alone, and the menus are those of the busy state
    // but for File's Close and Exit. Abort ends it; afterwards the buttons
    // act again; Exit chosen in the File menu in the middle of the next
    // listing closes the connection and the window, with no box.
    void busyHandlersDoNothing()
    {
        TestEnv env;
        StoreGuard guard;
        FtpTestServer server({QStringLiteral("--rate"), QStringLiteral("20000")});
        QVERIFY(server.ok());
        for (int i = 0; i < 300; ++i)
            QVERIFY(WriteFile(server.path(QStringLiteral("file%1.htm").arg(i, 3, 10, QLatin1Char('0'))), "x"));
        QVERIFY(WriteFile(server.path(QStringLiteral("sub/a.htm")), "a"));
        frmFTP w;
        Login(w, server.port());
        QVERIFY(w.Ftp1->state() == FtpState::Connected);
        w.ChangeRemoteFolder(QStringLiteral("/sub"));
        QCOMPARE(w.remoteFolder(), QStringLiteral("/sub/"));
        Focus(w, w.lvwRemote);
        ModalSeam::clearShown();
        bool checked = false;
        bool exitNow = false;
        QObject::connect(w.Ftp1, &FtpClient::progress, &w, [&](int op, int status, const QString &text, qint64) {
            if (op != FtpOperation::List || status != FtpStatus::Running || !text.startsWith(QLatin1Char('1')))
                return;
            if (exitNow) {
                exitNow = false;
                ChooseFromMenuBar(w, w.mnuFile, w.mnuExit);
                return;
            }
            if (checked)
                return;
            checked = true;
            QVERIFY(w.Ftp1->busy());
            QVERIFY(w.inputHeld());
            // The buttons are on: only the held input keeps them from acting.
            for (const char *key : {"NewFolder", "SelectAll", "Cdup", "Refresh"})
                QVERIFY2(ToolWidget(w, key)->isEnabled(), key);
            QVERIFY(!w.mnuLogin->isEnabled() && !w.mnuLogout->isEnabled());
            QVERIFY(!w.mnuOptions->menuAction()->isEnabled() && !w.mnuActions->menuAction()->isEnabled());
            QVERIFY(w.mnuFile->menuAction()->isEnabled() && w.mnuClose->isEnabled() && w.mnuExit->isEnabled());
            const QString local = w.localFolder();
            const QStringList rows = Names(w.lvwRemote);
            const QList<QTreeWidgetItem *> selected = w.lvwRemote->selectedItems();
            for (const char *key : {"NewFolder", "ViewFile", "DeleteFiles", "SelectAll", "RenameFile", "Cdup", "Refresh"})
                QTest::mouseClick(ToolWidget(w, key), Qt::LeftButton);
            QTest::keyClick(w.lvwRemote, Qt::Key_F2);
            QTest::keyClick(w.lvwRemote, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(&w, Qt::Key_F5);
            QTest::keyClick(&w, Qt::Key_F4);
            QTest::keyClick(w.lvwRemote, Qt::Key_Delete);
            QTest::keyClicks(w.cmbRemoteDir->lineEdit(), QStringLiteral("x"));
            QTest::keyClick(w.cmbRemoteDir->lineEdit(), Qt::Key_Return);
            DoubleClick(w.lvwLocal, QString());
            QCOMPARE(w.localFolder(), local);
            QCOMPARE(Names(w.lvwRemote), rows);
            QCOMPARE(w.lvwRemote->selectedItems(), selected);
            QVERIFY(w.lvwRemote->viewport()->findChildren<QLineEdit *>().isEmpty());
            QVERIFY(!QFileInfo::exists(server.path(QStringLiteral("New Folder"))));
            QVERIFY(!QFileInfo::exists(server.path(QStringLiteral("sub/New Folder"))));
            QCOMPARE(env.boxes().count(), 0);
            QCOMPARE(ModalSeam::shown(), QStringList());
            QVERIFY(w.cmdAbort->isEnabled());
            // The focus goes to no held control: not by Tab or Shift+Tab
            // from Abort, nor from Abort as it disables itself when pressed.
            const auto focusOnOpenControl = [&w] {
                QWidget *f = QApplication::focusWidget();
                return !f || f == w.cmdAbort || f == ToolWidget(w, "connect") || f == w.menuBar;
            };
            w.cmdAbort->setFocus(Qt::MouseFocusReason);
            QVERIFY(w.cmdAbort->hasFocus());
            for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Tab}) {
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, key);
                QVERIFY2(focusOnOpenControl(), QApplication::focusWidget()->objectName().toLatin1().constData());
            }
            QVERIFY(w.RemoteHasFocus);
            QTest::mouseClick(w.cmdAbort, Qt::LeftButton);
            QVERIFY(!w.cmdAbort->isEnabled());
            QVERIFY(focusOnOpenControl());
            QVERIFY(w.RemoteHasFocus);
        });
        DoubleClick(w.lvwRemote, QString());   // the up item
        QVERIFY(checked);
        QCOMPARE(w.Ftp1->state(), int(FtpState::Connected));
        QVERIFY(w.lvwRemote->topLevelItemCount() < 302);
        QVERIFY(w.mnuLogout->isEnabled() && w.mnuActions->menuAction()->isEnabled());
        QVERIFY(w.mnuOptions->menuAction()->isEnabled());
        // The buttons act again.
        QVERIFY(w.RemoteHasFocus);   // the click on the local pane did not move it
        QTest::mouseClick(ToolWidget(w, "Refresh"), Qt::LeftButton);
        QCOMPARE(w.lvwRemote->topLevelItemCount(), 302);
        // Exit in the middle of the next one: the connection closes, no box,
        // and the window goes once the listing has returned.
        exitNow = true;
        QTest::keyClick(&w, Qt::Key_F5);
        QVERIFY(!exitNow);
        QCOMPARE(w.Ftp1->state(), int(FtpState::Closed));
        QTRY_VERIFY(!w.isVisible());
        QCOMPARE(env.boxes().count(), 0);
        QVERIFY(w.mnuLogin->isEnabled());
    }

    void remoteRenameNeverReplaces_data()
    {
        QTest::addColumn<QString>("server");
        QTest::newRow("pyftpdlib") << QStringLiteral("pyftpdlib");
        QTest::newRow("pure-ftpd") << QStringLiteral("pure-ftpd");
    }

    // A new name is one name, and what bears it on the server (hidden
    // dot-files included, which pure-ftpd leaves out of its listing) is
    // never replaced.
    void remoteRenameNeverReplaces()
    {
        QFETCH(QString, server);
        TestEnv env;
        StoreGuard guard;
        AnyServer s(server, 0);
        START_SERVER(s);
        const QString root = s.root();
        QVERIFY(WriteFile(root + QStringLiteral("/b.htm"), "b"));
        QVERIFY(WriteFile(root + QStringLiteral("/site/a.htm"), "a"));
        QVERIFY(WriteFile(root + QStringLiteral("/site/.htaccess"), "deny"));
        s.shareFiles();
        frmFTP w;
        Login(w, s.port());
        w.ChangeRemoteFolder(QStringLiteral("/site"));
        QCOMPARE(w.remoteFolder(), QStringLiteral("/site/"));
        for (const QString &name : {QStringLiteral("../b.htm"), QStringLiteral("/b.htm"), QStringLiteral("x\\y"),
                                    QStringLiteral(".."), QStringLiteral("."), QStringLiteral("a\u0001b"),
                                    QString(), QStringLiteral(".htaccess")}) {
            w.lvwRemote->setCurrentItem(Row(w.lvwRemote, QStringLiteral("a.htm")));
            QVERIFY2(!w.RenameRemoteEntry(name), qPrintable(name));
            QCOMPARE(ReadAll(root + QStringLiteral("/site/a.htm")), QByteArray("a"));
        }
        QCOMPARE(ReadAll(root + QStringLiteral("/b.htm")), QByteArray("b"));
        QCOMPARE(ReadAll(root + QStringLiteral("/site/.htaccess")), QByteArray("deny"));
        QVERIFY(Log(w).contains(Said("ftp36", {QStringLiteral("/site/.htaccess")})));
        QVERIFY(Log(w).contains(Said("ftp35", {QStringLiteral("../b.htm")})));
        // A free name is given, in the folder shown.
        w.lvwRemote->setCurrentItem(Row(w.lvwRemote, QStringLiteral("a.htm")));
        QVERIFY(w.RenameRemoteEntry(QStringLiteral("c.htm")));
        QCOMPARE(ReadAll(root + QStringLiteral("/site/c.htm")), QByteArray("a"));
        QCOMPARE(w.Ftp1->state(), int(FtpState::Connected));
    }

    // What a remote command acts on is the folder the pane lists, not a
    // folder typed in the box and not listed; Enter in the box lists it.
    void actsOnTheListedFolder()
    {
        TestEnv env;
        StoreGuard guard;
        FtpTestServer server;
        QVERIFY(server.ok());
        QVERIFY(WriteFile(server.path(QStringLiteral("a/x.txt")), "in a"));
        QVERIFY(WriteFile(server.path(QStringLiteral("a/keep.txt")), "keep a"));
        QVERIFY(WriteFile(server.path(QStringLiteral("b/x.txt")), "in b"));
        QVERIFY(WriteFile(server.path(QStringLiteral("b/keep.txt")), "keep b"));
        const QString temp = env.dataFile(QStringLiteral("temp"));
        QDir(temp).removeRecursively();
        QVERIFY(WriteFile(temp + QStringLiteral("/up.txt"), "up"));
        frmFTP w;
        Login(w, server.port());
        w.ChangeRemoteFolder(QStringLiteral("/a"));
        Focus(w, w.lvwRemote);
        const auto typeB = [&] { w.cmbRemoteDir->setEditText(QStringLiteral("/b")); };

        // Download: the file of /a.
        typeB();
        w.lvwRemote->setCurrentItem(Row(w.lvwRemote, QStringLiteral("x.txt")));
        w.cmdRetirer_Click();
        QCOMPARE(ReadAll(temp + QStringLiteral("/x.txt")), QByteArray("in a"));
        // Rename: in /a.
        typeB();
        w.lvwRemote->setCurrentItem(Row(w.lvwRemote, QStringLiteral("keep.txt")));
        QVERIFY(w.RenameRemoteEntry(QStringLiteral("kept.txt")));
        QCOMPARE(ReadAll(server.path(QStringLiteral("a/kept.txt"))), QByteArray("keep a"));
        QCOMPARE(ReadAll(server.path(QStringLiteral("b/keep.txt"))), QByteArray("keep b"));
        // Upload: into /a.
        typeB();
        w.lvwLocal->setCurrentItem(Row(w.lvwLocal, QStringLiteral("up.txt")));
        w.cmdAjouter_Click();
        QCOMPARE(ReadAll(server.path(QStringLiteral("a/up.txt"))), QByteArray("up"));
        QVERIFY(!QFile::exists(server.path(QStringLiteral("b/up.txt"))));
        // Delete: the file of /a.
        typeB();
        Focus(w, w.lvwRemote);
        Select(w.lvwRemote, {QStringLiteral("x.txt")});
        w.lvwRemote->setCurrentItem(Row(w.lvwRemote, QStringLiteral("x.txt")), 0, QItemSelectionModel::NoUpdate);
        env.boxes().answerNext(MsgAnswer::OK);
        w.DeleteInFocusedPane();
        QVERIFY(!QFile::exists(server.path(QStringLiteral("a/x.txt"))));
        QCOMPARE(ReadAll(server.path(QStringLiteral("b/x.txt"))), QByteArray("in b"));
        // Make folder: in /a.
        typeB();
        w.MakeFolderInFocusedPane();
        QVERIFY(QFileInfo(server.path(QStringLiteral("a/New Folder"))).isDir());
        QVERIFY(!QFileInfo::exists(server.path(QStringLiteral("b/New Folder"))));
        // Refresh and Up: from the folder shown.
        typeB();
        w.RefreshFocusedPane();
        QCOMPARE(w.remoteFolder(), QStringLiteral("/a/"));
        QVERIFY(Row(w.lvwRemote, QStringLiteral("kept.txt")));
        // Enter in the box lists the folder typed.
        typeB();
        QTest::keyClick(w.cmbRemoteDir->lineEdit(), Qt::Key_Return);
        QCOMPARE(w.remoteFolder(), QStringLiteral("/b/"));
        QVERIFY(Row(w.lvwRemote, QStringLiteral("x.txt")));
        w.lvwRemote->setCurrentItem(w.lvwRemote->topLevelItem(0));
        w.lvwRemote_DblClick();
        QCOMPARE(w.remoteFolder(), QStringLiteral("/"));
        QCOMPARE(w.Ftp1->state(), int(FtpState::Connected));
    }

    // An idle connection is not a dead one; a connection the server ends
    // while idle is told as such, and Login works again.
    void idleConnection()
    {
        TestEnv env;
        StoreGuard guard;
        FtpTestServer server;
        QVERIFY(server.ok());
        QVERIFY(WriteFile(server.path(QStringLiteral("index.htm")), "x"));
        frmFTP w;
        Fields f;
        f.port = QString::number(server.port());
        f.timeout = QStringLiteral("1");
        Login(w, f);
        QCOMPARE(w.Ftp1->state(), int(FtpState::Connected));
        Focus(w, w.lvwRemote);
        QTest::qWait(1500);
        w.RefreshFocusedPane();
        QCOMPARE(w.Ftp1->state(), int(FtpState::Connected));
        QCOMPARE(env.boxes().count(), 0);
        QVERIFY(Row(w.lvwRemote, QStringLiteral("index.htm")));

        server.hangUp();
        QTRY_COMPARE_WITH_TIMEOUT(w.Ftp1->state(), int(FtpState::Closed), 10000);
        QVERIFY(Log(w).endsWith(Said("ftp32") + QLatin1Char('\n')));
        QVERIFY(w.mnuLogin->isEnabled() && !w.mnuLogout->isEnabled());
        QCOMPARE(w.lvwRemote->topLevelItemCount(), 0);
        QCOMPARE(env.boxes().count(), 0);
        Login(w, server.port());
        QCOMPARE(w.Ftp1->state(), int(FtpState::Connected));
        QVERIFY(Row(w.lvwRemote, QStringLiteral("index.htm")));
        // Our own Close is not the server's.
        w.mnuClose_Click();
        QVERIFY(!Log(w).contains(Said("ftp32")));
    }

    // Without a desktop secret store (here the real store, with no session
    // bus to reach), the password serves for the rest of the run, and the
    // user is told so once.
    void passwordWithoutASecretStore()
    {
        TestEnv env;
        SecretStoreSeam::install(nullptr);
        FtpTestServer server;
        QVERIFY(server.ok());
        {
            frmFTP w;
            Login(w, server.port());
            QCOMPARE(w.Ftp1->state(), int(FtpState::Connected));
            QCOMPARE(env.boxes().count(), 1);
            // Told in the program's words: the notice alone, or with a reason of ours.
            QStringList told{Said("ftp51")};
            for (const QString &reason : StoreReasons())
                told << Said("ftp33", {reason});
            QVERIFY2(told.contains(env.boxes().last().text), qPrintable(env.boxes().last().text));
            QCOMPARE(LireReglage(Settings::FtpPassword), QString());
            w.close();
        }
        frmFTP again;
        QCOMPARE(sFtpPassword, QStringLiteral("secret"));
        ModalSeam::push([](QDialog *d) { qobject_cast<frmConnect *>(d)->cmdOK->click(); });
        again.mnuLogin_Click();
        QCOMPARE(again.Ftp1->state(), int(FtpState::Connected));
        QCOMPARE(env.boxes().count(), 1);
        QVERIFY(!SettingsText(env.settingsDir()).contains(QLatin1String("secret")));
        SecretStoreSeam::install(nullptr);
    }

    // Between the calls of a run (here while its clash question is open)
    // nothing the user does in the window starts another operation.
    void nothingStartsDuringARun()
    {
        TestEnv env;
        StoreGuard guard;
        FtpTestServer server;
        QVERIFY(server.ok());
        const QString temp = env.dataFile(QStringLiteral("temp"));
        QDir(temp).removeRecursively();
        QVERIFY(WriteFile(temp + QStringLiteral("/a.bin"), "new"));
        QVERIFY(WriteFile(temp + QStringLiteral("/b.bin"), "b"));
        QVERIFY(WriteFile(server.path(QStringLiteral("a.bin")), "old"));
        QVERIFY(WriteFile(server.path(QStringLiteral("x.bin")), "x"));
        frmFTP w;
        Login(w, server.port());
        Focus(w, w.lvwLocal);
        ModalSeam::clearShown();
        bool checked = false;
        ModalSeam::push([&](QDialog *d) {
            checked = true;
            QVERIFY(!w.Ftp1->busy());
            QVERIFY(w.inputHeld());
            w.lvwLocal->setCurrentItem(Row(w.lvwLocal, QStringLiteral("b.bin")));
            QTest::mouseClick(w.cmdAjouter, Qt::LeftButton);
            QTest::keyClick(w.lvwLocal, Qt::Key_Return);
            DoubleClick(w.lvwLocal, QStringLiteral("b.bin"));
            Select(w.lvwRemote, {QStringLiteral("x.bin")});
            w.lvwRemote->setCurrentItem(Row(w.lvwRemote, QStringLiteral("x.bin")), 0, QItemSelectionModel::NoUpdate);
            QTest::mouseClick(w.cmdRetirer, Qt::LeftButton);
            DoubleClick(w.lvwRemote, QStringLiteral("x.bin"));
            QTest::keyClick(w.lvwRemote, Qt::Key_Delete);
            QTest::keyClick(w.lvwLocal, Qt::Key_Delete);
            qobject_cast<frmTransfer *>(d)->cmdTransfer->click();
        });
        w.lvwLocal->setCurrentItem(Row(w.lvwLocal, QStringLiteral("a.bin")));
        QTest::mouseClick(w.cmdAjouter, Qt::LeftButton);
        QVERIFY(checked);
        QCOMPARE(ModalSeam::shown(), QStringList{QStringLiteral("frmTransfer")});
        QCOMPARE(env.boxes().count(), 0);
        QCOMPARE(ReadAll(server.path(QStringLiteral("a.bin"))), QByteArray("new"));
        QVERIFY(!QFile::exists(server.path(QStringLiteral("b.bin"))));
        QVERIFY(!QFile::exists(temp + QStringLiteral("/x.bin")));
        QCOMPARE(ReadAll(server.path(QStringLiteral("x.bin"))), QByteArray("x"));
        QVERIFY(!QFileInfo::exists(server.path(QStringLiteral("New Folder"))));
        QCOMPARE(StatusLines(w).size(), 1);
        // Afterwards they work again.
        w.lvwLocal->setCurrentItem(Row(w.lvwLocal, QStringLiteral("b.bin")));
        QTest::mouseClick(w.cmdAjouter, Qt::LeftButton);
        QCOMPARE(ReadAll(server.path(QStringLiteral("b.bin"))), QByteArray("b"));
    }

    // Settings while connected: every field but the transfer type is locked;
    // confirming stores the eight settings, changed in the type alone.
    void settingsWhileConnected()
    {
        TestEnv env;
        StoreGuard guard;
        FtpTestServer server;
        QVERIFY(server.ok());
        frmFTP w;
        Login(w, server.port());
        QCOMPARE(w.Ftp1->state(), int(FtpState::Connected));
        const QString host = LireReglage(Settings::FtpRemoteHost), port = LireReglage(Settings::FtpRemotePort),
                      timeout = LireReglage(Settings::FtpTimeout), passive = LireReglage(Settings::FtpPassive);
        bool locked = false;
        ModalSeam::push([&](QDialog *d) {
            auto *c = qobject_cast<frmConnect *>(d);
            locked = true;
            for (QWidget *f : std::initializer_list<QWidget *>{c->txtRemoteHost, c->txtUserName, c->txtPassword,
                                                                c->txtRemoteDir, c->txtRemotePort, c->chkPassive,
                                                                c->txtTimeout})
                locked = locked && !f->isEnabled();
            locked = locked && c->lstTransferType->isEnabled() && c->cmdOK->isEnabled() && c->cmdCancel->isEnabled();
            c->lstTransferType->setCurrentItem(c->lstTransferType->findItems(QStringLiteral("Ascii"), Qt::MatchExactly).first());
            c->cmdOK->click();
        });
        w.mnuSettings_Click();
        QVERIFY(locked);
        QCOMPARE(LireReglage(Settings::FtpTransferType), QStringLiteral("0"));
        QCOMPARE(LireReglage(Settings::FtpRemoteHost), host);
        QCOMPARE(LireReglage(Settings::FtpRemotePort), port);
        QCOMPARE(LireReglage(Settings::FtpTimeout), timeout);
        QCOMPARE(LireReglage(Settings::FtpPassive), passive);
        QCOMPARE(LireReglage(Settings::FtpPassword), FtpPasswordMarker());
        QCOMPARE(w.Ftp1->state(), int(FtpState::Connected));
        // Not connected: the fields are open again.
        w.mnuClose_Click();
        bool open = false;
        ModalSeam::push([&](QDialog *d) {
            auto *c = qobject_cast<frmConnect *>(d);
            open = c->txtRemoteHost->isEnabled() && c->txtTimeout->isEnabled();
            c->cmdCancel->click();
        });
        w.mnuSettings_Click();
        QVERIFY(open);
    }

    // Listings as a server sends them: "." and ".." never shown, type "D"
    // is a file, "l" and "L" are links; a server that always answers that
    // the folder exists stops the make-folder loop after 100 names.
    void listingKindsAndEndlessExists()
    {
        TestEnv env;
        StoreGuard guard;
        const QString listing = env.file(QStringLiteral("listing.txt"));
        QVERIFY(WriteFile(listing, "drwxr-xr-x 2 u g 4096 Jan 01 12:00 .\r\n"
                                   "drwxr-xr-x 2 u g 4096 Jan 01 12:00 ..\r\n"
                                   "Drwxr-xr-x 1 u g 5 Jan 01 12:00 upper.zip\r\n"
                                   "lrwxrwxrwx 1 u g 5 Jan 01 12:00 low -> x\r\n"
                                   "Lrwxrwxrwx 1 u g 5 Jan 01 12:00 Up -> y\r\n"
                                   "drwxr-xr-x 2 u g 4096 Jan 01 12:00 sub\r\n"));
        FtpTestServer server({QStringLiteral("--listing"), listing, QStringLiteral("--mkd-exists")});
        QVERIFY(server.ok());
        frmFTP w;
        Login(w, server.port());
        QCOMPARE(Names(w.lvwRemote), (QStringList{QString(), QStringLiteral("sub"), QStringLiteral("low"),
                                                  QStringLiteral("Up"), QStringLiteral("upper.zip")}));
        QCOMPARE(frmFTP::ItemIcon(Row(w.lvwRemote, QStringLiteral("upper.zip"))), QStringLiteral("ZipFile"));
        QCOMPARE(frmFTP::ItemIcon(Row(w.lvwRemote, QStringLiteral("low"))), QStringLiteral("Link"));
        QCOMPARE(frmFTP::ItemIcon(Row(w.lvwRemote, QStringLiteral("Up"))), QStringLiteral("Link"));
        QCOMPARE(frmFTP::ItemIcon(Row(w.lvwRemote, QStringLiteral("sub"))), QStringLiteral("FolderClose"));

        w.RemoteHasFocus = true;
        w.LocalHasFocus = false;
        w.MakeFolderInFocusedPane();
        QVERIFY(Log(w).contains(Said("ftp43")));
        QVERIFY(Log(w).contains(QLatin1String("MKD /New Folder(99)")));
        QVERIFY(!Log(w).contains(QLatin1String("MKD /New Folder(100)")));
        QCOMPARE(w.lvwRemote->topLevelItemCount(), 5);
        QCOMPARE(w.Ftp1->state(), int(FtpState::Connected));
        QVERIFY(w.mnuLogout->isEnabled());
    }

    // A listing nobody reads, from the server itself: the up item alone and the notice.
    void unreadableListingFromTheServer()
    {
        TestEnv env;
        StoreGuard guard;
        const QString listing = env.file(QStringLiteral("listing.txt"));
        QVERIFY(WriteFile(listing, "type=file;size=1;modify=20230115103000; a.htm\r\n"));
        FtpTestServer server({QStringLiteral("--listing"), listing});
        QVERIFY(server.ok());
        frmFTP w;
        Login(w, server.port());
        QCOMPARE(w.Ftp1->state(), int(FtpState::Connected));
        QCOMPARE(w.lvwRemote->topLevelItemCount(), 1);
        QCOMPARE(env.boxes().last().title, QStringLiteral("PLOVENA"));
        QVERIFY(env.boxes().last().text.contains(QLatin1String("Here are some of the lines that failed")));
        QVERIFY(env.boxes().last().text.contains(QLatin1String("type=file;size=1;modify=20230115103000; a.htm")));
    }

    // A folder where the server takes the rights away: making and renaming
    // are refused there; no row, the old name kept, the reply in the log,
    // the connection kept.
    void refusedInAReadOnlyFolder()
    {
        TestEnv env;
        StoreGuard guard;
        FtpTestServer server({QStringLiteral("--readonly"), QStringLiteral("ro")});
        QVERIFY(server.ok());
        QVERIFY(WriteFile(server.path(QStringLiteral("ro/a.htm")), "a"));
        frmFTP w;
        Login(w, server.port());
        w.RemoteHasFocus = true;
        w.LocalHasFocus = false;
        w.lvwRemote->setCurrentItem(Row(w.lvwRemote, QStringLiteral("ro")));
        w.lvwRemote_DblClick();
        QCOMPARE(w.Ftp1->currentFolder(), QStringLiteral("/ro"));
        QCOMPARE(Names(w.lvwRemote), (QStringList{QString(), QStringLiteral("a.htm")}));

        w.MakeFolderInFocusedPane();
        QCOMPARE(Names(w.lvwRemote), (QStringList{QString(), QStringLiteral("a.htm")}));
        QVERIFY(!QFileInfo::exists(server.path(QStringLiteral("ro/New Folder"))));
        QVERIFY(Log(w).contains(QLatin1String("Not enough privileges")));
        QVERIFY(w.mnuLogout->isEnabled());

        w.lvwRemote->setCurrentItem(Row(w.lvwRemote, QStringLiteral("a.htm")));
        Row(w.lvwRemote, QStringLiteral("a.htm"))->setSelected(true);
        w.RenameInFocusedPane();
        Row(w.lvwRemote, QStringLiteral("a.htm"))->setText(0, QStringLiteral("b.htm"));
        QVERIFY(Row(w.lvwRemote, QStringLiteral("a.htm")));
        QVERIFY(!Row(w.lvwRemote, QStringLiteral("b.htm")));
        QVERIFY(QFile::exists(server.path(QStringLiteral("ro/a.htm"))));
        QCOMPARE(w.Ftp1->state(), int(FtpState::Connected));
    }

    // A key missing from the site-language file leaves its button without a tooltip.
    void missingTooltipKey()
    {
        TestEnv env;
        StoreGuard guard;
        const QString en = env.file(QStringLiteral("EN.qla"));
        QFile f(en);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(f.readAll());
        f.close();
        const qsizetype section = text.indexOf(QLatin1String("[PLOVENA]"));
        QVERIFY(section >= 0);
        const qsizetype key = text.indexOf(QLatin1String("\n8="), section);
        QVERIFY(key > section);
        text.remove(key + 1, text.indexOf(QLatin1Char('\n'), key + 1) - key);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
        f.close();
        sLangueProgramme = QStringLiteral("FR");
        sLangueCatalogue = QStringLiteral("EN");
        bCatalogueOuvert = true;
        frmFTP w;
        QCOMPARE(w.toolButton(QStringLiteral("Refresh"))->toolTip(), QString());
        QCOMPARE(w.toolButton(QStringLiteral("connect"))->toolTip(), QStringLiteral("Connect to the server"));
    }

    void tooltipsFromTheSiteLanguage()
    {
        TestEnv env;
        StoreGuard guard;
        sLangueProgramme = QStringLiteral("FR");
        sLangueCatalogue = QStringLiteral("EN");
        bCatalogueOuvert = true;
        frmFTP w;
        QCOMPARE(w.toolButton(QStringLiteral("NewFolder"))->toolTip(), QStringLiteral("New directory"));
        QCOMPARE(w.toolButton(QStringLiteral("Refresh"))->toolTip(), QStringLiteral("Refresh"));
        QCOMPARE(w.windowTitle(), QStringLiteral("PLOVENA"));
        QCOMPARE(w.cmdAbort->text(), QStringLiteral("Annuler"));
    }
};

QTEST_MAIN(TestFrmFtp)
#include "tst_frmftp.moc"
