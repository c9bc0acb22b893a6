#include "frmDlgOpenDoc.h"

#include "core/Controls.h"
#include "core/Globales.h"
#include "core/Parcourir.h"
#include "core/Reglages.h"
#include "core/clsString.h"
#include "platform/ErrorBox.h"
#include "platform/FolderList.h"
#include "platform/ProgramFolder.h"
#include "platform/VolumeList.h"
#include "product/ProductAttachments.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

AttachmentKind currentKind()
{
    return bModePhoto ? AttachmentKind::Pictures : AttachmentKind::Documents;
}

}

frmDlgOpenDoc::frmDlgOpenDoc(QWidget *parent)
    : TranslatedDialog(parent, QStringLiteral("frmDlgOpenDoc"), QStringLiteral("DLGOPEN"), QStringLiteral("Documents"))
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    lbUnite = Label(this, "lbUnite", QStringLiteral("Unité"), "1");
    Drive1 = new VolumeList(this);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    lbRepertoire = Label(this, "lbRepertoire", QStringLiteral("Répertoire"), "2");
    Dir1 = new FolderList(this);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    File1 = new QListWidget(this);
    File1->setObjectName(QStringLiteral("File1"));
    lbType = Label(this, "lbType", QStringLiteral("Type"), "4");
    cbType = DropDownList(this, "cbType");
    lbNom = Label(this, "lbNom", QStringLiteral("Nom"), "5");
    txtNom = Field(this, "txtNom");
    lbNom->hide();
    txtNom->hide();
    cmdAjouter = Button(this, "cmdAjouter", QStringLiteral("--->"), "");
    cmdRetirer = Button(this, "cmdRetirer", QStringLiteral("<---"), "");
    lbTitre = Label(this, "lbTitre", QStringLiteral("Selected files"), "3");
    lstSelected = new QListWidget(this);
    lstSelected->setObjectName(QStringLiteral("lstSelected"));
    cmdValider = Button(this, "cmdValider", QStringLiteral("&Valider"), "6");
    cmdFermer = Button(this, "cmdFermer", QStringLiteral("&Fermer"), "7");
    lbPixel = Label(this, "lbPixel", QStringLiteral("Photos max 180x180 pixels"), "");
    lbPixel->hide();

    auto *grid = new QGridLayout(this);
    grid->addWidget(lbUnite, 0, 0);
    grid->addWidget(Drive1, 1, 0);
    grid->addWidget(lbRepertoire, 2, 0);
    grid->addWidget(Dir1, 3, 0);
    grid->addWidget(File1, 4, 0);
    grid->addWidget(lbType, 5, 0);
    grid->addWidget(cbType, 6, 0);
    auto *moves = new QVBoxLayout;
    moves->addStretch(1);
    moves->addWidget(cmdAjouter);
    moves->addWidget(cmdRetirer);
    moves->addStretch(1);
    grid->addLayout(moves, 3, 1, 2, 1);
    grid->addWidget(lbTitre, 2, 2);
    grid->addWidget(lstSelected, 3, 2, 2, 1);
    grid->addWidget(lbPixel, 5, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdValider);
    buttons->addWidget(cmdFermer);
    grid->addLayout(buttons, 7, 0, 1, 3);
    grid->setColumnMinimumWidth(0, 260);
    grid->setColumnMinimumWidth(2, 320);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    connect(Drive1, &VolumeList::driveChanged, this, &frmDlgOpenDoc::Drive1_Change);
    connect(Dir1, &FolderList::pathChanged, this, &frmDlgOpenDoc::Dir1_Change);
    connect(cbType, &QComboBox::activated, this, &frmDlgOpenDoc::cbType_Click);
    connect(File1, &QListWidget::itemClicked, this, &frmDlgOpenDoc::File1_Click);
    connect(txtNom, &QLineEdit::textChanged, this, &frmDlgOpenDoc::txtNom_Change);
    connect(cmdAjouter, &QPushButton::clicked, this, &frmDlgOpenDoc::cmdAjouter_Click);
    connect(cmdRetirer, &QPushButton::clicked, this, &frmDlgOpenDoc::cmdRetirer_Click);
    connect(cmdValider, &QPushButton::clicked, this, &frmDlgOpenDoc::cmdValider_Click);
    connect(cmdFermer, &QPushButton::clicked, this, &frmDlgOpenDoc::cmdFermer_Click);

    Form_Load();

    adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmDlgOpenDoc::Form_Load()
{
    translate();
    cbType->setEnabled(true);
    if (iSmallPhoto == 1)
        lbPixel->show();
    QStringList types;
    QString chosen;
    if (bModePhoto) {
        setFolder(LireReglage(Settings::CheminPhoto));
        types = {QStringLiteral("BMP - *.bmp"), QStringLiteral("DCX - *.dcx"), QStringLiteral("PIC - *.pic"),
                 QStringLiteral("PCX - *.pcx"), QStringLiteral("DIB - *.dib"), QStringLiteral("GIF - *.gif"),
                 QStringLiteral("JPEG - *.jpg"), QStringLiteral("TIFF - *.tif"), QStringLiteral(" *.*")};
        chosen = QStringLiteral("JPEG - *.jpg");
    } else {
        setFolder(LireReglage(Settings::CheminDoc));
        types = {QStringLiteral("DOC - *.doc"), QStringLiteral("XLS - *.xls"), QStringLiteral("PDF - *.pdf"),
                 QStringLiteral("TXT - *.txt"), QStringLiteral(" *.*")};
        chosen = QStringLiteral("DOC - *.doc");
    }
    cbType->addItems(types);
    cbType->setCurrentIndex(types.indexOf(chosen));
    cbType_Click();
    if (!bModePhoto || !bModeLogo)
        AfficherDocs();
    setWindowTitle(bModePhoto ? QStringLiteral("Pictures") : QStringLiteral("Documents"));
}

