// The remote pane's operations without a window, against real servers
// (pyftpdlib and pure-ftpd on 127.0.0.1): listing with its fallback and an
// unreadable listing, going up, probing links, making a folder under a free
// name, and the deletion of entries and trees.

#include "core/Globales.h"
#include "ftp/FtpFiles.h"
#include "ftp/RemoteOperations.h"
#include "platform/AnyFtpServer.h"
#include "platform/FtpClient.h"
#include "support/LogicTestEnv.h"

#include <QDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace ftptest;

namespace {

// A client logged in to a server, its operations, and what the client
// said of each call.
struct Session {
    FtpClient client;
    RemoteOperations remote{&client};
    QStringList commands;   // the commands sent, as the log shows them
    QVector<RemoteListing> walked;

    Session()
    {
        QObject::connect(&client, &FtpClient::progress, &client, [this](int, int status, const QString &text, qint64) {
            if (status == FtpStatus::Running && !text.isEmpty() && !text.at(0).isDigit())
                commands << text.trimmed();
        });
        QObject::connect(&remote, &RemoteOperations::folderListed, &remote,
                         [this](const RemoteListing &l) { walked << l; });
    }

    bool logIn(int port)
    {
        client.setTimeout(15000);
        try {
            client.logIn(QStringLiteral("127.0.0.1"), QStringLiteral("user"), QStringLiteral("secret"), QString(), port);
        } catch (const AppError &) {
            return false;
        }
        return true;
    }

    int count(const QString &start) const
    {
        int n = 0;
        for (const QString &c : commands)
            n += c.startsWith(start);
        return n;
    }
};

QStringList Names(const QVector<RemoteEntry> &entries)
{
    QStringList out;
    for (const RemoteEntry &e : entries)
        out << e.name;
    return out;
}

const RemoteEntry *Find(const RemoteListing &l, const QString &name)
{
    for (const QVector<RemoteEntry> *group : {&l.folders, &l.others})
        for (const RemoteEntry &e : *group)
            if (e.name == name)
                return &e;
    return nullptr;
}

bool Exists(const QString &path)
{
    const QFileInfo fi(path);
    return fi.exists() || fi.isSymLink();
}

// Hands a path of the served folder back to root, closed to everyone else:
// a pure-ftpd session (as "nobody") can neither enter it nor change it.
void CloseToSessions(const QString &path, mode_t mode)
{
    QVERIFY(::chown(QFile::encodeName(path).constData(), 0, 0) == 0);
    QVERIFY(::chmod(QFile::encodeName(path).constData(), mode) == 0);
}

#define START(server, session)                                                \
    do {                                                                      \
        START_SERVER(server);                                                 \
        QVERIFY((session).logIn((server).port()));                            \
    } while (false)

void BothServers()
{
    QTest::addColumn<QString>("server");
    QTest::newRow("pyftpdlib") << QStringLiteral("pyftpdlib");
    QTest::newRow("pure-ftpd") << QStringLiteral("pure-ftpd");
}

} // namespace

class TestRemoteOperations : public QObject
{
    Q_OBJECT

private slots:
    void listing_data() { BothServers(); }

