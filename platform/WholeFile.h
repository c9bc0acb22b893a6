#pragma once

#include <QByteArray>
#include <QString>

// Writes a whole file at once: the bytes go to a new file beside it, which
// then takes the file's place, so a write that fails (full disk, no right to
// write) leaves the file as it was. True when the file holds the bytes.
bool WriteWholeFile(const QString &path, const QByteArray &bytes);
