#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The reference data editor. Not built yet: it only says so. Like the real
// editor it reads bModeCategorie when it opens: true shows the category
// tree, false the value lists (caption GLISTE "t2" or "t1").
class frmMaterial : public QDialog
{
    Q_OBJECT
public:
    explicit frmMaterial(QWidget *parent = nullptr);

    // The mode read at load.
    bool modeCategorie() const { return m_modeCategorie; }

    QLabel *lbMessage = nullptr;
    QPushButton *cmdFermer = nullptr;

private:
    bool m_modeCategorie = false;
};
