#pragma once

#include <QString>

// Name of the catalogue file, beside the program or in the folder chosen in
// the database path dialog.
inline const QString CATALOGUE_FILE = QStringLiteral("talvorine.db");

// Path of the catalogue file in a folder.
QString CataloguePath(const QString &dossier);

// True when the file opens as a catalogue (quietly: no message).
bool IsCatalogue(const QString &chemin);

// The catalogue shipped beside the program: the pristine copy a build makes,
// which the program only reads (the first-run step lists its countries,
// languages and currencies).
QString ShippedCataloguePath();

// The user's working catalogue in the user's data folder.
QString UserCataloguePath();

// Makes the user's working catalogue from the shipped one when the user's
// data folder holds none; an existing one is never replaced. True when the
// user's catalogue is there afterwards.
bool PrepareUserCatalogue();

// The catalogue to work on for a stored path: the user's working catalogue
// when the path names the shipped one (which a build may replace at any
// time) and the user's catalogue is there, else the path itself.
QString WorkingCataloguePath(const QString &chemin);
