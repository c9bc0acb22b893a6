/*
 * Checks how texts are found by language: which codes lead to a .qla file, what LireTexte,
 * CompterTextes and ProgramText read from it, and how error descriptions, Qt's own texts and dates
 * follow the program language. The lookups take their language from globals: sLangueProgramme and
 * sPaysProgramme for the program, sLangueCatalogue for the site while bCatalogueOuvert is set.
 * Each test creates its LogicTestEnv before it sets these globals. Tests that use
 * EmptyProgramFolder write the language files they need themselves.
 */
#include "core/Globales.h"
#include "core/Langue.h"
#include "platform/AppError.h"
#include "platform/DbConnection.h"
#include "platform/IniFile.h"
#include "platform/WholeFile.h"
#include "support/LogicTestEnv.h"

#include <QtTest>

class TestLangue : public QObject
{
    Q_OBJECT

private slots:
    // The code becomes part of a file name, so it has to match one of six upper-case codes
    // exactly.
    void fichierLangue_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("accepted");
        for (const char *c : {"FR", "EN", "NL", "DE", "IT", "ES"})
            QTest::newRow(c) << QString::fromLatin1(c) << true;
        // Rows with slashes would lead to other folders. "FR\n" is there because a pattern ending
        // in $ also matches before a final line break.
        for (const char *c : {"", "fr", "Fr", "PT", "F", "FRA", "../FR", "FR/../EN", "/etc/passwd", " FR", "FR\n"})
            QTest::newRow(qPrintable(QStringLiteral("refused '%1'").arg(QString::fromLatin1(c)))) << QString::fromLatin1(c) << false;
    }

    void fichierLangue()
    {
        QFETCH(QString, code);
        QFETCH(bool, accepted);
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        // A refused code gives an empty path. The accepted files do not exist in this empty
        // folder, so the path is given without regard to whether the file is there.
        QCOMPARE(FichierLangue(code), accepted ? env.file(code + QStringLiteral(".qla")) : QString());
    }

    void lireTexte()
    {
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        // The blanks around text 100 are deliberate: the lookup below expects them back untrimmed.
        WriteTestFile(env.file(QStringLiteral("FR.qla")),
                      "[MESSAGES]\n100= Voulez-vous supprimer ? \n[LUNITE]\n0=pièce\n1=kg\n2=m\n");
        WriteTestFile(env.file(QStringLiteral("EN.qla")), "[MESSAGES]\n100=Delete?\n");
        sLangueProgramme = QStringLiteral("FR");
        QCOMPARE(LireTexte(QStringLiteral("MESSAGES"), QStringLiteral("100")),
                 QStringLiteral(" Voulez-vous supprimer ? "));
        // An unknown key and an unknown section both read as an empty text, without an error.
        QCOMPARE(LireTexte(QStringLiteral("MESSAGES"), QStringLiteral("999")), QString());
        QCOMPARE(LireTexte(QStringLiteral("NONE"), QStringLiteral("100")), QString());
        QCOMPARE(CompterTextes(QStringLiteral("LUNITE")), short(3));
        QCOMPARE(CompterTextes(QStringLiteral("NONE")), short(0));

        // While the web shop generator is open, LireTexte follows the site
        // language; CompterTextes keeps to the program language.
        bCatalogueOuvert = true;
        sLangueCatalogue = QStringLiteral("EN");
        QCOMPARE(LireTexte(QStringLiteral("MESSAGES"), QStringLiteral("100")), QStringLiteral("Delete?"));
        // EN.qla has no LUNITE, so the count of 3 can come only from FR.qla. The next lookup finds
        // nothing in EN.qla and does not fall back to French.
        QCOMPARE(CompterTextes(QStringLiteral("LUNITE")), short(3));
        QCOMPARE(LireTexte(QStringLiteral("LUNITE"), QStringLiteral("0")), QString());
        // The program's own texts stay in the program language.
        QCOMPARE(ProgramText(QStringLiteral("MESSAGES"), QStringLiteral("100")),
                 QStringLiteral(" Voulez-vous supprimer ? "));
        QCOMPARE(ProgramText(QStringLiteral("LUNITE"), QStringLiteral("1")), QStringLiteral("kg"));
        // A site language that names no file reads nothing.
        sLangueCatalogue = QStringLiteral("../FR");
        QCOMPARE(LireTexte(QStringLiteral("MESSAGES"), QStringLiteral("100")), QString());
        bCatalogueOuvert = false;
        // sLangueCatalogue still holds "../FR" here: once the flag is off, the site language no
        // longer matters.
        QCOMPARE(LireTexte(QStringLiteral("MESSAGES"), QStringLiteral("100")),
                 QStringLiteral(" Voulez-vous supprimer ? "));

        // A text written meanwhile is seen by the next lookup.
        QVERIFY(IniFile(FichierLangue(QStringLiteral("FR"))).write(QStringLiteral("MESSAGES"), QStringLiteral("100"),
                                                                  QStringLiteral("Supprimer ?")));
        QCOMPARE(LireTexte(QStringLiteral("MESSAGES"), QStringLiteral("100")), QStringLiteral("Supprimer ?"));
    }

    // Files are kept parsed between lookups; a change of the same size made
    // at once after a lookup (same second, often the same clock tick) is
    // still seen, whoever writes it.
    void seesEveryChange_data()
    {
        // The number picks the branch that changes the file in seesEveryChange.
        QTest::addColumn<int>("writer");
        QTest::newRow("IniFile::write") << 0;
        QTest::newRow("rewritten in place") << 1;
        QTest::newRow("replaced by a new file") << 2;
    }

    void seesEveryChange()
    {
        QFETCH(int, writer);
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        const QString path = env.file(QStringLiteral("FR.qla"));
        // The file starts with a UTF-8 byte order mark, which must not hide section [A] from the
        // lookup. Key 1 is also in [B], so a write or a lookup that mixes up the sections shows.
        WriteTestFile(path, "\xEF\xBB\xBF[A]\n0=titre\n1=v00\n[B]\n1=autre\n");
        sLangueProgramme = QStringLiteral("FR");
        const QByteArray before = ReadTestFile(path);
        // Twenty rounds give a stale copy many chances to show, since timing decides whether two
        // changes share a clock tick.
        for (int i = 1; i <= 20; ++i) {
            // Reads what the round before wrote: v00 when i is 1, v19 when i is 20. It also makes
            // sure the file has been looked up just before it changes.
            QCOMPARE(LireTexte(QStringLiteral("A"), QStringLiteral("1")), QStringLiteral("v%1").arg(i - 1, 2, 10, QLatin1Char('0')));
            // Padding to two digits keeps the file the same size: 9 gives v09 and 10 gives v10.
            // File size can therefore not give the change away.
            const QString text = QStringLiteral("v%1").arg(i, 2, 10, QLatin1Char('0'));
            const QByteArray bytes = "\xEF\xBB\xBF[A]\n0=titre\n1=" + text.toUtf8() + "\n[B]\n1=autre\n";
            if (writer == 0)
                QVERIFY(IniFile(path).write(QStringLiteral("A"), QStringLiteral("1"), text));
            else if (writer == 1)
                WriteTestFile(path, bytes);
            else
                QVERIFY(WriteWholeFile(path, bytes));
            // All three ways of writing must leave the same bytes, byte order mark included;
            // otherwise the rows would not test the same change.
            QCOMPARE(ReadTestFile(path), bytes);
            QCOMPARE(bytes.size(), before.size());
        }
        // The loop checks a change one round later, so the last one is checked here.
        QCOMPARE(LireTexte(QStringLiteral("A"), QStringLiteral("1")), QStringLiteral("v20"));
        // Still two keys: the writes replaced key 1 and added none.
        QCOMPARE(CompterTextes(QStringLiteral("A")), short(2));
    }

    // Qt's own texts follow the program language; another code gives Qt's
    // English.
    void qtTranslations_data()
    {
        // "loaded" is the expected return value, "cancel" the text Qt then shows.
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QString>("cancel");
        QTest::newRow("FR") << "FR" << true << "Annuler";
        QTest::newRow("EN") << "EN" << true << "Cancel";
        QTest::newRow("NL") << "NL" << true << "Annuleren";
        QTest::newRow("DE") << "DE" << true << "Abbrechen";
        QTest::newRow("IT") << "IT" << true << "Annulla";
        QTest::newRow("ES") << "ES" << true << "Cancelar";
        QTest::newRow("other code") << "PT" << false << "Cancel";
        QTest::newRow("none") << "" << false << "Cancel";
    }

    void qtTranslations()
    {
        QFETCH(QString, code);
        QFETCH(bool, loaded);
        QFETCH(QString, cancel);
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        // Whatever was installed before is replaced.
        QVERIFY(LoadQtTranslations(QStringLiteral("DE")));
        // German was loaded just before, so "Cancel" for a code without translations proves that
        // the German texts were removed, not merely that nothing was added.
        QCOMPARE(LoadQtTranslations(code), loaded);
        // "Cancel" is also the source text, which translate() returns when no translator has it.
        // For EN and PT the text is the same, and only the return value tells them apart.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), cancel);
    }

    // Errors raised by logic carry a key of MESSAGES: their description is
    // looked up when it is shown, in the program language of that moment,
    // with the English text when the language file has none.
    void errorTextsFollowTheProgramLanguage()
    {
        // This environment is not the empty one: the French, German and Italian texts expected
        // below are not written by the test.
        LogicTestEnv env;
        AppError missing(ErrorNumbers::FileNotFound);
        // Filled in by the catch below. If open() raised nothing, the number 0 error would stay
        // and the description checks would fail.
        AppError database(0);
        try {
            DbConnection cnx;
            cnx.open(env.file(QStringLiteral("absent.db")));
        } catch (const AppError &e) {
            // The copy outlives the exception and is then read in several languages, so it has to
            // keep the key and the path, not a finished text.
            database = e;
        }
        const QString path = env.file(QStringLiteral("absent.db"));
        // The test has not chosen a language yet, and English is expected.
        QCOMPARE(missing.description(), QStringLiteral("File not found"));
        sLangueProgramme = QStringLiteral("FR");
        // boxText() puts the error number before the description.
        QCOMPARE(missing.boxText(), QStringLiteral("53: Fichier introuvable"));
        QCOMPARE(database.description(), QStringLiteral("Fichier de base de données introuvable : ") + path);
        sLangueProgramme = QStringLiteral("DE");
        QCOMPARE(missing.description(), QStringLiteral("Datei nicht gefunden"));
        QCOMPARE(database.description(), QStringLiteral("Datenbankdatei nicht gefunden: ") + path);
        sLangueProgramme = QStringLiteral("EN");
        QCOMPARE(database.description(), QStringLiteral("Database file not found: ") + path);
        // what() gives the same text as UTF-8 bytes, also in the current language.
        QCOMPARE(QString::fromUtf8(database.what()), QStringLiteral("Database file not found: ") + path);
        // A file without the text (or with a blank one): the English text.
        sLangueProgramme = QStringLiteral("IT");
        // Two blanks count as no text. Only db2 is overwritten, so the other error still reads in
        // Italian two lines below.
        IniFile(env.file(QStringLiteral("IT.qla"))).write(QStringLiteral("MESSAGES"), QStringLiteral("db2"), QStringLiteral("  "));
        QCOMPARE(database.description(), QStringLiteral("Database file not found: ") + path);
        QCOMPARE(missing.description(), QStringLiteral("File non trovato"));
        // While the web shop generator is open, still the program language:
        // the site language is for the texts of the pages.
        sLangueProgramme = QStringLiteral("FR");
        sLangueCatalogue = QStringLiteral("ES");
        bCatalogueOuvert = true;
        QCOMPARE(missing.description(), QStringLiteral("Fichier introuvable"));
        // A UserText made from a key follows the same rule as an error: French here, although the
        // site language is ES.
        QCOMPARE(UserText::key(QStringLiteral("ftp14")).text(), QStringLiteral("Pas de connexion à un serveur"));
        bCatalogueOuvert = false;
    }

    // Dates shown in windows and printed follow the program language, in
    // the program's country when the two go together.
    void programLocale_data()
    {
        // The expected dates come from Qt's locale data. The country changes the short form:
        // French gives 17/12/2026 in France but 17/12/26 in Belgium. German with France gives the
        // German form, 17.12.26, as the two do not go together.
        QTest::addColumn<QString>("langue");
        QTest::addColumn<QString>("pays");
        QTest::addColumn<QString>("date");   // 17/12/2026 as "dd MMM yyyy"
        QTest::addColumn<QString>("shortDate");
        QTest::newRow("FR in France") << "FR" << "FR" << "17 déc. 2026" << "17/12/2026";
        QTest::newRow("FR in Belgium") << "FR" << "BE" << "17 déc. 2026" << "17/12/26";
        QTest::newRow("FR, no country") << "FR" << "" << "17 déc. 2026" << "17/12/2026";
        QTest::newRow("EN in the US") << "EN" << "US" << "17 Dec 2026" << "12/17/26";
        QTest::newRow("EN in Britain") << "EN" << "GB" << "17 Dec 2026" << "17/12/2026";
        QTest::newRow("DE in France") << "DE" << "FR" << "17 Dez. 2026" << "17.12.26";
        QTest::newRow("NL") << "NL" << "NL" << "17 dec. 2026" << "17-12-2026";
        QTest::newRow("IT") << "IT" << "IT" << "17 dic 2026" << "17/12/26";
        QTest::newRow("ES") << "ES" << "ES" << "17 dic 2026" << "17/12/26";
    }

    void programLocale()
    {
        QFETCH(QString, langue);
        QFETCH(QString, pays);
        QFETCH(QString, date);
        QFETCH(QString, shortDate);
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        sLangueProgramme = langue;
        sPaysProgramme = pays;
        // A day above 12 cannot be read as a month, so a swapped order shows, as in 12/17/26 for
        // the US.
        const QDate day(2026, 12, 17);
        // The pattern fixes the order and the four-digit year; only the month name comes from the
        // locale. The short format below leaves all of it to the locale.
        QCOMPARE(ProgramLocale().toString(day, QStringLiteral("dd MMM yyyy")), date);
        QCOMPARE(ProgramLocale().toString(day, QLocale::ShortFormat), shortDate);
    }

    void missingFileOrCode()
    {
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        sLangueProgramme = QStringLiteral("DE");   // no DE.qla here
        QCOMPARE(LireTexte(QStringLiteral("MESSAGES"), QStringLiteral("100")), QString());
        QCOMPARE(CompterTextes(QStringLiteral("LUNITE")), short(0));
        sLangueProgramme.clear();
        // An empty code would lead to a file named just ".qla". That file really exists here, so
        // the empty results below show that the code is refused, not that a file is missing.
        WriteTestFile(env.file(QStringLiteral(".qla")), "[MESSAGES]\n100=x\n");
        QCOMPARE(LireTexte(QStringLiteral("MESSAGES"), QStringLiteral("100")), QString());
        QCOMPARE(CompterTextes(QStringLiteral("MESSAGES")), short(0));
    }
};

// These tests open no window, so a QCoreApplication is enough and no display is needed.
QTEST_GUILESS_MAIN(TestLangue)
#include "tst_langue.moc"
