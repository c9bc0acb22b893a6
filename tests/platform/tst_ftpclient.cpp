#include "AnyFtpServer.h"
#include "platform/FtpClient.h"
#include "support/LogicTestEnv.h"

#include <QRandomGenerator>
#include <QtTest>
#include <functional>

namespace {

struct Event {
    int operation;
    int status;
    QString text;
    qint64 bytes;
};

// Everything the client reports, in order.
struct Recorder {
    QVector<Event> events;
    QVector<int> states;

    explicit Recorder(FtpClient &client)
    {
        QObject::connect(&client, &FtpClient::progress, &client,
                         [this](int op, int status, const QString &text, qint64 bytes) {
                             events.append({op, status, text, bytes});
                         });
        QObject::connect(&client, &FtpClient::stateChanged, &client,
                         [this, &client] { states.append(client.state()); });
    }
    bool has(int op, int status) const
    {
        for (const Event &e : events)
            if (e.operation == op && e.status == status)
                return true;
        return false;
    }
    int count(int op, int status) const
    {
        int n = 0;
        for (const Event &e : events)
            n += (e.operation == op && e.status == status);
        return n;
    }
    QString log() const
    {
        QString all;
        for (const Event &e : events)
            all += e.text;
        return all;
    }
    void clear()
    {
        events.clear();
        states.clear();
    }
};

QByteArray RandomBytes(int size, quint32 seed)
{
    QRandomGenerator gen(seed);
    QByteArray data(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        data[i] = char(gen.bounded(256));
    return data;
}

QByteArray TextBytes(int lines)
{
    QByteArray data;
    for (int i = 0; i < lines; ++i)
        data += "line " + QByteArray::number(i) + " of a text file, with a tab\there and a lone CR\r!\n";
    return data;
}

bool WriteFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

QByteArray ReadFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Number of the AppError the call raises, 0 when it raises none.
long ErrorOf(const std::function<void()> &call, QString *description = nullptr)
{
    try {
        call();
    } catch (const AppError &e) {
        if (description)
            *description = e.description();
        return e.number();
    }
    return 0;
}

// A call that must succeed: a failure is reported with its number and text.
#define CALL(expr)                                                                              \
    do {                                                                                        \
        QString description_;                                                                   \
        const long number_ = ErrorOf([&] { expr; }, &description_);                             \
        QVERIFY2(number_ == 0, qPrintable(QStringLiteral(#expr " failed: %1: %2").arg(number_).arg(description_))); \
    } while (false)

template <typename Server>
void LogIn(FtpClient &client, const Server &server)
{
    client.setTimeout(15000);
    client.logIn(QStringLiteral("127.0.0.1"), QStringLiteral("user"), QStringLiteral("secret"), QString(),
                 server.port());
}

} // namespace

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
        Recorder rec(client);
        CALL(LogIn(client, server));
        QCOMPARE(client.state(), int(FtpState::Connected));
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
        QVERIFY(rec.events.last().status == FtpStatus::Done && rec.events.last().operation == FtpOperation::Login);

        rec.clear();
        CALL(client.logOut());
        QCOMPARE(client.state(), int(FtpState::Closed));
        QCOMPARE(rec.states.last(), int(FtpState::Closed));
        QVERIFY(rec.log().contains(QLatin1String("QUIT\r\n221 ")));
        QCOMPARE(client.currentFolder(), QString());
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
        QCOMPARE(number, 530L);
        QVERIFY(description.contains(QLatin1String("Authentication failed")));
        QCOMPARE(client.state(), int(FtpState::Closed));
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
        QVERIFY(rec.log().contains(QLatin1String("332 ")));
        QVERIFY(rec.log().contains(QLatin1String("ACCT ****\r\n")));
        QVERIFY(!rec.log().contains(QLatin1String("billing")));
    }

    void connectionRefused()
    {
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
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
        QCOMPARE(client.state(), int(FtpState::Closed));
        QCOMPARE(rec.states.last(), int(FtpState::Closed));
        QCOMPARE(ErrorOf([&] { client.logIn(QStringLiteral("127.0.0.1"), QStringLiteral("u"), QString(), QString(), 0); }),
                 FtpError::InvalidArgument);
    }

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
        QCOMPARE(rec.log(), QStringLiteral("CWD site\r\n250 \"/site\" is the current directory.\r\n"
                                           "PWD\r\n257 \"/site\" is the current directory.\r\n"));
        QCOMPARE(rec.events.last().status, int(FtpStatus::Done));
        CALL(client.makeFolder(QStringLiteral("with \"quotes\" and blanks")));
        CALL(client.setCurrentFolder(QStringLiteral("with \"quotes\" and blanks")));
        QCOMPARE(client.currentFolder(), QStringLiteral("/site/with \"quotes\" and blanks"));
        CALL(client.parentFolder());
        QCOMPARE(client.currentFolder(), QStringLiteral("/site"));

        // A folder that isn't there: the call fails, the folder stays.
        QCOMPARE(ErrorOf([&] { client.setCurrentFolder(QStringLiteral("missing")); }), 550L);
        QCOMPARE(client.currentFolder(), QStringLiteral("/site"));
        QCOMPARE(client.state(), int(FtpState::Connected));
        CALL(client.parentFolder());
        QCOMPARE(client.currentFolder(), QStringLiteral("/"));

        QVERIFY(WriteFile(server.path(QStringLiteral("site/old.htm")), "x"));
        CALL(client.rename(QStringLiteral("site/old.htm"), QStringLiteral("site/new.htm")));
        QVERIFY(!QFile::exists(server.path(QStringLiteral("site/old.htm"))));
        QVERIFY(QFile::exists(server.path(QStringLiteral("site/new.htm"))));
        QCOMPARE(ErrorOf([&] { client.rename(QStringLiteral("nothing"), QStringLiteral("b")); }), 550L);

        CALL(client.deleteFile(QStringLiteral("/site/new.htm")));
        QVERIFY(!QFile::exists(server.path(QStringLiteral("site/new.htm"))));
        QCOMPARE(ErrorOf([&] { client.deleteFile(QStringLiteral("site/new.htm")); }), 550L);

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
        QVERIFY(WriteFile(server.path(QStringLiteral("index.htm")), QByteArray(1234, 'a')));
        QVERIFY(WriteFile(server.path(QStringLiteral("my page.htm")), "b"));
        QVERIFY(QDir(server.root()).mkdir(QStringLiteral("images")));
        QVERIFY(QFile::link(QStringLiteral("index.htm"), server.path(QStringLiteral("home"))));
        // Names a server may list but that must never reach a local path.
        QVERIFY(WriteFile(server.path(QStringLiteral("back\\slash")), "c"));
        QVERIFY(WriteFile(server.path(QStringLiteral("bell\u0007")), "d"));

        FtpClient client;
        CALL(LogIn(client, server));
        CALL(client.setCurrentFolder(QStringLiteral("/")));
        CALL(client.list());
        const FtpListing &l = client.listing();
        QCOMPARE(l.style, int(FtpListingStyle::Unix));
        QVERIFY(l.failedLines.isEmpty());
        QMap<QString, FtpEntry> byName;
        for (const FtpEntry &e : l.entries)
            byName.insert(e.name, e);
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
        client.setTimeout(300);
        QVERIFY(ErrorOf([&] { client.list(); }) != 0);
        QVERIFY(client.listing().entries.isEmpty());
    }

    void transfers_data()
    {
        QTest::addColumn<bool>("passive");
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("serverOptions");
        QTest::addColumn<QString>("dataCommand");
        QTest::addColumn<int>("size");   // bytes in binary, lines in ASCII
        const int bytes = 300 * 1024 + 7;
        const int lines = 3000;
        QTest::newRow("passive binary") << true << 1 << QStringList() << "EPSV" << bytes;
        QTest::newRow("passive ascii") << true << 0 << QStringList() << "EPSV" << lines;
        QTest::newRow("active binary") << false << 1 << QStringList() << "EPRT |1|127.0.0.1|" << bytes;
        QTest::newRow("active ascii") << false << 0 << QStringList() << "EPRT |1|127.0.0.1|" << lines;
        QTest::newRow("passive without EPSV")
            << true << 1 << QStringList{QStringLiteral("--disable"), QStringLiteral("EPSV")} << "PASV" << bytes;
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
        const QByteArray data = type == 0 ? TextBytes(size) : RandomBytes(size, 42);
        QVERIFY(WriteFile(local.filePath(QStringLiteral("up.bin")), data));

        FtpClient client;
        Recorder rec(client);
        CALL(LogIn(client, server));
        client.setPassive(passive);
        client.setTransferType(type);

        CALL(client.putFile(QStringLiteral("/copy.bin"), local.filePath(QStringLiteral("up.bin")), 0));
        QCOMPARE(ReadFile(server.path(QStringLiteral("copy.bin"))), data);
        QCOMPARE(rec.events.last().operation, int(FtpOperation::PutFile));
        QCOMPARE(rec.events.last().status, int(FtpStatus::Done));
        QCOMPARE(rec.events.last().bytes, qint64(data.size()));
        QVERIFY(rec.log().contains(type == 0 ? QLatin1String("TYPE A\r\n") : QLatin1String("TYPE I\r\n")));
        QVERIFY2(rec.log().contains(dataCommand), qPrintable(rec.log()));

        rec.clear();
        CALL(client.getFile(QStringLiteral("/copy.bin"), local.filePath(QStringLiteral("down.bin"))));
        QCOMPARE(ReadFile(local.filePath(QStringLiteral("down.bin"))), data);
        QCOMPARE(rec.count(FtpOperation::GetFile, FtpStatus::Done), 1);
        QVERIFY(rec.events.last().text.startsWith(QLatin1String("226 ")));
        // Byte counts grow and stop at the transfer's size.
        qint64 previous = 0;
        for (const Event &e : rec.events) {
            QVERIFY(e.bytes >= previous);
            previous = e.bytes;
        }
        if (type == 1)
            QCOMPARE(previous, qint64(data.size()));

        // An empty file is a file.
        QVERIFY(WriteFile(server.path(QStringLiteral("empty.txt")), QByteArray()));
        CALL(client.getFile(QStringLiteral("empty.txt"), local.filePath(QStringLiteral("empty.txt"))));
        QVERIFY(QFileInfo(local.filePath(QStringLiteral("empty.txt"))).isFile());
        QCOMPARE(QFileInfo(local.filePath(QStringLiteral("empty.txt"))).size(), qint64(0));

        // A file the server doesn't have: no local file appears.
        QCOMPARE(ErrorOf([&] { client.getFile(QStringLiteral("nope.bin"),
                                              local.filePath(QStringLiteral("nope.bin"))); }), 550L);
        QVERIFY(!QFile::exists(local.filePath(QStringLiteral("nope.bin"))));
        QCOMPARE(client.state(), int(FtpState::Connected));
    }

    void resume_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("serverOptions");
        QTest::addColumn<QString>("uploadCommand");
        QTest::newRow("REST and STOR") << "pyftpdlib" << QStringList() << "STOR /big.bin";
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
        const qint64 half = 100 * 1024 + 1;

        FtpClient client;
        Recorder rec(client);
        CALL(LogIn(client, server));
        QCOMPARE(client.restartSupported(), serverOptions.isEmpty());

        // Upload: the server holds the first half.
        QVERIFY(WriteFile(local.filePath(QStringLiteral("big.bin")), data));
        QVERIFY(WriteFile(server.path(QStringLiteral("big.bin")), data.left(half)));
        server.shareFiles();
        client.setStoreMode(2);
        CALL(client.putFile(QStringLiteral("/big.bin"), local.filePath(QStringLiteral("big.bin")), half));
        QCOMPARE(ReadFile(server.path(QStringLiteral("big.bin"))), data);
        QVERIFY2(rec.log().contains(uploadCommand), qPrintable(rec.log()));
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
            QCOMPARE(ErrorOf([&] { client.getFile(QStringLiteral("big.bin"),
                                                  local.filePath(QStringLiteral("half.bin")), half); }),
                     500L);
            QCOMPARE(ReadFile(local.filePath(QStringLiteral("half.bin"))), data.left(half));
            return;
        }

