/*
 * Checks how an INI text file is parsed and rewritten, down to the exact bytes left on disk. Tests
 * that need existing content put it there with WriteTestFile, act through IniFile, and compare
 * either the values it returns or the raw bytes from ReadTestFile. Each test works in its own
 * QTemporaryDir, so the tests share no files or state and can run in any order.
 */
#include "platform/IniFile.h"
#include "support/LogicTestEnv.h"

#include <QTemporaryDir>
#include <QtTest>

// Qt Test runs the private slots as tests; a slot ending in _data fills the table for the slot of
// the same name, which then runs once per row.
class TestIniFile : public QObject
{
    Q_OBJECT

private slots:
    void reading_data()
    {
        // Column names and types must match the QFETCH lines in reading(), or the fetch fails at
        // run time.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");

        // The sample holds an entry before any header, a comment that contains '=', and two
        // sections that differ only in case and both have a key 0.
        const QByteArray file = "; comment\n"
                                "stray=before any section\n"
                                "[MAIN]\n"
                                "0=Gestion\n"
                                "eq=a=b=c\n"
                                "blank=\n"
                                "spaces=  two  \n"
                                "accents=Télécharger l'élément « ça »\n"
                                "# not=an entry\n"
                                "[main]\n"
                                "0=lower case section\n";
        QTest::newRow("plain") << file << "MAIN" << "0" << "Gestion";
        // Only the first '=' separates key from value: "eq=a=b=c" gives key "eq" and value
        // "a=b=c".
        QTest::newRow("value keeps '='") << file << "MAIN" << "eq" << "a=b=c";
        QTest::newRow("empty value") << file << "MAIN" << "blank" << "";
        QTest::newRow("untrimmed value") << file << "MAIN" << "spaces" << "  two  ";
        QTest::newRow("non-ASCII") << file << "MAIN" << "accents"
                                   << QStringLiteral("Télécharger l'élément « ça »");
        // The line would split into key "# not" and value "an entry" if the leading '#' did not
        // make it a comment.
        QTest::newRow("comment is no entry") << file << "MAIN" << "# not" << "";
        QTest::newRow("before any section") << file << "" << "stray" << "";
        QTest::newRow("section case counts") << file << "main" << "0" << "lower case section";
        // A missing key compares equal to the "empty value" row, so this result alone does not
        // tell an absent entry from a blank one.
        QTest::newRow("missing key") << file << "MAIN" << "nokey" << "";
        QTest::newRow("missing section") << file << "LOGIN" << "0" << "";
        QTest::newRow("CRLF") << QByteArray("[A]\r\nk=v\r\n") << "A" << "k" << "v";
        // The three BOM bytes stand before '[', so the header is found only if they are skipped.
        // The last line also has no newline and must still count.
        QTest::newRow("BOM") << QByteArray("\xEF\xBB\xBF[A]\nk=v") << "A" << "k" << "v";
        // Blanks around the key are dropped, while the "untrimmed value" row shows that blanks in
        // a value are kept.
        QTest::newRow("blanks around key") << QByteArray("[A]\n k =v\n") << "A" << "k" << "v";
    }

