/*
 * Builds the shop generator's window and joins its fields to the generation run. On opening, the
 * controls are made first and then filled in a fixed order: site languages, stored parameters,
 * families, theme pictures, and last the output folder, which needs the logo already shown.
 * Settings travel as one PublishingParams, read from the fields by one method and shown by its
 * counterpart, so a new field belongs in both. "&Valider" checks the shipping costs, takes a
 * snapshot of the window and hands it to RunShopGeneration. What failed at load is kept and goes
 * into the report of each run.
 */
#include "frmCatalogue.h"

#include "core/Controls.h"
#include "core/Globales.h"
#include "core/Langue.h"
#include "core/ShopFiles.h"
#include "ftp/frmFTP.h"
#include "product/frmDlgOpenDoc.h"
#include "platform/ErrorBox.h"
#include "platform/Modal.h"
#include "platform/MsgBox.h"
#include "platform/NumberField.h"
#include "platform/ProgramFolder.h"
#include "platform/ShellOpen.h"
#include "platform/WaitCursor.h"
#include "platform/SpreadGrid.h"
#include "platform/Twips.h"
#include "webshop/CatalogueData.h"
#include "webshop/RunFileList.h"
#include "webshop/ShopRun.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QCheckBox *Check(QWidget *parent, const char *name, const QString &text, const char *tag, bool ticked)
{
    auto *c = CaptionedControl<QCheckBox>(parent, name, text, tag);
    c->setChecked(ticked);
    return c;
}

// The stored form of a box: 0 clear, 1 ticked, 2 greyed. SetBoxValue is the way back, so the two
// must agree on the numbers.
int BoxValue(const QCheckBox *c)
{
    switch (c->checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
    }
}

// Any value other than 1 or 2 clears the box. Showing a 2 leaves the box with three states from
// then on, so the user can click through to the grey one again.
void SetBoxValue(QCheckBox *c, int v)
{
    if (v == 2) {
        c->setTristate(true);
        c->setCheckState(Qt::PartiallyChecked);
    } else {
        c->setCheckState(v == 1 ? Qt::Checked : Qt::Unchecked);
    }
}

// Ties three places together: the rows of the theme grid, the numbers of the topbkg pictures
// ChargerTemp looks for, and the highest row fpSpread3_Click accepts.
constexpr int ThemeCount = 30;

// A message of the window, in the program language (the generator's own
// texts are in the site language while the window is open).
QString ProgramMessage(const char *key)
{
    return ProgramText(QStringLiteral("MESSAGES"), QLatin1String(key));
}

// The shop folder held by another (a run in another window or program):
// the box says by what, and the owner tries again once it is done, or
// gives up the work (nothing is written).
bool WaitForFolder(const FolderHolder &holder)
{
    const char *work = holder.work == FolderWork::Opening ? "shop8" : holder.work == FolderWork::Logo ? "shop10" : "shop9";
    // Without a known process number (0 or less) the message shows "?" in its place.
    const QString pid = holder.pid > 0 ? QString::number(holder.pid) : QStringLiteral("?");
    return MsgBox(ProgramMessage("shop7").arg(pid, ProgramMessage(work)), MsgStyle::RetryCancel | MsgStyle::Exclamation)
        == MsgAnswer::Retry;
}

}

// The controls must exist before Form_Load, which fills them. Closing through any result of the
// dialog clears bCatalogueOuvert at once, even if the object lives on.
frmCatalogue::frmCatalogue(QWidget *parent)
    : TranslatedDialog(parent, QStringLiteral("frmCatalogue"), QStringLiteral("CATALOG"), QStringLiteral("Catalogue"))
{
    buildControls();
    Form_Load();
    connect(this, &QDialog::finished, this, [] { bCatalogueOuvert = false; });
}

// Clears the flag again for a window destroyed without having been closed, where finished is not
// emitted.
frmCatalogue::~frmCatalogue()
{
    bCatalogueOuvert = false;
}

