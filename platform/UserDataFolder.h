#pragma once

#include <QString>

// The user's data folder (the platform's application data location, for
// example ~/.local/share/Talvorine): the user's working catalogue and the
// language files the translation editor writes live here, made from the
// copies shipped beside the program. The program folder itself is never
// written to. Tests point it at a temporary folder of their own.
namespace UserDataFolder {
QString path();
// Path of a file in the folder.
QString file(const QString &name);
// Makes the folder when it is missing; false when it cannot be made.
bool make();
// Empty restores the platform's folder.
void setOverride(const QString &folder);
}
