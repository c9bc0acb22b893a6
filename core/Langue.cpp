#include "Langue.h"

#include "core/Globales.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"

QString FichierLangue(const QString &code)
{
    if (!LANGUES_PRODUIT.contains(code))
        return QString();
    return ProgramFolder::file(code + QStringLiteral(".qla"));
}

QString ProgramLanguageFile()
{
    return FichierLangue(sLangueProgramme);
}

QString LireTexte(const QString &section, const QString &key)
{
    const QString code = bCatalogueOuvert ? sLangueCatalogue : sLangueProgramme;
    const QString path = FichierLangue(code);
    if (path.isEmpty())
        return QString();
    return IniFile(path).read(section, key);
}

short CompterTextes(const QString &section)
{
    const QString path = ProgramLanguageFile();
    if (path.isEmpty())
        return 0;
    const int n = IniFile(path).count(section);
    return n > 32767 ? short(0) : short(n);
}
