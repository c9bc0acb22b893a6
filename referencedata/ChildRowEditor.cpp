/*
 * Runs an editing grid whose rows carry their own state. Loading fills it from the children of
 * lIdNoeud, a double click copies a row into the input boxes and records it in iLigneCourante, and
 * Add or Modify writes the boxes back with a new state. Delete of a stored row goes to the
 * database at once, while added and changed rows wait in the grid until Apply collects them all
 * for ApplyReferenceEdits. Derived windows join in through virtual hooks for their extra cells.
 * Database work runs inside RunReported, whose result decides whether a step goes on.
 */
#include "ChildRowEditor.h"

#include "core/Controls.h"
#include "core/Globales.h"
#include "core/Langue.h"
#include "core/clsString.h"
#include "platform/ErrorBox.h"
#include "platform/MsgBox.h"
#include "platform/SpreadGrid.h"
#include "platform/TypingLimit.h"
#include "platform/UserText.h"
#include "referencedata/ReferenceTree.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

const QString ChildRowEditor::MessageLibelleVide = QStringLiteral("Remplir la zone Libellé ");
const QString ChildRowEditor::QuestionSuppression =
    QStringLiteral("Etes vous sûr de vouloir supprimer la ligne sélectionnée?");
const QString ChildRowEditor::TitreMessages = QStringLiteral("Tessarvol");

namespace {

constexpr int COL_CODE = 1;
constexpr int COL_LIBELLE = 2;
constexpr int NOMBRE_COLONNES = 6;
// Rows the grid is built with; AfficherFParam drops the count to 0 and then sets it to the number
// of rows read.
constexpr int LIGNES_DESSIN = 10;

const QColor BLEU(0, 0, 255);
const QColor BLANC(255, 255, 255);

// A missing value becomes an empty cell.
QString texte(const std::optional<QString> &valeur)
{
    return valeur.value_or(QString());
}

// A missing number gives an empty text, not "0". This matters for the id column, where a blank
// cell is read later as "row not stored yet".
QString nombre(const std::optional<qint64> &valeur)
{
    return valeur ? QString::number(*valeur) : QString();
}

}

// Builds the controls and connections but loads nothing: the load calls virtual methods, which
// would not reach the derived class from here.
ChildRowEditor::ChildRowEditor(QWidget *parent, const QString &name, const QString &tag, const QString &caption,
                               ReferenceEditTable table, Columns columns, const Caption (&captions)[7])
    : TranslatedDialog(parent, name, tag, caption), m_table(table), m_colonnes(columns)
{
    fpSpread4 = new SpreadGrid(this);
    fpSpread4->setObjectName(QStringLiteral("fpSpread4"));
    fpSpread4->SetMaxCols(NOMBRE_COLONNES);
    fpSpread4->SetMaxRows(LIGNES_DESSIN);
    fpSpread4->SetColWidth(COL_LIBELLE, 30);

    SkinLabel1 = Label(this, "SkinLabel1", QString::fromUtf8(captions[0].text), captions[0].tag);
    txtCode = Field(this, "txtCode");
    // Digits and capital letters, at most 4, when typed; a stored code is
    // taken as it is.
    txtCode->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Z]{0,4}")), txtCode));
    SkinLabel9 = Label(this, "SkinLabel9", QString::fromUtf8(captions[1].text), captions[1].tag);
    txtLibelle = Field(this, "txtLibelle");
    // 100 characters when typed; a stored label is shown whole.
    SetTypingLimit(txtLibelle, 100);
    // The code box is hidden but still in use: a double click fills it, and Add and Modify write
    // it to the grid.
    SkinLabel1->hide();
    txtCode->hide();

    QPushButton **boutons[] = {&cmdAjouter6, &cmdModifier6, &cmdSupprimer6, &cmdValider, &cmdFermer};
    const char *noms[] = {"cmdAjouter6", "cmdModifier6", "cmdSupprimer6", "cmdValider", "cmdFermer"};
    auto *ligneBoutons = new QHBoxLayout;
    // The first two captions belong to the labels, so button i takes caption i + 2: cmdAjouter6
    // takes captions[2] and cmdFermer captions[6].
    for (int i = 0; i < 5; ++i) {
        *boutons[i] = Button(this, noms[i], QString::fromUtf8(captions[i + 2].text), captions[i + 2].tag);
        ligneBoutons->addWidget(*boutons[i]);
    }
    cmdModifier6->setEnabled(false);
    cmdSupprimer6->setEnabled(false);

    m_champs = new QGridLayout;
    m_champs->addWidget(SkinLabel1, 0, 0);
    m_champs->addWidget(txtCode, 0, 1);
    m_champs->addWidget(SkinLabel9, 1, 0);
    m_champs->addWidget(txtLibelle, 1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fpSpread4, 1);
    layout->addLayout(m_champs);
    layout->addLayout(ligneBoutons);
    resize(620, 420);

    connect(fpSpread4, &SpreadGrid::CellDblClick, this, &ChildRowEditor::fpSpread4_DblClick);
    connect(cmdAjouter6, &QPushButton::clicked, this, &ChildRowEditor::cmdAjouter6_Click);
    connect(cmdModifier6, &QPushButton::clicked, this, &ChildRowEditor::cmdModifier6_Click);
    connect(cmdSupprimer6, &QPushButton::clicked, this, &ChildRowEditor::cmdSupprimer6_Click);
    connect(cmdValider, &QPushButton::clicked, this, &ChildRowEditor::cmdValider_Click);
    connect(cmdFermer, &QPushButton::clicked, this, &ChildRowEditor::cmdFermer_Click);
    // Both boxes report their loss of focus through eventFilter.
    txtLibelle->installEventFilter(this);
    txtCode->installEventFilter(this);
}

