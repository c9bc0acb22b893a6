/*
 * Drives the product list form against a small test catalogue and checks its grid, filters,
 * rights, stored widths, record commands, export and printing. A test opens its own TestEnv, fills
 * it with catalogue(), sets the globals and settings it needs and then builds the form, because
 * the constructor already runs the first search. Dialogs and message-box answers are queued
 * through ModalSeam and env.boxes() before the click that opens them, and counted afterwards.
 * Form, record dialog and tests talk through globals such as lIdProduitCourant, iModeArticle and
 * bValider, so the order in which these are set is part of a test. Whether a search has run again
 * is mostly read from the row commands, which a search disables.
 */
#include "core/Globales.h"
#include "core/Langue.h"
#include "core/Reglages.h"
#include "platform/AppError.h"
#include "platform/Modal.h"
#include "platform/PrinterDocument.h"
#include "platform/Recordset.h"
#include "platform/SpreadGrid.h"
#include "product/ProductNumbers.h"
#include "product/frmArticle.h"
#include "productlist/frmListProduct.h"
#include "referencedata/ReferenceEdits.h"
#include "support/PdfTools.h"
#include "support/PrinterSetup.h"
#include "support/QueryRows.h"
#include "support/TestEnv.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QtTest>

namespace {

// Writes through cnxBase, the same connection the checks read from, so a change made here is there
// for the next search of an open form.
void sql(const QString &statement, const QVariantList &values = {})
{
    ExecuterSql(cnxBase, statement, values);
}

// The first field of the first row as text. No row gives "none" and a NULL field "NULL", so a
// failed comparison shows which of the two it met.
QString value(const QString &statement, const QVariantList &values = {})
{
    Recordset rs(cnxBase, statement, values);
    return rs.eof() ? QStringLiteral("none") : rs.text(0, QStringLiteral("NULL"));
}

// Rows of a statement, fields joined by "|", rows by " ; ".
QString rows(const QString &statement, const QVariantList &values = {})
{
    return QueryRows(cnxBase, statement, values).join(QStringLiteral(" ; "));
}

// A session on the test catalogue with two groups and their subgroups (and
// a group without label, which no list shows) and five products.
void catalogue(TestEnv &env, const QString &login = QStringLiteral("bob"))
{
    // The database must be open before the inserts below. Login and language are set here because
    // the form takes its captions and rights from them while it is being built; a test that wants
    // others changes them between this call and the form.
    env.openCatalogue();
    sLoginUtilisateur = login;
    sLangueProgramme = QStringLiteral("FR");
    // Groups have iNiveau 1 and parent 1; subgroups have iNiveau 2 and their group as parent. So 4
    // and 5 belong to group 2, 6 belongs to group 3, and 7 is the group without label.
    sql(QStringLiteral("INSERT INTO REF_CATEGORIE_P (idRef_Categorie, idRef_parent, sCode, sLibelle, iNiveau) VALUES "
                       "(2, 1, 'OUT', 'Outils', 1), (3, 1, 'JAR', 'Jardin', 1), (4, 2, 'MAR', 'Marteaux', 2), "
                       "(5, 2, 'SCI', 'Scies', 2), (6, 3, 'PEL', 'Pelles', 2), (7, 1, 'X', NULL, 1)"));
    // The values are picked for their edge cases: markup characters in a name, references that
    // differ in case or start with a blank, an apostrophe, a NULL quantity and model, and one
    // brand written Élan, élan and ÉLAN. Many tests rest on the exact numbers, so a product added
    // here changes their expected lists.
    sql(QStringLiteral(
        "INSERT INTO T_PRODUIT (idProduit, sRef, sNomFR, nQuantity, dDate_creation, sFamille, sCategorie, sMarque, "
        "sModele, sPrixAchatTTC, sMarge, sPrixVenteTTC, sSeuil, bQteStock, idFamille, idCategorie) VALUES "
        "(10, 'AB-100', 'Marteau <b>&', 3, '01/02/2009', 'Marteaux', 'Outils', 'Élan', 'M1', '10', '20', '12.5', '2', -1, 4, 2), "
        "(11, 'ab-200', 'Scie', 2.5, '02/02/2009', 'Scies', 'Outils', 'élan vert', 'S1', '5', '10', '6', '1', 0, 5, 2), "
        "(12, ' AB-300', 'Pelle', NULL, '03/02/2009', 'Pelles', 'Jardin', 'Bosch', NULL, '7', '3', '8', '0', 0, 6, 3), "
        "(13, 'O''NEIL-1', 'Niveau', 1, '04/02/2009', 'Marteaux', 'Outils', 'O''Neil', 'N', '1', '2', '3', '0', 0, 4, 2), "
        "(14, 'ZX-9', 'Râteau', 0, '05/02/2009', 'Pelles', 'Jardin', 'ÉLAN', 'R', '4', '5', '6', '0', 0, 6, 3)"));
    // The counter stands at the highest product number, so the next number handed out is 15.
    sql(QStringLiteral("UPDATE PARAM SET Ref_Produit = 14"));
}

// Product numbers in column 1, in grid order.
QString listed(const frmListProduct &f)
{
    // Column 1 is hidden on the screen but its text can still be read. Grid rows count from 1, and
    // an empty grid gives an empty string.
    QStringList ids;
    for (int r = 1; r <= f.fpSpread1->MaxRows(); ++r)
        ids << f.fpSpread1->GetText(1, r);
    return ids.join(QLatin1Char(','));
}

// Selects the entry by its place in ids, the list the form keeps in step with the combo entries. A
// test that needs what a user's click does calls the form's Click handler itself afterwards.
void choose(QComboBox *cb, const QList<long> &ids, long id)
{
    cb->setCurrentIndex(int(ids.indexOf(id)));
    // An id that is not in the list gives indexOf -1, which clears the combo and fails here.
    // QVERIFY returns from this helper alone; the calling test runs on with the failure recorded.
    QVERIFY(cb->currentIndex() >= 0);
}

// The row of a product in the grid (0: not listed).
int rowOf(const frmListProduct &f, long id)
{
    // Row 0 holds the captions, so 0 is free to mean "not listed".
    for (int r = 1; r <= f.fpSpread1->MaxRows(); ++r) {
        if (f.fpSpread1->GetText(1, r) == QString::number(id))
            return r;
    }
    return 0;
}

// Picks a product by calling the grid's click handler directly, so neither a shown window nor a
// visible row is needed. It then checks that the form remembers that product as picked.
void pick(frmListProduct &f, long id)
{
    const int r = rowOf(f, id);
    // Without this check an unlisted product would become a click on row 0, the caption row, which
    // picks nothing.
    QVERIFY(r > 0);
    f.fpSpread1_Click(3, r);
    QCOMPARE(f.PickedProduct(), id);
}

// The four commands that need a picked row are enabled and disabled together. The answer is the
// state of Modifier; the others are compared with it and a difference is logged as a warning. A
// search disables them, which is how many tests see that one has run.
bool selectionEnabled(const frmListProduct &f)
{
    const bool on = f.cmdModifier->isEnabled();
    for (QPushButton *b : {f.cmdConsulter, f.cmdSupprimer, f.cmdDupliquer})
        if (b->isEnabled() != on)
            qWarning("selection buttons disagree");
    return on;
}

// The setting is one text with a bar after each width, column 1 first, hidden columns included:
// "5|14.75|40|..." means 5 for column 1 and 40 for column 3.
QString storedWidths()
{
    return LireReglage(Settings::LargeursListeProduits);
}

}

