#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMouseEvent;
class QPushButton;

// Chooses a picture file: volume, folder and file lists on the left, a
// preview on the right. Apply leaves the file's full path in sCheminImage
// and closes; Close leaves sCheminImage as it was. Nothing fails aloud: a
// folder that cannot be read lists nothing, a file that is not a picture
// keeps the previous preview.
class frmParcourir : public QDialog
{
    Q_OBJECT

public:
    explicit frmParcourir(QWidget *parent = nullptr);

    QLabel *SkinLabel1 = nullptr;
    QLabel *SkinLabel2 = nullptr;
    QLabel *SkinLabel3 = nullptr;
    QComboBox *Drive1 = nullptr;
    QListWidget *Dir1 = nullptr;     // entries hold their folder's path (Qt::UserRole)
    QListWidget *File1 = nullptr;
    QLabel *Picture1 = nullptr;
    QPushButton *cmdValider = nullptr;
    QPushButton *cmdFermer = nullptr;

    // The folder list's folder; setting it lists that folder and its files.
    QString DirPath() const { return m_dirPath; }
    void setDirPath(const QString &path);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void Drive1_Change();
    void Dir1_Change();
    void File1_Click(QListWidgetItem *item);
    void cmdValider_Click();
    void remplirVolumes();

    QString m_dirPath;
};
