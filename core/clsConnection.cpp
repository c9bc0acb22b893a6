#include "clsConnection.h"

#include "core/Globales.h"
#include "platform/AppError.h"
#include "platform/MsgBox.h"

bool clsConnection::Init_connect()
{
    return Connecter();
}

bool clsConnection::Connecter()
{
    // A new connection object each time: connecting twice replaces it.
    m_cnx = std::make_shared<DbConnection>();
    m_bLogin = true;
    m_bErreur = false;
    try {
        m_cnx->open(sCheminBase);
        if (m_cnx->isOpen())
            return true;
        MsgBox(QStringLiteral("Connexion échouée"), MsgStyle::OKOnly);
        return false;
    } catch (const AppError &e) {
        m_bErreur = true;
        // The provider's error list holds the one error of the open.
        MsgBox(e.boxText(), MsgStyle::OKOnly);
        if (e.number() == ErrorNumbers::GenericFailure) {
            m_bLogin = false;
            return false;
        }
        MsgBox(e.description(), MsgStyle::OKOnly);
        return false;
    }
}
