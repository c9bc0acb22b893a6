#pragma once

// Start-up of the program, in order: the user's data folder (working
// catalogue made from the shipped one on first use, language files brought
// up to date), regional settings (first-run dialog when one is missing) and
// Qt's own texts in the program language, data source, database path
// (dialog when none is stored; a path naming the shipped catalogue moves to
// the user's), login, then the main window behind the splash.
// Returns true when the main window is shown and the program runs on its
// events; false when start-up ended the program (first-run connection
// refused, path dialog closed, login not confirmed): the caller then leaves
// without entering the event loop.
bool Main();
