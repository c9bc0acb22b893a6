#pragma once

#include "core/TranslatedDialog.h"

class FolderList;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class VolumeList;

// The attachment picker: browses drives, folders and files and collects a
// list of files. The opener sets bModePhoto (pictures or documents),
// iSmallPhoto (the pictures' size class) and bModeLogo before showing it.
// - Pictures and documents of the product lIdProduitCourant: the list starts
//   with the stored paths of that kind (and size class); Valider replaces the
//   stored rows by the list at once, sets bValider and remembers the folder
//   (PATHPHOTO or PATHDOC). Fermer sets bValider false and writes nothing.
// - The web shop's logo (bModeLogo): Valider writes nothing and leaves the
//   file chosen in the file list in sLogo (full path) and sFile (name), for
//   the generator's txtLogo and txtFile.
class frmDlgOpenDoc : public TranslatedDialog
{
    Q_OBJECT

public:
    explicit frmDlgOpenDoc(QWidget *parent = nullptr);

    // Logo use: the file confirmed by Valider (both empty when none was).
    QString sLogo;
    QString sFile;

    QLabel *lbUnite = nullptr;
    VolumeList *Drive1 = nullptr;
    QLabel *lbRepertoire = nullptr;
    FolderList *Dir1 = nullptr;
    QListWidget *File1 = nullptr;
    QLabel *lbType = nullptr;
    QComboBox *cbType = nullptr;
    QLabel *lbNom = nullptr;
    QLineEdit *txtNom = nullptr;
    QPushButton *cmdAjouter = nullptr;
    QPushButton *cmdRetirer = nullptr;
    QLabel *lbTitre = nullptr;
    QListWidget *lstSelected = nullptr;
    QPushButton *cmdValider = nullptr;
    QPushButton *cmdFermer = nullptr;
    QLabel *lbPixel = nullptr;

    // The list holds this path already (exactly, letter case counting).
    bool VerifierElementListe(const QString &path) const;
    // The pattern of the file list ("*.jpg").
    QString Pattern() const { return m_pattern; }
    // Moves the folder list to a folder and lists its files; a folder that
    // cannot be read is passed over (false).
    bool setDirPath(const QString &folder);

private:
    void Form_Load();
    void AfficherDocs();
    void setFolder(const QString &folder);
    void Drive1_Change(const QString &root);
    void Dir1_Change();
    void cbType_Click();
    void File1_Click(QListWidgetItem *item);
    void txtNom_Change();
    void cmdAjouter_Click();
    void cmdRetirer_Click();
    void cmdValider_Click();
    void cmdFermer_Click();

    QString m_pattern;
};
