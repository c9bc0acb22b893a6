#pragma once

#include <QString>

// Login of the program (the work of the login window's OK button).

enum class ResultatLogin {
    Accepte,                 // login state set, NomLogin saved
    NomVide,                 // no login name: focus to the name
    MotDePasseObligatoire,   // empty password while an administrator password exists
    MotDePasseInvalide,      // wrong administrator password
    Refuse,                  // unknown user or wrong password: focus to the password, selected
    ProblemeConnexion,       // the catalogue could not be opened
    Erreur,                  // a failure reported in a "Login/cmdOK" box
};

// "ADMIN" in any letter case (blanks around aside) is the administrator.
bool EstAdministrateur(const QString &login);

// One try with the texts of the two fields as typed, and the stored form of
// the administrator password ("" when there is none). Shows the try's
// messages. Sets sLoginUtilisateur and sMotDePasse (trimmed) at every try; the
// shared connection cnxBase whenever the connect succeeded; and, only when
// the try is accepted, sDroitsUtilisateur (empty at the start of every try).
ResultatLogin EssayerLogin(const QString &nomSaisi, const QString &motDePasseSaisi,
                           const QString &motDePasseAdmin);

// The six-character flag group of a screen code in sDroitsUtilisateur
// (add, modify, delete, view between "/"), "/1111/" when the code is absent.
QString LireDroits(const QString &code);
