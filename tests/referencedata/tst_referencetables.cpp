/*
 * Tests reading, writing, renaming and deleting in the category tree and the value lists against a
 * catalogue database, and, without one, the parsing of an id and the layout of rows as a tree. The
 * database tests share one order: a LogicTestEnv opens the catalogue, fixture() adds rows where
 * the case needs them, further SQL sets up the case, and the functions under test then work
 * through the shared connection cnxBase. Results are compared as short texts or as table snapshots
 * taken before the call. The write log is installed after the fixture, so the fixture's own
 * inserts are not in it.
 */
#include "ReferenceFixtures.h"
#include "referencedata/ReferenceEdits.h"
#include "referencedata/ReferenceTables.h"
#include "referencedata/ReferenceTree.h"
#include "support/LogicTestEnv.h"

#include <QtTest>

using namespace ReferenceFixtures;

namespace {

// Prints a row as id, parent with a p before it, label and list binding, joined by blanks. A NULL
// id or label is spelled out, but a parent or binding that was not read is left out, so the text
// also shows which columns a read fills: 40003 is "40003 p40001 Taille" from the tree and "40003
// Taille Tailles#7" from the characteristics.
QString show(const ReferenceRows &rows)
{
    QStringList out;
    for (const ReferenceRow &r : rows) {
        QStringList cells;
        cells << (r.id ? QString::number(*r.id) : QStringLiteral("NULL"));
        if (r.idParent)
            cells << QStringLiteral("p") + QString::number(*r.idParent);
        cells << r.sLibelle.value_or(QStringLiteral("NULL"));
        // Either half of the binding is enough to print it: a list id without a list label shows
        // as NULL#7 instead of passing for unbound.
        if (r.sListe || r.idListe)
            cells << r.sListe.value_or(QStringLiteral("NULL")) + QLatin1Char('#')
                         + (r.idListe ? QString::number(*r.idListe) : QStringLiteral("NULL"));
        out << cells.join(QLatin1Char(' '));
    }
    return out.join(QStringLiteral(", "));
}

// A small category tree and value lists, inserted out of id order.
void fixture()
{
    // The columns of REF_CATEGORIE_P are id, parent, code, label, level, list label and list id;
    // those of REF_LISTE are id, parent, code and label. Both roots have id 1 and come with the
    // catalogue, so they are not inserted here.
    Sql({QStringLiteral("INSERT INTO REF_CATEGORIE_P VALUES (40001, 40000, 'S', 'Sous-groupe', 2, NULL, NULL)"),
         QStringLiteral("INSERT INTO REF_CATEGORIE_P VALUES (40000, 1, 'G', 'Groupe', 1, NULL, NULL)"),
         QStringLiteral("INSERT INTO REF_CATEGORIE_P VALUES (40003, 40001, 'C2', 'Taille', 3, 'Tailles', 7)"),
         QStringLiteral("INSERT INTO REF_CATEGORIE_P VALUES (40002, 40001, 'C1', 'Poids', 3, NULL, NULL)"),
         QStringLiteral("INSERT INTO REF_CATEGORIE_P VALUES (3, 1, 'G2', 'Autre groupe', 1, NULL, NULL)"),
         QStringLiteral("INSERT INTO REF_LISTE VALUES (8, 7, 'M', 'M')"),
         QStringLiteral("INSERT INTO REF_LISTE VALUES (7, 1, 'T', 'Tailles')"),
         QStringLiteral("INSERT INTO REF_LISTE VALUES (9, 7, 'L', NULL)")});
}

}

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row and takes its columns with QFETCH. Expected ids such
// as 40004 hold only because a run starts from the roots and the fixture.
class TestReferenceTables : public QObject
{
    Q_OBJECT

private slots:
    void reads_data()
    {
        QTest::addColumn<QString>("read");
        QTest::addColumn<QString>("rows");
        // The two tree reads include the root, which has no parent and so no p part. The other
        // reads start below it and leave the parent unset.
        QTest::newRow("category tree") << "categories"
            << "1 Catégories, 3 p1 Autre groupe, 40000 p1 Groupe, 40001 p40000 Sous-groupe, "
               "40002 p40001 Poids, 40003 p40001 Taille";
        QTest::newRow("value-list tree") << "lists" << "1 Listes, 7 p1 Tailles, 8 p7 M, 9 p7 NULL";
        QTest::newRow("groups") << "groups" << "3 Autre groupe, 40000 Groupe";
        QTest::newRow("subgroups") << "subgroups" << "40001 Sous-groupe";
        QTest::newRow("characteristics") << "characteristics" << "40002 Poids, 40003 Taille Tailles#7";
        QTest::newRow("value lists") << "valuelists" << "7 Tailles";
        // Item 9 has a NULL label and is still listed, unlike in ReadCategoryChoice with
        // NullRows::LeftOut.
        QTest::newRow("items") << "items" << "8 M, 9 NULL";
        QTest::newRow("category children") << "categorychildren" << "3 Autre groupe, 40000 Groupe";
        QTest::newRow("list children") << "listchildren" << "8 M, 9 NULL";
    }

    void reads()
    {
        QFETCH(QString, read);
        QFETCH(QString, rows);
        LogicTestEnv env;
        env.openCatalogue();
        fixture();
        ReferenceRows r;
        // The arguments are parents from the fixture: group 40000, subgroup 40001, list 7 and root
        // 1. The last branch takes any other name, so a misspelt name in the data runs as the list
        // children.
        if (read == QLatin1String("categories"))
            r = ReadCategoryTree(cnxBase);
        else if (read == QLatin1String("lists"))
            r = ReadValueListTree(cnxBase);
        else if (read == QLatin1String("groups"))
            r = ReadGroups(cnxBase);
        else if (read == QLatin1String("subgroups"))
            r = ReadSubgroups(cnxBase, 40000);
        else if (read == QLatin1String("characteristics"))
            r = ReadCharacteristics(cnxBase, 40001);
        else if (read == QLatin1String("valuelists"))
            r = ReadValueLists(cnxBase);
        else if (read == QLatin1String("items"))
            r = ReadValueListItems(cnxBase, 7);
        else if (read == QLatin1String("categorychildren"))
            r = ReadCategoryChildren(cnxBase, 1);
        else
            r = ReadValueListChildren(cnxBase, 7);
        QCOMPARE(show(r), rows);
    }

