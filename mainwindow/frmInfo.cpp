#include "frmInfo.h"

#include "core/Controls.h"
#include "core/Globales.h"
#include "core/Traduction.h"
#include "mainwindow/ShopInfo.h"
#include "platform/Twips.h"
#include "platform/ErrorBox.h"
#include "platform/SpreadGrid.h"

#include <QHeaderView>
#include <QPushButton>

namespace {

constexpr int NOMBRE_LIGNES = 18;

}

frmInfo::frmInfo(QWidget *parent)
    : TranslatedDialog(parent, QStringLiteral("frmInfo"), QStringLiteral("PARAM"), QStringLiteral("Infos"), WithoutTranslationEditor)
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(TwipsToPixels(8685), TwipsToPixels(5910));

    fpSpread3 = new SpreadGrid(this);
    fpSpread3->setObjectName(QStringLiteral("fpSpread3"));
    fpSpread3->SetMaxCols(3);
    fpSpread3->SetMaxRows(NOMBRE_LIGNES);
    fpSpread3->SetText(1, 0, QStringLiteral("Champs"));
    fpSpread3->SetText(2, 0, QStringLiteral("Valeur"));
    fpSpread3->setGeometry(0, 0, TwipsToPixels(7035), TwipsToPixels(5205));
    fpSpread3->SetColWidth(1, 18);
    fpSpread3->SetColWidth(2, 30);
    fpSpread3->SetColWidth(3, 5);

    cmdValider = Button(this, "cmdValider", QStringLiteral("&Valider"), "36");
    cmdFermer = Button(this, "cmdFermer", QStringLiteral("&Fermer"), "44");
    cmdParcourir = Button(this, "cmdParcourir", QStringLiteral("&Parcourir..."), "35");
    const int y = TwipsToPixels(5205) + 12;
    cmdValider->setGeometry(8, y, 100, 28);
    cmdFermer->setGeometry(116, y, 100, 28);
    cmdParcourir->setGeometry(TwipsToPixels(7035) + 6, 8, width() - TwipsToPixels(7035) - 12, 28);

    connect(cmdValider, &QPushButton::clicked, this, &frmInfo::cmdValider_Click);
    connect(cmdFermer, &QPushButton::clicked, this, &frmInfo::cmdFermer_Click);
    // cmdParcourir does nothing.

    Form_Load();
}

void frmInfo::Form_Load()
{
    translate();
    sNomTable = TABLE_INFO;
    AfficherInfo();
    bValider = false;
}

void frmInfo::AfficherInfo()
{
    for (int r = 1; r <= fpSpread3->MaxRows(); ++r) {
        fpSpread3->SetText(1, r, QString());
        fpSpread3->SetText(2, r, QString());
    }
    fpSpread3->SetMaxRows(NOMBRE_LIGNES);
    RunReported(QStringLiteral("AfficherInfo"), [this] {
        // Rows beyond the grid's 18 are not shown (and not saved back).
        const QVector<InfoLine> lignes = ReadInfoLines(cnxBase, sNomTable);
        for (int i = 0; i < lignes.size() && i < NOMBRE_LIGNES; ++i) {
            const InfoLine &l = lignes.at(i);
            fpSpread3->SetText(3, i + 1, l.idInfo);
            fpSpread3->SetText(1, i + 1, l.sInfo);
            fpSpread3->SetText(2, i + 1, l.sValeur);
        }
    });
}

void frmInfo::AfficherInfo1()
{
    RunReported(QStringLiteral("AfficherInfo"), [] { LoadShopInfo(); });
}

void frmInfo::cmdValider_Click()
{
    sNomTable = TABLE_INFO;
    QVector<InfoLine> lignes;
    for (int r = 1; r <= fpSpread3->DataRowCnt(); ++r)
        lignes << InfoLine{fpSpread3->GetText(1, r), fpSpread3->GetText(2, r), fpSpread3->GetText(3, r)};
    // A failed save is rolled back: table and clInfo stay as they were.
    if (RunReported(QStringLiteral("SuppInfo"), [&] { SaveShopInfo(cnxBase, sNomTable, lignes); }))
        AfficherInfo1();
}

void frmInfo::cmdFermer_Click()
{
    reject();
}
