#pragma once

#include <QString>
#include <QStringList>

// Which item of a list a text names. A text names an item when the two are
// the same but for letter case and for the blanks, tabs and line ends at
// either end: " noir ", "NOIR" and "Noir\r\n" (a cell copied from a
// spreadsheet) all name the item "Noir"; a blank text names nothing. Every
// way a value meets the items of a value list keeps to it: the entry of a
// list-bound cell however the text comes in (typed, pasted, picked), the
// value lists' rename checks and the count of the products that hold an
// item. Statements say the same rule as item_key(text) (DbConnection).
//
// Texts are kept as they are: the rule only says which item they name.

// The form that the texts naming one item share ("" for a blank text).
QString ItemKey(const QString &text);

// Whether text names item.
bool NamesItem(const QString &text, const QString &item);

// The index of the first of items that text names; -1 when none.
qsizetype ItemNamed(const QStringList &items, const QString &text);