    void rootsOnly()
    {
        // There is no fixture() here: a newly opened catalogue holds just the two roots, which the
        // tree reads return and the group and list reads do not.
        LogicTestEnv env;
        env.openCatalogue();
        QVERIFY(ReadGroups(cnxBase).isEmpty());
        QVERIFY(ReadValueLists(cnxBase).isEmpty());
        QCOMPARE(ReadCategoryTree(cnxBase).size(), 1);
        QCOMPARE(ReadValueListTree(cnxBase).size(), 1);
    }

    // The group and subgroup choices of the product list and record: a row
    // without label is left out or kept as "", as the window asks; a label
    // by id.
    void choicesAndLabels()
    {
        LogicTestEnv env;
        env.openCatalogue();
        fixture();
        // A group with a NULL label, whose id lies between 3 and 40000 so that its place in the
        // result is checked too.
        Sql({QStringLiteral("INSERT INTO REF_CATEGORIE_P VALUES (5, 1, 'N', NULL, 1, NULL, NULL)")});
        // Prints an entry as id, blank, label. With Paired, row 5 becomes "5 ", hence the blank
        // before the comma in the expected text.
        const auto choice = [](const char *list, qint64 group, NullRows nullRows) {
            QStringList out;
            for (const ReferenceEntry &e : ReadCategoryChoice(cnxBase, QString::fromLatin1(list), group, nullRows))
                out << QString::number(e.id) + QLatin1Char(' ') + e.label;
            return out.join(QStringLiteral(", "));
        };
        QCOMPARE(choice("REF_CATEGORIE_P", 0, NullRows::LeftOut), QStringLiteral("3 Autre groupe, 40000 Groupe"));
        QCOMPARE(choice("REF_CATEGORIE_P", 0, NullRows::Paired), QStringLiteral("3 Autre groupe, 5 , 40000 Groupe"));
        // REF_FAMILLE gives the subgroups of the group passed in; the calls with REF_CATEGORIE_P
        // pass 0 and get the groups.
        QCOMPARE(choice("REF_FAMILLE", 40000, NullRows::LeftOut), QStringLiteral("40001 Sous-groupe"));
        // An unsupported list name throws, so it cannot be mistaken for a list without rows.
        QVERIFY_THROWS_EXCEPTION(AppError, choice("REF_TVA", 0, NullRows::Paired));
        QCOMPARE(ReadCategoryLabel(cnxBase, 40001), QStringLiteral("Sous-groupe"));
        // A NULL label and an unknown id both give an empty string, so a caller cannot tell them
        // apart by the result.
        QCOMPARE(ReadCategoryLabel(cnxBase, 5), QString());
        QCOMPARE(ReadCategoryLabel(cnxBase, 99), QString());
    }

    void editorReadHasCodesAndBindings()
    {
        LogicTestEnv env;
        env.openCatalogue();
        fixture();
        const ReferenceRows r = ReadCharacteristicsForEditing(cnxBase, 40001);
        // Checked first because at(1) below needs two rows. They come in id order: 40002, then
        // 40003.
        QCOMPARE(r.size(), 2);
        QCOMPARE(*r.at(1).sCode, QStringLiteral("C2"));
        QCOMPARE(*r.at(1).sListe, QStringLiteral("Tailles"));
        QCOMPARE(*r.at(1).idListe, qint64(7));
        // An unbound characteristic must give unset optionals, not an empty label and an id of 0.
        QVERIFY(!r.at(0).sListe && !r.at(0).idListe);
    }

    void writes()
    {
        LogicTestEnv env;
        env.openCatalogue();
        fixture();
        // The log starts with the first call below and must hold exactly eight lines, in call
        // order.
        InstallWriteLog();
        // The codes carry blanks and the labels apostrophes: a code is stored trimmed ("  AB "
        // becomes AB), while an apostrophe in a label has to come through the SQL unchanged.
        InsertCategoryRow(cnxBase, 40000, QStringLiteral("  AB "), QStringLiteral("L'atelier"), 2);
        InsertCharacteristicWithList(cnxBase, 40001, QStringLiteral("X"), QStringLiteral("Taille d'été"), 3,
                                     QStringLiteral("L'été"), 7);
        InsertValueListRow(cnxBase, 7, QStringLiteral(" 9 "), QStringLiteral("XL"));
        UpdateCategoryRow(cnxBase, 40003, QStringLiteral(" Z"), QStringLiteral("Taille'"));
        // The null code is logged as empty and replaces the stored C1. The call also binds 40002,
        // which had no list, to list 7.
        UpdateCharacteristicWithList(cnxBase, 40002, QString(), QStringLiteral("Poids"), QStringLiteral("Tailles"), 7);
        UpdateValueListRow(cnxBase, 8, QStringLiteral("m "), QStringLiteral("Moyen"));
        // Unlike DeleteReferenceEditRow, tested further down, these two deletes do not refuse a
        // row that still has children.
        DeleteCategoryRow(cnxBase, 40001);
        DeleteValueListRow(cnxBase, 7);
        QCOMPARE(WriteLog(), (QStringList{
            QStringLiteral("INSERT C parent=40000 niveau=2 code=AB L'atelier"),
            QStringLiteral("INSERT C parent=40001 niveau=3 code=X Taille d'été liste=L'été#7"),
            QStringLiteral("INSERT L parent=7 code=9 XL"),
            // A characteristic keeps its binding when updated without a list.
            QStringLiteral("UPDATE C 40003 code=Z Taille' liste=Tailles#7"),
            QStringLiteral("UPDATE C 40002 code= Poids liste=Tailles#7"),
            QStringLiteral("UPDATE L 8 code=m Moyen"),
            QStringLiteral("DELETE C 40001"),
            QStringLiteral("DELETE L 7"),
        }));
        // No cascade: children of deleted rows stay.
        QCOMPARE(show(ReadCharacteristics(cnxBase, 40001)).count(QLatin1Char(',')), 2);
        // The items 8 and 9 and the inserted XL. The two commas counted above likewise mean three
        // characteristics: 40002, 40003 and the inserted one.
        QCOMPARE(ReadValueListItems(cnxBase, 7).size(), 3);
    }

