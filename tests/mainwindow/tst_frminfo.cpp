/*
 * Exercises the shop information dialog against a real catalogue and checks that three copies of
 * the same data agree: the grid, the table REF_INFO and the global list clInfo. Each test opens
 * its own environment and catalogue and sets the program language before it builds the dialog.
 * Edits are typed into the grid and saved through the dialog's button, then the table and clInfo
 * are read back. The failing and the closing paths compare against copies taken beforehand.
 */
#include "core/Globales.h"
#include "mainwindow/ShopInfo.h"
#include "platform/ErrorBox.h"
#include "mainwindow/frmInfo.h"
#include "platform/Recordset.h"
#include "platform/SpreadGrid.h"
#include "support/QueryRows.h"
#include "support/TestEnv.h"

#include <QPushButton>
#include <QtTest>

namespace {

// The load and the save as the windows run them: a failure is shown in its
// box (here: recorded by the test's box recorder).
void ChargerClInfo()
{
    RunReported(QStringLiteral("AfficherInfo"), [] { LoadShopInfo(); });
}

// The table as stored, in written order: "id|label|value", NULL shown as "".
QStringList contenu()
{
    return QueryRows(cnxBase, QStringLiteral("SELECT idInfo, sInfo, sValeur FROM REF_INFO ORDER BY rowid"), {},
                     QString());
}

}

class TestFrmInfo : public QObject
{
    Q_OBJECT

private slots:
    void loadFillsTheGrid()
    {
        TestEnv env;
        env.openCatalogue();
        sLangueProgramme = QStringLiteral("FR");
        // A NULL value must give an empty cell in its own row; the label column and the rows after
        // it stay in place.
        ExecuterSql(cnxBase, QStringLiteral("UPDATE REF_INFO SET sValeur = NULL WHERE idInfo = 2"));
        // Set to true first, so that the check below proves that building the dialog resets the
        // flag.
        bValider = true;
        frmInfo f;
        QCOMPARE(f.windowTitle(), QStringLiteral("Infos"));
        QVERIFY(!bValider);
        QCOMPARE(f.fpSpread3->MaxCols(), 3);
        // The grid has a fixed 18 rows, while only the 13 stored records count as data rows.
        QCOMPARE(f.fpSpread3->MaxRows(), 18);
        QCOMPARE(f.fpSpread3->GetText(1, 0), QStringLiteral("Champs"));
        QCOMPARE(f.fpSpread3->GetText(2, 0), QStringLiteral("Valeur"));
        QCOMPARE(f.cmdValider->text(), QStringLiteral("&Valider"));
        QCOMPARE(f.fpSpread3->DataRowCnt(), 13);
        QCOMPARE(f.fpSpread3->GetText(1, 1), QStringLiteral("Nom"));
        QCOMPARE(f.fpSpread3->GetText(2, 1), QStringLiteral("Ma boutique"));
        // The third column carries the record's idInfo.
        QCOMPARE(f.fpSpread3->GetText(3, 1), QStringLiteral("1"));
        QCOMPARE(f.fpSpread3->GetText(2, 2), QString());
        QCOMPARE(f.fpSpread3->GetText(1, 13), QStringLiteral("Logo"));
        QCOMPARE(env.boxes().count(), 0);
    }

    void moreRowsThanTheGridShows()
    {
        TestEnv env;
        env.openCatalogue();
        sLangueProgramme = QStringLiteral("FR");
        // Ids 14 to 20 added to the catalogue's 13 rows make 20, two more than the grid holds. Row
        // 18 must still be filled, and the surplus must raise no box.
        for (int i = 14; i <= 20; ++i)
            ExecuterSql(cnxBase, QStringLiteral("INSERT INTO REF_INFO VALUES (%1, 'L%1', 'V%1')").arg(i));
        frmInfo f;
        QCOMPARE(f.fpSpread3->MaxRows(), 18);
        QCOMPARE(f.fpSpread3->GetText(1, 18), QStringLiteral("L18"));
        QCOMPARE(env.boxes().count(), 0);
    }

