// Texts of the cart (language-it.js).
var bLanguageDefined = true;
var strSorry = "Spiacenti, il carrello \u00e8 pieno, procedete all'ordine.";
var strAdded = " aggiunto al carrello.";
var strRemove = "Fate clic su 'OK' per togliere questo prodotto dal carrello.";
var strILabel = "Riferimento";
var strDLabel = "Prodotto / Descrizione";
var strQLabel = "Quantit\u00e0";
var strPLabel = "Prezzo";
var strSLabel = "Spedizione";
var strRLabel = "Togli dal carrello";
var strRButton = "Togli";
var strSUB = "SUBTOTALE";
var strSHIP = "SPEDIZIONE";
var strTAX = "TASSA";
var strTOT = "TOTALE";
var strErrQty = "Quantit\u00e0 non valida.";
var strNewQty = "Nuova quantit\u00e0:";