// Must run once the derived object exists, since caption, beforeLoad and showRow are virtual. It
// ends in the state for adding: boxes empty, Add and Apply enabled, Modify and Delete disabled
// until a row is picked.
void ChildRowEditor::Form_Load()
{
    fpSpread4->SetOperationMode(SpreadGrid::OperationSingleSelect);
    fpSpread4->SetColHidden(COL_CODE, true);
    translate();
    // Comes before AfficherFParam, so that what the derived window prepares here is ready when
    // showRow runs for each row.
    beforeLoad();
    setWindowTitle(caption());
    AfficherFParam();
    txtCode->clear();
    txtLibelle->clear();
    cmdAjouter6->setEnabled(true);
    cmdValider->setEnabled(true);
    cmdModifier6->setEnabled(false);
    cmdSupprimer6->setEnabled(false);
}

void ChildRowEditor::retranslate()
{
    translate();
    setWindowTitle(caption());
}

void ChildRowEditor::AfficherFParam()
{
    // Column -1 with row -1 addresses the whole grid, so the next SetText blanks every cell.
    fpSpread4->SetCol(-1);
    fpSpread4->SetRow(-1);
    fpSpread4->SetText(QString());
    // With the count at 0 before the read, a failed read or a node without children leaves an
    // empty grid rather than the former rows.
    fpSpread4->SetMaxRows(0);
    ReferenceRows lignes;
    const bool lu = RunReported(QStringLiteral("AfficherFParam"), [&] {
        lignes = ReadReferenceEditRows(cnxBase, m_table, lIdNoeud);
        // Too many rows count as a failed load: the throw makes lu false and no row is shown,
        // instead of a cut list.
        if (lignes.size() > REFERENCE_MAX_ROWS)
            throw AppError(ErrorNumbers::Overflow);
    });
    if (!lu || lignes.isEmpty())
        return;
    fpSpread4->SetMaxRows(lignes.size());
    for (int i = 0; i < lignes.size(); ++i) {
        const ReferenceRow &l = lignes.at(i);
        // Grid rows count from 1 and the list from 0: lignes.at(0) goes to row 1.
        const int r = i + 1;
        fpSpread4->SetText(m_colonnes.id, r, nombre(l.id));
        fpSpread4->SetText(COL_CODE, r, texte(l.sCode));
        fpSpread4->SetText(COL_LIBELLE, r, texte(l.sLibelle));
        showRow(r, l);
        fpSpread4->SetText(m_colonnes.state, r, STATE_OLD);
        // Column -1 with one row addresses that whole row, for the colours below.
        fpSpread4->SetCol(-1);
        fpSpread4->SetRow(r);
        fpSpread4->SetForeColor(BLEU);
        fpSpread4->SetBackColor(BLANC);
    }
}

void ChildRowEditor::fpSpread4_DblClick(int col, int row)
{
    Q_UNUSED(col);
    // Ignores an empty grid and a row number outside 1 to MaxRows.
    if (fpSpread4->DataRowCnt() == 0 || row < 1 || row > fpSpread4->MaxRows())
        return;
    iLigneCourante = row;
    // selectRow counts from 0, unlike the cell calls: grid row 1 is selected as 0.
    fpSpread4->selectRow(row - 1);
    // The stored code goes into its box so that Modify writes it back unchanged when the user
    // edits the label alone.
    txtCode->setText(TrimSpaces(fpSpread4->GetText(COL_CODE, row)));
    txtLibelle->setText(TrimSpaces(fpSpread4->GetText(COL_LIBELLE, row)));
    cmdAjouter6->setEnabled(false);
    cmdModifier6->setEnabled(true);
    cmdSupprimer6->setEnabled(true);
    rowPicked(row);
}