    // Folders apart from links and files, each with its kind, columns and
    // path; a folder the server refuses lists the client's own under its
    // own name.
    void listing()
    {
        QFETCH(QString, server);
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        AnyServer s(server, 0);
        QVERIFY(WriteFile(s.path(QStringLiteral("b.htm")), "bb"));
        QVERIFY(WriteFile(s.path(QStringLiteral("notes.TXT")), "n"));
        QVERIFY(WriteFile(s.path(QStringLiteral("site/a.htm")), "a"));
        QVERIFY(WriteFile(s.path(QStringLiteral("Zeta/z.txt")), "z"));
        QVERIFY(QFile::link(QStringLiteral("site"), s.path(QStringLiteral("tosite"))));
        s.shareFiles();
        Session t;
        START(s, t);

        // Typed with blanks around it, where no folder bears them.
        const RemoteListing root = t.remote.list(QStringLiteral(" / "), true);
        QVERIFY(root.entered);
        QVERIFY(!root.unreadable);
        QCOMPARE(root.folder, QStringLiteral("/"));
        QStringList folders = Names(root.folders);
        folders.sort();
        QCOMPARE(folders, (QStringList{QStringLiteral("Zeta"), QStringLiteral("site")}));
        QVERIFY(Find(root, QStringLiteral("tosite")));
        QCOMPARE(Find(root, QStringLiteral("tosite"))->icon, QStringLiteral("Link"));
        QCOMPARE(Find(root, QStringLiteral("site"))->icon, QStringLiteral("FolderClose"));
        const RemoteEntry *b = Find(root, QStringLiteral("b.htm"));
        QVERIFY(b);
        QCOMPARE(b->icon, QStringLiteral("File"));
        QCOMPARE(b->size, QStringLiteral("2"));
        QCOMPARE(b->path, QStringLiteral("/b.htm"));
        QVERIFY(!b->date.isEmpty());
        QVERIFY(b->permission.toInt() > 0);
        QCOMPARE(Find(root, QStringLiteral("notes.TXT"))->icon, QStringLiteral("TextFile"));
        QVERIFY(!Find(root, QStringLiteral(".")) && !Find(root, QStringLiteral("..")));
        QCOMPARE(sCurrentRemoteDir, QStringLiteral("/"));

        const RemoteListing site = t.remote.list(QStringLiteral("/site"));
        QCOMPARE(site.folder, QStringLiteral("/site/"));
        QCOMPARE(Names(site.others), QStringList{QStringLiteral("a.htm")});
        QCOMPARE(Find(site, QStringLiteral("a.htm"))->path, QStringLiteral("/site/a.htm"));
        QCOMPARE(t.client.currentFolder(), QStringLiteral("/site"));

        // Refused: the folder the client is still in, under its own name.
        const RemoteListing missing = t.remote.list(QStringLiteral("/missing"));
        QVERIFY(!missing.entered);
        QCOMPARE(missing.folder, QStringLiteral("/site/"));
        QCOMPARE(Names(missing.others), QStringList{QStringLiteral("a.htm")});
        QCOMPARE(sCurrentRemoteDir, QStringLiteral("/site"));

        // Entering by name or by path.
        QCOMPARE(t.remote.changeFolder(QStringLiteral("/Zeta")), QStringLiteral("/Zeta"));
        QCOMPARE(sCurrentRemoteDir, QStringLiteral("/Zeta"));
        bool refused = false;
        try {
            t.remote.changeFolder(QStringLiteral("nowhere"));
        } catch (const AppError &) {
            refused = true;
        }
        QVERIFY(refused);
        QCOMPARE(t.client.state(), int(FtpState::Connected));
    }

    // Listings as a server may send them: "." and ".." never listed, type
    // "D" is a file, "l" and "L" are links; and a listing nobody reads.
    void listingKinds()
    {
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        const QString kinds = env.file(QStringLiteral("kinds.txt"));
        QVERIFY(WriteFile(kinds, "drwxr-xr-x 2 u g 4096 Jan 01 12:00 .\r\n"
                                 "drwxr-xr-x 2 u g 4096 Jan 01 12:00 ..\r\n"
                                 "Drwxr-xr-x 1 u g 5 Jan 01 12:00 upper.zip\r\n"
                                 "lrwxrwxrwx 1 u g 5 Jan 01 12:00 low -> x\r\n"
                                 "Lrwxrwxrwx 1 u g 5 Jan 01 12:00 Up -> y\r\n"
                                 "drwxr-xr-x 2 u g 4096 Jan 01 12:00 sub\r\n"));
        FtpTestServer server({QStringLiteral("--listing"), kinds});
        QVERIFY(server.ok());
        Session t;
        QVERIFY(t.logIn(server.port()));
        const RemoteListing l = t.remote.list(QStringLiteral("/"));
        QCOMPARE(Names(l.folders), QStringList{QStringLiteral("sub")});
        QCOMPARE(Names(l.others), (QStringList{QStringLiteral("upper.zip"), QStringLiteral("low"), QStringLiteral("Up")}));
        QCOMPARE(Find(l, QStringLiteral("upper.zip"))->icon, QStringLiteral("ZipFile"));
        QCOMPARE(Find(l, QStringLiteral("low"))->icon, QStringLiteral("Link"));
        QCOMPARE(Find(l, QStringLiteral("Up"))->icon, QStringLiteral("Link"));

        const QString unread = env.file(QStringLiteral("unread.txt"));
        QVERIFY(WriteFile(unread, "type=file;size=1;modify=20230115103000; a.htm\r\n"));
        FtpTestServer other({QStringLiteral("--listing"), unread});
        QVERIFY(other.ok());
        Session u;
        QVERIFY(u.logIn(other.port()));
        const RemoteListing none = u.remote.list(QStringLiteral("/"));
        QVERIFY(none.unreadable);
        QVERIFY(none.folders.isEmpty() && none.others.isEmpty());
        QCOMPARE(none.failedLines, QStringLiteral("type=file;size=1;modify=20230115103000; a.htm"));
    }

