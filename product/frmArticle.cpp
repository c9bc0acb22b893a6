/*
 * Runs the product record window: it builds the controls, loads a stored product or prepares a new
 * one, and saves the entries. iModeArticle steers it (1 new, 2 modify, 3 view) and must be set
 * before construction, because the constructor ends in Form_Load. The keys of the chosen group,
 * subgroup, supplier and VAT rates live in variables beside the combo boxes; the handlers keep
 * them in step and the save reads them. Price figures pass through m_prices, which answers through
 * showComputed. Load and save steps run inside RunReported, so a failing step is reported and the
 * next one can still run.
 */
#include "frmArticle.h"

#include "core/Controls.h"
#include "core/Globales.h"
#include "core/Langue.h"
#include "core/SqlDates.h"
#include "core/clsString.h"
#include "platform/AppError.h"
#include "platform/CodeReader.h"
#include "platform/Ean13.h"
#include "platform/ErrorBox.h"
#include "platform/Modal.h"
#include "platform/MsgBox.h"
#include "platform/NumberField.h"
#include "platform/NumberFormat.h"
#include "platform/PrintDocument.h"
#include "platform/Recordset.h"
#include "platform/ShellOpen.h"
#include "platform/SpreadGrid.h"
#include "platform/Twips.h"
#include "platform/TypingLimit.h"
#include "product/GenererFiche.h"
#include "product/ProductAttachments.h"
#include "product/ProductBands.h"
#include "product/ProductCharacteristics.h"
#include "product/ProductNumbers.h"
#include "product/ProductRecord.h"
#include "product/frmDlgOpenDoc.h"
#include "productlist/frmEtiquette.h"
#include "referencedata/ReferenceTables.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QUrl>

#include <algorithm>
#include <limits>

namespace {

// The window built last, or null. It is no owner: the window itself clears it when it is unloaded
// or destroyed.
frmArticle *g_instance = nullptr;

// Title of the record's own messages.
const QString TITRE_MESSAGE = QStringLiteral("TALVORINE");
// MESSAGES keys of the two refusals of the record.
const QString MESSAGE_PLUS_DE_NUMERO = QStringLiteral("150");
const QString MESSAGE_PAS_D_EAN = QStringLiteral("151");
// MESSAGES keys of a listed picture or document that does not open.
const QString MESSAGE_FICHIER_ABSENT = QStringLiteral("153");
const QString MESSAGE_FICHIER_NON_OUVERT = QStringLiteral("154");

constexpr int BAND_ROWS = 5;
constexpr int BAND_COLS = 5;
constexpr int BAND_VAT_COL = 2;

void message(const QString &key)
{
    MsgBox(LireTexte(QStringLiteral("MESSAGES"), key), MsgStyle::OKOnly, TITRE_MESSAGE);
}

// The record's own refusals (150, 151), in the program language.
void ownMessage(const QString &key)
{
    MsgBox(ProgramText(QStringLiteral("MESSAGES"), key), MsgStyle::OKOnly, TITRE_MESSAGE);
}

// Statements of the load and of the choice handlers that fail are passed
// over without a message, as the record always did.
template <class Work>
void skipOnFailure(Work &&work)
{
    try {
        work();
    } catch (const AppError &) {
        // passed over on purpose: the load goes on with its next step
    }
}

// A stored whole number, as the record converts it (halves to even); bits
// gives the width (16 or 32).
qint64 wholeNumber(const QVariant &value, int bits)
{
    double d = 0;
    bool ok = false;
    if (value.typeId() == QMetaType::QString)
        ok = ParseNumberText(value.toString(), &d);
    else
        d = value.toDouble(&ok);
    if (!ok)
        throw AppError(ErrorNumbers::TypeMismatch);
    qint64 n = 0;
    const qint64 limit = bits == 16 ? std::numeric_limits<qint16>::max() : std::numeric_limits<qint32>::max();
    // With 16 bits, 2.5 becomes 2 and 3.5 becomes 4; 32767 passes, 32768 raises Overflow, and
    // -32768 is the lowest value accepted. A width other than 16 is treated as 32.
    if (!RoundHalfEven(d, &n) || n > limit || n < -limit - 1)
        throw AppError(ErrorNumbers::Overflow);
    return n;
}

}

frmArticle::frmArticle(QWidget *parent)
    : TranslatedDialog(parent, QStringLiteral("frmArticle"), QStringLiteral("ARTICLE"), QStringLiteral("Article"))
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(TwipsToPixels(14505), TwipsToPixels(9180));
    if (!parent) {
        if (QScreen *s = QGuiApplication::primaryScreen())
            move(s->availableGeometry().center() - rect().center());
    }
    // Set before the load, so that instance() already answers while Form_Load runs. buildControls
    // must precede Form_Load, which fills the controls it creates.
    g_instance = this;
    buildControls();
    Form_Load();
}

frmArticle::~frmArticle()
{
    // A second window may have taken over g_instance since; destroying the older one must not
    // clear the newer.
    if (g_instance == this)
        g_instance = nullptr;
}

frmArticle *frmArticle::instance()
{
    return g_instance;
}

// ------------------------------------------------------------------ controls

