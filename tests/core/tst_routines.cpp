/*
 * Tests the general routines: splitting a delimited text, showing an error box, and reading and
 * writing regional items that affect number formatting. Much of the state is shared and not
 * returned: Decouper puts its parts in the global clValeurs, message boxes are recorded in the
 * TestEnv, and EcrireParamRegional changes the format that RegionalSettings uses afterwards. Tests
 * therefore build a TestEnv first and count on clValeurs being empty at that point.
 */
#include "core/Globales.h"
#include "core/Routines.h"
#include "core/WindowRoutines.h"
#include "platform/AppError.h"
#include "platform/MsgBox.h"
#include "platform/RegionalSettings.h"
#include "support/TestEnv.h"

#include <QtTest>

class TestRoutines : public QObject
{
    Q_OBJECT

private slots:
    void decouper_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QStringList>("parts");
        // The separator ends an item and does not merely stand between two, so a closing "|" adds
        // no empty part.
        QTest::newRow("10|20|30|") << QStringLiteral("10|20|30|") << QStringLiteral("|")
                                   << QStringList{QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30")};
        // Text after the last separator is dropped: "30" has no closing "|", so only "10" and "20"
        // remain.
        QTest::newRow("10|20|30") << QStringLiteral("10|20|30") << QStringLiteral("|")
                                  << QStringList{QStringLiteral("10"), QStringLiteral("20")};
        // An empty item in the middle is kept, so the positions of later items do not shift.
        QTest::newRow("a||b|") << QStringLiteral("a||b|") << QStringLiteral("|")
                               << QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")};
        QTest::newRow("5|") << QStringLiteral("5|") << QStringLiteral("|") << QStringList{QStringLiteral("5")};
        // One separator closes one empty item, which gives a list of one empty string and not an
        // empty list.
        QTest::newRow("|") << QStringLiteral("|") << QStringLiteral("|") << QStringList{QString()};
        QTest::newRow("decimal widths") << QStringLiteral("12|8.5|20|") << QStringLiteral("|")
                                        << QStringList{QStringLiteral("12"), QStringLiteral("8.5"), QStringLiteral("20")};
        QTest::newRow("other separator") << QStringLiteral("a;b;") << QStringLiteral(";")
                                         << QStringList{QStringLiteral("a"), QStringLiteral("b")};
    }

    void decouper()
    {
        QFETCH(QString, text);
        QFETCH(QString, separator);
        QFETCH(QStringList, parts);
        TestEnv env(TestEnv::EmptyProgramFolder);
        // There is no return value to check; the parts arrive in the global clValeurs.
        Decouper(text, separator);
        QCOMPARE(clValeurs, parts);
    }

    // Decouper does not clear clValeurs, so a caller that wants just the new parts has to empty
    // the list beforehand.
    void decouperAppendsAfterEarlierItems()
    {
        TestEnv env(TestEnv::EmptyProgramFolder);
        Decouper(QStringLiteral("1|2|"), QStringLiteral("|"));
        Decouper(QStringLiteral("3|"), QStringLiteral("|"));
        QCOMPARE(clValeurs, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    }

    void decouperWithoutSeparatorRaises_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<int>("number");
        // A text without the separator is an error, not a single item, and an empty text counts as
        // such a case.
        QTest::newRow("abc") << QStringLiteral("abc") << QStringLiteral("|") << 9;
        QTest::newRow("empty text") << QString() << QStringLiteral("|") << 9;
        // An empty separator is refused with a number of its own, although the text has content.
        QTest::newRow("empty separator") << QStringLiteral("a|b|") << QString() << 5;
    }

    void decouperWithoutSeparatorRaises()
    {
        QFETCH(QString, text);
        QFETCH(QString, separator);
        QFETCH(int, number);
        TestEnv env(TestEnv::EmptyProgramFolder);
        // An entry placed beforehand shows that a failed call neither clears the list nor adds to
        // it.
        clValeurs << QStringLiteral("x");
        try {
            Decouper(text, separator);
            QFAIL("no error raised");
        } catch (const AppError &e) {
            QCOMPARE(int(e.number()), number);
        }
        QCOMPARE(clValeurs, QStringList{QStringLiteral("x")});
    }

    void afficherErreur()
    {
        TestEnv env(TestEnv::EmptyProgramFolder);
        AfficherErreur(QStringLiteral("3704"), QStringLiteral("Operation not allowed"), QStringLiteral("CmdMAJ"));
        QCOMPARE(env.boxes().count(), 1);
        const MessageBoxRecord &box = env.boxes().last();
        // The number and the description share the first line, joined by " : ", and the third
        // argument follows after a CR LF.
        QCOMPARE(box.text, QStringLiteral("3704 : Operation not allowed\r\nCmdMAJ"));
        QCOMPARE(box.title, QStringLiteral("Erreur Quendrival"));
        QCOMPARE(box.style, 4112);
    }

