/*
 * Turns an HTML page into plain text in one pass and decodes its character references.
 * HtmlVersTexte makes a Converter, starts its timer and calls run(), which hands each "<" outside
 * a comment to tag() and the characters of the body to text(). tag() passes what it read to
 * opening() or closing(), which write line breaks and set the flags that text() obeys. All of them
 * share the position p, the output and the column count, and each leaves p on the last character
 * it used, because the loop of run() steps on from there. The conversion ends with the text so far
 * when the page breaks off, and with no result when a counter passes its limit.
 */
#include "Module4.h"

#include "webshop/WebText.h"

#include <QElapsedTimer>
#include <QRegularExpression>

#include <cstring>

namespace {

// The place in the table is the code: entry i stands for the character 160 + i, so an entry added
// or moved shifts all after it. Accented letters stand twice under the same small name, as capital
// (192 to 222) and as small letter (224 to 254); DecoderEntite chooses between them.
const char *const kLatin1Names[] = {
    "nbsp", "iexcl", "cent", "pound", "curren", "yen", "brvbar", "sect", "uml", "copy", "ordf", "laquo",
    "not", "shy", "reg", "macr", "deg", "plusmn", "sup2", "sup3", "acute", "micro", "para", "middot",
    "cedil", "sup1", "ordm", "raquo", "frac14", "frac12", "frac34", "iquest", "agrave", "aacute", "acirc",
    "atilde", "auml", "aring", "aelig", "ccedil", "egrave", "eacute", "ecirc", "euml", "igrave", "iacute",
    "icirc", "iuml", "eth", "ntilde", "ograve", "oacute", "ocirc", "otilde", "ouml", "times", "oslash",
    "ugrave", "uacute", "ucirc", "uuml", "yacute", "thorn", "szlig", "agrave", "aacute", "acirc", "atilde",
    "auml", "aring", "aelig", "ccedil", "egrave", "eacute", "ecirc", "euml", "igrave", "iacute", "icirc",
    "iuml", "eth", "ntilde", "ograve", "oacute", "ocirc", "otilde", "ouml", "divide", "oslash", "ugrave",
    "uacute", "ucirc", "uuml", "yacute", "thorn", "yuml",
};

// The code of a character in the code page; characters outside it count as
// ordinary ones.
int Code(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    const int b = Windows1252Byte(u);
    // 256 lies above all the codes the converter tests for, so such a character is never taken for
    // a blank or a control character.
    return b < 0 ? 256 : b;
}

// Upper case of a tag text into out (whose buffer is reused): ASCII letters
// directly, anything else through the full case mapping.
const QString &TagUpper(QStringView text, QString &out)
{
    const qsizetype n = text.size();
    out.resize(n);
    QChar *d = out.data();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text[i].unicode();
        if (u >= 0x80) {
            // The full mapping can change the length (one sharp s becomes SS), so the whole text
            // is done again instead of going on in the buffer sized for n.
            out = text.toString().toUpper();
            return out;
        }
        d[i] = QChar(u >= 'a' && u <= 'z' ? char16_t(u - ('a' - 'A')) : u);
    }
    return out;
}

// True when a tag text cannot be one the converter acts on: its first
// character is ASCII and, in upper case, none of `firsts` (an empty text
// is none either). A first character beyond ASCII may become one of them in
// upper case, so it is never ignorable.
bool Ignorable(QStringView tag, const char *firsts)
{
    // The callers' `firsts` must hold the first letter of each tag they act on: a new branch for a
    // tag with another letter is never reached until that letter is added there.
    if (tag.isEmpty())
        return true;
    const char16_t c = tag.front().unicode();
    if (c >= 0x80 || c == 0)
        return false;
    const char u = char(c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c);
    return std::strchr(firsts, u) == nullptr;
}

