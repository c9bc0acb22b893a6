#pragma once

// The work of the product list that needs no window: the search statement
// built from the filters, the stored column widths, the copy and the
// deletion of a product, the choice of export format and the page header of
// the printed list. Its group and subgroup choices are read by
// ReadCategoryChoice (referencedata/ReferenceTables.h).

#include "platform/DbConnection.h"
#include "platform/TextRow.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <QVariant>
#include <QVector>
#include <optional>

// The largest number of rows the list shows (its row count is 16-bit).
constexpr int PRODUCT_LIST_MAX_ROWS = 32767;

// The filters of the search; a filter is active when its text is not blank
// (spaces only) or its id is set.
struct ProductListFilters {
    QString reference;
    QString brand;
    std::optional<long> subgroupId;   // idFamille
    std::optional<long> groupId;      // idCategorie
};

// The conditions of the active filters as clsSmartSQL's SQLWHERE gives them:
// reference and brand upper-cased and untrimmed as "begins with" patterns
// (apostrophes doubled), then subgroup and group ids, joined by AND; ");"
// alone when no filter is active.
QString ProductListWhere(const ProductListFilters &filters);

// The search statement for the conditions: the fifteen fields of the list,
// with the WHERE part unless the conditions are ");" or empty, sorted by
// product number.
QString ProductListStatement(const QString &where);

// The fields of the search the list shows, in columns 1 to 13 (idProduit to
// sPrixVenteTTC); sSeuil and bQteStock are read but not shown.
constexpr int PRODUCT_LIST_SHOWN_FIELDS = 13;

// Runs the search for the conditions and gives, per product in the order of
// the statement, the texts of its shown fields: "" for NULL, reals in the
// program's number format, other values as stored. A search of more than
// maxRows products raises AppError 6 (overflow) as soon as the next one is
// read.
QVector<TextRow> ReadProductList(const DbConnectionPtr &cnx, const QString &where,
                                 int maxRows = PRODUCT_LIST_MAX_ROWS);

// The widths stored under a grid's width setting, for columns 1, 2, ... in
// order: no value for an entry that is no number or below 0 (that column
// keeps its width). Only the entries followed by "|" count; a text without
// any "|" gives none. The parts go through clValeurs, emptied afterwards.
QVector<std::optional<double>> StoredColumnWidths(const QString &stored);

// The 51 columns of T_PRODUIT in the order the copy names them.
const QStringList &ProductColumns();

// Copies the product source (its T_PRODUIT row, then its documents, pictures,
// quantity price bands and characteristic values, each in stored order) as
// product number with the given reference; everything else is copied as
// stored, files are not. One transaction: on any failure nothing of the
// copy is left, and the failure is raised (AppError 3021 when the source has
// no T_PRODUIT row).
void CopyProduct(const DbConnectionPtr &cnx, long source, int number, const QString &reference);

// Deletes the T_PRODUIT row of the product and its T_PRODUIT_DOC and
// T_PRODUIT_IMAGE rows, together or not at all; its price bands and
// characteristic values stay, and no file is deleted.
void DeleteProduct(const DbConnectionPtr &cnx, long idProduit);

// How the export writes a file, by the last four characters of its name in
// lower case: ".txt" tab-separated text, ".xls" or "html" an HTML table,
// anything else nothing.
enum class ProductExportKind { None, Text, Html };
ProductExportKind ProductExportKindOf(const QString &fileName);

// The page header of the printed list, in the grid's print codes: "Date: "
// and the date ("dd MMM yyyy" in the locale's language: the window passes
// ProgramLocale) on the first line, "Operateur: " and the login on the second, with the title "Stocks"
// centred in Arial 12 pt bold underlined, then two empty lines. Slashes of
// the login are doubled so that it prints as typed.
QString ProductListPrintHeader(const QDate &date, const QString &login, const QLocale &locale);
// The page footer: "Pages:", the page number, "/" and the page count.
QString ProductListPrintFooter();