    // The editors' delete checks what uses the row in the same transaction
    // as the delete, and deletes only an unused row.
    void editorDeleteOnlyWhenUnused()
    {
        LogicTestEnv env;
        env.openCatalogue();
        fixture();
        InstallWriteLog();
        // Product 7 names 3 as both category and family, and has a value for 40002. The log is
        // already installed, but the empty log checked below shows that it does not record these
        // two tables.
        Sql({QStringLiteral("INSERT INTO T_PRODUIT (idProduit, sRef, idCategorie, idFamille) VALUES (7, 'x', 3, 3)"),
             QStringLiteral("INSERT INTO REF_EXTENSION VALUES (40002, 7, '2 kg')")});
        // Calls the editors' delete and prints the use it found as
        // products/children/characteristics. A result of 0/0/0 therefore also means that the row
        // was deleted.
        const auto uses = [](ReferenceEditTable table, qint32 id) {
            const ReferenceUse u = DeleteReferenceEditRow(cnxBase, table, id);
            return QStringLiteral("%1/%2/%3").arg(u.products).arg(u.children).arg(u.characteristics);
        };
        // 40000 is held by its subgroup 40001; 3 by product 7, counted once although it names 3
        // twice; 40002 by the product's value; list 7 by its items 8 and 9 and by characteristic
        // 40003.
        QCOMPARE(uses(ReferenceEditTable::Categories, 40000), QStringLiteral("0/1/0"));
        QCOMPARE(uses(ReferenceEditTable::Categories, 3), QStringLiteral("1/0/0"));
        QCOMPARE(uses(ReferenceEditTable::Characteristics, 40002), QStringLiteral("1/0/0"));
        QCOMPARE(uses(ReferenceEditTable::ValueLists, 7), QStringLiteral("0/2/1"));
        QCOMPARE(WriteLog(), QStringList());
        // Has to come after the check of list 7: once 40003 is deleted, no characteristic is bound
        // to that list and its use would read 0/2/0.
        QCOMPARE(uses(ReferenceEditTable::Characteristics, 40003), QStringLiteral("0/0/0"));
        QCOMPARE(uses(ReferenceEditTable::ValueLists, 8), QStringLiteral("0/0/0"));
        QCOMPARE(WriteLog(), (QStringList{QStringLiteral("DELETE C 40003"), QStringLiteral("DELETE L 8")}));
        // Neither a refused nor a completed delete may leave its transaction open.
        QVERIFY(!cnxBase->inTransaction());
    }

    // What holds a value-list item: products whose value of a
    // characteristic offering the item's list names the item's label, as
    // the entry of a list cell names it: letter case, and blanks and line
    // ends at either end, aside. (Letter case and line ends used to make
    // another value: "m", or "M" pasted from a spreadsheet with its line
    // end, escaped the count.)
    void valueListItemUse_data()
    {
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("products");
        const QString product = QStringLiteral("INSERT INTO T_PRODUIT (idProduit, sRef) VALUES (1, 'a'), (2, 'b')");
        // Builds the statements run after fixture(): products 1 and 2, then values as
        // (characteristic, product, value). In the fixture 40003 is bound to list 7, whose items
        // are 8 (M) and 9 (no label), and 40002 has no list.
        const auto values = [&](const char *rows) {
            return QStringList{product, QStringLiteral("INSERT INTO REF_EXTENSION VALUES ") + QString::fromUtf8(rows)};
        };
        QTest::newRow("held by two products") << values("(40003, 1, 'M'), (40003, 2, 'M')") << 8 << 2;
        // The count is of products, not of values: two rows of product 1 make 1.
        QTest::newRow("held twice by one product") << values("(40003, 1, 'M'), (40003, 1, 'M')") << 8 << 1;
        QTest::newRow("spaces around the value") << values("(40003, 1, ' M  ')") << 8 << 1;
        QTest::newRow("letter case aside") << values("(40003, 1, 'm')") << 8 << 1;
        QTest::newRow("a line end after (a cell copied from a spreadsheet)")
            << values("(40003, 1, 'M' || char(10)), (40003, 2, 'm' || char(13, 10))") << 8 << 2;
        QTest::newRow("a tab and a blank around") << values("(40003, 1, char(9) || 'm ')") << 8 << 1;
        QTest::newRow("a blank inside makes another value") << values("(40003, 1, 'M M')") << 8 << 0;
        QTest::newRow("another value") << values("(40003, 1, 'XL')") << 8 << 0;
        // An item without label has nothing a value could name, so neither an empty nor a NULL
        // value holds item 9.
        QTest::newRow("blank value, item without label") << values("(40003, 1, ''), (40003, 2, NULL)") << 9 << 0;
        // There is a value for product 7 but no such row in T_PRODUIT, so it does not keep the
        // item from being deleted.
        QTest::newRow("a product that is gone") << values("(40003, 7, 'M')") << 8 << 0;
        QTest::newRow("a characteristic without that list") << values("(40002, 1, 'M')") << 8 << 0;
        QStringList unbound = values("(40003, 1, 'M')");
        // Only the list label is cleared and idListe stays 7; that is enough for the
        // characteristic to offer no list.
        unbound << QStringLiteral("UPDATE REF_CATEGORIE_P SET sListe = NULL WHERE idRef_Categorie = 40003");
        QTest::newRow("the characteristic offers no list (no list label)") << unbound << 8 << 0;
        QStringList twice = values("(40003, 1, 'M')");
        // Item 10 still offers M after item 8 is gone, so the product's value does not hold item
        // 8.
        twice << QStringLiteral("INSERT INTO REF_LISTE VALUES (10, 7, 'M2', 'M')");
        QTest::newRow("another item offers the same label") << twice << 8 << 0;
        QStringList otherList = values("(40003, 1, 'M')");
        // Item 21 is labelled M too, but 40003 is bound to list 7 and not to list 20, so the
        // product's M does not hold it.
        otherList << QStringLiteral("INSERT INTO REF_LISTE VALUES (20, 1, 'X', 'Autre'), (21, 20, 'M', 'M')");
        QTest::newRow("the same label in another list") << otherList << 21 << 0;
        // No product counts for a list, even with a value equal to its label. The list is kept all
        // the same, through its two items and characteristic 40003.
        QTest::newRow("the list itself") << values("(40003, 1, 'Tailles')") << 7 << 0;
    }