    void goingUp_data() { BothServers(); }

    // Up from the folder shown, wherever the client was left.
    void goingUp()
    {
        QFETCH(QString, server);
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        AnyServer s(server, 0);
        QVERIFY(QDir().mkpath(s.path(QStringLiteral("a/b/c"))));
        QVERIFY(QDir().mkpath(s.path(QStringLiteral("x"))));
        s.shareFiles();
        Session t;
        START(s, t);
        t.client.setCurrentFolder(QStringLiteral("/x"));
        QCOMPARE(t.remote.goUp(QStringLiteral("/a/b/")), QStringLiteral("/a"));
        QCOMPARE(t.remote.goUp(QString()), QStringLiteral("/"));
        t.client.setCurrentFolder(QStringLiteral("/a/b/c"));
        QCOMPARE(t.remote.goUp(QStringLiteral("/a/b/c/")), QStringLiteral("/a/b"));
        bool failed = false;
        try {
            t.remote.goUp(QStringLiteral("/gone/"));
        } catch (const AppError &) {
            failed = true;
        }
        QVERIFY(failed);
        QCOMPARE(t.client.state(), int(FtpState::Connected));
    }

    void links_data() { BothServers(); }

    // A link into a folder is entered and left; one to a file cannot be.
    void links()
    {
        QFETCH(QString, server);
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        AnyServer s(server, 0);
        QVERIFY(WriteFile(s.path(QStringLiteral("site/a.htm")), "a"));
        QVERIFY(WriteFile(s.path(QStringLiteral("b.htm")), "b"));
        QVERIFY(QDir().mkpath(s.path(QStringLiteral("shown"))));
        QVERIFY(QFile::link(QStringLiteral("../site"), s.path(QStringLiteral("shown/tosite"))));
        QVERIFY(QFile::link(QStringLiteral("../b.htm"), s.path(QStringLiteral("shown/tob"))));
        s.shareFiles();
        Session t;
        START(s, t);
        t.remote.list(QStringLiteral("/shown"));
        QVERIFY(t.remote.resolveLink(QStringLiteral("tosite"), QStringLiteral("/shown/")).isEmpty());
        QCOMPARE(t.client.currentFolder(), QStringLiteral("/shown"));
        QVERIFY(t.remote.resolveLink(QStringLiteral("/shown/tosite"), QStringLiteral("/shown/")).isEmpty());
        QVERIFY(!t.remote.resolveLink(QStringLiteral("tob"), QStringLiteral("/shown/")).isEmpty());
        QCOMPARE(t.client.currentFolder(), QStringLiteral("/shown"));
        QCOMPARE(t.client.state(), int(FtpState::Connected));
    }

    void makeFolder_data() { BothServers(); }

    // "New Folder" exists on the server: the next name is asked for.
    void makeFolder()
    {
        QFETCH(QString, server);
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        AnyServer s(server, 0);
        QVERIFY(QDir().mkpath(s.path(QStringLiteral("site/New Folder"))));
        s.shareFiles();
        Session t;
        START(s, t);
        const MadeFolder made = t.remote.makeFolder(QStringLiteral("/site/"), QStringLiteral("New Folder"));
        QVERIFY(made.created);
        QVERIFY(made.note.isEmpty());
        QCOMPARE(made.name, QStringLiteral("New Folder(1)"));
        QVERIFY(QFileInfo(s.path(QStringLiteral("site/New Folder(1)"))).isDir());
        QCOMPARE(t.count(QStringLiteral("MKD")), 2);
        QVERIFY(t.remote.FolderDone && t.remote.FolderCreated);
        // A free name at once.
        const MadeFolder free = t.remote.makeFolder(QStringLiteral("/"), QStringLiteral("New Folder"));
        QVERIFY(free.created);
        QCOMPARE(free.name, QStringLiteral("New Folder"));
        QVERIFY(QFileInfo(s.path(QStringLiteral("New Folder"))).isDir());
    }

