// The FTP client against real servers (pyftpdlib and pure-ftpd on
// 127.0.0.1): logging in, folder commands, listings, probes, names
// refused, and a server that stops answering, drops or hangs up.

#include "FtpClientTest.h"
#include "support/LogicTestEnv.h"

using namespace ftpclienttest;

// Each test starts its own server and logs in afresh, so one that kills or mutes its server leaves
// the others alone. A Recorder attached to the client keeps the state changes, the progress events
// and the log text; clearing it just before a step lets the checks speak of that step alone.
// Failures are compared by number: a reply code such as 550 when the server refused, an FtpError
// value when the client itself gave up.
class TestFtpClient : public QObject
{
    Q_OBJECT

private slots:
    void logInWithRightPassword()
    {
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        FtpTestServer server;
        QVERIFY(server.ok());
        FtpClient client;
        // Attached before the login, or the change to Connecting would be missed.
        Recorder rec(client);
        CALL(LogIn(client, server));
        QCOMPARE(client.state(), int(FtpState::Connected));
        // The whole list is compared, so a state reported twice would fail as well.
        QCOMPARE(rec.states, (QVector<int>{FtpState::Connecting, FtpState::Connected}));
        QCOMPARE(client.currentFolder(), QStringLiteral("/"));
        QVERIFY(client.restartSupported());
        QVERIFY(!client.busy());
        // Every reply reaches the log; the password never does.
        const QString log = rec.log();
        QVERIFY(log.contains(QLatin1String("USER user\r\n")));
        QVERIFY(log.contains(QLatin1String("PASS ****\r\n")));
        QVERIFY(log.contains(QLatin1String("230 ")));
        QVERIFY(!log.contains(QLatin1String("secret")));
        // The login's Done event comes last, after the replies it rests on.
        QVERIFY(rec.events.last().status == FtpStatus::Done && rec.events.last().operation == FtpOperation::Login);

        rec.clear();
        CALL(client.logOut());
        QCOMPARE(client.state(), int(FtpState::Closed));
        QCOMPARE(rec.states.last(), int(FtpState::Closed));
        // Commands and replies share one log in the order they happened, so this text also shows
        // that 221 was the answer to QUIT.
        QVERIFY(rec.log().contains(QLatin1String("QUIT\r\n221 ")));
        QCOMPARE(client.currentFolder(), QString());
        // After the logout a call fails on the client's side with NotConnected, not with a reply
        // code.
        QCOMPARE(ErrorOf([&] { client.list(); }), FtpError::NotConnected);
    }

    void logInWithWrongPassword()
    {
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        FtpTestServer server;
        QVERIFY(server.ok());
        FtpClient client;
        Recorder rec(client);
        client.setTimeout(15000);
        QString description;
        const long number = ErrorOf([&] {
            client.logIn(QStringLiteral("127.0.0.1"), QStringLiteral("user"), QStringLiteral("wrong-pw"), QString(),
                         server.port());
        }, &description);
        // The number is the server's own reply code, while the description is the client's wording
        // for it.
        QCOMPARE(number, 530L);
        QVERIFY(description.contains(QLatin1String("Authentication failed")));
        QCOMPARE(client.state(), int(FtpState::Closed));
        // Connected is never reported on the way: a refused login goes from Connecting straight to
        // Closed.
        QCOMPARE(rec.states, (QVector<int>{FtpState::Connecting, FtpState::Closed}));
        QVERIFY(rec.has(FtpOperation::Login, FtpStatus::Failed));
        QVERIFY(!rec.log().contains(QLatin1String("wrong-pw")));
        // The same object logs in afterwards.
        CALL(LogIn(client, server));
        QCOMPARE(client.state(), int(FtpState::Connected));
    }

