/*
 * Adds a value-list choice to the shared child-row editor. The combo box and clListe are filled
 * together, so a position in one names the same list in the other. The overridden hooks carry a
 * binding from the stored row into two grid columns, from there to the combo when a row is picked,
 * and from the combo back to the grid when a row is written.
 */
#include "frmRefDetail.h"

#include "core/Controls.h"
#include "core/Globales.h"
#include "core/Langue.h"
#include "core/clsString.h"
#include "platform/ErrorBox.h"
#include "platform/SpreadGrid.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

namespace {
const ChildRowEditor::Caption CAPTIONS[7] = {
    {"Code", "1"},         {"Libellé", "2"},   {"&Ajouter", "4"}, {"&Modifier", "5"},
    {"&Supprimer", "6"},   {"&Valider", "7"},  {"&Fermer", "8"},
};
constexpr int COL_LISTE = 3;
constexpr int COL_ID_LISTE = 6;
}

frmRefDetail::frmRefDetail(QWidget *parent)
    : ChildRowEditor(parent, QStringLiteral("frmRefDetail"), QStringLiteral("GOPTION"), QStringLiteral("Product"),
                     ReferenceEditTable::Characteristics, Columns{4, 5}, CAPTIONS)
{
    lbV = Label(this, "lbV", QStringLiteral("Liste"), "3");
    cbList = DropDownList(this, "cbList");
    m_champs->addWidget(lbV, 2, 0);
    m_champs->addWidget(cbList, 2, 1);
    // Comes after the widgets are built, since the overrides use cbList.
    Form_Load();
}

QString frmRefDetail::caption() const
{
    // The translated caption (key "0"), then the subgroup.
    return LireTexte(QStringLiteral("GOPTION"), QStringLiteral("0")) + QLatin1Char('/') + sLibelleNoeud;
}

void frmRefDetail::beforeLoad()
{
    RemplirCB();
}

void frmRefDetail::RemplirCB()
{
    cbList->clear();
    clListe.clear();
    RunReported(QStringLiteral("RemplirCB"), [this] {
        for (const ReferenceRow &l : ReadValueLists(cnxBase)) {
            // A list without id or label can be neither shown nor bound.
            if (!l.id || !l.sLibelle)
                continue;
            cbList->addItem(*l.sLibelle);
            clListe << *l.id;
        }
    });
    // A QComboBox selects the first item added to an empty list; -1 undoes that, so no list looks
    // chosen.
    cbList->setCurrentIndex(-1);
}

void frmRefDetail::showRow(int row, const ReferenceRow &stored)
{
    fpSpread4->SetText(COL_LISTE, row, stored.sListe.value_or(QString()));
    fpSpread4->SetText(COL_ID_LISTE, row, stored.idListe ? QString::number(*stored.idListe) : QString());
}

void frmRefDetail::rowPicked(int row)
{
    // The row's own list, by id: lists may share a label. None when the
    // list is gone or the row has none.
    bool ok = false;
    const qint64 id = TrimSpaces(fpSpread4->GetText(COL_ID_LISTE, row)).toLongLong(&ok);
    // With clListe {7, 12}, a cell "12" selects entry 1; an empty cell fails the conversion and
    // selects nothing.
    cbList->setCurrentIndex(ok ? int(clListe.indexOf(id)) : -1);
}

void frmRefDetail::rowWritten(int row)
{
    const int i = cbList->currentIndex();
    // Without a choice both cells stay as they are, so the row keeps the list it had.
    if (i < 0 || i >= clListe.size())
        return;
    fpSpread4->SetText(COL_LISTE, row, cbList->itemText(i));
    fpSpread4->SetText(COL_ID_LISTE, row, QString::number(clListe.at(i)));
}

void frmRefDetail::choiceCleared()
{
    cbList->setCurrentIndex(-1);
}

void frmRefDetail::readRow(int row, ReferenceEditRow &cells) const
{
    cells.listLabel = fpSpread4->GetText(COL_LISTE, row);
    cells.listId = fpSpread4->GetText(COL_ID_LISTE, row);
}