// The text equals what without its blanks.
bool SameWithoutBlanks(QStringView text, QLatin1String what)
{
    qsizetype j = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char(' '))
            continue;
        if (j >= what.size() || c != QLatin1Char(what.at(j)))
            return false;
        ++j;
    }
    return j == what.size();
}

// Where the reference that the "&" at position at of text ends: the
// position of its ";" when one comes within seven characters and before
// another "&" (the name between is at most six characters), else -1.
int ReferenceEnd(const QString &text, int at)
{
    const int n = int(text.size());
    // For "&agrave;" the ";" is found at k = 7, after a name of six characters; with a longer name
    // the "&" counts as plain text. The result is at least at + 1, so it is never 0.
    for (int k = 1; k <= 7 && at + k < n; ++k) {
        const QChar ch = text.at(at + k);
        if (ch == QLatin1Char(';'))
            return at + k;
        if (ch == QLatin1Char('&'))
            return -1;
    }
    return -1;
}

// The text with its character references decoded as the body's are; an "&"
// that starts none stays.
QString DecodeReferences(const QString &text)
{
    if (!text.contains(QLatin1Char('&')))
        return text;
    QString out;
    const int n = int(text.size());
    for (int i = 0; i < n; ++i) {
        const int end = text.at(i) == QLatin1Char('&') ? ReferenceEnd(text, i) : -1;
        if (end < 0) {
            out += text.at(i);
        } else {
            // A name DecoderEntite does not know gives an empty text, so the whole reference
            // disappears from the result.
            out += DecoderEntite(text.mid(i + 1, end - i - 1));
            i = end;
        }
    }
    return out;
}

// Both are thrown from deep inside the scan. run() catches EndEarly and keeps the output written
// so far; Failed passes through run() to HtmlVersTexte, which then gives no text at all.
struct EndEarly {};
struct Failed {};

// Converts one page once: nothing resets the state for a second run(). The page is held by
// reference and its length is taken at the start, so it must outlive the converter and stay
// unchanged, also while the pump runs.
class Converter
{
public:
    Converter(const QString &text, const std::function<void()> &pump) : t(text), L(int(text.size())), m_pump(pump) {}

    QString run()
    {
        try {
            for (p = 0; p < L; ++p) {
                if (t.at(p) == QLatin1Char('<') && !bDansCommentaire) {
                    tag();
                } else if (!bDansCorps) {
                    // Text before the body gives nothing: on to the next tag.
                    const qsizetype lt = t.indexOf(QLatin1Char('<'), p + 1);
                    // One before the "<", since the loop adds one: with the next "<" at 40, p
                    // becomes 39 and the next step starts at 40. Without one, p goes to the last
                    // character and the loop ends.
                    p = lt < 0 ? L - 1 : int(lt) - 1;
                } else {
                    text();
                }
                // The clock is read every 1024 steps, the events run every 50 ms.
                if (m_pump && (++m_steps & 1023) == 0 && m_timer.elapsed() >= 50) {
                    m_pump();
                    // Started again after the pump returns, so the time the events took does not
                    // count towards the next 50 ms.
                    m_timer.restart();
                }
            }
        } catch (const EndEarly &) {
        }
        return out;
    }

    // Must come before run(), which asks the timer for the time elapsed.
    void start() { m_timer.start(); }

private:
    const QString &t;
    const int L;
    int p = 0;
    QString out;
    int nColonne = 0;
    // While true, further blanks write nothing; tag() also sets it to drop the blanks that follow
    // a tag.
    bool bDernierBlanc = false;
    bool bDansCorps = false;
    bool bDansScript = false;
    bool bDansNoscript = false;   // the notice for browsers without scripts: no text of the page
    bool bDansCommentaire = false;
    // Until it is set, P, BR, TABLE and closing lists write no breaks, so the text does not begin
    // with empty lines.
    bool bTexteVu = false;
    // A break was written and no text since: this and the next flag keep a series of BR or P tags
    // from piling up empty lines. writeText and writeChar clear both.
    bool bLigneCoupee = false;
    bool bParagrapheCoupe = false;
    bool bListeNumerotee = false;
    int nNumeroItem = 0;
    bool bLigneCourte = false;
    bool bCelluleEcrite = false;
    QString m_tag;         // the upper case of the tag in hand
    mutable QString m_row;         // the same for the tags a row looks ahead at
    // Kept apart from m_row, whose "TD" must outlast the tags read inside the cell.
    mutable QString m_lookahead;   // and for those of its cells
    std::function<void()> m_pump;
    QElapsedTimer m_timer;
    unsigned m_steps = 0;