    void logInWithAccount()
    {
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        FtpTestServer server;
        QVERIFY(server.ok());
        FtpClient client;
        Recorder rec(client);
        CALL(client.logIn(QStringLiteral("127.0.0.1"), QStringLiteral("acct"), QStringLiteral("secret"),
                     QStringLiteral("billing"), server.port()));
        QCOMPARE(client.state(), int(FtpState::Connected));
        // The server asks for the account with 332. The client then sends ACCT, which is masked in
        // the log like the password.
        QVERIFY(rec.log().contains(QLatin1String("332 ")));
        QVERIFY(rec.log().contains(QLatin1String("ACCT ****\r\n")));
        QVERIFY(!rec.log().contains(QLatin1String("billing")));
    }

    void connectionRefused()
    {
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        // Kept outside the block because the port is still needed once the server object is gone.
        int port = 0;
        {
            FtpTestServer server;
            QVERIFY(server.ok());
            port = server.port();
            server.kill();   // nothing listens there any more
        }
        FtpClient client;
        Recorder rec(client);
        client.setTimeout(15000);
        QCOMPARE(ErrorOf([&] {
                     client.logIn(QStringLiteral("127.0.0.1"), QStringLiteral("user"), QStringLiteral("secret"),
                                  QString(), port);
                 }),
                 FtpError::ConnectFailed);
        // A failed connection ends in Closed, not in Connecting, so the object is ready for
        // another login.
        QCOMPARE(client.state(), int(FtpState::Closed));
        QCOMPARE(rec.states.last(), int(FtpState::Closed));
        // Port 0 is refused as an argument, with another number than a connection that was tried
        // and failed.
        QCOMPARE(ErrorOf([&] { client.logIn(QStringLiteral("127.0.0.1"), QStringLiteral("u"), QString(), QString(), 0); }),
                 FtpError::InvalidArgument);
    }

