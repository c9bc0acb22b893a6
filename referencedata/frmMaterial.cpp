#include "frmMaterial.h"

#include "core/Globales.h"
#include "core/Langue.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmMaterial::frmMaterial(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMaterial"));
    setProperty("Tag", QStringLiteral("GLISTE"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    m_modeCategorie = bModeCategorie;
    QString titre = LireTexte(QStringLiteral("GLISTE"), m_modeCategorie ? QStringLiteral("t2") : QStringLiteral("t1"));
    if (titre.trimmed().isEmpty())
        titre = m_modeCategorie ? QStringLiteral("Groupes") : QStringLiteral("Listes");
    setWindowTitle(titre);

    lbMessage = new QLabel(m_modeCategorie
                               ? QStringLiteral("L'éditeur des groupes et caractéristiques n'est pas encore disponible dans cette version.")
                               : QStringLiteral("L'éditeur des listes de valeurs n'est pas encore disponible dans cette version."),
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
}
