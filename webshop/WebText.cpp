/*
 * Turns the shop's text into bytes and back, and escapes it for the spot in a page, script or
 * address where it lands. The code page work rests on one table for the 32 bytes from 0x80 to
 * 0x9F, because outside that range a byte and its character have the same number. Escapers take
 * and give text while the encoders make bytes, so a value is escaped first and the finished page
 * encoded last. No function keeps state between calls.
 */
#include "WebText.h"

#include <QStringDecoder>
#include <QUrl>

#include <cstdio>
#include <cstring>

namespace {

// Characters of bytes 0x80 to 0x9F; 0 where the code page has none.
const char16_t kHighRow[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0,
};

}

// The position in the table gives the byte: U+20AC at index 0 is 0x80, U+2019 at index 18 is 0x92.
// A control character such as U+0081 is not in the table and gives -1.
int Windows1252Byte(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return int(c);
    for (int i = 0; i < 32; ++i)
        if (kHighRow[i] != 0 && kHighRow[i] == c)
            return 0x80 + i;
    return -1;
}

namespace {

int ByteOf(char32_t c)
{
    return Windows1252Byte(c);
}

// Joins a surrogate pair into one code point before calling fn, so ToWindows1252 writes one "?"
// for an emoji and not two. Half a pair on its own is passed on as it stands.
template <class Emit>
void ForEachCodePoint(const QString &text, Emit fn)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            c = QChar::surrogateToUcs4(text.at(i).unicode(), text.at(i + 1).unicode());
            ++i;
        }
        fn(c);
    }
}

}

QByteArray EncodePage(const QString &text)
{
    // Runs of characters below 0x80 or from 0xA0 to 0xFF are copied as they
    // are into the reserved buffer; only the other characters take the slow
    // way (a byte from the table or a numeric reference).
    const qsizetype n = text.size();
    const QChar *src = text.constData();
    QByteArray out;
    out.resize(n);
    char *dst = out.data();
    qsizetype used = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = src[i].unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            dst[used++] = char(u);
            continue;
        }
        char32_t c = u;
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(src[i + 1].unicode())) {
            c = QChar::surrogateToUcs4(u, src[i + 1].unicode());
            ++i;
        }
        const int b = ByteOf(c);
        if (b >= 0) {
            dst[used++] = char(b);
            continue;
        }
        char ref[16];
        const int len = std::snprintf(ref, sizeof ref, "&#%u;", unsigned(c));
        // The rest of the text still needs one byte a character at most.
        const qsizetype need = used + len + (n - i - 1);
        // Ten characters starting with U+0151 need 0 + 6 + 9 = 15 bytes for "&#337;" and the rest,
        // so the buffer grows from 10 to 16. The extra eighth spares a resize at each reference;
        // dst is fetched again because resizing may move the data.
        if (need > out.size()) {
            out.resize(need + need / 8);
            dst = out.data();
        }
        std::memcpy(dst + used, ref, size_t(len));
        used += len;
    }
    out.resize(used);
    return out;
}

// Works on UTF-16 units: neither half of a surrogate pair has a byte, so a text with such a pair
// does not fit.
bool FitsWindows1252(const QString &text)
{
    for (const QChar ch : text)
        if (ByteOf(ch.unicode()) < 0)
            return false;
    return true;
}

QByteArray ToWindows1252(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    ForEachCodePoint(text, [&out](char32_t c) {
        const int b = ByteOf(c);
        out.append(b >= 0 ? char(b) : '?');
    });
    return out;
}

// The five bytes the table leaves at 0 (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control character
// of the same number; nothing is dropped.
QString FromWindows1252(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (const char b : bytes) {
        const auto u = uchar(b);
        if (u >= 0x80 && u <= 0x9F && kHighRow[u - 0x80] != 0)
            out.append(QChar(kHighRow[u - 0x80]));
        else
            out.append(QChar(char16_t(u)));
    }
    return out;
}

QString DecodeTextFile(const QByteArray &bytes)
{
    // Stateless makes a sequence cut off at the end of the bytes count as an error instead of
    // waiting for more input.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Must be a QString, not auto: the decoding happens in this conversion, and hasError means
    // something only after it.
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return FromWindows1252(bytes);
}

QByteArray EncodeTextFile(const QString &text)
{
    return FitsWindows1252(text) ? ToWindows1252(text) : text.toUtf8();
}

// One pass over the source, so the "&" of a reference just written is not escaped again; "&lt;" in
// the text comes out as "&amp;lt;".
QString EscapeHtmlText(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar ch : text) {
        switch (ch.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        // A numeric reference: the search index's converter gives the quote back.
        case '"': out += QLatin1String("&#34;"); break;
        case '\'': out += QLatin1String("&#39;"); break;
        case '@': out += QLatin1String("&#64;"); break;
        default: out += ch;
        }
    }
    return out;
}

QString EscapeHtmlAttribute(const QString &text)
{
    return EscapeHtmlText(text);
}

QString EscapeScriptString(const QString &text)
{
    static const QLatin1String kPlain(" .,:;-_!?()=+*#%$~^|{}[]");
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')
            || (u < 0x80 && kPlain.contains(QLatin1Char(char(u))))) {
            out += ch;
        } else {
            out += QLatin1String("\\u") + QString::number(uint(u), 16).rightJustified(4, QLatin1Char('0'));
        }
    }
    return out;
}

// "/" is encoded too (%2F), so a path has to be passed one part at a time.
QString EscapeUrlPart(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}