// QtTest finds the tests through the meta-object: each private slot is run by name, and a slot
// with the suffix _data supplies the rows for the slot of the same name without it. Renaming one
// of such a pair means renaming both. A test with rows runs from its first line for each row, so
// each row has a fresh catalogue.
class TestFrmListProduct : public QObject
{
    Q_OBJECT

private slots:
    // Checks the form as its constructor leaves it: captions, columns, the group filter and the
    // first search, with no button clicked.
    void loadListsEveryProduct()
    {
        TestEnv env;
        catalogue(env);
        frmListProduct f;
        QCOMPARE(f.windowTitle(), QStringLiteral("Liste produits"));
        QCOMPARE(f.property("Tag").toString(), QStringLiteral("LISTPROD"));
        QCOMPARE(f.cmdDupliquer->text(), QStringLiteral("&Dupliquer..."));
        QVERIFY(f.CmdRechPort->isDefault());
        QCOMPARE(f.txtRef_Article->maxLength(), 14);
        QCOMPARE(f.fpSpread1->MaxCols(), 15);
        QCOMPARE(f.fpSpread1->GetText(2, 0), QStringLiteral("Référence"));
        QCOMPARE(f.fpSpread1->GetText(13, 0), QStringLiteral("Prix vente"));
        QCOMPARE(f.fpSpread1->ColWidth(3), 27.25);
        // Compares the hidden state of all 15 columns with the list, so a column wrongly shown
        // fails as well as one wrongly hidden.
        for (int c = 1; c <= 15; ++c)
            QCOMPARE(f.fpSpread1->ColHidden(c), QList<int>({1, 8, 11, 12, 14, 15}).contains(c));
        QCOMPARE(f.fpSpread1->OperationModeValue(), int(SpreadGrid::OperationSingleSelect));

        // Groups by id; the row without label is left out.
        QCOMPARE(f.cbCategory->count(), 2);
        QCOMPARE(f.cbCategory->itemText(1), QStringLiteral("Jardin"));
        // clCategorie holds the ids in the order of the combo entries: Jardin, entry 1 above, is
        // id 3 here.
        QCOMPARE(f.clCategorie, (QList<long>{2, 3}));
        QCOMPARE(f.cbCategory->currentIndex(), -1);

        // Every product by number, fields 0 to 12 in columns 1 to 13.
        QCOMPARE(listed(f), QStringLiteral("10,11,12,13,14"));
        QStringList row;
        for (int c = 1; c <= 15; ++c)
            row << f.fpSpread1->GetText(c, 1);
        // The name must reach the cell as stored, with its < and & unescaped. Columns 14 and 15
        // are empty for this product, hence the two bars at the end.
        QCOMPARE(row.join(QLatin1Char('|')),
                 QStringLiteral("10|AB-100|Marteau <b>&|3|01/02/2009|Marteaux|Outils|A|Élan|M1|10|20|12.5||"));
        // A decimal quantity shows with a point whatever the program language, since the cell
        // holds the stored value.
        QCOMPARE(f.fpSpread1->GetText(4, 2), QStringLiteral("2.5"));
        QCOMPARE(f.fpSpread1->GetText(4, 3), QString());   // NULL
        QCOMPARE(f.fpSpread1->GetText(10, 3), QString());
        // Even rows coloured, odd rows in the grid's colours.
        QCOMPARE(f.fpSpread1->BackColor(2, 2), QColor(204, 253, 245));
        QCOMPARE(f.fpSpread1->ForeColor(15, 4), QColor(Qt::black));
        QCOMPARE(f.fpSpread1->BackColor(2, 1), f.fpSpread1->palette().color(QPalette::Base));
        QCOMPARE(f.fpSpread1->BackColor(2, 3), f.fpSpread1->palette().color(QPalette::Base));
        // Listing the products picks none of them, so the row commands start disabled.
        QVERIFY(!selectionEnabled(f));
        QCOMPARE(env.boxes().count(), 0);
    }

    // The creation date in the program language's short format with the
    // year in four digits, on the screen and in the print-out; the cells
    // keep the stored 'dd/mm/yyyy' text, which the export writes as it
    // stands. A text that is no date shows as it stands.
    void creationDateInTheProgramLanguage_data()
    {
        QTest::addColumn<QString>("langue");
        QTest::addColumn<QString>("pays");
        QTest::addColumn<QString>("shown");   // of 01/02/2009
        QTest::newRow("French") << "FR" << "FR" << "01/02/2009";
        // Language and country together choose the format. The stored text is 1 February, so the
        // American form puts the month first and drops the zeros: 2/1/2009.
        QTest::newRow("English") << "EN" << "US" << "2/1/2009";
        QTest::newRow("German") << "DE" << "DE" << "01.02.2009";
        QTest::newRow("Italian") << "IT" << "IT" << "01/02/2009";
        QTest::newRow("Spanish") << "ES" << "ES" << "1/2/2009";
    }

    // Compares three readings of the same cell: ShownText and the model's display data give the
    // formatted date, GetText the stored text. Export and print-out are then checked against the
    // one each should use.
    void creationDateInTheProgramLanguage()
    {
        QFETCH(QString, langue);
        QFETCH(QString, pays);
        QFETCH(QString, shown);
        TestEnv env;
        catalogue(env);
        // Replaces the language set by catalogue(). It must happen before the form is built,
        // because the form loads its rows while being built.
        sLangueProgramme = langue;
        sPaysProgramme = pays;
        // Three texts that cannot be shown as a date: a word, NULL, and a day that does not exist.
        // '31/02/2009' has the right shape but must show as it stands and not roll over into
        // March.
        sql(QStringLiteral("INSERT INTO T_PRODUIT (idProduit, sRef, dDate_creation) VALUES (15, 'Q1', 'hier'), "
                           "(16, 'Q2', NULL), (17, 'Q3', '31/02/2009')"));
        frmListProduct f;
        QCOMPARE(f.fpSpread1->ShownText(5, rowOf(f, 10)), shown);
        QCOMPARE(f.fpSpread1->GetText(5, rowOf(f, 10)), QStringLiteral("01/02/2009"));
        // The model counts rows and columns from 0, the grid from 1, so grid column 5 is model
        // column 4.
        QCOMPARE(f.fpSpread1->model()->index(rowOf(f, 10) - 1, 4).data().toString(), shown);
        QCOMPARE(f.fpSpread1->ShownText(5, rowOf(f, 15)), QStringLiteral("hier"));
        QCOMPARE(f.fpSpread1->ShownText(5, rowOf(f, 16)), QString());
        QCOMPARE(f.fpSpread1->ShownText(5, rowOf(f, 17)), QStringLiteral("31/02/2009"));
        // The other columns as before, the list by product number.
        QCOMPARE(listed(f), QStringLiteral("10,11,12,13,14,15,16,17"));
        QCOMPARE(f.fpSpread1->GetText(6, rowOf(f, 10)), QStringLiteral("Marteaux"));
        QCOMPARE(f.fpSpread1->GetText(4, rowOf(f, 10)), QStringLiteral("3"));
        // Showing the list in another language must leave the stored date alone.
        QCOMPARE(value(QStringLiteral("SELECT dDate_creation FROM T_PRODUIT WHERE idProduit = 10")),
                 QStringLiteral("01/02/2009"));

        // The export writes the stored text.
        const QString fichier = env.file(QStringLiteral("stock.txt"));
        // Queued before the click, because the click opens the dialog and comes back only when it
        // has closed.
        ModalSeam::push([&](QDialog *d) {
            qobject_cast<QFileDialog *>(d)->selectFile(fichier);
            d->accept();
        });
        f.cmdExporter->click();
        const QStringList lignes = QString::fromUtf8(ReadTestFile(fichier)).split(QLatin1Char('\n'));
        // The hidden number column is not exported, so the date moves from grid column 5 to the
        // fourth field, index 3, after reference, name and quantity.
        QCOMPARE(lignes.at(rowOf(f, 10)).section(QLatin1Char('\t'), 3, 3), QStringLiteral("01/02/2009"));
        QCOMPARE(lignes.at(rowOf(f, 15)).section(QLatin1Char('\t'), 3, 3), QStringLiteral("hier"));
        QCOMPARE(env.boxes().count(), 1);
        QCOMPARE(env.boxes().last().text, LireTexte(QStringLiteral("MESSAGES"), QStringLiteral("120")));

        // The print-out shows the dates as the screen does.
        const QString pdf = env.file(QStringLiteral("list.pdf"));
        PrinterSeam::redirectToPdf(pdf);
        f.cmdImprimer->click();
        const QString page = PdfLayoutText(pdf);
        // Takes what follows the reference up to the end of that printed line, so a date printed
        // for another product cannot satisfy the check.
        const QString ligne = page.section(QStringLiteral("AB-100"), 1).section(QLatin1Char('\n'), 0, 0);
        QVERIFY2(ligne.contains(shown), qPrintable(ligne));
        // Where the shown form differs from the stored one, the stored text must be nowhere on the
        // page. For French and Italian the two are equal and the check would contradict the one
        // above.
        if (shown != QLatin1String("01/02/2009"))
            QVERIFY2(!page.contains(QStringLiteral("01/02/2009")), qPrintable(page));
        // Still the single box of the export: printing adds none.
        QCOMPARE(env.boxes().count(), 1);
    }

