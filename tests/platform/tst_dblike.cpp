/*
 * Runs LIKE through real connections and reads the answer back from a Recordset. The first test is
 * a table: each row binds a text, a pattern and possibly an escape character, and expects 1, 0 or
 * NULL. The other two check table columns read over a separately opened connection, and the error
 * for a malformed ESCAPE. Every run, each table row included, makes its own LogicTestEnv.
 */
#include "platform/AppError.h"
#include "platform/DbConnection.h"
#include "platform/Recordset.h"
#include "support/LogicTestEnv.h"

#include <QtTest>

// LIKE on the catalogue connection ignores the case of every letter, not
// only of ASCII ones; its wildcards and ESCAPE stay SQLite's.
class TestDbLike : public QObject
{
    Q_OBJECT

private slots:
    void like_data()
    {
        // A QVariant, so that a row can bind a number or NULL as well as a string.
        QTest::addColumn<QVariant>("text");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("escape");   // "" = no ESCAPE clause
        QTest::addColumn<QVariant>("expected"); // 1, 0 or NULL
        const QVariant yes = 1;
        const QVariant no = 0;
        const QString none;
        QTest::newRow("accented lower by upper") << QVariant(QStringLiteral("élan")) << QStringLiteral("ÉL%") << none << yes;
        QTest::newRow("accented upper by lower") << QVariant(QStringLiteral("ÉLAN VERT")) << QStringLiteral("élan v%") << none << yes;
        QTest::newRow("greek") << QVariant(QStringLiteral("Ωmega")) << QStringLiteral("ωMEGA") << none << yes;
        // É folds to é, never to a plain e.
        QTest::newRow("accent is no case") << QVariant(QStringLiteral("elan")) << QStringLiteral("ÉL%") << none << no;
        QTest::newRow("ascii") << QVariant(QStringLiteral("Ab-100")) << QStringLiteral("AB%") << none << yes;
        QTest::newRow("prefix only") << QVariant(QStringLiteral("xAB")) << QStringLiteral("AB%") << none << no;
        QTest::newRow("leading blank kept") << QVariant(QStringLiteral("AB")) << QStringLiteral(" AB%") << none << no;
        QTest::newRow("apostrophe") << QVariant(QStringLiteral("o'neil")) << QStringLiteral("O'N%") << none << yes;
        // The wildcard takes one character, not one byte: é is two bytes in UTF-8 but a single
        // match for "_".
        QTest::newRow("one character") << QVariant(QStringLiteral("aéc")) << QStringLiteral("A_C") << none << yes;
        QTest::newRow("one too few") << QVariant(QStringLiteral("ac")) << QStringLiteral("a_c") << none << no;
        // A match can fail part way and must resume: "sis" in the middle agrees on two letters
        // before the later "sip" fits.
        QTest::newRow("run back-tracks") << QVariant(QStringLiteral("mississippi")) << QStringLiteral("%SIP%") << none << yes;
        QTest::newRow("run, wrong end") << QVariant(QStringLiteral("mississippi")) << QStringLiteral("%sip") << none << no;
        // A run may stand for no characters at all, while "_" needs exactly one.
        QTest::newRow("empty text, run") << QVariant(QStringLiteral("")) << QStringLiteral("%") << none << yes;
        QTest::newRow("empty text, one") << QVariant(QStringLiteral("")) << QStringLiteral("_") << none << no;
        QTest::newRow("whole equal") << QVariant(QStringLiteral("Straße")) << QStringLiteral("STRAßE") << none << yes;
        // The integer is compared as its text, "1234".
        QTest::newRow("number") << QVariant(1234) << QStringLiteral("12%") << none << yes;
        // NULL gives NULL, even against a pattern that takes every text.
        QTest::newRow("null") << QVariant() << QStringLiteral("%") << none << QVariant();
        QTest::newRow("escaped run") << QVariant(QStringLiteral("50%")) << QStringLiteral("50!%") << QStringLiteral("!") << yes;
        // Were the escaped % still a wildcard, "500" would match "50" plus a run.
        QTest::newRow("escaped run, literal") << QVariant(QStringLiteral("500")) << QStringLiteral("50!%") << QStringLiteral("!") << no;
        QTest::newRow("escaped one") << QVariant(QStringLiteral("A_b")) << QStringLiteral("a!_B") << QStringLiteral("!") << yes;
        // ASCII patterns on ASCII texts, and where either side is not.
        QTest::newRow("ascii, run inside") << QVariant(QStringLiteral("Marque17")) << QStringLiteral("MAR%1_") << none << yes;
        // The first "ab" is followed by c, so the run has to stretch to "abc" before "abd" fits.
        QTest::newRow("ascii, run back-tracks") << QVariant(QStringLiteral("abcabd")) << QStringLiteral("%ABD") << none << yes;
        QTest::newRow("ascii, longer text") << QVariant(QStringLiteral("abcd")) << QStringLiteral("ABC") << none << no;
        QTest::newRow("ascii, shorter text") << QVariant(QStringLiteral("ab")) << QStringLiteral("ABC%") << none << no;
        // @ and [ stand right beside A to Z in ASCII but have no case, so they match as themselves
        // while the letter folds.
        QTest::newRow("ascii, symbols kept") << QVariant(QStringLiteral("[a]@")) << QStringLiteral("[A]@") << none << yes;
        QTest::newRow("ascii pattern, accented text") << QVariant(QStringLiteral("Éclair")) << QStringLiteral("_CLAIR") << none << yes;
        // U+212A, the Kelvin sign, folds to a plain k, so an ASCII pattern can match a letter
        // outside ASCII. Looking at the pattern alone is not enough to choose ASCII-only
        // comparison.
        QTest::newRow("ascii pattern, kelvin sign") << QVariant(QStringLiteral("\u212Aelvin")) << QStringLiteral("kel%") << none << yes;
        QTest::newRow("ascii pattern, text beyond ascii") << QVariant(QStringLiteral("ab\u00e9")) << QStringLiteral("AB_") << none << yes;
        QTest::newRow("accented pattern, ascii text") << QVariant(QStringLiteral("Ecole")) << QStringLiteral("éco%") << none << no;
    }

