#pragma once

// What the picture browse dialog lists, without the window: volumes,
// the folder list (the folder's ancestors from the root down, then its
// sub-folders, as a folder list shows them) and the file list.

#include <QList>
#include <QString>
#include <QStringList>

struct EntreeDossier {
    QString chemin;     // absolute path
    QString nom;        // name shown ("/" for the root)
    int niveau = 0;     // 0 for the root
    bool ouvert = false; // an ancestor or the folder itself (not a sub-folder)
};

// Root paths of the mounted volumes that can be read; "/" always first.
QStringList ListeVolumes();
// The root path of the volume that holds the path.
QString VolumeDe(const QString &chemin);
QList<EntreeDossier> ListeDossiers(const QString &dossier);
// Names of the folder's files (hidden files left out), sorted ignoring case.
QStringList ListeFichiers(const QString &dossier);
// The folder the dialog opens on: the folder of the last confirmed file when
// it still exists, otherwise the user's pictures folder, otherwise home.
QString DossierInitial(const QString &dernierFichier);
// The full path of a file of the folder.
QString CheminFichier(const QString &dossier, const QString &fichier);
