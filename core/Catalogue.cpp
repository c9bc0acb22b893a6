/*
 * Locates the catalogue file and keeps work on the user's copy instead of the shipped one.
 * PrepareUserCatalogue has to run before WorkingCataloguePath, which redirects a path only once
 * the user's copy exists.
 */
#include "Catalogue.h"

#include "platform/AppError.h"
#include "platform/DbConnection.h"
#include "platform/ProgramFolder.h"
#include "platform/UserDataFolder.h"
#include "platform/WholeFile.h"

#include <QDir>
#include <QFileInfo>

QString CataloguePath(const QString &dossier)
{
    return QDir::cleanPath(dossier + QLatin1Char('/') + CATALOGUE_FILE);
}

bool IsCatalogue(const QString &chemin)
{
    // A failed open throws AppError, which becomes a plain false here.
    try {
        DbConnection cnx;
        cnx.open(chemin);
        return cnx.isOpen();
    } catch (const AppError &) {
        return false;
    }
}

QString ShippedCataloguePath()
{
    return ProgramFolder::file(CATALOGUE_FILE);
}

QString UserCataloguePath()
{
    return UserDataFolder::file(CATALOGUE_FILE);
}

bool PrepareUserCatalogue()
{
    const QString user = UserCataloguePath();
    if (QFileInfo::exists(user))
        return true;
    const QString shipped = ShippedCataloguePath();
    // isFile also turns away a folder of that name, and the data folder is made only when there is
    // something to copy.
    if (!QFileInfo(shipped).isFile() || !UserDataFolder::make())
        return false;
    // Another start may have made it meanwhile.
    return CopyWhole(shipped, user) || QFileInfo::exists(user);
}

QString WorkingCataloguePath(const QString &chemin)
{
    const QFileInfo stored(chemin);
    const QFileInfo shipped(ShippedCataloguePath());
    if (chemin.isEmpty() || !stored.exists() || !shipped.exists() || !QFileInfo::exists(UserCataloguePath()))
        return chemin;
    // Canonical paths resolve links and relative parts, so another spelling of the shipped file
    // still matches. They are empty for missing files, hence the existence checks above.
    if (stored.canonicalFilePath() != shipped.canonicalFilePath())
        return chemin;
    return UserCataloguePath();
}
