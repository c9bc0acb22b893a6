#pragma once

#include <QByteArray>
#include <QString>

// Character sets and escaping of the generated web shop.
//
// Pages are written as Windows-1252 bytes; a character that code page cannot
// hold becomes a numeric character reference ("&#337;"). Generated scripts
// hold ASCII only (ScriptString turns everything else into \u escapes).
//
// Every value that comes from the catalogue, the settings, the window's
// fields, the language files or the shop information goes through the
// escaper of the place where its placeholder stands. None of them leaves a
// raw apostrophe, double quote or "@" in the page, so the conversions some
// generators apply to a whole page afterwards (apostrophe to double quote,
// "@" to apostrophe) only ever touch the template's own characters.

// Windows-1252 bytes of a page; characters outside the code page as "&#N;".
QByteArray EncodePage(const QString &text);

// The Windows-1252 byte of a character, or -1 when the code page has none.
int Windows1252Byte(char32_t c);

// True when every character of the text has a Windows-1252 byte.
bool FitsWindows1252(const QString &text);
// The bytes of a text in Windows-1252 (characters outside it become "?").
QByteArray ToWindows1252(const QString &text);
QString FromWindows1252(const QByteArray &bytes);

// Page-text files (welcome message, terms...): read as UTF-8 when the bytes
// are valid UTF-8, else as Windows-1252; written as Windows-1252 when every
// character fits, else as UTF-8 (no byte-order mark either way).
QString DecodeTextFile(const QByteArray &bytes);
QByteArray EncodeTextFile(const QString &text);

// Text between tags and attribute values (either quote): & < > " ' @ become
// references; line breaks are kept.
QString EscapeHtmlText(const QString &text);
QString EscapeHtmlAttribute(const QString &text);

// The inside of a script string literal between ' or ": letters, digits, the
// blank and harmless punctuation stay, every other character becomes a \u
// escape, so the literal is ASCII, holds no quote, backslash, "@", "<" or
// line break, and cannot end the script element.
QString EscapeScriptString(const QString &text);

// One part of an address (a file name in an href or src): UTF-8 bytes,
// percent-encoded except letters, digits and "-._~".
QString EscapeUrlPart(const QString &text);
