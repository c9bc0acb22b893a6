/*
 * Checks how a catalogue file is opened, how SQL statements are run and read, and how values and
 * column names enter SQL text. The connection tests put a path in the global sCheminBase, call
 * Init_connect on a clsConnection, then look at its flags, messages and connection pointer. The
 * other database tests take a connection straight from LogicTestEnv and hand it to ExecuterSql or
 * Recordset. Failures there arrive as AppError exceptions, whereas Init_connect returns false and
 * leaves a message to be shown. Slots driven by a table get their rows from the slot of the same
 * name ending in _data.
 */
#include "core/Globales.h"
#include "core/clsConnection.h"
#include "core/TexteSql.h"
#include "platform/AppError.h"
#include "platform/Recordset.h"
#include "support/LogicTestEnv.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

class TestConnection : public QObject
{
    Q_OBJECT

private slots:
    void bundledCatalogueOpensWithoutABox()
    {
        LogicTestEnv env;
        // Init_connect takes no argument and finds the file through this global, so the path has
        // to be set before the call.
        sCheminBase = env.catalogue();
        clsConnection c;
        c.setModeconnect(QStringLiteral("L"));
        c.setSLogin(QStringLiteral("admin"));
        c.setSPassWord(QString());
        QVERIFY(c.Init_connect());
        QVERIFY(c.bLogin());
        QVERIFY(!c.bErreur());
        QVERIFY(c.messages().isEmpty());
        QVERIFY(c.connectdb() && c.connectdb()->isOpen());
        // The stored texts come back unchanged and play no part.
        QCOMPARE(c.sLogin(), QStringLiteral("admin"));
        QCOMPARE(c.Modeconnect(), QStringLiteral("L"));
    }

    void connectingTwiceGivesANewConnection()
    {
        LogicTestEnv env;
        sCheminBase = env.catalogue();
        clsConnection c;
        QVERIFY(c.Init_connect());
        // Holding the pointer keeps the first connection alive across the second Init_connect, so
        // the two can be compared and the old one shown to be still open.
        DbConnectionPtr first = c.connectdb();
        QVERIFY(c.Init_connect());
        QVERIFY(c.connectdb() != first);
        QVERIFY(first->isOpen());
        QVERIFY(c.connectdb()->isOpen());
    }

