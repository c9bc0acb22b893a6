// Texts of the cart (language-nl.js).
var bLanguageDefined = true;
var strSorry = "Uw winkelwagen is vol, ga verder naar afrekenen.";
var strAdded = " toegevoegd aan uw winkelwagen.";
var strRemove = "Klik op 'OK' om dit product uit uw winkelwagen te verwijderen.";
var strILabel = "Referentie";
var strDLabel = "Product / Omschrijving";
var strQLabel = "Aantal";
var strPLabel = "Prijs";
var strSLabel = "Verzending";
var strRLabel = "Verwijderen";
var strRButton = "Verwijderen";
var strSUB = "SUBTOTAAL";
var strSHIP = "VERZENDING";
var strTAX = "BTW";
var strTOT = "TOTAAL";
var strErrQty = "Ongeldig aantal.";
var strNewQty = "Nieuw aantal:";
