/*
 * Builds language column names from a code that must be found in LANGUES_PRODUIT; an unlisted code
 * throws before any text is joined.
 */
#include "LanguageColumns.h"

#include "platform/AppError.h"

QString LanguageColumnSuffix(const QString &code)
{
    if (!LANGUES_PRODUIT.contains(code, Qt::CaseSensitive))
        throw AppError(ErrorNumbers::InvalidCall,
                       UserText::key(QStringLiteral("lang1"), {code.left(20)}));
    return code;
}

QString LanguageColumn(const QString &base, const QString &code)
{
    return base + LanguageColumnSuffix(code);
}
