/*
 * Drives the editors frmRMParamDetail and frmRefDetail, both handled as ChildRowEditor, from
 * opening to closing, and checks what reached the catalogue. A test builds a TestEnv, fills it
 * with fixture(), leaves the tree selection in global variables and only then constructs an
 * editor, which shows its rows as soon as it exists. Steps then go through run() as a text script,
 * or as real mouse and key events where focus and enabled buttons matter. Results are read back
 * through grid() and buttons(), from the recorded message boxes, and from the write log or direct
 * queries.
 */
#include "ReferenceFixtures.h"
#include "core/Langue.h"
#include "platform/SpreadGrid.h"
#include "platform/UserText.h"
#include "referencedata/frmRMParamDetail.h"
#include "referencedata/frmRefDetail.h"
#include "support/TestEnv.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace ReferenceFixtures;

namespace {

// Category tree: Vêtements (2) > Chemises (3) > Teinte (40000, bound to the
// second of two lists "Couleurs"), Matière (40001); Vêtements > Pantalons (4).
// Value lists: Couleurs (10), Couleurs (11), a list without label (12),
// Tailles (13) > S (14), XL (15). Writes of "BOOM", deletes of "Pantalons",
// "Matière" and "XL" fail.
void fixture(TestEnv &env)
{
    env.openCatalogue();
    sLangueProgramme = QStringLiteral("FR");
    cnxBase->beginTransaction();
    // A category row is id, parent, code, label, level, then the label and the id of the bound
    // list. A list row is id, parent, code, label. Teinte stores both 'Couleurs' and 11 because
    // the label alone could not tell list 10 from list 11.
    Sql({QStringLiteral("INSERT INTO REF_CATEGORIE_P VALUES (2, 1, 'V', 'Vêtements', 1, NULL, NULL)"),
         QStringLiteral("INSERT INTO REF_CATEGORIE_P VALUES (3, 2, 'CH', 'Chemises', 2, NULL, NULL)"),
         QStringLiteral("INSERT INTO REF_CATEGORIE_P VALUES (4, 2, 'PA', 'Pantalons', 2, NULL, NULL)"),
         QStringLiteral("INSERT INTO REF_CATEGORIE_P VALUES (40000, 3, 'T', 'Teinte', 3, 'Couleurs', 11)"),
         QStringLiteral("INSERT INTO REF_CATEGORIE_P VALUES (40001, 3, 'MA', 'Matière', 3, NULL, NULL)"),
         QStringLiteral("INSERT INTO REF_LISTE VALUES (10, 1, '', 'Couleurs')"),
         QStringLiteral("INSERT INTO REF_LISTE VALUES (11, 1, '', 'Couleurs')"),
         QStringLiteral("INSERT INTO REF_LISTE VALUES (12, 1, '', NULL)"),
         QStringLiteral("INSERT INTO REF_LISTE VALUES (13, 1, '', 'Tailles')"),
         QStringLiteral("INSERT INTO REF_LISTE VALUES (14, 13, 'S', 'S')"),
         QStringLiteral("INSERT INTO REF_LISTE VALUES (15, 13, 'XL', 'XL')")});
    // The log is installed after the inserts, so it starts empty and a test compares WriteLog()
    // with the editor's own writes only. Rows a test adds to REF_LISTE later are logged too and
    // have to be cleared first.
    InstallWriteLog();
    FailWritesOf(QStringLiteral("REF_CATEGORIE_P"), QStringLiteral("BOOM"));
    FailWritesOf(QStringLiteral("REF_LISTE"), QStringLiteral("BOOM"));
    // These refusals concern deletes only, so the same rows can still be renamed. They let a test
    // reach the failure that comes after the user has answered yes.
    for (const char *label : {"Pantalons", "Matière"})
        FailWritesOf(QStringLiteral("REF_CATEGORIE_P"), QString::fromUtf8(label), Fail::Deletes);
    FailWritesOf(QStringLiteral("REF_LISTE"), QStringLiteral("XL"), Fail::Deletes);
    cnxBase->commit();
}

// The selection the tree window leaves before it opens an editor:
// "groups" the subgroups of Vêtements, "items" the items of Tailles,
// "characteristics" those of Chemises.
std::unique_ptr<ChildRowEditor> open(const QString &editor)
{
    // The globals have to be set before the constructor runs, since the editor gets no argument
    // and takes its caption and rows from them. Node 3 at level 3 gives
    // "Caractéristiques/Chemises".
    if (editor == QLatin1String("characteristics")) {
        bModeCategorie = true;
        lIdNoeud = 3;
        iNiveauNoeud = 3;
        sLibelleNoeud = QStringLiteral("Chemises");
        return std::make_unique<frmRefDetail>();
    }
    bModeCategorie = editor == QLatin1String("groups");
    // One class serves both trees, and bModeCategorie decides which one lIdNoeud points into: 2 is
    // Vêtements among the categories, 13 is Tailles among the value lists.
    lIdNoeud = bModeCategorie ? 2 : 13;
    iNiveauNoeud = 2;
    sLibelleNoeud = bModeCategorie ? QStringLiteral("Vêtements") : QStringLiteral("Tailles");
    return std::make_unique<frmRMParamDetail>();
}

// Rows as "label|state|id" (and "|list|listId" in the characteristic editor).
QString grid(const ChildRowEditor &e)
{
    const bool caracteristiques = qobject_cast<const frmRefDetail *>(&e);
    // The two editors hold state and id in swapped columns: state 4 and id 5 for characteristics,
    // id 4 and state 5 otherwise. A change of the column layout has to be followed here and in the
    // headers expected by opening().
    const int colEtat = caracteristiques ? 4 : 5;
    const int colId = caracteristiques ? 5 : 4;
    QStringList rows;
    // Grid rows count from 1, as row 0 holds the headers. A row not yet stored has an empty id, so
    // a new Vestes reads "Vestes|NEW|".
    for (int r = 1; r <= e.fpSpread4->MaxRows(); ++r) {
        // The three values are passed in one arg() call, so a label that itself contained "%2"
        // would not be filled in again.
        QString row = QStringLiteral("%1|%2|%3").arg(e.fpSpread4->GetText(2, r), e.fpSpread4->GetText(colEtat, r),
                                                    e.fpSpread4->GetText(colId, r));
        if (caracteristiques)
            row += QStringLiteral("|%1|%2").arg(e.fpSpread4->GetText(3, r), e.fpSpread4->GetText(6, r));
        rows << row;
    }
    // Rows are joined by one space, so n rows whose labels have no space contain n - 1 spaces.
    // deleteRefusedWhileInUse() counts on this.
    return rows.join(QLatin1Char(' '));
}

// Add, Modify, Delete, Apply enabled, as "1" or "0" each.
QString buttons(const ChildRowEditor &e)
{
    QString s;
    // The order of this list fixes the meaning of the digits. "1001" is the state at opening (Add
    // and Apply), "0111" the state once a row is picked (all but Add).
    for (const QPushButton *b : {e.cmdAjouter6, e.cmdModifier6, e.cmdSupprimer6, e.cmdValider})
        s += b->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return s;
}

// Runs a script of user steps:
//   "label <text>"  types the label          "pick <row>"   double-click on a row
//   "add" "modify" "delete" "apply" "close"  the buttons
//   "yes" "no"      answer of the next box   "blur"         the label box loses the focus
//   "list <n>"      picks entry n of the list choice (-1 none)
//   "combo <n>"     checks the entry the list choice shows
//   "buttons <s>"   checks the buttons (see buttons())
void run(TestEnv &env, ChildRowEditor &e, const QStringList &steps)
{
    // Null for the editor of groups and items, which has no list choice. The "list" and "combo"
    // steps check it before use.
    auto *caracteristiques = qobject_cast<frmRefDetail *>(&e);
    for (const QString &step : steps) {
        const QString verb = step.section(QLatin1Char(' '), 0, 0);
        // Everything after the first space is kept, further spaces included. "label  Vestes
        // d'hiver " therefore types a leading and a trailing space, and "label  " types one blank,
        // which is how the scripts test trimming and blank labels.
        const QString arg = step.section(QLatin1Char(' '), 1);
        if (verb == QLatin1String("label")) {
            e.txtLibelle->setText(arg);
        } else if (verb == QLatin1String("pick")) {
            // Row numbers are those of the grid, from 1. The signal is emitted directly, so no
            // visible window is needed.
            emit e.fpSpread4->CellDblClick(2, arg.toInt());
        } else if (verb == QLatin1String("add")) {
            // Add, modify and delete call the handler itself and so run even while their button is
            // disabled; a script that cares about that has to check "buttons". Apply and close go
            // through click(), which does nothing on a disabled button.
            e.cmdAjouter6_Click();
        } else if (verb == QLatin1String("modify")) {
            e.cmdModifier6_Click();
        } else if (verb == QLatin1String("delete")) {
            e.cmdSupprimer6_Click();
        } else if (verb == QLatin1String("apply")) {
            e.cmdValider->click();
        } else if (verb == QLatin1String("close")) {
            e.cmdFermer->click();
        } else if (verb == QLatin1String("yes") || verb == QLatin1String("no")) {
            // The answer is only queued here, so "yes" or "no" has to stand before the step that
            // opens the box, as in "yes", "delete".
            env.boxes().answerNext(verb == QLatin1String("yes") ? MsgAnswer::Yes : MsgAnswer::No);
        } else if (verb == QLatin1String("blur")) {
            // In a window that is never shown the focus does not really move, so the event is sent
            // by hand. sendEvent() delivers it before returning, which lets the event live on the
            // stack.
            QFocusEvent out(QEvent::FocusOut);
            QCoreApplication::sendEvent(e.txtLibelle, &out);
        } else if (verb == QLatin1String("list")) {
            // A failed check leaves run() at this step and marks the test as failed. The calling
            // test goes on to its own checks.
            QVERIFY(caracteristiques);
            caracteristiques->cbList->setCurrentIndex(arg.toInt());
        } else if (verb == QLatin1String("combo")) {
            QVERIFY(caracteristiques);
            QCOMPARE(caracteristiques->cbList->currentIndex(), arg.toInt());
        } else if (verb == QLatin1String("buttons")) {
            QCOMPARE(buttons(e), arg);
        } else {
            // A misspelt verb fails the test instead of being skipped, which would leave a script
            // that proves less than it says.
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
        }
    }
}

}

