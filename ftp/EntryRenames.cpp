#include "EntryRenames.h"

#include "ftp/FtpPaths.h"
#include "ftp/FtpTexts.h"
#include "platform/FtpClient.h"

#include <QDir>
#include <QFileInfo>

bool BadRemoteName(const QString &name)
{
    return !BadLocalName(name).isEmpty() || name.contains(QLatin1Char('\\'));
}

QString RenameOnServer(FtpClient &client, const QString &folder, const QString &from, const QString &to)
{
    if (BadRemoteName(to))
        return FtpText(QStringLiteral("BadName")).arg(to);
    QString base = folder;
    NormalizePath(base, true);
    if (to == from)
        return QString();
    try {
        const FtpProbe there = client.probe(base, to, from);
        if (there.presence == FtpProbe::Present)
            return FtpText(QStringLiteral("Exists")).arg(base + to);
        if (there.presence != FtpProbe::Absent)
            return FtpText(QStringLiteral("Unchecked")).arg(base + to);
        client.rename(base + from, base + to);
    } catch (const AppError &e) {
        return e.description();
    }
    return QString();
}

QString RenameOnDisk(const QString &folder, const QString &from, const QString &to)
{
    if (!BadLocalName(to).isEmpty())
        return FtpText(QStringLiteral("BadName")).arg(to);
    QString base = folder;
    NormalizePath(base);
    if (to == from)
        return QString();
    const QString target = base + to;
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
        return FtpText(QStringLiteral("Exists")).arg(target);
    if (!QDir().rename(base + from, target))
        return QStringLiteral("Cannot rename %1%2 to %3").arg(base, from, target);
    return QString();
}
