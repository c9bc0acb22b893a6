#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Path and name rules of the FTP window, without widgets.

// Makes the path end with "/" (both forms); the result is also left in the
// argument. An empty path gives "/". A local drive entry (a volume root of
// SetDriveRoots, blanks, and its label in brackets) becomes the root: only
// there are blanks and a bracketed part dropped. Every other path keeps its
// blanks, since a name may begin or end with one ("photos " is not
// "photos"), and "photos [2023]" and remote names keep their brackets.
QString NormalizePath(QString &path, bool remote = false);

// The folder that a path typed by the owner names: the text as typed when
// `isFolder` says a folder bears it, else the text without the blanks at
// its ends (a blank typed by mistake, where no name holds it).
QString TypedFolder(const QString &typed, const std::function<bool(const QString &)> &isFolder);

// The volume roots whose drive entries NormalizePath recognises.
void SetDriveRoots(const QStringList &roots);

// The small-icon key of a file by the last four characters of its name.
QString IconByExtension(const QString &name);

// Something of that name is on the disk: a file, a folder or a link (a
// dangling one included).
bool LocalPathExists(const QString &path);

// The parent of a local folder ("/a/b" and "/a/b/" give "/a/"); the root stays.
QString LocalParent(const QString &path);

// The first of base, base0, base1, ... that no name of `taken` bears
// (letter case ignored or not); "" after 32768 tries.
QString UniqueName(const QString &base, const QStringList &taken, Qt::CaseSensitivity cs);

// Why a new local name cannot be given ("" when it can): empty, "." or
// "..", a "/" or a control character.
QString BadLocalName(const QString &name);

// The number at the start of a text, blanks ignored (Val): "12.5" gives
// 12.5, "abc" 0, " 12abc" 12.
double LeadingNumber(const QString &text);

// Rounded to a whole number, halves to the even neighbour; 0 when it does
// not fit in 32 bits.
qint32 RoundToInt32(double value);

// Transfer types as the settings dialog shows them.
QString TransferTypeEntry(int type);          // 0 "Ascii", 1 "Binary", other "EBCIDIC"
int TransferTypeOfEntry(const QString &entry); // "Ascii" 0, "Binary" 1, else 2

// A byte count for the rate label: "" (<= 0), "512 B", "1.0 KB", "1.0 MB".
QString FormatBytes(double count);
