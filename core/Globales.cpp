/*
 * Returns the program's shared state to its starting values, from the session and current
 * selections to the FTP transfer, so that a new run inherits nothing from the last. A global added
 * to this state needs its line here too.
 */
#include "Globales.h"

#include "platform/RegionalSettings.h"

void ResetGlobals()
{
    // Closing acts on the shared connection itself, so other holders see it closed; reset alone
    // would only drop this reference.
    if (cnxBase)
        cnxBase->close();
    cnxBase.reset();
    sLoginUtilisateur.clear();
    sMotDePasse.clear();
    sDroitsUtilisateur.clear();
    sPaysProgramme.clear();
    sLangueProgramme.clear();
    sMonnaieProgramme.clear();
    sCheminBase.clear();
    bPremierLancement = false;
    bValider = false;
    iModeArticle = 0;
    lIdProduitCourant = 0;
    lIdCategorie = 0;
    lIdFamille = 0;
    lIdFournisseur = 0;
    lIdTvaAchat = 0;
    lIdTvaVente = 0;
    bListeProduitOuverte = false;
    sCodeLu.clear();
    sLangueEtiquette.clear();
    bModePhoto = false;
    iSmallPhoto = 0;
    bModeLogo = false;
    bModeCategorie = false;
    lIdNoeud = 0;
    iNiveauNoeud = 0;
    sLibelleNoeud.clear();
    // The home page goes back to the value built into the program, not to an empty text.
    sProgramHomePage = QStringLiteral(TALVORINE_HOME_PAGE);
    bCatalogueOuvert = false;
    sLangueCatalogue.clear();
    clInfo.clear();
    clValeurs.clear();
    sLargeursColonnes.clear();
    sCheminImage.clear();
    sSeparateurDecimal.clear();
    sAncienneLangue.clear();
    sFtpHost.clear();
    sFtpUserName.clear();
    sFtpPassword.clear();
    sFtpRemoteDir.clear();
    // 21 is the standard FTP control port.
    lFtpPort = 21;
    lFtpTimeout = 60;
    bFtpPassive = true;
    lFtpTransferType = 1;
    bServerCanResume = false;
    sCurrentRemoteDir.clear();
    sViewTempFile.clear();
    // This flag and bFtpPassive are the two that restart as true.
    bSkipTransfer = true;
    bSettingsOnly = false;
    sLocalName.clear();
    sLocalFolder.clear();
    lLocalSize = 0;
    sRemoteName.clear();
    sRemoteFolder.clear();
    lRemoteSize = 0;
    bStoring = false;
    bOverwriteChosen = false;
    bTargetRenamed = false;
    iApplyToAll = 0;
    RegionalSettings::reset();
}
