#pragma once

#include "platform/UserText.h"

#include <QString>
#include <memory>

// Where the FTP password is kept: the desktop's secret store (the Secret
// Service through QtKeychain, never its plain-file fallback). The settings
// file holds only a marker naming the entry. Tests install a store of
// their own through SecretStoreSeam.
// A refusal comes with its reason (*error), or with none when the store
// gave none worth telling.
class SecretStore
{
public:
    virtual ~SecretStore() = default;
    virtual bool write(const QString &entry, const QString &secret, UserText *error) = 0;
    virtual bool read(const QString &entry, QString *secret, UserText *error) = 0;
    virtual bool remove(const QString &entry, UserText *error) = 0;
};

// The desktop's secret store.
std::shared_ptr<SecretStore> DesktopSecretStore();

namespace SecretStoreSeam {
// nullptr restores the desktop's store. A new store also forgets the
// password kept for the run and whether the user was told about it.
void install(std::shared_ptr<SecretStore> store);
std::shared_ptr<SecretStore> current();
// How long the desktop's store may take to answer (30 s unless changed);
// past it the call fails, saying the store did not answer.
void setWait(int milliseconds);
}

// The value of the setting Password while the password is in the store.
QString FtpPasswordMarker();

// Reads the eight settings of PLOVENA/Settings into sFtpHost ... lFtpPort.
// A TransferType, Timeout or RemotePort that is no number, or a Passive
// that is neither "True" nor "False", raises error 13 (the settings read
// before it stay). The password comes from the secret store when the
// setting holds the marker, or from this run when the store refused to
// keep it (see WriteFtpSettings); when neither can give it, the password
// is "" and the text returned (a log line, ending in CR LF) says why. A
// value without the marker is a password stored in plain and is used
// unchanged.
UserText ReadFtpSettings();

// Writes the eight settings (RemoteDir, RemoteHost, UserName, Password,
// TransferType, Passive, Timeout, RemotePort). The password goes to the
// secret store and the setting Password gets the marker; an empty password
// removes the entry and writes "". When the store refuses (no secret
// service on the desktop, or none that answers), Password is written "",
// the password is kept in memory for the rest of the program's run (every
// later opening of the window uses it) and false is returned; the first
// time in a run, *notice gets the text that tells the user so.
bool WriteFtpSettings(UserText *notice);
