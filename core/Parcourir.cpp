#include "Parcourir.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>

QStringList ListeVolumes()
{
    QStringList volumes{QStringLiteral("/")};
    for (const QStorageInfo &v : QStorageInfo::mountedVolumes()) {
        if (!v.isValid() || !v.isReady())
            continue;
        const QString root = QDir::cleanPath(v.rootPath());
        if (!volumes.contains(root) && QFileInfo(root).isReadable())
            volumes << root;
    }
    return volumes;
}

QString VolumeDe(const QString &chemin)
{
    const QStorageInfo v(chemin);
    return v.isValid() ? QDir::cleanPath(v.rootPath()) : QStringLiteral("/");
}

QList<EntreeDossier> ListeDossiers(const QString &dossier)
{
    QList<EntreeDossier> entries;
    const QString path = QDir::cleanPath(QDir(dossier).absolutePath());
    QStringList chain;
    for (QDir d(path);; ) {
        chain.prepend(d.absolutePath());
        if (d.isRoot() || !d.cdUp())
            break;
    }
    int level = 0;
    for (const QString &p : chain) {
        const QString name = QDir(p).isRoot() ? p : QFileInfo(p).fileName();
        entries << EntreeDossier{p, name, level++, true};
    }
    const QDir d(path);
    const QStringList subs = d.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString &s : subs)
        entries << EntreeDossier{d.filePath(s), s, level, false};
    return entries;
}

QStringList ListeFichiers(const QString &dossier)
{
    return QDir(dossier).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
}

QString DossierInitial(const QString &dernierFichier)
{
    if (!dernierFichier.isEmpty()) {
        const QFileInfo fi(dernierFichier);
        if (fi.absoluteDir().exists())
            return QDir::cleanPath(fi.absolutePath());
    }
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QDir(pictures).exists())
        return QDir::cleanPath(pictures);
    return QDir::cleanPath(QDir::homePath());
}

QString CheminFichier(const QString &dossier, const QString &fichier)
{
    return QDir(dossier).filePath(fichier);
}