void frmDlgOpenDoc::setFolder(const QString &folder)
{
    // A stored folder that is gone (or none) starts from the program folder.
    if (folder.isEmpty() || !setDirPath(folder))
        setDirPath(ProgramFolder::path());
}

bool frmDlgOpenDoc::setDirPath(const QString &folder)
{
    if (!Dir1->setPath(folder))
        return false;
    Dir1_Change();
    return true;
}

void frmDlgOpenDoc::Drive1_Change(const QString &root)
{
    // A drive that cannot be read leaves the folder list where it was.
    if (!setDirPath(root))
        Drive1->setDriveOf(Dir1->path());
}

void frmDlgOpenDoc::Dir1_Change()
{
    // The drive list shows the volume that holds the folder.
    Drive1->setDriveOf(Dir1->path());
    File1->clear();
    File1->addItems(FilesMatching(Dir1->path(), m_pattern));
}

void frmDlgOpenDoc::cbType_Click()
{
    const QString text = cbType->currentText();
    const int star = text.indexOf(QLatin1Char('*'));
    m_pattern = star < 0 ? QString() : TrimSpaces(text.mid(star));
    Dir1_Change();
}

void frmDlgOpenDoc::File1_Click(QListWidgetItem *item)
{
    if (item)
        txtNom->setText(item->text());
}

void frmDlgOpenDoc::txtNom_Change()
{
    cmdValider->setEnabled(TrimSpaces(txtNom->text()).size() > 1);
}

void frmDlgOpenDoc::AfficherDocs()
{
    RunReported(QStringLiteral("AfficherDocs"), [this] {
        const QStringList paths = ReadAttachmentPaths(cnxBase, currentKind(), lIdProduitCourant,
                                                      bModePhoto ? std::optional<int>(iSmallPhoto) : std::nullopt);
        lstSelected->clear();
        lstSelected->addItems(paths);
    });
}

bool frmDlgOpenDoc::VerifierElementListe(const QString &path) const
{
    for (int i = 0; i < lstSelected->count(); ++i) {
        if (lstSelected->item(i)->text() == path)
            return true;
    }
    return false;
}

void frmDlgOpenDoc::cmdAjouter_Click()
{
    if (bModeLogo && lstSelected->count() >= 1)
        return;
    const QListWidgetItem *file = File1->currentItem();
    if (!file)
        return;
    const QString path = FilePathIn(Dir1->path(), file->text());
    if (!VerifierElementListe(path))
        lstSelected->addItem(path);
}

void frmDlgOpenDoc::cmdRetirer_Click()
{
    if (QListWidgetItem *entry = lstSelected->currentItem())
        delete entry;
}

void frmDlgOpenDoc::cmdValider_Click()
{
    if (bModeLogo) {
        // Nothing is written: the generator takes the chosen file.
        if (const QListWidgetItem *file = File1->currentItem()) {
            sLogo = FilePathIn(Dir1->path(), file->text());
            sFile = file->text();
        }
        accept();
        return;
    }
    QStringList paths;
    for (int i = 0; i < lstSelected->count(); ++i)
        paths << lstSelected->item(i)->text();
    // The rows of that kind are replaced as a whole or not at all; after a
    // failure the window stays open with its list.
    const bool written = RunReported(QStringLiteral("AjouterDoc"), [&] {
        ReplaceAttachments(cnxBase, currentKind(), lIdProduitCourant, iSmallPhoto, paths);
    });
    if (!written)
        return;
    bValider = true;
    EcrireReglage(bModePhoto ? Settings::CheminPhoto : Settings::CheminDoc, Dir1->path());
    accept();
}

void frmDlgOpenDoc::cmdFermer_Click()
{
    bValider = false;
    reject();
}
