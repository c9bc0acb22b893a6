#pragma once

#include "product/ProductView.h"

class PrintDocument;
class PrintTemplate;

// The product sheet: the template "ft1.tpl" beside the program, data source
// "fArticle", and the characteristics table drawn under it. Lengths in
// tenths of a millimetre.
namespace ProductSheet {
inline const QString TemplateFile = QStringLiteral("ft1.tpl");
inline const QString Source = QStringLiteral("fArticle");
// Where the product's first picture goes.
constexpr int PictureLeft = 1246;
constexpr int PictureTop = 769;
constexpr int PictureRight = 1857;
constexpr int PictureBottom = 1412;
// The characteristics table: rows 60 apart from y 1533, at most 20.
constexpr int TableLeft = 203;
constexpr int TableRight = 1904;
constexpr int TableTop = 1533;
constexpr int RowHeight = 60;
constexpr int MaxRows = 20;
constexpr int SeparatorX = 767;
// The label and the value of a row, from 7 below the row's top to 67.
constexpr int LabelLeft = 219;
constexpr int LabelRight = 751;
constexpr int ValueLeft = 785;
constexpr int ValueRight = 1883;
constexpr int TextTop = 7;
constexpr int TextBottom = 67;
}

// The name and description slot (0 to 5) of a program language: its place
// among FR, EN, NL, DE, IT, ES, letter case counting; -1 for any other code.
int ProductSheetSlot(const QString &langue);

// Sets the sheet's fields of the template from the product (the name and
// description of the slot of sLangueProgramme, the EAN code, reference,
// price with sMonnaieProgramme, brand, model, the shop's name from clInfo
// with the year, group / subgroup), each on its own: a field the template
// lacks, or a value that is not there (no shop name), leaves that field as
// the template gives it. Then draws the first 20 characteristics in the
// document as a table of framed rows (bold label, plain value; a row without
// a label is left blank in its place) with the separator between the two
// columns down to the last row.
void RemplirChampsFiche(PrintDocument &document, PrintTemplate &tpl, const ProductView &product);
