#include "core/Globales.h"
#include "core/Reglages.h"
#include "core/ShopFiles.h"
#include "mainwindow/ShopInfo.h"
#include "platform/Recordset.h"
#include "support/LogicTestEnv.h"
#include "webshop/RunFileList.h"
#include "webshop/ShopRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <sys/stat.h>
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
        QVERIFY(Run(window, {S("20")}).report.isEmpty());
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
        QVERIFY(Run(window, {S("20")}).report.isEmpty());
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
    // opening copies is kept.
    void namesFromOutside()
    {
        LogicTestEnv env;
        Catalogue(env, env.dataFile(S("pictures")));
        EcrireReglage(Settings::WebFile, S("own-logo.gif"));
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
        {
            QFile list(ShopFiles::runListFile());
            QVERIFY(list.open(QIODevice::Append));
            for (const char *line : {"? ../outside/victim.htm", "? images/../../outside/victim.htm", "? ..", "? images/..",
                                     "? images/", "? /etc/hostname", "? outside/victim.htm", "? ../outside/deep/victim.htm",
                                     "= 1 2 3 4 ../outside/victim.htm", "= x y z w R1.htm", "garbage", "? link.htm",
                                     "? images/link.gif", "? folder.htm", "? ro.htm", "? store.css", "? images/topbkg1.gif",
                                     "? images/extra.gif", "? images/logo.gif", "? images/own-logo.gif", "? images"})
                list.write(QByteArray(line) + '\n');
        }
        QVERIFY(Run(window, {S("12"), S("20")}).report.isEmpty());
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
        // The protected file is still a run's, for a later run.
        QVERIFY(ReadTestFile(ShopFiles::runListFile()).contains("? ro.htm\n"));
        QVERIFY(!ReadTestFile(ShopFiles::runListFile()).contains("outside"));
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
        WriteTestFile(listFile, "? images/pic.gif\n? page.htm\n");
        WriteTestFile(out + S("/page.htm"), "old");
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
        QCOMPARE(ReadTestFile(listFile), QByteArray("? images/pic.gif\n"));
    }

    // A run that stops part-way (a crash) leaves in the list the names of
    // what it may have written: the next run removes those it does not
    // write again.
    void runStoppedPartWay()
    {
        LogicTestEnv env;
        Catalogue(env, env.dataFile(S("pictures")));
        const ShopSnapshot window = Load();
        QVERIFY(Run(window).report.isEmpty());
        {
            RunFileList files(env.dataFile(S("temp")), ShopFiles::runListFile());
            files.intend(S("g9_s9.htm"));
            WriteTestFile(Temp(env, "g9_s9.htm"), "half");
            struct stat st;
            QVERIFY(::lstat(QFile::encodeName(Temp(env, "g9_s9.htm")).constData(), &st) == 0);
            files.written(S("g9_s9.htm"), &st);
            files.intend(QStringList{S("images/half.gif"), S("never.htm")});
            WriteTestFile(Temp(env, "images/half.gif"), "half");
            // Stops here, before the picture is told written: no finish.
        }
        const QByteArray journal = ReadTestFile(ShopFiles::runListFile());
        QVERIFY(journal.contains("? g9_s9.htm\n") && journal.contains("? images/half.gif\n"));
        QVERIFY(Run(window).report.isEmpty());
        QVERIFY(!Exists(Temp(env, "g9_s9.htm")));
        QVERIFY(!Exists(Temp(env, "images/half.gif")));
        QVERIFY(Exists(Temp(env, "g7_s20.htm")));
        QVERIFY(!ReadTestFile(ShopFiles::runListFile()).contains("? "));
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
