/*
 * Resolves paths against the override folder, or the executable's folder while the override is
 * empty.
 */
#include "ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString &overrideFolder()
{
    static QString folder;
    return folder;
}
}

namespace ProgramFolder {

QString path()
{
    if (!overrideFolder().isEmpty())
        return overrideFolder();
    return QCoreApplication::applicationDirPath();
}

QString file(const QString &name)
{
    // An absolute name comes back unchanged.
    return QDir(path()).filePath(name);
}

void setOverride(const QString &folder)
{
    overrideFolder() = folder;
}

}
