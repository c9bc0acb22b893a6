#pragma once

#include <QByteArray>
#include <QString>

// Writes a whole file at once: the bytes go to a new file beside it, which
// then takes the file's place, so a write that fails (full disk, no right to
// write) leaves the file as it was. True when the file holds the bytes.
bool WriteWholeFile(const QString &path, const QByteArray &bytes);

// Copies a file, or a folder with the files and folders below it (links and
// special files stay behind: a link could lead anywhere), to a path where
// nothing is yet. The copy is made under the path plus ".part" and renamed
// at the end, so that an interrupted copy never passes for the file or
// folder; an existing file or folder at the path is never replaced. The
// copies can be written by their owner. False when the copy could not be
// made or renamed (the ".part" copy is then removed).
bool CopyWhole(const QString &from, const QString &to);