void frmArticle::buildControls()
{
    // Top band: reference, ">>", EAN code, serial number, sale price, quantity, dates.
    Label(this, "Label1", QStringLiteral("Référence"), "1", {8, 6, 110, 18});
    txtRef_Article = Field(this, "txtRef_Article", {8, 24, 170, 26});
    QFont bold = txtRef_Article->font();
    bold.setBold(true);
    bold.setPointSize(12);
    txtRef_Article->setFont(bold);
    SetTypingLimit(txtRef_Article, 20);
    cmdTrans = Button(this, "cmdTrans", QStringLiteral(">>"), "111", {182, 24, 30, 26});
    Label(this, "Label2", QStringLiteral("Code bar( EAN 13)"), "2", {218, 6, 140, 18});
    txtEan = Field(this, "txtEan", {218, 26, 140, 22});
    SetTypingLimit(txtEan, 30);
    Label(this, "Label3", QStringLiteral("Num. série"), "3", {364, 6, 110, 18});
    txtNumSerie = Field(this, "txtNumSerie", {364, 26, 140, 22});
    SetTypingLimit(txtNumSerie, 30);
    Label(this, "Label34", QStringLiteral("Prix TTC"), "34", {510, 6, 110, 18});
    txtPrixVente = NumberInput(this, "txtPrixVente", {510, 26, 100, 22});
    Label(this, "Label4", QStringLiteral("Quantité"), "4", {616, 6, 110, 18});
    txtQte = NumberInput(this, "txtQte", {616, 26, 90, 22});
    Label(this, "Label6", QStringLiteral("Crée le"), "6", {712, 6, 110, 18});
    txtDateCreat = Field(this, "txtDateCreat", {712, 26, 120, 22});
    Label(this, "Label7", QStringLiteral("Modifié le"), "7", {838, 6, 110, 18});
    txtDateModif = Field(this, "txtDateModif", {838, 26, 120, 22});
    for (QLineEdit *d : {txtDateCreat, txtDateModif}) {
        d->setReadOnly(true);
        QPalette p = d->palette();
        p.setColor(QPalette::Base, palette().color(QPalette::Window));
        d->setPalette(p);
    }

    // Frame "Article": six name rows on the left, the other fields on the right.
    frArticle = CaptionedControl<QGroupBox>(this, "frArticle", QStringLiteral("Article"), "8");
    frArticle->setGeometry(TwipsToPixels(90), TwipsToPixels(930), TwipsToPixels(14385), TwipsToPixels(2745));
    Label(frArticle, "Label9", QStringLiteral("Nom"), "9", {40, 16, 110, 18});
    for (int i = 0; i < 6; ++i) {
        const QByteArray key = QByteArray::number(120 + i);
        // The caption is data, not decoration: applyLoadedColumn finds the row of a name by this
        // text, and the save derives the column from it. With FR in slot 0 the text goes to
        // sNomFR. A caption that is no language code makes the save fail in checkCaptions.
        lbNom[i] = Label(frArticle, "lbNom", LANGUES_PRODUIT.at(i), key.constData());
        lbNom[i]->setObjectName(QStringLiteral("lbNom_%1").arg(i));
        lbNom[i]->setGeometry(8, 36 + i * 24, 28, 20);
        txtNom[i] = Field(frArticle, "txtNom", {40, 34 + i * 24, 290, 22});
        txtNom[i]->setObjectName(QStringLiteral("txtNom_%1").arg(i));
        connect(txtNom[i], &QLineEdit::textChanged, this, [this, i] { txtNom_Change(i); });
    }
    const int xa = 345, xb = 655, w = 180;
    Label(frArticle, "Label10", QStringLiteral("Groupe"), "10", {xa, 20, 110, 18});
    cbCategory = DropDownList(frArticle, "cbCategory", {xa + 110, 18, w, 24});
    Label(frArticle, "Label11", QStringLiteral("Sous groupe"), "11", {xa, 46, 110, 18});
    cbFamille = DropDownList(frArticle, "cbFamille", {xa + 110, 44, w, 24});
    Label(frArticle, "Label12", QStringLiteral("Marque"), "12", {xa, 72, 110, 18});
    txtMarque = Field(frArticle, "txtMarque", {xa + 110, 70, w, 22});
    Label(frArticle, "Label13", QStringLiteral("Modèle"), "13", {xa, 98, 110, 18});
    txtModele = Field(frArticle, "txtModele", {xa + 110, 96, w, 22});
    Label(frArticle, "Label16", QStringLiteral("Conditionnement"), "16", {xa, 124, 110, 18});
    txtCondition = Field(frArticle, "txtCondition", {xa + 110, 122, w, 22});
    Label(frArticle, "Label46", QStringLiteral("Unité"), "46", {xa, 150, 110, 18});
    cbUnite = DropDownList(frArticle, "cbUnite", {xa + 110, 148, w, 24});
    Label(frArticle, "Label17", QStringLiteral("Garantie (mois)"), "17", {xb, 20, 110, 18});
    txtGarantie = NumberInput(frArticle, "txtGarantie", {xb + 110, 18, 80, 22}, QStringLiteral("###"));
    Label(frArticle, "Label18", QStringLiteral("Poids(Kg)"), "18", {xb, 46, 110, 18});
    txtPoids = NumberInput(frArticle, "txtPoids", {xb + 110, 44, 80, 22});
    Label(frArticle, "Label19", QStringLiteral("Dimensions"), "19", {xb, 72, 110, 18});
    txtDimension = Field(frArticle, "txtDimension", {xb + 110, 70, w, 22});
    Label(frArticle, "Label20", QStringLiteral("Libre1"), "20", {xb, 98, 110, 18});
    txtLibre1 = Field(frArticle, "txtLibre1", {xb + 110, 96, w, 22});
    Label(frArticle, "Label21", QStringLiteral("Libre2"), "21", {xb, 124, 110, 18});
    txtLibre2 = Field(frArticle, "txtLibre2", {xb + 110, 122, w, 22});
    Label(frArticle, "Label22", QStringLiteral("Libre3"), "22", {xb, 150, 110, 18});
    txtLibre3 = Field(frArticle, "txtLibre3", {xb + 110, 148, w, 22});
    txtMarque->installEventFilter(this);

    // Pictures, documents, descriptions, characteristics.
    auto *frPhotos = CaptionedControl<QGroupBox>(this, "frPhotos", QStringLiteral("Photos"), "31");
    frPhotos->setGeometry(TwipsToPixels(30), TwipsToPixels(3750), TwipsToPixels(8655), TwipsToPixels(1035));
    lstPicture = Named<QListWidget>(frPhotos, "lstPicture", {8, 18, 450, 46});
    cmdAddPict = Button(frPhotos, "cmdAddPict", QStringLiteral("&Add..."), "44", {466, 18, 100, 26});
    auto *frDocs = CaptionedControl<QGroupBox>(this, "frDocuments", QStringLiteral("Documents"), "39");
    frDocs->setGeometry(TwipsToPixels(30), TwipsToPixels(4830), TwipsToPixels(8655), TwipsToPixels(1065));
    lstDoc = Named<QListWidget>(frDocs, "lstDoc", {8, 18, 450, 46});
    cmdAddDoc = Button(frDocs, "cmdAddDoc", QStringLiteral("&Add..."), "45", {466, 18, 100, 26});
    auto *frDescription = CaptionedControl<QGroupBox>(this, "frDescription", QStringLiteral("Description"), "40");
    frDescription->setGeometry(TwipsToPixels(90), TwipsToPixels(6030), TwipsToPixels(8655), TwipsToPixels(2385));
    SSTab1 = Named<QTabWidget>(frDescription, "SSTab1", {8, 18, TwipsToPixels(8655) - 16, TwipsToPixels(2385) - 26});
    for (int i = 0; i < 6; ++i) {
        txtObservation[i] = new QPlainTextEdit(SSTab1);
        txtObservation[i]->setObjectName(QStringLiteral("txtObservation_%1").arg(i));
        // Tab goes to the next field, as everywhere else: a tab character
        // would end up in the web shop's pages.
        txtObservation[i]->setTabChangesFocus(true);
        // The tab title does for the descriptions what lbNom does for the names: it holds the
        // language code by which they are loaded and saved.
        SSTab1->addTab(txtObservation[i], LANGUES_PRODUIT.at(i));
    }
    auto *frExtension = CaptionedControl<QGroupBox>(this, "frExtension", QStringLiteral("Extension"), "82");
    frExtension->setGeometry(TwipsToPixels(8820), TwipsToPixels(3720), TwipsToPixels(5625), TwipsToPixels(4695));
    fpSpread1 = Named<SpreadGrid>(frExtension, "fpSpread1", {8, 18, TwipsToPixels(5625) - 16, TwipsToPixels(4695) - 26});
    // Column 1 holds the label, 2 the value, 3 the list name, 4 the list key and 5 the key of the
    // characteristic. Form_Load hides 3 to 5, but AjouterFParam needs column 5 to know whose value
    // it saves.
    fpSpread1->SetMaxCols(5);
    fpSpread1->SetMaxRows(0);
    fpSpread1->SetText(1, 0, QStringLiteral("Champs"));
    fpSpread1->SetText(2, 0, QStringLiteral("Valeur"));
    fpSpread1->SetColWidth(1, 18);
    fpSpread1->SetColWidth(2, 22);
    // The characteristics' names come from the catalogue: only their values
    // are entered here, typed straight into the cell (Tab from the
    // description lands on the first value).
    fpSpread1->SetOperationMode(SpreadGrid::OperationNormal);
    fpSpread1->SetColLocked(1, true);

    // Buttons.
    cmdValider0 = Button(this, "cmdValider0", QStringLiteral("&Valider"), "41");
    cmdEtiquette = Button(this, "cmdEtiquette", QStringLiteral("&Etiquette"), "42");
    cmdFiche = Button(this, "cmdFiche", QStringLiteral("F&iche"), "110");
    cmdFermer = Button(this, "cmdFermer", QStringLiteral("&Fermer"), "43");
    const int buttonX[] = {90, 1425, 2745, 4080};
    QPushButton *buttons[] = {cmdValider0, cmdEtiquette, cmdFiche, cmdFermer};
    for (int i = 0; i < 4; ++i)
        buttons[i]->setGeometry(TwipsToPixels(buttonX[i]), TwipsToPixels(8580), TwipsToPixels(1185), TwipsToPixels(375));

    // Hidden members, below the window's visible height.
    const int hy = height() + 40;
    // The entry controls among these still take part while out of sight: the load fills them and
    // the save writes them. Dropping txtSeuil, for example, would make each update store an empty
    // sSeuil.
    QList<QWidget *> hidden;
    hidden << Label(this, "Label5", QStringLiteral("Seuil min."), "5", {8, hy, 110, 18});
    txtSeuil = NumberInput(this, "txtSeuil", {120, hy, 80, 22}, QStringLiteral("######"));
    chControlStock = CaptionedControl<QCheckBox>(this, "chControlStock", QStringLiteral("Controler stock"), "47");
    chControlStock->setGeometry(210, hy, 140, 22);
    chControlStock->setChecked(true);
    hidden << Label(this, "Label14", QStringLiteral("Fournisseur"), "14", {360, hy, 110, 18});
    cbFournisseur = DropDownList(this, "cbFournisseur", {470, hy, 160, 24});
    hidden << Label(this, "Label15", QStringLiteral("Réf. fournisseur"), "15", {640, hy, 110, 18});
    txtRefFour = Field(this, "txtRefFour", {750, hy, 160, 22});
    chPrix = CaptionedControl<QCheckBox>(this, "chPrix", QStringLiteral("Multi prix"), "81");
    chPrix->setGeometry(8, hy + 30, 120, 22);
    cmdAddPictSmall = Button(this, "cmdAddPictSmall", QStringLiteral("&Add small..."), "84", {140, hy + 30, 110, 26});
    cmdAddPictSmall->setToolTip(QStringLiteral("Ajouter petites photos max 180x180 pixels"));
    hidden << txtSeuil << chControlStock << cbFournisseur << txtRefFour << chPrix << cmdAddPictSmall;

    frAchat = CaptionedControl<QGroupBox>(this, "frAchat", QStringLiteral("Achat"), "23");
    frAchat->setGeometry(0, hy + 60, 470, 200);
    Label(frAchat, "Label24", QStringLiteral("Prix HT"), "24", {8, 20, 110, 18});
    txtPrixAchat = NumberInput(frAchat, "txtPrixAchat", {160, 18, 100, 22});
    Label(frAchat, "Label25", QStringLiteral("TVA"), "25", {8, 46, 110, 18});
    cbTVAA = DropDownList(frAchat, "cbTVAA", {160, 44, 100, 24});
    Label(frAchat, "Label26", QStringLiteral("Prix TTC "), "26", {8, 72, 110, 18});
    txtPrixAchatTTC = NumberInput(frAchat, "txtPrixAchatTTC", {160, 70, 100, 22});
    Label(frAchat, "Label27", QStringLiteral("Frais"), "27", {8, 98, 110, 18});
    txtFrais = NumberInput(frAchat, "txtFrais", {160, 96, 100, 22});
    Label(frAchat, "Label28", QStringLiteral("Prix de revient (€)"), "28", {8, 124, 150, 18});
    txtPrixRevient = NumberInput(frAchat, "txtPrixRevient", {160, 122, 100, 22});
    Label(frAchat, "Label29", QStringLiteral("Compte comptable"), "29", {8, 150, 150, 18});
    txtCompteA = Field(frAchat, "txtCompteA", {160, 148, 100, 22});
    SetTypingLimit(txtCompteA, 15);
    Label(frAchat, "Label30", QStringLiteral("Valeur stock"), "30", {270, 20, 110, 18});
    txtValeurA = NumberInput(frAchat, "txtValeurA", {370, 18, 90, 22});

    frVente = CaptionedControl<QGroupBox>(this, "frVente", QStringLiteral("Vente"), "32");
    frVente->setGeometry(480, hy + 60, 470, 200);
    Label(frVente, "Label36", QStringLiteral("Prix HT"), "36", {8, 20, 110, 18});
    txtPrixVenteHT = NumberInput(frVente, "txtPrixVenteHT", {160, 18, 100, 22});
    Label(frVente, "Label35", QStringLiteral("TVA"), "35", {8, 46, 110, 18});
    cbTvaV = DropDownList(frVente, "cbTvaV", {160, 44, 100, 24});
    Label(frVente, "Label33", QStringLiteral("Marge"), "33", {8, 72, 110, 18});
    txtMarge = NumberInput(frVente, "txtMarge", {160, 70, 100, 22});
    Label(frVente, "Label37", QStringLiteral("Compte comptable"), "37", {8, 98, 150, 18});
    txtCompteV = Field(frVente, "txtCompteV", {160, 96, 100, 22});
    SetTypingLimit(txtCompteV, 15);
    Label(frVente, "Label38", QStringLiteral("Valeur stock"), "38", {270, 20, 110, 18});
    txtValeurV = NumberInput(frVente, "txtValeurV", {370, 18, 90, 22});
    hidden << frAchat << frVente;
    // Hiding matters although they lie below the window: a hidden widget is left out of the Tab
    // order, whereas one merely out of view would still take the focus.
    for (QWidget *h : hidden)
        h->hide();

    fpSpread2 = new SpreadGrid(this);
    fpSpread2->setObjectName(QStringLiteral("fpSpread2"));
    fpSpread2->setGeometry(0, hy + 270, 480, 160);
    fpSpread2->SetMaxCols(BAND_COLS);
    fpSpread2->SetMaxRows(BAND_ROWS);
    const QStringList bandHeaders = {QStringLiteral("Prix HT"), QStringLiteral("TVA"), QStringLiteral("Prix TTC"),
                                     QStringLiteral("Qte min"), QStringLiteral("Qte max")};
    for (int c = 1; c <= BAND_COLS; ++c)
        fpSpread2->SetText(c, 0, bandHeaders.at(c - 1));
    fpSpread2->SetColComboList(BAND_VAT_COL);
    for (int r = 1; r <= BAND_ROWS; ++r) {
        for (int c : {1, 3})
            fpSpread2->SetCellNumber(c, r, 0, MAX_BAND_PRICE, 2);
        for (int c : {4, 5})
            fpSpread2->SetCellInteger(c, r, 1, MAX_BAND_QUANTITY);
    }
    fpSpread2->hide();
    connect(fpSpread2, &SpreadGrid::EditChange, this, &frmArticle::fpSpread2_Change);
    connect(fpSpread2, &SpreadGrid::LeaveCell, this, &frmArticle::fpSpread2_LeaveCell);

    PL1 = new CodeReader(this);
    PL1->setObjectName(QStringLiteral("PL1"));
    connect(PL1, &CodeReader::CodeRead, this, &frmArticle::PL1_Data);
    PrintDoc1 = new PrintDocument(this);
    PrintDoc1->setObjectName(QStringLiteral("PrintDoc1"));

    // The figures and their rules.
    m_priceFields = {txtPrixAchat, txtPrixAchatTTC, txtFrais, txtPrixRevient, txtQte,
                     txtValeurA,   txtMarge,        txtPrixVente, txtPrixVenteHT, txtValeurV};
    // The position in m_priceFields is the ProductPrices::Field value, so the array above must
    // follow the order of that enumeration. Two fields swapped would feed one figure into the rule
    // of the other without any error.
    for (int f = 0; f < ProductPrices::FieldCount; ++f) {
        const auto which = static_cast<ProductPrices::Field>(f);
        connect(m_priceFields[f], &NumberField::ValueChanged, this, [this, which] { onPriceFieldEdited(which); });
    }
    // The way back from the rules: m_prices hands over a figure it has worked out, and
    // showComputed puts it in its field.
    m_prices.onComputed = [this](ProductPrices::Field f, double v) { showComputed(f, v); };
    txtPrixAchat->installEventFilter(this);

    // Handlers. Combo boxes react to the user's choice; code that chooses an
    // entry runs the handler itself (chooseEntry).
    for (QComboBox *cb : {cbCategory, cbFamille, cbFournisseur, cbTVAA, cbTvaV})
        connect(cb, &QComboBox::activated, this, [this, cb] { runClick(cb); });
    // toggled also fires when code changes the box with setChecked, unlike activated of the combo
    // boxes, so a loaded bPrixQte of 1 shows the band grid without a further call.
    connect(chPrix, &QCheckBox::toggled, this, &frmArticle::chPrix_Click);
    connect(cmdValider0, &QPushButton::clicked, this, &frmArticle::cmdValider0_Click);
    connect(cmdEtiquette, &QPushButton::clicked, this, &frmArticle::cmdEtiquette_Click);
    connect(cmdFiche, &QPushButton::clicked, this, &frmArticle::cmdFiche_Click);
    connect(cmdFermer, &QPushButton::clicked, this, &QDialog::close);
    connect(cmdTrans, &QPushButton::clicked, this, &frmArticle::cmdTrans_Click);
    connect(cmdAddPict, &QPushButton::clicked, this, &frmArticle::cmdAddPict_Click);
    connect(cmdAddPictSmall, &QPushButton::clicked, this, &frmArticle::cmdAddPictSmall_Click);
    connect(cmdAddDoc, &QPushButton::clicked, this, &frmArticle::cmdAddDoc_Click);
    connect(lstPicture, &QListWidget::itemDoubleClicked, this, &frmArticle::openListedFile);
    connect(lstDoc, &QListWidget::itemDoubleClicked, this, &frmArticle::openListedFile);
}

