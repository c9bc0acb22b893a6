#pragma once

#include "core/TranslatedDialog.h"
#include "product/ProductPrices.h"
#include "product/ProductView.h"

#include <QList>
#include <QVector>
#include <array>

class CodeReader;
class NumberField;
class PrintDocument;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class SpreadGrid;

// The product record: one product of T_PRODUIT with its texts in six
// languages, group and subgroup, characteristics, pictures and documents.
// The product list shows it modally in the mode iModeArticle (1 new,
// 2 modify, 3 consult) for the product lIdProduitCourant (new mode takes a
// number itself); bValider tells the opener whether a product was saved
// (always true in modes 2 and 3). Fermer and the close box close it;
// Escape does nothing. In consult mode no field takes typing or a choice.
// The two dates show the stored 'dd/mm/yyyy' texts in the program
// language's short format.
//
// The purchase and sale figures, the supplier, the threshold and the
// quantity bands are hidden members: loaded, recomputed and saved like the
// visible fields. While the window is open it is the one reachable instance
// (instance()), from which the label window reads the product.
class frmArticle : public TranslatedDialog
{
    Q_OBJECT

public:
    explicit frmArticle(QWidget *parent = nullptr);
    ~frmArticle() override;

    // The open record window, or nullptr.
    static frmArticle *instance();

    // Top band.
    QLineEdit *txtRef_Article = nullptr;
    QPushButton *cmdTrans = nullptr;
    QLineEdit *txtEan = nullptr;
    QLineEdit *txtNumSerie = nullptr;
    NumberField *txtQte = nullptr;
    NumberField *txtPrixVente = nullptr;
    QLineEdit *txtDateCreat = nullptr;
    QLineEdit *txtDateModif = nullptr;
    // Frame "Article".
    QGroupBox *frArticle = nullptr;
    std::array<QLabel *, 6> lbNom{};
    std::array<QLineEdit *, 6> txtNom{};
    QComboBox *cbCategory = nullptr;
    QComboBox *cbFamille = nullptr;
    QLineEdit *txtMarque = nullptr;
    QLineEdit *txtModele = nullptr;
    QLineEdit *txtCondition = nullptr;
    NumberField *txtGarantie = nullptr;
    NumberField *txtPoids = nullptr;
    QLineEdit *txtDimension = nullptr;
    QComboBox *cbUnite = nullptr;
    QLineEdit *txtLibre1 = nullptr;
    QLineEdit *txtLibre2 = nullptr;
    QLineEdit *txtLibre3 = nullptr;
    // Pictures, documents, descriptions, characteristics.
    QListWidget *lstPicture = nullptr;
    QPushButton *cmdAddPict = nullptr;
    QListWidget *lstDoc = nullptr;
    QPushButton *cmdAddDoc = nullptr;
    QTabWidget *SSTab1 = nullptr;
    std::array<QPlainTextEdit *, 6> txtObservation{};
    SpreadGrid *fpSpread1 = nullptr;
    // Buttons.
    QPushButton *cmdValider0 = nullptr;
    QPushButton *cmdEtiquette = nullptr;
    QPushButton *cmdFiche = nullptr;
    QPushButton *cmdFermer = nullptr;

    // Hidden members.
    NumberField *txtSeuil = nullptr;
    QCheckBox *chControlStock = nullptr;
    QComboBox *cbFournisseur = nullptr;
    QLineEdit *txtRefFour = nullptr;
    QGroupBox *frAchat = nullptr;
    NumberField *txtPrixAchat = nullptr;
    QComboBox *cbTVAA = nullptr;
    NumberField *txtPrixAchatTTC = nullptr;
    NumberField *txtFrais = nullptr;
    NumberField *txtPrixRevient = nullptr;
    QLineEdit *txtCompteA = nullptr;
    NumberField *txtValeurA = nullptr;
    QGroupBox *frVente = nullptr;
    NumberField *txtPrixVenteHT = nullptr;
    QComboBox *cbTvaV = nullptr;
    NumberField *txtMarge = nullptr;
    QLineEdit *txtCompteV = nullptr;
    NumberField *txtValeurV = nullptr;
    QCheckBox *chPrix = nullptr;
    SpreadGrid *fpSpread2 = nullptr;
    QPushButton *cmdAddPictSmall = nullptr;
    CodeReader *PL1 = nullptr;
    // The print engine of the product sheet.
    PrintDocument *PrintDoc1 = nullptr;

