#pragma once

#include <QDate>
#include <QString>

// Dates are stored as the text 'dd/mm/yyyy' that the program writes and shows.
// That text does not sort by itself: ORDER BY the key this expression builds
// (yyyymmdd) to sort by a date column.
QString SqlDateSortKey(const QString &column);

// Today (or a given day) as the program writes dates: "dd/mm/yyyy".
QString DateText(const QDate &date = QDate::currentDate());