// Makes the four tabs and the button row, then connects the signals. Values set here are only
// starting values; Form_Load puts the stored ones over them.
void frmCatalogue::buildControls()
{
    resize(TwipsToPixels(10500), TwipsToPixels(8400));
    auto *main = new QVBoxLayout(this);
    SSTab1 = Named<QTabWidget>(this, "SSTab1");
    main->addWidget(SSTab1);

    // Générale
    auto *general = new QWidget;
    auto *g = new QGridLayout(general);
    g->addWidget(Label(general, "lbLangue", QStringLiteral("Langue"), "1"), 0, 0);
    cbLangue = Named<QComboBox>(general, "cbLangue");
    // Stays disabled until RemplirCB has read at least one language.
    cbLangue->setEnabled(false);
    g->addWidget(cbLangue, 0, 1, 1, 2);
    g->addWidget(Label(general, "lbTitre", QStringLiteral("Titre"), "80"), 1, 0);
    txtTitre = Named<QLineEdit>(general, "txtTitre");
    g->addWidget(txtTitre, 1, 1, 1, 2);
    g->addWidget(Label(general, "lbLogo", QStringLiteral("Logo"), "83"), 2, 0);
    txtLogo = Named<QLineEdit>(general, "txtLogo");
    g->addWidget(txtLogo, 2, 1);
    cmdAddPict = Button(general, "cmdAddPict", QStringLiteral("..."), "44");
    g->addWidget(cmdAddPict, 2, 2);
    // Left out of the layout and hidden: txtLogo_Change keeps the file name of the logo here,
    // while FieldParams works that name out anew from txtLogo.
    txtFile = Named<QLineEdit>(general, "txtFile");
    txtFile->setVisible(false);
    g->addWidget(Label(general, "lbKeyword", QStringLiteral("Mots clé (separés par \",\")"), "81"), 3, 0);
    txtKeyword = Named<QPlainTextEdit>(general, "txtKeyword");
    txtKeyword->setFixedHeight(48);
    g->addWidget(txtKeyword, 3, 1, 1, 2);
    g->addWidget(Label(general, "lbDescription", QStringLiteral("Description"), "82"), 4, 0);
    txtDescription = Named<QPlainTextEdit>(general, "txtDescription");
    txtDescription->setFixedHeight(48);
    g->addWidget(txtDescription, 4, 1, 1, 2);

    SSTab2 = Named<QTabWidget>(general, "SSTab2");
    g->addWidget(SSTab2, 5, 0, 1, 3);
    // Builds one page-text tab and hands its tick box and text box back through the pointers, so
    // the members are set only once the call has returned.
    const auto pageTab = [this](const char *boxName, QCheckBox **box, bool withBox, const char *textName,
                                QPlainTextEdit **text, const QString &caption) {
        auto *page = new QWidget;
        auto *v = new QVBoxLayout(page);
        auto *row = new QHBoxLayout;
        *box = Check(page, boxName, QString(), "", true);
        (*box)->setProperty("Tag", QVariant());
        if (withBox)
            row->addWidget(*box);
        row->addWidget(Label(page, "lbHtml", QStringLiteral("(text ou tag HTML)"), "2"));
        row->addStretch();
        v->addLayout(row);
        *text = Named<QPlainTextEdit>(page, textName);
        v->addWidget(*text);
        SSTab2->addTab(page, caption);
    };
    pageTab("chAccueil", &chAccueil, true, "txtmessage", &txtmessage, QStringLiteral("Page Accueil"));
    pageTab("chTerme", &chTerme, true, "txtModalite", &txtModalite, QStringLiteral("Page Modalité"));
    pageTab("chExpedition", &chExpedition, true, "txtExpedition", &txtExpedition, QStringLiteral("Page Expédition"));
    pageTab("chPrivacy", &chPrivacy, true, "txtPrivacy", &txtPrivacy, QStringLiteral("Page Confidentialité"));
    SSTab1->addTab(general, QStringLiteral("Générale"));

    // Contenu
    auto *content = new QWidget;
    auto *c = new QGridLayout(content);
    c->addWidget(Label(content, "lbGroupes", QStringLiteral("Groupes et sous groupes à inclure dans le catalogue"), "3"), 0, 0, 1, 2);
    fpSpread2 = Named<SpreadGrid>(content, "fpSpread2");
    fpSpread2->SetMaxCols(9);
    fpSpread2->SetMaxRows(0);
    // One heading per column, in the order of the cells ReadFamilyGrid delivers. Columns 1 and 3
    // hold the tick boxes and have no heading; 5 to 9 carry keys and figures that Form_Load hides.
    // The grid counts from 1 with row 0 as its header, hence heads[col - 1].
    const char *heads[] = {"", "Groupe", "", "Sous groupe", "idCategorie", "idFamille", "Début", "Fin", "Nombre"};
    for (int col = 1; col <= 9; ++col)
        fpSpread2->SetText(col, 0, QString::fromUtf8(heads[col - 1]));
    fpSpread2->SetColWidth(1, 3);
    fpSpread2->SetColWidth(2, 28);
    fpSpread2->SetColWidth(3, 3);
    fpSpread2->SetColWidth(4, 28);
    c->addWidget(fpSpread2, 1, 0, 1, 2);
    cmdSelectAll = Button(content, "cmdSelectAll", QStringLiteral("&Sélectionner tous"), "4");
    cmdDeslectAll = Button(content, "cmdDeslectAll", QStringLiteral("&Deselectionner tous"), "5");
    c->addWidget(cmdSelectAll, 2, 0);
    c->addWidget(cmdDeslectAll, 2, 1);
    SSTab1->addTab(content, QStringLiteral("Contenu"));

    // Options
    auto *options = new QWidget;
    auto *o = new QGridLayout(options);
    auto *fees = new QGroupBox(options);
    fees->setObjectName(QStringLiteral("frOptions"));
    auto *f = new QGridLayout(fees);
    const auto number = [](QWidget *p, const char *name, const QString &format) {
        auto *n = Named<NumberField>(p, name);
        n->SetDisplayFormat(format);
        return n;
    };
    f->addWidget(Label(fees, "lbFrais", QStringLiteral("Frais"), "29"), 0, 0);
    txtFrais = number(fees, "txtFrais", QStringLiteral("######.##"));
    f->addWidget(txtFrais, 0, 1);
    f->addWidget(Label(fees, "lbLibFrais", QStringLiteral("Libellé"), "30"), 0, 2);
    txtlbFrais = Named<QLineEdit>(fees, "txtlbFrais");
    f->addWidget(txtlbFrais, 0, 3);
    f->addWidget(Label(fees, "lbTaxe", QStringLiteral("Taxe (%)"), "31"), 1, 0);
    txtTaxe = number(fees, "txtTaxe", QStringLiteral("###.##"));
    f->addWidget(txtTaxe, 1, 1);
    f->addWidget(Label(fees, "lbLibTaxe", QStringLiteral("Libellé"), "30"), 1, 2);
    txtlbTaxe = Named<QLineEdit>(fees, "txtlbTaxe");
    f->addWidget(txtlbTaxe, 1, 3);
    f->addWidget(Label(fees, "lbForm", QStringLiteral("Adresse Formulaire Email"), "35"), 2, 0);
    txtForm = Named<QLineEdit>(fees, "txtForm");
    f->addWidget(txtForm, 2, 1, 1, 2);
    f->addWidget(Named<QLabel>(fees, "lbFormHint"), 2, 3);
    f->addWidget(Label(fees, "lbDest", QStringLiteral("Destinataire"), "36"), 3, 0);
    txtDest = Named<QLineEdit>(fees, "txtDest");
    f->addWidget(txtDest, 3, 1, 1, 2);
    f->addWidget(Named<QLabel>(fees, "lbDestHint"), 3, 3);
    f->addWidget(Label(fees, "lbExp", QStringLiteral("Expéditeur"), "37"), 4, 0);
    txtExp = Named<QLineEdit>(fees, "txtExp");
    f->addWidget(txtExp, 4, 1, 1, 2);
    f->addWidget(Label(fees, "lbSymbol", QStringLiteral("Symbol monétaire"), "40"), 5, 0);
    txtSymbol = Named<QLineEdit>(fees, "txtSymbol");
    f->addWidget(txtSymbol, 5, 1);
    f->addWidget(Label(fees, "lbMin", QStringLiteral("Commande minimum"), "64"), 6, 0);
    txtMin = number(fees, "txtMin", QStringLiteral("######.##"));
    f->addWidget(txtMin, 6, 1);
    // The two hint labels have no member, so they are found again by object name; both names must
    // stay the same as where the labels are made above.
    fees->findChild<QLabel *>(QStringLiteral("lbFormHint"))->setText(QStringLiteral("http://www.example.com/cgi-bin/form.cgi"));
    fees->findChild<QLabel *>(QStringLiteral("lbDestHint"))->setText(QStringLiteral("orders@example.com"));
    o->addWidget(fees, 0, 0, 1, 2);

    auto *show = new QGroupBox(options);
    show->setObjectName(QStringLiteral("frAfficher"));
    auto *s = new QVBoxLayout(show);
    chSearch = Check(show, "chSearch", QStringLiteral("Afficher moteur de recherche"), "85", true);
    chAchat = Check(show, "chAchat", QStringLiteral("Afficher Achat online"), "7", true);
    chPhoto = Check(show, "chPhoto", QStringLiteral("Afficher photos"), "6", true);
    s->addWidget(chSearch);
    s->addWidget(chAchat);
    s->addWidget(chPhoto);
    o->addWidget(show, 1, 0);

    auto *paypal = new QGroupBox(QStringLiteral("PayPal"), options);
    paypal->setObjectName(QStringLiteral("frPayPal"));
    auto *p = new QGridLayout(paypal);
    p->addWidget(Label(paypal, "lbPPEmail", QStringLiteral("Email"), "75"), 0, 0);
    txtPPEmail = Named<QLineEdit>(paypal, "txtPPEmail");
    p->addWidget(txtPPEmail, 0, 1);
    p->addWidget(Label(paypal, "lbPPRetour", QStringLiteral("Page de retour"), "76"), 1, 0);
    txtPPRetour = Named<QLineEdit>(paypal, "txtPPRetour");
    p->addWidget(txtPPRetour, 1, 1);
    p->addWidget(Label(paypal, "lbPPDevise", QStringLiteral("Devise"), "77"), 2, 0);
    txtPPDevise = Named<QLineEdit>(paypal, "txtPPDevise");
    p->addWidget(txtPPDevise, 2, 1);
    o->addWidget(paypal, 1, 1);

    auto *transport = CaptionedControl<QGroupBox>(options, "frTransport", QStringLiteral("Transport"), "50");
    auto *t = new QVBoxLayout(transport);
    chGratuit = Check(transport, "chGratuit", QStringLiteral("Gratuit"), "53", false);
    t->addWidget(chGratuit);
    Picture1 = Named<QWidget>(transport, "Picture1");
    auto *pl = new QGridLayout(Picture1);
    pl->setContentsMargins(0, 0, 0, 0);
    pl->addWidget(Label(Picture1, "lbNom", QStringLiteral("Nom"), "51"), 0, 0);
    pl->addWidget(Label(Picture1, "lbValeur", QStringLiteral("Valeur"), "52"), 0, 1);
    fpSpread12 = Named<SpreadGrid>(Picture1, "fpSpread12");
    fpSpread12->SetMaxCols(2);
    // The six rows are the six shipping choices; FieldParams and ShowParams loop over the same
    // number.
    fpSpread12->SetMaxRows(6);
    fpSpread12->SetText(1, 0, QStringLiteral("Nom"));
    fpSpread12->SetText(2, 0, QStringLiteral("Valeur"));
    fpSpread12->SetColWidth(1, 20);
    fpSpread12->SetColWidth(2, 10);
    // A cost is taken as the window's number fields take a number ("5,50"
    // is 5.50); one that is no number is refused as it is entered.
    fpSpread12->SetColEntryCheck(2, ShippingCostEntry);
    pl->addWidget(fpSpread12, 1, 0, 1, 2);
    t->addWidget(Picture1);
    o->addWidget(transport, 2, 0, 1, 2);
    SSTab1->addTab(options, QStringLiteral("Options"));

    // Template
    auto *themes = new QWidget;
    auto *th = new QGridLayout(themes);
    th->addWidget(Label(themes, "lbTemplate", QStringLiteral("Template: "), "8"), 0, 0);
    lbTemp = Named<QLabel>(themes, "lbTemp");
    th->addWidget(lbTemp, 0, 1);
    fpSpread3 = Named<SpreadGrid>(themes, "fpSpread3");
    fpSpread3->SetMaxCols(1);
    fpSpread3->SetMaxRows(ThemeCount);
    fpSpread3->SetText(1, 0, QStringLiteral("Template"));
    // The same size ChargerTemp scales its pictures to; the row height of 65 leaves a little room
    // around the 61 pixels.
    fpSpread3->setIconSize(QSize(328, 61));
    fpSpread3->SetColWidth(1, 42);
    fpSpread3->verticalHeader()->setDefaultSectionSize(65);
    fpSpread3->setEditTriggers(QAbstractItemView::NoEditTriggers);
    th->addWidget(fpSpread3, 1, 0, 1, 3);
    th->setColumnStretch(2, 1);
    SSTab1->addTab(themes, QStringLiteral("Template"));

    auto *buttons = new QHBoxLayout;
    cmdValider = Button(this, "cmdValider", QStringLiteral("&Valider"), "9");
    cmdFermer = Button(this, "cmdFermer", QStringLiteral("&Fermer"), "10");
    cmdFtp = Button(this, "cmdFtp", QStringLiteral("&Publier..."), "");
    // An invalid QVariant removes a dynamic property, so the button ends up with no tag rather
    // than an empty one.
    cmdFtp->setProperty("Tag", QVariant());
    buttons->addWidget(cmdValider);
    buttons->addWidget(cmdFermer);
    buttons->addStretch();
    buttons->addWidget(cmdFtp);
    main->addLayout(buttons);

    // Connected last, so that the starting values set above call no slot. chGratuit_Click, for
    // one, uses Picture1, which is made after its tick box.
    connect(cbLangue, qOverload<int>(&QComboBox::currentIndexChanged), this, &frmCatalogue::cbLangue_Click);
    connect(chGratuit, &QCheckBox::stateChanged, this, &frmCatalogue::chGratuit_Click);
    connect(cmdSelectAll, &QPushButton::clicked, this, &frmCatalogue::cmdSelectAll_Click);
    connect(cmdDeslectAll, &QPushButton::clicked, this, &frmCatalogue::cmdDeslectAll_Click);
    connect(cmdAddPict, &QPushButton::clicked, this, &frmCatalogue::cmdAddPict_Click);
    connect(txtLogo, &QLineEdit::textChanged, this, &frmCatalogue::txtLogo_Change);
    connect(cmdFtp, &QPushButton::clicked, this, &frmCatalogue::cmdFtp_Click);
    connect(cmdValider, &QPushButton::clicked, this, &frmCatalogue::cmdValider_Click);
    connect(cmdFermer, &QPushButton::clicked, this, &frmCatalogue::cmdFermer_Click);
    connect(fpSpread3, &SpreadGrid::CellClick, this, &frmCatalogue::fpSpread3_Click);
    connect(fpSpread12, &SpreadGrid::EntryRefused, this, &frmCatalogue::fpSpread12_EntryRefused);
}

