#include "core/Globales.h"
#include "core/Langue.h"
#include "core/Reglages.h"
#include "core/ShopFiles.h"
#include "mainwindow/ShopInfo.h"
#include "platform/Recordset.h"
#include "support/FolderHolderProcess.h"
#include "support/LogicTestEnv.h"
#include "webshop/ListJournal.h"
#include "webshop/RunFileList.h"
#include "webshop/ShopRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QtTest>

#include <csignal>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QString S(const char *text)
{
    return QString::fromUtf8(text);
}

// Two families: "Vis" (3/12) with R1, and "Clous" (7/20) with R2. R1 and R2
// share a picture; R2 has one of its own.
void Catalogue(LogicTestEnv &env, const QString &pictures)
{
    env.openCatalogue();
    sLangueProgramme = S("FR");
    sMonnaieProgramme = S("EUR");
    sLoginUtilisateur = S("ADMIN");
    LoadShopInfo();
    QDir().mkpath(pictures);
    const QByteArray gif = ReadTestFile(env.file(S("img/topbkg2.gif")));
    WriteTestFile(QDir(pictures).filePath(S("shared.gif")), gif);
    WriteTestFile(QDir(pictures).filePath(S("clou.gif")), gif + "clou");
    const auto product = [](int id, int group, int family, const char *groupLabel, const char *familyLabel) {
        ExecuterSql(cnxBase,
                    S("INSERT INTO T_PRODUIT (idProduit, sRef, sNomFR, sPrixVenteTTC, idCategorie, idFamille, sCategorie, "
                      "sFamille) VALUES (?, ?, ?, '5', ?, ?, ?, ?)"),
                    {id, S("R%1").arg(id), S("P%1").arg(id), group, family, S(groupLabel), S(familyLabel)});
    };
    const auto picture = [&pictures](int id, const char *name) {
        ExecuterSql(cnxBase, S("INSERT INTO T_PRODUIT_IMAGE (idProduit, sImage, iSmall) VALUES (?, ?, 0)"),
                    {id, QDir(pictures).filePath(S(name))});
    };
    product(1, 3, 12, "Outils", "Vis");
    product(2, 7, 20, "Jardin", "Clous");
    picture(1, "shared.gif");
    picture(2, "shared.gif");
    picture(2, "clou.gif");
}

// The window's load (it empties the folder of its files and copies the
// assets again).
ShopSnapshot Load()
{
    RunReport load;
    ShopSnapshot s = LoadShopSnapshot(cnxBase, &load);
    QTest::qVerify(load.isEmpty(), "load.isEmpty()", "the load did all it had to", __FILE__, __LINE__);
    return s;
}

// The window's load, whatever it tells.
ShopSnapshot LoadTelling()
{
    RunReport load;
    return LoadShopSnapshot(cnxBase, &load);
}

// A run of "Valider" on what the window shows, with the families whose ids
// are given unticked.
ShopRunResult Run(ShopSnapshot s, const QStringList &leftOut = {})
{
    for (QStringList &row : s.groupGrid) {
        if (leftOut.contains(row.at(5)))
            row[2] = QStringLiteral("0");
    }
    return RunShopGeneration(s, cnxBase);
}

QString Temp(LogicTestEnv &env, const char *name)
{
    return env.dataFile(S("temp/") + S(name));
}

bool Exists(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// The names of the files a run's report tells kept.
QStringList KeptNames(const RunReport &report)
{
    QStringList names;
    for (const RunReport::Kept &k : report.kept)
        names << k.name;
    return names;
}

// A change of the owner's to a file: "edit" appends bytes to it, "replace"
// puts another file of those bytes in its place.
void ChangeFile(const QString &path, const QString &change, const QByteArray &bytes)
{
    if (change == S("edit")) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::Append));
        f.write(bytes);
    } else if (change == S("replace")) {
        QVERIFY(QFile::remove(path));
        WriteTestFile(path, bytes);
    }
}

// A write's or copy's outcome as the tables name it.
QString ResultName(CopyResult result)
{
    switch (result) {
    case CopyResult::Made: return S("made");
    case CopyResult::HeldBytes: return S("held");
    case CopyResult::IsSource: return S("source");
    case CopyResult::Kept: return S("kept");
    case CopyResult::Failed: return S("failed");
    }
    return QString();
}

// The line of this version's list that tells the file at path as it is now
// under name; moved: as it was somewhere else (a folder copied).
QByteArray FileLine(const QString &path, const QString &name, bool moved = false)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QByteArray();
    const QByteArray bytes = ReadTestFile(path);
    return "f " + DigestOf(bytes).toHex()
           + QStringLiteral(" %1 %2 %3 %4 %5 g * %6\n")
                 .arg(bytes.size())
                 .arg(moved ? 1 : qulonglong(st.st_dev))
                 .arg(moved ? 2 : qulonglong(st.st_ino))
                 .arg(qlonglong(st.st_mtim.tv_sec) * 1000000000LL + qlonglong(st.st_mtim.tv_nsec))
                 .arg(qlonglong(st.st_ctim.tv_sec) * 1000000000LL + qlonglong(st.st_ctim.tv_nsec))
                 .arg(name)
                 .toUtf8();
}

// The line the last version added once it had made a new file at path,
// before it wrote its bytes (it set out to write `more` bytes more than the
// file holds now).
QByteArray MadeLine(const QString &path, const QString &name, int more)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QByteArray();
    const QByteArray whole = ReadTestFile(path) + QByteArray(qMax(more, 0), 'x');
    return "+ " + DigestOf(whole).toHex() + ' ' + QByteArray::number(qlonglong(st.st_size) + more) + " g * @"
           + QByteArray::number(qulonglong(st.st_dev)) + ':' + QByteArray::number(qulonglong(st.st_ino)) + ":-1 "
           + name.toUtf8() + '\n';
}

// A list as a run writes it whole, telling these lines.
QByteArray WholeList(const QByteArray &lines)
{
    return "# talvorine shop files 3\n" + lines + ". " + QByteArray::number(lines.count('\n')) + '\n';
}

// The line of an earlier version's list that tells the file at path as it
// is now, under name.
QByteArray StampLine(const QString &path, const QString &name)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QByteArray();
    return QStringLiteral("= %1 %2 %3 %4 %5\n")
        .arg(qulonglong(st.st_dev))
        .arg(qulonglong(st.st_ino))
        .arg(qlonglong(st.st_size))
        .arg(qlonglong(st.st_mtim.tv_sec) * 1000000000LL + qlonglong(st.st_mtim.tv_nsec))
        .arg(name)
        .toUtf8();
}

// A small disk for the data folder: a file system of its own (tmpfs)
// mounted on the folder for the test, whose room is set as the test goes.
// Mounting needs the right to (root); without it, mounted() is false.
class SmallDisk
{
public:
    explicit SmallDisk(const QString &path) : m_path(QFile::encodeName(path))
    {
        QDir().mkpath(path);
        m_mounted = ::mount("tmpfs", m_path.constData(), "tmpfs", 0, "size=64m,mode=0755") == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(m_path.constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool mounted() const { return m_mounted; }
    // Leaves that many bytes free from now on.
    bool leave(qint64 free)
    {
        struct statvfs fs;
        if (::statvfs(m_path.constData(), &fs) != 0)
            return false;
        const qint64 used = qint64(fs.f_blocks - fs.f_bfree) * qint64(fs.f_frsize);
        const QByteArray size = "size=" + QByteArray::number(used + free);
        return ::mount("tmpfs", m_path.constData(), "tmpfs", MS_REMOUNT, size.constData()) == 0;
    }

private:
    QByteArray m_path;
    bool m_mounted = false;
};

}

class TestRunFileList : public QObject
{
    Q_OBJECT

private slots:
    // A family unticked for a second run: its page, its products' pages and
    // the pictures only they used go; everything else stays as it was.
    void familyLeftOut()
    {
        LogicTestEnv env;
        Catalogue(env, env.dataFile(S("pictures")));
        const ShopSnapshot window = Load();
        QVERIFY(Run(window).report.isEmpty());
        for (const char *name : {"g3_s12.htm", "g7_s20.htm", "R1.htm", "R2.htm", "images/shared.gif", "images/clou.gif"})
            QVERIFY2(QFileInfo::exists(Temp(env, name)), name);
        // What the user puts there is no run's.
        WriteTestFile(Temp(env, "notes.txt"), "mine");
        WriteTestFile(Temp(env, "images/mine.gif"), "mine");
        const QMap<QString, QByteArray> first = ReadTestTree(Temp(env, ""));

        // A second "Valider" in the same window, "Clous" unticked.
        const RunReport second = Run(window, {S("20")}).report;
        QVERIFY(second.notWritten.isEmpty());
        // Told, for the server still holds them.
        QCOMPARE(second.removedPages, 2);
        QCOMPARE(second.removedPictures, 1);
        const QStringList gone{S("g7_s20.htm"), S("R2.htm"), S("images/clou.gif")};
        for (const QString &name : gone)
            QVERIFY2(!Exists(Temp(env, "") + name), qPrintable(name));
        const QMap<QString, QByteArray> now = ReadTestTree(Temp(env, ""));
        QCOMPARE(now.size() + gone.size(), first.size());
        for (auto it = first.cbegin(); it != first.cend(); ++it) {
            if (gone.contains(it.key()) || it.key() == S("menu_var.js") || it.key() == S("searchdb.js"))
                continue;
            QVERIFY2(now.value(it.key()) == it.value(), qPrintable(it.key()));
        }
        QCOMPARE(now.value(S("notes.txt")), QByteArray("mine"));
        QCOMPARE(now.value(S("images/mine.gif")), QByteArray("mine"));
        for (const char *asset : {"menu_engine.js", "store.css", "language-fr.js", "tri.gif", "images/topbkg1.gif"})
            QVERIFY2(now.value(S(asset)) == ReadTestFile(env.file(S("img/") + QFileInfo(S(asset)).fileName())), asset);
        QVERIFY(!now.value(S("menu_var.js")).contains("Clous"));

        // The list holds what this run wrote, each file as it was written.
        const QByteArray list = ReadTestFile(ShopFiles::runListFile());
        QVERIFY(list.contains(" R1.htm\n") && list.contains(" images/shared.gif\n"));
        QVERIFY(!list.contains("R2.htm") && !list.contains("clou.gif") && !list.contains("notes.txt"));
        QVERIFY(!list.contains("? "));

        // Ticked again, the family comes back.
        QVERIFY(Run(window).report.isEmpty());
        QCOMPARE(ReadTestTree(Temp(env, "")), first);
    }

    // A file of an earlier run that was replaced or edited since is no
    // run's any more: it stays.
    void replacedOrEditedFilesStay()
    {
        LogicTestEnv env;
        Catalogue(env, env.dataFile(S("pictures")));
        const ShopSnapshot window = Load();
        QVERIFY(Run(window).report.isEmpty());
        QVERIFY(QFile::remove(Temp(env, "R2.htm")));
        WriteTestFile(Temp(env, "R2.htm"), "the user's page");
        QFile edited(Temp(env, "images/clou.gif"));
        QVERIFY(edited.open(QIODevice::Append));
        edited.write("edited");
        edited.close();
        const RunReport second = Run(window, {S("20")}).report;
        QVERIFY(second.notWritten.isEmpty());
        QCOMPARE(second.removedPages, 1);
        QCOMPARE(second.removedPictures, 0);
        QCOMPARE(ReadTestFile(Temp(env, "R2.htm")), QByteArray("the user's page"));
        QVERIFY(ReadTestFile(Temp(env, "images/clou.gif")).endsWith("edited"));
        QVERIFY(!Exists(Temp(env, "g7_s20.htm")));
        // They are left out of the list: a later run leaves them too.
        QVERIFY(!ReadTestFile(ShopFiles::runListFile()).contains("R2.htm"));
        QVERIFY(Run(window, {S("20")}).report.isEmpty());
        QCOMPARE(ReadTestFile(Temp(env, "R2.htm")), QByteArray("the user's page"));
    }

