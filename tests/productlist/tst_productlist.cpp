/*
 * Checks the product list's logic from its pieces: the SELECT text built from a search, the
 * parsing of stored column widths, the choice of export format, the page texts for printing, and
 * the reading of rows. A slot whose name ends in _data fills a table first, and the slot of the
 * same name then runs once for each row of it. The tests of reading and of the column names open a
 * catalogue through LogicTestEnv, so the generated SQL runs against real tables as well as being
 * compared as text.
 */
#include "core/Globales.h"
#include "platform/AppError.h"
#include "platform/Recordset.h"
#include "productlist/ProductList.h"
#include "support/LogicTestEnv.h"

#include <QtTest>

// The product list's work without a window; the window's own test drives
// the searches, copies and deletions on a catalogue.
class TestProductList : public QObject
{
    Q_OBJECT

private slots:
    void statement_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("tail");   // what follows the fields
        // A lone closing bracket counts as no filter: the WHERE is left out, and the bracket and
        // semicolon go with it.
        QTest::newRow("no filter") << QStringLiteral(");")
                                   << QStringLiteral("FROM  T_PRODUIT ORDER BY T_PRODUIT.idProduit");
        QTest::newRow("empty") << QString() << QStringLiteral("FROM  T_PRODUIT ORDER BY T_PRODUIT.idProduit");
        // The search text comes with a leading AND and an unopened bracket. The AND is dropped,
        // "WHERE (" supplies the opening bracket, and ORDER BY goes in before the final semicolon.
        QTest::newRow("two conditions")
            << QStringLiteral(" AND (T_PRODUIT.sRef LIKE 'AB%') AND (T_PRODUIT.idCategorie = 2));")
            << QStringLiteral("FROM  T_PRODUIT WHERE ( (T_PRODUIT.sRef LIKE 'AB%') AND (T_PRODUIT.idCategorie = 2))"
                              " ORDER BY T_PRODUIT.idProduit;");
    }

    void statement()
    {
        QFETCH(QString, where);
        QFETCH(QString, tail);
        QCOMPARE(ProductListStatement(where),
                 QStringLiteral("SELECT T_PRODUIT.idProduit, T_PRODUIT.sRef, T_PRODUIT.sNomFR, T_PRODUIT.nQuantity, "
                                "T_PRODUIT.dDate_creation, T_PRODUIT.sFamille, T_PRODUIT.sCategorie, 'A', "
                                "T_PRODUIT.sMarque, T_PRODUIT.sModele, T_PRODUIT.sPrixAchatTTC, T_PRODUIT.sMarge, "
                                "T_PRODUIT.sPrixVenteTTC, sSeuil, T_PRODUIT.bQteStock ")
                     + tail);
    }

    void storedWidths_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("widths");   // one per entry, "-" = left as it is
        QTest::newRow("none") << QString() << QString();
        QTest::newRow("no bar") << QStringLiteral("12") << QString();
        // A refused entry keeps its place, so 20 still belongs to the fourth column after x and -3
        // are passed over.
        QTest::newRow("mixed") << QStringLiteral("12|x|-3|20|") << QStringLiteral("12 - - 20");
        // A bar ends an entry, so the 9 without one is ignored.
        QTest::newRow("text after the last bar") << QStringLiteral("3.62|14.75|9") << QStringLiteral("3.62 14.75");
        QTest::newRow("empty entry, too large") << QStringLiteral("|40000|0|") << QStringLiteral("- - 0");
        // -3 is refused above, yet -0.4 passes and comes back unrounded.
        QTest::newRow("small negative rounds to 0") << QStringLiteral("-0.4|") << QStringLiteral("-0.4");
    }

    void storedWidths()
    {
        QFETCH(QString, stored);
        QFETCH(QString, widths);
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        QStringList got;
        for (const std::optional<double> &w : StoredColumnWidths(stored))
            got << (w ? QString::number(*w) : QStringLiteral("-"));
        QCOMPARE(got.join(QLatin1Char(' ')), widths);
        // The parsing must leave nothing behind in the shared clValeurs.
        QVERIFY(clValeurs.isEmpty());
    }

    void exportKind_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        QTest::newRow("stock.TXT") << QStringLiteral("/x/stock.TXT") << int(ProductExportKind::Text);
        QTest::newRow("stock.HTML") << QStringLiteral("/x/stock.HTML") << int(ProductExportKind::Html);
        QTest::newRow("stock.xls") << QStringLiteral("/x/stock.xls") << int(ProductExportKind::Html);
        QTest::newRow("stock.htm") << QStringLiteral("/x/stock.htm") << int(ProductExportKind::None);
        QTest::newRow("stock") << QStringLiteral("/x/stock") << int(ProductExportKind::None);
        // Accepted although the extension is not exactly html, while .htm gives None.
        QTest::newRow("xhtml") << QStringLiteral("/x/a.xhtml") << int(ProductExportKind::Html);
    }

    void exportKind()
    {
        QFETCH(QString, name);
        QFETCH(int, kind);
        QCOMPARE(int(ProductExportKindOf(name)), kind);
    }

    void printHeader()
    {
        // A slash starts a code in these texts, so the one in the operator's name is doubled: a/pb
        // left as it is would contain /p, a code the footer uses. The day is padded to 07.
        const QString header = ProductListPrintHeader(QDate(2009, 4, 7), QStringLiteral("a/pb"), QLocale(QLocale::French));
        QCOMPARE(header, QStringLiteral("/fb1Date: /fb007 avr. 2009/n/fb1Operateur: /fb0a//pb/c/fn\"Arial\"/fz\"12\"/fb1/fu1Stocks/n/n"));
        QCOMPARE(ProductListPrintFooter(), QStringLiteral("Pages:/p///pc"));
    }

    // The texts of the shown fields: "" for NULL, reals in the program's
    // number format, whole numbers and texts as stored; a search of more
    // rows than allowed is refused.
    void readRows()
    {
        LogicTestEnv env;
        DbConnectionPtr cnx = env.openCatalogue();
        ExecuterSql(cnx, QStringLiteral(
            "INSERT INTO T_PRODUIT (idProduit, sRef, sNomFR, nQuantity, dDate_creation, sMarque, sPrixVenteTTC, "
            "sSeuil) VALUES (3, 'B''2', 'Scie', 2.5, '01/02/2009', NULL, '12.50', '7'), "
            "(1, 'A1', 'Clé à molette', 3.0, NULL, 'Élan', '9', '1'), (2, 'A2', NULL, 12, '', '', NULL, NULL)"));
        // Inserted as 3, 1, 2 and returned by id. The statement selects 15 fields but a row has 13
        // cells: sSeuil and bQteStock are not among them.
        const QVector<TextRow> rows = ReadProductList(cnx, QStringLiteral(");"));
        QStringList got;
        for (const TextRow &r : rows) {
            QCOMPARE(r.size(), PRODUCT_LIST_SHOWN_FIELDS);
            QStringList cells;
            for (int c = 0; c < r.size(); ++c)
                cells << r.at(c).toString();
            got << cells.join(QLatin1Char('|'));
        }
        QCOMPARE(got, (QStringList{QStringLiteral("1|A1|Clé à molette|3||||A|Élan||||9"),
                                   QStringLiteral("2|A2||12||||A|||||"),
                                   QStringLiteral("3|B'2|Scie|2.5|01/02/2009|||A|||||12.50")}));
        QCOMPARE(ReadProductList(cnx, QStringLiteral(" AND (T_PRODUIT.sRef LIKE 'A%'));")).size(), 2);
        // The limit is inclusive: three rows pass with 3 and raise Overflow with 2.
        QCOMPARE(ReadProductList(cnx, QStringLiteral(");"), 3).size(), 3);
        try {
            ReadProductList(cnx, QStringLiteral(");"), 2);
            QFAIL("more rows than allowed were read");
        } catch (const AppError &e) {
            QCOMPARE(e.number(), long(ErrorNumbers::Overflow));
        }
    }

    void productColumns()
    {
        // A column added to the table must be added to ProductColumns() at the same position.
        QCOMPARE(ProductColumns().size(), 51);
        QCOMPARE(ProductColumns().first(), QStringLiteral("idProduit"));
        QCOMPARE(ProductColumns().last(), QStringLiteral("bPrixQte"));
        // The same columns as the table, in the same order.
        LogicTestEnv env;
        DbConnectionPtr cnx = env.openCatalogue();
        QCOMPARE(cnx->query(QStringLiteral("SELECT * FROM T_PRODUIT")).columns, ProductColumns());
    }
};

// Runs without a GUI application, so no widget may be created here.
QTEST_GUILESS_MAIN(TestProductList)
#include "tst_productlist.moc"