    void valueListItemUse()
    {
        QFETCH(QStringList, setup);
        QFETCH(int, item);
        QFETCH(int, products);
        LogicTestEnv env;
        env.openCatalogue();
        fixture();
        Sql(setup);
        // The count read on its own must equal the one the delete makes in its own transaction.
        QCOMPARE(ReadValueListRowUse(cnxBase, item).products, qint64(products));
        const ReferenceUse use = DeleteReferenceEditRow(cnxBase, ReferenceEditTable::ValueLists, item);
        QCOMPARE(use.products, qint64(products));
        // Deleted when nothing uses it.
        bool kept = false;
        // Looks for the row in the tree instead of trusting the returned use: it must still be
        // there exactly when inUse() is true.
        for (const ReferenceRow &r : ReadValueListTree(cnxBase))
            kept = kept || r.id == qint64(item);
        QCOMPARE(kept, use.inUse());
    }

    // A rename that Apply writes reaches the products in the same
    // transaction: the label copies of a group or subgroup (by the products'
    // ids), and the values that hold a list item by its label (matched as
    // the item's use is counted); a list's rename reaches the
    // characteristics' copies of its label. Products: 1 and 3 in Groupe, 2
    // in Autre groupe, all three in Sous-groupe; 3 still has the copy of an
    // older label. Values of Taille (list Tailles: M, and an item without
    // label). An item never takes a label that another item of its list has
    // before or after the Apply (letter case, and blanks and line ends at
    // either end, aside),
    // nor by a rename one that products hold as a value of their own: such
    // an Apply writes nothing and names the label, with the kind of clash
    // (the box of a new item says the label exists). (Two items that
    // swapped their labels in one Apply, or a new item given the old label
    // of a renamed one, used to be written; so did a rename onto a value of
    // a product, which then followed the item for good.)
    void renameReachesProducts_data()
    {
        QTest::addColumn<bool>("lists");            // the editor: value lists, or groups and subgroups
        // Runs after the products and values that the test itself inserts, so a case can change
        // those rows.
        QTest::addColumn<QStringList>("setup");
        // The label is everything after the second blank and may hold blanks itself. An id of "-"
        // means none. The first edit also decides which parent is edited, see racine in the test.
        QTest::addColumn<QStringList>("edits");     // "<state> <id> <label>"
        QTest::addColumn<QString>("products");      // "id:sCategorie:sFamille", or "" unchanged
        QTest::addColumn<QString>("values");        // "characteristic/product=value", or "" unchanged
        QTest::addColumn<QString>("listCopies");    // "characteristic=sListe", or "" unchanged
        QTest::addColumn<QString>("clash");         // "<kind> <label>" Apply refuses, "" none; kinds: taken
                                                    // (by another item), exists, two (items), value (of products)
        QTest::addColumn<bool>("fails");
        // Products are matched by group id and not by the old label, which is why the "Ancien" of
        // product 3 is replaced while product 2, in group 3, keeps its copy.
        QTest::newRow("group renamed: its products, the stale copy too")
            << false << QStringList() << L({"MOD 40000 Bols à matcha"})
            << "1:Bols à matcha:Sous-groupe 2:Autre groupe:Sous-groupe 3:Bols à matcha:Sous-groupe" << "" << "" << ""
            << false;
        // Product 2 follows because its subgroup id is 40001, whatever its group. Product 3 keeps
        // "Ancien", as its group is not renamed here. The OLD row is neither written nor counted.
        QTest::newRow("subgroup renamed")
            << false << QStringList() << L({"MOD 40001 Tasses", "OLD 3 Autre groupe"})
            << "1:Groupe:Tasses 2:Autre groupe:Tasses 3:Ancien:Tasses" << "" << "" << "" << false;
        QTest::newRow("a new group changes no product")
            << false << QStringList() << L({"NEW - Groupe"}) << "" << "" << "" << "" << false;
        // Three values stay: 40002/1 because 40002 has no list, 40003/7 because product 7 does not
        // exist, and 40003/3 because L is not the old label.
        QTest::newRow("item renamed: the values that hold it, spaces around too")
            << true << QStringList() << L({"MOD 8 Moyen"}) << ""
            << "40003/1=Moyen 40003/2=Moyen 40002/1=M 40003/7=M 40003/3=L" << "" << "" << false;
        // Item 10 still offers M, so the products' values remain entries of the list and do not
        // follow item 8.
        QTest::newRow("item renamed, another item still offers the old label")
            << true << L({"INSERT INTO REF_LISTE VALUES (10, 7, '', 'M')"}) << L({"MOD 8 Moyen"}) << "" << "" << ""
            << "" << false;
        // The renamed item holds its label until the Apply: the new one can
        // have it in a second step.
        QTest::newRow("item renamed, a new item takes the old label: refused, two steps")
            << true << QStringList() << L({"MOD 8 Moyen", "NEW - M"}) << "" << "" << "" << "taken M" << false;
        // The order of the edits makes no difference: a new label is checked against those stored
        // before the Apply.
        QTest::newRow("a new item takes the old label of an item renamed after it: refused, two steps")
            << true << QStringList() << L({"NEW - M", "MOD 8 Moyen"}) << "" << "" << "" << "taken M" << false;
        // The two blanks after the id make the label " M ", which trimmed is the stored M. Item 8
        // thus keeps its label, and the kind is "exists" rather than "taken".
        QTest::newRow("item changed keeping its label, a new item takes it: refused")
            << true << QStringList() << L({"MOD 8  M ", "NEW - M"}) << "" << "" << "" << "exists M" << false;
        // The labels would be distinct after the Apply, but each is held by the other item before
        // it. The clash reported is that of the first edit, L.
        QTest::newRow("two items swap their labels: refused")
            << true << L({"INSERT INTO REF_LISTE VALUES (10, 7, '', 'L')"}) << L({"MOD 8 L", "MOD 10 M"}) << ""
            << "" << "" << "taken L" << false;
        QTest::newRow("item renamed to the label of another: refused")
            << true << L({"INSERT INTO REF_LISTE VALUES (10, 7, '', 'L')"}) << L({"MOD 8 L"}) << "" << "" << ""
            << "taken L" << false;
        // Item 10 would leave L before item 8 takes it, yet the order does not help: L is held
        // before the Apply.
        QTest::newRow("L to XL and M to L in one Apply: refused")
            << true << L({"INSERT INTO REF_LISTE VALUES (10, 7, '', 'L')"}) << L({"MOD 10 XL", "MOD 8 L"}) << ""
            << "" << "" << "taken L" << false;
        QTest::newRow("a new item with the label of another: refused")
            << true << QStringList() << L({"NEW - M"}) << "" << "" << "" << "exists M" << false;
        QTest::newRow("a stored label with spaces around is the same label: refused")
            << true << L({"INSERT INTO REF_LISTE VALUES (10, 7, '', ' L ')"}) << L({"MOD 8 L"}) << "" << "" << ""
            << "taken L" << false;
        // No stored item has XL here, or Moyen in the next case. These clashes are among the edits
        // themselves and get the kind "two".
        QTest::newRow("two new items with one label: refused")
            << true << QStringList() << L({"NEW - XL", "NEW - XL"}) << "" << "" << "" << "two XL" << false;
        QTest::newRow("a rename and a new item give one label: refused")
            << true << QStringList() << L({"NEW - Moyen", "MOD 8 Moyen"}) << "" << "" << "" << "two Moyen" << false;
        // Product 3 holds "L", a value of its own (no item of Tailles has
        // it): an item renamed to it would take that value for good, and
        // give it its own label when renamed back.
        QTest::newRow("item renamed to a value a product holds of its own: refused")
            << true << QStringList() << L({"MOD 8 L"}) << "" << "" << "" << "value L" << false;
        QTest::newRow("the value held with spaces around: refused")
            << true << L({"UPDATE REF_EXTENSION SET sValeur = '  L ' WHERE idRef_produit = 3"}) << L({"MOD 8 L"}) << ""
            << "" << "" << "value L" << false;
        QTest::newRow("the value held in other letters, with a line end: refused")
            << true << L({"UPDATE REF_EXTENSION SET sValeur = ' l' || char(13, 10) WHERE idRef_produit = 3"})
            << L({"MOD 8 L"}) << "" << "" << "" << "value L" << false;
        // No value named item 9 before, but after such a rename the L of product 3 would name it.
        QTest::newRow("an item without label renamed to such a value: refused")
            << true << QStringList() << L({"MOD 9 L"}) << "" << "" << "" << "value L" << false;
        // 40002 offers no list, so the Moyen that product 2 has there is no clash and the rename
        // goes through.
        QTest::newRow("the value held through a characteristic without the list")
            << true << L({"INSERT INTO REF_EXTENSION VALUES (40002, 2, 'Moyen')"}) << L({"MOD 8 Moyen"}) << ""
            << "40003/1=Moyen 40003/2=Moyen 40002/1=M 40003/7=M 40003/3=L 40002/2=Moyen" << "" << "" << false;
        QTest::newRow("the value held by a product that is gone")
            << true << L({"INSERT INTO REF_EXTENSION VALUES (40003, 7, 'Moyen')"}) << L({"MOD 8 Moyen"}) << ""
            << "40003/1=Moyen 40003/2=Moyen 40002/1=M 40003/7=M 40003/3=L 40003/7=Moyen" << "" << "" << false;
        // Unlike a rename, a new item may take a label that products already hold; their values
        // stay unchanged.
        QTest::newRow("a new item with a value products hold of their own")
            << true << QStringList() << L({"NEW - L"}) << "" << "" << "" << "" << false;
        // The clash names the label as the edit gives it, l, and not as it is stored, L.
        QTest::newRow("letter case aside, the label of another: refused")
            << true << L({"INSERT INTO REF_LISTE VALUES (10, 7, '', 'L')"}) << L({"MOD 8 l"}) << "" << "" << ""
            << "taken l" << false;
        QTest::newRow("a new item with the label of another in other letters: refused")
            << true << QStringList() << L({"NEW - m"}) << "" << "" << "" << "exists m" << false;
        // The "m" with a line end and the " M " both name item 8 and both become a plain m, so a
        // rename also drops what stood around the label.
        QTest::newRow("a rename of letter case only: the values that name the item follow")
            << true
            << L({"UPDATE REF_EXTENSION SET sValeur = 'm' || char(10) WHERE idRef_produit = 1 AND idRef_Categorie = 40003"})
            << L({"MOD 8 m"}) << "" << "40003/1=m 40003/2=m 40002/1=M 40003/7=M 40003/3=L" << "" << "" << false;
        // Without a rename no value is written: the " M " of product 2 keeps its blanks.
        QTest::newRow("item changed, same label") << true << QStringList() << L({"MOD 8 M"}) << "" << "" << "" << ""
                                                  << false;
        // A duplicate already stored does not block a row that keeps its label; it is changing to
        // such a label that is refused above.
        QTest::newRow("item changed, same label another item has too")
            << true << L({"INSERT INTO REF_LISTE VALUES (10, 7, '', 'M')"}) << L({"MOD 8 M"}) << "" << "" << "" << ""
            << false;
        // In "40003/2= M  40002/1" one of the two blanks belongs to the value and the other
        // separates the entries. The value Tailles stays, since values name items and not lists.
        QTest::newRow("list renamed: the characteristics' copies, no value")
            << true << L({"UPDATE REF_EXTENSION SET sValeur = 'Tailles' WHERE idRef_produit = 3"})
            << L({"MOD 7 Pointures"}) << "" << "40003/1=M 40003/2= M  40002/1=M 40003/7=M 40003/3=Tailles"
            << "40003=Pointures" << "" << false;
        // 40002 has the list id 7 but no list label. An update by list id alone would give it one
        // and so bind it; rows with a NULL sListe have to be skipped.
        QTest::newRow("list renamed, an unbound characteristic stays unbound")
            << true << L({"UPDATE REF_CATEGORIE_P SET idListe = 7 WHERE idRef_Categorie = 40002"})
            << L({"MOD 7 Pointures"}) << "" << "" << "40003=Pointures" << "" << false;
        QTest::newRow("lists may share a label") << true << L({"INSERT INTO REF_LISTE VALUES (10, 1, '', 'Couleurs')"})
                                                 << L({"MOD 7 Couleurs"}) << "" << "" << "40003=Couleurs" << ""
                                                 << false;
        // The rename stands before the failing row, so whatever it had already written, copies
        // included, must be undone.
        QTest::newRow("failed apply: the group and its products as they were")
            << false << QStringList() << L({"MOD 40000 Bols", "NEW - BOOM"}) << "" << "" << "" << "" << true;
        QTest::newRow("failed apply: the item and its values as they were")
            << true << QStringList() << L({"MOD 8 Moyen", "NEW - BOOM"}) << "" << "" << "" << "" << true;
        QTest::newRow("failed apply: the list and its copies as they were")
            << true << QStringList() << L({"MOD 7 Pointures", "NEW - BOOM"}) << "" << "" << "" << "" << true;
    }

