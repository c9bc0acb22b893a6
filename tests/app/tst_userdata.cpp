#include "app/Demarrage.h"
#include "core/Globales.h"
#include "core/Langue.h"
#include "core/Passwords.h"
#include "core/Reglages.h"
#include "core/frmDbPath.h"
#include "core/frmLogin.h"
#include "core/frmPays.h"
#include "core/ShopFiles.h"
#include "core/frmTrad.h"
#include "mainwindow/ShopInfo.h"
#include "mainwindow/frmMain.h"
#include "platform/ButtonBar.h"
#include "platform/DbConnection.h"
#include "platform/Modal.h"
#include "platform/MsgBox.h"
#include "platform/ProgramFolder.h"
#include "platform/Recordset.h"
#include "platform/SettingsStore.h"
#include "platform/SpreadGrid.h"
#include "platform/UserDataFolder.h"
#include "product/frmArticle.h"
#include "productlist/frmListProduct.h"
#include "support/TestEnv.h"
#include "webshop/frmCatalogue.h"

#include <QComboBox>
#include <QDateTime>
#include <QDirIterator>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QtTest>

// The user's working catalogue and edited texts live in the user's data
// folder, away from the program folder that a build lays out.

namespace {

void repondreLogin()
{
    ModalSeam::push([](QDialog *d) {
        auto *w = qobject_cast<frmLogin *>(d);
        QVERIFY(w);
        w->txtUserName->setText(QStringLiteral("admin"));
        w->cmdOK->click();
    });
}

// Every entry of a folder (files, folders, links) with its bytes, kind and
// time of last change: a write of any kind shows.
QMap<QString, QString> etat(const QString &dossier)
{
    QMap<QString, QString> out;
    QDirIterator it(dossier, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo fi(it.next());
        const QString kind = fi.isSymLink() ? QStringLiteral("link ") + fi.symLinkTarget()
                             : fi.isDir()   ? QStringLiteral("folder")
                                            : QString::fromLatin1(ReadTestFile(fi.filePath()).toBase64());
        out.insert(QDir(dossier).relativeFilePath(fi.filePath()),
                   kind + QLatin1Char(' ') + fi.lastModified().toString(Qt::ISODateWithMs));
    }
    return out;
}

// Takes away every write permission below a folder, and gives it back.
void permissionsEcriture(const QString &dossier, bool ecrire)
{
    const QFileDevice::Permissions w = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    QDirIterator it(dossier, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    QStringList chemins{dossier};
    while (it.hasNext())
        chemins << it.next();
    for (const QString &c : chemins) {
        if (QFileInfo(c).isSymLink())
            continue;
        QFile f(c);
        f.setPermissions(ecrire ? f.permissions() | QFileDevice::WriteOwner : f.permissions() & ~w);
    }
}

// The first start on a fresh account, the proposals confirmed as they are.
void premierDemarrage()
{
    ModalSeam::push([](QDialog *d) { qobject_cast<frmPays *>(d)->cmdValider->click(); });
    ModalSeam::push([](QDialog *d) { qobject_cast<frmDbPath *>(d)->cmdValider->click(); });
    repondreLogin();
}

void fermerProgramme()
{
    delete fPrincipal;
    fPrincipal = nullptr;
    if (cnxBase)
        cnxBase->close();
    cnxBase.reset();
}

}

class TestUserData : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        SetHashIterations(1000);
    }

    // A saved shop name and an edited caption survive a new build that
    // regenerates the shipped catalogue and ships newer language files; the
    // new texts of those files reach the user, whose own texts stay; the
    // program never writes beside itself.
    void userDataSurvivesANewBuild()
    {
        TestEnv env;
        const QMap<QString, QByteArray> construit = ReadTestTree(env.programDir());

        // First start on a fresh account: the proposals confirmed as they
        // are, the path dialog proposing the user's data folder.
        premierDemarrage();
        QVERIFY(Main());
        QCOMPARE(sCheminBase, env.dataFile(QStringLiteral("talvorine.db")));

        QVector<InfoLine> lignes = ReadInfoLines(cnxBase, TABLE_INFO);
        lignes[INFO_NOM - 1].sValeur = QStringLiteral("Chez Bob");
        SaveShopInfo(cnxBase, TABLE_INFO, lignes);
        ModalSeam::push([](QDialog *d) {
            auto *t = qobject_cast<frmTrad *>(d);
            for (int r = 1; r <= t->fpSpread1->MaxRows(); ++r) {
                if (t->fpSpread1->GetText(2, r) == QLatin1String("H_4"))
                    t->fpSpread1->SetText(1, r, QStringLiteral("MES RÉGLAGES"));
            }
            t->cmdValider0->click();
        });
        QVERIFY(OpenTranslationEditor(fPrincipal));
        fermerProgramme();
        QCOMPARE(ReadTestTree(env.programDir()), construit);

        // The new build: a catalogue made afresh, a French file with a text
        // of its own for the edited key, a new key and a new section.
        QVERIFY(QFile::remove(env.catalogue()));
        QVERIFY(QFile::copy(TestEnv::builtProgramDir() + QStringLiteral("/talvorine.db"), env.catalogue()));
        QByteArray fr = ReadTestFile(TestEnv::builtProgramDir() + QStringLiteral("/FR.qla"));
        QVERIFY(fr.contains("\nH_4=CONFIGURATION\n"));
        fr.replace("\nH_4=CONFIGURATION\n", "\nH_4=PARAMÈTRES\n");
        fr.replace("[MAIN]\n", "[MAIN]\nH_9=Nouveau\n");
        fr.append("\n[NOUVEAU]\n0=Nouvelle fenêtre\n");
        WriteTestFile(env.file(QStringLiteral("FR.qla")), fr);
        const QMap<QString, QByteArray> reconstruit = ReadTestTree(env.programDir());

        repondreLogin();
        QVERIFY(Main());
        QCOMPARE(ModalSeam::shown().count(QStringLiteral("frmDbPath")), 1);
        QCOMPARE(clInfo.value(INFO_NOM - 1), QStringLiteral("Chez Bob"));
        QCOMPARE(fPrincipal->ButtonBar1->HeaderCaption(2), QStringLiteral("MES RÉGLAGES"));
        QCOMPARE(LireTexte(QStringLiteral("MAIN"), QStringLiteral("H_9")), QStringLiteral("Nouveau"));
        QCOMPARE(LireTexte(QStringLiteral("NOUVEAU"), QStringLiteral("0")), QStringLiteral("Nouvelle fenêtre"));
        QCOMPARE(LireTexte(QStringLiteral("MAIN"), QStringLiteral("mnQuiter")), QStringLiteral("&Quitter"));
        QCOMPARE(FichierLangue(QStringLiteral("FR")), env.dataFile(QStringLiteral("FR.qla")));
        QCOMPARE(env.boxes().count(), 0);
        fermerProgramme();
        QCOMPARE(ReadTestTree(env.programDir()), reconstruit);
    }

    // A day of work with the program folder read-only: start-up, a new
    // product saved, the web shop generated, the list exported. Nothing is
    // written beside the program (compared entry by entry, as the
    // permissions do not stop a test run as root); the shop and its page
    // texts are in the user's data folder.
    void nothingIsWrittenBesideTheProgram()
    {
        TestEnv env;
        const QMap<QString, QString> avant = etat(env.programDir());
        permissionsEcriture(env.programDir(), false);
        const auto rendre = qScopeGuard([&] { permissionsEcriture(env.programDir(), true); });

        premierDemarrage();
        QVERIFY(Main());
        QCOMPARE(sCheminBase, env.dataFile(QStringLiteral("talvorine.db")));
        ExecuterSql(cnxBase, QStringLiteral("INSERT INTO REF_CATEGORIE_P (idRef_Categorie, idRef_parent, sLibelle, "
                                            "iNiveau) VALUES (10, 1, 'Outils', 1), (21, 10, 'Scies', 2)"));

        iModeArticle = 1;
        {
            frmArticle article;
            article.cbCategory->setCurrentIndex(0);
            emit article.cbCategory->activated(0);
            article.cbFamille->setCurrentIndex(article.cbFamille->findText(QStringLiteral("Scies")));
            emit article.cbFamille->activated(article.cbFamille->currentIndex());
            article.txtNom[0]->setText(QStringLiteral("Scie"));
            env.boxes().answerNext(MsgAnswer::No);   // no labels
            article.cmdValider0->click();
        }
        QCOMPARE(Recordset(cnxBase, QStringLiteral("SELECT count(*) FROM T_PRODUIT WHERE sNomFR = 'Scie'")).number(0), 1.0);

        {
            frmCatalogue catalogue;
            catalogue.txtModalite->setPlainText(QStringLiteral("Conditions"));
            catalogue.cmdValider->click();
        }
        QVERIFY(QFile::exists(env.dataFile(QStringLiteral("temp/index.htm"))));
        QVERIFY(QFileInfo(env.dataFile(QStringLiteral("catalog"))).isDir());
        QCOMPARE(ReadTestFile(env.dataFile(QStringLiteral("modalite.txt"))), QByteArray("Conditions"));
        QCOMPARE(env.openedUrls().value(0), QUrl::fromLocalFile(env.dataFile(QStringLiteral("temp/index.htm"))));

        QTemporaryDir exports;
        {
            frmListProduct liste;
            liste.CmdRechPort->click();
            ModalSeam::push([&](QDialog *d) {
                auto *dialog = qobject_cast<QFileDialog *>(d);
                QVERIFY(dialog);
                QVERIFY(QDir(dialog->directory()) != QDir(env.programDir()));
                dialog->selectFile(exports.filePath(QStringLiteral("stock.txt")));
                d->accept();
            });
            liste.cmdExporter->click();
        }
        QVERIFY(ReadTestFile(exports.filePath(QStringLiteral("stock.txt"))).contains("Scie"));
        // The labels question and the end of the export; nothing refused.
        QStringList textes;
        for (const MessageBoxRecord &b : env.boxes().boxes())
            textes << b.text;
        QCOMPARE(textes, QStringList({LireTexte(QStringLiteral("MESSAGES"), QStringLiteral("119")),
                                      LireTexte(QStringLiteral("MESSAGES"), QStringLiteral("120"))}));
        fermerProgramme();
        QCOMPARE(etat(env.programDir()), avant);
    }

    // A set-up whose shop files are beside the program (written there by an
    // earlier version) finds them in its data folder after the next start;
    // what the data folder holds already stays, links are not followed, and
    // the program folder is left as it was. The generator and the FTP
    // window then work there.
    void shopFilesBesideTheProgramMoveAtStart()
    {
        TestEnv env;
        WriteTestFile(env.file(QStringLiteral("accueil.txt")), "Bienvenue");
        WriteTestFile(env.file(QStringLiteral("modalite.txt")), "anciennes conditions");
        QVERIFY(QDir().mkpath(env.file(QStringLiteral("temp/images"))));
        QVERIFY(QDir().mkpath(env.file(QStringLiteral("catalog"))));
        WriteTestFile(env.file(QStringLiteral("temp/index.htm")), "accueil");
        WriteTestFile(env.file(QStringLiteral("temp/images/p.gif")), "gif");
        WriteTestFile(env.file(QStringLiteral("catalog/c.htm")), "c");
        QTemporaryDir ailleurs;
        QVERIFY(QFile::link(ailleurs.path(), env.file(QStringLiteral("temp/lien"))));
        QVERIFY(QDir().mkpath(env.dataDir()));
        WriteTestFile(env.dataFile(QStringLiteral("modalite.txt")), "mes conditions");
        const QMap<QString, QString> avant = etat(env.programDir());

        premierDemarrage();
        QVERIFY(Main());
        QCOMPARE(env.boxes().count(), 0);
        QCOMPARE(ReadTestFile(env.dataFile(QStringLiteral("accueil.txt"))), QByteArray("Bienvenue"));
        QCOMPARE(ReadTestFile(env.dataFile(QStringLiteral("modalite.txt"))), QByteArray("mes conditions"));
        QCOMPARE(ReadTestFile(env.dataFile(QStringLiteral("temp/index.htm"))), QByteArray("accueil"));
        QCOMPARE(ReadTestFile(env.dataFile(QStringLiteral("temp/images/p.gif"))), QByteArray("gif"));
        QCOMPARE(ReadTestFile(env.dataFile(QStringLiteral("catalog/c.htm"))), QByteArray("c"));
        QVERIFY(!QFileInfo(env.dataFile(QStringLiteral("temp/lien"))).exists());
        QVERIFY(!QFileInfo(env.dataFile(QStringLiteral("temp/lien"))).isSymLink());
        QCOMPARE(QDir(env.dataDir()).entryList({QStringLiteral("*.part")}), QStringList());
        QCOMPARE(etat(env.programDir()), avant);
        {
            frmCatalogue catalogue;
            QCOMPARE(catalogue.txtmessage->toPlainText(), QStringLiteral("Bienvenue"));
            QCOMPARE(catalogue.txtModalite->toPlainText(), QStringLiteral("mes conditions"));
        }
        QCOMPARE(ShopFiles::outputFolder(), env.dataFile(QStringLiteral("temp")));
        fermerProgramme();

        // Once there, nothing is taken again from beside the program.
        WriteTestFile(env.dataFile(QStringLiteral("accueil.txt")), "Bonjour");
        QCOMPARE(PrepareUserShopFiles(), QStringList());
        QCOMPARE(ReadTestFile(env.dataFile(QStringLiteral("accueil.txt"))), QByteArray("Bonjour"));
    }

    // Bringing the user's files up to date is general: every section and key
    // the shipped file has and the user's copy lacks is added, in the
    // shipped order, and nothing else changes.
    void newTextsReachTheUsersFiles()
    {
        TestEnv env(TestEnv::EmptyProgramFolder);
        WriteTestFile(env.file(QStringLiteral("EN.qla")),
                      "[A]\n1=one\n2=two\n3=three\n[B]\nx=ex\n[C]\n0=see\n1=sea\n");
        QDir().mkpath(env.dataDir());
        WriteTestFile(env.dataFile(QStringLiteral("EN.qla")), "; mine\r\n[A]\r\n1=uno\r\n3=\r\n[B]\r\nx=mine\r\n");
        WriteTestFile(env.file(QStringLiteral("DE.qla")), "[A]\n1=eins\n");
        QCOMPARE(UpdateUserLanguageFiles(), QStringList());
        QCOMPARE(ReadTestFile(env.dataFile(QStringLiteral("EN.qla"))),
                 QByteArray("; mine\r\n[A]\r\n1=uno\r\n3=\r\n2=two\r\n[B]\r\nx=mine\r\n\r\n[C]\r\n0=see\r\n1=sea\r\n"));
        // Languages the user never edited keep reading the shipped file.
        QVERIFY(!QFile::exists(env.dataFile(QStringLiteral("DE.qla"))));
        // Up to date: nothing more to write.
        const QByteArray avant = ReadTestFile(env.dataFile(QStringLiteral("EN.qla")));
        QCOMPARE(UpdateUserLanguageFiles(), QStringList());
        QCOMPARE(ReadTestFile(env.dataFile(QStringLiteral("EN.qla"))), avant);
        // A copy that is not UTF-8 is never rewritten, and says so.
        WriteTestFile(env.dataFile(QStringLiteral("EN.qla")), "[A]\n1=\xff\n");
        QCOMPARE(UpdateUserLanguageFiles(), QStringList{QStringLiteral("EN")});
        QCOMPARE(ReadTestFile(env.dataFile(QStringLiteral("EN.qla"))), QByteArray("[A]\n1=\xff\n"));
    }

    // Tests work on copies of the build output and on folders of their own,
    // never on the user's: using the program cannot make a test fail.
    void testsUseFoldersOfTheirOwn()
    {
        const QString donneesUtilisateur = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        const QString reglagesUtilisateur = SettingsStore::rootFolder();
        TestEnv env;
        QCOMPARE(UserDataFolder::path(), env.dataDir());
        QVERIFY(UserDataFolder::path() != donneesUtilisateur);
        QVERIFY(!env.dataDir().startsWith(donneesUtilisateur));
        QCOMPARE(SettingsStore::rootFolder(), env.settingsDir());
        QVERIFY(SettingsStore::rootFolder() != reglagesUtilisateur);
        QCOMPARE(ProgramFolder::path(), env.programDir());
        QVERIFY(env.programDir() != TestEnv::builtProgramDir());
    }

    // A test's program folder holds what the build laid out, never what
    // using the program added beside it (the web shop's output folders and
    // page texts, the FTP window's local folder).
    void testsStartFromTheBuildsFiles()
    {
        QTemporaryDir construit;
        QTemporaryDir copie;
        const QStringList laisses = {QStringLiteral("catalog/index.htm"), QStringLiteral("temp/images/a.gif"),
                                     QStringLiteral("accueil.txt"), QStringLiteral("des.txt"),
                                     QStringLiteral("talvorine")};
        const QStringList copies = {QStringLiteral("FR.qla"), QStringLiteral("img/a.gif"),
                                    QStringLiteral("img/temp/b.gif"), QStringLiteral("talvorine.db")};
        for (const QString &nom : laisses + copies) {
            QVERIFY(QDir().mkpath(QFileInfo(construit.filePath(nom)).absolutePath()));
            WriteTestFile(construit.filePath(nom), nom.toUtf8());
        }
        QVERIFY(CopyProgramFiles(construit.path(), copie.path()));
        QStringList attendus = copies;
        attendus.sort();
        QCOMPARE(ReadTestTree(copie.path()).keys(), attendus);
        QCOMPARE(ReadTestFile(copie.filePath(QStringLiteral("img/temp/b.gif"))), QByteArray("img/temp/b.gif"));
    }
};

QTEST_MAIN(TestUserData)
#include "tst_userdata.moc"
