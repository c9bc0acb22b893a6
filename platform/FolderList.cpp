/*
 * Keeps a list widget in step with one current folder. Activating an entry and calling setPath()
 * both lead to fill(), which rebuilds the rows; each carries its full path as item data, because
 * its text is only an indented name. pathChanged is emitted after an activation only, not when
 * code calls setPath() itself.
 */
#include "FolderList.h"

#include "platform/FolderLists.h"

#include <QStyle>

FolderList::FolderList(QWidget *parent)
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        // Copied before setPath(), whose refill clears the list and deletes this item.
        const QString p = entryPath(item);
        if (p != m_path && setPath(p))
            emit pathChanged(m_path);
    });
    connect(this, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { emit entryClicked(entryPath(item)); });
}

QString FolderList::entryPath(const QListWidgetItem *item)
{
    return item ? item->data(Qt::UserRole).toString() : QString();
}

bool FolderList::setPath(const QString &folder)
{
    const QString path = OpenableFolder(folder);
    if (path.isEmpty())
        return false;
    m_path = path;
    fill();
    return true;
}

void FolderList::fill()
{
    clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    QListWidgetItem *current = nullptr;
    for (const FolderEntry &e : FolderEntries(m_path)) {
        auto *item = new QListWidgetItem(e.open ? open : closed,
                                         QString(e.level * 2, QLatin1Char(' ')) + e.name, this);
        item->setData(Qt::UserRole, e.path);
        if (e.open)
            current = item;
    }
    // The open entries run from the root down, so the last one is the folder itself.
    if (current)
        setCurrentItem(current);
}
