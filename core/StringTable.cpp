/*
 * Looks messages up in a constant hash, built at the first call and kept until the program ends;
 * HasResourceString tells a missing number from an empty string.
 */
#include "StringTable.h"

#include <QHash>

namespace {
const QHash<int, QString> &table()
{
    static const QHash<int, QString> t = {
        {2020, QStringLiteral("L'ancien mot de passe est non valide")},
        {2021, QStringLiteral("La confirmation du mot de passe est non valide")},
        {2026, QStringLiteral("Le mot de passe est obligatoire")},
        {2027, QStringLiteral("Le mot de passe est non valide")},
    };
    return t;
}
}

QString ResourceString(int numero)
{
    return table().value(numero);
}

bool HasResourceString(int numero)
{
    return table().contains(numero);
}
