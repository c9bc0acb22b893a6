#include "platform/AppError.h"
#include "platform/UserText.h"
#include "support/LogicTestEnv.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QtTest>

#include <type_traits>

// A QString never becomes a text for the user by itself: the program's own
// texts are keys, and a text from outside is marked as one.
static_assert(!std::is_convertible_v<QString, UserText>, "a QString must not turn into a UserText");
static_assert(!std::is_constructible_v<UserText, QString>, "a UserText is a key or UserText::outside()");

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
                                    {QStringLiteral("E321"), QStringLiteral("Format de fichier incorrect")},
                                    {QStringLiteral("join1"), QStringLiteral("%1 : %2")}}},
            {QStringLiteral("DE"), {{QStringLiteral("tpl0"), QStringLiteral(" ")}}}};
        UserText::setLookup([&](const QString &key) { return files.value(language).value(key); });
        const AppError e(ErrorNumbers::InvalidFileFormat,
                         Detailed(Detailed(ErrorText(ErrorNumbers::InvalidFileFormat),
                                           UserText::key(QStringLiteral("tpl0"), {QStringLiteral("ft1.tpl"), QStringLiteral("4")})),
                                  UserText::key(QStringLiteral("tpl10"), {QStringLiteral("%1")})));
        QCOMPARE(e.boxText(), QStringLiteral("321: Format de fichier incorrect : ft1.tpl, ligne 4 : unknown keyword \"%1\""));
        // Blank or missing in the file: the English text.
        language = QStringLiteral("DE");
        QCOMPARE(e.description(), QStringLiteral("Invalid file format: ft1.tpl, line 4: unknown keyword \"%1\""));
        QCOMPARE(QString::fromUtf8(e.what()), e.description());
        QCOMPARE(e.descriptionText().keys(), (L({"join1", "join1", "E321", "tpl0", "tpl10"})));
        // Without a lookup (below the language files): English.
        UserText::setLookup(nullptr);
        QCOMPARE(AppError(ErrorNumbers::ElementNotFound).description(), QStringLiteral("Element not found"));
        // A text from outside stays as it is; a number without a text has none.
        QCOMPARE(AppError(42, UserText::outside(QStringLiteral("550 No such file"))).boxText(),
                 QStringLiteral("42: 550 No such file"));
        QCOMPARE(AppError(42).boxText(), QStringLiteral("42: "));
    }

    // What comes from outside is never a text the program writes itself.
    void noLiteralPassesForOutside()
    {
        static const QRegularExpression literal(
            QStringLiteral("UserText::outside\\(\\s*(QStringLiteral|QLatin1String|QString::fromLatin1|QString::fromUtf8)\\(\\s*\""));
        QStringList found;
        for (const char *folder : {"app", "core", "mainwindow", "product", "webshop", "productlist", "ftp", "referencedata",
                                   "platform", "tools"}) {
            QDirIterator it(LogicTestEnv::sourceDir() + QLatin1Char('/') + QLatin1String(folder),
                            {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString file = it.next();
                if (literal.match(QString::fromUtf8(ReadTestFile(file))).hasMatch())
                    found << file;
            }
        }
        QVERIFY2(found.isEmpty(), qPrintable(found.join(QStringLiteral(", "))));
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