// Fills the window in an order its steps depend on: the languages come before the stored
// parameters, which select one of them, and the parameters before the output folder, which needs
// the logo's name.
void frmCatalogue::Form_Load()
{
    translate();
    bCatalogueOuvert = true;
    sSignature = ShopSignature(sProgramHomePage);
    // Counts from 0, so this is the fourth language. RemplirCB replaces it when the program
    // language is in the list.
    iLangueDefaut = 3;
    RemplirCB();
    if (cbLangue->count() > 0 && iLangueDefaut < cbLangue->count())
        cbLangue->setCurrentIndex(iLangueDefaut);
    txtmessage->clear();
    txtModalite->clear();
    txtExpedition->clear();
    txtPrivacy->clear();
    cmdFtp->setEnabled(false);
    // Comes after the default language is selected, since the stored parameters are loaded over
    // the values the window has at that point.
    AfficherParam();
    if (sLangueHtm.isEmpty())
        sLangueHtm = sLangueProgramme;
    AfficherFamille();
    ChargerTemp();
    // With no stored theme the first one is taken, so the theme number is never left empty here.
    if (lbTemp->text().isEmpty())
        lbTemp->setText(QStringLiteral("1"));
    for (int col = 5; col <= 9; ++col)
        fpSpread2->SetColHidden(col, true);

    // Failures are not shown now but gathered in m_loadFailures, which cmdValider_Click passes to
    // the run. The logo box's text goes along so that a picture already in the folder stays there.
    const OutputFolders folders = PrepareShopOutput(&m_loadFailures, txtLogo->text(), WaitForFolder);
    sDossierCatalog = folders.catalog;
    sDossierSortie = folders.output;
}

