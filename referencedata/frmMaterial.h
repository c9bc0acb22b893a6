#pragma once

#include "core/TranslatedDialog.h"

#include <QHash>
#include <QVector>

class QAction;
class QFrame;
class QLabel;
class QPushButton;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
struct ReferenceTreeLayout;

// The reference data editor: one of the two reference trees as a tree view,
// the value lists (bModeCategorie false) or the category tree (true), read
// at load. The picked node is published in lIdNoeud, iNiveauNoeud and
// sLibelleNoeud; "Nouveau" opens the editor of its children (frmRefDetail
// for a subgroup in category mode, frmRMParamDetail otherwise), then the tree
// is read again and the same node picked.
class frmMaterial : public TranslatedDialog
{
    Q_OBJECT
public:
    explicit frmMaterial(QWidget *parent = nullptr);

    // The mode read at load.
    bool modeCategorie() const { return m_modeCategorie; }

    // Fill the tree from REF_LISTE or REF_CATEGORIE_P.
    void AfficherMaterial();
    void AfficherCategorie();
    // Expand every node; collapse every node; expand node 1.
    void ExpandTV();
    void CloseTV();
    void ExpandRacine();

    // Nodes by key ("R" and the row's id) and by position in the order they
    // were added (from 1); nullptr when there is none.
    QTreeWidgetItem *Node(const QString &key) const { return m_noeuds.value(key); }
    QTreeWidgetItem *NodeAt(int index) const;
    int NodeCount() const { return m_ordre.size(); }
    // A node's Tag (row id), key and picture (1 to 6).
    static qint64 NodeTag(const QTreeWidgetItem *node);
    static QString NodeKey(const QTreeWidgetItem *node);
    static int NodePicture(const QTreeWidgetItem *node);
    // The tool bar button with that key.
    QAction *Button(const QString &key) const;

    QFrame *Picture1 = nullptr;
    QToolBar *Toolbar1 = nullptr;
    QLabel *lbTitre = nullptr;
    QTreeWidget *tvTools = nullptr;
    QPushButton *cmdFermer = nullptr;

public slots:
    // Computes the selection from the tree's current node (a click, a
    // keyboard move, the load and the return from an editor).
    void tvTools_Click();
    void Toolbar1_ButtonClick(const QString &key);
    void cmdFermer_Click();

protected:
    void retranslate() override;

private:
    void Form_Load();
    void setCaption();
    void fill(bool categories);
    void addNodes(const ReferenceTreeLayout &layout);
    void clearTree();
    void pickNode(int index);

    QHash<QString, QTreeWidgetItem *> m_noeuds;
    QVector<QTreeWidgetItem *> m_ordre;
    int iIndexNoeud = 0;
    bool m_modeCategorie = false;
};
