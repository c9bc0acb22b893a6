// The transfer engine without a window, against real servers (pyftpdlib and
// pure-ftpd on 127.0.0.1): its clash questions are answered from a table.

#include "core/Globales.h"
#include "ftp/FtpFiles.h"
#include "ftp/TransferEngine.h"
#include "platform/AnyFtpServer.h"
#include "platform/FtpClient.h"
#include "platform/Recordset.h"
#include "support/LogicTestEnv.h"
#include "support/ProductFixture.h"
#include "webshop/ShopRun.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

using namespace ftptest;

namespace {

// One answer of the table: the reply to a clash question and, after
// Rename, the new name (none: the rename question is cancelled).
struct Answer {
    // The defaults make a bare Answer a harmless one: Skip, for this clash alone, with no name to
    // give. A() and Rename() start from it and set just the parts they need.
    ClashAnswer answer = ClashAnswer::Skip;
    bool all = false;
    std::optional<QString> newName;
};

// Builds an answer without a new name. `all` stands for the "All" tick that keeps the answer for
// the rest of the run, so A(ClashAnswer::Skip, true) answers one question and is expected to
// settle the later clashes too.
Answer A(ClashAnswer answer, bool all = false)
{
    Answer a;
    a.answer = answer;
    a.all = all;
    return a;
}

// Leaves `all` at false. A test that wants Rename with "All" ticked sets the field itself, as
// renameTheTarget does.
Answer Rename(const QString &name)
{
    Answer a;
    a.answer = ClashAnswer::Rename;
    a.newName = name;
    return a;
}

// The questions of a run, answered from a table; a question past its end
// is answered Skip and counted.
class TableQuestions : public TransferQuestions
{
public:
    // Consumed in order through m_next, which is not reset between runs. A test that starts a
    // second run on the same object must append its answers, not replace the used ones.
    QVector<Answer> answers;
    // Holds the questions past the end of the table as well, so its size is the number of times
    // the engine asked.
    QVector<ClashQuestion> asked;
    int renamesAsked = 0;
    // Tells a Skip taken from the table from the Skip given because the table was exhausted. Both
    // look the same to the engine, so tests with exact tables check that this is 0.
    int unanswered = 0;

    // Notes the question first, then hands out the next answer. The answer is also kept in
    // m_current, because a Rename reply is followed by a separate call to askNewName(), which has
    // no other way to know which row it belongs to.
    ClashReply askClash(const ClashQuestion &q) override
    {
        asked << q;
        ClashReply r;
        // Covers an empty table too: a test that only looks at the question can leave `answers`
        // unset and still get a reply that transfers nothing.
        if (m_next >= answers.size()) {
            ++unanswered;
            return r;
        }
        m_current = answers[m_next++];
        r.answer = m_current.answer;
        r.all = m_current.all;
        return r;
    }
    // Returns the name stored with the answer last given by askClash(), so it is meaningful only
    // after that call. An empty optional stands for a rename question that was cancelled.
    std::optional<QString> askNewName(const ClashQuestion &) override
    {
        ++renamesAsked;
        return m_current.newName;
    }

private:
    int m_next = 0;
    // The row in use, shared by askClash(), which sets it, and askNewName(), which reads it.
    Answer m_current;
};

// The entries of a local folder as the local pane queues them: folders
// first, each group by name.
QVector<TransferItem> LocalItems(const QString &folder, const QStringList &only = {})
{
    // Builds the queue for a run without a pane. `only` filters by file name, and an empty list
    // keeps all entries.
    QVector<TransferItem> items;
    const QDir dir(folder);
    // Raised before it is used, so the first entry gets 2. stopMidRun relies on this: its first
    // file, 1.bin, is reported done as item 2.
    int index = 1;
    // Hidden must be asked for, or dot-files such as the .htaccess of hiddenTarget would be
    // missing from the queue. DirsFirst gives the order that the expected record lists are written
    // in.
    for (const QFileInfo &fi : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                                 QDir::DirsFirst | QDir::Name)) {
        // Counted before the filter, so an entry keeps the number it has in the full folder. With
        // `only` naming just the third entry, its item gets 4, not 2.
        ++index;
        if (!only.isEmpty() && !only.contains(fi.fileName()))
            continue;
        TransferItem item;
        item.name = fi.fileName();
        item.folder = folder;
        item.isFolder = fi.isDir();
        // The size QFileInfo gives for a folder depends on the file system, so folders are queued
        // with 0.
        item.size = fi.isDir() ? 0 : fi.size();
        item.sizeText = QString::number(item.size);
        item.index = index;
        items << item;
    }
    return items;
}

// The entries of a server folder as the remote pane queues them, sizes
// taken from the listing.
QVector<TransferItem> RemoteItems(FtpClient &client, const QString &folder, const QStringList &only = {})
{
    // Lists the folder through the same client that will run the transfer. This needs a logged-in
    // client and leaves it in `folder`.
    QVector<TransferItem> items;
    client.setCurrentFolder(folder);
    client.list();
    // A copy, so that sorting it leaves the client's own listing as the server sent it.
    QVector<FtpEntry> entries = client.listing().entries;
    // Puts real folders first, then orders by name. Names compare by character code, so "Zeta"
    // comes before "site". A link sorts among the files here, although it is queued as a folder
    // below.
    std::stable_sort(entries.begin(), entries.end(), [](const FtpEntry &a, const FtpEntry &b) {
        const bool da = a.type == QLatin1String("d"), db = b.type == QLatin1String("d");
        return da != db ? da : a.name < b.name;
    });
    int index = 1;
    for (const FtpEntry &e : entries) {
        ++index;
        if (!only.isEmpty() && !only.contains(e.name))
            continue;
        TransferItem item;
        item.name = e.name;
        item.folder = folder;
        // A listing does not say what a link leads to, so links of type "l" or "L" are queued as
        // folders along with type "d".
        item.isFolder = e.type == QLatin1String("d") || e.type.compare(QLatin1String("l"), Qt::CaseInsensitive) == 0;
        item.size = e.size;
        item.sizeText = QString::number(e.size);
        item.index = index;
        items << item;
    }
    return items;
}

// A client, an engine and what the engine said.
struct Session {
    // Declared before the engine, which takes its address: members are built in this order and
    // destroyed in reverse, so the client outlives the engine that uses it.
    FtpClient client;
    TransferEngine engine{&client};
    TableQuestions questions;
    // The engine's records, item numbers and log text pile up here for the life of the session. A
    // second run on the same session adds to them.
    QVector<TransferRecord> records;
    QVector<int> done;
    QString log;

    // Wires the engine to the table and the collectors before any run. The lambdas capture `this`
    // and the engine holds a pointer to `questions`, so a session has to stay at one address.
    Session()
    {
        engine.setQuestions(&questions);
        engine.setHost(QStringLiteral("127.0.0.1"));
        // The type used unless a test changes it. The ASCII rows of resumeOffered set 0 after the
        // login.
        engine.setTransferType(1);
        QObject::connect(&engine, &TransferEngine::record, &engine, [this](const TransferRecord &r) { records << r; });
        QObject::connect(&engine, &TransferEngine::itemDone, &engine, [this](int i) { done << i; });
        QObject::connect(&engine, &TransferEngine::logLine, &engine, [this](const UserText &t) { log += t.text(); });
    }

