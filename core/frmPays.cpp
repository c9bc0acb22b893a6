/*
 * Lets the user choose the program's country, language and currency and saves the three codes as
 * settings. Form_Load has RemplirCB fill each list from its table, which also works out the entry
 * to preselect, and then applies those indexes. The boxes show labels while the codes go to
 * separate string lists, and cmdValider_Click uses the chosen index to get from one to the other.
 * Closing with cmdFermer writes nothing.
 */
#include "frmPays.h"

#include "core/Controls.h"
#include "core/Globales.h"
#include "core/Reglages.h"
#include "core/Traduction.h"
#include "core/frmTrad.h"
#include "platform/AppError.h"
#include "platform/MsgBox.h"
#include "platform/Recordset.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// The entry the user chose, or -1 when the text shown is no entry of the list.
int entreeChoisie(const QComboBox *cb)
{
    // Typing in an editable box can leave the old index in place, so the texts are compared as
    // well: with "France" chosen and "Franc" then typed, the index still points to "France" but
    // the result is -1.
    const int i = cb->currentIndex();
    if (i < 0 || cb->itemText(i) != cb->currentText())
        return -1;
    return i;
}

}

frmPays::frmPays(QWidget *parent)
    : TranslatedDialog(parent, QStringLiteral("frmPays"), QStringLiteral("PAYS"), QStringLiteral("Pays"))
{

    Label1 = Label(this, "Label1", QStringLiteral("Pays"), "1");
    cbPays = DropDownList(this, "cbPays", QRect(), ListTyping::Typed);
    cbPays->setEditText(QStringLiteral("Combo1"));
    Label2 = Label(this, "Label2", QStringLiteral("Langue"), "2");
    cbLangue = DropDownList(this, "cbLangue", QRect(), ListTyping::Typed);
    cbLangue->setEditText(QStringLiteral("Combo2"));
    Label3 = Label(this, "Label3", QStringLiteral("Monnaie"), "3");
    cbMonnaie = DropDownList(this, "cbMonnaie", QRect(), ListTyping::Typed);
    cbMonnaie->setEditText(QStringLiteral("Combo2"));

    cmdValider = Button(this, "cmdValider", QStringLiteral("&Valider"), "4");
    cmdFermer = Button(this, "cmdFermer", QStringLiteral("&Fermer"), "5");

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdValider);
    buttons->addWidget(cmdFermer);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(cbPays);
    layout->addWidget(Label2);
    layout->addWidget(cbLangue);
    layout->addWidget(Label3);
    layout->addWidget(cbMonnaie);
    layout->addStretch();
    layout->addLayout(buttons);
    setFixedSize(280, 225);

    connect(cmdValider, &QPushButton::clicked, this, &frmPays::cmdValider_Click);
    connect(cmdFermer, &QPushButton::clicked, this, &frmPays::cmdFermer_Click);

    Form_Load();
}

void frmPays::Form_Load()
{
    translate();
    // Nothing chosen unless the list holds the current code or the code
    // proposed by default (France, French, euro).
    iIndexMonnaie = -1;
    // Reset before the filling, because RemplirCB writes an index only when it finds a matching
    // code.
    iIndexPays = -1;
    iIndexLangue = -1;
    RemplirCB(cbPays, clPays, QStringLiteral("REF_PAYS_ISO"));
    RemplirCB(cbLangue, clLangue, QStringLiteral("REF_LANGUE_U"));
    RemplirCB(cbMonnaie, clMonnaie, QStringLiteral("REF_DEVISE"));
    // An index beyond the list chooses nothing: the list keeps its text.
    const std::pair<QComboBox *, int> choix[] = {
        {cbPays, iIndexPays}, {cbLangue, iIndexLangue}, {cbMonnaie, iIndexMonnaie}};
    // Selecting an entry replaces the text that RemplirCB put back, so a box with no valid index
    // goes on showing that text.
    for (const auto &[cb, index] : choix) {
        if (cb->count() > 0 && index >= 0 && index < cb->count())
            cb->setCurrentIndex(index);
    }
}