// Table-driven tests of the two editors: each "_data" slot fills the columns that the slot of the
// same name fetches, and that slot runs once per row with a fresh TestEnv and fixture. The
// expected texts depend on the ids and row order set in fixture(), so a change there shifts
// expectations throughout the class.
class TestReferenceEditors : public QObject
{
    Q_OBJECT

private slots:
    void opening_data()
    {
        // The text literals streamed into the rows below are stored as QString, read as UTF-8,
        // which is why they match QString columns and may hold accents.
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("headers");
        QTest::addColumn<QString>("captions");
        QTest::newRow("groups") << "groups" << "Catégories/Vêtements" << "Chemises|OLD|3 Pantalons|OLD|4"
                                << "Code Libellé - N° État -" << "Libellé &Ajouter &Modifier &Supprimer &Valider &Fermer";
        // The headers show the column layout of this editor: "-" stands for columns 3 and 6, which
        // frmRefDetail uses for the list label and the list id.
        QTest::newRow("items") << "items" << "Liste de valeurs/Tailles" << "S|OLD|14 XL|OLD|15"
                               << "Code Libellé - N° État -" << "Libellé &Ajouter &Modifier &Supprimer &Valider &Fermer";
        QTest::newRow("characteristics")
            << "characteristics" << "Caractéristiques/Chemises"
            << "Teinte|OLD|40000|Couleurs|11 Matière|OLD|40001||" << "Code Libellé Liste État N° N° liste"
            << "Libellé &Ajouter &Modifier &Supprimer &Valider &Fermer";
    }

