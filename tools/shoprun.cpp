// Generates the web shop without a screen or a window: the generator
// window's load and its "&Valider" run, as the logic both share
// (webshop/ShopRun.h). For tests and benchmarks; not shipped.
//
//   shoprun <program folder> <settings folder> <data folder> [login] [threads]
//
// The program folder holds the catalogue talvorine.db, the language files
// and img/; the data folder stands for the user's: the shop is written to
// its folder temp/, the page texts are read and written there. The
// settings give the publishing parameters; every family that has products
// is published. The address the program would open in the browser is
// printed as "open: <url>", then the run's report, a line per entry ("not
// written: <name>", "ignored: <setting>=<value>", "shared: <page>:
// <labels>"). threads: the threads the pages are made on (0, the default:
// one per core). Exit status 1 when the run did not write some files, 2 on
// a usage error.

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
    if (argc < 4) {
        std::fprintf(stderr, "usage: shoprun <program folder> <settings folder> <data folder> [login] [threads]\n");
        return 2;
    }
    const QString program = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    ProgramFolder::setOverride(program);
    SettingsStore::setRootFolder(QDir(QString::fromLocal8Bit(argv[2])).absolutePath());
    UserDataFolder::setOverride(QDir(QString::fromLocal8Bit(argv[3])).absolutePath());
    sLoginUtilisateur = argc > 4 ? QString::fromLocal8Bit(argv[4]) : QStringLiteral("ADMIN");
    const int threads = argc > 5 ? QString::fromLocal8Bit(argv[5]).toInt() : 0;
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

    QElapsedTimer timer;
    timer.start();
    RunReport load;
    const ShopSnapshot snapshot = LoadShopSnapshot(cnx, &load);
    const ShopRunResult run = RunShopGeneration(snapshot, cnx, {}, load, threads);
    std::printf("generated in %lld ms\n", static_cast<long long>(timer.elapsed()));
    std::printf("open: %s\n",
                qPrintable(QUrl::fromLocalFile(QDir(snapshot.outputDir).filePath(QStringLiteral("index.htm"))).toString()));
    for (const RunReport::File &file : run.report.notWritten)
        std::printf("not written: %s\n", qPrintable(file.name));
    for (const RunReport::Ignored &i : run.report.ignored)
        std::printf("ignored: %s=%s\n", qPrintable(i.what), qPrintable(i.value));
    for (const RunReport::SharedPage &p : run.report.shared)
        std::printf("shared: %s: %s\n", qPrintable(p.fileName), qPrintable(p.labels.join(QLatin1String(", "))));
    cnxBase.reset();
    return run.report.notWritten.isEmpty() ? 0 : 1;
}
