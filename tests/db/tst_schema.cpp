/*
 * Checks the catalogue database that LogicTestEnv opens: its tables and column order, its first
 * rows, and how it stores and compares texts, dates, ids and logins. Each database test opens a
 * catalogue through its own environment, may add rows with ExecuterSql, and reads back through a
 * Recordset, often by way of the two helpers columnsOf and count. The test of shown dates needs no
 * database; it sets the global language and country and compares formatted texts.
 */
#include "core/Globales.h"
#include "core/Langue.h"
#include "core/SqlDates.h"
#include "platform/Recordset.h"
#include "support/LogicTestEnv.h"

#include <QtTest>

namespace {
// Asks SQLite for the table's description and sorts by cid, the column's position. An unknown
// table gives no rows and so an empty list, which fails the comparison in the caller. The name is
// put straight into the SQL, so it must contain no quote.
QStringList columnsOf(const DbConnectionPtr &cnx, const QString &table)
{
    Recordset rs(cnx, QStringLiteral("SELECT name FROM pragma_table_info('%1') ORDER BY cid").arg(table));
    QStringList cols;
    // A Recordset stands on its first row once opened, so the loop reads before it moves.
    for (; !rs.eof(); rs.moveNext())
        cols << rs.text(0);
    return cols;
}

// Returns the first field of the first row without testing for an end, so it is meant for queries
// that give a row in every case, as SELECT count(*) does.
int count(const DbConnectionPtr &cnx, const QString &sql)
{
    Recordset rs(cnx, sql);
    return static_cast<int>(rs.number(0));
}
}

