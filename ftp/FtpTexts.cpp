/*
 * Finds a text in the program language's file, then in the French one, and returns the key itself
 * when both lack it.
 */
#include "FtpTexts.h"

#include "core/Langue.h"
#include "platform/IniFile.h"

namespace {

const QString kSection = QStringLiteral("FTPMSG");

} // namespace

QString FtpText(const QString &key)
{
    QString text;
    const QString file = ProgramLanguageFile();
    if (!file.isEmpty())
        text = IniFile(file).read(kSection, key);
    // An entry that is present but empty counts as missing and falls through as well.
    if (text.isEmpty())
        text = IniFile(FichierLangue(QStringLiteral("FR"))).read(kSection, key);
    return text.isEmpty() ? key : text;
}

QStringList FtpTextKeys()
{
    return {QStringLiteral("ClosedByServer"), QStringLiteral("PasswordForThisRun"), QStringLiteral("StoreNoAnswer"),
            QStringLiteral("BadName"),        QStringLiteral("Exists"),             QStringLiteral("Unchecked")};
}
