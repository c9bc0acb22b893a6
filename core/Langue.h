#pragma once

#include <QString>

// Language files: FR.qla, EN.qla, NL.qla, DE.qla, IT.qla, ES.qla beside the
// program, INI text in UTF-8 (see platform/IniFile.h). A window's section is
// named by the window's "Tag" property; key "0" is its caption.
//
// Lookups read the files through IniFile, which keeps them parsed while they
// stay unchanged on disk: a text written by the translation editor (or by
// anyone else) is seen by the very next lookup. Missing files,
// sections or keys give "" (LireTexte) or 0 (CompterTextes); nothing is
// reported.

// Path of the language file of a code, or "" when the code is not one of the
// codes of the language table (FR, EN, NL, DE, IT, ES): the code comes from
// the settings store, so it must never steer the path anywhere else.
QString FichierLangue(const QString &code);

// The program-language file (sLangueProgramme): used by window translation,
// the translation editor and CompterTextes.
QString ProgramLanguageFile();

// The text of key in section, untrimmed; "" when there is none. While the web
// shop generator is open (bCatalogueOuvert) it reads the site-language file
// (sLangueCatalogue), for every caller; otherwise the program-language file.
QString LireTexte(const QString &section, const QString &key);

// Number of entries of section in the program-language file (always the
// program language); 0 when missing or above 32767.
short CompterTextes(const QString &section);
