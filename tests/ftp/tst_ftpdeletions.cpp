#include "core/Globales.h"
#include "ftp/FtpWindowTest.h"
#include "ftp/frmFTP.h"
#include "platform/FtpClient.h"
#include "platform/FtpTestServer.h"
#include "platform/MsgBox.h"
#include "support/TestEnv.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QtTest>

using namespace ftptest;

namespace {

bool Exists(const QString &path)
{
    const QFileInfo fi(path);
    return fi.exists() || fi.isSymLink();
}

// The status line of an entry (by the end of its Local or Remote path).
QString StatusOf(const frmFTP &w, const QString &name)
{
    for (const QString &line : StatusLines(w)) {
        const QStringList cols = line.split(QLatin1Char('|'));
        if (cols[1].endsWith(QLatin1Char('/') + name) || cols[4].endsWith(QLatin1Char('/') + name)
            || cols[4].endsWith(QLatin1Char('/') + name + QLatin1Char('/')))
            return cols[0];
    }
    return QStringLiteral("<none>");
}


// The line of the log that begins with the text ("" when none does).
QString LogLine(const frmFTP &w, const QString &start)
{
    for (const QString &line : w.txtLog->toPlainText().split(QLatin1Char('\n')))
        if (line.startsWith(start))
            return line;
    return QString();
}

// Dates sub1, sub2 and sub3 of a folder, oldest to newest, a day apart.
bool DateSubFolders(const QString &folder)
{
    for (int i = 1; i <= 3; ++i)
        if (!SetModified(folder + QStringLiteral("/sub%1").arg(i), QDateTime(QDate(2021, 3, 9 + i), QTime(12, 0))))
            return false;
    return true;
}

} // namespace

