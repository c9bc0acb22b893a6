/*
 * A printer choice (printer name, output file and page layout) is saved to the settings and must
 * come back the same. SavePrinterChoice writes it and ReadPrinterChoice rebuilds it; some tests
 * also look at the stored texts or write damaged ones by hand. Each test starts with its own
 * LogicTestEnv, so it begins without a stored choice. An invalid page layout stands for "no page
 * of our own" throughout.
 */
#include "core/PrinterSettings.h"
#include "core/Reglages.h"
#include "platform/SettingsStore.h"
#include "support/LogicTestEnv.h"

#include <QSettings>
#include <QtTest>

namespace {

// The margins are in the order left, top, right, bottom. No minimum margins are passed, so they
// are zero and values as small as 0 or 0.1 mm are kept.
QPageLayout layout(const QPageSize &paper, QPageLayout::Orientation orientation, const QMarginsF &mm)
{
    return QPageLayout(paper, orientation, mm, QPageLayout::Millimeter);
}

// Sizes and margins have been through text, so they are compared within a tolerance; paper id and
// orientation must be equal. The id alone would not do, since papers of any custom size share the
// same one.
void compareLayouts(const QPageLayout &actual, const QPageLayout &expected)
{
    // Checked first, because the size and margins of an invalid layout would say nothing.
    QVERIFY(actual.isValid());
    QCOMPARE(actual.pageSize().id(), expected.pageSize().id());
    const QSizeF a = actual.pageSize().size(QPageSize::Millimeter);
    const QSizeF e = expected.pageSize().size(QPageSize::Millimeter);
    QVERIFY2(qAbs(a.width() - e.width()) < 0.01 && qAbs(a.height() - e.height()) < 0.01,
             qPrintable(QStringLiteral("%1x%2").arg(a.width()).arg(a.height())));
    QCOMPARE(actual.orientation(), expected.orientation());
    const QMarginsF am = actual.margins(QPageLayout::Millimeter);
    const QMarginsF em = expected.margins(QPageLayout::Millimeter);
    QVERIFY(qAbs(am.left() - em.left()) < 0.001 && qAbs(am.top() - em.top()) < 0.001);
    QVERIFY(qAbs(am.right() - em.right()) < 0.001 && qAbs(am.bottom() - em.bottom()) < 0.001);
}

}

// The printer set-up kept in the user's settings from one run to the next.
class TestPrinterSettings : public QObject
{
    Q_OBJECT

private slots:
    void nothingStoredIsTheSystemDefault()
    {
        LogicTestEnv env;
        // Reading without any stored keys must give a usable empty choice, not an error.
        const PrinterChoice c = ReadPrinterChoice();
        QVERIFY(c.isEmpty());
        QVERIFY(!c.pageLayout.isValid());
    }

    void readBack_data()
    {
        QTest::addColumn<QString>("printer");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QPageLayout>("page");
        QTest::newRow("printer, A4") << QStringLiteral("Atelier HP 2 (étage)") << QString()
                                     << layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, {5, 6, 7, 8});
        QTest::newRow("file, Letter landscape")
            << QString() << QStringLiteral("/tmp/dossier é/sortie.pdf")
            << layout(QPageSize(QPageSize::Letter), QPageLayout::Landscape, {10, 20, 30, 40});
        // 3.5277777 mm is 10 points (10 x 25.4 / 72). Rounding the margins to whole millimetres or
        // points on the way would break this row, as 12.25 and 0.1 fit neither.
        QTest::newRow("fractions of a millimetre")
            << QStringLiteral("Bureau") << QString()
            << layout(QPageSize(QPageSize::A5), QPageLayout::Landscape, {3.5277777, 0, 12.25, 0.1});
        // ExactMatch keeps QPageSize from snapping to a standard paper of nearly the same size.
        // The stored text then has to carry 123.4 x 56.7 mm itself, as there is no standard name
        // to find it by.
        QTest::newRow("paper of its own")
            << QStringLiteral("Étiquettes") << QString()
            << layout(QPageSize(QSizeF(123.4, 56.7), QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                      QPageLayout::Portrait, {2, 2, 2, 2});
    }

    // Saved, then read by a later run: new objects on the same settings
    // folder, nothing kept in memory between them.
    void readBack()
    {
        QFETCH(QString, printer);
        QFETCH(QString, file);
        QFETCH(QPageLayout, page);
        LogicTestEnv env;
        QVERIFY(SavePrinterChoice(PrinterChoice{printer, file, page}));

        // The keys are read here by their literal names, past the code under test. If a key were
        // renamed for both writing and reading, the round trip would still succeed, but choices
        // already stored by users would be lost.
        QSettings stored(SettingsStore::filePath(APP_PROGRAMME), QSettings::IniFormat);
        stored.beginGroup(SECTION_PROGRAMME);
        QCOMPARE(stored.value(QStringLiteral("Imprimante.Nom")).toString(), printer);
        QCOMPARE(stored.value(QStringLiteral("Imprimante.Fichier")).toString(), file);

        const PrinterChoice c = ReadPrinterChoice();
        QCOMPARE(c.printerName, printer);
        QCOMPARE(c.outputFile, file);
        compareLayouts(c.pageLayout, page);
    }