// Returns true when the caller must stop. A label of spaces counts as blank; the box is shown and
// the focus goes back to the label.
bool ChildRowEditor::refuseBlankLabel()
{
    if (!TrimSpaces(txtLibelle->text()).isEmpty())
        return false;
    MsgBox(MessageLibelleVide, MsgStyle::OKOnly | MsgStyle::Exclamation | MsgStyle::SystemModal, TitreMessages);
    txtLibelle->setFocus();
    return true;
}

void ChildRowEditor::afterEdit()
{
    txtCode->clear();
    txtLibelle->clear();
    cmdModifier6->setEnabled(false);
    cmdSupprimer6->setEnabled(false);
    txtLibelle->setFocus();
    cmdValider->setEnabled(true);
    bValider = true;
    choiceCleared();
}

void ChildRowEditor::cmdAjouter6_Click()
{
    if (refuseBlankLabel())
        return;
    // The new row follows the filled ones: with 3 rows, r is 4. The same limit as for loading
    // applies, and it is checked before the grid grows.
    const int r = fpSpread4->DataRowCnt() + 1;
    if (r > REFERENCE_MAX_ROWS) {
        ShowError(QStringLiteral("cmdAjouter6"), AppError(ErrorNumbers::Overflow));
        return;
    }
    fpSpread4->SetMaxRows(r);
    fpSpread4->SetText(COL_CODE, r, TrimSpaces(txtCode->text()));
    fpSpread4->SetText(COL_LIBELLE, r, TrimSpaces(txtLibelle->text()));
    // The id cell stays blank, which is how Modify and Delete recognise a row not stored yet.
    fpSpread4->SetText(m_colonnes.state, r, STATE_NEW);
    rowWritten(r);
    afterEdit();
}

void ChildRowEditor::cmdModifier6_Click()
{
    if (refuseBlankLabel())
        return;
    const int r = iLigneCourante;
    // With no row picked (iLigneCourante is 0) nothing is written, but the boxes are still cleared
    // below.
    if (r >= 1 && r <= fpSpread4->MaxRows()) {
        fpSpread4->SetText(COL_CODE, r, TrimSpaces(txtCode->text()));
        fpSpread4->SetText(COL_LIBELLE, r, TrimSpaces(txtLibelle->text()));
        // A row with an id becomes STATE_MOD. One without stays STATE_NEW however often it is
        // changed, because there is no stored row to update.
        const bool stocke = !TrimSpaces(fpSpread4->GetText(m_colonnes.id, r)).isEmpty();
        fpSpread4->SetText(m_colonnes.state, r, stocke ? STATE_MOD : STATE_NEW);
        rowWritten(r);
    }
    iLigneCourante = 0;
    afterEdit();
}

void ChildRowEditor::cmdSupprimer6_Click()
{
    // Reset first, so that true left by an earlier delete cannot remove a row whose own delete
    // fails.
    bSupprimeEnBase = false;
    const int r = iLigneCourante;
    if (r >= 1 && r <= fpSpread4->MaxRows()) {
        const QString id = TrimSpaces(fpSpread4->GetText(m_colonnes.id, r));
        if (id.isEmpty()) {
            // Not stored yet: nothing to ask, nothing to write.
            removeGridRow(r);
        } else {
            qint32 aSupprimer = 0;
            const bool idLu = RunReported(QStringLiteral("SupprimerFParam"), [&] { aSupprimer = ReferenceId(id); });
            if (idLu) {
                lIdASupprimer = aSupprimer;
                // A row that products or other rows still use stays, as after No.
                ReferenceUse utilisation;
                // Use is checked before the question, so the user is not asked about a row that
                // cannot go. Leaving here keeps the pick and the boxes as they are.
                if (!RunReported(QStringLiteral("SupprimerFParam"),
                                 [&] { utilisation = ReadReferenceEditRowUse(cnxBase, m_table, aSupprimer); }))
                    return;
                if (utilisation.inUse()) {
                    tellInUse(utilisation);
                    return;
                }
                if (MsgBox(QuestionSuppression, MsgStyle::YesNo, TitreMessages) != MsgAnswer::Yes)
                    return;
                const QString etat = fpSpread4->GetText(m_colonnes.state, r);
                // A changed row is deleted like an unchanged one: its change
                // goes with it.
                if (etat == STATE_OLD || etat == STATE_MOD)
                    SupprimerFParam();
                // A failed delete leaves the row where it is.
                if (bSupprimeEnBase)
                    removeGridRow(r);
            }
        }
    }
    txtCode->clear();
    txtLibelle->clear();
    cmdModifier6->setEnabled(false);
    cmdSupprimer6->setEnabled(false);
    cmdValider->setEnabled(true);
    iLigneCourante = 0;
    choiceCleared();
}

