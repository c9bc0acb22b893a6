#include "platform/IniFile.h"
#include "platform/UserText.h"
#include "support/LogicTestEnv.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QtTest>

// The shipped language files. The keys the windows read are derived from
// the windows themselves (tests/app/tst_languagekeys.cpp); here: the six
// files hold the same texts, the texts the code asks for by name are
// there, and the other languages are translations.

namespace {

using Key = QPair<QString, QString>;

const QStringList kCodes = {QStringLiteral("FR"), QStringLiteral("EN"), QStringLiteral("NL"),
                            QStringLiteral("DE"), QStringLiteral("IT"), QStringLiteral("ES")};

QVector<Key> keysOf(const IniFile &ini)
{
    QVector<Key> keys;
    for (const QString &section : ini.sections()) {
        for (const QString &key : ini.keys(section))
            keys << Key(section, key);
    }
    return keys;
}

// The text of a call's arguments, from after "(" to its ")".
QString arguments(const QString &source, int open)
{
    int depth = 0;
    bool quoted = false;
    for (int i = open; i < source.size(); ++i) {
        const QChar c = source.at(i);
        if (c == QLatin1Char('\\') && quoted) {
            ++i;
            continue;
        }
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        if (quoted)
            continue;
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')') && --depth == 0)
            return source.mid(open + 1, i - open - 1);
    }
    return QString();
}

// The texts the program's code asks for by name: LireTexte calls whose
// section and keys are written out (each literal of the key argument, so
// both sides of a choice), and the generator's texts of section CATALOG.
QVector<Key> keysReadByName()
{
    static const QRegularExpression call(QStringLiteral("(?<![\\w.>])LireTexte\\("));
    static const QRegularExpression section(QStringLiteral("^\\s*QStringLiteral\\(\"([A-Z]+)\"\\)\\s*,"));
    static const QRegularExpression literal(QStringLiteral("(?:QStringLiteral|QLatin1String)\\(\"([^\"]+)\"\\)"));
    static const QRegularExpression siteText(QStringLiteral("(?<![\\w.>])Texte\\(QStringLiteral\\(\"(\\w+)\"\\)\\)"));
    QVector<Key> keys;
    for (const QString &file : ProgramSourceFiles({QStringLiteral("*.cpp")})) {
        const QString source = QString::fromUtf8(ReadTestFile(file));
        for (auto m = call.globalMatch(source); m.hasNext();) {
            const QRegularExpressionMatch c = m.next();
            const QString args = arguments(source, c.capturedEnd() - 1);
            const QRegularExpressionMatch s = section.match(args);
            if (!s.hasMatch())
                continue;
            for (auto k = literal.globalMatch(args.mid(s.capturedEnd())); k.hasNext();)
                keys << Key(s.captured(1), k.next().captured(1));
        }
        for (auto m = siteText.globalMatch(source); m.hasNext();)
            keys << Key(QStringLiteral("CATALOG"), m.next().captured(1));
    }
    return keys;
}

}

class TestLangueFiles : public QObject
{
    Q_OBJECT

private slots:
    // The scan finds what the code asks for (a broken scan would check
    // nothing).
    void keysReadByNameAreFound()
    {
        const QVector<Key> keys = keysReadByName();
        for (const Key &k : {Key(QStringLiteral("MESSAGES"), QStringLiteral("120")),
                             Key(QStringLiteral("MESSAGES"), QStringLiteral("121")),
                             Key(QStringLiteral("GLISTE"), QStringLiteral("t1")),
                             Key(QStringLiteral("GLISTE"), QStringLiteral("t2")),
                             Key(QStringLiteral("PLOVENA"), QStringLiteral("7")),
                             Key(QStringLiteral("CATALOG"), QStringLiteral("60"))})
            QVERIFY2(keys.contains(k), qPrintable(k.first + QLatin1Char(' ') + k.second));
    }

    void everyFileHoldsEveryText_data()
    {
        QTest::addColumn<QString>("code");
        for (const QString &c : kCodes)
            QTest::newRow(qPrintable(c)) << c;
    }

