// Generates the web shop without a screen or a window: the generator
// window's load and its "&Valider" run, as the logic both share
// (webshop/ShopRun.h). For tests and benchmarks; not shipped.
//
//   shoprun [--then-leave-out=<family id>]... <program folder>
//           <settings folder> <data folder> [login] [threads]
//
// The program folder holds the catalogue talvorine.db, the language files
// and img/; the data folder stands for the user's: the shop is written to
// its folder temp/, the page texts are read and written there. The
// settings give the publishing parameters; every family that has products
// is published. With --then-leave-out, a second run follows on the same
// load (a second "&Valider" in the same window) with those families'
// boxes unticked. The address the program would open in the browser is
// printed as "open: <url>", then each run's report after a line "run <n>:",
// a line per entry ("not written: <name>", "earlier copy: <name> <- <source>"
// for a picture whose source could not be read and whose earlier copy was
// used, "kept: <name>" for a file of the owner's it left as it
// is (" -> <name>" when a picture took another name), "ignored: <setting>=<value>", "shared: <page>:
// <labels>", "removed: <pages> pages, <pictures> pictures" when it removed
// files of earlier runs), "list not read whole: temp-files.txt" (" (not a
// file)" when it is a folder, a named pipe...). threads: the threads the pages are made on (0, the default:
// one per core). When another program holds the shop folder (its window's
// opening, a run, the logo picker's copy), the run waits for it and says
// so first: "waiting: process <pid> holds the shop folder (<opening|run|
// logo>)". Exit status 1 when a run did not write some files, 2 on a usage
// error.

#include "core/Globales.h"
#include "core/Reglages.h"
#include "mainwindow/ShopInfo.h"
#include "platform/AppError.h"
#include "platform/DbConnection.h"
#include "platform/ProgramFolder.h"
#include "platform/SettingsStore.h"
#include "platform/UserDataFolder.h"
#include "webshop/ShopRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QUrl>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args;
    QStringList thenLeftOut;
    const QLatin1String thenLeaveOut("--then-leave-out=");
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a.startsWith(thenLeaveOut))
            thenLeftOut << a.mid(thenLeaveOut.size());
        else
            args << a;
    }
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: shoprun [--then-leave-out=<family id>]... <program folder> <settings folder> "
                             "<data folder> [login] [threads]\n");
        return 2;
    }
    const QString program = QDir(args.at(0)).absolutePath();
    ProgramFolder::setOverride(program);
    SettingsStore::setRootFolder(QDir(args.at(1)).absolutePath());
    UserDataFolder::setOverride(QDir(args.at(2)).absolutePath());
    sLoginUtilisateur = args.size() > 3 ? args.at(3) : QStringLiteral("ADMIN");
    const int threads = args.size() > 4 ? args.at(4).toInt() : 0;
    sLangueProgramme = LireReglage(Settings::Langue);
    if (sLangueProgramme.isEmpty())
        sLangueProgramme = QStringLiteral("FR");
    sMonnaieProgramme = LireReglage(Settings::Monnaie);

    DbConnectionPtr cnx;
    try {
        cnx = std::make_shared<DbConnection>();
        cnx->open(QDir(program).filePath(QStringLiteral("talvorine.db")));
        cnxBase = cnx;
        LoadShopInfo();
    } catch (const AppError &e) {
        std::fprintf(stderr, "catalogue: %s\n", qPrintable(e.boxText()));
        return 2;
    }

    // Told once for each work that waits.
    bool told = false;
    const FolderWait wait = [&told](const FolderHolder &holder) {
        if (!told) {
            const char *work = holder.work == FolderWork::Opening ? "opening" : holder.work == FolderWork::Logo ? "logo" : "run";
            std::printf("waiting: process %lld holds the shop folder (%s)\n", static_cast<long long>(holder.pid), work);
            std::fflush(stdout);
            told = true;
        }
        return true;
    };
    QElapsedTimer timer;
    timer.start();
    RunReport load;
    ShopSnapshot snapshot = LoadShopSnapshot(cnx, &load, wait);
    told = false;
    QVector<ShopRunResult> runs{RunShopGeneration(snapshot, cnx, {}, load, threads, wait)};
    std::printf("generated in %lld ms\n", static_cast<long long>(timer.elapsed()));
    if (!thenLeftOut.isEmpty()) {
        // A family row: its box in column 3, its id in column 6.
        for (QStringList &row : snapshot.groupGrid) {
            if (row.size() >= 6 && !row.at(5).isEmpty() && thenLeftOut.contains(row.at(5)))
                row[2] = QStringLiteral("0");
        }
        told = false;
        runs << RunShopGeneration(snapshot, cnx, {}, {}, threads, wait);
    }
    std::printf("open: %s\n",
                qPrintable(QUrl::fromLocalFile(QDir(snapshot.outputDir).filePath(QStringLiteral("index.htm"))).toString()));
    bool allWritten = true;
    for (int r = 0; r < runs.size(); ++r) {
        const ShopRunResult &run = runs.at(r);
        std::printf("run %d:\n", r + 1);
        for (const RunReport::File &file : run.report.notWritten)
            std::printf("not written: %s\n", qPrintable(file.name));
        for (const RunReport::File &file : run.report.earlier)
            std::printf("earlier copy: %s <- %s\n", qPrintable(file.name), qPrintable(file.detail));
        for (const RunReport::Kept &k : run.report.kept) {
            const QString instead = k.instead.isEmpty() ? QString() : QLatin1String(" -> ") + k.instead;
            std::printf("kept: %s%s\n", qPrintable(k.name), qPrintable(instead));
        }
        for (const RunReport::Ignored &i : run.report.ignored)
            std::printf("ignored: %s=%s\n", qPrintable(i.what), qPrintable(i.value));
        for (const RunReport::SharedPage &p : run.report.shared)
            std::printf("shared: %s: %s\n", qPrintable(p.fileName), qPrintable(p.labels.join(QLatin1String(", "))));
        if (run.report.list != ListState::Whole)
            std::printf("list not read whole: %s%s\n", qPrintable(run.report.listName),
                        run.report.list == ListState::NotAFile ? " (not a file)" : "");
        if (run.report.removedPages > 0 || run.report.removedPictures > 0)
            std::printf("removed: %d pages, %d pictures\n", run.report.removedPages, run.report.removedPictures);
        allWritten = allWritten && run.report.notWritten.isEmpty();
    }
    cnxBase.reset();
    return allWritten ? 0 : 1;
}