    // Each row names a way of spoiling the path; badFilesFail turns that word into a real file,
    // folder or empty string before connecting.
    void badFilesFail_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << "missing";
        QTest::newRow("empty file") << "empty";
        QTest::newRow("text file") << "text";
        QTest::newRow("other sqlite database") << "othersqlite";
        QTest::newRow("folder") << "folder";
        QTest::newRow("empty path") << "emptypath";
    }

    void badFilesFail()
    {
        QFETCH(QString, kind);
        LogicTestEnv env;
        QString path = env.file(QStringLiteral("bad.db"));
        if (kind == QLatin1String("empty")) {
            // Opening for writing is enough to create a file of zero bytes. SQLite itself accepts
            // such a file as a new database, so the refusal has to come from a check beyond a
            // plain open.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else if (kind == QLatin1String("text")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("This is not a database, only some text.\n");
        } else if (kind == QLatin1String("othersqlite")) {
            // This file is a valid SQLite database that lacks the catalogue's tables, so it opens
            // normally and must be refused for what it contains.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery(db).exec(QStringLiteral("CREATE TABLE t (a)"));
            db.close();
            // Qt wants no handle left on a named connection when it is removed, so the local copy
            // is emptied first. The query above was a temporary and is already gone.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("other"));
        } else if (kind == QLatin1String("folder")) {
            // Here bad.db is made as a directory, so the path exists but cannot be opened as a
            // file.
            QVERIFY(QDir().mkpath(path));
        } else if (kind == QLatin1String("emptypath")) {
            path.clear();
        }
        // Taken before the connection attempt so that the check at the end can notice a write. It
        // is 0 for the empty file and the length of the sentence for the text file.
        const qint64 sizeBefore = QFileInfo(path).size();
        sCheminBase = path;
        clsConnection c;
        QVERIFY(!c.Init_connect());
        QVERIFY(!c.bLogin());
        QVERIFY(c.bErreur());
        // One box for the caller to show: the provider's error
        // "<number>: <description>", with the application title; no further
        // message for the generic failure. The connection itself shows
        // nothing: logic links no message box.
        QCOMPARE(c.messages().size(), 1);
        QCOMPARE(c.messages().last().kind, UserMessage::Box);
        // Only the number and the separator are fixed here; the description after them may differ
        // between the kinds of bad file.
        QVERIFY2(c.messages().last().text.startsWith(QStringLiteral("-2147467259: ")),
                 qPrintable(c.messages().last().text));
        QCOMPARE(c.messages().last().title, QString());
        // The mask keeps the three lowest bits of the style, so other bits may be set without
        // failing the test.
        QCOMPARE(c.messages().last().style & 7, 0);
        // SQLite must not have created or changed the file.
        if (kind == QLatin1String("missing"))
            QVERIFY(!QFile::exists(path));
        else if (kind != QLatin1String("folder") && kind != QLatin1String("emptypath"))
            QCOMPARE(QFileInfo(path).size(), sizeBefore);
        // A statement on the connection that failed fails in its turn.
        QVERIFY_THROWS_EXCEPTION(AppError, Recordset(c.connectdb(), QStringLiteral("SELECT 1")));
    }

    void recordsetReadsByPosition()
    {
        LogicTestEnv env;
        DbConnectionPtr cnx = env.openCatalogue();
        ExecuterSql(cnx, QStringLiteral("INSERT INTO REF_INFO (idInfo, sInfo, sValeur) VALUES (20, 'x', NULL)"));
        ExecuterSql(cnx, QStringLiteral("INSERT INTO REF_INFO (idInfo, sInfo, sValeur) VALUES (21, NULL, '12.50')"));
        // The filter keeps just the two rows added above, and the order by rowid returns them as
        // inserted, which the expected list depends on.
        Recordset rs(cnx, QStringLiteral("SELECT idInfo, sInfo, sValeur FROM REF_INFO WHERE idInfo >= 20 ORDER BY rowid"));
        QCOMPARE(rs.recordCount(), 2);
        QCOMPARE(rs.fieldCount(), 3);
        QStringList seen;
        while (!rs.eof()) {
            // The last two parts read the same column, once with an explicit NULL test and once
            // with a fallback. Row 20 holds NULL there and gives "NULL" and a single space; row 21
            // gives 12.50 twice, with the final zero kept because it is read as text.
            seen << QStringLiteral("%1|%2|%3|%4")
                        .arg(rs.number(0))
                        .arg(rs.isNull(1) ? QStringLiteral("NULL") : rs.text(1))
                        .arg(rs.isNull(2) ? QStringLiteral("NULL") : rs.text(2))
                        .arg(rs.text(2, QStringLiteral(" ")));
            rs.moveNext();
        }
        QCOMPARE(seen, (QStringList{QStringLiteral("20|x|NULL| "), QStringLiteral("21|NULL|12.50|12.50")}));
        // The loop has left the recordset past its last row. Reading a field or moving on from
        // there must throw, so callers have to test eof first.
        QVERIFY_THROWS_EXCEPTION(AppError, rs.field(0));
        QVERIFY_THROWS_EXCEPTION(AppError, rs.moveNext());
    }

    void recordsetCountsAndStatements()
    {
        LogicTestEnv env;
        DbConnectionPtr cnx = env.openCatalogue();
        Recordset none(cnx, QStringLiteral("SELECT * FROM T_PRODUIT"));
        QCOMPARE(none.recordCount(), 0);
        QVERIFY(none.eof());
        // INSERT, UPDATE and DELETE run through the same call and give no rows.
        Recordset ins(cnx, QStringLiteral("UPDATE PARAM SET Ref_Produit = 7;"));
        QCOMPARE(ins.recordCount(), 0);
        Recordset p(cnx, QStringLiteral("SELECT Ref_Produit FROM PARAM; "));
        QCOMPARE(p.recordCount(), 1);
        QCOMPARE(p.number(0), 7);
        // A position outside the select list is an error, not a silent value.
        QVERIFY_THROWS_EXCEPTION(AppError, p.field(1));
        Recordset all(cnx, QStringLiteral("SELECT * FROM REF_PAYS_ISO"));
        int n = 0;
        // Walking the rows by hand must give the same figure as recordCount, which is still valid
        // after the end has been reached.
        for (; !all.eof(); all.moveNext())
            ++n;
        QCOMPARE(n, all.recordCount());
    }

    void failingStatementsCarryNumberAndText()
    {
        LogicTestEnv env;
        DbConnectionPtr cnx = env.openCatalogue();
        try {
            Recordset rs(cnx, QStringLiteral("SELECT foo FROM NO_SUCH_TABLE"));
            // Reached only if the constructor did not throw, which would mean the error had been
            // swallowed.
            QFAIL("no error");
        } catch (const AppError &e) {
            QVERIFY(e.number() != 0);
            QVERIFY2(e.description().contains(QStringLiteral("NO_SUCH_TABLE")), qPrintable(e.boxText()));
            QCOMPARE(e.boxText(), QString::number(e.number()) + QStringLiteral(": ") + e.description());
        }
        try {
            // A null connection is reported as an AppError with its own number instead of being
            // dereferenced.
            Recordset rs(nullptr, QStringLiteral("SELECT 1"));
            QFAIL("no error");
        } catch (const AppError &e) {
            QCOMPARE(e.number(), ErrorNumbers::ObjectNotSet);
        }
    }

    // A quoted value can never end its literal early.
    void quotedTextStaysOneValue()
    {
        LogicTestEnv env;
        DbConnectionPtr cnx = env.openCatalogue();
        const QString hostile = QStringLiteral("x'); DELETE FROM REF_INFO; --'");
        // Each apostrophe is doubled inside the outer quotes, so the value becomes 'x''); DELETE
        // FROM REF_INFO; --''' and stays one literal. The form of arg with two values fills both
        // places in one pass, so a percent sign in the first value could not be replaced by the
        // second.
        ExecuterSql(cnx, QStringLiteral("INSERT INTO REF_INFO (idInfo, sInfo, sValeur) VALUES (99, %1, %2)")
                             .arg(FormaterTexteSql(hostile), FormaterTexteSql(QString())));
        Recordset rs(cnx, QStringLiteral("SELECT sInfo, sValeur FROM REF_INFO WHERE idInfo = 99"));
        QCOMPARE(rs.text(0), hostile);
        QCOMPARE(rs.text(1), QString());
        // A null QString is written as '' by FormaterTexteSql, so the column holds empty text and
        // not NULL.
        QVERIFY(!rs.isNull(1));
        QCOMPARE(FormaterTexteSql(QStringLiteral("l'été")), QStringLiteral("'l''été'"));
        Recordset all(cnx, QStringLiteral("SELECT * FROM REF_INFO"));
        // The catalogue starts with 13 rows in this table and one was added; a DELETE that had run
        // would leave fewer.
        QCOMPARE(all.recordCount(), 14);
    }

    void transactionRollsBack()
    {
        LogicTestEnv env;
        DbConnectionPtr cnx = env.openCatalogue();
        cnx->beginTransaction();
        ExecuterSql(cnx, QStringLiteral("DELETE FROM REF_INFO"));
        cnx->rollback();
        Recordset rs(cnx, QStringLiteral("SELECT * FROM REF_INFO"));
        // All 13 starting rows are back, so the DELETE ran inside the transaction and not in one
        // of its own.
        QCOMPARE(rs.recordCount(), 13);
    }

    void boundValuesRoundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("apostrophes") << QStringLiteral("l'été ''x'' '; DROP TABLE REF_INFO; --");
        // The zero character is joined as a QChar so that the string has three characters and does
        // not stop after the first; the size check in the test would catch a cut.
        QTest::newRow("nul inside") << (QStringLiteral("a") + QChar(0) + QStringLiteral("b"));
        QTest::newRow("10000 characters") << QString(10000, QLatin1Char('\''));
        QTest::newRow("question mark") << QStringLiteral("? and ?1");
        QTest::newRow("empty") << QString();
    }

    void boundValuesRoundTrip()
    {
        QFETCH(QString, text);
        LogicTestEnv env;
        DbConnectionPtr cnx = env.openCatalogue();
        // The values travel beside the statement, so no quoting is applied and text such as "? and
        // ?1" is not taken for further parameters.
        ExecuterSql(cnx, QStringLiteral("INSERT INTO REF_INFO (idInfo, sInfo, sValeur) VALUES (?, ?, ?)"),
                    {77, text, QVariant()});
        // Searching by the same bound text also shows that a parameter compares equal to what was
        // stored.
        Recordset rs(cnx, QStringLiteral("SELECT sInfo, sValeur FROM REF_INFO WHERE idInfo = ? AND sInfo = ?"),
                     {77, text});
        QVERIFY(!rs.eof());
        // Text comes back whole; an empty (even null) QString is '' and
        // never NULL, an invalid QVariant is NULL.
        QVERIFY(!rs.isNull(QStringLiteral("sInfo")));
        // The column is selected as sInfo and asked for as SINFO, so lookup by name ignores case.
        QCOMPARE(rs.text(QStringLiteral("SINFO")), text.isNull() ? QStringLiteral("") : text);
        QCOMPARE(rs.text(QStringLiteral("sInfo")).size(), text.size());
        QVERIFY(rs.isNull(QStringLiteral("sValeur")));
        QCOMPARE(Recordset(cnx, QStringLiteral("SELECT count(*) FROM REF_INFO WHERE idInfo = 77")).number(0), 1);
    }

    void fieldByUnknownNameFails()
    {
        LogicTestEnv env;
        DbConnectionPtr cnx = env.openCatalogue();
        Recordset rs(cnx, QStringLiteral("SELECT idInfo FROM REF_INFO"));
        try {
            rs.text(QStringLiteral("sNothing"));
            QFAIL("no error");
        } catch (const AppError &e) {
            QCOMPARE(e.number(), ErrorNumbers::ItemNotFound);
        }
    }

    void numberRoundsHalvesToEven_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<qint64>("expected");
        QTest::addColumn<bool>("refused");
        // A half goes to the even neighbour: 12.5 gives 12, 13.5 gives 14 and -2.5 gives -2. Other
        // fractions go to the nearest whole number, so 12.7 gives 13.
        QTest::newRow("12.5") << QVariant(QStringLiteral("12.5")) << qint64(12) << false;
        QTest::newRow("13.5") << QVariant(QStringLiteral("13.5")) << qint64(14) << false;
        QTest::newRow("-2.5") << QVariant(QStringLiteral("-2.5")) << qint64(-2) << false;
        QTest::newRow("12.7") << QVariant(QStringLiteral("12.7")) << qint64(13) << false;
        QTest::newRow("real 2.5") << QVariant(2.5) << qint64(2) << false;
        // One more than a signed 16-bit integer can hold, so a narrower result type would show.
        QTest::newRow("integer") << QVariant(qint64(32768)) << qint64(32768) << false;
        QTest::newRow(" 7 ") << QVariant(QStringLiteral(" 7 ")) << qint64(7) << false;
        QTest::newRow("abc") << QVariant(QStringLiteral("abc")) << qint64(0) << true;
        QTest::newRow("empty") << QVariant(QStringLiteral("")) << qint64(0) << true;
        // This is a number, but far beyond the range of qint64, which ends near 9.2e18; it is
        // refused like text that is no number.
        QTest::newRow("1e30") << QVariant(QStringLiteral("1e30")) << qint64(0) << true;
    }

    void numberRoundsHalvesToEven()
    {
        QFETCH(QVariant, stored);
        QFETCH(qint64, expected);
        QFETCH(bool, refused);
        LogicTestEnv env;
        DbConnectionPtr cnx = env.openCatalogue();
        Recordset rs(cnx, QStringLiteral("SELECT ? AS v, NULL AS n"), {stored});
        // The second argument is returned for NULL only; the refused rows below throw instead of
        // falling back to a default.
        QCOMPARE(rs.number(QStringLiteral("n"), -1), qint64(-1));
        if (refused) {
            try {
                rs.number(0);
                QFAIL("no error");
            } catch (const AppError &e) {
                QCOMPARE(e.number(), ErrorNumbers::TypeMismatch);
            }
        } else {
            QCOMPARE(rs.number(QStringLiteral("v")), expected);
        }
    }

    void languageColumnSuffix_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("accepted");
        for (const QString &c : LANGUES_PRODUIT)
            QTest::newRow(qPrintable(c)) << c << true;
        // The match is exact: lower case, a space on either side, an empty code and SQL after a
        // code are all refused, because the code becomes part of a column name, which SQL cannot
        // take as a bound value.
        const QStringList refused = {QStringLiteral("fr"), QStringLiteral("XX"), QString(), QStringLiteral(" FR"),
                                     QStringLiteral("FR "), QStringLiteral("FR; DROP TABLE T_PRODUIT"),
                                     QStringLiteral("DE--"), QStringLiteral("PT")};
        for (const QString &c : refused)
            QTest::newRow(qPrintable(QStringLiteral("refused ") + c)) << c << false;
    }

    void languageColumnSuffix()
    {
        QFETCH(QString, code);
        QFETCH(bool, accepted);
        if (accepted) {
            QCOMPARE(LanguageColumnSuffix(code), code);
            QCOMPARE(LanguageColumn(QStringLiteral("sNom"), code), QStringLiteral("sNom") + code);
            return;
        }
        try {
            LanguageColumn(QStringLiteral("sNom"), code);
            QFAIL("accepted");
        } catch (const AppError &e) {
            QCOMPARE(e.number(), ErrorNumbers::InvalidCall);
        }
    }
};

// Runs without a GUI application, which is enough because the tests here create no widgets.
QTEST_GUILESS_MAIN(TestConnection)
#include "tst_connection.moc"
