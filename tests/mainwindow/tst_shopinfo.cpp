/*
 * Checks how the shop's information lines are loaded into clInfo and saved back to REF_INFO. A
 * test creates a TestEnv, and nearly all of them then call openCatalogue() before any helper
 * touches cnxBase. Rows go in through remplacerTable() or the shipped catalogue, the load or save
 * runs through RunReported(), and the outcome is read from clInfo, contenu() and the recorded
 * boxes. clInfo and cnxBase are globals shared with the code under test, so the order of these
 * steps matters.
 */
#include "core/Globales.h"
#include "mainwindow/ShopInfo.h"
#include "platform/ErrorBox.h"
#include "platform/Recordset.h"
#include "support/QueryRows.h"
#include "support/TestEnv.h"

#include <QtTest>

namespace {

// The load and the save as the windows run them: a failure is shown in its
// box (here: recorded by the test's box recorder).
void ChargerClInfo()
{
    // Nothing is returned from here, so load tests look at the box count and at clInfo to tell
    // success from failure.
    RunReported(QStringLiteral("AfficherInfo"), [] { LoadShopInfo(); });
}

// Returns true when the save went through. The title given here shows for a refused delete or a
// null connection; a refused insert is expected under "AjouterInfo" instead.
bool EnregistrerInfo(const DbConnectionPtr &cnx, const QString &table, const QVector<InfoLine> &lignes)
{
    return RunReported(QStringLiteral("SuppInfo"), [&] { SaveShopInfo(cnx, table, lignes); });
}

// The table as stored, in written order: "id|label|value", NULL shown as "<null>".
QStringList contenu()
{
    // Sorting by rowid shows the order of insertion. idInfo could not show it, as ids may be out
    // of order or NULL.
    return QueryRows(cnxBase, QStringLiteral("SELECT idInfo, sInfo, sValeur FROM REF_INFO ORDER BY rowid"), {},
                     QStringLiteral("<null>"));
}

// Each entry is pasted into VALUES as SQL, so the caller writes the quotes and NULL itself. The
// order of the entries becomes the written order.
void remplacerTable(const QStringList &inserts)
{
    ExecuterSql(cnxBase, QStringLiteral("DELETE FROM REF_INFO"));
    for (const QString &values : inserts)
        ExecuterSql(cnxBase, QStringLiteral("INSERT INTO REF_INFO (idInfo, sInfo, sValeur) VALUES (%1)").arg(values));
}

// Grid rows written as "label|value|id".
QVector<InfoLine> lignes(const QStringList &rows)
{
    QVector<InfoLine> out;
    for (const QString &r : rows) {
        // value() yields an empty string for a field that is absent, and "Nom|A|" gives an empty
        // id, which marks a new row. A label or value holding "|" cannot be written this way.
        const QStringList f = r.split(QLatin1Char('|'));
        out << InfoLine{f.value(0), f.value(1), f.value(2)};
    }
    return out;
}

}

// A slot ending in _data supplies the rows for the slot of the same name, which runs once per row
// with a new TestEnv.
class TestShopInfo : public QObject
{
    Q_OBJECT

private slots:
    void shippedRowsFillEveryPosition()
    {
        TestEnv env;
        env.openCatalogue();
        // A leftover entry shows that loading replaces the list: appending would give 14 entries,
        // not 13.
        clInfo << QStringLiteral("stale");
        ChargerClInfo();
        QCOMPARE(env.boxes().count(), 0);
        QCOMPARE(clInfo.size(), 13);
        // The INFO_ positions count from 1 and the list from 0, hence the -1.
        QCOMPARE(clInfo.at(INFO_NOM - 1), QStringLiteral("Ma boutique"));
        QCOMPARE(clInfo.at(INFO_LOGO - 1), QString());
    }

    void clInfoKeepsWrittenOrderAndTheNullRule()
    {
        TestEnv env;
        env.openCatalogue();
        // Ids out of order: the position is the order the rows were written.
        remplacerTable({QStringLiteral("9, 'Nom', 'Chez Léa'"), QStringLiteral("2, 'Adresse 1', NULL"),
                        QStringLiteral("7, 'Adresse 2', ''"), QStringLiteral("1, 'Code postal', '75001'"),
                        QStringLiteral("NULL, 'Ville', 'Paris'")});
        ChargerClInfo();
        // A NULL value loads as one space, while an empty string stays empty. The row without an
        // id still takes its place, so "Paris" sits at index 4.
        QCOMPARE(clInfo, (QStringList{QStringLiteral("Chez Léa"), QStringLiteral(" "), QString(),
                                      QStringLiteral("75001"), QStringLiteral("Paris")}));
        QCOMPARE(clInfo.at(INFO_VILLE - 1), QStringLiteral("Paris"));
        // Fewer rows than positions: the missing ones do not exist.
        QVERIFY(clInfo.size() < INFO_TELEPHONE);
        // The editor's grid gets the same order, Null as an empty cell.
        const QVector<InfoLine> grid = ReadInfoLines(cnxBase, TABLE_INFO);
        QCOMPARE(grid.size(), 5);
        QCOMPARE(grid.at(0).idInfo, QStringLiteral("9"));
        QCOMPARE(grid.at(1).sValeur, QString());
        // A NULL id reads as empty text, the same form a new grid row has.
        QCOMPARE(grid.at(4).idInfo, QString());
        QCOMPARE(grid.at(4).sInfo, QStringLiteral("Ville"));
    }

