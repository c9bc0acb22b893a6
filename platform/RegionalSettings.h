#pragma once

#include <QLocale>
#include <QString>

// The program's own number format (decimal and thousands separators). It
// starts from the user's locale and can be changed for the running program
// alone: the user's system settings and other programs are never touched.
// Code that writes or reads numbers as the user sees them goes through here.
namespace RegionalSettings {

// Locale item numbers of the original's regional routines.
constexpr int LOCALE_SDECIMAL = 14;
constexpr int LOCALE_STHOUSAND = 15;

// The item's current value; "" for an item the program does not keep.
QString value(int item);
// Sets an item for this run. Refused (false) for an item the program does
// not keep and for a separator that is empty or longer than 3 characters.
bool setValue(int item, const QString &text);
// Back to the values of the given locale (the user's by default).
void reset(const QLocale &locale = QLocale::system());

QString decimalSeparator();
// A number as text in the current format: shortest exact form, no
// thousands separators ("12.5", "10", "8").
QString formatNumber(double number);
// Reads a number written in the current format; *ok tells whether it was one.
double parseNumber(const QString &text, bool *ok = nullptr);

}
