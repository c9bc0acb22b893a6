/*
 * Drives the start-up dialogs, the translation editor and the about, splash and message windows as
 * a user would, and checks what they leave behind. A test creates a TestEnv, sets the program's
 * globals, builds the window, then clicks its buttons or emits its signals. Results are read back
 * from the globals, the settings store, the language texts and the list of recorded message boxes.
 * Windows that would block or reach outside the process are met through seams: ModalSeam runs a
 * handler on a modal dialog and ShellOpenSeam receives the link to open.
 */
#include "core/Catalogue.h"
#include "core/Globales.h"
#include "core/Message.h"
#include "core/Reglages.h"
#include "core/Langue.h"
#include "core/frmAbout.h"
#include "core/frmDbPath.h"
#include "core/frmLogin.h"
#include "core/frmPW.h"
#include "core/frmMessage.h"
#include "core/frmPays.h"
#include "core/frmSplash.h"
#include "core/frmTrad.h"
#include "platform/SpreadGrid.h"
#include "platform/FolderList.h"
#include "platform/Modal.h"
#include "platform/Recordset.h"
#include "platform/SettingsStore.h"
#include "platform/ShellOpen.h"
#include "platform/VolumeList.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// Reads through the settings functions instead of the globals, so a test can tell a choice that
// was stored from one held only in memory.
QString reglage(const QString &cle)
{
    return LireReglage(APP_PROGRAMME, SECTION_PROGRAMME, cle);
}

// Asks whether the key exists, since reading a missing key could not be told from reading an empty
// value.
bool dbStocke()
{
    return SettingsStore::contains(APP_PROGRAMME, SECTION_PROGRAMME, QStringLiteral("DB"));
}

// Runs the process in a folder for the time of one test.
class DossierCourant
{
public:
    // Declare it after the TestEnv: locals are destroyed in reverse order, so the process leaves
    // the folder before the environment that provides it goes away.
    explicit DossierCourant(const QString &dossier) : m_avant(QDir::currentPath()) { QDir::setCurrent(dossier); }
    ~DossierCourant() { QDir::setCurrent(m_avant); }

private:
    QString m_avant;
};

// Double click on the entry of a folder in the list.
bool ouvrirDossier(FolderList *liste, const QString &dossier)
{
    // The activation signal is emitted directly, so no mouse position is needed. The function
    // returns straight after it because the list moves to another folder and its items may no
    // longer be the same. False means that the folder was not listed, and nothing has moved.
    for (int i = 0; i < liste->count(); ++i) {
        if (FolderList::entryPath(liste->item(i)) == QDir::cleanPath(dossier)) {
            emit liste->itemActivated(liste->item(i));
            return true;
        }
    }
    return false;
}

// A name without a branch of its own ends up as frmAbout, so a window added to the data tables
// needs a line here too, or the wrong dialog is tested.
std::unique_ptr<QDialog> creer(const QString &nom)
{
    if (nom == QLatin1String("frmLogin"))
        return std::make_unique<frmLogin>();
    if (nom == QLatin1String("frmPW"))
        return std::make_unique<frmPW>();
    if (nom == QLatin1String("frmDbPath"))
        return std::make_unique<frmDbPath>();
    if (nom == QLatin1String("frmPays"))
        return std::make_unique<frmPays>();
    return std::make_unique<frmAbout>();
}

// Gives the first column of the first row, or a null string when there is no row. The eof test is
// needed because reading past the end throws.
QString valeur(const DbConnectionPtr &cnx, const QString &sql)
{
    Recordset rs(cnx, sql);
    return rs.eof() ? QString() : rs.text(0);
}

}

class TestDialogues : public QObject
{
    Q_OBJECT

private slots:
    // ---- Database path dialog

    void applyWithoutChoiceStoresTheCurrentFolder()
    {
        TestEnv env;
        DossierCourant ici(env.programDir());
        // Set by hand because the dialog reports through this global: Apply must leave it true,
        // while the closing tests further down expect it to turn false.
        bValider = true;
        sLangueProgramme = QStringLiteral("FR");
        frmDbPath w;
        QCOMPARE(w.windowTitle(), QStringLiteral("Chemin des données"));
        QCOMPARE(w.property("Tag").toString(), QStringLiteral("DBPATH"));
        // The dialog starts in the process's current folder, compared in canonical form so that a
        // symbolic link in the temporary path does not matter.
        QCOMPARE(w.Dir1->path(), QDir(env.programDir()).canonicalPath());
        w.show();
        w.cmdValider->click();
        QVERIFY(bValider);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(reglage(QStringLiteral("DB")), QDir(env.programDir()).canonicalPath() + QStringLiteral("/talvorine.db"));
        QCOMPARE(sCheminBase, reglage(QStringLiteral("DB")));
        QCOMPARE(env.boxes().count(), 0);
    }

