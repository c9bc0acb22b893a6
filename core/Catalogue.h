#pragma once

#include <QString>

// Name of the catalogue file, beside the program or in the folder chosen in
// the database path dialog.
inline const QString CATALOGUE_FILE = QStringLiteral("talvorine.db");

// Path of the catalogue file in a folder.
QString CataloguePath(const QString &dossier);

// True when the file opens as a catalogue (quietly: no message).
bool IsCatalogue(const QString &chemin);
