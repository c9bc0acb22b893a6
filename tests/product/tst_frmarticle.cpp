/*
 * Drives the product record window through Qt Test and checks what it shows, what it asks in
 * message boxes and what it leaves in the catalogue database. A test builds a World for a seeded
 * catalogue and known program globals, sets iModeArticle and, for a stored product,
 * lIdProduitCourant, and then constructs the form, which takes its mode and product from those
 * globals. Input goes in through widgets, key events and the seams for message boxes, modal
 * dialogs, the code reader and the desktop opener. Results come back from the widgets, the
 * recorded boxes and small SQL readers such as storedRow() and storedValues(). The order matters:
 * rows, language texts and globals must be in place before the form exists, and an answer to a box
 * must be queued before the click that raises it.
 */
#include "core/Globales.h"
#include "core/Langue.h"
#include "core/SqlDates.h"
#include "platform/CodeReader.h"
#include "platform/IniFile.h"
#include "platform/Modal.h"
#include "platform/NumberField.h"
#include "platform/PrintDocument.h"
#include "platform/Recordset.h"
#include "platform/SpreadGrid.h"
#include "platform/UserText.h"
#include "product/frmArticle.h"
#include "referencedata/ReferenceEdits.h"
#include "support/DesktopOpener.h"
#include "support/PdfTools.h"
#include "support/ShowActive.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QUrl>
#include <QtTest>

// The product record window on a test catalogue: groups 10 "Outils" (with
// subgroups 20 "Marteaux" and 21 "Scies") and 11 "Jardin" (subgroup 30
// "Pots"); VAT rates 1 "19.6", 2 "5.5", 3 "0" in this order.

namespace {

// Runs its statements on cnxBase, so the catalogue must already be open. The tests rely on list
// positions that follow from these rows: group 0 is "Outils", its subgroup 1 is "Scies", and VAT
// position 2 is the rate "0" with id 3.
void seed()
{
    // The DELETE has to stand before the VAT inserts: it empties the table, so that positions 0, 1
    // and 2 of the VAT lists belong to ids 1, 2 and 3 and to no other row.
    const char *rows[] = {
        "INSERT INTO REF_CATEGORIE_P (idRef_Categorie, idRef_parent, sLibelle, iNiveau) VALUES (10, 1, 'Outils', 1)",
        "INSERT INTO REF_CATEGORIE_P (idRef_Categorie, idRef_parent, sLibelle, iNiveau) VALUES (11, 1, 'Jardin', 1)",
        "INSERT INTO REF_CATEGORIE_P (idRef_Categorie, idRef_parent, sLibelle, iNiveau) VALUES (20, 10, 'Marteaux', 2)",
        "INSERT INTO REF_CATEGORIE_P (idRef_Categorie, idRef_parent, sLibelle, iNiveau) VALUES (21, 10, 'Scies', 2)",
        "INSERT INTO REF_CATEGORIE_P (idRef_Categorie, idRef_parent, sLibelle, iNiveau) VALUES (30, 11, 'Pots', 2)",
        "DELETE FROM REF_TVA",
        "INSERT INTO REF_TVA (idRef_Tva, iOrdre, sTaux) VALUES (1, 1, '19.6')",
        "INSERT INTO REF_TVA (idRef_Tva, iOrdre, sTaux) VALUES (2, 2, '5.5')",
        "INSERT INTO REF_TVA (idRef_Tva, iOrdre, sTaux) VALUES (3, 3, '0')",
    };
    // The literals hold UTF-8 bytes, hence fromUtf8(); the table is walked from top to bottom,
    // which keeps the DELETE ahead of the inserts that depend on it.
    for (const char *sql : rows)
        ExecuterSql(cnxBase, QString::fromUtf8(sql));
}

// The test's world: catalogue open, French program language, test rows.
struct World {
    // As a member, the environment is built before the constructor body runs and lives as long as
    // the World. Tests declare the World before the form, so the form is destroyed first, while
    // the catalogue is still there.
    TestEnv env;
    World()
    {
        // Opening comes first because seed() writes through the connection. The language and
        // currency are globals that outlast a test, so they are set again for each World;
        // datesInTheProgramLanguage changes the language, and the next World puts French back.
        env.openCatalogue();
        sLangueProgramme = QStringLiteral("FR");
        sMonnaieProgramme = QStringLiteral("EUR");
        seed();
        // The list of shown dialogs is static too. newProductSaved expects frmEtiquette to be
        // absent in its second row after it was shown in the first, which needs an empty list at
        // the start.
        ModalSeam::clearShown();
    }
};

// The 51 columns of T_PRODUIT that the tests compare. storedRow() uses the order as its select
// order, and newProductSaved checks the count of 51, so a column added here needs a value in
// fullProduct() and a new count there.
const QStringList kColumns = {
    QStringLiteral("idProduit"), QStringLiteral("sRef"), QStringLiteral("sNomFR"), QStringLiteral("sGarantie"),
    QStringLiteral("nQuantity"), QStringLiteral("sObservationFR"), QStringLiteral("dDate_creation"),
    QStringLiteral("dDate_modification"), QStringLiteral("idFamille"), QStringLiteral("idCategorie"),
    QStringLiteral("idFournisseur"), QStringLiteral("idTVAA"), QStringLiteral("sMarque"), QStringLiteral("sModele"),
    QStringLiteral("sRefFournisseur"), QStringLiteral("sCondition"), QStringLiteral("sPoids"),
    QStringLiteral("sDimension"), QStringLiteral("sPrixAchatHT"), QStringLiteral("sMarge"),
    QStringLiteral("sPrixVenteTTC"), QStringLiteral("sLibre1"), QStringLiteral("sLibre2"), QStringLiteral("sLibre3"),
    QStringLiteral("sSeuil"), QStringLiteral("sNumSerie"), QStringLiteral("sNomEN"), QStringLiteral("sNomNL"),
    QStringLiteral("sNomDE"), QStringLiteral("sNomIT"), QStringLiteral("sNomES"), QStringLiteral("sFrais"),
    QStringLiteral("sPrixRevient"), QStringLiteral("sCompteA"), QStringLiteral("sCompteV"),
    QStringLiteral("sValeurA"), QStringLiteral("sValeurV"), QStringLiteral("sEan"), QStringLiteral("idTVAV"),
    QStringLiteral("sPrixAchatTTC"), QStringLiteral("sPrixVenteHT"), QStringLiteral("sObservationEN"),
    QStringLiteral("sObservationNL"), QStringLiteral("sObservationDE"), QStringLiteral("sObservationIT"),
    QStringLiteral("sObservationES"), QStringLiteral("idUnite"), QStringLiteral("bQteStock"),
    QStringLiteral("sCategorie"), QStringLiteral("sFamille"), QStringLiteral("bPrixQte")};

// A product with every column filled: spaces around texts, apostrophes,
// a final line break, VAT keys that are not the first, unit 3, a reference
// of 25 characters.
QHash<QString, QVariant> fullProduct(int id)
{
    // Some values are chosen to differ from what a save must produce: sPrixRevient is "999" while
    // purchase plus costs gives 105.5 + 10.4 = 115.9, and sCategorie and sFamille hold old texts
    // instead of "Outils" and "Scies". A save that merely copied the row back would therefore be
    // noticed. The reference is longer than the 20 characters that can be typed into its field.
    return {
        {QStringLiteral("idProduit"), id},
        {QStringLiteral("sRef"), QStringLiteral("REF-2026-LONG-REFERENCE-X")},
        {QStringLiteral("sNomFR"), QStringLiteral(" Marteau d'or ")},
        {QStringLiteral("sNomEN"), QStringLiteral("Golden hammer")},
        {QStringLiteral("sNomNL"), QStringLiteral("Gouden hamer")},
        {QStringLiteral("sNomDE"), QStringLiteral("Goldhammer")},
        {QStringLiteral("sNomIT"), QStringLiteral("Martello")},
        {QStringLiteral("sNomES"), QStringLiteral("Martillo")},
        {QStringLiteral("sGarantie"), QStringLiteral("24")},
        {QStringLiteral("nQuantity"), 5},
        {QStringLiteral("sObservationFR"), QStringLiteral("Outil de l'été\n")},
        {QStringLiteral("sObservationEN"), QStringLiteral("Summer tool")},
        {QStringLiteral("sObservationNL"), QStringLiteral("Zomer")},
        {QStringLiteral("sObservationDE"), QStringLiteral("Sommer")},
        {QStringLiteral("sObservationIT"), QStringLiteral("Estate")},
        {QStringLiteral("sObservationES"), QStringLiteral("Verano")},
        {QStringLiteral("dDate_creation"), QStringLiteral("01/02/2020")},
        {QStringLiteral("dDate_modification"), QStringLiteral("03/04/2021")},
        {QStringLiteral("idFamille"), 21},
        {QStringLiteral("idCategorie"), 10},
        {QStringLiteral("idFournisseur"), 9},
        {QStringLiteral("idTVAA"), 2},
        {QStringLiteral("idTVAV"), 2},
        {QStringLiteral("sMarque"), QStringLiteral("ACME")},
        {QStringLiteral("sModele"), QStringLiteral(" M-1 ")},
        {QStringLiteral("sRefFournisseur"), QStringLiteral("F'12")},
        {QStringLiteral("sCondition"), QStringLiteral("Boîte")},
        {QStringLiteral("sPoids"), QStringLiteral("1.25")},
        {QStringLiteral("sDimension"), QStringLiteral("10x20")},
        {QStringLiteral("sPrixAchatHT"), QStringLiteral("100")},
        {QStringLiteral("sMarge"), QStringLiteral("1.5")},
        {QStringLiteral("sPrixVenteTTC"), QStringLiteral("195")},
        {QStringLiteral("sLibre1"), QStringLiteral("L1")},
        {QStringLiteral("sLibre2"), QStringLiteral("L2")},
        {QStringLiteral("sLibre3"), QStringLiteral("L3")},
        {QStringLiteral("sSeuil"), QStringLiteral("2")},
        {QStringLiteral("sNumSerie"), QStringLiteral("SN1")},
        {QStringLiteral("sFrais"), QStringLiteral("10.4")},
        {QStringLiteral("sPrixRevient"), QStringLiteral("999")},
        {QStringLiteral("sCompteA"), QStringLiteral("601")},
        {QStringLiteral("sCompteV"), QStringLiteral("701")},
        {QStringLiteral("sValeurA"), QStringLiteral("390")},
        {QStringLiteral("sValeurV"), QStringLiteral("585")},
        {QStringLiteral("sEan"), QStringLiteral("1001202004093")},
        {QStringLiteral("sPrixAchatTTC"), QStringLiteral("105.5")},
        {QStringLiteral("sPrixVenteHT"), QStringLiteral("190")},
        {QStringLiteral("idUnite"), 3},
        {QStringLiteral("bQteStock"), 0},
        {QStringLiteral("sCategorie"), QStringLiteral("ancien groupe")},
        {QStringLiteral("sFamille"), QStringLiteral("ancien sous-groupe")},
        {QStringLiteral("bPrixQte"), 1},
    };
}

// Stores just the columns present in the hash; the others get the table's defaults. A call with
// two entries builds a statement with two column names and the values "?,?".
void insertProduct(const QHash<QString, QVariant> &row)
{
    QStringList names;
    QVariantList values;
    // QHash has no fixed order, so names and values are collected in the same pass; that is what
    // keeps the n-th value with the n-th column name.
    for (auto it = row.begin(); it != row.end(); ++it) {
        names << it.key();
        values << it.value();
    }
    // The values are bound to placeholders and not written into the statement, so texts with
    // apostrophes such as "F'12" need no escaping.
    ExecuterSql(cnxBase,
                QStringLiteral("INSERT INTO T_PRODUIT (%1) VALUES (%2)")
                    .arg(names.join(QLatin1Char(',')), QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(','))),
                values);
}

// The stored row, column -> quote() of the value ("none" without a row).
QHash<QString, QString> storedRow(int id)
{
    // quote() is what makes the comparison strict: a NULL comes back as NULL, an empty text as '',
    // a number without quotation marks and a text with them and with its apostrophes doubled.
    // "Marteau d'or" reads back as 'Marteau d''or'.
    QHash<QString, QString> out;
    QStringList quoted;
    for (const QString &c : kColumns)
        quoted << QStringLiteral("quote(%1)").arg(c);
    Recordset rs(cnxBase, QStringLiteral("SELECT %1 FROM T_PRODUIT WHERE idProduit = ?").arg(quoted.join(QLatin1Char(','))),
                 {id});
    // Without a row the hash stays empty, and a lookup in it gives an empty string. That differs
    // from the '' of a stored empty text, so two empty hashes can be compared to show that no row
    // appeared.
    if (rs.eof())
        return out;
    // Result column i belongs to name i because the select list was built from kColumns in the
    // same order.
    for (int i = 0; i < kColumns.size(); ++i)
        out.insert(kColumns.at(i), rs.text(i));
    return out;
}

// Gives three distinguishable answers: "none" without a PARAM row, "NULL" for an empty counter, or
// the number as text. Refusals can thus be checked as "exactly as before" whatever the starting
// state was.
QString counter()
{
    Recordset rs(cnxBase, QStringLiteral("SELECT quote(Ref_Produit) FROM PARAM"));
    return rs.eof() ? QStringLiteral("none") : rs.text(0);
}

