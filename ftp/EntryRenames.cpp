/*
 * Gives an entry a new name within its folder, over FTP or on the disk. Both functions take the
 * same steps: refuse a bad name, normalise a copy of the folder so that names can be appended
 * directly, accept an unchanged name, check that the target is free, then rename.
 */
#include "EntryRenames.h"

#include "ftp/FtpPaths.h"
#include "platform/FtpClient.h"

#include <QDir>

UserText RenameOnServer(FtpClient &client, const QString &folder, const QString &from, const QString &to)
{
    if (!IsSafeFtpName(to))
        return UserText::key(QStringLiteral("ftp35"), {to});
    QString base = folder;
    NormalizePath(base, true);
    if (to == from)
        return UserText();
    try {
        const FtpProbe there = client.probe(base, to, from);
        if (there.presence == FtpProbe::Present)
            return UserText::key(QStringLiteral("ftp36"), {base + to});
        // Any answer but a definite Absent stops here, before the rename is sent.
        if (there.presence != FtpProbe::Absent)
            return UserText::key(QStringLiteral("ftp37"), {base + to});
        client.rename(base + from, base + to);
    } catch (const AppError &e) {
        return e.descriptionText();
    }
    return UserText();
}

UserText RenameOnDisk(const QString &folder, const QString &from, const QString &to)
{
    if (!BadLocalName(to).isEmpty())
        return UserText::key(QStringLiteral("ftp35"), {to});
    QString base = folder;
    NormalizePath(base);
    // Must come before the existence check, which would find the entry itself and refuse.
    if (to == from)
        return UserText();
    const QString target = base + to;
    if (LocalPathExists(target))
        return UserText::key(QStringLiteral("ftp36"), {target});
    if (!QDir().rename(base + from, target))
        return UserText::key(QStringLiteral("ftp40"), {base + from, target});
    return UserText();
}