    void renameReachesProducts()
    {
        QFETCH(bool, lists);
        QFETCH(QStringList, setup);
        QFETCH(QStringList, edits);
        QFETCH(QString, products);
        QFETCH(QString, values);
        QFETCH(QString, listCopies);
        QFETCH(QString, clash);
        QFETCH(bool, fails);
        LogicTestEnv env;
        env.openCatalogue();
        fixture();
        // The value for product 7 has no product behind it, for the cases of a product that is
        // gone. Values are listed by rowid later, so the order here is the order in the expected
        // texts.
        Sql({QStringLiteral("INSERT INTO T_PRODUIT (idProduit, sRef, idCategorie, idFamille, sCategorie, sFamille) VALUES "
                            "(1, 'a', 40000, 40001, 'Groupe', 'Sous-groupe'), (2, 'b', 3, 40001, 'Autre groupe', "
                            "'Sous-groupe'), (3, 'c', 40000, 40001, 'Ancien', 'Sous-groupe')"),
             QStringLiteral("INSERT INTO REF_EXTENSION VALUES (40003, 1, 'M'), (40003, 2, ' M '), (40002, 1, 'M'), "
                            "(40003, 7, 'M'), (40003, 3, 'L')")});
        Sql(setup);
        const auto produits = [] {
            return QueryRows(cnxBase, QStringLiteral("SELECT idProduit, sCategorie, sFamille FROM T_PRODUIT "
                                                     "ORDER BY idProduit"))
                .join(QLatin1Char(' '))
                .replace(QLatin1Char('|'), QLatin1Char(':'));
        };
        // The value is everything after the second separator, so it is printed with its blanks and
        // line ends intact.
        const auto valeurs = [] {
            QStringList out;
            for (const QString &r : QueryRows(cnxBase, QStringLiteral("SELECT idRef_Categorie, idRef_produit, sValeur "
                                                                      "FROM REF_EXTENSION ORDER BY rowid")))
                out << r.section(QLatin1Char('|'), 0, 0) + QLatin1Char('/') + r.section(QLatin1Char('|'), 1, 1)
                           + QLatin1Char('=') + r.section(QLatin1Char('|'), 2);
            return out.join(QLatin1Char(' '));
        };
        const auto copies = [] {
            return QueryRows(cnxBase, QStringLiteral("SELECT idRef_Categorie || '=' || sListe FROM REF_CATEGORIE_P "
                                                     "WHERE sListe IS NOT NULL ORDER BY idRef_Categorie"))
                .join(QLatin1Char(' '));
        };
        // Taken after the setup and before the Apply; these stand in wherever a case leaves its
        // expected text empty.
        const QString produitsAvant = produits();
        const QString valeursAvant = valeurs();
        const QString copiesAvant = copies();
        // Both tables are kept although one is edited, because renaming a list also writes its
        // copies in REF_CATEGORIE_P.
        const QStringList arbresAvant = Rows(QStringLiteral("REF_CATEGORIE_P")) + Rows(QStringLiteral("REF_LISTE"));
        // Makes the write of a row labelled BOOM fail, in the table that the chosen editor writes
        // to.
        FailWritesOf(lists ? QStringLiteral("REF_LISTE") : QStringLiteral("REF_CATEGORIE_P"), QStringLiteral("BOOM"));
        QVector<ReferenceEditRow> lignes;
        for (const QString &edit : edits) {
            const QString id = edit.section(QLatin1Char(' '), 1, 1);
            lignes << ReferenceEditRow{QString(), edit.section(QLatin1Char(' '), 2), edit.section(QLatin1Char(' '), 0, 0),
                                       id == QLatin1String("-") ? QString() : id, QString(), QString()};
        }
        const ReferenceEditTable table = lists ? ReferenceEditTable::ValueLists : ReferenceEditTable::Categories;
        // The children of the lists' root or of one list; of the root or of a group.
        const bool racine = lignes.first().id == QLatin1String("40000") || lignes.first().id == QLatin1String("7");
        const qint32 parent = racine ? REFERENCE_ROOT_ID : (lists ? 7 : 40000);
        try {
            const ReferenceApplyResult result = ApplyReferenceEdits(cnxBase, table, parent, racine ? 1 : 2, lignes);
            // Reached only when nothing was thrown, so a case that expects a failure stops here.
            QVERIFY(!fails);
            // Indexed by the kind of the clash, so the order must follow the numeric values of the
            // kinds.
            const char *kinds[] = {"taken", "exists", "two", "value"};
            QCOMPARE(result.clash ? QStringLiteral("%1 %2").arg(QLatin1String(kinds[result.clash->kind]), result.clash->label)
                                  : QString(),
                     clash);
            // Rows marked OLD are not written: MOD 40001 with OLD 3 gives 2 - 1 = 1. A clash must
            // give 0, even if just one of the rows is at fault.
            QCOMPARE(result.written, clash.isEmpty() ? int(edits.size() - edits.filter(QStringLiteral("OLD ")).size()) : 0);
            if (!clash.isEmpty())
                QCOMPARE(Rows(QStringLiteral("REF_CATEGORIE_P")) + Rows(QStringLiteral("REF_LISTE")), arbresAvant);
        } catch (const AppError &) {
            QVERIFY(fails);
            QCOMPARE(Rows(QStringLiteral("REF_CATEGORIE_P")) + Rows(QStringLiteral("REF_LISTE")), arbresAvant);
        }
        // Has to hold after a commit, a refused clash and a failure alike.
        QVERIFY(!cnxBase->inTransaction());
        QCOMPARE(produits(), products.isEmpty() ? produitsAvant : products);
        QCOMPARE(valeurs(), values.isEmpty() ? valeursAvant : values);
        QCOMPARE(copies(), listCopies.isEmpty() ? copiesAvant : listCopies);
    }

