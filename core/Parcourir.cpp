#include "Parcourir.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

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
