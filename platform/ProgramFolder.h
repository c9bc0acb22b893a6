#pragma once

#include <QString>

// The folder "beside the program": the executable's folder, where the
// catalogue, the language files, templates and web assets lie.
// Tests point it at a temporary folder of their own.
namespace ProgramFolder {
QString path();
// Path of a file beside the program.
QString file(const QString &name);
// Empty restores the executable's folder.
void setOverride(const QString &folder);
}
