#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringView>

// Dates are stored as the text 'dd/mm/yyyy' that the program writes.
// That text does not sort by itself: ORDER BY the key this expression builds
// (yyyymmdd) to sort by a date column.
QString SqlDateSortKey(const QString &column);

// Today (or a given day) as the program writes dates: "dd/mm/yyyy".
QString DateText(const QDate &date = QDate::currentDate());

// A stored date as windows and print-outs show it: in the short date format
// of the locale (the program language's, ProgramLocale()) with the year in
// four digits: "17/12/2026" in French, "12/17/2026" in American English,
// "17.12.2026" in German. The stored text stays as it is; a text that is not
// a valid date written day/month/year (one or two digits for the day and
// month, four for the year) is shown as it stands.
QString ShownDate(QStringView stored, const QLocale &locale);

// The locale's short date format with every year in four digits ("M/d/yy"
// gives "M/d/yyyy"); quoted literal text stays as it is.
QString ShortDateFormatFullYear(const QLocale &locale);
