#pragma once

#include "platform/UserMessage.h"

#include <QString>

// Login of the program (the work of the login window's OK button).

enum class LoginResult {
    Accepted,            // login state set, NomLogin saved
    NameEmpty,           // no login name: focus to the name
    PasswordRequired,    // empty password while an administrator password exists
    PasswordInvalid,     // wrong administrator password
    Refused,             // unknown user or wrong password: focus to the password, selected
    ConnectionProblem,   // the catalogue could not be opened
    Failed,              // a failure, told in a "Login/cmdOK" box
};

struct LoginOutcome {
    LoginResult result = LoginResult::Failed;
    // What the window shows, in order, before it acts on the result.
    UserMessages messages;
};

// "ADMIN" in any letter case (blanks around aside) is the administrator.
bool IsAdministrator(const QString &login);

// One try with the texts of the two fields as typed, and the stored form of
// the administrator password ("" when there is none). Sets sLoginUtilisateur
// and sMotDePasse (trimmed) at every try; the shared connection cnxBase
// whenever the connect succeeded; and, only when the try is accepted,
// sDroitsUtilisateur (empty at the start of every try).
LoginOutcome TryLogin(const QString &nomSaisi, const QString &motDePasseSaisi,
                      const QString &motDePasseAdmin);

// The six-character flag group of a screen code in sDroitsUtilisateur
// (add, modify, delete, view between "/"), "/1111/" when the code is absent.
QString LireDroits(const QString &code);