    // The list is read as coming from outside: names that leave the folder
    // or go below images/, links and folders are never acted on, a
    // write-protected file is kept (as the opening keeps it), what the
    // opening copies is kept, a name only noted ("?") allows nothing.
    void namesFromOutside()
    {
        LogicTestEnv env;
        Catalogue(env, env.dataFile(S("pictures")));
        WriteTestFile(env.dataFile(S("own-logo.gif")), "logo");
        EcrireReglage(Settings::WebLogo, env.dataFile(S("own-logo.gif")));
        const ShopSnapshot window = Load();
        QVERIFY(Run(window).report.isEmpty());
        const QString outside = env.dataFile(S("outside"));
        QDir().mkpath(outside + S("/deep"));
        for (const char *name : {"victim.htm", "deep/victim.htm", "linked.gif"})
            WriteTestFile(outside + S("/") + S(name), "keep");
        QVERIFY(QFile::link(outside + S("/victim.htm"), Temp(env, "link.htm")));
        QVERIFY(QFile::link(outside + S("/linked.gif"), Temp(env, "images/link.gif")));
        QDir().mkpath(Temp(env, "folder.htm"));
        WriteTestFile(Temp(env, "folder.htm/inside.htm"), "keep");
        WriteTestFile(Temp(env, "ro.htm"), "read only");
        QVERIFY(QFile::setPermissions(Temp(env, "ro.htm"), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        WriteTestFile(env.file(S("img/extra.gif")), "a new asset");
        WriteTestFile(Temp(env, "images/extra.gif"), "a new asset");
        WriteTestFile(Temp(env, "images/own-logo.gif"), "logo");
        WriteTestFile(Temp(env, "mine.htm"), "mine");
        {
            QFile list(ShopFiles::runListFile());
            QVERIFY(list.open(QIODevice::Append));
            // Each name as its target is now: only the name keeps it.
            const QString victim = outside + S("/victim.htm");
            const struct {
                QString path;
                const char *name;
            } stamped[] = {
                {victim, "../outside/victim.htm"}, {victim, "images/../../outside/victim.htm"},
                {victim, "outside/victim.htm"}, {outside + S("/deep/victim.htm"), "../outside/deep/victim.htm"},
                {S("/etc/hostname"), "/etc/hostname"}, {outside, ".."}, {Temp(env, "images"), "images/.."},
                {Temp(env, "images"), "images/"}, {Temp(env, "images"), "images"}, {Temp(env, "link.htm"), "link.htm"},
                {Temp(env, "images/link.gif"), "images/link.gif"}, {Temp(env, "folder.htm"), "folder.htm"},
                {Temp(env, "ro.htm"), "ro.htm"}, {Temp(env, "store.css"), "store.css"},
                {Temp(env, "images/topbkg1.gif"), "images/topbkg1.gif"}, {Temp(env, "images/extra.gif"), "images/extra.gif"},
                {Temp(env, "images/logo.gif"), "images/logo.gif"}, {Temp(env, "images/own-logo.gif"), "images/own-logo.gif"},
            };
            for (const auto &line : stamped)
                list.write(StampLine(line.path, S(line.name)));
            for (const char *line : {"= 1 2 3 4 ../outside/victim.htm", "= x y z w R1.htm", "garbage", "? mine.htm"})
                list.write(QByteArray(line) + '\n');
        }
        const RunReport second = Run(window, {S("12"), S("20")}).report;
        QVERIFY(second.notWritten.isEmpty());
        QCOMPARE(second.removedPages, 4);
        QCOMPARE(second.removedPictures, 2);
        // The pages of both families went; nothing else did.
        for (const char *name : {"g3_s12.htm", "g7_s20.htm", "R1.htm", "R2.htm", "images/shared.gif", "images/clou.gif"})
            QVERIFY2(!Exists(Temp(env, name)), name);
        for (const char *name : {"victim.htm", "deep/victim.htm", "linked.gif"})
            QCOMPARE(ReadTestFile(outside + S("/") + S(name)), QByteArray("keep"));
        QVERIFY(QFileInfo(Temp(env, "link.htm")).isSymLink());
        QVERIFY(QFileInfo(Temp(env, "images/link.gif")).isSymLink());
        QCOMPARE(ReadTestFile(Temp(env, "folder.htm/inside.htm")), QByteArray("keep"));
        QCOMPARE(ReadTestFile(Temp(env, "ro.htm")), QByteArray("read only"));
        for (const char *name : {"store.css", "images/topbkg1.gif", "images/extra.gif", "images/own-logo.gif"})
            QVERIFY2(QFileInfo::exists(Temp(env, name)), name);
        QVERIFY(QFileInfo::exists(Temp(env, "images")));
        QCOMPARE(ReadTestFile(Temp(env, "mine.htm")), QByteArray("mine"));
        // The protected file is still a run's, for a later run.
        const QByteArray list = ReadTestFile(ShopFiles::runListFile());
        QVERIFY(list.contains(" ro.htm\n"));
        QVERIFY2(!list.contains("outside") && !list.contains("mine.htm") && !list.contains("? "), list.constData());
    }

    // images/ swapped for a link to another folder after the load: nothing
    // is removed through it.
    void imagesFolderSwappedForALink()
    {
        LogicTestEnv env;
        const QString out = env.dataFile(S("temp"));
        const QString other = env.dataFile(S("other"));
        QDir().mkpath(other);
        QDir().mkpath(out);
        WriteTestFile(other + S("/pic.gif"), "keep");
        const QString listFile = env.dataFile(S("list.txt"));
        WriteTestFile(out + S("/page.htm"), "old");
        const QByteArray picture = StampLine(other + S("/pic.gif"), S("images/pic.gif"));
        WriteTestFile(listFile, picture + StampLine(out + S("/page.htm"), S("page.htm")));
        QVERIFY(QFile::link(other, out + S("/images")));
        QStringList removed;
        {
            RunFileList files(out, listFile);
            QVERIFY(files.opened());
            QVERIFY(files.finish({}, &removed));
        }
        QCOMPARE(removed, QStringList{S("page.htm")});
        QCOMPARE(ReadTestFile(other + S("/pic.gif")), QByteArray("keep"));
        // Not looked at: kept in the list for a later run.
        QCOMPARE(ReadTestFile(listFile), WholeList(picture));
    }

    // A run killed part-way (a crash, a power cut) has noted each file in
    // the list before making it: the next run knows every file it named,
    // removes those it does not write again and the hidden files the batch
    // not yet named left (never under a name of the folder), and takes
    // nothing the owner put there.
    void runKilledPartWay()
    {
        LogicTestEnv env;
        const QString out = env.dataFile(S("temp"));
        QVERIFY(QDir().mkpath(out + S("/images")));
        const QString listFile = env.dataFile(S("list.txt"));
        WriteTestFile(out + S("/k007.htm"), "the owner's page");
        WriteTestFile(out + S("/images/mine.gif"), "the owner's picture");
        const int count = 300;
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            auto *files = new RunFileList(out, listFile);   // never ended: the kill
            for (int i = 0; i < count; ++i) {
                files->write(QStringLiteral("k%1.htm").arg(i, 3, 10, QLatin1Char('0')), "page " + QByteArray::number(i));
                if (i == count / 2)
                    files->commit();
            }
            files->copy(out + S("/k001.htm"), S("images/copy.gif"), RunFileList::Role::Picture);
            ::raise(SIGKILL);
            ::_exit(0);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFSIGNALED(status));
        QCOMPARE(ReadTestFile(out + S("/k007.htm")), QByteArray("the owner's page"));
        // Every file under a name is whole.
        for (int i = 0; i < count; ++i) {
            const QString page = out + QStringLiteral("/k%1.htm").arg(i, 3, 10, QLatin1Char('0'));
            QCOMPARE(Exists(page), i <= count / 2);
            if (i != 7 && Exists(page))
                QCOMPARE(ReadTestFile(page), "page " + QByteArray::number(i));
        }
        QVERIFY(!QDir(out).entryList({S(".tlv-*")}, QDir::Files | QDir::Hidden).isEmpty());
        // A hidden file the kill left, noted before it was made.
        WriteTestFile(out + S("/.tlv-leftover0000.part"), "page 1");
        {
            QFile list(listFile);
            QVERIFY(list.open(QIODevice::Append));
            list.write("\n+ " + DigestOf("page 999").toHex() + " 8 g * .tlv-leftover0000.part k999.htm\n");
        }
        QStringList removed;
        {
            RunFileList files(out, listFile);
            QVERIFY(files.finish({}, &removed));
        }
        removed.sort();
        QStringList expected;
        for (int i = 0; i <= count / 2; ++i) {
            if (i != 7)
                expected << QStringLiteral("k%1.htm").arg(i, 3, 10, QLatin1Char('0'));
        }
        expected.sort();
        QCOMPARE(removed, expected);
        QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden), QStringList{S("k007.htm")});
        QCOMPARE(QDir(out + S("/images")).entryList(QDir::Files | QDir::Hidden), QStringList{S("mine.gif")});
        QCOMPARE(ReadTestFile(out + S("/k007.htm")), QByteArray("the owner's page"));
        QCOMPARE(ReadTestFile(listFile), WholeList(QByteArray()));
    }

