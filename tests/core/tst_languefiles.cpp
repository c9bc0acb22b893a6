#include "platform/IniFile.h"
#include "platform/UserText.h"
#include "support/LogicTestEnv.h"

#include <QFile>
#include <QStringDecoder>
#include <QtTest>

// The shipped language files against the list of keys the program reads
// (tests/core/language_keys.txt).

namespace {

using Key = QPair<QString, QString>;

QVector<Key> programKeys()
{
    QVector<Key> keys;
    QFile f(LogicTestEnv::sourceDir() + QStringLiteral("/tests/core/language_keys.txt"));
    if (!f.open(QIODevice::ReadOnly))
        return keys;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        keys << Key(parts.value(0), parts.size() == 2 ? parts.at(1) : QString());
    }
    return keys;
}

const QStringList kCodes = {QStringLiteral("FR"), QStringLiteral("EN"), QStringLiteral("NL"),
                            QStringLiteral("DE"), QStringLiteral("IT"), QStringLiteral("ES")};

}

class TestLangueFiles : public QObject
{
    Q_OBJECT

private slots:
    void keyListIsWellFormed()
    {
        const QVector<Key> keys = programKeys();
        QVERIFY(keys.size() > 50);
        for (const Key &k : keys)
            QVERIFY2(!k.first.isEmpty() && !k.second.isEmpty(), qPrintable(k.first + QLatin1Char(' ') + k.second));
    }

    void everyKeyHasAText_data()
    {
        QTest::addColumn<QString>("code");
        for (const QString &c : kCodes)
            QTest::newRow(qPrintable(c)) << c;
    }

    void everyKeyHasAText()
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
        QStringList missing;
        for (const Key &k : programKeys()) {
            if (ini.read(k.first, k.second).trimmed().isEmpty())
                missing << k.first + QLatin1Char('/') + k.second;
        }
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("no text for: ") + missing.join(QStringLiteral(", "))));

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
        const QVector<Key> keys = programKeys();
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
