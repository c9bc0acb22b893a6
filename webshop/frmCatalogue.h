#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The web shop generator. Not built yet: it only says so. It keeps the
// contract of the generator window: bCatalogueOuvert is true while it is
// open (LireTexte then reads the site-language file) and false again once it
// has closed.
class frmCatalogue : public QDialog
{
    Q_OBJECT
public:
    explicit frmCatalogue(QWidget *parent = nullptr);
    ~frmCatalogue() override;

    QLabel *lbMessage = nullptr;
    QPushButton *cmdFermer = nullptr;

protected:
    void done(int result) override;
};