    // Turns the client's exception into false, so that a test can wrap the call in QVERIFY and
    // stop there.
    bool logIn(int port, bool passive = true)
    {
        // Time-out and mode are set before the login, so they hold from the first command and for
        // the data connections that follow.
        client.setTimeout(15000);
        client.setPassive(passive);
        try {
            client.logIn(QStringLiteral("127.0.0.1"), QStringLiteral("user"), QStringLiteral("secret"), QString(), port);
        } catch (const AppError &) {
            return false;
        }
        // Known only once the server has been spoken to, so it is passed on after the login. It is
        // what separates the rows with and without REST in resumeOffered.
        engine.setServerCanResume(client.restartSupported());
        return true;
    }

    // A run up from the local folder into the server's root, or down from
    // the root into it.
    void runBetween(bool upload, const QString &local, const QStringList &only = {})
    {
        // The queue is built before run() is entered. For a download this means a listing goes
        // through the client first, so handlers on the client's progress signal see that listing's
        // traffic too.
        if (upload)
            engine.run(TransferDirection::Store, LocalItems(local, only), QStringLiteral("/"));
        else
            engine.run(TransferDirection::Retrieve, RemoteItems(client, QStringLiteral("/"), only), local);
    }

    // "Status|name" of each record, the name being the last part of the local path.
    QStringList lines() const
    {
        // Shortens the records to what the tests compare. Files of the same name in different
        // folders give the same line here; the full paths remain in `records`.
        QStringList out;
        for (const TransferRecord &r : records)
            out << r.status + QLatin1Char('|') + QFileInfo(r.local).fileName();
        return out;
    }
};

// Three files, the second large enough to be stopped in the middle of its
// transfer by a server that sends 200 kB/s.
void ThreeFiles(const QString &folder)
{
    // At 200000 bytes per second the 2097152 bytes of 2.bin take about ten seconds, while the two
    // small files pass in a few milliseconds. That leaves plenty of time to act inside the second
    // file.
    WriteFile(folder + QStringLiteral("/1.bin"), Random(1000, 1));
    WriteFile(folder + QStringLiteral("/2.bin"), Random(2 * 1024 * 1024, 2));
    WriteFile(folder + QStringLiteral("/3.bin"), Random(1000, 3));
}

// Calls `act` once, when the first bytes of the second of the three files
// go through the client.
void AtSecondFile(FtpClient &client, const std::function<void()> &act)
{
    // Shared because the connected lambda outlives this function and needs the flag for as long as
    // the client exists.
    auto called = std::make_shared<bool>(false);
    QObject::connect(&client, &FtpClient::progress, &client, [called, act](int, int, const QString &, qint64 bytes) {
        // The byte count must be above 0 because progress is also signalled for commands and
        // replies, before any data flows. sLocalName is the global that tells which file is in
        // transfer.
        if (bytes > 0 && sLocalName == QLatin1String("2.bin") && !*called) {
            *called = true;
            // The flag is set before this call, since aborting, closing or killing may raise
            // progress again from within and would otherwise act a second time.
            act();
        }
    });
}

// Three files in `local`, and on the server what a sending of them cut in
// the middle of b.bin left: a.bin whole, the first 1234 bytes of b.bin, no
// c.bin.
bool CutSending(const QString &local, const FtpTestServer &server)
{
    // The server's b.bin is a true prefix of the local one, so continuing it with the missing 3766
    // bytes gives an identical file. The && chain stops at the first write that fails and returns
    // false.
    const QByteArray a = Random(4000, 1), b = Random(5000, 2), c = Random(6000, 3);
    return WriteFile(local + QStringLiteral("/a.bin"), a) && WriteFile(local + QStringLiteral("/b.bin"), b)
           && WriteFile(local + QStringLiteral("/c.bin"), c) && WriteFile(server.path(QStringLiteral("a.bin")), a)
           && WriteFile(server.path(QStringLiteral("b.bin")), b.left(1234));
}

// A macro and not a function, because QVERIFY leaves the function it stands in: from a helper it
// would only leave the helper and the test would carry on. The do/while makes it a single
// statement.
#define START(server, session)                                                \
    do {                                                                      \
        START_SERVER(server);                                                 \
        QVERIFY((session).logIn((server).port()));                            \
    } while (false)

// A web shop as the generator writes it, pictures included (one of them
// large enough to be stopped in the middle of its transfer), in the test's
// data folder; returns the folder.
QString GenerateShop(LogicTestEnv &env)
{
    // Opens the database behind cnxBase, which the inserts and the generator below work on, so it
    // has to come first.
    env.openCatalogue();
    // The products below fill the French name and description columns, so the program's language
    // is set to match before the shop is loaded.
    sLangueProgramme = QStringLiteral("FR");
    const QString pictures = env.dataFile(QStringLiteral("pictures"));
    QDir().mkpath(pictures);
    const QString flat = WriteFlatPicture(pictures, QColor(200, 30, 30));
    // 1572864 bytes, which is nearly four seconds at the 400000 bytes per second that
    // publishingRoundTrip uses when it stops the server inside this picture.
    WriteFile(pictures + QStringLiteral("/large.jpg"), Random(1536 * 1024, 77));
    // The blank in the name takes a file name with a space through the generator and both
    // directions of the transfer.
    WriteFile(pictures + QStringLiteral("/side view.jpg"), Random(9000, 78));
    // Inserts a product of which only id, reference and name vary; price, category and family are
    // fixed, so all products fall into one family.
    const auto product = [](int id, const QString &ref, const QString &name) {
        ExecuterSql(cnxBase,
                    QStringLiteral("INSERT INTO T_PRODUIT (idProduit, sRef, sNomFR, sPrixVenteTTC, sObservationFR, "
                                   "idCategorie, idFamille, sCategorie, sFamille) VALUES (?, ?, ?, '9.50', 'Une lampe', "
                                   "3, 12, 'Eclairage', 'Lampes')"),
                    {id, ref, name});
    };
    // Ties a picture to a product by its id. A product may have several: the first gets two, the
    // second one, the third none.
    const auto picture = [](int id, const QString &path) {
        ExecuterSql(cnxBase, QStringLiteral("INSERT INTO T_PRODUIT_IMAGE (idProduit, sImage, iSmall) VALUES (?, ?, 0)"),
                    {id, path});
    };
    product(1, QStringLiteral("12/34"), QStringLiteral("Lampe bureau"));
    product(2, QStringLiteral("12/35"), QStringLiteral("Lampe sol"));
    product(3, QStringLiteral("7/1"), QStringLiteral("Applique"));
    picture(1, flat);
    picture(1, pictures + QStringLiteral("/side view.jpg"));
    picture(2, pictures + QStringLiteral("/large.jpg"));

    // The generator's run as the window makes it, every family with products ticked.
    RunReport before;
    // The report filled while loading is handed on to the generation, so the two calls belong
    // together in this order.
    const ShopSnapshot snapshot = LoadShopSnapshot(cnxBase, &before);
    RunShopGeneration(snapshot, cnxBase, {}, before, 1);
    return snapshot.outputDir;
}

} // namespace

