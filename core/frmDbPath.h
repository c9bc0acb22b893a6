#pragma once

#include "core/TranslatedDialog.h"

class FolderList;
class QLabel;
class QPushButton;
class VolumeList;

// Database path dialog: the folder that holds the catalogue; the folder list
// starts in the user's data folder (the user's working catalogue). Apply stores the
// path (setting DB) and sets bValider; Close (or the close box) clears
// bValider, and start-up then ends the program.
class frmDbPath : public TranslatedDialog
{
    Q_OBJECT
public:
    explicit frmDbPath(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    VolumeList *Drive1 = nullptr;
    FolderList *Dir1 = nullptr;
    QPushButton *cmdValider = nullptr;
    QPushButton *cmdFermer = nullptr;

public slots:
    void cmdValider_Click();
    void cmdFermer_Click();
    void reject() override;


private:
    void Form_Load();
    void Drive1_Change(const QString &root);
    void Dir1_Change();
};
