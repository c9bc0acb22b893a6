// The FTP client against real servers (pyftpdlib and pure-ftpd on
// 127.0.0.1): transfers both ways (types, modes, resume, folder
// copies), and their end by abort, close, deletion or a server that goes.

#include "FtpClientTest.h"
#include "support/LogicTestEnv.h"

using namespace ftpclienttest;

// The tests compare whole files on both sides, then the events and the log. Those that break into
// a transfer slow the server down and act from a progress event once bytes have moved, or from a
// timer, so that the call is surely under way. A flag in each handler makes it act once and is
// checked afterwards: without that check, a transfer that ended too early would pass unnoticed.
class TestFtpClientTransfers : public QObject
{
    Q_OBJECT

private slots:
    void transfers_data()
    {
        QTest::addColumn<bool>("passive");
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("serverOptions");
        QTest::addColumn<QString>("dataCommand");
        QTest::addColumn<int>("size");   // bytes in binary, lines in ASCII
        // 307207 bytes: not a multiple of a usual buffer size, so the last block is a partial one.
        const int bytes = 300 * 1024 + 7;
        const int lines = 3000;
        // The fourth value is the command that the log must show for the data connection.
        QTest::newRow("passive binary") << true << 1 << QStringList() << "EPSV" << bytes;
        QTest::newRow("passive ascii") << true << 0 << QStringList() << "EPSV" << lines;
        // In active mode the client offers its own address; the port that follows changes from run
        // to run, so the expected text stops before it.
        QTest::newRow("active binary") << false << 1 << QStringList() << "EPRT |1|127.0.0.1|" << bytes;
        QTest::newRow("active ascii") << false << 0 << QStringList() << "EPRT |1|127.0.0.1|" << lines;
        // The server refuses EPSV, and the client has to fall back to PASV by itself.
        QTest::newRow("passive without EPSV")
            << true << 1 << QStringList{QStringLiteral("--disable"), QStringLiteral("EPSV")} << "PASV" << bytes;
        // The same fall-back in active mode, from EPRT to PORT, which writes the address with
        // commas.
        QTest::newRow("active without EPRT")
            << false << 1 << QStringList{QStringLiteral("--disable"), QStringLiteral("EPRT")} << "PORT 127,0,0,1,"
            << bytes;
        // Several times what a data socket buffers for us, so that it fills and resumes.
        QTest::newRow("passive binary, many buffers") << true << 1 << QStringList() << "EPSV" << 5 * 1024 * 1024 + 7;
        QTest::newRow("active ascii, many buffers") << false << 0 << QStringList() << "EPRT |1|127.0.0.1|" << 50000;
    }

    void transfers()
    {
        QFETCH(bool, passive);
        QFETCH(int, type);
        QFETCH(QStringList, serverOptions);
        QFETCH(QString, dataCommand);
        QFETCH(int, size);
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        FtpTestServer server(serverOptions);
        QVERIFY(server.ok());
        QTemporaryDir local;
        // Text for ASCII, since line ends may be changed on the way; in binary any byte has to
        // come through. The seed makes the random data the same in each run.
        const QByteArray data = type == 0 ? TextBytes(size) : RandomBytes(size, 42);
        QVERIFY(WriteFile(local.filePath(QStringLiteral("up.bin")), data));

        FtpClient client;
        Recorder rec(client);
        CALL(LogIn(client, server));
        client.setPassive(passive);
        client.setTransferType(type);

        CALL(client.putFile(QStringLiteral("/copy.bin"), local.filePath(QStringLiteral("up.bin")), 0));
        // Holds in ASCII as well: the line ends are converted for the way and back again on the
        // server.
        QCOMPARE(ReadFile(server.path(QStringLiteral("copy.bin"))), data);
        QCOMPARE(rec.events.last().operation, int(FtpOperation::PutFile));
        QCOMPARE(rec.events.last().status, int(FtpStatus::Done));
        // An upload counts the bytes of the local file, in ASCII too, whatever the line ends add
        // on the way.
        QCOMPARE(rec.events.last().bytes, qint64(data.size()));
        QVERIFY(rec.log().contains(type == 0 ? QLatin1String("TYPE A\r\n") : QLatin1String("TYPE I\r\n")));
        // Shows the way the data went. The file alone would look the same if the client had used
        // another command.
        QVERIFY2(rec.log().contains(dataCommand), qPrintable(rec.log()));

        rec.clear();
        CALL(client.getFile(QStringLiteral("/copy.bin"), local.filePath(QStringLiteral("down.bin"))));
        QCOMPARE(ReadFile(local.filePath(QStringLiteral("down.bin"))), data);
        QCOMPARE(rec.count(FtpOperation::GetFile, FtpStatus::Done), 1);
        QVERIFY(rec.events.last().text.startsWith(QLatin1String("226 ")));
        // Byte counts grow and stop at the transfer's size.
        qint64 previous = 0;
        // Includes the events without data, which therefore must not fall back to a lower count.
        for (const Event &e : rec.events) {
            QVERIFY(e.bytes >= previous);
            previous = e.bytes;
        }
        // Only in binary is the download's count sure to equal the file's size, because ASCII may
        // send longer line ends than the file holds.
        if (type == 1)
            QCOMPARE(previous, qint64(data.size()));

        // An empty file is a file.
        QVERIFY(WriteFile(server.path(QStringLiteral("empty.txt")), QByteArray()));
        // No byte arrives here, so making the local file must not depend on the first block of
        // data.
        CALL(client.getFile(QStringLiteral("empty.txt"), local.filePath(QStringLiteral("empty.txt"))));
        QVERIFY(QFileInfo(local.filePath(QStringLiteral("empty.txt"))).isFile());
        QCOMPARE(QFileInfo(local.filePath(QStringLiteral("empty.txt"))).size(), qint64(0));

        // A file the server doesn't have: no local file appears.
        QCOMPARE(ErrorOf([&] { client.getFile(QStringLiteral("nope.bin"),
                                              local.filePath(QStringLiteral("nope.bin"))); }), 550L);
        QVERIFY(!QFile::exists(local.filePath(QStringLiteral("nope.bin"))));
        // The refused download leaves the connection usable.
        QCOMPARE(client.state(), int(FtpState::Connected));
    }