    static const QLatin1String crlf() { return QLatin1String("\r\n"); }

    void column(int n)
    {
        nColonne += n;
        // Lines are broken only at blanks and tags, so a run of 32768 characters with neither gets
        // here and gives up the whole page.
        if (nColonne > 32767)
            throw Failed();
    }

    void writeText(const QString &s)
    {
        out += s;
        bDernierBlanc = false;
        bLigneCoupee = false;
        bParagrapheCoupe = false;
    }

    void writeChar(QChar c)
    {
        out += c;
        bDernierBlanc = false;
        bLigneCoupee = false;
        bParagrapheCoupe = false;
    }

    static bool Alone(QStringView tagUpper, const char *name)
    {
        const QLatin1String n(name);
        // "P ALIGN=LEFT" is a P, "PRE" is not. The tag must already be in upper case.
        return tagUpper.startsWith(n) && (tagUpper.size() == n.size() || tagUpper.at(n.size()) == QLatin1Char(' '));
    }

    void paragraph()
    {
        out += crlf();
        out += crlf();
        nColonne = 0;
    }

    void tag()
    {
        // The tag text runs from after the "<" to the ">"; a comment's
        // opening "!--" ends it at once.
        const int start = p + 1;
        bool comment = false;
        for (;;) {
            // The page ends inside a tag: what was written before it is the result.
            if (p >= L - 1)
                throw EndEarly();
            ++p;
            if (t.at(p) == QLatin1Char('>'))
                break;
            if (p - start == 2 && t.at(start) == QLatin1Char('!') && t.at(start + 1) == QLatin1Char('-')
                && t.at(start + 2) == QLatin1Char('-')) {
                // p now stands on the character after "!--". It may lie past the end of the page,
                // which the test of q below catches before anything is read there.
                ++p;
                comment = true;
                break;
            }
        }
        const QStringView raw = QStringView(t).mid(start, comment ? 3 : p - start);
        if (!comment && p + 1 < L && Code(t.at(p + 1)) < 32)
            bDernierBlanc = true;

        // Blanks after the tag.
        const int q = p + 1;
        if (q >= L - 1)
            throw EndEarly();
        if (Code(t.at(q)) <= 32) {
            int k = q;
            while (k < L && Code(t.at(k)) <= 32)
                ++k;
            if (k - 1 >= L - 2)
                throw EndEarly();
            // The blanks themselves are left for text() to walk over; only the flag is decided
            // here. Between two tags they give nothing. Before text, the last one decides: in "<B>
            // word" the space is kept as one blank, while a line end right before the word gives
            // none.
            if (t.at(k) == QLatin1Char('<'))
                bDernierBlanc = true;
            else
                bDernierBlanc = Code(t.at(k - 1)) < 32;
        }

        const QStringView name = raw.trimmed();
        if (name.startsWith(QLatin1Char('/')))
            closing(name);
        else
            opening(name);
    }

