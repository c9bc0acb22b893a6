/*
 * Runs the program's start-up, Main(), under different stored settings and checks which dialogs
 * appear, what gets stored and which catalogue ends up open. A scenario builds a TestEnv, writes
 * its settings, queues one answer per expected dialog in the order they will open, and then calls
 * Main(). Results are read from the global variables, the settings store and the recorded message
 * boxes. Scenarios that reach the main window release it with fermerProgramme(), except the one
 * that closes it itself. The last two tests cover the way out: closing the main window, and
 * leaving the event loop.
 */
#include "app/Demarrage.h"
#include "core/Globales.h"
#include "core/Passwords.h"
#include "core/Reglages.h"
#include "core/frmDbPath.h"
#include "mainwindow/frmEnd.h"
#include "core/frmLogin.h"
#include "core/frmPays.h"
#include "core/frmSplash.h"
#include "mainwindow/ShopInfo.h"
#include "mainwindow/frmMain.h"
#include "platform/FolderList.h"
#include "platform/Modal.h"
#include "platform/ProgramEnd.h"
#include "platform/SettingsStore.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

QString reglage(const QString &cle)
{
    return LireReglage(APP_PROGRAMME, SECTION_PROGRAMME, cle);
}

void ecrire(const QString &cle, const QString &valeur)
{
    EcrireReglage(APP_PROGRAMME, SECTION_PROGRAMME, cle, valeur);
}

// Settings of an installation that has run before: it works on the user's
// catalogue in the user's data folder (start-up makes it when missing).
void installationComplete(const TestEnv &env)
{
    // These four settings together keep the country and path dialogs away; tests remove or blank
    // one of them to bring a dialog back.
    ecrire(QStringLiteral("PAYS"), QStringLiteral("BE"));
    ecrire(QStringLiteral("LANGUE"), QStringLiteral("NL"));
    ecrire(QStringLiteral("MONNAIE"), QStringLiteral("EUR"));
    ecrire(QStringLiteral("DB"), env.dataFile(QStringLiteral("talvorine.db")));
}

// Answers the login window: name and password, then OK.
void repondreLogin(const QString &nom, const QString &motDePasse, QString *nomPropose = nullptr)
{
    // The answer runs later, inside Main(), when this function has already returned. Capturing by
    // value copies both strings; nomPropose is copied as a pointer, so its target must outlive the
    // call to Main().
    ModalSeam::push([=](QDialog *d) {
        auto *w = qobject_cast<frmLogin *>(d);
        QVERIFY(w);
        // Read before the next line overwrites the proposed name.
        if (nomPropose)
            *nomPropose = w->txtUserName->text();
        w->txtUserName->setText(nom);
        w->txtPassword->setText(motDePasse);
        w->cmdOK->click();
    });
}

// Releases what a run of Main() left behind.
void fermerProgramme()
{
    // fPrincipal is global and outlives a test. Other tests expect it to be null when start-up
    // fails, so it is reset as well as deleted.
    delete fPrincipal;
    fPrincipal = nullptr;
}

}

