#include "frmListProduct.h"

#include "core/Controls.h"
#include "core/Globales.h"
#include "core/Langue.h"
#include "core/Login.h"
#include "core/Reglages.h"
#include "core/SqlDates.h"
#include "core/WindowRoutines.h"
#include "platform/AppError.h"
#include "platform/ErrorBox.h"
#include "platform/Modal.h"
#include "platform/MsgBox.h"
#include "platform/PrinterDocument.h"
#include "platform/Recordset.h"
#include "platform/SpreadGrid.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"
#include "product/ProductNumbers.h"
#include "product/frmArticle.h"
#include "productlist/ProductList.h"
#include "referencedata/ReferenceTables.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

constexpr int NOMBRE_COLONNES = 15;
// The creation date (dDate_creation).
constexpr int COLONNE_DATE = 5;

// Design headers and widths of the columns (0: the grid's default width).
struct Colonne {
    const char *entete;
    double largeur;
};
const Colonne COLONNES[NOMBRE_COLONNES] = {
    {"", 3.62},          {"Référence", 14.75}, {"Nom", 27.25},       {"Quantité", 0},
    {"Creation Date", 0}, {"Famille", 12.12},   {"Catégorie", 12.25}, {"Fournisseur", 13},
    {"Marque", 12.5},     {"Modèle", 0},        {"Prix Achat", 0},    {"Marge", 0},
    {"Prix vente", 0},    {"Sale date", 2.25},  {"Buy date", 2.25},
};
// Columns the list never shows: the product number, the constant "A", the
// purchase price, the margin and the two empty date columns.
const int COLONNES_CACHEES[] = {1, 8, 11, 12, 14, 15};

// The filters' background: light blue-violet.
const QColor COULEUR_FILTRE(192, 192, 255);
// Even rows: black on light green.
const QColor COULEUR_LIGNE_PAIRE(204, 253, 245);

// The export's save dialog: a name typed without an extension takes the
// one of the kind chosen (before the dialog asks whether to replace a file).
class ExportDialog : public QFileDialog
{
public:
    using QFileDialog::QFileDialog;

    void accept() override
    {
        // "HTML (*.html)" gives "html".
        const QString kind = selectedNameFilter();
        const qsizetype star = kind.lastIndexOf(QStringLiteral("*."));
        if (star >= 0 && kind.endsWith(QLatin1Char(')')))
            setDefaultSuffix(kind.mid(star + 2).chopped(1));
        QFileDialog::accept();
    }
};

// A caption above its control.
QVBoxLayout *legende(QLabel *label, QWidget *control)
{
    auto *col = new QVBoxLayout;
    col->setSpacing(2);
    col->addWidget(label);
    col->addWidget(control);
    return col;
}

}

