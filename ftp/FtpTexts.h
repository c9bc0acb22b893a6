#pragma once

#include <QString>
#include <QStringList>

// Texts of the FTP window that we wrote ourselves (the texts the window's
// design gives in English stay as they are): section FTPMSG of the language
// files, in the program language, French when that file lacks the key.
QString FtpText(const QString &key);

// Every key FtpText is asked for, for the checks of the language files.
QStringList FtpTextKeys();
