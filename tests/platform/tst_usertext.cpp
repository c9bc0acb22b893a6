#include "platform/AppError.h"
#include "platform/UserText.h"
#include "support/LogicTestEnv.h"

#include <QtTest>

// Texts of logic for the user: keys looked up when shown, values filled in
// once, the English table behind every key.

class TestUserText : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { UserText::setLookup(nullptr); }

    void placeholders_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("filled");
        QTest::newRow("in order") << "%1, line %2" << L({"a.tpl", "3"}) << "a.tpl, line 3";
        QTest::newRow("out of order, twice") << "%2 %1 %2" << L({"x", "y"}) << "y x y";
        QTest::newRow("a value holding a number") << "%1 / %2" << L({"%2", "b"}) << "%2 / b";
        QTest::newRow("no value for it") << "%1 %3 %0 %" << L({"a"}) << "a %3 %0 %";
        QTest::newRow("percent sign") << "100 % (%1)" << L({"x"}) << "100 % (x)";
    }

    void placeholders()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, values);
        QFETCH(QString, filled);
        QCOMPARE(FillPlaceholders(text, values), filled);
    }

    void lookedUpWhenShown()
    {
        QString language = QStringLiteral("FR");
        const QHash<QString, QHash<QString, QString>> files{
            {QStringLiteral("FR"), {{QStringLiteral("tpl0"), QStringLiteral("%1, ligne %2")},
                                    {QStringLiteral("E321"), QStringLiteral("Format de fichier incorrect")}}},
            {QStringLiteral("DE"), {{QStringLiteral("tpl0"), QStringLiteral(" ")}}}};
        UserText::setLookup([&](const QString &key) { return files.value(language).value(key); });
        const AppError e(ErrorNumbers::InvalidFileFormat,
                         ErrorText(ErrorNumbers::InvalidFileFormat) + QStringLiteral(": ")
                             + UserText::key(QStringLiteral("tpl0"), {QStringLiteral("ft1.tpl"), QStringLiteral("4")})
                             + QStringLiteral(": ") + UserText::key(QStringLiteral("tpl10"), {QStringLiteral("%1")}));
        QCOMPARE(e.boxText(), QStringLiteral("321: Format de fichier incorrect: ft1.tpl, ligne 4: unknown keyword \"%1\""));
        // Blank or missing in the file: the English text.
        language = QStringLiteral("DE");
        QCOMPARE(e.description(), QStringLiteral("Invalid file format: ft1.tpl, line 4: unknown keyword \"%1\""));
        QCOMPARE(QString::fromUtf8(e.what()), e.description());
        QCOMPARE(e.descriptionText().keys(), (L({"E321", "tpl0", "tpl10"})));
        // Without a lookup (below the language files): English.
        UserText::setLookup(nullptr);
        QCOMPARE(AppError(ErrorNumbers::ElementNotFound).description(), QStringLiteral("Element not found"));
        // A plain text stays as it is; a number without a text has none.
        QCOMPARE(AppError(42, QStringLiteral("550 No such file")).boxText(), QStringLiteral("42: 550 No such file"));
        QCOMPARE(AppError(42).boxText(), QStringLiteral("42: "));
    }

    void englishTable()
    {
        const QStringList keys = EnglishTextKeys();
        QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());
        for (const QString &key : keys)
            QVERIFY2(!EnglishText(key).trimmed().isEmpty(), qPrintable(key));
        QCOMPARE(EnglishText(QStringLiteral("nothing")), QString());
    }
};

QTEST_APPLESS_MAIN(TestUserText)
#include "tst_usertext.moc"
