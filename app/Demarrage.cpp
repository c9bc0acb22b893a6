#include "Demarrage.h"

#include "core/Catalogue.h"
#include "core/Globales.h"
#include "core/Langue.h"
#include "core/Message.h"
#include "core/Reglages.h"
#include "core/ShopFiles.h"
#include "core/clsConnection.h"
#include "core/frmDbPath.h"
#include "core/frmLogin.h"
#include "core/frmPays.h"
#include "core/frmSplash.h"
#include "mainwindow/frmMain.h"
#include "platform/Modal.h"
#include "platform/MsgBox.h"

#include <QApplication>

#include <memory>

namespace {

// First run: a connection of its own for the country dialog, closed after it.
// False when the catalogue beside the program cannot be opened.
bool PremierLancement()
{
    sLoginUtilisateur = QStringLiteral("admin");
    sMotDePasse.clear();
    bPremierLancement = true;

    clsConnection cnx;
    cnx.setModeconnect(QStringLiteral("L"));
    cnx.setSLogin(sLoginUtilisateur);
    cnx.setSPassWord(sMotDePasse);
    cnx.Init_connect();
    ShowMessages(cnx.messages());
    if (!cnx.bLogin()) {
        MsgBox(QStringLiteral("Database access failed"), MsgStyle::OKOnly, QStringLiteral("TALVORINE"));
        cnxBase.reset();
        return false;
    }
    cnxBase = cnx.connectdb();
    {
        frmPays pays;
        ShowModal(&pays);
    }
    if (cnxBase && cnxBase->isOpen())
        cnxBase->close();
    cnxBase.reset();
    return true;
}

}

bool Main()
{
    // The program ends through its own ways only (the closing window's timer,
    // Exit, the start-up exits), not when its last visible window closes.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::setQuitOnLastWindowClosed(false);

    // The first run reads the catalogue shipped beside the program.
    sCheminBase = ShippedCataloguePath();
    bPremierLancement = false;

    // The user's data folder: the working catalogue is made from the shipped
    // one on first use, and the user's language files take the texts a newer
    // shipped file brings. A failure here shows later (no catalogue in the
    // folder the path dialog proposes, an empty caption).
    PrepareUserCatalogue();
    UpdateUserLanguageFiles();

    sPaysProgramme = LireReglage(Settings::Pays);
    sLangueProgramme = LireReglage(Settings::Langue);
    sMonnaieProgramme = LireReglage(Settings::Monnaie);
    LoadQtTranslations(sLangueProgramme.isEmpty() ? LANGUE_DEFAUT : sLangueProgramme);

    if (sPaysProgramme.isEmpty() || sLangueProgramme.isEmpty() || sMonnaieProgramme.isEmpty()) {
        if (!PremierLancement())
            return false;
    }
    if (sPaysProgramme.isEmpty()) {
        sPaysProgramme = PAYS_DEFAUT;
        sLangueProgramme = LANGUE_DEFAUT;
    }
    LoadQtTranslations(sLangueProgramme);

    // The web shop's files of a set-up that kept them beside the program
    // (and page texts shipped there) join the catalogue in the data folder.
    const QStringList notMoved = PrepareUserShopFiles();
    if (!notMoved.isEmpty())
        MsgBox(ProgramText(QStringLiteral("MESSAGES"), QStringLiteral("152")) + QLatin1String("\n\n")
                   + notMoved.join(QLatin1Char('\n')),
               MsgStyle::Exclamation);

    CreerSourceOdbc();

    sCheminBase = LireReglage(Settings::CheminBase);
    bValider = true;
    if (sCheminBase.isEmpty()) {
        frmDbPath chemin;
        ShowModal(&chemin);
        if (!bValider)
            return false;
    }
    // The shipped catalogue is never worked on: a build may replace it at
    // any time. A path naming it (earlier versions proposed the program
    // folder) moves to the user's copy, made from it above.
    const QString catalogue = WorkingCataloguePath(sCheminBase);
    if (catalogue != sCheminBase) {
        sCheminBase = catalogue;
        EcrireReglage(Settings::CheminBase, sCheminBase);
    }

    // The language files need no loading: every lookup opens its file.
    {
        frmLogin login;
        ShowModal(&login);
        if (!login.OK)
            return false;
    }

    auto splash = std::make_unique<frmSplash>();
    splash->show();
    splash->repaint();
    QCoreApplication::processEvents();

    // Released by the closing window.
    fPrincipal = new frmMain;

    splash.reset();

    fPrincipal->show();
    return true;
}