    // The expected condition ends in ");" even when nothing is filtered, because it closes the
    // statement it is appended to. An empty "where" skips that comparison and leaves just the list
    // to check.
    void filters_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("brand");
        QTest::addColumn<int>("group");      // 0: none
        QTest::addColumn<int>("subgroup");   // 0: none
        QTest::addColumn<QString>("ids");
        QTest::addColumn<QString>("where");  // "" = not compared
        QTest::newRow("none") << QString() << QString() << 0 << 0 << QStringLiteral("10,11,12,13,14")
                              << QStringLiteral(");");
        QTest::newRow("blanks are no filter") << QStringLiteral("   ") << QStringLiteral("  ") << 0 << 0
                                              << QStringLiteral("10,11,12,13,14") << QStringLiteral(");");
        // The typed text is put in capitals and matched as a beginning: 'AB%' finds AB-100 and
        // ab-200, but not ' AB-300', whose first character is a blank.
        QTest::newRow("reference, any case") << QStringLiteral("ab") << QString() << 0 << 0
                                             << QStringLiteral("10,11")
                                             << QStringLiteral(" AND (T_PRODUIT.sRef LIKE 'AB%'));");
        // Blanks alone are no filter, but a blank in front of letters belongs to the text and is
        // searched.
        QTest::newRow("blank-led reference") << QStringLiteral(" ab") << QString() << 0 << 0 << QStringLiteral("12")
                                             << QStringLiteral(" AND (T_PRODUIT.sRef LIKE ' AB%'));");
        // The apostrophe is doubled inside the SQL text; a single one would end the literal after
        // the O.
        QTest::newRow("apostrophe") << QStringLiteral("o'n") << QString() << 0 << 0 << QStringLiteral("13")
                                    << QStringLiteral(" AND (T_PRODUIT.sRef LIKE 'O''N%'));");
        // SQLite's built-in LIKE ignores case for ASCII letters only. Finding 'élan vert' with
        // 'ÉL%' therefore needs accented letters folded as well.
        QTest::newRow("accented brand") << QString() << QStringLiteral("él") << 0 << 0
                                        << QStringLiteral("10,11,14")
                                        << QStringLiteral(" AND (T_PRODUIT.sMarque LIKE 'ÉL%'));");
        // The blank at the end is kept: 'élan ' matches 'élan vert' but neither 'Élan' nor 'ÉLAN',
        // which end before it.
        QTest::newRow("brand untrimmed") << QString() << QStringLiteral("élan ") << 0 << 0 << QStringLiteral("11")
                                         << QString();
        QTest::newRow("group") << QString() << QString() << 3 << 0 << QStringLiteral("12,14")
                               << QStringLiteral(" AND (T_PRODUIT.idCategorie = 3));");
        QTest::newRow("group and subgroup") << QString() << QString() << 2 << 4 << QStringLiteral("10,13")
                                            << QStringLiteral(" AND (T_PRODUIT.idFamille = 4) AND (T_PRODUIT.idCategorie = 2));");
        // Fixes the order of the conditions as well as their text: reference, brand, subgroup,
        // group.
        QTest::newRow("all four") << QStringLiteral("ab") << QStringLiteral("él") << 2 << 5 << QStringLiteral("11")
                                  << QStringLiteral(" AND (T_PRODUIT.sRef LIKE 'AB%') AND (T_PRODUIT.sMarque LIKE 'ÉL%')"
                                                    " AND (T_PRODUIT.idFamille = 5) AND (T_PRODUIT.idCategorie = 2));");
        QTest::newRow("nothing found") << QStringLiteral("q") << QString() << 0 << 0 << QString() << QString();
    }

    // Fills the four filters and checks three stages: picking changes the ids but not the list,
    // the condition text is right, and the click on Chercher applies it.
    void filters()
    {
        QFETCH(QString, reference);
        QFETCH(QString, brand);
        QFETCH(int, group);
        QFETCH(int, subgroup);
        QFETCH(QString, ids);
        QFETCH(QString, where);
        TestEnv env;
        catalogue(env);
        frmListProduct f;
        f.txtRef_Article->setText(reference);
        f.txtMarque->setText(brand);
        // The group comes first, because its click handler fills the subgroup list; before that
        // there is no subgroup id for choose() to find.
        if (group) {
            choose(f.cbCategory, f.clCategorie, group);
            f.cbCategory_Click();
            QCOMPARE(lIdCategorie, long(group));
        }
        if (subgroup) {
            choose(f.cbFamille, f.clFamille, subgroup);
            f.cbFamille_Click();
            QCOMPARE(lIdFamille, long(subgroup));
        }
        // Picking searches nothing.
        QCOMPARE(listed(f), QStringLiteral("10,11,12,13,14"));
        // Compared before the search, so a wrong condition is reported as such and not merely as a
        // wrong list.
        if (!where.isEmpty())
            QCOMPARE(f.ConstruireWhereSql(), where);
        f.CmdRechPort->click();
        QCOMPARE(listed(f), ids);
        QCOMPARE(env.boxes().count(), 0);
    }

    void enterSearchesEscapeStays()
    {
        TestEnv env;
        catalogue(env);
        frmListProduct f;
        f.show();
        // Real key events need a window that is on the screen, so the test waits for it before
        // setting the focus.
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.txtRef_Article->setFocus();
        QTest::keyClicks(f.txtRef_Article, QStringLiteral("zx"));
        QTest::keyClick(f.txtRef_Article, Qt::Key_Return);
        QCOMPARE(listed(f), QStringLiteral("14"));
        // Sent to the form itself: Escape must leave the list open.
        QTest::keyClick(&f, Qt::Key_Escape);
        QVERIFY(f.isVisible());
    }

    // Inside the frame (a sub-window of the main window) Chercher stays the
    // default button: Enter in Référence or Marque searches, also after a
    // click on Chercher, on Init or on the grid.
    void enterSearchesInsideTheFrame()
    {
        TestEnv env;
        catalogue(env);
        QMainWindow frame;
        auto *area = new QMdiArea(&frame);
        frame.setCentralWidget(area);
        // Made with new because the MDI sub-window takes ownership of its widget and deletes it
        // with the frame; a form on the stack would be deleted twice.
        auto *f = new frmListProduct;
        area->addSubWindow(f)->showMaximized();
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        int searches = 0;
        // Return reaches the search through the default button, which emits clicked just as the
        // mouse does. One counter therefore covers both ways and would also show a key press that
        // searched twice.
        connect(f->CmdRechPort, &QPushButton::clicked, [&] { ++searches; });

        QTest::mouseClick(f->CmdRechPort, Qt::LeftButton);
        QCOMPARE(searches, 1);
        QTest::mouseClick(f->txtRef_Article, Qt::LeftButton);
        QTest::keyClicks(f->txtRef_Article, QStringLiteral("zx"));
        QTest::keyClick(f->txtRef_Article, Qt::Key_Return);
        QCOMPARE(searches, 2);
        QCOMPARE(listed(*f), QStringLiteral("14"));

        // Init clears "zx" from the reference; otherwise the brand search below would be narrowed
        // to product 14.
        QTest::mouseClick(f->Cmdinitialiser, Qt::LeftButton);
        QTest::mouseClick(f->txtMarque, Qt::LeftButton);
        QTest::keyClicks(f->txtMarque, QStringLiteral("\u00c9lan"));
        // The Enter key of the number pad is a different key from Return and must search as well.
        QTest::keyClick(f->txtMarque, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(searches, 3);
        QCOMPARE(listed(*f), QStringLiteral("10,11,14"));

        pick(*f, 11);
        // Moves the focus to the grid with a real click. The default button has to survive that,
        // so that Return in Marque still searches.
        QTest::mouseClick(f->fpSpread1->viewport(), Qt::LeftButton);
        QTest::mouseClick(f->CmdRechPort, Qt::LeftButton);
        QTest::mouseClick(f->txtMarque, Qt::LeftButton);
        QTest::keyClick(f->txtMarque, Qt::Key_Return);
        // Three searches up to here, one more by the mouse on Chercher and one by Return.
        QCOMPARE(searches, 5);
        QVERIFY(f->CmdRechPort->isDefault());
    }

    // Init clears the fields but keeps the subgroup list, so a subgroup can then be searched
    // without its group.
    void initThenSubgroupAlone()
    {
        TestEnv env;
        catalogue(env);
        frmListProduct f;
        choose(f.cbCategory, f.clCategorie, 2);
        f.cbCategory_Click();
        // Only the subgroups of group 2, with none chosen yet.
        QCOMPARE(f.clFamille, (QList<long>{4, 5}));
        QCOMPARE(f.cbFamille->currentIndex(), -1);
        choose(f.cbFamille, f.clFamille, 4);
        f.cbFamille_Click();
        f.txtRef_Article->setText(QStringLiteral("AB"));
        f.txtMarque->setText(QStringLiteral("x"));

        f.Cmdinitialiser->click();
        QCOMPARE(f.txtRef_Article->text(), QString());
        QCOMPARE(f.txtMarque->text(), QString());
        QCOMPARE(f.cbCategory->currentIndex(), -1);
        QCOMPARE(f.cbFamille->currentIndex(), -1);
        // The subgroups of the group picked before stay listed.
        QCOMPARE(f.cbFamille->count(), 2);
        // Init empties the combos but leaves both global ids as they were, so these ids do not
        // tell whether a filter is set.
        QCOMPARE(lIdCategorie, 2L);
        QCOMPARE(lIdFamille, 4L);

        choose(f.cbFamille, f.clFamille, 5);
        f.cbFamille_Click();
        // lIdCategorie is still 2 at this point, yet the condition has no idCategorie: the group
        // filter follows the empty combo, not the left-over id.
        QCOMPARE(f.ConstruireWhereSql(), QStringLiteral(" AND (T_PRODUIT.idFamille = 5));"));
        f.CmdRechPort->click();
        QCOMPARE(listed(f), QStringLiteral("11"));
    }

    // The group and subgroup filters follow the reference data: a rename or
    // an addition made while the list is open shows at the next Init (a
    // real click), or when the list is shown again, which keeps the choices
    // whose rows are still there. (Init used to leave the old names.)
    void filtersFollowTheReferenceData()
    {
        TestEnv env;
        catalogue(env);
        frmListProduct f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // The entries in their order as one text, so that one comparison covers names, number and
        // order.
        const auto entries = [](const QComboBox *cb) {
            QStringList out;
            for (int i = 0; i < cb->count(); ++i)
                out << cb->itemText(i);
            return out.join(QLatin1Char(','));
        };
        choose(f.cbCategory, f.clCategorie, 2);
        f.cbCategory_Click();
        choose(f.cbFamille, f.clFamille, 5);
        // The editors' Apply: a group renamed, a group added, a subgroup
        // renamed and one added.
        const auto apply = [](qint32 parent, qint16 niveau, const QVector<ReferenceEditRow> &rows) {
            QVERIFY(!ApplyReferenceEdits(cnxBase, ReferenceEditTable::Categories, parent, niveau, rows).clash);
        };
        apply(1, 1, {{QString(), QStringLiteral("Outillage"), STATE_MOD, QStringLiteral("2"), QString(), QString()},
                     {QString(), QStringLiteral("Cuisine"), STATE_NEW, QString(), QString(), QString()}});
        apply(2, 2, {{QString(), QStringLiteral("Scies à bois"), STATE_MOD, QStringLiteral("5"), QString(), QString()},
                     {QString(), QStringLiteral("Limes"), STATE_NEW, QString(), QString(), QString()}});
        // A product of the new subgroup, and the rows with the new names.
        f.CmdRechPort->click();
        // A product row carries its group name as text of its own, so renaming the group must also
        // rewrite the products that use it.
        QCOMPARE(value(QStringLiteral("SELECT sCategorie FROM T_PRODUIT WHERE idProduit = 11")), QStringLiteral("Outillage"));

        QTest::mouseClick(f.Cmdinitialiser, Qt::LeftButton);
        // Entries stay in id order: the renamed group keeps its place and the new one comes last.
        QCOMPARE(entries(f.cbCategory), QStringLiteral("Outillage,Jardin,Cuisine"));
        QCOMPARE(f.clCategorie.size(), 3);
        // The subgroups are still those of group 2, the group picked before Init, now read afresh.
        QCOMPARE(entries(f.cbFamille), QStringLiteral("Marteaux,Scies à bois,Limes"));
        QCOMPARE(f.clFamille.size(), 3);
        QCOMPARE(f.cbCategory->currentIndex(), -1);
        QCOMPARE(f.cbFamille->currentIndex(), -1);

        // Shown again: the choices stay where their rows are still there.
        choose(f.cbCategory, f.clCategorie, 3);
        f.cbCategory_Click();
        choose(f.cbFamille, f.clFamille, 6);
        // Hidden before the changes, so that showing the form again is what brings them in.
        f.hide();
        apply(3, 2, {{QString(), QStringLiteral("Bêches"), STATE_MOD, QStringLiteral("6"), QString(), QString()}});
        // Written straight into the table without an id, which the database assigns; the list must
        // pick up this row as well as those saved by the editors.
        sql(QStringLiteral("INSERT INTO REF_CATEGORIE_P (idRef_parent, sCode, sLibelle, iNiveau) VALUES (1, '', 'Atelier', 1)"));
        f.show();
        QCOMPARE(entries(f.cbCategory), QStringLiteral("Outillage,Jardin,Cuisine,Atelier"));
        QCOMPARE(f.cbCategory->currentText(), QStringLiteral("Jardin"));
        QCOMPARE(entries(f.cbFamille), QStringLiteral("Bêches"));
        // The choice is kept by id and not by text: subgroup 6 was picked as Pelles and is still
        // chosen under its new name.
        QCOMPARE(f.cbFamille->currentText(), QStringLiteral("Bêches"));
        QCOMPARE(f.ConstruireWhereSql(), QStringLiteral(" AND (T_PRODUIT.idFamille = 6) AND (T_PRODUIT.idCategorie = 3));"));
        // A choice whose row went is no choice.
        f.hide();
        // Removes the sole subgroup of group 3, so the subgroup list ends up empty while the group
        // stays chosen.
        sql(QStringLiteral("DELETE FROM REF_CATEGORIE_P WHERE idRef_Categorie = 6"));
        f.show();
        QCOMPARE(f.cbCategory->currentText(), QStringLiteral("Jardin"));
        QCOMPARE(f.cbFamille->count(), 0);
        QCOMPARE(f.cbFamille->currentIndex(), -1);
        QCOMPARE(env.boxes().count(), 0);
    }

    // The rows of the last search follow the reference data as the filters
    // do: at Init (a real click) and when the list is shown again, the last
    // search runs again with the conditions it had (not with the filters as
    // they stand), and its rows show the names as they are now; as after
    // any search, the row commands wait for a pick. (The rows used to keep
    // the old names beside the new ones of the filters until Chercher.)
    void rowsFollowTheReferenceData_data()
    {
        QTest::addColumn<bool>("init");
        QTest::newRow("Init") << true;
        QTest::newRow("shown again") << false;
    }

    // Runs one search, changes a filter and the names behind the form's back, then sets off the
    // refresh in one of the two ways and checks that rows and names match the earlier search.
    void rowsFollowTheReferenceData()
    {
        QFETCH(bool, init);
        TestEnv env;
        catalogue(env);
        frmListProduct f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // One column over all rows, in grid order, to compare the names of every listed product at
        // once.
        const auto column = [&f](int c) {
            QStringList cells;
            for (int r = 1; r <= f.fpSpread1->MaxRows(); ++r)
                cells << f.fpSpread1->GetText(c, r);
            return cells.join(QLatin1Char(','));
        };
        choose(f.cbCategory, f.clCategorie, 2);
        f.cbCategory_Click();
        QTest::mouseClick(f.CmdRechPort, Qt::LeftButton);
        QCOMPARE(listed(f), QStringLiteral("10,11,13"));
        pick(f, 11);
        // Typed but not searched: no part of the last search.
        f.txtRef_Article->setText(QStringLiteral("ZX"));
        // The editors' Apply: the group and a subgroup renamed.
        QVERIFY(!ApplyReferenceEdits(cnxBase, ReferenceEditTable::Categories, 1, 1,
                                     {{QString(), QStringLiteral("Outillage"), STATE_MOD, QStringLiteral("2"), QString(),
                                       QString()}})
                     .clash);
        QVERIFY(!ApplyReferenceEdits(cnxBase, ReferenceEditTable::Categories, 2, 2,
                                     {{QString(), QStringLiteral("Scies à bois"), STATE_MOD, QStringLiteral("5"),
                                       QString(), QString()}})
                     .clash);
        // Saving the edits does not touch an open grid. The old names still stand here, which
        // proves that the step below is what refreshes them.
        QCOMPARE(column(7), QStringLiteral("Outils,Outils,Outils"));

        if (init) {
            QTest::mouseClick(f.Cmdinitialiser, Qt::LeftButton);
        } else {
            f.hide();
            f.show();
        }
        // The same three rows as before. Searching with the filters as they stand would give
        // another list: ZX within group 2 finds nothing, and the cleared filters after Init would
        // find all five.
        QCOMPARE(listed(f), QStringLiteral("10,11,13"));
        QCOMPARE(column(7), QStringLiteral("Outillage,Outillage,Outillage"));
        QCOMPARE(column(6), QStringLiteral("Marteaux,Scies à bois,Marteaux"));
        QCOMPARE(f.cbCategory->itemText(0), QStringLiteral("Outillage"));
        // The pick of product 11 is gone, since the rows were loaded anew.
        QVERIFY(!selectionEnabled(f));
        QCOMPARE(env.boxes().count(), 0);
    }

    void oneResultIsNotColoured()
    {
        TestEnv env;
        catalogue(env);
        frmListProduct f;
        f.txtRef_Article->setText(QStringLiteral("zx"));
        f.CmdRechPort->click();
        QCOMPARE(f.fpSpread1->MaxRows(), 1);
        QCOMPARE(f.fpSpread1->BackColor(2, 1), f.fpSpread1->palette().color(QPalette::Base));
    }

    // The list takes at most 32767 rows, the largest signed 16-bit number. One more is reported as
    // an overflow and nothing is listed, rather than a list cut short.
    void tooManyProducts()
    {
        TestEnv env;
        catalogue(env);
        // Numbers 100 to 32862 are 32763 products; with the five of the catalogue that makes
        // 32768, one too many.
        sql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < 32862) "
                           "INSERT INTO T_PRODUIT (idProduit, sRef) SELECT i, 'R' || i FROM n"));
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM T_PRODUIT")), QStringLiteral("32768"));
        // The search made by the constructor already meets the limit, so the box is there before
        // any click.
        frmListProduct f;
        QCOMPARE(env.boxes().count(), 1);
        QCOMPARE(env.boxes().last().title, QStringLiteral("Rechercher"));
        QCOMPARE(env.boxes().last().text, QStringLiteral("6: Dépassement de capacité"));
        QCOMPARE(f.fpSpread1->MaxRows(), 0);
        // One product fewer is listed.
        sql(QStringLiteral("DELETE FROM T_PRODUIT WHERE idProduit = 100"));
        f.CmdRechPort->click();
        QCOMPARE(f.fpSpread1->MaxRows(), 32767);
        QCOMPARE(env.boxes().count(), 1);
    }

    // The rights text holds a group such as "S1:/0101/", one digit per command in the order add,
    // modify, delete, view. 1 shows the button and 0 hides it.
    void rights_data()
    {
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("droits");
        QTest::addColumn<QString>("shown");   // add, modify, delete, view: 1 shown
        // Without an S1 group nothing is restricted.
        QTest::newRow("no S1 group") << QStringLiteral("bob") << QString() << QStringLiteral("1111");
        QTest::newRow("all refused") << QStringLiteral("bob") << QStringLiteral("S1:/0000/") << QStringLiteral("0000");
        QTest::newRow("add and delete refused") << QStringLiteral("bob") << QStringLiteral("S1:/0101/")
                                                << QStringLiteral("0101");
        // The digits must be taken from behind S1 wherever it stands; reading the first group
        // would hide all four buttons.
        QTest::newRow("view refused, other screen first") << QStringLiteral("bob")
                                                          << QStringLiteral("S2:/0000/S1:/1110/")
                                                          << QStringLiteral("1110");
        // The administrator login overrides the rights text, even one that refuses everything.
        QTest::newRow("administrator") << QStringLiteral("Admin") << QStringLiteral("S1:/0000/")
                                       << QStringLiteral("1111");
    }

    void rights()
    {
        QFETCH(QString, login);
        QFETCH(QString, droits);
        QFETCH(QString, shown);
        TestEnv env;
        catalogue(env, login);
        // Set before the form is built, as the buttons are shown or hidden then.
        sDroitsUtilisateur = droits;
        frmListProduct f;
        QString got;
        // isHidden tells whether a button was hidden itself. The form is never shown in this test,
        // so isVisible would be false for every button.
        for (QPushButton *b : {f.cmdAjouter, f.cmdModifier, f.cmdSupprimer, f.cmdConsulter})
            got += b->isHidden() ? QLatin1Char('0') : QLatin1Char('1');
        QCOMPARE(got, shown);
        // Dupliquer, Imprimer, Exporter and Fermer do not depend on these four digits.
        for (QPushButton *b : {f.cmdDupliquer, f.cmdImprimer, f.cmdExporter, f.cmdFermer})
            QVERIFY(!b->isHidden());
    }

    void rowPick()
    {
        TestEnv env;
        catalogue(env);
        // 99 is no product of the list; finding it unchanged below shows that the caption row and
        // the loading of the list leave the current id alone.
        lIdProduitCourant = 99;
        frmListProduct f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));

        // The header row picks nothing.
        f.fpSpread1_Click(2, 0);
        QVERIFY(!selectionEnabled(f));
        QCOMPARE(lIdProduitCourant, 99L);

        // A click on any cell of a row picks its product.
        const int r = rowOf(f, 12);
        // visualRect gives the cell in viewport coordinates, which is where the click is sent.
        // Model row r - 1 and column 2 are grid row r and column 3.
        const QRect cell = f.fpSpread1->visualRect(f.fpSpread1->model()->index(r - 1, 2));
        QTest::mouseClick(f.fpSpread1->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(lIdProduitCourant, 12L);
        QVERIFY(selectionEnabled(f));

        // A search disables the row commands; the id stays.
        f.txtRef_Article->setText(QStringLiteral("nothing"));
        f.CmdRechPort->click();
        QVERIFY(!selectionEnabled(f));
        // The id alone does not mean that a row is picked: after a search it still names product
        // 12, which is no longer listed.
        QCOMPARE(lIdProduitCourant, 12L);
        // No rows: a click picks nothing.
        f.fpSpread1_Click(1, 1);
        QVERIFY(!selectionEnabled(f));
    }

    // Fermer stores the widths, and a new form as well as a later search applies them.
    void widthsComeBack()
    {
        TestEnv env;
        catalogue(env);
        {
            // The first form lives in a block of its own, so it is closed and destroyed before the
            // second one reads the setting.
            frmListProduct f;
            f.fpSpread1->SetColWidth(3, 40);
            f.fpSpread1->SetColWidth(1, 5);   // hidden
            f.cmdFermer->click();
            // Column 2 was not changed and is stored with its default of 14.75; the width of
            // hidden column 1 is stored too.
            QVERIFY(storedWidths().startsWith(QStringLiteral("5|14.75|40|")));
        }
        frmListProduct f;
        QCOMPARE(f.fpSpread1->ColWidth(3), 40.0);
        QCOMPARE(f.fpSpread1->ColWidth(1), 5.0);
        // Dragged widths go back to the stored ones at the next search.
        f.fpSpread1->SetColWidth(3, 10);
        f.CmdRechPort->click();
        QCOMPARE(f.fpSpread1->ColWidth(3), 40.0);
    }

    void storedWidthsWithFaults_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("widths");   // of columns 1 to 4
        // A faulty entry still counts as a place: "x" and "-3" leave columns 2 and 3 at their
        // defaults and 20 goes to column 4, not to column 2.
        QTest::newRow("faulty entries skipped") << QStringLiteral("12|x|-3|20|") << QStringLiteral("12 14.75 27.25 20");
        // A value counts only with a bar behind it, so "12" alone sets nothing and all four
        // columns keep their defaults.
        QTest::newRow("no bar") << QStringLiteral("12") << QStringLiteral("3.625 14.75 27.25 9");   // 3.62 on whole pixels
    }

    void storedWidthsWithFaults()
    {
        QFETCH(QString, stored);
        QFETCH(QString, widths);
        TestEnv env;
        catalogue(env);
        // Written before the form is built, since the constructor loads the widths.
        EcrireReglage(Settings::LargeursListeProduits, stored);
        frmListProduct f;
        QStringList got;
        for (int c = 1; c <= 4; ++c)
            got << QString::number(f.fpSpread1->ColWidth(c));
        QCOMPARE(got.join(QLatin1Char(' ')), widths);
        // clValeurs is a global list; loading the widths must leave nothing behind in it for its
        // next user.
        QVERIFY(clValeurs.isEmpty());
    }

    // Takes the four record commands through one form. iModeArticle tells the record what it is
    // opened for: 1 for Nouveau, 2 for Modifier, 3 for Propriétés. Whether a command searched
    // again shows in the row commands, which a search disables.
    void recordCommands()
    {
        TestEnv env;
        catalogue(env);
        frmListProduct f;
        pick(f, 11);

        // Nouveau closed without a save: the record took a number and left
        // it in lIdProduitCourant; nothing is searched.
        ModalSeam::push([](QDialog *d) {
            QVERIFY(qobject_cast<frmArticle *>(d));
            QCOMPARE(iModeArticle, 1);
            QVERIFY(!bValider);
            d->reject();
        });
        // Set to true on purpose: the check inside the dialog finds it false, so the handler has
        // cleared it before opening the record.
        bValider = true;
        f.cmdAjouter->click();
        QCOMPARE(ModalSeam::shown(), QStringList{QStringLiteral("frmArticle")});
        // The counter stood at 14 and the record took the next number, although nothing was saved.
        QCOMPARE(lIdProduitCourant, 15L);
        QVERIFY(selectionEnabled(f));

        // Supprimer then acts on the row shown as picked.
        env.boxes().answerNext(MsgAnswer::Yes);
        f.cmdSupprimer->click();
        // The global id was 15, but the form deletes the product of its picked row and puts that
        // id back. Relying on the global would have left product 11 in place.
        QCOMPARE(lIdProduitCourant, 11L);
        QCOMPARE(listed(f), QStringLiteral("10,12,13,14"));
        QVERIFY(!selectionEnabled(f));

        // Propriétés: searches again only when bValider came back true (the
        // record sets it at load; the handler takes it back).
        pick(f, 13);
        // A number other than the picked one; the dialog must see 13, so the handler sets the id
        // itself before opening the record.
        lIdProduitCourant = 5;
        ModalSeam::push([](QDialog *d) {
            QCOMPARE(iModeArticle, 3);
            QCOMPARE(lIdProduitCourant, 13L);
            bValider = false;
            d->reject();
        });
        bValider = false;
        f.cmdConsulter->click();
        // bValider came back false, so there was no search and the pick is still valid.
        QVERIFY(selectionEnabled(f));
        ModalSeam::push([](QDialog *d) {
            bValider = true;
            d->reject();
        });
        f.cmdConsulter->click();
        QVERIFY(!selectionEnabled(f));

        // Modifier closed without a save still searches again.
        pick(f, 14);
        ModalSeam::push([](QDialog *d) {
            QCOMPARE(iModeArticle, 2);
            QCOMPARE(lIdProduitCourant, 14L);
            bValider = false;
            d->reject();
        });
        f.cmdModifier->click();
        QVERIFY(!selectionEnabled(f));
        // No queued dialog is left over, so each command really opened the record.
        QCOMPARE(ModalSeam::pending(), 0);
        // The question asked by Supprimer is the only box of the whole test.
        QCOMPARE(env.boxes().count(), 1);
    }

    // The new number is one more than the larger of the counter and the highest product number: 12
    // gives 15, but 41 gives 42.
    void duplicate_data()
    {
        QTest::addColumn<QString>("counter");   // SQL value of Ref_Produit; "none": no PARAM row
        QTest::addColumn<int>("number");        // 0: no copy
        // The catalogue holds products 10 to 14: a counter behind them gives
        // the number after the highest.
        QTest::newRow("null") << QStringLiteral("NULL") << 15;
        QTest::newRow("-1") << QStringLiteral("-1") << 15;
        QTest::newRow("12: behind") << QStringLiteral("12") << 15;
        QTest::newRow("41") << QStringLiteral("41") << 42;
        // The next number would be 32768, above the 16-bit limit, so the copy is refused.
        QTest::newRow("32767") << QStringLiteral("32767") << 0;
        QTest::newRow("no row") << QStringLiteral("none") << 0;
    }

    // Copies product 10 with its documents, images, prices and characteristic values, then
    // compares the copy with the source table by table. The rows without a number check that a
    // refusal changes nothing.
    void duplicate()
    {
        QFETCH(QString, counter);
        QFETCH(int, number);
        TestEnv env;
        catalogue(env);
        // Product 10 with two of each child, stored out of key order.
        sql(QStringLiteral("UPDATE T_PRODUIT SET sEan = '4006381333931', dDate_modification = '09/03/2009', "
                           "sNomEN = 'Hammer', bPrixQte = -1 WHERE idProduit = 10"));
        // Two of each, stored so that sorting by key would swap them, and some rows of product 11
        // that must not be copied. Reading the copies by rowid then shows that they were written
        // in the stored order.
        sql(QStringLiteral("INSERT INTO T_PRODUIT_DOC VALUES (10, '/d/z.pdf'), (11, '/d/other.pdf'), (10, '/d/a.pdf')"));
        sql(QStringLiteral("INSERT INTO T_PRODUIT_IMAGE VALUES (10, '/i/z.jpg', 1), (10, '/i/a.jpg', 0)"));
        sql(QStringLiteral("INSERT INTO T_PRODUIT_PRIX VALUES (10, 10, 99, 2, '9', '10.8', '5'), "
                           "(10, 1, 9, 2, '10', '12', '0')"));
        sql(QStringLiteral("INSERT INTO REF_EXTENSION VALUES (9, 10, 'rouge'), (8, 10, 'grand'), (8, 11, 'petit')"));
        if (counter == QLatin1String("none"))
            sql(QStringLiteral("DELETE FROM PARAM"));
        else
            sql(QStringLiteral("UPDATE PARAM SET Ref_Produit = ") + counter);
        const QString before = rows(QStringLiteral("SELECT count(*) FROM T_PRODUIT"));

        frmListProduct f;
        f.iNumProduit = 11;   // an earlier number is never reused
        pick(f, 10);
        f.cmdDupliquer->click();
        QVERIFY(!selectionEnabled(f));   // searched again
        // The source stays the current product; the new number does not replace it.
        QCOMPARE(lIdProduitCourant, 10L);
        if (!number) {
            QCOMPARE(env.boxes().count(), 1);
            QCOMPARE(env.boxes().last().title, QStringLiteral("ChercherNumProduit"));
            // The 11 set above is gone: a failed search for a number leaves 0, so no later step
            // can use the old one.
            QCOMPARE(f.iNumProduit, 0);
            QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM T_PRODUIT")), before);
            // The three rows inserted above and no more, so no characteristic values were copied.
            QCOMPARE(rows(QStringLiteral("SELECT count(*) FROM REF_EXTENSION")), QStringLiteral("3"));
            return;
        }
        QCOMPARE(env.boxes().count(), 0);
        QCOMPARE(f.iNumProduit, number);
        QCOMPARE(value(QStringLiteral("SELECT Ref_Produit FROM PARAM")), QString::number(number));
        const QString reference = NewProductReference(number, QDate::currentDate());
        // The reference starts with the number padded to five digits and a slash: 15 gives
        // "00015/".
        QVERIFY(reference.startsWith(QStringLiteral("%1/").arg(number, 5, 10, QLatin1Char('0'))));
        QCOMPARE(rowOf(f, number) > 0, true);
        // Every column but the number and the reference as stored.
        const QString columns = QStringLiteral(
            "sNomFR, nQuantity, dDate_creation, dDate_modification, sEan, sNomEN, sMarque, idFamille, idCategorie, "
            "sSeuil, bQteStock, bPrixQte");
        // Reads the copy in one row, reference first, and expects the new reference followed by
        // the source's own values. The creation and modification dates are in the list, so they
        // are copied and not set to today.
        QCOMPARE(rows(QStringLiteral("SELECT sRef, ") + columns + QStringLiteral(" FROM T_PRODUIT WHERE idProduit = ?"), {number}),
                 reference + QLatin1Char('|')
                     + rows(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM T_PRODUIT WHERE idProduit = 10")));
        QCOMPARE(rows(QStringLiteral("SELECT sDoc FROM T_PRODUIT_DOC WHERE idProduit = ? ORDER BY rowid"), {number}),
                 QStringLiteral("/d/z.pdf ; /d/a.pdf"));
        QCOMPARE(rows(QStringLiteral("SELECT sImage, iSmall FROM T_PRODUIT_IMAGE WHERE idProduit = ? ORDER BY rowid"), {number}),
                 QStringLiteral("/i/z.jpg|1 ; /i/a.jpg|0"));
        QCOMPARE(rows(QStringLiteral("SELECT iQte1, iQte2, idTva, sPrixHT, sPrixTTC, sPourcent FROM T_PRODUIT_PRIX "
                                     "WHERE idProduit = ? ORDER BY rowid"), {number}),
                 QStringLiteral("10|99|2|9|10.8|5 ; 1|9|2|10|12|0"));
        QCOMPARE(rows(QStringLiteral("SELECT idRef_Categorie, sValeur FROM REF_EXTENSION WHERE idRef_produit = ? "
                                     "ORDER BY rowid"), {number}),
                 QStringLiteral("9|rouge ; 8|grand"));
    }

    // A copy that fails half way must leave no rows, yet its number is used up. The test then
    // follows the counter through a second failure to a copy that works.
    void failedCopyLeavesNoTrace()
    {
        TestEnv env;
        catalogue(env);
        sql(QStringLiteral("INSERT INTO T_PRODUIT_DOC VALUES (10, '/d/a.pdf')"));
        sql(QStringLiteral("INSERT INTO REF_EXTENSION VALUES (9, 10, 'rouge')"));
        // Makes the database refuse the characteristic values. ABORT undoes just the refused
        // statement, so the product and document rows can be absent below only if the whole copy
        // is undone.
        sql(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON REF_EXTENSION BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        frmListProduct f;
        pick(f, 10);
        f.cmdDupliquer->click();
        QCOMPARE(env.boxes().count(), 1);
        QCOMPARE(env.boxes().last().title, QStringLiteral("Dupliquer"));
        QVERIFY2(env.boxes().last().text.contains(QStringLiteral("refused")), qPrintable(env.boxes().dump()));
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM T_PRODUIT WHERE idProduit = 15")), QStringLiteral("0"));
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM T_PRODUIT_DOC WHERE idProduit = 15")), QStringLiteral("0"));
        // The number stays spent; the list searched again.
        QCOMPARE(value(QStringLiteral("SELECT Ref_Produit FROM PARAM")), QStringLiteral("15"));
        QCOMPARE(listed(f), QStringLiteral("10,11,12,13,14"));

        // A source that is gone copies nothing either.
        sql(QStringLiteral("DROP TRIGGER refuse"));
        // Dupliquer copies the product in lIdProduitCourant. There is no product 77, so this call
        // fails as well and uses up number 16.
        lIdProduitCourant = 77;
        f.Dupliquer(QDate(2009, 4, 1));
        QCOMPARE(env.boxes().count(), 2);
        QCOMPARE(env.boxes().last().title, QStringLiteral("Dupliquer"));
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM T_PRODUIT WHERE idProduit = 16")), QStringLiteral("0"));
        lIdProduitCourant = 10;
        f.Dupliquer(QDate(2009, 4, 1));
        // After 15 and 16 were spent the next number is 17. The reference is that number in five
        // digits, then year and month of the date passed in: 1 April 2009 gives 00017/200904.
        QCOMPARE(value(QStringLiteral("SELECT sRef FROM T_PRODUIT WHERE idProduit = 17")), QStringLiteral("00017/200904"));
    }

    // Goes through the three outcomes in turn: refused by the user, failed in the database,
    // carried out.
    void deleteAsksFirst()
    {
        TestEnv env;
        catalogue(env);
        sql(QStringLiteral("INSERT INTO T_PRODUIT_DOC VALUES (12, '/d/a.pdf')"));
        sql(QStringLiteral("INSERT INTO T_PRODUIT_IMAGE VALUES (12, '/i/a.jpg', 0)"));
        sql(QStringLiteral("INSERT INTO T_PRODUIT_PRIX VALUES (12, 1, 9, 2, '10', '12', '0')"));
        sql(QStringLiteral("INSERT INTO REF_EXTENSION VALUES (9, 12, 'rouge')"));
        // One row with five counts: product, documents, images, prices and characteristic values,
        // in that order. All are 1 before the deletion.
        const QString children = QStringLiteral(
            "SELECT (SELECT count(*) FROM T_PRODUIT WHERE idProduit = 12), "
            "(SELECT count(*) FROM T_PRODUIT_DOC WHERE idProduit = 12), "
            "(SELECT count(*) FROM T_PRODUIT_IMAGE WHERE idProduit = 12), "
            "(SELECT count(*) FROM T_PRODUIT_PRIX WHERE idProduit = 12), "
            "(SELECT count(*) FROM REF_EXTENSION WHERE idRef_produit = 12)");
        frmListProduct f;
        pick(f, 12);

        env.boxes().answerNext(MsgAnswer::No);
        f.cmdSupprimer->click();
        QCOMPARE(env.boxes().count(), 1);
        const MessageBoxRecord question = env.boxes().last();
        QCOMPARE(question.title, QStringLiteral("TALVORINE"));
        QCOMPARE(question.text, LireTexte(QStringLiteral("MESSAGES"), QStringLiteral("100")));
        QCOMPARE(question.style, int(MsgStyle::YesNo));
        QCOMPARE(rows(children), QStringLiteral("1|1|1|1|1"));
        // Answering No runs no search, so the same row can be deleted next without picking it
        // again.
        QVERIFY(selectionEnabled(f));

        // A failing deletion takes nothing away.
        sql(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON T_PRODUIT_IMAGE BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        env.boxes().answerNext(MsgAnswer::Yes);
        f.cmdSupprimer->click();
        // The earlier question, this question and the error.
        QCOMPARE(env.boxes().count(), 3);
        QCOMPARE(env.boxes().last().title, QStringLiteral("cmdsupprimer"));
        QCOMPARE(rows(children), QStringLiteral("1|1|1|1|1"));
        // The list is searched again even after a failed deletion, which is why the product must
        // be picked again below.
        QVERIFY(!selectionEnabled(f));

        sql(QStringLiteral("DROP TRIGGER refuse"));
        pick(f, 12);
        env.boxes().answerNext(MsgAnswer::Yes);
        f.cmdSupprimer->click();
        // One more question and no error.
        QCOMPARE(env.boxes().count(), 4);
        // Price bands and characteristic values stay.
        QCOMPARE(rows(children), QStringLiteral("0|0|0|1|1"));
        QCOMPARE(listed(f), QStringLiteral("10,11,13,14"));
    }

    // The extension of the typed name decides what is written; the chosen kind counts only for a
    // name without one. An unknown extension writes no file.
    void exportFiles_data()
    {
        QTest::addColumn<QString>("name");      // as typed
        QTest::addColumn<QString>("filter");    // the kind chosen ("": the first, Texte)
        QTest::addColumn<QString>("written");   // the file written ("": none)
        QTest::addColumn<QString>("kind");      // "text" or "html"
        const QString html = QStringLiteral("HTML (*.html)");
        const QString excel = QStringLiteral("Excel (*.xls)");
        // The case of the extension does not matter, and the file keeps the name as typed.
        QTest::newRow("stock.TXT") << "stock.TXT" << QString() << "stock.TXT" << "text";
        QTest::newRow("stock.HTML") << "stock.HTML" << QString() << "stock.HTML" << "html";
        // The Excel kind is written as an HTML table under the .xls name.
        QTest::newRow("stock.xls") << "stock.xls" << QString() << "stock.xls" << "html";
        QTest::newRow("stock.htm") << "stock.htm" << QString() << QString() << QString();
        // "v2" counts as an extension, an unknown one, so the chosen HTML kind does not step in.
        QTest::newRow("stock.v2") << "stock.v2" << html << QString() << QString();
        // A name without extension takes the chosen kind's.
        QTest::newRow("stock, Texte") << "stock" << QString() << "stock.txt" << "text";
        QTest::newRow("stock, HTML") << "stock" << html << "stock.html" << "html";
        QTest::newRow("stock, Excel") << "stock" << excel << "stock.xls" << "html";
        QTest::newRow("stock.txt, HTML") << "stock.txt" << html << "stock.txt" << "text";
    }

    void exportFiles()
    {
        QFETCH(QString, name);
        QFETCH(QString, filter);
        QFETCH(QString, written);
        QFETCH(QString, kind);
        TestEnv env;
        catalogue(env);
        frmListProduct f;
        const QString path = env.file(name);
        ModalSeam::push([&](QDialog *d) {
            auto *dialog = qobject_cast<QFileDialog *>(d);
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Export"));
            // The test drives the dialog as a Qt widget, which the system's own file dialog would
            // not allow.
            QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
            // The question before overwriting a file must stay switched on.
            QVERIFY(!dialog->testOption(QFileDialog::DontConfirmOverwrite));
            QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
            QCOMPARE(dialog->nameFilters(), (QStringList{QStringLiteral("Texte (*.txt)"), QStringLiteral("Excel (*.xls)"),
                                                         QStringLiteral("HTML (*.html)")}));
            QCOMPARE(dialog->defaultSuffix(), QStringLiteral("txt"));
            // Among the user's documents, never in the program's folder.
            const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
            // If the documents folder does not exist, the dialog starts in the home folder; the
            // expected path follows the same rule.
            QCOMPARE(dialog->directory().absolutePath(),
                     QDir(QFileInfo(documents).isDir() ? documents : QDir::homePath()).absolutePath());
            if (!filter.isEmpty())
                dialog->selectNameFilter(filter);
            dialog->selectFile(path);
            d->accept();   // the file dialog's own accept, through QDialog
        });
        f.cmdExporter->click();
        QCOMPARE(ModalSeam::shown(), QStringList{QStringLiteral("dlgCommonDialog")});
        QCOMPARE(env.boxes().count(), 1);
        QCOMPARE(env.boxes().last().title, QStringLiteral("TALVORINE NET"));
        QCOMPARE(env.boxes().last().style, int(MsgStyle::OKOnly));
        if (written.isEmpty()) {
            // Looks for any file whose name starts with "stock", so one written under another
            // extension would be noticed too.
            QCOMPARE(QDir(env.programDir()).entryList({QStringLiteral("stock*")}, QDir::Files), QStringList());
            // Why nothing was written: the kinds the export knows.
            QCOMPARE(env.boxes().last().text, LireTexte(QStringLiteral("MESSAGES"), QStringLiteral("160")).arg(name));
            QVERIFY(env.boxes().last().text.contains(QStringLiteral(".txt")));
            return;
        }
        // Exactly one file under exactly this name, so no second extension was added.
        QCOMPARE(QDir(env.programDir()).entryList({QStringLiteral("stock*")}, QDir::Files), QStringList{written});
        QCOMPARE(env.boxes().last().text, LireTexte(QStringLiteral("MESSAGES"), QStringLiteral("120")));
        const QString text = QString::fromUtf8(ReadTestFile(env.file(written)));
        if (kind == QLatin1String("text")) {
            const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            // The captions and five products; the empty piece behind the last line break is
            // skipped.
            QCOMPARE(lines.size(), 6);
            // The nine visible columns. The six hidden ones, among them the product number, stay
            // out of the file.
            QCOMPARE(lines.at(0), QStringLiteral("Référence\tNom\tQuantité\tCreation Date\tFamille\tCatégorie\tMarque\tModèle\tPrix vente"));
            QCOMPARE(lines.at(1), QStringLiteral("AB-100\tMarteau <b>&\t3\t01/02/2009\tMarteaux\tOutils\tÉlan\tM1\t12.5"));
        } else {
            QVERIFY(text.contains(QStringLiteral("<th>Référence</th>")));
            // The HTML kind must escape the name, or its <b> would act as markup; the text kind
            // above writes it as it is.
            QVERIFY(text.contains(QStringLiteral("<td>Marteau &lt;b&gt;&amp;</td>")));
            QVERIFY(!text.contains(QStringLiteral("<b>")));
            // One caption row and five products.
            QCOMPARE(text.count(QStringLiteral("<tr>")), 6);
        }
    }

    // A file that cannot be written is told as the failed export.
    void exportNotWritten()
    {
        TestEnv env;
        catalogue(env);
        frmListProduct f;
        ModalSeam::push([&](QDialog *d) {
            // The folder "absent" does not exist, so the file cannot be created there. The box
            // must then show message 121 in place of the 120 of a finished export.
            qobject_cast<QFileDialog *>(d)->selectFile(env.file(QStringLiteral("absent/stock.txt")));
            d->accept();
        });
        f.cmdExporter->click();
        QCOMPARE(env.boxes().count(), 1);
        QCOMPARE(env.boxes().last().text, LireTexte(QStringLiteral("MESSAGES"), QStringLiteral("121")));
    }

    void exportCancelledOrEmpty()
    {
        TestEnv env;
        catalogue(env);
        frmListProduct f;
        ModalSeam::push([](QDialog *d) { d->reject(); });
        f.cmdExporter->click();
        QCOMPARE(ModalSeam::shown().size(), 1);
        QCOMPARE(env.boxes().count(), 0);

        // An empty list: neither dialog nor message, nor print.
        f.txtRef_Article->setText(QStringLiteral("nothing"));
        f.CmdRechPort->click();
        // Forgets the cancelled dialog, so that the check below sees only what the two clicks
        // open.
        ModalSeam::clearShown();
        f.cmdExporter->click();
        f.cmdImprimer->click();
        QCOMPARE(ModalSeam::shown(), QStringList());
        QCOMPARE(env.boxes().count(), 0);
    }

    // Imprimer prints on the program's printer (here the tests'
    // redirection), asking nothing, in landscape.
    void printOntoPdf()
    {
        TestEnv env;
        catalogue(env, QStringLiteral("a/pb"));
        frmListProduct f;
        const QString pdf = env.file(QStringLiteral("list.pdf"));
        // Must be set before the click, as Imprimer prints at once without a dialog.
        PrinterSeam::redirectToPdf(pdf);
        f.cmdImprimer->click();
        QCOMPARE(ModalSeam::shown(), QStringList());
        QCOMPARE(env.boxes().count(), 0);
        const QString page = PdfLayoutText(pdf);
        // The print date uses French month names, because catalogue() sets the program language to
        // FR.
        QVERIFY2(page.contains(QStringLiteral("Date: ")
                               + QLocale(QStringLiteral("fr_FR")).toString(QDate::currentDate(), QStringLiteral("dd MMM yyyy"))),
                 qPrintable(page));
        QVERIFY(page.contains(QStringLiteral("Operateur: a/pb")));
        QVERIFY(page.contains(QStringLiteral("Stocks")));
        QVERIFY(page.contains(QStringLiteral("Pages:1/1")));
        QVERIFY(page.contains(QStringLiteral("AB-100")));
        // Only the proportions of the page matter here, so a coarse picture will do.
        const QImage picture = PdfPage(pdf, 20);
        QVERIFY2(picture.width() > picture.height(), "landscape");
    }

    // Without a printer chosen, or with one that refuses the document, the
    // list says so as every print does; nothing is asked.
    void printProblemsAreTold()
    {
        TestEnv env;
        catalogue(env);
        // The one printer shared by the whole program, so what this test sets on it would reach
        // the tests that follow.
        QPrinter *program = ProgramPrinter();
        // Puts the old printer settings back when the test ends, also when a failed check returns
        // early.
        const auto restore = qScopeGuard([program, format = program->outputFormat(),
                                          file = program->outputFileName(), name = program->printerName()] {
            program->setOutputFormat(format);
            program->setPrinterName(name);
            program->setOutputFileName(file);
        });
        frmListProduct f;
        // PDF output without a file name stands for "no printer chosen".
        program->setOutputFormat(QPrinter::PdfFormat);
        program->setOutputFileName(QString());
        f.cmdImprimer->click();
        QCOMPARE(ModalSeam::shown(), QStringList());
        QCOMPARE(env.boxes().count(), 1);
        QCOMPARE(env.boxes().last().title, QStringLiteral("TALVORINE"));
        QCOMPARE(env.boxes().last().text, LireTexte(QStringLiteral("MAINMSG"), QStringLiteral("1"))
                                              + QStringLiteral("\nFichier > Mise en page..."));

        // The folder does not exist, so the printer cannot start the document. The message then
        // names the file it was meant for.
        const QString refused = env.file(QStringLiteral("absent/list.pdf"));
        program->setOutputFileName(refused);
        f.cmdImprimer->click();
        QCOMPARE(env.boxes().count(), 2);
        QCOMPARE(env.boxes().last().text,
                 LireTexte(QStringLiteral("MAINMSG"), QStringLiteral("2")) + QLatin1Char('\n') + refused);

        const QString chosen = env.file(QStringLiteral("chosen.pdf"));
        program->setOutputFileName(chosen);
        f.cmdImprimer->click();
        // The same form prints once the target is valid: the two earlier failures leave nothing
        // behind, and no box is added.
        QCOMPARE(env.boxes().count(), 2);
        QVERIFY(PdfText(chosen).contains(QStringLiteral("AB-100")));
    }

    // A chosen printer that has gone: told, and the printer set-up opens;
    // cancelled, nothing is printed; a file chosen there gets the list (the
    // list's landscape on the chosen paper) and is the choice from then on.
    void goneprinterIsTold()
    {
        TestEnv env;
        catalogue(env);
        frmListProduct f;
        // Chooses a printer that is not there, after the form is built: the printer is looked up
        // at each print.
        SetProgramPrinter(PrinterChoice{GonePrinter, QString(), QPageLayout()});
        ModalSeam::push([](QDialog *d) { d->reject(); });
        f.cmdImprimer->click();
        QCOMPARE(ModalSeam::shown(), QStringList{QStringLiteral("dlgCommonDialog")});
        QCOMPARE(env.boxes().count(), 1);
        QVERIFY2(GonePrinterTold(env.boxes(), QStringLiteral("FR")), qPrintable(env.boxes().dump()));
        // Cancelling the set-up keeps the old choice, so the next print tells and asks again.
        QCOMPARE(ProgramPrinterChoice().printerName, GonePrinter);

        const QString chosen = env.file(QStringLiteral("choisi.pdf"));
        ModalSeam::push(ChoosePdfFile(chosen));
        f.cmdImprimer->click();
        QCOMPARE(env.boxes().count(), 2);
        QVERIFY(PdfText(chosen).contains(QStringLiteral("AB-100")));
        const QImage page = PdfPage(chosen, 20);
        // Letter landscape: 11 by 8.5 inches.
        QVERIFY2(qAbs(double(page.width()) / page.height() - 11.0 / 8.5) < 0.02,
                 qPrintable(QStringLiteral("%1x%2").arg(page.width()).arg(page.height())));
        // The file is kept in the settings and not merely used for this print.
        QCOMPARE(LireReglage(Settings::ImprimanteFichier), chosen);

        // The next print goes there without asking.
        QVERIFY(QFile::remove(chosen));
        f.cmdImprimer->click();
        // The count still includes the cancelled and the accepted set-up; the third print opened
        // none.
        QCOMPARE(ModalSeam::shown().size(), 2);
        QCOMPARE(env.boxes().count(), 2);
        QVERIFY(PdfText(chosen).contains(QStringLiteral("AB-100")));
    }

    // A right click with Ctrl on the form's background opens the translation editor; the same
    // click with Shift held as well must not.
    void translationEditorOnCtrlRightClick()
    {
        TestEnv env;
        catalogue(env);
        frmListProduct f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        // The point has to lie on the form itself, clear of its controls, for the form to get the
        // click.
        const QPoint background(1, f.height() / 2);   // the left margin
        QTest::mouseClick(&f, Qt::RightButton, Qt::ControlModifier | Qt::ShiftModifier, background);
        QCOMPARE(ModalSeam::shown(), QStringList());
        // Queued only after the first click, which must open nothing.
        ModalSeam::push([](QDialog *d) { d->reject(); });
        QTest::mouseClick(&f, Qt::RightButton, Qt::ControlModifier, background);
        QCOMPARE(ModalSeam::shown(), QStringList{QStringLiteral("frmTrad")});
    }
};

// Supplies main() with an application object and runs the class above. The moc file is included at
// the end because a class with Q_OBJECT defined in a .cpp file needs its generated code in the
// same unit, after the class.
QTEST_MAIN(TestFrmListProduct)
#include "tst_frmlistproduct.moc"
