/*
 * Hashes passwords with a random salt and checks typed text by deriving the key again with the
 * salt and iteration count read from the stored form. HashPassword writes that form and
 * CheckPassword parses it, so the two must change together. The administrator and user functions
 * add the rule for an empty stored form and keep the result in a setting or in REF_USER. The
 * iteration count for new hashes is the one changeable value held here.
 */
#include "Passwords.h"

#include "core/Login.h"

#include "core/Reglages.h"
#include "platform/AppError.h"
#include "platform/Recordset.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>

namespace {

const QString PREFIXE = QStringLiteral("pbkdf2-sha256");
constexpr int LONGUEUR_SEL = 16;
constexpr int LONGUEUR_CLE = 32;
// A stored form asking for more than this is not ours (and would hang the login).
constexpr int ITERATIONS_MAX = 10000000;

int &iterations()
{
    static int n = DEFAULT_HASH_ITERATIONS;
    return n;
}

// Hashing and checking both come through here, which keeps the UTF-8 encoding and the key length
// the same on both sides. Changing either would make existing passwords fail.
QByteArray deriver(const QString &motDePasse, const QByteArray &sel, int n)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, motDePasse.toUtf8(), sel, n,
                                              LONGUEUR_CLE);
}

// Compares without stopping at the first difference.
bool egaux(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    // Gathers the differing bits of each byte pair: 0x41 against 0x43 leaves 0x02, and no later
    // pair can clear it.
    unsigned char diff = 0;
    for (int i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a.at(i) ^ b.at(i));
    return diff == 0;
}

}

int HashIterations()
{
    return iterations();
}

void SetHashIterations(int n)
{
    // Zero or a negative count restores the default.
    iterations() = n > 0 ? n : DEFAULT_HASH_ITERATIONS;
}

QString HashPassword(const QString &motDePasse)
{
    QByteArray sel(LONGUEUR_SEL, Qt::Uninitialized);
    QRandomGenerator::system()->generate(sel.begin(), sel.end());
    const int n = iterations();
    const QByteArray cle = deriver(motDePasse, sel, n);
    // Base64 text contains no "$", so splitting the form on it gives back exactly four parts.
    return PREFIXE + QLatin1Char('$') + QString::number(n) + QLatin1Char('$')
           + QString::fromLatin1(sel.toBase64()) + QLatin1Char('$') + QString::fromLatin1(cle.toBase64());
}

bool CheckPassword(const QString &motDePasse, const QString &formeStockee)
{
    const QStringList parts = formeStockee.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts.at(0) != PREFIXE)
        return false;
    bool ok = false;
    const int n = parts.at(1).toInt(&ok);
    if (!ok || n <= 0 || n > ITERATIONS_MAX)
        return false;
    // Strict decoding: a stray character refuses the form instead of being skipped.
    const auto sel = QByteArray::fromBase64Encoding(parts.at(2).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto cle = QByteArray::fromBase64Encoding(parts.at(3).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // An empty salt or a key of another length than 32 bytes is refused before the costly
    // derivation.
    if (!sel || !cle || sel.decoded.isEmpty() || cle.decoded.size() != LONGUEUR_CLE)
        return false;
    return egaux(deriver(motDePasse, sel.decoded, n), cle.decoded);
}

QString StoredAdminPassword()
{
    return LireReglage(Settings::MotDePasseAdmin);
}

bool CheckAdminPassword(const QString &motDePasse, const QString &formeStockee)
{
    return CheckUserPassword(motDePasse, formeStockee);
}

bool CheckUserPassword(const QString &motDePasse, const QString &formeStockee)
{
    // Handled first because CheckPassword would refuse an empty form for lacking its four parts.
    if (formeStockee.isEmpty())
        return motDePasse.isEmpty();
    return CheckPassword(motDePasse, formeStockee);
}

bool StoreAdminPassword(const QString &nouveau)
{
    // The login trims what the administrator types: a password kept with
    // blanks at either end could never be typed again.
    const QString motDePasse = nouveau.trimmed();
    // An empty password is kept as empty text, not as a hash, because the empty form is what marks
    // that there is none.
    const QString forme = motDePasse.isEmpty() ? QString() : HashPassword(motDePasse);
    return EcrireReglage(Settings::MotDePasseAdmin, forme);
}

void CreateUser(const DbConnectionPtr &cnx, const QString &login,
                      const std::optional<QString> &motDePasse, const QString &droits)
{
    const QString nom = login.trimmed();
    if (nom.isEmpty())
        throw AppError(ErrorNumbers::InvalidCall, UserText::key(QStringLiteral("user1")));
    // Whatever name the login would take for the administrator's.
    if (IsAdministrator(nom))
        throw AppError(ErrorNumbers::InvalidCall, UserText::key(QStringLiteral("user2")));
    // Compares names as TryLogin does, so a new user cannot share a name that the login would
    // match. count(*) gives a row even when nothing matches, so no end test is needed.
    Recordset rs(cnx, QStringLiteral("SELECT count(*) FROM REF_USER WHERE trim(Login) = ? COLLATE NOCASE"), {nom});
    if (rs.number(0) > 0)
        throw AppError(ErrorNumbers::InvalidCall, UserText::key(QStringLiteral("user3"), {nom}));
    // No password and no rights are NULL.
    const QVariant mdp = motDePasse ? QVariant(HashPassword(*motDePasse)) : QVariant();
    const QVariant dr = droits.isEmpty() ? QVariant() : QVariant(droits);
    ExecuterSql(cnx, QStringLiteral("INSERT INTO REF_USER (Login, Mot_passe, sDroits) VALUES (?, ?, ?)"),
                {nom, mdp, dr});
}
