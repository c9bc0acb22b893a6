#pragma once

#include "platform/DbConnection.h"
#include "platform/UserMessage.h"

#include <QString>

// Opens a connection to the catalogue file sCheminBase. The login keeps the
// connection it opened as the shared connection cnxBase.
//
// Calling order: set Modeconnect, sLogin, sPassWord; Init_connect(); show
// messages() (the caller's window does); test bLogin (and bErreur); take
// connectdb().
class clsConnection
{
public:
    clsConnection() = default;

    bool bErreur() const { return m_bErreur; }
    bool bLogin() const { return m_bLogin; }

    // Stored for the caller; the connect does not use them.
    void setSLogin(const QString &vData) { m_sLogin = vData; }
    QString sLogin() const { return m_sLogin; }
    void setSPassWord(const QString &vData) { m_sPassWord = vData; }
    QString sPassWord() const { return m_sPassWord; }
    void setChaineconnect(const QString &vData) { m_chaine = vData; }
    QString Chaineconnect() const { return m_chaine; }
    void setSDSN(const QString &vData) { m_sDSN = vData; }
    QString sDSN() const { return m_sDSN; }
    void setModeconnect(const QString &vData) { m_mode = vData; }
    QString Modeconnect() const { return m_mode; }

    // Connects; true when the connection is open at the end.
    bool Init_connect();
    // What the last connect has to tell the user, in order: for a failure the
    // provider's "<number>: <description>" (and, for any failure but the
    // generic one, its description again), titled with the program's title.
    const UserMessages &messages() const { return m_messages; }

    void setConnectdb(const DbConnectionPtr &vData) { m_cnx = vData; }
    DbConnectionPtr connectdb() const { return m_cnx; }

private:
    bool Connecter();

    bool m_bErreur = false;
    bool m_bLogin = false;
    QString m_sLogin;
    QString m_sPassWord;
    QString m_chaine;
    QString m_sDSN;
    QString m_mode;
    DbConnectionPtr m_cnx;
    UserMessages m_messages;
};
