// Generates the web shop without a screen, the way a user would: the
// generator window is opened (offscreen), loaded and its "&Valider" pressed.
// For tests and benchmarks; not shipped.
//
//   shoprun <program folder> <settings folder> <data folder> [login]
//
// The program folder holds the catalogue talvorine.db, the language files
// and img/; the data folder stands for the user's: the shop is written to
// its folder temp/, the page texts are read and written there. Message boxes are
// printed instead of shown; the address the program would open in the
// browser is printed as "open: <url>". The run's report is printed a line
// per entry ("not written: <name>", "ignored: <setting>=<value>", "shared:
// <page>: <labels>"). Exit status 1 when the run did not write some files,
// 2 on a usage error.

#include "core/Globales.h"
#include "core/Reglages.h"
#include "mainwindow/ShopInfo.h"
#include "platform/AppError.h"
#include "platform/DbConnection.h"
#include "platform/MsgBox.h"
#include "platform/ProgramFolder.h"
#include "platform/SettingsStore.h"
#include "platform/ShellOpen.h"
#include "platform/UserDataFolder.h"
#include "webshop/frmCatalogue.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>

#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: shoprun <program folder> <settings folder> <data folder> [login]\n");
        return 2;
    }
    const QString program = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    ProgramFolder::setOverride(program);
    SettingsStore::setRootFolder(QDir(QString::fromLocal8Bit(argv[2])).absolutePath());
    UserDataFolder::setOverride(QDir(QString::fromLocal8Bit(argv[3])).absolutePath());
    sLoginUtilisateur = argc > 4 ? QString::fromLocal8Bit(argv[4]) : QStringLiteral("ADMIN");
    sLangueProgramme = LireReglage(Settings::Langue);
    if (sLangueProgramme.isEmpty())
        sLangueProgramme = QStringLiteral("FR");
    sMonnaieProgramme = LireReglage(Settings::Monnaie);

    MessageBoxSeam::install([](const MessageBoxRecord &box) {
        std::printf("box: %s: %s\n", qPrintable(box.title), qPrintable(box.text));
        return DefaultAnswer(box.style);
    });
    ShellOpenSeam::install([](const QUrl &url) {
        std::printf("open: %s\n", qPrintable(url.toString()));
        return true;
    });

    try {
        auto cnx = std::make_shared<DbConnection>();
        cnx->open(QDir(program).filePath(QStringLiteral("talvorine.db")));
        cnxBase = cnx;
        LoadShopInfo();
    } catch (const AppError &e) {
        std::fprintf(stderr, "catalogue: %s\n", qPrintable(e.boxText()));
        return 2;
    }

    QElapsedTimer timer;
    timer.start();
    RunReport report;
    {
        frmCatalogue f;
        f.cmdValider->click();
        report = f.lastReport();
    }
    std::printf("generated in %lld ms\n", static_cast<long long>(timer.elapsed()));
    for (const RunReport::File &file : std::as_const(report.notWritten))
        std::printf("not written: %s\n", qPrintable(file.name));
    for (const RunReport::Ignored &i : std::as_const(report.ignored))
        std::printf("ignored: %s=%s\n", qPrintable(i.what), qPrintable(i.value));
    for (const RunReport::SharedPage &p : std::as_const(report.shared))
        std::printf("shared: %s: %s\n", qPrintable(p.fileName), qPrintable(p.labels.join(QLatin1String(", "))));
    cnxBase.reset();
    return report.notWritten.isEmpty() ? 0 : 1;
}