    // A server that always answers that the folder exists: 100 names, then
    // the note; a refusal for another reason: one name, no folder, no note;
    // no connection: the call fails before the server answers.
    void makeFolderStops()
    {
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        {
            FtpTestServer server({QStringLiteral("--mkd-exists")});
            QVERIFY(server.ok());
            Session t;
            QVERIFY(t.logIn(server.port()));
            const MadeFolder made = t.remote.makeFolder(QStringLiteral("/"), QStringLiteral("New Folder"));
            QVERIFY(!made.created);
            QCOMPARE(made.note.text(), Said("ftp43"));
            QCOMPARE(t.count(QStringLiteral("MKD")), 100);
            QVERIFY(t.commands.contains(QStringLiteral("MKD /New Folder(99)")));
            QCOMPARE(made.name, QStringLiteral("New Folder(99)"));
            QCOMPARE(t.client.state(), int(FtpState::Connected));
        }
        {
            FtpTestServer server({QStringLiteral("--readonly"), QStringLiteral("ro")});
            QVERIFY(server.ok());
            Session t;
            QVERIFY(t.logIn(server.port()));
            const MadeFolder made = t.remote.makeFolder(QStringLiteral("/ro/"), QStringLiteral("New Folder"));
            QVERIFY(!made.created);
            QVERIFY(made.note.isEmpty());
            QCOMPARE(t.count(QStringLiteral("MKD")), 1);
            QVERIFY(!Exists(server.path(QStringLiteral("ro/New Folder"))));
            QVERIFY(t.remote.FolderDone && !t.remote.FolderCreated);
        }
        Session idle;
        const MadeFolder made = idle.remote.makeFolder(QStringLiteral("/"), QStringLiteral("New Folder"));
        QVERIFY(!made.created);
        QCOMPARE(made.note.text(), Said("ftp44", {Said("ftp14")}));
        QCOMPARE(idle.count(QStringLiteral("MKD")), 0);
    }

    void deleteTree_data() { BothServers(); }

