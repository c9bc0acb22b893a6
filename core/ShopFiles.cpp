#include "ShopFiles.h"

#include "platform/ProgramFolder.h"
#include "platform/UserDataFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ShopFiles {

QString outputFolder()
{
    return UserDataFolder::file(QStringLiteral("temp"));
}

QString catalogFolder()
{
    return UserDataFolder::file(QStringLiteral("catalog"));
}

QStringList pageTextNames()
{
    return {QStringLiteral("accueil.txt"), QStringLiteral("modalite.txt"), QStringLiteral("expedition.txt"),
            QStringLiteral("privacy.txt"), QStringLiteral("keyword.txt"), QStringLiteral("des.txt")};
}

QString pageTextFile(const QString &name)
{
    return UserDataFolder::file(name);
}

bool makeFolder()
{
    return UserDataFolder::make();
}

}

namespace {

bool CopyOwnFile(const QString &from, const QString &to)
{
    QFile::remove(to);
    if (!QFile::copy(from, to))
        return false;
    QFile(to).setPermissions(QFile(to).permissions() | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

// Copies the files and folders below a folder; links and special files stay
// behind (a link could lead anywhere).
bool CopyTree(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    bool ok = true;
    const QFileInfoList entries =
        QDir(from).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &fi : entries) {
        const QString target = QDir(to).filePath(fi.fileName());
        if (fi.isSymLink())
            continue;
        if (fi.isDir())
            ok = CopyTree(fi.filePath(), target) && ok;
        else if (fi.isFile())
            ok = CopyOwnFile(fi.filePath(), target) && ok;
    }
    return ok;
}

// Copies under a temporary name, then renames: an interrupted copy never
// passes for the user's own file or folder.
bool BringIn(const QString &name, const QString &target)
{
    const QFileInfo source(ProgramFolder::file(name));
    if (source.isSymLink() || !source.exists() || QFileInfo::exists(target) || QFileInfo(target).isSymLink())
        return true;
    if (!UserDataFolder::make())
        return false;
    const QString part = target + QStringLiteral(".part");
    if (QFileInfo(part).isDir() && !QFileInfo(part).isSymLink())
        QDir(part).removeRecursively();
    else
        QFile::remove(part);
    const bool copied = source.isDir() ? CopyTree(source.filePath(), part)
                                       : source.isFile() && CopyOwnFile(source.filePath(), part);
    if (copied && QDir().rename(part, target))
        return true;
    if (QFileInfo(part).isDir())
        QDir(part).removeRecursively();
    else
        QFile::remove(part);
    return false;
}

}

QStringList PrepareUserShopFiles()
{
    QStringList failed;
    const auto bring = [&failed](const QString &name, const QString &target) {
        if (!BringIn(name, target))
            failed << name;
    };
    bring(QStringLiteral("temp"), ShopFiles::outputFolder());
    bring(QStringLiteral("catalog"), ShopFiles::catalogFolder());
    for (const QString &name : ShopFiles::pageTextNames())
        bring(name, ShopFiles::pageTextFile(name));
    return failed;
}
