/*
 * Drives the registry wrapper and the settings object layered on it against a store kept in a
 * file. Values enter through SaveValue or WriteEntry, are checked as raw type and bytes by
 * stored(), and come back through LoadValue or ReadEntry; other tests plant raw bytes with
 * setValue and look at the reading side alone. Tests that touch the store build a LogicTestEnv
 * first, because it supplies the settings folder the store file lives in. Watch the return values:
 * SaveValue gives true on failure, while DeleteKey and DeleteValue give true on success.
 */
#include "core/clsRegistry.h"
#include "core/clsSetSettings.h"
#include "platform/AppError.h"
#include "platform/RegistryStore.h"
#include "platform/SettingsStore.h"
#include "support/LogicTestEnv.h"

#include <QFile>
#include <QtTest>

using namespace Registry;

namespace {

// Has no leading or trailing backslash, so tests can add one at either end, and mixes upper and
// lower case, so toUpper() and toLower() give a really different spelling.
const QString kBase = QStringLiteral("Software\\Talvorine\\Test");

// Takes ints so that values such as 0xFF can be listed without a narrowing error; each one is cut
// to a single byte. Zero bytes are kept, since they are appended one at a time and not read as a C
// string.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

// Type and bytes of a stored value.
QPair<quint32, QByteArray> stored(RootKey root, const QString &path, const QString &name)
{
    quint32 type = 0;
    QByteArray data;
    // On failure the type is 0xFFFFFFFF, which no table here expects, so a missing value fails on
    // the type comparison and is not mistaken for one with zero bytes.
    if (queryValue(root, path, name, &type, &data) != Success)
        return {0xFFFFFFFFu, QByteArray()};
    return {type, data};
}

}

// Qt Test runs the private slots; a slot ending in _data fills the table for the slot of the same
// name, which then runs once per row.
class TestRegistry : public QObject
{
    Q_OBJECT

private slots:
    // ------------------------------------------------------------ clsRegistry

    void saveValue_data()
    {
        // "dword" is passed as the last argument of SaveValue and selects REG_DWORD or REG_BINARY
        // for numbers. "loaded" is a column of its own because the type read back may differ from
        // the one saved: true returns as -1, and a binary number returns as bytes.
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("dword");
        QTest::addColumn<quint32>("type");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QVariant>("loaded");
        // A length of 4 takes in the literal's own terminator, so the expected bytes are 61 62 63
        // 00.
        QTest::newRow("three characters") << QVariant(QStringLiteral("abc")) << true << quint32(REG_SZ)
                                          << QByteArray("abc", 4) << QVariant(QStringLiteral("abc"));
        // An empty text is stored as a lone terminator, which lets it load as an empty text and
        // not as the default.
        QTest::newRow("empty text") << QVariant(QString()) << true << quint32(REG_SZ) << QByteArray("", 1)
                                    << QVariant(QString());
        // Text is stored as UTF-8: two bytes for the first character, three for the second and one
        // terminator make 6.
        QTest::newRow("accented text keeps every byte")
            << QVariant(QStringLiteral("é€")) << true << quint32(REG_SZ)
            << QByteArray("\xC3\xA9\xE2\x82\xAC", 6) << QVariant(QStringLiteral("é€"));
        // 1234 is 0x04D2, stored low byte first as D2 04 00 00.
        QTest::newRow("1234 as DWORD") << QVariant(1234) << true << quint32(REG_DWORD) << bytes({0xD2, 0x04, 0, 0})
                                       << QVariant(1234);
        QTest::newRow("-1 as DWORD") << QVariant(-1) << true << quint32(REG_DWORD)
                                     << bytes({0xFF, 0xFF, 0xFF, 0xFF}) << QVariant(-1);
        // 2.5 lies halfway between 2 and 3 and goes to the even neighbour; rounding halves up
        // would store 3.
        QTest::newRow("2.5 rounds to even") << QVariant(2.5) << true << quint32(REG_DWORD) << bytes({2, 0, 0, 0})
                                            << QVariant(2);
        // True is stored as -1, hence four FF bytes, and nothing in the store marks it as a
        // boolean, so it loads as an int.
        QTest::newRow("true") << QVariant(true) << true << quint32(REG_DWORD) << bytes({0xFF, 0xFF, 0xFF, 0xFF})
                              << QVariant(-1);
        // In the binary rows the length follows the number of decimal digits, up to four bytes: 7
        // takes one byte, 255 takes three and 1234 takes four.
        QTest::newRow("7 as binary") << QVariant(7) << false << quint32(REG_BINARY) << bytes({7})
                                     << QVariant(bytes({7}));
        QTest::newRow("255 as binary") << QVariant(255) << false << quint32(REG_BINARY) << bytes({0xFF, 0, 0})
                                       << QVariant(bytes({0xFF, 0, 0}));
        QTest::newRow("1234 as binary") << QVariant(1234) << false << quint32(REG_BINARY)
                                        << bytes({0xD2, 0x04, 0, 0}) << QVariant(bytes({0xD2, 0x04, 0, 0}));
        // 12345 is 0x3039. Its five digits would ask for five bytes, but the data stops at four:
        // 39 30 00 00.
        QTest::newRow("12345 as binary: 4 bytes at most")
            << QVariant(12345) << false << quint32(REG_BINARY) << bytes({0x39, 0x30, 0, 0})
            << QVariant(bytes({0x39, 0x30, 0, 0}));
        // -1000 is FFFFFC18 in 32-bit two's complement, so low byte first it reads 18 FC FF FF.
        QTest::newRow("-1000 as binary: 4 bytes at most")
            << QVariant(-1000) << false << quint32(REG_BINARY) << bytes({0x18, 0xFC, 0xFF, 0xFF})
            << QVariant(bytes({0x18, 0xFC, 0xFF, 0xFF}));
    }

