#include "frmMaterial.h"

#include "core/Globales.h"
#include "core/Langue.h"


namespace {
QString titre(bool modeCategorie)
{
    const QString t = LireTexte(QStringLiteral("GLISTE"), modeCategorie ? QStringLiteral("t2") : QStringLiteral("t1"));
    if (!t.trimmed().isEmpty())
        return t;
    return modeCategorie ? QStringLiteral("Groupes") : QStringLiteral("Listes");
}
}

frmMaterial::frmMaterial(QWidget *parent)
    : PlaceholderDialog(QStringLiteral("frmMaterial"), titre(bModeCategorie),
                        bModeCategorie
                            ? QStringLiteral("L'éditeur des groupes et caractéristiques n'est pas encore disponible dans cette version.")
                            : QStringLiteral("L'éditeur des listes de valeurs n'est pas encore disponible dans cette version."),
                        parent),
      m_modeCategorie(bModeCategorie)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setProperty("Tag", QStringLiteral("GLISTE"));
}