frmListProduct::frmListProduct(QWidget *parent)
    : TranslatedDialog(parent, QStringLiteral("frmListProduct"), QStringLiteral("LISTPROD"),
                       QStringLiteral("Liste produits"))
{
    resize(TwipsToPixels(13800), TwipsToPixels(9945));

    // The filters, left to right, and the two buttons stacked at the right.
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFixedHeight(TwipsToPixels(975));
    SkinLabel1 = Label(Frame1, "SkinLabel1", QStringLiteral("Groupe"), "1");
    SkinLabel2 = Label(Frame1, "SkinLabel2", QStringLiteral("Sous groupe"), "2");
    SkinLabel3 = Label(Frame1, "SkinLabel3", QStringLiteral("Référence"), "4");
    SkinLabel5 = Label(Frame1, "SkinLabel5", QStringLiteral("Marque"), "5");
    cbCategory = DropDownList(Frame1, "cbCategory");
    cbFamille = DropDownList(Frame1, "cbFamille");
    for (QComboBox *cb : {cbCategory, cbFamille}) {
        QPalette pal = cb->palette();
        pal.setColor(QPalette::Base, COULEUR_FILTRE);
        pal.setColor(QPalette::Button, COULEUR_FILTRE);
        cb->setPalette(pal);
        cb->setMinimumWidth(150);
    }
    txtRef_Article = Field(Frame1, "txtRef_Article");
    txtRef_Article->setMaxLength(14);
    {
        QFont f(QStringLiteral("MS Sans Serif"));
        f.setPointSize(12);
        f.setBold(true);
        txtRef_Article->setFont(f);
        QPalette pal = txtRef_Article->palette();
        pal.setColor(QPalette::Base, COULEUR_FILTRE);
        pal.setColor(QPalette::Text, Qt::black);
        txtRef_Article->setPalette(pal);
    }
    txtMarque = Field(Frame1, "txtMarque");
    // The default button for good (Enter in a filter searches). A button
    // that becomes the default when it takes the focus would, inside the
    // frame, stop being it for good when the focus leaves it.
    CmdRechPort = Button(Frame1, "CmdRechPort", QStringLiteral("Chercher"), "6");
    CmdRechPort->setDefault(true);
    Cmdinitialiser = Button(Frame1, "Cmdinitialiser", QStringLiteral("Init"), "7");

    auto *filtres = new QHBoxLayout(Frame1);
    filtres->addLayout(legende(SkinLabel1, cbCategory));
    filtres->addLayout(legende(SkinLabel2, cbFamille));
    filtres->addLayout(legende(SkinLabel3, txtRef_Article));
    filtres->addLayout(legende(SkinLabel5, txtMarque));
    filtres->addStretch();
    auto *boutonsFiltre = new QVBoxLayout;
    boutonsFiltre->setSpacing(2);
    boutonsFiltre->addWidget(CmdRechPort);
    boutonsFiltre->addWidget(Cmdinitialiser);
    filtres->addLayout(boutonsFiltre);

    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setFixedHeight(TwipsToPixels(495));
    Picture1->setAutoFillBackground(true);
    {
        QPalette pal = Picture1->palette();
        pal.setColor(QPalette::Window, QColor(128, 128, 128));
        Picture1->setPalette(pal);
    }

    fpSpread1 = new SpreadGrid(this);
    fpSpread1->setObjectName(QStringLiteral("fpSpread1"));
    fpSpread1->SetMaxCols(NOMBRE_COLONNES);
    fpSpread1->SetMaxRows(30);
    for (int c = 1; c <= NOMBRE_COLONNES; ++c) {
        const Colonne &col = COLONNES[c - 1];
        fpSpread1->SetText(c, 0, QString::fromUtf8(col.entete));
        if (col.largeur > 0)
            fpSpread1->SetColWidth(c, col.largeur);
    }

    cmdAjouter = Button(this, "cmdAjouter", QStringLiteral("&Nouveau..."), "10");
    cmdModifier = Button(this, "cmdModifier", QStringLiteral("&Modifier..."), "11");
    cmdConsulter = Button(this, "cmdConsulter", QStringLiteral("&Proprietés..."), "12");
    cmdSupprimer = Button(this, "cmdSupprimer", QStringLiteral("&Supprimer..."), "13");
    cmdDupliquer = Button(this, "cmdDupliquer", QStringLiteral("&Dupliquer..."), "20");
    cmdImprimer = Button(this, "cmdImprimer", QStringLiteral("&Imprimer..."), "14");
    cmdExporter = Button(this, "cmdExporter", QStringLiteral("&Exporter..."), "15");
    cmdFermer = Button(this, "cmdFermer", QStringLiteral("&Fermer"), "16");
    for (QPushButton *b : {cmdModifier, cmdConsulter, cmdSupprimer, cmdDupliquer})
        b->setEnabled(false);

    auto *boutons = new QHBoxLayout;
    for (QPushButton *b : {cmdAjouter, cmdModifier, cmdConsulter, cmdSupprimer, cmdDupliquer, cmdImprimer,
                           cmdExporter, cmdFermer})
        boutons->addWidget(b);
    boutons->addStretch();

    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(4, 6, 4, 6);
    page->addWidget(Frame1);
    page->addWidget(Picture1);
    page->addWidget(fpSpread1, 1);
    page->addLayout(boutons);

    connect(CmdRechPort, &QPushButton::clicked, this, &frmListProduct::CmdRechPort_Click);
    connect(Cmdinitialiser, &QPushButton::clicked, this, &frmListProduct::Cmdinitialiser_Click);
    connect(cbCategory, &QComboBox::activated, this, &frmListProduct::cbCategory_Click);
    connect(cbFamille, &QComboBox::activated, this, &frmListProduct::cbFamille_Click);
    connect(fpSpread1, &SpreadGrid::CellClick, this, &frmListProduct::fpSpread1_Click);
    connect(cmdAjouter, &QPushButton::clicked, this, &frmListProduct::cmdAjouter_Click);
    connect(cmdModifier, &QPushButton::clicked, this, &frmListProduct::cmdModifier_Click);
    connect(cmdConsulter, &QPushButton::clicked, this, &frmListProduct::cmdConsulter_Click);
    connect(cmdSupprimer, &QPushButton::clicked, this, &frmListProduct::cmdSupprimer_Click);
    connect(cmdDupliquer, &QPushButton::clicked, this, &frmListProduct::cmdDupliquer_Click);
    connect(cmdImprimer, &QPushButton::clicked, this, &frmListProduct::cmdImprimer_Click);
    connect(cmdExporter, &QPushButton::clicked, this, &frmListProduct::cmdExporter_Click);
    connect(cmdFermer, &QPushButton::clicked, this, &frmListProduct::cmdFermer_Click);

    Form_Load();
}