    // Keys of the combo entries (entry k has its key at k).
    QVector<qint64> clCategorie;
    QVector<qint64> clFamille;
    QVector<qint64> clFournisseur;
    QVector<qint64> clTvaAchat;
    QVector<qint64> clTvaVente;
    bool bChargement = false;
    bool bRemplirTvaGrille = true;
    QString sNomCategorie;
    QString sNomFamille;
    bool bErreurEnregistrement = false;

    // The product as the window shows it now (unsaved edits included), as
    // the product sheet and the label window print it.
    ProductView productView() const;

    // Routines the other parts of the record call.
    void ChercherNumProduit();
    QString CalculerCD(QString &sC);
    void InitPico();
    void Initialiser();
    void AfficherArticle();
    void AfficherPrix();
    void AjouterPrix();
    void AfficherFParam();
    void RemplirCBT(qint64 idListe, int row);
    QString ChercherValeur(qint64 idCategorie);
    void AjouterFParam();
    void AfficherDocs();

protected:
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void Form_Load();
    void Form_QueryUnload();
    void RemplirCB(QComboBox *cb, QVector<qint64> &cl, const QString &nomTable);
    void fillUnits();
    // Chooses an entry from code and runs its Click handler (also for an
    // unchanged entry); an index outside the list raises AppError 380.
    void chooseEntry(QComboBox *cb, int index);
    void runClick(QComboBox *cb);
    // Chooses the entry of a key; false when the key has none.
    bool chooseByKey(QComboBox *cb, const QVector<qint64> &keys, qint64 key);
    // One column of the loaded row into its control or variable.
    void applyLoadedColumn(const QString &column, const QVariant &value);

    void cbCategory_Click();
    void cbFamille_Click();
    void cbFournisseur_Click();
    void cbTVAA_Click();
    void cbTvaV_Click();
    void chPrix_Click();
    void cmdValider0_Click();
    void cmdEtiquette_Click();
    void cmdFiche_Click();
    void cmdTrans_Click();
    void cmdAddPict_Click();
    void cmdAddPictSmall_Click();
    void cmdAddDoc_Click();
    void txtNom_Change(int index);
    void fpSpread2_Change(int col, int row);
    void fpSpread2_LeaveCell(int col, int row);
    void openListedFile(QListWidgetItem *item);
    void showPicker();
    void PL1_Data(const QString &code);
    void AjouterArticle();

    // The price figures: the rules of ProductPrices behind the number fields.
    void setLoadingFlag(bool loading);
    NumberField *priceField(ProductPrices::Field field) const;
    // Gives a number field a text from code and runs its rule.
    void assignNumberText(NumberField *field, const QString &text);
    void onPriceFieldEdited(ProductPrices::Field field);
    void showComputed(ProductPrices::Field field, double value);
    void emptyFields();
    void putNewReference();
    // Shows a date field's stored text ('dd/mm/yyyy') in the program
    // language's format; the save writes the stored text back.
    void setStoredDate(QLineEdit *field, const QString &stored);
    // Consult mode: every entry control takes no typing and no choice; the
    // tabs, scroll bars, file lists (a double click opens a file) and the
    // buttons that print and close still work.
    void lockEntries();

    ProductPrices m_prices;
    std::array<NumberField *, ProductPrices::FieldCount> m_priceFields{};
    bool m_showingComputed = false;
    // True when the new mode could take no product number: nothing may be
    // written under any id until a number is taken.
    bool m_noNumber = false;
    bool m_unloaded = false;
    QString m_dateCreation;
    QString m_dateModification;
};
