#pragma once

#include <QString>

// The page templates of the web shop: a read-only table of texts (rows 0 to
// 7, columns 1 to 13) built into the program. Texts use CR LF line breaks.
// Cells that no generator reads are empty.
namespace CatalogueTemplates {
constexpr int Rows = 8;     // 0..7
constexpr int Cols = 13;    // 1..13
}

// The text of a cell; "" for a cell without text or outside the table.
QString LireModele(int row, int col);
