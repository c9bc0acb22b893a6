/*
 * Reads the page templates from the program's resources on the first LireModele call and keeps
 * them in one table, keyed by row and column, that later calls share.
 */
#include "CatalogueTemplates.h"

#include <QFile>
#include <QHash>

namespace {

struct Cell {
    int row;
    int col;
    const char *resource;
};

// Which template each cell holds (the files are in webshop/templates/).
const Cell kCells[] = {
    {1, 1, ":/webshop/templates/home.htm"},
    {1, 2, ":/webshop/templates/contact.htm"},
    {1, 3, ":/webshop/templates/list.htm"},
    {1, 4, ":/webshop/templates/product.htm"},
    {1, 5, ":/webshop/templates/searchfunc.html"},
    {1, 7, ":/webshop/templates/menu_var.js"},
    {1, 9, ":/webshop/templates/managecart.html"},
    {3, 12, ":/webshop/templates/cart.js"},
    {1, 13, ":/webshop/templates/checkout.htm"},
    {2, 13, ":/webshop/templates/order_en.htm"},
    {3, 13, ":/webshop/templates/order_fr.htm"},
};

// The texts, read once from the built-in resources; they never change.
QHash<int, QString> LoadAll()
{
    QHash<int, QString> texts;
    for (const Cell &c : kCells) {
        QFile f(QString::fromLatin1(c.resource));
        // A resource that does not open is left out, and its cell then reads as empty.
        if (!f.open(QIODevice::ReadOnly))
            continue;
        QString text = QString::fromUtf8(f.readAll());
        // Going through LF first lets files with either line ending, or a mix, come out as CR LF
        // without a doubled CR.
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        texts.insert(c.row * 100 + c.col, text);
    }
    return texts;
}

}

QString LireModele(int row, int col)
{
    static const QHash<int, QString> texts = LoadAll();
    // The bounds also protect the key: row 0, column 113 would give 113, which is row 1, column
    // 13.
    if (row < 0 || row >= CatalogueTemplates::Rows || col < 1 || col > CatalogueTemplates::Cols)
        return QString();
    return texts.value(row * 100 + col);
}
