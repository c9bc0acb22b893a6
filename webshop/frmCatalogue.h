#pragma once

#include "core/TranslatedDialog.h"
#include "webshop/ShopGenerator.h"

#include <QStringList>

class NumberField;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QWidget;
class SpreadGrid;

// The web shop generator window. Its load prepares the output folder (temp
// in the user's data folder), restores the publishing parameters and lists
// the site languages and the families that have products; "&Valider" runs
// the generation (webshop/ShopRun.h) on a snapshot of the window, which
// takes no input until the run ends, tells the run's report and opens the
// home page; "&Publier..." opens the FTP window. While it is open,
// bCatalogueOuvert is true and LireTexte reads the site language's file.
class frmCatalogue : public TranslatedDialog
{
    Q_OBJECT
public:
    explicit frmCatalogue(QWidget *parent = nullptr);
    ~frmCatalogue() override;

    // Window state.
    QString sDossierSortie;
    QString sDossierCatalog;
    QString sSignature;
    QString sLangueHtm;
    int iLangueDefaut = 3;
    QStringList clLangue;

    // Controls.
    QTabWidget *SSTab1 = nullptr;
    QComboBox *cbLangue = nullptr;
    QLineEdit *txtTitre = nullptr;
    QLineEdit *txtLogo = nullptr;
    QPushButton *cmdAddPict = nullptr;
    QLineEdit *txtFile = nullptr;
    QPlainTextEdit *txtKeyword = nullptr;
    QPlainTextEdit *txtDescription = nullptr;
    QTabWidget *SSTab2 = nullptr;
    QPlainTextEdit *txtmessage = nullptr;
    QCheckBox *chAccueil = nullptr;
    QCheckBox *chTerme = nullptr;
    QPlainTextEdit *txtModalite = nullptr;
    QCheckBox *chExpedition = nullptr;
    QPlainTextEdit *txtExpedition = nullptr;
    QCheckBox *chPrivacy = nullptr;
    QPlainTextEdit *txtPrivacy = nullptr;
    SpreadGrid *fpSpread2 = nullptr;
    QPushButton *cmdSelectAll = nullptr;
    QPushButton *cmdDeslectAll = nullptr;
    NumberField *txtFrais = nullptr;
    QLineEdit *txtlbFrais = nullptr;
    NumberField *txtTaxe = nullptr;
    QLineEdit *txtlbTaxe = nullptr;
    QLineEdit *txtForm = nullptr;
    QLineEdit *txtDest = nullptr;
    QLineEdit *txtExp = nullptr;
    QLineEdit *txtSymbol = nullptr;
    NumberField *txtMin = nullptr;
    QCheckBox *chSearch = nullptr;
    QCheckBox *chAchat = nullptr;
    QCheckBox *chPhoto = nullptr;
    QLineEdit *txtPPEmail = nullptr;
    QLineEdit *txtPPRetour = nullptr;
    QLineEdit *txtPPDevise = nullptr;
    QCheckBox *chGratuit = nullptr;
    QWidget *Picture1 = nullptr;
    SpreadGrid *fpSpread12 = nullptr;
    QLabel *lbTemp = nullptr;
    SpreadGrid *fpSpread3 = nullptr;
    QPushButton *cmdValider = nullptr;
    QPushButton *cmdFermer = nullptr;
    QPushButton *cmdFtp = nullptr;

    // The hidden grids: the page list and the search index of the last run.
    ListePages fpSpread4;
    IndexRecherche fpSpread5;

    // A check-box cell of the group grid (column 1 or 3).
    bool CheckCell(int col, int row) const;
    void SetCheckCell(int col, int row, bool ticked);

    // Routines of the window.
    void RemplirCB();
    void AfficherFamille();
    void ChargerTemp();
    void AfficherParam();
    // The fields as the publishing parameters hold them, and back.
    PublishingParams FieldParams() const;
    void ShowParams(const PublishingParams &p);
    // What the generators read, taken once at the start of a run.
    ShopSnapshot TakeSnapshot() const;

    // What the last run (and the load before it) told.
    const RunReport &lastReport() const { return m_lastReport; }
    // The generators of the last run, in order.
    QStringList lastSteps() const { return m_lastSteps; }
    // A run holds the window's input (InputHold).
    bool running() const { return inputHeld(); }

public slots:
    void cbLangue_Click();
    void chGratuit_Click();
    void cmdSelectAll_Click();
    void cmdDeslectAll_Click();
    void cmdAddPict_Click();
    void txtLogo_Change();
    void cmdFtp_Click();
    void cmdValider_Click();
    void cmdFermer_Click();
    void fpSpread3_Click(int col, int row);
    void fpSpread12_EntryRefused(int col, int row, const QString &text);

private:
    void Form_Load();
    void buildControls();
    void setAllChecks(bool ticked);
    // Ends a cost being typed in the shipping grid and takes every cost it
    // holds as the shop takes it ("5,50" becomes "5.50"); false, after its
    // box, when one is no number (or was refused as it ended): the run must
    // not start. With free shipping the costs are not charged: a stored one
    // that is no number does not stop the run.
    bool ShippingCostsTaken();

    // What the load could not write, and the owner's files it kept, told
    // with every run's report.
    RunReport m_loadFailures;
    RunReport m_lastReport;
    QStringList m_lastSteps;
    bool m_costRefused = false;   // a shipping cost was refused by the input being handled
};
