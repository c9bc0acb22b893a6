#pragma once

#include "core/TranslatedDialog.h"

class FolderList;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMouseEvent;
class QPushButton;
class VolumeList;

// Chooses a picture file: volume, folder and file lists on the left, a
// preview on the right. Apply leaves the file's full path in sCheminImage
// and closes; Close leaves sCheminImage as it was. Nothing fails aloud: a
// drive or folder that cannot be read leaves the lists where they were, a
// file that is not a picture keeps the previous preview.
class frmParcourir : public TranslatedDialog
{
    Q_OBJECT

public:
    explicit frmParcourir(QWidget *parent = nullptr);

    QLabel *SkinLabel1 = nullptr;
    QLabel *SkinLabel2 = nullptr;
    QLabel *SkinLabel3 = nullptr;
    VolumeList *Drive1 = nullptr;
    FolderList *Dir1 = nullptr;
    QListWidget *File1 = nullptr;
    QLabel *Picture1 = nullptr;
    QPushButton *cmdValider = nullptr;
    QPushButton *cmdFermer = nullptr;

    // The folder list's folder; setting it lists that folder and its files
    // (a folder that cannot be read is passed over).
    QString DirPath() const;
    void setDirPath(const QString &path);


private:
    void Drive1_Change(const QString &root);
    void Dir1_Change();
    void File1_Click(QListWidgetItem *item);
    void cmdValider_Click();
};
