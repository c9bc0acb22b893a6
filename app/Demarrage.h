#pragma once

// Start-up of the program, in order: regional settings (first-run dialog when
// one is missing), data source, database path (dialog when none is stored),
// login, then the main window behind the splash.
// Returns true when the main window is shown and the program runs on its
// events; false when start-up ended the program (first-run connection
// refused, path dialog closed, login not confirmed): the caller then leaves
// without entering the event loop.
bool Main();
