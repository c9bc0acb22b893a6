#pragma once

#include "core/TranslatedDialog.h"
#include "referencedata/ReferenceEdits.h"

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class SpreadGrid;

// What frmRMParamDetail and frmRefDetail share: a grid of the children of the
// node picked in the reference tree window (lIdNoeud), one row each with a
// state ("OLD" loaded, "NEW" added, "MOD" changed), a label box, a hidden
// code box and five buttons. Add and Modify change the grid only; Apply
// writes the new and changed rows in one go, with what a rename changes in
// the products (ApplyReferenceEdits), and closes the window (after a
// failure nothing is written and the window stays open with its rows; so
// too, with a box naming the label, when an item of a value list would take
// the label of another item of the list, or be renamed to a value that
// products hold of their own);
// Close writes nothing. Delete of a stored row asks, then deletes it at once;
// a row that products or other rows still use is not deleted (the box says
// how many use it); a row not stored yet is dropped without a question.
class ChildRowEditor : public TranslatedDialog
{
    Q_OBJECT
public:
    SpreadGrid *fpSpread4 = nullptr;
    QLabel *SkinLabel1 = nullptr;
    QLineEdit *txtCode = nullptr;
    QLabel *SkinLabel9 = nullptr;
    QLineEdit *txtLibelle = nullptr;
    QPushButton *cmdAjouter6 = nullptr;
    QPushButton *cmdModifier6 = nullptr;
    QPushButton *cmdSupprimer6 = nullptr;
    QPushButton *cmdValider = nullptr;
    QPushButton *cmdFermer = nullptr;

    // Grid row picked last (0 after Modify and Delete).
    int ligneCourante() const { return iLigneCourante; }

    // Texts of the box shown for an empty label and of the delete question.
    static const QString MessageLibelleVide;
    static const QString QuestionSuppression;
    static const QString TitreMessages;

    // Design texts and Tags of the captioned controls, in the order
    // SkinLabel1, SkinLabel9, cmdAjouter6, cmdModifier6, cmdSupprimer6,
    // cmdValider, cmdFermer.
    struct Caption {
        const char *text;
        const char *tag;
    };
    // Grid columns: code 1 and label 2 in both windows; these differ.
    struct Columns {
        int state;
        int id;
    };

public slots:
    void fpSpread4_DblClick(int col, int row);
    void cmdAjouter6_Click();
    void cmdModifier6_Click();
    void cmdSupprimer6_Click();
    void cmdValider_Click();
    void cmdFermer_Click();
    void txtLibelle_LostFocus();
    void txtCode_LostFocus();

protected:
    ChildRowEditor(QWidget *parent, const QString &name, const QString &tag, const QString &caption,
                   ReferenceEditTable table, Columns columns, const Caption (&captions)[7]);

    // Runs the load: call at the end of the derived constructor.
    void Form_Load();
    // Empties the grid and loads the children of lIdNoeud.
    void AfficherFParam();

    // The window's caption after its translation.
    virtual QString caption() const = 0;
    // Called before the rows are loaded (the characteristic editor fills its
    // list of value lists).
    virtual void beforeLoad() {}
    // Fills the extra cells of a loaded row.
    virtual void showRow(int row, const ReferenceRow &stored) { Q_UNUSED(row); Q_UNUSED(stored); }
    // A row was picked.
    virtual void rowPicked(int row) { Q_UNUSED(row); }
    // Add or Modify writes a row: the extra cells from the window's choice.
    virtual void rowWritten(int row) { Q_UNUSED(row); }
    // After Add, Modify and a Delete that ran.
    virtual void choiceCleared() {}
    // The extra cells of a row for Apply.
    virtual void readRow(int row, ReferenceEditRow &cells) const { Q_UNUSED(row); Q_UNUSED(cells); }

    void retranslate() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // Holds the window's extra inputs between the label box and the buttons.
    QGridLayout *m_champs = nullptr;

private:
    void SupprimerFParam();
    // Says why a row is not deleted: what still uses it.
    void tellInUse(const ReferenceUse &utilisation);
    void removeGridRow(int row);
    bool refuseBlankLabel();
    void afterEdit();

    ReferenceEditTable m_table;
    Columns m_colonnes;

    int iLigneCourante = 0;
    qint32 lIdASupprimer = 0;
    bool bSupprimeEnBase = false;
};