// ---------------------------------------------------------------------- load

void frmArticle::Form_Load()
{
    // The order counts. The VAT lists are filled and their first entries chosen before the product
    // is read, so that a stored key finds its entry and a NULL one leaves the default standing.
    // The loading flag stays on to the end for a stored product and is lifted early for a new one.
    translate();
    setLoadingFlag(true);
    bModeLogo = false;
    frAchat->setTitle(QStringLiteral("Achat (") + sMonnaieProgramme + QStringLiteral(")"));
    frVente->setTitle(QStringLiteral("Vente (") + sMonnaieProgramme + QStringLiteral(")"));
    for (int c = 3; c <= 5; ++c)
        fpSpread1->SetColHidden(c, true);
    for (QPlainTextEdit *t : txtObservation)
        t->clear();
    InitPico();
    RemplirCB(cbCategory, clCategorie, QStringLiteral("REF_CATEGORIE_P"));
    // While this is false, RemplirCB also copies the rates into the VAT column of the bands. One
    // filling is enough, so it is true again before cbTvaV gets the same list.
    bRemplirTvaGrille = false;
    RemplirCB(cbTVAA, clTvaAchat, QStringLiteral("REF_TVA"));
    bRemplirTvaGrille = true;
    RemplirCB(cbTvaV, clTvaVente, QStringLiteral("REF_TVA"));
    fillUnits();
    if (cbTVAA->count() > 0) {
        // The handler may raise, but the key is set after it in either case.
        skipOnFailure([this] { chooseEntry(cbTVAA, 0); });
        lIdTvaAchat = clTvaAchat.value(0);
    }
    if (cbTvaV->count() > 0) {
        skipOnFailure([this] { chooseEntry(cbTvaV, 0); });
        // Needed here, since cbTvaV_Click returns at once while loading and sets neither the key
        // nor the rates of the bands.
        lIdTvaVente = clTvaVente.value(0);
        for (int r = 1; r <= fpSpread2->MaxRows(); ++r)
            fpSpread2->SetComboIndex(BAND_VAT_COL, r, 0);
    }
    switch (iModeArticle) {
    case 1:
        cmdEtiquette->setEnabled(false);
        setLoadingFlag(false);
        // A new product has no supplier yet (the last product's must not carry over).
        lIdFournisseur = 0;
        // Comes before putNewReference, which builds the reference from the number, or leaves it
        // empty when none was taken.
        ChercherNumProduit();
        bValider = false;
        putNewReference();
        txtObservation[0]->clear();
        break;
    case 3:
        cmdValider0->setEnabled(false);
        AfficherArticle();
        AfficherPrix();
        bValider = true;
        // AfficherDocs chooses its list by bModePhoto, so it runs once with each value, and the
        // flag ends as false.
        bModePhoto = true;
        AfficherDocs();
        bModePhoto = false;
        AfficherDocs();
        // Last: the load enables the lists it fills.
        lockEntries();
        break;
    default:
        cmdEtiquette->setEnabled(true);
        AfficherArticle();
        AfficherPrix();
        bValider = true;
        bModePhoto = true;
        AfficherDocs();
        bModePhoto = false;
        AfficherDocs();
        break;
    }
    setLoadingFlag(false);
}