    void validerSavesAndReloadsClInfo()
    {
        TestEnv env;
        env.openCatalogue();
        sLangueProgramme = QStringLiteral("FR");
        // clInfo is filled before the edit with the 13 stored values, so the 14 found after the
        // click can only come from the save reloading it.
        ChargerClInfo();
        frmInfo f;
        f.show();
        // The apostrophe checks that the text reaches the table as typed and does not end an SQL
        // string.
        f.fpSpread3->SetText(2, 1, QStringLiteral("Boutique d'Ana"));
        f.fpSpread3->SetText(2, 5, QStringLiteral("Nantes"));
        // Row 14 is the first free row below the 13 records; filled in, it becomes a new record
        // with id 14.
        f.fpSpread3->SetText(1, 14, QStringLiteral("Slogan"));
        f.fpSpread3->SetText(2, 14, QStringLiteral("Tout à la main"));
        f.cmdValider->click();
        QCOMPARE(env.boxes().count(), 0);
        QVERIFY(f.isVisible());
        QVERIFY(!bValider);
        QCOMPARE(clInfo.size(), 14);
        // The INFO_ constants count from 1 and the list from 0, hence the subtraction.
        QCOMPARE(clInfo.at(INFO_NOM - 1), QStringLiteral("Boutique d'Ana"));
        QCOMPARE(clInfo.at(INFO_VILLE - 1), QStringLiteral("Nantes"));
        const QStringList rows = contenu();
        QCOMPARE(rows.size(), 14);
        QCOMPARE(rows.first(), QStringLiteral("1|Nom|Boutique d'Ana"));
        QCOMPARE(rows.last(), QStringLiteral("14|Slogan|Tout à la main"));

        // Clearing a label and saving again removes the row; the window stays.
        f.fpSpread3->SetText(1, 2, QString());
        f.cmdValider->click();
        QVERIFY(f.isVisible());
        QCOMPARE(clInfo.size(), 13);
        // With the second record gone, each later one moves up a place: the town sat at INFO_VILLE
        // - 1 and is now at INFO_VILLE - 2.
        QCOMPARE(clInfo.at(INFO_VILLE - 2), QStringLiteral("Nantes"));
    }

    void failedSaveLeavesTableAndClInfo()
    {
        TestEnv env;
        env.openCatalogue();
        sLangueProgramme = QStringLiteral("FR");
        ChargerClInfo();
        const QStringList avant = contenu();
        const QStringList infoAvant = clInfo;
        // The trigger refuses only id 7, so other records can be written before the save fails.
        // The table can equal its earlier content only if the whole save is undone.
        ExecuterSql(cnxBase, QStringLiteral("CREATE TRIGGER refus BEFORE INSERT ON REF_INFO WHEN NEW.idInfo = 7 "
                                            "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        frmInfo f;
        f.fpSpread3->SetText(2, 1, QStringLiteral("Autre nom"));
        f.cmdValider->click();
        QCOMPARE(env.boxes().count(), 1);
        // The box carries the name of the failed operation as its title.
        QCOMPARE(env.boxes().last().title, QStringLiteral("AjouterInfo"));
        QCOMPARE(contenu(), avant);
        QCOMPARE(clInfo, infoAvant);
    }

    void fermerSavesNothing()
    {
        TestEnv env;
        env.openCatalogue();
        sLangueProgramme = QStringLiteral("FR");
        ChargerClInfo();
        const QStringList avant = contenu();
        frmInfo f;
        f.show();
        f.fpSpread3->SetText(2, 1, QStringLiteral("Autre nom"));
        // This button must leave the dialog open; only the next click closes it.
        f.cmdParcourir->click();
        QVERIFY(f.isVisible());
        f.cmdFermer->click();
        QVERIFY(!f.isVisible());
        QCOMPARE(f.result(), int(QDialog::Rejected));
        QVERIFY(!bValider);
        QCOMPARE(contenu(), avant);
        QCOMPARE(clInfo.at(INFO_NOM - 1), QStringLiteral("Ma boutique"));
    }
};

// The generated .moc is included after the class because Q_OBJECT is used in a .cpp file.
QTEST_MAIN(TestFrmInfo)
#include "tst_frminfo.moc"
