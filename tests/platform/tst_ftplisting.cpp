/*
 * Checks how the text of an FTP directory listing becomes entries, how the date text of such an
 * entry becomes a point in time, and which names count as safe. Qt Test runs each function once
 * for each row of the table built by its "_data" partner, so a new case is a new row. The listing
 * rows compare entries flattened to text by Describe, then the unread lines and the style number:
 * 0 for Unix lines, 1 for DOS lines, 2 as soon as a line could not be read. Dates stay raw text in
 * the entries and are turned into times by a separate call.
 */
#include "platform/FtpListing.h"
#include "support/LogicTestEnv.h"

#include <QtTest>

// Entries written as "name|type|permission|size|date", separated by "\n".
static QString Describe(const FtpListing &listing)
{
    // The permission is printed as stored, and the rows expect its digits to read like a Unix
    // mode: rw-r--r-- gives 644, where a plain octal 0644 would print as 420. Entries keep their
    // order, so a row also fails when they come out in another sequence.
    QStringList out;
    for (const FtpEntry &e : listing.entries)
        out << QStringLiteral("%1|%2|%3|%4|%5").arg(e.name, e.type).arg(e.permission).arg(e.size).arg(e.date);
    return out.join(QLatin1Char('\n'));
}

class TestFtpListing : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        // Column names and types must match the QFETCH lines in parse(), and each row must stream
        // its values in this order.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("entries");
        QTest::addColumn<QStringList>("failed");

        // Unix ("ls -l") lines as servers send them.
        QTest::newRow("pyftpdlib file")
            << "-rw-r--r--   1 user     user          100 Nov 24 10:51 a.txt\r\n"
            << 0 << "a.txt|-|644|100|Nov 24 10:51" << QStringList();
        // The double blanks inside the date are expected back unchanged, so the date is a slice of
        // the line and not rebuilt from its parts.
        QTest::newRow("folder with year")
            << "drwxr-xr-x   2 owner    group        4096 Mar  3  2021 images\r\n"
            << 0 << "images|d|755|4096|Mar  3  2021" << QStringList();
        // The slash in the link target does not make the entry unsafe, because the name ends
        // before " -> " and only "current" is left.
        QTest::newRow("link keeps its name only")
            << "lrwxrwxrwx   1 owner    group          11 Feb 01 09:00 current -> releases/v2\r\n"
            << 0 << "current|l|777|11|Feb 01 09:00" << QStringList();
        // A special bit adds a leading digit: 4 for set-user-id, 2 for set-group-id, 1 for sticky.
        // Capital S and T mean the bit is set without execute, so rwxr-Sr-T is 7, 4, 4 with 2 + 1
        // in front: 3744.
        QTest::newRow("set-user-id and sticky bits")
            << "-rwsr-xr-x 1 root root 54256 Mar 27  2019 passwd\n"
               "drwxrwxrwt 10 root root 4096 Dec 31 23:59 tmp\n"
               "-rwxr-Sr-T 1 root root 1 Jan 01 00:00 odd\n"
            << 0
            << "passwd|-|4755|54256|Mar 27  2019\ntmp|d|1777|4096|Dec 31 23:59\nodd|-|3744|1|Jan 01 00:00"
            << QStringList();
        // Without a group there is one column fewer, so fields can't be found by counting from the
        // left. The size 5000000000 is above 4294967295 and needs more than 32 bits.
        QTest::newRow("blanks inside a name, no group, big size")
            << "-rw-r--r-- 1 u g 10 Jan 01 2020 my file.txt\n"
               "-rw-r--r-- 1 ftp 512 Apr 10 10:10 nogroup.txt\n"
               "-rw-r--r-- 1 u g 5000000000 Jan 01 2020 big.iso\n"
            << 0
            << "my file.txt|-|644|10|Jan 01 2020\nnogroup.txt|-|644|512|Apr 10 10:10\nbig.iso|-|644|5000000000|Jan 01 2020"
            << QStringList();
        QTest::newRow("vsftpd with numeric owners")
            << "drwxr-xr-x    3 1000     1000         4096 Sep 12 08:15 public_html\r\n"
            << 0 << "public_html|d|755|4096|Sep 12 08:15" << QStringList();
        // Skipped lines are neither entries nor failed lines, and they leave the style at 0.
        QTest::newRow("total line, . and .. skipped")
            << "total 12\r\n"
               "drwxr-xr-x 4 u g 4096 Jan 01 12:00 .\r\n"
               "drwxr-xr-x 9 u g 4096 Jan 01 12:00 ..\r\n"
               "-rw-r--r-- 1 u g 7 Jan 01 12:00 x\r\n"
            << 0 << "x|-|644|7|Jan 01 12:00" << QStringList();
        // Owners and groups that look like a month or a day must not move the date.
        QTest::newRow("owner and group like a month and a day")
            << "-rw-r--r-- 1 jun 12 2048 Mar 03 10:00 a.htm\n"
               "-rw-r--r-- 1 dec 31 7 Jan 05 2022 b.htm\n"
               "drwxr-xr-x 2 root may 4096 Feb 14 09:30 c\n"
               "-rw-r--r-- 1 ftp 1 12 Oct 10 11:11 d.htm\n"
               "-rw-r--r-- 1 aug 9 Sep 01 2020 e.htm\n"
            << 0
            << "a.htm|-|644|2048|Mar 03 10:00\nb.htm|-|644|7|Jan 05 2022\nc|d|755|4096|Feb 14 09:30\n"
               "d.htm|-|644|12|Oct 10 11:11\ne.htm|-|644|9|Sep 01 2020"
            << QStringList();
        // Devices show a major and a minor number where the size would be, with or without blanks
        // after the comma. Both are passed over and the size is 0.
        QTest::newRow("device files")
            << "crw-rw-rw- 1 root root 1, 3 Apr 01 12:00 null\n"
               "brw-rw---- 1 root disk 8,0 Apr 01 12:00 sda\n"
               "crw--w---- 1 root tty 136,  0 Apr 01 12:00 pts0\n"
               "-rw-r--r-- 1 u g 5 Apr 01 12:00 plain\n"
            << 0
            << "null|c|666|0|Apr 01 12:00\nsda|b|660|0|Apr 01 12:00\npts0|c|620|0|Apr 01 12:00\n"
               "plain|-|644|5|Apr 01 12:00"
            << QStringList();
        QTest::newRow("lines ended by CR alone")
            << "-rw-r--r-- 1 u g 1 Jan 01 12:00 one\r-rw-r--r-- 1 u g 2 Jan 01 12:00 two\r"
            << 0 << "one|-|644|1|Jan 01 12:00\ntwo|-|644|2|Jan 01 12:00" << QStringList();
        // No lines at all is a valid empty folder, hence style 0 and not 2.
        QTest::newRow("empty listing") << QString() << 0 << QString() << QStringList();
        QTest::newRow("only a total") << "total 0\r\n" << 0 << QString() << QStringList();

        // Names that would lead outside the local folder never come out.
        QTest::newRow("hostile names dropped")
            << "-rw-r--r-- 1 u g 10 Jan 01 12:00 ../../etc/passwd\n"
               "-rw-r--r-- 1 u g 10 Jan 01 12:00 /etc/shadow\n"
               "-rw-r--r-- 1 u g 10 Jan 01 12:00 a\\b\n"
               "drwxr-xr-x 1 u g 10 Jan 01 12:00 sub/dir\n"
               "-rw-r--r-- 1 u g 10 Jan 01 12:00 bell\x07name\n"
               "-rw-r--r-- 1 u g 10 Jan 01 12:00 esc\x1b[31m\n"
               "lrwxrwxrwx 1 u g 10 Jan 01 12:00 .. -> /\n"
               "-rw-r--r-- 1 u g 10 Jan 01 12:00 fine.txt\n"
            << 0 << "fine.txt|-|644|10|Jan 01 12:00" << QStringList();

        // DOS / IIS lines.
        QTest::newRow("dos folder and files")
            << "01-15-23  10:30AM       <DIR>          images\r\n"
               "01-15-2023  02:05PM            123456 index.htm\r\n"
               "12-31-99  23:59                    0 empty file.txt\r\n"
            << 1
            << "images|d|0|0|01-15-23  10:30AM\nindex.htm|-|0|123456|01-15-2023  02:05PM\n"
               "empty file.txt|-|0|0|12-31-99  23:59"
            << QStringList();
        // The gap before the name has a fixed width: ten blanks after <DIR>, one after a size.
        // Twelve blanks after <DIR> therefore leave two that belong to the name.
        QTest::newRow("dos names keep their leading blanks")
            << "01-15-23  10:30AM       <DIR>            two blanks\r\n"
               "01-15-23  10:30AM                   12  one blank.txt\r\n"
            << 1 << "  two blanks|d|0|0|01-15-23  10:30AM\n one blank.txt|-|0|12|01-15-23  10:30AM"
            << QStringList();
        // The comma in 123,456 only groups digits and is removed, while the blank before AM or PM
        // stays in the date text.
        QTest::newRow("windows dir with AM/PM")
            << "01/15/2023  10:30 AM    <DIR>          images\r\n"
               "01/15/2023  02:05 PM           123,456 index.htm\r\n"
               "12/31/2022  11:59 pm                 0 empty.txt\r\n"
            << 1
            << "images|d|0|0|01/15/2023  10:30 AM\nindex.htm|-|0|123456|01/15/2023  02:05 PM\n"
               "empty.txt|-|0|0|12/31/2022  11:59 pm"
            << QStringList();
        QTest::newRow("dos hostile names dropped")
            << "01-15-23  10:30AM       <DIR>          ..\r\n"
               "01-15-23  10:30AM                 12 ..\\boot.ini\r\n"
               "01-15-23  10:30AM                 12 ok.txt\r\n"
            << 1 << "ok.txt|-|0|12|01-15-23  10:30AM" << QStringList();

        // Anything else: style 2, the lines kept as they came.
        QTest::newRow("EPLF")
            << "+i8388621.29609,m824255902,/,\tdev\r\n+i8388621.44468,m839956783,r,s10376,\tRFCEPLF\r\n"
            << 2 << QString()
            << QStringList{QStringLiteral("+i8388621.29609,m824255902,/,\tdev"),
                           QStringLiteral("+i8388621.44468,m839956783,r,s10376,\tRFCEPLF")};
        QTest::newRow("MLSD facts")
            << "type=file;size=12;modify=20230115103000; a.txt\r\n"
            << 2 << QString() << QStringList{QStringLiteral("type=file;size=12;modify=20230115103000; a.txt")};
        // One unread line is enough for style 2, yet the entries read from the other lines are
        // kept.
        QTest::newRow("one odd line among good ones")
            << "-rw-r--r-- 1 u g 7 Jan 01 12:00 x\r\n"
               "Listing truncated by the server\r\n"
            << 2 << "x|-|644|7|Jan 01 12:00" << QStringList{QStringLiteral("Listing truncated by the server")};
        // A letter that is not valid in the mode makes the whole line fail, in contrast to an
        // unsafe name, which is dropped silently.
        QTest::newRow("bad mode letters")
            << "-rw-r--r-Q 1 u g 7 Jan 01 12:00 x\r\n"
            << 2 << QString() << QStringList{QStringLiteral("-rw-r--r-Q 1 u g 7 Jan 01 12:00 x")};
    }

    void parse()
    {
        QFETCH(QString, text);
        QFETCH(int, style);
        QFETCH(QString, entries);
        QFETCH(QStringList, failed);
        // Has a name so that it lives until the row ends; an unnamed temporary would be gone
        // before the parse.
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        const FtpListing listing = ParseFtpListing(text);
        QCOMPARE(Describe(listing), entries);
        QCOMPARE(listing.failedLines, failed);
        QCOMPARE(listing.style, style);
        // Failed lines are stored without their line ends and joined by CR LF, whatever the
        // listing used, with none after the last.
        QCOMPARE(listing.failedText(), failed.join(QStringLiteral("\r\n")));
    }

    // The date and time of a listed date, for sorting by date: Unix dates
    // with a year or a time (the year that is not after tomorrow), "dir"
    // dates of IIS and Windows; anything else reads as none.
    void listingTime_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("when");
        // A fixed "now" keeps the rows with no year independent of the day the test runs.
        const QDateTime spring(QDate(2024, 4, 10), QTime(9, 0), Qt::UTC);
        const auto at = [](int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
            return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
        };
        QTest::newRow("time, this year") << "Mar 03 10:00" << spring << at(2024, 3, 3, 10, 0);
        QTest::newRow("time, today") << "Apr 10 08:59" << spring << at(2024, 4, 10, 8, 59);
        // 23 hours ahead of "now" still counts as this year. The next row, 24 November, would lie
        // months ahead in 2024 and so falls back to 2023.
        QTest::newRow("time, tomorrow by the server's clock") << "Apr 11 08:00" << spring << at(2024, 4, 11, 8, 0);
        QTest::newRow("time, last year") << "Nov 24 10:51" << spring << at(2023, 11, 24, 10, 51);
        QTest::newRow("time with seconds") << "Jan 15 12:30:45" << spring << at(2024, 1, 15, 12, 30, 45);
        // Going back one year is not enough here: 2027, 2026 and 2025 have no 29 February, so the
        // search has to reach 2024.
        QTest::newRow("29 February, back to a leap year")
            << "Feb 29 12:00" << QDateTime(QDate(2027, 1, 5), QTime(0, 0), Qt::UTC) << at(2024, 2, 29, 12, 0);
        // A date with a year has no time of day and reads as midnight.
        QTest::newRow("year") << "Mar  3  2021" << spring << at(2021, 3, 3);
        QTest::newRow("year, month in capitals") << "DEC 31 1999" << spring << at(1999, 12, 31);
        QTest::newRow("IIS, 12-hour") << "01-15-23  10:30AM" << spring << at(2023, 1, 15, 10, 30);
        QTest::newRow("IIS, afternoon") << "01-15-23  01:05PM" << spring << at(2023, 1, 15, 13, 5);
        // On the 12-hour clock 12 AM is hour 0 and 12 PM is hour 12, so 12 must not simply gain 12
        // in the afternoon.
        QTest::newRow("IIS, noon and midnight") << "12-31-98  12:00AM" << spring << at(1998, 12, 31, 0, 0);
        // Two-digit years split between the centuries: 69 is 2069 here, while 98 in the row above
        // is 1998.
        QTest::newRow("IIS, noon") << "07-04-69 12:15PM" << spring << at(2069, 7, 4, 12, 15);
        QTest::newRow("dir, 24-hour, four-digit year") << "03/15/2022 17:45" << spring << at(2022, 3, 15, 17, 45);
        QTest::newRow("dir, day first") << "25.12.2020 08:00" << spring << at(2020, 12, 25, 8, 0);
        // Dots put the day first, also a day that could be a month: one
        // listing reads all its dates in one order.
        QTest::newRow("dots, day of 12 or less") << "03.10.2021 12:00" << spring << at(2021, 10, 3, 12, 0);
        QTest::newRow("dots, 1 February") << "01.02.2021 12:00" << spring << at(2021, 2, 1, 12, 0);
        QTest::newRow("dots, day and month equal") << "12.12.2021 12:00" << spring << at(2021, 12, 12, 12, 0);
        QTest::newRow("dots, two-digit year") << "03.10.21  09:15" << spring << at(2021, 10, 3, 9, 15);
        QTest::newRow("dots, 12-hour") << "03.10.21  09:15PM" << spring << at(2021, 10, 3, 21, 15);
        // The order is not swapped to rescue a date: with dots 10 is the day and 25 the month,
        // which gives an invalid result.
        QTest::newRow("dots, a month 25 is no date") << "10.25.2021 12:00" << spring << QDateTime();
        // The separator decides the order: 03/10/2021 is 10 March, but 03.10.2021 above is 3
        // October.
        QTest::newRow("slashes, month first") << "03/10/2021 12:00" << spring << at(2021, 3, 10, 12, 0);
        QTest::newRow("dashes, month first") << "03-10-21  12:00PM" << spring << at(2021, 3, 10, 12, 0);
        QTest::newRow("dir, year first") << "2021-06-30 23:59:58" << spring << at(2021, 6, 30, 23, 59, 58);
        QTest::newRow("no day 30 in February") << "Feb 30 2021" << spring << QDateTime();
        QTest::newRow("no hour 13 PM") << "01-15-23  13:00PM" << spring << QDateTime();
        QTest::newRow("empty") << "" << spring << QDateTime();
        QTest::newRow("words") << "yesterday" << spring << QDateTime();
        // Month names are matched in English only, in any case of letters.
        QTest::newRow("another language's month") << "Okt 03 10:00" << spring << QDateTime();
    }

    void listingTime()
    {
        QFETCH(QString, date);
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, when);
        const QDateTime read = FtpListingTime(date, now);
        // Validity is compared first; a row that expects no date ends here, as there is no time to
        // compare.
        QCOMPARE(read.isValid(), when.isValid());
        if (when.isValid())
            QCOMPARE(read, when);
    }

    void safeNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("safe");
        QTest::newRow("plain") << "index.htm" << true;
        QTest::newRow("blank inside") << "my page.htm" << true;
        QTest::newRow("accents") << QStringLiteral("été.jpg") << true;
        // Two dots are refused only as the whole name or with a separator, not inside a longer
        // name.
        QTest::newRow("dots inside") << "a..b" << true;
        QTest::newRow("hidden") << ".htaccess" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("slash") << "a/b" << false;
        QTest::newRow("up and over") << "../b.htm" << false;
        QTest::newRow("absolute") << "/b.htm" << false;
        QTest::newRow("backslash") << "a\\b" << false;
        QTest::newRow("newline") << "a\nb" << false;
        QTest::newRow("tab") << "a\tb" << false;
        QTest::newRow("delete char") << "a\x7f" << false;
        // Control characters above ASCII are refused too, while the accented letters earlier pass,
        // so the rule is not simply "ASCII only".
        QTest::newRow("C1 control") << QStringLiteral("a\u0085b") << false;
    }

    void safeNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, safe);
        LogicTestEnv env(LogicTestEnv::EmptyProgramFolder);
        QCOMPARE(IsSafeFtpName(name), safe);
    }
};

// Runs the tests without creating an application object. The .moc include below is needed because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_APPLESS_MAIN(TestFtpListing)
#include "tst_ftplisting.moc"