int productCount()
{
    Recordset rs(cnxBase, QStringLiteral("SELECT count(*) FROM T_PRODUIT"));
    // An aggregate without GROUP BY yields one row even for an empty table, so no end-of-data
    // check is needed here.
    return static_cast<int>(rs.number(0));
}

QString thisMonth()
{
    // The second half of a generated reference, for example "202607", so that number 42 gives
    // "00042/202607".
    return QDate::currentDate().toString(QStringLiteral("yyyyMM"));
}

// setCurrentIndex() alone does not emit activated(), which Qt reserves for a choice by the user.
// Emitting it by hand makes the form react as to a real choice; a test that wants to move a list
// without that reaction calls setCurrentIndex() directly.
void choose(QComboBox *cb, int index)
{
    cb->setCurrentIndex(index);
    emit cb->activated(index);
}

// Group "Outils", subgroup "Scies", a reference and a name: ready to save.
void fillNewProduct(frmArticle &f)
{
    // The group has to be chosen before the subgroup, because the choice of a group decides what
    // cbFamille offers. Index 1 is then "Scies". The reference is left as the form generated it,
    // so a form that was refused a number still needs one typed in.
    choose(f.cbCategory, 0);
    choose(f.cbFamille, 1);
    f.txtNom[0]->setText(QStringLiteral("Scie"));
}

// The titles in the order in which the boxes came up. Comparing the whole list checks the number
// of boxes, their order and their source at once; an empty list means that nothing was reported.
QStringList titles(MessageBoxRecorder &boxes)
{
    QStringList out;
    for (const MessageBoxRecord &b : boxes.boxes())
        out << b.title;
    return out;
}

// Changes one entry of the French language file inside the test environment. Callers do this
// before they construct the form, so that its captions are built from the changed text.
void writeLanguageText(TestEnv &env, const QString &section, const QString &key, const QString &text)
{
    IniFile(env.file(QStringLiteral("FR.qla"))).write(section, key, text);
}

// The user types a cell's text and moves on to column 4 of the same row.
void enterAndLeave(SpreadGrid *g, int col, int row, const QString &text)
{
    // SpreadGrid's own calls count columns and rows from 1, while setCurrentCell() takes the row
    // first and counts from 0. For column 5 of row 1 this selects cell (0, 4), enters the text,
    // and then moves to (0, 3), which is column 4. The move is what makes the form treat the cell
    // as left.
    g->setCurrentCell(row - 1, col - 1);
    // A failed QVERIFY returns from this helper alone; the calling test is marked as failed but
    // runs on.
    QVERIFY(g->EnterText(col, row, text));
    g->setCurrentCell(row - 1, 3);
}

// One text per price band, in the order of insertion, for example "1|9|1|100.00|105.50|NULL" for
// quantities 1 to 9. Only the last field goes through quote(), so that a NULL percentage can be
// told from an empty text.
QStringList storedBands(int id)
{
    QStringList out;
    Recordset rs(cnxBase,
                 QStringLiteral("SELECT iQte1, iQte2, idTva, sPrixHT, sPrixTTC, quote(sPourcent) FROM T_PRODUIT_PRIX "
                                "WHERE idProduit = ? ORDER BY rowid"),
                 {id});
    for (; !rs.eof(); rs.moveNext())
        out << QStringList({rs.text(0), rs.text(1), rs.text(2), rs.text(3), rs.text(4), rs.text(5)}).join(QLatin1Char('|'));
    return out;
}

// One "characteristic=value" text per stored row, such as "40=Automne". Ordering by rowid shows
// the order of writing, which lets a test tell rows rewritten by a save from rows left alone.
QStringList storedValues(int id)
{
    QStringList out;
    Recordset rs(cnxBase, QStringLiteral("SELECT idRef_Categorie, sValeur FROM REF_EXTENSION WHERE idRef_produit = ? "
                                         "ORDER BY rowid"),
                 {id});
    for (; !rs.eof(); rs.moveNext())
        out << rs.text(0) + QLatin1Char('=') + rs.text(1);
    return out;
}

// Characteristics of subgroup 21 "Scies": a list with items, a list label
// alone, a list id alone, an empty list, a plain one; subgroup 20 has one,
// subgroup 30 none.
void seedCharacteristics()
{
    // The inserts without column names depend on the column order of the tables. List 100 has an
    // item with a NULL label, which must not be offered. The values of product 7 are stored as 41,
    // 40 and 99, an order the grid does not use, and 99 belongs to no characteristic of the
    // subgroup; a save therefore shows in both order and content.
    const char *rows[] = {
        "INSERT INTO REF_LISTE (idRef_liste, idRef_parent, sLibelle) VALUES (100, 1, 'Saisons')",
        "INSERT INTO REF_LISTE (idRef_liste, idRef_parent, sLibelle) VALUES (101, 100, 'Printemps')",
        "INSERT INTO REF_LISTE (idRef_liste, idRef_parent, sLibelle) VALUES (102, 100, 'L''été')",
        "INSERT INTO REF_LISTE (idRef_liste, idRef_parent, sLibelle) VALUES (103, 100, NULL)",
        "INSERT INTO REF_LISTE (idRef_liste, idRef_parent, sLibelle) VALUES (110, 1, 'Vide')",
        "INSERT INTO REF_CATEGORIE_P VALUES (40, 21, NULL, 'Saison', 3, 'Saisons', 100)",
        "INSERT INTO REF_CATEGORIE_P VALUES (41, 21, NULL, 'Couleur', 3, 'Couleurs', NULL)",
        "INSERT INTO REF_CATEGORIE_P VALUES (42, 21, NULL, 'Matière', 3, NULL, 100)",
        "INSERT INTO REF_CATEGORIE_P VALUES (43, 21, NULL, 'Taille', 3, 'Vide', 110)",
        "INSERT INTO REF_CATEGORIE_P VALUES (44, 21, NULL, 'Note', 3, NULL, NULL)",
        "INSERT INTO REF_CATEGORIE_P VALUES (50, 20, NULL, 'Poids', 3, NULL, NULL)",
        "INSERT INTO REF_EXTENSION VALUES (41, 7, 'L''été')",
        "INSERT INTO REF_EXTENSION VALUES (40, 7, 'Automne')",
        "INSERT INTO REF_EXTENSION VALUES (99, 7, 'ancienne')",
    };
    for (const char *sql : rows)
        ExecuterSql(cnxBase, QString::fromUtf8(sql));
}

// Product 7 in subgroup "Scies" with its characteristics, to be opened in
// the mode.
void productSeven(int mode)
{
    // The rows are stored first and the globals set last; the caller then constructs the form,
    // which reads both. The modes used in these tests are 1 for a new product, 2 for modifying and
    // 3 for consulting.
    seedCharacteristics();
    insertProduct(fullProduct(7));
    iModeArticle = mode;
    lIdProduitCourant = 7;
}

}

// Qt Test runs the slots on one object, calling a slot once per row of the slot of the same name
// ending in _data. Nothing is kept in the object: each test makes its own World and form, so the
// tests can run alone or in another order.
class TestFrmArticle : public QObject
{
    Q_OBJECT

private slots:
    // The next number is the counter plus one, with an empty counter taken as 0 and 32767 as the
    // highest number. Counter 41 gives 42 and 32766 gives 32767, but 32767 leaves no number.
    // Counter 4 with product 9 stored gives 10, although 5 is free; with product 32767 stored
    // nothing is left above it.
    void newModeTakesANumber_data()
    {
        QTest::addColumn<QString>("stored");    // Ref_Produit; "none": no PARAM row
        QTest::addColumn<int>("held");          // a product holding this number (0: none)
        QTest::addColumn<int>("number");        // 0: refused
        QTest::newRow("null") << "NULL" << 0 << 1;
        QTest::newRow("41") << "41" << 0 << 42;
        QTest::newRow("32766") << "32766" << 0 << 32767;
        QTest::newRow("32767") << "32767" << 0 << 0;
        QTest::newRow("no PARAM row") << "none" << 0 << 0;
        // A counter behind the stored products: the next free number above
        // the highest of them, also when the counter's own next one is free.
        QTest::newRow("number held") << "4" << 5 << 6;
        QTest::newRow("behind, next free") << "4" << 9 << 10;
        QTest::newRow("behind the last number") << "3" << 32767 << 0;
    }

    void newModeTakesANumber()
    {
        // The rows drive two outcomes through one test: a number above 0 is checked and the test
        // returns early, while 0 continues into the checks for a refusal.
        QFETCH(QString, stored);
        QFETCH(int, held);
        QFETCH(int, number);
        World w;
        if (stored == QLatin1String("none"))
            ExecuterSql(cnxBase, QStringLiteral("DELETE FROM PARAM"));
        else
            ExecuterSql(cnxBase, QStringLiteral("UPDATE PARAM SET Ref_Produit = ") + stored);
        // A row with just an id and a reference is enough, since it is there to occupy the number.
        if (held)
            insertProduct({{QStringLiteral("idProduit"), held}, {QStringLiteral("sRef"), QStringLiteral("x")}});
        // The last product shown was number 5.
        lIdProduitCourant = 5;
        // Both values are taken after the rows are set up and before the form is built, so that a
        // refusal can be compared with the exact starting state.
        const QString before = counter();
        const int productsBefore = productCount();
        iModeArticle = 1;
        // Set to true on purpose: the constructor in new mode must turn it back to false, which a
        // value already false would not show.
        bValider = true;
        frmArticle f;
        QVERIFY(!bValider);
        QVERIFY(!f.cmdEtiquette->isEnabled());
        // The dates are compared directly with DateText(), which is possible because French shows
        // a date just as it is stored.
        QCOMPARE(f.txtDateCreat->text(), DateText());
        QCOMPARE(f.txtDateModif->text(), DateText());
        if (number) {
            QCOMPARE(lIdProduitCourant, long(number));
            QCOMPARE(counter(), QString::number(number));
            // The number is padded with zeros to five digits, so 1 gives "00001/" followed by the
            // year and month.
            QCOMPARE(f.txtRef_Article->text(), QStringLiteral("%1/").arg(number, 5, 10, QLatin1Char('0')) + thisMonth());
            QCOMPARE(w.env.boxes().count(), 0);
            return;
        }
        // The id must become 0 and not stay at the 5 set above; otherwise attachments or a save
        // would go to a product that was shown earlier.
        QCOMPARE(lIdProduitCourant, 0L);
        QCOMPARE(counter(), before);
        QCOMPARE(titles(w.env.boxes()), QStringList({QStringLiteral("ChercherNumProduit"), QStringLiteral("TALVORINE")}));
        QCOMPARE(w.env.boxes().last().text, LireTexte(QStringLiteral("MESSAGES"), QStringLiteral("150")));
        QCOMPARE(f.txtRef_Article->text(), QString());
        // Nothing may be written under any id: no attachments, no save.
        QVERIFY(!f.cmdAddPict->isEnabled());
        QVERIFY(!f.cmdAddDoc->isEnabled());
        // The group, subgroup, name and reference are filled in validly, so the missing number is
        // the sole reason left for refusing the save.
        fillNewProduct(f);
        f.txtRef_Article->setText(QStringLiteral("R1"));
        // Clears the boxes raised by the constructor, so that the count below covers the click
        // alone.
        w.env.boxes().clear();
        f.cmdValider0->click();
        QCOMPARE(w.env.boxes().count(), 1);
        QCOMPARE(w.env.boxes().last().text, LireTexte(QStringLiteral("MESSAGES"), QStringLiteral("150")));
        QCOMPARE(productCount(), productsBefore);
        // The refused save must leave the counter as it was, too: trying to save does not spend a
        // number.
        QCOMPARE(counter(), before);
        QVERIFY(!bValider);
    }

    // Only Fermer and the close box close the record: Escape in any of its
    // fields leaves it open with what was typed.
    void escapeKeepsTheRecordOpen()
    {
        World w;
        seedCharacteristics();
        iModeArticle = 1;
        frmArticle f;
        f.show();
        // The window has to be really shown, since the loop below depends on focus and judges the
        // result by isVisible().
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        fillNewProduct(f);
        // One field or more of each kind used in the form: line edits, number fields, a
        // description, lists, the grid and a button. Widget classes treat Escape differently, so
        // one kind does not stand for the others.
        const QList<QWidget *> fields = {f.txtRef_Article, f.txtNom[2], f.txtMarque, f.txtPrixVente, f.txtQte,
                                         f.txtObservation[0], f.cbCategory, f.cbUnite, f.fpSpread1, f.cmdFiche};
        for (QWidget *field : fields) {
            field->setFocus();
            QTest::keyClick(field, Qt::Key_Escape);
            QVERIFY2(f.isVisible(), qPrintable(field->objectName()));
        }
        // A cell being edited drops its edit and nothing more.
        f.fpSpread1->setCurrentCell(0, 1);
        // The cell editor is a widget of its own that receives Escape before the grid and the
        // dialog do.
        f.fpSpread1->edit(f.fpSpread1->currentIndex());
        QWidget *editor = QApplication::focusWidget();
        // Makes sure that an editor has opened. If the focus were still on the grid, the key would
        // repeat the case already covered by the loop.
        QVERIFY(editor && editor != f.fpSpread1);
        QTest::keyClick(editor, Qt::Key_Escape);
        QVERIFY(f.isVisible());
        QCOMPARE(f.txtNom[0]->text(), QStringLiteral("Scie"));
        QCOMPARE(f.cbFamille->currentText(), QStringLiteral("Scies"));
        // An accepted dialog would have the result 1; 0 shows that no Escape went through
        // accept().
        QCOMPARE(f.result(), 0);

        // The close box still closes it, asking nothing and saving nothing.
        f.close();
        QVERIFY(!f.isVisible());
        QCOMPARE(w.env.boxes().count(), 0);
        QCOMPARE(productCount(), 0);
    }

