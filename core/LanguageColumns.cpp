#include "LanguageColumns.h"

#include "platform/AppError.h"

QString LanguageColumnSuffix(const QString &code)
{
    if (!LANGUES_PRODUIT.contains(code, Qt::CaseSensitive))
        throw AppError(ErrorNumbers::InvalidCall,
                       QStringLiteral("Not a product language: \"%1\"").arg(code.left(20)));
    return code;
}

QString LanguageColumn(const QString &base, const QString &code)
{
    return base + LanguageColumnSuffix(code);
}