    void opening()
    {
        QFETCH(QString, editor);
        QFETCH(QString, caption);
        QFETCH(QString, rows);
        QFETCH(QString, headers);
        QFETCH(QString, captions);
        // The environment is declared before the editor in each test, so the editor is destroyed
        // first, while the environment is still there.
        TestEnv env;
        fixture(env);
        // The flag is global and would keep its value from an earlier data row. It is cleared here
        // so that the check after "add" proves that this window set it.
        bValider = false;
        auto e = open(editor);
        QCOMPARE(e->windowTitle(), caption);
        QCOMPARE(grid(*e), rows);
        QStringList h;
        for (int c = 1; c <= e->fpSpread4->MaxCols(); ++c)
            h << e->fpSpread4->GetText(c, 0);
        QCOMPARE(h.join(QLatin1Char(' ')), headers);
        QStringList t;
        // The label and the buttons share no text() in a common base class, so the list holds
        // plain widgets and the cast picks the right one.
        for (const QWidget *w : std::initializer_list<const QWidget *>{e->SkinLabel9, e->cmdAjouter6, e->cmdModifier6,
                                                                      e->cmdSupprimer6, e->cmdValider, e->cmdFermer})
            t << (qobject_cast<const QLabel *>(w) ? qobject_cast<const QLabel *>(w)->text()
                                                  : qobject_cast<const QPushButton *>(w)->text());
        QCOMPARE(t.join(QLatin1Char(' ')), captions);
        QCOMPARE(e->fpSpread4->MaxCols(), 6);
        QVERIFY(e->fpSpread4->ColHidden(1));
        QCOMPARE(e->fpSpread4->OperationModeValue(), int(SpreadGrid::OperationSingleSelect));
        // Stored rows are written in blue on white. The row added at the end of this test shows
        // the contrast, as it keeps the palette's text colour.
        QCOMPARE(e->fpSpread4->ForeColor(2, 1), QColor(0, 0, 255));
        QCOMPARE(e->fpSpread4->BackColor(6, 2), QColor(255, 255, 255));
        // The window is never shown, so isVisible() would be false for every widget. isHidden() is
        // true here only for widgets that were hidden on purpose.
        QVERIFY(e->txtCode->isHidden() && e->SkinLabel1->isHidden());
        QVERIFY(e->txtCode->text().isEmpty() && e->txtLibelle->text().isEmpty());
        QCOMPARE(buttons(*e), QStringLiteral("1001"));
        // Typing stops at 100 characters; a longer stored label is taken whole.
        QTest::keyClicks(e->txtLibelle, QString(101, QLatin1Char('a')));
        QCOMPARE(e->txtLibelle->text().size(), 100);
        e->fpSpread4->SetText(2, 1, QString(150, QLatin1Char('b')));
        run(env, *e, {QStringLiteral("pick 1")});
        QCOMPARE(e->txtLibelle->text().size(), 150);
        e->txtLibelle->clear();
        // Puts the first label back, taken from the expected rows up to the first "|", for example
        // "Chemises".
        e->fpSpread4->SetText(2, 1, rows.section(QLatin1Char('|'), 0, 0));
        QCOMPARE(env.boxes().count(), 0);
        // Add marks the result; the new row keeps the grid's own colours.
        run(env, *e, {QStringLiteral("label Neuf"), QStringLiteral("add")});
        QVERIFY(bValider);
        // Each data row starts with two grid rows, so the added one is row 3.
        QCOMPARE(e->fpSpread4->ForeColor(2, 3), e->fpSpread4->palette().color(QPalette::Text));
    }

    void flows_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("boxTitles");
        // These are the codes of QDialog::finished: 0 for a rejected dialog, 1 for an accepted
        // one. flows() puts -1 when the signal did not come.
        QTest::addColumn<int>("result");   // -1 still open, 0 closed, 1 applied

