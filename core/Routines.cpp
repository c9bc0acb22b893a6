/*
 * Splits a text into the shared list clValeurs, and passes reads and writes of number format items
 * on to RegionalSettings.
 */
#include "Routines.h"

#include "core/Globales.h"
#include "platform/AppError.h"
#include "platform/RegionalSettings.h"

void Decouper(const QString &texte, const QString &separateur)
{
    if (separateur.isEmpty())
        throw AppError(ErrorNumbers::InvalidCall);
    // The parts gather here first, so that a text without any separator raises its error before
    // clValeurs is touched.
    QStringList parts;
    int start = 0;
    for (;;) {
        const int p = int(texte.indexOf(separateur, start, Qt::CaseSensitive));
        if (p < 0)
            break;
        parts << texte.mid(start, p - start);
        // The search goes on one character after the separator's first one.
        start = p + 1;
    }
    if (parts.isEmpty())
        throw AppError(ErrorNumbers::SubscriptOutOfRange);
    clValeurs << parts;
}

QString LireParamRegional(int lcType)
{
    return RegionalSettings::value(lcType);
}

void EcrireParamRegional(int lcType, const QString &valeur)
{
    RegionalSettings::setValue(lcType, valeur);
}