void frmArticle::lockEntries()
{
    // findChildren goes through all levels, so the hidden fields are locked too. Text fields
    // become read-only rather than disabled, which keeps their content selectable; PL1_Data and
    // the brand filter in eventFilter test that same state.
    for (QWidget *w : findChildren<QWidget *>()) {
        if (auto *line = qobject_cast<QLineEdit *>(w))
            line->setReadOnly(true);
        else if (auto *text = qobject_cast<QPlainTextEdit *>(w))
            text->setReadOnly(true);
        else if (auto *grid = qobject_cast<SpreadGrid *>(w))
            grid->SetColLocked(-1, true);
        else if (qobject_cast<QComboBox *>(w) || qobject_cast<QCheckBox *>(w))
            w->setEnabled(false);
    }
    // The buttons that change the product: the EAN code from the reference
    // and the files. Viewing a product changes none of its files.
    for (QPushButton *b : {cmdTrans, cmdAddPict, cmdAddPictSmall, cmdAddDoc})
        b->setEnabled(false);
}

void frmArticle::setLoadingFlag(bool loading)
{
    // One state with two holders: cbTvaV_Click asks bChargement, the price rules have their own
    // copy in m_prices. Setting one alone would let them disagree.
    bChargement = loading;
    m_prices.setLoading(loading);
}

void frmArticle::RemplirCB(QComboBox *cb, QVector<qint64> &cl, const QString &nomTable)
{
    RunReported(QStringLiteral("RemplirCb"), [&] {
        // Read before anything is cleared: a failing query leaves the old entries and their keys
        // as they were.
        const ReferenceEntries entries = ReadReferenceEntries(cnxBase, nomTable, lIdCategorie);
        cb->clear();
        cl.clear();
        const bool vatOfBands = nomTable == QLatin1String("REF_TVA") && !bRemplirTvaGrille;
        for (int r = 0; r < entries.size(); ++r) {
            // cl and cb are parallel: entry i of the combo box has the key cl[i]. Adding to one
            // without the other would give later choices the wrong key.
            cl.append(entries.at(r).id);
            // Qt makes the first item added to an empty combo box current, which is why the choice
            // is taken back after the loop.
            cb->addItem(entries.at(r).label);
            if (vatOfBands)
                fpSpread2->SetComboListItem(BAND_VAT_COL, r, entries.at(r).label);
        }
        // A filled list has no choice until one is made.
        cb->setCurrentIndex(-1);
        if (!entries.isEmpty())
            cb->setEnabled(true);
    });
    if (cb == cbTVAA)
        m_prices.setPurchaseRate(std::nullopt);
    else if (cb == cbTvaV)
        m_prices.setSaleRate(std::nullopt);
}

void frmArticle::fillUnits()
{
    // The position in this list is what idUnite stores: entry 0 has the text key 0, and so on.
    // Reordering the LUNITE texts would change the unit of products already saved.
    const int n = CompterTextes(QStringLiteral("LUNITE"));
    for (int i = 0; i < n; ++i)
        cbUnite->addItem(LireTexte(QStringLiteral("LUNITE"), QString::number(i)));
    // Without units nothing is chosen (the unit is then saved as -1).
    cbUnite->setCurrentIndex(cbUnite->count() > 0 ? 0 : -1);
}

void frmArticle::chooseEntry(QComboBox *cb, int index)
{
    // setCurrentIndex does not emit activated, so the handler is run by hand below, also when the
    // entry was already current. An index outside the list raises; Qt would just clear the choice.
    if (index < 0 || index >= cb->count())
        throw AppError(ErrorNumbers::InvalidPropertyValue);
    cb->setCurrentIndex(index);
    runClick(cb);
}

bool frmArticle::chooseByKey(QComboBox *cb, const QVector<qint64> &keys, qint64 key)
{
    // The first match wins when a key occurs twice. A key that is not in the list returns false
    // and changes nothing; during the load the stored key then stays in its variable although no
    // entry is chosen.
    const int index = keys.indexOf(key);
    if (index < 0 || index >= cb->count())
        return false;
    chooseEntry(cb, index);
    return true;
}

// Serves both a click by the user and a choice made through chooseEntry. The VAT rate goes to
// m_prices first because cbTvaV_Click stops early during the load, and the rules would then be
// left without a sale rate.
void frmArticle::runClick(QComboBox *cb)
{
    // The rates follow the VAT choices whatever their handlers then do.
    if (cb == cbTVAA)
        m_prices.setPurchaseRate(cb->currentIndex() >= 0 ? std::optional<QString>(cb->currentText()) : std::nullopt);
    else if (cb == cbTvaV)
        m_prices.setSaleRate(cb->currentIndex() >= 0 ? std::optional<QString>(cb->currentText()) : std::nullopt);

    if (cb == cbCategory)
        cbCategory_Click();
    else if (cb == cbFamille)
        cbFamille_Click();
    else if (cb == cbFournisseur)
        cbFournisseur_Click();
    else if (cb == cbTVAA)
        cbTVAA_Click();
    else if (cb == cbTvaV)
        cbTvaV_Click();
}

// Applies the row in two stages. First each column goes to its field or key variable, with a
// RunReported of its own, so that one bad value is reported and the rest still load. Then the
// combo boxes are chosen from the key variables. A product that is missing or cannot be read
// leaves the fields as they are.
void frmArticle::AfficherArticle()
{
    const QString routine = QStringLiteral("AfficherArticle");
    std::optional<QVector<QVariant>> row;
    RunReported(routine, [&] { row = ReadProductRow(cnxBase, lIdProduitCourant); });
    if (row) {
        const QStringList &columns = LoadedProductColumns();
        for (int pos = 1; pos < columns.size() && pos < row->size(); ++pos) {
            // A NULL column keeps what Form_Load set, such as the first VAT rate or an empty
            // field.
            const QVariant value = row->at(pos);
            if (value.isNull())
                continue;
            RunReported(routine, [&] { applyLoadedColumn(columns.at(pos), value); });
        }
        // Group before subgroup: cbCategory_Click fills cbFamille for the chosen group, and until
        // then lIdFamille has no entry to match. The refill leaves lIdFamille alone, so the stored
        // key survives until the next step.
        RunReported(routine, [this] { chooseByKey(cbCategory, clCategorie, lIdCategorie); });
        RunReported(routine, [this] {
            if (chooseByKey(cbFamille, clFamille, lIdFamille))
                AfficherFParam();
        });
        RunReported(routine, [this] { chooseByKey(cbFournisseur, clFournisseur, lIdFournisseur); });
        RunReported(routine, [this] { chooseByKey(cbTVAA, clTvaAchat, lIdTvaAchat); });
        RunReported(routine, [this] { chooseByKey(cbTvaV, clTvaVente, lIdTvaVente); });
    }
    SSTab1->setCurrentIndex(0);
}