        // The title of questions and refusals; a failed statement uses a method name as its title
        // instead. Titles are joined without a separator, so T + T means two boxes.
        const QString T = QStringLiteral("Tessarvol");
        // Add only changes the grid. The row is there as NEW, yet closing without Apply leaves the
        // log empty.
        QTest::newRow("add, close: nothing")
            << "groups" << L({"label Vestes", "add", "buttons 1001", "close"}) << QStringList()
            << "Chemises|OLD|3 Pantalons|OLD|4 Vestes|NEW|" << "" << 0;
        // A new row that is changed stays NEW, so Apply sends one INSERT and no UPDATE. The blanks
        // typed around the label are gone in both the grid and the statement.
        QTest::newRow("add, modify it, apply: one insert")
            << "groups"
            << L({"label Vestes", "add", "pick 3", "buttons 0111", "label  Vestes d'hiver ", "modify", "buttons 0001", "apply"})
            << L({"INSERT C parent=2 niveau=2 code= Vestes d'hiver"})
            << "Chemises|OLD|3 Pantalons|OLD|4 Vestes d'hiver|NEW|" << "" << 1;
        // Modify lets go of the picked row, hence the second "pick 1". The state MOD says only
        // that the row differs, so one UPDATE carries the last label, B, with the stored code CH.
        QTest::newRow("a row changed twice: one update")
            << "groups" << L({"pick 1", "label A", "modify", "pick 1", "label B", "modify", "apply"})
            << L({"UPDATE C 3 code=CH B"}) << "B|MOD|3 Pantalons|OLD|4" << "" << 1;
        // Both attempts show a box and change nothing. After the refused modify the row is still
        // picked ("0111"), so the user can correct the label and go on.
        QTest::newRow("blank label: box, nothing")
            << "groups" << L({"label   ", "add", "pick 1", "label  ", "modify", "buttons 0111"}) << QStringList()
            << "Chemises|OLD|3 Pantalons|OLD|4" << T + T << -1;
        QTest::newRow("delete answered no: nothing, still picked")
            << "items" << L({"pick 1", "no", "delete", "buttons 0111", "apply"}) << QStringList()
            << "S|OLD|14 XL|OLD|15" << T << 1;
        // A delete is written as soon as the question is answered, unlike Add and Modify, which
        // wait for Apply. The log holds it although the window ends with 0.
        QTest::newRow("delete answered yes, close: stays deleted")
            << "items" << L({"pick 1", "yes", "delete", "buttons 0001", "close"})
            << L({"DELETE L 14"}) << "XL|OLD|15" << T << 0;
        // Chemises still has the characteristics Teinte and Matière. The only box is the refusal,
        // so no answer is queued, and the row stays picked.
        QTest::newRow("a row still in use is not deleted, and nothing is asked")
            << "groups" << L({"pick 1", "delete", "buttons 0111", "apply"}) << QStringList()
            << "Chemises|OLD|3 Pantalons|OLD|4" << T << 1;
        QTest::newRow("apply unchanged: no statement")
            << "groups" << L({"apply"}) << QStringList() << "Chemises|OLD|3 Pantalons|OLD|4" << "" << 1;
        // Row 3 exists in the grid only, so it leaves without a question. Apply then finds two
        // unchanged rows and writes nothing.
        QTest::newRow("delete of a new row: no question, nothing written")
            << "groups" << L({"label Vestes", "add", "pick 3", "delete", "apply"}) << QStringList()
            << "Chemises|OLD|3 Pantalons|OLD|4" << "" << 1;
        // The pending label "Small" is dropped with the row: Apply sends no UPDATE for it, and the
        // delete goes by the stored id 14.
        QTest::newRow("delete of a changed row deletes the stored row")
            << "items" << L({"pick 1", "label Small", "modify", "pick 1", "yes", "delete", "apply"})
            << L({"DELETE L 14"}) << "XL|OLD|15" << T << 1;
        // The pick also loads the code PA into the hidden code box, and Add takes it along with
        // the new label. Typing alone leaves Add disabled ("0111"); it is the loss of focus that
        // enables it.
        QTest::newRow("add after a pick: enabled by leaving the label, carries the code")
            << "groups" << L({"pick 2", "label Polos", "buttons 0111", "blur", "buttons 1111", "add", "apply"})
            << L({"INSERT C parent=2 niveau=2 code=PA Polos"})
            << "Chemises|OLD|3 Pantalons|OLD|4 Polos|NEW|" << "" << 1;
        // Apply is all or nothing. The UPDATE of row 1 and the INSERT of "L'été" come before the
        // refused BOOM, yet the log is empty. The states stay MOD and NEW, so a later Apply still
        // knows what to write. The apostrophe checks that labels reach the statement intact.
        QTest::newRow("apply fails: nothing written, window open with its rows")
            << "groups"
            << L({"pick 1", "label Changé", "modify", "label L'été", "add", "label BOOM", "add", "apply",
                           "buttons 0001"})
            << QStringList() << "Changé|MOD|3 Pantalons|OLD|4 L'été|NEW| BOOM|NEW|" << "AjouterFParam" << -1;
        // Once row 4 has a label that is accepted, the second Apply sends all three statements
        // again from the states kept in the grid.
        QTest::newRow("apply fails, then succeeds")
            << "groups"
            << L({"pick 1", "label Changé", "modify", "label L'été", "add", "label BOOM", "add", "apply",
                           "pick 4", "label Bien", "modify", "apply"})
            << L({"UPDATE C 3 code=CH Changé", "INSERT C parent=2 niveau=2 code= L'été",
                           "INSERT C parent=2 niveau=2 code= Bien"})
            << "Changé|MOD|3 Pantalons|OLD|4 L'été|NEW| Bien|NEW|" << "AjouterFParam" << 1;
        // Two boxes: the question, then the error. The row leaves the grid only when its delete
        // has succeeded.
        QTest::newRow("failed delete keeps the row")
            << "groups" << L({"pick 2", "yes", "delete"}) << QStringList()
            << "Chemises|OLD|3 Pantalons|OLD|4" << T + QStringLiteral("SupprimerFParam") << -1;
        // Statements follow the order of the grid, not that of the user's steps: XXL was added
        // first, but the UPDATE of row 1 is logged before its INSERT.
        QTest::newRow("items: add, apply")
            << "items" << L({"label XXL", "add", "pick 1", "label Small", "modify", "apply"})
            << L({"UPDATE L 14 code=S Small", "INSERT L parent=13 code= XXL"})
            << "Small|MOD|14 XL|OLD|15 XXL|NEW|" << "" << 1;
        QTest::newRow("items: failed delete keeps the row")
            << "items" << L({"pick 2", "yes", "delete"}) << QStringList() << "S|OLD|14 XL|OLD|15"
            << T + QStringLiteral("SupprimerFParam") << -1;
        // The choice holds the lists 10, 11 and 13 as entries 0, 1 and 2. Teinte is bound to 11,
        // so entry 1 is shown, where a search by the label "Couleurs" would stop at entry 0.
        // Matière has no list and gives -1. Modify empties the choice but keeps the binding in the
        // row.
        QTest::newRow("characteristics: a pick shows the row's own list, by id")
            << "characteristics"
            << L({"pick 1", "combo 1", "pick 2", "combo -1", "pick 1", "label Teinte vive", "modify", "combo -1", "apply"})
            << L({"UPDATE C 40000 code=T Teinte vive liste=Couleurs#11"})
            << "Teinte vive|MOD|40000|Couleurs|11 Matière|OLD|40001||" << "" << 1;
        // Entry 2 is Tailles (13) and entry 0 the first Couleurs (10). Moving Teinte from 11 to 10
        // leaves the list label unchanged, so only the id shows that the new binding was saved.
        QTest::newRow("characteristics: another list rebinds")
            << "characteristics" << L({"pick 2", "list 2", "modify", "pick 1", "list 0", "modify", "apply"})
            << L({"UPDATE C 40000 code=T Teinte liste=Couleurs#10", "UPDATE C 40001 code=MA Matière liste=Tailles#13"})
            << "Teinte|MOD|40000|Couleurs|10 Matière|MOD|40001|Tailles|13" << "" << 1;
        // Add empties the list choice after using it. Poids therefore gets no list, although Col,
        // added just before, took entry 1.
        QTest::newRow("characteristics: add with and without a list")
            << "characteristics" << L({"label Col", "list 1", "add", "combo -1", "label Poids", "add", "apply"})
            << L({"INSERT C parent=3 niveau=3 code= Col liste=Couleurs#11", "INSERT C parent=3 niveau=3 code= Poids"})
            << "Teinte|OLD|40000|Couleurs|11 Matière|OLD|40001|| Col|NEW||Couleurs|11 Poids|NEW|||" << "" << 1;
        // The refusal leaves the input alone, so the list the user sees is still the one of the
        // picked row.
        QTest::newRow("characteristics: blank label keeps the list choice")
            << "characteristics" << L({"pick 1", "label  ", "modify", "combo 1"}) << QStringList()
            << "Teinte|OLD|40000|Couleurs|11 Matière|OLD|40001||" << T << -1;
        QTest::newRow("characteristics: delete of a new row, no question")
            << "characteristics" << L({"label X", "add", "pick 3", "delete", "apply"}) << QStringList()
            << "Teinte|OLD|40000|Couleurs|11 Matière|OLD|40001||" << "" << 1;
        // A successful delete also empties the list choice, so the list of the row that is gone
        // cannot slip into the next one added.
        QTest::newRow("characteristics: delete, yes")
            << "characteristics" << L({"pick 1", "yes", "delete", "combo -1", "close"})
            << L({"DELETE C 40000"}) << "Matière|OLD|40001||" << T << 0;
        QTest::newRow("characteristics: failed delete keeps the row")
            << "characteristics" << L({"pick 2", "yes", "delete"}) << QStringList()
            << "Teinte|OLD|40000|Couleurs|11 Matière|OLD|40001||" << T + QStringLiteral("SupprimerFParam") << -1;
    }

    void flows()
    {
        QFETCH(QString, editor);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, log);
        QFETCH(QString, rows);
        QFETCH(QString, boxTitles);
        QFETCH(int, result);
        TestEnv env;
        fixture(env);
        auto e = open(editor);
        // The spy has to exist before the steps run, as "apply" and "close" emit the signal while
        // the script is being executed.
        QSignalSpy fin(e.get(), &QDialog::finished);
        run(env, *e, steps);
        QCOMPARE(WriteLog(), log);
        QCOMPARE(grid(*e), rows);
        QString titres;
        for (const MessageBoxRecord &b : env.boxes().boxes())
            titres += b.title;
        // The titles are compared in the order in which the boxes appeared, so a missing, extra or
        // swapped box shows up here.
        QCOMPARE(titres, boxTitles);
        QCOMPARE(fin.isEmpty() ? -1 : fin.first().first().toInt(), result);
    }

    void messages()
    {
        TestEnv env;
        fixture(env);
        auto e = open(QStringLiteral("items"));
        // Four boxes come out of this script: the blank label refused by Add, the question for S
        // answered no, the question for XL answered yes, and the failure of that delete. Position
        // 2 repeats the question of position 1 and is not checked again.
        run(env, *e, {QStringLiteral("add"), QStringLiteral("pick 1"), QStringLiteral("no"), QStringLiteral("delete"),
                      QStringLiteral("yes"), QStringLiteral("pick 2"), QStringLiteral("delete")});
        const QVector<MessageBoxRecord> &b = env.boxes().boxes();
        QCOMPARE(b.size(), 4);
        QCOMPARE(b.at(0).text, QStringLiteral("Remplir la zone Libellé "));
        QCOMPARE(b.at(0).style, MsgStyle::OKOnly | MsgStyle::Exclamation | MsgStyle::SystemModal);
        QCOMPARE(b.at(1).text, QStringLiteral("Etes vous sûr de vouloir supprimer la ligne sélectionnée?"));
        QCOMPARE(b.at(1).style, int(MsgStyle::YesNo));
        QCOMPARE(b.at(3).title, QStringLiteral("SupprimerFParam"));
        QCOMPARE(b.at(3).text, QStringLiteral("1811: write refused"));
    }

    // A row that products or other rows still use is not deleted: nothing
    // is asked, and the box says how many use it. An unused row is deleted
    // after the question.
    void deleteRefusedWhileInUse_data()
    {
        QTest::addColumn<bool>("categories");   // the tree: categories or value lists
        QTest::addColumn<int>("node");          // lIdNoeud
        QTest::addColumn<int>("level");         // iNiveauNoeud (3: the characteristic editor)
        QTest::addColumn<QStringList>("setup");
        QTest::addColumn<int>("row");           // the row picked
        QTest::addColumn<QStringList>("uses");  // "key=count" lines of the box; none: deleted
        QTest::addColumn<QStringList>("log");
        // Products 1 and 2 are in Vêtements > Chemises (2, 3), product 5 in Vêtements > Pantalons
        // (2, 4). The id 5 leaves a gap, and 99 is used below for a product that does not exist.
        const QString p5 = QStringLiteral("INSERT INTO T_PRODUIT (idProduit, sRef, idCategorie, idFamille) VALUES "
                                          "(1, 'a', 2, 3), (2, 'b', 2, 3), (5, 'c', 2, 4)");
        // Node 1 lists Vêtements as row 1. It has three products by idCategorie and two subgroups,
        // and the box gives both counts, products first.
        QTest::newRow("group with subgroups and products")
            << true << 1 << 1 << QStringList{p5} << 1 << L({"162=3", "163=2"}) << QStringList();
        QTest::newRow("subgroup with characteristics")
            << true << 2 << 2 << QStringList() << 1 << L({"163=2"}) << QStringList();
        QTest::newRow("subgroup with products and characteristics")
            << true << 2 << 2 << QStringList{p5} << 1 << L({"162=2", "163=2"}) << QStringList();
        // Row 2 is Pantalons, whose delete would fail if it were tried. The expected box is the
        // refusal, so the use is found before any statement is sent.
        QTest::newRow("subgroup of one product")
            << true << 2 << 2 << QStringList{p5} << 2 << L({"162=1"}) << QStringList();
        // Of the four values stored for Teinte only 'Rouge' counts: product 2 holds blanks,
        // product 5 holds NULL and product 99 does not exist. 'Lin' belongs to Matière.
        QTest::newRow("characteristic holding a product's value")
            << true << 3 << 3
            << QStringList{p5, QStringLiteral("INSERT INTO REF_EXTENSION VALUES (40000, 1, 'Rouge'), (40000, 2, '  '), "
                                              "(40000, 5, NULL), (40000, 99, 'Bleu'), (40001, 5, 'Lin')")}
            << 1 << L({"162=1"}) << QStringList();
        // Blank values, and values of products that are gone, hold nothing.
        QTest::newRow("characteristic with blank values only")
            << true << 3 << 3
            << QStringList{p5, QStringLiteral("INSERT INTO REF_EXTENSION VALUES (40000, 2, '  '), (40000, 5, NULL), "
                                              "(40000, 99, 'Bleu')")}
            << 1 << QStringList() << L({"DELETE C 40000"});
        // Uses of a list are counted by its id. Row 2 is list 11, to which Teinte is bound; list
        // 10 bears the same label but is free and can be deleted, as the case "unused value list"
        // shows.
        QTest::newRow("value list bound to a characteristic")
            << false << 1 << 2 << QStringList() << 2 << L({"164=1"}) << QStringList();
        // Row 4 is Tailles, because the list without a label takes row 3 of the grid even though
        // the list choice leaves it out.
        QTest::newRow("value list with items")
            << false << 1 << 2 << QStringList() << 4 << L({"163=2"}) << QStringList();
        QTest::newRow("unused value list") << false << 1 << 2 << QStringList() << 1 << QStringList()
                                          << L({"DELETE L 10"});
        QTest::newRow("item") << false << 13 << 2 << QStringList() << 1 << QStringList() << L({"DELETE L 14"});
        // Items of "Couleurs" (11), the list of the characteristic Teinte:
        // a product's value is the item's label.
        const QStringList couleurs = {
            p5, QStringLiteral("INSERT INTO REF_LISTE VALUES (20, 11, '', 'Rouge'), (21, 11, '', 'Bleu')"),
            QStringLiteral("INSERT INTO REF_EXTENSION VALUES (40000, 1, 'Rouge'), (40000, 2, ' Rouge '), "
                           "(40000, 5, 'Bleu'), (40000, 99, 'Rouge'), (40001, 5, 'Rouge')"),
            QStringLiteral("DELETE FROM LOG_ECRITURE")};
        QTest::newRow("item that products hold")
            << false << 11 << 2 << couleurs << 1 << L({"162=2"}) << QStringList();
        QTest::newRow("item one product holds") << false << 11 << 2 << couleurs << 2 << L({"162=1"}) << QStringList();
        // The only 'Rouge' left is held through Matière, which does not use list 11, so item 20 is
        // free and is deleted.
        QTest::newRow("item no product holds")
            << false << 11 << 2
            << QStringList{p5, QStringLiteral("INSERT INTO REF_LISTE VALUES (20, 11, '', 'Rouge'), (21, 11, '', 'Bleu')"),
                           QStringLiteral("INSERT INTO REF_EXTENSION VALUES (40000, 5, 'Bleu'), (40001, 5, 'Rouge')"),
                           QStringLiteral("DELETE FROM LOG_ECRITURE")}
            << 1 << QStringList() << L({"DELETE L 20"});
    }

    void deleteRefusedWhileInUse()
    {
        QFETCH(bool, categories);
        QFETCH(int, node);
        QFETCH(int, level);
        QFETCH(QStringList, setup);
        QFETCH(int, row);
        QFETCH(QStringList, uses);
        QFETCH(QStringList, log);
        TestEnv env;
        fixture(env);
        // The additional rows have to be in place before the editor is constructed, as some of
        // them are the rows it shows.
        Sql(setup);
        bModeCategorie = categories;
        lIdNoeud = node;
        iNiveauNoeud = level;
        sLibelleNoeud = QStringLiteral("x");
        std::unique_ptr<ChildRowEditor> e;
        // The same choice that open() makes by name: only level 3 of the category tree is edited
        // by frmRefDetail.
        if (categories && level == 3)
            e = std::make_unique<frmRefDetail>();
        else
            e = std::make_unique<frmRMParamDetail>();
        const QString before = grid(*e);
        // An answer is queued only where the question is expected. A refusal is a plain OK box.
        if (uses.isEmpty())
            env.boxes().answerNext(MsgAnswer::Yes);
        run(env, *e, {QStringLiteral("pick %1").arg(row), QStringLiteral("delete")});
        QCOMPARE(WriteLog(), log);
        QCOMPARE(env.boxes().count(), 1);
        QCOMPARE(env.boxes().last().title, QStringLiteral("Tessarvol"));
        if (uses.isEmpty()) {
            QCOMPARE(env.boxes().last().text, ChildRowEditor::QuestionSuppression);
            // One row fewer than before: the text in "before" has n - 1 spaces for n rows. This
            // holds because no label in these cases contains a space.
            QCOMPARE(e->fpSpread4->MaxRows(), before.count(QLatin1Char(' ')));
            return;
        }
        // The expected text is an opening line, then one line per use with its count. "162=3"
        // becomes message 162 with 3 put in its placeholder.
        QString text = LireTexte(QStringLiteral("MESSAGES"), QStringLiteral("161"));
        for (const QString &use : uses)
            text += QLatin1Char('\n') + LireTexte(QStringLiteral("MESSAGES"), use.section(QLatin1Char('='), 0, 0))
                                           .arg(use.section(QLatin1Char('='), 1));
        QCOMPARE(env.boxes().last().text, text);
        QCOMPARE(env.boxes().last().style, MsgStyle::OKOnly | MsgStyle::Exclamation);
        // The expected text comes from the same messages as the box, so both would agree even if a
        // message had lost its placeholder. Looking for the count itself rules that out.
        QVERIFY2(text.contains(uses.first().section(QLatin1Char('='), 1)), qPrintable(text));
        // Nothing changed: the row stays, still picked.
        QCOMPARE(grid(*e), before);
        QCOMPARE(e->ligneCourante(), row);
        QCOMPARE(buttons(*e), QStringLiteral("0111"));
    }

    // A rename applied in the window reaches the products: the subgroup's
    // label copies, the values that held the item's label, the
    // characteristics' copies of a list's label. An item never takes the
    // label of another item of its list, before or after the Apply, nor by a
    // rename a value that a product holds of its own: the box names the
    // label in the words of its case (a rename onto another item's label
    // advises two steps; a new item's label exists), nothing is written and
    // the window stays open with its rows; in two steps (two Applies) the
    // rename goes through. Apply is a real click; "next" applies and opens
    // the editor again. Product 3 holds "Vert", typed, of its own. Labels
    // are told apart as the values that name them (letter case aside).
    void renameReachesProducts_data()
    {
        QTest::addColumn<bool>("categories");
        QTest::addColumn<int>("node");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("read");       // "products", "values" or "lists"
        QTest::addColumn<QString>("afterwards"); // what they hold afterwards
        QTest::addColumn<QString>("clash");      // "<message key> <label>" of the box, "" none
        // Products 1 and 3 are in Chemises and receive the new label copy. Product 2, in
        // Pantalons, keeps its own.
        QTest::newRow("subgroup") << true << 2 << L({"pick 1", "label Chemisiers", "modify"}) << "products"
                                  << "1:Vêtements:Chemisiers 2:Vêtements:Pantalons 3:Vêtements:Chemisiers" << "";
        // Only values of Teinte, which is bound to list 11, follow the item. The 'Rouge' under
        // 40001 belongs to Matière and stays.
        QTest::newRow("item") << false << 11 << L({"pick 1", "label Carmin", "modify"}) << "values"
                              << "40000/1=Carmin 40000/2=Bleu 40001/1=Rouge 40000/3=Vert" << "";
        QTest::newRow("item to the label of another")
            << false << 11 << L({"pick 1", "label Bleu", "modify"}) << "values"
            << "40000/1=Rouge 40000/2=Bleu 40001/1=Rouge 40000/3=Vert" << "ref4 Bleu";
        // Bleu is to become Noir and Rouge to become Bleu. The grid would end without duplicates,
        // but item 21 is stored as Bleu until the Apply. Values hold labels, not ids, so renaming
        // Rouge first and Bleu next would turn both products to Noir.
        QTest::newRow("L to XL and M to L in one Valider")
            << false << 11 << L({"pick 2", "label Noir", "modify", "pick 1", "label Bleu", "modify"}) << "values"
            << "40000/1=Rouge 40000/2=Bleu 40001/1=Rouge 40000/3=Vert" << "ref4 Bleu";
        // The first window turns product 2 to Noir. With Bleu free, the second turns product 1 to
        // Bleu, and the two values stay apart.
        QTest::newRow("the same in two steps")
            << false << 11 << L({"pick 2", "label Noir", "modify", "next", "pick 1", "label Bleu", "modify"})
            << "values" << "40000/1=Bleu 40000/2=Noir 40001/1=Rouge 40000/3=Vert" << "";
        QTest::newRow("a new item with the label of another")
            << false << 11 << L({"label Rouge", "add"}) << "values"
            << "40000/1=Rouge 40000/2=Bleu 40001/1=Rouge 40000/3=Vert" << "ref5 Rouge";
        QTest::newRow("two new items with one label")
            << false << 11 << L({"label Noir", "add", "label Noir", "add"}) << "values"
            << "40000/1=Rouge 40000/2=Bleu 40001/1=Rouge 40000/3=Vert" << "ref6 Noir";
        // If Rouge became Vert, the value that product 3 typed itself could no longer be told from
        // the item's.
        QTest::newRow("item to a value a product holds of its own")
            << false << 11 << L({"pick 1", "label Vert", "modify"}) << "values"
            << "40000/1=Rouge 40000/2=Bleu 40001/1=Rouge 40000/3=Vert" << "ref7 Vert";
        // Labels are told apart as the values that name them: letter case
        // aside.
        QTest::newRow("item to the label of another in other letters")
            << false << 11 << L({"pick 1", "label BLEU", "modify"}) << "values"
            << "40000/1=Rouge 40000/2=Bleu 40001/1=Rouge 40000/3=Vert" << "ref4 BLEU";
        QTest::newRow("item to a value a product holds of its own, in other letters")
            << false << 11 << L({"pick 1", "label vert", "modify"}) << "values"
            << "40000/1=Rouge 40000/2=Bleu 40001/1=Rouge 40000/3=Vert" << "ref7 vert";
        // An item does not clash with its own label, so a change of letter case alone is applied
        // and reaches the product's value.
        QTest::newRow("item renamed in letter case only")
            << false << 11 << L({"pick 1", "label ROUGE", "modify"}) << "values"
            << "40000/1=ROUGE 40000/2=Bleu 40001/1=Rouge 40000/3=Vert" << "";
        // Row 2 of node 1 is list 11. Its label is copied into the characteristic bound to it, so
        // Teinte has to follow; the query skips characteristics without a list.
        QTest::newRow("list") << false << 1 << L({"pick 2", "label Teintes", "modify"}) << "lists"
                              << "40000=Teintes" << "";
    }

    void renameReachesProducts()
    {
        QFETCH(bool, categories);
        QFETCH(int, node);
        QFETCH(QStringList, steps);
        QFETCH(QString, read);
        QFETCH(QString, afterwards);
        QFETCH(QString, clash);
        TestEnv env;
        fixture(env);
        Sql({QStringLiteral("INSERT INTO T_PRODUIT (idProduit, sRef, idCategorie, idFamille, sCategorie, sFamille) "
                            "VALUES (1, 'a', 2, 3, 'Vêtements', 'Chemises'), (2, 'b', 2, 4, 'Vêtements', 'Pantalons'), "
                            "(3, 'c', 2, 3, 'Vêtements', 'Chemises')"),
             QStringLiteral("INSERT INTO REF_LISTE VALUES (20, 11, '', 'Rouge'), (21, 11, '', 'Bleu')"),
             QStringLiteral("INSERT INTO REF_EXTENSION VALUES (40000, 1, 'Rouge'), (40000, 2, 'Bleu'), (40001, 1, 'Rouge'), "
                            "(40000, 3, 'Vert')")});
        // The query returns one text per row in a fixed order. The values come by rowid, the order
        // of insertion, which is why 40001/1 stands before 40000/3 in the expected texts.
        const QString sql = read == QLatin1String("products")
            ? QStringLiteral("SELECT idProduit || ':' || sCategorie || ':' || sFamille FROM T_PRODUIT ORDER BY idProduit")
            : read == QLatin1String("values")
            ? QStringLiteral("SELECT idRef_Categorie || '/' || idRef_produit || '=' || sValeur FROM REF_EXTENSION "
                             "ORDER BY rowid")
            : QStringLiteral("SELECT idRef_Categorie || '=' || sListe FROM REF_CATEGORIE_P WHERE sListe IS NOT NULL "
                             "ORDER BY idRef_Categorie");
        // A copy of both trees before any window opens. A clash has to leave each row as it was,
        // not only the renamed one.
        const QStringList arbresAvant = Rows(QStringLiteral("REF_CATEGORIE_P")) + Rows(QStringLiteral("REF_LISTE"));
        bModeCategorie = categories;
        lIdNoeud = node;
        iNiveauNoeud = node == 1 ? 1 : 2;
        sLibelleNoeud = QStringLiteral("x");
        // One window per Apply.
        QList<QStringList> windows{{}};
        for (const QString &step : steps) {
            if (step == QLatin1String("next"))
                windows.append(QStringList());
            else
                windows.last() << step;
        }
        for (const QStringList &script : windows) {
            // A new window per script reads the stored rows again. After the first Apply the
            // second window finds Noir as OLD and Bleu free.
            frmRMParamDetail e;
            e.show();
            QVERIFY(QTest::qWaitForWindowExposed(&e));
            run(env, e, script);
            // Taken after the steps and before the click, so the check after a clash shows that
            // the pending changes survive the refusal.
            const QString rows = grid(e);
            QTest::mouseClick(e.cmdValider, Qt::LeftButton);
            if (!clash.isEmpty()) {
                const QString label = clash.section(QLatin1Char(' '), 1);
                QCOMPARE(env.boxes().count(), 1);
                // The key picks the wording and the label fills it: "ref4 Bleu" is the text ref4
                // with Bleu put in. The check after it makes sure that the label really appears,
                // as a text without a placeholder would equal itself on both sides.
                QCOMPARE(env.boxes().last().text,
                         UserText::key(clash.section(QLatin1Char(' '), 0, 0), QStringList{label}).text());
                QVERIFY2(env.boxes().last().text.contains(label), qPrintable(env.boxes().last().text));
                // The advice to rename in two steps is for a rename onto
                // another item's label only.
                QCOMPARE(env.boxes().last().text.contains(QStringLiteral("deux temps")),
                         clash.startsWith(QLatin1String("ref4")));
                QCOMPARE(env.boxes().last().title, QStringLiteral("Tessarvol"));
                QVERIFY(e.isVisible());
                QCOMPARE(grid(e), rows);
                QCOMPARE(Rows(QStringLiteral("REF_CATEGORIE_P")) + Rows(QStringLiteral("REF_LISTE")), arbresAvant);
            } else {
                // The count covers the whole environment, so after the second window it also says
                // that the first one showed no box.
                QCOMPARE(env.boxes().count(), 0);
                QVERIFY(!e.isVisible());
            }
        }
        QCOMPARE(QueryRows(cnxBase, sql).join(QLatin1Char(' ')), afterwards);
    }

    // An item renamed away from a label and a new item given that label in
    // the same window: the grid shows no item with it, but the renamed item
    // holds it until the Apply, so the box is the one that advises two
    // steps, and nothing is written. Done by the user's hands: a double
    // click on the row, the label typed, the buttons clicked. The two steps
    // then go through.
    void newItemTakesTheLabelOfARenamedOne()
    {
        TestEnv env;
        fixture(env);
        Sql({QStringLiteral("INSERT INTO T_PRODUIT (idProduit, sRef) VALUES (1, 'a')"),
             QStringLiteral("INSERT INTO REF_LISTE VALUES (20, 11, '', 'Rouge'), (21, 11, '', 'Bleu')"),
             QStringLiteral("INSERT INTO REF_EXTENSION VALUES (40000, 1, 'Rouge')")});
        // Takes the list items and the products' values together, since a refused Apply must leave
        // both alone.
        const auto stored = [] {
            return Rows(QStringLiteral("REF_LISTE"))
                + QueryRows(cnxBase, QStringLiteral("SELECT idRef_Categorie, idRef_produit, sValeur FROM REF_EXTENSION "
                                                    "ORDER BY rowid"));
        };
        const QStringList before = stored();
        bModeCategorie = false;
        lIdNoeud = 11;
        iNiveauNoeud = 2;
        sLibelleNoeud = QStringLiteral("Couleurs");
        // The window has to be active for clicks and Tab to move the focus as they do for a user;
        // the state of the Add button depends on it.
        const auto showActive = [](QWidget &w) {
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            w.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&w));
        };
        // Control+A selects the old text so that the typed one replaces it. The final Tab takes
        // the focus out of the box, which is what enables Add after a Modify.
        const auto type = [](QLineEdit *box, const QString &text) {
            QTest::mouseClick(box, Qt::LeftButton);
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(box, text);
            QTest::keyClick(box, Qt::Key_Tab);
        };
        // A double click as the window system delivers it.
        const auto pick = [](ChildRowEditor &e, int row) {
            QWidget *area = e.fpSpread4->viewport();
            // Converts the grid's row, counted from 1, to the model's, counted from 0; model
            // column 1 is the label, column 2 of the grid. The mouse events go to the viewport,
            // where an item view receives them.
            const QPoint at = e.fpSpread4->visualRect(e.fpSpread4->model()->index(row - 1, 1)).center();
            QTest::mousePress(area, Qt::LeftButton, {}, at);
            QTest::mouseRelease(area, Qt::LeftButton, {}, at);
            QTest::mouseDClick(area, Qt::LeftButton, {}, at);
            QTest::mouseRelease(area, Qt::LeftButton, {}, at);
        };
        {
            frmRMParamDetail e;
            showActive(e);
            pick(e, 1);
            QCOMPARE(e.txtLibelle->text(), QStringLiteral("Rouge"));
            type(e.txtLibelle, QStringLiteral("Carmin"));
            QTest::mouseClick(e.cmdModifier6, Qt::LeftButton);
            type(e.txtLibelle, QStringLiteral("Rouge"));
            // A real click does nothing on a disabled button, so the NEW row in the grid also
            // proves that Add had been enabled.
            QTest::mouseClick(e.cmdAjouter6, Qt::LeftButton);
            const QString rows = QStringLiteral("Carmin|MOD|20 Bleu|OLD|21 Rouge|NEW|");
            QCOMPARE(grid(e), rows);
            QCOMPARE(env.boxes().count(), 0);
            QTest::mouseClick(e.cmdValider, Qt::LeftButton);
            QCOMPARE(env.boxes().count(), 1);
            // Item 20 is still stored as Rouge while the grid shows Carmin, so the new Rouge
            // clashes with the stored label and gets ref4, not the text for a label that merely
            // exists.
            QCOMPARE(env.boxes().last().text, UserText::key(QStringLiteral("ref4"), {QStringLiteral("Rouge")}).text());
            QVERIFY2(env.boxes().last().text.contains(QStringLiteral("deux temps")), qPrintable(env.boxes().last().text));
            QVERIFY(e.isVisible());
            QCOMPARE(grid(e), rows);
            QCOMPARE(stored(), before);

            // First step: the new row taken out, the rename applied.
            pick(e, 3);
            QTest::mouseClick(e.cmdSupprimer6, Qt::LeftButton);
            QCOMPARE(grid(e), QStringLiteral("Carmin|MOD|20 Bleu|OLD|21"));
            QTest::mouseClick(e.cmdValider, Qt::LeftButton);
            QCOMPARE(env.boxes().count(), 1);
            QVERIFY(!e.isVisible());
        }
        // The product followed the renamed item, from Rouge to Carmin.
        QCOMPARE(QueryRows(cnxBase, QStringLiteral("SELECT sValeur FROM REF_EXTENSION")), QStringList{QStringLiteral("Carmin")});
        {
            // Second step: the label is free.
            frmRMParamDetail e;
            showActive(e);
            type(e.txtLibelle, QStringLiteral("Rouge"));
            QTest::mouseClick(e.cmdAjouter6, Qt::LeftButton);
            QTest::mouseClick(e.cmdValider, Qt::LeftButton);
            QCOMPARE(env.boxes().count(), 1);
            QVERIFY(!e.isVisible());
        }
        QCOMPARE(QueryRows(cnxBase, QStringLiteral("SELECT sLibelle FROM REF_LISTE WHERE idRef_parent = 11 ORDER BY sLibelle")),
                 QStringList({QStringLiteral("Bleu"), QStringLiteral("Carmin"), QStringLiteral("Rouge")}));
        // The new Rouge is another item. The product keeps Carmin and does not go back to its
        // former label.
        QCOMPARE(QueryRows(cnxBase, QStringLiteral("SELECT sValeur FROM REF_EXTENSION")), QStringList{QStringLiteral("Carmin")});
    }

    // Each opening fills the list choice anew: entries and ids stay paired.
    void listChoiceReopened()
    {
        TestEnv env;
        fixture(env);
        auto premier = open(QStringLiteral("characteristics"));
        auto *f = qobject_cast<frmRefDetail *>(premier.get());
        // Four lists are stored under the root, but the one without a label (12) is left out, so
        // both the entries and the ids have three elements.
        QCOMPARE(f->cbList->count(), 3);
        QCOMPARE(f->cbList->itemText(2), QStringLiteral("Tailles"));
        QCOMPARE(f->listIds(), (QVector<qint64>{10, 11, 13}));
        QCOMPARE(f->cbList->currentIndex(), -1);
        // The first window is destroyed before the data change. The pointer f is invalid from here
        // until it is set again from the second window.
        premier.reset();

        Sql({QStringLiteral("DELETE FROM REF_LISTE WHERE idRef_liste = 10"),
             QStringLiteral("INSERT INTO REF_LISTE VALUES (16, 1, '', 'Matières')")});
        // The delete and the insert just made are logged as well; clearing them leaves only what
        // the editor writes.
        ClearWriteLog();
        auto second = open(QStringLiteral("characteristics"));
        f = qobject_cast<frmRefDetail *>(second.get());
        QStringList entrees;
        for (int i = 0; i < f->cbList->count(); ++i)
            entrees << f->cbList->itemText(i);
        QCOMPARE(entrees, (QStringList{QStringLiteral("Couleurs"), QStringLiteral("Tailles"), QStringLiteral("Matières")}));
        QCOMPARE(f->listIds(), (QVector<qint64>{11, 13, 16}));
        // With list 10 gone, list 11 moves from entry 1 to entry 0, and entry 2 is now Matières
        // (16). If ids from the first opening were still in use, the pick would show the wrong
        // entry and the update would store the wrong id.
        run(env, *f, {QStringLiteral("pick 1"), QStringLiteral("combo 0"), QStringLiteral("pick 2"), QStringLiteral("list 2"),
                      QStringLiteral("modify"), QStringLiteral("apply")});
        QCOMPARE(WriteLog(), (QStringList{QStringLiteral("UPDATE C 40001 code=MA Matière liste=Matières#16")}));
        QCOMPARE(env.boxes().count(), 0);
    }
};

// The macro supplies main() with the application object that widgets need. The moc include after
// it is required because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(TestReferenceEditors)
#include "tst_referenceeditors.moc"