frmListProduct::~frmListProduct()
{
    // However the list goes, the bar must be able to open it again.
    bListeProduitOuverte = false;
}

void frmListProduct::Form_Load()
{
    translate();

    // Rights of screen "S1": "/" then the flags add, modify, delete, view.
    // The four record buttons start shown; a "0" hides its button.
    const QString droits = LireDroits(QStringLiteral("S1"));
    QPushButton *const parDroit[] = {cmdAjouter, cmdModifier, cmdSupprimer, cmdConsulter};
    for (int i = 0; i < 4; ++i) {
        if (droits.mid(i + 1, 1) == QLatin1String("0"))
            parDroit[i]->setVisible(false);
    }
    RemplirCB(cbCategory, clCategorie, QStringLiteral("REF_CATEGORIE_P"));
    if (IsAdministrator(sLoginUtilisateur)) {
        for (QPushButton *b : parDroit)
            b->setVisible(true);
    }

    for (int c : COLONNES_CACHEES) {
        fpSpread1->SetCol(c);
        fpSpread1->SetColHidden(true);
    }
    fpSpread1->SetOperationMode(SpreadGrid::OperationSingleSelect);
    CmdRechPort_Click();
}

void frmListProduct::RemplirCB(QComboBox *cb, QList<long> &cl, const QString &NomTable)
{
    fillChoice(cb, cl, NomTable, lIdCategorie);
}

bool frmListProduct::fillChoice(QComboBox *cb, QList<long> &cl, const QString &nomTable, long idGroup)
{
    return RunReported(QStringLiteral("RemplirCb"), [&] {
        // A row without id or label makes no entry: entries and ids stay paired.
        const ReferenceEntries entries = ReadCategoryChoice(cnxBase, nomTable, idGroup, NullRows::LeftOut);
        const QSignalBlocker bloque(cb);
        cb->clear();
        cl.clear();
        for (const ReferenceEntry &e : entries) {
            cb->addItem(e.label);
            cl << long(e.id);
        }
        cb->setCurrentIndex(-1);
        if (cb == cbFamille)
            m_groupOfSubgroups = idGroup;
    });
}

void frmListProduct::RafraichirFiltres()
{
    const auto chosen = [](const QComboBox *cb, const QList<long> &cl) -> std::optional<long> {
        const int i = cb->currentIndex();
        return i >= 0 && i < cl.size() ? std::optional<long>(cl.at(i)) : std::nullopt;
    };
    const auto choose = [](QComboBox *cb, const QList<long> &cl, std::optional<long> id) {
        if (id)
            cb->setCurrentIndex(int(cl.indexOf(*id)));
    };
    const std::optional<long> groupe = chosen(cbCategory, clCategorie);
    const std::optional<long> sousGroupe = chosen(cbFamille, clFamille);
    if (fillChoice(cbCategory, clCategorie, QStringLiteral("REF_CATEGORIE_P"), lIdCategorie))
        choose(cbCategory, clCategorie, groupe);
    if (m_groupOfSubgroups && fillChoice(cbFamille, clFamille, QStringLiteral("REF_FAMILLE"), *m_groupOfSubgroups))
        choose(cbFamille, clFamille, sousGroupe);
}

