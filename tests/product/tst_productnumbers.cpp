/*
 * Checks how the product counter kept in PARAM moves on when a number is taken, and how a number
 * and a date make a product reference. The data function lists counter values with an optional
 * stored product; the test writes both to a new catalogue, takes a number and compares the result,
 * the stored counter and the error. A number taken must be stored as the new counter, while a
 * refusal must leave the counter as it was.
 */
#include "core/Globales.h"
#include "platform/AppError.h"
#include "platform/Recordset.h"
#include "product/ProductNumbers.h"
#include "support/LogicTestEnv.h"

#include <QtTest>

class TestProductNumbers : public QObject
{
    Q_OBJECT

private slots:
    void takeNumber_data()
    {
        QTest::addColumn<QString>("counter");   // SQL value of Ref_Produit; "none" = no PARAM row
        QTest::addColumn<int>("heldBy");        // a product already numbered so (0: none)
        QTest::addColumn<int>("expected");      // 0: refused
        QTest::addColumn<int>("error");
        QTest::newRow("null") << QStringLiteral("NULL") << 0 << 1 << 0;
        QTest::newRow("41") << QStringLiteral("41") << 0 << 42 << 0;
        // -1 + 1 gives 0, which is not handed out, so the number is 1.
        QTest::newRow("-1 gives 0, then 1") << QStringLiteral("-1") << 0 << 1 << 0;
        QTest::newRow("32766") << QStringLiteral("32766") << 0 << 32767 << 0;
        // 32767 + 1 would pass the highest product number.
        QTest::newRow("32767") << QStringLiteral("32767") << 0 << 0 << int(ErrorNumbers::Overflow);
        QTest::newRow("-5") << QStringLiteral("-5") << 0 << 0 << int(ErrorNumbers::Overflow);
        QTest::newRow("text") << QStringLiteral("'abc'") << 0 << 0 << int(ErrorNumbers::TypeMismatch);
        QTest::newRow("fraction") << QStringLiteral("'12.5'") << 0 << 0 << int(ErrorNumbers::TypeMismatch);
        // Behind the stored products: the number after the highest of them.
        QTest::newRow("held") << QStringLiteral("4") << 5 << 6 << 0;
        // With the counter at 4 and product 9 stored the answer is 10; the free number 5 is not
        // used.
        QTest::newRow("behind, a gap next") << QStringLiteral("4") << 9 << 10 << 0;
        QTest::newRow("null, products stored") << QStringLiteral("NULL") << 300 << 301 << 0;
        QTest::newRow("0, products stored") << QStringLiteral("0") << 12 << 13 << 0;
        // The higher of the two counts: 20 is ahead of product 9, so the next number is 21.
        QTest::newRow("ahead of them") << QStringLiteral("20") << 9 << 21 << 0;
        QTest::newRow("behind the last number") << QStringLiteral("3") << 32767 << 0 << int(ErrorNumbers::Overflow);
        QTest::newRow("behind 32766") << QStringLiteral("3") << 32766 << 32767 << 0;
        QTest::newRow("no row") << QStringLiteral("none") << 0 << 0 << int(ErrorNumbers::NoCurrentRecord);
    }

    void takeNumber()
    {
        QFETCH(QString, counter);
        QFETCH(int, heldBy);
        QFETCH(int, expected);
        QFETCH(int, error);
        LogicTestEnv env;
        DbConnectionPtr cnx = env.openCatalogue();
        // The counter text is pasted into the statement as SQL, which is why the rows above carry
        // their own quotes for text and write NULL bare.
        if (counter == QLatin1String("none"))
            ExecuterSql(cnx, QStringLiteral("DELETE FROM PARAM"));
        else
            ExecuterSql(cnx, QStringLiteral("UPDATE PARAM SET Ref_Produit = ") + counter);
        if (heldBy)
            ExecuterSql(cnx, QStringLiteral("INSERT INTO T_PRODUIT (idProduit, sRef) VALUES (?, 'x')"), {heldBy});
        // quote() keeps NULL, numbers and text apart, so the comparison before and after a refusal
        // also notices a change of type.
        auto stored = [&] {
            Recordset rs(cnx, QStringLiteral("SELECT quote(Ref_Produit) FROM PARAM"));
            return rs.eof() ? QStringLiteral("none") : rs.text(0);
        };
        const QString before = stored();
        if (expected) {
            QCOMPARE(TakeProductNumber(cnx), expected);
            QCOMPARE(stored(), QString::number(expected));
            // Two takings spend two numbers.
            if (expected < MAX_PRODUCT_NUMBER)
                QCOMPARE(TakeProductNumber(cnx), expected + 1);
        } else {
            try {
                TakeProductNumber(cnx);
                // QFAIL returns from the test instead of throwing, so the handler below does not
                // swallow it.
                QFAIL("a number was taken");
            } catch (const AppError &e) {
                QCOMPARE(int(e.number()), error);
            }
            QCOMPARE(stored(), before);
        }
        // Holds after a success and after a refusal alike: no transaction may stay open on the
        // connection.
        QVERIFY(!cnx->inTransaction());
    }

    void reference()
    {
        // The number is padded to five digits and followed by year and month; the day, here 30,
        // does not appear.
        QCOMPARE(NewProductReference(12, QDate(2009, 4, 30)), QStringLiteral("00012/200904"));
        QCOMPARE(NewProductReference(32767, QDate(2026, 7, 1)), QStringLiteral("32767/202607"));
    }
};

// Nothing here needs a window, so a core application without the GUI is enough.
QTEST_GUILESS_MAIN(TestProductNumbers)
#include "tst_productnumbers.moc"
