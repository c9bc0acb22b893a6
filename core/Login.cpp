/*
 * Checks one login attempt and hands back a result with the messages to show, displaying nothing
 * itself. TryLogin fills the login globals, tests the fields, connects through clsConnection and
 * then looks an ordinary user up in REF_USER over the shared connection. The administrator is
 * checked before connecting, against the stored form passed in. Rights reach sDroitsUtilisateur
 * only on acceptance, and LireDroits later cuts one screen's flags out of that string.
 */
#include "Login.h"

#include "core/Globales.h"
#include "core/Passwords.h"
#include "core/Reglages.h"
#include "core/StringTable.h"
#include "core/clsConnection.h"
#include "platform/AppError.h"
#include "platform/Recordset.h"

namespace {

UserMessage refused()
{
    return UserMessage::box(QStringLiteral("Login or Password is invalid !"), MsgStyle::OKOnly,
                            QStringLiteral("TALVORINE"));
}

}

bool IsAdministrator(const QString &login)
{
    return login.trimmed().toUpper() == QLatin1String("ADMIN");
}

LoginOutcome TryLogin(const QString &nomSaisi, const QString &motDePasseSaisi,
                      const QString &motDePasseAdmin)
{
    LoginOutcome outcome;
    // Sets the result and returns a copy of the outcome, so each exit carries the messages
    // gathered up to that point.
    auto done = [&outcome](LoginResult result) {
        outcome.result = result;
        return outcome;
    };
    // A refused try never leaves the rights of an earlier try behind.
    sDroitsUtilisateur.clear();
    try {
        sLoginUtilisateur = nomSaisi.trimmed();
        sMotDePasse = motDePasseSaisi.trimmed();

        if (sLoginUtilisateur.isEmpty()) {
            outcome.messages << UserMessage::box(QStringLiteral("Please fill the login "), MsgStyle::OKOnly,
                                                 QStringLiteral("DRELVONICA/Login"));
            return done(LoginResult::NameEmpty);
        }
        // This comes before the administrator test, so once an administrator password exists an
        // ordinary user must type something too.
        if (sMotDePasse.isEmpty() && !motDePasseAdmin.isEmpty()) {
            outcome.messages << UserMessage::notice(ResourceString(2026));
            return done(LoginResult::PasswordRequired);
        }
        const bool admin = IsAdministrator(sLoginUtilisateur);
        if (admin && !CheckAdminPassword(sMotDePasse, motDePasseAdmin)) {
            outcome.messages << UserMessage::notice(ResourceString(2027));
            return done(LoginResult::PasswordInvalid);
        }

        clsConnection cnx;
        cnx.setModeconnect(QStringLiteral("L"));
        cnx.setSLogin(sLoginUtilisateur);
        cnx.setSPassWord(sMotDePasse);
        cnx.Init_connect();
        outcome.messages << cnx.messages();
        if (cnx.bLogin())
            cnxBase = cnx.connectdb();
        // Worked out here but acted on only after the user check, so a refusal found there is
        // reported ahead of a connection problem.
        const bool connexionOuverte = cnx.bLogin() && !cnx.bErreur() && cnx.connectdb()
                                      && cnx.connectdb()->isOpen();

        QString droits;
        if (!admin) {
            // Letter case and blanks around the name do not matter.
            Recordset rs(cnxBase,
                         QStringLiteral("SELECT Num_user, login, Mot_passe, sDroits FROM REF_USER "
                                        "WHERE trim(Login) = ? COLLATE NOCASE ORDER BY Num_user"),
                         {sLoginUtilisateur});
            // Only the first row is read: if several names match, the one with the lowest Num_user
            // decides.
            if (rs.eof()) {
                outcome.messages << refused();
                return done(LoginResult::Refused);
            }
            // The stored password is compared with the field as typed.
            if (!rs.isNull(QStringLiteral("Mot_passe"))
                && !CheckUserPassword(motDePasseSaisi, rs.text(QStringLiteral("Mot_passe")))) {
                outcome.messages << refused();
                return done(LoginResult::Refused);
            }
            // Rights are taken only once the password matched.
            if (!rs.isNull(QStringLiteral("sDroits")))
                droits = rs.text(QStringLiteral("sDroits"));
            rs.close();
            if (!cnx.bLogin()) {
                outcome.messages << refused();
                return done(LoginResult::Refused);
            }
            cnxBase = cnx.connectdb();
        }
        // Nobody, the administrator included, goes on without the catalogue.
        if (!connexionOuverte) {
            outcome.messages << UserMessage::box(QStringLiteral("Problème de connection"));
            return done(LoginResult::ConnectionProblem);
        }

        // Reached only by an accepted try, so a refused name is not saved. For the administrator
        // droits is still empty, which makes LireDroits answer "/1111/" for each code.
        EcrireReglage(Settings::NomLogin, nomSaisi.trimmed());
        sDroitsUtilisateur = droits;
        return done(LoginResult::Accepted);
    } catch (const AppError &e) {
        // The rights were cleared at the start and are set only after the last step that can
        // throw, so a failed try leaves them empty.
        outcome.messages << UserMessage::box(e.boxText(), MsgStyle::OKOnly, QStringLiteral("Login/cmdOK"));
        return done(LoginResult::Failed);
    }
}

QString LireDroits(const QString &code)
{
    // The first match counts. With rights "ABC/1010/" and code "ABC", p is 0 and the six
    // characters from index 3 are "/1010/". An empty code would be found at 0, hence its own test
    // below.
    const int p = sDroitsUtilisateur.indexOf(code, 0, Qt::CaseSensitive);
    if (p < 0 || code.isEmpty())
        return QStringLiteral("/1111/");
    // Six characters from the fourth character of the group (1-based p + 3).
    return sDroitsUtilisateur.mid(p + 3, 6);
}
