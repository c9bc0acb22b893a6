/*
 * Exercises the price calculations of a product, the EAN made from a reference and the start of
 * the next quantity band, all without a window or a database. The price cases are short scripts:
 * rules() splits each step into a name and a text, feeds it to a ProductPrices object, then
 * compares the fields as formatted text. Steps run in the written order, and that order matters,
 * because a change computes other fields from what is known at that moment.
 */
#include "platform/NumberFormat.h"
#include "product/ProductBands.h"
#include "product/ProductPrices.h"
#include "product/ProductRecord.h"

#include <QtTest>

// The figures of the product record and their rules, without the window.
// A case is a list of steps:
//   "Field=12.5"  the field now holds 12.5 ("Field=" empties it)
//   "A=19.6"      a purchase VAT entry with that text is chosen ("A" alone: none)
//   "V=19.6"      a sale VAT entry is chosen
//   "load" / "loaded"  the record starts / ends loading
// and the expected texts of some fields as the window shows them.

namespace {

// The position of a name here is cast to ProductPrices::Field, so the order must stay the same as
// in that enum.
const QStringList kFields = {QStringLiteral("PrixAchat"), QStringLiteral("PrixAchatTTC"), QStringLiteral("Frais"),
                             QStringLiteral("PrixRevient"), QStringLiteral("Qte"), QStringLiteral("ValeurA"),
                             QStringLiteral("Marge"), QStringLiteral("PrixVente"), QStringLiteral("PrixVenteHT"),
                             QStringLiteral("ValeurV")};

// A field without a value gives an empty text, which differs from a field holding 0.
QString shown(const ProductPrices &p, const QString &name)
{
    const ProductPrices::Value v = p.value(static_cast<ProductPrices::Field>(kFields.indexOf(name)));
    return v ? FormatNumber(*v, QStringLiteral("######.##")) : QString();
}

}

