#pragma once

#include <QPair>
#include <QString>
#include <QVector>

// Applications and sections of the settings store.
inline const QString APP_PROGRAMME = QStringLiteral("MORVELANTA");   // the program's settings
inline const QString SECTION_PROGRAMME = QStringLiteral("TALVORINE");
inline const QString APP_ADMIN = QStringLiteral("VOLQEN");           // administrator password (key mk)
inline const QString SECTION_ADMIN = QStringLiteral("TALVORINE");
inline const QString APP_FTP = QStringLiteral("PLOVENA");            // FTP client settings
inline const QString SECTION_FTP = QStringLiteral("Settings");

// The settings store of this platform has no ODBC manager behind it: the
// data source is written to an application of its own.
inline const QString APP_ODBC = QStringLiteral("ODBC");
inline const QString SECTION_ODBC_SOURCE = QStringLiteral("ODBC.INI/MS Access Database");
inline const QString SECTION_ODBC_SOURCES = QStringLiteral("ODBC.INI/ODBC Data Sources");

// One setting: where it lives and its value when it was never written.
struct SettingKey {
    QString application;
    QString section;
    QString key;
    QString defaultValue;
};

// The settings of the program, in one table. A key the caller chooses (a
// grid's column widths) is made with programSetting().
namespace Settings {
inline SettingKey programSetting(const QString &key, const QString &defaultValue = QString())
{
    return SettingKey{APP_PROGRAMME, SECTION_PROGRAMME, key, defaultValue};
}
inline const SettingKey Pays = programSetting(QStringLiteral("PAYS"));
inline const SettingKey Langue = programSetting(QStringLiteral("LANGUE"));
inline const SettingKey Monnaie = programSetting(QStringLiteral("MONNAIE"));
inline const SettingKey CheminBase = programSetting(QStringLiteral("DB"));
inline const SettingKey NomLogin = programSetting(QStringLiteral("NomLogin"));
// Column widths of the product list's grid (see SauverLargeurColonnes).
inline const SettingKey LargeursListeProduits = programSetting(QStringLiteral("frmListProduit.fpSpread1"));
// The folders last confirmed in the attachment picker (pictures, documents).
inline const SettingKey CheminPhoto = programSetting(QStringLiteral("PATHPHOTO"));
inline const SettingKey CheminDoc = programSetting(QStringLiteral("PATHDOC"));
// The printer set-up confirmed in "Mise en page" (core/PrinterSettings.h):
// the printer's name, or the PDF file when it prints to a file; the paper
// (a paper key such as "A4", or "Custom.<width>x<height>mm"), "Portrait" or
// "Landscape", and the margins in millimetres "left|top|right|bottom".
inline const SettingKey ImprimanteNom = programSetting(QStringLiteral("Imprimante.Nom"));
inline const SettingKey ImprimanteFichier = programSetting(QStringLiteral("Imprimante.Fichier"));
inline const SettingKey ImprimantePapier = programSetting(QStringLiteral("Imprimante.Papier"));
inline const SettingKey ImprimanteOrientation = programSetting(QStringLiteral("Imprimante.Orientation"));
inline const SettingKey ImprimanteMarges = programSetting(QStringLiteral("Imprimante.Marges"));
// The stored form of the administrator password ("" when there is none).
inline const SettingKey MotDePasseAdmin{APP_ADMIN, SECTION_ADMIN, QStringLiteral("mk"), QString()};
// Publishing parameters of the web shop generator (the shipping slots are
// "SNT<n>" and "SVT<n>", n = 1 to 6, through programSetting()).
inline const SettingKey WebTemp = programSetting(QStringLiteral("TEMP"));
inline const SettingKey WebLangHtm = programSetting(QStringLiteral("LANGHTM"));
inline const SettingKey WebOptAchat = programSetting(QStringLiteral("OPTACHAT"));
inline const SettingKey WebOptPhoto = programSetting(QStringLiteral("OPTPHOTO"));
inline const SettingKey WebOptSearch = programSetting(QStringLiteral("OPTSEARCH"));
inline const SettingKey WebOptFrais = programSetting(QStringLiteral("OPTFRAIS"));
inline const SettingKey WebOptTaxe = programSetting(QStringLiteral("OPTTAXE"));
inline const SettingKey WebLbTaxe = programSetting(QStringLiteral("LBTAXE"));
inline const SettingKey WebLbFrais = programSetting(QStringLiteral("LBFRAIS"));
inline const SettingKey WebLForm = programSetting(QStringLiteral("LFORM"));
inline const SettingKey WebLDest = programSetting(QStringLiteral("LDEST"));
inline const SettingKey WebLExp = programSetting(QStringLiteral("LEXP"));
inline const SettingKey WebSymbol = programSetting(QStringLiteral("SYMBOL"));
inline const SettingKey WebLogo = programSetting(QStringLiteral("LOGO"));
inline const SettingKey WebFile = programSetting(QStringLiteral("FILE"));
inline const SettingKey WebPPEmail = programSetting(QStringLiteral("PPEMAIL"));
inline const SettingKey WebPPRetour = programSetting(QStringLiteral("PPRETOUR"));
inline const SettingKey WebPPDevise = programSetting(QStringLiteral("PPDEVISE"));
inline const SettingKey WebOptTrans = programSetting(QStringLiteral("OPTTRANS"));
inline const SettingKey WebMinCmd = programSetting(QStringLiteral("MINCMD"));
inline const SettingKey WebTitre = programSetting(QStringLiteral("TITRE"));
inline const SettingKey WebOptTerme = programSetting(QStringLiteral("OPTTERME"));
inline const SettingKey WebOptExpedition = programSetting(QStringLiteral("OPTEXPEDITION"));
inline const SettingKey WebOptPrivacy = programSetting(QStringLiteral("OPTPRIVACY"));
// FTP client (PLOVENA/Settings). Password holds the secret-store marker, or "".
inline const SettingKey FtpRemoteHost{APP_FTP, SECTION_FTP, QStringLiteral("RemoteHost"), QString()};
inline const SettingKey FtpUserName{APP_FTP, SECTION_FTP, QStringLiteral("UserName"), QString()};
inline const SettingKey FtpPassword{APP_FTP, SECTION_FTP, QStringLiteral("Password"), QString()};
inline const SettingKey FtpRemoteDir{APP_FTP, SECTION_FTP, QStringLiteral("RemoteDir"), QString()};
inline const SettingKey FtpTransferType{APP_FTP, SECTION_FTP, QStringLiteral("TransferType"), QStringLiteral("1")};
inline const SettingKey FtpPassive{APP_FTP, SECTION_FTP, QStringLiteral("Passive"), QStringLiteral("True")};
inline const SettingKey FtpTimeout{APP_FTP, SECTION_FTP, QStringLiteral("Timeout"), QStringLiteral("60")};
inline const SettingKey FtpRemotePort{APP_FTP, SECTION_FTP, QStringLiteral("RemotePort"), QStringLiteral("21")};
}

// The stored text, or the key's default when it is missing.
QString LireReglage(const SettingKey &setting);
// Stores the text; false when it could not be written.
bool EcrireReglage(const SettingKey &setting, const QString &value);
// Several settings at once, one write of each settings file.
bool EcrireReglages(const QVector<QPair<SettingKey, QString>> &values);

// The stored text, or the default ("" when none) when the key is missing.
QString LireReglage(const QString &application, const QString &section, const QString &key,
                    const QString &defaultValue = QString());

// Stores the text, creating application, section and key as needed; on disk
// when the call returns. A failed write is not reported.
void EcrireReglage(const QString &application, const QString &section, const QString &key,
                   const QString &value);

// Writes the per-user data source "MS Access Database" (the same values every
// time; values it does not write are left alone).
void CreerSourceOdbc();

// The platform's system library folder, without a trailing separator.
QString RepertoireSysteme();