// Fills the language box and clLangue side by side: entry i of the box has its code at
// clLangue.at(i), which cbLangue_Click and AfficherParam rely on. Nothing may sort or filter one
// without the other.
void frmCatalogue::RemplirCB()
{
    cbLangue->blockSignals(true);
    cbLangue->clear();
    cbLangue->blockSignals(false);
    clLangue.clear();
    RunReported(QStringLiteral("RemplirCb"), [this] {
        // Read before the signals are blocked, so an exception from the query cannot leave the box
        // silent.
        const QVector<SiteLanguage> languages = ReadSiteLanguages(cnxBase);
        // The first item added to an empty combo box becomes the current one; unblocked, that
        // would make cbLangue_Click set the site language to the first in the list.
        cbLangue->blockSignals(true);
        for (const SiteLanguage &l : languages) {
            clLangue << l.code;
            cbLangue->addItem(l.name);
            if (l.code == sLangueProgramme)
                iLangueDefaut = cbLangue->count() - 1;
        }
        // Back to no selection, so that the choice Form_Load makes next is a real change and calls
        // cbLangue_Click, even for index 0.
        cbLangue->setCurrentIndex(-1);
        cbLangue->blockSignals(false);
        if (!languages.isEmpty())
            cbLangue->setEnabled(true);
    });
}

