#pragma once

#include <QString>
#include <functional>
#include <optional>

// The HTML-to-text converter of the search index: the page title, then the
// body's text without tags, scripts, comments and the notice for browsers
// without scripts (NOSCRIPT); blanks and line breaks
// folded to one blank, lines broken after a blank once they reach column 75,
// paragraphs, breaks, table rows and cells, list items and options laid out
// as lines (CR LF), character references decoded. Malformed HTML ends the
// conversion early with the text so far.
//
// No value when the conversion fails (a column or item count past 32767).
// A numeric reference above 255 gives its character (the generated pages
// write such characters as references). pump, when given, is called every
// 50 ms at most so the window can handle its events.
std::optional<QString> HtmlVersTexte(const QString &page, const std::function<void()> &pump = {});

// The text of a character reference name ("eacute", "#233"...).
QString DecoderEntite(const QString &name);
// Equal with letter case counting.
bool ComparerExact(const QString &a, const QString &b);
// The text without its spaces.
QString SupprimerEspaces(const QString &text);
