/*
 * Shows one reference tree and opens the editors for the children of the picked node. Loading
 * reads the rows, lays them out, adds the nodes and picks the first one. Clicks, keyboard moves
 * and picks from code all end in tvTools_Click, which stores the node's id, depth and label in
 * shared variables and decides whether "Nouveau" is enabled. The command relies on those values,
 * so a selection must be computed before it runs; afterwards the tree is rebuilt and the same
 * position picked again.
 */
#include "frmMaterial.h"

#include "core/Controls.h"
#include "core/Globales.h"
#include "core/Langue.h"
#include "platform/ErrorBox.h"
#include "platform/Modal.h"
#include "referencedata/ReferencePictures.h"
#include "referencedata/ReferenceTree.h"
#include "referencedata/frmRMParamDetail.h"
#include "referencedata/frmRefDetail.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <limits>

namespace {

enum NodeRole { TagRole = Qt::UserRole, KeyRole, PictureRole };

const QString KEY_NOUVEAU = QStringLiteral("Nouveau");
const QString KEY_MODIF = QStringLiteral("Modif");
const QString KEY_OUVRIR = QStringLiteral("Ouvrir");
const QString KEY_FERMER = QStringLiteral("Fermer");

// The depth code of a node: 1 the first node (the root), 2, 3 or 4 when its
// parent, grandparent or great-grandparent is the root (Tag 1); 0 for any
// other node (a second top-level row and the rows below it).
int depthCode(const QTreeWidgetItem *node, int index)
{
    if (index == 1)
        return 1;
    const QTreeWidgetItem *ancestor = node->parent();
    // Climbs one parent per step. For a characteristic, the parent (2) and grandparent (3) are not
    // the root but the great-grandparent is, so the result is 4. Anything deeper runs out of steps
    // and gives 0.
    for (int code = 2; code <= 4 && ancestor; ++code) {
        if (frmMaterial::NodeTag(ancestor) == REFERENCE_ROOT_ID)
            return code;
        ancestor = ancestor->parent();
    }
    return 0;
}

QString message(const char *key)
{
    return LireTexte(QStringLiteral("MESSAGES"), QString::fromLatin1(key));
}

}

frmMaterial::frmMaterial(QWidget *parent)
    : TranslatedDialog(parent, QStringLiteral("frmMaterial"), QStringLiteral("GLISTE"), QStringLiteral("Listes"))
{
    Picture1 = new QFrame(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));

    Toolbar1 = new QToolBar(Picture1);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setIconSize(QSize(16, 16));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const QString &key : {KEY_NOUVEAU, KEY_MODIF, KEY_OUVRIR, KEY_FERMER}) {
        QAction *a = Toolbar1->addAction(ReferenceToolIcon(key), QString());
        // Button() finds the action by this name, so it must stay equal to the key.
        a->setObjectName(key);
        connect(a, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
    }
    // "Modif" does nothing: it is not shown.
    Button(KEY_MODIF)->setVisible(false);

    lbTitre = new QLabel(Picture1);
    lbTitre->setObjectName(QStringLiteral("lbTitre"));
    lbTitre->setTextFormat(Qt::PlainText);

    tvTools = new QTreeWidget(Picture1);
    tvTools->setObjectName(QStringLiteral("tvTools"));
    tvTools->setColumnCount(1);
    tvTools->header()->hide();
    tvTools->setIconSize(QSize(16, 16));
    tvTools->setSelectionMode(QAbstractItemView::SingleSelection);
    tvTools->setEditTriggers(QAbstractItemView::NoEditTriggers);

    cmdFermer = ::Button(this, "cmdFermer", QStringLiteral("&Fermer"), "1");

    auto *haut = new QHBoxLayout;
    haut->addWidget(Toolbar1);
    haut->addWidget(lbTitre, 1);
    auto *cadre = new QVBoxLayout(Picture1);
    cadre->setContentsMargins(0, 0, 0, 0);
    cadre->addLayout(haut);
    cadre->addWidget(tvTools, 1);
    auto *bas = new QHBoxLayout;
    bas->addWidget(cmdFermer);
    bas->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Picture1, 1);
    layout->addLayout(bas);
    resize(420, 520);

    // A click and a keyboard move both pick the node.
    connect(tvTools, &QTreeWidget::itemClicked, this, [this] { tvTools_Click(); });
    // A mouse click that changes the node runs the handler through both signals; it recomputes
    // everything from the current node, so the second run gives the same result. A null current
    // node is skipped.
    connect(tvTools, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
        if (current)
            tvTools_Click();
    });
    connect(cmdFermer, &QPushButton::clicked, this, &frmMaterial::cmdFermer_Click);

    Form_Load();
}

