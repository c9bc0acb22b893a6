#include "clsConnection.h"

#include "core/Globales.h"
#include "platform/AppError.h"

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
    m_messages.clear();
    try {
        m_cnx->open(sCheminBase);
        if (m_cnx->isOpen())
            return true;
        m_messages << UserMessage::box(QStringLiteral("Connexion échouée"));
        return false;
    } catch (const AppError &e) {
        m_bErreur = true;
        // The provider's error list holds the one error of the open.
        m_messages << UserMessage::box(e.boxText());
        if (e.number() == ErrorNumbers::GenericFailure) {
            m_bLogin = false;
            return false;
        }
        m_messages << UserMessage::box(e.description());
        return false;
    }
}