    // Runs the folder and file commands on one connection and looks at the server's disk after
    // them. The steps build on each other: the folder made first is entered, filled, emptied and
    // removed at the end.
    void folderCommands()
    {
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        FtpTestServer server;
        QVERIFY(server.ok());
        FtpClient client;
        Recorder rec(client);
        CALL(LogIn(client, server));

        rec.clear();
        CALL(client.makeFolder(QStringLiteral("site")));
        QVERIFY(QFileInfo(server.path(QStringLiteral("site"))).isDir());
        QCOMPARE(rec.count(FtpOperation::MakeFolder, FtpStatus::Done), 1);
        // The final event carries the server's reply text, here the 257 that confirms a new
        // folder.
        QVERIFY(rec.events.last().text.startsWith(QLatin1String("257 ")));

        // An existing folder: code 25 fails with the server's reply, which says so.
        rec.clear();
        QCOMPARE(ErrorOf([&] { client.makeFolder(QStringLiteral("site")); }), 550L);
        QCOMPARE(rec.events.last().operation, int(FtpOperation::MakeFolder));
        QCOMPARE(rec.events.last().status, int(FtpStatus::Failed));
        QVERIFY(rec.events.last().text.toUpper().contains(QLatin1String("EXISTS")));
        QCOMPARE(rec.count(FtpOperation::MakeFolder, FtpStatus::Done), 0);

        rec.clear();
        CALL(client.setCurrentFolder(QStringLiteral("site")));
        QCOMPARE(client.currentFolder(), QStringLiteral("/site"));
        // The name goes out as it was given, and PWD follows to ask where that led. This is how
        // the relative "site" becomes the absolute "/site" in currentFolder().
        QCOMPARE(rec.log(), QStringLiteral("CWD site\r\n250 \"/site\" is the current directory.\r\n"
                                           "PWD\r\n257 \"/site\" is the current directory.\r\n"));
        QCOMPARE(rec.events.last().status, int(FtpStatus::Done));
        // A server doubles the quotes inside the quoted path of its 257 reply, so the client has
        // to undo that to get the real name back.
        CALL(client.makeFolder(QStringLiteral("with \"quotes\" and blanks")));
        CALL(client.setCurrentFolder(QStringLiteral("with \"quotes\" and blanks")));
        QCOMPARE(client.currentFolder(), QStringLiteral("/site/with \"quotes\" and blanks"));
        CALL(client.parentFolder());
        QCOMPARE(client.currentFolder(), QStringLiteral("/site"));

        // A folder that isn't there: the call fails, the folder stays.
        QCOMPARE(ErrorOf([&] { client.setCurrentFolder(QStringLiteral("missing")); }), 550L);
        QCOMPARE(client.currentFolder(), QStringLiteral("/site"));
        // A 550 refuses one command and does not end the session.
        QCOMPARE(client.state(), int(FtpState::Connected));
        CALL(client.parentFolder());
        QCOMPARE(client.currentFolder(), QStringLiteral("/"));

        QVERIFY(WriteFile(server.path(QStringLiteral("site/old.htm")), "x"));
        // Both names are paths relative to the current folder, which is "/" again after the last
        // parentFolder().
        CALL(client.rename(QStringLiteral("site/old.htm"), QStringLiteral("site/new.htm")));
        QVERIFY(!QFile::exists(server.path(QStringLiteral("site/old.htm"))));
        QVERIFY(QFile::exists(server.path(QStringLiteral("site/new.htm"))));
        QCOMPARE(ErrorOf([&] { client.rename(QStringLiteral("nothing"), QStringLiteral("b")); }), 550L);

        // An absolute path here and a relative one in the next call: both forms reach the same
        // file.
        CALL(client.deleteFile(QStringLiteral("/site/new.htm")));
        QVERIFY(!QFile::exists(server.path(QStringLiteral("site/new.htm"))));
        QCOMPARE(ErrorOf([&] { client.deleteFile(QStringLiteral("site/new.htm")); }), 550L);

        // The inner folder goes first, since a server removes only empty folders. The file in
        // "site" was renamed and deleted above for the same reason.
        CALL(client.removeFolder(QStringLiteral("site/with \"quotes\" and blanks")));
        CALL(client.removeFolder(QStringLiteral("site")));
        QVERIFY(!QFileInfo::exists(server.path(QStringLiteral("site"))));
        QCOMPARE(ErrorOf([&] { client.removeFolder(QStringLiteral("site")); }), 550L);
        QCOMPARE(client.state(), int(FtpState::Connected));
    }

    void listing()
    {
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        FtpTestServer server;
        QVERIFY(server.ok());
        // The size is chosen to be recognised later in the parsed entry.
        QVERIFY(WriteFile(server.path(QStringLiteral("index.htm")), QByteArray(1234, 'a')));
        QVERIFY(WriteFile(server.path(QStringLiteral("my page.htm")), "b"));
        QVERIFY(QDir(server.root()).mkdir(QStringLiteral("images")));
        // The link's target is relative, so it points to the index.htm beside it.
        QVERIFY(QFile::link(QStringLiteral("index.htm"), server.path(QStringLiteral("home"))));
        // Names a server may list but that must never reach a local path.
        QVERIFY(WriteFile(server.path(QStringLiteral("back\\slash")), "c"));
        // A control character in a name; together with the backslash above it makes two files that
        // must be missing from the entries.
        QVERIFY(WriteFile(server.path(QStringLiteral("bell\u0007")), "d"));

        FtpClient client;
        CALL(LogIn(client, server));
        CALL(client.setCurrentFolder(QStringLiteral("/")));
        CALL(client.list());
        const FtpListing &l = client.listing();
        QCOMPARE(l.style, int(FtpListingStyle::Unix));
        // The two names left out do not count as lines that failed to parse.
        QVERIFY(l.failedLines.isEmpty());
        QMap<QString, FtpEntry> byName;
        // The map sorts by name, so the check below does not depend on the order in which the
        // server lists.
        for (const FtpEntry &e : l.entries)
            byName.insert(e.name, e);
        // Four names out of six files on the server. The one with a blank is whole, and the link
        // appears as "home" without its target.
        QCOMPARE(byName.keys(), (QStringList{QStringLiteral("home"), QStringLiteral("images"),
                                             QStringLiteral("index.htm"), QStringLiteral("my page.htm")}));
        QCOMPARE(byName[QStringLiteral("index.htm")].size, qint64(1234));
        QCOMPARE(byName[QStringLiteral("index.htm")].type, QStringLiteral("-"));
        QCOMPARE(byName[QStringLiteral("images")].type, QStringLiteral("d"));
        QCOMPARE(byName[QStringLiteral("home")].type, QStringLiteral("l"));
        QVERIFY(!byName[QStringLiteral("index.htm")].date.isEmpty());
        QVERIFY(byName[QStringLiteral("index.htm")].permission > 0);

        // A listing that fails leaves nothing behind.
        server.mute();
        // Set just before the call that is meant to fail, so that the test waits 300 ms and not
        // the normal time-out.
        client.setTimeout(300);
        QVERIFY(ErrorOf([&] { client.list(); }) != 0);
        // The earlier call had filled four entries. They must not stay, or a caller could take the
        // old folder for the new one.
        QVERIFY(client.listing().entries.isEmpty());
    }

