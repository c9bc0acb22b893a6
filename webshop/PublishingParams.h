#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// The publishing parameters of the web shop generator, as its window shows
// them: 24 values and six shipping rows in the settings store, six page
// texts in files in the user's data folder (core/ShopFiles.h). Check boxes hold 0, 1 or 2.
struct ShippingChoice {
    QString label;   // "Nom"
    QString cost;    // "Valeur", as typed
};

struct PublishingParams {
    QString temp;            // theme number, caption of lbTemp
    QString langHtm;         // site language code (sLangueHtm)
    int optAchat = 1;
    int optPhoto = 1;
    int optSearch = 1;
    QString optFrais;        // number fields: their text
    QString optTaxe;
    QString lbTaxe;
    QString lbFrais;
    QString lForm;
    QString lDest;
    QString lExp;
    QString symbol;
    QString logo;
    QString file;
    QString ppEmail;
    QString ppRetour;
    QString ppDevise;
    int optTrans = 0;
    QString minCmd;
    QString titre;
    int optTerme = 1;
    int optExpedition = 1;
    int optPrivacy = 1;
    std::array<ShippingChoice, 6> shipping;
    // Page texts: accueil.txt, modalite.txt, expedition.txt, privacy.txt,
    // keyword.txt, des.txt.
    QString message;
    QString modalite;
    QString expedition;
    QString privacy;
    QString keyword;
    QString description;
};

// What the window's load does with the stored values (the fields hold their
// design values on entry): keys, defaults (title = shop name, payment
// account and return page = the build's defaults, payment currency =
// program currency, symbol "€"), shipping rows packed from the top, page
// texts from the files that exist. A check box takes a stored 0, 1 or 2
// only; a theme that is not 1 to 30 counts as empty; the logo's file name is
// LogoFileName of the stored logo path (the stored FILE is not read).
void LoadPublishingParams(PublishingParams &fields, const QString &shopName, const QString &programCurrency);

// What the driver saves after a run: the 24 keys, the shipping rows packed
// (later slots emptied), the six page texts. Returns the names of the files
// that could not be written.
QStringList SaveParam(const PublishingParams &fields);

// A shipping cost that a script reads as the number it shows: digits with
// at most one "." and no leading zero before another digit ("010" would be
// read as 8 and "012.50" would stop the script).
bool PlainDecimal(const QString &cost);
// The cost that a shipping row's "Valeur" entry gives, as the window's
// number fields take an entry: blanks around aside, a "," is the point
// ("5,50" is 5.50), leading zeros and a final point dropped ("05." is 5);
// an empty entry gives an empty cost. None when the entry is no such number
// (letters, a sign, an exponent, two points): the shop could not charge it.
std::optional<QString> ShippingCostEntry(const QString &typed);

// True when the text is a file name without a folder (no "/", "\", ":",
// "*", quote, angle bracket, "|" or control character, not "." or "..",
// not empty). A "?" is kept: links to the file encode it, and the hosts the
// shop is published to store it as it stands.
bool IsPlainFileName(const QString &name);
// The last part of a path, "/" or a backslash ending the folders.
QString LastPathPart(const QString &path);
// The name the logo that the "Logo" box names (a path, blanks around it
// aside) takes in images/: the path's last part; empty when the box is
// empty or the name is no plain file name (no logo then).
QString LogoFileName(const QString &logoBox);
// The theme number 1 to 30, or 0 when the text is not one.
int ThemeNumber(const QString &text);
