/*
 * Lets the user walk through drives and folders, preview a picture and hand its path over in
 * sCheminImage. A change of drive goes through setDirPath to the folder list, and Dir1_Change then
 * brings the drive list and file list into line with the folder. A click on a file loads the
 * preview and enables Apply. sCheminImage gives the starting folder on opening and is written only
 * by cmdValider_Click.
 */
#include "frmParcourir.h"

#include "core/CaptionedControl.h"
#include "core/Globales.h"
#include "core/Parcourir.h"
#include "core/Traduction.h"
#include "core/frmTrad.h"
#include "platform/Twips.h"
#include "platform/FolderList.h"
#include "platform/VolumeList.h"

#include <QApplication>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>

namespace {
// A twip is 1/1440 inch, so 3600 stand for 2.5 inches.
constexpr int kPreviewSize = TwipsToPixels(3600);
}

frmParcourir::frmParcourir(QWidget *parent)
    : TranslatedDialog(parent, QStringLiteral("frmParcourir"), QStringLiteral("PARCOUR"), QStringLiteral("Browse"))
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    SkinLabel1 = CaptionedControl<QLabel>(this, "SkinLabel1", QStringLiteral("Drive:"), "1");
    SkinLabel2 = CaptionedControl<QLabel>(this, "SkinLabel2", QStringLiteral("Folder:"), "2");
    SkinLabel3 = CaptionedControl<QLabel>(this, "SkinLabel3", QStringLiteral("File:"), "3");
    Drive1 = new VolumeList(this);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    Dir1 = new FolderList(this);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    File1 = new QListWidget(this);
    File1->setObjectName(QStringLiteral("File1"));
    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setFixedSize(kPreviewSize, kPreviewSize);
    Picture1->setAlignment(Qt::AlignCenter);
    Picture1->setFrameShape(QFrame::Box);
    cmdValider = CaptionedControl<QPushButton>(this, "cmdValider", QStringLiteral("&Apply"), "4");
    // Stays disabled until File1_Click enables it, since no file is chosen yet.
    cmdValider->setEnabled(false);
    cmdFermer = CaptionedControl<QPushButton>(this, "cmdFermer", QStringLiteral("&Close"), "5");

    auto *grid = new QGridLayout(this);
    grid->addWidget(SkinLabel1, 0, 0);
    grid->addWidget(Drive1, 1, 0);
    grid->addWidget(SkinLabel2, 2, 0);
    grid->addWidget(Dir1, 3, 0);
    grid->addWidget(SkinLabel3, 4, 0);
    grid->addWidget(File1, 5, 0);
    // Spans rows 0 to 5, beside the three labels and three lists; the buttons take row 6 across
    // both columns.
    grid->addWidget(Picture1, 0, 1, 6, 1, Qt::AlignTop);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdValider);
    buttons->addWidget(cmdFermer);
    grid->addLayout(buttons, 6, 0, 1, 2);
    grid->setColumnMinimumWidth(0, TwipsToPixels(3000));
    grid->setSizeConstraint(QLayout::SetFixedSize);

    connect(Drive1, &VolumeList::driveChanged, this, &frmParcourir::Drive1_Change);
    connect(Dir1, &FolderList::pathChanged, this, &frmParcourir::Dir1_Change);
    connect(File1, &QListWidget::itemClicked, this, &frmParcourir::File1_Click);
    connect(cmdValider, &QPushButton::clicked, this, &frmParcourir::cmdValider_Click);
    connect(cmdFermer, &QPushButton::clicked, this, &frmParcourir::reject);

    // Load.
    translate();
    // Needs the lists to exist, because it fills them, and comes after the connections so that
    // signals from the lists already reach their slots.
    setDirPath(InitialFolder(sCheminImage));

    // The window must have its final size before the move, as rect().center() is half of it: on a
    // 1000 wide area starting at 0, a 400 wide window lands near x 300.
    adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

QString frmParcourir::DirPath() const
{
    return Dir1->path();
}

void frmParcourir::setDirPath(const QString &path)
{
    // A folder (or drive) that cannot be read is passed over quietly: the
    // lists stay where they were.
    if (Dir1->setPath(path))
        Dir1_Change();
    else
        Drive1->setDriveOf(Dir1->path());
}

void frmParcourir::Drive1_Change(const QString &root)
{
    // When the drive cannot be read, setDirPath sets the drive list back to the drive of the
    // folder still shown.
    setDirPath(root);
}

void frmParcourir::Dir1_Change()
{
    // The drive list follows the folder without moving it.
    Drive1->setDriveOf(Dir1->path());
    // Without clearing first, the files of the previous folder would stay in the list above the
    // new ones.
    File1->clear();
    File1->addItems(FolderFiles(Dir1->path()));
    // A new list has no chosen file: nothing to apply until one is clicked.
    cmdValider->setEnabled(false);
}

void frmParcourir::File1_Click(QListWidgetItem *item)
{
    if (!item)
        return;
    // Override cursors stack, so this call needs the restoreOverrideCursor below. A return added
    // between them would leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QImageReader reader(FilePathIn(Dir1->path(), item->text()));
    // Applies the orientation stored in the picture, so a photo taken with the camera turned is
    // previewed upright.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (!image.isNull()) {
        // Scales to fit the square with the proportions kept: a picture twice as wide as high
        // fills the width and half the height. Small pictures are enlarged too.
        Picture1->setPixmap(QPixmap::fromImage(
            image.scaled(Picture1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }
    QApplication::restoreOverrideCursor();
    // Runs whether or not the picture could be read; the reading decides only about the preview.
    cmdValider->setEnabled(true);
}

void frmParcourir::cmdValider_Click()
{
    const QListWidgetItem *item = File1->currentItem();
    // Without a current entry the window stays open and sCheminImage keeps its value.
    if (!item)
        return;
    sCheminImage = FilePathIn(Dir1->path(), item->text());
    accept();
}