    void regionalItems_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("after");
        // Item 14 is the decimal separator and item 15 the thousands separator. In the rows where
        // a write is refused, "after" repeats "before".
        QTest::newRow("French decimal") << QStringLiteral("fr_FR") << 14 << QStringLiteral(",")
                                        << QStringLiteral(".") << QStringLiteral(".");
        QTest::newRow("English decimal") << QStringLiteral("en_US") << 14 << QStringLiteral(".")
                                         << QStringLiteral(",") << QStringLiteral(",");
        QTest::newRow("thousands") << QStringLiteral("en_US") << 15 << QStringLiteral(",")
                                   << QStringLiteral(" ") << QStringLiteral(" ");
        QTest::newRow("empty value refused") << QStringLiteral("fr_FR") << 14 << QStringLiteral(",")
                                             << QString() << QStringLiteral(",");
        // Four characters are too many for this item, so the French comma stays.
        QTest::newRow("too long refused") << QStringLiteral("fr_FR") << 14 << QStringLiteral(",")
                                          << QStringLiteral("....") << QStringLiteral(",");
        // An unknown item reads as an empty string, and writing to it has no effect.
        QTest::newRow("unknown item") << QStringLiteral("fr_FR") << 9999 << QString() << QStringLiteral("x")
                                      << QString();
    }

    void regionalItems()
    {
        QFETCH(QString, locale);
        QFETCH(int, item);
        QFETCH(QString, before);
        QFETCH(QString, written);
        QFETCH(QString, after);
        TestEnv env(TestEnv::EmptyProgramFolder);
        // Starts from the locale named in the row, so the "before" values do not depend on the
        // machine running the test.
        RegionalSettings::reset(QLocale(locale));
        QCOMPARE(LireParamRegional(item), before);
        EcrireParamRegional(item, written);
        QCOMPARE(LireParamRegional(item), after);
        // Refused writes are silent: the caller sees no message box and has to read the item back
        // to notice.
        QCOMPARE(env.boxes().count(), 0);
    }

    // The program's own format changes; the process locale does not.
    void regionalWriteStaysInTheProgram()
    {
        TestEnv env(TestEnv::EmptyProgramFolder);
        // A default-constructed QLocale takes the process default, so this keeps it as it was
        // before the write.
        const QLocale before;
        EcrireParamRegional(14, QStringLiteral(","));
        QCOMPARE(RegionalSettings::formatNumber(12.5), QStringLiteral("12,5"));
        QCOMPARE(QLocale().name(), before.name());
        // A second write replaces the first, which shows that the format follows the latest value
        // and is not fixed on first use.
        EcrireParamRegional(14, QStringLiteral("."));
        QCOMPARE(RegionalSettings::formatNumber(12.5), QStringLiteral("12.5"));
    }

    void numberFormat_data()
    {
        QTest::addColumn<QString>("separator");
        QTest::addColumn<double>("number");
        QTest::addColumn<QString>("text");
        QTest::newRow("10") << QStringLiteral(".") << 10.0 << QStringLiteral("10");
        QTest::newRow("12.5") << QStringLiteral(".") << 12.5 << QStringLiteral("12.5");
        QTest::newRow("12,5") << QStringLiteral(",") << 12.5 << QStringLiteral("12,5");
        // In double arithmetic this sum is 0.30000000000000004; the expected "0.3" shows that the
        // formatter rounds to fewer digits than the full precision.
        QTest::newRow("0.1+0.2") << QStringLiteral(".") << 0.1 + 0.2 << QStringLiteral("0.3");
        QTest::newRow("negative") << QStringLiteral(",") << -8.25 << QStringLiteral("-8,25");
    }

    void numberFormat()
    {
        QFETCH(QString, separator);
        QFETCH(double, number);
        QFETCH(QString, text);
        TestEnv env(TestEnv::EmptyProgramFolder);
        // The separator set here governs both the formatting and the parsing checked below.
        EcrireParamRegional(14, separator);
        QCOMPARE(RegionalSettings::formatNumber(number), text);
        bool ok = false;
        QCOMPARE(RegionalSettings::parseNumber(text, &ok), QString(text).replace(separator, QStringLiteral(".")).toDouble());
        // The flag starts as false, so parseNumber must set it itself to report success.
        QVERIFY(ok);
    }
};

// QTEST_MAIN selects the application class from the Qt modules the test is built with. The moc
// include stays after the class, since its code needs the full definition.
QTEST_MAIN(TestRoutines)
#include "tst_routines.moc"
