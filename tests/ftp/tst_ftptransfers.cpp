/*
 * Drives the FTP window against a test server on this machine: transfers both ways, clashes,
 * renames, closings in mid-run, and what the panes, queue and status list show afterwards. A test
 * writes its files first, then creates the window and logs in, because the panes list what is
 * there at that moment. Answers to dialogs are pushed on ModalSeam before the call that opens
 * them, in the order they will be needed. A transfer call returns when its run is over, so steps
 * in mid-run hang on the client's progress signal. Globals such as sLocalName and bSkipTransfer
 * are shared with the window.
 */
#include "core/Globales.h"
#include "core/Reglages.h"
#include "ftp/FtpSettings.h"
#include "ftp/frmConnect.h"
#include "ftp/frmTransfer.h"
#include "ftp/FtpPaths.h"
#include "ftp/frmFTP.h"
#include "platform/FtpClient.h"
#include "platform/FtpTestServer.h"
#include "platform/Modal.h"
#include "support/TestEnv.h"
#include "ftp/FtpWindowTest.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QToolBar>
#include <QTreeWidget>
#include <QLabel>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

using namespace ftptest;

// Every text of the status list fits its column, as the list draws it (a
// margin on each side), so nothing is cut.
bool StatusTextsWhole(const frmFTP &w)
{
    QTreeWidget *list = w.lvwStatus;
    // The style's focus margin plus one pixel, on both sides: a style margin of 2 gives 2 * (2 +
    // 1) = 6 pixels that the text cannot use.
    const int margins = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        for (int c = 0; c < list->columnCount(); ++c) {
            const QString text = list->topLevelItem(i)->text(c);
            if (list->columnWidth(c) < list->fontMetrics().horizontalAdvance(text) + margins) {
                // The warning names the column, its width and the text, since the caller's QVERIFY
                // would only report false.
                qWarning("column %d is %d px wide for \"%s\"", c, list->columnWidth(c), qPrintable(text));
                return false;
            }
        }
    return true;
}

// Starts at row 1 because row 0 is the up item, which has an empty name and is not a thing to
// transfer. Rows selected before stay selected, and the current row is not moved, so callers set
// it themselves.
void SelectAll(QTreeWidget *pane)
{
    for (int i = 1; i < pane->topLevelItemCount(); ++i)
        pane->topLevelItem(i)->setSelected(true);
}

} // namespace

// The slots share no members: each builds its own environment, guard, server and window, in that
// order. Locals are destroyed in reverse, so a window on the stack goes before the server and the
// environment it uses. Keep that order in new tests.
class TestFtpTransfers : public QObject
{
    Q_OBJECT

private slots:
    // The unit changes above 1000 but the division is by 1024: 1001 / 1024 is 0.98 and shows as
    // "1.0 KB". In the same way 1048576 is still "1024.0 KB", and one byte more makes it "1.0 MB".
    // Zero gives an empty text, not "0 B".
    void formatBytes_data()
    {
        QTest::addColumn<double>("count");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0.0 << "";
        QTest::newRow("512") << 512.0 << "512 B";
        QTest::newRow("1000") << 1000.0 << "1000 B";
        QTest::newRow("1001") << 1001.0 << "1.0 KB";
        QTest::newRow("1048576") << 1048576.0 << "1024.0 KB";
        QTest::newRow("1048577") << 1048577.0 << "1.0 MB";
    }

    void formatBytes()
    {
        QFETCH(double, count);
        QFETCH(QString, text);
        QCOMPARE(FormatBytes(count), text);
    }

