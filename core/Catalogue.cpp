#include "Catalogue.h"

#include "platform/AppError.h"
#include "platform/DbConnection.h"

#include <QDir>

QString CataloguePath(const QString &dossier)
{
    return QDir::cleanPath(dossier + QLatin1Char('/') + CATALOGUE_FILE);
}

bool IsCatalogue(const QString &chemin)
{
    try {
        DbConnection cnx;
        cnx.open(chemin);
        return cnx.isOpen();
    } catch (const AppError &) {
        return false;
    }
}