void frmListProduct::RafraichirListe()
{
    RafraichirFiltres();
    if (m_lastWhere)
        Rechercher(*m_lastWhere);
}

void frmListProduct::showEvent(QShowEvent *event)
{
    TranslatedDialog::showEvent(event);
    // Shown again: the reference data may have changed meanwhile.
    if (m_shownOnce)
        RafraichirListe();
    m_shownOnce = true;
}

QString frmListProduct::ConstruireWhereSql() const
{
    ProductListFilters filters;
    filters.reference = txtRef_Article->text();
    filters.brand = txtMarque->text();
    const int famille = cbFamille->currentIndex();
    if (famille >= 0 && famille < clFamille.size())
        filters.subgroupId = clFamille.at(famille);
    const int categorie = cbCategory->currentIndex();
    if (categorie >= 0 && categorie < clCategorie.size())
        filters.groupId = clCategorie.at(categorie);
    return ProductListWhere(filters);
}

void frmListProduct::EnableSelectionButtons(bool enabled)
{
    for (QPushButton *b : {cmdModifier, cmdConsulter, cmdSupprimer, cmdDupliquer})
        b->setEnabled(enabled);
}

void frmListProduct::CmdRechPort_Click()
{
    Rechercher(ConstruireWhereSql());
}

void frmListProduct::Rechercher(const QString &where)
{
    m_lastWhere = where;
    fpSpread1->SetCol(-1);
    fpSpread1->SetRow(-1);
    fpSpread1->SetText(QString());
    fpSpread1->SetMaxRows(0);
    const WaitCursor sablier;
    EnableSelectionButtons(false);
    RunReported(QStringLiteral("Rechercher"), [this, &where] {
        // The rows come whole from the search (one text per shown field, at
        // most 32,767 products) and go into the grid at once; the grid is
        // drawn once, when it is full (also when something fails).
        QVector<TextRow> lignes = ReadProductList(cnxBase, where);
        // The creation date as the program language writes dates, on the
        // screen and in the print-out; the cells keep the stored
        // 'dd/mm/yyyy' text, which the export writes.
        fpSpread1->SetColShownText(COLONNE_DATE, [langue = ProgramLocale()](const QString &stockee) {
            return ShownDate(stockee, langue);
        });
        struct Dessin {
            SpreadGrid *grille;
            ~Dessin() { grille->SetReDraw(true); }
        } dessin{fpSpread1};
        fpSpread1->SetReDraw(false);
        const int n = int(lignes.size());
        fpSpread1->SetRows(std::move(lignes));
        // Even rows: black on light green; odd rows keep the grid's colours.
        fpSpread1->SetCol(-1);
        for (int i = 2; i <= n; i += 2) {
            fpSpread1->SetRow(i);
            fpSpread1->SetForeColor(Qt::black);
            fpSpread1->SetBackColor(COULEUR_LIGNE_PAIRE);
        }
        ChargerLargeurColonnes();
    });
}

void frmListProduct::ChargerLargeurColonnes()
{
    const QVector<std::optional<double>> largeurs = StoredColumnWidths(LireReglage(Settings::LargeursListeProduits));
    if (largeurs.isEmpty())
        return;
    fpSpread1->SetReDraw(false);
    for (int i = 0; i < largeurs.size(); ++i) {
        if (largeurs.at(i))
            fpSpread1->SetColWidth(i + 1, *largeurs.at(i));
    }
    fpSpread1->SetReDraw(true);
}

