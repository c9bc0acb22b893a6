/*
 * Tests a string helper that is used in two ways: object methods read or change a working string
 * held in the object, while the static parsers append the pieces they cut to the global list
 * clValeurs. Table-driven tests come in pairs, a _data slot filling the rows and the slot of the
 * same name running once for each row. Errors arrive as AppError carrying a number, and the tests
 * check that a failed call leaves both the working string and clValeurs as they were. Because
 * clValeurs is shared by the whole process, the tests that compare it create a LogicTestEnv first
 * and rely on the list being empty at that point.
 */
#include "core/Globales.h"
#include "core/Variants.h"
#include "core/clsString.h"
#include "platform/AppError.h"
#include "support/LogicTestEnv.h"

#include <QtTest>

class TestClsString : public QObject
{
    Q_OBJECT

private slots:
    // An expected QString() also matches an empty non-null text, since QString's comparison treats
    // the two as equal.
    void trimming_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("right");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("both");
        QTest::newRow("spaces around") << QStringLiteral("  ab ") << QStringLiteral("  ab")
                                       << QStringLiteral("ab ") << QStringLiteral("ab");
        QTest::newRow("only spaces") << QStringLiteral("   ") << QString() << QString() << QString();
        // Only spaces are cut: a tab at the edge stays and shields the space behind it.
        QTest::newRow("tabs stay") << QStringLiteral("\t a \t") << QStringLiteral("\t a \t")
                                   << QStringLiteral("\t a \t") << QStringLiteral("\t a \t");
        QTest::newRow("empty") << QString() << QString() << QString() << QString();
    }

    // Each trim returns its result and also stores it, so the text is set again before the next
    // one. Without that, the left trim of "  ab " would start from "  ab" and give "ab" instead of
    // "ab ".
    void trimming()
    {
        QFETCH(QString, text);
        QFETCH(QString, right);
        QFETCH(QString, left);
        QFETCH(QString, both);
        clsString s;
        s.setWorkingString(text);
        QCOMPARE(s.TrimStringRight(), right);
        QCOMPARE(s.WorkingString(), right);
        s.setWorkingString(text);
        QCOMPARE(s.TrimStringLeft(), left);
        QCOMPARE(s.WorkingString(), left);
        s.setWorkingString(text);
        QCOMPARE(s.TrimStringBoth(), both);
        QCOMPARE(s.WorkingString(), both);
    }

    void replaceMeasureReverse()
    {
        clsString s;
        QCOMPARE(s.WorkingString(), QString());
        QCOMPARE(s.Length(), 0);
        QCOMPARE(s.StringLength(), QStringLiteral("0"));
        s.setWorkingString(QStringLiteral("abc"));
        // The replacement contains the filter, so inserted text must not be searched again: "abc"
        // becomes "abbbc" once and the call ends.
        s.FindAndReplace(QStringLiteral("b"), QStringLiteral("bbb"));
        QCOMPARE(s.WorkingString(), QStringLiteral("abbbc"));
        QCOMPARE(s.Length(), 5);
        QCOMPARE(s.StringLength(), QStringLiteral("5"));
        s.ReverseLetters();
        QCOMPARE(s.WorkingString(), QStringLiteral("cbbba"));
    }

    void findAndReplace_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("result");
        // Matching resumes after the text just replaced: "aaaa" holds "aa" at its first and third
        // letters, giving two replacements, not three.
        QTest::newRow("no overlaps") << QStringLiteral("aaaa") << QStringLiteral("aa") << QStringLiteral("b")
                                     << QStringLiteral("bb");
        QTest::newRow("case matters") << QStringLiteral("aAa") << QStringLiteral("a") << QStringLiteral("x")
                                      << QStringLiteral("xAx");
        QTest::newRow("removal") << QStringLiteral("a-b-c") << QStringLiteral("-") << QString()
                                 << QStringLiteral("abc");
        // QString::replace with an empty search text would insert "x" around every character, so
        // an empty filter needs handling of its own.
        QTest::newRow("empty filter changes nothing") << QStringLiteral("abc") << QString()
                                                      << QStringLiteral("x") << QStringLiteral("abc");
        QTest::newRow("not found") << QStringLiteral("abc") << QStringLiteral("z") << QStringLiteral("x")
                                   << QStringLiteral("abc");
    }

    void findAndReplace()
    {
        QFETCH(QString, text);
        QFETCH(QString, filter);
        QFETCH(QString, replacement);
        QFETCH(QString, result);
        clsString s;
        s.setWorkingString(text);
        s.FindAndReplace(filter, replacement);
        QCOMPARE(s.WorkingString(), result);
    }

    void reverseKeepsCharactersWhole()
    {
        clsString s;
        // The emoji takes two UTF-16 units in a QString. Reversing unit by unit would swap its
        // halves and leave invalid text.
        s.setWorkingString(QStringLiteral("aé\U0001F600b"));
        s.ReverseLetters();
        QCOMPARE(s.WorkingString(), QStringLiteral("b\U0001F600éa"));
    }

    void switch2Letters_data()
    {
        QTest::addColumn<int>("p1");
        QTest::addColumn<int>("p2");
        QTest::addColumn<QString>("result");
        // Positions count from 1: in "abcd", 2 and 4 exchange b and d.
        QTest::newRow("2 and 4") << 2 << 4 << QStringLiteral("adcb");
        QTest::newRow("4 and 1") << 4 << 1 << QStringLiteral("dbca");
        // A position outside 1 to 4 leaves the text alone without raising an error, even when the
        // other one is valid.
        QTest::newRow("0 and 2") << 0 << 2 << QStringLiteral("abcd");
        QTest::newRow("2 and 5") << 2 << 5 << QStringLiteral("abcd");
        QTest::newRow("3 and 3") << 3 << 3 << QStringLiteral("abcd");
        QTest::newRow("negative") << -1 << 2 << QStringLiteral("abcd");
    }

    void switch2Letters()
    {
        QFETCH(int, p1);
        QFETCH(int, p2);
        QFETCH(QString, result);
        clsString s;
        s.setWorkingString(QStringLiteral("abcd"));
        s.Switch2Letters(p1, p2);
        QCOMPARE(s.WorkingString(), result);
    }

    void checkInvalidCharacters_data()
    {
        QTest::addColumn<QVariant>("list");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("position");
        const auto texts = [](std::initializer_list<const char *> items) {
            QStringList l;
            for (const char *i : items)
                l << QString::fromUtf8(i);
            return QVariant(l);
        };
        // The result is a position counted from 1, or 0 when nothing is found. Case is ignored:
        // "x" is absent, then "B" matches the b at 2.
        QTest::newRow("x, B") << texts({"x", "B"}) << 1 << 2;
        // Elements are tried in list order, each over the whole text, so "B" at 2 is reported
        // although "a" stands earlier, at 1.
        QTest::newRow("B, a: list order wins") << texts({"B", "a"}) << 1 << 2;
        QTest::newRow("empty first element") << texts({"", "a"}) << 1 << 0;
        // An empty element stops the search with 0, so the "a" after it, which would match at 1,
        // is never tried.
        QTest::newRow("empty element ends the search") << texts({"x", "", "a"}) << 1 << 0;
        // The start skips the "a" at 1, but the result still counts from the beginning of the
        // text: 3 for "C", not 2.
        QTest::newRow("from position 2") << texts({"a", "C"}) << 2 << 3;
        // A start beyond the text gives 0, whereas a start below 1 raises an error, as failures()
        // checks.
        QTest::newRow("past the end") << texts({"a"}) << 9 << 0;
        QTest::newRow("several characters") << texts({"BC"}) << 1 << 2;
        QTest::newRow("none found") << texts({"y", "z"}) << 1 << 0;
        QTest::newRow("variant array") << QVariant(QVariantList{QStringLiteral("c")}) << 1 << 3;
        QTest::newRow("not an array") << QVariant(QStringLiteral("abc")) << 1 << 0;
        QTest::newRow("collection is not an array") << Variants::collection({QStringLiteral("a")}) << 1 << 0;
        QTest::newRow("empty array") << QVariant(QStringList()) << 1 << 0;
    }

    void checkInvalidCharacters()
    {
        QFETCH(QVariant, list);
        QFETCH(int, start);
        QFETCH(int, position);
        clsString s;
        s.setWorkingString(QStringLiteral("abc"));
        QCOMPARE(s.CheckInvalidCharacters(list, start), position);
        QCOMPARE(s.WorkingString(), QStringLiteral("abc"));
    }

    void makeArrayOfChrs()
    {
        clsString s;
        s.setWorkingString(QStringLiteral("ab c"));
        QCOMPARE(s.MakeArrayOfChrs(),
                 (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral(" "), QStringLiteral("c")}));
    }

    // The first column picks the call in the switch of failures(), the second is the error number
    // expected from it.
    void failures_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<int>("number");
        QTest::newRow("array of an empty text") << 0 << 9;
        QTest::newRow("array without element 0") << 1 << 9;
        QTest::newRow("start below 1") << 2 << 5;
        QTest::newRow("parse without delimiter") << 3 << 9;
        // The text needs two characters here: strParse1 accepts a single character without any
        // delimiter.
        QTest::newRow("parse1 without delimiter") << 4 << 9;
        QTest::newRow("parse with empty delimiter") << 5 << 5;
    }

    void failures()
    {
        QFETCH(int, which);
        QFETCH(int, number);
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        // A marker put in beforehand shows that a failing parse neither clears the list nor adds
        // to it.
        clValeurs << QStringLiteral("before");
        clsString s;
        s.setWorkingString(which == 0 ? QString() : QStringLiteral("abc"));
        try {
            switch (which) {
            case 0: s.MakeArrayOfChrs(); break;
            case 1: s.CheckInvalidCharacters(Variants::array({QStringLiteral("a")}, 1), 1); break;
            case 2: s.CheckInvalidCharacters(QStringList{QStringLiteral("a")}, 0); break;
            case 3: clsString::strParse(QStringLiteral("abc"), QStringLiteral("|")); break;
            case 4: clsString::strParse1(QStringLiteral("ab"), QStringLiteral("|")); break;
            case 5: clsString::strParse(QStringLiteral("a|b|"), QString()); break;
            }
            // Reached only when the call returned normally; QFAIL then leaves the slot, so the
            // comparisons below run only after an AppError.
            QFAIL("no error raised");
        } catch (const AppError &e) {
            QCOMPARE(int(e.number()), number);
        }
        QCOMPARE(s.WorkingString(), which == 0 ? QString() : QStringLiteral("abc"));
        QCOMPARE(clValeurs, QStringList{QStringLiteral("before")});
    }

    void parse_data()
    {
        QTest::addColumn<bool>("one");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("delim");
        QTest::addColumn<QStringList>("parts");
        QTest::newRow("a|b|c|") << false << QStringLiteral("a|b|c|") << QStringLiteral("|")
                                << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        // A part counts only once a delimiter closes it, so the "c" after the last one is dropped
        // without an error.
        QTest::newRow("a|b|c") << false << QStringLiteral("a|b|c") << QStringLiteral("|")
                               << QStringList{QStringLiteral("a"), QStringLiteral("b")};
        QTest::newRow("|a") << false << QStringLiteral("|a") << QStringLiteral("|") << QStringList{QString()};
        QTest::newRow("a||b|") << false << QStringLiteral("a||b|") << QStringLiteral("|")
                               << QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")};
        QTest::newRow("case matters") << false << QStringLiteral("aXbxc") << QStringLiteral("x")
                                      << QStringList{QStringLiteral("aXb")};
        // The next search starts one character after the delimiter's first.
        QTest::newRow("two-character delimiter") << false << QStringLiteral("a||b||") << QStringLiteral("||")
                                                 << QStringList{QStringLiteral("a"), QStringLiteral("|b")};
        // A text of one character is taken whole, even when it is the delimiter itself.
        QTest::newRow("parse1: one character") << true << QStringLiteral("|") << QStringLiteral("|")
                                               << QStringList{QStringLiteral("|")};
        QTest::newRow("parse1: one character, other delim") << true << QStringLiteral("x") << QStringLiteral(";")
                                                            << QStringList{QStringLiteral("x")};
        // From two characters on, a delimiter is needed and the unclosed "b" is dropped, as with
        // strParse.
        QTest::newRow("parse1: longer text") << true << QStringLiteral("a;b") << QStringLiteral(";")
                                             << QStringList{QStringLiteral("a")};
    }

    void parse()
    {
        QFETCH(bool, one);
        QFETCH(QString, text);
        QFETCH(QString, delim);
        QFETCH(QStringList, parts);
        // Must come before the parse: the whole list is compared, so parts left by an earlier row
        // would make this one fail.
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        if (one)
            clsString::strParse1(text, delim);
        else
            clsString::strParse(text, delim);
        QCOMPARE(clValeurs, parts);
    }

    // Parsing never empties clValeurs, so a caller that wants only the new parts has to clear the
    // list first.
    void parseAppendsToEarlierParts()
    {
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        clsString::strParse(QStringLiteral("a|b|"), QStringLiteral("|"));
        clsString::strParse(QStringLiteral("c|"), QStringLiteral("|"));
        QCOMPARE(clValeurs, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    }
};

// Runs on a QCoreApplication, so these tests need no display; a test using widgets could not run
// under this main.
QTEST_GUILESS_MAIN(TestClsString)
#include "tst_clsstring.moc"