    // One run at a time on a shop folder: a run started while another
    // program's run holds it waits, told by what, and then knows every file
    // the other run wrote: the other's page that this run does not write
    // goes, its home page is replaced, and nothing is taken for the
    // owner's. A run that gives up writes and saves nothing; a holder that
    // is killed lets the folder go.
    void oneRunAtATime_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("waits for the other run") << S("waits");
        QTest::newRow("gives up") << S("gives up");
        QTest::newRow("the other run killed") << S("killed");
    }
    void oneRunAtATime()
    {
        QFETCH(QString, how);
        LogicTestEnv env;
        Catalogue(env, env.dataFile(S("pictures")));
        const ShopSnapshot window = Load();
        QVERIFY(Run(window).report.isEmpty());
        const QByteArray home = ReadTestFile(Temp(env, "index.htm"));
        const QString out = env.dataFile(S("temp"));
        FolderHolderProcess other([&out](const std::function<void()> &held) {
            RunFileList files(out, ShopFiles::runListFile());
            held();
            files.write(S("index.htm"), "the other run's home page");
            files.write(S("extra.htm"), "a page of the other run");
            files.finish({});
        });
        QVERIFY(other.waitHeld());
        ExecuterSql(cnxBase, S("UPDATE T_PRODUIT SET sPrixVenteTTC = '7'"));
        QList<FolderHolder> told;
        const ShopRunResult run = RunShopGeneration(window, cnxBase, {}, {}, 0, [&](const FolderHolder &holder) {
            told << holder;
            if (how == S("gives up"))
                return false;
            if (how == S("killed"))
                other.kill();
            else if (told.size() == 1)
                other.goOn();
            return true;
        });
        QVERIFY(!told.isEmpty());
        QCOMPARE(told.first().pid, qint64(other.pid()));
        QVERIFY(told.first().work == FolderWork::Run);
        if (how == S("gives up")) {
            QVERIFY(run.refused);
            QVERIFY(run.steps.isEmpty());
            QCOMPARE(ReadTestFile(Temp(env, "index.htm")), home);
            QVERIFY(ReadTestFile(Temp(env, "g3_s12.htm")).contains("5 EUR"));
            other.goOn();
            QCOMPARE(other.finish(), 0);
            return;
        }
        QVERIFY(!run.refused);
        QCOMPARE(other.finish(), how == S("killed") ? -SIGKILL : 0);
        QVERIFY2(run.report.isEmpty() || (run.report.kept.isEmpty() && run.report.notWritten.isEmpty()),
                 qPrintable(FormatRunReport(run.report)));
        QCOMPARE(ReadTestFile(Temp(env, "index.htm")), home);
        QVERIFY(ReadTestFile(Temp(env, "g3_s12.htm")).contains("7 EUR"));
        QVERIFY(!Exists(Temp(env, "extra.htm")));
        QCOMPARE(run.report.removedPages, how == S("killed") ? 0 : 1);
        for (const char *folder : {"", "images"})
            QCOMPARE(QDir(Temp(env, folder)).entryList({S(".tlv-*")}, QDir::Files | QDir::Hidden), QStringList());
    }

    // A run killed while it writes a file (a kill, a crash) leaves every
    // file under its name whole, or absent: the file being written is a
    // hidden one, named in the list, which the next run removes. A page the
    // killed run left that the owner then edits in place (ed, a script)
    // stays the owner's: the next run keeps it and says so. An empty file
    // of the owner's at a name the killed run set out to write stays too.
    void killedRunLeavesEachFileWholeOrAbsent_data()
    {
        QTest::addColumn<bool>("over");   // the page killed in its writing replaces an earlier run's
        QTest::newRow("killed writing a new page") << false;
        QTest::newRow("killed writing a page over an earlier run's") << true;
    }
    void killedRunLeavesEachFileWholeOrAbsent()
    {
        QFETCH(bool, over);
        LogicTestEnv env;
        const QString out = env.dataFile(S("temp"));
        QVERIFY(QDir().mkpath(out + S("/images")));
        const QString listFile = env.dataFile(S("list.txt"));
        if (over) {
            RunFileList earlier(out, listFile);
            QCOMPARE(earlier.write(S("big.htm"), "the earlier run's page"), CopyResult::Made);
            QVERIFY(earlier.finish({}));
        }
        WriteTestFile(out + S("/k010.htm"), QByteArray());
        const QByteArray big(64 << 20, 'x');
        const int count = 50;
        FolderHolderProcess run([&](const std::function<void()> &held) {
            RunFileList files(out, listFile);
            for (int i = 0; i < count; ++i)
                files.write(QStringLiteral("k%1.htm").arg(i, 3, 10, QLatin1Char('0')), "page " + QByteArray::number(i));
            files.commit();
            held();
            files.write(S("big.htm"), big);
            held();
        });
        QVERIFY(run.waitHeld());
        run.goOn();
        // Killed as soon as the big page's bytes are on their way.
        const auto writing = [&] {
            for (const QFileInfo &fi : QDir(out).entryInfoList(QDir::Files | QDir::Hidden)) {
                if ((fi.fileName().startsWith(S(".tlv-")) || fi.fileName() == S("big.htm")) && fi.size() > 100)
                    return true;
            }
            return false;
        };
        QElapsedTimer timer;
        timer.start();
        while (!writing() && timer.elapsed() < 20000)
            QThread::usleep(200);
        QCOMPARE(run.kill(), -SIGKILL);
        for (int i = 0; i < count; ++i) {
            const QString page = out + QStringLiteral("/k%1.htm").arg(i, 3, 10, QLatin1Char('0'));
            QCOMPARE(ReadTestFile(page), i == 10 ? QByteArray() : "page " + QByteArray::number(i));
        }
        if (over)
            QCOMPARE(ReadTestFile(out + S("/big.htm")), QByteArray("the earlier run's page"));
        else
            QVERIFY(!Exists(out + S("/big.htm")));
        // The owner edits pages the killed run left, in place.
        QStringList edited{S("k005.htm")};
        if (Exists(out + S("/big.htm")))
            edited << S("big.htm");
        for (const QString &name : std::as_const(edited)) {
            QFile f(QDir(out).filePath(name));
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.resize(0));
            f.write("the owner's " + name.toUtf8());
        }
        QStringList removed;
        {
            RunFileList next(out, listFile);
            QCOMPARE(next.write(S("k005.htm"), "page 5 again"), CopyResult::Kept);
            QCOMPARE(next.write(S("big.htm"), "the next run's page"), over ? CopyResult::Kept : CopyResult::Made);
            QVERIFY(next.finish({}, &removed));
            QStringList kept;
            for (const RunFileList::Kept &k : next.kept())
                kept << k.name;
            const QStringList expected = over ? QStringList{S("big.htm"), S("k005.htm")} : QStringList{S("k005.htm")};
            QCOMPARE(kept, expected);
        }
        QCOMPARE(removed.size(), count - 2);
        for (const QString &name : std::as_const(edited))
            QCOMPARE(ReadTestFile(QDir(out).filePath(name)), "the owner's " + name.toUtf8());
        QVERIFY(Exists(out + S("/k010.htm")));
        QCOMPARE(ReadTestFile(out + S("/k010.htm")), QByteArray());
        QCOMPARE(QDir(out).entryList({S(".tlv-*")}, QDir::Files | QDir::Hidden), QStringList());
    }

    // A run killed while it copies a large picture, then the data folder
    // copied (cp -a) before the next run, there: the picture was never
    // under its name, so the next run removes the hidden file the kill
    // left, copies the picture under its own name (no "-2") and tells no
    // file of the owner's.
    void killedRunThenFolderCopied()
    {
        LogicTestEnv env;
        const QString pictures = env.dataFile(S("pictures"));
        Catalogue(env, pictures);
        const QByteArray big = ReadTestFile(env.file(S("img/topbkg2.gif"))) + QByteArray(64 << 20, 'b');
        WriteTestFile(pictures + S("/big.gif"), big);
        ExecuterSql(cnxBase, S("INSERT INTO T_PRODUIT_IMAGE (idProduit, sImage, iSmall) VALUES (1, ?, 0)"),
                    {pictures + S("/big.gif")});
        QProcess run;
        run.start(S(TALVORINE_SHOPRUN), {env.programDir(), env.settingsDir(), env.dataDir()});
        QVERIFY(run.waitForStarted());
        const QString images = env.dataFile(S("temp/images"));
        const auto copying = [&] {
            for (const QFileInfo &fi : QDir(images).entryInfoList(QDir::Files | QDir::Hidden)) {
                if (fi.size() > (1 << 20))
                    return true;
            }
            return false;
        };
        QElapsedTimer timer;
        timer.start();
        while (!copying() && run.state() == QProcess::Running && timer.elapsed() < 60000)
            QThread::usleep(200);
        QCOMPARE(run.state(), QProcess::Running);
        run.kill();
        QVERIFY(run.waitForFinished());
        QVERIFY(ReadTestFile(images + S("/big.gif")).isEmpty() || ReadTestFile(images + S("/big.gif")) == big);

        const QString moved = env.dataFile(S("../moved"));
        QCOMPARE(QProcess::execute(S("cp"), {S("-a"), env.dataDir(), moved}), 0);
        QProcess next;
        next.start(S(TALVORINE_SHOPRUN), {env.programDir(), env.settingsDir(), moved});
        QVERIFY(next.waitForFinished(120000));
        const QString told = QString::fromUtf8(next.readAllStandardOutput());
        QCOMPARE(next.exitCode(), 0);
        QVERIFY2(!told.contains(S("kept:")) && !told.contains(S("not written:")), qPrintable(told));
        QCOMPARE(ReadTestFile(moved + S("/temp/images/big.gif")), big);
        QVERIFY(ReadTestFile(moved + S("/temp/R1.htm")).contains("src=\"images/big.gif\""));
        for (const char *folder : {"/temp", "/temp/images"})
            QCOMPARE(QDir(moved + S(folder)).entryList({S(".tlv-*")}, QDir::Files | QDir::Hidden), QStringList());
        QVERIFY(QDir(moved).removeRecursively());
    }

    // What the list tells of the files of a batch, and their bytes, reach
    // the disk in one forced write before the batch's files get their
    // names: one a batch, not one a file.
    void oneForcedWriteABatch()
    {
        LogicTestEnv env;
        const QString out = env.dataFile(S("temp"));
        QVERIFY(QDir().mkpath(out + S("/images")));
        const int count = RunFileList::BatchFiles + 10;
        const auto page = [](int i) { return QStringLiteral("p%1.htm").arg(i); };
        RunFileList files(out, env.dataFile(S("list.txt")));
        for (int i = 0; i < count; ++i)
            QCOMPARE(files.write(page(i), "page " + QByteArray::number(i)), CopyResult::Made);
        QCOMPARE(files.forcedWrites(), 1);
        QVERIFY(Exists(QDir(out).filePath(page(0))));
        QVERIFY(!Exists(QDir(out).filePath(page(count - 1))));
        QVERIFY(files.finish({}));
        QCOMPARE(files.forcedWrites(), 2);
        QCOMPARE(ReadTestFile(QDir(out).filePath(page(count - 1))), "page " + QByteArray::number(count - 1));
    }

    // A full disk is told once, with the number of files it kept from
    // being written, and loses no knowledge: a file whose line could not
    // be added to the list is not written, the list is told only when it
    // could not be written whole, and once there is room again the next
    // run writes what was missing and takes nothing for the owner's. With
    // less than a mebibyte free and room enough, nothing is told. On a
    // file system of its own (tmpfs), mounted for the test.
    void fullDisk_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("less than a mebibyte free, room enough") << S("room enough");
        QTest::newRow("a picture larger than the room left") << S("picture");
        QTest::newRow("pages beyond the room left") << S("pages");
    }
    void fullDisk()
    {
        QFETCH(QString, how);
        LogicTestEnv env;
        QVERIFY(QDir().mkpath(env.dataDir()));
        SmallDisk disk(env.dataDir());
        if (!disk.mounted())
            QSKIP("no right to mount a file system here");
        QTemporaryDir elsewhere;
        Catalogue(env, elsewhere.filePath(S("pictures")));
        if (how == S("picture")) {
            WriteTestFile(elsewhere.filePath(S("pictures/big.gif")),
                          ReadTestFile(env.file(S("img/topbkg2.gif"))) + QByteArray(2 << 20, 'b'));
            ExecuterSql(cnxBase, S("INSERT INTO T_PRODUIT_IMAGE (idProduit, sImage, iSmall) VALUES (1, ?, 0)"),
                        {elsewhere.filePath(S("pictures/big.gif"))});
        } else if (how == S("pages")) {
            cnxBase->beginTransaction();
            for (int id = 10; id < 600; ++id) {
                ExecuterSql(cnxBase,
                            S("INSERT INTO T_PRODUIT (idProduit, sRef, sNomFR, sPrixVenteTTC, idCategorie, idFamille, "
                              "sCategorie, sFamille, sObservationFR) VALUES (?, ?, ?, '5', 3, 12, 'Outils', 'Vis', ?)"),
                            {id, S("R%1").arg(id), S("P%1").arg(id), QString(2000, QLatin1Char('d'))});
            }
            cnxBase->commit();
        }
        const ShopSnapshot window = Load();
        QVERIFY(disk.leave(how == S("room enough") ? 600 << 10 : 1 << 20));
        const ShopRunResult full = Run(window);
        const QString told = FormatRunReport(full.report);
        if (how == S("room enough")) {
            QVERIFY2(full.report.isEmpty(), qPrintable(told));
        } else {
            // Told once, with the number; no file named for it.
            QVERIFY(!full.report.notWritten.isEmpty());
            for (const RunReport::File &f : full.report.notWritten)
                QVERIFY2(f.reason == RunReport::Reason::DiskFull, qPrintable(told));
            QCOMPARE(told.count(ProgramText(S("MESSAGES"), S("shop6")).arg(full.report.notWritten.size())), 1);
            QVERIFY2(!told.contains(ProgramText(S("MESSAGES"), S("140"))), qPrintable(told));
            QVERIFY(full.report.kept.isEmpty());
            if (how == S("picture"))
                QVERIFY2(full.report.fileNames() == QStringList{S("images/big.gif")}, qPrintable(full.report.fileNames().join(S(" "))));
            // Each file under its name is whole: a page the run wrote, or none.
            for (const QString &name : QDir(Temp(env, "")).entryList({S("R*.htm")}, QDir::Files))
                QVERIFY2(ReadTestFile(Temp(env, "") + name).endsWith("</html>\r\n"), qPrintable(name));
        }
        // Room again: what was missing is written, nothing is the owner's.
        QVERIFY(disk.leave(64 << 20));
        const ShopRunResult again = Run(window);
        QVERIFY2(again.report.isEmpty() || (again.report.notWritten.isEmpty() && again.report.kept.isEmpty()),
                 qPrintable(FormatRunReport(again.report)));
        QVERIFY(again.report.kept.isEmpty());
        QVERIFY(ReadTestFile(Temp(env, "g3_s12.htm")).contains("P1"));
        if (how == S("picture"))
            QCOMPARE(ReadTestFile(Temp(env, "images/big.gif")), ReadTestFile(elsewhere.filePath(S("pictures/big.gif"))));
        if (how == S("pages"))
            QVERIFY(ReadTestFile(Temp(env, "R599.htm")).contains("P599"));
        for (const char *folder : {"", "images"})
            QCOMPARE(QDir(Temp(env, folder)).entryList({S(".tlv-*")}, QDir::Files | QDir::Hidden), QStringList());
    }

    // The lines a run adds to the list are in the file as soon as they are
    // added, also when the run is killed right after: what a killed run
    // leaves after its last line is zero bytes, which no line is read
    // from; the next run's lines follow on lines of their own. A journal
    // closed leaves the file ending with its last line.
    void journalOfAKilledRun()
    {
        LogicTestEnv env;
        const QString path = env.dataFile(S("list.txt"));
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        WriteTestFile(path, "first");
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            auto *journal = new ListJournal(path);   // never closed: the kill
            journal->append("+ a\n");
            journal->append("+ b\n");
            ::raise(SIGKILL);
            ::_exit(0);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFSIGNALED(status));
        const QByteArray killed = ReadTestFile(path);
        QVERIFY(killed.startsWith("first\n+ a\n+ b\n"));
        QVERIFY(killed.endsWith('\0'));
        {
            ListJournal journal(path);
            QVERIFY(journal.append("+ c\n"));
            journal.close();
            QVERIFY(!journal.failed());
        }
        const QByteArray after = ReadTestFile(path);
        QVERIFY(after.endsWith("\n+ c\n"));
        QStringList lines;
        for (const QByteArray &line : after.split('\n')) {
            if (!line.isEmpty() && !line.contains('\0'))
                lines << QString::fromUtf8(line);
        }
        QCOMPARE(lines, (QStringList{S("first"), S("+ a"), S("+ b"), S("+ c")}));
    }

    // A copy of the folder (to another computer, a backup restored, cp -a
    // or cp -r) changes where each file lies and, for some, its times: the
    // list knows the runs' files by their bytes all the same. A file the
    // owner changed before the copy stays the owner's.
    void copiedFolderKnownByItsBytes_data()
    {
        QTest::addColumn<QStringList>("copy");
        QTest::newRow("cp -a") << QStringList{S("cp"), S("-a")};
        QTest::newRow("cp -r") << QStringList{S("cp"), S("-r")};
        QTest::newRow("rsync-like: times kept, files made anew") << QStringList{S("cp"), S("-r"), S("--preserve=timestamps")};
    }
    void copiedFolderKnownByItsBytes()
    {
        QFETCH(QStringList, copy);
        LogicTestEnv env;
        Catalogue(env, env.dataFile(S("pictures")));
        QVERIFY(Run(Load()).report.isEmpty());
        ChangeFile(Temp(env, "R1.htm"), S("edit"), "<!-- the owner's -->");
        const QByteArray r1 = ReadTestFile(Temp(env, "R1.htm"));
        // The data folder copied away and back: every file is a new one.
        QTemporaryDir away;
        for (const char *name : {"temp", "temp-files.txt"}) {
            const QString here = env.dataFile(S(name));
            const QString there = QDir(away.path()).filePath(S(name));
            QCOMPARE(QProcess::execute(copy.first(), copy.mid(1) << here << there), 0);
            if (QFileInfo(here).isDir())
                QVERIFY(QDir(here).removeRecursively());
            else
                QVERIFY(QFile::remove(here));
            QCOMPARE(QProcess::execute(copy.first(), copy.mid(1) << there << here), 0);
        }
        // A price changed, a product gone.
        ExecuterSql(cnxBase, S("UPDATE T_PRODUIT SET sPrixVenteTTC = '7'"));
        ExecuterSql(cnxBase, S("DELETE FROM T_PRODUIT WHERE idProduit = 2"));
        const ShopRunResult run = Run(Load());
        QVERIFY(run.report.notWritten.isEmpty());
        QCOMPARE(KeptNames(run.report), QStringList{S("R1.htm")});
        QCOMPARE(ReadTestFile(Temp(env, "R1.htm")), r1);
        QVERIFY(ReadTestFile(Temp(env, "g3_s12.htm")).contains("7 EUR"));
        QVERIFY(!Exists(Temp(env, "R2.htm")) && !Exists(Temp(env, "g7_s20.htm")) && !Exists(Temp(env, "images/clou.gif")));
        QCOMPARE(run.report.removedPictures, 1);
    }

    // A list an earlier version wrote (each file known by its state alone)
    // copied with its data folder by a copy that keeps the files' times
    // (the program updated and moved to a new computer): a file whose name,
    // size and modification time are as the list tells is the run's,
    // though its device and inode changed. A new price reaches the pages,
    // a deleted product's page goes, the page the owner edited before the
    // copy is the only one kept, and with the pictures' folder offline the
    // copies the earlier version made are shown.
    void copiedFolderWithAnEarlierVersionsList_data()
    {
        QTest::addColumn<QString>("copy");   // a shell command copying the folder $1 away to $2 and back
        QTest::newRow("cp -a") << S("cp -a \"$1\" \"$2/d\" && rm -rf \"$1\"/* && cp -a \"$2/d/.\" \"$1/\"");
        QTest::newRow("rsync -a") << S("rsync -a \"$1/\" \"$2/d/\" && rm -rf \"$1\"/* && rsync -a \"$2/d/\" \"$1/\"");
        QTest::newRow("tar") << S("tar -C \"$1\" -cf \"$2/b.tar\" . && rm -rf \"$1\"/* && tar -C \"$1\" -xf \"$2/b.tar\"");
    }
    void copiedFolderWithAnEarlierVersionsList()
    {
        QFETCH(QString, copy);
        LogicTestEnv env;
        const QString pictures = env.dataFile(S("pictures"));
        Catalogue(env, pictures);
        QVERIFY(Run(Load()).report.isEmpty());
        // The list as the earlier version left it.
        QByteArray old;
        for (const char *folder : {"", "images/"}) {
            for (const QString &name : QDir(Temp(env, folder)).entryList(QDir::Files))
                old += StampLine(Temp(env, folder) + name, S(folder) + name);
        }
        WriteTestFile(ShopFiles::runListFile(), old);
        ChangeFile(Temp(env, "R1.htm"), S("edit"), "<!-- the owner's -->");
        const QByteArray r1 = ReadTestFile(Temp(env, "R1.htm"));
        QTemporaryDir away;
        QCOMPARE(QProcess::execute(S("bash"), {S("-c"), S("set -e; ") + copy, S("copy"), env.dataDir(), away.path()}), 0);
        QCOMPARE(ReadTestFile(ShopFiles::runListFile()), old);
        // A price changed, a product gone, the pictures offline.
        ExecuterSql(cnxBase, S("UPDATE T_PRODUIT SET sPrixVenteTTC = '7'"));
        ExecuterSql(cnxBase, S("DELETE FROM T_PRODUIT_IMAGE WHERE idProduit = 2"));
        ExecuterSql(cnxBase, S("DELETE FROM T_PRODUIT WHERE idProduit = 2"));
        const QByteArray shared = ReadTestFile(Temp(env, "images/shared.gif"));
        QVERIFY(QDir().rename(pictures, pictures + S("-away")));
        const ShopRunResult run = Run(Load());
        QVERIFY2(run.report.notWritten.isEmpty(), qPrintable(FormatRunReport(run.report)));
        QCOMPARE(KeptNames(run.report), QStringList{S("R1.htm")});
        QCOMPARE(ReadTestFile(Temp(env, "R1.htm")), r1);
        QVERIFY(ReadTestFile(Temp(env, "g3_s12.htm")).contains("7 EUR"));
        QVERIFY(!Exists(Temp(env, "R2.htm")) && !Exists(Temp(env, "g7_s20.htm")) && !Exists(Temp(env, "images/clou.gif")));
        QCOMPARE(run.report.earlier.size(), 1);
        QCOMPARE(run.report.earlier.first().name, S("images/shared.gif"));
        QCOMPARE(ReadTestFile(Temp(env, "images/shared.gif")), shared);
        QVERIFY(ReadTestFile(Temp(env, "g3_s12.htm")).contains("src=\"images/shared.gif\""));
    }

    // A data folder restored with its files write-protected (a backup on a
    // read-only medium, an archive made so): the files runs wrote are
    // known by their bytes. A picture holding the bytes of its copy is kept
    // as the run's (no other name, nothing told), one whose source changed
    // is replaced, as the pages a new price changes are; nothing is called
    // the owner's.
    void restoredReadOnlyFolder()
    {
        LogicTestEnv env;
        const QString pictures = env.dataFile(S("pictures"));
        Catalogue(env, pictures);
        QVERIFY(Run(Load()).report.isEmpty());
        QTemporaryDir away;
        const QString temp = env.dataFile(S("temp"));
        QCOMPARE(QProcess::execute(S("bash"), {S("-c"), S("set -e; cp -a \"$1\" \"$2/t\"; rm -rf \"$1\"; cp -r \"$2/t\" \"$1\"; "
                                                          "find \"$1\" -type f -exec chmod a-w {} +"),
                                               S("restore"), temp, away.path()}),
                 0);
        QVERIFY(!(QFileInfo(Temp(env, "images/clou.gif")).permissions() & QFileDevice::WriteOwner));
        for (int run = 0; run < 2; ++run) {
            const ShopRunResult same = Run(Load());
            QVERIFY2(same.report.isEmpty(), qPrintable(FormatRunReport(same.report)));
            QVERIFY(!Exists(Temp(env, "images/clou-2.gif")) && !Exists(Temp(env, "images/shared-2.gif")));
            QVERIFY(ReadTestFile(Temp(env, "R2.htm")).contains("src=\"images/clou.gif\""));
        }
        // A picture changed and a new price: replaced.
        WriteTestFile(pictures + S("/clou.gif"), ReadTestFile(pictures + S("/clou.gif")) + "changed");
        ExecuterSql(cnxBase, S("UPDATE T_PRODUIT SET sPrixVenteTTC = '7'"));
        const ShopRunResult changed = Run(Load());
        QVERIFY2(changed.report.isEmpty(), qPrintable(FormatRunReport(changed.report)));
        QCOMPARE(ReadTestFile(Temp(env, "images/clou.gif")), ReadTestFile(pictures + S("/clou.gif")));
        QVERIFY(ReadTestFile(Temp(env, "g7_s20.htm")).contains("7 EUR"));
        QVERIFY(!Exists(Temp(env, "images/clou-2.gif")));
    }

    // What the list tells of a name, against the file as it is: a file is
    // removed or replaced only when it is exactly as a run wrote it. A page
    // the window's opening removed is told as removed unless the run writes
    // it again. A file the run copies or writes is its own when it made it;
    // one found already holding the bytes only when the list tells that an
    // earlier run wrote it and it is still so; the copy's source never, nor
    // a file of another's that the run kept as it is: a later run leaves
    // those.
    void listRule_data()
    {
        QTest::addColumn<QStringList>("lines");   // "now": the file as it is now; "old": as it was once
        QTest::addColumn<QString>("change");      // done to the file after the list was made
        QTest::addColumn<QString>("run");         // what the run does at the name: "write" (other bytes, or
                                                  // "write same bytes"), copy "same bytes", "other bytes" or
                                                  // copy the file onto itself ("source")
        QTest::addColumn<bool>("told");           // among the names the run removed
        QTest::addColumn<bool>("there");          // the file there afterwards
        QTest::addColumn<bool>("kept");           // the list keeps it as a run's: a later run removes it
        QTest::addColumn<QString>("result");      // how the run's write or copy left it: "made" (replaced or
                                                  // created), "held" (held the bytes), "source", "kept"
        QTest::newRow("written") << QStringList{S("now")} << S("") << S("") << true << false << false << S("");
        QTest::newRow("edited since") << QStringList{S("now")} << S("edit") << S("") << false << true << false << S("");
        QTest::newRow("replaced since") << QStringList{S("now")} << S("replace") << S("") << false << true << false
            << S("");
        QTest::newRow("write-protected") << QStringList{S("now")} << S("protect") << S("") << false << true << true
            << S("");
        QTest::newRow("gone already") << QStringList{S("now")} << S("delete") << S("") << false << false << false
            << S("");
        QTest::newRow("written again") << QStringList{S("now")} << S("") << S("write") << false << true << true
            << S("made");
        QTest::newRow("only noted (earlier version)") << QStringList{S("?")} << S("") << S("") << false << true
            << false << S("");
        QTest::newRow("noted after it was written") << QStringList{S("now"), S("?")} << S("") << S("") << true << false
            << false << S("");
        QTest::newRow("rewritten, state noted") << QStringList{S("old"), S("now")} << S("") << S("") << true << false
            << false << S("");
        QTest::newRow("rewritten, state not noted") << QStringList{S("old"), S("?")} << S("") << S("") << false << true
            << false << S("");
        QTest::newRow("removed by the opening") << QStringList{S("-")} << S("delete") << S("") << true << false
            << false << S("");
        QTest::newRow("removed by the opening, written again") << QStringList{S("-")} << S("delete") << S("write")
            << false << true << true << S("made");
        QTest::newRow("removed by the opening, then written") << QStringList{S("-"), S("now")} << S("") << S("")
            << true << false << false << S("");
        QTest::newRow("claim withdrawn") << QStringList{S("now"), S("!")} << S("") << S("") << false << true << false
            << S("");
        QTest::newRow("copied where nothing was") << QStringList{} << S("delete") << S("other bytes") << false << true
            << true << S("made");
        QTest::newRow("copied over another file") << QStringList{} << S("") << S("other bytes") << false << true
            << false << S("kept");
        QTest::newRow("found holding the bytes") << QStringList{} << S("") << S("same bytes") << false << true << true
            << S("held");
        QTest::newRow("found holding the bytes, written by a run") << QStringList{S("now")} << S("") << S("same bytes")
            << false << true << true << S("held");
        QTest::newRow("found holding the bytes, a run's once") << QStringList{S("old")} << S("") << S("same bytes")
            << false << true << true << S("held");
        QTest::newRow("found holding the bytes, edited since") << QStringList{S("now")} << S("edit") << S("same bytes")
            << false << true << true << S("held");
        QTest::newRow("found holding the bytes, replaced since") << QStringList{S("now")} << S("replace")
            << S("same bytes") << false << true << true << S("held");
        QTest::newRow("the copy's source") << QStringList{} << S("") << S("source") << false << true << false
            << S("source");
        QTest::newRow("the copy's source, listed by an earlier version") << QStringList{S("now")} << S("")
            << S("source") << false << true << false << S("source");
        QTest::newRow("copied over a run's file") << QStringList{S("now")} << S("") << S("other bytes") << false
            << true << true << S("made");
        QTest::newRow("copied over a run's file edited since") << QStringList{S("now")} << S("edit")
            << S("other bytes") << false << true << false << S("kept");
        QTest::newRow("copied over a run's file replaced since") << QStringList{S("now")} << S("replace")
            << S("other bytes") << false << true << false << S("kept");
        QTest::newRow("copied over a file a run found in place") << QStringList{S("now"), S("!")} << S("")
            << S("other bytes") << false << true << false << S("kept");
        QTest::newRow("written over another file") << QStringList{} << S("") << S("write") << false << true << false
            << S("kept");
        QTest::newRow("written over a run's file edited since") << QStringList{S("now")} << S("edit") << S("write")
            << false << true << false << S("kept");
        QTest::newRow("written over another file of the same bytes") << QStringList{} << S("") << S("write same bytes")
            << false << true << true << S("held");
        // The list of this version: each file known by its bytes too.
        QTest::newRow("known, as written") << QStringList{S("f")} << S("") << S("") << true << false << false << S("");
        QTest::newRow("known, folder copied") << QStringList{S("f moved")} << S("") << S("") << true << false << false
            << S("");
        QTest::newRow("known, replaced by the same bytes") << QStringList{S("f")} << S("replace") << S("") << true
            << false << false << S("");
        QTest::newRow("known, edited since") << QStringList{S("f")} << S("edit") << S("") << false << true << false
            << S("");
        QTest::newRow("known, edited keeping size and time") << QStringList{S("f")} << S("same size") << S("") << false
            << true << false << S("");
        QTest::newRow("known, written again") << QStringList{S("f moved")} << S("") << S("write") << false << true
            << true << S("made");
        QTest::newRow("known, copied over when edited") << QStringList{S("f")} << S("edit") << S("other bytes")
            << false << true << false << S("kept");
        QTest::newRow("set out by a run that did not end") << QStringList{S("+")} << S("") << S("") << true << false
            << false << S("");
        QTest::newRow("set out over an earlier run's file, not made") << QStringList{S("f"), S("+ other")} << S("")
            << S("") << true << false << false << S("");
        // A file the last version made at its name and was writing when it
        // was killed is told by its bytes alone: no larger file is taken
        // for the run's (the owner's edit of it, say).
        QTest::newRow("made by the last version, killed while writing it") << QStringList{S("+@ more")} << S("")
            << S("") << false << true << false << S("");
        // An empty file is no run's either (the owner's, made before a kill).
        QTest::newRow("set out, an empty file there") << QStringList{S("+ other")} << S("empty") << S("") << false
            << true << false << S("");
        QTest::newRow("set out, the file is another's") << QStringList{S("+ other")} << S("") << S("") << false << true
            << false << S("");
        QTest::newRow("set out, then removed by the opening") << QStringList{S("-"), S("+")} << S("") << S("") << true
            << false << false << S("");
    }
    void listRule()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, change);
        QFETCH(QString, run);
        QFETCH(bool, told);
        QFETCH(bool, there);
        QFETCH(bool, kept);
        QFETCH(QString, result);
        LogicTestEnv env;
        const QString out = env.dataFile(S("temp"));
        QVERIFY(QDir().mkpath(out + S("/images")));
        const QString listFile = env.dataFile(S("list.txt"));
        for (const QString &name : {S("page.htm"), S("images/pic.gif")}) {
            const QString path = QDir(out).filePath(name);
            WriteTestFile(path, "as written");
            QByteArray list;
            for (const QString &line : lines) {
                if (line == S("now"))
                    list += StampLine(path, name);
                else if (line == S("old"))
                    list += "= 1 2 10 4 " + name.toUtf8() + '\n';
                else if (line == S("f") || line == S("f moved"))
                    list += FileLine(path, name, line == S("f moved"));
                else if (line == S("+@ more"))
                    list += MadeLine(path, name, 4);
                else if (line == S("+") || line == S("+ other"))
                    list += "+ " + DigestOf(line == S("+") ? ReadTestFile(path) : QByteArray("other")).toHex() + ' '
                            + QByteArray::number(line == S("+") ? ReadTestFile(path).size() : 5) + " g * * "
                            + name.toUtf8() + '\n';
                else
                    list += line.toUtf8() + ' ' + name.toUtf8() + '\n';
            }
            WriteTestFile(listFile, list);
            ChangeFile(path, change, change == S("edit") ? "!" : "as written");
            if (change == S("empty"))
                WriteTestFile(path, QByteArray());
            if (change == S("same size")) {
                // Edited in place, its size and modification time put back.
                struct stat st;
                QVERIFY(::lstat(QFile::encodeName(path).constData(), &st) == 0);
                QFile f(path);
                QVERIFY(f.open(QIODevice::ReadWrite));
                f.write("AS");
                f.close();
                const struct timespec times[2] = {st.st_atim, st.st_mtim};
                QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0);
            }
            if (change == S("protect")) {
                QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
            } else if (change == S("delete")) {
                QVERIFY(QFile::remove(path));
            }
            const QByteArray before = Exists(path) ? ReadTestFile(path) : QByteArray();
            const QByteArray bytes = run == S("same bytes") || run == S("write same bytes") ? before
                                     : run == S("write")                                   ? QByteArray("again")
                                                                                           : QByteArray("other bytes");
            QStringList removed;
            {
                RunFileList files(out, listFile);
                if (run.startsWith(S("write"))) {
                    QCOMPARE(ResultName(files.write(name, bytes)), result);
                } else if (!run.isEmpty()) {
                    const QString source = env.dataFile(S("source"));
                    WriteTestFile(source, bytes);
                    QCOMPARE(ResultName(files.copy(run == S("source") ? path : source, name, RunFileList::Role::Picture)),
                             result);
                }
                QVERIFY(files.finish({}, &removed));
                // A file of another's left in the way is told.
                const QVector<RunFileList::Kept> inTheWay = files.kept();
                QCOMPARE(inTheWay.size(), result == S("kept") ? 1 : 0);
                if (!inTheWay.isEmpty())
                    QCOMPARE(inTheWay.first().name, name);
            }
            QCOMPARE(removed, told ? QStringList{name} : QStringList());
            QVERIFY2(Exists(path) == there, qPrintable(name));
            if (!run.isEmpty())
                QCOMPARE(ReadTestFile(path), result == S("made") ? bytes : before);
            // The list keeps what is still a run's, and only that: a later
            // run that does not write it again removes it.
            QCOMPARE(ReadTestFile(listFile).contains(' ' + name.toUtf8() + '\n'), kept);
            if (Exists(path))
                QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
            removed.clear();
            {
                RunFileList later(out, listFile);
                QVERIFY(later.finish({}, &removed));
            }
            QCOMPARE(removed, kept ? QStringList{name} : QStringList());
            QVERIFY2(Exists(path) == (there && !kept), qPrintable(name));
            QFile::remove(path);
        }
    }

    // The window's opening removes the pages earlier runs wrote, by the
    // same rule; what the owner put in the folder or edited since stays,
    // and the pictures stay for the next run. A run after it tells the
    // pages that are gone for good.
    void openingRemovesOnlyWhatRunsWrote()
    {
        LogicTestEnv env;
        Catalogue(env, env.dataFile(S("pictures")));
        QVERIFY(Run(Load()).report.isEmpty());
        WriteTestFile(Temp(env, ".htaccess"), "Options -Indexes");
        WriteTestFile(Temp(env, "robots.txt"), "User-agent: *");
        WriteTestFile(Temp(env, "mine.htm"), "mine");
        QFile edited(Temp(env, "R1.htm"));
        QVERIFY(edited.open(QIODevice::Append));
        edited.write("<!-- edited -->");
        edited.close();
        const QByteArray r1 = ReadTestFile(Temp(env, "R1.htm"));
        const QByteArray picture = ReadTestFile(Temp(env, "images/clou.gif"));

        const ShopSnapshot window = Load();
        for (const char *name : {"index.htm", "cart.js", "g3_s12.htm", "g7_s20.htm", "R2.htm", "menu_var.js"})
            QVERIFY2(!Exists(Temp(env, name)), name);
        QCOMPARE(ReadTestFile(Temp(env, ".htaccess")), QByteArray("Options -Indexes"));
        QCOMPARE(ReadTestFile(Temp(env, "robots.txt")), QByteArray("User-agent: *"));
        QCOMPARE(ReadTestFile(Temp(env, "mine.htm")), QByteArray("mine"));
        QCOMPARE(ReadTestFile(Temp(env, "R1.htm")), r1);
        QCOMPARE(ReadTestFile(Temp(env, "images/clou.gif")), picture);
        QVERIFY(Exists(Temp(env, "menu_engine.js")) && Exists(Temp(env, "store.css")));

        // "Clous" unticked: its page and its product's went with the
        // opening, its picture goes with the run; all are told.
        const ShopRunResult run = Run(window, {S("20")});
        QCOMPARE(run.report.removedPages, 2);
        QCOMPARE(run.report.removedPictures, 1);
        QVERIFY(run.report.notWritten.isEmpty());
        QVERIFY(!Exists(Temp(env, "g7_s20.htm")) && !Exists(Temp(env, "R2.htm")) && !Exists(Temp(env, "images/clou.gif")));
        QVERIFY(Exists(Temp(env, "index.htm")) && Exists(Temp(env, "g3_s12.htm")));
        QCOMPARE(ReadTestFile(Temp(env, "mine.htm")), QByteArray("mine"));
        // The edited R1.htm is the owner's now: the run keeps it as it is
        // and says so.
        QCOMPARE(ReadTestFile(Temp(env, "R1.htm")), r1);
        QCOMPARE(KeptNames(run.report), QStringList{S("R1.htm")});
        // Told once: a second run removes nothing more.
        const ShopRunResult again = Run(window, {S("20")});
        QCOMPARE(again.report.removedPages + again.report.removedPictures, 0);
        QVERIFY(again.report.notWritten.isEmpty());
        QCOMPARE(KeptNames(again.report), QStringList{S("R1.htm")});
        QCOMPARE(ReadTestFile(Temp(env, "R1.htm")), r1);
        // Deleted, it is written again.
        QVERIFY(QFile::remove(Temp(env, "R1.htm")));
        QVERIFY(Run(window, {S("20")}).report.isEmpty());
        QVERIFY(ReadTestFile(Temp(env, "R1.htm")).contains("P1"));
    }

    // The opening's removal of the runs' pages sets each aside under a
    // hidden name of its own, named in the list: the pages are gone from
    // their names, and a run that writes the same bytes gives a page its
    // name back (the very file: nothing written again), writes the others
    // anew and removes what is left. An opening again without a run
    // removes what the one before set aside.
    void openingSetsPagesAside()
    {
        LogicTestEnv env;
        Catalogue(env, env.dataFile(S("pictures")));
        QVERIFY(Run(Load()).report.isEmpty());
        const auto inode = [&](const char *name) {
            struct stat st;
            return ::lstat(QFile::encodeName(Temp(env, name)).constData(), &st) == 0 ? qint64(st.st_ino) : qint64(-1);
        };
        const auto hidden = [&] {
            return QDir(Temp(env, "")).entryList({S(".tlv-*")}, QDir::Files | QDir::Hidden);
        };
        const qint64 r1 = inode("R1.htm");
        const qint64 clous = inode("g7_s20.htm");
        const QStringList pages = QDir(Temp(env, "")).entryList({S("*.htm"), S("*.html"), S("menu_var.js"), S("searchdb.js"),
                                                                  S("cart.js")}, QDir::Files);
        ShopSnapshot window = Load();
        for (const char *name : {"R1.htm", "g7_s20.htm", "index.htm"})
            QVERIFY2(!Exists(Temp(env, name)), name);
        QCOMPARE(hidden().size(), pages.size());
        // The window closed and opened again: what the first opening set
        // aside stays aside.
        window = Load();
        QCOMPARE(hidden().size(), pages.size());
        // Clous's price changes.
        ExecuterSql(cnxBase, S("UPDATE T_PRODUIT SET sPrixVenteTTC = '7' WHERE idProduit = 2"));
        const ShopRunResult run = Run(window);
        QVERIFY2(run.report.isEmpty(), qPrintable(FormatRunReport(run.report)));
        QCOMPARE(inode("R1.htm"), r1);
        QVERIFY(inode("g7_s20.htm") != clous);
        QVERIFY(ReadTestFile(Temp(env, "g7_s20.htm")).contains("7 EUR"));
        QCOMPARE(hidden(), QStringList());
        // Unticked, Clous's pages go with the run; nothing is left aside.
        Load();
        QCOMPARE(Run(Load(), {S("20")}).report.removedPages, 2);
        QVERIFY(!Exists(Temp(env, "g7_s20.htm")) && !Exists(Temp(env, "R2.htm")));
        QCOMPARE(hidden(), QStringList());
    }

    // Without a list (deleted, or never written) the opening removes
    // nothing, the owner's .htaccess, robots.txt and own pages included,
    // and nothing is replaced. A run then takes back as its own every file
    // that holds exactly the bytes it writes under that name (nothing of
    // the owner's is lost) and keeps the others, told: from then on a price
    // change reaches the pages taken back. A page deleted by hand is
    // written again and is the runs'.
    void lostListHeals()
    {
        LogicTestEnv env;
        Catalogue(env, env.dataFile(S("pictures")));
        QVERIFY(Run(Load()).report.isEmpty());
        WriteTestFile(Temp(env, ".htaccess"), "Options -Indexes");
        WriteTestFile(Temp(env, "robots.txt"), "User-agent: *");
        WriteTestFile(Temp(env, "mine.htm"), "mine");
        QVERIFY(QFile::remove(ShopFiles::runListFile()));
        const QMap<QString, QByteArray> before = ReadTestTree(Temp(env, ""));
        const ShopSnapshot window = Load();
        QCOMPARE(ReadTestTree(Temp(env, "")), before);

        // "Clous" unticked: the menu and the index lose it, so they differ
        // from the files there, which are kept and told; the rest holds the
        // run's bytes and is the runs' again. Clous's old pages and picture
        // stay: nothing tells them a run's.
        const ShopRunResult run = Run(window, {S("20")});
        QVERIFY(run.report.notWritten.isEmpty());
        QCOMPARE(run.report.removedPages + run.report.removedPictures, 0);
        QCOMPARE(KeptNames(run.report), (QStringList{S("menu_var.js"), S("searchdb.js")}));
        QCOMPARE(ReadTestTree(Temp(env, "")), before);
        QByteArray list = ReadTestFile(ShopFiles::runListFile());
        for (const char *name : {" index.htm\n", " g3_s12.htm\n", " R1.htm\n", " images/shared.gif\n", " store.css\n"})
            QVERIFY2(list.contains(name), name);
        for (const char *name : {"g7_s20.htm", "R2.htm", "clou.gif", "mine.htm", ".htaccess", "robots.txt", "menu_var.js"})
            QVERIFY2(!list.contains(name), name);

        // Healed: a price change reaches the family page.
        ExecuterSql(cnxBase, S("UPDATE T_PRODUIT SET sPrixVenteTTC = '7'"));
        const ShopRunResult priced = Run(window, {S("20")});
        QCOMPARE(KeptNames(priced.report), (QStringList{S("menu_var.js"), S("searchdb.js")}));
        QVERIFY(ReadTestFile(Temp(env, "g3_s12.htm")).contains("7 EUR"));

        // The pages deleted by hand are written again, and are the runs'.
        for (const char *name : {"menu_var.js", "searchdb.js"})
            QVERIFY(QFile::remove(Temp(env, name)));
        const ShopRunResult again = Run(window, {S("20")});
        QVERIFY(again.report.kept.isEmpty());
        QVERIFY(!ReadTestFile(Temp(env, "menu_var.js")).contains("Clous"));
        QVERIFY(ReadTestFile(ShopFiles::runListFile()).contains(" menu_var.js\n"));

        // The next opening has a list again: the runs' pages go, nothing else.
        Load();
        for (const char *name : {"index.htm", "g3_s12.htm", "menu_var.js", "R1.htm"})
            QVERIFY2(!Exists(Temp(env, name)), name);
        QCOMPARE(ReadTestFile(Temp(env, ".htaccess")), QByteArray("Options -Indexes"));
        QCOMPARE(ReadTestFile(Temp(env, "robots.txt")), QByteArray("User-agent: *"));
        QCOMPARE(ReadTestFile(Temp(env, "mine.htm")), QByteArray("mine"));
        for (const char *name : {"g7_s20.htm", "R2.htm", "images/shared.gif", "images/clou.gif"})
            QVERIFY2(Exists(Temp(env, name)), name);
    }

    // A picture of the owner's in images/, typed into the "Logo" box or
    // named as a product's only picture, is the source of the copy: no run
    // takes it as its own, also when an earlier version's list claimed it,
    // and it stays once the box is emptied or the family unticked. A
    // picture the run finds there holding the bytes of its copy (from
    // another folder) is taken as the run's copy: unticked, it goes.
    void picturesFoundInPlaceStay()
    {
        LogicTestEnv env;
        const QString pictures = env.dataFile(S("pictures"));
        Catalogue(env, pictures);
        QVERIFY(QDir().mkpath(Temp(env, "images")));
        WriteTestFile(Temp(env, "images/own-logo.gif"), "the owner's logo");
        WriteTestFile(Temp(env, "images/only.gif"), "the only copy");
        WriteTestFile(Temp(env, "images/clou.gif"), ReadTestFile(QDir(pictures).filePath(S("clou.gif"))));
        ExecuterSql(cnxBase, S("INSERT INTO T_PRODUIT_IMAGE (idProduit, sImage, iSmall) VALUES (2, ?, 0)"),
                    {Temp(env, "images/only.gif")});
        EcrireReglage(Settings::WebLogo, Temp(env, "images/own-logo.gif"));
        ShopSnapshot window = Load();
        QCOMPARE(window.params.file, S("own-logo.gif"));
        const ShopRunResult first = Run(window);
        QVERIFY(first.report.isEmpty());
        QVERIFY(ReadTestFile(Temp(env, "index.htm")).contains("images/own-logo.gif"));
        QVERIFY(ReadTestFile(Temp(env, "R2.htm")).contains("images/only.gif"));
        QByteArray list = ReadTestFile(ShopFiles::runListFile());
        QVERIFY(!list.contains("own-logo.gif") && !list.contains("only.gif"));
        QVERIFY(list.contains(" images/clou.gif\n"));
        // An earlier version's list claimed them as they are.
        {
            QFile file(ShopFiles::runListFile());
            QVERIFY(file.open(QIODevice::Append));
            for (const char *name : {"images/own-logo.gif", "images/only.gif"})
                file.write(StampLine(Temp(env, name), S(name)));
        }
        window = Load();
        QVERIFY(Run(window).report.isEmpty());

        // The box emptied, "Clous" unticked: nothing removed.
        window.params.logo.clear();
        window.params.file.clear();
        const ShopRunResult second = Run(window, {S("20")});
        QCOMPARE(second.report.removedPictures, 1);
        QCOMPARE(second.report.removedPages, 2);
        QCOMPARE(ReadTestFile(Temp(env, "images/own-logo.gif")), QByteArray("the owner's logo"));
        QCOMPARE(ReadTestFile(Temp(env, "images/only.gif")), QByteArray("the only copy"));
        QVERIFY(!Exists(Temp(env, "images/clou.gif")));
        list = ReadTestFile(ShopFiles::runListFile());
        QVERIFY(!list.contains("own-logo.gif") && !list.contains("only.gif") && !list.contains("clou.gif"));
    }

    // A product picture read in place (its path is a file of images/) keeps
    // its name and bytes, whether it is the owner's only copy or a copy an
    // earlier run made there that the owner then named: another product's
    // picture of the same name from another folder, walked first, takes
    // another name (as two pictures of one name in one run do). Over two
    // runs and a new opening each product's page shows its own picture, and
    // unticking the family that reads it leaves it.
    void pictureReadInPlaceKeepsItsName_data()
    {
        QTest::addColumn<bool>("runsCopy");   // images/clou.gif was copied there by a run
        QTest::newRow("the owner's only copy") << false;
        QTest::newRow("a copy an earlier run made") << true;
    }
    void pictureReadInPlaceKeepsItsName()
    {
        QFETCH(bool, runsCopy);
        LogicTestEnv env;
        const QString pictures = env.dataFile(S("pictures"));
        Catalogue(env, pictures);
        QVERIFY(QDir().mkpath(Temp(env, "images")));
        const auto setPictures = [](int id, const QString &path) {
            ExecuterSql(cnxBase, S("DELETE FROM T_PRODUIT_IMAGE WHERE idProduit = ?"), {id});
            ExecuterSql(cnxBase, S("INSERT INTO T_PRODUIT_IMAGE (idProduit, sImage, iSmall) VALUES (?, ?, 0)"),
                        {id, path});
        };
        QByteArray inPlace = ReadTestFile(env.file(S("img/topbkg7.gif"))) + "the owner's only copy";
        if (runsCopy) {
            setPictures(2, QDir(pictures).filePath(S("clou.gif")));
            QVERIFY(Run(Load()).report.isEmpty());
            inPlace = ReadTestFile(QDir(pictures).filePath(S("clou.gif")));
            QVERIFY(ReadTestFile(ShopFiles::runListFile()).contains(" images/clou.gif\n"));
        } else {
            WriteTestFile(Temp(env, "images/clou.gif"), inPlace);
        }
        // R2 reads images/clou.gif in place; R1 (walked first) has a clou.gif
        // of its own.
        QVERIFY(QDir().mkpath(pictures + S("/b")));
        const QByteArray r1 = ReadTestFile(env.file(S("img/topbkg9.gif")));
        WriteTestFile(pictures + S("/b/clou.gif"), r1);
        setPictures(1, pictures + S("/b/clou.gif"));
        setPictures(2, Temp(env, "images/clou.gif"));
        for (int opening = 0; opening < 2; ++opening) {
            const ShopSnapshot window = Load();
            for (int run = 0; run < 2; ++run) {
                const ShopRunResult result = Run(window);
                QVERIFY(result.report.notWritten.isEmpty());
                QVERIFY(result.report.kept.isEmpty());
                QCOMPARE(ReadTestFile(Temp(env, "images/clou.gif")), inPlace);
                QCOMPARE(ReadTestFile(Temp(env, "images/clou-2.gif")), r1);
                QVERIFY(ReadTestFile(Temp(env, "R1.htm")).contains("src=\"images/clou-2.gif\""));
                QVERIFY(!ReadTestFile(Temp(env, "R1.htm")).contains("images/clou.gif"));
                QVERIFY(ReadTestFile(Temp(env, "R2.htm")).contains("src=\"images/clou.gif\""));
                QVERIFY(!ReadTestFile(Temp(env, "R2.htm")).contains("clou-2.gif"));
            }
        }
        QVERIFY(!ReadTestFile(ShopFiles::runListFile()).contains(" images/clou.gif\n"));
        const ShopRunResult without = Run(Load(), {S("20")});
        QCOMPARE(without.report.removedPictures, 0);
        QCOMPARE(ReadTestFile(Temp(env, "images/clou.gif")), inPlace);
    }

    // A picture that needs a name a file of the owner's holds in images/
    // takes another one: the "Logo" box, or a product, naming
    // other/banner.gif where images/banner.gif is the owner's. The owner's
    // file stays as it is and is no run's; the picture goes as
    // images/banner-2.gif, which the pages show, and the report says it
    // once. Once the box is emptied (the family unticked), the run removes
    // its copy and leaves the owner's.
    void pictureTakesAnotherName_data()
    {
        QTest::addColumn<bool>("logo");   // the "Logo" box names it, else R1's picture is it
        QTest::newRow("logo") << true;
        QTest::newRow("product picture") << false;
    }
    void pictureTakesAnotherName()
    {
        QFETCH(bool, logo);
        LogicTestEnv env;
        Catalogue(env, env.dataFile(S("pictures")));
        QVERIFY(QDir().mkpath(Temp(env, "images")));
        WriteTestFile(Temp(env, "images/banner.gif"), "the owner's banner");
        QVERIFY(QDir().mkpath(env.dataFile(S("other"))));
        WriteTestFile(env.dataFile(S("other/banner.gif")), "the shop's picture");
        if (logo) {
            EcrireReglage(Settings::WebLogo, env.dataFile(S("other/banner.gif")));
        } else {
            ExecuterSql(cnxBase, S("DELETE FROM T_PRODUIT_IMAGE WHERE idProduit = 1"));
            ExecuterSql(cnxBase, S("INSERT INTO T_PRODUIT_IMAGE (idProduit, sImage, iSmall) VALUES (1, ?, 0)"),
                        {env.dataFile(S("other/banner.gif"))});
        }
        const QList<const char *> pages = logo ? QList<const char *>{"index.htm", "g3_s12.htm", "R1.htm", "contact.htm"}
                                               : QList<const char *>{"g3_s12.htm", "R1.htm"};
        ShopSnapshot window;
        for (int opening = 0; opening < 2; ++opening) {
            window = Load();
            for (int run = 0; run < 2; ++run) {
                const ShopRunResult result = Run(window);
                QVERIFY(result.report.notWritten.isEmpty());
                QCOMPARE(result.report.kept.size(), 1);
                QCOMPARE(result.report.kept.first().name, S("images/banner.gif"));
                QCOMPARE(result.report.kept.first().instead, S("images/banner-2.gif"));
                QCOMPARE(ReadTestFile(Temp(env, "images/banner.gif")), QByteArray("the owner's banner"));
                QCOMPARE(ReadTestFile(Temp(env, "images/banner-2.gif")), QByteArray("the shop's picture"));
                for (const char *page : pages) {
                    QVERIFY2(ReadTestFile(Temp(env, page)).contains("src=\"images/banner-2.gif\""), page);
                    QVERIFY2(!ReadTestFile(Temp(env, page)).contains("images/banner.gif"), page);
                }
            }
        }
        QVERIFY(!ReadTestFile(ShopFiles::runListFile()).contains(" images/banner.gif\n"));
        if (logo) {
            window.params.logo.clear();
            window.params.file.clear();
        }
        const ShopRunResult emptied = Run(window, logo ? QStringList() : QStringList{S("12")});
        QCOMPARE(emptied.report.removedPictures, 1);
        QVERIFY(emptied.report.kept.isEmpty());
        QVERIFY(!Exists(Temp(env, "images/banner-2.gif")));
        QCOMPARE(ReadTestFile(Temp(env, "images/banner.gif")), QByteArray("the owner's banner"));
    }

    // A catalogue that cannot be read when the logo is placed (whose name
    // must not be one a picture read in place holds) stops nothing: the
    // logo is placed, and the family pages tell the failure.
    void logoWithACatalogueThatCannotBeRead()
    {
        LogicTestEnv env;
        Catalogue(env, env.dataFile(S("pictures")));
        QVERIFY(QDir().mkpath(env.dataFile(S("other"))));
        WriteTestFile(env.dataFile(S("other/banner.gif")), "the shop's logo");
        EcrireReglage(Settings::WebLogo, env.dataFile(S("other/banner.gif")));
        const ShopSnapshot window = Load();
        ExecuterSql(cnxBase, S("ALTER TABLE T_PRODUIT RENAME TO T_PRODUIT_AILLEURS"));
        const ShopRunResult run = Run(window);
        QCOMPARE(run.report.fileNames().count(S("GenererPages")), 1);
        QCOMPARE(ReadTestFile(Temp(env, "images/banner.gif")), QByteArray("the shop's logo"));
        QVERIFY(ReadTestFile(Temp(env, "index.htm")).contains("src=\"images/banner.gif\""));
    }

    // A fixed file of the shop that the owner changed, or a file of the
    // owner's where the opening or a run would write, stays as the owner has
    // it at every opening and run (the opening notes what it copies, as a
    // run does, and so tells the owner's change from its own file); each
    // report says once which it kept. Deleted, the file is the program's
    // again.
    void fixedFilesTheOwnerChangedStay_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("change");   // "edit", "replace", or "own": the owner's from the start
        QTest::newRow("style sheet edited") << S("store.css") << S("edit");
        QTest::newRow("cart picture replaced") << S("images/shopcart.gif") << S("replace");
        QTest::newRow("menu script edited") << S("menu_engine.js") << S("edit");
        QTest::newRow("logo.gif of the owner's, in the Logo box") << S("images/logo.gif") << S("own");
        QTest::newRow("product page edited") << S("R1.htm") << S("edit");
        QTest::newRow("page of the owner's with a product's name") << S("R2.htm") << S("own");
    }
    void fixedFilesTheOwnerChangedStay()
    {
        QFETCH(QString, name);
        QFETCH(QString, change);
        LogicTestEnv env;
        Catalogue(env, env.dataFile(S("pictures")));
        // The shop information names a logo of its own (line 13).
        WriteTestFile(env.dataFile(S("infos-logo.gif")), "the shop information's logo");
        ExecuterSql(cnxBase, S("UPDATE REF_Info SET sValeur = ? WHERE idInfo = 13"),
                    {env.dataFile(S("infos-logo.gif"))});
        LoadShopInfo();
        QCOMPARE(clInfo.value(INFO_LOGO - 1), env.dataFile(S("infos-logo.gif")));
        const QString path = Temp(env, "") + name;
        QVERIFY(QDir().mkpath(Temp(env, "images")));
        if (change == S("own")) {
            WriteTestFile(path, "the owner's own");
            if (name == S("images/logo.gif"))
                EcrireReglage(Settings::WebLogo, path);
        }
        QVERIFY(Run(LoadTelling()).report.notWritten.isEmpty());
        ChangeFile(path, change, change == S("edit") ? "/* the owner's */" : "the owner's own");
        const QByteArray owners = ReadTestFile(path);
        for (int opening = 0; opening < 2; ++opening) {
            RunReport load;
            const ShopSnapshot window = LoadShopSnapshot(cnxBase, &load);
            QCOMPARE(ReadTestFile(path), owners);
            QVERIFY(load.notWritten.isEmpty());
            for (int run = 0; run < 2; ++run) {
                const ShopRunResult result = RunShopGeneration(window, cnxBase, {}, load);
                QVERIFY(result.report.notWritten.isEmpty());
                QCOMPARE(KeptNames(result.report), QStringList{name});
                QVERIFY2(FormatRunReport(result.report).count(name) == 1, qPrintable(FormatRunReport(result.report)));
                QCOMPARE(ReadTestFile(path), owners);
                QVERIFY(!ReadTestFile(ShopFiles::runListFile()).contains(' ' + name.toUtf8() + '\n'));
            }
            if (name == S("images/logo.gif"))
                QVERIFY(ReadTestFile(Temp(env, "index.htm")).contains("src=\"images/logo.gif\""));
            if (name == S("R2.htm"))
                QVERIFY(ReadTestFile(Temp(env, "g7_s20.htm")).contains("href=\"R2.htm\""));
        }

        // The owner's file deleted: the program's comes back.
        QVERIFY(QFile::remove(path));
        const ShopRunResult result = Run(LoadTelling());
        QVERIFY(result.report.notWritten.isEmpty());
        QVERIFY(result.report.kept.isEmpty());
        const QByteArray now = ReadTestFile(path);
        // (The Logo box naming the opening's copy reads it in place: no run
        // takes it as its own then.)
        if (name == S("images/logo.gif"))
            QCOMPARE(now, QByteArray("the shop information's logo"));
        else if (name.endsWith(S(".htm")))
            QVERIFY(now.contains("talvorine"));
        else
            QCOMPARE(now, ReadTestFile(env.file(S("img/") + QFileInfo(name).fileName())));
        if (name != S("images/logo.gif"))
            QVERIFY(ReadTestFile(ShopFiles::runListFile()).contains(' ' + name.toUtf8() + '\n'));
    }

    // A picture whose source cannot be read (a stick not plugged in, a
    // share offline, a folder cleaned up) keeps the copy an earlier run
    // made of it, under whatever name that copy took: the copy keeps its
    // bytes, the pages keep showing it, and each report says the source
    // could not be read and the earlier copy was used. Back online, a
    // changed picture is copied again; a picture never copied is left out
    // and told missing.
    void pictureOfflineKeepsItsCopy_data()
    {
        QTest::addColumn<QString>("list");   // the list the earlier runs left: "" this version's, "old" an earlier one's
        QTest::addColumn<bool>("logo");      // the Logo box names a picture of the same folder too
        QTest::newRow("product pictures") << S("") << false;
        QTest::newRow("product pictures and the logo") << S("") << true;
        QTest::newRow("a list of an earlier version") << S("old") << false;
    }
    void pictureOfflineKeepsItsCopy()
    {
        QFETCH(QString, list);
        QFETCH(bool, logo);
        LogicTestEnv env;
        const QString pictures = env.dataFile(S("stick/pictures"));
        Catalogue(env, pictures);
        // images/clou.gif is the owner's: R2's clou.gif goes as clou-2.gif.
        QVERIFY(QDir().mkpath(Temp(env, "images")));
        WriteTestFile(Temp(env, "images/clou.gif"), "the owner's clou");
        if (logo) {
            WriteTestFile(pictures + S("/shop.gif"), "the shop's logo");
            EcrireReglage(Settings::WebLogo, pictures + S("/shop.gif"));
        }
        QCOMPARE(KeptNames(Run(Load()).report), QStringList{S("images/clou.gif")});
        const QByteArray shared = ReadTestFile(Temp(env, "images/shared.gif"));
        const QByteArray clou = ReadTestFile(Temp(env, "images/clou-2.gif"));
        QCOMPARE(clou, ReadTestFile(pictures + S("/clou.gif")));
        if (list == S("old")) {
            // As today's program would have left it: states alone.
            QByteArray old;
            for (const QString &name : QDir(Temp(env, "")).entryList(QDir::Files))
                old += StampLine(Temp(env, "") + name, name);
            for (const QString &name : QDir(Temp(env, "images")).entryList(QDir::Files)) {
                if (name != S("clou.gif"))
                    old += StampLine(Temp(env, "images/") + name, S("images/") + name);
            }
            WriteTestFile(ShopFiles::runListFile(), old);
        }
        // The stick unplugged.
        QVERIFY(QDir().rename(env.dataFile(S("stick")), env.dataFile(S("stick-away"))));
        for (int opening = 0; opening < 2; ++opening) {
            const ShopSnapshot window = Load();
            for (int run = 0; run < 2; ++run) {
                const ShopRunResult result = Run(window);
                // An earlier version noted no source: the copy under the
                // source's own name is taken; clou-2.gif is not known so,
                // and R2's picture is told missing, but not removed.
                if (list.isEmpty()) {
                    QVERIFY(result.report.notWritten.isEmpty());
                } else {
                    QCOMPARE(result.report.fileNames(), QStringList{S("images/clou.gif")});
                    QCOMPARE(result.report.notWritten.first().reason, RunReport::Reason::NoSource);
                    QCOMPARE(ReadTestFile(Temp(env, "images/clou-2.gif")), clou);
                }
                QCOMPARE(result.report.removedPictures, 0);
                QStringList earlier;
                for (const RunReport::File &f : result.report.earlier)
                    earlier << f.name + S(" <- ") + f.detail;
                earlier.sort();
                QStringList expected{S("images/shared.gif <- ") + pictures + S("/shared.gif")};
                if (list.isEmpty())
                    expected << S("images/clou-2.gif <- ") + pictures + S("/clou.gif");
                if (logo)
                    expected << S("images/shop.gif <- ") + pictures + S("/shop.gif");
                expected.sort();
                QCOMPARE(earlier, expected);
                QVERIFY2(FormatRunReport(result.report).contains(ProgramText(S("MESSAGES"), S("shop5"))),
                         qPrintable(FormatRunReport(result.report)));
                QCOMPARE(ReadTestFile(Temp(env, "images/shared.gif")), shared);
                QVERIFY(ReadTestFile(Temp(env, "R1.htm")).contains("src=\"images/shared.gif\""));
                QVERIFY(ReadTestFile(Temp(env, "g7_s20.htm")).contains("src=\"images/shared.gif\""));
                if (list.isEmpty()) {
                    QCOMPARE(ReadTestFile(Temp(env, "images/clou-2.gif")), clou);
                    QVERIFY(ReadTestFile(Temp(env, "R2.htm")).contains("src=\"images/clou-2.gif\""));
                }
                QVERIFY(!ReadTestFile(Temp(env, "R2.htm")).contains("src=\"images/clou.gif\""));
                QCOMPARE(ReadTestFile(Temp(env, "images/clou.gif")), QByteArray("the owner's clou"));
                if (logo) {
                    QCOMPARE(ReadTestFile(Temp(env, "images/shop.gif")), QByteArray("the shop's logo"));
                    QVERIFY(ReadTestFile(Temp(env, "index.htm")).contains("src=\"images/shop.gif\""));
                }
            }
        }
        // Back, with a picture changed: copied again, nothing told.
        QVERIFY(QDir().rename(env.dataFile(S("stick-away")), env.dataFile(S("stick"))));
        WriteTestFile(pictures + S("/shared.gif"), shared + "changed");
        const ShopRunResult back = Run(Load());
        QVERIFY(back.report.earlier.isEmpty() && back.report.notWritten.isEmpty());
        QCOMPARE(ReadTestFile(Temp(env, "images/shared.gif")), shared + "changed");
        // A picture of which no copy is there: left out, told missing.
        QVERIFY(QFile::remove(Temp(env, "images/shared.gif")));
        QVERIFY(QFile::remove(pictures + S("/shared.gif")));
        const ShopRunResult gone = Run(Load());
        QCOMPARE(gone.report.fileNames(), QStringList{S("images/shared.gif")});
        QCOMPARE(gone.report.notWritten.first().reason, RunReport::Reason::NoSource);
        QVERIFY(!ReadTestFile(Temp(env, "R1.htm")).contains("shared.gif"));
    }

    // A picture whose source cannot be read keeps the copy an earlier run
    // made of it also while its product is not published: unticked, then
    // ticked again, the product shows it from that copy. Once its source
    // is back, or once no product names it, a run that does not copy it
    // removes it.
    void offlinePictureOfAProductLeftOutKeepsItsCopy()
    {
        LogicTestEnv env;
        const QString pictures = env.dataFile(S("stick/pictures"));
        Catalogue(env, pictures);
        QVERIFY(Run(Load()).report.isEmpty());
        const QByteArray clou = ReadTestFile(Temp(env, "images/clou.gif"));
        QCOMPARE(clou, ReadTestFile(pictures + S("/clou.gif")));
        QVERIFY(QDir().rename(env.dataFile(S("stick")), env.dataFile(S("stick-away"))));
        // "Clous" unticked: its pages go, its picture's only copy stays.
        const ShopSnapshot window = Load();
        const ShopRunResult unticked = Run(window, {S("20")});
        QCOMPARE(unticked.report.removedPages, 2);
        QCOMPARE(unticked.report.removedPictures, 0);
        QCOMPARE(ReadTestFile(Temp(env, "images/clou.gif")), clou);
        QVERIFY(ReadTestFile(ShopFiles::runListFile()).contains(" images/clou.gif\n"));
        // Ticked again, the stick still away: shown from that copy.
        const ShopRunResult ticked = Run(window);
        QVERIFY(ticked.report.notWritten.isEmpty());
        QStringList earlier;
        for (const RunReport::File &f : ticked.report.earlier)
            earlier << f.name;
        earlier.sort();
        QCOMPARE(earlier, (QStringList{S("images/clou.gif"), S("images/shared.gif")}));
        QVERIFY(ReadTestFile(Temp(env, "R2.htm")).contains("src=\"images/clou.gif\""));
        // The stick back, "Clous" unticked: the copy goes.
        QVERIFY(QDir().rename(env.dataFile(S("stick-away")), env.dataFile(S("stick"))));
        QCOMPARE(Run(window, {S("20")}).report.removedPictures, 1);
        QVERIFY(!Exists(Temp(env, "images/clou.gif")));
        // Away again with the product gone from the catalogue: its copy goes.
        QVERIFY(Run(window).report.notWritten.isEmpty());
        QVERIFY(QDir().rename(env.dataFile(S("stick")), env.dataFile(S("stick-away"))));
        ExecuterSql(cnxBase, S("DELETE FROM T_PRODUIT_IMAGE WHERE idProduit = 2"));
        ExecuterSql(cnxBase, S("DELETE FROM T_PRODUIT WHERE idProduit = 2"));
        const ShopRunResult gone = Run(Load());
        QCOMPARE(gone.report.removedPictures, 1);
        QVERIFY(!Exists(Temp(env, "images/clou.gif")));
        QCOMPARE(ReadTestFile(Temp(env, "images/shared.gif")), ReadTestFile(env.dataFile(S("stick-away/pictures/shared.gif"))));
    }

    // A picture that a product's record names inside the shop folder (the
    // owner picked the run's copy after losing the original) is no run's:
    // no run removes it, whether or not it publishes the product, and the
    // record never names a missing file.
    void pictureTheCatalogueNamesInTheFolderStays_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("family unticked") << S("unticked");
        QTest::newRow("product without a group") << S("no group");
        QTest::newRow("small picture of a product left out") << S("small");
        QTest::newRow("product published") << S("published");
    }
    void pictureTheCatalogueNamesInTheFolderStays()
    {
        QFETCH(QString, how);
        LogicTestEnv env;
        const QString pictures = env.dataFile(S("pictures"));
        Catalogue(env, pictures);
        QVERIFY(Run(Load()).report.isEmpty());
        const QByteArray copy = ReadTestFile(Temp(env, "images/clou.gif"));
        // The original lost; the record names the run's copy.
        QVERIFY(QFile::remove(pictures + S("/clou.gif")));
        ExecuterSql(cnxBase, S("UPDATE T_PRODUIT_IMAGE SET sImage = ?, iSmall = ? WHERE sImage = ?"),
                    {Temp(env, "images/clou.gif"), how == S("small") ? 1 : 0, pictures + S("/clou.gif")});
        if (how == S("no group"))
            ExecuterSql(cnxBase, S("UPDATE T_PRODUIT SET idCategorie = NULL WHERE idProduit = 2"));
        const QStringList leftOut = how == S("unticked") || how == S("small") ? QStringList{S("20")} : QStringList();
        for (int opening = 0; opening < 2; ++opening) {
            const ShopSnapshot window = Load();
            for (int run = 0; run < 2; ++run) {
                const ShopRunResult result = Run(window, leftOut);
                QVERIFY(result.report.notWritten.isEmpty());
                QCOMPARE(ReadTestFile(Temp(env, "images/clou.gif")), copy);
                QVERIFY(!ReadTestFile(ShopFiles::runListFile()).contains("clou.gif"));
                if (how == S("published"))
                    QVERIFY(ReadTestFile(Temp(env, "R2.htm")).contains("src=\"images/clou.gif\""));
            }
        }
    }

    // Every fixed file of the shop (style sheet, scripts, shipped pictures)
    // that the folder lacks is written by the run as by the opening:
    // deleting one the owner changed, to get the shipped one back, works
    // with a run of the same window. The report names as kept only files
    // that are there.
    void runWritesTheFixedFilesTheFolderLacks()
    {
        LogicTestEnv env;
        Catalogue(env, env.dataFile(S("pictures")));
        QVERIFY(Run(Load()).report.isEmpty());
        const QStringList fixed{S("store.css"), S("menu_engine.js"), S("images/spacer.gif"), S("tri.gif")};
        for (const QString &name : fixed)
            ChangeFile(Temp(env, "") + name, S("edit"), "/* the owner's */");
        RunReport load;
        const ShopSnapshot window = LoadShopSnapshot(cnxBase, &load);
        QStringList loadKept;
        for (const RunReport::Kept &k : load.kept)
            loadKept << k.name;
        loadKept.sort();
        QStringList sorted = fixed;
        sorted.sort();
        QCOMPARE(loadKept, sorted);
        QCOMPARE(KeptNames(RunShopGeneration(window, cnxBase, {}, load).report), sorted);
        // Deleted to get the shipped ones back; "Valider" again.
        for (const QString &name : fixed)
            QVERIFY(QFile::remove(Temp(env, "") + name));
        const ShopRunResult run = RunShopGeneration(window, cnxBase, {}, load);
        QVERIFY2(run.report.isEmpty(), qPrintable(FormatRunReport(run.report)));
        for (const QString &name : fixed)
            QCOMPARE(ReadTestFile(Temp(env, "") + name), ReadTestFile(env.file(S("img/") + QFileInfo(name).fileName())));
        // Runs' files again: the next opening leaves them, with nothing to tell.
        RunReport next;
        LoadShopSnapshot(cnxBase, &next);
        QVERIFY(next.isEmpty());
    }

    // A run's file never goes through a name that exists: the owner's file
    // named like a page and ".part" (a browser's partial download, a draft)
    // stays as it is over runs and openings, also when the run replaces
    // the page and the picture (a new title, a new price, the picture
    // changed), and no hidden file of a run is left behind.
    void ownersPartFilesStay()
    {
        LogicTestEnv env;
        const QString pictures = env.dataFile(S("pictures"));
        Catalogue(env, pictures);
        QVERIFY(QDir().mkpath(Temp(env, "images")));
        for (const char *name : {"index.htm.part", "R1.htm.part", "g3_s12.htm.part", "images/shared.gif.part"})
            WriteTestFile(Temp(env, name), "the owner's draft");
        for (int opening = 0; opening < 2; ++opening) {
            ShopSnapshot window = Load();
            for (int run = 0; run < 2; ++run) {
                const QString n = QString::number(opening * 2 + run + 1);
                window.params.titre = S("Boutique ") + n;
                ExecuterSql(cnxBase, S("UPDATE T_PRODUIT SET sPrixVenteTTC = ?"), {n});
                QFile picture(pictures + S("/shared.gif"));
                QVERIFY(picture.open(QIODevice::Append));
                picture.write("changed");
                picture.close();
                QVERIFY(Run(window).report.isEmpty());
                QVERIFY(ReadTestFile(Temp(env, "index.htm")).contains((S("Boutique ") + n).toUtf8()));
                QVERIFY(ReadTestFile(Temp(env, "g3_s12.htm")).contains((n + S(" EUR")).toUtf8()));
                QCOMPARE(ReadTestFile(Temp(env, "images/shared.gif")), ReadTestFile(pictures + S("/shared.gif")));
            }
        }
        for (const char *name : {"index.htm.part", "R1.htm.part", "g3_s12.htm.part", "images/shared.gif.part"})
            QCOMPARE(ReadTestFile(Temp(env, name)), QByteArray("the owner's draft"));
        for (const char *folder : {"", "images"}) {
            QCOMPARE(QDir(Temp(env, folder)).entryList({S(".tlv-*")}, QDir::AllEntries | QDir::Hidden | QDir::System),
                     QStringList());
        }
    }

    // The search for a free picture name ends: a picture whose name is at
    // the file-name limit, held in images/ by a file of the owner's, takes
    // a name cut to fit, for a product and for the logo, and the run goes
    // on.
    void freeNameAtTheFileNameLimit()
    {
        LogicTestEnv env;
        const QString pictures = env.dataFile(S("pictures"));
        Catalogue(env, pictures);
        const QString longName = QString(251, QLatin1Char('l')) + S(".gif");
        const QString logoName = QString(251, QLatin1Char('o')) + S(".gif");
        QVERIFY(QDir().mkpath(Temp(env, "images")));
        QVERIFY(QDir().mkpath(pictures + S("/other")));
        for (const QString &name : {longName, logoName}) {
            WriteTestFile(Temp(env, "images/") + name, "the owner's");
            WriteTestFile(pictures + S("/other/") + name, "the shop's " + name.left(1).toUtf8());
        }
        ExecuterSql(cnxBase, S("INSERT INTO T_PRODUIT_IMAGE (idProduit, sImage, iSmall) VALUES (1, ?, 0)"),
                    {pictures + S("/other/") + longName});
        EcrireReglage(Settings::WebLogo, pictures + S("/other/") + logoName);
        const ShopRunResult run = Run(Load());
        QVERIFY(run.report.notWritten.isEmpty());
        const QString cutProduct = QString(249, QLatin1Char('l')) + S("-2.gif");
        const QString cutLogo = QString(249, QLatin1Char('o')) + S("-2.gif");
        QCOMPARE(ReadTestFile(Temp(env, "images/") + cutProduct), QByteArray("the shop's l"));
        QCOMPARE(ReadTestFile(Temp(env, "images/") + cutLogo), QByteArray("the shop's o"));
        QVERIFY(ReadTestFile(Temp(env, "R1.htm")).contains(cutProduct.toUtf8()));
        QVERIFY(ReadTestFile(Temp(env, "index.htm")).contains(cutLogo.toUtf8()));
        for (const QString &name : {longName, logoName})
            QCOMPARE(ReadTestFile(Temp(env, "images/") + name), QByteArray("the owner's"));
    }

    // A list that cannot be read whole is said to be so, not taken as
    // empty nor as whole: lines ended by CR LF (a text conversion of the
    // folder) are read as lines; a list cut short, emptied or zero-filled
    // is told, what it still tells is used and the rest is kept as the
    // owner's, and the run writes it anew; a folder or a named pipe at its
    // name is told, read by nothing (nothing waits on it) and written over
    // by nothing, and nothing is removed.
    void listThatCannotBeReadWhole_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("told");   // ListState
        QTest::newRow("lines ended by CR LF") << S("crlf") << int(ListState::Whole);
        QTest::newRow("cut short in a line") << S("cut") << int(ListState::Damaged);
        QTest::newRow("cut short at a line's end") << S("cut at a line") << int(ListState::Damaged);
        QTest::newRow("emptied") << S("empty") << int(ListState::Damaged);
        QTest::newRow("zero-filled") << S("zeros") << int(ListState::Damaged);
        QTest::newRow("a folder at its name") << S("folder") << int(ListState::NotAFile);
        QTest::newRow("a named pipe at its name") << S("pipe") << int(ListState::NotAFile);
    }
    void listThatCannotBeReadWhole()
    {
        QFETCH(QString, how);
        QFETCH(int, told);
        LogicTestEnv env;
        Catalogue(env, env.dataFile(S("pictures")));
        const ShopSnapshot window = Load();
        QVERIFY(Run(window).report.isEmpty());
        const QString list = ShopFiles::runListFile();
        const QByteArray bytes = ReadTestFile(list);
        QVERIFY(QFile::remove(list));
        if (how == S("crlf")) {
            QByteArray crlf = bytes;
            WriteTestFile(list, crlf.replace("\n", "\r\n"));
        } else if (how == S("cut")) {
            WriteTestFile(list, bytes.left(bytes.size() / 2));
        } else if (how == S("cut at a line")) {
            WriteTestFile(list, bytes.left(bytes.indexOf('\n', bytes.size() / 2) + 1));
        } else if (how == S("empty")) {
            WriteTestFile(list, QByteArray());
        } else if (how == S("zeros")) {
            WriteTestFile(list, QByteArray(bytes.size(), '\0'));
        } else if (how == S("folder")) {
            QVERIFY(QDir().mkpath(list));
        } else if (how == S("pipe")) {
            QVERIFY(::mkfifo(QFile::encodeName(list).constData(), 0600) == 0);
        }
        // The names the list still tells, and the folder before the run.
        QSet<QString> stillListed;
        if (QFileInfo(list).isFile()) {
            for (QByteArray line : ReadTestFile(list).split('\n')) {
                if (line.endsWith('\r'))
                    line.chop(1);
                if (line.size() > 2 && line.at(1) == ' ' && !line.contains('\0'))
                    stillListed.insert(QString::fromUtf8(line.mid(line.lastIndexOf(' ') + 1)));
            }
        }
        const QMap<QString, QByteArray> before = ReadTestTree(Temp(env, ""));
        // A price changed and a family unticked: every page of the runs'
        // would be written again, Clous's removed.
        ExecuterSql(cnxBase, S("UPDATE T_PRODUIT SET sPrixVenteTTC = '7'"));
        const ShopRunResult run = Run(window, {S("20")});
        QCOMPARE(int(run.report.list), told);
        QVERIFY(run.report.notWritten.isEmpty());
        const QString text = FormatRunReport(run.report);
        if (told == int(ListState::Whole)) {
            QVERIFY2(run.report.isEmpty() || (run.report.kept.isEmpty() && run.report.removedPages == 2), qPrintable(text));
            QVERIFY(ReadTestFile(Temp(env, "g3_s12.htm")).contains("7 EUR"));
            QVERIFY(!Exists(Temp(env, "g7_s20.htm")));
            return;
        }
        const char *key = told == int(ListState::Damaged) ? "shop11" : "shop12";
        QCOMPARE(text.count(ProgramText(S("MESSAGES"), S(key)).arg(S("temp-files.txt"))), 1);
        // What it does not tell is the owner's: neither replaced nor removed.
        int untold = 0;
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            if (!stillListed.contains(it.key())) {
                ++untold;
                QCOMPARE(ReadTestFile(Temp(env, "") + it.key()), it.value());
            }
        }
        QVERIFY(untold > 0);
        for (const RunReport::Kept &k : run.report.kept)
            QVERIFY2(Exists(Temp(env, "") + k.name), qPrintable(k.name));
        if (told == int(ListState::NotAFile)) {
            QCOMPARE(run.report.removedPages + run.report.removedPictures, 0);
            QVERIFY(Exists(Temp(env, "g7_s20.htm")) && Exists(Temp(env, "R2.htm")));
            QVERIFY(!QFileInfo(list).isFile());
            QCOMPARE(int(Run(window).report.list), told);
        } else {
            // Written anew, whole: the next run says nothing of it.
            const ShopRunResult next = Run(window, {S("20")});
            QCOMPARE(int(next.report.list), int(ListState::Whole));
            QVERIFY(ReadTestFile(list).startsWith("# talvorine shop files 3\n"));
        }
    }

    // A list that cannot be kept is told; the run removes nothing then.
    void listThatCannotBeKept()
    {
        LogicTestEnv env;
        Catalogue(env, env.dataFile(S("pictures")));
        const ShopSnapshot window = Load();
        QVERIFY(Run(window).report.isEmpty());
        const QString elsewhere = env.dataFile(S("elsewhere.txt"));
        WriteTestFile(elsewhere, "? R2.htm\n");
        QVERIFY(QFile::remove(ShopFiles::runListFile()));
        QVERIFY(QFile::link(elsewhere, ShopFiles::runListFile()));
        const ShopRunResult run = Run(window, {S("20")});
        QCOMPARE(run.report.fileNames(), QStringList{S("temp-files.txt")});
        QVERIFY(Exists(Temp(env, "R2.htm")));
        QCOMPARE(ReadTestFile(elsewhere), QByteArray("? R2.htm\n"));
        QVERIFY(QFileInfo(ShopFiles::runListFile()).isSymLink());
    }
};

QTEST_GUILESS_MAIN(TestRunFileList)
#include "tst_runfilelist.moc"
