#pragma once

#include "platform/UserText.h"

#include <QString>

class FtpClient;

// Renaming an entry inside its folder, on the server or on the local disk:
// the one way the FTP window's panes and its transfers give a new name. The
// new name must be one name (see IsSafeFtpName, BadLocalName), and an entry
// that already bears it is never replaced: a server may replace a file on
// RNTO, so the server itself is asked first, hidden entries included.
// Each returns nothing (an empty text) when the entry was renamed, else why
// not (for the log).

// Renames folder/from to folder/to on the server, after asking the server
// whether folder/to exists (FtpClient::probe); refused when it does or when
// the server does not say.
UserText RenameOnServer(FtpClient &client, const QString &folder, const QString &from, const QString &to);

// Renames folder/from to folder/to on the disk, unless something of that
// name is there (a hidden file or a dangling link included).
UserText RenameOnDisk(const QString &folder, const QString &from, const QString &to);
