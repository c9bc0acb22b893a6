#include "ItemName.h"

QString ItemKey(const QString &text)
{
    // trimmed(): blanks, tabs, line ends (and the other white space) at
    // either end; case folding: "É" and "é" alike.
    return text.trimmed().toCaseFolded();
}

bool NamesItem(const QString &text, const QString &item)
{
    const QString key = ItemKey(text);
    return !key.isEmpty() && key == ItemKey(item);
}

qsizetype ItemNamed(const QStringList &items, const QString &text)
{
    const QString key = ItemKey(text);
    if (key.isEmpty())
        return -1;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (ItemKey(items.at(i)) == key)
            return i;
    }
    return -1;
}