// Sends a value to its control by column name: plain texts and dates first, then number fields,
// then the special columns. An unknown name falls through without effect. What it raises is
// reported by the RunReported around the call, and the control concerned keeps its former content.
void frmArticle::applyLoadedColumn(const QString &column, const QVariant &value)
{
    const QHash<QString, QLineEdit *> texts = {
        {QStringLiteral("sRef"), txtRef_Article},       {QStringLiteral("sNumSerie"), txtNumSerie},
        {QStringLiteral("sCompteA"), txtCompteA},       {QStringLiteral("sCompteV"), txtCompteV},
        {QStringLiteral("sEan"), txtEan},               {QStringLiteral("sMarque"), txtMarque},
        {QStringLiteral("sModele"), txtModele},         {QStringLiteral("sRefFournisseur"), txtRefFour},
        {QStringLiteral("sCondition"), txtCondition},   {QStringLiteral("sDimension"), txtDimension},
        {QStringLiteral("sLibre1"), txtLibre1},         {QStringLiteral("sLibre2"), txtLibre2},
        {QStringLiteral("sLibre3"), txtLibre3}};
    const QHash<QString, NumberField *> numbers = {
        {QStringLiteral("sGarantie"), txtGarantie},     {QStringLiteral("sPoids"), txtPoids},
        {QStringLiteral("sPrixAchatHT"), txtPrixAchat}, {QStringLiteral("sMarge"), txtMarge},
        {QStringLiteral("sPrixVenteTTC"), txtPrixVente}, {QStringLiteral("sSeuil"), txtSeuil},
        {QStringLiteral("sFrais"), txtFrais},           {QStringLiteral("sPrixRevient"), txtPrixRevient},
        {QStringLiteral("sValeurA"), txtValeurA},       {QStringLiteral("sValeurV"), txtValeurV},
        {QStringLiteral("sPrixAchatTTC"), txtPrixAchatTTC}, {QStringLiteral("sPrixVenteHT"), txtPrixVenteHT}};

    if (QLineEdit *t = texts.value(column)) {
        t->setText(value.toString());
    } else if (column == QLatin1String("dDate_creation")) {
        setStoredDate(txtDateCreat, value.toString());
    } else if (column == QLatin1String("dDate_modification")) {
        setStoredDate(txtDateModif, value.toString());
    } else if (NumberField *n = numbers.value(column)) {
        assignNumberText(n, value.toString());
    } else if (column == QLatin1String("nQuantity")) {
        double quantity = 0;
        const bool ok = value.typeId() == QMetaType::QString ? ParseNumberText(value.toString(), &quantity)
                                                             : (quantity = value.toDouble(), true);
        if (!ok)
            throw AppError(ErrorNumbers::TypeMismatch);
        // Every stored quantity but 0 is shown (a negative stock too).
        if (quantity != 0)
            assignNumberText(txtQte, FormatNumber(quantity, txtQte->DisplayFormat()));
    } else if (column == QLatin1String("idFamille")) {
        // Kept in the variable for now and matched to an entry once all columns are in, because
        // idFamille comes before idCategorie in the row.
        lIdFamille = static_cast<long>(wholeNumber(value, 32));
    } else if (column == QLatin1String("idCategorie")) {
        lIdCategorie = static_cast<long>(wholeNumber(value, 32));
    } else if (column == QLatin1String("idFournisseur")) {
        lIdFournisseur = static_cast<long>(wholeNumber(value, 32));
    } else if (column == QLatin1String("idTvaA")) {
        lIdTvaAchat = static_cast<long>(wholeNumber(value, 32));
    } else if (column == QLatin1String("idTVAV")) {
        lIdTvaVente = static_cast<long>(wholeNumber(value, 32));
    } else if (column.startsWith(QLatin1String("sNom"))) {
        // sNomFR gives FR, which is looked up among the captions. The field is found by code and
        // not by position, so each name lands beside its own code whatever the order of the slots.
        const QString code = column.right(2);
        for (int i = 0; i < 6; ++i) {
            if (lbNom[i]->text() == code) {
                txtNom[i]->setText(value.toString());
                break;
            }
        }
    } else if (column.startsWith(QLatin1String("sObservation"))) {
        const QString code = column.right(2);
        for (int i = 0; i < 6; ++i) {
            if (SSTab1->tabText(i) == code) {
                txtObservation[i]->setPlainText(value.toString());
                break;
            }
        }
    } else if (column == QLatin1String("idUnite")) {
        const qint64 unit = wholeNumber(value, 16);
        // -1 is what a save without any unit to choose wrote: no unit, and
        // the next save writes -1 again.
        if (unit < -1 || unit >= cbUnite->count())
            throw AppError(ErrorNumbers::InvalidPropertyValue);
        cbUnite->setCurrentIndex(static_cast<int>(unit));
    } else if (column == QLatin1String("bQteStock") || column == QLatin1String("bPrixQte")) {
        // Exactly 0 or 1 is accepted after rounding; -1 raises like other numbers. A change of
        // chPrix here runs chPrix_Click.
        const qint64 flag = wholeNumber(value, 16);
        if (flag != 0 && flag != 1)
            throw AppError(ErrorNumbers::InvalidPropertyValue);
        (column == QLatin1String("bQteStock") ? chControlStock : chPrix)->setChecked(flag == 1);
    }
}

// ------------------------------------------------------------- the figures

NumberField *frmArticle::priceField(ProductPrices::Field field) const
{
    return m_priceFields.at(field);
}

// Puts a text into a number field from code and runs its rule once. The text is checked before the
// field changes, so a bad one raises and leaves the field alone. Empty text is allowed and reaches
// the rule as no value, not as 0.
void frmArticle::assignNumberText(NumberField *numberField, const QString &text)
{
    double value = 0;
    const bool empty = text.trimmed().isEmpty();
    if (!empty && !ParseNumberText(text, &value))
        throw AppError(ErrorNumbers::TypeMismatch);
    {
        // Setting the text can emit ValueChanged, which would run the rule a first time through
        // onPriceFieldEdited; the flag holds that back. Its scope ends before fieldChanged is
        // called, and the rollback restores the former state even after an exception.
        const QScopedValueRollback<bool> fromCode(m_showingComputed, true);
        numberField->SetText(text);
    }
    // A value given by code runs the field's rule, even when it is the value
    // the field already held.
    const int index = static_cast<int>(std::find(m_priceFields.begin(), m_priceFields.end(), numberField)
                                       - m_priceFields.begin());
    // txtPoids, txtGarantie and txtSeuil are not price fields: find then returns the end, the
    // index equals FieldCount, and no rule runs.
    if (index < ProductPrices::FieldCount)
        m_prices.fieldChanged(static_cast<ProductPrices::Field>(index),
                              empty ? ProductPrices::Value() : ProductPrices::Value(value));
}

void frmArticle::onPriceFieldEdited(ProductPrices::Field which)
{
    // Set while code writes a field. Without this return a figure computed by m_prices would come
    // back as if typed, start the next rule, and could go round without end.
    if (m_showingComputed)
        return;
    const NumberField *f = priceField(which);
    m_prices.fieldChanged(which, f->ValueIsNull() ? ProductPrices::Value() : ProductPrices::Value(f->Value()));
}

void frmArticle::showComputed(ProductPrices::Field which, double value)
{
    const QScopedValueRollback<bool> fromRule(m_showingComputed, true);
    priceField(which)->SetValue(value);
}

// ---------------------------------------------------------------- handlers

void frmArticle::cbCategory_Click()
{
    const int index = cbCategory->currentIndex();
    if (index < 0)
        return;
    // Must be set before RemplirCB, which passes lIdCategorie to the query for the subgroups.
    // After the refill cbFamille has no choice, so cmdValider0_Click refuses to save until a
    // subgroup is chosen again.
    lIdCategorie = static_cast<long>(clCategorie.value(index));
    sNomCategorie = cbCategory->currentText();
    RemplirCB(cbFamille, clFamille, QStringLiteral("REF_FAMILLE"));
}