    void restartSupportProbe_data()
    {
        QTest::addColumn<QStringList>("serverOptions");
        QTest::addColumn<bool>("supported");
        // FEAT names REST STREAM, which settles the question without a trial.
        QTest::newRow("REST STREAM in FEAT") << QStringList() << true;
        // FEAT still answers but does not list REST.
        QTest::newRow("no REST") << QStringList{QStringLiteral("--disable"), QStringLiteral("REST")} << false;
        // Without FEAT the client has to try: a REST 0 that is accepted counts as support.
        QTest::newRow("no FEAT, REST 0 accepted") << QStringList{QStringLiteral("--disable"),
                                                                 QStringLiteral("FEAT")} << true;
        // Both ways fail, and the answer is no.
        QTest::newRow("neither") << QStringList{QStringLiteral("--disable"), QStringLiteral("FEAT,REST")} << false;
    }

    void restartSupportProbe()
    {
        QFETCH(QStringList, serverOptions);
        QFETCH(bool, supported);
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        FtpTestServer server(serverOptions);
        QVERIFY(server.ok());
        FtpClient client;
        CALL(LogIn(client, server));
        QCOMPARE(client.restartSupported(), supported);
        // Commands refused during the probe must not count as a failed login.
        QCOMPARE(client.state(), int(FtpState::Connected));
    }

    void transferTypeRefused()
    {
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        FtpTestServer server;
        QVERIFY(server.ok());
        QTemporaryDir local;
        QVERIFY(WriteFile(server.path(QStringLiteral("a.txt")), "abc"));
        FtpClient client;
        CALL(LogIn(client, server));
        // The setter takes 2, and the refusal comes from the server as 504 once a transfer needs
        // the type. The value 3 is outside the setter's range and is refused at once.
        client.setTransferType(2);
        QString description;
        QCOMPARE(ErrorOf([&] { client.getFile(QStringLiteral("a.txt"), local.filePath(QStringLiteral("a.txt"))); },
                         &description),
                 504L);
        // The type is settled before the local file is made, so the refusal leaves no empty file.
        QVERIFY(!QFile::exists(local.filePath(QStringLiteral("a.txt"))));
        QCOMPARE(ErrorOf([&] { client.setTransferType(3); }), FtpError::InvalidArgument);
        // Store modes have a gap: 0 and 2 are taken, 1 is not.
        QCOMPARE(ErrorOf([&] { client.setStoreMode(1); }), FtpError::InvalidArgument);
        client.setTransferType(1);
        // The same client works again once the type is one the server knows.
        CALL(client.getFile(QStringLiteral("a.txt"), local.filePath(QStringLiteral("a.txt"))));
        QCOMPARE(ReadFile(local.filePath(QStringLiteral("a.txt"))), QByteArray("abc"));
    }

