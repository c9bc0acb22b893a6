#include "ShopFiles.h"

#include "platform/ProgramFolder.h"
#include "platform/UserDataFolder.h"
#include "platform/WholeFile.h"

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

QString runListFile()
{
    return UserDataFolder::file(QStringLiteral("temp-files.txt"));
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

// Copies a file or folder the data folder lacks from beside the program;
// a name that is a link beside the program, or already there (even as a
// link), is left alone.
bool BringIn(const QString &name, const QString &target)
{
    const QFileInfo source(ProgramFolder::file(name));
    if (source.isSymLink() || !source.exists() || QFileInfo::exists(target) || QFileInfo(target).isSymLink())
        return true;
    return UserDataFolder::make() && CopyWhole(source.filePath(), target);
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
