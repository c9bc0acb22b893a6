#pragma once

#include "core/TranslatedDialog.h"
#include <QStringList>

class QComboBox;
class QLabel;
class QPushButton;

// Country, program language and currency of the installation. Valider sets
// sPaysProgramme, sLangueProgramme, sMonnaieProgramme and the settings PAYS,
// LANGUE, MONNAIE; Fermer changes nothing. Its opener translates again.
class frmPays : public TranslatedDialog
{
    Q_OBJECT
public:
    explicit frmPays(QWidget *parent = nullptr);

    // Fills one list and its parallel code list from NomTable ("REF_PAYS_ISO",
    // "REF_LANGUE_U" or "REF_DEVISE"), and finds the entry to choose: the one
    // of the current code, else the one of the code proposed by default
    // (PAYS_DEFAUT, LANGUE_DEFAUT, MONNAIE_DEFAUT).
    void RemplirCB(QComboBox *cb, QStringList &cl, const QString &NomTable);

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QComboBox *cbPays = nullptr;
    QComboBox *cbLangue = nullptr;
    QComboBox *cbMonnaie = nullptr;
    QPushButton *cmdValider = nullptr;
    QPushButton *cmdFermer = nullptr;

    // Codes parallel to the entries of the three lists.
    QStringList clPays;
    QStringList clLangue;
    QStringList clMonnaie;
    // Entries chosen at load (-1: none).
    int iIndexPays = 0;
    int iIndexLangue = 0;
    int iIndexMonnaie = 0;

public slots:
    void cmdValider_Click();
    void cmdFermer_Click();


private:
    void Form_Load();
};