// Choosing a language sets both the language of the site and that of the catalogue texts
// TakeSnapshot passes on. Index -1, from an empty or unselected box, changes neither.
void frmCatalogue::cbLangue_Click()
{
    const int i = cbLangue->currentIndex();
    if (i < 0 || i >= clLangue.size())
        return;
    sLangueHtm = clLangue.at(i);
    sLangueCatalogue = clLangue.at(i);
}

bool frmCatalogue::CheckCell(int col, int row) const
{
    return fpSpread2->CellChecked(col, row);
}

void frmCatalogue::SetCheckCell(int col, int row, bool ticked)
{
    fpSpread2->SetCellCheck(col, row, ticked);
}

// Reads the families into rows first and fills the grid afterwards, so the grid is sized once.
// Each row needs nine cells, as show reads them all by index.
void frmCatalogue::AfficherFamille()
{
    fpSpread2->SetMaxRows(0);
    QVector<QStringList> rows;
    const auto show = [&] {
        fpSpread2->SetMaxRows(int(rows.size()));
        for (int r = 0; r < rows.size(); ++r) {
            const QStringList &cells = rows.at(r);
            for (int col = 1; col <= 9; ++col) {
                // An empty cell in column 1 or 3 means the row has no tick box there, which
                // differs from "0", a box left clear. setAllChecks and TakeSnapshot make use of
                // that difference.
                if ((col == 1 || col == 3) && !cells.at(col - 1).isEmpty())
                    SetCheckCell(col, r + 1, cells.at(col - 1) == QLatin1String("1"));
                else
                    fpSpread2->SetText(col, r + 1, cells.at(col - 1));
            }
        }
    };
    const bool ok = RunReported(QStringLiteral("AfficherFamille"), [&] { ReadFamilyGrid(cnxBase, &rows); });
    Q_UNUSED(ok);
    // Runs whatever RunReported returned, so rows gathered before a failure still appear.
    show();
}