class TestDemarrage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Qt Test calls initTestCase once before the first test, so this iteration count is set
        // before any password is hashed here.
        SetHashIterations(1000);
    }

    void allSettingsPresent()
    {
        TestEnv env;
        installationComplete(env);
        // The stored name differs from the one typed below, so the proposed name ("bob") and the
        // one saved after login ("admin") can be told apart.
        ecrire(QStringLiteral("NomLogin"), QStringLiteral("bob"));
        QString propose;
        repondreLogin(QStringLiteral("admin"), QString(), &propose);

        QVERIFY(Main());
        // The list of dialogs shown must match exactly, so this also proves that neither the
        // country nor the path dialog appeared.
        QCOMPARE(ModalSeam::shown(), QStringList{QStringLiteral("frmLogin")});
        QCOMPARE(propose, QStringLiteral("bob"));
        QCOMPARE(env.boxes().count(), 0);
        QVERIFY(!bPremierLancement);
        QCOMPARE(sPaysProgramme, QStringLiteral("BE"));
        QCOMPARE(sLangueProgramme, QStringLiteral("NL"));
        QCOMPARE(sMonnaieProgramme, QStringLiteral("EUR"));
        QCOMPARE(sCheminBase, env.dataFile(QStringLiteral("talvorine.db")));
        QVERIFY(cnxBase && cnxBase->isOpen());
        QCOMPARE(cnxBase->path(), sCheminBase);
        QCOMPARE(sLoginUtilisateur, QStringLiteral("admin"));
        QCOMPARE(reglage(QStringLiteral("NomLogin")), QStringLiteral("admin"));
        // The data source is written at every start.
        QCOMPARE(SettingsStore::read(APP_ODBC, SECTION_ODBC_SOURCE, QStringLiteral("FIL")), QStringLiteral("MS Access"));
        // The main window is up, the splash gone.
        QVERIFY(fPrincipal);
        QVERIFY(fPrincipal->isVisible());
        QCOMPARE(fPrincipal->objectName(), QStringLiteral("frmMain"));
        QCOMPARE(fPrincipal->windowTitle(), QStringLiteral("TALVORINE"));
        // The splash is searched for among the application's top-level windows, hidden ones
        // included, so it must be destroyed and not merely hidden.
        for (QWidget *w : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<frmSplash *>(w));
        QCOMPARE(ProgramEndSeam::count(), 0);
        fermerProgramme();
    }

    void monnaieMissingRunsTheFirstRunStep()
    {
        TestEnv env;
        installationComplete(env);
        // One missing setting is enough to bring up the country dialog, although country, language
        // and DB are all stored.
        SettingsStore::remove(APP_PROGRAMME, SECTION_PROGRAMME, QStringLiteral("MONNAIE"));
        ecrire(QStringLiteral("NomLogin"), QStringLiteral("bob"));
        // The first run opens the catalogue beside the program, not DB.
        ecrire(QStringLiteral("DB"), env.file(QStringLiteral("ailleurs/talvorine.db")));
        // QFile::copy does not create folders, so the target folder has to exist first.
        QDir().mkpath(env.file(QStringLiteral("ailleurs")));
        QFile::copy(env.catalogue(), env.file(QStringLiteral("ailleurs/talvorine.db")));

        bool connexionOuverte = false;
        QString cheminPays;
        // Capturing by reference works here because the answer runs during Main(), while these
        // locals are alive. The connection is noted now because Main() has moved on to another one
        // by the time it returns.
        ModalSeam::push([&](QDialog *d) {
            auto *w = qobject_cast<frmPays *>(d);
            QVERIFY(w);
            connexionOuverte = cnxBase && cnxBase->isOpen();
            cheminPays = cnxBase ? cnxBase->path() : QString();
            QVERIFY(bPremierLancement);
            // The user is already "admin" at this point, before any login window has been shown.
            QCOMPARE(sLoginUtilisateur, QStringLiteral("admin"));
            // The stored country and language are chosen; no stored currency: the euro.
            QCOMPARE(w->clPays.value(w->cbPays->currentIndex()), QStringLiteral("BE"));
            QCOMPARE(w->clLangue.value(w->cbLangue->currentIndex()), QStringLiteral("NL"));
            QCOMPARE(w->clMonnaie.value(w->cbMonnaie->currentIndex()), QStringLiteral("EUR"));
            w->cmdValider->click();
        });
        QString propose;
        repondreLogin(QStringLiteral("admin"), QString(), &propose);

        QVERIFY(Main());
        QCOMPARE(ModalSeam::shown(), (QStringList{QStringLiteral("frmPays"), QStringLiteral("frmLogin")}));
        QVERIFY(connexionOuverte);
        // While the country dialog was open the connection was on the catalogue beside the
        // program; the check on cnxBase further down shows the switch to the one DB names.
        QCOMPARE(cheminPays, env.catalogue());
        // The flag stays set after the dialog has been confirmed and the login accepted.
        QVERIFY(bPremierLancement);
        // Whatever NomLogin holds, the first run proposes "admin".
        QCOMPARE(propose, QStringLiteral("admin"));
        QCOMPARE(reglage(QStringLiteral("MONNAIE")), QStringLiteral("EUR"));
        QCOMPARE(sMonnaieProgramme, QStringLiteral("EUR"));
        QCOMPARE(reglage(QStringLiteral("PAYS")), QStringLiteral("BE"));
        // The login's connection is the one of DB.
        QCOMPARE(cnxBase->path(), env.file(QStringLiteral("ailleurs/talvorine.db")));
        fermerProgramme();
    }

    void freshAccountClosesTheCountryDialog()
    {
        TestEnv env;
        // DB is the one setting stored here, so the country dialog opens but the path dialog does
        // not.
        ecrire(QStringLiteral("DB"), env.catalogue());
        // Closing the country dialog without confirming does not stop start-up: Main() still goes
        // on to the login and returns true.
        ModalSeam::push([](QDialog *d) { qobject_cast<frmPays *>(d)->cmdFermer->click(); });
        repondreLogin(QStringLiteral("admin"), QString());
        QVERIFY(Main());
        // Defaults for the run, not stored.
        QCOMPARE(sPaysProgramme, QStringLiteral("FR"));
        QCOMPARE(sLangueProgramme, QStringLiteral("FR"));
        // Country and language fall back to FR, but the currency has no fallback and stays empty.
        QCOMPARE(sMonnaieProgramme, QString());
        QCOMPARE(reglage(QStringLiteral("PAYS")), QString());
        // Asks whether the key exists at all, which tells a missing setting from one stored as an
        // empty text.
        QVERIFY(!SettingsStore::contains(APP_PROGRAMME, SECTION_PROGRAMME, QStringLiteral("LANGUE")));
        fermerProgramme();
    }

    void firstRunWithoutCatalogueEnds()
    {
        // With nothing in the program folder there is no catalogue to open, so Main() fails before
        // any dialog is shown. Two message boxes are recorded, and the last one reports the failed
        // database access.
        TestEnv env(TestEnv::EmptyProgramFolder);
        QVERIFY(!Main());
        QCOMPARE(ModalSeam::shown(), QStringList());
        QCOMPARE(env.boxes().count(), 2);
        QCOMPARE(env.boxes().last().text, QStringLiteral("Database access failed"));
        QCOMPARE(env.boxes().last().title, QStringLiteral("TALVORINE"));
        QVERIFY(!cnxBase);
        QVERIFY(!fPrincipal);
    }

    void dbMissingAndPathDialogClosedEnds()
    {
        TestEnv env;
        installationComplete(env);
        SettingsStore::remove(APP_PROGRAMME, SECTION_PROGRAMME, QStringLiteral("DB"));
        ModalSeam::push([](QDialog *d) {
            auto *w = qobject_cast<frmDbPath *>(d);
            QVERIFY(w);
            // bValider is already true when the dialog opens, before any button is pressed.
            QVERIFY(bValider);
            w->cmdFermer->click();
        });
        QVERIFY(!Main());
        QCOMPARE(ModalSeam::shown(), QStringList{QStringLiteral("frmDbPath")});
        // Closing the path dialog ends start-up silently: DB stays absent and no message box
        // appears.
        QVERIFY(!SettingsStore::contains(APP_PROGRAMME, SECTION_PROGRAMME, QStringLiteral("DB")));
        QCOMPARE(env.boxes().count(), 0);
        QVERIFY(!fPrincipal);
    }

    // The path dialog proposes the user's data folder, where start-up made
    // the user's catalogue. Choosing the program folder instead also ends on
    // the user's catalogue: the shipped one is never worked on.
    void dbMissingAndPathChosen_data()
    {
        QTest::addColumn<bool>("programFolder");
        QTest::newRow("folder proposed") << false;
        QTest::newRow("program folder") << true;
    }

    void dbMissingAndPathChosen()
    {
        QFETCH(bool, programFolder);
        TestEnv env;
        installationComplete(env);
        // DB is stored empty here, while the previous test removed it; both cases lead to the path
        // dialog.
        ecrire(QStringLiteral("DB"), QString());
        const QString avant = QDir::currentPath();
        // The working directory is moved elsewhere, so a proposal equal to dataDir() cannot have
        // come from it.
        QDir::setCurrent(QDir::tempPath());
        QString propose;
        ModalSeam::push([&](QDialog *d) {
            auto *w = qobject_cast<frmDbPath *>(d);
            // Taken before the folder is changed, so the proposal is checked in both data rows.
            propose = w->Dir1->path();
            if (programFolder)
                QVERIFY(w->Dir1->setPath(env.programDir()));
            w->cmdValider->click();
        });
        repondreLogin(QStringLiteral("admin"), QString());
        const bool ok = Main();
        // Restored before the result is checked: a failing QVERIFY returns at once and would leave
        // the later tests in the temporary folder.
        QDir::setCurrent(avant);
        QVERIFY(ok);
        QCOMPARE(ModalSeam::shown(), (QStringList{QStringLiteral("frmDbPath"), QStringLiteral("frmLogin")}));
        QCOMPARE(propose, env.dataDir());
        // Both rows expect the same stored path, whichever folder was chosen in the dialog.
        QCOMPARE(reglage(QStringLiteral("DB")), env.dataFile(QStringLiteral("talvorine.db")));
        QCOMPARE(sCheminBase, reglage(QStringLiteral("DB")));
        QVERIFY(cnxBase && cnxBase->isOpen());
        QCOMPARE(cnxBase->path(), sCheminBase);
        QCOMPARE(env.boxes().count(), 0);
        fermerProgramme();
    }

    // An installation of an earlier version stored the catalogue beside the
    // program: start-up moves it, with its data, to the user's data folder.
    void dbNamingTheShippedCatalogueMoves()
    {
        TestEnv env;
        installationComplete(env);
        ecrire(QStringLiteral("DB"), env.catalogue());
        {
            DbConnectionPtr cnx = env.openCatalogue();
            QVector<InfoLine> lignes = ReadInfoLines(cnx, TABLE_INFO);
            // INFO_NOM counts from 1 while the list counts from 0, hence the shift; clInfo is read
            // with the same shift at the end.
            lignes[INFO_NOM - 1].sValeur = QStringLiteral("Chez Bob");
            SaveShopInfo(cnx, TABLE_INFO, lignes);
            cnx->close();
            // Both connections are let go before start-up, so the one checked afterwards is the
            // one Main() opened.
            cnxBase.reset();
        }
        repondreLogin(QStringLiteral("admin"), QString());
        QVERIFY(Main());
        QCOMPARE(sCheminBase, env.dataFile(QStringLiteral("talvorine.db")));
        QCOMPARE(reglage(QStringLiteral("DB")), sCheminBase);
        QCOMPARE(cnxBase->path(), sCheminBase);
        // The changed name must come back after the move, which proves that the data travelled
        // along and that a fresh catalogue did not take its place.
        QCOMPARE(clInfo.value(INFO_NOM - 1), QStringLiteral("Chez Bob"));
        fermerProgramme();
    }

    // A new user who confirms the first-run dialog as proposed gets France,
    // French and the euro.
    void freshAccountProposesFrance()
    {
        // No setting is written, so all three dialogs come up: country, path, then login. The
        // answers are queued in that order.
        TestEnv env;
        QString pays, langue, monnaie;
        ModalSeam::push([&](QDialog *d) {
            auto *w = qobject_cast<frmPays *>(d);
            QVERIFY(w);
            pays = w->cbPays->currentText();
            langue = w->cbLangue->currentText();
            // The currency is compared by its code, taken from clMonnaie at the chosen position,
            // while country and language are compared by the text shown.
            monnaie = w->clMonnaie.value(w->cbMonnaie->currentIndex());
            w->cmdValider->click();
        });
        ModalSeam::push([](QDialog *d) { qobject_cast<frmDbPath *>(d)->cmdValider->click(); });
        repondreLogin(QStringLiteral("admin"), QString());
        QVERIFY(Main());
        QCOMPARE(ModalSeam::shown(), (QStringList{QStringLiteral("frmPays"), QStringLiteral("frmDbPath"),
                                                  QStringLiteral("frmLogin")}));
        QCOMPARE(pays, QStringLiteral("France"));
        QCOMPARE(langue, QStringLiteral("French"));
        QCOMPARE(monnaie, QStringLiteral("EUR"));
        QCOMPARE(reglage(QStringLiteral("PAYS")), QStringLiteral("FR"));
        QCOMPARE(reglage(QStringLiteral("LANGUE")), QStringLiteral("FR"));
        QCOMPARE(reglage(QStringLiteral("MONNAIE")), QStringLiteral("EUR"));
        QCOMPARE(reglage(QStringLiteral("DB")), env.dataFile(QStringLiteral("talvorine.db")));
        QCOMPARE(env.boxes().count(), 0);
        fermerProgramme();
    }

    void loginCancelledEnds()
    {
        TestEnv env;
        installationComplete(env);
        ModalSeam::push([](QDialog *d) { qobject_cast<frmLogin *>(d)->cmdCancel->click(); });
        QVERIFY(!Main());
        QVERIFY(!fPrincipal);
        // A cancelled login must not store a name.
        QCOMPARE(reglage(QStringLiteral("NomLogin")), QString());
    }

    void loginWindowClosedEnds()
    {
        TestEnv env;
        installationComplete(env);
        // Closes the window itself instead of pressing its cancel button; the outcome must be the
        // same.
        ModalSeam::push([](QDialog *d) { d->close(); });
        QVERIFY(!Main());
        QVERIFY(!fPrincipal);
    }

    void refusedThenAcceptedLogin()
    {
        TestEnv env;
        installationComplete(env);
        QVERIFY(StoreAdminPassword(QStringLiteral("Top")));
        ModalSeam::push([](QDialog *d) {
            auto *w = qobject_cast<frmLogin *>(d);
            w->txtUserName->setText(QStringLiteral("admin"));
            // Differs from the stored password in case alone, which must be enough for a refusal.
            w->txtPassword->setText(QStringLiteral("top"));
            w->cmdOK->click();
            // The refusal leaves the same window open, so a second attempt needs no further queued
            // answer.
            QVERIFY(w->isVisible());
            w->txtPassword->setText(QStringLiteral("Top"));
            w->cmdOK->click();
        });
        QVERIFY(Main());
        // One box for two attempts: the refusal reports itself, the accepted login does not.
        QCOMPARE(env.boxes().count(), 1);
        QCOMPARE(env.boxes().last().text, QStringLiteral("Le mot de passe est non valide"));
        fermerProgramme();
    }

    void closingTheMainWindowEndsTheProgram()
    {
        TestEnv env;
        installationComplete(env);
        repondreLogin(QStringLiteral("admin"), QString());
        QVERIFY(Main());
        // A QPointer becomes null when its object is destroyed, so the window's deletion can be
        // observed after fPrincipal has been cleared.
        QPointer<frmMain> principal = fPrincipal;
        QVERIFY(principal->close());
        // The closing window released the main window; the program ends on its first tick.
        QVERIFY(!fPrincipal);
        frmEnd *fin = nullptr;
        // The closing window is never shown, but topLevelWidgets() lists hidden windows too.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *f = qobject_cast<frmEnd *>(w))
                fin = f;
        QVERIFY(fin);
        QVERIFY(!fin->isVisible());
        QCOMPARE(fin->Timer1->interval(), 2000);
        QVERIFY(fin->Timer1->isActive());
        // Nothing has ended yet: the timer needs a running event loop, which the waiting checks
        // below provide.
        QCOMPARE(ProgramEndSeam::count(), 0);
        QTRY_VERIFY(!principal);
        // The first tick comes after 2000 ms, so a limit of 10000 ms leaves room for a slow
        // machine.
        QTRY_COMPARE_WITH_TIMEOUT(ProgramEndSeam::count(), 1, 10000);
    }

    void endProgramLeavesTheEventLoop()
    {
        TestEnv env;
        ProgramEndSeam::install(nullptr);
        QEventLoop boucle;
        // A zero timer fires once the loop is running; called directly, EndProgram would have no
        // loop to leave yet.
        QTimer::singleShot(0, [] { EndProgram(3); });
        const int code = boucle.exec();
        // The code given to EndProgram comes back as the loop's return value, and the call is
        // still counted without a handler.
        QCOMPARE(code, 3);
        QCOMPARE(ProgramEndSeam::count(), 1);
    }
};

QTEST_MAIN(TestDemarrage)
#include "tst_demarrage.moc"
