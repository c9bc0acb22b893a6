#pragma once

#include "platform/DbConnection.h"

#include <QDate>
#include <QString>

// Product numbers come from the counter Ref_Produit of the one PARAM row
// (the last number handed out; NULL before the first). Numbers are 16-bit:
// 1 to 32767.

// The largest product number.
constexpr int MAX_PRODUCT_NUMBER = 32767;

// Takes the next product number and writes it back to the counter at once:
// NULL gives 1, a stored whole number n gives n + 1 (a result of 0 gives 1).
// When the counter is behind the stored products (that number is not above
// the highest idProduit) the number is the one after the highest, so that
// no number a product holds is handed out again. The read and the
// write-back run in one transaction (or in the caller's); the number counts
// as spent once written. Nothing is written and AppError is raised when
// PARAM has no row (3021), the counter is no whole number (13), or the next
// number would be above 32767 or below 1 (6, never wrapped).
int TakeProductNumber(const DbConnectionPtr &cnx);

// The reference of a new product: the number on five digits with leading
// zeros, "/", the year on four digits and the month on two ("00012/200904").
QString NewProductReference(int number, const QDate &date = QDate::currentDate());