void frmListProduct::cbCategory_Click()
{
    const int i = cbCategory->currentIndex();
    if (i < 0 || i >= clCategorie.size())
        return;
    lIdCategorie = clCategorie.at(i);
    RemplirCB(cbFamille, clFamille, QStringLiteral("REF_FAMILLE"));
}

void frmListProduct::cbFamille_Click()
{
    const int i = cbFamille->currentIndex();
    if (i < 0 || i >= clFamille.size())
        return;
    lIdFamille = clFamille.at(i);
}

void frmListProduct::Cmdinitialiser_Click()
{
    txtRef_Article->clear();
    txtMarque->clear();
    cbCategory->setCurrentIndex(-1);
    cbFamille->setCurrentIndex(-1);
    // The lists, and the rows of the last search, as the reference data
    // hold them now.
    RafraichirListe();
}

void frmListProduct::fpSpread1_Click(int col, int row)
{
    Q_UNUSED(col);
    if (fpSpread1->MaxRows() == 0 || row <= 0)
        return;
    fpSpread1->SetRow(row);
    fpSpread1->SetCol(1);
    bool ok = false;
    const long id = fpSpread1->Text().toLong(&ok);
    if (ok) {
        m_idPicked = id;
        lIdProduitCourant = id;
    }
    EnableSelectionButtons(true);
}

bool frmListProduct::OpenRecord(int mode, const QString &routine)
{
    iModeArticle = mode;
    return RunReported(routine, [this] {
        frmArticle fiche(this);
        ShowModal(&fiche);
    });
}

void frmListProduct::cmdAjouter_Click()
{
    bValider = false;
    OpenRecord(1, QStringLiteral("cmdAjouter"));
    if (bValider)
        CmdRechPort_Click();
}

void frmListProduct::cmdConsulter_Click()
{
    lIdProduitCourant = m_idPicked;
    OpenRecord(3, QStringLiteral("cmdConsulter"));
    if (bValider)
        CmdRechPort_Click();
}

void frmListProduct::cmdModifier_Click()
{
    lIdProduitCourant = m_idPicked;
    OpenRecord(2, QStringLiteral("cmdModifier"));
    CmdRechPort_Click();
}

bool frmListProduct::ChercherNumProduit()
{
    iNumProduit = 0;
    return RunReported(QStringLiteral("ChercherNumProduit"),
                       [this] { iNumProduit = TakeProductNumber(cnxBase); });
}

void frmListProduct::Dupliquer(const QDate &today)
{
    // Without a fresh number there is no copy: a number taken earlier may
    // already belong to a product.
    if (!ChercherNumProduit())
        return;
    const QString reference = NewProductReference(iNumProduit, today);
    RunReported(QStringLiteral("Dupliquer"),
                [&] { CopyProduct(cnxBase, lIdProduitCourant, iNumProduit, reference); });
}

void frmListProduct::cmdDupliquer_Click()
{
    lIdProduitCourant = m_idPicked;
    Dupliquer();
    CmdRechPort_Click();
}

void frmListProduct::cmdSupprimer_Click()
{
    lIdProduitCourant = m_idPicked;
    if (MsgBox(LireTexte(QStringLiteral("MESSAGES"), QStringLiteral("100")), MsgStyle::YesNo,
               QStringLiteral("TALVORINE"))
        != MsgAnswer::Yes)
        return;
    RunReported(QStringLiteral("cmdsupprimer"), [] { DeleteProduct(cnxBase, lIdProduitCourant); });
    CmdRechPort_Click();
}