    void opening(QStringView name)
    {
        // Most tags (IMG, A, FONT...) are none of those below.
        if (Ignorable(name, "TBPOS!ULN"))
            return;
        const QString &T = TagUpper(name, m_tag);
        if (T.startsWith(QLatin1String("TITLE"))) {
            int k = p + 1;
            while (k < L - 1 && t.at(k) != QLatin1Char('<'))
                ++k;
            // The pages escape their title: its references are decoded as
            // the body's are, so the index holds the title's text.
            out += DecodeReferences(t.mid(p + 1, k - p - 1));
            if (!bDansScript)
                paragraph();
            nColonne = 0;
            bParagrapheCoupe = true;
            // The loop goes on at the "<" of the closing tag, so the title is not read a second
            // time.
            p = k - 1;
        } else if (T.startsWith(QLatin1String("BODY"))) {
            if (!bDansScript)
                bDansCorps = true;
        } else if (Alone(T, "P")) {
            if (!bDansScript && bTexteVu && !bParagrapheCoupe) {
                paragraph();
                bParagrapheCoupe = true;
            }
        } else if (Alone(T, "TR")) {
            if (!bDansScript) {
                // Looks ahead to the end of the row without moving p. It comes before the line
                // break, so a row the page breaks off in leaves no trace in the output.
                bLigneCourte = shortRow();
                out += crlf();
                nColonne = 0;
                bLigneCoupee = true;
                bCelluleEcrite = false;
            }
        } else if (Alone(T, "TD") || Alone(T, "TH")) {
            // A short row puts its cells on one line with three blanks between them and none
            // before the first; in any other row each cell starts a line.
            if (bLigneCourte) {
                if (bCelluleEcrite)
                    out += QLatin1String("   ");
                bCelluleEcrite = true;
            } else {
                out += crlf();
                bLigneCoupee = true;
            }
        } else if (T == QLatin1String("BR") || T.startsWith(QLatin1String("TABLE"))) {
            if (bTexteVu && !bLigneCoupee) {
                out += crlf();
                nColonne = 0;
                bLigneCoupee = true;
            }
        } else if (Alone(T, "OPTION")) {
            out += crlf();
            out += QLatin1Char('\t');
            nColonne = 0;
        } else if (Alone(T, "SCRIPT")) {
            bDansScript = true;
        } else if (Alone(T, "NOSCRIPT")) {
            bDansNoscript = true;
        } else if (T.startsWith(QLatin1String("!--"))) {
            // Only text() ends a comment, and run() calls it only in the body. Set earlier, the
            // flag would never be cleared, and no further tag, BODY included, would be read.
            if (bDansCorps)
                bDansCommentaire = true;
        } else if (Alone(T, "OL")) {
            bListeNumerotee = true;
            paragraph();
        } else if (Alone(T, "UL")) {
            paragraph();
        } else if (Alone(T, "LI")) {
            out += crlf();
            nColonne = 0;
            if (bListeNumerotee) {
                // The number goes on from item to item until a closing OL sets it back to 0.
                if (++nNumeroItem > 32767)
                    throw Failed();
                out += QString::number(nNumeroItem) + QLatin1String(". ");
            } else {
                out += QChar(0x2022);
                out += QLatin1Char(' ');
            }
            column(2);
        }
    }

    // Reads the tag text after the "<" at k; k is left on its ">".
    QStringView tagAt(int &k) const
    {
        const int gt = int(t.indexOf(QLatin1Char('>'), k + 1));
        if (gt < 0)
            throw EndEarly();
        const QStringView s = QStringView(t).mid(k + 1, gt - k - 1);
        k = gt;
        return s;
    }