    void storedValues()
    {
        LogicTestEnv env;
        QVERIFY(SavePrinterChoice(PrinterChoice{
            QStringLiteral("Bureau"), QString(), layout(QPageSize(QPageSize::Letter), QPageLayout::Landscape, {10, 20, 30, 40.5})}));
        QCOMPARE(LireReglage(Settings::ImprimantePapier), QStringLiteral("Letter"));
        QCOMPARE(LireReglage(Settings::ImprimanteOrientation), QStringLiteral("Landscape"));
        // Margins are stored in millimetres with a point as decimal separator and no needless
        // decimals: 10 stays "10" and 40.5 keeps its fraction.
        QCOMPARE(LireReglage(Settings::ImprimanteMarges), QStringLiteral("10|20|30|40.5"));
        // A later choice replaces every key: a file now, no printer.
        QVERIFY(SavePrinterChoice(PrinterChoice{QString(), QStringLiteral("/tmp/a.pdf"), QPageLayout()}));
        // Keys that no longer apply must be emptied, not skipped; otherwise "Bureau" and its
        // Letter page would come back with the new file.
        QCOMPARE(LireReglage(Settings::ImprimanteNom), QString());
        QCOMPARE(LireReglage(Settings::ImprimantePapier), QString());
        const PrinterChoice c = ReadPrinterChoice();
        QCOMPARE(c.outputFile, QStringLiteral("/tmp/a.pdf"));
        QVERIFY(!c.pageLayout.isValid());
    }

    // A page that cannot be read leaves the printer's own page; the printer
    // is still the chosen one. A file and a printer both stored: the file.
    void damagedValues_data()
    {
        QTest::addColumn<QString>("paper");
        QTest::addColumn<QString>("orientation");
        QTest::addColumn<QString>("margins");
        QTest::addColumn<bool>("valid");
        // The sound row shows that the fixed texts are readable, so each later row fails because
        // of the one value it changes.
        QTest::newRow("fine") << "A4" << "Portrait" << "1|2|3|4" << true;
        QTest::newRow("unknown paper") << "A44" << "Portrait" << "1|2|3|4" << false;
        QTest::newRow("custom without size") << "Custom.x" << "Portrait" << "1|2|3|4" << false;
        // The form is right here and only the width is impossible, so the numbers have to be
        // checked after they are parsed.
        QTest::newRow("custom of width 0") << "Custom.0x20mm" << "Portrait" << "1|2|3|4" << false;
        QTest::newRow("orientation") << "A4" << "sideways" << "1|2|3|4" << false;
        QTest::newRow("three margins") << "A4" << "Portrait" << "1|2|3" << false;
        // The stored text does not follow the regional settings: "1,5" is not read as one and a
        // half, and one bad margin makes the whole page invalid.
        QTest::newRow("comma") << "A4" << "Portrait" << "1,5|2|3|4" << false;
        QTest::newRow("negative margin") << "A4" << "Portrait" << "1|-2|3|4" << false;
    }

    void damagedValues()
    {
        QFETCH(QString, paper);
        QFETCH(QString, orientation);
        QFETCH(QString, margins);
        QFETCH(bool, valid);
        LogicTestEnv env;
        // The keys are written directly because SavePrinterChoice takes a QPageLayout, which
        // cannot express texts such as "A44" or "sideways".
        QVERIFY(EcrireReglages({{Settings::ImprimanteNom, QStringLiteral("Bureau")},
                                {Settings::ImprimanteFichier, QStringLiteral("/tmp/b.pdf")},
                                {Settings::ImprimantePapier, paper},
                                {Settings::ImprimanteOrientation, orientation},
                                {Settings::ImprimanteMarges, margins}}));
        const PrinterChoice c = ReadPrinterChoice();
        QCOMPARE(c.outputFile, QStringLiteral("/tmp/b.pdf"));
        QCOMPARE(c.printerName, QString());
        QCOMPARE(c.pageLayout.isValid(), valid);
    }
};

// Page layouts and settings need no display, so a QCoreApplication is enough; a test that uses
// widgets could not run under this main.
QTEST_GUILESS_MAIN(TestPrinterSettings)
#include "tst_printersettings.moc"
