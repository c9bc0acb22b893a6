#pragma once

#include "core/TranslatedDialog.h"

#include <QDate>
#include <QList>

#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class SpreadGrid;

// The product list: the catalogue browser inside the main window (one
// instance, shown maximized in the frame's client area). Four filters
// (group, subgroup, reference prefix, brand prefix) and "Chercher" (Enter)
// list the matching products, one grid row each, by product number. A click
// on a row picks that product and enables the commands that act on it:
// Modifier, Propriétés and Nouveau open the product record, Dupliquer copies
// the product under a new number, Supprimer deletes it; Imprimer and
// Exporter print or export the rows listed.
//
// The row commands act on the row shown as picked: the list keeps its
// product number and hands it over in lIdProduitCourant before each of
// them (the record window may have left another number there). The column
// widths are stored when the list closes and put back after every search.
// The list follows the reference data: Init and showing the list again
// (the navigation bar, the reference data editor closing) fill the group
// and subgroup filters anew, keeping the choices that still exist, and run
// the last search again with its own conditions, so that its rows show the
// names as they are now (RafraichirListe).
// Closing it (Fermer, the close box, the frame closing) sets
// bListeProduitOuverte back to false; Escape does not close it.
class frmListProduct : public TranslatedDialog
{
    Q_OBJECT
public:
    explicit frmListProduct(QWidget *parent = nullptr);
    ~frmListProduct() override;

    // Fills the combo and its ids from "REF_CATEGORIE_P" (the groups) or
    // "REF_FAMILLE" (the subgroups of the group lIdCategorie); the combo is
    // left with no entry chosen. A failure is told in a box "RemplirCb" and
    // leaves the combo as it was.
    void RemplirCB(QComboBox *cb, QList<long> &cl, const QString &NomTable);
    // Fills the group and subgroup filters again from the reference data
    // (the subgroups of the group they were listed for), keeping each choice
    // whose row is still there.
    void RafraichirFiltres();
    // Follows the reference data: RafraichirFiltres, then the last search
    // again with the conditions it had (not the filters as they stand now).
    // Init and showing the list again do it.
    void RafraichirListe();
    // The conditions of the filters as they stand (see ProductListWhere).
    QString ConstruireWhereSql() const;
    // Takes the next product number into iNumProduit (0 and a box
    // "ChercherNumProduit" when none can be taken); true when one was taken.
    bool ChercherNumProduit();
    // Copies the product lIdProduitCourant under a newly taken number, with
    // the reference of that number and the given day; a failure leaves no
    // trace of the copy and is told in a box "Dupliquer".
    void Dupliquer(const QDate &today = QDate::currentDate());

    // The product number of the row picked last (0 before any pick).
    long PickedProduct() const { return m_idPicked; }

    QGroupBox *Frame1 = nullptr;
    QLabel *SkinLabel1 = nullptr;
    QLabel *SkinLabel2 = nullptr;
    QLabel *SkinLabel3 = nullptr;
    QLabel *SkinLabel5 = nullptr;
    QComboBox *cbCategory = nullptr;
    QComboBox *cbFamille = nullptr;
    QLineEdit *txtRef_Article = nullptr;
    QLineEdit *txtMarque = nullptr;
    QPushButton *CmdRechPort = nullptr;
    QPushButton *Cmdinitialiser = nullptr;
    QLabel *Picture1 = nullptr;
    SpreadGrid *fpSpread1 = nullptr;
    QPushButton *cmdAjouter = nullptr;
    QPushButton *cmdModifier = nullptr;
    QPushButton *cmdConsulter = nullptr;
    QPushButton *cmdSupprimer = nullptr;
    QPushButton *cmdDupliquer = nullptr;
    QPushButton *cmdImprimer = nullptr;
    QPushButton *cmdExporter = nullptr;
    QPushButton *cmdFermer = nullptr;

    // Ids behind the entries of cbCategory and cbFamille (entry k: at k).
    QList<long> clCategorie;
    QList<long> clFamille;
    // The number taken for the last copy.
    int iNumProduit = 0;

public slots:
    void CmdRechPort_Click();
    void Cmdinitialiser_Click();
    void cbCategory_Click();
    void cbFamille_Click();
    void fpSpread1_Click(int col, int row);
    void cmdAjouter_Click();
    void cmdModifier_Click();
    void cmdConsulter_Click();
    void cmdSupprimer_Click();
    void cmdDupliquer_Click();
    void cmdImprimer_Click();
    void cmdExporter_Click();
    void cmdFermer_Click();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void Form_Load();
    void Form_QueryUnload();
    void ChargerLargeurColonnes();
    // The search for the conditions where (see ConstruireWhereSql).
    void Rechercher(const QString &where);
    void EnableSelectionButtons(bool enabled);
    // Shows the product record in a mode; false when it could not be shown.
    bool OpenRecord(int mode, const QString &routine);

    // Fills a filter from a reference query ("REF_FAMILLE": the subgroups of
    // idGroup); false when it failed (told in a box).
    bool fillChoice(QComboBox *cb, QList<long> &cl, const QString &nomTable, long idGroup);

    long m_idPicked = 0;
    // The group whose subgroups the subgroup filter lists (none before the
    // first group is picked).
    std::optional<long> m_groupOfSubgroups;
    bool m_shownOnce = false;
    // The conditions of the last search.
    std::optional<QString> m_lastWhere;
    bool m_unloaded = false;
};