    void like()
    {
        QFETCH(QVariant, text);
        QFETCH(QString, pattern);
        QFETCH(QString, escape);
        QFETCH(QVariant, expected);
        LogicTestEnv env;
        DbConnectionPtr cnx = env.openCatalogue();
        // SQLite wants exactly one character after ESCAPE, so rows without one use a statement
        // that lacks the clause.
        Recordset rs = escape.isEmpty()
            ? Recordset(cnx, QStringLiteral("SELECT ? LIKE ?"), {text, pattern})
            : Recordset(cnx, QStringLiteral("SELECT ? LIKE ? ESCAPE ?"), {text, pattern, escape});
        // NULL is checked apart because it would convert to 0 and pass for "no match".
        QCOMPARE(rs.isNull(0), expected.isNull());
        if (!expected.isNull())
            QCOMPARE(rs.number(0), expected.toLongLong());
    }

    void everyConnectionAndColumns()
    {
        LogicTestEnv env;
        env.openCatalogue();
        // A second connection on the same file has it too, on table columns.
        auto other = std::make_shared<DbConnection>();
        // Opened directly instead of through env.openCatalogue(), so the case folding must also
        // work on a connection env did not hand out.
        other->open(env.catalogue());
        ExecuterSql(other, QStringLiteral("INSERT INTO T_PRODUIT (idProduit, sMarque) VALUES (1, 'élan'), (2, 'Élan'), "
                                          "(3, 'ELAN'), (4, 'bosch')"));
        // Rows 1 and 2 differ only in the case of é; "ELAN" has no accent and stays out. The ORDER
        // BY makes the list comparison below dependable.
        Recordset rs(other, QStringLiteral("SELECT idProduit FROM T_PRODUIT WHERE sMarque LIKE 'ÉL%' ORDER BY idProduit"));
        QStringList ids;
        for (; !rs.eof(); rs.moveNext())
            ids << rs.text(0);
        QCOMPARE(ids, (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    }

    void badEscapeFails()
    {
        LogicTestEnv env;
        DbConnectionPtr cnx = env.openCatalogue();
        // Two characters are no valid escape. The error comes out of the Recordset constructor
        // itself, before any value is read.
        QVERIFY_THROWS_EXCEPTION(AppError, Recordset(cnx, QStringLiteral("SELECT 'a' LIKE 'a' ESCAPE 'xy'")));
    }
};

QTEST_GUILESS_MAIN(TestDbLike)
#include "tst_dblike.moc"