// The table name selects the query, the current and default codes and the index to set. Codes are
// added to cl and labels to cb in row order, and cmdValider_Click relies on that order when it
// looks up a code by the index of the box.
void frmPays::RemplirCB(QComboBox *cb, QStringList &cl, const QString &NomTable)
{
    QString sql;
    QString codeCourant;
    QString codeDefaut;
    int *index = nullptr;
    if (NomTable == QLatin1String("REF_PAYS_ISO")) {
        sql = QStringLiteral("SELECT CODE, PAYS_EN FROM REF_PAYS_ISO ORDER BY PAYS_EN");
        codeCourant = sPaysProgramme;
        codeDefaut = PAYS_DEFAUT;
        index = &iIndexPays;
    } else if (NomTable == QLatin1String("REF_LANGUE_U")) {
        // Column 0 is read as the code and column 1 as the label, so with SELECT * the column
        // order of the table matters. The same goes for REF_DEVISE.
        sql = QStringLiteral("SELECT * FROM REF_LANGUE_U ORDER BY LANGUE");
        codeCourant = sLangueProgramme;
        codeDefaut = LANGUE_DEFAUT;
        index = &iIndexLangue;
    } else if (NomTable == QLatin1String("REF_DEVISE")) {
        sql = QStringLiteral("SELECT * FROM REF_DEVISE ORDER BY rowid");
        codeCourant = sMonnaieProgramme;
        codeDefaut = MONNAIE_DEFAUT;
        index = &iIndexMonnaie;
    } else {
        // An unknown table name leaves the box, the code list and the indexes untouched.
        return;
    }
    try {
        // Opened before anything is cleared: if the query fails here with an AppError, the box and
        // the code list keep their content.
        Recordset rs(cnxBase, sql);
        // Clearing the box also empties its edit text, so the text is saved now and put back after
        // the filling.
        const QString texte = cb->currentText();
        cb->clear();
        cl.clear();
        int courant = -1;
        int defaut = -1;
        // A match is noted as count - 1, the entry just added: a code found while the third label
        // goes in gives index 2.
        for (; !rs.eof(); rs.moveNext()) {
            if (!rs.isNull(0))
                cl << rs.text(0);
            if (!rs.isNull(1))
                cb->addItem(rs.text(1));
            // Codes compare exactly; with several matching rows the last wins.
            if (!rs.isNull(0) && rs.text(0) == codeCourant)
                courant = cb->count() - 1;
            if (!rs.isNull(0) && rs.text(0) == codeDefaut)
                defaut = cb->count() - 1;
        }
        // The current code has priority over the default one, wherever they stand in the list. If
        // neither is found, the index stays -1.
        if (courant >= 0)
            *index = courant;
        else if (defaut >= 0)
            *index = defaut;
        // Filling chooses nothing by itself.
        cb->setCurrentIndex(-1);
        // Comes after the index is set to -1, which would otherwise clear the text again.
        cb->setEditText(texte);
        if (rs.recordCount() > 0)
            cb->setEnabled(true);
    } catch (const AppError &e) {
        // The error ends here in a box, so Form_Load goes on with the next list. A failure during
        // the loop leaves the index unset.
        MsgBox(e.boxText(), MsgStyle::OKOnly, QStringLiteral("RemplirCb"));
    }
}

void frmPays::cmdValider_Click()
{
    // A list without a chosen entry (empty table, typed text) keeps its code.
    const int p = entreeChoisie(cbPays);
    const int l = entreeChoisie(cbLangue);
    const int m = entreeChoisie(cbMonnaie);
    // An index of -1 or one past the end of the code list leaves the current code unchanged; the
    // two lines below do the same for language and currency.
    if (p >= 0 && p < clPays.size())
        sPaysProgramme = clPays.at(p);
    if (l >= 0 && l < clLangue.size())
        sLangueProgramme = clLangue.at(l);
    if (m >= 0 && m < clMonnaie.size())
        sMonnaieProgramme = clMonnaie.at(m);
    // The three settings are written on every Apply, including codes that did not change.
    EcrireReglage(Settings::Pays, sPaysProgramme);
    EcrireReglage(Settings::Langue, sLangueProgramme);
    EcrireReglage(Settings::Monnaie, sMonnaieProgramme);
    accept();
}

void frmPays::cmdFermer_Click()
{
    reject();
}

