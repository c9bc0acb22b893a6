/*
 * Lets the user choose a label model, a language and whether to show the price, then fills a print
 * template with the product and opens it in a preview. The constructor builds the controls and
 * ends in Form_Load, which fills the language list and preselects the program's language. cbLangue
 * and clLangue are parallel, and the choice is passed on through the shared sLangueEtiquette.
 * Valider leads to GenererLabel, which loads the template, has RemplirChampsEtiquette fill it, and
 * only then places it on PrintDoc1. That document also serves as the guard against starting a
 * second sheet while one is open.
 */
#include "frmEtiquette.h"

#include "core/Controls.h"
#include "core/Globales.h"
#include "core/Langue.h"
#include "core/WindowRoutines.h"
#include "platform/AppError.h"
#include "platform/ErrorBox.h"
#include "platform/MsgBox.h"
#include "platform/PrintDocument.h"
#include "platform/PrintPreview.h"
#include "platform/ProgramFolder.h"
#include "platform/Recordset.h"
#include "productlist/LabelPrinting.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

frmEtiquette::frmEtiquette(QWidget *parent, ProductSource product)
    : TranslatedDialog(parent, QStringLiteral("frmEtiquette"), QStringLiteral("ETIQUETTE"),
                       QStringLiteral("Etiquette")),
      m_product(std::move(product))
{
    chPrix = CaptionedControl<QCheckBox>(this, "chPrix", QStringLiteral("Imprimer prix"), "1");
    chPrix->setChecked(true);
    SkinLabel5 = Label(this, "SkinLabel5", QStringLiteral("Langue"), "2");
    cbLangue = Named<QComboBox>(this, "cbLangue");
    Frame1 = CaptionedControl<QGroupBox>(this, "Frame1", QStringLiteral("Modèle"), "3");
    // The four options share Frame1 as parent, which is what makes Qt keep them mutually
    // exclusive.
    Option2 = CaptionedControl<QRadioButton>(Frame1, "Option2", QStringLiteral("2 colonnes"), "4");
    Option5 = CaptionedControl<QRadioButton>(Frame1, "Option5", QStringLiteral("Avec description"), "5");
    Option3 = CaptionedControl<QRadioButton>(Frame1, "Option3", QStringLiteral("3 colonnes"), "10");
    Option4 = CaptionedControl<QRadioButton>(Frame1, "Option4", QStringLiteral("4 colonnes"), "11");
    Option2->setChecked(true);
    cmdValider0 = Button(this, "cmdValider0", QStringLiteral("&Valider"), "6");
    cmdFermer = Button(this, "cmdFermer", QStringLiteral("&Fermer"), "7");
    PrintDoc1 = new PrintDocument(this);
    PrintDoc1->setObjectName(QStringLiteral("PrintDoc1"));

    auto *models = new QVBoxLayout(Frame1);
    models->addWidget(Option2);
    models->addWidget(Option5);
    models->addWidget(Option3);
    models->addWidget(Option4);
    auto *language = new QHBoxLayout;
    language->addWidget(SkinLabel5);
    language->addWidget(cbLangue, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdValider0);
    buttons->addWidget(cmdFermer);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(chPrix);
    layout->addLayout(language);
    layout->addWidget(Frame1);
    layout->addStretch();
    layout->addLayout(buttons);
    setFixedSize(320, 280);

    // activated reports only choices made by the user, so code that sets the index must call
    // cbLangue_Click itself, as Form_Load does.
    connect(cbLangue, QOverload<int>::of(&QComboBox::activated), this, &frmEtiquette::cbLangue_Click);
    connect(cmdValider0, &QPushButton::clicked, this, &frmEtiquette::cmdValider0_Click);
    connect(cmdFermer, &QPushButton::clicked, this, &frmEtiquette::cmdFermer_Click);

    // Comes last because it works on the controls created above.
    Form_Load();
}

