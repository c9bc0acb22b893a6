/*
 * Sets up the shared child-row editor for value lists or categories, with bModeCategorie choosing
 * both the edited table and the caption text.
 */
#include "frmRMParamDetail.h"

#include "core/Globales.h"
#include "core/Langue.h"

namespace {
const ChildRowEditor::Caption CAPTIONS[7] = {
    {"Code", "1"}, {"Label", "2"}, {"&Add", "3"}, {"&Modify", "4"}, {"&Delete", "5"}, {"&Apply", "6"}, {"&Close", "7"},
};
}

frmRMParamDetail::frmRMParamDetail(QWidget *parent)
    : ChildRowEditor(parent, QStringLiteral("frmRMParamDetail"), QStringLiteral("GDETAIL"), QStringLiteral("Liste"),
                     bModeCategorie ? ReferenceEditTable::Categories : ReferenceEditTable::ValueLists,
                     Columns{5, 4}, CAPTIONS)
{
    // Called here because virtual calls made from the base constructor would not reach this
    // class's overrides.
    Form_Load();
}

QString frmRMParamDetail::caption() const
{
    return LireTexte(QStringLiteral("GDETAIL"), bModeCategorie ? QStringLiteral("t2") : QStringLiteral("t1"))
        + QLatin1Char('/') + sLibelleNoeud;
}
