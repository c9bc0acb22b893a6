#pragma once

#include <QComboBox>

// Drive list of the folder dialogs: the mounted volumes of the machine, each
// shown by its root folder (and its name when it has one). The list comes
// from MountedVolumes (FolderLists.h).
class VolumeList : public QComboBox
{
    Q_OBJECT
public:
    explicit VolumeList(QWidget *parent = nullptr);

    // Reads the mounted volumes again; keeps the current one when it is still there.
    void refresh();
    // Root folder of the chosen volume ("" when the list is empty).
    QString drive() const;
    // Chooses the volume that holds a folder, without signalling a change.
    void setDriveOf(const QString &folder);

signals:
    // Another volume was chosen, by the user or with setCurrentIndex; root is
    // its root folder.
    void driveChanged(const QString &root);
};
