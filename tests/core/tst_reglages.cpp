/*
 * Checks that settings written with EcrireReglage come back through LireReglage, within one
 * process and across processes, and that CreerSourceOdbc fills its entries repeatably. A value is
 * addressed by application, section and key, and SettingsStore::filePath gives the file of an
 * application. The program also serves as its own child process: valuesSurviveANewProcess starts
 * the same executable with a mode and a folder, and main handles those modes before any test runs.
 */
#include "core/Reglages.h"
#include "platform/SettingsStore.h"
#include "support/LogicTestEnv.h"

#include <QProcess>
#include <QtTest>

// The reading and writing functions take no folder argument, so each slot builds its LogicTestEnv
// first to point them at a settings folder of its own.
class TestReglages : public QObject
{
    Q_OBJECT

private slots:
    // Without a default argument, a missing key reads as an empty string.
    void missingKeyGivesDefault()
    {
        LogicTestEnv env;
        QCOMPARE(LireReglage(APP_PROGRAMME, SECTION_PROGRAMME, QStringLiteral("PAYS")), QString());
        QCOMPARE(LireReglage(APP_PROGRAMME, SECTION_PROGRAMME, QStringLiteral("PAYS"), QStringLiteral("FR")),
                 QStringLiteral("FR"));
    }

    void writeThenRead()
    {
        LogicTestEnv env;
        EcrireReglage(APP_PROGRAMME, SECTION_PROGRAMME, QStringLiteral("DB"), QStringLiteral("/tmp/x y/talvorine.db"));
        QCOMPARE(LireReglage(APP_PROGRAMME, SECTION_PROGRAMME, QStringLiteral("DB"), QStringLiteral("z")),
                 QStringLiteral("/tmp/x y/talvorine.db"));
        // Overwritten in place; an empty text is a value, not a missing key.
        EcrireReglage(APP_PROGRAMME, SECTION_PROGRAMME, QStringLiteral("DB"), QString());
        // The default "z" is what makes this check work: it would come back if the empty text were
        // treated as a missing key.
        QCOMPARE(LireReglage(APP_PROGRAMME, SECTION_PROGRAMME, QStringLiteral("DB"), QStringLiteral("z")), QString());
        // Texts that INI files treat specially come back unchanged.
        const QString odd = QStringLiteral("a=b;c,d \"q\" é 12|8.5|");
        // The key contains a dot and the value contains separators, quotes and a non-ASCII
        // character, so both sides of the entry are tested.
        EcrireReglage(APP_PROGRAMME, SECTION_PROGRAMME, QStringLiteral("frmListProduit.fpSpread1"), odd);
        QCOMPARE(LireReglage(APP_PROGRAMME, SECTION_PROGRAMME, QStringLiteral("frmListProduit.fpSpread1")), odd);
    }

    void applicationsStayApart()
    {
        LogicTestEnv env;
        EcrireReglage(APP_PROGRAMME, SECTION_PROGRAMME, QStringLiteral("mk"), QStringLiteral("programme"));
        EcrireReglage(APP_ADMIN, SECTION_ADMIN, QStringLiteral("mk"), QStringLiteral("admin"));
        EcrireReglage(APP_FTP, SECTION_FTP, QStringLiteral("mk"), QStringLiteral("ftp"));
        QCOMPARE(LireReglage(APP_PROGRAMME, SECTION_PROGRAMME, QStringLiteral("mk")), QStringLiteral("programme"));
        QCOMPARE(LireReglage(APP_ADMIN, SECTION_ADMIN, QStringLiteral("mk")), QStringLiteral("admin"));
        QCOMPARE(LireReglage(APP_FTP, SECTION_FTP, QStringLiteral("mk")), QStringLiteral("ftp"));
        // The key exists in this application but under another section, so it is not found: the
        // section is part of the address.
        QCOMPARE(LireReglage(APP_FTP, SECTION_PROGRAMME, QStringLiteral("mk")), QString());
        QVERIFY(QFile::exists(SettingsStore::filePath(APP_PROGRAMME)));
        QVERIFY(QFile::exists(SettingsStore::filePath(APP_ADMIN)));
        QVERIFY(SettingsStore::filePath(APP_PROGRAMME) != SettingsStore::filePath(APP_ADMIN));
        // Nothing lands outside the test's own settings folder.
        QVERIFY(SettingsStore::filePath(APP_FTP).startsWith(env.settingsDir()));
    }