class TestFtpDeletions : public QObject
{
    Q_OBJECT

private slots:
    void localSelection()
    {
        TestEnv env;
        StoreGuard guard;
        const QString temp = env.dataFile(QStringLiteral("temp"));
        QDir(temp).removeRecursively();
        const QString outside = env.file(QStringLiteral("outside"));
        // a: sub1 goes (its .htaccess too), sub2 keeps its pipe, sub3 and a1.txt come after it.
        QVERIFY(WriteDeletionTree(temp, outside));
        QVERIFY(WriteFile(temp + QStringLiteral("/stays.txt"), "s"));

        frmFTP w;
        w.cmbLocalDir->addItem(temp + QStringLiteral("/rofolder"));   // in the history, without its final "/"
        Focus(w, w.lvwLocal);
        Select(w.lvwLocal, {QStringLiteral("a"), QStringLiteral("ro.txt"), QStringLiteral("rofolder"), QStringLiteral("link")});

        // Cancel: nothing goes, the marks come off.
        env.boxes().answerNext(MsgAnswer::Cancel);
        QTest::keyClick(w.lvwLocal, Qt::Key_Delete);
        QCOMPARE(env.boxes().count(), 1);
        QCOMPARE(env.boxes().last().title, QStringLiteral("Confirm Delete"));
        QCOMPARE(env.boxes().last().text, QStringLiteral("Are you sure you want to delete 4 Files or Folder?"));
        QVERIFY(Exists(temp + QStringLiteral("/ro.txt")));
        QCOMPARE(w.lvwStatus->topLevelItemCount(), 0);
        for (int i = 0; i < w.lvwLocal->topLevelItemCount(); ++i)
            QVERIFY(!w.lvwLocal->topLevelItem(i)->font(0).italic());

        // OK, through the Delete key: one question, one deletion.
        Select(w.lvwLocal, {QStringLiteral("a"), QStringLiteral("ro.txt"), QStringLiteral("rofolder"), QStringLiteral("link")});
        env.boxes().answerNext(MsgAnswer::OK);
        QTest::keyClick(w.lvwLocal, Qt::Key_Delete);
        QCOMPARE(env.boxes().count(), 2);
        QCOMPARE(StatusOf(w, QStringLiteral("a")), QStringLiteral("Delete Denied"));
        QCOMPARE(StatusOf(w, QStringLiteral("ro.txt")), QStringLiteral("Delete"));
        QCOMPARE(StatusOf(w, QStringLiteral("rofolder")), QStringLiteral("Delete"));
        QCOMPARE(StatusOf(w, QStringLiteral("link")), QStringLiteral("Delete"));
        QCOMPARE(w.lvwStatus->topLevelItemCount(), 4);
        // The line names the entry that resisted: the pipe that kept sub2
        // there, which the pane does not show.
        QVERIFY2(w.txtLog->toPlainText().contains(Said("ftp53", {temp + QStringLiteral("/a"), temp + QStringLiteral("/a/sub2/pipe")})),
                 qPrintable(w.txtLog->toPlainText()));
        // Sub-folders first, depth first; the one that stays stops the rest.
        QVERIFY(!Exists(temp + QStringLiteral("/a/sub1")));
        QVERIFY(!Exists(temp + QStringLiteral("/a/sub2/y.txt")));
        QVERIFY(Exists(temp + QStringLiteral("/a/sub2/pipe")));
        QCOMPARE(ReadAll(temp + QStringLiteral("/a/sub3/z.txt")), QByteArray("z"));
        QCOMPARE(ReadAll(temp + QStringLiteral("/a/a1.txt")), QByteArray("1"));
        QVERIFY(!Exists(temp + QStringLiteral("/ro.txt")));
        QVERIFY(!Exists(temp + QStringLiteral("/rofolder")));
        // The link went as a link; its target and the target's rights are untouched.
        QVERIFY(!Exists(temp + QStringLiteral("/link")));
        QCOMPARE(ReadAll(outside + QStringLiteral("/keep.txt")), QByteArray("keep"));
        QCOMPARE(QFile::permissions(outside) & (QFile::WriteOwner | QFile::ExeOwner), QFile::ExeOwner);
        QCOMPARE(ReadAll(temp + QStringLiteral("/stays.txt")), QByteArray("s"));
        // The deleted folder left the history; the pane lists the folder again.
        for (int i = 0; i < w.cmbLocalDir->count(); ++i)
            QVERIFY(!w.cmbLocalDir->itemText(i).contains(QLatin1String("rofolder")));
        QCOMPARE(Names(w.lvwLocal), (QStringList{QString(), QStringLiteral("a"), QStringLiteral("stays.txt")}));
        QVERIFY(w.cmbLocalDir->isEnabled() && w.cmbRemoteDir->isEnabled());
        QVERIFY(!w.lvwLocal->currentItem());

        // Nothing selected: nothing asked.
        Select(w.lvwLocal, {QStringLiteral("none")});
        QTest::keyClick(w.lvwLocal, Qt::Key_Delete);
        QCOMPARE(env.boxes().count(), 2);
        QVERIFY(QFile::setPermissions(outside, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    // A tree deletion takes the sub-folders in the pane's order: sorted by
    // Date (newest first), sub3 goes first; sub2 stays (its pipe),
    // which stops the rest, so sub1 stays whole.
    void localTreeInThePanesOrder()
    {
        TestEnv env;
        StoreGuard guard;
        const QString temp = env.dataFile(QStringLiteral("temp"));
        QDir(temp).removeRecursively();
        QVERIFY(WriteFile(temp + QStringLiteral("/a/sub1/x.txt"), "x"));
        QVERIFY(MakePipe(temp + QStringLiteral("/a/sub2/pipe")));
        QVERIFY(WriteFile(temp + QStringLiteral("/a/sub3/z.txt"), "z"));
        QVERIFY(DateSubFolders(temp + QStringLiteral("/a")));
        frmFTP w;
        Focus(w, w.lvwLocal);
        ClickHeader(w.lvwLocal, 2);
        Select(w.lvwLocal, {QStringLiteral("a")});
        env.boxes().answerNext(MsgAnswer::OK);
        QTest::keyClick(w.lvwLocal, Qt::Key_Delete);
        QCOMPARE(StatusOf(w, QStringLiteral("a")), QStringLiteral("Delete Denied"));
        QVERIFY(!Exists(temp + QStringLiteral("/a/sub3")));
        QVERIFY(Exists(temp + QStringLiteral("/a/sub2/pipe")));
        QCOMPARE(ReadAll(temp + QStringLiteral("/a/sub1/x.txt")), QByteArray("x"));
        QVERIFY(w.txtLog->toPlainText().contains(Said("ftp53", {temp + QStringLiteral("/a"), temp + QStringLiteral("/a/sub2/pipe")})));
    }

    // A folder with links of every kind goes whole, from the tool bar's
    // Delete: the links that lead nowhere, which the pane does not show, go
    // as links like the others, and so does one whose target the deletion
    // took first; what the links out of the tree lead to stays. One
    // question, one "Delete" line, nothing in the log, and the pane lists
    // what is left.
    void localTreeWithLinksToNothing()
    {
        TestEnv env;
        StoreGuard guard;
        const QString temp = env.dataFile(QStringLiteral("temp"));
        QDir(temp).removeRecursively();
        const QString outside = env.file(QStringLiteral("outside"));
        const QString site = temp + QStringLiteral("/site");
        QVERIFY(WriteFile(outside + QStringLiteral("/keep.txt"), "keep"));
        QVERIFY(WriteFile(outside + QStringLiteral("/folder/inner.txt"), "inner"));
        QVERIFY(WriteFile(site + QStringLiteral("/index.htm"), "i"));
        QVERIFY(WriteFile(site + QStringLiteral("/images/x.gif"), "x"));
        QVERIFY(WriteFile(temp + QStringLiteral("/stays.txt"), "s"));
        // Live links out of the tree, to a file and to a folder.
        QVERIFY(QFile::link(outside + QStringLiteral("/keep.txt"), site + QStringLiteral("/keep-link.txt")));
        QVERIFY(QFile::link(outside + QStringLiteral("/folder"), site + QStringLiteral("/images/folder-link")));
        // Links to nothing: to a missing file, and to a folder since removed.
        QVERIFY(QFile::link(outside + QStringLiteral("/missing.txt"), site + QStringLiteral("/gone.htm")));
        QVERIFY(QDir().mkpath(outside + QStringLiteral("/was")));
        QVERIFY(QFile::link(outside + QStringLiteral("/was"), site + QStringLiteral("/images/old")));
        QVERIFY(QDir().rmdir(outside + QStringLiteral("/was")));
        // A link inside the tree to its sub-folder, which goes first.
        QVERIFY(QFile::link(site + QStringLiteral("/images"), site + QStringLiteral("/pictures")));
        const QMap<QString, QByteArray> outsideBefore = Tree(outside);

        frmFTP w;
        Focus(w, w.lvwLocal);
        // The pane shows the folder without its link to nothing.
        DoubleClick(w.lvwLocal, QStringLiteral("site"));
        QCOMPARE(Names(w.lvwLocal), (QStringList{QString(), QStringLiteral("images"), QStringLiteral("pictures"),
                                                 QStringLiteral("index.htm"), QStringLiteral("keep-link.txt")}));
        DoubleClick(w.lvwLocal, QString());
        QCOMPARE(Names(w.lvwLocal), (QStringList{QString(), QStringLiteral("site"), QStringLiteral("stays.txt")}));
        const QString logBefore = Log(w);

        QTest::mouseClick(w.lvwLocal->viewport(), Qt::LeftButton, {}, RowPoint(w.lvwLocal, QStringLiteral("site")));
        env.boxes().answerNext(MsgAnswer::OK);
        QTest::mouseClick(ToolWidget(w, "DeleteFiles"), Qt::LeftButton);
        QCOMPARE(env.boxes().count(), 1);
        QCOMPARE(env.boxes().last().text, QStringLiteral("Are you sure you want to delete 1 Files or Folder?"));
        QCOMPARE(StatusLines(w).size(), 1);
        QCOMPARE(StatusOf(w, QStringLiteral("site")), QStringLiteral("Delete"));
        QVERIFY2(Log(w) == logBefore, qPrintable(Log(w)));
        QVERIFY(!Exists(site));
        QCOMPARE(Tree(outside), outsideBefore);
        QCOMPARE(ReadAll(temp + QStringLiteral("/stays.txt")), QByteArray("s"));
        QCOMPARE(Names(w.lvwLocal), (QStringList{QString(), QStringLiteral("stays.txt")}));
        for (int i = 0; i < w.cmbLocalDir->count(); ++i)
            QVERIFY(!w.cmbLocalDir->itemText(i).contains(QLatin1String("site")));
    }

    // A folder kept by an entry the pane does not show (a socket of its
    // own, or a pipe whose Latin-1 name of an old archive is not text):
    // its line names that entry, not the folder alone, with its Latin-1
    // letters; what else it held went, a name that is not text too.
    void localFolderKeptByAnEntryItDoesNotShow_data()
    {
        QTest::addColumn<QByteArray>("kept");   // the entry's name on the disk
        QTest::addColumn<QString>("shown");     // ... in the log line
        QTest::newRow("a socket") << QByteArray("preview.sock") << QStringLiteral("preview.sock");
        QTest::newRow("a pipe whose name is not text") << QByteArray("\xe9t\xe9.fifo") << QStringLiteral("\u00e9t\u00e9.fifo");
    }

    void localFolderKeptByAnEntryItDoesNotShow()
    {
        QFETCH(QByteArray, kept);
        QFETCH(QString, shown);
        TestEnv env;
        StoreGuard guard;
        const QString temp = env.dataFile(QStringLiteral("temp"));
        QDir(temp).removeRecursively();
        const QString site = temp + QStringLiteral("/site");
        QVERIFY(WriteFile(site + QStringLiteral("/index.htm"), "i"));
        QVERIFY(WriteFile(site + QStringLiteral("/images/x.gif"), "x"));
        QVERIFY(WriteRawFile(RawPath(site, "caf\xe9.htm"), "c"));
        const QByteArray entry = RawPath(site, kept);
        QVERIFY(kept.endsWith(".sock") ? MakeSocket(QFile::decodeName(entry)) : ::mkfifo(entry.constData(), 0600) == 0);
        frmFTP w;
        Focus(w, w.lvwLocal);
        QTest::mouseClick(w.lvwLocal->viewport(), Qt::LeftButton, {}, RowPoint(w.lvwLocal, QStringLiteral("site")));
        env.boxes().answerNext(MsgAnswer::OK);
        QTest::keyClick(w.lvwLocal, Qt::Key_Delete);
        QCOMPARE(env.boxes().count(), 1);
        QCOMPARE(StatusOf(w, QStringLiteral("site")), QStringLiteral("Delete Denied"));
        const QString named = Said("ftp53", {site, site + QLatin1Char('/') + shown});
        QVERIFY2(LogLine(w, named) == named, qPrintable(w.txtLog->toPlainText()));
        QVERIFY(!w.txtLog->toPlainText().split(QLatin1Char('\n')).contains(Said("ftp46", {site})));
        QVERIFY(RawExists(entry));
        QVERIFY(!Exists(site + QStringLiteral("/index.htm")));
        QVERIFY(!Exists(site + QStringLiteral("/images")));
        QVERIFY(!RawExists(RawPath(site, "caf\xe9.htm")));
        QCOMPARE(Names(w.lvwLocal), (QStringList{QString(), QStringLiteral("site")}));
        QVERIFY(::unlink(entry.constData()) == 0);
    }

    // A tree deeper than the system takes a path whole (250 folders) goes
    // from the pane like any other: one "Delete" line, nothing in the log,
    // the pane on its folder again.
    void localDeepTree()
    {
        TestEnv env;
        StoreGuard guard;
        const QString temp = env.dataFile(QStringLiteral("temp"));
        QDir(temp).removeRecursively();
        QVERIFY(MakeDeepTree(temp + QStringLiteral("/archive"), 250, "a folder of an old archive, with a long name"));
        QVERIFY(WriteFile(temp + QStringLiteral("/stays.txt"), "s"));
        frmFTP w;
        Focus(w, w.lvwLocal);
        const QString logBefore = Log(w);
        QTest::mouseClick(w.lvwLocal->viewport(), Qt::LeftButton, {}, RowPoint(w.lvwLocal, QStringLiteral("archive")));
        env.boxes().answerNext(MsgAnswer::OK);
        QTest::keyClick(w.lvwLocal, Qt::Key_Delete);
        QCOMPARE(StatusLines(w).size(), 1);
        QCOMPARE(StatusOf(w, QStringLiteral("archive")), QStringLiteral("Delete"));
        QVERIFY2(Log(w) == logBefore, qPrintable(Log(w)));
        QVERIFY(!Exists(temp + QStringLiteral("/archive")));
        QCOMPARE(Names(w.lvwLocal), (QStringList{QString(), QStringLiteral("stays.txt")}));
        QCOMPARE(w.localFolder(), temp + QLatin1Char('/'));
    }

    // The same on the server: sub2 holds a link, so it stays.
    void remoteTreeInThePanesOrder()
    {
        TestEnv env;
        StoreGuard guard;
        FtpTestServer server;
        QVERIFY(server.ok());
        QVERIFY(WriteFile(server.path(QStringLiteral("a/sub1/x.txt")), "x"));
        QVERIFY(WriteFile(server.path(QStringLiteral("target/t.txt")), "t"));
        QVERIFY(QDir().mkpath(server.path(QStringLiteral("a/sub2"))));
        QVERIFY(QFile::link(server.path(QStringLiteral("target")), server.path(QStringLiteral("a/sub2/ln"))));
        QVERIFY(WriteFile(server.path(QStringLiteral("a/sub3/z.txt")), "z"));
        QVERIFY(DateSubFolders(server.path(QStringLiteral("a"))));
        frmFTP w;
        Login(w, server.port());
        Focus(w, w.lvwRemote);
        ClickHeader(w.lvwRemote, 2);
        Select(w.lvwRemote, {QStringLiteral("a")});
        env.boxes().answerNext(MsgAnswer::OK);
        QTest::keyClick(w.lvwRemote, Qt::Key_Delete);
        QCOMPARE(StatusOf(w, QStringLiteral("a")), QStringLiteral("Delete Denied"));
        QVERIFY(!Exists(server.path(QStringLiteral("a/sub3"))));
        QVERIFY(Exists(server.path(QStringLiteral("a/sub2/ln"))));
        QCOMPARE(ReadAll(server.path(QStringLiteral("a/sub1/x.txt"))), QByteArray("x"));
        // The line names the sub-folder that resisted, with the server's reason.
        const QString named = Said("ftp53", {QStringLiteral("/a"), QStringLiteral("/a/sub2")});
        QVERIFY2(LogLine(w, named).mid(named.size()).contains(QLatin1String("550")), qPrintable(w.txtLog->toPlainText()));
    }

    // A name that begins or ends with a blank is itself, beside its twin
    // without the blanks, on the computer and on the server: opened, a name
    // given in it, deleted (a folder with all it holds, and a file), the
    // twin and what it holds untouched.
    void namesWithBlanksAtTheirEnds_data()
    {
        QTest::addColumn<QString>("blanked");   // "%1" in it is the twin's name
        QTest::newRow("a blank at the end") << QStringLiteral("%1 ");
        QTest::newRow("a blank at the start") << QStringLiteral(" %1");
        QTest::newRow("blanks at both ends") << QStringLiteral("  %1  ");
    }

    void namesWithBlanksAtTheirEnds()
    {
        QFETCH(QString, blanked);
        const QString folder = blanked.arg(QStringLiteral("photos"));
        const QString file = blanked.arg(QStringLiteral("index.htm"));
        TestEnv env;
        StoreGuard guard;
        FtpTestServer server;
        QVERIFY(server.ok());
        const QString temp = env.dataFile(QStringLiteral("temp"));
        QDir(temp).removeRecursively();
        for (const QString &root : {temp, server.root()}) {
            QVERIFY(WriteFile(root + QStringLiteral("/photos/twin.jpg"), "twin"));
            QVERIFY(WriteFile(root + QStringLiteral("/photos/deep/twin.jpg"), "twin"));
            QVERIFY(WriteFile(root + QStringLiteral("/index.htm"), "twin"));
            QVERIFY(WriteFile(root + QLatin1Char('/') + folder + QStringLiteral("/own.jpg"), "own"));
            QVERIFY(WriteFile(root + QLatin1Char('/') + folder + QStringLiteral("/deep/own.jpg"), "own"));
            QVERIFY(WriteFile(root + QLatin1Char('/') + file, "own"));
        }
        const QMap<QString, QByteArray> twinOnDisk = Tree(temp + QStringLiteral("/photos"));
        frmFTP w;
        Login(w, server.port());

        for (QTreeWidget *pane : {w.lvwLocal, w.lvwRemote}) {
            const bool local = pane == w.lvwLocal;
            const QString root = local ? temp : server.root();
            const QString shown = local ? temp + QLatin1Char('/') : QStringLiteral("/");
            Focus(w, pane);
            // Opened: the folder's own entries; a name given in it stays in it.
            DoubleClick(pane, folder);
            QCOMPARE(local ? w.localFolder() : w.remoteFolder(), shown + folder + QLatin1Char('/'));
            QCOMPARE(Names(pane), (QStringList{QString(), QStringLiteral("deep"), QStringLiteral("own.jpg")}));
            QTest::mouseClick(pane->viewport(), Qt::LeftButton, {}, RowPoint(pane, QStringLiteral("own.jpg")));
            TypeKey(&w, Qt::Key_F2);
            QTRY_VERIFY(NameEditor(pane));
            TypeName(&w, QStringLiteral("mine.jpg"));
            TypeKey(&w, Qt::Key_Return);
            QTRY_VERIFY(!NameEditor(pane));
            QCOMPARE(ReadAll(root + QLatin1Char('/') + folder + QStringLiteral("/mine.jpg")), QByteArray("own"));
            QCOMPARE(ReadAll(root + QStringLiteral("/photos/twin.jpg")), QByteArray("twin"));
            QVERIFY(!Exists(root + QStringLiteral("/photos/mine.jpg")));
            DoubleClick(pane, QString());
            QCOMPARE(local ? w.localFolder() : w.remoteFolder(), shown);

            // Deleted, the folder with all it holds and the file; the twins stay whole.
            Select(pane, {folder, file});
            env.boxes().answerNext(MsgAnswer::OK);
            QTest::keyClick(pane, Qt::Key_Delete);
            QCOMPARE(StatusOf(w, folder), QStringLiteral("Delete"));
            QCOMPARE(StatusOf(w, file), QStringLiteral("Delete"));
            QVERIFY(!Exists(root + QLatin1Char('/') + folder));
            QVERIFY(!Exists(root + QLatin1Char('/') + file));
            QCOMPARE(Tree(root + QStringLiteral("/photos")), twinOnDisk);
            QCOMPARE(ReadAll(root + QStringLiteral("/index.htm")), QByteArray("twin"));
            QCOMPARE(Names(pane), (QStringList{QString(), QStringLiteral("photos"), QStringLiteral("index.htm")}));
        }
        QVERIFY2(!Log(w).contains(QLatin1String("RMD /photos/")) && !Log(w).contains(QLatin1String("DELE /photos/")),
                 qPrintable(Log(w)));
    }

    // Through the status list's Delete key as well: one question per key.
    void statusListDeleteKey()
    {
        TestEnv env;
        StoreGuard guard;
        frmFTP w;
        for (const char *s : {"1", "2"})
            w.AddStatusLine(QStringLiteral("Upload"), QString(), QString::fromLatin1(s), QString(), QString(), QString());
        Focus(w, w.lvwStatus);
        QVERIFY(w.StatusHasFocus);
        w.lvwStatus->topLevelItem(0)->setSelected(true);
        env.boxes().answerNext(MsgAnswer::OK);
        QTest::keyClick(w.lvwStatus, Qt::Key_Delete);
        QCOMPARE(env.boxes().count(), 1);
        QCOMPARE(w.lvwStatus->topLevelItemCount(), 1);
        // The Delete command with the status list focused.
        w.lvwStatus->topLevelItem(0)->setSelected(true);
        env.boxes().answerNext(MsgAnswer::OK);
        w.DeleteInFocusedPane();
        QCOMPARE(env.boxes().count(), 2);
        QCOMPARE(w.lvwStatus->topLevelItemCount(), 0);
    }

    void remoteSelection()
    {
        TestEnv env;
        StoreGuard guard;
        // In /work files cannot be deleted; work/deny cannot be entered.
        FtpTestServer server({QStringLiteral("--perm"), QStringLiteral("work=elrafmwMT"), QStringLiteral("--perm"),
                              QStringLiteral("work/deny=lr")});
        QVERIFY(server.ok());
        const QString work = server.path(QStringLiteral("work"));
        QVERIFY(WriteFile(work + QStringLiteral("/tree/f0.txt"), "0"));
        QVERIFY(WriteFile(work + QStringLiteral("/tree/d1/f1.txt"), "1"));
        QVERIFY(WriteFile(work + QStringLiteral("/tree/d2/d3/f3.txt"), "3"));
        QVERIFY(QDir().mkpath(work + QStringLiteral("/tree/d2/empty")));
        QVERIFY(WriteFile(work + QStringLiteral("/deny/secret.txt"), "s"));
        QVERIFY(WriteFile(work + QStringLiteral("/hold/h.txt"), "h"));
        QVERIFY(WriteFile(server.path(QStringLiteral("target/t.txt")), "t"));
        QVERIFY(QFile::link(server.path(QStringLiteral("target")), work + QStringLiteral("/hold/ln")));
        QVERIFY(WriteFile(work + QStringLiteral("/refused.txt"), "r"));
        QVERIFY(WriteFile(server.path(QStringLiteral("other.txt")), "o"));

        frmFTP w;
        Login(w, server.port());
        w.ChangeRemoteFolder(QStringLiteral("/work"));
        w.AddRemoteHistory(QStringLiteral("/work"));
        w.cmbRemoteDir->addItem(QStringLiteral("/work/tree/"));
        QCOMPARE(w.cmbRemoteDir->currentText(), QStringLiteral("/work"));
        Focus(w, w.lvwRemote);
        Select(w.lvwRemote, {QStringLiteral("tree"), QStringLiteral("deny"), QStringLiteral("hold"), QStringLiteral("refused.txt")});
        env.boxes().answerNext(MsgAnswer::OK);
        QTest::keyClick(w.lvwRemote, Qt::Key_Delete);
        QCOMPARE(env.boxes().count(), 1);
        QCOMPARE(env.boxes().last().text, QStringLiteral("Are you sure you want to delete 4 Files or Folders?"));
        QCOMPARE(env.boxes().last().title, QStringLiteral("Confirm Delete"));
        QCOMPARE(w.lvwStatus->topLevelItemCount(), 4);
        // Depth first, everything below it.
        QCOMPARE(StatusOf(w, QStringLiteral("tree")), QStringLiteral("Delete"));
        QVERIFY(!Exists(work + QStringLiteral("/tree")));
        // Not entered: nothing touched.
        QCOMPARE(StatusOf(w, QStringLiteral("deny")), QStringLiteral("Delete Denied"));
        QCOMPARE(ReadAll(work + QStringLiteral("/deny/secret.txt")), QByteArray("s"));
        // A link inside: neither followed nor deleted, the folder stays.
        QCOMPARE(StatusOf(w, QStringLiteral("hold")), QStringLiteral("Delete Denied"));
        // Each named as the entry that resisted, with the server's reason.
        for (const char *top : {"/work/hold", "/work/deny"}) {
            const QString named = Said("ftp46", {QString::fromLatin1(top)});
            QVERIFY2(LogLine(w, named).mid(named.size()).contains(QLatin1String("550")), qPrintable(w.txtLog->toPlainText()));
        }
        QVERIFY(Exists(work + QStringLiteral("/hold/ln")));
        QCOMPARE(ReadAll(server.path(QStringLiteral("target/t.txt"))), QByteArray("t"));
        // A refused file.
        QCOMPARE(StatusOf(w, QStringLiteral("refused.txt")), QStringLiteral("Delete Denied"));
        QCOMPARE(ReadAll(work + QStringLiteral("/refused.txt")), QByteArray("r"));
        QCOMPARE(ReadAll(server.path(QStringLiteral("other.txt"))), QByteArray("o"));
        for (const QString &line : StatusLines(w))
            QVERIFY2(line.contains(QLatin1String("||/work/")) && line.endsWith(QLatin1String("|127.0.0.1")), qPrintable(line));
        // The pane is back on the start folder; the deleted one left the history.
        QCOMPARE(w.cmbRemoteDir->currentText(), QStringLiteral("/work/"));
        QCOMPARE(Names(w.lvwRemote),
                 (QStringList{QString(), QStringLiteral("deny"), QStringLiteral("hold"), QStringLiteral("refused.txt")}));
        for (int i = 0; i < w.cmbRemoteDir->count(); ++i)
            QVERIFY(!w.cmbRemoteDir->itemText(i).contains(QLatin1String("tree")));
        QVERIFY(w.mnuLogout->isEnabled());
        QVERIFY(w.cmbLocalDir->isEnabled() && w.cmbRemoteDir->isEnabled());
    }

    // A selected link is removed itself (delete file); what it points to stays.
    void selectedRemoteLink()
    {
        TestEnv env;
        StoreGuard guard;
        FtpTestServer server;
        QVERIFY(server.ok());
        QVERIFY(WriteFile(server.path(QStringLiteral("target/t.txt")), "t"));
        QVERIFY(QFile::link(server.path(QStringLiteral("target")), server.path(QStringLiteral("ln"))));
        frmFTP w;
        Login(w, server.port());
        QVERIFY(Row(w.lvwRemote, QStringLiteral("ln")));
        Select(w.lvwRemote, {QStringLiteral("ln")});
        env.boxes().answerNext(MsgAnswer::OK);
        w.RemoteHasFocus = true;
        w.LocalHasFocus = false;
        w.DeleteInFocusedPane();
        QCOMPARE(env.boxes().count(), 1);
        QCOMPARE(StatusOf(w, QStringLiteral("ln")), QStringLiteral("Delete"));
        QVERIFY(!Exists(server.path(QStringLiteral("ln"))));
        QCOMPARE(ReadAll(server.path(QStringLiteral("target/t.txt"))), QByteArray("t"));
        QVERIFY(w.txtLog->toPlainText().contains(QLatin1String("DELE /ln")));
        QCOMPARE(Names(w.lvwRemote), (QStringList{QString(), QStringLiteral("target")}));
    }

    // The close box in the middle of a tree: it stops after the call in hand,
    // with no further deletion, box or status line.
    void closedMidTree()
    {
        TestEnv env;
        StoreGuard guard;
        FtpTestServer server;
        QVERIFY(server.ok());
        for (const char *name : {"big/a.txt", "big/b.txt", "big/c.txt"})
            QVERIFY(WriteFile(server.path(QString::fromLatin1(name)), "x"));
        QVERIFY(WriteFile(server.path(QStringLiteral("later.txt")), "l"));
        frmFTP w;
        w.show();
        Login(w, server.port());
        int deleted = 0;
        QObject::connect(w.Ftp1, &FtpClient::progress, &w, [&](int op, int status, const QString &, qint64) {
            if (op == FtpOperation::DeleteFile && status == FtpStatus::Done && ++deleted == 1)
                w.close();
        });
        Select(w.lvwRemote, {QStringLiteral("big"), QStringLiteral("later.txt")});
        env.boxes().answerNext(MsgAnswer::OK);
        w.RemoteHasFocus = true;
        w.LocalHasFocus = false;
        w.DeleteInFocusedPane();
        QCOMPARE(deleted, 1);
        QCOMPARE(env.boxes().count(), 1);
        QCOMPARE(QDir(server.path(QStringLiteral("big"))).entryList(QDir::Files).size(), 2);
        QVERIFY(Exists(server.path(QStringLiteral("later.txt"))));
        QCOMPARE(w.lvwStatus->topLevelItemCount(), 0);
        QCOMPARE(w.Ftp1->state(), int(FtpState::Closed));
        // The window goes once the deletion has returned.
        QVERIFY(w.closePending());
        QTRY_VERIFY(!w.isVisible());
        QCOMPARE(env.boxes().count(), 1);
    }

    // The connection ends in the middle of a tree: the deletion stops at once.
    void connectionLostMidTree()
    {
        TestEnv env;
        StoreGuard guard;
        FtpTestServer server;
        QVERIFY(server.ok());
        for (const char *name : {"big/a.txt", "big/b.txt", "big/c.txt", "big/d.txt"})
            QVERIFY(WriteFile(server.path(QString::fromLatin1(name)), "x"));
        QVERIFY(WriteFile(server.path(QStringLiteral("later.txt")), "l"));
        frmFTP w;
        Login(w, server.port());
        int deleted = 0;
        QObject::connect(w.Ftp1, &FtpClient::progress, &w, [&](int op, int status, const QString &, qint64) {
            if (op == FtpOperation::DeleteFile && status == FtpStatus::Done && ++deleted == 1)
                server.drop();
        });
        Select(w.lvwRemote, {QStringLiteral("big"), QStringLiteral("later.txt")});
        env.boxes().answerNext(MsgAnswer::OK);
        QElapsedTimer clock;
        clock.start();
        w.RemoteHasFocus = true;
        w.LocalHasFocus = false;
        w.DeleteInFocusedPane();
        QVERIFY(clock.elapsed() < 30000);
        QCOMPARE(deleted, 1);
        QCOMPARE(QDir(server.path(QStringLiteral("big"))).entryList(QDir::Files).size(), 3);
        QCOMPARE(StatusOf(w, QStringLiteral("big")), QStringLiteral("Delete Denied"));
        QCOMPARE(StatusOf(w, QStringLiteral("later.txt")), QStringLiteral("Delete Denied"));
        QVERIFY(Exists(server.path(QStringLiteral("later.txt"))));
        QCOMPARE(w.Ftp1->state(), int(FtpState::Closed));
        QVERIFY(w.mnuLogin->isEnabled());
        QVERIFY(!w.mnuLogout->isEnabled());
    }
};

QTEST_MAIN(TestFtpDeletions)
#include "tst_ftpdeletions.moc"