void frmArticle::cbFamille_Click()
{
    const int index = cbFamille->currentIndex();
    if (index < 0)
        return;
    lIdFamille = static_cast<long>(clFamille.value(index));
    sNomFamille = cbFamille->currentText();
    AfficherFParam();
}

void frmArticle::cbFournisseur_Click()
{
    // Without a chosen entry the key read from the product row stays and is saved back unchanged.
    const int index = cbFournisseur->currentIndex();
    if (index >= 0)
        lIdFournisseur = static_cast<long>(clFournisseur.value(index));
}

void frmArticle::cbTVAA_Click()
{
    const int index = cbTVAA->currentIndex();
    if (index < 0)
        return;
    // There is no test of bChargement here, unlike for the sale rate: the load chooses the entry
    // by the stored key, so the variable ends with the value it had.
    lIdTvaAchat = static_cast<long>(clTvaAchat.value(index));
    m_prices.purchaseRateChosen();
}

void frmArticle::cbTvaV_Click()
{
    // During the load Form_Load and AfficherPrix give the bands their rates, and lIdTvaVente holds
    // the stored key; neither may be overwritten.
    if (bChargement)
        return;
    const int index = cbTvaV->currentIndex();
    if (index < 0)
        return;
    // A new sale rate replaces the rate of all bands, including one chosen for a single row.
    for (int r = 1; r <= fpSpread2->MaxRows(); ++r)
        fpSpread2->SetComboIndex(BAND_VAT_COL, r, index);
    lIdTvaVente = static_cast<long>(clTvaVente.value(index));
    m_prices.saleRateChosen();
}

void frmArticle::chPrix_Click()
{
    if (chPrix->isChecked()) {
        fpSpread2->show();
        // Making the first cell current is no leaving of a cell by the user.
        const QSignalBlocker quiet(fpSpread2);
        fpSpread2->setCurrentCell(0, 0);
    } else {
        fpSpread2->hide();
    }
}

void frmArticle::txtNom_Change(int index)
{
    // Text in any of the six names will do, while emptying a name leaves the buttons as they are.
    // After a save has disabled cmdValider0, typing a name enables it again. The load passes
    // through here too, because setText fires textChanged.
    if (txtNom[index]->text().isEmpty())
        return;
    cmdFiche->setEnabled(true);
    if (iModeArticle != 3)
        cmdValider0->setEnabled(true);
}

bool frmArticle::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtMarque && event->type() == QEvent::KeyPress && !txtMarque->isReadOnly()) {
        // Letters a to z typed into the brand become capitals.
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString typed = key->text();
        if (typed.size() == 1 && typed.at(0) >= QLatin1Char('a') && typed.at(0) <= QLatin1Char('z')
            && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // insert replaces a selection as typing would, and returning true keeps the small
            // letter from arriving as well. A typed e yields E, while é and Ctrl+A take the normal
            // way.
            txtMarque->insert(typed.toUpper());
            return true;
        }
    } else if (watched == txtPrixAchat && event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Switching to another window or opening a popup also takes the focus away; a jump to the
        // sale price would then pull the user out of an unfinished entry.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            txtPrixVente->setFocus();
    }
    return TranslatedDialog::eventFilter(watched, event);
}

// ------------------------------------------------------------ numbers, EAN

void frmArticle::ChercherNumProduit()
{
    // The number is taken when the form is prepared, not when it is saved, so files can be added
    // to the product beforehand. When none can be taken, the error and then the record's own
    // message appear, and the window stays open without a number.
    try {
        lIdProduitCourant = TakeProductNumber(cnxBase);
        m_noNumber = false;
        for (QPushButton *b : {cmdAddPict, cmdAddPictSmall, cmdAddDoc})
            b->setEnabled(true);
    } catch (const AppError &e) {
        ShowError(QStringLiteral("ChercherNumProduit"), e);
        // No product may be written under a number that was not taken.
        lIdProduitCourant = 0;
        m_noNumber = true;
        for (QPushButton *b : {cmdAddPict, cmdAddPictSmall, cmdAddDoc})
            b->setEnabled(false);
        ownMessage(MESSAGE_PLUS_DE_NUMERO);
    }
}

void frmArticle::putNewReference()
{
    // Relies on ChercherNumProduit having just run: m_noNumber and lIdProduitCourant both come
    // from it.
    txtRef_Article->setText(m_noNumber ? QString() : NewProductReference(static_cast<int>(lIdProduitCourant)));
    setStoredDate(txtDateCreat, DateText());
    setStoredDate(txtDateModif, DateText());
}

// Stored and shown forms are kept apart: the member keeps the database text for the save, while
// the field shows it in the program language. Saving the field's text would write a date whose
// form depends on that language. A field other than txtDateCreat is taken for the modification
// date.
void frmArticle::setStoredDate(QLineEdit *field, const QString &stored)
{
    (field == txtDateCreat ? m_dateCreation : m_dateModification) = stored;
    field->setText(ShownDate(stored, ProgramLocale()));
}

// Returns the check digit for sC and pads sC itself for the caller: 123456789 becomes
// 000123456789. Empty text, text with other characters and text of 12 or more digits are passed on
// unchanged.
QString frmArticle::CalculerCD(QString &sC)
{
    bool digitsOnly = !sC.isEmpty();
    for (QChar ch : sC)
        digitsOnly = digitsOnly && ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
    if (digitsOnly && sC.size() < 12)
        sC = sC.rightJustified(12, QLatin1Char('0'));
    return Ean13CheckDigit(sC);
}

void frmArticle::cmdTrans_Click()
{
    // A code that is found replaces whatever txtEan holds; without one the field keeps its
    // content.
    const std::optional<QString> ean = EanFromReference(txtRef_Article->text());
    if (!ean) {
        ownMessage(MESSAGE_PAS_D_EAN);
        return;
    }
    txtEan->setText(*ean);
}

void frmArticle::InitPico()
{
    PL1->SetActive(true);
}

void frmArticle::PL1_Data(const QString &code)
{
    sCodeLu = code;
    // A product being viewed keeps its code.
    if (!sCodeLu.isEmpty() && !txtEan->isReadOnly())
        txtEan->setText(sCodeLu);
}

// -------------------------------------------------------------------- save

void frmArticle::cmdValider0_Click()
{
    // The tests are all evaluated up front, and the first that fails, in this order, gives its
    // message and takes the focus. Of the names, slot 0 alone is required.
    const struct {
        bool failed;
        const char *key;
        QWidget *focus;
    } checks[] = {
        {cbFamille->currentIndex() < 0, "114", cbFamille},
        {cbCategory->currentIndex() < 0, "115", cbCategory},
        {TrimSpaces(txtRef_Article->text()).isEmpty(), "117", txtRef_Article},
        {TrimSpaces(txtNom[0]->text()).isEmpty(), "118", txtNom[0]},
    };
    for (const auto &check : checks) {
        if (check.failed) {
            message(QString::fromLatin1(check.key));
            check.focus->setFocus();
            return;
        }
    }
    // Without a number lIdProduitCourant is 0, and the insert would create a product under that
    // key.
    if (iModeArticle == 1 && m_noNumber) {
        ownMessage(MESSAGE_PLUS_DE_NUMERO);
        return;
    }
    bErreurEnregistrement = false;
    AjouterArticle();
    if (!bErreurEnregistrement && iModeArticle != 3) {
        // Characteristics and bands follow the product row, and only when it was saved, so they
        // cannot belong to a missing product. Their own failures do not set bErreurEnregistrement,
        // so what follows still runs.
        AjouterFParam();
        AjouterPrix();
        if (iModeArticle == 1) {
            // Asked before Initialiser, because the label window reads the fields of this product,
            // which are emptied next.
            if (MsgBox(LireTexte(QStringLiteral("MESSAGES"), QStringLiteral("119")), MsgStyle::YesNo, TITRE_MESSAGE)
                == MsgAnswer::Yes)
                cmdEtiquette_Click();
            Initialiser();
            cmdValider0->setEnabled(false);
        } else {
            cmdEtiquette->setEnabled(true);
            cmdValider0->setEnabled(false);
        }
    }
    bValider = true;
}