    // Tab in a description moves on to the next field, as everywhere else,
    // instead of typing a tab character.
    void tabLeavesTheDescription()
    {
        // Tried on tabs 0 and 4, so that the rule is checked on more than the first description.
        // ShowActive() is needed because moving the focus with Tab requires an active window.
        World w;
        iModeArticle = 1;
        frmArticle f;
        QVERIFY(ShowActive(f));
        for (int i : {0, 4}) {
            f.SSTab1->setCurrentIndex(i);
            QPlainTextEdit *text = f.txtObservation[i];
            text->setFocus();
            QTest::keyClicks(text, QStringLiteral("ab"));
            QTest::keyClick(text, Qt::Key_Tab);
            QCOMPARE(text->toPlainText(), QStringLiteral("ab"));
            QVERIFY(!text->hasFocus());
            // Back-tab returns to it, and a typed line break still goes in.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
            QVERIFY(text->hasFocus());
            // Moves the cursor behind "ab" first, wherever the return of the focus put it. Return
            // and "c" then give "ab\nc", which shows that Return still belongs to the text while
            // Tab does not.
            QTest::keyClick(text, Qt::Key_End, Qt::ControlModifier);
            QTest::keyClick(text, Qt::Key_Return);
            QTest::keyClicks(text, QStringLiteral("c"));
            QCOMPARE(text->toPlainText(), QStringLiteral("ab\nc"));
        }
    }

    // A product saved while the unit list was empty holds unit -1: it opens
    // without a unit and without a box, and is saved back with -1. Other
    // positions outside the list are still reported.
    void productWithoutUnit_data()
    {
        // The list has 12 units at positions 0 to 11. Position 11 opens silently and 12 is
        // reported; below 0, -1 stands for "no unit" and is kept, while -2 is reported. A reported
        // unit falls back to position 0, and a save then stores that 0.
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("shown");    // index of cbUnite after the load
        QTest::addColumn<int>("boxes");    // AfficherArticle boxes
        QTest::addColumn<int>("saved");
        QTest::newRow("-1: no unit") << -1 << -1 << 0 << -1;
        QTest::newRow("0: the first unit") << 0 << 0 << 0 << 0;
        QTest::newRow("11: the last unit") << 11 << 11 << 0 << 11;
        QTest::newRow("-2: refused") << -2 << 0 << 1 << 0;
        QTest::newRow("12: beyond the list") << 12 << 0 << 1 << 0;
    }

    void productWithoutUnit()
    {
        QFETCH(int, stored);
        QFETCH(int, shown);
        QFETCH(int, boxes);
        QFETCH(int, saved);
        World w;
        // A complete product with a single column changed, so any box that appears is due to the
        // unit.
        QHash<QString, QVariant> row = fullProduct(7);
        row[QStringLiteral("idUnite")] = stored;
        insertProduct(row);
        iModeArticle = 2;
        lIdProduitCourant = 7;
        frmArticle f;
        // Pins the length of the list, because the rows 11 and 12 of the data mean "last" and
        // "beyond" just as long as there are 12 units.
        QCOMPARE(f.cbUnite->count(), 12);
        QCOMPARE(f.cbUnite->currentIndex(), shown);
        // A list built with a count of 0 is empty, so the same line covers the silent rows and the
        // reported ones.
        QCOMPARE(titles(w.env.boxes()), QStringList(boxes, QStringLiteral("AfficherArticle")));
        f.cmdValider0->click();
        // The count is the same as before the click: the save itself adds no box, and what was
        // reported on loading is not reported again.
        QCOMPARE(w.env.boxes().count(), boxes);
        QCOMPARE(storedRow(7).value(QStringLiteral("idUnite")), QString::number(saved));
    }

    // The number is taken when the form opens, not when it is saved. Two openings without a save
    // leave the counter at 2, so numbers of abandoned products are not reused and the sequence may
    // have gaps.
    void twoOpeningsSpendTwoNumbers()
    {
        World w;
        iModeArticle = 1;
        { frmArticle f; }
        { frmArticle f; }
        QCOMPARE(counter(), QStringLiteral("2"));
        QCOMPARE(lIdProduitCourant, 2L);
    }

    void eanCodes()
    {
        World w;
        iModeArticle = 1;
        frmArticle f;
        // Traced for the first row: digits in odd places add up to 4+0+3+1+3+9 = 20, those in even
        // places to 0+6+8+3+3+3 = 23, counted three times as 69. The sum 89 needs 1 to reach 90,
        // so the digit is 1. For 12345 the zeros go in front: 6 + 3 x 9 = 33 gives 7. A sum of 0
        // must give "0", not "10".
        const struct {
            const char *code;
            const char *digit;
            const char *padded;
        } digits[] = {{"400638133393", "1", "400638133393"}, {"12345", "7", "000000012345"},
                      {"000000000000", "0", "000000000000"}};
        for (const auto &d : digits) {
            // Needs to be a variable: CalculerCD() takes the code by reference and writes the
            // version padded to 12 digits back into it, which the second comparison reads.
            QString code = QString::fromLatin1(d.code);
            QCOMPARE(f.CalculerCD(code), QString::fromLatin1(d.digit));
            QCOMPARE(code, QString::fromLatin1(d.padded));
        }
        // In the accepted rows the EAN is "1", the last four digits of the number, "0", the year
        // and month, and the check digit: "00012/200409" gives 1, 0012, 0, 200409 and then 3.
        // Blanks around the reference do not matter. A number part of two digits, or one with
        // letters, is refused.
        const struct {
            const char *reference;
            const char *ean;   // "": refused, the field keeps "kept"
        } refs[] = {{"00012/200409", "1001202004093"}, {" 00042/202607 ", "1004202026072"},
                    {"12/2024", ""}, {"AB-12/2024", ""}};
        for (const auto &r : refs) {
            // The marker text shows whether a refusal leaves the field alone; an empty field could
            // not tell "kept" from "cleared".
            f.txtEan->setText(QStringLiteral("kept"));
            f.txtRef_Article->setText(QString::fromLatin1(r.reference));
            w.env.boxes().clear();
            f.cmdTrans->click();
            const QString ean = QString::fromLatin1(r.ean);
            QCOMPARE(f.txtEan->text(), ean.isEmpty() ? QStringLiteral("kept") : ean);
            QCOMPARE(w.env.boxes().count(), ean.isEmpty() ? 1 : 0);
        }
        QCOMPARE(w.env.boxes().last().text, LireTexte(QStringLiteral("MESSAGES"), QStringLiteral("151")));

        // The code reader: an empty read keeps the field, a code replaces it whole.
        f.txtEan->setText(QStringLiteral("kept"));
        // deliver() gives 1 while the form is open, even for an empty read, and 0 once the form
        // has been closed below. The return value thus shows whether a form is listening.
        QCOMPARE(CodeReaderSeam::deliver(QString()), 1);
        QCOMPARE(f.txtEan->text(), QStringLiteral("kept"));
        // 40 digits are far more than an EAN has; the field and the global sCodeLu must both hold
        // the code uncut.
        const QString longCode = QString(40, QLatin1Char('7'));
        CodeReaderSeam::deliver(longCode);
        QCOMPARE(f.txtEan->text(), longCode);
        QCOMPARE(sCodeLu, longCode);
        f.close();
        QCOMPARE(CodeReaderSeam::deliver(QStringLiteral("1")), 0);
        // The form object still exists at this point, so it is close(), not the destructor, that
        // must have given up the instance and the code reader.
        QVERIFY(frmArticle::instance() == nullptr);
    }

    void pricesFollowEachOther()
    {
        World w;
        iModeArticle = 1;
        frmArticle f;
        // The currency in the title is the global set by World, and the purchase VAT starts on the
        // first rate, 19.6 with id 1. The amounts below rest on that rate.
        QCOMPARE(f.frAchat->title(), QStringLiteral("Achat (EUR)"));
        QCOMPARE(lIdTvaAchat, 1L);
        // Traced: 100 x 1.196 = 119.6 incl. VAT, which is the cost price as long as there are no
        // costs. With costs of 10.4 it becomes 130, times the margin 1.5 gives a sale price of
        // 195. With a quantity of 3 the stock values are 390 and 585.
        f.txtPrixAchat->setText(QStringLiteral("100"));
        QCOMPARE(f.txtPrixAchatTTC->text(), QStringLiteral("119.6"));
        QCOMPARE(f.txtPrixRevient->text(), QStringLiteral("119.6"));
        f.txtFrais->setText(QStringLiteral("10.4"));
        f.txtMarge->setText(QStringLiteral("1.5"));
        f.txtQte->setText(QStringLiteral("3"));
        QCOMPARE(f.txtPrixRevient->text(), QStringLiteral("130"));
        QCOMPARE(f.txtPrixVente->text(), QStringLiteral("195"));
        QCOMPARE(f.txtValeurA->text(), QStringLiteral("390"));
        QCOMPARE(f.txtValeurV->text(), QStringLiteral("585"));
        // Another sale VAT rate: the bands take its position, the price excl. VAT follows.
        choose(f.cbTvaV, 2);
        QCOMPARE(lIdTvaVente, 3L);
        QCOMPARE(f.txtPrixVenteHT->text(), QStringLiteral("195"));
        for (int r = 1; r <= 5; ++r)
            QCOMPARE(f.fpSpread2->ComboIndex(2, r), 2);
        // 1000 x 1500 must be shown as "1500000", with neither an exponent nor separators, since
        // the text of the field is what gets stored.
        f.txtQte->setText(QStringLiteral("1000"));
        f.txtPrixRevient->setText(QStringLiteral("1500"));
        QCOMPARE(f.txtValeurA->text(), QStringLiteral("1500000"));

        // Leaving the purchase price goes to the sale price.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        // The event is sent directly because the window is not shown in this test. focusWidget()
        // of the form still tells which field would have the focus, which needs no active window.
        QApplication::sendEvent(f.txtPrixAchat, &out);
        QCOMPARE(f.focusWidget(), f.txtPrixVente);
        // "Multi prix" shows the bands on their first cell.
        f.chPrix->setChecked(true);
        // isHidden() is asked and not isVisible(): in a form that is not shown isVisible() is
        // false for all its widgets, while isHidden() follows the grid's own hide and show calls.
        QVERIFY(!f.fpSpread2->isHidden());
        QCOMPARE(f.fpSpread2->currentRow(), 0);
        QCOMPARE(f.fpSpread2->currentColumn(), 0);
        f.chPrix->setChecked(false);
        QVERIFY(f.fpSpread2->isHidden());

        // Typing stops at the field's limit; text set by code stays whole.
        f.txtRef_Article->clear();
        // The limit of 20 applies to typing: 22 keys leave 20 characters. A text of 25 set by code
        // stays whole, and Backspace takes one character off it, giving 24 rather than cutting it
        // down to 20. Long stored references therefore survive an edit.
        QTest::keyClicks(f.txtRef_Article, QString(22, QLatin1Char('A')));
        QCOMPARE(f.txtRef_Article->text(), QString(20, QLatin1Char('A')));
        f.txtRef_Article->setText(QString(25, QLatin1Char('B')));
        QTest::keyClick(f.txtRef_Article, Qt::Key_Backspace);
        QCOMPARE(f.txtRef_Article->text(), QString(24, QLatin1Char('B')));
    }

