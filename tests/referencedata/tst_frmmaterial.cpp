/*
 * Drives the form frmMaterial in its two modes, product categories and value lists, against a
 * fixture catalogue. The order matters: session() opens the database and sets the mode, the rows
 * are inserted, and only then is the form built, because its constructor reads the tree. Picking a
 * node updates the title, the state of "Nouveau" and the globals lIdNoeud, iNiveauNoeud and
 * sLibelleNoeud, which the tests read back. Tests that open an editor first queue a callback in
 * ModalSeam, which operates the dialog while the triggering call is still running.
 */
#include "ReferenceFixtures.h"
#include "platform/Modal.h"
#include "platform/SpreadGrid.h"
#include "referencedata/frmMaterial.h"
#include "referencedata/frmRMParamDetail.h"
#include "referencedata/frmRefDetail.h"
#include "support/TestEnv.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using namespace ReferenceFixtures;

namespace {

// Must run before the form is built, which takes its mode from bModeCategorie. The expected titles
// and messages are French, hence the language.
void session(TestEnv &env, bool categories)
{
    env.openCatalogue();
    sLangueProgramme = QStringLiteral("FR");
    bModeCategorie = categories;
}

// The nodes in the order they were added: "key<parentKey:picture".
QString nodes(const frmMaterial &f)
{
    // NodeAt() counts from 1. The root has no parent, so its parent key prints as empty: "R1<:4"
    // is the root with picture 4.
    QStringList out;
    for (int i = 1; i <= f.NodeCount(); ++i) {
        const QTreeWidgetItem *n = f.NodeAt(i);
        out << QStringLiteral("%1<%2:%3").arg(frmMaterial::NodeKey(n), frmMaterial::NodeKey(n->parent()))
                   .arg(frmMaterial::NodePicture(n));
        // Each node must also be found by its own key. A failure is written into the result, so
        // the comparison in the caller shows it next to the node concerned.
        if (f.Node(frmMaterial::NodeKey(n)) != n || n->text(0).isEmpty())
            out << QStringLiteral("(node not found by key or without text)");
    }
    return out.join(QLatin1Char(' '));
}

// Gives "title|text" for each message box in order; an empty result means that none was shown.
QString boxes(TestEnv &env)
{
    QStringList out;
    for (const MessageBoxRecord &b : env.boxes().boxes())
        out << b.title + QLatin1Char('|') + b.text;
    return out.join(QLatin1Char(' '));
}

// Category tree: root > Vêtements (2) > Chemises (3) > Manches (4);
// value lists: root > Couleurs (2) > Rouge (3), Tailles (40000) > M (40001).
void tree()
{
    // The values are positional and follow the column order of the tables. The root, id 1, is only
    // referred to as a parent here. The ids from 40000 do not fit in a signed 16-bit integer, so
    // they show whether an id is cut short on its way.
    Sql({QStringLiteral("INSERT INTO REF_CATEGORIE_P VALUES (2, 1, 'V', 'Vêtements', 1, NULL, NULL)"),
         QStringLiteral("INSERT INTO REF_CATEGORIE_P VALUES (3, 2, 'C', 'Chemises', 2, NULL, NULL)"),
         QStringLiteral("INSERT INTO REF_CATEGORIE_P VALUES (4, 3, 'M', 'Manches', 3, NULL, NULL)"),
         QStringLiteral("INSERT INTO REF_LISTE VALUES (2, 1, '', 'Couleurs')"),
         QStringLiteral("INSERT INTO REF_LISTE VALUES (3, 2, '', 'Rouge')"),
         QStringLiteral("INSERT INTO REF_LISTE VALUES (40000, 1, '', 'Tailles')"),
         QStringLiteral("INSERT INTO REF_LISTE VALUES (40001, 40000, '', 'M')")});
}

// Setting the current item from code does not emit itemClicked, so the signal is sent by hand to
// reproduce a mouse click.
void pick(frmMaterial &f, const QString &key)
{
    QTreeWidgetItem *n = f.Node(key);
    QVERIFY2(n, qPrintable(key));
    f.tvTools->setCurrentItem(n);
    emit f.tvTools->itemClicked(n, 0);
}

}

