#pragma once

// Process-wide variables of the program: set by one window or routine and
// read by others. Flags that the original kept as -1/0 are bool here
// (true = -1).

#include "core/LanguageColumns.h"
#include "platform/DbConnection.h"

#include <QString>
#include <QStringList>

// Login state (start-up and login).
inline DbConnectionPtr cnxBase;          // the shared connection, opened at login
inline QString sLoginUtilisateur;        // login name; "ADMIN" in any case is the administrator
inline QString sMotDePasse;              // the trimmed password typed at login
inline QString sDroitsUtilisateur;       // rights string of a listed user
inline QString sPaysProgramme;           // setting PAYS
inline QString sLangueProgramme;         // setting LANGUE: names the language file
inline QString sMonnaieProgramme;        // setting MONNAIE: printed after prices
inline QString sCheminBase;              // database file (setting DB)
inline bool bPremierLancement = false;   // start-up ran its first-run step

// The country, language and currency the first run proposes; country and
// language are also those of a run without a stored country.
inline const QString PAYS_DEFAUT = QStringLiteral("FR");
inline const QString LANGUE_DEFAUT = QStringLiteral("FR");
inline const QString MONNAIE_DEFAUT = QStringLiteral("EUR");

// Result flag of the last modal window: true when the user confirmed or
// data was saved.
inline bool bValider = false;

// Product record contract.
inline int iModeArticle = 0;             // 1 new, 2 modify, 3 consult
inline long lIdProduitCourant = 0;
inline long lIdCategorie = 0;
inline long lIdFamille = 0;
inline long lIdFournisseur = 0;
inline long lIdTvaAchat = 0;
inline long lIdTvaVente = 0;
inline bool bListeProduitOuverte = false;
// The last code the code reader delivered.
inline QString sCodeLu;

// Label window: the language of the labels last chosen, kept from one
// opening of the window to the next ("" before the first choice).
inline QString sLangueEtiquette;

// Attachment picker contract.
inline bool bModePhoto = false;          // true pictures, false documents
inline int iSmallPhoto = 0;              // 0 normal, 1 small pictures
inline bool bModeLogo = false;           // true: logo of the web shop

// Reference data editor: true category tree, false value lists.
inline bool bModeCategorie = false;
// The node picked in the reference tree window, read by its two editors:
// its id, its depth code (1 root, 2 child of the root, 3 grandchild, 4 one
// level below) and its text.
inline qint32 lIdNoeud = 0;
inline qint16 iNiveauNoeud = 0;
inline QString sLibelleNoeud;

// The program's home page: the build's TALVORINE_HOME_PAGE, "" when the
// build names none (the Help menu then says so, the shop's credit lines
// carry no address). Tests may set another.
inline QString sProgramHomePage = QStringLiteral(TALVORINE_HOME_PAGE);

// Web shop generator.
inline bool bCatalogueOuvert = false;    // the generator window is open
inline QString sLangueCatalogue;         // language code of the generated site

// FTP publishing window (settings of PLOVENA/Settings and connection state).
inline QString sFtpHost;
inline QString sFtpUserName;
inline QString sFtpPassword;             // in memory only; the settings hold a secret-store marker
inline QString sFtpRemoteDir;
inline qint32 lFtpPort = 21;
inline qint32 lFtpTimeout = 60;          // seconds
inline bool bFtpPassive = true;
inline qint32 lFtpTransferType = 1;      // 0 ASCII, 1 binary, 2 EBCDIC
inline bool bServerCanResume = false;
inline QString sCurrentRemoteDir;
inline QString sViewTempFile;
inline bool bSkipTransfer = true;
inline bool bSettingsOnly = false;
// The FTP item in transfer (read and answered by the name-clash dialogs).
inline QString sLocalName;
inline QString sLocalFolder;
inline qint64 lLocalSize = 0;
inline QString sRemoteName;
inline QString sRemoteFolder;
inline qint64 lRemoteSize = 0;
inline bool bStoring = false;
inline bool bOverwriteChosen = false;
inline bool bTargetRenamed = false;
inline int iApplyToAll = 0;

// Shop information values by 1-based position (clInfo.at(n - 1)).
inline QStringList clInfo;

// Shared scratch collection of Decouper and its reader.
inline QStringList clValeurs;
inline QString sLargeursColonnes;

// Picture browse dialog result.
inline QString sCheminImage;

// Main window: the decimal separator in force before the program switched
// to ".", and the language before the country dialog.
inline QString sSeparateurDecimal;
inline QString sAncienneLangue;

// Positions of clInfo.
enum InfoPosition : int {
    INFO_NOM = 1,
    INFO_ADRESSE1 = 2,
    INFO_ADRESSE2 = 3,
    INFO_CODEPOSTAL = 4,
    INFO_VILLE = 5,
    INFO_TELEPHONE = 7,
    INFO_FAX = 8,
    INFO_EMAIL = 9,
    INFO_LOGO = 13,
};

// Puts every process-wide variable back to its value at start (tests).
void ResetGlobals();
