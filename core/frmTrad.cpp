#include "frmTrad.h"

#include "core/Globales.h"
#include "core/Langue.h"
#include "core/Traduction.h"
#include "platform/Twips.h"
#include "platform/IniFile.h"
#include "platform/Modal.h"
#include "platform/SpreadGrid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

frmTrad::frmTrad(QWidget *parent) : ProgramDialog(parent)
{
    setObjectName(QStringLiteral("frmTrad"));
    resize(TwipsToPixels(6000), TwipsToPixels(5000));

    fpSpread1 = new SpreadGrid(this);
    fpSpread1->setObjectName(QStringLiteral("fpSpread1"));
    cmdValider0 = new QPushButton(QStringLiteral("&Valider"), this);
    cmdValider0->setObjectName(QStringLiteral("cmdValider0"));
    cmdFermer = new QPushButton(QStringLiteral("&Fermer"), this);
    cmdFermer->setObjectName(QStringLiteral("cmdFermer"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdValider0);
    buttons->addWidget(cmdFermer);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fpSpread1, 1);
    layout->addLayout(buttons);

    // Column 1 the text (the only one shown and edited), column 2 the key.
    fpSpread1->SetMaxCols(2);
    fpSpread1->SetColHidden(2, true);
    fpSpread1->SetMaxRows(0);
    fpSpread1->horizontalHeader()->setStretchLastSection(true);
    fpSpread1->SetText(1, 0, LireTexte(QStringLiteral("PARAM"), QStringLiteral("28")));
    cmdValider0->setText(LireTexte(QStringLiteral("MVT"), QStringLiteral("11")));
    cmdFermer->setText(LireTexte(QStringLiteral("MVT"), QStringLiteral("12")));

    connect(cmdValider0, &QPushButton::clicked, this, &frmTrad::cmdValider0_Click);
    connect(cmdFermer, &QPushButton::clicked, this, &frmTrad::reject);
}

void frmTrad::Afficher()
{
    const IniFile ini(ProgramLanguageFile());
    const QString section = property("Tag").toString();
    const int n = ini.count(section);
    for (int i = 1; i <= n; ++i) {
        QString key, text;
        if (!ini.entry(section, i, &key, &text))
            continue;
        if (key.isEmpty() || IsBlankText(text))
            continue;
        const int row = fpSpread1->MaxRows() + 1;
        fpSpread1->SetMaxRows(row);
        fpSpread1->SetText(1, row, text);
        fpSpread1->SetText(2, row, key);
    }
}

bool IsLanguageCodeKey(const QString &key)
{
    static const QStringList keys = {
        QStringLiteral("120"), QStringLiteral("121"), QStringLiteral("122"),
        QStringLiteral("123"), QStringLiteral("124"), QStringLiteral("125"),
        QStringLiteral("SSTab1_0"), QStringLiteral("SSTab1_1"), QStringLiteral("SSTab1_2"),
        QStringLiteral("SSTab1_3"), QStringLiteral("SSTab1_4"), QStringLiteral("SSTab1_5"),
    };
    return keys.contains(key);
}

void frmTrad::Ajouter()
{
    if (fpSpread1->MaxRows() == 0)
        return;
    // The user's copy of the file: the shipped one is never written.
    const QString path = WritableLanguageFile(sLangueProgramme);
    if (path.isEmpty())
        return;
    IniFile ini(path);
    const QString section = property("Tag").toString();
    for (int row = 1; row <= fpSpread1->MaxRows(); ++row) {
        const QString key = fpSpread1->GetText(2, row);
        const QString text = fpSpread1->GetText(1, row);
        // These captions become SQL column names of the product record.
        if (section == QStringLiteral("ARTICLE") && IsLanguageCodeKey(key) && !LANGUES_PRODUIT.contains(text))
            continue;
        ini.write(section, key, text);   // a failing row is skipped
    }
}

void frmTrad::cmdValider0_Click()
{
    bValider = true;
    Ajouter();
    done(QDialog::Accepted);
}

void frmTrad::reject()
{
    // Fermer and the close box: nothing written, and no stale "confirmed"
    // left for the opener.
    bValider = false;
    ProgramDialog::reject();
}

bool IsTranslationClick(const QMouseEvent *event)
{
    if (!event || event->type() != QEvent::MouseButtonRelease || event->button() != Qt::RightButton)
        return false;
    const Qt::KeyboardModifiers held = event->modifiers()
        & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return held == Qt::ControlModifier;
}

namespace {
// The editor of a window's texts, filled and about to be shown.
void PrepareEditor(frmTrad &editor, const QWidget *fenetre)
{
    editor.setWindowTitle(fenetre->windowTitle());
    editor.setProperty("Tag", fenetre->property("Tag"));
    editor.Afficher();
    bValider = false;
}
}

bool OpenTranslationEditor(QWidget *fenetre)
{
    if (!fenetre)
        return false;
    frmTrad editor(fenetre);
    PrepareEditor(editor, fenetre);
    ShowModal(&editor);
    return bValider;
}

void OpenTranslationEditor(QWidget *fenetre, std::function<void(bool confirmed)> then)
{
    if (!fenetre)
        return;
    auto *editor = new frmTrad(fenetre);
    PrepareEditor(*editor, fenetre);
    OpenModal(editor, [then](int) {
        if (then)
            then(bValider);
    });
}

bool IsBareSurface(const QWidget *widget)
{
    const QMetaObject *kind = widget->metaObject();
    if (kind == &QWidget::staticMetaObject)
        return true;
    const auto *label = qobject_cast<const QLabel *>(widget);
    return label && kind == &QLabel::staticMetaObject && label->text().isEmpty();
}

bool IsOnOwnSurface(const QWidget *fenetre, const QMouseEvent *event)
{
    if (!fenetre || !event)
        return false;
    // Only the window's own surface: a control (or a frame) under the
    // pointer does not count, nor does a plain container inside one (a tab
    // page, a scroll area's viewport); plain containers of the window and
    // its bare surfaces (a band or picture box that shows no text) do.
    for (const QWidget *under = fenetre->childAt(event->position().toPoint()); under && under != fenetre;
         under = under->parentWidget()) {
        if (!IsBareSurface(under))
            return false;
    }
    return true;
}

bool OuvrirTraduction(QWidget *fenetre, QMouseEvent *event)
{
    if (!fenetre || !IsTranslationClick(event) || !IsOnOwnSurface(fenetre, event))
        return false;
    if (!OpenTranslationEditor(fenetre))
        return false;
    TraduireFenetre(fenetre);
    return true;
}