    // True when the cells of the row hold fewer than 65 characters outside tags and no P or BR,
    // and no table begins between them. Two cells of 30 characters make 60, a short row; 33 and 32
    // make 65, which is not. Blanks and line ends count, and a reference counts with all its
    // letters.
    bool shortRow() const
    {
        int R = 0;
        QString &H = m_row;   // the upper case of the tag in hand
        H.clear();
        int k = p + 1;
        for (;;) {
            if (k >= L)
                throw EndEarly();
            if (t.at(k) == QLatin1Char('<')) {
                const QStringView tag = tagAt(k);
                if (Ignorable(tag, "/T"))
                    H.clear();
                else
                    TagUpper(tag, H);
            }
            // H keeps the last tag while k walks over the text behind it, so these tests run again
            // at each character. A row without its own end tag is counted on to the next "/TR" or
            // "/TABLE".
            if (H == QLatin1String("/TR") || H == QLatin1String("/TABLE"))
                return R < 65;
            if (Alone(H, "TABLE"))
                return false;
            if (Alone(H, "TD") || Alone(H, "TH")) {
                int m = k + 1;
                for (;;) {
                    if (m >= L)
                        throw EndEarly();
                    if (t.at(m) == QLatin1Char('<')) {
                        const QStringView tag = tagAt(m);
                        // The blank is in the set because "< /TD>" ends a cell too.
                        if (!Ignorable(tag, "/PB ")) {
                            const QString &tg = TagUpper(tag, m_lookahead);
                            if (SameWithoutBlanks(tg, QLatin1String("/TD"))) {
                                // Cleared so that the text after the cell is not taken for a cell
                                // again.
                                H.clear();
                                break;
                            }
                            if (Alone(tg, "P") || Alone(tg, "BR")) {
                                // 66 is past the limit and R only grows or is set to 66 again, so
                                // the row can no longer be short. H stays "TD", so the rest of the
                                // cell is still read up to its end.
                                R = 66;
                                break;
                            }
                        }
                        ++m;
                    } else {
                        ++R;
                        ++m;
                    }
                }
                k = m;
            }
            if (k >= L - 1)
                throw EndEarly();
            ++k;
        }
    }

    void closing(QStringView name)
    {
        QStringView rest = name.mid(1);
        while (!rest.isEmpty() && rest.front() == QLatin1Char(' '))
            rest = rest.mid(1);
        if (Ignorable(rest, "SOUN"))
            return;
        QString &T = m_tag;
        TagUpper(name, T);
        T.remove(QLatin1Char(' '));
        if (T.startsWith(QLatin1String("/SCRIPT")))
            bDansScript = false;
        else if (T.startsWith(QLatin1String("/NOSCRIPT")))
            bDansNoscript = false;
        // The script flags are cleared before this test, because a script may end before any text
        // was seen; only the breaks below wait for text.
        if (!bTexteVu)
            return;
        if (T.startsWith(QLatin1String("/OL"))) {
            bListeNumerotee = false;
            if (!bParagrapheCoupe) {
                paragraph();
                bParagrapheCoupe = true;
            }
            nNumeroItem = 0;
        } else if (T.startsWith(QLatin1String("/UL"))) {
            if (!bParagrapheCoupe) {
                paragraph();
                bParagrapheCoupe = true;
            }
        }
    }

    void text()
    {
        if (!bDansCorps)
            return;
        const QChar c = t.at(p);
        const int code = Code(c);
        const bool inside = bDansScript || bDansCommentaire || bDansNoscript;
        if (c == QLatin1Char('<'))
            return;
        // 31 is left out here: further down it counts as text seen but writes nothing.
        if (code == 32 || code <= 30) {
            if (code != 32)
                bTexteVu = true;
            if (!bDernierBlanc) {
                if (!inside)
                    out += QLatin1Char(' ');
                bDernierBlanc = true;
                column(1);
                // The line breaks at the first blank that brings the column to 75 or more, so no
                // word is cut: a word of 10 letters begun at column 70 ends at 80, its blank makes
                // 81, and the break follows.
                if (nColonne >= 75) {
                    out += crlf();
                    nColonne = 0;
                }
            }
            return;
        }
        if (c == QLatin1Char('-')) {
            if (!bTexteVu)
                return;
            if (bDansCommentaire) {
                int from = p;
                for (;;) {
                    const int gt = int(t.indexOf(QLatin1Char('>'), from));
                    if (gt < 0)
                        throw EndEarly();
                    // Blanks are taken out first, so "-- >" ends a comment as well. In "- b> c
                    // -->" the first ">" has only "-b>" before it, so the search goes on to the
                    // second. A comment that is never closed ends the conversion.
                    if (SupprimerEspaces(t.mid(p, gt - p + 1)).endsWith(QLatin1String("-->"))) {
                        bDansCommentaire = false;
                        if (gt != L - 1)
                            p = gt;
                        return;
                    }
                    from = gt + 1;
                }
            }
            if (!bDansNoscript) {
                writeChar(QLatin1Char('-'));
                column(1);
            }
            return;
        }
        if (c == QLatin1Char('&')) {
            const int end = ReferenceEnd(t, p);
            if (end > 0) {
                const QString entity = t.mid(p + 1, end - p - 1);
                // The name is stepped over even where nothing is written, so its letters are not
                // read as text.
                p = end;
                if (!inside) {
                    const QString s = DecoderEntite(entity);
                    writeText(s);
                    // A character beyond U+FFFF takes two QChars and so counts as two columns.
                    column(int(s.size()));
                }
            } else if (!inside) {
                writeChar(QLatin1Char('&'));
                column(1);
            }
            return;
        }
        bTexteVu = true;
        if (code == 31)
            return;
        if (!inside) {
            writeChar(c);
            column(1);
        }
    }
};

}