    // Names or paths with a line break would smuggle a second command in.
    void lineBreaksRefused()
    {
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        FtpTestServer server;
        QVERIFY(server.ok());
        QTemporaryDir local;
        QVERIFY(WriteFile(server.path(QStringLiteral("keep.txt")), "keep"));
        QVERIFY(WriteFile(local.filePath(QStringLiteral("a.txt")), "a"));
        FtpClient client;
        Recorder rec(client);
        CALL(LogIn(client, server));
        rec.clear();
        // Sent as it is, "DELE x" would end at the line break, and "DELE keep.txt" would run as a
        // command of its own.
        const QString evil = QStringLiteral("x\r\nDELE keep.txt");
        const QString lf = QStringLiteral("x\nDELE keep.txt");
        // Covers both arguments of rename and the remote side of the transfers, with CR LF, a lone
        // LF and a lone CR, because each of these may end a line for some server.
        const QVector<std::function<void()>> calls = {
            [&] { client.makeFolder(evil); },
            [&] { client.removeFolder(lf); },
            [&] { client.deleteFile(evil); },
            [&] { client.rename(QStringLiteral("keep.txt"), evil); },
            [&] { client.rename(lf, QStringLiteral("b")); },
            [&] { client.setCurrentFolder(evil); },
            [&] { client.getFile(evil, local.filePath(QStringLiteral("b.txt"))); },
            [&] { client.putFile(lf, local.filePath(QStringLiteral("a.txt"))); },
            [&] { client.getFiles(evil + QStringLiteral("/*"), local.path()); },
            [&] { client.putFiles(local.path() + QStringLiteral("/*"), evil); },
            [&] { client.putFiles(local.path() + QStringLiteral("/*"), QStringLiteral("/x\rDELE keep.txt")); },
        };
        // The message gives the index of the call in the list, since the lambdas have no names.
        for (int i = 0; i < calls.size(); ++i)
            QVERIFY2(ErrorOf(calls[i]) == FtpError::InvalidArgument, qPrintable(QString::number(i)));
        // No event at all: the refusal comes before a command is sent, not after the server has
        // objected.
        QVERIFY2(rec.events.isEmpty(), qPrintable(rec.log()));
        QCOMPARE(ReadFile(server.path(QStringLiteral("keep.txt"))), QByteArray("keep"));

        // Login names and passwords go through the same check. A second object is used so that the
        // first one's session stays open.
        FtpClient other;
        for (const auto &[user, password] : {std::pair<QString, QString>{QStringLiteral("user\r\nDELE keep.txt"),
                                                                         QStringLiteral("secret")},
                                             std::pair<QString, QString>{QStringLiteral("user"),
                                                                         QStringLiteral("secret\nDELE keep.txt")}}) {
            QCOMPARE(ErrorOf([&] { other.logIn(QStringLiteral("127.0.0.1"), user, password, QString(), server.port()); }),
                     FtpError::InvalidArgument);
            // Still Closed: the arguments are checked before a connection is opened.
            QCOMPARE(other.state(), int(FtpState::Closed));
        }
        QCOMPARE(ReadFile(server.path(QStringLiteral("keep.txt"))), QByteArray("keep"));
        QCOMPARE(client.state(), int(FtpState::Connected));
    }

    void serverDropsWhileIdle_data()
    {
        QTest::addColumn<bool>("hangUp");
        QTest::newRow("killed") << false;
        QTest::newRow("idle connection ended (421, then it hangs up)") << true;
    }