    // A folder with everything below it, sub-folders depth first; a link
    // inside is neither followed nor deleted and its folders stay; a folder
    // the server does not let us enter is not touched; a refused file
    // stays, and so does its folder.
    void deleteTree()
    {
        QFETCH(QString, server);
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        // pyftpdlib refuses by its rights (no entering deny, no deleting in
        // keep); pure-ftpd by the disk's, as its sessions run as "nobody".
        const bool py = server == QLatin1String("pyftpdlib");
        AnyServer s(server, 0,
                    {QStringLiteral("--perm"), QStringLiteral("work/deny=lr"), QStringLiteral("--perm"),
                     QStringLiteral("work/keep=elr")});
        START_SERVER(s);
        QVERIFY(WriteFile(s.path(QStringLiteral("work/tree/f0.txt")), "0"));
        QVERIFY(WriteFile(s.path(QStringLiteral("work/tree/d1/f1.txt")), "1"));
        QVERIFY(WriteFile(s.path(QStringLiteral("work/tree/d2/d3/f3.txt")), "3"));
        QVERIFY(QDir().mkpath(s.path(QStringLiteral("work/tree/d2/empty"))));
        QVERIFY(WriteFile(s.path(QStringLiteral("work/hold/h.txt")), "h"));
        QVERIFY(WriteFile(s.path(QStringLiteral("work/hold/sub/s.txt")), "s"));
        QVERIFY(WriteFile(s.path(QStringLiteral("target/t.txt")), "t"));
        QVERIFY(QFile::link(QStringLiteral("../../../target"), s.path(QStringLiteral("work/hold/sub/ln"))));
        QVERIFY(WriteFile(s.path(QStringLiteral("work/deny/secret.txt")), "s"));
        QVERIFY(WriteFile(s.path(QStringLiteral("work/keep/refused.txt")), "r"));
        s.shareFiles();
        if (!py) {
            CloseToSessions(s.path(QStringLiteral("work/keep")), 0755);
            CloseToSessions(s.path(QStringLiteral("work/deny")), 0700);
        }
        Session t;
        QVERIFY(t.logIn(s.port()));

        const RemoteDeletion tree = t.remote.deleteEntry(QStringLiteral("/work"), QStringLiteral("tree"), true);
        QVERIFY2(!tree.failure.failed(), qPrintable(tree.failure.text.text()));
        QCOMPARE(tree.path, QStringLiteral("/work/tree/"));
        QVERIFY(!Exists(s.path(QStringLiteral("work/tree"))));
        // The walk lists each folder as it goes: the tree, then d1 first.
        QCOMPARE(t.walked.first().folder, QStringLiteral("/work/tree/"));
        QCOMPARE(t.walked.at(1).folder, QStringLiteral("/work/tree/d1/"));

        // The link and its folders stay; s.txt, h.txt and what it leads to too.
        const RemoteDeletion hold = t.remote.deleteEntry(QStringLiteral("/work/"), QStringLiteral("hold"), true);
        QVERIFY(hold.failure.failed());
        QCOMPARE(hold.path, QStringLiteral("/work/hold/"));
        // Named by the entry that resisted (the folder that holds the link), with the server's reason.
        QCOMPARE(hold.failure.entry, QStringLiteral("/work/hold/sub"));
        QVERIFY2(hold.failure.text.text().startsWith(Said("ftp53", {QStringLiteral("/work/hold"), QStringLiteral("/work/hold/sub")})),
                 qPrintable(hold.failure.text.text()));
        QVERIFY(hold.failure.text.text().contains(QLatin1String("550")));
        QVERIFY(Exists(s.path(QStringLiteral("work/hold/sub/ln"))));
        QVERIFY(!Exists(s.path(QStringLiteral("work/hold/sub/s.txt"))));
        QCOMPARE(ReadAll(s.path(QStringLiteral("work/hold/h.txt"))), QByteArray("h"));
        QCOMPARE(ReadAll(s.path(QStringLiteral("target/t.txt"))), QByteArray("t"));

        // Not entered: nothing touched.
        t.walked.clear();
        const RemoteDeletion deny = t.remote.deleteEntry(QStringLiteral("/work"), QStringLiteral("deny"), true);
        QVERIFY(deny.failure.failed());
        QVERIFY(t.walked.isEmpty());
        QCOMPARE(deny.failure.entry, QStringLiteral("/work/deny"));
        QVERIFY2(deny.failure.text.text().startsWith(Said("ftp46", {QStringLiteral("/work/deny")})),
                 qPrintable(deny.failure.text.text()));
        QCOMPARE(ReadAll(s.path(QStringLiteral("work/deny/secret.txt"))), QByteArray("s"));

        // A refused file, alone and inside its folder.
        const RemoteDeletion file = t.remote.deleteEntry(QStringLiteral("/work/keep"), QStringLiteral("refused.txt"), false);
        QVERIFY(file.failure.failed());
        QCOMPARE(file.failure.number, 550);
        QCOMPARE(file.path, QStringLiteral("/work/keep/refused.txt"));
        const RemoteDeletion keep = t.remote.deleteEntry(QStringLiteral("/work"), QStringLiteral("keep"), true);
        QVERIFY(keep.failure.failed());
        // The file that stayed kept its folder there: it is named, with the refusal of its deletion.
        QCOMPARE(keep.failure.entry, QStringLiteral("/work/keep/refused.txt"));
        QCOMPARE(keep.failure.number, 550L);
        QVERIFY2(keep.failure.text.text().startsWith(Said("ftp53", {QStringLiteral("/work/keep"), QStringLiteral("/work/keep/refused.txt")})),
                 qPrintable(keep.failure.text.text()));
        QCOMPARE(ReadAll(s.path(QStringLiteral("work/keep/refused.txt"))), QByteArray("r"));
        QCOMPARE(t.client.state(), int(FtpState::Connected));
    }

