#include "platform/NumberField.h"
#include "platform/NumberFormat.h"

#include <QLocale>
#include <QSignalSpy>
#include <QtTest>

class TestNumberField : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A locale with "," as decimal separator must change nothing.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }

    void format_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("shown");
        QTest::newRow("two decimals") << 12.5 << "######.##" << "12.5";
        QTest::newRow("whole") << 12.0 << "######.##" << "12";
        QTest::newRow("rounded") << 0.456 << "######.##" << "0.46";
        QTest::newRow("rounded up") << 19.999 << "######.##" << "20";
        QTest::newRow("guarantee") << 24.4 << "###" << "24";
        QTest::newRow("minimum stock") << 3.0 << "######" << "3";
        QTest::newRow("tax") << 5.5 << "###.##" << "5.5";
        QTest::newRow("forced decimals") << 3.0 << "0.00" << "3.00";
        QTest::newRow("negative") << -1.25 << "######.##" << "-1.25";
        QTest::newRow("no minus zero") << -0.001 << "######.##" << "0";
        QTest::newRow("zero") << 0.0 << "######.##" << "0";
        QTest::newRow("large") << 123456.78 << "######.##" << "123456.78";
        QTest::newRow("wider than the format") << 1500000.0 << "######.##" << "1500000";
        QTest::newRow("half up on 15 digits") << 2.5 + 7 * 2.5 / 100 << "######.##" << "2.68";
        QTest::newRow("half away from zero") << -0.125 << "######.##" << "-0.13";
        QTest::newRow("half to whole") << 2.5 << "###" << "3";
        QTest::newRow("carry") << 99.995 << "######.##" << "100";
        QTest::newRow("small") << 0.004 << "######.##" << "0";
        QTest::newRow("small half") << 0.005 << "######.##" << "0.01";
    }

    void format()
    {
        QFETCH(double, value);
        QFETCH(QString, pattern);
        QFETCH(QString, shown);
        QCOMPARE(FormatNumber(value, pattern), shown);
    }

    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        QTest::newRow("plain") << "12.50" << true << 12.5;
        QTest::newRow("blanks") << " 7 " << true << 7.0;
        QTest::newRow("leading point") << ".5" << true << 0.5;
        QTest::newRow("trailing point") << "3." << true << 3.0;
        QTest::newRow("negative") << "-2" << true << -2.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("comma") << "12,5" << false << 0.0;
        QTest::newRow("exponent") << "1e3" << false << 0.0;
        QTest::newRow("letters") << "abc" << false << 0.0;
        QTest::newRow("minus alone") << "-" << false << 0.0;
    }

    void parse()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, value);
        double v = 0;
        QCOMPARE(ParseNumberText(text, &v), ok);
        if (ok)
            QCOMPARE(v, value);
    }

    void parseWholeNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("value");
        QTest::newRow("whole") << " 7 " << true << qint64(7);
        QTest::newRow("point zero") << "-3.0" << true << qint64(-3);
        QTest::newRow("largest") << "1000000000000000" << true << qint64(1000000000000000);
        QTest::newRow("too large") << "1000000000000001" << false << qint64(0);
        QTest::newRow("fraction") << "2.5" << false << qint64(0);
        QTest::newRow("no number") << "1e3" << false << qint64(0);
    }

    void parseWholeNumber()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(qint64, value);
        qint64 v = 0;
        QCOMPARE(ParseWholeNumberText(text, &v), ok);
        if (ok)
            QCOMPARE(v, value);
    }

    void valueAndSignal()
    {
        NumberField f;
        QSignalSpy changed(&f, &NumberField::ValueChanged);
        QVERIFY(f.ValueIsNull());
        QCOMPARE(f.Value(), 0.0);
        f.SetValue(12.345);
        QCOMPARE(f.Text(), QStringLiteral("12.35"));
        QCOMPARE(f.Value(), 12.35);
        QVERIFY(!f.ValueIsNull());
        QCOMPARE(changed.count(), 1);
        f.SetValue(12.35);                       // same value: no change
        QCOMPARE(changed.count(), 1);
        f.SetText(QStringLiteral("12.50"));      // a stored text
        QCOMPARE(f.Text(), QStringLiteral("12.5"));
        QCOMPARE(changed.count(), 2);
        f.SetText(QStringLiteral("rubbish"));
        QVERIFY(f.ValueIsNull());
        QCOMPARE(f.Text(), QString());
        QCOMPARE(changed.count(), 3);
        f.SetValue(0);
        QVERIFY(!f.ValueIsNull());               // zero is a value, not empty
        QCOMPARE(changed.count(), 4);
        f.SetNull();
        QVERIFY(f.ValueIsNull());
        QCOMPARE(changed.count(), 5);
    }

    // A handler that sets another field runs inside the setter.
    void handlersChain()
    {
        NumberField a, b;
        connect(&a, &NumberField::ValueChanged, &b, [&]() { b.SetValue(a.Value() * 2); });
        a.SetValue(3);
        QCOMPARE(b.Value(), 6.0);
    }

    void typing_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        QTest::newRow("comma becomes point") << "######.##" << "12,5" << "12.5";
        QTest::newRow("third decimal refused") << "######.##" << "1.234" << "1.23";
        QTest::newRow("seventh digit refused") << "######.##" << "1234567" << "123456";
        QTest::newRow("letters refused") << "######.##" << "4a2" << "42";
        QTest::newRow("no point in whole numbers") << "###" << "2.5" << "25";
    }

    void typing()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        NumberField f;
        f.SetDisplayFormat(pattern);
        QSignalSpy changed(&f, &NumberField::ValueChanged);
        QTest::keyClicks(&f, keys);
        QCOMPARE(f.Text(), shown);
        QCOMPARE(f.Value(), shown.toDouble());
        QVERIFY(changed.count() >= 1);
    }

    void tidiedWhenEditingEnds()
    {
        NumberField f;
        QTest::keyClicks(&f, QStringLiteral("7."));
        QCOMPARE(f.Text(), QStringLiteral("7."));
        emit f.editingFinished();
        QCOMPARE(f.Text(), QStringLiteral("7"));
        f.clear();
        QTest::keyClicks(&f, QStringLiteral("-"));
        QVERIFY(f.ValueIsNull());
        emit f.editingFinished();
        QCOMPARE(f.Text(), QString());
    }
};

QTEST_MAIN(TestNumberField)
#include "tst_numberfield.moc"
