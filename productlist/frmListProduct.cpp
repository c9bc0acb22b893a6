#include "frmListProduct.h"

#include "core/Globales.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

frmListProduct::frmListProduct(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmListProduct"));
    setWindowTitle(QStringLiteral("Produits"));

    lbMessage = new QLabel(QStringLiteral("La liste des produits n'est pas encore disponible dans cette version."),
                           this);
    lbMessage->setObjectName(QStringLiteral("lbMessage"));
    lbMessage->setWordWrap(true);
    cmdFermer = new QPushButton(QStringLiteral("&Fermer"), this);
    cmdFermer->setObjectName(QStringLiteral("cmdFermer"));
    cmdFermer->setAutoDefault(false);
    connect(cmdFermer, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbMessage);
    layout->addStretch();
    layout->addWidget(cmdFermer, 0, Qt::AlignRight);
    resize(420, 200);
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