void frmArticle::AjouterArticle()
{
    if (iModeArticle != 1 && iModeArticle != 2)
        return;
    const bool saved = RunReported(QStringLiteral("AjouterArticle"), [this] {
        ProductRecordValues v;
        for (int i = 0; i < 6; ++i) {
            // Captions travel with their texts, slot by slot; ProductRecord.cpp turns each into a
            // column name and refuses the save unless the six are distinct language codes.
            v.descriptionCaptions << SSTab1->tabText(i);
            v.nameCaptions << lbNom[i]->text();
            v.names << txtNom[i]->text();
            v.descriptions << txtObservation[i]->toPlainText();
        }
        v.idProduit = lIdProduitCourant;
        // The keys must equal the column names in the save lists of ProductRecord.cpp, case
        // included. A misspelt one raises nothing there: the column gets no entry and is stored
        // empty.
        const QList<QPair<QString, QLineEdit *>> texts = {
            {QStringLiteral("sRef"), txtRef_Article},       {QStringLiteral("sGarantie"), txtGarantie},
            {QStringLiteral("sMarque"), txtMarque},         {QStringLiteral("sModele"), txtModele},
            {QStringLiteral("sRefFournisseur"), txtRefFour}, {QStringLiteral("sCondition"), txtCondition},
            {QStringLiteral("sPoids"), txtPoids},           {QStringLiteral("sDimension"), txtDimension},
            {QStringLiteral("sPrixAchatHT"), txtPrixAchat}, {QStringLiteral("sMarge"), txtMarge},
            {QStringLiteral("sPrixVenteTTC"), txtPrixVente}, {QStringLiteral("sLibre1"), txtLibre1},
            {QStringLiteral("sLibre2"), txtLibre2},         {QStringLiteral("sLibre3"), txtLibre3},
            {QStringLiteral("sSeuil"), txtSeuil},           {QStringLiteral("sNumSerie"), txtNumSerie},
            {QStringLiteral("sFrais"), txtFrais},           {QStringLiteral("sPrixRevient"), txtPrixRevient},
            {QStringLiteral("sCompteA"), txtCompteA},       {QStringLiteral("sCompteV"), txtCompteV},
            {QStringLiteral("sValeurA"), txtValeurA},       {QStringLiteral("sValeurV"), txtValeurV},
            {QStringLiteral("sEan"), txtEan},               {QStringLiteral("sPrixAchatTTC"), txtPrixAchatTTC},
            {QStringLiteral("sPrixVenteHT"), txtPrixVenteHT}};
        for (const auto &t : texts) {
            // A number field gives the value it keeps, never an entry it refuses.
            const auto *number = qobject_cast<const NumberField *>(t.second);
            v.texts.insert(t.first, number ? number->Text() : t.second->text());
        }
        // The dates as stored, not as shown.
        v.texts.insert(QStringLiteral("dDate_creation"), m_dateCreation);
        // Used by an insert. An update writes today's date instead and leaves dDate_creation out
        // altogether.
        v.texts.insert(QStringLiteral("dDate_modification"), m_dateModification);
        // idTVAA follows the spelling of the save lists, not the idTvaA of the load; a key that
        // does not match would store 0. The other ids come from the key variables, whereas idUnite
        // is the position in the combo box.
        v.numbers = {{QStringLiteral("idFamille"), lIdFamille},
                     {QStringLiteral("idCategorie"), lIdCategorie},
                     {QStringLiteral("idFournisseur"), lIdFournisseur},
                     {QStringLiteral("idTVAA"), lIdTvaAchat},
                     {QStringLiteral("idTVAV"), lIdTvaVente},
                     {QStringLiteral("idUnite"), cbUnite->currentIndex()},
                     {QStringLiteral("bQteStock"), chControlStock->isChecked() ? 1 : 0},
                     {QStringLiteral("bPrixQte"), chPrix->isChecked() ? 1 : 0}};
        // An empty quantity stays without a value here and is stored as 0; loaded again, it shows
        // as an empty field.
        if (!txtQte->ValueIsNull())
            v.quantity = txtQte->Value();
        v.sCategorie = sNomCategorie;
        v.sFamille = sNomFamille;
        if (iModeArticle == 1)
            InsertProduct(cnxBase, v);
        else
            UpdateProduct(cnxBase, v);
    });
    // Tells cmdValider0_Click to keep the entries on screen and to skip the characteristics and
    // bands.
    if (!saved)
        bErreurEnregistrement = true;
}

// ------------------------------------------------------------------- reset

void frmArticle::emptyFields()
{
    // Combo boxes, check boxes and both grids are not touched, so the next new product starts with
    // the group, subgroup and VAT rates of the last one. Dates and figures go through
    // setStoredDate and assignNumberText, so that the stored date texts and the price rules learn
    // of the change too.
    lstPicture->clear();
    lstDoc->clear();
    for (QLineEdit *t : txtNom)
        t->clear();
    for (QLineEdit *t : {txtMarque, txtModele, txtRefFour, txtCondition, txtDimension, txtLibre1, txtLibre2,
                         txtLibre3, txtRef_Article, txtEan, txtNumSerie, txtCompteA, txtCompteV})
        t->clear();
    for (QLineEdit *d : {txtDateCreat, txtDateModif})
        setStoredDate(d, QString());
    for (QPlainTextEdit *t : txtObservation)
        t->clear();
    for (NumberField *n : m_priceFields)
        assignNumberText(n, QString());
    for (NumberField *n : {txtPoids, txtGarantie, txtSeuil})
        assignNumberText(n, QString());
}

void frmArticle::Initialiser()
{
    // Prepares the window for another new product after one has been inserted. Emptying comes
    // first, because ChercherNumProduit and putNewReference then supply the new number, reference
    // and dates, and the default quantity of 1 follows.
    emptyFields();
    cmdFiche->setEnabled(false);
    iModeArticle = 1;
    cmdEtiquette->setEnabled(false);
    setLoadingFlag(false);
    ChercherNumProduit();
    bValider = false;
    putNewReference();
    txtObservation[0]->clear();
    assignNumberText(txtSeuil, QStringLiteral("1"));
    assignNumberText(txtQte, QStringLiteral("1"));
    txtNumSerie->setFocus();
    fpSpread2->hide();
    chPrix->setChecked(false);
    for (int r = 1; r <= fpSpread2->MaxRows(); ++r) {
        // Column 2 is left out: the bands keep their VAT rate.
        for (int c : {1, 3, 4, 5})
            fpSpread2->SetText(c, r, QString());
    }
}

// --------------------------------------------------------------- commands

void frmArticle::cmdEtiquette_Click()
{
    // Hands over a function rather than a copy, so the label window gets the state of the controls
    // at the moment it asks. The function uses this window, which outlives the modal call.
    frmEtiquette labels(this, [this] { return productView(); });
    ShowModal(&labels);
}

void frmArticle::cmdFiche_Click()
{
    GenererFiche(*PrintDoc1, this, productView());
}

ProductView frmArticle::productView() const
{
    ProductView p;
    for (size_t i = 0; i < p.lbNom.size(); ++i) {
        p.lbNom[i] = lbNom[i]->text();
        p.txtNom[i] = txtNom[i]->text();
        p.txtObservation[i] = txtObservation[i]->toPlainText();
    }
    p.txtEan = txtEan->text();
    p.txtRef_Article = txtRef_Article->text();
    p.txtPrixVente = txtPrixVente->Text();
    p.txtMarque = txtMarque->text();
    p.txtModele = txtModele->text();
    const auto chosen = [](const QComboBox *cb) {
        return cb->currentIndex() >= 0 ? cb->itemText(cb->currentIndex()) : QString();
    };
    p.cbCategory = chosen(cbCategory);
    p.cbFamille = chosen(cbFamille);
    // Rows without a label go along too: RemplirChampsFiche needs them to leave the place blank.
    for (int r = 1; r <= fpSpread1->MaxRows(); ++r)
        p.fpSpread1.append({fpSpread1->GetText(1, r), fpSpread1->GetText(2, r)});
    for (int i = 0; i < lstPicture->count(); ++i)
        p.lstPicture << lstPicture->item(i)->text();
    return p;
}

// ------------------------------------------------------------------ bands

void frmArticle::AfficherPrix()
{
    RunReported(QStringLiteral("AfficherPrix"), [this] {
        const QVector<StoredBand> bands = ReadBands(cnxBase, lIdProduitCourant);
        for (int i = 0; i < bands.size() && i < fpSpread2->MaxRows(); ++i) {
            const StoredBand &b = bands.at(i);
            const int row = i + 1;
            if (!b.prixHT.isNull())
                fpSpread2->SetText(1, row, b.prixHT.toString());
            // Despite its name, idTva is used as the position in the VAT list, which is what
            // AjouterPrix saves through ComboIndex, and not as a key of REF_TVA. A position the
            // list lacks raises, and the remaining bands are then not shown, since one RunReported
            // surrounds the whole loop.
            if (!b.idTva.isNull()
                && !fpSpread2->SetComboIndex(BAND_VAT_COL, row, static_cast<int>(wholeNumber(b.idTva, 16))))
                throw AppError(ErrorNumbers::InvalidPropertyValue);
            if (!b.prixTTC.isNull())
                fpSpread2->SetText(3, row, b.prixTTC.toString());
            if (!b.qte1.isNull())
                fpSpread2->SetText(4, row, b.qte1.toString());
            if (!b.qte2.isNull())
                fpSpread2->SetText(5, row, b.qte2.toString());
        }
    });
}