void frmListProduct::cmdExporter_Click()
{
    if (fpSpread1->MaxRows() == 0)
        return;
    // The program's own dialog, which asks before it replaces a file.
    ExportDialog dlgCommonDialog(this, QStringLiteral("Export"));
    dlgCommonDialog.setObjectName(QStringLiteral("dlgCommonDialog"));
    dlgCommonDialog.setOption(QFileDialog::DontUseNativeDialog);
    dlgCommonDialog.setAcceptMode(QFileDialog::AcceptSave);
    dlgCommonDialog.setFileMode(QFileDialog::AnyFile);
    // It starts among the user's documents, never in the program's folder
    // (the working folder of a program started from there).
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    dlgCommonDialog.setDirectory(QFileInfo(documents).isDir() ? documents : QDir::homePath());
    dlgCommonDialog.setNameFilters({QStringLiteral("Texte (*.txt)"), QStringLiteral("Excel (*.xls)"),
                                    QStringLiteral("HTML (*.html)")});
    dlgCommonDialog.setDefaultSuffix(QStringLiteral("txt"));
    if (ShowModal(&dlgCommonDialog) != QDialog::Accepted)
        return;
    const QStringList fichiers = dlgCommonDialog.selectedFiles();
    if (fichiers.isEmpty() || fichiers.first().isEmpty())
        return;
    const QString fichier = fichiers.first();
    bool ecrit = false;
    switch (ProductExportKindOf(fichier)) {
    case ProductExportKind::Text:
        ecrit = fpSpread1->SaveTabFile(fichier);
        break;
    case ProductExportKind::Html:
        ecrit = fpSpread1->SaveToHtml(fichier, false, QString());
        break;
    case ProductExportKind::None:
        // Nothing written: the name says no kind the export knows.
        MsgBox(ProgramText(QStringLiteral("MESSAGES"), QStringLiteral("160")).arg(QFileInfo(fichier).fileName()),
               MsgStyle::OKOnly, QStringLiteral("TALVORINE NET"));
        return;
    }
    MsgBox(LireTexte(QStringLiteral("MESSAGES"), ecrit ? QStringLiteral("120") : QStringLiteral("121")),
           MsgStyle::OKOnly, QStringLiteral("TALVORINE NET"));
}

void frmListProduct::cmdImprimer_Click()
{
    if (fpSpread1->MaxRows() == 0)
        return;
    // A chosen printer that has gone: another choice first, or nothing.
    if (!ProgramPrinterReady(this))
        return;
    SpreadPrintSettings &s = fpSpread1->PrintSettings();
    s.header = ProductListPrintHeader(QDate::currentDate(), sLoginUtilisateur, ProgramLocale());
    s.footer = ProductListPrintFooter();
    s.jobName = QStringLiteral("Impression Catalog");
    s.abortMessage = QStringLiteral("Printing...");
    s.marginLeft = s.marginTop = s.marginRight = s.marginBottom = 850;
    s.colHeaders = true;
    s.rowHeaders = true;
    s.gridLines = true;
    s.border = true;
    s.shadows = true;
    s.useDataMax = true;
    s.color = false;
    // The nine columns shown fit the width of a landscape page.
    s.orientation = QPageLayout::Landscape;
    fpSpread1->SetAction(SpreadGrid::ActionPrint);
    // On the printer chosen in the printer set-up, as every print.
    QString probleme;
    switch (fpSpread1->LastPrintOutcome()) {
    case SpreadGrid::PrintOutcome::Printed:
        return;
    case SpreadGrid::PrintOutcome::NoPrinter:
        probleme = ProgramText(QStringLiteral("MAINMSG"), QStringLiteral("1")) + QLatin1Char('\n') + PrinterSetupPath();
        break;
    case SpreadGrid::PrintOutcome::PrinterGone:   // gone since it was asked for just now
    case SpreadGrid::PrintOutcome::Refused:
        probleme = ProgramText(QStringLiteral("MAINMSG"), QStringLiteral("2")) + QLatin1Char('\n')
            + PrinterShownName(ProgramPrinterChoice());
        break;
    }
    MsgBox(probleme, MsgStyle::OKOnly | MsgStyle::Exclamation, QStringLiteral("TALVORINE"));
}

void frmListProduct::cmdFermer_Click()
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

void frmListProduct::Form_QueryUnload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    bListeProduitOuverte = false;
    SauverLargeurColonnes(this, fpSpread1, Settings::LargeursListeProduits.key);
}

void frmListProduct::closeEvent(QCloseEvent *event)
{
    Form_QueryUnload();
    QDialog::closeEvent(event);
}

void frmListProduct::done(int result)
{
    Form_QueryUnload();
    QDialog::done(result);
    // Inside the frame the sub-window around the list must go too.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
}