    // Once start-up has made the user's working catalogue, the dialog starts
    // in the user's data folder and Apply alone takes that catalogue.
    void startsInTheUsersDataFolder()
    {
        TestEnv env;
        DossierCourant ici(env.programDir());
        // Has to run before the dialog is built, since the starting folder is chosen in the
        // constructor. The current folder is still the program's, which shows that the user's
        // catalogue takes precedence.
        QVERIFY(PrepareUserCatalogue());
        bValider = true;
        frmDbPath w;
        QCOMPARE(w.Dir1->path(), env.dataDir());
        w.show();
        w.cmdValider->click();
        QVERIFY(bValider);
        QCOMPARE(reglage(QStringLiteral("DB")), env.dataFile(QStringLiteral("talvorine.db")));
        QCOMPARE(env.boxes().count(), 0);
    }

    void folderWithoutCatalogueKeepsTheDialogOpen()
    {
        TestEnv env;
        QDir(env.programDir()).mkdir(QStringLiteral("vide"));
        // Only the path is formed here; the folder is made on the next line, before open, which
        // does not create missing folders.
        QFile f(env.file(QStringLiteral("faux/talvorine.db")));
        QDir(env.programDir()).mkdir(QStringLiteral("faux"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a database");
        f.close();
        DossierCourant ici(env.file(QStringLiteral("vide")));
        bValider = true;
        sLangueProgramme = QStringLiteral("EN");
        frmDbPath w;
        w.show();
        // The first folder has no talvorine.db and the second has one that is plain text. Both
        // give the same message, so the dialog looks into the file and not just for its name.
        for (const QString &dossier : {QStringLiteral("vide"), QStringLiteral("faux")}) {
            QVERIFY(w.Dir1->setPath(env.file(dossier)));
            // Emptied on each pass so that the count of 1 below belongs to this click alone.
            env.boxes().clear();
            w.cmdValider->click();
            QVERIFY(w.isVisible());
            QCOMPARE(env.boxes().count(), 1);
            QCOMPARE(env.boxes().last().text, QStringLiteral("This folder holds no catalogue (talvorine.db):\n")
                                                  + env.file(dossier) + QStringLiteral("/talvorine.db"));
            QCOMPARE(env.boxes().last().title, QStringLiteral("TALVORINE"));
            QVERIFY(!dbStocke());
        }
        // Choosing the right folder then goes through.
        QVERIFY(ouvrirDossier(w.Dir1, env.programDir()));
        w.cmdValider->click();
        QVERIFY(!w.isVisible());
        QCOMPARE(reglage(QStringLiteral("DB")), env.catalogue());
    }

    void closeEndsWithoutStoring()
    {
        TestEnv env;
        DossierCourant ici(env.programDir());
        QDir(env.programDir()).mkdir(QStringLiteral("sous"));
        bValider = true;
        frmDbPath w;
        w.show();
        // A folder chosen, then Close: the path is kept for the run only.
        QVERIFY(ouvrirDossier(w.Dir1, env.file(QStringLiteral("sous"))));
        QCOMPARE(sCheminBase, env.file(QStringLiteral("sous/talvorine.db")));
        w.cmdFermer->click();
        // False tells the caller that the dialog was left without applying, even though
        // sCheminBase has already followed the chosen folder.
        QVERIFY(!bValider);
        QVERIFY(!w.isVisible());
        QVERIFY(!dbStocke());
        QCOMPARE(sCheminBase, env.file(QStringLiteral("sous/talvorine.db")));
    }

    void closeBoxCountsAsClose()
    {
        TestEnv env;
        bValider = true;
        frmDbPath w;
        w.show();
        // Goes through the window's close event and not through cmdFermer, yet must have the same
        // effect on bValider and the settings.
        w.close();
        QVERIFY(!bValider);
        QVERIFY(!dbStocke());
    }

    void folderListMoves()
    {
        TestEnv env;
        QDir(env.programDir()).mkpath(QStringLiteral("a/b"));
        DossierCourant ici(env.file(QStringLiteral("a")));
        frmDbPath w;
        // A click selects; only the double click moves the list.
        QListWidgetItem *b = nullptr;
        // Entries are matched by their full path because the text shown for a folder need not be
        // that path.
        for (int i = 0; i < w.Dir1->count(); ++i)
            if (FolderList::entryPath(w.Dir1->item(i)) == env.file(QStringLiteral("a/b")))
                b = w.Dir1->item(i);
        QVERIFY(b);
        // The path stays at "a" after this signal, and so does sCheminBase; both change only with
        // the activation below.
        emit w.Dir1->itemClicked(b);
        QCOMPARE(w.Dir1->path(), env.file(QStringLiteral("a")));
        QCOMPARE(sCheminBase, env.file(QStringLiteral("a/talvorine.db")));
        QVERIFY(ouvrirDossier(w.Dir1, env.file(QStringLiteral("a/b"))));
        QCOMPARE(w.Dir1->path(), env.file(QStringLiteral("a/b")));
        QCOMPARE(sCheminBase, env.file(QStringLiteral("a/b/talvorine.db")));
        // The folders above are listed, so the list can go up.
        QVERIFY(ouvrirDossier(w.Dir1, env.programDir()));
        QCOMPARE(sCheminBase, env.catalogue());
        // A folder that does not exist leaves the list where it was.
        QVERIFY(!w.Dir1->setPath(env.file(QStringLiteral("absent"))));
        QCOMPARE(w.Dir1->path(), env.programDir());
    }

    void driveChangeMovesTheFolderList()
    {
        TestEnv env;
        DossierCourant ici(env.programDir());
        frmDbPath w;
        QVERIFY(w.Drive1->count() > 0);
        const int racine = w.Drive1->findData(QDir::rootPath());
        QVERIFY(racine >= 0);
        // A combo box signals only a real change of index. Going through -1 first makes the next
        // line a change even if the root drive was already selected.
        w.Drive1->setCurrentIndex(-1);
        w.Drive1->setCurrentIndex(racine);
        QCOMPARE(w.Dir1->path(), QDir::rootPath());
        // The root already ends in a slash, so joining must not add a second one and give
        // "//talvorine.db".
        QCOMPARE(sCheminBase, QStringLiteral("/talvorine.db"));
    }

    // ---- Country, language and currency dialog

    // Without stored codes France, French and the euro are proposed, found
    // by their codes wherever the tables list them.
    void firstRunDefaults()
    {
        TestEnv env;
        DbConnectionPtr cnx = env.openCatalogue();
        frmPays w;
        QCOMPARE(w.property("Tag").toString(), QStringLiteral("PAYS"));
        // Each combo box has a list of codes beside it in the same order, so the selected row is
        // also the index of its code. With no selection the index is -1, and value then gives an
        // empty string instead of failing.
        QCOMPARE(w.clPays.value(w.cbPays->currentIndex()), QStringLiteral("FR"));
        QCOMPARE(w.cbPays->currentText(), QStringLiteral("France"));
        QCOMPARE(w.clLangue.value(w.cbLangue->currentIndex()), QStringLiteral("FR"));
        QCOMPARE(w.cbLangue->currentText(), QStringLiteral("French"));
        QCOMPARE(w.clMonnaie.value(w.cbMonnaie->currentIndex()), QStringLiteral("EUR"));
        QCOMPARE(w.cbMonnaie->currentText(),
                 valeur(cnx, QStringLiteral("SELECT NOM_DEVISE FROM REF_DEVISE WHERE CODE_DEVISE = 'EUR'")));
        QCOMPARE(w.clPays.size(), w.cbPays->count());
        // The order is fixed and must match the rows of cbLangue; it is also the alphabetical
        // order of the languages' English names.
        QCOMPARE(w.clLangue, (QStringList{QStringLiteral("NL"), QStringLiteral("EN"), QStringLiteral("FR"),
                                          QStringLiteral("DE"), QStringLiteral("IT"), QStringLiteral("ES")}));
    }

    void storedCodesAreChosen()
    {
        TestEnv env;
        DbConnectionPtr cnx = env.openCatalogue();
        // The codes are set before the dialog is built because the constructor makes the
        // selection; changing them afterwards would not move an open window.
        sPaysProgramme = QStringLiteral("DE");
        sLangueProgramme = QStringLiteral("IT");
        sMonnaieProgramme = QStringLiteral("CHF");
        frmPays w;
        QCOMPARE(w.cbPays->currentText(), QStringLiteral("Germany"));
        QCOMPARE(w.cbLangue->currentText(), QStringLiteral("Italian"));
        QCOMPARE(w.cbMonnaie->currentText(), valeur(cnx, QStringLiteral("SELECT NOM_DEVISE FROM REF_DEVISE WHERE CODE_DEVISE = 'CHF'")));
        // Codes are compared exactly: a code no row has gives the default.
        sPaysProgramme = QStringLiteral("de");
        frmPays w2;
        QCOMPARE(w2.clPays.value(w2.cbPays->currentIndex()), QStringLiteral("FR"));
    }

    void validerStoresTheChoice()
    {
        TestEnv env;
        env.openCatalogue();
        frmPays w;
        w.show();
        // The row is looked up by code, so the test does not depend on where the tables list an
        // entry.
        w.cbPays->setCurrentIndex(w.clPays.indexOf(QStringLiteral("BE")));
        w.cbLangue->setCurrentIndex(w.clLangue.indexOf(QStringLiteral("ES")));
        w.cbMonnaie->setCurrentIndex(w.clMonnaie.indexOf(QStringLiteral("USD")));
        w.cmdValider->click();
        QVERIFY(!w.isVisible());
        // The choice must reach both places: the globals for the current run and the settings for
        // the next one.
        QCOMPARE(sPaysProgramme, QStringLiteral("BE"));
        QCOMPARE(sLangueProgramme, QStringLiteral("ES"));
        QCOMPARE(sMonnaieProgramme, QStringLiteral("USD"));
        QCOMPARE(reglage(QStringLiteral("PAYS")), QStringLiteral("BE"));
        QCOMPARE(reglage(QStringLiteral("LANGUE")), QStringLiteral("ES"));
        QCOMPARE(reglage(QStringLiteral("MONNAIE")), QStringLiteral("USD"));
    }

    void fermerChangesNothing()
    {
        TestEnv env;
        env.openCatalogue();
        // Only the country is stored beforehand. After closing it must be unchanged, and the
        // language key, which was never written, must still be absent.
        EcrireReglage(APP_PROGRAMME, SECTION_PROGRAMME, QStringLiteral("PAYS"), QStringLiteral("FR"));
        sPaysProgramme = QStringLiteral("FR");
        sLangueProgramme = QStringLiteral("FR");
        sMonnaieProgramme = QStringLiteral("EUR");
        frmPays w;
        w.show();
        // Moving the selection alone must not touch the globals; they are written by cmdValider.
        w.cbPays->setCurrentIndex(0);
        w.cbLangue->setCurrentIndex(0);
        w.cmdFermer->click();
        QVERIFY(!w.isVisible());
        QCOMPARE(sPaysProgramme, QStringLiteral("FR"));
        QCOMPARE(sLangueProgramme, QStringLiteral("FR"));
        QCOMPARE(reglage(QStringLiteral("PAYS")), QStringLiteral("FR"));
        QVERIFY(!SettingsStore::contains(APP_PROGRAMME, SECTION_PROGRAMME, QStringLiteral("LANGUE")));
    }

    // A country table without France (and no stored country) chooses no
    // country.
    void shortCountryTableChoosesNothing()
    {
        TestEnv env;
        DbConnectionPtr cnx = env.openCatalogue();
        // Leaves exactly three countries, none of them the default FR, so neither a stored code
        // nor the default can be found.
        ExecuterSql(cnx, QStringLiteral("DELETE FROM REF_PAYS_ISO WHERE CODE NOT IN ('LU', 'BE', 'DE')"));
        frmPays w;
        w.show();
        QCOMPARE(w.cbPays->count(), 3);
        QCOMPARE(w.cbPays->currentIndex(), -1);
        // The edit field keeps its initial text when no row is selected, so this is no country and
        // must not be taken for one.
        QCOMPARE(w.cbPays->currentText(), QStringLiteral("Combo1"));
        // Valider with no country chosen, and a language typed that is no entry:
        // those codes stay as they were, the currency is taken.
        w.cbLangue->setEditText(QStringLiteral("Klingon"));
        w.cmdValider->click();
        QVERIFY(!w.isVisible());
        QCOMPARE(env.boxes().count(), 0);
        // The test never sets these two globals, so it depends on them being empty at its start,
        // although other tests here fill them.
        QCOMPARE(sPaysProgramme, QString());
        QCOMPARE(sLangueProgramme, QString());
        QCOMPARE(sMonnaieProgramme, QStringLiteral("EUR"));
        QCOMPARE(reglage(QStringLiteral("MONNAIE")), QStringLiteral("EUR"));
        // Still the six languages of the list: the typed text was not added as an entry.
        QCOMPARE(w.cbLangue->count(), 6);
    }

    void failingQueriesAreReported()
    {
        TestEnv env;
        frmPays w;   // no connection
        // The constructor runs its queries without an open connection. It reports three boxes, as
        // many as there are lists, so one failure does not stop the next list from being tried.
        QCOMPARE(env.boxes().count(), 3);
        for (const MessageBoxRecord &b : env.boxes().boxes())
            QCOMPARE(b.title, QStringLiteral("RemplirCb"));
        QCOMPARE(w.cbPays->currentText(), QStringLiteral("Combo1"));
        QCOMPARE(w.cbMonnaie->currentText(), QStringLiteral("Combo2"));
        // Valider then takes nothing and stores what was there.
        w.cmdValider->click();
        QCOMPARE(sPaysProgramme, QString());
    }

    // ---- Translation of the windows of start-up

    void windowsTranslateThemselves_data()
    {
        QTest::addColumn<QString>("fenetre");
        QTest::addColumn<QString>("langue");
        QTest::addColumn<QString>("titre");
        QTest::addColumn<QString>("bouton");      // objectName of a button
        QTest::addColumn<QString>("texteBouton");
        QTest::newRow("login FR") << "frmLogin" << "FR" << "Identification" << "cmdCancel" << "&Annuler";
        // An empty title in a row means that the expected text is read from the language file
        // under the window's section and key 0, not written out here.
        QTest::newRow("login EN") << "frmLogin" << "EN" << "" << "cmdCancel" << "&Cancel";
        QTest::newRow("password FR") << "frmPW" << "FR" << "Mot de passe" << "cmdOK" << "&Valider";
        QTest::newRow("path FR") << "frmDbPath" << "FR" << "Chemin des données" << "cmdValider" << "&Appliquer";
        QTest::newRow("path DE") << "frmDbPath" << "DE" << "Datenpfad" << "cmdFermer" << "&Schließen";
        QTest::newRow("country FR") << "frmPays" << "FR" << "Pays" << "cmdFermer" << "&Fermer";
        QTest::newRow("country EN") << "frmPays" << "EN" << "Country" << "cmdValider" << "&Apply";
        // The about window always opens titled with the product name.
        QTest::newRow("about FR") << "frmAbout" << "FR" << "TALVORINE" << "cmdOK" << "OK";
    }

    void windowsTranslateThemselves()
    {
        QFETCH(QString, fenetre);
        QFETCH(QString, langue);
        QFETCH(QString, titre);
        QFETCH(QString, bouton);
        QFETCH(QString, texteBouton);
        TestEnv env;
        env.openCatalogue();
        // Set before the window is created, since the title and button texts are checked right
        // after construction.
        sLangueProgramme = langue;
        // Held as a plain QDialog, so the test reaches the title through the Tag property and the
        // button through its object name, with no need to know the type.
        std::unique_ptr<QDialog> w = creer(fenetre);
        if (titre.isEmpty())
            QCOMPARE(w->windowTitle(), LireTexte(w->property("Tag").toString(), QStringLiteral("0")));
        else
            QCOMPARE(w->windowTitle(), titre);
        QVERIFY(!w->windowTitle().trimmed().isEmpty());
        QCOMPARE(w->findChild<QPushButton *>(bouton)->text(), texteBouton);
    }

    void ctrlRightClickOpensTheEditor_data()
    {
        QTest::addColumn<QString>("fenetre");
        for (const char *f : {"frmLogin", "frmPW", "frmDbPath", "frmPays", "frmAbout"})
            QTest::newRow(f) << f;
    }

    void ctrlRightClickOpensTheEditor()
    {
        QFETCH(QString, fenetre);
        TestEnv env;
        env.openCatalogue();
        sLangueProgramme = QStringLiteral("FR");
        std::unique_ptr<QDialog> w = creer(fenetre);
        // The Tag names the window's section in the language texts; it is kept so that the new
        // title can be read back from there.
        const QString section = w->property("Tag").toString();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QString titreEditeur;
        // Queued before the click because the editor is modal: the handler runs while it is open
        // and has to close it, or the mouse call below would not return.
        ModalSeam::push([&](QDialog *d) {
            auto *t = qobject_cast<frmTrad *>(d);
            QVERIFY(t);
            titreEditeur = t->windowTitle();
            // Rows of the grid count from 1. Column 2 holds the key and column 1 the text, so the
            // row with key 0 is the window's title.
            for (int row = 1; row <= t->fpSpread1->MaxRows(); ++row)
                if (t->fpSpread1->GetText(2, row) == QLatin1String("0"))
                    t->fpSpread1->SetText(1, row, QStringLiteral("Nouveau titre"));
            t->cmdValider0->click();
        });
        const QString avant = w->windowTitle();
        // Without Ctrl, or with Shift too, nothing opens.
        QTest::mouseRelease(w.get(), Qt::RightButton, Qt::NoModifier, QPoint(2, 2));
        QTest::mouseRelease(w.get(), Qt::RightButton, Qt::ControlModifier | Qt::ShiftModifier, QPoint(2, 2));
        QCOMPARE(ModalSeam::shown(), QStringList());
        QTest::mouseRelease(w.get(), Qt::RightButton, Qt::ControlModifier, QPoint(2, 2));
        QCOMPARE(ModalSeam::shown(), QStringList{QStringLiteral("frmTrad")});
        // The editor carries the title that the window had before the change, which is why that
        // title was saved before the clicks.
        QCOMPARE(titreEditeur, avant);
        // Written to the file and the window translated again at once.
        QCOMPARE(LireTexte(section, QStringLiteral("0")), QStringLiteral("Nouveau titre"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Nouveau titre"));
    }

    // ---- About window, splash, message window

    void aboutWindow()
    {
        TestEnv env;
        QUrl ouvert;
        // Receives the address in place of the desktop's handler and returns true to report
        // success, so no browser is started by the test.
        ShellOpenSeam::install([&](const QUrl &u) { ouvert = u; return true; });
        frmAbout w;
        QCOMPARE(w.windowTitle(), QStringLiteral("TALVORINE"));
        QCOMPARE(w.lbNom->text(), QStringLiteral("TALVORINE"));
        QCOMPARE(w.property("Tag").toString(), QStringLiteral("ABOUT"));
        QVERIFY(!w.Picture4->pixmap().isNull());
        QCOMPARE(w.Picture4->pixmap().size(), QSize(100, 75));
        QCOMPARE(w.Label1->text(), QStringLiteral("Version 2.0"));
        QCOMPARE(w.Label1->property("Tag").toString(), QStringLiteral("1084"));
        QCOMPARE(w.Label2->property("Tag").toString(), QStringLiteral("1059"));
        QVERIFY(!w.Text2->toPlainText().isEmpty());
        w.show();
        // Key events need an active window, so the test waits before sending Return and waits
        // again after the second show before Escape.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QVERIFY(w.P2->isVisible());
        // Emitted on the label directly; what counts is that the address arrives unchanged at the
        // handler above.
        emit w.ActiveLink2->linkActivated(QStringLiteral(TALVORINE_HOME_PAGE));
        QCOMPARE(ouvert, QUrl(QStringLiteral(TALVORINE_HOME_PAGE)));
        QTest::keyClick(&w, Qt::Key_Return);
        QVERIFY(!w.isVisible());
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
        // The handler refers to the local variable ouvert, so it is taken out before that variable
        // goes out of scope.
        ShellOpenSeam::install(nullptr);
    }

    void splashWindow()
    {
        TestEnv env;
        frmSplash w;
        QVERIFY(w.windowFlags().testFlag(Qt::FramelessWindowHint));
        // The splash has a fixed size that is checked before it is shown, so it must be set in the
        // constructor.
        QCOMPARE(w.size(), QSize(424, 342));
        QCOMPARE(w.lbNom->text(), QStringLiteral("TALVORINE"));
        w.show();
        QVERIFY(w.fr2->isVisible());
    }

    void messageWindow()
    {
        TestEnv env;
        // Without a recorder in place, AfficherMessage goes on to open frmMessage, which is modal
        // and therefore reaches the handler queued below.
        MessageBoxSeam::install(nullptr);   // the real window this time
        QString texte;
        ModalSeam::push([&](QDialog *d) {
            auto *w = qobject_cast<frmMessage *>(d);
            QVERIFY(w);
            texte = w->lbMessage->text();
            // Closes the dialog, which lets AfficherMessage return. The text is copied out first
            // because the window may not outlive that call.
            w->cmdOK->click();
        });
        AfficherMessage(QStringLiteral("Le mot de passe est obligatoire"));
        QCOMPARE(texte, QStringLiteral("Le mot de passe est obligatoire"));
        QCOMPARE(ModalSeam::shown(), QStringList{QStringLiteral("frmMessage")});
    }
};

// Creates a full QApplication, which widgets need before the first of them is built.
QTEST_MAIN(TestDialogues)
#include "tst_dialogues.moc"