// Each test declares its TestEnv before the form, so the form is destroyed first, while the
// environment still exists.
class TestFrmMaterial : public QObject
{
    Q_OBJECT

private slots:
    void fill_data()
    {
        QTest::addColumn<bool>("categories");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("boxTexts");
        QTest::addColumn<QString>("title");

        QTest::newRow("categories: root only") << true << QStringList() << "R1<:4" << "" << "Groupes";
        QTest::newRow("lists: root only") << false << QStringList() << "R1<:1" << "" << "Listes de valeurs";
        // Ids above 32767 must survive in both the keys and the parent links. Levels 1, 2 and 3
        // show pictures 1, 2 and 5.
        QTest::newRow("categories above 32767")
            << true
            << QStringList{QStringLiteral("(40000, 1, 'G', 'Groupe', 1, NULL, NULL)"),
                           QStringLiteral("(40001, 40000, 'S', 'Sous-groupe', 2, NULL, NULL)"),
                           QStringLiteral("(40002, 40001, 'C', 'Couleur', 3, 'Couleurs', 5)")}
            << "R1<:4 R40000<R1:1 R40001<R40000:2 R40002<R40001:5" << "" << "Groupes";
        // Row 5 names the absent parent 3 and gives a box; row 6 then lacks its parent 5 and gives
        // the second. The filling goes on after each, so row 7 is still added.
        QTest::newRow("category orphan with a child")
            << true
            << QStringList{QStringLiteral("(2, 1, '', 'Groupe', 1, NULL, NULL)"),
                           QStringLiteral("(5, 3, '', 'Orphelin', 2, NULL, NULL)"),
                           QStringLiteral("(6, 5, '', 'Enfant', 3, NULL, NULL)"),
                           QStringLiteral("(7, 2, '', 'Sous-groupe', 2, NULL, NULL)")}
            << "R1<:4 R2<R1:1 R7<R2:2"
            << "AfficherCategorie|35601: Élément introuvable AfficherCategorie|35601: Élément introuvable" << "Groupes";
        // Two nodes are missing but there is one box: the row of level 7 is passed over silently,
        // and its child then finds no parent.
        QTest::newRow("category of level 7")
            << true
            << QStringList{QStringLiteral("(2, 1, '', 'Groupe', 1, NULL, NULL)"),
                           QStringLiteral("(3, 2, '', 'Bizarre', 7, NULL, NULL)"),
                           QStringLiteral("(4, 3, '', 'Dessous', 3, NULL, NULL)")}
            << "R1<:4 R2<R1:1" << "AfficherCategorie|35601: Élément introuvable" << "Groupes";
        // The lists are all added before their values, hence R7 ahead of R3. Rows 5 and 6 share
        // the missing parent 4 and give a single box, and R8 is still added after them.
        QTest::newRow("value-list orphan")
            << false
            << QStringList{QStringLiteral("(2, 1, '', 'Couleurs')"), QStringLiteral("(3, 2, '', 'Rouge')"),
                           QStringLiteral("(5, 4, '', 'Perdu')"), QStringLiteral("(6, 4, '', 'Perdu aussi')"),
                           QStringLiteral("(7, 1, '', 'Tailles')"), QStringLiteral("(8, 7, '', 'M')")}
            << "R1<:1 R2<R1:5 R7<R1:5 R3<R2:2 R8<R7:2" << "AfficherMaterial|35601: Élément introuvable"
            << "Listes de valeurs";
        // The query yields ids 2 to 32768, which is 32767 rows; with the root that makes 32768,
        // one more than a signed 16-bit count can hold. The tree then stays empty, without even
        // its root, and the title is blank.
        QTest::newRow("more than 32767 rows")
            << false
            << QStringList{QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < 32768) "
                                          "SELECT i, 1, '', 'L' || i FROM n")}
            << "" << "AfficherMaterial|6: Dépassement de capacité" << "";
    }

    void fill()
    {
        QFETCH(bool, categories);
        QFETCH(QStringList, rows);
        QFETCH(QString, expected);
        QFETCH(QString, boxTexts);
        QFETCH(QString, title);
        TestEnv env;
        session(env, categories);
        const QString table = categories ? QStringLiteral("REF_CATEGORIE_P") : QStringLiteral("REF_LISTE");
        // A row in brackets needs VALUES in front of it; the recursive query is itself the source
        // of the INSERT and goes in unchanged.
        for (const QString &r : rows)
            Sql({QStringLiteral("INSERT INTO %1 ").arg(table)
                 + (r.startsWith(QLatin1Char('(')) ? QStringLiteral("VALUES ") : QString()) + r});
        // The constructor fills the tree, so rows inserted after this point would not be seen.
        frmMaterial f;
        QCOMPARE(nodes(f), expected);
        QCOMPARE(boxes(env), boxTexts);
        QCOMPARE(f.lbTitre->text(), title);
        QCOMPARE(f.windowTitle(), categories ? QStringLiteral("Catégories de produits") : QStringLiteral("Listes de valeurs"));
        QCOMPARE(f.objectName(), QStringLiteral("frmMaterial"));
        QCOMPARE(f.property("Tag").toString(), QStringLiteral("GLISTE"));
        QCOMPARE(f.cmdFermer->text(), QStringLiteral("&Fermer"));
        QCOMPARE(f.modeCategorie(), categories);
        // The root is picked and expanded; "Nouveau" works whenever there is a node.
        QCOMPARE(f.Button(QStringLiteral("Nouveau"))->isEnabled(), !expected.isEmpty());
        if (!expected.isEmpty()) {
            QCOMPARE(f.tvTools->currentItem(), f.NodeAt(1));
            QVERIFY(f.NodeAt(1)->isExpanded());
            // Building the form is enough to publish the root in the globals; no click is needed.
            QCOMPARE(lIdNoeud, 1);
            QCOMPARE(iNiveauNoeud, 1);
            QCOMPARE(sLibelleNoeud, categories ? QStringLiteral("Catégories") : QStringLiteral("Listes"));
        }
        // For an action this is its own flag, so it can be tested although the form is never
        // shown.
        QVERIFY(!f.Button(QStringLiteral("Modif"))->isVisible());
    }

    void selection_data()
    {
        QTest::addColumn<bool>("categories");
        QTest::addColumn<QString>("key");
        // The depth counts from 1 at the root, so it is one more than the stored iNiveau:
        // Vêtements has iNiveau 1 and depth 2.
        QTest::addColumn<int>("depth");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("nouveau");

        QTest::newRow("category root") << true << "R1" << 1 << "Groupes" << true;
        QTest::newRow("group") << true << "R2" << 2 << "Sous-groupes: Vêtements" << true;
        QTest::newRow("subgroup") << true << "R3" << 3 << "Caractéristiques: Chemises" << true;
        // A characteristic keeps the title of the node picked before.
        QTest::newRow("characteristic") << true << "R4" << 4 << "Groupes" << false;
        QTest::newRow("lists root") << false << "R1" << 1 << "Listes de valeurs" << true;
        QTest::newRow("list") << false << "R2" << 2 << "Valeurs: Couleurs" << true;
        QTest::newRow("item") << false << "R3" << 3 << "Caractéristiques: Rouge" << false;
        QTest::newRow("item of a list above 32767") << false << "R40001" << 3 << "Caractéristiques: M" << false;
    }

    void selection()
    {
        QFETCH(bool, categories);
        QFETCH(QString, key);
        QFETCH(int, depth);
        QFETCH(QString, title);
        QFETCH(bool, nouveau);
        TestEnv env;
        session(env, categories);
        tree();
        frmMaterial f;
        f.ExpandTV();
        pick(f, key);
        QCOMPARE(int(iNiveauNoeud), depth);
        QCOMPARE(f.lbTitre->text(), title);
        QCOMPARE(f.Button(QStringLiteral("Nouveau"))->isEnabled(), nouveau);
        // The casts are there because QCOMPARE wants both sides to have the same type.
        QCOMPARE(qint64(lIdNoeud), frmMaterial::NodeTag(f.Node(key)));
        QCOMPARE(sLibelleNoeud, f.Node(key)->text(0));
        QCOMPARE(env.boxes().count(), 0);
    }

    void keyboardMoveRecomputes()
    {
        TestEnv env;
        session(env, true);
        tree();
        frmMaterial f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.tvTools->setFocus();
        // Down moves from the root, current since the filling, to its first child. A key move
        // emits no itemClicked, so the globals and the title must be updated by another route than
        // in pick().
        QTest::keyClick(f.tvTools, Qt::Key_Down);
        QCOMPARE(frmMaterial::NodeKey(f.tvTools->currentItem()), QStringLiteral("R2"));
        QCOMPARE(lIdNoeud, 2);
        QCOMPARE(int(iNiveauNoeud), 2);
        QCOMPARE(f.lbTitre->text(), QStringLiteral("Sous-groupes: Vêtements"));
    }

    void openAndCloseAll()
    {
        TestEnv env;
        session(env, true);
        tree();
        frmMaterial f;
        // After the filling only the root is open.
        QVERIFY(!f.Node(QStringLiteral("R2"))->isExpanded());
        f.Button(QStringLiteral("Ouvrir"))->trigger();
        QVERIFY(f.Node(QStringLiteral("R2"))->isExpanded() && f.Node(QStringLiteral("R3"))->isExpanded());
        // This is the action with the key "Fermer", not the button cmdFermer. It closes the
        // branches but leaves the root open, so the first level stays in view.
        f.Button(QStringLiteral("Fermer"))->trigger();
        QVERIFY(f.NodeAt(1)->isExpanded());
        QVERIFY(!f.Node(QStringLiteral("R2"))->isExpanded() && !f.Node(QStringLiteral("R3"))->isExpanded());
    }

    // "Nouveau" on a node: the editor of its children, a new row applied,
    // the tree read again and the node picked again.
    void nouveau_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("caption");
        // The iNiveau expected in the new row equals the depth of the picked node: 1 under the
        // root, 3 under a subgroup.
        QTest::addColumn<int>("niveau");
        QTest::newRow("root") << "R1" << "frmRMParamDetail" << "Catégories/Catégories" << 1;
        QTest::newRow("group") << "R2" << "frmRMParamDetail" << "Catégories/Vêtements" << 2;
        QTest::newRow("subgroup") << "R3" << "frmRefDetail" << "Caractéristiques/Chemises" << 3;
    }

    void nouveau()
    {
        QFETCH(QString, key);
        QFETCH(QString, editor);
        QFETCH(QString, caption);
        QFETCH(int, niveau);
        TestEnv env;
        session(env, true);
        tree();
        frmMaterial f;
        f.ExpandTV();
        pick(f, key);
        const QString titre = f.lbTitre->text();
        // Set to true beforehand so that its reset before the editor opens can be seen. The local
        // copy also starts as true, so the check fails if the callback never runs.
        bValider = true;
        bool validerALOuverture = true;
        QString legende;
        // Queued before the trigger, since the dialog is opened and finished inside that call. The
        // cast is to ChildRowEditor because the data rows lead to two different editors.
        ModalSeam::push([&](QDialog *d) {
            auto *e = qobject_cast<ChildRowEditor *>(d);
            QVERIFY(e);
            validerALOuverture = bValider;
            legende = e->windowTitle();
            // The apostrophe checks that the label reaches the database correctly quoted. The row
            // has to be added before cmdValider applies it.
            e->txtLibelle->setText(QStringLiteral("L'atelier"));
            e->cmdAjouter6->click();
            e->cmdValider->click();
        });
        f.Button(QStringLiteral("Nouveau"))->trigger();
        QCOMPARE(ModalSeam::shown().last(), editor);
        QVERIFY(!validerALOuverture);
        QCOMPARE(legende, caption);
        // The tree has been read again by now, so nodes are looked up by key and no item pointer
        // from before the trigger is kept.
        const qint64 parent = frmMaterial::NodeTag(f.Node(key));
        Recordset rs(cnxBase, QStringLiteral("SELECT idRef_Categorie, iNiveau FROM REF_CATEGORIE_P "
                                             "WHERE sLibelle = 'L''atelier' AND idRef_parent = ?"),
                     {parent});
        QVERIFY(!rs.eof());
        QCOMPARE(rs.number(1), qint64(niveau));
        // The new node is in the tree; the node picked before is picked again.
        QTreeWidgetItem *nouveauNoeud = f.Node(QStringLiteral("R") + rs.text(0));
        QVERIFY(nouveauNoeud);
        QCOMPARE(nouveauNoeud->parent(), f.Node(key));
        QCOMPARE(f.tvTools->currentItem(), f.Node(key));
        QCOMPARE(f.lbTitre->text(), titre);
        QCOMPARE(qint64(lIdNoeud), parent);
        QVERIFY(f.NodeAt(1)->isExpanded());
        QCOMPARE(env.boxes().count(), 0);
    }

    void nouveauInValueListMode()
    {
        TestEnv env;
        session(env, false);
        tree();
        frmMaterial f;
        f.ExpandTV();
        pick(f, QStringLiteral("R40000"));
        ModalSeam::push([&](QDialog *d) {
            auto *e = qobject_cast<frmRMParamDetail *>(d);
            QVERIFY(e);
            QCOMPARE(e->windowTitle(), QStringLiteral("Liste de valeurs/Tailles"));
            // The only value of Tailles is already in the grid when the editor opens.
            QCOMPARE(e->fpSpread4->GetText(2, 1), QStringLiteral("M"));
            e->txtLibelle->setText(QStringLiteral("XL"));
            e->cmdAjouter6->click();
            e->cmdValider->click();
        });
        f.Button(QStringLiteral("Nouveau"))->trigger();
        QCOMPARE(ModalSeam::shown().last(), QStringLiteral("frmRMParamDetail"));
        // The new id follows the highest one, 40001, and Rows() sorts by id, so the new value
        // comes last.
        QCOMPARE(Rows(QStringLiteral("REF_LISTE")).last(), QStringLiteral("40002|40000||XL"));
        QCOMPARE(f.Node(QStringLiteral("R40002"))->parent(), f.Node(QStringLiteral("R40000")));
        QCOMPARE(f.tvTools->currentItem(), f.Node(QStringLiteral("R40000")));
    }
};

// The form is a widget, so a full QApplication is needed here.
QTEST_MAIN(TestFrmMaterial)
#include "tst_frmmaterial.moc"
