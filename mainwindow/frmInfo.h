#pragma once

#include "core/TranslatedDialog.h"

class QPushButton;
class SpreadGrid;

// Editor of the shop information: one grid row per row of REF_INFO (label,
// value, id). Valider saves the whole grid and reloads clInfo; the window
// stays open. Fermer leaves without saving. bValider stays false.
class frmInfo : public TranslatedDialog
{
    Q_OBJECT
public:
    explicit frmInfo(QWidget *parent = nullptr);

    // Fills the grid from the table.
    void AfficherInfo();
    // Reloads clInfo.
    void AfficherInfo1();

    SpreadGrid *fpSpread3 = nullptr;
    QPushButton *cmdValider = nullptr;
    QPushButton *cmdFermer = nullptr;
    QPushButton *cmdParcourir = nullptr;

public slots:
    void cmdValider_Click();
    void cmdFermer_Click();

private:
    void Form_Load();

    // The table the grid shows and saves.
    QString sNomTable;
};