std::optional<QString> HtmlVersTexte(const QString &page, const std::function<void()> &pump)
{
    Converter c(page, pump);
    c.start();
    try {
        return c.run();
    } catch (const Failed &) {
        // Only a passed limit leads here; a page that breaks off still gives its text, which may
        // be empty.
        return std::nullopt;
    }
}

// Takes the name without its "&" and ";". An empty result stands for an unknown name, so callers
// write nothing for it.
QString DecoderEntite(const QString &name)
{
    QString n = name.toLower();
    const bool hash = n.startsWith(QLatin1Char('#'));
    if (hash)
        n.remove(0, 1);
    static const QRegularExpression number(QStringLiteral("^[0-9]+(\\.[0-9]+)?$"));
    // The "#" is already off, so "233" and "#233" both give the character 233. A fraction is
    // rounded: "65.5" gives 66, a "B".
    if (number.match(n).hasMatch()) {
        const double v = n.toDouble();
        const qint64 code = qRound64(v);
        // Surrogates and numbers beyond Unicode are no characters of their own and give nothing.
        if (code < 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return QString();
        if (code <= 255)
            return QString(QChar(char16_t(code)));
        const char32_t c = char32_t(code);
        return QString::fromUcs4(&c, 1);
    }
    if (n == QLatin1String("quot"))
        return QString();
    if (n == QLatin1String("amp"))
        return QStringLiteral("&");
    if (n == QLatin1String("lt"))
        return QStringLiteral("<");
    if (n == QLatin1String("gt"))
        return QStringLiteral(">");
    for (int i = 0; i < 96; ++i) {
        if (n != QLatin1String(kLatin1Names[i]))
            continue;
        const int code = 160 + i;
        // 215 and, below, 247 are the signs times and divide, which have no other case and are
        // left out of the pairing.
        const bool pair = code >= 192 && code <= 222 && code != 215;
        if (pair)   // capital listed first: give the small letter for a lower-case name
            continue;
        const bool small = code >= 224 && code <= 254 && code != 247;
        // "agrave" skips entry 32 (192) and stops at entry 64 (224), the small letter. "Agrave"
        // stops there too, but its capital takes 32 off and gives 192.
        if (small && (hash || name != name.toLower()))
            return QString(QChar(char16_t(code - 32)));
        return QString(QChar(char16_t(code)));
    }
    return QString();
}

bool ComparerExact(const QString &a, const QString &b)
{
    // Compares the code units, so a difference of case counts; a null text equals an empty one.
    return a == b;
}

QString SupprimerEspaces(const QString &text)
{
    QString out = text;
    // Only the space U+0020 goes; tabs, line ends and no-break spaces stay.
    out.remove(QLatin1Char(' '));
    return out;
}