    // Every file is UTF-8 and holds, with a text that is not blank, each
    // key of the French file (the program's first language) and each key
    // the code asks for by name; no key is there twice.
    void everyFileHoldsEveryText()
    {
        QFETCH(QString, code);
        LogicTestEnv env;
        const QString path = env.file(code + QStringLiteral(".qla"));
        QVERIFY2(QFile::exists(path), qPrintable(path));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = utf8(f.readAll());
        QVERIFY2(!utf8.hasError(), "not UTF-8");

        const IniFile ini(path);
        const QVector<Key> french = keysOf(IniFile(env.file(QStringLiteral("FR.qla"))));
        QVERIFY(french.size() > 400);
        QStringList missing;
        for (const Key &k : french + keysReadByName()) {
            if (ini.read(k.first, k.second).trimmed().isEmpty())
                missing << k.first + QLatin1Char('/') + k.second;
        }
        missing.removeDuplicates();
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("no text for: ") + missing.join(QStringLiteral(", "))));
        QCOMPARE(keysOf(ini).size(), french.size());

        for (const QString &section : ini.sections()) {
            const QStringList keys = ini.keys(section);
            QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());
        }
    }

    // The texts of logic (error descriptions) have a text in every file
    // with the values the English one takes, and are translations.
    void errorTextsInEveryLanguage()
    {
        LogicTestEnv env;
        static const QRegularExpression placeholder(QStringLiteral("%[1-9]"));
        const auto numbers = [](const QString &text) {
            QStringList found;
            for (auto it = placeholder.globalMatch(text); it.hasNext();)
                found << it.next().captured();
            found.sort();
            found.removeDuplicates();
            return found;
        };
        const QStringList keys = EnglishTextKeys();
        QVERIFY(keys.size() > 100);
        for (const QString &code : kCodes) {
            const IniFile ini(env.file(code + QStringLiteral(".qla")));
            int english = 0;
            for (const QString &key : keys) {
                const QString text = ini.read(QStringLiteral("MESSAGES"), key);
                QVERIFY2(!text.trimmed().isEmpty(), qPrintable(code + QLatin1Char(' ') + key));
                QVERIFY2(numbers(text) == numbers(EnglishText(key)), qPrintable(code + QLatin1Char(' ') + key + QLatin1Char(' ') + text));
                english += text == EnglishText(key) ? 1 : 0;
            }
            if (code == QLatin1String("EN"))
                QCOMPARE(english, keys.size());
            else
                QVERIFY2(english * 10 < keys.size(), qPrintable(QStringLiteral("%1: %2 texts in English").arg(code).arg(english)));
        }
    }

    // The unit number stored with a product is its position in this list,
    // so every language lists the same units under "0" to "n-1".
    void unitsMatchAcrossLanguages()
    {
        LogicTestEnv env;
        const IniFile fr(env.file(QStringLiteral("FR.qla")));
        const int n = fr.count(QStringLiteral("LUNITE"));
        QVERIFY(n >= 5);
        QStringList expected;
        for (int i = 0; i < n; ++i)
            expected << QString::number(i);
        for (const QString &code : kCodes) {
            const IniFile ini(env.file(code + QStringLiteral(".qla")));
            QCOMPARE(ini.keys(QStringLiteral("LUNITE")), expected);
            for (const QString &k : expected)
                QVERIFY(!ini.read(QStringLiteral("LUNITE"), k).trimmed().isEmpty());
        }
    }

    // The other languages are translations, not copies of the French.
    void translationsAreNotCopies()
    {
        LogicTestEnv env;
        const IniFile fr(env.file(QStringLiteral("FR.qla")));
        const QVector<Key> keys = keysOf(fr);
        for (const QString &code : kCodes.mid(1)) {
            const IniFile ini(env.file(code + QStringLiteral(".qla")));
            int same = 0;
            for (const Key &k : keys)
                same += ini.read(k.first, k.second) == fr.read(k.first, k.second) ? 1 : 0;
            QVERIFY2(same * 4 < keys.size(), qPrintable(QStringLiteral("%1: %2 texts as in French").arg(code).arg(same)));
        }
    }
};

QTEST_GUILESS_MAIN(TestLangueFiles)
#include "tst_languefiles.moc"