    void reading()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("FR.qla"));
        WriteTestFile(path, content);
        QCOMPARE(IniFile(path).read(section, key), expected);
    }

    void orderAndCount()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("FR.qla"));
        // The keys are out of numeric order and a blank line splits them, so sorting, or ending
        // the section at the blank line, would show up below.
        WriteTestFile(path, "[LUNITE]\n2=kg\n0=pièce\n\n1=m\n[X]\na=1\n");
        IniFile ini(path);
        QCOMPARE(ini.count(QStringLiteral("LUNITE")), 3);
        QCOMPARE(ini.keys(QStringLiteral("LUNITE")), QStringList({QStringLiteral("2"), QStringLiteral("0"),
                                                                  QStringLiteral("1")}));
        QString k, v;
        // Positions count from 1 in file order: entry 2 is "0=pièce", while 0 and 4 lie outside
        // the three entries and return false.
        QVERIFY(ini.entry(QStringLiteral("LUNITE"), 2, &k, &v));
        QCOMPARE(k, QStringLiteral("0"));
        QCOMPARE(v, QStringLiteral("pièce"));
        QVERIFY(!ini.entry(QStringLiteral("LUNITE"), 4, &k, &v));
        QVERIFY(!ini.entry(QStringLiteral("LUNITE"), 0, &k, &v));
        QCOMPARE(ini.sections(), QStringList({QStringLiteral("LUNITE"), QStringLiteral("X")}));
        QCOMPARE(ini.count(QStringLiteral("NONE")), 0);
    }

    void missingFile()
    {
        QTemporaryDir dir;
        IniFile ini(dir.filePath(QStringLiteral("none.qla")));
        QCOMPARE(ini.read(QStringLiteral("A"), QStringLiteral("0")), QString());
        QCOMPARE(ini.count(QStringLiteral("A")), 0);
        QVERIFY(ini.sections().isEmpty());
        // Writing creates it.
        QVERIFY(ini.write(QStringLiteral("A"), QStringLiteral("0"), QStringLiteral("x")));
        // The first section of a new file gets no blank line before its header, unlike a section
        // added after existing text.
        QCOMPARE(ReadTestFile(ini.path()), QByteArray("[A]\n0=x\n"));
    }

    void writing_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("after");

        // The blank line before [B] shows where an appended entry lands: after the last entry of
        // [A], not after the gap.
        const QByteArray base = "; keep me\n[A]\nk1=one\nk2=two\n\n[B]\nx=1\n";
        QTest::newRow("in place") << base << "A" << "k1" << "uno"
                                  << QByteArray("; keep me\n[A]\nk1=uno\nk2=two\n\n[B]\nx=1\n");
        QTest::newRow("append to section") << base << "A" << "k3" << "three"
                                           << QByteArray("; keep me\n[A]\nk1=one\nk2=two\nk3=three\n\n[B]\nx=1\n");
        QTest::newRow("append to last section") << base << "B" << "y" << "2"
                                                << QByteArray("; keep me\n[A]\nk1=one\nk2=two\n\n[B]\nx=1\ny=2\n");
        // A blank line is put before the new header to set it apart from [B].
        QTest::newRow("new section at end") << base << "C" << "0" << "c"
                                            << QByteArray("; keep me\n[A]\nk1=one\nk2=two\n\n[B]\nx=1\n\n[C]\n0=c\n");
        // With no entry in [A] to follow, the new one goes directly under the header; placed any
        // later it would belong to [B].
        QTest::newRow("empty section gets entry after header") << QByteArray("[A]\n[B]\nx=1\n") << "A" << "k" << "v"
                                                               << QByteArray("[A]\nk=v\n[B]\nx=1\n");
        QTest::newRow("value with '=' and accents") << base << "B" << "x" << QStringLiteral("a=b é")
                                                    << QByteArray("; keep me\n[A]\nk1=one\nk2=two\n\n[B]\nx=a=b \xC3\xA9\n");
        QTest::newRow("empty value") << base << "A" << "k2" << ""
                                     << QByteArray("; keep me\n[A]\nk1=one\nk2=\n\n[B]\nx=1\n");
        // A raw newline would split the value, leaving "b" as a line of its own.
        QTest::newRow("line break becomes space") << base << "B" << "x" << "a\nb"
                                                  << QByteArray("; keep me\n[A]\nk1=one\nk2=two\n\n[B]\nx=a b\n");
        // The added line takes the file's CR LF ending.
        QTest::newRow("CRLF kept") << QByteArray("[A]\r\nk=v\r\n") << "A" << "n" << "w"
                                   << QByteArray("[A]\r\nk=v\r\nn=w\r\n");
        QTest::newRow("BOM kept") << QByteArray("\xEF\xBB\xBF[A]\nk=v\n") << "A" << "k" << "w"
                                  << QByteArray("\xEF\xBB\xBF[A]\nk=w\n");
        // Replacing the last line adds no newline that was not there before.
        QTest::newRow("no final newline") << QByteArray("[A]\nk=v") << "A" << "k" << "w"
                                          << QByteArray("[A]\nk=w");
    }

    void writing()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, after);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("FR.qla"));
        WriteTestFile(path, before);
        IniFile ini(path);
        QVERIFY(ini.write(section, key, value));
        // Comparing the whole file also catches changes to comments, blank lines and entries that
        // were not written.
        QCOMPARE(ReadTestFile(path), after);
        // And a fresh reader sees it.
        QCOMPARE(IniFile(path).read(section, key), QString(value).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    }

    // Several entries in one write land exactly where one write each puts
    // them; one unusable entry refuses the whole batch.
    void writingSeveral()
    {
        QTemporaryDir dir;
        const QByteArray before = "; keep me\r\n[A]\r\nk1=one\r\n\r\n[B]\r\nx=1\r\n[A]\r\nk2=two\r\n";
        // The batch mixes hard cases: k3 is added and then overwritten, C is created by one entry
        // and extended by a later one, and [A] occurs twice in the file.
        const QVector<IniEntry> entries = {
            {QStringLiteral("A"), QStringLiteral("k3"), QStringLiteral("three")},
            {QStringLiteral("C"), QStringLiteral("0"), QStringLiteral("c")},
            {QStringLiteral("B"), QStringLiteral("y"), QStringLiteral("2")},
            {QStringLiteral("A"), QStringLiteral("k1"), QStringLiteral("uno")},
            {QStringLiteral("C"), QStringLiteral("1"), QStringLiteral("c1")},
            {QStringLiteral("A"), QStringLiteral("k3"), QStringLiteral("tres")},
            {QStringLiteral("D"), QStringLiteral("0"), QStringLiteral("d")},
        };
        const QString oneByOne = dir.filePath(QStringLiteral("one.qla"));
        const QString batch = dir.filePath(QStringLiteral("batch.qla"));
        WriteTestFile(oneByOne, before);
        WriteTestFile(batch, before);
        // A new IniFile for each entry makes every write start from what the previous one left on
        // disk.
        for (const IniEntry &e : entries)
            QVERIFY(IniFile(oneByOne).write(e.section, e.key, e.value));
        QVERIFY(IniFile(batch).writeAll(entries));
        QCOMPARE(ReadTestFile(batch), ReadTestFile(oneByOne));
        QCOMPARE(IniFile(batch).read(QStringLiteral("A"), QStringLiteral("k3")), QStringLiteral("tres"));

        const QByteArray written = ReadTestFile(batch);
        // The first entry is usable and only the second is not, so a batch that wrote entries as
        // it went would leave k9 behind.
        QVERIFY(!IniFile(batch).writeAll({{QStringLiteral("A"), QStringLiteral("k9"), QStringLiteral("x")},
                                          {QStringLiteral("A"), QStringLiteral("a=b"), QStringLiteral("x")}}));
        QCOMPARE(ReadTestFile(batch), written);
    }

    void unusableKeysAreRefused_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::newRow("empty key") << "A" << "";
        // Written out, this would be "a=b=x", which reads back as key "a" with value "b=x".
        QTest::newRow("key with =") << "A" << "a=b";
        QTest::newRow("key with newline") << "A" << "a\nb";
        QTest::newRow("section key") << "A" << "[B]";
        QTest::newRow("comment key") << "A" << ";x";
        // An entry outside any section cannot be read back, as the "before any section" row in
        // reading_data() shows.
        QTest::newRow("empty section") << "" << "k";
        QTest::newRow("section with ]") << "A]" << "k";
    }

    void unusableKeysAreRefused()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("FR.qla"));
        WriteTestFile(path, "[A]\nk=v\n");
        QVERIFY(!IniFile(path).write(section, key, QStringLiteral("x")));
        // A refusal must leave the file untouched as well as return false.
        QCOMPARE(ReadTestFile(path), QByteArray("[A]\nk=v\n"));
    }

    // A file in another encoding is not rewritten: its other entries would
    // come back spoiled.
    void fileNotInUtf8IsLeftAsItWas()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("FR.qla"));
        // In Latin-1 the byte E9 is "é", but a newline after it makes the sequence invalid UTF-8.
        const QByteArray latin1 = "[A]\nk=caf\xE9\n[B]\nx=1\n";
        WriteTestFile(path, latin1);
        // The entry to change is plain ASCII in another section, yet the write is refused because
        // of the bad byte under [A].
        QVERIFY(!IniFile(path).write(QStringLiteral("B"), QStringLiteral("x"), QStringLiteral("2")));
        QCOMPARE(ReadTestFile(path), latin1);
        // Reading still works for such a file, and the old value shows the refused write had no
        // effect.
        QCOMPARE(IniFile(path).read(QStringLiteral("B"), QStringLiteral("x")), QStringLiteral("1"));
    }

    void failedWriteLeavesFile()
    {
        QTemporaryDir dir;
        // The parent folder does not exist. A missing file is created on write, as missingFile()
        // shows, but here the write must report failure.
        IniFile ini(dir.filePath(QStringLiteral("nofolder/FR.qla")));
        QVERIFY(!ini.write(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("v")));
    }
};

QTEST_APPLESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
