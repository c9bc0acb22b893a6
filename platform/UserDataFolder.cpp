/*
 * Works out the data folder afresh on each call, so an override applies from the next call of
 * path, file or make.
 */
#include "UserDataFolder.h"

#include <QDir>
#include <QStandardPaths>

namespace {
QString &overrideFolder()
{
    static QString folder;
    return folder;
}
}

namespace UserDataFolder {

QString path()
{
    if (!overrideFolder().isEmpty())
        return overrideFolder();
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString file(const QString &name)
{
    return QDir(path()).filePath(name);
}

bool make()
{
    const QString folder = path();
    // mkpath also succeeds when the folder already exists.
    return !folder.isEmpty() && QDir().mkpath(folder);
}

void setOverride(const QString &folder)
{
    overrideFolder() = folder;
}

}
