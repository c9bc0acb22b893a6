#pragma once

#include "core/TranslatedDialog.h"
#include "product/ProductView.h"

#include <QStringList>
#include <functional>

class PrintDocument;
class PrintTemplate;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

// The label window: a sheet of labels of the product the record window
// shows, in the chosen model and language, with or without the price. It
// reads the product through `product` at each Valider (the record window
// hands over its controls as they stand); without one no field is set.
// Made afresh for each opening, so each opening starts from the design
// state; the language chosen last lives on in sLangueEtiquette.
class frmEtiquette : public TranslatedDialog
{
    Q_OBJECT
public:
    using ProductSource = std::function<ProductView()>;

    explicit frmEtiquette(QWidget *parent = nullptr, ProductSource product = {});

    // Fills the list and its parallel code list from NomTable (this window
    // uses "REF_LANGUE_U": the languages in the order they were stored, a
    // row without code or name left out) and notes in iIndexLangue the entry
    // of the program language (exact code). A failure is shown in a box
    // "RemplirCb"; the list keeps what was read.
    void RemplirCB(QComboBox *cb, QStringList &cl, const QString &NomTable);
    // Builds the sheet of labels and opens its preview, on the program's
    // printer (ProgramPrinterReady: a chosen printer that has gone is told
    // and another is chosen, or there are no labels); while an earlier
    // sheet's preview is open, message 126 and nothing else.
    void GenererLabel();

    QCheckBox *chPrix = nullptr;
    QLabel *SkinLabel5 = nullptr;
    QComboBox *cbLangue = nullptr;
    QGroupBox *Frame1 = nullptr;
    QRadioButton *Option2 = nullptr;
    QRadioButton *Option5 = nullptr;
    QRadioButton *Option3 = nullptr;
    QRadioButton *Option4 = nullptr;
    QPushButton *cmdValider0 = nullptr;
    QPushButton *cmdFermer = nullptr;
    PrintDocument *PrintDoc1 = nullptr;

    // Language codes parallel to the entries of cbLangue, and the entry of
    // the program language (-1 when it is not listed). The chosen language
    // is sLangueEtiquette (core/Globales.h), kept from one opening to the next.
    QStringList clLangue;
    int iIndexLangue = -1;

public slots:
    void cbLangue_Click();
    void cmdValider0_Click();
    void cmdFermer_Click();

private:
    void Form_Load();
    void RemplirChampsEtiquette(PrintTemplate &tpl);

    ProductSource m_product;
};