void frmMaterial::Form_Load()
{
    translate();
    // The title follows this copy, so a later language change keeps the wording of the mode the
    // window was loaded in.
    m_modeCategorie = bModeCategorie;
    if (bModeCategorie)
        AfficherCategorie();
    else
        AfficherMaterial();
    setCaption();
    ExpandRacine();
    pickNode(1);
}

void frmMaterial::setCaption()
{
    setWindowTitle(LireTexte(QStringLiteral("GLISTE"), m_modeCategorie ? QStringLiteral("t2") : QStringLiteral("t1")));
}

void frmMaterial::retranslate()
{
    translate();
    setCaption();
}

QTreeWidgetItem *frmMaterial::NodeAt(int index) const
{
    // Positions count from 1, the vector from 0; 0 or a position past the end gives nullptr.
    return index >= 1 && index <= m_ordre.size() ? m_ordre.at(index - 1) : nullptr;
}

qint64 frmMaterial::NodeTag(const QTreeWidgetItem *node)
{
    return node ? node->data(0, TagRole).toLongLong() : 0;
}

QString frmMaterial::NodeKey(const QTreeWidgetItem *node)
{
    return node ? node->data(0, KeyRole).toString() : QString();
}

int frmMaterial::NodePicture(const QTreeWidgetItem *node)
{
    return node ? node->data(0, PictureRole).toInt() : 0;
}

QAction *frmMaterial::Button(const QString &key) const
{
    // The actions were created by the tool bar and are its direct children; an unknown key gives
    // nullptr.
    return Toolbar1->findChild<QAction *>(key, Qt::FindDirectChildrenOnly);
}

// ---------------------------------------------------------------- filling

void frmMaterial::AfficherMaterial()
{
    fill(false);
}

void frmMaterial::AfficherCategorie()
{
    fill(true);
}

void frmMaterial::clearTree()
{
    // clear() deletes the items, so the map and the order list must be emptied along with it or
    // they would keep dangling pointers. Blocking the signals keeps tvTools_Click from running in
    // between.
    const QSignalBlocker bloque(tvTools);
    tvTools->clear();
    m_noeuds.clear();
    m_ordre.clear();
}

void frmMaterial::fill(bool categories)
{
    const QString routine = categories ? QStringLiteral("AfficherCategorie") : QStringLiteral("AfficherMaterial");
    ReferenceTreeLayout layout;
    const bool lu = RunReported(routine, [&] {
        const ReferenceRows rows = categories ? ReadCategoryTree(cnxBase) : ReadValueListTree(cnxBase);
        layout = LayOutReferenceTree(rows, categories ? ReferenceTreeMode::Categories : ReferenceTreeMode::ValueLists);
    });
    // Done even when the read failed: the tree is then empty instead of showing rows that may be
    // out of date.
    clearTree();
    if (!lu)
        return;
    addNodes(layout);
    for (const AppError &e : layout.failures)
        ShowError(routine, e);
}

void frmMaterial::addNodes(const ReferenceTreeLayout &layout)
{
    const QSignalBlocker bloque(tvTools);
    QHash<int, QIcon> images;
    for (int i = PictureShapes; i <= PicturePageTick; ++i)
        images.insert(i, ReferenceTreeIcon(i));
    m_ordre.reserve(layout.nodes.size());
    for (const ReferenceTreeNode &n : layout.nodes) {
        // Parents come first in the layout, so the parent's item is already in the map when a
        // child looks it up.
        QTreeWidgetItem *parent = n.parentKey.isEmpty() ? nullptr : m_noeuds.value(n.parentKey);
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tvTools);
        item->setText(0, n.text);
        item->setIcon(0, images.value(n.picture));
        item->setData(0, TagRole, n.id);
        item->setData(0, KeyRole, n.key);
        item->setData(0, PictureRole, n.picture);
        m_noeuds.insert(n.key, item);
        // The place in this list is the node's position for NodeAt and pickNode, so items must be
        // appended in layout order.
        m_ordre << item;
    }
}