    void labelsAndStatusLines()
    {
        TestEnv env;
        StoreGuard guard;
        frmFTP w;
        // 15 characters are shown whole. The next name has 16, so it is cut to its first 15,
        // "File:abcdefghij", followed by three dots. A size of "0" leaves the size label empty, as
        // in FormatBytes.
        w.ShowTransferLabels(QStringLiteral("123456789012345"), QStringLiteral("0"));
        QCOMPARE(w.lblFileName->text(), QStringLiteral("123456789012345"));
        QCOMPARE(w.lblFileSize->text(), QString());
        w.ShowTransferLabels(QStringLiteral("File:abcdefghijk"), QStringLiteral("2048"));
        QCOMPARE(w.lblFileName->text(), QStringLiteral("File:abcdefghij..."));
        QCOMPARE(w.lblFileSize->text(), QStringLiteral("2.0 KB"));
        // Sorted by Size: text order, lines added afterwards land sorted.
        for (const char *size : {"9", "10", "5", "7", "8"})
            w.AddStatusLine(QStringLiteral("Upload"), QString(), QString::fromLatin1(size), QString(), QString(), QString());
        // The header is clicked with the mouse, so the window has to be on screen and laid out
        // first.
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // After these two clicks the list is in ascending order of the text, which puts "10"
        // before "5". The line with "6" is added only then, to show that the sorting stays in
        // force for new lines.
        ClickHeader(w.lvwStatus, 2);
        ClickHeader(w.lvwStatus, 2);
        w.AddStatusLine(QStringLiteral("Upload"), QString(), QStringLiteral("6"), QString(), QString(), QString());
        QStringList sizes;
        for (int i = 0; i < w.lvwStatus->topLevelItemCount(); ++i)
            sizes << w.lvwStatus->topLevelItem(i)->text(2);
        QCOMPARE(sizes, (QStringList{QStringLiteral("10"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"),
                                     QStringLiteral("8"), QStringLiteral("9")}));
        // Deleting lines 2, 3 and 5; then none selected.
        for (int i : {1, 2, 4})
            w.lvwStatus->topLevelItem(i)->setSelected(true);
        env.boxes().answerNext(MsgAnswer::OK);
        w.DeleteStatusLines();
        QCOMPARE(env.boxes().last().title, QStringLiteral("Confirm Delete Queue Items"));
        QCOMPARE(w.lvwStatus->topLevelItemCount(), 3);
        // Rows 1, 2 and 4, counted from 0, held "5", "6" and "8". What is left is "10", "7" and
        // "9", so row 1 is now "7".
        QCOMPARE(w.lvwStatus->topLevelItem(1)->text(2), QStringLiteral("7"));
        w.lvwStatus->clearSelection();
        // With no line selected the list must stay at three lines, even with an OK waiting for the
        // question.
        env.boxes().answerNext(MsgAnswer::OK);
        w.DeleteStatusLines();
        QCOMPARE(w.lvwStatus->topLevelItemCount(), 3);
    }

    void endToEnd_data()
    {
        // In passive mode the client opens the data connection to the server, in active mode the
        // server connects back to the client. The whole round trip runs once in each mode.
        QTest::addColumn<bool>("passive");
        QTest::newRow("passive") << true;
        QTest::newRow("active") << false;
    }

    // Upload of a whole tree, then download of it into an empty folder.
    void endToEnd()
    {
        QFETCH(bool, passive);
        TestEnv env;
        StoreGuard guard;
        FtpTestServer server;
        QVERIFY(server.ok());
        const QString temp = env.dataFile(QStringLiteral("temp"));
        QDir(temp).removeRecursively();
        // The tree is chosen for its edge cases: an empty file, a single byte, a file large enough
        // to be seen in progress, names with blanks, a folder inside a folder, and a folder with
        // nothing in it.
        QVERIFY(WriteFile(temp + QStringLiteral("/index.htm"), "<html>\n</html>\n"));
        QVERIFY(WriteFile(temp + QStringLiteral("/empty.bin"), QByteArray()));
        QVERIFY(WriteFile(temp + QStringLiteral("/one.bin"), "1"));
        QVERIFY(WriteFile(temp + QStringLiteral("/k.bin"), Random(1000, 1)));
        QVERIFY(WriteFile(temp + QStringLiteral("/big file.bin"), Random(3 * 1024 * 1024, 2)));
        QVERIFY(WriteFile(temp + QStringLiteral("/images/a b.gif"), Random(5000, 3)));
        QVERIFY(WriteFile(temp + QStringLiteral("/images/deep/x.jpg"), Random(10, 4)));
        QVERIFY(QDir(temp).mkpath(QStringLiteral("void")));
        QVERIFY(WriteFile(temp + QStringLiteral("/my pics/p q.png"), Random(300, 5)));
        frmFTP w;
        Fields f;
        f.port = QString::number(server.port());
        f.passive = passive;
        // The answer has to be waiting before the login, since mnuLogin_Click returns only after
        // its dialog has closed. The fields are captured by value, so the function does not depend
        // on later changes to f.
        ModalSeam::push([f](QDialog *d) { FillConnect(d, f); });
        w.mnuLogin_Click();
        QCOMPARE(w.Ftp1->state(), int(FtpState::Connected));

        qint64 maxSeen = 0;
        QString rateSeen;
        // The bar is back at 0 when the run ends, so its highest value and the rate text beside it
        // can only be caught while a file is being sent.
        QObject::connect(w.Ftp1, &FtpClient::progress, &w, [&](int op, int, const QString &, qint64) {
            if (op == FtpOperation::PutFile && w.progressValue() > maxSeen) {
                maxSeen = w.progressValue();
                rateSeen = w.lblRate->text();
            }
        });
        SelectAll(w.lvwLocal);
        // The current row must be a file, because with a folder current the arrow enters that
        // folder instead of sending the selection. NoUpdate moves the current row without touching
        // the selection; without it only index.htm would stay selected.
        w.lvwLocal->setCurrentItem(Row(w.lvwLocal, QStringLiteral("index.htm")), 0, QItemSelectionModel::NoUpdate);
        w.cmdAjouter_Click();
        QCOMPARE(Tree(server.root()), Tree(temp));
        // Only "big file.bin", at 3 MB, can take the bar past 1 MB; the other files together are
        // far smaller.
        QVERIFY(maxSeen > 1024 * 1024);
        QVERIFY(!rateSeen.isEmpty());
        // One line for each of the eight files; the folders, "void" among them, get none.
        QCOMPARE(w.lvwStatus->topLevelItemCount(), 8);
        for (int i = 0; i < w.lvwStatus->topLevelItemCount(); ++i) {
            QCOMPARE(w.lvwStatus->topLevelItem(i)->text(0), QStringLiteral("Upload"));
            QCOMPARE(w.lvwStatus->topLevelItem(i)->text(3), QStringLiteral("-->"));
            QCOMPARE(w.lvwStatus->topLevelItem(i)->text(5), QStringLiteral("127.0.0.1"));
        }
        // The run must hand the window back: folder boxes usable, bar at zero, logout possible,
        // and no row of the local pane left in italics.
        QVERIFY(w.cmbLocalDir->isEnabled() && w.cmbRemoteDir->isEnabled());
        QCOMPARE(w.progressValue(), 0);
        QVERIFY(w.mnuLogout->isEnabled());
        for (int i = 0; i < w.lvwLocal->topLevelItemCount(); ++i)
            QVERIFY(!w.lvwLocal->topLevelItem(i)->font(0).italic());

        // Back into a new empty folder.
        const QString back = env.file(QStringLiteral("back"));
        QVERIFY(QDir().mkpath(back));
        // Text set in the folder box counts as the target of the download even though Enter is
        // never pressed.
        w.cmbLocalDir->setEditText(back);
        SelectAll(w.lvwRemote);
        w.lvwRemote->setCurrentItem(Row(w.lvwRemote, QStringLiteral("index.htm")), 0, QItemSelectionModel::NoUpdate);
        w.cmdRetirer_Click();
        QCOMPARE(Tree(back), Tree(temp));
        // Eight uploads and eight downloads. Lines are added at the end, so the last of them,
        // index 15, belongs to the download.
        QCOMPARE(w.lvwStatus->topLevelItemCount(), 16);
        QCOMPARE(w.lvwStatus->topLevelItem(15)->text(0), QStringLiteral("Download"));
        QCOMPARE(w.Ftp1->state(), int(FtpState::Connected));
    }

    // The source has 20 bytes in each row. Resume is offered only for a target shorter than that
    // and only in binary: 5 of 20 bytes can be continued, 20 of 20 leave nothing to add. In ASCII,
    // line ends may change on the way, so the target's length says nothing sure about where to go
    // on.
    void clashDialog_data()
    {
        QTest::addColumn<bool>("upload");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("targetSize");
        QTest::addColumn<bool>("resume");
        QTest::newRow("upload, smaller target") << true << 1 << 5 << true;
        QTest::newRow("upload in ASCII") << true << 0 << 5 << false;
        QTest::newRow("download, target as large") << false << 1 << 20 << false;
        QTest::newRow("download, smaller target") << false << 1 << 5 << true;
    }

    // What the clash dialog shows of the engine's question: the caption of
    // the direction, the existing target first, Resume when it is offered;
    // Escape does nothing and the close box passes the item over.
    void clashDialog()
    {
        QFETCH(bool, upload);
        QFETCH(int, type);
        QFETCH(int, targetSize);
        QFETCH(bool, resume);
        TestEnv env;
        StoreGuard guard;
        FtpTestServer server;
        QVERIFY(server.ok());
        const QString temp = env.dataFile(QStringLiteral("temp"));
        QDir(temp).removeRecursively();
        const QByteArray full = "AAAAAAAAAAAAAAAAAAAA";
        // The source is on the side the file leaves from and the target is a leading part of it,
        // so a target of 5 bytes is what a broken transfer would have left.
        QVERIFY(WriteFile((upload ? temp : server.root()) + QStringLiteral("/f.bin"), full));
        QVERIFY(WriteFile((upload ? server.root() : temp) + QStringLiteral("/f.bin"), full.left(targetSize)));
        frmFTP w;
        Fields f;
        f.port = QString::number(server.port());
        f.type = type == 0 ? QStringLiteral("Ascii") : QStringLiteral("Binary");
        ModalSeam::push([f](QDialog *d) { FillConnect(d, f); });
        w.mnuLogin_Click();
        QString caption, message;
        bool resumeOn = false, stillOpen = false;
        // This runs inside the transfer call further down, so it may write to locals of the test
        // by reference. A QVERIFY that fails here returns from this function only, not from the
        // test, which is why the findings are also compared after the run.
        ModalSeam::push([&](QDialog *d) {
            auto *t = qobject_cast<frmTransfer *>(d);
            QVERIFY(t);
            caption = t->windowTitle();
            message = t->lblMessage->text();
            resumeOn = t->cmdResume->isEnabled();
            QVERIFY(t->cmdTransfer->isDefault());
            QCOMPARE(t->cmdTransfer->text(), QStringLiteral("Overwrite"));
            // The order matters: the texts are read first, Escape is tried next, and its effect is
            // noted before close() ends the dialog for good.
            QTest::keyClick(t, Qt::Key_Escape);
            stillOpen = t->isVisible();
            t->close();
        });
        QTreeWidget *pane = upload ? w.lvwLocal : w.lvwRemote;
        pane->setCurrentItem(Row(pane, QStringLiteral("f.bin")));
        if (upload)
            w.cmdAjouter_Click();
        else
            w.cmdRetirer_Click();
        // The pushed function must have been used; otherwise no dialog came up and the values
        // compared below would be the initial ones.
        QCOMPARE(ModalSeam::pending(), 0);
        QVERIFY(stillOpen);
        QCOMPARE(caption, upload ? QStringLiteral("Storing File...") : QStringLiteral("Retrieving File..."));
        // Each side is written as its path with the size in brackets. An upload onto 5 bytes asks
        // "Overwrite /f.bin(5) with", followed by the local path and (20); a download swaps the
        // two.
        const QString local = temp + QStringLiteral("/f.bin(%1)").arg(upload ? 20 : targetSize);
        const QString remote = QStringLiteral("/f.bin(%1)").arg(upload ? targetSize : 20);
        QCOMPARE(message, upload ? QStringLiteral("Overwrite %1 with %2").arg(remote, local)
                                 : QStringLiteral("Overwrite %1 with %2").arg(local, remote));
        QCOMPARE(resumeOn, resume);
        // Closed without an answer: passed over.
        QCOMPARE(ReadAll((upload ? server.root() : temp) + QStringLiteral("/f.bin")), full.left(targetSize));
        QCOMPARE(w.lvwStatus->topLevelItemCount(), 0);
    }

    // Choosing Rename in the clash dialog renames the file that is already there, not the one
    // arriving. A refused name brings the clash dialog back for the same item, so each attempt
    // takes a pair of dialogs.
    void renameTheTarget()
    {
        TestEnv env;
        StoreGuard guard;
        FtpTestServer server;
        QVERIFY(server.ok());
        const QString temp = env.dataFile(QStringLiteral("temp"));
        QDir(temp).removeRecursively();
        QVERIFY(WriteFile(server.path(QStringLiteral("f.bin")), "new"));
        QVERIFY(WriteFile(server.path(QStringLiteral("g.bin")), "new"));
        QVERIFY(WriteFile(temp + QStringLiteral("/f.bin"), "old"));
        QVERIFY(WriteFile(temp + QStringLiteral("/g.bin"), "old"));
        QVERIFY(WriteFile(temp + QStringLiteral("/.hidden"), "h"));
        frmFTP w;
        Login(w, server.port());
        // f.bin: Rename to a hidden name that exists (refused, asked again), to "a/b"
        // (refused), then to a free name; g.bin asks again despite "All".
        QStringList order;
        // Only queues an answer; the dialog comes later, during the download. The name is captured
        // by value because the reference may be gone by then, whereas order outlives the run and
        // is shared by reference.
        auto rename = [&](const QString &name) {
            ModalSeam::push([&order, name](QDialog *d) {
                order << d->objectName();
                auto *r = qobject_cast<frmRename *>(d);
                QVERIFY(r);
                r->txtRename->setText(name);
                r->cmdOK->click();
            });
        };
        // "All" is ticked together with Rename. A new name fits one file only, so the choice must
        // not be carried over to g.bin, which has to bring up a dialog of its own.
        ModalSeam::push([&](QDialog *d) {
            order << d->objectName();
            auto *t = qobject_cast<frmTransfer *>(d);
            t->chkSelectedAll->click();
            t->cmdRename->click();
        });
        rename(QStringLiteral(".hidden"));
        ModalSeam::push([&](QDialog *d) {
            order << d->objectName();
            qobject_cast<frmTransfer *>(d)->cmdRename->click();
        });
        rename(QStringLiteral("a/b"));
        ModalSeam::push([&](QDialog *d) {
            order << d->objectName();
            qobject_cast<frmTransfer *>(d)->cmdRename->click();
        });
        rename(QStringLiteral("f.old"));
        // The answer for g.bin, the only item that is overwritten.
        ModalSeam::push([&](QDialog *d) {
            order << d->objectName();
            qobject_cast<frmTransfer *>(d)->cmdTransfer->click();
        });
        SelectAll(w.lvwRemote);
        w.lvwRemote->setCurrentItem(Row(w.lvwRemote, QStringLiteral("f.bin")), 0, QItemSelectionModel::NoUpdate);
        w.cmdRetirer_Click();
        // Three pairs for f.bin, for ".hidden", "a/b" and "f.old", and then a single clash dialog
        // for g.bin. A missing or extra question would shift the list.
        QCOMPARE(order, (QStringList{QStringLiteral("frmTransfer"), QStringLiteral("frmRename"), QStringLiteral("frmTransfer"),
                                     QStringLiteral("frmRename"), QStringLiteral("frmTransfer"), QStringLiteral("frmRename"),
                                     QStringLiteral("frmTransfer")}));
        // The old f.bin lives on under its new name and the download took the free place. The
        // hidden file whose name was asked for is untouched.
        QCOMPARE(ReadAll(temp + QStringLiteral("/f.old")), QByteArray("old"));
        QCOMPARE(ReadAll(temp + QStringLiteral("/.hidden")), QByteArray("h"));
        QCOMPARE(ReadAll(temp + QStringLiteral("/f.bin")), QByteArray("new"));
        QCOMPARE(ReadAll(temp + QStringLiteral("/g.bin")), QByteArray("new"));
        QVERIFY(Log(w).contains(Said("ftp36", {temp + QStringLiteral("/.hidden")})));
    }

    // Exit in the middle of an upload, the close box in the middle of a
    // download: the call in hand fails, and nothing follows it (no further
    // item, dialog or status line). Before it, a clash is asked, also for an
    // empty local file.
    void exitMidRun_data()
    {
        QTest::addColumn<bool>("upload");
        QTest::addColumn<QString>("how");
        QTest::newRow("exit during an upload") << true << QStringLiteral("exit");
        QTest::newRow("close box during a download") << false << QStringLiteral("close box");
        QTest::newRow("Exit chosen in the File menu during an upload") << true << QStringLiteral("menu");
    }

    void exitMidRun()
    {
        QFETCH(bool, upload);
        QFETCH(QString, how);
        TestEnv env;
        StoreGuard guard;
        // The server runs at a limited rate, so that 2.bin is still on its way when the progress
        // handler closes the window.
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
        QVERIFY(WriteFile(to + QStringLiteral("/1.bin"), upload ? QByteArray("clash") : QByteArray()));
        QVERIFY(WriteFile(to + QStringLiteral("/3.bin"), "clash"));
        // The window deletes itself on closing, so it must come from the heap; one on the stack
        // would be destroyed twice. The QPointer turns null at that moment and tells the test
        // whether the window still exists.
        auto *w = new frmFTP;
        QPointer<frmFTP> alive(w);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        Login(*w, server.port());
        QCOMPARE(w->Ftp1->state(), int(FtpState::Connected));
        // Sorted by name, the queue runs 1, 2, 3: an item that finishes, the one that is
        // interrupted, and one that must never start.
        w->SortLocalByName();
        w->SortRemoteByName();
        bool closed = false;
        const int op = upload ? int(FtpOperation::PutFile) : int(FtpOperation::GetFile);
        QObject::connect(w->Ftp1, &FtpClient::progress, w, [&](int operation, int, const QString &, qint64 bytes) {
            // Progress may be reported again while the window is closing, so the flag is set
            // before the closing call, and the window is closed once only. Asking for bytes above
            // zero makes sure that data of 2.bin is already moving.
            if (!closed && operation == op && bytes > 0 && sLocalName == QLatin1String("2.bin")) {
                closed = true;
                if (how == QLatin1String("exit"))
                    w->mnuExit_Click();
                else if (how == QLatin1String("menu"))
                    ChooseFromMenuBar(*w, w->mnuFile, w->mnuExit);
                else
                    w->close();
            }
        });
        // 1.bin clashes and is overwritten; a dialog after the close is a
        // fault, answered here so that the test fails instead of waiting.
        QStringList asked;
        // The login dialog has been recorded too. Clearing the record here leaves only the dialogs
        // of the run for the comparison below.
        ModalSeam::clearShown();
        AnswerClash("cmdTransfer", false, &asked);
        bool lateDialog = false;
        ModalSeam::push([&](QDialog *d) {
            lateDialog = true;
            d->reject();
        });
        if (upload) {
            Select(w->lvwLocal);
            w->cmdAjouter_Click();
        } else {
            Select(w->lvwRemote);
            w->lvwRemote->setCurrentItem(Row(w->lvwRemote, QStringLiteral("1.bin")), 0, QItemSelectionModel::NoUpdate);
            w->cmdRetirer_Click();
        }
        // Read before clear() empties the queue. Exactly one answer must be left, the one for a
        // late dialog; zero would mean that a second question came up, two that 1.bin raised no
        // clash.
        const int unused = ModalSeam::pending();
        ModalSeam::clear();
        QVERIFY(closed);
        QVERIFY(!lateDialog);
        QCOMPARE(unused, 1);
        QCOMPARE(ModalSeam::shown(), QStringList{QStringLiteral("frmTransfer")});
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked.first().contains(QLatin1String("1.bin")), qPrintable(asked.first()));
        QVERIFY2(env.boxes().count() == 0, qPrintable(env.boxes().dump()));
        QVERIFY(alive);   // goes once the event loop runs
        // The close is noted but not yet carried out, while the connection is already closed. The
        // window has to survive until the transfer call that is still running in it has returned.
        QVERIFY(w->closePending());
        QCOMPARE(w->Ftp1->state(), int(FtpState::Closed));
        // Only the item before the close got a line.
        const QStringList lines = StatusLines(*w);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().startsWith(upload ? QLatin1String("Upload|") : QLatin1String("Download|"))
                     && lines.first().contains(QLatin1String("/1.bin|")),
                 qPrintable(lines.first()));
        // 1.bin was overwritten before the close, so it equals its source. 3.bin still holds
        // "clash", which shows that the queue did not go on.
        QCOMPARE(ReadAll(to + QStringLiteral("/1.bin")), ReadAll(from + QStringLiteral("/1.bin")));
        QCOMPARE(ReadAll(to + QStringLiteral("/3.bin")), QByteArray("clash"));
        // Runs the event loop until the deferred deletion has happened, or fails after a time
        // limit. From here on w must not be used.
        QTRY_VERIFY(!alive);
        QCOMPARE(env.boxes().count(), 0);
    }

    void viewRemoteFile()
    {
        TestEnv env;
        StoreGuard guard;
        FtpTestServer server;
        QVERIFY(server.ok());
        const QByteArray data = Random(70000, 9);
        QVERIFY(WriteFile(server.path(QStringLiteral("page.htm")), data));
        frmFTP w;
        Login(w, server.port());
        // The window is never shown, so no pane gets the focus by itself. The two flags are set by
        // hand, and they must not both be true, since they tell which pane the command is for.
        w.RemoteHasFocus = true;
        w.LocalHasFocus = false;
        w.lvwRemote->setCurrentItem(Row(w.lvwRemote, QStringLiteral("page.htm")));
        w.ViewInFocusedPane();
        // The environment records the addresses the window wants opened, so the test can follow
        // the one it got to the local copy.
        QCOMPARE(env.openedUrls().size(), 1);
        const QString copy = env.openedUrls().first().toLocalFile();
        QCOMPARE(copy, sViewTempFile);
        QCOMPARE(ReadAll(copy), data);
        // A failure opens nothing.
        QVERIFY(QFile::remove(server.path(QStringLiteral("page.htm"))));
        // The pane still lists the file although the server no longer has it, so the download
        // itself fails. The count of opened addresses must stay at 1, and the connection must
        // survive the failure.
        w.lvwRemote->setCurrentItem(Row(w.lvwRemote, QStringLiteral("page.htm")));
        w.ViewInFocusedPane();
        QCOMPARE(env.openedUrls().size(), 1);
        QVERIFY(w.mnuLogout->isEnabled());
        // The viewed copy belongs to the window and is deleted with the close.
        w.close();
        QVERIFY(!QFileInfo::exists(copy));
    }

    // A cancelled connection dialog, then a double click on a file: it goes.
    void cancelledDialogDoesNotSkip()
    {
        TestEnv env;
        StoreGuard guard;
        FtpTestServer server;
        QVERIFY(server.ok());
        const QString temp = env.dataFile(QStringLiteral("temp"));
        QDir(temp).removeRecursively();
        QVERIFY(WriteFile(temp + QStringLiteral("/a.htm"), "a"));
        frmFTP w;
        Login(w, server.port());
        ModalSeam::push([](QDialog *d) { qobject_cast<frmConnect *>(d)->cmdCancel->click(); });
        w.mnuSettings_Click();
        // The cancelled dialog leaves this global set. The double click below must start its run
        // regardless, so a flag left over from an earlier cancel may not decide about a new
        // transfer.
        QVERIFY(bSkipTransfer);
        w.lvwLocal->setCurrentItem(Row(w.lvwLocal, QStringLiteral("a.htm")));
        w.lvwLocal_DblClick();
        QCOMPARE(ReadAll(server.path(QStringLiteral("a.htm"))), QByteArray("a"));
    }

    // A target that came to the server after the pane was listed is a
    // clash all the same: the run reads the target folder itself. The
    // pane shows it once the run is over.
    void targetNewerThanThePane()
    {
        TestEnv env;
        StoreGuard guard;
        FtpTestServer server;
        QVERIFY(server.ok());
        const QString temp = env.dataFile(QStringLiteral("temp"));
        QDir(temp).removeRecursively();
        QVERIFY(WriteFile(temp + QStringLiteral("/a.htm"), "new"));
        frmFTP w;
        Login(w, server.port());
        // Row gives null for a name the pane does not list. The file is written to the server only
        // after this check, so the pane cannot know it when the transfer starts.
        QVERIFY(!Row(w.lvwRemote, QStringLiteral("a.htm")));
        QVERIFY(WriteFile(server.path(QStringLiteral("a.htm")), "old"));
        QStringList shown;
        // Readies one press of the named button for a clash dialog and notes the question's text
        // in the list. Cancel leaves the server's file at "old".
        AnswerClash("cmdCancel", false, &shown);
        w.lvwLocal->setCurrentItem(Row(w.lvwLocal, QStringLiteral("a.htm")));
        w.cmdAjouter_Click();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(ModalSeam::pending(), 0);
        QCOMPARE(ReadAll(server.path(QStringLiteral("a.htm"))), QByteArray("old"));
        QVERIFY(Row(w.lvwRemote, QStringLiteral("a.htm")));
    }

    // A file renamed in the pane keeps its listed size: downloading it onto
    // a shorter copy asks with both sizes and offers Resume, which ends
    // with the whole file.
    void renamedInThePaneKeepsItsSize()
    {
        TestEnv env;
        StoreGuard guard;
        FtpTestServer server;
        QVERIFY(server.ok());
        const QString temp = env.dataFile(QStringLiteral("temp"));
        QDir(temp).removeRecursively();
        const QByteArray full = "ABCDEFGHIJKLMNOPQRST";
        QVERIFY(WriteFile(server.path(QStringLiteral("f.bin")), full));
        // The first 5 of 20 bytes, under the name that the remote file will have after the rename.
        // Only then do the two clash.
        QVERIFY(WriteFile(temp + QStringLiteral("/g.bin"), full.left(5)));
        frmFTP w;
        Login(w, server.port());
        w.RemoteHasFocus = true;
        w.LocalHasFocus = false;
        QTreeWidgetItem *row = Row(w.lvwRemote, QStringLiteral("f.bin"));
        w.lvwRemote->setCurrentItem(row);
        row->setSelected(true);
        // Setting the row's text afterwards stands for typing the new name into the pane. The
        // check that follows shows that the change of text reached the server.
        w.RenameInFocusedPane();
        row->setText(0, QStringLiteral("g.bin"));
        QVERIFY(QFile::exists(server.path(QStringLiteral("g.bin"))));
        QStringList shown;
        AnswerClash("cmdResume", false, &shown);
        w.lvwRemote->setCurrentItem(Row(w.lvwRemote, QStringLiteral("g.bin")));
        w.cmdRetirer_Click();
        QCOMPARE(ModalSeam::pending(), 0);
        // Had the rename lost the listed size, the question could not say (20), and Resume would
        // have no reason to be on: 5 is less than 20, so 15 bytes remain to be fetched.
        QCOMPARE(shown, QStringList{QStringLiteral("Overwrite %1/g.bin(5) with /g.bin(20) resume=on").arg(temp)});
        QCOMPARE(ReadAll(temp + QStringLiteral("/g.bin")), full);
    }

    // The bar and the rate label show the engine's figures; Abort is on
    // while the client reports an operation running.
    void barFollowsTheEngine()
    {
        TestEnv env;
        StoreGuard guard;
        frmFTP w;
        w.engine()->setProgress(250, 1000);
        // 250 of 1000 is a quarter. Multiplying the bar's value by 4 compares the share without
        // relying on the scale the bar uses.
        QCOMPARE(w.Progress->value() * 4, w.Progress->maximum());
        // The handler is called directly, so no server or login is needed. Running switches Abort
        // on and Done switches it off again.
        w.FtpProgress(FtpOperation::GetFile, FtpStatus::Running, QString(), 600);
        QVERIFY(w.cmdAbort->isEnabled());
        w.FtpProgress(FtpOperation::GetFile, FtpStatus::Done, QStringLiteral("226 done\r\n"), 0);
        QVERIFY(!w.cmdAbort->isEnabled());
        // The reply ends in a carriage return and a line feed, but the log shows a single line
        // end.
        QVERIFY(w.txtLog->toPlainText().endsWith(QLatin1String("226 done\n")));
    }

    void queueFill_data()
    {
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QString>("focused");
        QTest::addColumn<bool>("focusedOnly");
        QTest::addColumn<QStringList>("queued");
        // The empty name stands for the up item, both among the selected rows and as the focused
        // one. It can be selected or focused but never enters the queue.
        QTest::newRow("up item and two files") << QStringList{QString(), QStringLiteral("a.txt"), QStringLiteral("c.txt")}
                                               << QString() << false
                                               << QStringList{QStringLiteral("a.txt"), QStringLiteral("c.txt")};
        QTest::newRow("up item alone") << QStringList{QString()} << QString() << false << QStringList();
        QTest::newRow("nothing selected") << QStringList() << QString() << false << QStringList();
        // With focusedOnly the selection does not count at all: a.txt and c.txt are selected, yet
        // only b.txt is queued.
        QTest::newRow("focused only") << QStringList{QStringLiteral("a.txt"), QStringLiteral("c.txt")}
                                      << QStringLiteral("b.txt") << true << QStringList{QStringLiteral("b.txt")};
        QTest::newRow("focused up item") << QStringList() << QString() << true << QStringList();
    }

    void queueFill()
    {
        QFETCH(QStringList, selected);
        QFETCH(QString, focused);
        QFETCH(bool, focusedOnly);
        QFETCH(QStringList, queued);
        TestEnv env;
        StoreGuard guard;
        const QString temp = env.dataFile(QStringLiteral("temp"));
        QDir(temp).removeRecursively();
        for (const char *name : {"a.txt", "b.txt", "c.txt", "d.txt"})
            QVERIFY(WriteFile(temp + QLatin1Char('/') + QLatin1String(name), "x"));
        frmFTP w;
        // A longer queue first: its entries beyond the new end are left as they are.
        Select(w.lvwLocal);
        w.QueueLocalSelection(temp, false);
        // Entries are counted from 1, and QueueCount is one past the last: four files take places
        // 1 to 4 and give 5. A loop over the queue therefore runs from 1 while i is less than
        // QueueCount.
        QCOMPARE(w.QueueCount, 5);
        const QString fourth = w.Queue[4].Name;
        w.UnmarkQueue(true);
        w.lvwLocal->clearSelection();
        for (const QString &name : selected)
            Row(w.lvwLocal, name)->setSelected(true);
        // Set after the selection and with NoUpdate, so that the focused row stays independent of
        // the selected ones. An empty name finds the up item.
        w.lvwLocal->setCurrentItem(Row(w.lvwLocal, focused), 0, QItemSelectionModel::NoUpdate);
        w.QueueLocalSelection(temp, focusedOnly);
        QStringList names;
        for (int i = 1; i < w.QueueCount; ++i) {
            names << w.Queue[i].Name;
            QCOMPARE(w.Queue[i].Location, temp);
            // Index counts the rows of the pane from 1 while topLevelItem counts from 0. The first
            // file stands in row 1, below the up item, so its Index is 2.
            QTreeWidgetItem *row = w.lvwLocal->topLevelItem(w.Queue[i].Index - 1);
            QCOMPARE(row->text(0), w.Queue[i].Name);
            // A queued row is drawn in dark blue, and UnmarkQueue puts it back to black, as the
            // loop at the end checks.
            QCOMPARE(row->foreground(0).color(), QColor(0, 0, 128));
        }
        names.sort();
        QCOMPARE(names, queued);
        // The array does not shrink with the queue. After queuing a.txt and c.txt the count is 3,
        // but place 4 still holds its old entry. So QueueCount, not the array's size, tells which
        // entries are valid.
        QCOMPARE(w.Queue.size() >= 5, true);
        QCOMPARE(w.Queue[4].Name, fourth);
        w.UnmarkQueue(true);
        for (int i = 0; i < w.lvwLocal->topLevelItemCount(); ++i)
            QCOMPARE(w.lvwLocal->topLevelItem(i)->foreground(0).color(), QColor(0, 0, 0));
    }

    // The target of a queued entry in the remote pane: the entry of that
    // whole name, letter case counting, or none.
    void remoteItem()
    {
        TestEnv env;
        StoreGuard guard;
        const QString temp = env.dataFile(QStringLiteral("temp"));
        QDir(temp).removeRecursively();
        for (const char *name : {"a.htm", "b.htm", "c.htm"})
            QVERIFY(WriteFile(temp + QLatin1Char('/') + QLatin1String(name), "x"));
        frmFTP w;
        // The rows are made by hand, since there is no connection. They are near misses on
        // purpose: "B.htm" differs from b.htm in case only, and "a.htm.bak" merely begins like
        // a.htm.
        for (const char *name : {"a.htm", "B.htm", "a.htm.bak"}) {
            auto *row = new QTreeWidgetItem(w.lvwRemote);
            row->setText(0, QString::fromLatin1(name));
            frmFTP::SetItemIcon(row, QStringLiteral("File"));
        }
        Select(w.lvwLocal);
        w.QueueLocalSelection(temp, false);
        QCOMPARE(w.QueueCount, 4);
        QMap<QString, QTreeWidgetItem *> found;
        // The results are kept by name, so the test does not depend on the order in which the pane
        // lists the files.
        for (int i = 1; i < w.QueueCount; ++i)
            found.insert(w.Queue[i].Name, w.RemoteItem(w.Queue[i], i));
        QCOMPARE(found.value(QStringLiteral("a.htm")), w.lvwRemote->topLevelItem(0));
        QCOMPARE(found.value(QStringLiteral("b.htm")), nullptr);
        QCOMPARE(found.value(QStringLiteral("c.htm")), nullptr);
        // Place 0 is unused and QueueCount is past the end, so both must give null without a look
        // at the entry.
        QCOMPARE(w.RemoteItem(FileEntry(), 0), nullptr);
        QCOMPARE(w.RemoteItem(FileEntry(), w.QueueCount), nullptr);
    }

    // Upload: a taken name, then a name the server refuses, then Cancel.
    void renameOnTheServer()
    {
        TestEnv env;
        StoreGuard guard;
        // RNFR and RNTO are the two commands of a rename in FTP. With them switched off even a
        // free name is refused, by the server this time and not by the check for taken names.
        FtpTestServer server({QStringLiteral("--disable"), QStringLiteral("RNFR,RNTO")});
        QVERIFY(server.ok());
        const QString temp = env.dataFile(QStringLiteral("temp"));
        QDir(temp).removeRecursively();
        QVERIFY(WriteFile(temp + QStringLiteral("/f.bin"), "new"));
        QVERIFY(WriteFile(server.path(QStringLiteral("f.bin")), "old"));
        QVERIFY(WriteFile(server.path(QStringLiteral("g.bin")), "other"));
        frmFTP w;
        Login(w, server.port());
        QStringList order;
        // Two rounds of clash dialog and rename dialog. "g.bin" is taken already; "f.old" is free
        // but fails on the server. Each failure must bring the clash dialog back.
        for (const QString &name : {QStringLiteral("g.bin"), QStringLiteral("f.old")}) {
            ModalSeam::push([&order](QDialog *d) {
                order << d->objectName();
                qobject_cast<frmTransfer *>(d)->cmdRename->click();
            });
            ModalSeam::push([&order, name](QDialog *d) {
                order << d->objectName();
                auto *r = qobject_cast<frmRename *>(d);
                // Each round starts again from the name of the clashing file, not from the name
                // that was refused before.
                QCOMPARE(r->txtRename->text(), QStringLiteral("f.bin"));
                r->txtRename->setText(name);
                r->cmdOK->click();
            });
        }
        ModalSeam::push([&order](QDialog *d) {
            order << d->objectName();
            qobject_cast<frmTransfer *>(d)->cmdCancel->click();
        });
        w.lvwLocal->setCurrentItem(Row(w.lvwLocal, QStringLiteral("f.bin")));
        w.cmdAjouter_Click();
        // Two pairs for the refused names and one last clash dialog, the one that is cancelled.
        QCOMPARE(order, (QStringList{QStringLiteral("frmTransfer"), QStringLiteral("frmRename"), QStringLiteral("frmTransfer"),
                                     QStringLiteral("frmRename"), QStringLiteral("frmTransfer")}));
        // Neither refused rename nor the cancel may have changed anything: both files keep their
        // bytes, no f.old appears, and the item gets no status line.
        QCOMPARE(ReadAll(server.path(QStringLiteral("f.bin"))), QByteArray("old"));
        QCOMPARE(ReadAll(server.path(QStringLiteral("g.bin"))), QByteArray("other"));
        QVERIFY(!QFileInfo::exists(server.path(QStringLiteral("f.old"))));
        QVERIFY(Log(w).contains(Said("ftp36", {QStringLiteral("/g.bin")})));
        QCOMPARE(w.lvwStatus->topLevelItemCount(), 0);
    }

    // A folder clash shows the folder's own sizes.
    void folderClash_data()
    {
        QTest::addColumn<bool>("upload");
        QTest::newRow("upload") << true;
        QTest::newRow("download") << false;
    }

    void folderClash()
    {
        QFETCH(bool, upload);
        TestEnv env;
        StoreGuard guard;
        FtpTestServer server;
        QVERIFY(server.ok());
        const QString temp = env.dataFile(QStringLiteral("temp"));
        QDir(temp).removeRecursively();
        const QString source = upload ? temp : server.root();
        const QString target = upload ? server.root() : temp;
        // The file before the folder leaves its sizes behind.
        QVERIFY(WriteFile(source + QStringLiteral("/a.bin"), Random(3000, 5)));
        QVERIFY(WriteFile(target + QStringLiteral("/a.bin"), "12345"));
        QVERIFY(WriteFile(source + QStringLiteral("/d/x.txt"), "x"));
        QVERIFY(WriteFile(target + QStringLiteral("/d/y.txt"), "y"));
        frmFTP w;
        Login(w, server.port());
        QStringList shown;
        // One answer for the folder and one for the file. The button for overwriting is chosen
        // both times.
        AnswerClash("cmdTransfer", false, &shown);
        AnswerClash("cmdTransfer", false, &shown);
        QTreeWidget *pane = upload ? w.lvwLocal : w.lvwRemote;
        Select(pane);
        pane->setCurrentItem(Row(pane, QStringLiteral("a.bin")), 0, QItemSelectionModel::NoUpdate);
        if (upload)
            w.cmdAjouter_Click();
        else
            w.cmdRetirer_Click();
        QCOMPARE(shown.size(), 2);
        // Folders come first in the pane, so in the queue; a folder's own
        // sizes, and Resume to continue what it holds.
        QVERIFY2(shown.first().contains(QLatin1String("/d(0) with ")) && shown.first().endsWith(QLatin1String("/d(0) resume=on")),
                 qPrintable(shown.first()));
        // Overwriting a folder merges it: x.txt is added and y.txt, which only the target had,
        // stays.
        QCOMPARE(ReadAll(target + QStringLiteral("/d/x.txt")), QByteArray("x"));
        QCOMPARE(ReadAll(target + QStringLiteral("/d/y.txt")), QByteArray("y"));
        QCOMPARE(ReadAll(target + QStringLiteral("/a.bin")), ReadAll(source + QStringLiteral("/a.bin")));
    }

    void rowOpening_data()
    {
        QTest::addColumn<bool>("local");
        QTest::addColumn<QString>("way");
        // Two sides and three ways make six rows, each named after both, such as "local, Enter".
        for (const bool local : {true, false})
            for (const char *way : {"double click", "Enter", "arrow"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(local ? QStringLiteral("local") : QStringLiteral("remote"),
                                                                      QString::fromLatin1(way))))
                    << local << QString::fromLatin1(way);
    }

    // A pane's focused row opens alike by double click, Enter and the
    // pane's arrow: a folder is entered, the up item goes back; on a file
    // a double click transfers that file, the arrow the selection, Enter
    // nothing.
    void rowOpening()
    {
        QFETCH(bool, local);
        QFETCH(QString, way);
        TestEnv env;
        StoreGuard guard;
        FtpTestServer server;
        QVERIFY(server.ok());
        const QString temp = env.dataFile(QStringLiteral("temp"));
        QDir(temp).removeRecursively();
        const QString from = local ? temp : server.root();
        const QString to = local ? server.root() : temp;
        QVERIFY(WriteFile(from + QStringLiteral("/f/in.txt"), "i"));
        QVERIFY(WriteFile(from + QStringLiteral("/a.txt"), "a"));
        QVERIFY(WriteFile(from + QStringLiteral("/b.txt"), "b"));
        // In the remote rows nothing has been written to the local folder, so it has to be created
        // before the window lists it.
        QVERIFY(QDir().mkpath(to));
        frmFTP w;
        Login(w, server.port());
        QTreeWidget *pane = local ? w.lvwLocal : w.lvwRemote;
        // The key press and the arrow act on the pane in use, so it gets the focus before anything
        // is opened.
        Focus(w, pane);
        const auto open = [&](const QString &row) {
            // NoUpdate leaves the selection alone. That is what separates the ways below: with
            // a.txt and b.txt both selected, the arrow sends both, while a double click on a.txt
            // sends just that file.
            pane->setCurrentItem(Row(pane, row), 0, QItemSelectionModel::NoUpdate);
            if (way == QLatin1String("double click"))
                DoubleClick(pane, row);
            else if (way == QLatin1String("Enter"))
                QTest::keyClick(pane, Qt::Key_Return);
            else
                QTest::mouseClick(local ? w.cmdAjouter : w.cmdRetirer, Qt::LeftButton);
        };
        const QString folder = local ? w.localFolder() : w.remoteFolder();
        open(QStringLiteral("f"));
        // The folder was entered: the pane lists the up item and the folder's one file. The same
        // must hold for all three ways.
        QCOMPARE(Names(pane), (QStringList{QString(), QStringLiteral("in.txt")}));
        QCOMPARE(local ? w.localFolder() : w.remoteFolder(), folder + QStringLiteral("f/"));
        QComboBox *box = local ? w.cmbLocalDir : w.cmbRemoteDir;
        // The two boxes write folders differently: the local one keeps the separator at the end,
        // the remote one holds "/f" without it.
        QVERIFY(box->findText(local ? folder + QStringLiteral("f/") : QStringLiteral("/f")) >= 0);
        open(QString());
        QCOMPARE(local ? w.localFolder() : w.remoteFolder(), folder);
        Select(pane, {QStringLiteral("a.txt"), QStringLiteral("b.txt")});
        open(QStringLiteral("a.txt"));
        // Read straight from the target folder, so the result does not depend on what the other
        // pane shows. The folder f was only entered, so it has not been sent.
        const QStringList sent = QDir(to).entryList(QDir::Files, QDir::Name);
        if (way == QLatin1String("double click"))
            QCOMPARE(sent, QStringList{QStringLiteral("a.txt")});
        else if (way == QLatin1String("arrow"))
            QCOMPARE(sent, (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
        else
            QCOMPARE(sent, QStringList());
    }

    // Close (File menu) in the middle of an upload's last file: the
    // connection closes and the log says so once, in the line the state
    // change writes; the failure of the call in hand adds nothing.
    void connectionClosedMidRun()
    {
        TestEnv env;
        StoreGuard guard;
        FtpTestServer server({QStringLiteral("--rate"), QStringLiteral("200000")});
        QVERIFY(server.ok());
        const QString temp = env.dataFile(QStringLiteral("temp"));
        QDir(temp).removeRecursively();
        QVERIFY(WriteFile(temp + QStringLiteral("/1.bin"), Random(1000, 1)));
        QVERIFY(WriteFile(temp + QStringLiteral("/2.bin"), Random(2 * 1024 * 1024, 2)));
        frmFTP w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        Login(w, server.port());
        QString before;
        QObject::connect(w.Ftp1, &FtpClient::progress, &w, [&](int op, int, const QString &, qint64 bytes) {
            // An empty "before" also serves as the mark that the menu has not been used yet. This
            // works because the log has text after the login, which is checked again after the
            // run.
            if (op == FtpOperation::PutFile && bytes > 0 && sLocalName == QLatin1String("2.bin") && before.isEmpty()) {
                before = Log(w);
                ChooseFromMenuBar(w, w.mnuFile, w.mnuClose);
            }
        });
        Select(w.lvwLocal);
        w.lvwLocal->setCurrentItem(Row(w.lvwLocal, QStringLiteral("1.bin")), 0, QItemSelectionModel::NoUpdate);
        QTest::mouseClick(w.cmdAjouter, Qt::LeftButton);
        QVERIFY(!before.isEmpty());
        QCOMPARE(w.Ftp1->state(), int(FtpState::Closed));
        // Cuts off what the log held when Close was chosen, so that only lines written from then
        // on are compared. A second message about the failed file would show up here.
        const QString after = Log(w).mid(before.size());
        QCOMPARE(after, QStringLiteral("Connection Closed\n"));
        QCOMPARE(env.boxes().count(), 0);
        // Closing the connection is not closing the window: the interrupted file still gets its
        // line, as "Upload Denied", after the line of 1.bin.
        QCOMPARE(StatusLines(w).size(), 2);
        QVERIFY(StatusLines(w).last().startsWith(QLatin1String("Upload Denied|")));
    }

    // After a run of many files the status list shows its newest line, and
    // the name columns are as wide as the names (the other columns still
    // in view).
    void newestStatusLineAndNamesInView()
    {
        TestEnv env;
        StoreGuard guard;
        FtpTestServer server;
        QVERIFY(server.ok());
        const QString temp = env.dataFile(QStringLiteral("temp"));
        QDir(temp).removeRecursively();
        // QString reads "%10" as the place marker, two digits long, so the zero after the 1 is not
        // part of the name. With i = 39, padded to two digits, the result is "00033926-page.htm",
        // the name looked for further down.
        for (int i = 0; i < 40; ++i)
            QVERIFY(WriteFile(temp + QStringLiteral("/0003%1026-page.htm").arg(i, 2, 10, QLatin1Char('0')), "x"));
        frmFTP w;
        // Wide enough for these names to fit beside the other columns in both panes; the checks on
        // the column widths rest on it.
        w.resize(1400, 900);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        Login(w, server.port());
        Select(w.lvwLocal);
        // Row 0 is the up item, so row 1 is the first file. A current up item would make the arrow
        // go back a folder instead of sending.
        w.lvwLocal->setCurrentItem(w.lvwLocal->topLevelItem(1), 0, QItemSelectionModel::NoUpdate);
        QTest::mouseClick(w.cmdAjouter, Qt::LeftButton);
        QCOMPARE(w.lvwStatus->topLevelItemCount(), 40);
        QTreeWidgetItem *newest = w.lvwStatus->topLevelItem(39);
        QVERIFY2(newest->text(1).endsWith(QLatin1String("/00033926-page.htm")), qPrintable(newest->text(1)));
        // The row's whole rectangle must lie in the visible area, so the list has scrolled down to
        // its end by itself.
        QVERIFY(w.lvwStatus->viewport()->rect().contains(w.lvwStatus->visualItemRect(newest)));
        QVERIFY(StatusTextsWhole(w));
        for (QTreeWidget *pane : {w.lvwLocal, w.lvwRemote}) {
            // sizeHintForColumn is public in QAbstractItemView but protected in the tree view, so
            // it has to be called through the base class.
            const QAbstractItemView *view = pane;
            // Forty files and the up item. After the upload the remote pane must list the same
            // number.
            QCOMPARE(pane->topLevelItemCount(), 41);
            QVERIFY2(pane->columnWidth(0) >= view->sizeHintForColumn(0), qPrintable(pane->objectName()));
            int all = 0;
            for (int c = 0; c < pane->columnCount(); ++c)
                all += pane->columnWidth(c);
            // The columns together may not exceed the visible width, so a wider name column must
            // not push size or date out of sight.
            QVERIFY2(all <= pane->viewport()->width(), qPrintable(pane->objectName()));
        }
        // A name longer than the pane is wide: the other columns stay in view.
        QVERIFY(WriteFile(temp + QLatin1Char('/') + QString(200, QLatin1Char('n')), "x"));
        Focus(w, w.lvwLocal);
        // The file was written after the pane was listed, so the pane has to read its folder
        // again: 40 files, the long one and the up item make 42.
        QTest::keyClick(&w, Qt::Key_F5);
        QCOMPARE(w.lvwLocal->topLevelItemCount(), 42);
        QVERIFY(w.lvwLocal->columnWidth(0) + w.lvwLocal->columnWidth(1) + w.lvwLocal->columnWidth(2)
                <= w.lvwLocal->viewport()->width());
        // The name column gives way, not the others: column 1 is still as wide as its contents
        // need.
        QVERIFY(w.lvwLocal->columnWidth(1) >= static_cast<const QAbstractItemView *>(w.lvwLocal)->sizeHintForColumn(1));
        // Its status line is wider than the list: the path shows whole, the list scrolls sideways.
        Select(w.lvwLocal, {QString(200, QLatin1Char('n'))});
        w.lvwLocal->setCurrentItem(Row(w.lvwLocal, QString(200, QLatin1Char('n'))), 0, QItemSelectionModel::NoUpdate);
        QTest::mouseClick(w.cmdAjouter, Qt::LeftButton);
        QCOMPARE(w.lvwStatus->topLevelItemCount(), 41);
        // Column 4 holds the target path, which ends with the whole name of 200 letters; a
        // shortened text would fail here.
        QVERIFY(w.lvwStatus->topLevelItem(40)->text(4).endsWith(QString(200, QLatin1Char('n'))));
        QVERIFY(StatusTextsWhole(w));
        QVERIFY(w.lvwStatus->columnWidth(1) > w.lvwStatus->viewport()->width());
        QVERIFY(w.lvwStatus->horizontalScrollBar()->maximum() > 0);
    }

    // After a download that walked sub-folders, the remote folder box and
    // its history hold the folder the pane lists, not the last folder the
    // run entered.
    void remoteBoxAfterAFolderDownload()
    {
        TestEnv env;
        StoreGuard guard;
        FtpTestServer server;
        QVERIFY(server.ok());
        const QString temp = env.dataFile(QStringLiteral("temp"));
        QDir(temp).removeRecursively();
        QVERIFY(QDir().mkpath(temp));
        QVERIFY(WriteFile(server.path(QStringLiteral("site/a.htm")), "a"));
        QVERIFY(WriteFile(server.path(QStringLiteral("site/sub/y.htm")), "y"));
        // Two branches, one of them two levels deep, so the run ends in some folder below "/site"
        // whichever it walks last.
        QVERIFY(WriteFile(server.path(QStringLiteral("site/sub/deeper/x.htm")), "x"));
        QVERIFY(WriteFile(server.path(QStringLiteral("site/z/w.htm")), "w"));
        frmFTP w;
        Login(w, server.port());
        Focus(w, w.lvwRemote);
        // Opened with a double click in the pane, as a user would do it, so that the history gets
        // its entry in the usual way.
        DoubleClick(w.lvwRemote, QStringLiteral("site"));
        QCOMPARE(w.remoteFolder(), QStringLiteral("/site/"));
        Select(w.lvwRemote);
        w.lvwRemote->setCurrentItem(Row(w.lvwRemote, QStringLiteral("a.htm")), 0, QItemSelectionModel::NoUpdate);
        QTest::mouseClick(w.cmdRetirer, Qt::LeftButton);
        QCOMPARE(Tree(temp), Tree(server.path(QStringLiteral("site"))));
        QVERIFY(w.Ftp1->currentFolder() != QLatin1String("/site"));   // the run walked elsewhere
        QCOMPARE(w.remoteFolder(), QStringLiteral("/site/"));
        // Up item, folders, then files: the listing of "/site" itself, unchanged by the walk.
        QCOMPARE(Names(w.lvwRemote), (QStringList{QString(), QStringLiteral("sub"), QStringLiteral("z"), QStringLiteral("a.htm")}));
        QCOMPARE(w.cmbRemoteDir->currentText(), QStringLiteral("/site"));
        QStringList history;
        for (int i = 0; i < w.cmbRemoteDir->count(); ++i)
            history << w.cmbRemoteDir->itemText(i);
        // A single entry: none of the folders the download passed through was added.
        QCOMPARE(history, QStringList{QStringLiteral("/site")});
    }

    // A name that begins with a dot (the shop's .htaccess) is listed in the
    // local pane like any other; clicked and sent with the arrow, it goes.
    void dotFileSent()
    {
        TestEnv env;
        StoreGuard guard;
        FtpTestServer server;
        QVERIFY(server.ok());
        const QString temp = env.dataFile(QStringLiteral("temp"));
        QDir(temp).removeRecursively();
        QVERIFY(WriteFile(temp + QStringLiteral("/.htaccess"), "deny from all"));
        QVERIFY(WriteFile(temp + QStringLiteral("/index.htm"), "i"));
        frmFTP w;
        Login(w, server.port());
        Focus(w, w.lvwLocal);
        QCOMPARE(Names(w.lvwLocal), (QStringList{QString(), QStringLiteral(".htaccess"), QStringLiteral("index.htm")}));
        // A real click at the row's position, without a modifier key, selects that row alone. The
        // check after it proves that index.htm is not part of what the arrow sends.
        QTest::mouseClick(w.lvwLocal->viewport(), Qt::LeftButton, {}, RowPoint(w.lvwLocal, QStringLiteral(".htaccess")));
        QCOMPARE(w.lvwLocal->selectedItems(), QList<QTreeWidgetItem *>{Row(w.lvwLocal, QStringLiteral(".htaccess"))});
        QTest::mouseClick(w.cmdAjouter, Qt::LeftButton);
        QCOMPARE(ReadAll(server.path(QStringLiteral(".htaccess"))), QByteArray("deny from all"));
        QVERIFY(!QFileInfo::exists(server.path(QStringLiteral("index.htm"))));
        // The fields of a status line, joined by bars: direction, source, size, arrow, target and
        // host. The size is 13, the length of "deny from all".
        QCOMPARE(StatusLines(w), QStringList{QStringLiteral("Upload|%1/.htaccess|13|-->|/.htaccess|127.0.0.1").arg(temp)});
    }

    // A folder whose name ends with a blank, beside its twin without the
    // blank, is itself as the target of a transfer, both ways: opened in
    // the panes (on the computer's side typed into the folder box), it
    // receives what is sent, a folder whose name begins and ends with a
    // blank too; the twins keep what they hold.
    void namesWithBlanksAtTheirEnds()
    {
        TestEnv env;
        StoreGuard guard;
        FtpTestServer server;
        QVERIFY(server.ok());
        const QString temp = env.dataFile(QStringLiteral("temp"));
        QDir(temp).removeRecursively();
        const QString back = env.file(QStringLiteral("back"));
        // Both targets get the twin with a file in it and the folder with the blank, still empty.
        // If the blank were lost anywhere, the files would land beside twin.jpg and the comparison
        // of the twins would fail.
        for (const QString &root : {server.root(), back}) {
            QVERIFY(WriteFile(root + QStringLiteral("/photos/twin.jpg"), "twin"));
            QVERIFY(QDir().mkpath(root + QStringLiteral("/photos ")));
        }
        QVERIFY(WriteFile(temp + QStringLiteral("/photos /own.jpg"), "own"));
        QVERIFY(WriteFile(temp + QStringLiteral("/photos / deep /d.jpg"), "d"));
        // Both trees are taken before the window touches anything, so later comparisons are made
        // against the initial state. One twin tree serves both sides, because the loop above wrote
        // the same contents to each.
        const QMap<QString, QByteArray> sent = Tree(temp + QStringLiteral("/photos "));
        const QMap<QString, QByteArray> twin = Tree(back + QStringLiteral("/photos"));
        frmFTP w;
        Login(w, server.port());
        // Everything the pane lists, the file clicked last: all of it is sent.
        const auto pickAll = [&w](QTreeWidget *pane) {
            Focus(w, pane);
            QTest::mouseClick(pane->viewport(), Qt::LeftButton, {}, RowPoint(pane, QStringLiteral(" deep ")));
            QTest::mouseClick(pane->viewport(), Qt::LeftButton, Qt::ControlModifier, RowPoint(pane, QStringLiteral("own.jpg")));
            QCOMPARE(pane->selectedItems().size(), 2);
        };

        for (QTreeWidget *pane : {w.lvwLocal, w.lvwRemote}) {
            Focus(w, pane);
            DoubleClick(pane, QStringLiteral("photos "));
        }
        QCOMPARE(w.remoteFolder(), QStringLiteral("/photos /"));
        pickAll(w.lvwLocal);
        QTest::mouseClick(w.cmdAjouter, Qt::LeftButton);
        QCOMPARE(Tree(server.path(QStringLiteral("photos "))), sent);
        QCOMPARE(Tree(server.path(QStringLiteral("photos"))), twin);

        QLineEdit *box = w.cmbLocalDir->lineEdit();
        QTest::mouseClick(box, Qt::LeftButton);
        // Ctrl+A selects the old text, so that the typed path replaces it. The folder with the
        // blank exists, so the blank at the end is kept when Return is pressed.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, back + QStringLiteral("/photos "));
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(w.localFolder(), back + QStringLiteral("/photos /"));
        // The remote pane now lists what the upload just brought there, so the download must give
        // back the same tree.
        pickAll(w.lvwRemote);
        QTest::mouseClick(w.cmdRetirer, Qt::LeftButton);
        QCOMPARE(Tree(back + QStringLiteral("/photos ")), sent);
        QCOMPARE(Tree(back + QStringLiteral("/photos")), twin);
        // A refused transfer would begin with "Upload Denied" or "Download Denied", which neither
        // prefix matches because of the bar.
        for (const QString &line : StatusLines(w))
            QVERIFY2(line.startsWith(QLatin1String("Upload|")) || line.startsWith(QLatin1String("Download|")), qPrintable(line));
    }

    // The server goes away in the middle of the second of three files.
    void serverKilledMidRun()
    {
        TestEnv env;
        StoreGuard guard;
        // The limited rate keeps 2.bin under way long enough for the server to be stopped in the
        // middle of it.
        FtpTestServer server({QStringLiteral("--rate"), QStringLiteral("200000")});
        QVERIFY(server.ok());
        const QString temp = env.dataFile(QStringLiteral("temp"));
        QDir(temp).removeRecursively();
        QVERIFY(WriteFile(temp + QStringLiteral("/1.bin"), Random(1000, 1)));
        QVERIFY(WriteFile(temp + QStringLiteral("/2.bin"), Random(2 * 1024 * 1024, 2)));
        QVERIFY(WriteFile(temp + QStringLiteral("/3.bin"), Random(1000, 3)));
        frmFTP w;
        Login(w, server.port());
        bool killed = false;
        QObject::connect(w.Ftp1, &FtpClient::progress, &w, [&](int op, int, const QString &, qint64 bytes) {
            // Progress can be reported several times for the same file; the flag makes sure that
            // the server is stopped once.
            if (op == FtpOperation::PutFile && bytes > 0 && sLocalName == QLatin1String("2.bin") && !killed) {
                killed = true;
                server.kill();
            }
        });
        Select(w.lvwLocal);
        QElapsedTimer clock;
        clock.start();
        w.cmdAjouter_Click();
        QVERIFY(killed);
        // The call must come back by itself although nobody answers any more. The limit is
        // generous and only tells a run that ends from one that hangs.
        QVERIFY(clock.elapsed() < 30000);
        // The files go in the order the folder lists them: after 2.bin every one fails.
        QStringList lines = StatusLines(w);
        QCOMPARE(lines.size(), 3);
        int second = -1;
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].contains(QLatin1String("/2.bin|")))
                second = i;
        QVERIFY2(second >= 0, qPrintable(lines.join(QLatin1Char('\n'))));
        for (int i = 0; i < lines.size(); ++i)
            QVERIFY2(lines[i].startsWith(i < second ? QLatin1String("Upload|") : QLatin1String("Upload Denied|")),
                     qPrintable(lines.join(QLatin1Char('\n'))));
        // The loss of the server has to leave the window ready for a new login: the state is
        // Closed, login is offered and logout is not, and both folder boxes can be used again.
        QCOMPARE(w.Ftp1->state(), int(FtpState::Closed));
        QVERIFY(w.mnuLogin->isEnabled() && !w.mnuLogout->isEnabled());
        QVERIFY(w.cmbLocalDir->isEnabled() && w.cmbRemoteDir->isEnabled());
        QCOMPARE(w.progressValue(), qint64(0));
    }
};

// Creates the application object that the widgets, timers and sockets of these tests need.
QTEST_MAIN(TestFtpTransfers)
#include "tst_ftptransfers.moc"
