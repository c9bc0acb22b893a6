/*
 * Answers a dialog's folder and file questions through QDir, keeping nothing between calls.
 */
#include "Parcourir.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QStringList FolderFiles(const QString &dossier)
{
    return QDir(dossier).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
}

QString InitialFolder(const QString &dernierFichier)
{
    if (!dernierFichier.isEmpty()) {
        const QFileInfo fi(dernierFichier);
        // Only the folder has to exist: a file deleted since then still leads back to where it
        // was.
        if (fi.absoluteDir().exists())
            return QDir::cleanPath(fi.absolutePath());
    }
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // The platform may give no pictures folder, or name one that was never created.
    if (!pictures.isEmpty() && QDir(pictures).exists())
        return QDir::cleanPath(pictures);
    return QDir::cleanPath(QDir::homePath());
}

QString FilePathIn(const QString &dossier, const QString &fichier)
{
    return QDir(dossier).filePath(fichier);
}
