// Texts of the cart (language-fr.js).
var bLanguageDefined = true;
var strSorry = "D\u00e9sol\u00e9, votre panier est plein, veuillez passer la commande.";
var strAdded = " ajout\u00e9 \u00e0 votre panier.";
var strRemove = "Cliquez sur 'OK' pour retirer ce produit de votre panier.";
var strILabel = "R\u00e9f\u00e9rence";
var strDLabel = "Produit / Description";
var strQLabel = "Quantit\u00e9";
var strPLabel = "Prix";
var strSLabel = "Transport";
var strRLabel = "Retirer du panier";
var strRButton = "Retirer";
var strSUB = "SOUS-TOTAL";
var strSHIP = "TRANSPORT";
var strTAX = "TAXE";
var strTOT = "TOTAL";
var strErrQty = "Quantit\u00e9 non valide.";
var strNewQty = "Entrez la nouvelle quantit\u00e9 :";
