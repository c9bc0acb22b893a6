// Texts of the cart (language-en.js).
var bLanguageDefined = true;
var strSorry = "I'm Sorry, your cart is full, please proceed to checkout.";
var strAdded = " added to your shopping cart.";
var strRemove = "Click 'Ok' to remove this product from your shopping cart.";
var strILabel = "Product Id";
var strDLabel = "Product Name/Description";
var strQLabel = "Quantity";
var strPLabel = "Price";
var strSLabel = "Shipping";
var strRLabel = "Remove From Cart";
var strRButton = "Remove";
var strSUB = "SUBTOTAL";
var strSHIP = "SHIPPING";
var strTAX = "TAX";
var strTOT = "TOTAL";
var strErrQty = "Invalid Quantity.";
var strNewQty = "Please enter new quantity:";
