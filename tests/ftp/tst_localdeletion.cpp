// Deleting local entries without a window: folders with everything below
// them as the local pane lists them, links as links, those it does not list
// included.

#include "ftp/FtpFiles.h"
#include "ftp/LocalDeletion.h"
#include "support/LogicTestEnv.h"

#include <QDir>
#include <QtTest>

#include <cerrno>
#include <cstring>

#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace ftptest;

namespace {

bool Exists(const QString &path)
{
    const QFileInfo fi(path);
    return fi.exists() || fi.isSymLink();
}

// What is said of the tree at top that the entry stopped, and the system's reason.
QString StoppedBy(const QString &top, const QString &entry, int error)
{
    return Detailed(UserText::key(QStringLiteral("ftp53"), {top, entry}),
                    UserText::outside(QString::fromLocal8Bit(std::strerror(error))))
        .text();
}

QStringList Names(const QVector<LocalEntry> &entries)
{
    QStringList out;
    for (const LocalEntry &e : entries)
        out << e.name + (e.folder ? QStringLiteral("/") : QString());
    return out;
}

} // namespace

class TestLocalDeletion : public QObject
{
    Q_OBJECT

private slots:
    // What the local pane lists: folders, then files, names that begin with
    // a dot included; pipes and dangling links left out.
    void listing()
    {
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        const QString dir = env.dataFile(QStringLiteral("d"));
        QVERIFY(WriteFile(dir + QStringLiteral("/a.txt"), "aa"));
        QVERIFY(WriteFile(dir + QStringLiteral("/.htaccess"), "h"));
        QVERIFY(MakePipe(dir + QStringLiteral("/pipe")));
        QVERIFY(WriteFile(dir + QStringLiteral("/sub/x"), "x"));
        QVERIFY(QFile::link(dir + QStringLiteral("/nowhere"), dir + QStringLiteral("/dangling")));
        QVERIFY(QFile::link(dir + QStringLiteral("/sub"), dir + QStringLiteral("/tosub")));
        const QVector<LocalEntry> entries = LocalFolderEntries(dir + QLatin1Char('/'));
        QStringList names = Names(entries);
        QCOMPARE(names.size(), 4);
        QVERIFY(names.contains(QStringLiteral(".htaccess")));
        QVERIFY(names.indexOf(QStringLiteral("a.txt")) > names.indexOf(QStringLiteral("sub/")));
        QVERIFY(names.indexOf(QStringLiteral("a.txt")) > names.indexOf(QStringLiteral("tosub/")));
        for (const LocalEntry &e : entries) {
            QCOMPARE(e.path, dir + QLatin1Char('/') + e.name);
            if (e.name == QLatin1String("a.txt"))
                QCOMPARE(e.size, qint64(2));
        }
        QVERIFY(LocalFolderEntries(dir + QStringLiteral("/missing/")).isEmpty());
    }

    // Folders, then files, each in name order whatever the disk's order;
    // letter case ignored.
    void listingInNameOrder()
    {
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        const QString dir = env.dataFile(QStringLiteral("shop"));
        for (const char *name : {"index.htm", "000382026.htm", "B.htm", "000312026.htm", "a.htm", "zeta/", "images/", "Apps/"}) {
            const QString path = dir + QLatin1Char('/') + QString::fromLatin1(name);
            QVERIFY(path.endsWith(QLatin1Char('/')) ? QDir().mkpath(path) : WriteFile(path, "x"));
        }
        QCOMPARE(Names(LocalFolderEntries(dir + QLatin1Char('/'))),
                 (QStringList{QStringLiteral("Apps/"), QStringLiteral("images/"), QStringLiteral("zeta/"),
                              QStringLiteral("000312026.htm"), QStringLiteral("000382026.htm"), QStringLiteral("a.htm"),
                              QStringLiteral("B.htm"), QStringLiteral("index.htm")}));
    }