    // A selected link is removed itself, never followed.
    void deleteSelectedLink()
    {
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        FtpTestServer server;
        QVERIFY(server.ok());
        QVERIFY(WriteFile(server.path(QStringLiteral("target/t.txt")), "t"));
        QVERIFY(QFile::link(QStringLiteral("target"), server.path(QStringLiteral("ln"))));
        Session t;
        QVERIFY(t.logIn(server.port()));
        const RemoteDeletion done = t.remote.deleteEntry(QStringLiteral("/"), QStringLiteral("ln"), false);
        QVERIFY(!done.failure.failed());
        QVERIFY(!Exists(server.path(QStringLiteral("ln"))));
        QCOMPARE(ReadAll(server.path(QStringLiteral("target/t.txt"))), QByteArray("t"));
    }

    void endsTheWork_data()
    {
        QTest::addColumn<long>("number");
        QTest::addColumn<bool>("ends");
        QTest::newRow("aborted") << long(FtpError::Aborted) << true;
        QTest::newRow("closed") << long(FtpError::Closed) << true;
        QTest::newRow("connection lost") << long(FtpError::ConnectionLost) << true;
        QTest::newRow("not connected") << long(FtpError::NotConnected) << true;
        QTest::newRow("time-out") << long(FtpError::Timeout) << true;
        QTest::newRow("refused by the server") << 550L << false;
        QTest::newRow("not FTP") << long(FtpError::Protocol) << false;
    }

    void endsTheWork()
    {
        QFETCH(long, number);
        QFETCH(bool, ends);
        QCOMPARE(RemoteOperations::EndsTheWork(number), ends);
    }

    void stopsAtTheEndOfTheWork_data()
    {
        QTest::addColumn<bool>("connectionLost");
        QTest::newRow("connection lost") << true;
        QTest::newRow("stopped (the window closes)") << false;
    }

    // The end of the connection, or of the work, in the middle of a tree
    // stops the whole deletion after the call in hand.
    void stopsAtTheEndOfTheWork()
    {
        QFETCH(bool, connectionLost);
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        FtpTestServer server;
        QVERIFY(server.ok());
        for (const char *name : {"big/a.txt", "big/b.txt", "big/c.txt", "big/d.txt"})
            QVERIFY(WriteFile(server.path(QString::fromLatin1(name)), "x"));
        Session t;
        QVERIFY(t.logIn(server.port()));
        int deleted = 0;
        QObject::connect(&t.client, &FtpClient::progress, &t.client, [&](int op, int status, const QString &, qint64) {
            if (op == FtpOperation::DeleteFile && status == FtpStatus::Done && ++deleted == 1) {
                if (connectionLost)
                    server.drop();
                else
                    t.remote.stop();
            }
        });
        QString path = QStringLiteral("/big");
        DeletionFailure failure;
        QVERIFY(!t.remote.DeleteRemoteTree(QStringLiteral("/"), path, &failure));
        QCOMPARE(deleted, 1);
        QVERIFY(failure.failed());
        QVERIFY(RemoteOperations::EndsTheWork(failure.number) || t.client.state() != FtpState::Connected);
        QCOMPARE(QDir(server.path(QStringLiteral("big"))).entryList(QDir::Files).size(), 3);
        if (!connectionLost) {
            QCOMPARE(failure.text.text(), Said("ftp28"));
            QCOMPARE(t.client.state(), int(FtpState::Connected));
        }
    }

    // Fetching a file for a view.
    void fetch()
    {
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        FtpTestServer server;
        QVERIFY(server.ok());
        const QByteArray data = Random(70000, 9);
        QVERIFY(WriteFile(server.path(QStringLiteral("page.htm")), data));
        Session t;
        QVERIFY(t.logIn(server.port()));
        const QString copy = env.file(QStringLiteral("sFile"));
        t.remote.fetch(QStringLiteral("/page.htm"), copy, 1);
        QCOMPARE(ReadAll(copy), data);
        bool failed = false;
        try {
            t.remote.fetch(QStringLiteral("/gone.htm"), copy, 1);
        } catch (const AppError &) {
            failed = true;
        }
        QVERIFY(failed);
    }
};

QTEST_GUILESS_MAIN(TestRemoteOperations)
#include "tst_remoteoperations.moc"