    void clInfoLoadFailureShowsItsBox()
    {
        TestEnv env;
        clInfo << QStringLiteral("stale");
        ChargerClInfo();
        // The old entries must be gone even though the load failed, so no stale value stays in
        // use.
        QVERIFY(clInfo.isEmpty());
        QCOMPARE(env.boxes().count(), 1);
        QCOMPARE(env.boxes().last().title, QStringLiteral("AfficherInfo"));
        QVERIFY(env.boxes().last().text.startsWith(QStringLiteral("91: ")));
    }

    void save_data()
    {
        // The columns use different layouts: before holds SQL values, grid is "label|value|id",
        // stored is "id|label|value", and info is clInfo after a reload.
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("grid");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("info");

        const QStringList trois = {QStringLiteral("1, 'Nom', 'A'"), QStringLiteral("2, 'Adresse 1', NULL"),
                                   QStringLiteral("3, 'Adresse 2', 'C'")};
        // The NULL of row 2 passes through the grid as an empty cell and is stored as an empty
        // string. It therefore reloads as empty, not as the single space a NULL gives.
        QTest::newRow("unchanged grid keeps ids and positions")
            << trois << QStringList{QStringLiteral("Nom|A|1"), QStringLiteral("Adresse 1||2"), QStringLiteral("Adresse 2|C|3")}
            << QStringList{QStringLiteral("1|Nom|A"), QStringLiteral("2|Adresse 1|"), QStringLiteral("3|Adresse 2|C")}
            << QStringList{QStringLiteral("A"), QString(), QStringLiteral("C")};
        // A label of blanks only counts as blank, and its value B goes with it. C keeps id 3 but
        // moves from position 3 to position 2.
        QTest::newRow("blank label drops the row, later values move up")
            << trois << QStringList{QStringLiteral("Nom|A|1"), QStringLiteral("  |B|2"), QStringLiteral("Adresse 2|C|3")}
            << QStringList{QStringLiteral("1|Nom|A"), QStringLiteral("3|Adresse 2|C")}
            << QStringList{QStringLiteral("A"), QStringLiteral("C")};
        QTest::newRow("every label blank empties the table")
            << trois << QStringList{QStringLiteral("|A|1"), QStringLiteral(" |B|2")} << QStringList() << QStringList();
        QTest::newRow("grid order, not id order")
            << trois << QStringList{QStringLiteral("Z|z|9"), QStringLiteral("Y|y|3"), QStringLiteral("X|x|7")}
            << QStringList{QStringLiteral("9|Z|z"), QStringLiteral("3|Y|y"), QStringLiteral("7|X|x")}
            << QStringList{QStringLiteral("z"), QStringLiteral("y"), QStringLiteral("x")};
        // Ids already in the grid are reserved before new ones are given out: 1 and 3 are taken,
        // so Nom gets 2 although it comes first, then Neuf, Autre and Demi get 4, 5 and 6. "abc"
        // and "2.5" are not whole numbers and count as no id.
        QTest::newRow("new rows get ids of their own")
            << trois
            << QStringList{QStringLiteral("Nom|A|"), QStringLiteral("Adresse 1|B|1"), QStringLiteral("Neuf|N|"),
                           QStringLiteral("Autre|O|abc"), QStringLiteral("Demi|D|2.5"), QStringLiteral("Trois|T|3")}
            << QStringList{QStringLiteral("2|Nom|A"), QStringLiteral("1|Adresse 1|B"), QStringLiteral("4|Neuf|N"),
                           QStringLiteral("5|Autre|O"), QStringLiteral("6|Demi|D"), QStringLiteral("3|Trois|T")}
            << QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("N"), QStringLiteral("O"),
                           QStringLiteral("D"), QStringLiteral("T")};
        // The blank row does not reserve its id, so Nom takes 1 while Ville keeps 2.
        QTest::newRow("id of a dropped row is free again")
            << trois << QStringList{QStringLiteral("|x|1"), QStringLiteral("Nom|A|"), QStringLiteral("Ville|V|2")}
            << QStringList{QStringLiteral("1|Nom|A"), QStringLiteral("2|Ville|V")}
            << QStringList{QStringLiteral("A"), QStringLiteral("V")};
        // Blanks around a label or value survive, and SQL inside a label is stored as plain text.
        QTest::newRow("apostrophes and blanks are stored as typed")
            << trois << QStringList{QStringLiteral(" Nom d'usage |L'atelier d'O'Neil |1"), QStringLiteral("x'); DROP TABLE REF_INFO; --|'|")}
            << QStringList{QStringLiteral("1| Nom d'usage |L'atelier d'O'Neil "),
                           QStringLiteral("2|x'); DROP TABLE REF_INFO; --|'")}
            << QStringList{QStringLiteral("L'atelier d'O'Neil "), QStringLiteral("'")};
    }

    void save()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, grid);
        QFETCH(QStringList, stored);
        QFETCH(QStringList, info);
        TestEnv env;
        env.openCatalogue();
        remplacerTable(before);

        QVERIFY(EnregistrerInfo(cnxBase, TABLE_INFO, lignes(grid)));
        QCOMPARE(env.boxes().count(), 0);
        QCOMPARE(contenu(), stored);
        ChargerClInfo();
        QCOMPARE(clInfo, info);

        // What the editor reads back and saves again changes nothing.
        QVector<InfoLine> relu = ReadInfoLines(cnxBase, TABLE_INFO);
        // The second save starts from what was stored, so ids, order and empty values must all
        // survive a round trip.
        QVERIFY(EnregistrerInfo(cnxBase, TABLE_INFO, relu));
        QCOMPARE(contenu(), stored);
        QVERIFY(!cnxBase->inTransaction());
    }

    void failedSaveLeavesTheRows_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<QString>("title");
        // The trigger refuses only the third grid row, after the old rows were deleted and two new
        // ones inserted, so keeping the table intact takes a rollback.
        QTest::newRow("insert refused mid-save")
            << QStringLiteral("CREATE TRIGGER refus BEFORE INSERT ON REF_INFO WHEN NEW.sInfo = 'Ville' "
                              "BEGIN SELECT RAISE(ABORT, 'refused'); END")
            << QStringLiteral("AjouterInfo");
        // SQLite fires this trigger per row, so it needs a table with rows in it; the shipped ones
        // serve.
        QTest::newRow("delete refused")
            << QStringLiteral("CREATE TRIGGER refus BEFORE DELETE ON REF_INFO "
                              "BEGIN SELECT RAISE(ABORT, 'refused'); END")
            << QStringLiteral("SuppInfo");
    }

    void failedSaveLeavesTheRows()
    {
        QFETCH(QString, trigger);
        QFETCH(QString, title);
        TestEnv env;
        env.openCatalogue();
        ChargerClInfo();
        // Both snapshots are taken before the trigger exists and are compared after the failed
        // save.
        const QStringList avant = contenu();
        const QStringList infoAvant = clInfo;
        ExecuterSql(cnxBase, trigger);

        const QStringList grid = {QStringLiteral("Nom|Autre nom|1"), QStringLiteral("Adresse 1|Rue|2"),
                                  QStringLiteral("Ville|Lyon|"), QStringLiteral("Pays|France|")};
        QVERIFY(!EnregistrerInfo(cnxBase, TABLE_INFO, lignes(grid)));
        QCOMPARE(env.boxes().count(), 1);
        QCOMPARE(env.boxes().last().title, title);
        QVERIFY2(env.boxes().last().text.contains(QStringLiteral(": ")), qPrintable(env.boxes().dump()));
        QCOMPARE(contenu(), avant);
        QVERIFY(!cnxBase->inTransaction());
        ChargerClInfo();
        QCOMPARE(clInfo, infoAvant);

        // Once the cause is gone the same save goes through.
        ExecuterSql(cnxBase, QStringLiteral("DROP TRIGGER refus"));
        QVERIFY(EnregistrerInfo(cnxBase, TABLE_INFO, lignes(grid)));
        // Ids 1 and 2 are kept from the grid, so the two new rows get 3 and 4.
        QCOMPARE(contenu(), (QStringList{QStringLiteral("1|Nom|Autre nom"), QStringLiteral("2|Adresse 1|Rue"),
                                         QStringLiteral("3|Ville|Lyon"), QStringLiteral("4|Pays|France")}));
    }

    void saveWithoutConnection()
    {
        TestEnv env;
        // A null connection must end as a reported failure with a false result.
        QVERIFY(!EnregistrerInfo(nullptr, TABLE_INFO, lignes({QStringLiteral("Nom|A|1")})));
        QCOMPARE(env.boxes().count(), 1);
        QCOMPARE(env.boxes().last().title, QStringLiteral("SuppInfo"));
    }
};

QTEST_MAIN(TestShopInfo)
#include "tst_shopinfo.moc"
