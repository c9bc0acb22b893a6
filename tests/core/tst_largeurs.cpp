/*
 * Column widths go from a grid to one settings text and back. SauverLargeurColonnes writes each
 * width followed by "|", in column order, and leaves the same text in the global
 * sLargeursColonnes. Reading back takes Decouper, which puts the pieces in the global clValeurs,
 * then RegionalSettings::parseNumber on each piece. Every test builds its TestEnv before it saves,
 * and the checks look at the stored entry, the globals and the message boxes the environment
 * recorded.
 */
#include "core/Globales.h"
#include "core/Reglages.h"
#include "core/Routines.h"
#include "core/WindowRoutines.h"
#include "platform/RegionalSettings.h"
#include "platform/SettingsStore.h"
#include "platform/SpreadGrid.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QtTest>

namespace {

const QString kCle = QStringLiteral("frmListProduit.fpSpread1");

QString stored()
{
    return LireReglage(APP_PROGRAMME, SECTION_PROGRAMME, kCle, QStringLiteral("<none>"));
}

}

class TestLargeurs : public QObject
{
    Q_OBJECT

private slots:
    void saved_data()
    {
        QTest::addColumn<QList<double>>("widths");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("text");
        QTest::newRow("10, 12.5, 8") << QList<double>{10, 12.5, 8} << QStringLiteral(".")
                                     << QStringLiteral("10|12.5|8|");
        QTest::newRow("decimal comma") << QList<double>{10, 12.5, 8} << QStringLiteral(",")
                                       << QStringLiteral("10|12,5|8|");
        QTest::newRow("one column") << QList<double>{20.25} << QStringLiteral(".") << QStringLiteral("20.25|");
        QTest::newRow("two columns") << QList<double>{4, 5.5} << QStringLiteral(".") << QStringLiteral("4|5.5|");
    }

    void saved()
    {
        QFETCH(QList<double>, widths);
        QFETCH(QString, separator);
        QFETCH(QString, text);
        TestEnv env(TestEnv::EmptyProgramFolder);
        // The separator has to be in place before the save, because the widths are written with
        // it: 12.5 becomes "12,5" under a comma, while "|" still parts the columns.
        EcrireParamRegional(14, separator);
        SpreadGrid grid;
        grid.SetMaxCols(int(widths.size()));
        // Grid columns count from 1 and the list from 0, hence c - 1.
        for (int c = 1; c <= widths.size(); ++c)
            grid.SetColWidth(c, widths.at(c - 1));
        SauverLargeurColonnes(nullptr, &grid, kCle);
        QCOMPARE(stored(), text);
        QCOMPARE(sLargeursColonnes, text);
        QCOMPARE(env.boxes().count(), 0);
    }

    void hiddenColumnKeepsItsWidth()
    {
        TestEnv env(TestEnv::EmptyProgramFolder);
        SpreadGrid grid;
        grid.SetMaxCols(3);
        grid.SetColWidth(1, 4);
        grid.SetColWidth(2, 6);
        grid.SetColWidth(3, 7.5);
        // Hiding comes after the width is set. The saved text must still hold 6 for column 2,
        // since a 0 or a skipped column would shift or lose widths on reading back.
        grid.SetColHidden(2, true);
        SauverLargeurColonnes(nullptr, &grid, kCle);
        QCOMPARE(stored(), QStringLiteral("4|6|7.5|"));
    }

    // What the product list does when it opens, on what was saved.
    void readBackGivesTheSameWidths()
    {
        TestEnv env(TestEnv::EmptyProgramFolder);
        // These values are all multiples of 1/8, so a double holds them exactly and a difference
        // after the trip through text comes from the writing or the parsing.
        const QList<double> widths{4, 12.5, 8.125, 30, 9, 1.5, 0.25};
        SpreadGrid saved;
        saved.SetMaxCols(int(widths.size()));
        for (int c = 1; c <= widths.size(); ++c)
            saved.SetColWidth(c, widths.at(c - 1));
        SauverLargeurColonnes(nullptr, &saved, kCle);

        SpreadGrid restored;
        restored.SetMaxCols(int(widths.size()));
        Decouper(LireReglage(APP_PROGRAMME, SECTION_PROGRAMME, kCle), QStringLiteral("|"));
        // The text ends with "|", which must not yield an extra empty piece: seven widths give
        // seven pieces.
        QCOMPARE(clValeurs.size(), widths.size());
        for (int i = 0; i < clValeurs.size(); ++i) {
            bool ok = false;
            const double w = RegionalSettings::parseNumber(clValeurs.at(i), &ok);
            QVERIFY(ok);
            restored.SetColWidth(i + 1, w);
        }
        for (int c = 1; c <= widths.size(); ++c)
            QCOMPARE(restored.ColWidth(c), widths.at(c - 1));
    }

    void gridWithoutColumnsSavesNothing()
    {
        TestEnv env(TestEnv::EmptyProgramFolder);
        // An earlier entry is put there first, so the test can tell "left alone" from "overwritten
        // with empty text".
        EcrireReglage(APP_PROGRAMME, SECTION_PROGRAMME, kCle, QStringLiteral("1|2|"));
        SpreadGrid grid;
        grid.SetMaxCols(0);
        SauverLargeurColonnes(nullptr, &grid, kCle);
        QCOMPARE(stored(), QStringLiteral("1|2|"));
        QCOMPARE(sLargeursColonnes, QString());
        QCOMPARE(env.boxes().count(), 0);
    }

    void failuresShowTheErrorBox_data()
    {
        QTest::addColumn<bool>("withGrid");
        QTest::addColumn<QString>("number");
        QTest::newRow("no grid") << false << QStringLiteral("91");
        QTest::newRow("write refused") << true << QStringLiteral("75");
    }

    void failuresShowTheErrorBox()
    {
        QFETCH(bool, withGrid);
        QFETCH(QString, number);
        TestEnv env(TestEnv::EmptyProgramFolder);
        SpreadGrid grid;
        grid.SetMaxCols(2);
        // The folder is made just for the "write refused" row, so in the other row the null grid
        // is the sole cause of the failure.
        if (withGrid) {
            // The store's file cannot be written when a folder takes its name.
            QVERIFY(QDir().mkpath(SettingsStore::filePath(APP_PROGRAMME)));
        }
        SauverLargeurColonnes(nullptr, withGrid ? &grid : nullptr, kCle);
        QCOMPARE(env.boxes().count(), 1);
        const MessageBoxRecord &box = env.boxes().last();
        // The box text begins with the error number and " : ", and its last line, after a CR LF,
        // is "CmdMAJ".
        QVERIFY2(box.text.startsWith(number + QStringLiteral(" : ")), qPrintable(box.text));
        QVERIFY(box.text.endsWith(QStringLiteral("\r\nCmdMAJ")));
        QCOMPARE(box.title, QStringLiteral("Erreur Quendrival"));
        QCOMPARE(box.style, 4112);
    }
};

QTEST_MAIN(TestLargeurs)
#include "tst_largeurs.moc"