    void modifyModeRoundTrip()
    {
        World w;
        insertProduct(fullProduct(7));
        iModeArticle = 2;
        lIdProduitCourant = 7;
        // Starts as false, because loading a stored product must set it to true, the opposite of
        // new mode.
        bValider = false;
        frmArticle f;
        QCOMPARE(w.env.boxes().count(), 0);
        QVERIFY(bValider);
        QCOMPARE(f.txtRef_Article->text(), QStringLiteral("REF-2026-LONG-REFERENCE-X"));
        // Loading shows the stored text with its blanks; trimming happens on saving, as the
        // expected row below shows.
        QCOMPARE(f.txtNom[0]->text(), QStringLiteral(" Marteau d'or "));
        QCOMPARE(f.txtObservation[0]->toPlainText(), QStringLiteral("Outil de l'été\n"));
        QCOMPARE(f.cbCategory->currentText(), QStringLiteral("Outils"));
        QCOMPARE(f.cbFamille->currentText(), QStringLiteral("Scies"));
        QCOMPARE(f.cbTVAA->currentText(), QStringLiteral("5.5"));
        QCOMPARE(f.cbTvaV->currentText(), QStringLiteral("5.5"));
        // The unit is stored as a position in the list, so 3 is the fourth unit, whereas VAT is
        // stored as an id: 2 shows "5.5" at position 1.
        QCOMPARE(f.cbUnite->currentIndex(), 3);
        QVERIFY(!f.chControlStock->isChecked());
        QVERIFY(f.chPrix->isChecked());
        QVERIFY(!f.fpSpread2->isHidden());
        QVERIFY(f.cmdEtiquette->isEnabled());
        QVERIFY(f.cmdValider0->isEnabled());
        // The sale side shows the stored texts, even with the sale VAT chosen while loading.
        QCOMPARE(f.txtPrixVenteHT->text(), QStringLiteral("190"));
        QCOMPARE(f.txtPrixVente->text(), QStringLiteral("195"));
        // The cost price is purchase incl. VAT + costs.
        QCOMPARE(f.txtPrixRevient->text(), QStringLiteral("115.9"));
        // The supplier has no list in this check; its id is carried in a global from loading to
        // saving.
        QCOMPARE(lIdFournisseur, 9L);

        f.cmdValider0->click();
        QCOMPARE(w.env.boxes().count(), 0);
        // A successful save disables the button until something is edited again, which is why
        // later saves in these tests are preceded by a change of the name.
        QVERIFY(!f.cmdValider0->isEnabled());
        QVERIFY(f.cmdEtiquette->isEnabled());
        // Lists what a save without any edit may change: blanks trimmed from the name and the
        // model, the cost price worked out, today's date of modification, and the group and
        // subgroup names taken from the lists. The line break at the end of the description is not
        // trimmed. Any other column must come back identical.
        QHash<QString, QVariant> expected = fullProduct(7);
        expected[QStringLiteral("sNomFR")] = QStringLiteral("Marteau d'or");
        expected[QStringLiteral("sModele")] = QStringLiteral("M-1");
        expected[QStringLiteral("sPrixRevient")] = QStringLiteral("115.9");
        expected[QStringLiteral("dDate_modification")] = DateText();
        expected[QStringLiteral("sCategorie")] = QStringLiteral("Outils");
        expected[QStringLiteral("sFamille")] = QStringLiteral("Scies");
        const QHash<QString, QString> stored = storedRow(7);
        for (const QString &c : kColumns) {
            // Builds the same form that quote() gives: texts in quotation marks with apostrophes
            // doubled, numbers bare. A number stored as text, or the reverse, would therefore
            // count as a difference.
            const QVariant v = expected.value(c);
            QString quoted = v.typeId() == QMetaType::QString ? QStringLiteral("'%1'").arg(v.toString().replace(QLatin1Char('\''), QStringLiteral("''")))
                                                            : v.toString();
            // The column name is put in front of both sides so that a failure names the column.
            QCOMPARE(c + QLatin1Char('=') + stored.value(c), c + QLatin1Char('=') + quoted);
        }

        // A product that is gone: the update changes no row and fails.
        ExecuterSql(cnxBase, QStringLiteral("DELETE FROM T_PRODUIT"));
        // The change is needed to enable the button again after the successful save; otherwise the
        // click would do nothing.
        f.txtNom[0]->setText(QStringLiteral("Encore"));
        f.cmdValider0->click();
        QCOMPARE(titles(w.env.boxes()), QStringList({QStringLiteral("AjouterArticle")}));
        // After a failed save the button must stay enabled, so that what was typed can still be
        // saved. The product count shows that the update did not turn into an insert.
        QVERIFY(f.cmdValider0->isEnabled());
        QCOMPARE(productCount(), 0);
    }

    // The captions come from the keys 120 and 121 of the language file, and the language code in a
    // caption decides which column its field shows and saves. The rows swap two codes, use a code
    // without a column, and use the same code twice.
    void slotCaptionsNameTheColumns_data()
    {
        QTest::addColumn<QString>("label0");
        QTest::addColumn<QString>("label1");
        QTest::newRow("swapped") << "EN" << "FR";
        QTest::newRow("no code") << "XX" << "EN";
        QTest::newRow("twice") << "EN" << "EN";
    }

    void slotCaptionsNameTheColumns()
    {
        QFETCH(QString, label0);
        QFETCH(QString, label1);
        World w;
        // Both entries are written before the form is constructed below, which takes its captions
        // from the language file.
        writeLanguageText(w.env, QStringLiteral("ARTICLE"), QStringLiteral("120"), label0);
        writeLanguageText(w.env, QStringLiteral("ARTICLE"), QStringLiteral("121"), label1);
        insertProduct(fullProduct(7));
        const QHash<QString, QString> before = storedRow(7);
        iModeArticle = 2;
        lIdProduitCourant = 7;
        frmArticle f;
        QCOMPARE(f.lbNom[0]->text(), label0);
        // With "EN" the first field shows the English name, although it normally shows the French
        // one. With "XX" there is no column to read, so it stays empty.
        QCOMPARE(f.txtNom[0]->text(), label0 == QLatin1String("EN") ? QStringLiteral("Golden hammer") : QString());
        f.txtNom[0]->setText(QStringLiteral("Changed"));
        f.cmdValider0->click();
        // With swapped codes each name still has exactly one field, so the save runs and "Changed"
        // goes to sNomEN. A code without a column, or one used twice, refuses the whole save and
        // leaves the row untouched instead of writing some of the names.
        if (label0 == QLatin1String("EN") && label1 == QLatin1String("FR")) {
            QCOMPARE(w.env.boxes().count(), 0);
            QCOMPARE(f.txtNom[1]->text(), QStringLiteral(" Marteau d'or "));
            QCOMPARE(storedRow(7).value(QStringLiteral("sNomEN")), QStringLiteral("'Changed'"));
            QCOMPARE(storedRow(7).value(QStringLiteral("sNomFR")), QStringLiteral("'Marteau d''or'"));
        } else {
            QCOMPARE(titles(w.env.boxes()), QStringList({QStringLiteral("AjouterArticle")}));
            QCOMPARE(storedRow(7), before);
        }
    }

    void consultModeWritesNothing()
    {
        World w;
        insertProduct(fullProduct(7));
        const QHash<QString, QString> before = storedRow(7);
        iModeArticle = 3;
        lIdProduitCourant = 7;
        bValider = false;
        frmArticle f;
        QVERIFY(bValider);
        QVERIFY(!f.cmdValider0->isEnabled());
        QVERIFY(f.cmdFiche->isEnabled());
        // In modify mode a change of a name enables the save button; here it must stay disabled
        // even when the text is changed by code.
        f.txtNom[2]->setText(QStringLiteral("Autre"));
        QVERIFY(!f.cmdValider0->isEnabled());
        // Forces the button on so that the click reaches the save itself. That the row stays as it
        // was shows that the save checks the mode and does not rely on the disabled button.
        f.cmdValider0->setEnabled(true);
        f.cmdValider0->click();
        QCOMPARE(w.env.boxes().count(), 0);
        QCOMPARE(storedRow(7), before);
    }

    void loadReportsBadColumns()
    {
        World w;
        // Six columns of a complete product are altered, yet three boxes are expected. Loading
        // goes on after a column it reports, so one bad value does not keep the rest of the
        // product from being shown.
        QHash<QString, QVariant> row = fullProduct(7);
        row[QStringLiteral("sPoids")] = QStringLiteral("lourd");
        row[QStringLiteral("idUnite")] = 99;
        row[QStringLiteral("bQteStock")] = 2;
        row[QStringLiteral("nQuantity")] = -3;
        row[QStringLiteral("sNomDE")] = QVariant();
        row[QStringLiteral("idCategorie")] = 77;
        insertProduct(row);
        iModeArticle = 2;
        lIdProduitCourant = 7;
        frmArticle f;
        QCOMPARE(titles(w.env.boxes()),
                 QStringList(3, QStringLiteral("AfficherArticle")));
        QCOMPARE(f.txtPoids->text(), QString());
        QCOMPARE(f.cbUnite->currentIndex(), 0);
        // The stored 2 is neither 0 nor 1, and the check box ends up checked.
        QVERIFY(f.chControlStock->isChecked());
        // A negative stock is shown, not taken for 0.
        QCOMPARE(f.txtQte->text(), QStringLiteral("-3"));
        QCOMPARE(f.txtNom[3]->text(), QString());
        // Group 77 is not in the catalogue, so the lists show no group and offer no subgroups. The
        // ids 77 and 21 are nevertheless kept in the globals as they were loaded.
        QCOMPARE(f.cbCategory->currentIndex(), -1);
        QCOMPARE(f.cbFamille->count(), 0);
        QCOMPARE(lIdCategorie, 77L);
        QCOMPARE(lIdFamille, 21L);
        QCOMPARE(f.SSTab1->currentIndex(), 0);
    }

    void newModeChecks()
    {
        World w;
        iModeArticle = 1;
        frmArticle f;
        f.show();
        // key is the entry in the MESSAGES section whose text must be shown; focus is the object
        // name of the widget that must have the focus after the box.
        struct Case {
            const char *key;
            const char *focus;
        };
        // One attempt to save: exactly one box, the expected text, the focus on the field at
        // fault, and nothing stored. A failing check returns from the lambda alone, so later calls
        // still run.
        auto check = [&](const Case &c) {
            w.env.boxes().clear();
            f.cmdValider0->click();
            QCOMPARE(w.env.boxes().count(), 1);
            QCOMPARE(w.env.boxes().last().title, QStringLiteral("TALVORINE"));
            QCOMPARE(w.env.boxes().last().text, LireTexte(QStringLiteral("MESSAGES"), QString::fromLatin1(c.key)));
            // Guards the next line, which would otherwise use a null pointer when no widget has
            // the focus.
            QVERIFY(f.focusWidget());
            QCOMPARE(f.focusWidget()->objectName(), QString::fromLatin1(c.focus));
            QCOMPARE(productCount(), 0);
            QVERIFY(!bValider);
        };
        // The calls follow the order of the checks: subgroup, group, reference, name. A check is
        // reached just when the ones before it pass, so each step repairs the last fault and
        // leaves the next. Choosing a group alone still gives 114, since no subgroup is chosen
        // with it.
        check({"114", "cbFamille"});
        choose(f.cbCategory, 0);
        check({"114", "cbFamille"});
        choose(f.cbFamille, 1);
        // Sets the list without emitting activated(), so the subgroup chosen before stays in
        // place. That is what lets the test get past the check of the subgroup and reach that of
        // the group.
        f.cbCategory->setCurrentIndex(-1);
        check({"115", "cbCategory"});
        choose(f.cbCategory, 0);
        choose(f.cbFamille, 1);
        f.txtRef_Article->setText(QStringLiteral("   "));
        check({"117", "txtRef_Article"});
        f.txtRef_Article->setText(QStringLiteral("R1"));
        f.txtNom[0]->setText(QStringLiteral("  "));
        // The name in the second field does not help: the first one is required, and blanks alone
        // count as empty, as they do for the reference.
        f.txtNom[1]->setText(QStringLiteral("Saw"));
        check({"118", "txtNom_0"});
    }

    void newProductSaved_data()
    {
        QTest::addColumn<bool>("labels");
        QTest::newRow("yes: labels") << true;
        QTest::newRow("no") << false;
    }

    void newProductSaved()
    {
        QFETCH(bool, labels);
        World w;
        // Product 7 is opened first to leave supplier 9 in the global. The new product must not
        // inherit it, which the check of idFournisseur against 0 confirms further down.
        insertProduct(fullProduct(7));
        iModeArticle = 2;
        lIdProduitCourant = 7;
        { frmArticle shown; }
        QCOMPARE(lIdFournisseur, 9L);

        iModeArticle = 1;
        frmArticle f;
        // Read before the save, because a successful save moves lIdProduitCourant on to the next
        // number. Here it is above the stored product 7.
        const long id = lIdProduitCourant;
        fillNewProduct(f);
        f.txtMarque->setFocus();
        QTest::keyClicks(f.txtMarque, QStringLiteral("abc-"));
        // The accented letter is sent as an event carrying its own text. The expected "ABC-é"
        // shows that the field turns a to z into capitals and leaves é as it is typed.
        QKeyEvent eacute(QEvent::KeyPress, Qt::Key_Eacute, Qt::NoModifier, QStringLiteral("é"));
        QApplication::sendEvent(f.txtMarque, &eacute);
        QCOMPARE(f.txtMarque->text(), QStringLiteral("ABC-é"));
        // Both the answer and the handler that closes the label dialog are queued before the
        // click, since the box and the dialog come up inside it.
        w.env.boxes().answerNext(labels ? MsgAnswer::Yes : MsgAnswer::No);
        ModalSeam::push([](QDialog *d) { d->reject(); });
        f.cmdValider0->click();
        QCOMPARE(titles(w.env.boxes()), QStringList({QStringLiteral("TALVORINE")}));
        QCOMPARE(w.env.boxes().last().text, LireTexte(QStringLiteral("MESSAGES"), QStringLiteral("119")));
        QCOMPARE(ModalSeam::shown().contains(QStringLiteral("frmEtiquette")), labels);
        // In the row that answers "no", the label dialog does not open and the queued handler is
        // left over; it must not be used by a later dialog.
        ModalSeam::clear();
        QVERIFY(bValider);

        const QHash<QString, QString> stored = storedRow(static_cast<int>(id));
        // A new product must fill all 51 columns, with an empty text or a 0 where nothing was
        // entered, so that none is NULL.
        QCOMPARE(stored.size(), 51);
        for (const QString &c : kColumns)
            QVERIFY2(stored.value(c) != QLatin1String("NULL"), qPrintable(c));
        // These fields were not touched, so the values show what a new product gets: quantity 0,
        // no supplier, the first VAT id, the unit at position 0 and stock control on.
        QCOMPARE(stored.value(QStringLiteral("nQuantity")), QStringLiteral("0"));
        QCOMPARE(stored.value(QStringLiteral("idFournisseur")), QStringLiteral("0"));
        QCOMPARE(stored.value(QStringLiteral("sMarque")), QStringLiteral("'ABC-é'"));
        QCOMPARE(stored.value(QStringLiteral("idTVAA")), QStringLiteral("1"));
        QCOMPARE(stored.value(QStringLiteral("idUnite")), QStringLiteral("0"));
        QCOMPARE(stored.value(QStringLiteral("bQteStock")), QStringLiteral("1"));
        QCOMPARE(stored.value(QStringLiteral("sFamille")), QStringLiteral("'Scies'"));
        QCOMPARE(stored.value(QStringLiteral("dDate_creation")), QLatin1Char('\'') + DateText() + QLatin1Char('\''));

        // Ready for the next product.
        QCOMPARE(lIdProduitCourant, id + 1);
        QCOMPARE(f.txtRef_Article->text(), QStringLiteral("%1/").arg(id + 1, 5, 10, QLatin1Char('0')) + thisMonth());
        // Quantity and threshold start at 1 for the next product and the texts are empty, while
        // the group and subgroup stay chosen, so a series of similar products can be entered.
        QCOMPARE(f.txtQte->text(), QStringLiteral("1"));
        QCOMPARE(f.txtSeuil->text(), QStringLiteral("1"));
        QCOMPARE(f.txtNom[0]->text(), QString());
        QCOMPARE(f.txtMarque->text(), QString());
        QCOMPARE(f.cbFamille->currentText(), QStringLiteral("Scies"));
        // The buttons stay disabled although the subgroup and the reference are filled in; it
        // takes an edit to enable saving and the sheet. A name in any field counts, as the third
        // one shows below.
        QVERIFY(!f.cmdValider0->isEnabled());
        QVERIFY(!f.cmdFiche->isEnabled());
        QVERIFY(!f.cmdEtiquette->isEnabled());
        QVERIFY(f.fpSpread2->isHidden());
        f.txtNom[2]->setText(QStringLiteral("Pot"));
        QVERIFY(f.cmdValider0->isEnabled());
        QVERIFY(f.cmdFiche->isEnabled());
    }

