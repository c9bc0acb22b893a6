// Texts of the cart (language-ge.js).
var bLanguageDefined = true;
var strSorry = "Ihr Warenkorb ist leider voll, bitte gehen Sie zur Kasse.";
var strAdded = " in den Warenkorb gelegt.";
var strRemove = "Klicken Sie auf 'OK', um diesen Artikel aus dem Warenkorb zu entfernen.";
var strILabel = "Artikelnummer";
var strDLabel = "Artikel / Beschreibung";
var strQLabel = "Menge";
var strPLabel = "Preis";
var strSLabel = "Versand";
var strRLabel = "Entfernen";
var strRButton = "Entfernen";
var strSUB = "ZWISCHENSUMME";
var strSHIP = "VERSAND";
var strTAX = "STEUER";
var strTOT = "GESAMT";
var strErrQty = "Ung\u00fcltige Menge.";
var strNewQty = "Neue Menge eingeben:";