    void saveValue()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, dword);
        QFETCH(quint32, type);
        QFETCH(QByteArray, data);
        QFETCH(QVariant, loaded);
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        clsRegistry r;
        // False means the value was written.
        QCOMPARE(r.SaveValue(kBase, QStringLiteral("v"), value, HKEY_CURRENT_USER, dword), false);
        const auto s = stored(HKEY_CURRENT_USER, kBase, QStringLiteral("v"));
        QCOMPARE(s.first, type);
        QCOMPARE(s.second, data);
        // The default is a text found in no row, so a value that was not found or could not be
        // read shows up as a mismatch.
        const QVariant back = r.LoadValue(kBase, QStringLiteral("v"), QStringLiteral("default"));
        // QVariant can treat numbers of different types as equal, so the type is compared
        // separately before the value.
        QCOMPARE(back.metaType(), loaded.metaType());
        QCOMPARE(back, loaded);
        // On disk, in the test's own settings folder.
        QVERIFY(storeFile().startsWith(env.settingsDir()));
        QVERIFY(QFile::exists(storeFile()));
    }

    void saveValueCreatesTheKeyOnce()
    {
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        clsRegistry r;
        QVERIFY(!r.KeyExists(kBase));
        // The leading backslash must not produce a different key: the next check looks for the
        // same path without it.
        QCOMPARE(r.SaveValue(QLatin1Char('\\') + kBase, QStringLiteral("a"), QStringLiteral("1")), false);
        QVERIFY(r.KeyExists(kBase));
        QCOMPARE(r.SaveValue(kBase, QStringLiteral("b"), 2), false);
        QCOMPARE(r.LoadValue(kBase, QStringLiteral("a")), QVariant(QStringLiteral("1")));
        // Both the key path and the value name are matched without regard to case: "B" finds the
        // value saved as "b".
        QCOMPARE(r.LoadValue(kBase.toUpper(), QStringLiteral("B")), QVariant(2));
        QStringList names;
        // The count is the return value, and the names arrive through the first argument.
        QCOMPARE(r.EnumValues(names, kBase), 2);
        QCOMPARE(names, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        // Overwriting keeps one value.
        QCOMPARE(r.SaveValue(kBase, QStringLiteral("A"), QStringLiteral("x")), false);
        // Saving under "A" replaced the value "a", so the count stays at 2.
        QCOMPARE(r.EnumValues(names, kBase), 2);
        QCOMPARE(r.LoadValue(kBase, QStringLiteral("a")), QVariant(QStringLiteral("x")));
    }

    void saveValueFailures()
    {
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        clsRegistry r;
        // A key that cannot be created: nothing written, true returned.
        QCOMPARE(r.SaveValue(QStringLiteral("a\\\\b"), QStringLiteral("v"), 1), true);
        // An unknown root and a key name of 300 characters are also reported through the return
        // value, with no exception.
        QCOMPARE(r.SaveValue(kBase, QStringLiteral("v"), 1, RootKey(0x1234)), true);
        QCOMPARE(r.SaveValue(QString(300, QLatin1Char('k')), QStringLiteral("v"), 1), true);
        // Neither a text nor a number: an error, the key may be there already.
        try {
            // An unsupported value type raises an AppError instead of returning true. QFAIL leaves
            // the test at once, so a call that raises nothing cannot pass.
            r.SaveValue(kBase, QStringLiteral("v"), QVariantList{1});
            QFAIL("no error raised");
        } catch (const AppError &e) {
            QCOMPARE(int(e.number()), 13);
        }
        // No earlier call succeeded in creating this key, so SaveValue creates the key before it
        // converts the value, and a conversion error leaves the key behind.
        QVERIFY(r.KeyExists(kBase));
        try {
            // 5e10 is a number but lies beyond the 32-bit range, whose signed maximum is
            // 2147483647, so it raises a different error number from the list above.
            r.SaveValue(kBase, QStringLiteral("v"), 5e10);
            QFAIL("no error raised");
        } catch (const AppError &e) {
            QCOMPARE(int(e.number()), 6);
        }
        QStringList names;
        // Neither failed conversion left a value behind, although the key itself exists.
        QCOMPARE(r.EnumValues(names, kBase), 0);
    }

    void loadValue_data()
    {
        QTest::addColumn<quint32>("type");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QVariant>("loaded");
        // Rows that expect this value are the ones where LoadValue finds the data but cannot use
        // it.
        const QVariant def(QStringLiteral("default"));
        QTest::newRow("text and terminator") << quint32(REG_SZ) << QByteArray("abc", 4) << QVariant(QStringLiteral("abc"));
        // The last byte may be dropped only when it is a terminator; cutting it blindly would turn
        // "abc" into "ab".
        QTest::newRow("text without terminator keeps its last character")
            << quint32(REG_SZ) << QByteArray("abc") << QVariant(QStringLiteral("abc"));
        // Zero bytes are treated as no value and give the default, whereas a lone terminator is an
        // empty text and is returned as such.
        QTest::newRow("text of zero bytes") << quint32(REG_SZ) << QByteArray() << def;
        QTest::newRow("binary") << quint32(REG_BINARY) << bytes({1, 2}) << QVariant(bytes({1, 2}));
        QTest::newRow("binary of zero bytes") << quint32(REG_BINARY) << QByteArray() << def;
        // Low byte first: 1 + 1 * 256 = 257.
        QTest::newRow("dword") << quint32(REG_DWORD) << bytes({1, 1, 0, 0}) << QVariant(257);
        // The missing high bytes count as zero, so the single byte 05 reads as 5.
        QTest::newRow("short data fills low bytes") << quint32(REG_DWORD) << bytes({5}) << QVariant(5);
        // Types other than REG_SZ and REG_BINARY are read as numbers: the bytes 61 62 00 give
        // 0x6261.
        QTest::newRow("expandable text as a number") << quint32(REG_EXPAND_SZ) << QByteArray("ab", 3)
                                                     << QVariant(0x6261);
        // Eight bytes do not fit a 4-byte number, so the default is returned even though the
        // number stored is just 1.
        QTest::newRow("more than 4 bytes") << quint32(REG_QWORD) << bytes({1, 0, 0, 0, 0, 0, 0, 0}) << def;
    }

    void loadValue()
    {
        QFETCH(quint32, type);
        QFETCH(QByteArray, data);
        QFETCH(QVariant, loaded);
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        // The raw store functions are used in place of SaveValue so that lengths and types it does
        // not write can be planted. Success is cast to long because QCOMPARE wants the same type
        // on both sides.
        QCOMPARE(createKey(HKEY_CURRENT_USER, kBase), long(Success));
        QCOMPARE(setValue(HKEY_CURRENT_USER, kBase, QStringLiteral("v"), type, data), long(Success));
        clsRegistry r;
        QCOMPARE(r.LoadValue(kBase, QStringLiteral("v"), QStringLiteral("default")), loaded);
    }

    void loadValueMissing()
    {
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        clsRegistry r;
        QCOMPARE(r.LoadValue(kBase, QStringLiteral("v"), 42), QVariant(42));
        // Without a default argument, a missing value gives an invalid QVariant, which callers can
        // tell apart from an empty text or 0.
        QVERIFY(!r.LoadValue(kBase, QStringLiteral("v")).isValid());
        r.SaveValue(kBase, QStringLiteral("other"), 1);
        QCOMPARE(r.LoadValue(kBase, QStringLiteral("v"), QStringLiteral("d")), QVariant(QStringLiteral("d")));
        // Root keys stay apart.
        QCOMPARE(r.LoadValue(kBase, QStringLiteral("other"), 0, HKEY_LOCAL_MACHINE), QVariant(0));
    }

    void enumerationEdges()
    {
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        clsRegistry r;
        // The leftover entry shows that the list is cleared even when there is nothing to
        // enumerate; it is put back before each further call.
        QStringList names{QStringLiteral("stale")};
        QCOMPARE(r.EnumKeys(names, kBase), 0);
        QVERIFY(names.isEmpty());
        names << QStringLiteral("stale");
        QCOMPARE(r.EnumValues(names, kBase), 0);
        QVERIFY(names.isEmpty());
        // From here on the key exists but is empty, which must look the same to the caller as the
        // missing key above.
        createKey(HKEY_CURRENT_USER, kBase);
        names << QStringLiteral("stale");
        QCOMPARE(r.EnumKeys(names, kBase), 0);
        QVERIFY(names.isEmpty());
        QCOMPARE(r.EnumValues(names, kBase), 0);
        QVERIFY(names.isEmpty());
    }

    void enumerates450SubKeys()
    {
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        QStringList expected;
        for (int i = 0; i < 450; ++i) {
            // Padding to three digits makes alphabetical order equal to numeric order; unpadded,
            // "k10" would sort before "k2".
            const QString name = QStringLiteral("k%1").arg(i, 3, 10, QLatin1Char('0'));
            expected << name;
        }
        // Written in another order; listed alphabetically.
        for (int i = 449; i >= 0; --i)
            QCOMPARE(createKey(HKEY_CURRENT_USER, kBase + QLatin1Char('\\') + expected.at(i)), long(Success));
        clsRegistry r;
        QStringList names;
        QCOMPARE(r.EnumKeys(names, kBase), 450);
        QCOMPARE(names, expected);
    }

    void longNameEndsTheEnumeration_data()
    {
        QTest::addColumn<bool>("keys");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("count");
        // 254 characters is the longest key name tested that still lists, so all three names come
        // back. At 255 the count drops to 1, because the enumeration ends at the long name and the
        // "z" after it is lost as well.
        QTest::newRow("key name of 254") << true << 254 << 3;
        QTest::newRow("key name of 255") << true << 255 << 1;
        QTest::newRow("value name of 255") << false << 255 << 1;
        QTest::newRow("value name of 300") << false << 300 << 1;
    }

    void longNameEndsTheEnumeration()
    {
        QFETCH(bool, keys);
        QFETCH(int, length);
        QFETCH(int, count);
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        createKey(HKEY_CURRENT_USER, kBase);
        // "a..." sorts first, the long name second, "z" last.
        const QStringList written{QStringLiteral("a"), QStringLiteral("m") + QString(length - 1, QLatin1Char('x')),
                                  QStringLiteral("z")};
        // The middle name is "m" plus length - 1 filler characters, so it has exactly the length
        // in the row. Creating the names succeeds at each length; the limit applies to listing
        // them.
        for (const QString &n : written) {
            if (keys)
                QCOMPARE(createKey(HKEY_CURRENT_USER, kBase + QLatin1Char('\\') + n), long(Success));
            else
                QCOMPARE(setValue(HKEY_CURRENT_USER, kBase, n, REG_SZ, QByteArray("", 1)), long(Success));
        }
        clsRegistry r;
        QStringList names;
        QCOMPARE(keys ? r.EnumKeys(names, kBase) : r.EnumValues(names, kBase), count);
        // Comparing with the first names written shows that the scan stops at the long name: if it
        // were merely skipped, "z" would follow "a".
        QCOMPARE(names, written.mid(0, count));
    }

    void deleteKeyWithItsTree()
    {
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        clsRegistry r;
        // Saving to a nested path creates the keys in between, so this one call builds a, b and c.
        r.SaveValue(kBase + QStringLiteral("\\a\\b\\c"), QStringLiteral("v"), 1);
        r.SaveValue(kBase + QStringLiteral("\\a\\d"), QStringLiteral("v"), 1);
        r.SaveValue(kBase + QStringLiteral("\\keep"), QStringLiteral("v"), 1);
        // With a trailing "\" and no sub-key: the key and everything below.
        QVERIFY(r.DeleteKey(kBase + QStringLiteral("\\a\\")));
        QVERIFY(!r.KeyExists(kBase + QStringLiteral("\\a")));
        QVERIFY(r.KeyExists(kBase + QStringLiteral("\\keep")));
        QStringList names;
        // The one child left is "keep", which shows that deleting a branch spares its siblings.
        QCOMPARE(r.EnumKeys(names, kBase), 1);
    }

    void deleteOneSubKey()
    {
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        clsRegistry r;
        r.SaveValue(kBase + QStringLiteral("\\leaf"), QStringLiteral("v"), 1);
        r.SaveValue(kBase + QStringLiteral("\\branch\\twig"), QStringLiteral("v"), 1);
        // With a sub-key argument DeleteKey removes that one key and refuses if it has children,
        // unlike the one-argument form, which takes the whole tree.
        QVERIFY(r.DeleteKey(kBase, QStringLiteral("leaf")));
        QVERIFY(!r.KeyExists(kBase + QStringLiteral("\\leaf")));
        // Only a sub-key without sub-keys of its own goes.
        QVERIFY(!r.DeleteKey(kBase, QStringLiteral("branch")));
        QVERIFY(r.KeyExists(kBase + QStringLiteral("\\branch\\twig")));
        // A missing sub-key gives the same false as a refused one, so the result alone does not
        // tell the two apart.
        QVERIFY(!r.DeleteKey(kBase, QStringLiteral("missing")));
    }

    void deleteOnMissingKeys()
    {
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        clsRegistry r;
        QVERIFY(!r.DeleteKey(kBase));
        QVERIFY(!r.DeleteKey(kBase, QStringLiteral("x")));
        QVERIFY(!r.DeleteValue(kBase, QStringLiteral("v")));
        r.SaveValue(kBase, QStringLiteral("v"), QStringLiteral("t"));
        QVERIFY(!r.DeleteValue(kBase, QStringLiteral("other")));
        // The trailing backslash is ignored and "V" matches "v", so DeleteValue follows the same
        // path and case rules as the other calls.
        QVERIFY(r.DeleteValue(kBase + QLatin1Char('\\'), QStringLiteral("V")));
        QVERIFY(!r.LoadValue(kBase, QStringLiteral("v")).isValid());
        // Removing the last value does not remove the key that held it.
        QVERIFY(r.KeyExists(kBase));
    }

    void keyExists()
    {
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        clsRegistry r;
        // An empty path stands for the root key itself, which exists even in an empty store.
        QVERIFY(r.KeyExists(QString()));
        QVERIFY(!r.KeyExists(kBase));
        // An unknown root is answered with false and raises no error.
        QVERIFY(!r.KeyExists(kBase, RootKey(7)));
        // Created under the other root, so the check under the default root must still fail.
        createKey(HKEY_LOCAL_MACHINE, kBase);
        QVERIFY(!r.KeyExists(kBase));
        QVERIFY(r.KeyExists(kBase, HKEY_LOCAL_MACHINE));
        QVERIFY(r.KeyExists(kBase.toLower(), HKEY_LOCAL_MACHINE));
    }

    void storeSurvivesAReload()
    {
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        clsRegistry r;
        // One value of each written type, text, DWORD and binary, so that the file format is
        // tested for all three.
        r.SaveValue(kBase, QStringLiteral("t"), QStringLiteral("texte"));
        r.SaveValue(kBase, QStringLiteral("n"), 77);
        r.SaveValue(kBase, QStringLiteral("b"), 7, HKEY_CURRENT_USER, false);
        // Another store location and back: read again from the file.
        const QString settings = env.settingsDir();
        QTemporaryDir other;
        SettingsStore::setRootFolder(other.path());
        // The other folder holds no store, so finding the key here would mean that values were
        // still served from memory.
        QVERIFY(!r.KeyExists(kBase));
        SettingsStore::setRootFolder(settings);
        QCOMPARE(r.LoadValue(kBase, QStringLiteral("t")), QVariant(QStringLiteral("texte")));
        QCOMPARE(r.LoadValue(kBase, QStringLiteral("n")), QVariant(77));
        QCOMPARE(r.LoadValue(kBase, QStringLiteral("b")), QVariant(bytes({7})));
    }

    void unreadableStoreIsNotOverwritten()
    {
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        // storeFile() depends on the settings folder, so the environment must exist before this
        // line. The bad content is planted before the registry object makes its first access.
        QFile f(storeFile());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a store");
        f.close();
        clsRegistry r;
        // True reports the failure. The store is not replaced by a new one, and the file must keep
        // its exact bytes.
        QCOMPARE(r.SaveValue(kBase, QStringLiteral("v"), 1), true);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("not a store"));
    }

    // ------------------------------------------------------------ clsSetSettings

    void setSettingsInitialValues()
    {
        // Needs no environment, because no entry is read or written.
        clsSetSettings s;
        QCOMPARE(s.RootKey(), HKEY_LOCAL_MACHINE);
        QCOMPARE(s.MainBranch(), QStringLiteral("SOFTWARE"));
        QCOMPARE(s.RegBase(), QString());
        QCOMPARE(s.Program(), QString());
        QCOMPARE(s.Section(), QStringLiteral("Settings"));
        // The surrounding spaces show that the program name is kept as given, without trimming.
        s.setProgram(QStringLiteral(" P "));
        QCOMPARE(s.Program(), QStringLiteral(" P "));
        s.setRootKey(HKEY_CURRENT_USER);
        QCOMPARE(s.RootKey(), HKEY_CURRENT_USER);
    }

    void writeEntryLocation_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("path");
        // The path is MainBranch, RegBase, Program and Section joined with backslashes. An empty
        // section also drops its separator, so the path does not end in a backslash.
        QTest::newRow("with section") << QStringLiteral("Settings") << QStringLiteral("SOFTWARE\\Base\\Prog\\Settings");
        QTest::newRow("empty section") << QString() << QStringLiteral("SOFTWARE\\Base\\Prog");
        QTest::newRow("other section") << QStringLiteral("Fenetres") << QStringLiteral("SOFTWARE\\Base\\Prog\\Fenetres");
    }

    void writeEntryLocation()
    {
        QFETCH(QString, section);
        QFETCH(QString, path);
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        clsSetSettings s;
        s.setRegBase(QStringLiteral("Base"));
        s.setProgram(QStringLiteral("Prog"));
        s.setSection(section);
        QCOMPARE(s.LocationPath(), path);
        s.WriteEntry(QStringLiteral("Nom"), QStringLiteral("Boutique"));
        // Looks under HKEY_LOCAL_MACHINE because that is the object's initial root and the test
        // does not change it. The eight letters and a terminator make 9 bytes.
        const auto v = stored(HKEY_LOCAL_MACHINE, path, QStringLiteral("Nom"));
        QCOMPARE(v.first, quint32(REG_SZ));
        QCOMPARE(v.second, QByteArray("Boutique", 9));
        QCOMPARE(s.ReadEntry(QStringLiteral("Nom"), QStringLiteral("d")), QStringLiteral("Boutique"));
    }

    void readEntry_data()
    {
        QTest::addColumn<quint32>("type");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("read");
        QTest::newRow("text") << quint32(REG_SZ) << QByteArray("abc", 4) << QStringLiteral("abc");
        QTest::newRow("text without terminator") << quint32(REG_SZ) << QByteArray("abc") << QStringLiteral("abc");
        // ReadEntry replaces an empty text with the default, where LoadValue returns the empty
        // text itself.
        QTest::newRow("empty text") << quint32(REG_SZ) << QByteArray("", 1) << QStringLiteral("default");
        QTest::newRow("zero bytes") << quint32(REG_SZ) << QByteArray() << QStringLiteral("default");
        // A stored 0 is a real value and must not be taken for an empty one, so it reads as "0".
        QTest::newRow("dword 0") << quint32(REG_DWORD) << bytes({0, 0, 0, 0}) << QStringLiteral("0");
        QTest::newRow("dword 1234") << quint32(REG_DWORD) << bytes({0xD2, 0x04, 0, 0}) << QStringLiteral("1234");
        // Numbers are read as signed: FE FF FF FF is -2, not 4294967294.
        QTest::newRow("dword -2") << quint32(REG_DWORD) << bytes({0xFE, 0xFF, 0xFF, 0xFF}) << QStringLiteral("-2");
        // Five bytes are too many for a DWORD, so the default comes back although the low byte is
        // 1.
        QTest::newRow("over-long dword") << quint32(REG_DWORD) << bytes({1, 0, 0, 0, 0}) << QStringLiteral("default");
        QTest::newRow("binary") << quint32(REG_BINARY) << bytes({1}) << QStringLiteral("default");
    }

    void readEntry()
    {
        QFETCH(quint32, type);
        QFETCH(QByteArray, data);
        QFETCH(QString, read);
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        clsSetSettings s;
        s.setRegBase(QStringLiteral("Base"));
        s.setProgram(QStringLiteral("Prog"));
        createKey(HKEY_LOCAL_MACHINE, s.LocationPath());
        setValue(HKEY_LOCAL_MACHINE, s.LocationPath(), QStringLiteral("e"), type, data);
        QCOMPARE(s.ReadEntry(QStringLiteral("e"), QStringLiteral("default")), read);
    }

    void readEntryMissing()
    {
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        clsSetSettings s;
        s.setRegBase(QStringLiteral("Base"));
        s.setProgram(QStringLiteral("Prog"));
        // Here the key itself is missing; after the WriteEntry below, the key exists and just the
        // entry is missing. Both cases give the default.
        QCOMPARE(s.ReadEntry(QStringLiteral("e"), QStringLiteral("default")), QStringLiteral("default"));
        s.WriteEntry(QStringLiteral("other"), QStringLiteral("x"));
        QCOMPARE(s.ReadEntry(QStringLiteral("e"), QStringLiteral("default")), QStringLiteral("default"));
        // The location is built afresh from the current values.
        s.setSection(QStringLiteral("Else"));
        // "other" was written under Settings, so it is no longer found once the section is Else.
        QCOMPARE(s.ReadEntry(QStringLiteral("other"), QStringLiteral("default")), QStringLiteral("default"));
    }

    void writeEntryToAnInvalidLocationWritesNothing()
    {
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        clsSetSettings s;   // RegBase and Program empty: SOFTWARE\\\Settings
        // WriteEntry raises nothing when the location cannot be created; the caller notices only
        // when reading back gives the default.
        s.WriteEntry(QStringLiteral("e"), QStringLiteral("x"));
        QCOMPARE(s.ReadEntry(QStringLiteral("e"), QStringLiteral("d")), QStringLiteral("d"));
        // The empty parts must not be collapsed, or the entry would land in a valid key directly
        // under SOFTWARE.
        QVERIFY(!Registry::keyExists(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Settings")));
    }
};

// Runs with a QCoreApplication, so no display is needed. The moc file is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestRegistry)
#include "tst_registry.moc"