    void idsAreNeverReused()
    {
        LogicTestEnv env;
        env.openCatalogue();
        fixture();
        // 40003 is the largest id, which a plain "maximum plus one" would hand out again. The
        // insert must get 40004, or values still stored under 40003 would pass to the new
        // characteristic.
        DeleteCategoryRow(cnxBase, 40003);
        InsertCategoryRow(cnxBase, 40001, QString(), QStringLiteral("Nouveau"), 3);
        QCOMPARE(show(ReadCharacteristics(cnxBase, 40001)), QStringLiteral("40002 Poids, 40004 Nouveau"));
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("write");
        QTest::newRow("insert of a blank label") << "blankcategory";
        QTest::newRow("insert of a blank list label") << "blanklist";
        QTest::newRow("update of the category root") << "updateroot";
        QTest::newRow("update of the lists root") << "updatelistroot";
        QTest::newRow("delete of the category root") << "deleteroot";
        QTest::newRow("delete of the lists root") << "deletelistroot";
    }

    void refusals()
    {
        QFETCH(QString, write);
        LogicTestEnv env;
        env.openCatalogue();
        // Only the two roots are there, as no fixture is loaded. Comparing them afterwards shows
        // that a refused write left no trace.
        const QStringList avant = Rows(QStringLiteral("REF_CATEGORIE_P")) + Rows(QStringLiteral("REF_LISTE"));
        try {
            if (write == QLatin1String("blankcategory"))
                InsertCategoryRow(cnxBase, 1, QString(), QStringLiteral("   "), 1);
            else if (write == QLatin1String("blanklist"))
                InsertValueListRow(cnxBase, 1, QString(), QString());
            else if (write == QLatin1String("updateroot"))
                UpdateCategoryRow(cnxBase, 1, QString(), QStringLiteral("X"));
            else if (write == QLatin1String("updatelistroot"))
                UpdateValueListRow(cnxBase, 1, QString(), QStringLiteral("X"));
            else if (write == QLatin1String("deleteroot"))
                DeleteCategoryRow(cnxBase, 1);
            else
                DeleteValueListRow(cnxBase, 1);
            QFAIL("not refused");
        } catch (const AppError &e) {
            // The number is checked as well as the throw, so an AppError raised for another reason
            // does not count as the refusal.
            QCOMPARE(e.number(), ErrorNumbers::InvalidCall);
        }
        QCOMPARE(Rows(QStringLiteral("REF_CATEGORIE_P")) + Rows(QStringLiteral("REF_LISTE")), avant);
    }

