#include "app/Demarrage.h"
#include "core/Globales.h"
#include "core/Langue.h"
#include "core/Passwords.h"
#include "core/Reglages.h"
#include "core/frmDbPath.h"
#include "core/frmLogin.h"
#include "core/frmPays.h"
#include "core/frmTrad.h"
#include "mainwindow/ShopInfo.h"
#include "mainwindow/frmMain.h"
#include "platform/ButtonBar.h"
#include "platform/Modal.h"
#include "platform/ProgramFolder.h"
#include "platform/SettingsStore.h"
#include "platform/SpreadGrid.h"
#include "platform/UserDataFolder.h"
#include "support/TestEnv.h"

#include <QDirIterator>
#include <QLineEdit>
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

// Every file of a folder with its bytes.
QMap<QString, QByteArray> contenu(const QString &dossier)
{
    QMap<QString, QByteArray> out;
    QDirIterator it(dossier, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        out.insert(QDir(dossier).relativeFilePath(path), ReadTestFile(path));
    }
    return out;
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
        const QMap<QString, QByteArray> construit = contenu(env.programDir());

        // First start on a fresh account: the proposals confirmed as they
        // are, the path dialog proposing the user's data folder.
        ModalSeam::push([](QDialog *d) { qobject_cast<frmPays *>(d)->cmdValider->click(); });
        ModalSeam::push([](QDialog *d) { qobject_cast<frmDbPath *>(d)->cmdValider->click(); });
        repondreLogin();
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
        QCOMPARE(contenu(env.programDir()), construit);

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
        const QMap<QString, QByteArray> reconstruit = contenu(env.programDir());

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
        QCOMPARE(contenu(env.programDir()), reconstruit);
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
        QCOMPARE(contenu(copie.path()).keys(), attendus);
        QCOMPARE(ReadTestFile(copie.filePath(QStringLiteral("img/temp/b.gif"))), QByteArray("img/temp/b.gif"));
    }
};

QTEST_MAIN(TestUserData)
#include "tst_userdata.moc"