class TestSchema : public QObject
{
    Q_OBJECT

private slots:
    void tablesAndColumnsInOrder_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("columns");
        // Names are parted by exactly one space, since the test splits on it: a double space, or
        // none where two literals join, would give a wrong name. A new column must be entered here
        // at its place in the table.
        QTest::newRow("T_PRODUIT") << "T_PRODUIT"
            << "idProduit sRef sNomFR sGarantie nQuantity sObservationFR dDate_creation dDate_modification "
               "idFamille idCategorie idFournisseur idTVAA sMarque sModele sRefFournisseur sCondition sPoids "
               "sDimension sPrixAchatHT sMarge sPrixVenteTTC sLibre1 sLibre2 sLibre3 sSeuil sNumSerie sNomEN "
               "sNomNL sNomDE sNomIT sNomES sFrais sPrixRevient sCompteA sCompteV sValeurA sValeurV sEan idTVAV "
               "sPrixAchatTTC sPrixVenteHT sObservationEN sObservationNL sObservationDE sObservationIT "
               "sObservationES idUnite bQteStock sCategorie sFamille bPrixQte";
        QTest::newRow("T_PRODUIT_PRIX") << "T_PRODUIT_PRIX" << "idProduit iQte1 iQte2 idTva sPrixHT sPrixTTC sPourcent";
        QTest::newRow("T_PRODUIT_IMAGE") << "T_PRODUIT_IMAGE" << "idProduit sImage iSmall";
        QTest::newRow("T_PRODUIT_DOC") << "T_PRODUIT_DOC" << "idProduit sDoc";
        QTest::newRow("REF_EXTENSION") << "REF_EXTENSION" << "idRef_Categorie idRef_produit sValeur";
        QTest::newRow("PARAM") << "PARAM" << "Ref_Produit";
        QTest::newRow("REF_CATEGORIE_P") << "REF_CATEGORIE_P" << "idRef_Categorie idRef_parent sCode sLibelle iNiveau sListe idListe";
        QTest::newRow("REF_LISTE") << "REF_LISTE" << "idRef_liste idRef_parent sCode sLibelle";
        QTest::newRow("REF_INFO") << "REF_INFO" << "idInfo sInfo sValeur";
        QTest::newRow("REF_USER") << "REF_USER" << "Num_user Login Mot_passe sDroits";
        QTest::newRow("REF_PAYS_ISO") << "REF_PAYS_ISO" << "CODE PAYS_EN";
        QTest::newRow("REF_LANGUE_U") << "REF_LANGUE_U" << "CODE_LANGUE LANGUE";
        QTest::newRow("REF_DEVISE") << "REF_DEVISE" << "CODE_DEVISE NOM_DEVISE";
        QTest::newRow("REF_TVA") << "REF_TVA" << "idRef_Tva iOrdre sTaux";
        QTest::newRow("REF_REMARQUE") << "REF_REMARQUE" << "idRemarque sRemarque";
        QTest::newRow("REF_SERVER") << "REF_SERVER" << "idServer sServer";
    }

    void tablesAndColumnsInOrder()
    {
        QFETCH(QString, table);
        QFETCH(QString, columns);
        LogicTestEnv env;
        DbConnectionPtr cnx = env.openCatalogue();
        // Compares whole lists, so a missing, extra, renamed or moved column fails, and so does a
        // change of case in a name.
        QCOMPARE(columnsOf(cnx, table), columns.split(QLatin1Char(' ')));
    }

    // Holds the number apart from the list of names, so a new product column means changing both.
    void productTableHas51Columns()
    {
        LogicTestEnv env;
        QCOMPARE(columnsOf(env.openCatalogue(), QStringLiteral("T_PRODUIT")).size(), 51);
    }

    void seedRows()
    {
        LogicTestEnv env;
        DbConnectionPtr cnx = env.openCatalogue();
        // Tree roots: id 1, no parent.
        for (const QString &t : {QStringLiteral("REF_CATEGORIE_P WHERE idRef_Categorie = 1"),
                                 QStringLiteral("REF_LISTE WHERE idRef_liste = 1")})
            QCOMPARE(count(cnx, QStringLiteral("SELECT count(*) FROM %1 AND idRef_parent IS NULL").arg(t)), 1);
        // PARAM must hold exactly one row, and its only column starts as NULL. The two counts
        // together rule out a second row with a value.
        QCOMPARE(count(cnx, QStringLiteral("SELECT count(*) FROM PARAM")), 1);
        QCOMPARE(count(cnx, QStringLiteral("SELECT count(*) FROM PARAM WHERE Ref_Produit IS NULL")), 1);
        Recordset langs(cnx, QStringLiteral("SELECT CODE_LANGUE FROM REF_LANGUE_U ORDER BY CODE_LANGUE"));
        QStringList codes;
        for (; !langs.eof(); langs.moveNext())
            codes << langs.text(0);
        QCOMPARE(codes, (QStringList{QStringLiteral("DE"), QStringLiteral("EN"), QStringLiteral("ES"),
                                     QStringLiteral("FR"), QStringLiteral("IT"), QStringLiteral("NL")}));
        // A lower bound lets the country list grow; the next check then looks for one known pair.
        QVERIFY(count(cnx, QStringLiteral("SELECT count(*) FROM REF_PAYS_ISO")) >= 73);
        QCOMPARE(count(cnx, QStringLiteral("SELECT count(*) FROM REF_PAYS_ISO WHERE CODE = 'FR' AND PAYS_EN = 'France'")), 1);
        QVERIFY(count(cnx, QStringLiteral("SELECT count(*) FROM REF_DEVISE")) > 100);
        // Sorted by rowid to look at the row stored first: the euro has to head the list. Field 0
        // is CODE_DEVISE, the table's first column.
        Recordset dev(cnx, QStringLiteral("SELECT * FROM REF_DEVISE ORDER BY rowid"));
        QCOMPARE(dev.text(0), QStringLiteral("EUR"));
        QVERIFY(count(cnx, QStringLiteral("SELECT count(*) FROM REF_TVA")) > 3);
        // Rates are texts with "." as decimal point.
        QCOMPARE(count(cnx, QStringLiteral("SELECT count(*) FROM REF_TVA WHERE sTaux LIKE '%,%'")), 0);
        // SQLite keeps a type for each value, and a number shown as text has a point too. The
        // comma check alone would therefore let a numeric rate through.
        QCOMPARE(count(cnx, QStringLiteral("SELECT count(*) FROM REF_TVA WHERE typeof(sTaux) <> 'text'")), 0);
        // Compared as text, so the spelling counts: a rate written 5.50 or 5,5 would not be found.
        QCOMPARE(count(cnx, QStringLiteral("SELECT count(*) FROM REF_TVA WHERE sTaux = '5.5'")), 1);
        // Shop information: at least the 13 positions the program reads.
        Recordset info(cnx, QStringLiteral("SELECT idInfo, sInfo FROM REF_INFO ORDER BY rowid"));
        QVERIFY(info.recordCount() >= 13);
        // The ids must run 1, 2, 3 and so on in the order of storage, without a gap, and each
        // needs a label that is more than spaces.
        for (int pos = 1; !info.eof(); info.moveNext(), ++pos) {
            QCOMPARE(info.number(0), pos);
            QVERIFY(!info.text(1).trimmed().isEmpty());
        }
        // No user carries a password in clear.
        QCOMPARE(count(cnx, QStringLiteral("SELECT count(*) FROM REF_USER WHERE Mot_passe IS NOT NULL "
                                           "AND Mot_passe NOT LIKE 'pbkdf2%'")), 0);
    }

    void textFiguresStayAsWritten()
    {
        LogicTestEnv env;
        DbConnectionPtr cnx = env.openCatalogue();
        // The prices go in as quoted text and the quantity as a number, to see that each comes
        // back as it was written.
        ExecuterSql(cnx, QStringLiteral("INSERT INTO T_PRODUIT (idProduit, sPrixVenteTTC, sMarge, nQuantity, dDate_creation) "
                                        "VALUES (1, '12.50', '1.80', 3, '05/01/2026')"));
        Recordset rs(cnx, QStringLiteral("SELECT sPrixVenteTTC, sMarge, nQuantity, dDate_creation FROM T_PRODUIT"));
        // The final zero is the point: a column with numeric affinity would turn '12.50' into
        // 12.5.
        QCOMPARE(rs.text(0), QStringLiteral("12.50"));
        QCOMPARE(rs.text(1), QStringLiteral("1.80"));
        QCOMPARE(rs.text(2), QStringLiteral("3"));
        QCOMPARE(rs.text(3), QStringLiteral("05/01/2026"));
    }

    void datesSortWithTheirKey()
    {
        LogicTestEnv env;
        DbConnectionPtr cnx = env.openCatalogue();
        // The dates are not in order of time, so reading the rows in the order they were added
        // would fail: the first one added, 15/03/2025, has to come third.
        const QStringList dates = {QStringLiteral("15/03/2025"), QStringLiteral("01/12/2024"),
                                   QStringLiteral("31/01/2026"), QStringLiteral("02/03/2025")};
        for (int i = 0; i < dates.size(); ++i)
            ExecuterSql(cnx, QStringLiteral("INSERT INTO T_PRODUIT (idProduit, dDate_creation) VALUES (%1, '%2')")
                                 .arg(i + 1).arg(dates.at(i)));
        // SqlDateSortKey is given the column's name and returns an SQL expression, so the database
        // does the sorting and the stored text is still what is read.
        Recordset rs(cnx, QStringLiteral("SELECT dDate_creation FROM T_PRODUIT ORDER BY %1")
                              .arg(SqlDateSortKey(QStringLiteral("dDate_creation"))));
        QStringList sorted;
        for (; !rs.eof(); rs.moveNext())
            sorted << rs.text(0);
        QCOMPARE(sorted, (QStringList{QStringLiteral("01/12/2024"), QStringLiteral("02/03/2025"),
                                      QStringLiteral("15/03/2025"), QStringLiteral("31/01/2026")}));
        // Day and month are padded to two digits and the day comes first: 3 February gives
        // 03/02/2026.
        QCOMPARE(DateText(QDate(2026, 2, 3)), QStringLiteral("03/02/2026"));
    }

    // A stored date as the windows and print-outs show it: the short date
    // format of the program language (in its country) with a four-digit
    // year; the stored text is kept, and one that is no day/month/year date
    // is shown as it stands.
    void shownDates_data()
    {
        QTest::addColumn<QString>("langue");
        QTest::addColumn<QString>("pays");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("French") << "FR" << "FR" << "17/12/2026" << "17/12/2026";
        QTest::newRow("English, US") << "EN" << "US" << "17/12/2026" << "12/17/2026";
        // Day and month are both below 13, so a swap would go unnoticed as an invalid date;
        // American order would give 02/03/2026 here.
        QTest::newRow("English, Britain") << "EN" << "GB" << "03/02/2026" << "03/02/2026";
        QTest::newRow("German") << "DE" << "DE" << "17/12/2026" << "17.12.2026";
        // Read as 3 February, then written month first without zeros: 3/2/2026 becomes 2/3/2026.
        QTest::newRow("one-digit day and month") << "EN" << "US" << "3/2/2026" << "2/3/2026";
        QTest::newRow("29 February of a leap year") << "DE" << "DE" << "29/02/2024" << "29.02.2024";
        QTest::newRow("Dutch") << "NL" << "NL" << "17/12/2026" << "17-12-2026";
        QTest::newRow("Italian") << "IT" << "IT" << "07/01/2026" << "07/01/2026";
        // The Spanish short date drops the leading zeros that the Italian one above keeps.
        QTest::newRow("Spanish") << "ES" << "ES" << "07/01/2026" << "7/1/2026";
        // 2025 is no leap year, so the day does not exist and the text comes back unchanged
        // instead of moving to 1 March. The 2024 row above is the valid counterpart.
        QTest::newRow("invalid: 29 February") << "EN" << "US" << "29/02/2025" << "29/02/2025";
        // This would be a real date if read month first. The stored order is fixed as day first,
        // so it must not be reinterpreted.
        QTest::newRow("invalid: month 13") << "EN" << "US" << "12/13/2026" << "12/13/2026";
        QTest::newRow("invalid: two-digit year") << "DE" << "DE" << "17/12/26" << "17/12/26";
        QTest::newRow("invalid: other separator") << "EN" << "US" << "17-12-2026" << "17-12-2026";
        // The space in front comes back too, so the text is neither trimmed before the check nor
        // afterwards.
        QTest::newRow("invalid: spaces") << "EN" << "US" << " 17/12/2026" << " 17/12/2026";
        QTest::newRow("invalid: time after it") << "EN" << "US" << "17/12/2026 10:00" << "17/12/2026 10:00";
        // A conversion such as QString::toInt accepts "+1" as 1, so turning the parts into numbers
        // is not enough to tell a date; they must be digits only.
        QTest::newRow("invalid: sign") << "EN" << "US" << "+1/12/2026" << "+1/12/2026";
        QTest::newRow("invalid: a word") << "DE" << "DE" << "hier" << "hier";
        QTest::newRow("empty") << "EN" << "US" << "" << "";
    }

    void shownDates()
    {
        QFETCH(QString, langue);
        QFETCH(QString, pays);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        LogicTestEnv env;
        // ProgramLocale takes no arguments and depends on these two globals, so they have to be
        // set before the call below.
        sLangueProgramme = langue;
        sPaysProgramme = pays;
        QCOMPARE(ShownDate(stored, ProgramLocale()), shown);
    }

    // Without AUTOINCREMENT, SQLite gives a new row the highest id plus one, so an id is handed
    // out again once the last row is deleted. If the first row added got 2 and was deleted, the
    // next must get 3, not 2.
    void treeIdsAreNeverReused()
    {
        LogicTestEnv env;
        DbConnectionPtr cnx = env.openCatalogue();
        for (const QString &t : {QStringLiteral("REF_CATEGORIE_P"), QStringLiteral("REF_LISTE")}) {
            const QString idCol = t == QLatin1String("REF_LISTE") ? QStringLiteral("idRef_liste") : QStringLiteral("idRef_Categorie");
            ExecuterSql(cnx, QStringLiteral("INSERT INTO %1 (idRef_parent, sLibelle) VALUES (1, 'a')").arg(t));
            Recordset a(cnx, QStringLiteral("SELECT max(%1) FROM %2").arg(idCol, t));
            const qint64 first = a.number(0);
            // Deletes the row with the highest id, the one case in which a plain integer key would
            // be reused.
            ExecuterSql(cnx, QStringLiteral("DELETE FROM %1 WHERE %2 = %3").arg(t, idCol).arg(first));
            ExecuterSql(cnx, QStringLiteral("INSERT INTO %1 (idRef_parent, sLibelle) VALUES (1, 'b')").arg(t));
            Recordset b(cnx, QStringLiteral("SELECT max(%1) FROM %2").arg(idCol, t));
            QVERIFY(b.number(0) > first);
        }
    }

    void loginMatchIgnoresCase()
    {
        LogicTestEnv env;
        DbConnectionPtr cnx = env.openCatalogue();
        ExecuterSql(cnx, QStringLiteral("INSERT INTO REF_USER (Login, Mot_passe, sDroits) VALUES ('Marie', NULL, NULL)"));
        // SQLite's = tells capitals from small letters by default, and the query names no
        // collation, so the match has to come from how the column is declared.
        QCOMPARE(count(cnx, QStringLiteral("SELECT count(*) FROM REF_USER WHERE Login = 'MARIE'")), 1);
    }
};

// No widgets are used here, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