    void referenceIds_data()
    {
        QTest::addColumn<QString>("cell");
        // One column can hold both outcomes because the ids tested are positive: a caught error is
        // stored as its negated number.
        QTest::addColumn<qint64>("id");      // the id, or -error number
        QTest::newRow("plain") << "12" << qint64(12);
        QTest::newRow("spaces, above 16 bits") << " 40000 " << qint64(40000);
        QTest::newRow("largest") << "2147483647" << qint64(2147483647);
        // 12.5 lies halfway and goes to the even neighbour, 12; rounding half up would give 13.
        QTest::newRow("fraction, half to even") << "12.5" << qint64(12);
        // One more than the largest 32-bit value overflows. So does the next case, whose 20 digits
        // do not fit 64 bits either: it must not turn into a type mismatch.
        QTest::newRow("beyond 32 bits") << "2147483648" << -qint64(ErrorNumbers::Overflow);
        QTest::newRow("far beyond") << "99999999999999999999" << -qint64(ErrorNumbers::Overflow);
        QTest::newRow("text") << "abc" << -qint64(ErrorNumbers::TypeMismatch);
        QTest::newRow("empty") << "" << -qint64(ErrorNumbers::TypeMismatch);
    }

    void referenceIds()
    {
        QFETCH(QString, cell);
        QFETCH(qint64, id);
        qint64 lu = 0;
        try {
            lu = ReferenceId(cell);
        } catch (const AppError &e) {
            lu = -e.number();
        }
        QCOMPARE(lu, id);
    }

    void treeLayout_data()
    {
        QTest::addColumn<bool>("categories");
        QTest::addColumn<QString>("rows");      // "id:parent:niveau" with "-" for NULL
        QTest::addColumn<QString>("nodes");     // "key<parentKey:picture"
        QTest::addColumn<int>("failures");
        // Here the picture follows the level: 0 gives 4, 1 gives 1, 2 gives 2 and 3 gives 5.
        QTest::newRow("categories") << true << "1:-:0 2:1:1 3:2:2 4:3:3"
                                    << "R1<:4 R2<R1:1 R3<R2:2 R4<R3:5" << 0;
        // The root gets picture 4 even with level 7. Below it, the row without id and the rows
        // with level 7 or NULL make no node, and neither does 6, whose parent 5 was not placed.
        QTest::newRow("category without id, other levels") << true << "1:-:7 -:1:1 5:1:7 6:5:1 7:1:-"
                                                           << "R1<:4" << 1;
        // Parent 3 of row 5 does not exist, and row 6 hangs under 5, which was not placed: each of
        // the two adds a failure.
        QTest::newRow("category orphans") << true << "1:-:0 5:3:2 6:5:3" << "R1<:4" << 2;
        // With no level to go by, the picture depends on the place in the tree: 1 for the root, 5
        // directly below it, 2 deeper down.
        QTest::newRow("lists") << false << "1:-:- 2:1:- 3:2:- 4:3:-" << "R1<:1 R2<R1:5 R3<R2:2 R4<R3:2" << 0;
        // Rows 5 and 6 share the missing parent 4 and give one failure together, where the
        // category mode above gives one per orphan. The rows after them are still placed.
        QTest::newRow("list orphans: one failure") << false << "1:-:- 5:4:- 6:4:- 7:1:- 8:7:-"
                                                   << "R1<:1 R7<R1:5 R8<R7:2" << 1;
    }