// Qt Test runs the private slots as tests and calls a slot once per row of the matching _data
// slot. The class has no fields: each transfer test builds its own environment, server and
// session, so a failed one leaves no connection or file behind for the next.
class TestTransferEngine : public QObject
{
    Q_OBJECT

private slots:
    // Rows for the arithmetic of the progress bar alone, with no server involved.
    void progress_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<qint64>("max");
        // The bar starts at 100; offset plus bytes is the total.
        QTest::newRow("download below the maximum") << int(FtpOperation::GetFile) << qint64(40) << qint64(50) << qint64(90) << qint64(100);
        // A download grows the bar as soon as the total reaches the maximum: 40 + 60 = 100 gives a
        // new maximum of 110, the total plus a tenth.
        QTest::newRow("download at the maximum grows it") << int(FtpOperation::GetFile) << qint64(40) << qint64(60) << qint64(100) << qint64(110);
        // An upload differs at the boundary: a total of exactly 100 leaves the maximum at 100, and
        // only a larger one raises it.
        QTest::newRow("upload at the maximum stays") << int(FtpOperation::PutFile) << qint64(40) << qint64(60) << qint64(100) << qint64(100);
        // The total of 200 gives a maximum of 220, while the value is held at 100, the maximum in
        // force before the step.
        QTest::newRow("upload past the maximum grows it") << int(FtpOperation::PutFile) << qint64(0) << qint64(200) << qint64(100) << qint64(220);
        // The cast comes before the shift because 5 << 30 does not fit an int. 5368709120 bytes
        // plus a tenth is 5905580032, which shows that the sums are done in 64 bits.
        QTest::newRow("5 GiB") << int(FtpOperation::GetFile) << qint64(0) << (qint64(5) << 30) << qint64(100) << qint64(5905580032);
    }

    void progress()
    {
        QFETCH(int, operation);
        QFETCH(qint64, offset);
        QFETCH(qint64, bytes);
        QFETCH(qint64, value);
        QFETCH(qint64, max);
        TransferProgress p;
        // Brings the bar to the maximum of 100 from which the rows are worked out.
        p.set(0, 100);
        p.advance(operation, offset, bytes);
        QCOMPARE(p.value(), value);
        QCOMPARE(p.max(), max);
    }

    // Each server is tried with passive and active data connections, four rows in all.
    void treeBothWays_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("passive");
        for (const char *kind : {"pyftpdlib", "pure-ftpd"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, passive").arg(QLatin1String(kind)))) << QString::fromLatin1(kind) << true;
            QTest::newRow(qPrintable(QStringLiteral("%1, active").arg(QLatin1String(kind)))) << QString::fromLatin1(kind) << false;
        }
    }

    // A tree up into the server's root, then down into an empty folder.
    void treeBothWays()
    {
        // The tree holds the awkward cases together: an empty file, names with blanks, a folder in
        // a folder and an empty folder. Comparing whole trees also catches anything extra on the
        // target.
        QFETCH(QString, server);
        QFETCH(bool, passive);
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        AnyServer s(server, 0);
        START_SERVER(s);
        Session up;
        QVERIFY(up.logIn(s.port(), passive));
        const QString local = env.dataFile(QStringLiteral("site"));
        QVERIFY(WriteFile(local + QStringLiteral("/index.htm"), "<html>\n</html>\n"));
        QVERIFY(WriteFile(local + QStringLiteral("/empty.bin"), QByteArray()));
        QVERIFY(WriteFile(local + QStringLiteral("/big file.bin"), Random(3 * 1024 * 1024, 2)));
        QVERIFY(WriteFile(local + QStringLiteral("/images/a b.gif"), Random(5000, 3)));
        QVERIFY(WriteFile(local + QStringLiteral("/images/deep/x.jpg"), Random(10, 4)));
        QVERIFY(QDir(local).mkpath(QStringLiteral("void")));
        // The highest value seen during the run. It has to be caught from the signal, because the
        // bar is back at 0 when run() returns.
        qint64 most = 0;
        QObject::connect(&up.engine, &TransferEngine::progressChanged, &up.engine,
                         [&](qint64 value, qint64) { most = qMax(most, value); });
        up.engine.run(TransferDirection::Store, LocalItems(local), QStringLiteral("/"));
        QCOMPARE(Tree(s.root()), Tree(local));
        // Records are made for queued entries, not for what lies inside them: images/a b.gif and
        // images/deep/x.jpg have no line of their own. Folders come first, each group by name, as
        // LocalItems queued them.
        QCOMPARE(up.lines(), (QStringList{QStringLiteral("Upload|images"), QStringLiteral("Upload|void"),
                                         QStringLiteral("Upload|big file.bin"), QStringLiteral("Upload|empty.bin"),
                                         QStringLiteral("Upload|index.htm")}));
        QCOMPARE(up.records.first().remote, QStringLiteral("/images"));
        // A folder's record has no size text, while a file's gives its bytes: "3145728" for the
        // big file.
        QCOMPARE(up.records.first().size, QString());
        QCOMPARE(up.records[2].size, QString::number(3 * 1024 * 1024));
        QCOMPARE(up.records[2].direction, QStringLiteral("-->"));
        QCOMPARE(up.records[2].host, QStringLiteral("127.0.0.1"));
        QCOMPARE(up.done.size(), 5);
        // The 3 MiB file must push the bar past 1 MiB, so the bar follows the bytes and has grown
        // well beyond a small starting maximum.
        QVERIFY(most > 1024 * 1024);
        QCOMPARE(up.engine.progress().value(), 0);
        QCOMPARE(up.questions.asked.size(), 0);

        // A second session, so that the records counted below are those of the download alone.
        Session down;
        QVERIFY(down.logIn(s.port(), passive));
        const QString back = env.dataFile(QStringLiteral("back"));
        QVERIFY(QDir().mkpath(back));
        down.engine.run(TransferDirection::Retrieve, RemoteItems(down.client, QStringLiteral("/")), back);
        QCOMPARE(Tree(back), Tree(local));
        for (const TransferRecord &r : down.records) {
            QCOMPARE(r.status, QStringLiteral("Download"));
            QCOMPARE(r.direction, QStringLiteral("<--"));
        }
        QCOMPARE(down.records.size(), 5);
    }

    // Six answers for two servers in two directions, 24 rows. The table gives how often the engine
    // should ask and what both targets should hold at the end.
    void clashes_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("upload");
        QTest::addColumn<QVector<Answer>>("answers");
        QTest::addColumn<int>("questions");
        QTest::addColumn<QByteArray>("result");   // both targets afterwards
        QTest::addColumn<int>("records");
        // The part is the beginning of the full content, so a resumed file ends up equal to an
        // overwritten one: 5 bytes kept and 15 added, or 20 sent.
        const QByteArray full = "AAAAAAAAAAAAAAAAAAAA", part = full.left(5);
        for (const char *kind : {"pyftpdlib", "pure-ftpd"}) {
            for (bool up : {true, false}) {
                const QString row = QStringLiteral("%1 %2: ").arg(QLatin1String(kind), up ? QStringLiteral("upload") : QStringLiteral("download"));
                // Captures the server and direction of the enclosing loops, so a row names only
                // what differs: the answers, the number of questions, the result and the number of
                // records.
                const auto add = [&](const char *name, QVector<Answer> answers, int asked, const QByteArray &result, int lines) {
                    QTest::newRow(qPrintable(row + QLatin1String(name)))
                        << QString::fromLatin1(kind) << up << answers << asked << result << lines;
                };
                add("Overwrite", {A(ClashAnswer::Overwrite), A(ClashAnswer::Overwrite)}, 2, full, 2);
                // One answer with "All" covers both files: one question, two records.
                add("Overwrite All", {A(ClashAnswer::Overwrite, true)}, 1, full, 2);
                add("Resume", {A(ClashAnswer::Resume), A(ClashAnswer::Resume)}, 2, full, 2);
                add("Resume All", {A(ClashAnswer::Resume, true)}, 1, full, 2);
                // A skipped file keeps its five bytes and leaves no record.
                add("Cancel", {A(ClashAnswer::Skip), A(ClashAnswer::Skip)}, 2, part, 0);
                add("Cancel All", {A(ClashAnswer::Skip, true)}, 1, part, 0);
            }
        }
    }

    // Two files whose targets hold their first five bytes.
    void clashes()
    {
        QFETCH(QString, server);
        QFETCH(bool, upload);
        QFETCH(QVector<Answer>, answers);
        QFETCH(int, questions);
        QFETCH(QByteArray, result);
        QFETCH(int, records);
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        AnyServer s(server, 0);
        START_SERVER(s);
        const QString local = env.dataFile(QStringLiteral("site"));
        const QByteArray full = "AAAAAAAAAAAAAAAAAAAA";
        // Source and target swap with the direction, so the rest of the test reads the same for
        // both.
        const QString source = upload ? local : s.root();
        const QString target = upload ? s.root() : local;
        for (const char *name : {"f1.bin", "f2.bin"}) {
            QVERIFY(WriteFile(source + QLatin1Char('/') + QLatin1String(name), full));
            QVERIFY(WriteFile(target + QLatin1Char('/') + QLatin1String(name), full.left(5)));
        }
        // Done once the files are in place and before the session opens: pure-ftpd works as
        // "nobody" and has to be able to read and replace files that the test created.
        s.shareFiles();
        Session t;
        START(s, t);
        t.questions.answers = answers;
        t.runBetween(upload, local);
        QCOMPARE(t.questions.asked.size(), questions);
        // Makes sure that no question was answered by the fallback Skip, which would pass for a
        // real answer in the Cancel rows.
        QCOMPARE(t.questions.unanswered, 0);
        const ClashQuestion &q = t.questions.asked.first();
        QCOMPARE(q.storing, upload);
        QVERIFY(!q.folder);
        QCOMPARE(q.localName, QStringLiteral("f1.bin"));
        QCOMPARE(q.remoteFolder, QStringLiteral("/"));
        QCOMPARE(q.localFolder, local + QLatin1Char('/'));
        // The shorter file is on the receiving side, which is the server for an upload and the
        // local folder for a download.
        QCOMPARE(upload ? q.remoteSize : q.localSize, qint64(5));
        QCOMPARE(upload ? q.localSize : q.remoteSize, qint64(20));
        QVERIFY(q.resumeOffered);
        QCOMPARE(ReadAll(target + QStringLiteral("/f1.bin")), result);
        QCOMPARE(ReadAll(target + QStringLiteral("/f2.bin")), result);
        QCOMPARE(t.records.size(), records);
        // Both items are reported done even in the Cancel rows, where there are no records: being
        // done means dealt with, not transferred.
        QCOMPARE(t.done.size(), 2);
        // The next run is not bound by a remembered answer: it asks again.
        t.questions.asked.clear();
        // Appended, since the table is read on from m_next. After the "Overwrite All" row one
        // answer is used up, so these two sit at positions 1 and 2 and are the next to be read.
        t.questions.answers << A(ClashAnswer::Overwrite) << A(ClashAnswer::Overwrite);
        t.runBetween(upload, local);
        QCOMPARE(t.questions.asked.size(), 2);
        // Full in all rows, also in those where the first run skipped the file: the Skip kept for
        // that run has no effect on this one.
        QCOMPARE(ReadAll(target + QStringLiteral("/f2.bin")), full);
    }

    // The rule for an existing empty target, the same both ways: it is a
    // clash, and only Overwrite (or Resume, from its start) replaces it.
    void emptyTarget_data()
    {
        // The answer travels as an int and is cast back to ClashAnswer in the test.
        QTest::addColumn<bool>("upload");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QByteArray>("result");
        for (bool up : {true, false}) {
            const QString d = up ? QStringLiteral("upload: ") : QStringLiteral("download: ");
            QTest::newRow(qPrintable(d + QStringLiteral("Overwrite"))) << up << int(ClashAnswer::Overwrite) << QByteArray("data");
            // Continuing at byte 0 sends the whole file, so the result equals that of Overwrite.
            QTest::newRow(qPrintable(d + QStringLiteral("Resume"))) << up << int(ClashAnswer::Resume) << QByteArray("data");
            QTest::newRow(qPrintable(d + QStringLiteral("Cancel"))) << up << int(ClashAnswer::Skip) << QByteArray();
        }
    }

    void emptyTarget()
    {
        QFETCH(bool, upload);
        QFETCH(int, answer);
        QFETCH(QByteArray, result);
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        FtpTestServer server;
        QVERIFY(server.ok());
        const QString local = env.dataFile(QStringLiteral("site"));
        QVERIFY(WriteFile((upload ? local : server.root()) + QStringLiteral("/e.txt"), "data"));
        QVERIFY(WriteFile((upload ? server.root() : local) + QStringLiteral("/e.txt"), QByteArray()));
        Session t;
        QVERIFY(t.logIn(server.port()));
        t.questions.answers = {A(ClashAnswer(answer))};
        t.runBetween(upload, local);
        QCOMPARE(t.questions.asked.size(), 1);
        // The empty target has to be reported as present with size 0. Taken for missing, it would
        // be replaced without a question.
        QCOMPARE(upload ? t.questions.asked.first().remoteSize : t.questions.asked.first().localSize, qint64(0));
        QVERIFY(t.questions.asked.first().resumeOffered);
        QCOMPARE(ReadAll((upload ? server.root() : local) + QStringLiteral("/e.txt")), result);
    }

    // Rows for when Resume is offered. For a file the target must be shorter than the 20 bytes of
    // the source and the type must not be ASCII; a download also needs a server that knows REST.
    // For a folder sizes do not count, but type and, when downloading, REST still do.
    void resumeOffered_data()
    {
        QTest::addColumn<bool>("upload");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<int>("targetSize");
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("serverOptions");
        QTest::addColumn<bool>("offered");
        const QStringList noRest{QStringLiteral("--disable"), QStringLiteral("REST")};
        QTest::newRow("download, local smaller") << false << false << 5 << 1 << QStringList() << true;
        // An equal size is already too much: with 20 of 20 bytes there is nothing left to
        // continue.
        QTest::newRow("download, local not smaller") << false << false << 20 << 1 << QStringList() << false;
        QTest::newRow("download, server without REST") << false << false << 5 << 1 << noRest << false;
        // The same server without REST that rules out resuming a download does not rule it out for
        // an upload.
        QTest::newRow("upload, smaller remote, server without REST") << true << false << 5 << 1 << noRest << true;
        QTest::newRow("upload, remote not smaller") << true << false << 30 << 1 << QStringList() << false;
        QTest::newRow("upload in ASCII") << true << false << 5 << 0 << QStringList() << false;
        // The 0 is the size of the f.bin inside the folder on the target. It plays no part in the
        // answer, as the clash is about the folder itself.
        QTest::newRow("upload folder") << true << true << 0 << 1 << QStringList() << true;
        QTest::newRow("upload folder in ASCII") << true << true << 0 << 0 << QStringList() << false;
        QTest::newRow("download folder") << false << true << 0 << 1 << QStringList() << true;
        QTest::newRow("download folder, server without REST") << false << true << 0 << 1 << noRest << false;
    }

    void resumeOffered()
    {
        QFETCH(bool, upload);
        QFETCH(bool, folder);
        QFETCH(int, targetSize);
        QFETCH(int, type);
        QFETCH(QStringList, serverOptions);
        QFETCH(bool, offered);
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        FtpTestServer server(serverOptions);
        QVERIFY(server.ok());
        const QString local = env.dataFile(QStringLiteral("site"));
        // With the file placed inside d, the queued entry is the folder and the question is about
        // the folder.
        const QString name = folder ? QStringLiteral("/d/f.bin") : QStringLiteral("/f.bin");
        QVERIFY(WriteFile((upload ? local : server.root()) + name, QByteArray(20, 'A')));
        QVERIFY(WriteFile((upload ? server.root() : local) + name, QByteArray(targetSize, 'A')));
        Session t;
        QVERIFY(t.logIn(server.port()));
        // After the login and before the run, replacing the type that the session's constructor
        // set.
        t.engine.setTransferType(type);
        // No answers are given, so the question gets the fallback Skip and nothing is sent. Only
        // what the engine asked matters here.
        t.runBetween(upload, local);
        QCOMPARE(t.questions.asked.size(), 1);
        QCOMPARE(t.questions.asked.first().folder, folder);
        QCOMPARE(t.questions.asked.first().resumeOffered, offered);
    }

    // Resume kept for the run: a complete target is passed over (with a log
    // line), and the rest of the run still goes: a shorter target is
    // continued, a missing one sent whole.
    void rememberedResumeGoesOn()
    {
        // Step by step: a.bin has 4000 of 4000 bytes, so it is asked about and then passed over;
        // b.bin goes on from 1234 without a question; c.bin has no target and is sent whole.
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        FtpTestServer server;
        QVERIFY(server.ok());
        const QString local = env.dataFile(QStringLiteral("site"));
        QVERIFY(CutSending(local, server));
        Session t;
        QVERIFY(t.logIn(server.port()));
        t.questions.answers = {A(ClashAnswer::Resume, true)};
        t.engine.run(TransferDirection::Store, LocalItems(local), QStringLiteral("/"));
        QCOMPARE(t.questions.asked.size(), 1);
        // The table answers Resume although it was not offered for the complete a.bin. The engine
        // has to take that as the rule for the run and not as a failure.
        QVERIFY(!t.questions.asked.first().resumeOffered);
        QCOMPARE(Tree(server.root()), Tree(local));
        // a.bin is missing from the lines because a file passed over leaves no record, only the
        // log line checked below.
        QCOMPARE(t.lines(), (QStringList{QStringLiteral("Upload|b.bin"), QStringLiteral("Upload|c.bin")}));
        QVERIFY(t.log.contains(Said("ftp38", {QStringLiteral("/a.bin")})));
    }

    // Each row gives the answers together with the questions they should lead to, so the point at
    // which an answer starts to hold for the rest is checked too.
    void goingOnAfterACut_data()
    {
        QTest::addColumn<QVector<Answer>>("answers");
        QTest::addColumn<QStringList>("asked");   // per question: the name, and whether Resume is offered
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("whole");          // every file whole on the server afterwards
        QTest::addColumn<bool>("resumed");        // b.bin went on from where it stopped
        const QString a = QStringLiteral("Upload|a.bin"), b = QStringLiteral("Upload|b.bin"), c = QStringLiteral("Upload|c.bin");
        QTest::newRow("Overwrite with All")
            << QVector<Answer>{A(ClashAnswer::Overwrite, true)} << QStringList{QStringLiteral("a.bin no resume")}
            << QStringList{a, b, c} << true << false;
        // a.bin is skipped for itself alone, so b.bin brings a second question, where Resume is
        // offered because 1234 is less than 5000. c.bin has no target and raises none.
        QTest::newRow("Cancel up to the cut file, then Resume with All")
            << QVector<Answer>{A(ClashAnswer::Skip), A(ClashAnswer::Resume, true)}
            << QStringList{QStringLiteral("a.bin no resume"), QStringLiteral("b.bin resume")} << QStringList{b, c} << true
            << true;
        // What does not work: the cut file is passed over with the rest.
        QTest::newRow("Cancel with All")
            << QVector<Answer>{A(ClashAnswer::Skip, true)} << QStringList{QStringLiteral("a.bin no resume")}
            << QStringList() << false << false;
    }

    // Sending again after a sending cut in the middle of b.bin: a.bin is on
    // the server whole, b.bin cut short, c.bin not yet. The first question
    // is about a.bin, where Resume is not offered.
    void goingOnAfterACut()
    {
        QFETCH(QVector<Answer>, answers);
        QFETCH(QStringList, asked);
        QFETCH(QStringList, lines);
        QFETCH(bool, whole);
        QFETCH(bool, resumed);
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        FtpTestServer server;
        QVERIFY(server.ok());
        const QString local = env.dataFile(QStringLiteral("site"));
        QVERIFY(CutSending(local, server));
        Session t;
        QVERIFY(t.logIn(server.port()));
        // Gathers all the text the client reports, so that the commands sent can be searched
        // afterwards. The files alone cannot show whether b.bin was continued or sent again.
        QString said;
        QObject::connect(&t.client, &FtpClient::progress, &t.client,
                         [&](int, int, const QString &text, qint64) { said += text; });
        t.questions.answers = answers;
        t.engine.run(TransferDirection::Store, LocalItems(local), QStringLiteral("/"));
        QStringList questions;
        for (const ClashQuestion &q : t.questions.asked)
            questions << q.localName + (q.resumeOffered ? QStringLiteral(" resume") : QStringLiteral(" no resume"));
        QCOMPARE(questions, asked);
        QCOMPARE(t.questions.unanswered, 0);
        QCOMPARE(t.lines(), lines);
        // Compares the equality with the expected flag, so a row marked false requires that the
        // trees differ.
        QCOMPARE(Tree(server.root()) == Tree(local), whole);
        if (!whole)
            QCOMPARE(QFileInfo(server.path(QStringLiteral("b.bin"))).size(), qint64(1234));
        // The line end is part of the search, so that a longer number beginning with 1234 does not
        // match. The Overwrite row must not contain the command at all.
        QCOMPARE(said.contains(QLatin1String("REST 1234\r\n")), resumed);
    }

    void renameTheTarget_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("upload");
        // A download renames on the local disk: one server is enough there.
        QTest::newRow("pyftpdlib upload") << QStringLiteral("pyftpdlib") << true;
        QTest::newRow("pure-ftpd upload") << QStringLiteral("pure-ftpd") << true;
        QTest::newRow("pyftpdlib download") << QStringLiteral("pyftpdlib") << false;
    }

    // Rename: a hidden name that exists and a name with a folder in it are
    // refused and the question comes back; a free name is given, and the
    // next clash of the run asks again although "All" was ticked.
    void renameTheTarget()
    {
        // The four questions in turn: f.bin renamed to ".hidden" is refused, to "../up.bin" is
        // refused, to "f.old" is done and the new f.bin sent; then g.bin is asked about and
        // overwritten.
        QFETCH(QString, server);
        QFETCH(bool, upload);
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        AnyServer s(server, 0);
        START_SERVER(s);
        const QString local = env.dataFile(QStringLiteral("site"));
        const QString source = upload ? local : s.root();
        const QString target = upload ? s.root() : local;
        QVERIFY(WriteFile(source + QStringLiteral("/f.bin"), "new"));
        QVERIFY(WriteFile(source + QStringLiteral("/g.bin"), "new"));
        QVERIFY(WriteFile(target + QStringLiteral("/f.bin"), "old"));
        QVERIFY(WriteFile(target + QStringLiteral("/g.bin"), "old"));
        QVERIFY(WriteFile(target + QStringLiteral("/.hidden"), "h"));
        s.shareFiles();
        Session t;
        START(s, t);
        Answer first = Rename(QStringLiteral(".hidden"));
        // "All" together with Rename must not be kept, as one name cannot serve several files. The
        // fourth question, about g.bin, shows that it was not.
        first.all = true;
        t.questions.answers = {first, Rename(QStringLiteral("../up.bin")), Rename(QStringLiteral("f.old")),
                               A(ClashAnswer::Overwrite, true)};
        t.runBetween(upload, local, {QStringLiteral("f.bin"), QStringLiteral("g.bin")});
        QCOMPARE(t.questions.asked.size(), 4);
        QCOMPARE(t.questions.renamesAsked, 3);
        QCOMPARE(t.questions.asked[3].localName, QStringLiteral("g.bin"));
        // The file that existed gets the new name, and the arriving one keeps its own.
        QCOMPARE(ReadAll(target + QStringLiteral("/f.old")), QByteArray("old"));
        QCOMPARE(ReadAll(target + QStringLiteral("/.hidden")), QByteArray("h"));
        QCOMPARE(ReadAll(target + QStringLiteral("/f.bin")), QByteArray("new"));
        QCOMPARE(ReadAll(target + QStringLiteral("/g.bin")), QByteArray("new"));
        // The name with ".." in it must not have put the file beside the target folder.
        QVERIFY(!QFile::exists(QFileInfo(target).absolutePath() + QStringLiteral("/up.bin")));
        // The log names the refused target by its full path, which starts at the server's root for
        // an upload and at the local folder for a download.
        const QString folder = upload ? QStringLiteral("/") : local + QLatin1Char('/');
        QVERIFY(t.log.contains(Said("ftp36", {folder + QStringLiteral(".hidden")})));
        QVERIFY(t.log.contains(Said("ftp35", {QStringLiteral("../up.bin")})));
        QCOMPARE(t.lines(), (QStringList{(upload ? QStringLiteral("Upload|f.bin") : QStringLiteral("Download|f.bin")),
                                         (upload ? QStringLiteral("Upload|g.bin") : QStringLiteral("Download|g.bin"))}));
    }

    // The answer to a folder's clash holds for what is inside it.
    void folderAnswers_data()
    {
        QTest::addColumn<bool>("upload");
        QTest::addColumn<int>("answer");
        for (bool up : {true, false}) {
            const QString d = up ? QStringLiteral("upload: ") : QStringLiteral("download: ");
            QTest::newRow(qPrintable(d + QStringLiteral("Overwrite"))) << up << int(ClashAnswer::Overwrite);
            QTest::newRow(qPrintable(d + QStringLiteral("Resume"))) << up << int(ClashAnswer::Resume);
            QTest::newRow(qPrintable(d + QStringLiteral("Cancel"))) << up << int(ClashAnswer::Skip);
        }
    }

    // One question about d decides for the folders and files below it, although the answer is
    // given without "All".
    void folderAnswers()
    {
        QFETCH(bool, upload);
        QFETCH(int, answer);
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        FtpTestServer server;
        QVERIFY(server.ok());
        const QString local = env.dataFile(QStringLiteral("site"));
        const QString source = upload ? local : server.root();
        const QString target = upload ? server.root() : local;
        // `longer` is 4000 bytes against the 3000 of x, so that file cannot be continued. part.bin
        // has 3000 of its 8000 bytes on the target, so it can.
        const QByteArray x = Random(3000, 5), part = Random(8000, 6), longer = Random(4000, 9);
        QVERIFY(WriteFile(source + QStringLiteral("/d/x.txt"), x));
        QVERIFY(WriteFile(source + QStringLiteral("/d/sub/part.bin"), part));
        QVERIFY(WriteFile(source + QStringLiteral("/d/sub/new.bin"), "n"));
        QVERIFY(WriteFile(target + QStringLiteral("/d/x.txt"), longer));
        // Exists on the target only. It must survive all three answers: even Overwrite merges the
        // folders and does not replace one by the other.
        QVERIFY(WriteFile(target + QStringLiteral("/d/y.txt"), "y"));
        QVERIFY(WriteFile(target + QStringLiteral("/d/sub/part.bin"), part.left(3000)));
        Session t;
        QVERIFY(t.logIn(server.port()));
        t.questions.answers = {A(ClashAnswer(answer))};
        t.runBetween(upload, local);
        QCOMPARE(t.questions.asked.size(), 1);
        QVERIFY(t.questions.asked.first().folder);
        // A folder has no size to show, so the question carries 0 for both sides.
        QCOMPARE(t.questions.asked.first().localSize, qint64(0));
        QCOMPARE(t.questions.asked.first().remoteSize, qint64(0));
        QCOMPARE(ReadAll(target + QStringLiteral("/d/y.txt")), QByteArray("y"));
        switch (ClashAnswer(answer)) {
        case ClashAnswer::Overwrite:
            QCOMPARE(ReadAll(target + QStringLiteral("/d/x.txt")), x);
            QCOMPARE(ReadAll(target + QStringLiteral("/d/sub/part.bin")), part);
            QCOMPARE(ReadAll(target + QStringLiteral("/d/sub/new.bin")), QByteArray("n"));
            // One record for the folder, however many files inside it were sent.
            QCOMPARE(t.records.size(), 1);
            break;
        case ClashAnswer::Resume:
            // x.txt is longer on the target: it cannot be continued and stays.
            QCOMPARE(ReadAll(target + QStringLiteral("/d/x.txt")), longer);
            QVERIFY(t.log.contains(Said("ftp38", {(upload ? QStringLiteral("/d") : local + QStringLiteral("/d")) + QStringLiteral("/x.txt")})));
            QCOMPARE(ReadAll(target + QStringLiteral("/d/sub/part.bin")), part);
            QCOMPARE(ReadAll(target + QStringLiteral("/d/sub/new.bin")), QByteArray("n"));
            QCOMPARE(t.records.size(), 1);
            break;
        default:
            // Under Skip even new.bin stays behind, though it clashes with nothing: the whole
            // folder is passed over.
            QCOMPARE(ReadAll(target + QStringLiteral("/d/x.txt")), longer);
            QCOMPARE(ReadAll(target + QStringLiteral("/d/sub/part.bin")), part.left(3000));
            QVERIFY(!QFile::exists(target + QStringLiteral("/d/sub/new.bin")));
            QCOMPARE(t.records.size(), 0);
            break;
        }
    }

    // pure-ftpd leaves dot-files out of its listing; an upload onto one is
    // a clash all the same.
    void hiddenTarget_data()
    {
        QTest::addColumn<QString>("server");
        QTest::newRow("pyftpdlib") << QStringLiteral("pyftpdlib");
        QTest::newRow("pure-ftpd") << QStringLiteral("pure-ftpd");
    }

    // The names are equal but the contents differ in length, "allow" with 5 bytes and "deny" with
    // 4, so the size in the question shows which file was measured.
    void hiddenTarget()
    {
        QFETCH(QString, server);
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        AnyServer s(server, 0);
        START_SERVER(s);
        const QString local = env.dataFile(QStringLiteral("site"));
        QVERIFY(WriteFile(local + QStringLiteral("/.htaccess"), "allow"));
        QVERIFY(WriteFile(s.path(QStringLiteral(".htaccess")), "deny"));
        s.shareFiles();
        Session t;
        START(s, t);
        t.questions.answers = {A(ClashAnswer::Skip)};
        t.engine.run(TransferDirection::Store, LocalItems(local), QStringLiteral("/"));
        QCOMPARE(t.questions.asked.size(), 1);
        // The 4 bytes have to come from asking the server about the name itself, since the listing
        // of pure-ftpd does not show the file.
        QCOMPARE(t.questions.asked.first().remoteSize, qint64(4));
        QCOMPARE(ReadAll(s.path(QStringLiteral(".htaccess"))), QByteArray("deny"));
    }

    // An abort ends the item in transfer, not the run.
    void abortTheSecondOfThree_data()
    {
        QTest::addColumn<bool>("upload");
        QTest::newRow("upload") << true;
        QTest::newRow("download") << false;
    }

    // Sends or fetches three files at a limited rate and aborts once the second has begun. The
    // third must still go through on the same connection.
    void abortTheSecondOfThree()
    {
        QFETCH(bool, upload);
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        FtpTestServer server({QStringLiteral("--rate"), QStringLiteral("200000")});
        QVERIFY(server.ok());
        const QString local = env.dataFile(QStringLiteral("site"));
        const QString source = upload ? local : server.root();
        ThreeFiles(source);
        // For a download nothing has been written to the local folder yet, so it is created here
        // as the target.
        QDir().mkpath(local);
        Session t;
        QVERIFY(t.logIn(server.port()));
        bool aborted = false;
        AtSecondFile(t.client, [&] {
            aborted = true;
            t.client.abort();
        });
        t.runBetween(upload, local);
        QVERIFY(aborted);
        const QString ok = upload ? QStringLiteral("Upload") : QStringLiteral("Download");
        // The two directions word a failed item differently in their records.
        const QString failed = upload ? QStringLiteral("Upload Denied") : QStringLiteral("Error");
        QCOMPARE(t.lines(), (QStringList{ok + QStringLiteral("|1.bin"), failed + QStringLiteral("|2.bin"),
                                         ok + QStringLiteral("|3.bin")}));
        const QString target = upload ? server.root() : local;
        // The file after the aborted one has to arrive whole, so nothing of the aborted transfer
        // may leak into the next.
        QCOMPARE(ReadAll(target + QStringLiteral("/3.bin")), ReadAll(source + QStringLiteral("/3.bin")));
        QCOMPARE(t.client.state(), int(FtpState::Connected));
    }

    // The server goes away in the middle of the second of three files: the
    // later entries are still tried and fail, and the run ends.
    void serverKilledMidRun()
    {
        // Unlike an abort, this takes the connection away, so the items after the cut fail too.
        // They still get a record and are still reported done.
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        FtpTestServer server({QStringLiteral("--rate"), QStringLiteral("200000")});
        QVERIFY(server.ok());
        const QString local = env.dataFile(QStringLiteral("site"));
        ThreeFiles(local);
        // A folder is queued before the files, so "4" is sent before 1.bin despite its name and is
        // complete when the server goes.
        QVERIFY(WriteFile(local + QStringLiteral("/4/x.bin"), Random(1000, 4)));
        Session t;
        QVERIFY(t.logIn(server.port()));
        bool killed = false;
        AtSecondFile(t.client, [&] {
            killed = true;
            server.kill();
        });
        t.engine.run(TransferDirection::Store, LocalItems(local), QStringLiteral("/"));
        QVERIFY(killed);
        QCOMPARE(t.lines(), (QStringList{QStringLiteral("Upload|4"), QStringLiteral("Upload|1.bin"),
                                         QStringLiteral("Upload Denied|2.bin"), QStringLiteral("Upload Denied|3.bin")}));
        QCOMPARE(t.client.state(), int(FtpState::Closed));
        QVERIFY(t.log.contains(Said("ftp14")));
        // One for the folder and one for each of the three files, failed or not.
        QCOMPARE(t.done.size(), 4);
    }

    // Stopped in the middle of a file (the window is closing): the call in
    // hand fails and nothing follows it, no record, question or item.
    void stopMidRun()
    {
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        FtpTestServer server({QStringLiteral("--rate"), QStringLiteral("200000")});
        QVERIFY(server.ok());
        const QString local = env.dataFile(QStringLiteral("site"));
        ThreeFiles(local);
        // A trap for a run that goes on: 3.bin would raise a question, the table would answer
        // Overwrite, and "clash" would be gone.
        QVERIFY(WriteFile(server.path(QStringLiteral("3.bin")), "clash"));
        Session t;
        QVERIFY(t.logIn(server.port()));
        t.questions.answers = {A(ClashAnswer::Overwrite)};
        AtSecondFile(t.client, [&] {
            // stop() comes before close(). Closing makes the call in hand fail, and an engine not
            // yet told to stop would treat that as an ordinary failure, record it and go on to the
            // next file.
            t.engine.stop();
            t.client.close();
        });
        t.engine.run(TransferDirection::Store, LocalItems(local), QStringLiteral("/"));
        QVERIFY(t.engine.stopped());
        QVERIFY(!t.engine.running());
        QCOMPARE(t.lines(), QStringList{QStringLiteral("Upload|1.bin")});
        // The item number of 1.bin, as LocalItems counts from 2. The file that was cut is not
        // reported done.
        QCOMPARE(t.done, QVector<int>{2});
        QCOMPARE(t.questions.asked.size(), 0);
        QCOMPARE(ReadAll(server.path(QStringLiteral("3.bin"))), QByteArray("clash"));
    }

    // Stopped while the existing target is given its new name (the window
    // is closing): the rename that this makes fail brings no question back.
    void stopDuringARename()
    {
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        FtpTestServer server;
        QVERIFY(server.ok());
        const QString local = env.dataFile(QStringLiteral("site"));
        QVERIFY(WriteFile(local + QStringLiteral("/f.bin"), "new"));
        QVERIFY(WriteFile(server.path(QStringLiteral("f.bin")), "old"));
        Session t;
        QVERIFY(t.logIn(server.port()));
        // The second answer is there to be left unused: had the failed rename brought the question
        // back, f.bin would have been asked about twice.
        t.questions.answers = {Rename(QStringLiteral("f.old")), A(ClashAnswer::Overwrite)};
        QObject::connect(&t.client, &FtpClient::progress, &t.client, [&](int op, int status, const QString &, qint64) {
            // Waits for the first probe after the new name was given. Earlier probes, such as
            // those that find the clash, come while renamesAsked is still 0. The test on stopped()
            // keeps the handler from acting again on signals raised by the closing.
            if (op == FtpOperation::Probe && status == FtpStatus::Running && t.questions.renamesAsked > 0
                && !t.engine.stopped()) {
                t.engine.stop();
                t.client.close();
            }
        });
        t.engine.run(TransferDirection::Store, LocalItems(local), QStringLiteral("/"));
        QVERIFY(t.engine.stopped());
        QCOMPARE(t.questions.asked.size(), 1);
        QCOMPARE(t.questions.renamesAsked, 1);
        QVERIFY(t.records.isEmpty());
        // Neither a record nor a finished item: the run ended inside its only file.
        QVERIFY(t.done.isEmpty());
        // The server's file keeps its name and content, so the stop came before the rename took
        // effect.
        QCOMPARE(ReadAll(server.path(QStringLiteral("f.bin"))), QByteArray("old"));
        QVERIFY(!QFile::exists(server.path(QStringLiteral("f.old"))));
    }

    // Publishing: a generated shop up to the server and back, byte for byte;
    // up again with "overwrite all", with "skip all", and with resume after
    // the server was stopped in the middle of a file and started again.
    void publishingRoundTrip()
    {
        LogicTestEnv env;
        const QString shop = GenerateShop(env);
        // Checks the generator's output first, so that a shop without pages or pictures is
        // reported here and not as a transfer fault.
        QVERIFY(QFileInfo(shop + QStringLiteral("/index.htm")).isFile());
        QVERIFY(QFileInfo(shop + QStringLiteral("/images/large.jpg")).isFile());
        QVERIFY(QFileInfo(shop + QStringLiteral("/images/flat.png")).isFile());
        // The reference for the whole test: relative paths with their contents, taken once and
        // compared with the server after the steps below.
        const QMap<QString, QByteArray> published = Tree(shop);
        FtpTestServer server;
        QVERIFY(server.ok());
        // Runs the same publishing again with other answers, each time over a new login, so no
        // remembered answer or record carries over from the run before.
        const auto upload = [&](const QVector<Answer> &answers, std::function<void(Session &)> during = {}) {
            // On the heap because a session cannot be moved: its lambdas and its engine hold the
            // addresses of its members.
            auto t = std::make_unique<Session>();
            if (!t->logIn(server.port()))
                return t;
            t->questions.answers = answers;
            if (during)
                during(*t);
            t->engine.run(TransferDirection::Store, LocalItems(shop), QStringLiteral("/"));
            return t;
        };

        // Up, then down into an empty folder.
        auto first = upload({});
        QCOMPARE(first->questions.asked.size(), 0);
        QCOMPARE(Tree(server.root()), published);
        Session down;
        QVERIFY(down.logIn(server.port()));
        const QString back = env.dataFile(QStringLiteral("back"));
        QVERIFY(QDir().mkpath(back));
        down.engine.run(TransferDirection::Retrieve, RemoteItems(down.client, QStringLiteral("/")), back);
        QCOMPARE(Tree(back), published);

        // Overwrite all: one question, every target replaced.
        QVERIFY(WriteFile(server.path(QStringLiteral("index.htm")), "changed on the server"));
        auto overwrite = upload({A(ClashAnswer::Overwrite, true)});
        QCOMPARE(overwrite->questions.asked.size(), 1);
        QCOMPARE(Tree(server.root()), published);
        for (const TransferRecord &r : overwrite->records)
            QCOMPARE(r.status, QStringLiteral("Upload"));

        // Skip all: one question, nothing sent.
        auto skip = upload({A(ClashAnswer::Skip, true)});
        QCOMPARE(skip->questions.asked.size(), 1);
        QCOMPARE(skip->records.size(), 0);
        // `published` was already on the server, so equality here means that skipping neither
        // changed nor removed a file.
        QCOMPARE(Tree(server.root()), published);

        // The server stopped in the middle of the large picture, then
        // started again: resume for all continues it.
        QVERIFY(QFile::remove(server.path(QStringLiteral("images/large.jpg"))));
        QVERIFY(server.restart({QStringLiteral("--rate"), QStringLiteral("400000")}));
        const qint64 whole = published.value(QStringLiteral("images/large.jpg")).size();
        // Also serves as the flag that the server was stopped: while it is 0 the watch is still
        // waiting.
        qint64 writtenAtTheStop = 0;
        // engine.run() returns only at the end of the run, so the stop has to come from a timer.
        // It can fire because the event loop keeps turning while the client waits for the server.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, &watch, [&] {
            // Stopped once the server has written part of the picture.
            const qint64 written = QFileInfo(server.path(QStringLiteral("images/large.jpg"))).size();
            // Stays 100 KiB away from both ends, so the picture is surely begun and surely
            // unfinished. For 1572864 bytes that means between 102400 and 1470464, over three
            // seconds at this rate, against a look every 10 ms.
            if (writtenAtTheStop == 0 && written > 100 * 1024 && written < whole - 100 * 1024) {
                writtenAtTheStop = written;
                server.kill();
            }
        });
        watch.start(10);
        // The other files are complete on the server and are passed over, so the run soon reaches
        // the missing picture and sends it at the limited rate.
        auto stopped = upload({A(ClashAnswer::Resume, true)});
        watch.stop();
        QVERIFY(writtenAtTheStop > 0);
        // Read again after the run, as the server may have written more between the watch's look
        // and its end.
        const qint64 partial = QFileInfo(server.path(QStringLiteral("images/large.jpg"))).size();
        QVERIFY2(partial > 0 && partial < whole, qPrintable(QString::number(partial)));
        QCOMPARE(stopped->records.last().status, QStringLiteral("Upload Denied"));
        // Started again without the rate option, on the folder that still holds the partial
        // picture.
        QVERIFY(server.restart());
        auto resumed = upload({A(ClashAnswer::Resume, true)});
        QCOMPARE(resumed->questions.asked.size(), 1);
        // Folders are queued first, so the question is about a folder, where Resume is offered
        // whatever the sizes. The answer then covers the pages outside it as well.
        QVERIFY(resumed->questions.asked.first().resumeOffered);
        // The continued picture must match to the byte: a gap or an overlap at the point of the
        // cut would show here.
        QCOMPARE(Tree(server.root()), published);
        // index.htm was complete before this run, so it appears in the log as passed over.
        QVERIFY(resumed->log.contains(Said("ftp38", {QStringLiteral("/index.htm")})));
        for (const TransferRecord &r : resumed->records)
            QCOMPARE(r.status, QStringLiteral("Upload"));
    }
};

// Runs the tests under a QCoreApplication: the event loop that timers and sockets need is there,
// but no display is required.
QTEST_GUILESS_MAIN(TestTransferEngine)
#include "tst_transferengine.moc"