    void referenceListsStayPaired()
    {
        World w;
        // The rows are inserted in neither order: sorting by iOrdre and then by id must give 6, 4,
        // 5. Id 4 has no rate, and its entry must stay in the list as an empty text; dropping it
        // would shift the ids behind it by one.
        ExecuterSql(cnxBase, QStringLiteral("DELETE FROM REF_TVA"));
        ExecuterSql(cnxBase, QStringLiteral("INSERT INTO REF_TVA (idRef_Tva, iOrdre, sTaux) VALUES (5, 2, '20')"));
        ExecuterSql(cnxBase, QStringLiteral("INSERT INTO REF_TVA (idRef_Tva, iOrdre, sTaux) VALUES (4, 2, NULL)"));
        ExecuterSql(cnxBase, QStringLiteral("INSERT INTO REF_TVA (idRef_Tva, iOrdre, sTaux) VALUES (6, 1, '7')"));
        // No unit list in the language file.
        const QString path = w.env.file(QStringLiteral("FR.qla"));
        QString text = QString::fromUtf8(ReadTestFile(path));
        // Removes the section from its heading up to the next opening bracket. This has to happen
        // before the form is built, because that is when the list of units is filled.
        text.remove(QRegularExpression(QStringLiteral("\\[LUNITE\\][^\\[]*")));
        WriteTestFile(path, text.toUtf8());
        iModeArticle = 1;
        frmArticle f;
        QCOMPARE(f.cbTVAA->count(), 3);
        QCOMPARE(f.cbTVAA->itemText(0), QStringLiteral("7"));
        QCOMPARE(f.cbTVAA->itemText(1), QString());
        QCOMPARE(f.cbTVAA->itemText(2), QStringLiteral("20"));
        // The vectors hold the ids for the positions of the two lists, so the entry at position 2,
        // "20", means id 5. The same order must appear in the VAT column of the bands.
        QCOMPARE(f.clTvaAchat, QVector<qint64>({6, 4, 5}));
        QCOMPARE(f.clTvaVente, QVector<qint64>({6, 4, 5}));
        QCOMPARE(f.fpSpread2->ComboListItems(2), QStringList({QStringLiteral("7"), QString(), QStringLiteral("20")}));
        QCOMPARE(f.cbUnite->count(), 0);
        fillNewProduct(f);
        // Position 2 of the purchase list is saved as id 5, and the sale list, left at position 0,
        // as id 6. The empty list of units has no current position, which is saved as -1.
        choose(f.cbTVAA, 2);
        w.env.boxes().answerNext(MsgAnswer::No);
        f.cmdValider0->click();
        const QHash<QString, QString> stored = storedRow(1);
        QCOMPARE(stored.value(QStringLiteral("idUnite")), QStringLiteral("-1"));
        QCOMPARE(stored.value(QStringLiteral("idTVAA")), QStringLiteral("5"));
        QCOMPARE(stored.value(QStringLiteral("idTVAV")), QStringLiteral("6"));
    }

    void bandsFollowTheUser()
    {
        World w;
        iModeArticle = 1;
        frmArticle f;
        SpreadGrid *g = f.fpSpread2;
        // Row 0 holds the column headings; the bands themselves are rows 1 to 5. Columns 1 and 3
        // are the prices excl. and incl. VAT, column 2 the VAT list, columns 4 and 5 the
        // quantities from and to.
        QCOMPARE(g->GetText(1, 0), QStringLiteral("Prix HT"));
        QCOMPARE(g->GetText(5, 0), QStringLiteral("Qte max"));
        // Conversions when a price cell is left: rows 1 to 5.
        const struct {
            int vat;            // position in the VAT list (-1: none)
            int col;            // the price typed
            const char *typed;
            const char *other;  // the other price afterwards
        } cases[] = {{0, 1, "100", "119.60"}, {0, 1, "", "0.00"}, {-1, 1, "42.5", "42.50"},
                     {0, 3, "119.6", "100.00"}, {1, 1, "250000.10", "263750.11"}};
        for (int i = 0; i < 5; ++i) {
            const int row = i + 1;
            // The rate is set before the price is entered, because the conversion runs when the
            // price cell is left and takes the rate that the row has at that moment.
            QVERIFY(g->SetComboIndex(2, row, cases[i].vat));
            enterAndLeave(g, cases[i].col, row, QString::fromLatin1(cases[i].typed));
            QCOMPARE(g->GetText(cases[i].col == 1 ? 3 : 1, row), QString::fromLatin1(cases[i].other));
        }
        // A VAT change alone converts nothing.
        choose(f.cbTvaV, 1);
        QCOMPARE(g->GetText(3, 1), QStringLiteral("119.60"));

        // Chaining of the quantities.
        enterAndLeave(g, 5, 1, QStringLiteral("10"));
        QCOMPARE(g->GetText(4, 2), QStringLiteral("11"));
        QCOMPARE(g->GetText(5, 2), QStringLiteral("999999"));
        enterAndLeave(g, 5, 2, QStringLiteral("50"));
        QCOMPARE(g->GetText(4, 3), QStringLiteral("51"));
        QCOMPARE(g->GetText(5, 3), QStringLiteral("999999"));
        QCOMPARE(g->GetText(4, 2), QStringLiteral("11"));
        // Row 5 is the last band, so there is no following row to fill. The next line sets a
        // maximum by code, without leaving the cell, and row 4 must stay empty: the chaining
        // belongs to the user's entry, not to loading.
        enterAndLeave(g, 5, 5, QStringLiteral("77"));
        g->SetText(5, 3, QStringLiteral("60"));
        QCOMPARE(g->GetText(4, 4), QString());
        // The cells refuse what is no number of their range.
        QVERIFY(!g->EnterText(4, 1, QStringLiteral("0")));
        QVERIFY(!g->EnterText(4, 1, QStringLiteral("2.5")));
        QVERIFY(!g->EnterText(1, 1, QStringLiteral("abc")));
        // The refused entry leaves the earlier value in the cell, shown with two decimals although
        // "100" was typed.
        QCOMPARE(g->GetText(1, 1), QStringLiteral("100.00"));
    }

