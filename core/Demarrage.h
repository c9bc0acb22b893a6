#pragma once

#include <QString>

// Name of the catalogue file, beside the program or in the folder chosen in
// the database path dialog.
inline const QString NOM_CATALOGUE = QStringLiteral("talvorine.db");

// Start-up of the program, in order: regional settings (first-run dialog when
// one is missing), data source, database path (dialog when none is stored),
// login, then the main window behind the splash.
// Returns true when the main window is shown and the program runs on its
// events; false when start-up ended the program (first-run connection
// refused, path dialog closed, login not confirmed): the caller then leaves
// without entering the event loop.
bool Main();

// Path of the catalogue file in a folder.
QString CheminCatalogue(const QString &dossier);

// True when the file opens as a catalogue (quietly: no message box).
bool EstCatalogue(const QString &chemin);
