#include "FtpListing.h"

#include <QRegularExpression>

#include <utility>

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

// 1 to 12 for "Jan" to "Dec" (letter case aside), else 0.
int MonthNumber(const QString &s)
{
    static const QStringList months = {
        QStringLiteral("jan"), QStringLiteral("feb"), QStringLiteral("mar"), QStringLiteral("apr"),
        QStringLiteral("may"), QStringLiteral("jun"), QStringLiteral("jul"), QStringLiteral("aug"),
        QStringLiteral("sep"), QStringLiteral("oct"), QStringLiteral("nov"), QStringLiteral("dec")};
    return s.size() == 3 ? int(months.indexOf(s.toLower())) + 1 : 0;
}

bool IsMonth(const QString &s)
{
    return MonthNumber(s) > 0;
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

// "major,minor" or "major, minor" of a device file: no size. Returns the
// number of tokens it takes from `at`, 0 when there is none.
int DeviceNumbers(const QVector<Token> &t, const QString &line, int at)
{
    auto tok = [&](int i) { return line.mid(t[i].start, t[i].end - t[i].start); };
    const QString s = tok(at);
    const int comma = s.indexOf(QLatin1Char(','));
    if (comma <= 0 || !IsCount(s.left(comma)))
        return 0;
    if (comma + 1 < s.size())
        return IsCount(s.mid(comma + 1)) ? 1 : 0;
    return at + 1 < t.size() && IsCount(tok(at + 1)) ? 2 : 0;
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
    // A date is a month, a day and a time or year, with a name after it.
    auto dateAt = [&](int m) {
        return m + 2 < t.size() && IsMonth(tok(m)) && IsDay(tok(m + 1)) && IsTimeOrYear(tok(m + 2))
               && t[m + 2].end + 1 < line.size();
    };
    // The size (or a device's numbers) at `at` with a date right after it:
    // the date's first token, or -1.
    auto sizeAt = [&](int at, qint64 *size) {
        if (at >= t.size())
            return -1;
        if (IsCount(tok(at)) && dateAt(at + 1)) {
            *size = tok(at).toLongLong();
            return at + 1;
        }
        const int taken = DeviceNumbers(t, line, at);
        if (taken > 0 && dateAt(at + taken)) {
            *size = 0;
            return at + taken;
        }
        return -1;
    };
    // The usual layouts first (mode, links, owner, group, size; then the
    // same without the group), so that an owner or group that looks like a
    // month or a day cannot move the date; then any place for servers that
    // leave out more.
    qint64 size = 0;
    int m = sizeAt(4, &size);
    if (m < 0)
        m = sizeAt(3, &size);
    for (int at = 1; m < 0 && at + 3 < t.size(); ++at)
        m = sizeAt(at, &size);
    if (m < 0)
        return false;
    entry->type = mode.left(1);
    entry->permission = UnixPermission(mode);
    entry->size = size;
    entry->date = line.mid(t[m].start, t[m + 2].end - t[m].start);
    entry->name = line.mid(t[m + 2].end + 1);
    if (entry->type.compare(QLatin1String("l"), Qt::CaseInsensitive) == 0) {
        const int arrow = entry->name.indexOf(QLatin1String(" -> "));
        if (arrow >= 0)
            entry->name = entry->name.left(arrow);
    }
    return true;
}

// IIS and Windows "dir" lines: date, time (24-hour, or 12-hour with AM/PM
// joined or after a blank), then "<DIR>" or the size, then the name. The
// name is everything after the size and one blank, so leading blanks stay;
// "<DIR>" is padded to the width of the size column (ten blanks) before
// the name.
bool ParseDosLine(const QString &line, FtpEntry *entry)
{
    static const QRegularExpression re(
        QStringLiteral("^(\\d{1,2}[-/.]\\d{1,2}[-/.]\\d{2,4}|\\d{4}-\\d{2}-\\d{2})[ \\t]+"
                       "(\\d{1,2}:\\d{2}(?::\\d{2})?(?: ?[AaPp][Mm])?)[ \\t]+"
                       "(<DIR>|\\d[\\d,.]*)([ \\t]+)(.*)$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(line);
    if (!m.hasMatch())
        return false;
    const QString sizeOrDir = m.captured(3);
    const bool folder = sizeOrDir.compare(QLatin1String("<DIR>"), Qt::CaseInsensitive) == 0;
    const QString gap = m.captured(4);
    const int skip = folder ? qMin<int>(gap.size(), 10) : 1;
    const QString name = gap.mid(skip) + m.captured(5);
    if (name.isEmpty())
        return false;
    QString digits = sizeOrDir;
    digits.remove(QLatin1Char(',')).remove(QLatin1Char('.'));
    entry->type = folder ? QStringLiteral("d") : QStringLiteral("-");
    entry->permission = 0;
    entry->size = folder ? 0 : digits.toLongLong();
    entry->date = line.mid(m.capturedStart(1), m.capturedEnd(2) - m.capturedStart(1));
    entry->name = name;
    return true;
}

bool IsTotalLine(const QString &line)
{
    static const QRegularExpression re(QStringLiteral("^total\\s+\\d+\\s*$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(line).hasMatch();
}

// "hh:mm" or "hh:mm:ss" of a Unix date.
QTime ClockTime(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() < 2 || parts.size() > 3)
        return QTime();
    return QTime(parts[0].toInt(), parts[1].toInt(), parts.size() == 3 ? parts[2].toInt() : 0);
}

QDateTime UnixListingTime(const QStringList &t, const QDateTime &now)
{
    const int month = MonthNumber(t[0]);
    const int day = t[1].toInt();
    if (!t[2].contains(QLatin1Char(':'))) {
        const QDate date(t[2].toInt(), month, day);
        return date.isValid() ? QDateTime(date, QTime(0, 0), Qt::UTC) : QDateTime();
    }
    const QTime time = ClockTime(t[2]);
    if (!time.isValid())
        return QDateTime();
    // The server's clock may run ahead of ours by its time zone: a day of slack.
    // Back a year at most, or to the last leap year for 29 February.
    const QDateTime latest = now.toUTC().addDays(1);
    for (int year = latest.date().year(); year >= latest.date().year() - 8; --year) {
        const QDate date(year, month, day);
        if (!date.isValid())
            continue;
        const QDateTime when(date, time, Qt::UTC);
        if (when <= latest)
            return when;
    }
    return QDateTime();
}

QDateTime DosListingTime(const QString &text)
{
    static const QRegularExpression re(
        QStringLiteral("^(\\d{1,4})[-/.](\\d{1,2})[-/.](\\d{1,4})\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2}))?\\s*([AaPp][Mm])?$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return QDateTime();
    const QString first = m.captured(1);
    const QString last = m.captured(3);
    int year = 0, month = 0, day = 0;
    if (first.size() == 4) {
        year = first.toInt();
        month = m.captured(2).toInt();
        day = last.toInt();
    } else if (last.size() == 2 || last.size() == 4) {
        year = last.toInt();
        if (last.size() == 2)
            year += year < 70 ? 2000 : 1900;
        month = first.toInt();
        day = m.captured(2).toInt();
        // Listings that write dots put the day first, whatever the day; the
        // others the month, unless the first number cannot be one.
        if (text.at(first.size()) == QLatin1Char('.') || month > 12)
            std::swap(month, day);
    } else {
        return QDateTime();
    }
    int hour = m.captured(4).toInt();
    const QString half = m.captured(7).toUpper();
    if (!half.isEmpty()) {
        if (hour < 1 || hour > 12)
            return QDateTime();
        hour = hour % 12 + (half == QLatin1String("PM") ? 12 : 0);
    }
    const QDate date(year, month, day);
    const QTime time(hour, m.captured(5).toInt(), m.captured(6).toInt());
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time, Qt::UTC);
}

} // namespace

QDateTime FtpListingTime(const QString &date, const QDateTime &now)
{
    const QStringList t = date.simplified().split(QLatin1Char(' '));
    if (t.size() == 3 && IsMonth(t[0]) && IsDay(t[1]) && IsTimeOrYear(t[2]))
        return UnixListingTime(t, now);
    return DosListingTime(date.simplified());
}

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
    // Lines end in CR LF, LF or CR alone.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    const QStringList lines = text.split(lineEnd);
    for (const QString &line : lines) {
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