    void bandsStored()
    {
        World w;
        insertProduct(fullProduct(7));
        // The bands are stored out of the order of their quantities: the one from 10 comes first.
        // The grid must keep the order of the table and not sort. The third has neither a VAT nor
        // a price excl. VAT, to show how NULL is loaded.
        ExecuterSql(cnxBase, QStringLiteral("INSERT INTO T_PRODUIT_PRIX VALUES (7, 10, 999999, 2, '80.00', '80.00', '5')"));
        ExecuterSql(cnxBase, QStringLiteral("INSERT INTO T_PRODUIT_PRIX VALUES (7, 1, 9, 1, '100.00', '105.50', NULL)"));
        ExecuterSql(cnxBase, QStringLiteral("INSERT INTO T_PRODUIT_PRIX VALUES (7, 20, 30, NULL, NULL, '1', NULL)"));
        iModeArticle = 2;
        lIdProduitCourant = 7;
        frmArticle f;
        SpreadGrid *g = f.fpSpread2;
        QCOMPARE(w.env.boxes().count(), 0);
        QCOMPARE(g->GetText(1, 1), QStringLiteral("80.00"));
        // The value of idTva in a band is a position in the VAT list and not an id of REF_TVA: the
        // stored 2 selects position 2. For the product itself idTVAV holds an id, so the two must
        // not be exchanged.
        QCOMPARE(g->ComboIndex(2, 1), 2);
        QCOMPARE(g->GetText(4, 1), QStringLiteral("10"));
        QCOMPARE(g->GetText(1, 2), QStringLiteral("100.00"));
        QCOMPARE(g->ComboIndex(2, 2), 1);
        // NULL fields leave their cells: the VAT of the sale list, no price.
        QCOMPARE(g->ComboIndex(2, 3), 0);
        QCOMPARE(g->GetText(1, 3), QString());
        QCOMPARE(g->GetText(3, 3), QStringLiteral("1.00"));

        f.cmdValider0->click();
        QCOMPARE(w.env.boxes().count(), 0);
        // The save replaces the bands as a whole: the two complete ones are written again in grid
        // order, the one without a price excl. VAT is left out, and the percentage "5" of the
        // first becomes NULL.
        QCOMPARE(storedBands(7), QStringList({QStringLiteral("10|999999|2|80.00|80.00|NULL"),
                                              QStringLiteral("1|9|1|100.00|105.50|NULL")}));

        // A failing insert, then a band without maximum: the stored bands stay.
        const QStringList before = storedBands(7);
        // The trigger lets the first band in and refuses the second, which happens when the old
        // bands have been deleted and one new one is already written. For the old state to be
        // found afterwards, the deletion and that insert must both be undone.
        ExecuterSql(cnxBase, QStringLiteral("CREATE TRIGGER refus BEFORE INSERT ON T_PRODUIT_PRIX "
                                            "WHEN (SELECT count(*) FROM T_PRODUIT_PRIX WHERE idProduit = NEW.idProduit) >= 1 "
                                            "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        f.txtNom[0]->setText(QStringLiteral("Encore"));
        f.cmdValider0->click();
        QCOMPARE(titles(w.env.boxes()), QStringList({QStringLiteral("AjouterPrix")}));
        QCOMPARE(storedBands(7), before);
        ExecuterSql(cnxBase, QStringLiteral("DROP TRIGGER refus"));
        // A band that has prices but no maximum is another way to fail, found in the grid's
        // content and not by the database; the stored bands must again stay as they are.
        g->SetText(5, 2, QString());
        w.env.boxes().clear();
        f.txtNom[0]->setText(QStringLiteral("Encore une fois"));
        f.cmdValider0->click();
        QCOMPARE(titles(w.env.boxes()), QStringList({QStringLiteral("AjouterPrix")}));
        QCOMPARE(storedBands(7), before);
    }

    void characteristicsGrid_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("modify") << 2;
        QTest::newRow("consult") << 3;
    }

    void characteristicsGrid()
    {
        QFETCH(int, mode);
        World w;
        // Stores the rows and sets the mode, so it has to stand before the form.
        productSeven(mode);
        frmArticle f;
        SpreadGrid *g = f.fpSpread1;
        QCOMPARE(w.env.boxes().count(), 0);
        QCOMPARE(g->MaxRows(), 5);
        // Columns 3 to 5 carry the label of the list, the id of the list and the id of the
        // characteristic. They are hidden from the user, but the form keeps its data there, and
        // the loop below reads them.
        QVERIFY(g->ColHidden(3) && g->ColHidden(4) && g->ColHidden(5));
        const QStringList labels = {QStringLiteral("Saison"), QStringLiteral("Couleur"), QStringLiteral("Matière"),
                                    QStringLiteral("Taille"), QStringLiteral("Note")};
        // The stored values were inserted as 41 and then 40; here they stand beside their own
        // characteristics, matched by id and not by order. Characteristics without a stored value
        // are empty.
        const QStringList values = {QStringLiteral("Automne"), QStringLiteral("L'été"), QString(), QString(), QString()};
        const QStringList lists = {QStringLiteral("Saisons"), QStringLiteral("Couleurs"), QString(),
                                   QStringLiteral("Vide"), QString()};
        const QStringList listIds = {QStringLiteral("100"), QString(), QString(), QStringLiteral("110"), QString()};
        for (int r = 1; r <= 5; ++r) {
            QCOMPARE(g->GetText(1, r), labels.at(r - 1));
            QCOMPARE(g->GetText(2, r), values.at(r - 1));
            QCOMPARE(g->GetText(3, r), lists.at(r - 1));
            QCOMPARE(g->GetText(4, r), listIds.at(r - 1));
            QCOMPARE(g->GetText(5, r), QString::number(39 + r));
            // Only row 1 becomes a list cell. It has both a label and an id of a list with items;
            // the others have just the label, just the id, a list without items, or no list at
            // all, and are plain text. Row r belongs to id 39 + r, so row 1 is 40.
            QCOMPARE(g->CellTypeOf(2, r), r == 1 ? int(SpreadGrid::CellComboEdit) : int(SpreadGrid::CellText));
        }
        // The third item of list 100 has a NULL label and is not offered. The current value
        // "Automne" is no item of the list either, yet the cell keeps and shows it.
        QCOMPARE(g->CellComboItems(2, 1), QStringList({QStringLiteral("Printemps"), QStringLiteral("L'été")}));
        if (mode == 3)
            return;

        // A save writes one row per characteristic, empty ones too.
        g->EnterText(2, 5, QStringLiteral("Très bien"));
        f.cmdValider0->click();
        QCOMPARE(w.env.boxes().count(), 0);
        // Five rows in grid order, with "42=" and "43=" for the empty ones. The row 99, which
        // belongs to no characteristic of this subgroup, is gone, so a save replaces all the rows
        // of the product.
        QCOMPARE(storedValues(7), QStringList({QStringLiteral("40=Automne"), QStringLiteral("41=L'été"),
                                               QStringLiteral("42="), QStringLiteral("43="),
                                               QStringLiteral("44=Très bien")}));
        // A failing insert keeps the rows as they were.
        const QStringList before = storedValues(7);
        // Fails at the fourth of five inserts, after the old rows are deleted and 40 to 42 are
        // written. The comparison below demands that all of that be taken back, including the
        // changed value of 40.
        ExecuterSql(cnxBase, QStringLiteral("CREATE TRIGGER refus BEFORE INSERT ON REF_EXTENSION WHEN NEW.idRef_Categorie = 43 "
                                            "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        g->EnterText(2, 1, QStringLiteral("Printemps"));
        f.txtNom[0]->setText(QStringLiteral("Encore"));
        f.cmdValider0->click();
        QCOMPARE(titles(w.env.boxes()), QStringList({QStringLiteral("AjouterFParam")}));
        QCOMPARE(storedValues(7), before);
        ExecuterSql(cnxBase, QStringLiteral("DROP TRIGGER refus"));
        // Another subgroup replaces them; one without characteristics deletes them.
        choose(f.cbFamille, 0);
        QCOMPARE(g->MaxRows(), 1);
        QCOMPARE(g->GetText(1, 1), QStringLiteral("Poids"));
        f.txtNom[0]->setText(QStringLiteral("Marteau"));
        f.cmdValider0->click();
        QCOMPARE(storedValues(7), QStringList({QStringLiteral("50=")}));
        // The group has to be changed first, since position 0 of the subgroups now means "Pots".
        // It has no characteristics, and a save with an empty grid must still delete what was
        // stored before.
        choose(f.cbCategory, 1);
        choose(f.cbFamille, 0);
        QCOMPARE(g->MaxRows(), 0);
        f.txtNom[0]->setText(QStringLiteral("Pot"));
        f.cmdValider0->click();
        QCOMPARE(storedValues(7), QStringList());
    }

    // The names of the characteristics come from the catalogue: typing
    // over one changes nothing, and the sheet prints the real name. Tab from
    // the description lands on the first value, which takes the typing.
    void characteristicNamesAreReadOnly()
    {
        World w;
        productSeven(2);
        frmArticle f;
        QVERIFY(ShowActive(f));
        SpreadGrid *g = f.fpSpread1;
        // Column 1 with the names is locked and column 2 with the values is not; the rest of the
        // test tries out each way into both.
        QVERIFY(g->ColLocked(1));
        QVERIFY(!g->ColLocked(2));

        f.SSTab1->setCurrentIndex(0);
        f.txtObservation[0]->setFocus();
        QTest::keyClick(f.txtObservation[0], Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), g);
        // The model counts from 0, so (0, 1) is the value of the first characteristic. Tab must
        // land there and not on the name at (0, 0).
        QCOMPARE(g->currentIndex(), g->model()->index(0, 1));
        QTest::keyClick(g, Qt::Key_F2);
        QWidget *editor = QApplication::focusWidget();
        QVERIFY(editor && editor != g);
        // Selects "Automne" in the editor so that "Hiver" replaces it instead of being added
        // behind it.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, QStringLiteral("Hiver"));
        QTest::keyClick(editor, Qt::Key_Return);
        // Waits for the value, because the grid may take over the editor's text after the key has
        // been handled.
        QTRY_COMPARE(g->GetText(2, 1), QStringLiteral("Hiver"));
        // Tab goes on to the next value, past the name.
        QTest::keyClick(g, Qt::Key_Tab);
        QCOMPARE(g->currentIndex(), g->model()->index(1, 1));

        // The name cells take nothing: typing, F2, a double click, an entry.
        g->setCurrentCell(4, 0);
        QTest::keyClicks(g, QStringLiteral("XYZ"));
        // Sent to whatever has the focus, so that an editor opened by the typing would be closed
        // with its text accepted. Were the cell open to entry, the change would be found by the
        // checks below.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClick(g, Qt::Key_F2);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, 0)).center());
        // The focus is still on the grid after typing, F2 and a double click, so none of them left
        // an editor open on a name.
        QCOMPARE(QApplication::focusWidget(), g);
        QVERIFY(!g->EnterText(1, 2, QStringLiteral("XYZ")));
        const QStringList names = {QStringLiteral("Saison"), QStringLiteral("Couleur"), QStringLiteral("Matière"),
                                   QStringLiteral("Taille"), QStringLiteral("Note")};
        for (int r = 1; r <= 5; ++r)
            QCOMPARE(g->GetText(1, r), names.at(r - 1));
        // Tab into the grid from a name cell goes to that row's value.
        g->setCurrentCell(4, 0);
        f.txtObservation[0]->setFocus();
        QTest::keyClick(f.txtObservation[0], Qt::Key_Tab);
        // From the name in row 5 Tab goes to the value of row 5, not back to the first: the row
        // that was current is kept, and just the column is moved.
        QCOMPARE(g->currentIndex(), g->model()->index(4, 1));

        f.cmdFiche->click();
        QVERIFY(f.PrintDoc1->DocumentOpen());
        const QString sheet = w.env.file(QStringLiteral("fiche.pdf"));
        // The sheet is written to a PDF and read back as text, which checks what is printed and
        // not merely what the grid shows.
        f.PrintDoc1->WritePdf(sheet);
        const QString text = PdfText(sheet);
        QVERIFY2(text.contains(QStringLiteral("Saison")) && text.contains(QStringLiteral("Hiver")), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("XYZ")), qPrintable(text));

        f.cmdValider0->click();
        QCOMPARE(storedValues(7).first(), QStringLiteral("40=Hiver"));
    }

    // A value typed into a cell of a value list that names one of its items
    // but for letter case is that item, however the cell is left: Enter,
    // Tab, a click elsewhere, a click on Valider or its Alt letter, Fiche's
    // Alt letter, while the cell is being typed in. The product then holds
    // the item's value, which follows a rename of the item, and the sheet
    // prints it. (Only Enter used to take the item: the other ways kept the
    // typed text as the product's own value, and an Alt letter did not even
    // end the cell: the command read the value from before.)
    void listValueTypedIsTheItem_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("item");   // id of the item it is, "" none
        // Six ways of leaving the cell with the same text, "printemps", which must become the item
        // "Printemps", id 101. The extra rows cover capitals with accents and a text that is no
        // item, which has to stay as typed.
        for (const char *way : {"Enter", "Tab", "click elsewhere", "Alt+V", "Valider clicked", "Alt+I"})
            QTest::addRow("%s", way) << QString::fromLatin1(way) << "printemps" << "Printemps" << "101";
        QTest::newRow("Tab, accented capitals") << "Tab" << QStringLiteral("l'ÉTÉ") << QStringLiteral("L'été") << "102";
        QTest::newRow("click elsewhere, no item") << "click elsewhere" << "printanier" << "printanier" << "";
    }