    // Between calls too, a connection the server drops is reported, as
    // closed by the server; the client logs in again.
    void serverDropsWhileIdle()
    {
        QFETCH(bool, hangUp);
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        FtpTestServer server;
        QVERIFY(server.ok());
        FtpClient client;
        Recorder rec(client);
        CALL(LogIn(client, server));
        // The flag starts out false, so the true below comes from the drop.
        QVERIFY(!client.closedByServer());
        rec.clear();
        if (hangUp)
            server.hangUp();
        else
            server.kill();
        // No call is running, so the client can learn of the drop only from the event loop, which
        // this macro keeps turning while it waits.
        QTRY_COMPARE_WITH_TIMEOUT(client.state(), int(FtpState::Closed), 10000);
        // Reported exactly once, although both a 421 reply and the end of the connection may
        // announce it.
        QCOMPARE(rec.states, QVector<int>{FtpState::Closed});
        QVERIFY(client.closedByServer());
        QCOMPARE(ErrorOf([&] { client.list(); }), FtpError::NotConnected);
        // A killed server takes no new login, so the rest applies to the hang-up alone.
        if (!hangUp)
            return;
        CALL(LogIn(client, server));
        // A new login clears the flag; otherwise the check after close() would see the old drop.
        QVERIFY(!client.closedByServer());
        CALL(client.list());
        // Our own close is no closing by the server.
        client.close();
        QCOMPARE(client.state(), int(FtpState::Closed));
        QVERIFY(!client.closedByServer());
    }

    // The server answers a command and hangs up: the call fails with its
    // reply, and the state goes to closed at once, not at the next call.
    void serverHangsUpInACall()
    {
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        FtpTestServer server;
        QVERIFY(server.ok());
        QVERIFY(WriteFile(server.path(QStringLiteral("a.txt")), "a"));
        FtpClient client;
        Recorder rec(client);
        CALL(LogIn(client, server));
        // Arms the server: the next command gets 421 and the connection ends.
        server.drop();
        rec.clear();
        QCOMPARE(ErrorOf([&] { client.deleteFile(QStringLiteral("a.txt")); }), 421L);
        // The command was answered but not carried out.
        QVERIFY(QFile::exists(server.path(QStringLiteral("a.txt"))));
        // Checked right after the call, without running the event loop in between.
        QCOMPARE(client.state(), int(FtpState::Closed));
        QCOMPARE(rec.states, QVector<int>{FtpState::Closed});
        QVERIFY(rec.has(FtpOperation::DeleteFile, FtpStatus::Failed));
        QCOMPARE(rec.count(FtpOperation::DeleteFile, FtpStatus::Done), 0);
        QVERIFY(!client.busy());
        // The object logs in again.
        CALL(LogIn(client, server));
        // The same command as before now succeeds, so the first failure left nothing behind in the
        // client.
        CALL(client.deleteFile(QStringLiteral("a.txt")));
        QVERIFY(!QFile::exists(server.path(QStringLiteral("a.txt"))));
    }

    // The time-out counts while a reply is awaited, not while the
    // connection is idle between calls.
    void idleLongerThanTheTimeOut()
    {
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        FtpTestServer server;
        QVERIFY(server.ok());
        FtpClient client;
        CALL(LogIn(client, server));
        // Set after the login, which keeps its longer time-out. The wait below is more than twice
        // this value, so a timer left running would have fired.
        client.setTimeout(300);
        QTest::qWait(700);
        CALL(client.list());
        CALL(client.setCurrentFolder(QStringLiteral("/")));
        QCOMPARE(client.state(), int(FtpState::Connected));
        QVERIFY(!client.closedByServer());
    }