    // A value written by one process is read by the next one.
    void valuesSurviveANewProcess()
    {
        LogicTestEnv env;
        // The path of this very test program, started again below in its child modes.
        const QString exe = QCoreApplication::applicationFilePath();
        QProcess writer;
        // The folder is handed over as an argument because the child builds no LogicTestEnv and
        // could not find this test's settings otherwise.
        writer.start(exe, {QStringLiteral("--write"), env.settingsDir()});
        QVERIFY(writer.waitForFinished(30000));
        QCOMPARE(writer.exitCode(), 0);
        // Read in the parent after the writer has exited, so the value must have reached the disk
        // by then.
        QCOMPARE(LireReglage(APP_PROGRAMME, SECTION_PROGRAMME, QStringLiteral("LANGUE")), QStringLiteral("NL"));
        QProcess reader;
        reader.start(exe, {QStringLiteral("--read"), env.settingsDir()});
        QVERIFY(reader.waitForFinished(30000));
        // The child prints a line end after the value, which trimmed() removes before the
        // comparison.
        QCOMPARE(QString::fromUtf8(reader.readAllStandardOutput()).trimmed(), QStringLiteral("NL"));
    }

    void dataSourceWrittenTheSameTwice()
    {
        LogicTestEnv env;
        CreerSourceOdbc();
        QFile f(SettingsStore::filePath(APP_ODBC));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The whole file is kept so that the second run can be compared byte for byte; a
        // duplicated or reordered entry would show.
        const QByteArray once = f.readAll();
        // The file must be closed before it is opened again below, since QFile refuses to open a
        // file that is already open.
        f.close();
        CreerSourceOdbc();
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), once);
        f.close();
        QCOMPARE(LireReglage(APP_ODBC, SECTION_ODBC_SOURCE, QStringLiteral("DriverID")), QStringLiteral("25"));
        QCOMPARE(LireReglage(APP_ODBC, SECTION_ODBC_SOURCE, QStringLiteral("FIL")), QStringLiteral("MS Access"));
        QCOMPARE(LireReglage(APP_ODBC, SECTION_ODBC_SOURCE, QStringLiteral("SafeTransactions")), QStringLiteral("0"));
        QCOMPARE(LireReglage(APP_ODBC, SECTION_ODBC_SOURCE, QStringLiteral("UID")), QStringLiteral("admin"));
        QCOMPARE(LireReglage(APP_ODBC, SECTION_ODBC_SOURCE, QStringLiteral("Driver")),
                 RepertoireSysteme() + QStringLiteral("/odbcjt32.dll"));
        QCOMPARE(LireReglage(APP_ODBC, SECTION_ODBC_SOURCES, QStringLiteral("MS Access Database")),
                 QStringLiteral("MIcrosoft Access Driver (*.mdb)"));
        // The driver path above is made by adding "/" and a file name, so a trailing slash here
        // would double the separator.
        QVERIFY(!RepertoireSysteme().endsWith(QLatin1Char('/')));
        QVERIFY(!RepertoireSysteme().isEmpty());
    }

    void valuesTheSourceDoesNotWriteAreKept()
    {
        LogicTestEnv env;
        // Written before the source is created, so it survives only if CreerSourceOdbc sets its
        // own keys one by one and does not replace the section.
        EcrireReglage(APP_ODBC, SECTION_ODBC_SOURCE, QStringLiteral("Extra"), QStringLiteral("keep"));
        CreerSourceOdbc();
        QCOMPARE(LireReglage(APP_ODBC, SECTION_ODBC_SOURCE, QStringLiteral("Extra")), QStringLiteral("keep"));
    }
};

// Written by hand in place of a Qt Test macro, because the child modes must be caught before qExec
// reads the arguments and rejects them as unknown options.
int main(int argc, char **argv)
{
    // Child modes of valuesSurviveANewProcess.
    if (argc == 3 && (qstrcmp(argv[1], "--write") == 0 || qstrcmp(argv[1], "--read") == 0)) {
        QCoreApplication app(argc, argv);
        // Has to come before the first settings call, or the child would use a different folder
        // from the parent's.
        SettingsStore::setRootFolder(QString::fromLocal8Bit(argv[2]));
        if (qstrcmp(argv[1], "--write") == 0) {
            EcrireReglage(APP_PROGRAMME, SECTION_PROGRAMME, QStringLiteral("LANGUE"), QStringLiteral("NL"));
        } else {
            printf("%s\n", qPrintable(LireReglage(APP_PROGRAMME, SECTION_PROGRAMME, QStringLiteral("LANGUE"))));
        }
        // The parent checks that the writer ends with exit code 0.
        return 0;
    }
    QCoreApplication app(argc, argv);
    TestReglages t;
    // qExec returns the number of failed tests, so the exit code is 0 only when none failed.
    return QTest::qExec(&t, argc, argv);
}

#include "tst_reglages.moc"