    void listValueTypedIsTheItem()
    {
        QFETCH(QString, way);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, item);
        World w;
        productSeven(2);
        frmArticle f;
        QVERIFY(ShowActive(f));
        SpreadGrid *g = f.fpSpread1;
        // A condition of the test: were the cell plain text, there would be no item to match and
        // the checks below would mean something else.
        QCOMPARE(g->CellTypeOf(2, 1), int(SpreadGrid::CellComboEdit));
        g->setFocus();
        g->setCurrentCell(0, 1);
        QTest::keyClick(g, Qt::Key_F2);
        QWidget *editor = QApplication::focusWidget();
        QVERIFY(qobject_cast<QComboBox *>(editor));
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, typed);
        // While the cell is open the editor shows the typed letters unchanged; the item takes
        // their place when the cell is left, not during the typing.
        QCOMPARE(qobject_cast<QComboBox *>(editor)->currentText(), typed);
        if (way == QLatin1String("Enter"))
            QTest::keyClick(editor, Qt::Key_Return);
        else if (way == QLatin1String("Tab"))
            QTest::keyClick(editor, Qt::Key_Tab);
        else if (way == QLatin1String("click elsewhere"))
            QTest::mouseClick(f.txtMarque, Qt::LeftButton);
        else if (way == QLatin1String("Alt+V"))
            QTest::keyClick(editor, Qt::Key_V, Qt::AltModifier);
        else if (way == QLatin1String("Alt+I"))
            QTest::keyClick(editor, Qt::Key_I, Qt::AltModifier);
        else
            QTest::mouseClick(f.cmdValider0, Qt::LeftButton);
        // The ways end the cell at different moments, a shortcut for instance through a button
        // that clicks a little later, so the value is waited for.
        QTRY_COMPARE(g->GetText(2, 1), stored);
        if (way == QLatin1String("Alt+I")) {
            // The sheet prints the item.
            QTRY_VERIFY(f.PrintDoc1->DocumentOpen());
            const QString sheet = w.env.file(QStringLiteral("fiche.pdf"));
            f.PrintDoc1->WritePdf(sheet);
            const QString text = PdfText(sheet);
            QVERIFY2(text.contains(stored), qPrintable(text));
        }
        // Two of the ways have already started the save, and the button going disabled shows that
        // it ran. After the others the cell is merely left, so the save is started here; all the
        // rows then reach the same stored state.
        if (way == QLatin1String("Alt+V") || way == QLatin1String("Valider clicked"))
            QTRY_VERIFY(!f.cmdValider0->isEnabled());   // the save ran
        else
            QTest::mouseClick(f.cmdValider0, Qt::LeftButton);
        QCOMPARE(w.env.boxes().count(), 0);
        // Row 40 is the first one written, because the rows are saved in the order of the grid.
        QCOMPARE(storedValues(7).first(), QStringLiteral("40=") + stored);

        // The item renamed: the product's value follows it.
        const ReferenceApplyResult renamed = ApplyReferenceEdits(
            cnxBase, ReferenceEditTable::ValueLists, 100, 2,
            {{QString(), QStringLiteral("Renouveau"), STATE_MOD, item.isEmpty() ? QStringLiteral("101") : item,
              QString(), QString()}});
        // The rename changes the stored values of products that hold the item's exact text. In the
        // row without an item, "Printemps" is renamed all the same, to show that "printanier" is
        // not mistaken for it.
        QVERIFY(!renamed.clash);
        QCOMPARE(storedValues(7).first(), QStringLiteral("40=") + (item.isEmpty() ? stored : QStringLiteral("Renouveau")));
    }

    // Consult mode: no entry field takes typing or a choice (modify mode,
    // the same steps, to show that they do type); the tabs, the print
    // buttons and Fermer still work, and nothing is stored.
    void entryFieldsByMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("modify: the fields take typing") << 2;
        QTest::newRow("consult: no field takes typing") << 3;
    }

    void entryFieldsByMode()
    {
        QFETCH(int, mode);
        World w;
        productSeven(mode);
        const QHash<QString, QString> before = storedRow(7);
        frmArticle f;
        QVERIFY(ShowActive(f));
        // The steps below are the same in both modes and are compared with this flag. The modify
        // run proves that the key strokes do change a field, without which an unchanged field in
        // consult mode would prove nothing.
        const bool takes = mode == 2;

        // Every text and number field shown (the two dates are never typed in).
        int fields = 0;
        // Finds the fields by type and not from a list, so one added to the form is covered too.
        // Fields on tabs that are not shown are left out.
        for (QLineEdit *e : f.findChildren<QLineEdit *>()) {
            if (!e->isVisible() || e == f.txtDateCreat || e == f.txtDateModif)
                continue;
            ++fields;
            const QString was = e->text();
            e->setFocus();
            // The first character replaced: a number keeps the digits its
            // field takes.
            QTest::keyClick(e, Qt::Key_Home);
            // Home and Delete remove the first character and "7b" is typed in its place. A number
            // field refuses the "b" but takes the 7, so its text changes as well.
            QTest::keyClick(e, Qt::Key_Delete);
            QTest::keyClicks(e, QStringLiteral("7b"));
            QVERIFY2((e->text() != was) == takes, qPrintable(e->objectName() + QLatin1Char('=') + e->text()));
        }
        // Fixes the number of fields tried. Without it the loop would also pass if it found none;
        // a field added to or removed from the visible form changes this count.
        QCOMPARE(fields, 20);
        // The six descriptions, each reached by its tab.
        for (int i = 0; i < 6; ++i) {
            // The tab is clicked with the mouse and not set by code, because the tabs must remain
            // usable in consult mode.
            QTest::mouseClick(f.SSTab1->tabBar(), Qt::LeftButton, {}, f.SSTab1->tabBar()->tabRect(i).center());
            QCOMPARE(f.SSTab1->currentIndex(), i);
            QPlainTextEdit *t = f.txtObservation[i];
            const QString was = t->toPlainText();
            t->setFocus();
            QTest::keyClicks(t, QStringLiteral("x"));
            QTest::keyClick(t, Qt::Key_Return);
            QVERIFY2((t->toPlainText() != was) == takes, qPrintable(t->objectName()));
        }
        // The lists: the unit by the keyboard and the wheel.
        for (QComboBox *cb : {f.cbCategory, f.cbFamille, f.cbUnite})
            QCOMPARE(cb->isEnabled(), takes);
        f.cbUnite->setFocus();
        QTest::keyClick(f.cbUnite, Qt::Key_Down);
        // The product has unit 3, so Down moves to 4 in modify mode and has no effect in consult
        // mode.
        QCOMPARE(f.cbUnite->currentIndex(), takes ? 4 : 3);
        // A value cell of the characteristics.
        f.fpSpread1->setFocus();
        // Row 5 in the value column is "Note", which has no stored value; any text found there
        // later comes from this typing.
        f.fpSpread1->setCurrentCell(4, 1);
        // The first key opens the cell's editor (when it opens), which takes the rest.
        QTest::keyClicks(f.fpSpread1, QStringLiteral("B"));
        // In modify mode "B" has opened an editor, which now has the focus and takes "on"; in
        // consult mode the focus is still on the grid, and the letters go there without effect.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("on"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        if (takes)
            QTRY_COMPARE(f.fpSpread1->GetText(2, 5), QStringLiteral("Bon"));
        // In consult mode there is no event to wait for, so pending events are handled first. A
        // late change would then be seen by the next line and not missed.
        QCoreApplication::processEvents();
        QCOMPARE(f.fpSpread1->GetText(2, 5), takes ? QStringLiteral("Bon") : QString());
        // An entry through the grid's own call follows the same rule as the keyboard: it is
        // refused in consult mode.
        QCOMPARE(f.fpSpread1->EnterText(2, 4, QStringLiteral("M")), takes);
        // The check boxes, the EAN button, the attachment buttons, the code reader.
        const bool multi = f.chPrix->isChecked();
        // click() does nothing on a disabled button, so the state is expected to turn over in
        // modify mode and to stay in consult mode.
        f.chPrix->click();
        QCOMPARE(f.chPrix->isChecked(), takes ? !multi : multi);
        for (QWidget *b : {static_cast<QWidget *>(f.chControlStock), static_cast<QWidget *>(f.cmdTrans),
                           static_cast<QWidget *>(f.cmdAddPict), static_cast<QWidget *>(f.cmdAddDoc),
                           static_cast<QWidget *>(f.cmdAddPictSmall)})
            QVERIFY2(b->isEnabled() == takes, qPrintable(b->objectName()));
        const QString ean = f.txtEan->text();
        // A read code arrives without any key or focus, so the form itself must drop it in consult
        // mode; disabling the field would not be enough.
        CodeReaderSeam::deliver(QStringLiteral("4006381333931"));
        QCOMPARE(f.txtEan->text(), takes ? QStringLiteral("4006381333931") : ean);
        QCOMPARE(w.env.boxes().count(), 0);
        if (takes)
            return;

        // What still works: the print buttons and Fermer.
        QVERIFY(!f.cmdValider0->isEnabled());
        QVERIFY(f.cmdFiche->isEnabled());
        QVERIFY(f.cmdEtiquette->isEnabled());
        f.cmdFiche->click();
        QVERIFY(f.PrintDoc1->DocumentOpen());
        // Queued before the click, as the label dialog opens inside it and waits for somebody to
        // close it.
        ModalSeam::push([](QDialog *d) { d->reject(); });
        f.cmdEtiquette->click();
        QVERIFY(ModalSeam::shown().contains(QStringLiteral("frmEtiquette")));
        f.cmdFermer->click();
        QVERIFY(!f.isVisible());
        QCOMPARE(storedRow(7), before);
        // The values are still in the order in which they were seeded, 41, 40, 99. A save would
        // have written them in grid order and without 99, so no save ran.
        QCOMPARE(storedValues(7), QStringList({QStringLiteral("41=L'été"), QStringLiteral("40=Automne"),
                                               QStringLiteral("99=ancienne")}));
    }

    // The dates show in the program language's short format with a
    // four-digit year; the stored text stays 'dd/mm/yyyy', and one that is
    // no date shows as it stands.
    void datesInTheProgramLanguage_data()
    {
        QTest::addColumn<QString>("langue");
        QTest::addColumn<QString>("pays");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        // The stored text is the first of February. In US English it becomes "2/1/2020", where
        // month and day change places; a save that wrote the shown text back would turn it into
        // the second of January.
        QTest::newRow("French") << "FR" << "FR" << "01/02/2020" << "01/02/2020";
        QTest::newRow("English") << "EN" << "US" << "01/02/2020" << "2/1/2020";
        QTest::newRow("German") << "DE" << "DE" << "01/02/2020" << "01.02.2020";
        QTest::newRow("not a date") << "EN" << "US" << "hier" << "hier";
    }

    void datesInTheProgramLanguage()
    {
        QFETCH(QString, langue);
        QFETCH(QString, pays);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        World w;
        // Set after World, whose constructor puts the language back to French, and before the
        // form, which formats the dates while loading.
        sLangueProgramme = langue;
        sPaysProgramme = pays;
        QHash<QString, QVariant> row = fullProduct(7);
        row[QStringLiteral("dDate_creation")] = stored;
        row[QStringLiteral("dDate_modification")] = stored;
        insertProduct(row);
        iModeArticle = 2;
        lIdProduitCourant = 7;
        {
            // The inner block ends this form before the one for the new product is made.
            frmArticle f;
            QCOMPARE(f.txtDateCreat->text(), shown);
            QCOMPARE(f.txtDateModif->text(), shown);
            f.cmdValider0->click();
            QCOMPARE(w.env.boxes().count(), 0);
            const QHash<QString, QString> saved = storedRow(7);
            // The creation date returns exactly as it was stored, even "hier", which is no date.
            // The date of modification is replaced by today in the storage format, whatever the
            // language.
            QCOMPARE(saved.value(QStringLiteral("dDate_creation")), QLatin1Char('\'') + stored + QLatin1Char('\''));
            QCOMPARE(saved.value(QStringLiteral("dDate_modification")), QLatin1Char('\'') + DateText() + QLatin1Char('\''));
        }

        // A new product: today in the program language's format, stored as 'dd/mm/yyyy'.
        iModeArticle = 1;
        frmArticle f;
        // Worked out with the same two functions of the program, so the test needs no fixed text
        // for today in each language.
        const QString today = ProgramLocale().toString(QDate::currentDate(), ShortDateFormatFullYear(ProgramLocale()));
        QCOMPARE(f.txtDateCreat->text(), today);
        QCOMPARE(f.txtDateModif->text(), today);
        const long id = lIdProduitCourant;
        fillNewProduct(f);
        // Answers the question about labels that follows the save of a new product.
        w.env.boxes().answerNext(MsgAnswer::No);
        f.cmdValider0->click();
        const QHash<QString, QString> saved = storedRow(static_cast<int>(id));
        QCOMPARE(saved.value(QStringLiteral("dDate_creation")), QLatin1Char('\'') + DateText() + QLatin1Char('\''));
        QCOMPARE(saved.value(QStringLiteral("dDate_modification")), QLatin1Char('\'') + DateText() + QLatin1Char('\''));
        // The next new product shows today again.
        QCOMPARE(f.txtDateCreat->text(), today);
    }

    void newProductKeepsTheCharacteristics()
    {
        World w;
        seedCharacteristics();
        iModeArticle = 1;
        frmArticle f;
        fillNewProduct(f);
        QCOMPARE(f.fpSpread1->MaxRows(), 5);
        // The rows of the characteristics appear as soon as the subgroup is chosen, with empty
        // values, before the product is stored.
        QCOMPARE(f.fpSpread1->GetText(2, 1), QString());
        f.fpSpread1->EnterText(2, 1, QStringLiteral("L'été"));
        const long id = lIdProduitCourant;
        w.env.boxes().answerNext(MsgAnswer::No);
        f.cmdValider0->click();
        QCOMPARE(storedValues(static_cast<int>(id)).first(), QStringLiteral("40=L'été"));
        // The value stays in the grid after the save, while the number has moved on to the next
        // product; the next save would store it under the new id unless it is changed.
        QCOMPARE(f.fpSpread1->GetText(2, 1), QStringLiteral("L'été"));
        QCOMPARE(f.fpSpread1->MaxRows(), 5);
    }

    // The grid keeps the last product's values for the next new one; typing
    // over a list cell then replaces its value, as over a text cell, and the
    // value that names an item is that item (letter case, and blanks and
    // line ends at either end, aside), however the typing ends: Enter, Tab,
    // an arrow key that moves to another row. A value pasted with a line end
    // (a cell copied from a spreadsheet) is the item too. (The first key
    // went after the value kept: "L'été" and "printemps" gave
    // "L'étéprintemps"; Down put the list's second item in the cell
    // whatever was typed; a paste kept its line end.)
    void listCellTypedOverForTheNextProduct_data()
    {
        QTest::addColumn<QString>("way");     // "typed" over the cell, or "pasted" after F2
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("end");          // the key that ends the typing
        QTest::addColumn<QString>("stored");
        // Down and Page Down are included because in an open list editor they could move through
        // the list. Here they have to end the entry and keep the typed text.
        const struct {
            Qt::Key key;
            const char *name;
        } ends[] = {{Qt::Key_Return, "Enter"}, {Qt::Key_Tab, "Tab"}, {Qt::Key_Down, "Down"},
                    {Qt::Key_PageDown, "Page Down"}};
        for (const auto &end : ends) {
            QTest::addRow("typed, %s", end.name) << "typed" << "printemps" << int(end.key) << "Printemps";
            QTest::addRow("pasted with a line end, %s", end.name)
                << "pasted" << "Printemps\r\n" << int(end.key) << "Printemps";
        }
        // Blanks around the text do not keep it from being the item. A text that matches no item,
        // "hiver", is stored as it was typed, even when Down ends the entry.
        QTest::newRow("typed with blanks around, Down") << "typed" << " printemps " << int(Qt::Key_Down) << "Printemps";
        QTest::newRow("typed, no item, Down") << "typed" << "hiver" << int(Qt::Key_Down) << "hiver";
    }

    void listCellTypedOverForTheNextProduct()
    {
        QFETCH(QString, way);
        QFETCH(QString, text);
        QFETCH(int, end);
        QFETCH(QString, stored);
        World w;
        seedCharacteristics();
        iModeArticle = 1;
        frmArticle f;
        QVERIFY(ShowActive(f));
        fillNewProduct(f);
        SpreadGrid *g = f.fpSpread1;
        // Saves a first product with "L'été", so that the cell is not empty when the next product
        // is entered.
        QVERIFY(g->EnterText(2, 1, QStringLiteral("L'été")));
        const long first = lIdProduitCourant;
        w.env.boxes().answerNext(MsgAnswer::No);   // no labels
        f.cmdValider0->click();
        QCOMPARE(storedValues(static_cast<int>(first)).first(), QStringLiteral("40=L'été"));
        QCOMPARE(g->GetText(2, 1), QStringLiteral("L'été"));

        // The next product: over the value kept.
        f.txtNom[0]->setText(QStringLiteral("Scie sauteuse"));
        // The cell is made current but not opened, so in the typed rows the first letter itself
        // must open the editor.
        g->setFocus();
        g->setCurrentCell(0, 1);
        if (way == QLatin1String("pasted")) {
            QTest::keyClick(g, Qt::Key_F2);
            QGuiApplication::clipboard()->setText(text);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        } else {
            // The focus is asked for again at each letter: the first goes to the grid and opens
            // the editor, and the following ones must go to that editor.
            for (const QChar c : text)
                QTest::keyClicks(QApplication::focusWidget(), QString(c));
        }
        auto *editor = qobject_cast<QComboBox *>(QApplication::focusWidget());
        QVERIFY(editor);
        // The old value has been replaced completely, and the text is still raw: a pasted line end
        // or typed blanks are there until the entry ends.
        QCOMPARE(editor->currentText(), text);
        QTest::keyClick(editor, Qt::Key(end));
        QTRY_COMPARE(g->GetText(2, 1), stored);
        const long second = lIdProduitCourant;
        // Makes sure that this is the next product; with the same id the check of the first one
        // below would mean nothing.
        QVERIFY(second != first);
        w.env.boxes().answerNext(MsgAnswer::No);
        f.cmdValider0->click();
        // Two boxes, one question about labels for each product, and no error box among them.
        QCOMPARE(w.env.boxes().count(), 2);
        QCOMPARE(storedValues(static_cast<int>(second)).first(), QStringLiteral("40=") + stored);
        QCOMPARE(storedValues(static_cast<int>(first)).first(), QStringLiteral("40=L'été"));
    }

    // A number field never takes a value other than the one typed: an entry
    // that does not fit its format, or is no number, is refused whole when
    // the entry ends (a box says so and the field shows its value again).
    // A command ends the entry before it acts, also when its button is
    // pressed by its Alt shortcut (which moves no focus): a refused entry
    // then stops the save (nothing written, no labels question) and the
    // product sheet (none built). Before, Alt+V saved the value the field
    // kept and the box came afterwards, and the sheet printed the field's
    // text as typed.
    void numberEntryThatDoesNotFit_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("way");      // "Alt+V" save, "click" on Valider, "Alt+I" sheet
        QTest::addColumn<QString>("stored");   // the column as quote() gives it afterwards, "" nothing written
        QTest::addColumn<QString>("box");      // the message's key, "" none
        QTest::addColumn<bool>("pasted");      // keys pasted by Ctrl+V rather than typed
        // The formats as the rows show them: the sale price takes six digits before the point, the
        // weight two decimals, the guarantee whole numbers. num1 answers too many digits or
        // decimals, num2 a fraction where none is allowed, num3 what is no number.
        QTest::newRow("sale price, seventh digit, Alt+V") << 2 << "txtPrixVente" << "1234567.899" << "Alt+V" << "" << "num1" << false;
        QTest::newRow("sale price, seventh digit, a click") << 2 << "txtPrixVente" << "1234567.899" << "click" << "" << "num1" << false;
        QTest::newRow("sale price that fits, Alt+V") << 2 << "txtPrixVente" << "123456.78" << "Alt+V" << "'123456.78'" << "" << false;
        QTest::newRow("sale price, no number, Alt+V") << 2 << "txtPrixVente" << "-" << "Alt+V" << "" << "num3" << false;
        QTest::newRow("weight, third decimal, Alt+V") << 2 << "txtPoids" << "1.255" << "Alt+V" << "" << "num1" << false;
        QTest::newRow("guarantee, a fraction, a click") << 2 << "txtGarantie" << "2.5" << "click" << "" << "num2" << false;
        QTest::newRow("new product, seventh digit, Alt+V") << 1 << "txtPrixVente" << "1234567.899" << "Alt+V" << "" << "num1" << false;
        QTest::newRow("new product that fits, Alt+V") << 1 << "txtPrixVente" << "12.5" << "Alt+V" << "'12.5'" << "" << false;
        QTest::newRow("sheet, seventh digit, Alt+I") << 2 << "txtPrixVente" << "1234567.899" << "Alt+I" << "" << "num1" << false;
        QTest::newRow("sheet that fits, Alt+I") << 2 << "txtPrixVente" << "12.5" << "Alt+I" << "" << "" << false;
        // Blanks around a paste: as the same text typed.
        QTest::newRow("sale price pasted with blanks around, a click")
            << 2 << "txtPrixVente" << " 12,50 " << "click" << "'12.5'" << "" << true;
    }

    void numberEntryThatDoesNotFit()
    {
        QFETCH(int, mode);
        QFETCH(QString, field);
        QFETCH(QString, keys);
        QFETCH(QString, way);
        QFETCH(QString, stored);
        QFETCH(QString, box);
        QFETCH(bool, pasted);
        World w;
        if (mode == 2)
            productSeven(2);
        else
            iModeArticle = 1;
        frmArticle f;
        // Read after the form is built, because in new mode the constructor takes the number. It
        // is kept, since a successful save moves the global on to the next product.
        const int id = static_cast<int>(lIdProduitCourant);
        if (mode == 1)
            fillNewProduct(f);
        // For a new product there is no row yet and the hash is empty; comparing with it
        // afterwards shows that no row was written.
        const QHash<QString, QString> rowBefore = storedRow(id);
        QVERIFY(ShowActive(f));
        auto *n = f.findChild<NumberField *>(field);
        QVERIFY(n);
        const QString before = n->text();
        n->setFocus();
        QTest::keyClick(n, Qt::Key_A, Qt::ControlModifier);
        if (pasted) {
            QGuiApplication::clipboard()->setText(keys);
            QTest::keyClick(n, Qt::Key_V, Qt::ControlModifier);
            // A paste is put in order at once: blanks around it go and the comma becomes a point,
            // so " 12,50 " reads "12.50". The stored text is then "12.5", without the zero at the
            // end.
            QCOMPARE(n->text(), keys.trimmed().replace(QLatin1Char(','), QLatin1Char('.')));
        } else {
            QTest::keyClicks(n, keys);
            // The field takes the digits that do not fit while they are being typed; the refusal
            // comes when the entry ends, with the text complete.
            QCOMPARE(n->text(), keys);
        }
        w.env.boxes().answerNext(MsgAnswer::No);   // no labels after a new product
        QPushButton *button = way == QLatin1String("Alt+I") ? f.cmdFiche : f.cmdValider0;
        if (way == QLatin1String("click")) {
            QTest::mouseClick(button, Qt::LeftButton);
        } else {
            // The shortcut goes to the window and not to the field, and it leaves the focus in the
            // field. The entry is therefore not ended by a loss of focus; the command has to end
            // it.
            QTest::keyClick(&f, way == QLatin1String("Alt+I") ? Qt::Key_I : Qt::Key_V, Qt::AltModifier);
            // Pressed by its shortcut, the button clicks a moment later.
            QTRY_VERIFY(!button->isDown());
        }
        // The message names the digits and decimals that are allowed; they are read from the
        // field's own format and not repeated here.
        const NumberFormat format = NumberFormat::parse(n->DisplayFormat());
        if (box.isEmpty()) {
            QCOMPARE(titles(w.env.boxes()), mode == 1 ? QStringList{QStringLiteral("TALVORINE")} : QStringList());
        } else {
            // The refusal alone: no labels question after it.
            QCOMPARE(w.env.boxes().count(), 1);
            QCOMPARE(w.env.boxes().last().text,
                     FillPlaceholders(LireTexte(QStringLiteral("MESSAGES"), box),
                                      {keys, QString::number(format.intDigits), QString::number(format.decimals)}));
            // The field goes back to the value it had before the typing, not to a shortened form
            // of what was typed.
            QCOMPARE(n->text(), before);
        }
        if (way == QLatin1String("Alt+I")) {
            // A refused entry must stop the sheet before a document is built. In either case the
            // product's row is not written by printing.
            QCOMPARE(f.PrintDoc1->DocumentOpen(), box.isEmpty());
            QCOMPARE(storedRow(id), rowBefore);
            if (!box.isEmpty())
                return;
            const QString sheet = w.env.file(QStringLiteral("fiche.pdf"));
            f.PrintDoc1->WritePdf(sheet);
            const QString text = PdfText(sheet);
            // The sheet prints the value just typed, with the currency set by World.
            QVERIFY2(text.contains(QStringLiteral("12.5 EUR")), qPrintable(text));
            return;
        }
        if (stored.isEmpty()) {
            // The save did not run: the row as it was (none for a new product).
            QCOMPARE(storedRow(id), rowBefore);
            // After the refusal the button can still be pressed, and the current product is the
            // same one, so the entry can be corrected and saved.
            QCOMPARE(f.cmdValider0->isEnabled(), true);
            QCOMPARE(lIdProduitCourant, long(id));
        } else {
            // The rows with a stored value all use the sale price, the one field translated to a
            // column here. A row that stores another field needs its column added, since the empty
            // name finds nothing.
            QCOMPARE(storedRow(id).value(field == QLatin1String("txtPrixVente") ? QStringLiteral("sPrixVenteTTC")
                                                                                : QString()),
                     stored);
        }
    }

    void recordLists()
    {
        World w;
        insertProduct(fullProduct(7));
        const QString file = w.env.file(QStringLiteral("photo l'été.jpg"));
        WriteTestFile(file, "jpg");
        // The path is bound as a value because it holds an apostrophe. Of the three pictures one
        // has no path at all and is not listed; the one whose file does not exist is listed, so
        // two entries remain.
        ExecuterSql(cnxBase, QStringLiteral("INSERT INTO T_PRODUIT_IMAGE VALUES (7, ?, 1)"), {file});
        ExecuterSql(cnxBase, QStringLiteral("INSERT INTO T_PRODUIT_IMAGE VALUES (7, NULL, 0)"));
        ExecuterSql(cnxBase, QStringLiteral("INSERT INTO T_PRODUIT_IMAGE VALUES (7, '/nowhere/gone.jpg', 0)"));
        ExecuterSql(cnxBase, QStringLiteral("INSERT INTO T_PRODUIT_DOC VALUES (7, ?)"), {w.env.programDir()});
        iModeArticle = 3;
        lIdProduitCourant = 7;
        frmArticle f;
        QCOMPARE(f.lstPicture->count(), 2);
        QCOMPARE(f.lstPicture->item(0)->text(), file);
        QCOMPARE(f.lstDoc->count(), 1);
        QVERIFY(!f.cmdAddPict->isEnabled());
        QVERIFY(!f.cmdAddDoc->isEnabled());
        QVERIFY(!f.cmdAddPictSmall->isEnabled());
        // The signal is emitted directly, as a double click would do. Neither the missing picture
        // nor the document entry, which is a folder, may reach the desktop; after both, the list
        // of opened addresses is still empty.
        emit f.lstPicture->itemDoubleClicked(f.lstPicture->item(1));
        emit f.lstDoc->itemDoubleClicked(f.lstDoc->item(0));
        QCOMPARE(w.env.openedUrls().size(), 0);
        emit f.lstPicture->itemDoubleClicked(f.lstPicture->item(0));
        // The one existing file is handed over as a local file address, which takes care of the
        // blank and the accents in its name.
        QCOMPARE(w.env.openedUrls(), QList<QUrl>({QUrl::fromLocalFile(file)}));
    }

    // A double click on a listed picture or document that does not open
    // says so, with the listed path, as the Help menu does for the guide:
    // a file that has gone, a folder, a file the desktop refuses at once or
    // for which it finds no program a moment later.
    void listedFileThatDoesNotOpen_data()
    {
        QTest::addColumn<QString>("entry");    // "file", "gone" or "folder"
        QTest::addColumn<int>("opener");       // xdg-open's exit code; -1 refused at once
        QTest::addColumn<QString>("message");  // MESSAGES key, "" none
        QTest::newRow("opened") << "file" << 0 << "";
        QTest::newRow("no program for it") << "file" << 3 << "154";
        QTest::newRow("refused at once") << "file" << -1 << "154";
        QTest::newRow("the file has gone") << "gone" << 0 << "153";
        QTest::newRow("a folder") << "folder" << 0 << "154";
    }

    void listedFileThatDoesNotOpen()
    {
        // Three kinds of entries meet three behaviours of the opener. Message 153 is for a file
        // that does not exist, and 154 for one that exists but cannot be opened, a folder
        // included.
        QFETCH(QString, entry);
        QFETCH(int, opener);
        QFETCH(QString, message);
        World w;
        insertProduct(fullProduct(7));
        const QString file = w.env.file(QStringLiteral("notice l'été.pdf"));
        WriteTestFile(file, "%PDF-");
        const QString path = entry == QLatin1String("file")   ? file
                           : entry == QLatin1String("folder") ? w.env.programDir()
                                                              : w.env.file(QStringLiteral("gone.pdf"));
        ExecuterSql(cnxBase, QStringLiteral("INSERT INTO T_PRODUIT_DOC VALUES (7, ?)"), {path});

        const DesktopOpener desktop(opener);
        const QString handed = desktop.handedFile();
        iModeArticle = 3;
        lIdProduitCourant = 7;
        frmArticle f;
        QVERIFY(ShowActive(f));
        QCOMPARE(f.lstDoc->count(), 1);
        QListWidgetItem *item = f.lstDoc->item(0);
        // A double click as the window system delivers it.
        const QPoint at = f.lstDoc->visualItemRect(item).center();
        QTest::mousePress(f.lstDoc->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(f.lstDoc->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(f.lstDoc->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(f.lstDoc->viewport(), Qt::LeftButton, {}, at);
        // Checks that the program received exactly the listed path, with its accents in UTF-8. The
        // opener runs as a process of its own, so its record is waited for.
        if (opener >= 0 && entry == QLatin1String("file"))
            QTRY_COMPARE_WITH_TIMEOUT(ReadTestFile(handed), file.toUtf8(), 10000);
        if (message.isEmpty()) {
            // A refusal may arrive a moment after the start, so the test waits before it concludes
            // that no box came up.
            QTest::qWait(200);
            QCOMPARE(w.env.boxes().count(), 0);
            return;
        }
        // With exit code 3 the failure is known only when the opener has ended, so the box is
        // waited for and not expected straight after the click.
        QTRY_COMPARE_WITH_TIMEOUT(w.env.boxes().count(), 1, 10000);
        QCOMPARE(w.env.boxes().last().text, LireTexte(QStringLiteral("MESSAGES"), message) + QLatin1Char('\n') + path);
        QCOMPARE(w.env.boxes().last().title, QStringLiteral("TALVORINE"));
        QCOMPARE(w.env.boxes().last().style, MsgStyle::OKOnly | MsgStyle::Exclamation);
        // For a missing file or a folder the opener must not even be started, so it has left no
        // record.
        QVERIFY(!QFile::exists(handed) || entry == QLatin1String("file"));
    }
};

QTEST_MAIN(TestFrmArticle)
#include "tst_frmarticle.moc"
