#include "frmCatalogue.h"

#include "core/Globales.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmCatalogue::frmCatalogue(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCatalogue"));
    setProperty("Tag", QStringLiteral("CATALOG"));
    setWindowTitle(QStringLiteral("Catalogue"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    lbMessage = new QLabel(QStringLiteral("Le générateur de boutique en ligne n'est pas encore disponible dans cette version."),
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
    resize(420, 180);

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
