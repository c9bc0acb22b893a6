#pragma once

#include "platform/PlaceholderDialog.h"

// The web shop generator. Not built yet: it only says so. It keeps the
// contract of the generator window: bCatalogueOuvert is true while it is
// open (LireTexte then reads the site-language file) and false again once it
// has closed.
class frmCatalogue : public PlaceholderDialog
{
    Q_OBJECT
public:
    explicit frmCatalogue(QWidget *parent = nullptr);
    ~frmCatalogue() override;

protected:
    void done(int result) override;
};
