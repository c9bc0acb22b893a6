/*
 * Checks three free functions against fixed tables: one works out the thirteenth digit of an
 * EAN-13, one accepts or refuses a whole code, and one turns a code into a string of bars. Each
 * data method fills rows that the test of the same name fetches. The second test feeds one code to
 * both the validity check and the bar builder, so the two must agree on what is valid.
 */
#include "platform/Ean13.h"

#include <QtTest>

class TestEan13 : public QObject
{
    Q_OBJECT

private slots:
    void checkDigit_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("digit");
        QTest::newRow("400638133393") << QStringLiteral("400638133393") << QStringLiteral("1");
        // Shorter input is filled with zeros on the left: 000000012345 weighs 1*3 + 2*1 + 3*3 +
        // 4*1 + 5*3 = 33, so 7 completes it to 40.
        QTest::newRow("padded 12345") << QStringLiteral("12345") << QStringLiteral("7");
        QTest::newRow("zeros") << QStringLiteral("000000000000") << QStringLiteral("0");
        QTest::newRow("100120200409") << QStringLiteral("100120200409") << QStringLiteral("3");
        // Not digits only: used as it is, a letter counts 0 (1 + 0 + 3).
        QTest::newRow("letters") << QStringLiteral("1A3") << QStringLiteral("6");
        QTest::newRow("empty") << QString() << QStringLiteral("0");
    }

    void checkDigit()
    {
        QFETCH(QString, code);
        QFETCH(QString, digit);
        QCOMPARE(Ean13CheckDigit(code), digit);
    }

    void validCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("valid");
        QTest::newRow("good") << QStringLiteral("4006381333931") << true;
        QTest::newRow("good 2") << QStringLiteral("1001202004093") << true;
        QTest::newRow("wrong digit") << QStringLiteral("4006381333932") << false;
        QTest::newRow("12 digits") << QStringLiteral("400638133393") << false;
        QTest::newRow("14 digits") << QStringLiteral("40063813339310") << false;
        // Thirteen characters long, so the length alone does not refuse it.
        QTest::newRow("letter") << QStringLiteral("40063813339A1") << false;
        QTest::newRow("empty") << QString() << false;
    }

    void validCode()
    {
        QFETCH(QString, code);
        QFETCH(bool, valid);
        QCOMPARE(IsValidEan13(code), valid);
        // Bars only for a valid code: 95 modules between the guards.
        const QString bars = Ean13Modules(code);
        QCOMPARE(bars.size(), valid ? 95 : 0);
        if (valid) {
            // Bars are written as text, one character a module.
            QVERIFY(bars.startsWith(QLatin1String("101")) && bars.endsWith(QLatin1String("101")));
            // The middle guard follows the left guard and six digits of 7 modules: 3 + 42 = 45.
            QCOMPARE(bars.mid(45, 5), QStringLiteral("01010"));
        }
    }
};

QTEST_APPLESS_MAIN(TestEan13)
#include "tst_ean13.moc"