// Picture k goes to row k, so the row clicked is the theme's number. A picture that is missing or
// unreadable leaves its row blank, yet the row can still be chosen.
void frmCatalogue::ChargerTemp()
{
    const QDir img(ProgramFolder::file(QStringLiteral("img")));
    for (int k = 1; k <= ThemeCount; ++k) {
        const QImage picture(img.filePath(QStringLiteral("topbkg%1.gif").arg(k)));
        if (picture.isNull())
            continue;
        fpSpread3->SetCellPicture(
            1, k, QPixmap::fromImage(picture.scaled(328, 61, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
    }
}

void frmCatalogue::fpSpread3_Click(int col, int row)
{
    Q_UNUSED(col);
    // Drops clicks outside the theme rows, such as row 0, the header.
    if (row < 1 || row > ThemeCount)
        return;
    lbTemp->setText(QString::number(row));
}

// The shipping grid shows only while the box is clear; a greyed box hides it as a ticked one does.
void frmCatalogue::chGratuit_Click()
{
    Picture1->setVisible(chGratuit->checkState() == Qt::Unchecked);
}

// A row with a value in column 5 is ticked in column 1; any other row is ticked in column 3,
// provided it has a box there. The check keeps rows without a box from gaining one.
void frmCatalogue::setAllChecks(bool ticked)
{
    for (int r = 1; r <= fpSpread2->MaxRows(); ++r) {
        if (!fpSpread2->GetText(5, r).isEmpty())
            SetCheckCell(1, r, ticked);
        else if (fpSpread2->IsCellCheck(3, r))
            SetCheckCell(3, r, ticked);
    }
}

void frmCatalogue::cmdSelectAll_Click()
{
    setAllChecks(true);
}

void frmCatalogue::cmdDeslectAll_Click()
{
    setAllChecks(false);
}

// Reads the fields as they stand, without checking them; ShippingCostsTaken does that for the
// costs before a run. The site language comes from sLangueHtm, not from the combo box.
PublishingParams frmCatalogue::FieldParams() const
{
    PublishingParams p;
    p.temp = lbTemp->text();
    p.langHtm = sLangueHtm;
    p.optAchat = BoxValue(chAchat);
    p.optPhoto = BoxValue(chPhoto);
    p.optSearch = BoxValue(chSearch);
    p.optFrais = txtFrais->Text();
    p.optTaxe = txtTaxe->Text();
    p.lbTaxe = txtlbTaxe->text();
    p.lbFrais = txtlbFrais->text();
    p.lForm = txtForm->text();
    p.lDest = txtDest->text();
    p.lExp = txtExp->text();
    p.symbol = txtSymbol->text();
    p.logo = txtLogo->text();
    // What the box shows is what the shop gets: a path typed is taken as a
    // picked one, an emptied box is no logo.
    p.file = LogoFileName(p.logo);
    p.ppEmail = txtPPEmail->text();
    p.ppRetour = txtPPRetour->text();
    p.ppDevise = txtPPDevise->text();
    p.optTrans = BoxValue(chGratuit);
    p.minCmd = txtMin->Text();
    p.titre = txtTitre->text();
    p.optTerme = BoxValue(chTerme);
    p.optExpedition = BoxValue(chExpedition);
    p.optPrivacy = BoxValue(chPrivacy);
    for (int r = 1; r <= 6; ++r)
        p.shipping[size_t(r - 1)] = ShippingChoice{fpSpread12->GetText(1, r), fpSpread12->GetText(2, r)};
    p.message = txtmessage->toPlainText();
    p.modalite = txtModalite->toPlainText();
    p.expedition = txtExpedition->toPlainText();
    p.privacy = txtPrivacy->toPlainText();
    p.keyword = txtKeyword->toPlainText();
    p.description = txtDescription->toPlainText();
    // The boxes hold line feeds; the texts keep CR LF line breaks.
    for (QString *t : {&p.message, &p.modalite, &p.expedition, &p.privacy, &p.keyword, &p.description})
        t->replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return p;
}

// The reverse of FieldParams. The logo's file name is not set here: changing txtLogo brings
// txtFile along through txtLogo_Change.
void frmCatalogue::ShowParams(const PublishingParams &p)
{
    lbTemp->setText(p.temp);
    sLangueHtm = p.langHtm;
    SetBoxValue(chAchat, p.optAchat);
    SetBoxValue(chPhoto, p.optPhoto);
    SetBoxValue(chSearch, p.optSearch);
    txtFrais->SetText(p.optFrais);
    txtTaxe->SetText(p.optTaxe);
    txtlbTaxe->setText(p.lbTaxe);
    txtlbFrais->setText(p.lbFrais);
    txtForm->setText(p.lForm);
    txtDest->setText(p.lDest);
    txtExp->setText(p.lExp);
    txtSymbol->setText(p.symbol);
    txtLogo->setText(p.logo);
    txtPPEmail->setText(p.ppEmail);
    txtPPRetour->setText(p.ppRetour);
    txtPPDevise->setText(p.ppDevise);
    SetBoxValue(chTerme, p.optTerme);
    SetBoxValue(chExpedition, p.optExpedition);
    SetBoxValue(chPrivacy, p.optPrivacy);
    SetBoxValue(chGratuit, p.optTrans);
    // Called directly because stateChanged is not emitted when the stored value equals the one
    // already shown.
    chGratuit_Click();
    txtMin->SetText(p.minCmd);
    txtTitre->setText(p.titre);
    for (int r = 1; r <= 6; ++r) {
        const ShippingChoice &c = p.shipping[size_t(r - 1)];
        // A choice without a label leaves its grid row untouched, so its cost is not shown either.
        if (c.label.isEmpty())
            continue;
        fpSpread12->SetText(1, r, c.label);
        fpSpread12->SetText(2, r, c.cost);
    }
    // Takes the text by value because replace changes it in place; p keeps its CR LF breaks.
    const auto setText = [](QPlainTextEdit *box, QString text) {
        box->setPlainText(text.replace(QLatin1String("\r\n"), QLatin1String("\n")));
    };
    setText(txtmessage, p.message);
    setText(txtModalite, p.modalite);
    setText(txtExpedition, p.expedition);
    setText(txtPrivacy, p.privacy);
    setText(txtKeyword, p.keyword);
    setText(txtDescription, p.description);
}

// Starts from what the window shows, lets LoadPublishingParams work on that, shows the result and
// then selects the language that came back.
void frmCatalogue::AfficherParam()
{
    PublishingParams p = FieldParams();
    // The shipping choices start out empty instead of being taken from the grid.
    for (ShippingChoice &c : p.shipping)
        c = ShippingChoice{};
    // INFO_NOM counts from 1 and the list from 0. Without shop information the name passed on is
    // empty.
    const QString shopName = clInfo.isEmpty() ? QString() : clInfo.at(INFO_NOM - 1);
    LoadPublishingParams(p, shopName, sMonnaieProgramme);
    ShowParams(p);
    for (int i = 0; i < clLangue.size(); ++i) {
        if (clLangue.at(i) == sLangueHtm) {
            // Selecting another entry calls cbLangue_Click, which brings sLangueCatalogue into
            // line; ShowParams has set only sLangueHtm.
            cbLangue->setCurrentIndex(i);
            break;
        }
    }
}

// Copies everything the run needs out of the widgets, so that the run does not depend on what
// happens in the window afterwards.
ShopSnapshot frmCatalogue::TakeSnapshot() const
{
    ShopSnapshot s;
    s.params = FieldParams();
    if (cbLangue->currentIndex() >= 0)
        s.langueNom = cbLangue->currentText();
    for (int r = 1; r <= fpSpread2->MaxRows(); ++r) {
        QStringList cells;
        for (int col = 1; col <= 9; ++col) {
            // Gives back the form AfficherFamille reads: a ticked box is "1", a clear one "0", any
            // other cell its text. A row with a ticked box, a name and no second box therefore
            // starts "1", name, "".
            if (fpSpread2->IsCellCheck(col, r))
                cells << (fpSpread2->CellChecked(col, r) ? QStringLiteral("1") : QStringLiteral("0"));
            else
                cells << fpSpread2->GetText(col, r);
        }
        s.groupGrid << cells;
    }
    CompleteSnapshot(s, sLangueCatalogue, sDossierSortie);
    // Set after CompleteSnapshot, which fills a signature too, so that the one worked out at load
    // is what counts.
    s.signature = sSignature;
    return s;
}

void frmCatalogue::fpSpread12_EntryRefused(int col, int row, const QString &text)
{
    Q_UNUSED(col);
    Q_UNUSED(row);
    MsgBox(ProgramMessage("shop3").arg(text.trimmed()), MsgStyle::OKOnly | MsgStyle::Exclamation);
    // The command whose input ended the entry (a click on "&Valider" that
    // took the focus from the cell) does not run.
    m_costRefused = true;
    // The flag falls once control is back in the event loop. It thus stops only a command handled
    // in the same turn, and the next click on "&Valider" is judged afresh.
    QTimer::singleShot(0, this, [this] { m_costRefused = false; });
}

// True when the run may start. Each refusal has already been told to the user by then, so the
// caller just returns.
bool frmCatalogue::ShippingCostsTaken()
{
    // A cost being typed ends as leaving its cell ends it; a refused one
    // stops the run.
    fpSpread12->EndEdit();
    // EndEdit can itself end in a refusal, in which case fpSpread12_EntryRefused has raised the
    // flag and shown its message.
    if (m_costRefused)
        return false;
    // The costs the grid holds (stored ones too) as the shop takes them;
    // with free shipping (the grid hidden) none is charged, none stops the run.
    for (int r = 1; r <= fpSpread12->MaxRows(); ++r) {
        const QString text = fpSpread12->GetText(2, r);
        const std::optional<QString> cost = ShippingCostEntry(text);
        // The text is left in the grid as it is, and will be checked again once shipping is no
        // longer free.
        if (!cost && chGratuit->isChecked())
            continue;
        if (!cost) {
            // The row number is filled in before the typed text, so a "%1" in that text is not
            // mistaken for a placeholder.
            MsgBox(ProgramMessage("shop4").arg(r).arg(text.trimmed()), MsgStyle::OKOnly | MsgStyle::Exclamation);
            return false;
        }
        // Writes the accepted form back, so TakeSnapshot reads "5.50" where the grid held "5,50".
        // A cost already in that form is not touched.
        if (*cost != text)
            fpSpread12->SetText(2, r, *cost);
    }
    return true;
}

// Runs one generation from check to result. The inner block ends before the report is shown, which
// gives the cursor and the input back before the message box asks for a click.
void frmCatalogue::cmdValider_Click()
{
    // The progress callback below processes events, so this slot could be entered again while a
    // run is under way.
    if (inputHeld())
        return;
    // Nothing is written, nor saved, with a shipping cost that is no number.
    if (!ShippingCostsTaken())
        return;
    {
        // The hourglass, and no input until the run ends: the run works on
        // the snapshot taken now.
        const WaitCursor wait;
        const InputHold hold(this);
        const bool ftpWasEnabled = cmdFtp->isEnabled();
        // Kept, like the state of the publish button, to restore the window if the run is refused.
        const IndexRecherche index = fpSpread5;
        cmdFtp->setEnabled(false);
        cmdValider->setEnabled(false);
        cmdFermer->setEnabled(false);
        // While the run lasts the index holds a single empty row instead of the results of the run
        // before.
        fpSpread5.clear();
        fpSpread5.append(SearchIndexRow{});
        // The snapshot is complete before the run begins. Processing events in the callback keeps
        // the window painted; 0 lets the run use one thread per core.
        const ShopRunResult run = RunShopGeneration(TakeSnapshot(), cnxBase,
                                                    [](int, int) { QCoreApplication::processEvents(); }, m_loadFailures,
                                                    0, WaitForFolder);
        // Before the test for a refusal, so both outcomes give these two buttons back.
        cmdValider->setEnabled(true);
        cmdFermer->setEnabled(true);
        if (run.refused) {
            // Nothing ran: the window is as it was.
            cmdFtp->setEnabled(ftpWasEnabled);
            fpSpread5 = index;
            return;
        }
        fpSpread4 = run.pages;
        fpSpread5 = run.index;
        m_lastSteps = run.steps;
        m_lastReport = run.report;
    }
    if (!m_lastReport.isEmpty())
        MsgBox(FormatRunReport(m_lastReport), MsgStyle::Exclamation);
    // Opened even when the report lists failures: a generator that fails does not stop the others,
    // so there may be pages to look at.
    ShellOpen(QUrl::fromLocalFile(QDir(sDossierSortie).filePath(QStringLiteral("index.htm"))));
    // Reached only by a run that was not refused, so publishing becomes possible once there is
    // something generated.
    cmdFtp->setEnabled(true);
}

// Lets the user pick a logo and copies it into the shop's images. The mode variables are set
// before the dialog opens, and bModeLogo is cleared only after the copy.
void frmCatalogue::cmdAddPict_Click()
{
    iSmallPhoto = 0;
    bModeLogo = true;
    bModePhoto = true;
    {
        frmDlgOpenDoc picker(this);
        ShowModal(&picker);
        // The name follows the path (txtLogo_Change).
        if (!picker.sLogo.isEmpty())
            txtLogo->setText(picker.sLogo);
    }
    {
        // A copy made here is noted in the list as a run's is, so that a
        // run leaves it or removes it by the same rule. It leaves alone the
        // pictures the pages show (a product's, read in place or copied by
        // the last run) until the next run names them anew.
        CopyPickedLogo(sDossierSortie, txtLogo->text(), WaitForFolder);
    }
    bModeLogo = false;
}

// Follows typing as well as picking, since both change the text of txtLogo.
void frmCatalogue::txtLogo_Change()
{
    txtFile->setText(LogoFileName(txtLogo->text()));
}

void frmCatalogue::cmdFtp_Click()
{
    frmFTP f(this);
    ShowModal(&f);
}

// Ends through reject, which emits finished and so clears bCatalogueOuvert. Settings are not saved
// here; that belongs to the run.
void frmCatalogue::cmdFermer_Click()
{
    reject();
}