        // Download: the local file holds the first half (and a torn tail).
        rec.clear();
        QVERIFY(WriteFile(local.filePath(QStringLiteral("half.bin")), data.left(half) + "torn"));
        CALL(client.getFile(QStringLiteral("big.bin"), local.filePath(QStringLiteral("half.bin")), half));
        QCOMPARE(ReadFile(local.filePath(QStringLiteral("half.bin"))), data);
        QVERIFY(rec.log().contains(QStringLiteral("REST %1\r\n350 ").arg(half)));
        QCOMPARE(rec.events.last().bytes, qint64(data.size()) - half);

        // A missing source, or an offset beyond the local file, is refused
        // before anything is sent.
        rec.clear();
        QCOMPARE(ErrorOf([&] { client.putFile(QStringLiteral("x.bin"), local.filePath(QStringLiteral("none.bin"))); }),
                 FtpError::LocalFile);
        QVERIFY(rec.events.isEmpty());
        QVERIFY(WriteFile(local.filePath(QStringLiteral("short.bin")), "abc"));
        rec.clear();
        QCOMPARE(ErrorOf([&] {
                     client.getFile(QStringLiteral("big.bin"), local.filePath(QStringLiteral("short.bin")), 10);
                 }),
                 FtpError::LocalFile);
        QVERIFY(rec.events.isEmpty());
    }

    void restartSupportProbe_data()
    {
        QTest::addColumn<QStringList>("serverOptions");
        QTest::addColumn<bool>("supported");
        QTest::newRow("REST STREAM in FEAT") << QStringList() << true;
        QTest::newRow("no REST") << QStringList{QStringLiteral("--disable"), QStringLiteral("REST")} << false;
        QTest::newRow("no FEAT, REST 0 accepted") << QStringList{QStringLiteral("--disable"),
                                                                 QStringLiteral("FEAT")} << true;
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
        client.setTransferType(2);
        QString description;
        QCOMPARE(ErrorOf([&] { client.getFile(QStringLiteral("a.txt"), local.filePath(QStringLiteral("a.txt"))); },
                         &description),
                 504L);
        QVERIFY(!QFile::exists(local.filePath(QStringLiteral("a.txt"))));
        QCOMPARE(ErrorOf([&] { client.setTransferType(3); }), FtpError::InvalidArgument);
        QCOMPARE(ErrorOf([&] { client.setStoreMode(1); }), FtpError::InvalidArgument);
        client.setTransferType(1);
        CALL(client.getFile(QStringLiteral("a.txt"), local.filePath(QStringLiteral("a.txt"))));
        QCOMPARE(ReadFile(local.filePath(QStringLiteral("a.txt"))), QByteArray("abc"));
    }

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
        QVERIFY(QDir(site).mkdir(QStringLiteral("empty")));

        FtpClient client;
        Recorder rec(client);
        CALL(LogIn(client, server));
        CALL(client.makeFolder(QStringLiteral("/pub site")));
        rec.clear();
        CALL(client.putFiles(QLatin1Char('"') + site + QStringLiteral("\\*\""), QStringLiteral("/pub site")));
        for (const QString &rel : {QStringLiteral("index.htm"), QStringLiteral(".htaccess"),
                                   QStringLiteral("images/logo.gif"), QStringLiteral("images/small/a.jpg")})
            QCOMPARE(ReadFile(server.path(QStringLiteral("pub site/") + rel)),
                     ReadFile(site + QStringLiteral("/") + rel));
        QVERIFY(QFileInfo(server.path(QStringLiteral("pub site/empty"))).isDir());
        // Every file's reply reaches the log.
        QCOMPARE(rec.log().count(QLatin1String("226 Transfer complete.")), 4);
        QVERIFY(rec.events.last().text.startsWith(QLatin1String("226 ")));
        QVERIFY(rec.has(FtpOperation::PutFiles, FtpStatus::Running));
        QCOMPARE(rec.count(FtpOperation::PutFiles, FtpStatus::Done), 1);
        QCOMPARE(rec.events.last().operation, int(FtpOperation::PutFiles));

        // And back, into another folder.
        const QString back = local.filePath(QStringLiteral("back"));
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

        // A missing local folder or remote folder fails.
        QCOMPARE(ErrorOf([&] { client.getFiles(QStringLiteral("/pub site/*"),
                                               local.filePath(QStringLiteral("none"))); }),
                 FtpError::LocalFile);
        QCOMPARE(ErrorOf([&] { client.getFiles(QStringLiteral("/missing/*"), back); }), 550L);
        QCOMPARE(ErrorOf([&] { client.putFiles(site + QStringLiteral("/*"), QStringLiteral("/missing")); }), 550L);
        QCOMPARE(client.currentFolder(), QStringLiteral("/"));
        QCOMPARE(client.state(), int(FtpState::Connected));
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
        const QString evil = QStringLiteral("x\r\nDELE keep.txt");
        const QString lf = QStringLiteral("x\nDELE keep.txt");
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
        for (int i = 0; i < calls.size(); ++i)
            QVERIFY2(ErrorOf(calls[i]) == FtpError::InvalidArgument, qPrintable(QString::number(i)));
        QVERIFY2(rec.events.isEmpty(), qPrintable(rec.log()));
        QCOMPARE(ReadFile(server.path(QStringLiteral("keep.txt"))), QByteArray("keep"));

        FtpClient other;
        for (const auto &[user, password] : {std::pair<QString, QString>{QStringLiteral("user\r\nDELE keep.txt"),
                                                                         QStringLiteral("secret")},
                                             std::pair<QString, QString>{QStringLiteral("user"),
                                                                         QStringLiteral("secret\nDELE keep.txt")}}) {
            QCOMPARE(ErrorOf([&] { other.logIn(QStringLiteral("127.0.0.1"), user, password, QString(), server.port()); }),
                     FtpError::InvalidArgument);
            QCOMPARE(other.state(), int(FtpState::Closed));
        }
        QCOMPARE(ReadFile(server.path(QStringLiteral("keep.txt"))), QByteArray("keep"));
        QCOMPARE(client.state(), int(FtpState::Connected));
    }

    // A call made from an event of a running call fails at once and sends
    // nothing; the running call goes on.
    void busyCallFailsAtOnce()
    {
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        FtpTestServer server({QStringLiteral("--rate"), QStringLiteral("400000")});
        QVERIFY(server.ok());
        QTemporaryDir local;
        const QByteArray data = RandomBytes(500 * 1024, 3);
        QVERIFY(WriteFile(server.path(QStringLiteral("f.bin")), data));
        FtpClient client;
        Recorder rec(client);
        CALL(LogIn(client, server));
        QVector<long> refused;
        QObject::connect(&client, &FtpClient::progress, &client, [&](int op, int status, const QString &, qint64 bytes) {
            if (op != FtpOperation::GetFile || status != FtpStatus::Running || bytes == 0 || !refused.isEmpty())
                return;
            QVERIFY(client.busy());
            refused << ErrorOf([&] { client.list(); });
            refused << ErrorOf([&] { client.setCurrentFolder(QStringLiteral("/")); });
            refused << ErrorOf([&] { client.logIn(QStringLiteral("127.0.0.1"), QStringLiteral("user"),
                                                  QStringLiteral("secret"), QString(), server.port()); });
            refused << ErrorOf([&] { client.getFile(QStringLiteral("f.bin"),
                                                    local.filePath(QStringLiteral("g.bin"))); });
        });
        CALL(client.getFile(QStringLiteral("f.bin"), local.filePath(QStringLiteral("f.bin"))));
        QCOMPARE(refused, (QVector<long>{FtpError::Busy, FtpError::Busy, FtpError::Busy, FtpError::Busy}));
        QCOMPARE(ReadFile(local.filePath(QStringLiteral("f.bin"))), data);
        QVERIFY(!QFile::exists(local.filePath(QStringLiteral("g.bin"))));
        QVERIFY(!rec.has(FtpOperation::List, FtpStatus::Running));
        QVERIFY(!rec.has(FtpOperation::ChangeFolder, FtpStatus::Running));
        QCOMPARE(client.state(), int(FtpState::Connected));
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
            QTest::newRow(k + ": download passive") << kind << false << true << 0;
            QTest::newRow(k + ": download active") << kind << false << false << 0;
            QTest::newRow(k + ": upload passive") << kind << true << true << 0;
            QTest::newRow(k + ": upload active") << kind << true << false << 0;
            QTest::newRow(k + ": upload at its first reply") << kind << true << true << 1;
            QTest::newRow(k + ": download, Abort pressed while waiting") << kind << false << true << 2;
        }
        QTest::newRow("pyftpdlib: download at its first reply") << "pyftpdlib" << false << false << 1;
    }

    void abortTransfer()
    {
        QFETCH(QString, kind);
        QFETCH(bool, upload);
        QFETCH(bool, passive);
        QFETCH(int, when);
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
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
                             const bool now = when == 1 ? text.startsWith(QLatin1Char('1')) : bytes > 0;
                             if (when != 2 && o == op && status == FtpStatus::Running && now && !asked) {
                                 asked = true;
                                 client.abort();
                             }
                         });
        // The call keeps the event loop running, so a button (here a timer)
        // can act in the middle of it.
        if (when == 2)
            QTimer::singleShot(200, &client, [&] {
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
        QCOMPARE(number, FtpError::Aborted);
        QCOMPARE(rec.count(op, FtpStatus::Done), 0);
        QCOMPARE(rec.count(op, FtpStatus::Failed), 1);
        QVERIFY(rec.log().contains(QLatin1String("ABOR\r\n")));
        QVERIFY(!client.busy());
        QCOMPARE(client.state(), int(FtpState::Connected));
        const QString partial =
            upload ? server.path(QStringLiteral("big.bin")) : local.filePath(QStringLiteral("big.bin"));
        QVERIFY(QFileInfo(partial).size() < data.size());

        // The connection is still in step: the next calls get their own replies.
        CALL(client.list());
        QVERIFY(!client.listing().entries.isEmpty());
        CALL(client.getFile(QStringLiteral("small.txt"), local.filePath(QStringLiteral("small.txt"))));
        QCOMPARE(ReadFile(local.filePath(QStringLiteral("small.txt"))), QByteArray("small"));
        CALL(client.setCurrentFolder(QStringLiteral("/")));
        QCOMPARE(client.currentFolder(), QStringLiteral("/"));
        // Abort with nothing running does nothing.
        client.abort();
        CALL(client.parentFolder());
        QCOMPARE(client.state(), int(FtpState::Connected));
    }

    // Close from inside one of the client's own events: the call fails, the
    // state goes to closed, and the object logs in again.
    void closeFromInsideAnEvent()
    {
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        FtpTestServer server({QStringLiteral("--rate"), QStringLiteral("200000")});
        QVERIFY(server.ok());
        QTemporaryDir local;
        QVERIFY(WriteFile(server.path(QStringLiteral("big.bin")), RandomBytes(2 * 1024 * 1024, 5)));
        QVERIFY(WriteFile(server.path(QStringLiteral("small.txt")), "small"));
        FtpClient client;
        Recorder rec(client);
        CALL(LogIn(client, server));
        bool closed = false;
        auto closer = QObject::connect(&client, &FtpClient::progress, &client,
                                       [&](int op, int status, const QString &, qint64 bytes) {
                                           if (op == FtpOperation::GetFile && status == FtpStatus::Running && bytes > 0
                                               && !closed) {
                                               closed = true;
                                               client.close();
                                           }
                                       });
        rec.clear();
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
        QCOMPARE(ErrorOf([&] { LogIn(client, server); }), FtpError::Closed);
        QCOMPARE(client.state(), int(FtpState::Closed));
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
        QPointer<FtpClient> client = new FtpClient;
        CALL(LogIn(*client, server));
        bool asked = false;
        QObject::connect(client, &FtpClient::progress, client, [&](int op, int status, const QString &, qint64 bytes) {
            if (!fromTimer && op == FtpOperation::GetFile && status == FtpStatus::Running && bytes > 0 && !asked) {
                asked = true;
                client->deleteLater();
            }
        });
        if (fromTimer)
            QTimer::singleShot(200, client, [&] {
                asked = client->busy();
                client->deleteLater();
            });
        const long number = ErrorOf([&] { client->getFile(QStringLiteral("big.bin"),
                                                          local.filePath(QStringLiteral("big.bin"))); });
        QVERIFY(asked);
        QCOMPARE(number, FtpError::Closed);
        QVERIFY(!client.isNull());
        QCOMPARE(client->state(), int(FtpState::Closed));
        QVERIFY(!client->busy());
        QTRY_VERIFY(client.isNull());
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
                server.kill();
            }
        });
        rec.clear();
        const long number = ErrorOf([&] {
            if (upload)
                client.putFile(QStringLiteral("big.bin"), local.filePath(QStringLiteral("big.bin")));
            else
                client.getFile(QStringLiteral("big.bin"), local.filePath(QStringLiteral("big.bin")));
        });
        QVERIFY(killed);
        QVERIFY(number == FtpError::ConnectionLost || number == FtpError::DataConnection);
        QCOMPARE(rec.count(op, FtpStatus::Done), 0);
        QCOMPARE(client.state(), int(FtpState::Closed));
        QCOMPARE(rec.states, QVector<int>{FtpState::Closed});
        QVERIFY(!client.busy());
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
        QVERIFY(!client.closedByServer());
        rec.clear();
        if (hangUp)
            server.hangUp();
        else
            server.kill();
        QTRY_COMPARE_WITH_TIMEOUT(client.state(), int(FtpState::Closed), 10000);
        QCOMPARE(rec.states, QVector<int>{FtpState::Closed});
        QVERIFY(client.closedByServer());
        QCOMPARE(ErrorOf([&] { client.list(); }), FtpError::NotConnected);
        if (!hangUp)
            return;
        CALL(LogIn(client, server));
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
        server.drop();
        rec.clear();
        QCOMPARE(ErrorOf([&] { client.deleteFile(QStringLiteral("a.txt")); }), 421L);
        QVERIFY(QFile::exists(server.path(QStringLiteral("a.txt"))));
        QCOMPARE(client.state(), int(FtpState::Closed));
        QCOMPARE(rec.states, QVector<int>{FtpState::Closed});
        QVERIFY(rec.has(FtpOperation::DeleteFile, FtpStatus::Failed));
        QCOMPARE(rec.count(FtpOperation::DeleteFile, FtpStatus::Done), 0);
        QVERIFY(!client.busy());
        // The object logs in again.
        CALL(LogIn(client, server));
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
        client.setTimeout(300);
        QTest::qWait(700);
        CALL(client.list());
        CALL(client.setCurrentFolder(QStringLiteral("/")));
        QCOMPARE(client.state(), int(FtpState::Connected));
        QVERIFY(!client.closedByServer());
    }

    void probe_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<bool>("checkSibling");
        for (const char *kind : {"pyftpdlib", "pure-ftpd"})
            QTest::newRow(kind) << QString::fromLatin1(kind) << QStringList() << true;
        QTest::newRow("pyftpdlib without MLST") << QStringLiteral("pyftpdlib")
                                                << QStringList{QStringLiteral("--disable"), QStringLiteral("MLST")} << true;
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
            QVERIFY2(p.presence == c.presence, c.name);
            if (c.presence == FtpProbe::Present) {
                QVERIFY2(p.folder == c.folder, c.name);
                if (c.size >= 0)
                    QVERIFY2(p.size == c.size, c.name);
            }
            QCOMPARE(client.currentFolder(), QStringLiteral("/"));
        }
        // A sibling the listing does not show: the listing settles nothing.
        if (options.contains(QStringLiteral("MLST"))) {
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
        client.setTimeout(400);
        server.mute();
        rec.clear();
        QString description;
        QCOMPARE(ErrorOf([&] { client.setCurrentFolder(QStringLiteral("/")); }, &description), FtpError::Timeout);
        QVERIFY(!description.isEmpty());
        QCOMPARE(client.state(), int(FtpState::Closed));
        QCOMPARE(rec.states, QVector<int>{FtpState::Closed});
        QVERIFY(rec.has(FtpOperation::ChangeFolder, FtpStatus::Failed));
        QVERIFY(!client.busy());
    }
};

QTEST_GUILESS_MAIN(TestFtpClient)
#include "tst_ftpclient.moc"
