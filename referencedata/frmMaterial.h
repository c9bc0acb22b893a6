#pragma once

#include "platform/PlaceholderDialog.h"

// The reference data editor. Not built yet: it only says so. Like the real
// editor it reads bModeCategorie when it opens: true shows the category
// tree, false the value lists (caption GLISTE "t2" or "t1").
class frmMaterial : public PlaceholderDialog
{
    Q_OBJECT
public:
    explicit frmMaterial(QWidget *parent = nullptr);

    // The mode read at load.
    bool modeCategorie() const { return m_modeCategorie; }

private:
    bool m_modeCategorie = false;
};
