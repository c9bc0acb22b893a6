#include "FolderList.h"

#include <QDir>
#include <QFileInfo>
#include <QStyle>

FolderList::FolderList(QWidget *parent)
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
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
    const QFileInfo fi(folder);
    if (folder.isEmpty() || !fi.isDir() || !fi.isReadable() || !fi.isExecutable())
        return false;
    m_path = QDir::cleanPath(fi.absoluteFilePath());
    fill();
    return true;
}

void FolderList::fill()
{
    clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);

    // The folders from the root down to the current one.
    QStringList chain;
    QDir d(m_path);
    chain.prepend(d.absolutePath());
    while (d.cdUp())
        chain.prepend(d.absolutePath());
    int depth = 0;
    QListWidgetItem *current = nullptr;
    for (const QString &p : chain) {
        const QString name = depth == 0 ? p : QDir(p).dirName();
        auto *item = new QListWidgetItem(open, QString(depth * 2, QLatin1Char(' ')) + name, this);
        item->setData(Qt::UserRole, p);
        current = item;
        ++depth;
    }
    const QFileInfoList subs = QDir(m_path).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot,
                                                          QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &s : subs) {
        auto *item = new QListWidgetItem(closed, QString(depth * 2, QLatin1Char(' ')) + s.fileName(), this);
        item->setData(Qt::UserRole, QDir::cleanPath(s.absoluteFilePath()));
    }
    if (current)
        setCurrentItem(current);
}