// Deletes lIdASupprimer and sets bSupprimeEnBase when the row went. The delete reports use again,
// since the row may have come into use while the question was open; the flag then stays false and
// the grid row remains.
void ChildRowEditor::SupprimerFParam()
{
    ReferenceUse utilisation;
    RunReported(QStringLiteral("SupprimerFParam"), [this, &utilisation] {
        utilisation = DeleteReferenceEditRow(cnxBase, m_table, lIdASupprimer);
        if (utilisation.inUse())
            return;
        bSupprimeEnBase = true;
        cmdValider->setEnabled(true);
    });
    if (utilisation.inUse())
        tellInUse(utilisation);
}

// Adds a line for each count above zero: 3 products, 0 children and 1 characteristic give texts
// 161, 162 and 164.
void ChildRowEditor::tellInUse(const ReferenceUse &utilisation)
{
    const QString section = QStringLiteral("MESSAGES");
    QStringList lignes = {ProgramText(section, QStringLiteral("161"))};
    if (utilisation.products > 0)
        lignes << ProgramText(section, QStringLiteral("162")).arg(utilisation.products);
    if (utilisation.children > 0)
        lignes << ProgramText(section, QStringLiteral("163")).arg(utilisation.children);
    if (utilisation.characteristics > 0)
        lignes << ProgramText(section, QStringLiteral("164")).arg(utilisation.characteristics);
    MsgBox(lignes.join(QLatin1Char('\n')), MsgStyle::OKOnly | MsgStyle::Exclamation, TitreMessages);
}

void ChildRowEditor::removeGridRow(int row)
{
    fpSpread4->SetCol(-1);
    fpSpread4->SetRow(row);
    fpSpread4->SetAction(SpreadGrid::ActionDeleteRow);
    // Cuts the count back to the filled rows, so no blank row is left at the end.
    fpSpread4->SetMaxRows(fpSpread4->DataRowCnt());
}

void ChildRowEditor::cmdValider_Click()
{
    QVector<ReferenceEditRow> lignes;
    // Rows of all states are handed over, unchanged ones too, each with its state and id as cell
    // text.
    const int n = fpSpread4->DataRowCnt();
    for (int r = 1; r <= n; ++r) {
        ReferenceEditRow l;
        l.code = fpSpread4->GetText(COL_CODE, r);
        l.label = fpSpread4->GetText(COL_LIBELLE, r);
        l.id = fpSpread4->GetText(m_colonnes.id, r);
        l.state = fpSpread4->GetText(m_colonnes.state, r);
        readRow(r, l);
        lignes << l;
    }
    // All rows or none: after a failure the window stays open with its rows,
    // so that nothing typed is lost.
    ReferenceApplyResult resultat;
    const bool ecrit = RunReported(QStringLiteral("AjouterFParam"), [&] {
        resultat = ApplyReferenceEdits(cnxBase, m_table, lIdNoeud, iNiveauNoeud, lignes);
    });
    bValider = true;
    if (!ecrit)
        return;
    // A clash is a normal result, not an error, so it is tested apart from ecrit; the window stays
    // open for the label to be corrected.
    if (resultat.clash) {
        // Nothing written: the box names the label and why it is refused.
        QString cle = QStringLiteral("ref4");   // a label another item holds until the Apply: two steps
        switch (resultat.clash->kind) {
        case ItemLabelClash::TakenByItem: break;
        case ItemLabelClash::ItemExists: cle = QStringLiteral("ref5"); break;
        case ItemLabelClash::TwoItems: cle = QStringLiteral("ref6"); break;
        case ItemLabelClash::ProductsValue: cle = QStringLiteral("ref7"); break;
        }
        MsgBox(UserText::key(cle, QStringList{resultat.clash->label}).text(),
               MsgStyle::OKOnly | MsgStyle::Exclamation, TitreMessages);
        return;
    }
    cmdValider->setEnabled(false);
    accept();
}

void ChildRowEditor::cmdFermer_Click()
{
    reject();
}

// Enables Add again after a double click disabled it, provided the box holds more than spaces.
void ChildRowEditor::txtLibelle_LostFocus()
{
    if (!TrimSpaces(txtLibelle->text()).isEmpty())
        cmdAjouter6->setEnabled(true);
}

void ChildRowEditor::txtCode_LostFocus()
{
    if (!TrimSpaces(txtCode->text()).isEmpty())
        cmdAjouter6->setEnabled(true);
}

bool ChildRowEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut) {
        if (watched == txtLibelle)
            txtLibelle_LostFocus();
        else if (watched == txtCode)
            txtCode_LostFocus();
    }
    // The event is passed on, so the boxes still do their own focus handling.
    return TranslatedDialog::eventFilter(watched, event);
}