void frmArticle::AjouterPrix()
{
    RunReported(QStringLiteral("AjouterPrix"), [this] {
        QVector<BandRow> rows;
        // Done whether or not chPrix is checked; that choice is stored separately, as bPrixQte in
        // the product row.
        for (int r = 1; r <= fpSpread2->DataRowCnt(); ++r)
            rows.append(BandRow{fpSpread2->GetText(1, r), fpSpread2->ComboIndex(BAND_VAT_COL, r),
                                fpSpread2->GetText(3, r), fpSpread2->GetText(4, r), fpSpread2->GetText(5, r)});
        SaveBands(cnxBase, lIdProduitCourant, rows);
    });
}

void frmArticle::fpSpread2_Change(int col, int row)
{
    // A maximum typed by the user opens the next band just above it.
    if (col != 5 || row < 1 || row > BAND_ROWS - 1)
        return;
    // The next row is opened up to the upper limit, and whatever it held is replaced. Row 5 has no
    // successor, hence the test against BAND_ROWS - 1.
    fpSpread2->SetText(4, row + 1, QString::number(NextBandMinimum(fpSpread2->GetText(5, row))));
    fpSpread2->SetText(5, row + 1, QString::number(MAX_BAND_QUANTITY));
}

void frmArticle::fpSpread2_LeaveCell(int col, int row)
{
    // Leaving one price works out the other with the rate of the same row. Leaving the rate itself
    // computes nothing, so a changed rate takes effect when a price cell is next left.
    const QString rate = fpSpread2->GetText(BAND_VAT_COL, row);
    if (col == 1) {
        fpSpread2->SetText(3, row, BandPriceInclVat(fpSpread2->GetText(1, row), rate));
    } else if (col == 3) {
        // An empty result leaves the price without VAT as it stands, whereas column 3 above takes
        // any result.
        const QString excl = BandPriceExclVat(fpSpread2->GetText(3, row), rate);
        if (!excl.isEmpty())
            fpSpread2->SetText(1, row, excl);
    }
}

// -------------------------------------------------------- characteristics

void frmArticle::AfficherFParam()
{
    // Emptied outside RunReported, so a failed read shows no characteristics instead of those of
    // the former subgroup.
    fpSpread1->SetMaxRows(0);
    RunReported(QStringLiteral("AfficherFParam"), [this] {
        const ReferenceRows rows = ReadCharacteristics(cnxBase, lIdFamille);
        if (rows.size() > std::numeric_limits<qint16>::max())
            throw AppError(ErrorNumbers::Overflow);
        fpSpread1->SetMaxRows(static_cast<int>(rows.size()));
        for (int i = 0; i < rows.size(); ++i) {
            const ReferenceRow &c = rows.at(i);
            const int row = i + 1;
            if (c.id)
                fpSpread1->SetText(5, row, QString::number(*c.id));
            if (c.sLibelle)
                fpSpread1->SetText(1, row, *c.sLibelle);
            if (c.sListe) {
                fpSpread1->SetText(3, row, *c.sListe);
                // The value cell gets its choices when both sListe and idListe are there; with
                // either missing it stays a plain cell.
                if (c.idListe) {
                    fpSpread1->SetText(4, row, QString::number(*c.idListe));
                    RemplirCBT(ReferenceId(*c.idListe), row);
                }
            }
            // Modify and consult mode show the product's values.
            if ((iModeArticle == 2 || iModeArticle == 3) && c.id)
                fpSpread1->SetText(2, row, ChercherValeur(ReferenceId(*c.id)));
        }
    });
}

void frmArticle::RemplirCBT(qint64 idListe, int row)
{
    RunReported(QStringLiteral("RemplirCBT"), [&] {
        // Items without a label offer nothing.
        QStringList items;
        for (const ReferenceRow &item : ReadValueListItems(cnxBase, idListe)) {
            if (item.sLibelle)
                items << *item.sLibelle;
        }
        if (!items.isEmpty())
            fpSpread1->SetCellComboEdit(2, row, items);
    });
}

QString frmArticle::ChercherValeur(qint64 idCategorie)
{
    QString value;
    // A RunReported of its own: a value that cannot be read comes back empty, and AfficherFParam
    // goes on with the next row. idCategorie is here the key of a characteristic.
    RunReported(QStringLiteral("ChercherValeur"),
                [&] { value = ReadCharacteristicValue(cnxBase, idCategorie, lIdProduitCourant); });
    return value;
}

void frmArticle::AjouterFParam()
{
    RunReported(QStringLiteral("AjouterFParam"), [this] {
        QVector<CharacteristicValue> values;
        // A value is identified by the key in hidden column 5, not by its row.
        for (int r = 1; r <= fpSpread1->DataRowCnt(); ++r)
            values.append(CharacteristicValue{fpSpread1->GetText(5, r), fpSpread1->GetText(2, r)});
        SaveCharacteristicValues(cnxBase, lIdProduitCourant, values);
    });
}

// -------------------------------------------------------------- attachments

void frmArticle::AfficherDocs()
{
    QListWidget *list = bModePhoto ? lstPicture : lstDoc;
    RunReported(QStringLiteral("AfficherDocs"), [&] {
        // bModePhoto picks both the query and the list, which must agree. Reading comes before
        // clearing, so a failure leaves the old entries.
        const QStringList paths = ReadAttachmentPaths(
            cnxBase, bModePhoto ? AttachmentKind::Pictures : AttachmentKind::Documents, lIdProduitCourant);
        list->clear();
        list->addItems(paths);
    });
}

void frmArticle::openListedFile(QListWidgetItem *item)
{
    if (!item)
        return;
    const QString path = item->text();
    const QFileInfo file(path);
    // Only a file that is there is handed to the desktop, as a file address;
    // whatever cannot be opened is told with the listed path.
    const auto tell = [path](const QString &key) {
        // path is captured by value because ShellOpen may call tell after this method has
        // returned.
        MsgBox(ProgramText(QStringLiteral("MESSAGES"), key) + QLatin1Char('\n') + path,
               MsgStyle::OKOnly | MsgStyle::Exclamation, TITRE_MESSAGE);
    };
    // 153 is for a path that leads nowhere, 154 for something that is there but is no file or does
    // not open. A folder gets 154 without ShellOpen being called.
    if (!file.exists()) {
        tell(MESSAGE_FICHIER_ABSENT);
        return;
    }
    // Refused at once, or no program found for it a moment later.
    if (!file.isFile()
        || !ShellOpen(QUrl::fromLocalFile(file.absoluteFilePath()), this, [tell] { tell(MESSAGE_FICHIER_NON_OUVERT); }))
        tell(MESSAGE_FICHIER_NON_OUVERT);
}

void frmArticle::showPicker()
{
    // The caller sets bModePhoto first. The list is read again however the picker was closed, and
    // the same flag sends the result to the right list.
    frmDlgOpenDoc picker(this);
    ShowModal(&picker);
    AfficherDocs();
}

void frmArticle::cmdAddPict_Click()
{
    iSmallPhoto = 0;
    bModePhoto = true;
    showPicker();
}

void frmArticle::cmdAddPictSmall_Click()
{
    iSmallPhoto = 1;
    bModePhoto = true;
    showPicker();
}

void frmArticle::cmdAddDoc_Click()
{
    bModePhoto = false;
    showPicker();
}

// ------------------------------------------------------------------ unload

void frmArticle::Form_QueryUnload()
{
    // Reached from closeEvent and from done, and one closing can pass through both, because
    // closing a visible QDialog rejects it and so calls done. The flag lets the release happen
    // once.
    if (m_unloaded)
        return;
    m_unloaded = true;
    PL1->SetActive(false);
    if (g_instance == this)
        g_instance = nullptr;
}

void frmArticle::closeEvent(QCloseEvent *event)
{
    // Runs before the base class, whose handling may already call done.
    Form_QueryUnload();
    TranslatedDialog::closeEvent(event);
}

void frmArticle::done(int result)
{
    // Escape ends a dialog through done without a closeEvent, so the release cannot rest on
    // closeEvent alone.
    Form_QueryUnload();
    TranslatedDialog::done(result);
}
