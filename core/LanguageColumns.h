#pragma once

#include <QString>
#include <QStringList>

// Product texts come in six languages, in this slot order; the column of a
// language is the base name followed by the code (sNomFR ... sObservationES).
inline const QStringList LANGUES_PRODUIT = {QStringLiteral("FR"), QStringLiteral("EN"),
                                            QStringLiteral("NL"), QStringLiteral("DE"),
                                            QStringLiteral("IT"), QStringLiteral("ES")};

// The column suffix of a language code: the code itself when it is exactly
// one of the six (letter case counts). Anything else raises AppError 5, so
// that no text from a caption, a setting or a file ever becomes part of a
// column name.
QString LanguageColumnSuffix(const QString &code);

// base + LanguageColumnSuffix(code), e.g. ("sNom", "EN") gives "sNomEN".
QString LanguageColumn(const QString &base, const QString &code);