void frmEtiquette::Form_Load()
{
    translate();
    // Reset before filling, since RemplirCB sets it only when it meets the program language.
    iIndexLangue = -1;
    RemplirCB(cbLangue, clLangue, QStringLiteral("REF_LANGUE_U"));
    // When the program language is listed, it becomes the label language at each opening,
    // replacing the earlier choice. When it is not, the list shows no choice and sLangueEtiquette
    // keeps its value.
    if (iIndexLangue >= 0 && iIndexLangue < cbLangue->count()) {
        cbLangue->setCurrentIndex(iIndexLangue);
        cbLangue_Click();
    }
}

void frmEtiquette::RemplirCB(QComboBox *cb, QStringList &cl, const QString &NomTable)
{
    // The window lists nothing else; a table name is never pasted into a statement.
    if (NomTable != QLatin1String("REF_LANGUE_U"))
        return;
    {
        // Keeps the list's signals quiet while clearing and adding entries change its current
        // index.
        const QSignalBlocker blocker(cb);
        try {
            // Opened before the lists are cleared, so a query that fails here leaves the old
            // entries in place. Columns are read by position: 0 is the code, 1 the name.
            Recordset rs(cnxBase, QStringLiteral("SELECT * FROM REF_LANGUE_U ORDER BY rowid"));
            cb->clear();
            cl.clear();
            for (; !rs.eof(); rs.moveNext()) {
                // Skips the row for both lists at once; adding to only one would pair later names
                // with the wrong codes.
                if (rs.isNull(0) || rs.isNull(1))
                    continue;
                cl << rs.text(0);
                cb->addItem(rs.text(1));
                if (rs.text(0) == sLangueProgramme)
                    iIndexLangue = cb->count() - 1;
            }
        } catch (const AppError &e) {
            ShowError(QStringLiteral("RemplirCb"), e);
        }
        // Filling chooses nothing by itself.
        cb->setCurrentIndex(-1);
    }
}

void frmEtiquette::cbLangue_Click()
{
    const int i = cbLangue->currentIndex();
    // The index is -1 when nothing is chosen; the label language then stays as it was.
    if (i >= 0 && i < clLangue.size())
        sLangueEtiquette = clLangue.at(i);
}

void frmEtiquette::cmdValider0_Click()
{
    GenererLabel();
}

void frmEtiquette::cmdFermer_Click()
{
    close();
}

// Leaves the window open, so another model can be tried after the preview is closed. The checks
// come before NewDocument, so a refusal leaves no document open.
void frmEtiquette::GenererLabel()
{
    if (PrintDoc1->DocumentOpen()) {
        MsgBox(LireTexte(QStringLiteral("MESSAGES"), QStringLiteral("126")), MsgStyle::OKOnly,
               QStringLiteral("TALVORINE"));
        return;
    }
    // A chosen printer that has gone: another choice first, or no labels.
    if (!ProgramPrinterReady(this))
        return;
    PrintDoc1->NewDocument();
    // The model with description is the starting value, so Option5 needs no test of its own below.
    QString file = Labels::AvecDescription;
    if (Option2->isChecked())
        file = Labels::DeuxColonnes;
    else if (Option3->isChecked())
        file = Labels::TroisColonnes;
    else if (Option4->isChecked())
        file = Labels::QuatreColonnes;
    // RunReported gives false when the work fails, for instance when the template cannot be
    // loaded. On success the document is not closed here, as the preview is using it.
    const bool shown = RunReported(QStringLiteral("GenererLabel"), [&] {
        PrintTemplate tpl = PrintDoc1->LoadTemplate(ProgramFolder::file(file));
        RemplirChampsEtiquette(tpl);
        PrintDoc1->PlaceTemplate(tpl);
        ShowPrintPreview(PrintDoc1, this);
    });
    // A document left open would refuse every later sheet.
    if (!shown)
        PrintDoc1->CloseDocument();
}

void frmEtiquette::RemplirChampsEtiquette(PrintTemplate &tpl)
{
    // Calling an empty std::function would throw, so without a source the template is left as
    // loaded.
    if (!m_product)
        return;
    // The product is fetched anew on each call, so edits made between two sheets are picked up.
    // The fourth argument is false for the three-column model alone.
    FillLabelFields(tpl, m_product(), sLangueEtiquette, !Option3->isChecked(), chPrix->isChecked());
}
