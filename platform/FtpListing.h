#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

// One entry of a folder listing as the server gave it.
struct FtpEntry {
    QString name;        // for a link "name -> target", just "name"
    QString type;        // "d" folder, "l" link, anything else a file ("-", "<b>", ...)
    int permission = 0;  // Unix mode written in octal digits (rwxr-xr-x gives 755); 0 for DOS lines
    qint64 size = 0;     // bytes; 0 for folders of a DOS listing
    QString date;        // as listed ("Jan 15 12:30", "Mar  3  2021", "01-15-23  10:30AM")
};

// Format of a listing.
namespace FtpListingStyle {
enum : int {
    Unix = 0,
    Dos = 1,
    Unknown = 2,   // at least one line was neither; those lines are in failedLines
};
}

// Result of a LIST.
struct FtpListing {
    int style = FtpListingStyle::Unix;
    QStringList failedLines;     // the lines that were not understood, as received
    QVector<FtpEntry> entries;   // in the server's order, without ".", ".." and unsafe names

    // The failed lines as one text, one line after the other (CR LF between).
    QString failedText() const { return failedLines.join(QStringLiteral("\r\n")); }
};

// Parses the text of a LIST reply (lines ended by CR LF, LF or CR). Unix
// ("ls -l") lines, device files included, and DOS/IIS/Windows "dir" lines
// are understood; "total N" lines, blank lines and the
// entries "." and ".." are skipped. Entries whose name could escape the local
// folder they are copied into are dropped (see IsSafeFtpName).
FtpListing ParseFtpListing(const QString &text);

// The date and time of a listed date (FtpEntry::date) on the server's clock,
// taken as UTC; invalid when the text is no date of a listing. "Jan 15 12:30"
// (a recent date, written without its year) is given the latest year that
// puts it no more than a day after `now`; "Mar  3  2021" is midnight of that
// day; "dir" dates are month-day-year ("01-15-23  10:30AM", two-digit years
// from 1970 to 2069), day-month-year when they are written with dots
// ("03.10.2021 12:00" is 3 October) or when the first number cannot be a
// month, or year-month-day.
QDateTime FtpListingTime(const QString &date, const QDateTime &now);

// A name from a listing that may be used as one local file name: not empty,
// not "." or "..", and holding no "/", no "\" and no control character.
bool IsSafeFtpName(const QString &name);
