#include "frmCatalogue.h"

#include "core/Globales.h"


frmCatalogue::frmCatalogue(QWidget *parent)
    : PlaceholderDialog(QStringLiteral("frmCatalogue"), QStringLiteral("Catalogue"),
                        QStringLiteral("Le générateur de boutique en ligne n'est pas encore disponible dans cette version."),
                        parent)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setProperty("Tag", QStringLiteral("CATALOG"));
    bCatalogueOuvert = true;
}

frmCatalogue::~frmCatalogue()
{
    bCatalogueOuvert = false;
}

void frmCatalogue::done(int result)
{
    bCatalogueOuvert = false;
    QDialog::done(result);
}
