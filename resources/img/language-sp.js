// Texts of the cart (language-sp.js).
var bLanguageDefined = true;
var strSorry = "Lo sentimos, su carrito est\u00e1 lleno, pase por caja.";
var strAdded = " a\u00f1adido a su carrito.";
var strRemove = "Haga clic en 'OK' para quitar este producto del carrito.";
var strILabel = "Referencia";
var strDLabel = "Producto / Descripci\u00f3n";
var strQLabel = "Cantidad";
var strPLabel = "Precio";
var strSLabel = "Env\u00edo";
var strRLabel = "Quitar del carrito";
var strRButton = "Quitar";
var strSUB = "SUBTOTAL";
var strSHIP = "ENV\u00cdO";
var strTAX = "IMPUESTO";
var strTOT = "TOTAL";
var strErrQty = "Cantidad no v\u00e1lida.";
var strNewQty = "Nueva cantidad:";