class TestProductPrices : public QObject
{
    Q_OBJECT

private slots:
    void rules_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("expected");   // "Field=text"
        // Both scripts are split at single spaces, so a step cannot contain a space.
        auto row = [](const char *name, const char *steps, const char *expected) {
            QTest::newRow(name) << QString::fromUtf8(steps).split(QLatin1Char(' '))
                                << QString::fromUtf8(expected).split(QLatin1Char(' '));
        };
        // 100 * 1.196 = 119.6 incl. VAT; with costs of 10.4 the cost price is 130; times the
        // margin 1.5 gives a sale price of 195. With 3 in stock the values are 3 * 130 = 390 and 3
        // * 195 = 585.
        row("example", "A=19.6 PrixAchat=100 Frais=10.4 Marge=1.5 Qte=3",
            "PrixAchatTTC=119.6 PrixRevient=130 PrixVente=195 ValeurA=390 ValeurV=585");
        row("no purchase rate", "PrixAchat=100 Frais=10", "PrixAchatTTC= PrixRevient=");
        row("rate chosen afterwards", "PrixAchat=100 A=19.6", "PrixAchatTTC=119.6 PrixRevient=119.6");
        row("rate 0", "A=0 PrixAchat=100", "PrixAchatTTC=100 PrixRevient=100");
        row("rate no number", "A=abc PrixAchat=100", "PrixAchatTTC=");
        row("costs without incl. VAT", "Frais=5", "PrixRevient=");
        // 100 + 10 = 110; emptying the costs afterwards does not bring the cost price back to 100.
        row("emptied costs keep the cost", "A=0 PrixAchat=100 Frais=10 Frais=", "PrixRevient=110");
        row("margin", "PrixRevient=80 Marge=2", "PrixVente=160");
        // Without a sale rate the price before VAT cannot change the sale price, which stays 50.
        // The margin is then 50 / 25 = 2 and the stock value 2 * 50 = 100.
        row("HT without rate", "PrixVente=50 Qte=2 PrixRevient=25 PrixVenteHT=100",
            "PrixVente=50 ValeurV=100 Marge=2");
        // A margin cannot be worked out by dividing by a cost of 0, so the 3 that was entered
        // stays.
        row("cost 0", "PrixRevient=0 Marge=3 PrixVenteHT=100 V=20", "Marge=3");
        // 100 * 1.196 = 119.6, and 119.6 / 70 = 1.7085..., shown as 1.71.
        row("HT keeps the whole margin", "PrixRevient=70 V=19.6 PrixVenteHT=100",
            "PrixVente=119.6 Marge=1.71");
        // Choosing the rate works back from the price incl. VAT: 119.6 / 1.196 = 100.
        row("sale rate", "PrixVente=119.6 V=19.6", "PrixVenteHT=100 PrixVente=119.6");
        // A rate of -100 makes the divisor 1 - 1 = 0, so the field stays empty.
        row("sale rate dividing by zero", "PrixVente=119.6 V=-100", "PrixVenteHT=");
        // 2.5 * 1.07 = 2.675 lies half-way and goes up to 2.68.
        row("half up", "A=7 PrixAchat=2.5", "PrixAchatTTC=2.68");
        // 1000 * 1500 has seven digits where the format has six places; the figure must not be
        // cut.
        row("wider than the format", "Qte=1000 PrixRevient=1500", "ValeurA=1500000");
        // A sale price typed by hand leaves the price before VAT at 100, although 200 at 19.6 %
        // would give about 167.22.
        row("sale price recomputes nothing", "V=19.6 PrixVenteHT=100 PrixVente=200", "PrixVenteHT=100");
        // The purchase side is still computed during loading: 100 * 1.196 = 119.6 replaces the
        // cost of 70. The sale price keeps its loaded 119.6 although the cost changed under a
        // margin of 2.
        row("while loading", "load PrixRevient=70 Marge=2 PrixVenteHT=100 PrixVente=119.6 V=19.6 A=19.6 PrixAchat=100",
            "PrixVente=119.6 PrixVenteHT=100 PrixAchatTTC=119.6 PrixRevient=119.6");
        row("after loading", "load PrixVente=119.6 loaded V=19.6", "PrixVenteHT=100");
    }

    void rules()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, expected);
        ProductPrices p;
        for (const QString &step : steps) {
            // A step without "=" gives -1 here and the whole step is then the name.
            const int eq = step.indexOf(QLatin1Char('='));
            const QString name = step.left(eq < 0 ? step.size() : eq);
            const QString text = eq < 0 ? QString() : step.mid(eq + 1);
            if (name == QLatin1String("load")) {
                p.setLoading(true);
            } else if (name == QLatin1String("loaded")) {
                p.setLoading(false);
            } else if (name == QLatin1String("A")) {
                // "A" alone passes no entry at all, while "A=" would pass an entry with an empty
                // text. The rate is handed over before the choice is announced, so the calculation
                // works with the new one.
                p.setPurchaseRate(eq < 0 ? std::nullopt : std::optional<QString>(text));
                p.purchaseRateChosen();
            } else if (name == QLatin1String("V")) {
                p.setSaleRate(eq < 0 ? std::nullopt : std::optional<QString>(text));
                p.saleRateChosen();
            } else {
                const int f = kFields.indexOf(name);
                QVERIFY2(f >= 0, qPrintable(step));
                // An empty text clears the field instead of setting it to 0.
                p.fieldChanged(static_cast<ProductPrices::Field>(f),
                               text.isEmpty() ? ProductPrices::Value() : ProductPrices::Value(text.toDouble()));
            }
        }
        for (const QString &e : expected) {
            const int eq = e.indexOf(QLatin1Char('='));
            // The field name is part of both compared texts, so a failure message says which field
            // is wrong.
            QCOMPARE(e.left(eq) + QLatin1Char('=') + shown(p, e.left(eq)), e);
        }
    }

    void computedValuesAreReported()
    {
        ProductPrices p;
        QStringList seen;
        // The callback receives a computed value together with its field; the value typed in,
        // PrixAchat, is not reported back.
        p.onComputed = [&](ProductPrices::Field f, double v) {
            seen << kFields.at(f) + QLatin1Char('=') + FormatNumber(v, QStringLiteral("######.##"));
        };
        p.setPurchaseRate(QStringLiteral("19.6"));
        p.fieldChanged(ProductPrices::PrixAchat, 100.0);
        // The order counts too: the price incl. VAT comes first, then the cost price built on it.
        QCOMPARE(seen, QStringList({QStringLiteral("PrixAchatTTC=119.6"), QStringLiteral("PrixRevient=119.6")}));
    }

    void eanFromReference_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("ean");   // "" refused
        // The twelve characters become 1 0012 0 200409, with 1 in the first place and 0 for the
        // slash. The check digit follows from 1 + 3*1 + 2 + 2 + 3*4 + 3*9 = 47, which needs 3 to
        // reach 50.
        QTest::newRow("new product") << "00012/200409" << "1001202004093";
        QTest::newRow("spaces around") << " 00042/202607 " << "1004202026072";
        // The last twelve characters count, so the leading "ABC" changes nothing.
        QTest::newRow("longer") << "ABC00012/200409" << "1001202004093";
        QTest::newRow("short") << "12/2024" << "";
        QTest::newRow("letters") << "AB-12/2024" << "";
        QTest::newRow("empty") << "" << "";
    }

    void eanFromReference()
    {
        QFETCH(QString, reference);
        QFETCH(QString, ean);
        // A refusal comes back without a value and is turned into the empty text of the table.
        QCOMPARE(EanFromReference(reference).value_or(QString()), ean);
    }

    // The next band starts one above a whole maximum; anything else counts 0.
    void nextBandMinimum()
    {
        QCOMPARE(NextBandMinimum(QStringLiteral(" 9 ")), qint64(10));
        QCOMPARE(NextBandMinimum(QStringLiteral("9.0")), qint64(10));
        // 9.5 is not whole, so it counts 0 and the band starts at 0 + 1 = 1.
        QCOMPARE(NextBandMinimum(QStringLiteral("9.5")), qint64(1));
        QCOMPARE(NextBandMinimum(QStringLiteral("abc")), qint64(1));
        // This text is a whole number, yet one so large also counts 0 and gives 1.
        QCOMPARE(NextBandMinimum(QStringLiteral("2000000000000000")), qint64(1));
    }
};

// The tested functions need no application object, so none is created.
QTEST_APPLESS_MAIN(TestProductPrices)
#include "tst_productprices.moc"
