#pragma once

// What the picture browse dialog lists besides its drive and folder lists
// (platform/FolderLists.h), without the window.

#include <QString>
#include <QStringList>

// Names of the folder's files (hidden files left out), sorted ignoring case.
QStringList FolderFiles(const QString &dossier);
// The folder the dialog opens on: the folder of the last confirmed file when
// it still exists, otherwise the user's pictures folder, otherwise home.
QString InitialFolder(const QString &dernierFichier);
// The full path of a file of the folder.
QString FilePathIn(const QString &dossier, const QString &fichier);