    void treeLayout()
    {
        QFETCH(bool, categories);
        QFETCH(QString, rows);
        QFETCH(QString, nodes);
        QFETCH(int, failures);
        ReferenceRows lignes;
        for (const QString &r : rows.split(QLatin1Char(' '))) {
            const QStringList c = r.split(QLatin1Char(':'));
            ReferenceRow l;
            if (c.at(0) != QLatin1String("-"))
                l.id = c.at(0).toLongLong();
            if (c.at(1) != QLatin1String("-"))
                l.idParent = c.at(1).toLongLong();
            if (c.at(2) != QLatin1String("-"))
                l.iNiveau = c.at(2).toLongLong();
            l.sLibelle = QStringLiteral("x");
            lignes << l;
        }
        const ReferenceTreeLayout layout = LayOutReferenceTree(
            lignes, categories ? ReferenceTreeMode::Categories : ReferenceTreeMode::ValueLists);
        QStringList vus;
        for (const ReferenceTreeNode &n : layout.nodes)
            vus << QStringLiteral("%1<%2:%3").arg(n.key, n.parentKey).arg(n.picture);
        QCOMPARE(vus.join(QLatin1Char(' ')), nodes);
        // Failures are returned beside the nodes and not thrown, so an orphan does not cost the
        // rest of the tree.
        QCOMPARE(layout.failures.size(), failures);
        for (const AppError &e : layout.failures)
            QCOMPARE(e.boxText(), QStringLiteral("35601: Element not found"));
    }

    void treeOfTooManyRows()
    {
        // Default rows have no id and make no node, so the limit has to apply to the rows passed
        // in, not to the nodes made. One row too many throws; exactly the maximum is accepted and
        // gives an empty layout.
        ReferenceRows lignes(REFERENCE_MAX_ROWS + 1);
        try {
            LayOutReferenceTree(lignes, ReferenceTreeMode::ValueLists);
            QFAIL("no overflow");
        } catch (const AppError &e) {
            QCOMPARE(e.number(), ErrorNumbers::Overflow);
        }
        lignes.removeLast();
        QVERIFY(LayOutReferenceTree(lignes, ReferenceTreeMode::ValueLists).nodes.isEmpty());
    }

    // Apply writes every row or none.
    void applyIsOneTransaction()
    {
        LogicTestEnv env;
        env.openCatalogue();
        fixture();
        InstallWriteLog();
        FailWritesOf(QStringLiteral("REF_CATEGORIE_P"), QStringLiteral("BOOM"));
        const QStringList avant = Rows(QStringLiteral("REF_CATEGORIE_P"));
        // The fields are code, label, state, id, list label and list id. BOOM comes last, so a
        // valid update and a valid insert stand before the failure.
        QVector<ReferenceEditRow> lignes = {
            {QString(), QStringLiteral("Poids net"), STATE_MOD, QStringLiteral("40002"), QString(), QString()},
            {QString(), QStringLiteral("Couleur"), STATE_NEW, QString(), QStringLiteral("Tailles"), QStringLiteral("7")},
            {QString(), QStringLiteral("BOOM"), STATE_NEW, QString(), QString(), QString()},
        };
        try {
            ApplyReferenceEdits(cnxBase, ReferenceEditTable::Characteristics, 40001, 3, lignes);
            QFAIL("no failure");
        } catch (const AppError &) {
        }
        QCOMPARE(Rows(QStringLiteral("REF_CATEGORIE_P")), avant);
        // Log lines of rows handled before BOOM must vanish as well, together with the writes they
        // record.
        QVERIFY(WriteLog().isEmpty());
        QVERIFY(!cnxBase->inTransaction());

        // The same edits without the failing label, plus two rows that Apply passes over: a new
        // one with a blank label and an unchanged one. A blank label is no error here, whereas
        // InsertCategoryRow refuses it.
        lignes[2].label = QStringLiteral("Matière");
        lignes << ReferenceEditRow{QString(), QStringLiteral("  "), STATE_NEW, QString(), QString(), QString()}
               << ReferenceEditRow{QString(), QStringLiteral("Taille"), STATE_OLD, QStringLiteral("40003"), QString(), QString()};
        QCOMPARE(ApplyReferenceEdits(cnxBase, ReferenceEditTable::Characteristics, 40001, 3, lignes).written, 3);
        // The writes follow the order of the edits. An edit carries its whole row, so the empty
        // code replaces the C1 of 40002.
        QCOMPARE(WriteLog(), (QStringList{
            QStringLiteral("UPDATE C 40002 code= Poids net"),
            QStringLiteral("INSERT C parent=40001 niveau=3 code= Couleur liste=Tailles#7"),
            QStringLiteral("INSERT C parent=40001 niveau=3 code= Matière"),
        }));
        // An empty set of edits is accepted and counts as nothing written.
        QCOMPARE(ApplyReferenceEdits(cnxBase, ReferenceEditTable::Categories, 1, 1, {}).written, 0);
    }
};

// Supplies a main() with a QCoreApplication, so the tests run without a display. The .moc include
// below is needed because the Q_OBJECT class is defined in a .cpp.
QTEST_GUILESS_MAIN(TestReferenceTables)
#include "tst_referencetables.moc"
