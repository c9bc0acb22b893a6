#include "FtpListing.h"

#include <QRegularExpression>

namespace {

struct Token {
    int start;
    int end;   // one past the last character
};

QVector<Token> SplitTokens(const QString &line)
{
    QVector<Token> tokens;
    int i = 0;
    const int n = line.size();
    while (i < n) {
        while (i < n && (line[i] == QLatin1Char(' ') || line[i] == QLatin1Char('\t')))
            ++i;
        if (i >= n)
            break;
        const int start = i;
        while (i < n && line[i] != QLatin1Char(' ') && line[i] != QLatin1Char('\t'))
            ++i;
        tokens.append({start, i});
    }
    return tokens;
}

bool IsMonth(const QString &s)
{
    static const QStringList months = {
        QStringLiteral("jan"), QStringLiteral("feb"), QStringLiteral("mar"), QStringLiteral("apr"),
        QStringLiteral("may"), QStringLiteral("jun"), QStringLiteral("jul"), QStringLiteral("aug"),
        QStringLiteral("sep"), QStringLiteral("oct"), QStringLiteral("nov"), QStringLiteral("dec")};
    return s.size() == 3 && months.contains(s.toLower());
}

bool IsDay(const QString &s)
{
    bool ok = false;
    const int d = s.toInt(&ok);
    return ok && s.size() <= 2 && d >= 1 && d <= 31;
}

bool IsTimeOrYear(const QString &s)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2}:\\d{2}(:\\d{2})?|\\d{4})$"));
    return re.match(s).hasMatch();
}

bool IsCount(const QString &s)
{
    if (s.isEmpty())
        return false;
    for (const QChar c : s)
        if (!c.isDigit())
            return false;
    return true;
}

// rwxr-xr-x -> 755, with set-user-id, set-group-id and sticky bits in front
// (rwsr-xr-x -> 4755).
int UnixPermission(const QString &mode)
{
    auto triple = [&](int at) {
        int v = 0;
        if (mode[at] == QLatin1Char('r'))
            v += 4;
        if (mode[at + 1] == QLatin1Char('w'))
            v += 2;
        const QChar x = mode[at + 2];
        if (x == QLatin1Char('x') || x == QLatin1Char('s') || x == QLatin1Char('t'))
            v += 1;
        return v;
    };
    int special = 0;
    if (mode[3].toLower() == QLatin1Char('s'))
        special += 4;
    if (mode[6].toLower() == QLatin1Char('s'))
        special += 2;
    if (mode[9].toLower() == QLatin1Char('t'))
        special += 1;
    return special * 1000 + triple(1) * 100 + triple(4) * 10 + triple(7);
}

bool ParseUnixLine(const QString &line, FtpEntry *entry)
{
    static const QRegularExpression modeRe(
        QStringLiteral("^[-bcdlpsDL][-rwxsStTlL]{9}[.+@]?$"));
    const QVector<Token> t = SplitTokens(line);
    if (t.size() < 6)
        return false;
    auto tok = [&](int i) { return line.mid(t[i].start, t[i].end - t[i].start); };
    const QString mode = tok(0);
    if (!modeRe.match(mode).hasMatch())
        return false;
    // Owner and group are optional on some servers: find the date, whose
    // first field is a month name after the size, and take the name after it.
    for (int m = 2; m + 2 < t.size(); ++m) {
        if (!IsMonth(tok(m)) || !IsDay(tok(m + 1)) || !IsTimeOrYear(tok(m + 2)) || !IsCount(tok(m - 1)))
            continue;
        const int nameStart = t[m + 2].end + 1;
        if (nameStart >= line.size())
            return false;
        entry->type = mode.left(1);
        entry->permission = UnixPermission(mode);
        entry->size = tok(m - 1).toLongLong();
        entry->date = line.mid(t[m].start, t[m + 2].end - t[m].start);
        entry->name = line.mid(nameStart);
        if (entry->type.compare(QLatin1String("l"), Qt::CaseInsensitive) == 0) {
            const int arrow = entry->name.indexOf(QLatin1String(" -> "));
            if (arrow >= 0)
                entry->name = entry->name.left(arrow);
        }
        return true;
    }
    return false;
}

bool ParseDosLine(const QString &line, FtpEntry *entry)
{
    static const QRegularExpression re(
        QStringLiteral("^(\\d{1,2}-\\d{1,2}-\\d{2,4}|\\d{4}-\\d{2}-\\d{2})\\s+"
                       "(\\d{1,2}:\\d{2}(?:[AaPp][Mm])?)\\s+"
                       "(<DIR>|[\\d,]+)\\s+(.+)$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(line);
    if (!m.hasMatch())
        return false;
    const QString sizeOrDir = m.captured(3);
    const bool folder = sizeOrDir.compare(QLatin1String("<DIR>"), Qt::CaseInsensitive) == 0;
    entry->type = folder ? QStringLiteral("d") : QStringLiteral("-");
    entry->permission = 0;
    entry->size = folder ? 0 : QString(sizeOrDir).remove(QLatin1Char(',')).toLongLong();
    entry->date = line.mid(m.capturedStart(1), m.capturedEnd(2) - m.capturedStart(1));
    entry->name = m.captured(4);
    return true;
}

bool IsTotalLine(const QString &line)
{
    static const QRegularExpression re(QStringLiteral("^total\\s+\\d+\\s*$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(line).hasMatch();
}

} // namespace

bool IsSafeFtpName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

FtpListing ParseFtpListing(const QString &text)
{
    FtpListing listing;
    bool sawDos = false;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty() || IsTotalLine(line))
            continue;
        FtpEntry entry;
        if (ParseUnixLine(line, &entry)) {
            // parsed
        } else if (ParseDosLine(line, &entry)) {
            sawDos = true;
        } else {
            listing.failedLines << line;
            continue;
        }
        // ".", ".." and names that could leave the local folder never
        // reach the caller.
        if (!IsSafeFtpName(entry.name))
            continue;
        listing.entries.append(entry);
    }
    if (!listing.failedLines.isEmpty())
        listing.style = FtpListingStyle::Unknown;
    else if (sawDos)
        listing.style = FtpListingStyle::Dos;
    return listing;
}
