#include "VolumeList.h"

#include <QDir>
#include <QSignalBlocker>
#include <QStorageInfo>

VolumeList::VolumeList(QWidget *parent)
    : QComboBox(parent)
{
    refresh();
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int) { emit driveChanged(drive()); });
}

void VolumeList::refresh()
{
    const QString current = drive();
    QStringList roots;
    QStringList labels;
    for (const QStorageInfo &v : QStorageInfo::mountedVolumes()) {
        if (!v.isValid() || !v.isReady())
            continue;
        const QString root = QDir::cleanPath(v.rootPath());
        if (roots.contains(root))
            continue;
        roots << root;
        const QString name = v.name();
        labels << (name.isEmpty() || name == root ? root : QStringLiteral("%1  [%2]").arg(root, name));
    }
    if (!roots.contains(QDir::rootPath())) {
        roots.prepend(QDir::rootPath());
        labels.prepend(QDir::rootPath());
    }
    const QSignalBlocker block(this);
    clear();
    for (int i = 0; i < roots.size(); ++i)
        addItem(labels.at(i), roots.at(i));
    const int keep = findData(current);
    setCurrentIndex(keep >= 0 ? keep : 0);
}

QString VolumeList::drive() const
{
    return currentIndex() >= 0 ? itemData(currentIndex()).toString() : QString();
}

void VolumeList::setDriveOf(const QString &folder)
{
    const QString f = QDir::cleanPath(QDir(folder).absolutePath());
    int best = -1;
    int bestLength = -1;
    for (int i = 0; i < count(); ++i) {
        const QString root = itemData(i).toString();
        const bool holds = f == root || root == QDir::rootPath()
                           || f.startsWith(root + QLatin1Char('/'));
        if (holds && root.size() > bestLength) {
            best = i;
            bestLength = root.size();
        }
    }
    const QSignalBlocker block(this);
    if (best >= 0)
        setCurrentIndex(best);
}
