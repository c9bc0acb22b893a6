#include "core/Globales.h"
#include "core/Langue.h"
#include "platform/IniFile.h"
#include "support/TestEnv.h"

#include <QtTest>

class TestLangue : public QObject
{
    Q_OBJECT

private slots:
    void fichierLangue_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("accepted");
        for (const char *c : {"FR", "EN", "NL", "DE", "IT", "ES"})
            QTest::newRow(c) << QString::fromLatin1(c) << true;
        for (const char *c : {"", "fr", "Fr", "PT", "F", "FRA", "../FR", "FR/../EN", "/etc/passwd", " FR", "FR\n"})
            QTest::newRow(qPrintable(QStringLiteral("refused '%1'").arg(QString::fromLatin1(c)))) << QString::fromLatin1(c) << false;
    }

    void fichierLangue()
    {
        QFETCH(QString, code);
        QFETCH(bool, accepted);
        TestEnv env(TestEnv::EmptyProgramFolder);
        QCOMPARE(FichierLangue(code), accepted ? env.file(code + QStringLiteral(".qla")) : QString());
    }

    void lireTexte()
    {
        TestEnv env(TestEnv::EmptyProgramFolder);
        WriteTestFile(env.file(QStringLiteral("FR.qla")),
                      "[MESSAGES]\n100= Voulez-vous supprimer ? \n[LUNITE]\n0=pièce\n1=kg\n2=m\n");
        WriteTestFile(env.file(QStringLiteral("EN.qla")), "[MESSAGES]\n100=Delete?\n");
        sLangueProgramme = QStringLiteral("FR");
        QCOMPARE(LireTexte(QStringLiteral("MESSAGES"), QStringLiteral("100")),
                 QStringLiteral(" Voulez-vous supprimer ? "));
        QCOMPARE(LireTexte(QStringLiteral("MESSAGES"), QStringLiteral("999")), QString());
        QCOMPARE(LireTexte(QStringLiteral("NONE"), QStringLiteral("100")), QString());
        QCOMPARE(CompterTextes(QStringLiteral("LUNITE")), short(3));
        QCOMPARE(CompterTextes(QStringLiteral("NONE")), short(0));

        // While the web shop generator is open, LireTexte follows the site
        // language; CompterTextes keeps to the program language.
        bCatalogueOuvert = true;
        sLangueCatalogue = QStringLiteral("EN");
        QCOMPARE(LireTexte(QStringLiteral("MESSAGES"), QStringLiteral("100")), QStringLiteral("Delete?"));
        QCOMPARE(CompterTextes(QStringLiteral("LUNITE")), short(3));
        QCOMPARE(LireTexte(QStringLiteral("LUNITE"), QStringLiteral("0")), QString());
        // A site language that names no file reads nothing.
        sLangueCatalogue = QStringLiteral("../FR");
        QCOMPARE(LireTexte(QStringLiteral("MESSAGES"), QStringLiteral("100")), QString());
        bCatalogueOuvert = false;
        QCOMPARE(LireTexte(QStringLiteral("MESSAGES"), QStringLiteral("100")),
                 QStringLiteral(" Voulez-vous supprimer ? "));

        // A text written meanwhile is seen by the next lookup.
        QVERIFY(IniFile(FichierLangue(QStringLiteral("FR"))).write(QStringLiteral("MESSAGES"), QStringLiteral("100"),
                                                                  QStringLiteral("Supprimer ?")));
        QCOMPARE(LireTexte(QStringLiteral("MESSAGES"), QStringLiteral("100")), QStringLiteral("Supprimer ?"));
    }

    void missingFileOrCode()
    {
        TestEnv env(TestEnv::EmptyProgramFolder);
        sLangueProgramme = QStringLiteral("DE");   // no DE.qla here
        QCOMPARE(LireTexte(QStringLiteral("MESSAGES"), QStringLiteral("100")), QString());
        QCOMPARE(CompterTextes(QStringLiteral("LUNITE")), short(0));
        sLangueProgramme.clear();
        WriteTestFile(env.file(QStringLiteral(".qla")), "[MESSAGES]\n100=x\n");
        QCOMPARE(LireTexte(QStringLiteral("MESSAGES"), QStringLiteral("100")), QString());
        QCOMPARE(CompterTextes(QStringLiteral("MESSAGES")), short(0));
    }
};

QTEST_GUILESS_MAIN(TestLangue)
#include "tst_langue.moc"