    // Sub-folders first, depth first, dot-files with the rest: the one that
    // stays (a pipe in it) stops the rest; read-only files and folders go; a
    // link goes as a link, its target and the target's rights untouched.
    void entries()
    {
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        const QString temp = env.dataFile(QStringLiteral("temp"));
        const QString outside = env.file(QStringLiteral("outside"));
        QVERIFY(WriteDeletionTree(temp, outside));

        LocalDeletion deletion;
        const QString a = temp + QStringLiteral("/a");
        QVERIFY(LocalDeletion::IsTree(a, true));
        const DeletionFailure failure = deletion.deleteEntry(a, true);
        QVERIFY(failure.failed());
        // Named by what kept the sub-folder that resisted there: its pipe.
        QCOMPARE(failure.entry, a + QStringLiteral("/sub2/pipe"));
        QCOMPARE(failure.text.text(), Said("ftp53", {a, a + QStringLiteral("/sub2/pipe")}));
        QVERIFY(!Exists(temp + QStringLiteral("/a/sub1")));
        QVERIFY(!Exists(temp + QStringLiteral("/a/sub2/y.txt")));
        QVERIFY(Exists(temp + QStringLiteral("/a/sub2/pipe")));
        QCOMPARE(ReadAll(temp + QStringLiteral("/a/sub3/z.txt")), QByteArray("z"));
        QCOMPARE(ReadAll(temp + QStringLiteral("/a/a1.txt")), QByteArray("1"));

        QVERIFY(!deletion.deleteEntry(temp + QStringLiteral("/ro.txt"), false).failed());
        QVERIFY(!Exists(temp + QStringLiteral("/ro.txt")));
        QVERIFY(!deletion.deleteEntry(temp + QStringLiteral("/rofolder"), true).failed());
        QVERIFY(!Exists(temp + QStringLiteral("/rofolder")));

        // A link to a folder, listed as a folder, is no tree.
        QVERIFY(!LocalDeletion::IsTree(temp + QStringLiteral("/link"), true));
        QVERIFY(!deletion.deleteEntry(temp + QStringLiteral("/link"), false).failed());
        QVERIFY(!Exists(temp + QStringLiteral("/link")));
        QCOMPARE(ReadAll(outside + QStringLiteral("/keep.txt")), QByteArray("keep"));
        QCOMPARE(QFile::permissions(outside) & (QFile::WriteOwner | QFile::ExeOwner), QFile::ExeOwner);
        QVERIFY(QFile::setPermissions(outside, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    // The sub-folders go in the order given (the pane's): the first that
    // stays stops the rest.
    void treeInTheGivenOrder()
    {
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        const QString a = env.dataFile(QStringLiteral("a"));
        QVERIFY(WriteFile(a + QStringLiteral("/sub1/x.txt"), "x"));
        QVERIFY(MakePipe(a + QStringLiteral("/sub2/pipe")));
        QVERIFY(WriteFile(a + QStringLiteral("/sub3/z.txt"), "z"));
        LocalDeletion deletion;
        QStringList asked;
        deletion.setFolderOrder([&asked](const QString &folder) {
            asked << folder;
            return QStringList{QStringLiteral("sub3"), QStringLiteral("sub2"), QStringLiteral("sub1")};
        });
        const DeletionFailure failure = deletion.deleteEntry(a, true);
        QCOMPARE(failure.entry, a + QStringLiteral("/sub2/pipe"));
        QVERIFY(!Exists(a + QStringLiteral("/sub3")));
        QVERIFY(Exists(a + QStringLiteral("/sub2/pipe")));
        QCOMPARE(ReadAll(a + QStringLiteral("/sub1/x.txt")), QByteArray("x"));
        QCOMPARE(asked.first(), a + QLatin1Char('/'));
    }

    // An entry the pane does not list (a pipe, a socket) is never deleted,
    // so its folder stays and every folder above it: the failure names that
    // entry, wherever it is in the tree.
    void entryThePaneDoesNotShow_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("where");   // under the top folder a
        QTest::newRow("pipe in a sub-folder") << QStringLiteral("pipe") << QStringLiteral("sub/pipe");
        QTest::newRow("socket in the top folder") << QStringLiteral("socket") << QStringLiteral("sock");
        QTest::newRow("socket two folders down") << QStringLiteral("socket") << QStringLiteral("sub/deep/sock");
    }

    void entryThePaneDoesNotShow()
    {
        QFETCH(QString, kind);
        QFETCH(QString, where);
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        const QString a = env.dataFile(QStringLiteral("a"));
        const QString entry = a + QLatin1Char('/') + where;
        const QString beside = QFileInfo(entry).absolutePath() + QStringLiteral("/beside.txt");
        QVERIFY(WriteFile(a + QStringLiteral("/sub/x.txt"), "x"));
        QVERIFY(WriteFile(beside, "b"));
        if (kind == QLatin1String("pipe"))
            QVERIFY(MakePipe(entry));
        else
            QVERIFY(MakeSocket(entry));
        QVERIFY(Exists(entry));
        LocalDeletion deletion;
        const DeletionFailure failure = deletion.deleteEntry(a, true);
        QCOMPARE(failure.entry, entry);
        QCOMPARE(failure.text.text(), Said("ftp53", {a, entry}));
        // What the pane lists beside it went; the entry stays.
        QVERIFY(Exists(entry));
        QVERIFY(!Exists(beside));
    }

    // A link that leads nowhere, which the pane does not list, goes all the
    // same, as a link, wherever it is in the tree; so does one whose target
    // the walk has just deleted. The tree goes whole; the targets of the
    // links out of it stay untouched.
    void linksToNothing_data()
    {
        QTest::addColumn<QString>("where");    // under the top folder a
        QTest::addColumn<QString>("target");   // the link's text
        QTest::newRow("to a missing file, in the top folder") << QStringLiteral("gone.txt") << QStringLiteral("missing.txt");
        QTest::newRow("to a folder since removed, in a sub-folder") << QStringLiteral("sub/old") << QStringLiteral("<removed>");
        QTest::newRow("to a missing folder, two folders down") << QStringLiteral("sub/deep/todir") << QStringLiteral("nowhere/");
        QTest::newRow("to itself") << QStringLiteral("sub/loop") << QStringLiteral("loop");
        QTest::newRow("to a sub-folder the walk deletes first") << QStringLiteral("tosub") << QStringLiteral("sub");
        QTest::newRow("to a file of a sub-folder the walk deletes first") << QStringLiteral("tox") << QStringLiteral("sub/x.txt");
    }

    void linksToNothing()
    {
        QFETCH(QString, where);
        QFETCH(QString, target);
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        const QString a = env.dataFile(QStringLiteral("a"));
        const QString outside = env.file(QStringLiteral("outside"));
        QVERIFY(WriteFile(outside + QStringLiteral("/keep.txt"), "keep"));
        QVERIFY(WriteFile(a + QStringLiteral("/f.txt"), "f"));
        QVERIFY(WriteFile(a + QStringLiteral("/sub/x.txt"), "x"));
        QVERIFY(WriteFile(a + QStringLiteral("/sub/deep/y.txt"), "y"));
        QVERIFY(QFile::link(outside, a + QStringLiteral("/sub/toout")));
        QVERIFY(QFile::link(outside + QStringLiteral("/keep.txt"), a + QStringLiteral("/tokeep")));
        const QString link = a + QLatin1Char('/') + where;
        if (target == QLatin1String("<removed>")) {
            QVERIFY(QDir().mkpath(outside + QStringLiteral("/was")));
            QVERIFY(QFile::link(outside + QStringLiteral("/was"), link));
            QVERIFY(QDir().rmdir(outside + QStringLiteral("/was")));
        } else {
            QVERIFY(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()) == 0);
        }
        QVERIFY(QFileInfo(link).isSymLink());
        LocalDeletion deletion;
        const DeletionFailure failure = deletion.deleteEntry(a, true);
        QVERIFY2(!failure.failed(), qPrintable(failure.text.text()));
        QVERIFY(!Exists(a));
        QCOMPARE(Tree(outside).keys(), QStringList{QStringLiteral("keep.txt")});
        QCOMPARE(ReadAll(outside + QStringLiteral("/keep.txt")), QByteArray("keep"));
    }

    // A folder whose own pipe (never deleted) keeps it there: the line
    // names the pipe, which the pane does not show.
    void topFolderResists()
    {
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        const QString a = env.dataFile(QStringLiteral("a"));
        QVERIFY(WriteFile(a + QStringLiteral("/sub/x.txt"), "x"));
        QVERIFY(MakePipe(a + QStringLiteral("/pipe")));
        LocalDeletion deletion;
        const DeletionFailure failure = deletion.deleteEntry(a, true);
        QCOMPARE(failure.entry, a + QStringLiteral("/pipe"));
        QCOMPARE(failure.text.text(), Said("ftp53", {a, a + QStringLiteral("/pipe")}));
        QVERIFY(!Exists(a + QStringLiteral("/sub")));
    }

    // A tree deeper than the system takes a path whole (250 folders with
    // long names), or simply deep: it goes whole, asked for the pane's
    // order of each folder from the top down; what is beside it stays.
    void deepTree_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("250 levels, paths longer than the system takes")
            << 250 << QByteArray("a folder of an old archive, with a long name");
        QTest::newRow("250 levels of short names") << 250 << QByteArray("d");
    }

