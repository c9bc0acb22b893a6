#include "frmDbPath.h"

#include "core/Controls.h"
#include "core/Catalogue.h"
#include "core/Globales.h"
#include "core/Langue.h"
#include "core/Reglages.h"
#include "core/Traduction.h"
#include "core/frmTrad.h"
#include "platform/FolderList.h"
#include "platform/MsgBox.h"
#include "platform/UserDataFolder.h"
#include "platform/VolumeList.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

frmDbPath::frmDbPath(QWidget *parent)
    : TranslatedDialog(parent, QStringLiteral("frmDbPath"), QStringLiteral("DBPATH"), QStringLiteral("Data path"))
{

    Label1 = Label(this, "Label1", QStringLiteral("Drive"), "1");
    Drive1 = new VolumeList(this);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    Label2 = Label(this, "Label2", QStringLiteral("Folder"), "2");
    Dir1 = new FolderList(this);
    Dir1->setObjectName(QStringLiteral("Dir1"));

    cmdValider = Button(this, "cmdValider", QStringLiteral("&Apply"), "3");
    cmdFermer = Button(this, "cmdFermer", QStringLiteral("&Close"), "4");

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdValider);
    buttons->addWidget(cmdFermer);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Drive1);
    layout->addWidget(Label2);
    layout->addWidget(Dir1);
    layout->addLayout(buttons);
    setFixedSize(380, 360);

    connect(Drive1, &VolumeList::driveChanged, this, &frmDbPath::Drive1_Change);
    connect(Dir1, &FolderList::pathChanged, this, &frmDbPath::Dir1_Change);
    connect(Dir1, &FolderList::entryClicked, this, &frmDbPath::Dir1_Change);
    connect(cmdValider, &QPushButton::clicked, this, &frmDbPath::cmdValider_Click);
    connect(cmdFermer, &QPushButton::clicked, this, &frmDbPath::cmdFermer_Click);

    // The folder list starts in the user's data folder, where start-up puts
    // the user's working catalogue; at the process's current folder when
    // there is no such folder.
    if (!QFileInfo(UserDataFolder::path()).isDir() || !Dir1->setPath(UserDataFolder::path()))
        Dir1->setPath(QDir::currentPath());
    Drive1->setDriveOf(Dir1->path());

    Form_Load();
}

void frmDbPath::Form_Load()
{
    translate();
}

void frmDbPath::Drive1_Change(const QString &root)
{
    // A volume that cannot be read leaves the folder list where it was.
    if (!Dir1->setPath(root)) {
        Beep();
        Drive1->setDriveOf(Dir1->path());
        return;
    }
    Dir1_Change();
}

void frmDbPath::Dir1_Change()
{
    sCheminBase = CataloguePath(Dir1->path());
}

void frmDbPath::cmdValider_Click()
{
    bValider = true;
    sCheminBase = CataloguePath(Dir1->path());
    // A folder without a catalogue would only fail at login, and the wrong
    // path would stay stored: say so and let the user choose again.
    if (!IsCatalogue(sCheminBase)) {
        const QString texte = LireTexte(QStringLiteral("DBPATH"), QStringLiteral("5"));
        MsgBox(texte + QStringLiteral("\n") + sCheminBase, MsgStyle::OKOnly | MsgStyle::Exclamation,
               QStringLiteral("TALVORINE"));
        return;
    }
    EcrireReglage(Settings::CheminBase, sCheminBase);
    accept();
}

void frmDbPath::cmdFermer_Click()
{
    reject();
}

void frmDbPath::reject()
{
    // Close, Escape and the close box all end start-up.
    bValider = false;
    QDialog::reject();
}