    void resume_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("serverOptions");
        QTest::addColumn<QString>("uploadCommand");
        // The third value is the command that carries the rest of the file.
        QTest::newRow("REST and STOR") << "pyftpdlib" << QStringList() << "STOR /big.bin";
        // Without REST an upload can still go on, since APPE adds to what the server already
        // holds.
        QTest::newRow("server without REST: APPE") << "pyftpdlib" << QStringList{QStringLiteral("--disable"),
                                                                                 QStringLiteral("REST")}
                                                   << "APPE /big.bin";
        QTest::newRow("pure-ftpd: REST and STOR") << "pure-ftpd" << QStringList() << "STOR /big.bin";
    }

    void resume()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, serverOptions);
        QFETCH(QString, uploadCommand);
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        AnyServer server(kind, 0, serverOptions);
        START_SERVER(server);
        QTemporaryDir local;
        const QByteArray data = RandomBytes(200 * 1024 + 13, 7);
        // 102401 of 204813 bytes. The odd offset shows that resuming needs no round position.
        const qint64 half = 100 * 1024 + 1;

        FtpClient client;
        Recorder rec(client);
        CALL(LogIn(client, server));
        // In this table the rows with options are the ones that switch REST off, so empty options
        // stand for support. The same test chooses the path further down.
        QCOMPARE(client.restartSupported(), serverOptions.isEmpty());

        // Upload: the server holds the first half.
        QVERIFY(WriteFile(local.filePath(QStringLiteral("big.bin")), data));
        QVERIFY(WriteFile(server.path(QStringLiteral("big.bin")), data.left(half)));
        server.shareFiles();
        // Mode 2 lets the upload go on at the offset given; the server's file was cut to exactly
        // that length.
        client.setStoreMode(2);
        CALL(client.putFile(QStringLiteral("/big.bin"), local.filePath(QStringLiteral("big.bin")), half));
        QCOMPARE(ReadFile(server.path(QStringLiteral("big.bin"))), data);
        QVERIFY2(rec.log().contains(uploadCommand), qPrintable(rec.log()));
        // The count covers this call alone: 204813 - 102401 = 102412 bytes, not the size of the
        // whole file.
        QCOMPARE(rec.events.last().bytes, qint64(data.size()) - half);

        // Store mode 0 overwrites whatever the offset says.
        QVERIFY(WriteFile(server.path(QStringLiteral("big.bin")), "garbage that is longer than nothing"));
        server.shareFiles();
        client.setStoreMode(0);
        CALL(client.putFile(QStringLiteral("/big.bin"), local.filePath(QStringLiteral("big.bin")), half));
        QCOMPARE(ReadFile(server.path(QStringLiteral("big.bin"))), data);

        if (!serverOptions.isEmpty()) {
            // Downloads cannot resume without REST.
            QVERIFY(WriteFile(local.filePath(QStringLiteral("half.bin")), data.left(half)));
            // The call fails with 500 instead of fetching the file from its start, which would put
            // the wrong bytes behind the half already there.
            QCOMPARE(ErrorOf([&] { client.getFile(QStringLiteral("big.bin"),
                                                  local.filePath(QStringLiteral("half.bin")), half); }),
                     500L);
            // The half stays as it was, so a caller can still use it or begin anew.
            QCOMPARE(ReadFile(local.filePath(QStringLiteral("half.bin"))), data.left(half));
            // The download part below needs REST.
            return;
        }

        // Download: the local file holds the first half (and a torn tail).
        rec.clear();
        // Four bytes more than the offset. The offset decides where writing goes on, not the
        // length of the local file, so "torn" must not survive.
        QVERIFY(WriteFile(local.filePath(QStringLiteral("half.bin")), data.left(half) + "torn"));
        CALL(client.getFile(QStringLiteral("big.bin"), local.filePath(QStringLiteral("half.bin")), half));
        QCOMPARE(ReadFile(local.filePath(QStringLiteral("half.bin"))), data);
        // REST carries the offset, and its 350 reply has to come before the transfer command.
        QVERIFY(rec.log().contains(QStringLiteral("REST %1\r\n350 ").arg(half)));
        QCOMPARE(rec.events.last().bytes, qint64(data.size()) - half);

        // A missing source, or an offset beyond the local file, is refused
        // before anything is sent.
        rec.clear();
        QCOMPARE(ErrorOf([&] { client.putFile(QStringLiteral("x.bin"), local.filePath(QStringLiteral("none.bin"))); }),
                 FtpError::LocalFile);
        // No event means that the local file was checked before the server was asked for anything.
        QVERIFY(rec.events.isEmpty());
        QVERIFY(WriteFile(local.filePath(QStringLiteral("short.bin")), "abc"));
        rec.clear();
        // The file has 3 bytes and the offset is 10; going on there would leave a gap of 7 bytes
        // that nobody wrote.
        QCOMPARE(ErrorOf([&] {
                     client.getFile(QStringLiteral("big.bin"), local.filePath(QStringLiteral("short.bin")), 10);
                 }),
                 FtpError::LocalFile);
        QVERIFY(rec.events.isEmpty());
    }

    // Copies a small tree up and down again and compares file by file. The tree holds what is
    // easily lost: a blank in the folder's name, a dot-file, a folder two levels down and an empty
    // folder.
    void folderCopies()
    {
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        FtpTestServer server;
        QVERIFY(server.ok());
        QTemporaryDir local;
        const QString site = local.filePath(QStringLiteral("my site"));
        QVERIFY(WriteFile(site + QStringLiteral("/index.htm"), TextBytes(10)));
        QVERIFY(WriteFile(site + QStringLiteral("/.htaccess"), "deny"));
        QVERIFY(WriteFile(site + QStringLiteral("/images/logo.gif"), RandomBytes(5000, 1)));
        QVERIFY(WriteFile(site + QStringLiteral("/images/small/a.jpg"), RandomBytes(10, 2)));
        // Made last, because mkdir() needs the parent folder, which the files written above have
        // brought into being.
        QVERIFY(QDir(site).mkdir(QStringLiteral("empty")));

        FtpClient client;
        Recorder rec(client);
        CALL(LogIn(client, server));
        CALL(client.makeFolder(QStringLiteral("/pub site")));
        rec.clear();
        // The local mask is quoted because of its blank and uses a backslash before the star, so
        // that separator has to work beside "/".
        CALL(client.putFiles(QLatin1Char('"') + site + QStringLiteral("\\*\""), QStringLiteral("/pub site")));
        for (const QString &rel : {QStringLiteral("index.htm"), QStringLiteral(".htaccess"),
                                   QStringLiteral("images/logo.gif"), QStringLiteral("images/small/a.jpg")})
            QCOMPARE(ReadFile(server.path(QStringLiteral("pub site/") + rel)),
                     ReadFile(site + QStringLiteral("/") + rel));
        // No file leads to this folder, so it must be made for its own sake.
        QVERIFY(QFileInfo(server.path(QStringLiteral("pub site/empty"))).isDir());
        // Every file's reply reaches the log.
        QCOMPARE(rec.log().count(QLatin1String("226 Transfer complete.")), 4);
        QVERIFY(rec.events.last().text.startsWith(QLatin1String("226 ")));
        QVERIFY(rec.has(FtpOperation::PutFiles, FtpStatus::Running));
        // The whole copy ends with a single Done event, not with one for each file.
        QCOMPARE(rec.count(FtpOperation::PutFiles, FtpStatus::Done), 1);
        QCOMPARE(rec.events.last().operation, int(FtpOperation::PutFiles));

        // And back, into another folder.
        const QString back = local.filePath(QStringLiteral("back"));
        // The target folder has to exist before the call; a missing one is refused, as checked
        // below.
        QVERIFY(QDir().mkpath(back));
        rec.clear();
        CALL(client.getFiles(QStringLiteral("\"/pub site/*\""), back));
        for (const QString &rel : {QStringLiteral("index.htm"), QStringLiteral(".htaccess"),
                                   QStringLiteral("images/logo.gif"), QStringLiteral("images/small/a.jpg")})
            QCOMPARE(ReadFile(back + QStringLiteral("/") + rel), ReadFile(site + QStringLiteral("/") + rel));
        QVERIFY(QFileInfo(back + QStringLiteral("/empty")).isDir());
        QCOMPARE(rec.count(FtpOperation::GetFiles, FtpStatus::Done), 1);
        // 4 listings and 4 files, each ended by its own reply.
        QCOMPARE(rec.log().count(QLatin1String("226 Transfer complete.")), 8);
        // The server's current folder is where it was.
        QCOMPARE(client.currentFolder(), QStringLiteral("/"));

        // A mask without quotes keeps its blanks: the folder whose name
        // ends with one, not its twin.
        QVERIFY(WriteFile(server.path(QStringLiteral("twin/t.txt")), "twin"));
        // The name ends with a blank. Its twin without the blank holds another file, so the wrong
        // folder would show at once.
        QVERIFY(WriteFile(server.path(QStringLiteral("twin /own.txt")), "own"));
        const QString own = local.filePath(QStringLiteral("own"));
        QVERIFY(QDir().mkpath(own));
        // This mask has no star: it names the folder, and its content lands directly in the local
        // one.
        CALL(client.getFiles(QStringLiteral("/twin "), own));
        QCOMPARE(QDir(own).entryList(QDir::Files), QStringList{QStringLiteral("own.txt")});

        // A missing local folder or remote folder fails.
        QCOMPARE(ErrorOf([&] { client.getFiles(QStringLiteral("/pub site/*"),
                                               local.filePath(QStringLiteral("none"))); }),
                 FtpError::LocalFile);
        QCOMPARE(ErrorOf([&] { client.getFiles(QStringLiteral("/missing/*"), back); }), 550L);
        // putFiles() makes the folders below the target but not the target itself, which has to be
        // on the server already.
        QCOMPARE(ErrorOf([&] { client.putFiles(site + QStringLiteral("/*"), QStringLiteral("/missing")); }), 550L);
        QCOMPARE(client.currentFolder(), QStringLiteral("/"));
        QCOMPARE(client.state(), int(FtpState::Connected));
    }

    // A call made from an event of a running call fails at once and sends
    // nothing; the running call goes on.
    void busyCallFailsAtOnce()
    {
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        // Slowed down so that the file of 512000 bytes is still on its way when the handler runs.
        FtpTestServer server({QStringLiteral("--rate"), QStringLiteral("400000")});
        QVERIFY(server.ok());
        QTemporaryDir local;
        const QByteArray data = RandomBytes(500 * 1024, 3);
        QVERIFY(WriteFile(server.path(QStringLiteral("f.bin")), data));
        FtpClient client;
        Recorder rec(client);
        CALL(LogIn(client, server));
        // Collects the error numbers of the calls made inside the handler and, being filled, also
        // keeps the handler from running twice.
        QVector<long> refused;
        QObject::connect(&client, &FtpClient::progress, &client, [&](int op, int status, const QString &, qint64 bytes) {
            if (op != FtpOperation::GetFile || status != FtpStatus::Running || bytes == 0 || !refused.isEmpty())
                return;
            // A failure here leaves only the handler, but the test is still marked as failed.
            QVERIFY(client.busy());
            refused << ErrorOf([&] { client.list(); });
            refused << ErrorOf([&] { client.setCurrentFolder(QStringLiteral("/")); });
            // Logging in again is refused as well, so a running transfer cannot lose its
            // connection this way.
            refused << ErrorOf([&] { client.logIn(QStringLiteral("127.0.0.1"), QStringLiteral("user"),
                                                  QStringLiteral("secret"), QString(), server.port()); });
            refused << ErrorOf([&] { client.getFile(QStringLiteral("f.bin"),
                                                    local.filePath(QStringLiteral("g.bin"))); });
        });
        CALL(client.getFile(QStringLiteral("f.bin"), local.filePath(QStringLiteral("f.bin"))));
        QCOMPARE(refused, (QVector<long>{FtpError::Busy, FtpError::Busy, FtpError::Busy, FtpError::Busy}));
        QCOMPARE(ReadFile(local.filePath(QStringLiteral("f.bin"))), data);
        // The refused download made no local file either.
        QVERIFY(!QFile::exists(local.filePath(QStringLiteral("g.bin"))));
        // A refused call must not report that it runs.
        QVERIFY(!rec.has(FtpOperation::List, FtpStatus::Running));
        QVERIFY(!rec.has(FtpOperation::ChangeFolder, FtpStatus::Running));
        QCOMPARE(client.state(), int(FtpState::Connected));
        // The refused calls must not disturb the busy state: it ends with the outer call.
        QVERIFY(!client.busy());
    }

    // Servers differ after an ABOR: pyftpdlib answers 426 then 226; pure-ftpd
    // answers too, but drops anything sent behind the ABOR in the same write.
    void abortTransfer_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("upload");
        QTest::addColumn<bool>("passive");
        QTest::addColumn<int>("when");   // 0 first bytes, 1 first "1xx" reply, 2 from a timer of the event loop
        for (const QString &kind : {QStringLiteral("pyftpdlib"), QStringLiteral("pure-ftpd")}) {
            const QByteArray k = kind.toLatin1();
            // The last value says when to abort; see the column above.
            QTest::newRow(k + ": download passive") << kind << false << true << 0;
            QTest::newRow(k + ": download active") << kind << false << false << 0;
            QTest::newRow(k + ": upload passive") << kind << true << true << 0;
            QTest::newRow(k + ": upload active") << kind << true << false << 0;
            QTest::newRow(k + ": upload at its first reply") << kind << true << true << 1;
            QTest::newRow(k + ": download, Abort pressed while waiting") << kind << false << true << 2;
        }
        // Active mode at the first reply: the abort comes when the data connection may have just
        // opened or be about to.
        QTest::newRow("pyftpdlib: download at its first reply") << "pyftpdlib" << false << false << 1;
    }

    void abortTransfer()
    {
        QFETCH(QString, kind);
        QFETCH(bool, upload);
        QFETCH(bool, passive);
        QFETCH(int, when);
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        // The second argument slows the server down. 4 MiB at 100000 bytes a second take about 42
        // seconds, so the abort falls in the middle.
        AnyServer server(kind, 100000);
        START_SERVER(server);
        QTemporaryDir local;
        const QByteArray data = RandomBytes(4 * 1024 * 1024, 9);
        QVERIFY(WriteFile(upload ? local.filePath(QStringLiteral("big.bin")) : server.path(QStringLiteral("big.bin")),
                          data));
        QVERIFY(WriteFile(server.path(QStringLiteral("small.txt")), "small"));
        server.shareFiles();
        FtpClient client;
        Recorder rec(client);
        CALL(LogIn(client, server));
        client.setPassive(passive);
        const int op = upload ? FtpOperation::PutFile : FtpOperation::GetFile;
        bool asked = false;
        QObject::connect(&client, &FtpClient::progress, &client,
                         [&](int o, int status, const QString &text, qint64 bytes) {
                             // With 1 the trigger is a preliminary reply such as 150, which can
                             // come before any data; with 0 it is the first data counted.
                             const bool now = when == 1 ? text.startsWith(QLatin1Char('1')) : bytes > 0;
                             // Aborts once only, since further progress events may follow while
                             // the abort is being answered.
                             if (when != 2 && o == op && status == FtpStatus::Running && now && !asked) {
                                 asked = true;
                                 client.abort();
                             }
                         });
        // The call keeps the event loop running, so a button (here a timer)
        // can act in the middle of it.
        if (when == 2)
            QTimer::singleShot(200, &client, [&] {
                // Records whether the call was still running. If it had already ended, the check
                // below fails instead of passing for no reason.
                asked = client.busy();
                client.abort();
            });
        const long number = ErrorOf([&] {
            if (upload)
                client.putFile(QStringLiteral("big.bin"), local.filePath(QStringLiteral("big.bin")), 0);
            else
                client.getFile(QStringLiteral("big.bin"), local.filePath(QStringLiteral("big.bin")));
        });
        QVERIFY(asked);
        // The client's own number, not the 426 that a server may send for the broken transfer.
        QCOMPARE(number, FtpError::Aborted);
        QCOMPARE(rec.count(op, FtpStatus::Done), 0);
        // One failure, however many replies the server gives to the ABOR.
        QCOMPARE(rec.count(op, FtpStatus::Failed), 1);
        QVERIFY(rec.log().contains(QLatin1String("ABOR\r\n")));
        QVERIFY(!client.busy());
        // An abort ends the transfer but keeps the session.
        QCOMPARE(client.state(), int(FtpState::Connected));
        const QString partial =
            upload ? server.path(QStringLiteral("big.bin")) : local.filePath(QStringLiteral("big.bin"));
        // The partial file stays where it is. If none was made yet, its size reads as 0 and the
        // check holds too.
        QVERIFY(QFileInfo(partial).size() < data.size());

        // The connection is still in step: the next calls get their own replies.
        CALL(client.list());
        // A reply left over from the abort would be read as the answer to this listing and move
        // the later ones by one.
        QVERIFY(!client.listing().entries.isEmpty());
        CALL(client.getFile(QStringLiteral("small.txt"), local.filePath(QStringLiteral("small.txt"))));
        QCOMPARE(ReadFile(local.filePath(QStringLiteral("small.txt"))), QByteArray("small"));
        CALL(client.setCurrentFolder(QStringLiteral("/")));
        QCOMPARE(client.currentFolder(), QStringLiteral("/"));
        // Abort with nothing running does nothing.
        client.abort();
        // Shows that the idle abort sent nothing whose reply could get in the way.
        CALL(client.parentFolder());
        QCOMPARE(client.state(), int(FtpState::Connected));
    }

    // Close from inside one of the client's own events: the call fails, the
    // state goes to closed, and the object logs in again.
    void closeFromInsideAnEvent()
    {
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        // 2 MiB at this rate take about ten seconds, so the close comes long before the end.
        FtpTestServer server({QStringLiteral("--rate"), QStringLiteral("200000")});
        QVERIFY(server.ok());
        QTemporaryDir local;
        QVERIFY(WriteFile(server.path(QStringLiteral("big.bin")), RandomBytes(2 * 1024 * 1024, 5)));
        QVERIFY(WriteFile(server.path(QStringLiteral("small.txt")), "small"));
        FtpClient client;
        Recorder rec(client);
        CALL(LogIn(client, server));
        bool closed = false;
        // The connection is kept so that it can be taken off before the next part of the test.
        auto closer = QObject::connect(&client, &FtpClient::progress, &client,
                                       [&](int op, int status, const QString &, qint64 bytes) {
                                           if (op == FtpOperation::GetFile && status == FtpStatus::Running && bytes > 0
                                               && !closed) {
                                               // Set before close(), because closing may raise
                                               // further events that come back here.
                                               closed = true;
                                               client.close();
                                           }
                                       });
        rec.clear();
        // The error says that the client closed, which keeps it apart from a lost connection.
        QCOMPARE(ErrorOf([&] { client.getFile(QStringLiteral("big.bin"), local.filePath(QStringLiteral("big.bin"))); }),
                 FtpError::Closed);
        QVERIFY(closed);
        QCOMPARE(client.state(), int(FtpState::Closed));
        QCOMPARE(rec.states, QVector<int>{FtpState::Closed});
        QCOMPARE(rec.count(FtpOperation::GetFile, FtpStatus::Done), 0);
        QObject::disconnect(closer);

        // Close from the state event of a login.
        auto again = QObject::connect(&client, &FtpClient::stateChanged, &client, [&] {
            if (client.state() == FtpState::Connected)
                client.close();
        });
        // The server accepted the login, yet the call must fail: its caller would otherwise go on
        // with a closed client.
        QCOMPARE(ErrorOf([&] { LogIn(client, server); }), FtpError::Closed);
        QCOMPARE(client.state(), int(FtpState::Closed));
        // Left in place, this handler would close the next login too.
        QObject::disconnect(again);

        CALL(LogIn(client, server));
        CALL(client.getFile(QStringLiteral("small.txt"), local.filePath(QStringLiteral("small.txt"))));
        QCOMPARE(ReadFile(local.filePath(QStringLiteral("small.txt"))), QByteArray("small"));
    }

    // deleteLater() from inside a call (a window closing during a transfer):
    // the call ends as if closed, and the object goes once the call is over.
    void deleteLaterDuringACall_data()
    {
        QTest::addColumn<bool>("fromTimer");
        QTest::newRow("from its progress event") << false;
        QTest::newRow("from a timer of the event loop") << true;
    }

    void deleteLaterDuringACall()
    {
        QFETCH(bool, fromTimer);
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        FtpTestServer server({QStringLiteral("--rate"), QStringLiteral("200000")});
        QVERIFY(server.ok());
        QTemporaryDir local;
        QVERIFY(WriteFile(server.path(QStringLiteral("big.bin")), RandomBytes(2 * 1024 * 1024, 6)));
        // The pointer turns null when the object is destroyed, which lets the test see the moment.
        // Nothing else owns the object; deleteLater() is what ends it.
        QPointer<FtpClient> client = new FtpClient;
        CALL(LogIn(*client, server));
        bool asked = false;
        QObject::connect(client, &FtpClient::progress, client, [&](int op, int status, const QString &, qint64 bytes) {
            if (!fromTimer && op == FtpOperation::GetFile && status == FtpStatus::Running && bytes > 0 && !asked) {
                asked = true;
                client->deleteLater();
            }
        });
        // The call runs the event loop while it waits, so this timer can fire in the middle of the
        // download.
        if (fromTimer)
            QTimer::singleShot(200, client, [&] {
                // Shows that the deletion was asked for during the call and not after it.
                asked = client->busy();
                client->deleteLater();
            });
        const long number = ErrorOf([&] { client->getFile(QStringLiteral("big.bin"),
                                                          local.filePath(QStringLiteral("big.bin"))); });
        QVERIFY(asked);
        QCOMPARE(number, FtpError::Closed);
        // The object must outlive the call that runs in it: its members are still in use until
        // getFile() has returned.
        QVERIFY(!client.isNull());
        QCOMPARE(client->state(), int(FtpState::Closed));
        QVERIFY(!client->busy());
        // The deletion needs the event loop, which this macro runs until the pointer is null.
        QTRY_VERIFY(client.isNull());
    }

    // A window that a handler opens in the middle of a transfer runs an
    // event loop of its own above the call, for longer than the time-out.
    // The file in hand goes on under it to its end (several times what the
    // sockets hold), and the call then ends well: no time-out.
    void transferUnderANestedLoop_data()
    {
        QTest::addColumn<bool>("upload");
        QTest::addColumn<bool>("passive");
        QTest::newRow("upload, passive") << true << true;
        QTest::newRow("upload, active") << true << false;
        QTest::newRow("download, passive") << false << true;
        QTest::newRow("download, active") << false << false;
    }

    void transferUnderANestedLoop()
    {
        QFETCH(bool, upload);
        QFETCH(bool, passive);
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        FtpTestServer server;
        QVERIFY(server.ok());
        QTemporaryDir local;
        const QByteArray data = RandomBytes(4 * 1024 * 1024 + 5, 11);
        // Source and target change sides with the direction, so the handler can watch the target
        // file in both.
        const QString source = upload ? local.filePath(QStringLiteral("up.bin")) : server.path(QStringLiteral("down.bin"));
        const QString target = upload ? server.path(QStringLiteral("up.bin")) : local.filePath(QStringLiteral("down.bin"));
        QVERIFY(WriteFile(source, data));
        FtpClient client;
        CALL(LogIn(client, server));
        client.setPassive(passive);
        // Shorter than the time the handler stays in its own loop, so a time-out that ran on
        // during that time would end the call.
        client.setTimeout(1000);
        // Lets one window open. Progress events go on inside its loop and would otherwise open
        // another on top.
        bool above = false;
        bool wholeMeanwhile = false;
        QObject::connect(&client, &FtpClient::progress, &client, [&](int, int status, const QString &, qint64 bytes) {
            if (above || status != FtpStatus::Running || bytes <= 0)
                return;
            above = true;
            // Until the file is whole, then past the time-out (a few
            // seconds at most, should the file stand still).
            QEventLoop window;
            QElapsedTimer clock;
            clock.start();
            // The time at which the target reached its full size; -1 until then.
            qint64 whole = -1;
            QTimer look;
            QObject::connect(&look, &QTimer::timeout, &window, [&] {
                if (whole < 0 && QFileInfo(target).size() == data.size())
                    whole = clock.elapsed();
                // If the file is whole after 300 ms, the window closes past 1800 ms: 1500 ms of
                // quiet, more than the time-out of 1000. The limit of 8000 ms ends the loop if the
                // file never gets there.
                if ((whole >= 0 && clock.elapsed() > whole + 1500) || clock.elapsed() > 8000)
                    window.quit();
            });
            // Looks at the file every 20 ms. The timer belongs to this handler and stops with it.
            look.start(20);
            window.exec();
            // Read once the window has closed: true only if the transfer was completed while the
            // handler had not returned.
            wholeMeanwhile = whole >= 0;
        });
        if (upload)
            CALL(client.putFile(QStringLiteral("/up.bin"), source, 0));
        else
            CALL(client.getFile(QStringLiteral("/down.bin"), target));
        QVERIFY(above);
        // The transfer went on by itself under the window instead of waiting for the handler to
        // return.
        QVERIFY(wholeMeanwhile);
        QCOMPARE(ReadFile(target), data);
        QCOMPARE(client.state(), int(FtpState::Connected));
    }

    void uploadTimeout_data()
    {
        QTest::addColumn<QStringList>("serverOptions");
        QTest::addColumn<bool>("passive");
        QTest::addColumn<bool>("cut");
        // 600 kB at 120 kB/s: five seconds, two and a half times the
        // time-out (long enough that a busy machine's pauses are no cut).
        const QStringList slow{QStringLiteral("--read-rate"), QStringLiteral("120000")};
        QTest::newRow("slow server, passive") << slow << true << false;
        QTest::newRow("slow server, active") << slow << false << false;
        // The server takes the first part and then reads no more, with the connection still open.
        // Only the time-out can end this one.
        QTest::newRow("server that stops reading")
            << QStringList{QStringLiteral("--stall-after"), QStringLiteral("100000")} << true << true;
    }

    // The time-out counts from the server's last progress: a file that
    // the system has taken whole from us long before a slow server has it
    // goes on as long as the server takes more; a server that takes
    // nothing more for the time-out's length is left.
    void uploadTimeout()
    {
        QFETCH(QStringList, serverOptions);
        QFETCH(bool, passive);
        QFETCH(bool, cut);
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        FtpTestServer server(serverOptions);
        QVERIFY(server.ok());
        QTemporaryDir local;
        // 600000 bytes, the amount the time reckoned in the table above is based on.
        const QByteArray data = RandomBytes(600 * 1000, 12);
        QVERIFY(WriteFile(local.filePath(QStringLiteral("up.bin")), data));
        FtpClient client;
        CALL(LogIn(client, server));
        client.setPassive(passive);
        const int timeout = 2000;
        // Set after the login; the clock below starts just before the upload, so it measures
        // little else.
        client.setTimeout(timeout);
        QElapsedTimer clock;
        clock.start();
        QString description;
        const long number = ErrorOf([&] { client.putFile(QStringLiteral("/up.bin"), local.filePath(QStringLiteral("up.bin"))); },
                                    &description);
        const qint64 took = clock.elapsed();
        if (!cut) {
            // The message carries number, text and time, which tell a true time-out from another
            // failure.
            QVERIFY2(number == 0, qPrintable(QStringLiteral("%1: %2 after %3 ms").arg(number).arg(description).arg(took)));
            // More than 4000 ms: the upload lasted longer than two time-outs. Otherwise its
            // success would prove nothing about the limit.
            QVERIFY2(took > 2 * timeout, qPrintable(QString::number(took)));
            // Success has to mean that the server holds the whole file, not that the system has
            // taken the last byte from the client.
            QCOMPARE(ReadFile(server.path(QStringLiteral("up.bin"))), data);
            // The session goes on.
            QCOMPARE(client.state(), int(FtpState::Connected));
            CALL(client.list());
        } else {
            QCOMPARE(number, FtpError::Timeout);
            QCOMPARE(description, UserText::key(QStringLiteral("ftp17")).text());
            // Not cut off early: the limit is at least one full time-out after the start.
            QVERIFY2(took >= timeout, qPrintable(QString::number(took)));
            QCOMPARE(client.state(), int(FtpState::Closed));
            // The file on the server is incomplete, so the failure reported is a real one.
            QVERIFY(QFileInfo(server.path(QStringLiteral("up.bin"))).size() < data.size());
        }
    }

    void serverKilledMidTransfer_data()
    {
        QTest::addColumn<bool>("upload");
        QTest::newRow("download") << false;
        QTest::newRow("upload") << true;
    }

    void serverKilledMidTransfer()
    {
        QFETCH(bool, upload);
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        // 4 MiB at this rate take about 42 seconds, so the server dies long before the file is
        // through.
        FtpTestServer server({QStringLiteral("--rate"), QStringLiteral("100000")});
        QVERIFY(server.ok());
        QTemporaryDir local;
        QVERIFY(WriteFile(upload ? local.filePath(QStringLiteral("big.bin")) : server.path(QStringLiteral("big.bin")),
                          RandomBytes(4 * 1024 * 1024, 8)));
        FtpClient client;
        Recorder rec(client);
        CALL(LogIn(client, server));
        const int op = upload ? FtpOperation::PutFile : FtpOperation::GetFile;
        bool killed = false;
        QObject::connect(&client, &FtpClient::progress, &client, [&](int o, int status, const QString &, qint64 bytes) {
            if (o == op && status == FtpStatus::Running && bytes > 0 && !killed) {
                killed = true;
                // Killed from inside the client's own event, so the loss meets a call that is
                // still running.
                server.kill();
            }
        });
        // Drops the events of the login; the states checked below are then those of the loss
        // alone.
        rec.clear();
        const long number = ErrorOf([&] {
            if (upload)
                client.putFile(QStringLiteral("big.bin"), local.filePath(QStringLiteral("big.bin")));
            else
                client.getFile(QStringLiteral("big.bin"), local.filePath(QStringLiteral("big.bin")));
        });
        QVERIFY(killed);
        // The control and the data connection break together, and which of them the client notices
        // first is a matter of timing. Both numbers are right.
        QVERIFY(number == FtpError::ConnectionLost || number == FtpError::DataConnection);
        QCOMPARE(rec.count(op, FtpStatus::Done), 0);
        QCOMPARE(client.state(), int(FtpState::Closed));
        // Reported once, though two connections were lost.
        QCOMPARE(rec.states, QVector<int>{FtpState::Closed});
        QVERIFY(!client.busy());
    }
};

// Uses an application object without the GUI: transfers, timers and deferred deletion need its
// event loop.
QTEST_GUILESS_MAIN(TestFtpClientTransfers)
#include "tst_ftpclienttransfers.moc"