    void deepTree()
    {
        QFETCH(int, depth);
        QFETCH(QByteArray, name);
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        const QString top = env.dataFile(QStringLiteral("top"));
        QVERIFY(WriteFile(env.dataFile(QStringLiteral("beside/keep.txt")), "keep"));
        QVERIFY(MakeDeepTree(top, depth, name));
        LocalDeletion deletion;
        QStringList asked;
        deletion.setFolderOrder([&asked](const QString &folder) {
            asked << folder;
            return QStringList();
        });
        const DeletionFailure failure = deletion.deleteEntry(top, true);
        QVERIFY2(!failure.failed(), qPrintable(failure.text.text()));
        QVERIFY(!Exists(top));
        QCOMPARE(ReadAll(env.dataFile(QStringLiteral("beside/keep.txt"))), QByteArray("keep"));
        QCOMPARE(asked.size(), depth);
        QCOMPARE(asked.first(), top + QLatin1Char('/'));
        QCOMPARE(asked.last(), top + QString(QLatin1Char('/') + QString::fromUtf8(name)).repeated(depth - 1) + QLatin1Char('/'));
    }

    // More folders deep than the program may have open at once: the
    // deletion stops there and says why, nothing has gone; with room
    // again, the tree goes whole.
    void deeperThanTheFoldersThatCanBeOpen()
    {
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        const QString top = env.dataFile(QStringLiteral("top"));
        QVERIFY(MakeDeepTree(top, 100, "d"));
        const QMap<QString, QByteArray> before = Tree(top);
        rlimit was{};
        QCOMPARE(::getrlimit(RLIMIT_NOFILE, &was), 0);
        rlimit low = was;
        low.rlim_cur = rlim_t(QDir(QStringLiteral("/proc/self/fd")).count() + 30);
        QVERIFY(low.rlim_cur < was.rlim_cur);
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &low), 0);
        LocalDeletion deletion;
        const DeletionFailure failure = deletion.deleteEntry(top, true);
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &was), 0);
        QVERIFY(failure.entry.startsWith(top + QStringLiteral("/d/d/d/")));
        QCOMPARE(failure.text.text(), StoppedBy(top, failure.entry, EMFILE));
        QCOMPARE(Tree(top), before);
        QVERIFY(!deletion.deleteEntry(top, true).failed());
        QVERIFY(!Exists(top));
    }

    // A folder mounted on one of its own sub-folders (a loop, had it been
    // entered) or another mount inside the tree: the deletion stops at it
    // and says why; what the mounted folder holds stays. Skipped where
    // the test may not mount.
    void mountedFolderStops()
    {
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        const QString a = env.dataFile(QStringLiteral("a"));
        QVERIFY(WriteFile(a + QStringLiteral("/keep.txt"), "keep"));
        QVERIFY(QDir().mkpath(a + QStringLiteral("/loop")));
        struct Mount {
            QByteArray at;
            ~Mount()
            {
                if (!at.isEmpty())
                    ::umount2(at.constData(), MNT_DETACH);
            }
        } mount;
        if (::mount(QFile::encodeName(a).constData(), QFile::encodeName(a + QStringLiteral("/loop")).constData(), nullptr,
                    MS_BIND, nullptr) != 0)
            QSKIP("no bind mount here");
        mount.at = QFile::encodeName(a + QStringLiteral("/loop"));
        LocalDeletion deletion;
        const DeletionFailure failure = deletion.deleteEntry(a, true);
        QCOMPARE(failure.entry, a + QStringLiteral("/loop"));
        QCOMPARE(failure.text.text(), StoppedBy(a, failure.entry, EBUSY));
        QCOMPARE(ReadAll(a + QStringLiteral("/keep.txt")), QByteArray("keep"));
    }

    // Names that are not text (an old archive's Latin-1 names) go like the
    // others; one that stays, a pipe, names the folder's failure, shown
    // with its Latin-1 letters.
    void namesThatAreNotText()
    {
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        const QString a = env.dataFile(QStringLiteral("a"));
        QVERIFY(QDir().mkpath(a));
        const QByteArray cafe = RawPath(a, "caf\xe9");
        QVERIFY(::mkdir(cafe.constData(), 0755) == 0);
        QVERIFY(WriteRawFile(cafe + "/r\xe9sum\xe9.txt", "r"));
        QVERIFY(::mkdir((cafe + "/\xe9t\xe9").constData(), 0755) == 0);
        QVERIFY(WriteRawFile(cafe + "/\xe9t\xe9/x.txt", "x"));
        QVERIFY(WriteRawFile(RawPath(a, "\xe9t\xe9.txt"), "e"));
        QVERIFY(::mkfifo(RawPath(a, "\xe9t\xe9.fifo").constData(), 0600) == 0);
        LocalDeletion deletion;
        const DeletionFailure failure = deletion.deleteEntry(a, true);
        const QString pipe = a + QStringLiteral("/\u00e9t\u00e9.fifo");
        QCOMPARE(failure.entry, pipe);
        QCOMPARE(failure.text.text(), Said("ftp53", {a, pipe}));
        QVERIFY(!RawExists(cafe));
        QVERIFY(!RawExists(RawPath(a, "\xe9t\xe9.txt")));
        QVERIFY(RawExists(RawPath(a, "\xe9t\xe9.fifo")));
        QVERIFY(::unlink(RawPath(a, "\xe9t\xe9.fifo").constData()) == 0);
    }

    void shownLocalName_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("UTF-8") << QByteArray("caf\xc3\xa9 ") << QStringLiteral("caf\u00e9 ");
        QTest::newRow("Latin-1") << QByteArray("r\xe9sum\xe9.txt") << QStringLiteral("r\u00e9sum\u00e9.txt");
        QTest::newRow("both") << QByteArray("\xc3\xa9t\xe9") << QStringLiteral("\u00e9t\u00e9");
        QTest::newRow("a byte with no letter") << QByteArray("a\x9c") << QStringLiteral("a\ufffd");
        QTest::newRow("a cut UTF-8 letter") << QByteArray("a\xc3") << QStringLiteral("a\u00c3");
    }

    void shownLocalName()
    {
        QFETCH(QByteArray, name);
        QFETCH(QString, shown);
        QCOMPARE(ShownLocalName(name), shown);
    }

    // A path ending in "/" empties the folder and leaves it; a link inside
    // a tree goes as a link, never followed.
    void trees()
    {
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        const QString root = env.dataFile(QStringLiteral("root"));
        const QString outside = env.file(QStringLiteral("outside"));
        QVERIFY(WriteFile(outside + QStringLiteral("/keep.txt"), "keep"));
        QVERIFY(WriteFile(root + QStringLiteral("/f.txt"), "f"));
        QVERIFY(WriteFile(root + QStringLiteral("/d/e/g.txt"), "g"));
        QVERIFY(QFile::link(outside, root + QStringLiteral("/d/toout")));
        LocalDeletion deletion;
        QString emptied = root + QLatin1Char('/');
        QVERIFY(deletion.DeleteLocalTree(emptied));
        QVERIFY(QFileInfo(root).isDir());
        QVERIFY(QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty());
        QCOMPARE(ReadAll(outside + QStringLiteral("/keep.txt")), QByteArray("keep"));
        QString whole = root;
        QVERIFY(deletion.DeleteLocalTree(whole));
        QCOMPARE(whole, root + QLatin1Char('/'));
        QVERIFY(!Exists(root));
    }
};

QTEST_GUILESS_MAIN(TestLocalDeletion)
#include "tst_localdeletion.moc"
