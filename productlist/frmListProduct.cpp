#include "frmListProduct.h"

#include "core/Globales.h"

#include <QCloseEvent>
#include <QMdiSubWindow>

frmListProduct::frmListProduct(QWidget *parent)
    : PlaceholderDialog(QStringLiteral("frmListProduct"), QStringLiteral("Produits"),
                        QStringLiteral("La liste des produits n'est pas encore disponible dans cette version."),
                        parent)
{
}

frmListProduct::~frmListProduct()
{
    // However the list goes, the bar must be able to open it again.
    bListeProduitOuverte = false;
}

void frmListProduct::Form_QueryUnload()
{
    bListeProduitOuverte = false;
}

void frmListProduct::closeEvent(QCloseEvent *event)
{
    Form_QueryUnload();
    QDialog::closeEvent(event);
}

void frmListProduct::done(int result)
{
    Form_QueryUnload();
    QDialog::done(result);
    // Inside the frame the sub-window around this one must go too.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
}