void frmMaterial::ExpandTV()
{
    for (QTreeWidgetItem *n : std::as_const(m_ordre))
        n->setExpanded(true);
}

void frmMaterial::CloseTV()
{
    for (QTreeWidgetItem *n : std::as_const(m_ordre))
        n->setExpanded(false);
}

void frmMaterial::ExpandRacine()
{
    if (QTreeWidgetItem *n = NodeAt(1))
        n->setExpanded(true);
}

// ---------------------------------------------------------------- selection

void frmMaterial::pickNode(int index)
{
    QTreeWidgetItem *node = NodeAt(index);
    if (!node) {
        // No node to pick (the table holds no row): nothing to edit.
        Button(KEY_NOUVEAU)->setEnabled(false);
        return;
    }
    {
        // With signals blocked the handler runs once, through the call below, and it also runs
        // when the node was already current and no signal would come.
        const QSignalBlocker bloque(tvTools);
        tvTools->setCurrentItem(node);
    }
    tvTools_Click();
}

void frmMaterial::tvTools_Click()
{
    QTreeWidgetItem *node = tvTools->currentItem();
    if (!node)
        return;
    QAction *nouveau = Button(KEY_NOUVEAU);
    // Enabled first, then switched off by the cases below that allow no children; otherwise a node
    // picked after a characteristic would stay disabled.
    nouveau->setEnabled(true);
    // The position is needed by depthCode, which recognises the root by position 1, and later to
    // pick the node again after a refill.
    iIndexNoeud = m_ordre.indexOf(node) + 1;
    sLibelleNoeud = node->text(0);
    const int code = depthCode(node, iIndexNoeud);
    iNiveauNoeud = static_cast<qint16>(code);
    const QString texte = QStringLiteral(": ") + node->text(0);
    switch (code) {
    case 1:
        lbTitre->setText(message(bModeCategorie ? "131" : "134"));
        break;
    case 2:
        lbTitre->setText(message(bModeCategorie ? "132" : "135") + texte);
        break;
    case 3:
        lbTitre->setText(message("133") + texte);
        // Depth 3 is a subgroup in category mode, which can take characteristics, but an item in
        // value list mode, which takes no children.
        nouveau->setEnabled(bModeCategorie);
        break;
    default:
        // A characteristic, an item below an item, or a node outside the
        // root's tree: the title stays, nothing can be created below it.
        nouveau->setEnabled(false);
        break;
    }
    const qint64 tag = NodeTag(node);
    // Row ids are 64-bit, lIdNoeud is 32-bit: 2147483648 is already one too many. lIdNoeud then
    // keeps the id of the node picked before, which is why the button must be off.
    if (tag < std::numeric_limits<qint32>::min() || tag > std::numeric_limits<qint32>::max()) {
        // An id the editors cannot take: never let them edit another node.
        nouveau->setEnabled(false);
        return;
    }
    lIdNoeud = static_cast<qint32>(tag);
}

// ---------------------------------------------------------------- commands

void frmMaterial::Toolbar1_ButtonClick(const QString &key)
{
    QAction *button = Button(key);
    // The slot is public and can be called directly, so the button's state is checked here as
    // well. This also stops the hidden "Modif".
    if (!button || !button->isEnabled() || !button->isVisible())
        return;
    if (key == KEY_NOUVEAU) {
        bValider = false;
        if (bModeCategorie) {
            // This is the depth code, not the stored iNiveau: the root counts as 1, so a subgroup
            // has code 3 while its row holds level 2.
            if (iNiveauNoeud == 3) {
                frmRefDetail f(this);
                ShowModal(&f);
            } else {
                frmRMParamDetail f(this);
                ShowModal(&f);
            }
            AfficherCategorie();
        } else {
            frmRMParamDetail f(this);
            ShowModal(&f);
            AfficherMaterial();
        }
        ExpandRacine();
        // The refill created new items, so the node is found by position. Rows are sorted by
        // parent id and children have higher ids than their parent, so adding or deleting children
        // of the picked node only moves rows after it.
        pickNode(iIndexNoeud);
    } else if (key == KEY_OUVRIR) {
        ExpandTV();
    } else if (key == KEY_FERMER) {
        CloseTV();
        // CloseTV collapses the root too; opening it again keeps the first level in view.
        ExpandRacine();
    }
}

void frmMaterial::cmdFermer_Click()
{
    reject();
}
