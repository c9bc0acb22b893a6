#include "Login.h"

#include "core/Globales.h"
#include "core/Message.h"
#include "core/MotDePasse.h"
#include "core/Reglages.h"
#include "core/TableChaines.h"
#include "core/TexteSql.h"
#include "core/clsConnection.h"
#include "platform/AppError.h"
#include "platform/MsgBox.h"
#include "platform/Recordset.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

namespace {

// Hourglass for the time of the connect and lookup; the normal pointer comes
// back on every way out.
class Sablier
{
public:
    Sablier()
    {
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
            QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
            m_actif = true;
        }
    }
    ~Sablier()
    {
        if (m_actif)
            QGuiApplication::restoreOverrideCursor();
    }
    Sablier(const Sablier &) = delete;
    Sablier &operator=(const Sablier &) = delete;

private:
    bool m_actif = false;
};

ResultatLogin refuser()
{
    MsgBox(QStringLiteral("Login or Password is invalid !"), MsgStyle::OKOnly, QStringLiteral("TALVORINE"));
    return ResultatLogin::Refuse;
}

ResultatLogin problemeConnexion()
{
    MsgBox(QStringLiteral("Problème de connection"), MsgStyle::OKOnly);
    return ResultatLogin::ProblemeConnexion;
}

}

bool EstAdministrateur(const QString &login)
{
    return login.trimmed().toUpper() == QLatin1String("ADMIN");
}

ResultatLogin EssayerLogin(const QString &nomSaisi, const QString &motDePasseSaisi,
                           const QString &motDePasseAdmin)
{
    // A refused try never leaves the rights of an earlier try behind.
    sDroitsUtilisateur.clear();
    try {
        sLoginUtilisateur = nomSaisi.trimmed();
        sMotDePasse = motDePasseSaisi.trimmed();

        if (sLoginUtilisateur.isEmpty()) {
            MsgBox(QStringLiteral("Please fill the login "), MsgStyle::OKOnly, QStringLiteral("DRELVONICA/Login"));
            return ResultatLogin::NomVide;
        }
        if (sMotDePasse.isEmpty() && !motDePasseAdmin.isEmpty()) {
            AfficherMessage(ChaineRes(2026));
            return ResultatLogin::MotDePasseObligatoire;
        }
        const bool admin = EstAdministrateur(sLoginUtilisateur);
        if (admin && !VerifierMotDePasseAdmin(sMotDePasse, motDePasseAdmin)) {
            AfficherMessage(ChaineRes(2027));
            return ResultatLogin::MotDePasseInvalide;
        }

        Sablier sablier;
        clsConnection cnx;
        cnx.setModeconnect(QStringLiteral("L"));
        cnx.setSLogin(sLoginUtilisateur);
        cnx.setSPassWord(sMotDePasse);
        cnx.Init_connect();
        if (cnx.bLogin())
            cnxBase = cnx.connectdb();
        const bool connexionOuverte = cnx.bLogin() && !cnx.bErreur() && cnx.connectdb()
                                      && cnx.connectdb()->isOpen();

        QString droits;
        if (!admin) {
            // Letter case and blanks around the name do not matter.
            Recordset rs(cnxBase, QStringLiteral("SELECT Num_user, login, Mot_passe, sDroits FROM REF_USER "
                                                 "WHERE trim(Login) = %1 COLLATE NOCASE ORDER BY Num_user")
                                      .arg(FormaterTexteSql(sLoginUtilisateur)));
            if (rs.eof())
                return refuser();
            // The stored password is compared with the field as typed.
            if (!rs.isNull(2) && !VerifierMotDePasseUtilisateur(motDePasseSaisi, rs.text(2)))
                return refuser();
            // Rights are taken only once the password matched.
            if (!rs.isNull(3))
                droits = rs.text(3);
            rs.close();
            if (!cnx.bLogin())
                return refuser();
            cnxBase = cnx.connectdb();
        }
        // Nobody, the administrator included, goes on without the catalogue.
        if (!connexionOuverte)
            return problemeConnexion();

        EcrireReglage(APP_PROGRAMME, SECTION_PROGRAMME, QStringLiteral("NomLogin"), nomSaisi.trimmed());
        sDroitsUtilisateur = droits;
        return ResultatLogin::Accepte;
    } catch (const AppError &e) {
        MsgBox(e.boxText(), MsgStyle::OKOnly, QStringLiteral("Login/cmdOK"));
        return ResultatLogin::Erreur;
    }
}

QString LireDroits(const QString &code)
{
    const int p = sDroitsUtilisateur.indexOf(code, 0, Qt::CaseSensitive);
    if (p < 0 || code.isEmpty())
        return QStringLiteral("/1111/");
    // Six characters from the fourth character of the group (1-based p + 3).
    return sDroitsUtilisateur.mid(p + 3, 6);
}
