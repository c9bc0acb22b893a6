#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>

// Language files: FR.qla, EN.qla, NL.qla, DE.qla, IT.qla, ES.qla, INI text in
// UTF-8 (see platform/IniFile.h). A window's section is named by the
// window's "Tag" property; key "0" is its caption.
//
// The files ship beside the program and are never written there. The
// translation editor writes the user's copy in the user's data folder
// (platform/UserDataFolder.h), made from the shipped file the first time a
// text of that language is confirmed. Lookups read the user's copy when there
// is one, else the shipped file. At start-up the texts a newer shipped file
// brings (sections and keys the user's copy lacks) are added to the user's
// copy; the user's own texts are never changed.
//
// Lookups read the files through IniFile, which keeps them parsed while they
// stay unchanged on disk: a text written by the translation editor (or by
// anyone else) is seen by the very next lookup. Missing files,
// sections or keys give "" (LireTexte) or 0 (CompterTextes); nothing is
// reported.

// Path of the language file that lookups read for a code: the user's copy
// when there is one, else the shipped file beside the program; "" when the
// code is not one of the codes of the language table (FR, EN, NL, DE, IT,
// ES): the code comes from the settings store, so it must never steer the
// path anywhere else.
QString FichierLangue(const QString &code);

// The shipped file of a code beside the program, and the user's copy in the
// user's data folder (which may not exist); "" for a code as above.
QString ShippedLanguageFile(const QString &code);
QString UserLanguageFile(const QString &code);

// The file the translation editor writes for a code: the user's copy, made
// from the shipped file first when there is none. "" when the code is
// refused, nothing is shipped for it, or the copy cannot be made.
QString WritableLanguageFile(const QString &code);

// Adds to each user's copy the entries of its shipped file that it lacks
// (new sections at the end, new keys after their section's last entry),
// leaving every text it holds as it is. Returns the codes whose copy could
// not be brought up to date (unreadable, not UTF-8, not writable).
QStringList UpdateUserLanguageFiles();

// The program-language file (sLangueProgramme): used by window translation,
// the translation editor and CompterTextes.
QString ProgramLanguageFile();

// The text of key in section, untrimmed; "" when there is none. While the web
// shop generator is open (bCatalogueOuvert) it reads the site-language file
// (sLangueCatalogue), for every caller; otherwise the program-language file.
QString LireTexte(const QString &section, const QString &key);

// The text of key in section of the program-language file, whatever window
// is open: the program's own messages (the keys of UserText, the run
// report, the texts that name what the windows show) stay in the language
// of the windows while the web shop generator is open.
QString ProgramText(const QString &section, const QString &key);

// Tests: every lookup of LireTexte or ProgramText (section, key) is told to
// the recorder; nullptr removes it.
namespace TextLookupSeam {
using Recorder = std::function<void(const QString &section, const QString &key)>;
void install(Recorder recorder);
}

// Number of entries of section in the program-language file (always the
// program language); 0 when missing or above 32767.
short CompterTextes(const QString &section);

// The locale of the program language (sLangueProgramme) in the program's
// country (sPaysProgramme) when the two go together: dates shown in windows
// and printed pages are written with it ("17 déc. 2026" in French). Stored
// dates keep their "dd/mm/yyyy" text. Without a program language, the
// system's locale.
QLocale ProgramLocale();

// Qt's own texts (standard buttons, file, print and page set-up dialogs)
// in the program language: installs Qt's translation catalogue of the code
// (FR, NL, DE, IT, ES give fr, nl, de, it, es; Debian's
// qt6-translations-l10n) in place of the one installed before. EN, another
// code or "" removes it: Qt's own texts are English. Returns true when Qt
// speaks the code's language (EN included); false for another code or when
// the catalogue is missing.
bool LoadQtTranslations(const QString &code);
