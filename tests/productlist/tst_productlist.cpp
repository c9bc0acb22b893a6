#include "core/Globales.h"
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
        QTest::newRow("no filter") << QStringLiteral(");")
                                   << QStringLiteral("FROM  T_PRODUIT ORDER BY T_PRODUIT.idProduit");
        QTest::newRow("empty") << QString() << QStringLiteral("FROM  T_PRODUIT ORDER BY T_PRODUIT.idProduit");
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
        QTest::newRow("mixed") << QStringLiteral("12|x|-3|20|") << QStringLiteral("12 - - 20");
        QTest::newRow("text after the last bar") << QStringLiteral("3.62|14.75|9") << QStringLiteral("3.62 14.75");
        QTest::newRow("empty entry, too large") << QStringLiteral("|40000|0|") << QStringLiteral("- - 0");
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
        const QString header = ProductListPrintHeader(QDate(2009, 4, 7), QStringLiteral("a/pb"), QLocale(QLocale::French));
        QCOMPARE(header, QStringLiteral("/fb1Date: /fb007 avr. 2009/n/fb1Operateur: /fb0a//pb/c/fn\"Arial\"/fz\"12\"/fb1/fu1Stocks/n/n"));
        QCOMPARE(ProductListPrintFooter(), QStringLiteral("Pages:/p///pc"));
    }

    void cellTexts()
    {
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        QCOMPARE(ProductListCellText(QVariant()), QString());
        QCOMPARE(ProductListCellText(QVariant(2.5)), QStringLiteral("2.5"));
        QCOMPARE(ProductListCellText(QVariant(3.0)), QStringLiteral("3"));
        QCOMPARE(ProductListCellText(QVariant(qlonglong(12))), QStringLiteral("12"));
        QCOMPARE(ProductListCellText(QVariant(QStringLiteral("01/02/2009"))), QStringLiteral("01/02/2009"));
    }

    void productColumns()
    {
        QCOMPARE(ProductColumns().size(), 51);
        QCOMPARE(ProductColumns().first(), QStringLiteral("idProduit"));
        QCOMPARE(ProductColumns().last(), QStringLiteral("bPrixQte"));
        // The same columns as the table, in the same order.
        LogicTestEnv env;
        DbConnectionPtr cnx = env.openCatalogue();
        QCOMPARE(cnx->query(QStringLiteral("SELECT * FROM T_PRODUIT")).columns, ProductColumns());
    }
};

QTEST_GUILESS_MAIN(TestProductList)
#include "tst_productlist.moc"