    // The rows differ in how the client can find out. With MLST the server can be asked about one
    // name; without it the client has to read a listing, and the sibling matters.
    void probe_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<bool>("checkSibling");
        for (const char *kind : {"pyftpdlib", "pure-ftpd"})
            QTest::newRow(kind) << QString::fromLatin1(kind) << QStringList() << true;
        QTest::newRow("pyftpdlib without MLST") << QStringLiteral("pyftpdlib")
                                                << QStringList{QStringLiteral("--disable"), QStringLiteral("MLST")} << true;
        // With no sibling given, a name that the listing lacks is still reported as absent.
        QTest::newRow("pyftpdlib without MLST, no sibling")
            << QStringLiteral("pyftpdlib") << QStringList{QStringLiteral("--disable"), QStringLiteral("MLST")} << false;
    }

    // Hidden entries count: pure-ftpd leaves dot-files out of a plain LIST.
    void probe()
    {
        QFETCH(QString, server);
        QFETCH(QStringList, options);
        QFETCH(bool, checkSibling);
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        AnyServer s(server, 0, options);
        START_SERVER(s);
        QVERIFY(WriteFile(s.path(QStringLiteral("site/a.htm")), "12345"));
        QVERIFY(WriteFile(s.path(QStringLiteral("site/.htaccess")), "deny"));
        QVERIFY(QDir().mkpath(s.path(QStringLiteral("site/images"))));
        s.shareFiles();
        FtpClient client;
        CALL(LogIn(client, s));
        // The sibling is a file known to be in the folder. If a listing shows it, the listing can
        // be believed when another name is missing; an empty string asks for no such check.
        const QString sibling = checkSibling ? QStringLiteral("a.htm") : QString();
        struct Case {
            const char *name;
            FtpProbe::Presence presence;
            bool folder;
            qint64 size;   // -1: not checked
        };
        const Case cases[] = {{"a.htm", FtpProbe::Present, false, 5},
                              {".htaccess", FtpProbe::Present, false, 4},
                              {"images", FtpProbe::Present, true, -1},
                              {"missing.htm", FtpProbe::Absent, false, -1}};
        for (const Case &c : cases) {
            FtpProbe p;
            CALL(p = client.probe(QStringLiteral("/site"), QString::fromLatin1(c.name), sibling));
            // The case's name is the message, because all four run under the same data row.
            QVERIFY2(p.presence == c.presence, c.name);
            // For an absent entry only the presence is checked; folder and size are compared when
            // there is something to describe.
            if (c.presence == FtpProbe::Present) {
                QVERIFY2(p.folder == c.folder, c.name);
                if (c.size >= 0)
                    QVERIFY2(p.size == c.size, c.name);
            }
            // The probe looks into /site, yet the current folder must be the same afterwards.
            QCOMPARE(client.currentFolder(), QStringLiteral("/"));
        }
        // A sibling the listing does not show: the listing settles nothing.
        if (options.contains(QStringLiteral("MLST"))) {
            // Only for servers without MLST, where the answer rests on a listing. "other.htm" was
            // never made, so neither "missing.htm" nor its absence can be confirmed.
            FtpProbe p;
            CALL(p = client.probe(QStringLiteral("/site"), QStringLiteral("missing.htm"), QStringLiteral("other.htm")));
            QCOMPARE(int(p.presence), int(FtpProbe::Unknown));
        }
        QCOMPARE(client.state(), int(FtpState::Connected));
    }

    void timeOutWhenTheServerStopsAnswering()
    {
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        FtpTestServer server;
        QVERIFY(server.ok());
        FtpClient client;
        Recorder rec(client);
        CALL(LogIn(client, server));
        // Shortened after the login, so only the muted server runs into it.
        client.setTimeout(400);
        server.mute();
        rec.clear();
        QString description;
        QCOMPARE(ErrorOf([&] { client.setCurrentFolder(QStringLiteral("/")); }, &description), FtpError::Timeout);
        QVERIFY(!description.isEmpty());
        // A time-out closes the connection. If it stayed open, a late reply could be taken for the
        // answer to the next command.
        QCOMPARE(client.state(), int(FtpState::Closed));
        // One change to Closed and nothing else, since the record was cleared after the login.
        QCOMPARE(rec.states, QVector<int>{FtpState::Closed});
        QVERIFY(rec.has(FtpOperation::ChangeFolder, FtpStatus::Failed));
        QVERIFY(!client.busy());
    }
};

// The client needs an event loop for its sockets and timers but no window, hence an application
// object without the GUI.
QTEST_GUILESS_MAIN(TestFtpClient)
#include "tst_ftpclient.moc"
