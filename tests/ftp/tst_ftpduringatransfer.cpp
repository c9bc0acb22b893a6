// The FTP window while a transfer runs: it takes no input but Annuler,
// which ends the file in hand alone; a login confirmed meanwhile is refused
// and stores nothing; the windows opened meanwhile let the run go on.
// Apart from the other window transfer tests, as each waits on throttled
// servers.

#include "core/Globales.h"
#include "ftp/FtpSettings.h"
#include "ftp/FtpWindowTest.h"
#include "ftp/frmConnect.h"
#include "ftp/frmFTP.h"
#include "platform/FtpClient.h"
#include "platform/FtpTestServer.h"
#include "platform/Modal.h"
#include "support/TestEnv.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <functional>

using namespace ftptest;

class TestFtpDuringATransfer : public QObject
{
    Q_OBJECT

private slots:
    void abortTheSecondOfThree_data()
    {
        QTest::addColumn<bool>("upload");
        QTest::newRow("upload") << true;
        QTest::newRow("download") << false;
    }

    // Annuler (a click) during the second of three files ends that file
    // alone: it gets its failure line and stays where it was going, cut
    // short, under its own name (no other name appears beside it); the
    // third still arrives whole.
    void abortTheSecondOfThree()
    {
        QFETCH(bool, upload);
        TestEnv env;
        StoreGuard guard;
        FtpTestServer server({QStringLiteral("--rate"), QStringLiteral("200000")});
        QVERIFY(server.ok());
        const QString temp = env.dataFile(QStringLiteral("temp"));
        QDir(temp).removeRecursively();
        QVERIFY(QDir().mkpath(temp));
        const QString from = upload ? temp : server.root();
        const QString to = upload ? server.root() : temp;
        QVERIFY(WriteFile(from + QStringLiteral("/1.bin"), Random(1000, 1)));
        QVERIFY(WriteFile(from + QStringLiteral("/2.bin"), Random(2 * 1024 * 1024, 2)));
        QVERIFY(WriteFile(from + QStringLiteral("/3.bin"), Random(1000, 3)));
        frmFTP w;
        Login(w, server.port());
        Focus(w, upload ? w.lvwLocal : w.lvwRemote);
        bool aborted = false;
        QString marks;
        // Annuler once part of 2.bin has arrived. By then the run has taken
        // the mark off 1.bin alone.
        QObject::connect(w.Ftp1, &FtpClient::progress, &w, [&](int op, int, const QString &, qint64 bytes) {
            if (op != (upload ? FtpOperation::PutFile : FtpOperation::GetFile) || bytes <= 0 || aborted
                || sLocalName != QLatin1String("2.bin") || QFileInfo(to + QStringLiteral("/2.bin")).size() <= 0)
                return;
            aborted = true;
            QTreeWidget *source = upload ? w.lvwLocal : w.lvwRemote;
            for (const char *name : {"1.bin", "2.bin", "3.bin"})
                marks += Row(source, QString::fromLatin1(name))->font(0).italic() ? QLatin1Char('m') : QLatin1Char('-');
            QVERIFY(w.cmdAbort->isEnabled());
            QTest::mouseClick(w.cmdAbort, Qt::LeftButton);
        });
        QTreeWidget *source = upload ? w.lvwLocal : w.lvwRemote;
        Select(source);
        source->setCurrentItem(Row(source, QStringLiteral("1.bin")), 0, QItemSelectionModel::NoUpdate);
        QTest::mouseClick(upload ? w.cmdAjouter : w.cmdRetirer, Qt::LeftButton);
        QVERIFY(aborted);
        QCOMPARE(marks, QStringLiteral("-mm"));
        QMap<QString, QString> lines;
        for (int i = 0; i < w.lvwStatus->topLevelItemCount(); ++i)
            lines.insert(QFileInfo(w.lvwStatus->topLevelItem(i)->text(1)).fileName(), w.lvwStatus->topLevelItem(i)->text(0));
        const QString done = upload ? QStringLiteral("Upload") : QStringLiteral("Download");
        QCOMPARE(lines.value(QStringLiteral("1.bin")), done);
        QCOMPARE(lines.value(QStringLiteral("2.bin")), upload ? QStringLiteral("Upload Denied") : QStringLiteral("Error"));
        QCOMPARE(lines.value(QStringLiteral("3.bin")), done);
        // 2.bin cut short under its own name, and nothing else beside the three.
        const QByteArray whole = ReadAll(from + QStringLiteral("/2.bin"));
        const QByteArray part = ReadAll(to + QStringLiteral("/2.bin"));
        QVERIFY2(!part.isEmpty() && part.size() < whole.size(), qPrintable(QString::number(part.size())));
        QVERIFY(whole.startsWith(part));
        QCOMPARE(QDir(to).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 (QStringList{QStringLiteral("1.bin"), QStringLiteral("2.bin"), QStringLiteral("3.bin")}));
        for (const char *name : {"1.bin", "3.bin"})
            QCOMPARE(ReadAll(to + QLatin1Char('/') + QString::fromLatin1(name)),
                     ReadAll(from + QLatin1Char('/') + QString::fromLatin1(name)));
        QCOMPARE(w.Ftp1->state(), int(FtpState::Connected));
    }

