/*
 * Fills a combo box with the mounted volumes, the label as text and the root folder as item data,
 * and answers from that data. refresh and setDriveOf block the box's signals while they work, so
 * neither emits driveChanged.
 */
#include "VolumeList.h"

#include "platform/FolderLists.h"

#include <QSignalBlocker>

VolumeList::VolumeList(QWidget *parent)
    : QComboBox(parent)
{
    refresh();
    // A change made from code counts as a choice too; the list's own updates
    // (refresh, setDriveOf) are silent.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            emit driveChanged(drive());
    });
}

void VolumeList::refresh()
{
    // Read before clear(), which drops the item data that drive() looks at.
    const QString current = drive();
    const QSignalBlocker block(this);
    clear();
    for (const VolumeEntry &v : MountedVolumes())
        addItem(v.label, v.root);
    const int keep = findData(current);
    // Silent even when the old volume has gone and the first entry takes its place: a caller that
    // depends on the drive has to read drive() afterwards.
    setCurrentIndex(keep >= 0 ? keep : 0);
}

QString VolumeList::drive() const
{
    return currentIndex() >= 0 ? itemData(currentIndex()).toString() : QString();
}

void VolumeList::setDriveOf(const QString &folder)
{
    QStringList roots;
    for (int i = 0; i < count(); ++i)
        roots << itemData(i).toString();
    const int index = findData(VolumeHolding(roots, folder));
    const QSignalBlocker block(this);
    if (index >= 0)
        setCurrentIndex(index);
}