    void nothingTakesInputDuringAnOperation_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::newRow("upload run") << QStringLiteral("upload");
        QTest::newRow("download run") << QStringLiteral("download");
        QTest::newRow("view of a remote file") << QStringLiteral("view");
    }

    // While a transfer runs, the window takes no input but Abort: typing,
    // clicks on the arrows and panes, keys, shortcuts and the translation
    // editor's Ctrl + right click open nothing and change nothing. Abort
    // ends the item in transfer; afterwards everything takes input again.
    void nothingTakesInputDuringAnOperation()
    {
        QFETCH(QString, operation);
        TestEnv env;
        StoreGuard guard;
        FtpTestServer server({QStringLiteral("--rate"), QStringLiteral("200000")});
        QVERIFY(server.ok());
        const QString temp = env.dataFile(QStringLiteral("temp"));
        QDir(temp).removeRecursively();
        QVERIFY(WriteFile(temp + QStringLiteral("/up-big.bin"), Random(2 * 1024 * 1024, 1)));
        QVERIFY(WriteFile(temp + QStringLiteral("/up-small.bin"), Random(1000, 2)));
        QVERIFY(WriteFile(temp + QStringLiteral("/keep.txt"), "keep"));
        QVERIFY(WriteFile(temp + QStringLiteral("/sub/y.txt"), "y"));
        QVERIFY(WriteFile(server.path(QStringLiteral("down-big.bin")), Random(2 * 1024 * 1024, 3)));
        QVERIFY(WriteFile(server.path(QStringLiteral("down-small.bin")), Random(1000, 4)));
        QVERIFY(WriteFile(server.path(QStringLiteral("rsub/x.txt")), "x"));
        frmFTP w;
        Login(w, server.port());
        QCOMPARE(w.Ftp1->state(), int(FtpState::Connected));
        const bool upload = operation == QLatin1String("upload");
        Focus(w, upload ? w.lvwLocal : w.lvwRemote);
        ModalSeam::clearShown();

        // What input could change, as one text per part.
        const auto seen = [&] {
            QStringList out;
            for (QTreeWidget *pane : {w.lvwLocal, w.lvwRemote}) {
                QStringList selected;
                for (QTreeWidgetItem *row : pane->selectedItems())
                    selected << row->text(0);
                selected.sort();
                out << Names(pane).join(QLatin1Char(',')) << selected.join(QLatin1Char(','))
                    << (pane->currentItem() ? pane->currentItem()->text(0) : QStringLiteral("-"))
                    << QString::number(pane->viewport()->findChildren<QLineEdit *>().size());
            }
            out << w.localFolder() << w.remoteFolder() << w.cmbLocalDir->currentText() << w.cmbRemoteDir->currentText()
                << StatusLines(w) << QString::number(env.boxes().count()) << ModalSeam::shown()
                << QStringList(Tree(temp).keys()) << QStringList(Tree(server.root()).keys())
                << QString::number(w.mnuActions->isVisible())
                << QStringLiteral("%1%2%3").arg(w.LocalHasFocus).arg(w.RemoteHasFocus).arg(w.StatusHasFocus);
            return out;
        };
        struct Attempt {
            const char *what;
            std::function<void()> act;
        };
        const Attempt attempts[] = {
            {"typing in the local folder box", [&] { QTest::keyClicks(w.cmbLocalDir->lineEdit(), QStringLiteral("sub")); }},
            {"typing in the remote folder box and Enter",
             [&] {
                 QTest::keyClicks(w.cmbRemoteDir->lineEdit(), QStringLiteral("rsub"));
                 QTest::keyClick(w.cmbRemoteDir->lineEdit(), Qt::Key_Return);
             }},
            {"the upload arrow", [&] { QTest::mouseClick(w.cmdAjouter, Qt::LeftButton); }},
            {"the download arrow", [&] { QTest::mouseClick(w.cmdRetirer, Qt::LeftButton); }},
            {"a click on a local row",
             [&] { QTest::mouseClick(w.lvwLocal->viewport(), Qt::LeftButton, {}, RowPoint(w.lvwLocal, QStringLiteral("keep.txt"))); }},
            {"a double click on a local folder",
             [&] { DoubleClick(w.lvwLocal, QStringLiteral("sub")); }},
            {"a double click on a remote folder",
             [&] { DoubleClick(w.lvwRemote, QStringLiteral("rsub")); }},
            {"the context menu of a pane",
             [&] {
                 const QPoint at = RowPoint(w.lvwLocal, QStringLiteral("keep.txt"));
                 QContextMenuEvent menu(QContextMenuEvent::Mouse, at, w.lvwLocal->viewport()->mapToGlobal(at));
                 QApplication::sendEvent(w.lvwLocal->viewport(), &menu);
             }},
            {"Delete on the local pane", [&] { QTest::keyClick(w.lvwLocal, Qt::Key_Delete); }},
            {"Delete on the remote pane", [&] { QTest::keyClick(w.lvwRemote, Qt::Key_Delete); }},
            {"F2 on the local pane", [&] { QTest::keyClick(w.lvwLocal, Qt::Key_F2); }},
            {"Ctrl+A in a pane", [&] { QTest::keyClick(w.lvwRemote, Qt::Key_A, Qt::ControlModifier); }},
            {"the menu shortcut F5", [&] { QTest::keyClick(&w, Qt::Key_F5); }},
            {"a tool-bar button", [&] { QTest::mouseClick(ToolWidget(w, "Cdup"), Qt::LeftButton); }},
            {"Ctrl + right click on the window", [&] { QTest::mouseClick(&w, Qt::RightButton, Qt::ControlModifier, SurfacePoint(w)); }},
        };
        bool tried = false;
        const int op = upload ? int(FtpOperation::PutFile) : int(FtpOperation::GetFile);
        QObject::connect(w.Ftp1, &FtpClient::progress, &w, [&](int o, int, const QString &, qint64 bytes) {
            if (tried || o != op || bytes <= 0)
                return;
            tried = true;
            QVERIFY(w.inputHeld());
            for (const Attempt &a : attempts) {
                const QStringList before = seen();
                a.act();
                QCOMPARE(seen(), before);
                if (QTest::currentTestFailed()) {
                    qWarning("changed by %s", a.what);
                    return;
                }
            }
            QVERIFY(w.cmdAbort->isEnabled());
            QTest::mouseClick(w.cmdAbort, Qt::LeftButton);
        });
        if (operation == QLatin1String("upload")) {
            Select(w.lvwLocal, {QStringLiteral("up-big.bin"), QStringLiteral("up-small.bin")});
            w.lvwLocal->setCurrentItem(Row(w.lvwLocal, QStringLiteral("up-big.bin")), 0, QItemSelectionModel::NoUpdate);
            QTest::mouseClick(w.cmdAjouter, Qt::LeftButton);
        } else if (operation == QLatin1String("download")) {
            Select(w.lvwRemote, {QStringLiteral("down-big.bin"), QStringLiteral("down-small.bin")});
            w.lvwRemote->setCurrentItem(Row(w.lvwRemote, QStringLiteral("down-big.bin")), 0, QItemSelectionModel::NoUpdate);
            QTest::mouseClick(w.cmdRetirer, Qt::LeftButton);
        } else {
            QTest::mouseClick(w.lvwRemote->viewport(), Qt::LeftButton, {}, RowPoint(w.lvwRemote, QStringLiteral("down-big.bin")));
            QTest::keyClick(&w, Qt::Key_F3);
        }
        QVERIFY(tried);
        QVERIFY(!w.inputHeld());
        QVERIFY2(env.boxes().count() == 0, qPrintable(env.boxes().dump()));
        QVERIFY(!ModalSeam::shown().contains(QStringLiteral("frmTrad")));
        // Abort ended the item in transfer, not the run.
        if (operation == QLatin1String("upload")) {
            QCOMPARE(StatusLines(w).size(), 2);
            QVERIFY(StatusLines(w).at(0).startsWith(QLatin1String("Upload Denied|") + temp + QStringLiteral("/up-big.bin|")));
            QVERIFY(StatusLines(w).at(1).startsWith(QLatin1String("Upload|") + temp + QStringLiteral("/up-small.bin|")));
            QCOMPARE(ReadAll(server.path(QStringLiteral("up-small.bin"))), ReadAll(temp + QStringLiteral("/up-small.bin")));
        } else if (operation == QLatin1String("download")) {
            QCOMPARE(StatusLines(w).size(), 2);
            QVERIFY(StatusLines(w).at(0).startsWith(QLatin1String("Error|") + temp + QStringLiteral("/down-big.bin|")));
            QVERIFY(StatusLines(w).at(1).startsWith(QLatin1String("Download|") + temp + QStringLiteral("/down-small.bin|")));
            QCOMPARE(ReadAll(temp + QStringLiteral("/down-small.bin")), ReadAll(server.path(QStringLiteral("down-small.bin"))));
        } else {
            QCOMPARE(StatusLines(w).size(), 0);
            QVERIFY(env.openedUrls().isEmpty());
        }
        QCOMPARE(w.Ftp1->state(), int(FtpState::Connected));
        QVERIFY(w.mnuLogout->isEnabled() && w.mnuActions->menuAction()->isEnabled());

        // Afterwards everything takes input again.
        QTest::mouseClick(w.lvwLocal->viewport(), Qt::LeftButton, {}, RowPoint(w.lvwLocal, QStringLiteral("keep.txt")));
        QCOMPARE(w.lvwLocal->currentItem()->text(0), QStringLiteral("keep.txt"));
        w.cmbLocalDir->lineEdit()->clear();
        QTest::keyClicks(w.cmbLocalDir->lineEdit(), temp + QStringLiteral("/sub"));
        QCOMPARE(w.localFolder(), temp + QStringLiteral("/sub/"));
        DoubleClick(w.lvwRemote, QStringLiteral("rsub"));
        QCOMPARE(w.remoteFolder(), QStringLiteral("/rsub/"));
        bool editorOpened = false;
        ModalSeam::push([&](QDialog *d) {
            editorOpened = d->objectName() == QLatin1String("frmTrad");
            d->reject();
        });
        QTest::mouseClick(&w, Qt::RightButton, Qt::ControlModifier, SurfacePoint(w));
        QVERIFY(editorOpened);
    }

    // The login during a transfer (the connect button, then Valider by a
    // click, Enter or Alt+V) is refused before it stores anything: a box
    // says that another operation runs, the settings typed are neither
    // taken nor written (the password not kept either), the dialog stays
    // open with them, and the log, the connection and the run go on as they
    // were. Afterwards a transfer names the server its file goes to, and the
    // next login offers the settings in force. The File menu's Login is off
    // meanwhile: chosen in the open menu, by a click or by its letter, it
    // opens no dialog and stores nothing.
    void loginDuringATransfer_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("connect button, click on Valider") << QStringLiteral("click");
        QTest::newRow("connect button, Enter in the dialog") << QStringLiteral("enter");
        QTest::newRow("connect button, Alt+V") << QStringLiteral("alt+v");
        QTest::newRow("File > Login, a click on the entry") << QStringLiteral("menu click");
        QTest::newRow("File > Login, the entry's letter") << QStringLiteral("menu letter");
    }

    void loginDuringATransfer()
    {
        QFETCH(QString, how);
        TestEnv env;
        StoreGuard guard;
        FtpTestServer server({QStringLiteral("--rate"), QStringLiteral("200000")});
        QVERIFY(server.ok());
        const QString temp = env.dataFile(QStringLiteral("temp"));
        QDir(temp).removeRecursively();
        QVERIFY(WriteFile(temp + QStringLiteral("/1.bin"), Random(600 * 1024, 1)));
        QVERIFY(WriteFile(temp + QStringLiteral("/2.bin"), Random(1000, 2)));
        QVERIFY(WriteFile(temp + QStringLiteral("/3.bin"), Random(1000, 3)));
        frmFTP w;
        Login(w, server.port());
        const QString port = QString::number(server.port());
        const QString settingsBefore = SettingsText(env.settingsDir());
        const QMap<QString, QString> storeBefore = guard.store->entries;
        Focus(w, w.lvwLocal);
        ModalSeam::clearShown();
        bool pressed = false;
        QString logBefore;
        QPointer<frmConnect> dialog;
        QObject::connect(w.Ftp1, &FtpClient::progress, &w, [&](int op, int, const QString &, qint64 bytes) {
            if (pressed || op != FtpOperation::PutFile || bytes <= 0)
                return;
            pressed = true;
            QVERIFY(w.inputHeld());
            logBefore = Log(w);
            if (how.startsWith(QLatin1String("menu"))) {
                // The menu bar takes clicks during the run (for Close and
                // Exit); its Login entry is off.
                QVERIFY(!w.mnuLogin->isEnabled());
                if (how == QLatin1String("menu click")) {
                    ChooseFromMenuBar(w, w.mnuFile, w.mnuLogin);
                } else {
                    QTest::mouseClick(w.menuBar, Qt::LeftButton, {}, w.menuBar->actionGeometry(w.mnuFile->menuAction()).center());
                    QTRY_VERIFY(w.mnuFile->isVisible());
                    // The letter is the entry's alone in the menu, so it would choose it.
                    QVERIFY(!QKeySequence::mnemonic(w.mnuLogin->text()).isEmpty());
                    const QKeyCombination letter = QKeySequence::mnemonic(w.mnuLogin->text())[0];
                    for (QAction *entry : w.mnuFile->actions())
                        QVERIFY(entry == w.mnuLogin || QKeySequence::mnemonic(entry->text()).isEmpty()
                                || QKeySequence::mnemonic(entry->text())[0].key() != letter.key());
                    QTest::keyClick(w.mnuFile, letter.key());
                }
                QVERIFY(!w.mnuLogin->isEnabled());
                return;
            }
            ModalSeam::push([how, &dialog](QDialog *d) {
                auto *c = qobject_cast<frmConnect *>(d);
                QVERIFY(c);
                dialog = c;
                // Another server, user, password, port and time-out, typed.
                const std::pair<QLineEdit *, QString> typed[] = {
                    {c->txtRemoteHost, QStringLiteral("192.0.2.7")}, {c->txtUserName, QStringLiteral("other")},
                    {c->txtPassword, QStringLiteral("other-secret")}, {c->txtRemotePort, QStringLiteral("2121")},
                    {c->txtTimeout, QStringLiteral("30")}};
                for (const auto &[field, text] : typed) {
                    field->setFocus();
                    field->selectAll();
                    QTest::keyClicks(field, text);
                }
                if (how == QLatin1String("click")) {
                    QTest::mouseClick(c->cmdOK, Qt::LeftButton);
                } else if (how == QLatin1String("enter")) {
                    c->txtUserName->setFocus();
                    QTest::keyClick(c->txtUserName, Qt::Key_Return);
                } else {
                    // The dialog is the active window, as after a click into it.
                    QApplication::setActiveWindow(c);
                    QTest::keyClick(c, Qt::Key_V, Qt::AltModifier);
                }
            });
            QTest::mouseClick(ToolWidget(w, "connect"), Qt::LeftButton);
        });
        Select(w.lvwLocal);
        w.lvwLocal->setCurrentItem(Row(w.lvwLocal, QStringLiteral("1.bin")), 0, QItemSelectionModel::NoUpdate);
        QTest::mouseClick(w.cmdAjouter, Qt::LeftButton);
        QVERIFY(pressed);
        QCOMPARE(ModalSeam::pending(), 0);
        if (how.startsWith(QLatin1String("menu"))) {
            // No dialog opened, no box came.
            QVERIFY2(ModalSeam::shown().isEmpty(), qPrintable(ModalSeam::shown().join(QLatin1Char(','))));
            QCOMPARE(env.boxes().count(), 0);
        } else {
            QCOMPARE(ModalSeam::shown(), QStringList{QStringLiteral("frmConnect")});
            QCOMPARE(env.boxes().count(), 1);
            QCOMPARE(env.boxes().last().title, QStringLiteral("PLOVENA"));
            QCOMPARE(env.boxes().last().text, Said("ftp13"));
        }
        // Nothing of it was stored.
        QCOMPARE(sFtpHost, QStringLiteral("127.0.0.1"));
        QCOMPARE(sFtpUserName, QStringLiteral("user"));
        QCOMPARE(sFtpPassword, QStringLiteral("secret"));
        QCOMPARE(QString::number(lFtpPort), port);
        QCOMPARE(lFtpTimeout, 15);
        QCOMPARE(SettingsText(env.settingsDir()), settingsBefore);
        QCOMPARE(guard.store->entries, storeBefore);
        if (!how.startsWith(QLatin1String("menu"))) {
            // The dialog stays open with what was typed.
            QVERIFY(dialog && dialog->isVisible());
            QCOMPARE(dialog->txtRemoteHost->text(), QStringLiteral("192.0.2.7"));
            QCOMPARE(dialog->txtRemotePort->text(), QStringLiteral("2121"));
        }
        // The log went on from where it was; the connection stayed.
        QVERIFY2(Log(w).startsWith(logBefore), qPrintable(Log(w)));
        QCOMPARE(Log(w).count(QStringLiteral("Connecting ...")), 1);
        QVERIFY(!Log(w).contains(QLatin1String("Connection Closed")));
        QVERIFY(!Log(w).contains(Said("ftp18")));
        QCOMPARE(w.Ftp1->state(), int(FtpState::Connected));
        QVERIFY(!w.ConnectionLost);
        QStringList lines = StatusLines(w);
        QCOMPARE(lines.size(), 3);
        for (const char *name : {"1.bin", "2.bin", "3.bin"}) {
            const QString file = QString::fromLatin1(name);
            QVERIFY2(lines.filter(QLatin1String("Upload|") + temp + QLatin1Char('/') + file + QLatin1Char('|')).size() == 1,
                     qPrintable(lines.join(QLatin1Char('\n'))));
            QCOMPARE(ReadAll(server.path(file)), ReadAll(temp + QLatin1Char('/') + file));
        }
        QVERIFY(w.mnuLogout->isEnabled() && !w.mnuLogin->isEnabled());

        // Closed with Fermer (the menu, which a click or the letter of its
        // grey entry left open, with Esc). A file sent now: its line names the
        // server it went to.
        if (dialog) {
            QTest::mouseClick(dialog->cmdCancel, Qt::LeftButton);
            QTRY_VERIFY(!dialog);
        }
        if (QWidget *menu = QApplication::activePopupWidget()) {
            QTest::keyClick(menu, Qt::Key_Escape);
            QTRY_VERIFY(!QApplication::activePopupWidget());
        }
        QVERIFY(WriteFile(temp + QStringLiteral("/4.bin"), Random(1000, 4)));
        Focus(w, w.lvwLocal);
        QTest::keyClick(&w, Qt::Key_F5);
        QVERIFY(Row(w.lvwLocal, QStringLiteral("4.bin")));
        DoubleClick(w.lvwLocal, QStringLiteral("4.bin"));
        QCOMPARE(ReadAll(server.path(QStringLiteral("4.bin"))), ReadAll(temp + QStringLiteral("/4.bin")));
        lines = StatusLines(w);
        QCOMPARE(lines.size(), 4);
        for (const QString &line : std::as_const(lines))
            QVERIFY2(line.endsWith(QLatin1String("|127.0.0.1")), qPrintable(line));
        // The next login offers the settings in force.
        QString offered;
        ModalSeam::push([&offered](QDialog *d) {
            auto *c = qobject_cast<frmConnect *>(d);
            QVERIFY(c);
            offered = QStringList{c->txtRemoteHost->text(), c->txtUserName->text(), c->txtPassword->text(),
                                  c->txtRemotePort->text(), c->txtTimeout->text()}
                          .join(QLatin1Char('|'));
            QTest::mouseClick(c->cmdCancel, Qt::LeftButton);
        });
        QTest::mouseClick(ToolWidget(w, "connect"), Qt::LeftButton);
        QCOMPARE(offered, QStringLiteral("127.0.0.1|user|secret|%1|15").arg(port));
        QCOMPARE(w.Ftp1->state(), int(FtpState::Connected));
    }

    // A window opened during a transfer (the settings dialog of the connect
    // button, the translation editor over it, the message box of its
    // Valider) leaves the run going on behind it, with the answers it had:
    // every file arrives while it is still open, although it stays open
    // longer than the time-out, and no time-out is reported. Closing it then
    // changes nothing.
    void slowServerPastTheTimeout_data()
    {
        QTest::addColumn<QStringList>("serverOptions");
        QTest::addColumn<bool>("moving");
        // 400 kB at 100 kB/s: four seconds a file, twice the time-out.
        QTest::newRow("slow server") << QStringList{QStringLiteral("--read-rate"), QStringLiteral("100000")} << true;
        QTest::newRow("server that stops reading")
            << QStringList{QStringLiteral("--stall-after"), QStringLiteral("100000")} << false;
    }

    // Timeout: 2 seconds, and two files for a server slower than that: the
    // run goes on as long as the server takes more, however long each file
    // takes; a server that takes nothing more for two seconds is left, with
    // the time-out in the log.
    void slowServerPastTheTimeout()
    {
        QFETCH(QStringList, serverOptions);
        QFETCH(bool, moving);
        TestEnv env;
        StoreGuard guard;
        FtpTestServer server(serverOptions);
        QVERIFY(server.ok());
        const QString temp = env.dataFile(QStringLiteral("temp"));
        QDir(temp).removeRecursively();
        QVERIFY(WriteFile(temp + QStringLiteral("/1.bin"), Random(400 * 1000, 1)));
        QVERIFY(WriteFile(temp + QStringLiteral("/2.bin"), Random(400 * 1000, 2)));
        frmFTP w;
        Fields f;
        f.port = QString::number(server.port());
        f.timeout = QStringLiteral("2");
        Login(w, f);
        QCOMPARE(w.Ftp1->timeout(), 2000);
        Focus(w, w.lvwLocal);
        Select(w.lvwLocal);
        w.lvwLocal->setCurrentItem(Row(w.lvwLocal, QStringLiteral("1.bin")), 0, QItemSelectionModel::NoUpdate);
        QTest::mouseClick(w.cmdAjouter, Qt::LeftButton);
        const QStringList lines = StatusLines(w);
        QCOMPARE(lines.size(), 2);
        for (const char *name : {"1.bin", "2.bin"}) {
            const QString local = temp + QLatin1Char('/') + QLatin1String(name);
            const QString line = (moving ? QStringLiteral("Upload|") : QStringLiteral("Upload Denied|")) + local + QLatin1Char('|');
            QVERIFY2(lines.filter(line).size() == 1, qPrintable(lines.join(QLatin1Char('\n'))));
            if (moving)
                QCOMPARE(ReadAll(server.path(QString::fromLatin1(name))), ReadAll(local));
        }
        QCOMPARE(Log(w).contains(Said("ftp17")), !moving);
        QCOMPARE(w.Ftp1->state(), int(moving ? FtpState::Connected : FtpState::Closed));
    }

    void windowsDuringATransfer_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("settings dialog") << QStringLiteral("settings");
        QTest::newRow("translation editor over the settings dialog") << QStringLiteral("editor");
        QTest::newRow("message box of Valider") << QStringLiteral("box");
    }

    void windowsDuringATransfer()
    {
        QFETCH(QString, window);
        TestEnv env;
        StoreGuard guard;
        FtpTestServer server({QStringLiteral("--rate"), QStringLiteral("500000")});
        QVERIFY(server.ok());
        const QString temp = env.dataFile(QStringLiteral("temp"));
        QDir(temp).removeRecursively();
        // Each file takes the server about 2 seconds: it reads two seconds'
        // worth at once, then waits 2 seconds for the rest.
        const QStringList names{QStringLiteral("1.bin"), QStringLiteral("2.bin"), QStringLiteral("3.bin"),
                                QStringLiteral("4.bin")};
        for (int i = 0; i < names.size(); ++i) {
            QVERIFY(WriteFile(temp + QLatin1Char('/') + names[i], Random(1100 * 1000, quint32(i + 1))));
            QVERIFY(WriteFile(server.path(names[i]), "old"));
        }
        frmFTP w;
        // A time-out of 4 seconds, twice the longest silence of the server;
        // the run lasts about 8.
        Fields f;
        f.port = QString::number(server.port());
        f.timeout = QStringLiteral("4");
        Login(w, f);
        QCOMPARE(w.Ftp1->state(), int(FtpState::Connected));
        QCOMPARE(w.Ftp1->timeout(), 4000);
        Focus(w, w.lvwLocal);
        ModalSeam::clearShown();
        // A fault must fail the test, not hold it up for long.
        ModalSeam::setWatchdogMs(20000);

        QPointer<QDialog> settings;
        QPointer<QDialog> editor;
        const MessageBoxSeam::Answerer recorder = MessageBoxSeam::current();
        bool opened = false;
        bool runningPastTimeout = false;
        QObject::connect(w.Ftp1, &FtpClient::progress, &w, [&](int op, int, const QString &, qint64 bytes) {
            if (opened || op != FtpOperation::PutFile || bytes <= 0)
                return;
            opened = true;
            ModalSeam::push([&](QDialog *d) {
                settings = d;
                // Past the time-out the run still goes on, the window still open.
                QTimer::singleShot(4500, &w, [&] {
                    runningPastTimeout = w.inputHeld() && w.Ftp1->busy()
                                         && (window == QLatin1String("box") ? OpenBox() != nullptr
                                                                             : settings && settings->isVisible());
                });
                if (window == QLatin1String("editor")) {
                    ModalSeam::push([&](QDialog *e) { editor = e; });
                    // Ctrl + right click on the dialog's own surface, beside its buttons.
                    auto *c = qobject_cast<frmConnect *>(d);
                    const QPoint surface(3, c->cmdOK->geometry().center().y());
                    QVERIFY(!d->childAt(surface));
                    QTest::mouseClick(d, Qt::RightButton, Qt::ControlModifier, surface);
                } else if (window == QLatin1String("box")) {
                    // A real box this time, left open (closed late should a fault hold the run up).
                    MessageBoxSeam::install(nullptr);
                    QTimer::singleShot(20000, &w, [] {
                        if (QMessageBox *late = OpenBox())
                            late->reject();
                    });
                    QTest::mouseClick(qobject_cast<frmConnect *>(d)->cmdOK, Qt::LeftButton);
                }
            });
            QTest::mouseClick(ToolWidget(w, "connect"), Qt::LeftButton);
        });
        // Every target exists: Overwrite for all, asked once (the window
        // must not change that answer of the run).
        AnswerClash("cmdTransfer", true);
        Select(w.lvwLocal);
        w.lvwLocal->setCurrentItem(Row(w.lvwLocal, QStringLiteral("1.bin")), 0, QItemSelectionModel::NoUpdate);
        QTest::mouseClick(w.cmdAjouter, Qt::LeftButton);
        MessageBoxSeam::install(recorder);
        ModalSeam::setWatchdogMs(30000);
        QVERIFY(opened);
        QVERIFY(runningPastTimeout);

        // The run has ended; the window it went on behind is still open.
        QMessageBox *box = OpenBox();
        if (window == QLatin1String("box")) {
            QVERIFY(box);
            QCOMPARE(box->text(), Said("ftp13"));
            // The refused Valider leaves the dialog open under its box.
            QVERIFY(settings && settings->isVisible());
        } else {
            QVERIFY(!box);
            QVERIFY(settings && settings->isVisible());
        }
        if (window == QLatin1String("editor")) {
            QVERIFY(editor && editor->isVisible());
            QCOMPARE(ModalSeam::shown(), (QStringList{QStringLiteral("frmTransfer"), QStringLiteral("frmConnect"),
                                                      QStringLiteral("frmTrad")}));
        }
        const QStringList lines = StatusLines(w);
        QCOMPARE(lines.size(), 4);
        for (const QString &name : names) {
            QVERIFY2(lines.filter(QLatin1String("Upload|") + temp + QLatin1Char('/') + name + QLatin1Char('|')).size() == 1,
                     qPrintable(lines.join(QLatin1Char('\n'))));
            QCOMPARE(ReadAll(server.path(name)), ReadAll(temp + QLatin1Char('/') + name));
        }
        QVERIFY2(!Log(w).contains(Said("ftp17")), qPrintable(Log(w)));
        QCOMPARE(w.Ftp1->state(), int(FtpState::Connected));

        // Closed with the mouse: nothing follows.
        const QString logThen = Log(w);
        if (box) {
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
            QTRY_VERIFY(!box->isVisible());
        }
        if (editor) {
            QTest::mouseClick(editor->findChild<QPushButton *>(QStringLiteral("cmdFermer")), Qt::LeftButton);
            QTRY_VERIFY(!editor);
        }
        if (settings && settings->isVisible()) {
            QTest::mouseClick(qobject_cast<frmConnect *>(settings.data())->cmdCancel, Qt::LeftButton);
            QTRY_VERIFY(!settings);
        }
        QCOMPARE(Log(w), logThen);
        QCOMPARE(env.boxes().count(), 0);
        QCOMPARE(w.Ftp1->state(), int(FtpState::Connected));
        QVERIFY(w.mnuLogout->isEnabled());
    }
};

QTEST_MAIN(TestFtpDuringATransfer)
#include "tst_ftpduringatransfer.moc"
