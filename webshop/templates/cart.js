// Cart of the web shop: kept in the visitor's cookies (NumberOrdered, Order.1
// to Order.12, kvship). Every value read from a cookie or a form reaches the
// page as text or as a field value, never as markup.
var ShipTotal = "[SHIP]";
var ShipCosts = [[SHIPCOSTS]];
var MonetarySymbol = "[DEVISE]";
var DisplayNotice = true;
var DisplayShippingColumn = false;
var DisplayShippingRow = [SHIPTRUE];
var DisplayTaxRow = [TAXETRUE];
var TaxRate = [TAXE];
var TaxByRegion = false;
var TaxPrompt = "";
var TaxablePrompt = "";
var NonTaxablePrompt = "";
var MinimumOrder = [MINORDER];
var MinimumOrderPrompt = "[LBMINORDER]";
var strNoCookie = "[LBNOCOOKIE]";
var PaymentProcessor = "pp";
var AppendItemNumToOutput = true;
var HiddenFieldsToCheckout = false;
var OutputOrderSubtotal = "SUBTOTAL";
var OutputOrderShipping = "SHIPPING";
var OutputOrderTax = "TAX";
var OutputOrderTotal = "TOTAL";
var strTAX = "[MTAXE]";
var g_TotalCost = 0;
// True from a quantity refused on the cart page until the visitor's next key
// or mouse button: the click on Commander that left the box stops with it.
var g_QuantityRefused = false;
var MaxLines = 12;
var strEmptyCart = "Your cart is empty";

if (typeof bLanguageDefined == "undefined" || !bLanguageDefined) {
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
    var strTOT = "TOTAL";
    var strErrQty = "Invalid Quantity.";
    var strNewQty = "Please enter new quantity:";
    strTAX = "TAX";
}
if (strNoCookie == "")
    strNoCookie = "The cart needs the shop on a web server (with cookies allowed): this page could not keep the cart. Nothing was added.";

// ---------------------------------------------------------------- cookies
function getCookieVal(offset) {
    var end = document.cookie.indexOf(";", offset);
    if (end == -1) end = document.cookie.length;
    return unescape(document.cookie.substring(offset, end));
}
function GetCookie(name) {
    var arg = name + "=";
    var cookies = document.cookie.split(";");
    for (var i = 0; i < cookies.length; i++) {
        var c = cookies[i].replace(/^\s+/, "");
        if (c.substring(0, arg.length) == arg) return unescape(c.substring(arg.length));
    }
    return null;
}
function SetCookie(name, value, expires, path, domain, secure) {
    document.cookie = name + "=" + escape(String(value)) +
        (expires ? "; expires=" + expires.toGMTString() : "") +
        (path ? "; path=" + path : "") +
        (domain ? "; domain=" + domain : "") +
        (secure ? "; secure" : "");
}
function DeleteCookie(name, path, domain) {
    if (GetCookie(name) !== null) {
        document.cookie = name + "=" + (path ? "; path=" + path : "") +
            (domain ? "; domain=" + domain : "") + "; expires=Thu, 01-Jan-70 00:00:01 GMT";
    }
}

// ---------------------------------------------------------------- values
// A decimal number written with digits and at most one "."; anything else is 0.
function cartNumber(v) {
    v = String(v === null || v === undefined ? "" : v).replace(/^\s+|\s+$/g, "");
    return /^-?(\d+\.?\d*|\.\d+)$/.test(v) ? parseFloat(v) : 0;
}
function lineCount() {
    var v = GetCookie("NumberOrdered");
    if (v === null || !/^\d{1,2}$/.test(v)) return 0;
    var n = parseInt(v, 10);
    return n >= 0 && n <= MaxLines ? n : 0;
}
// Fields keep "|" and "%" through the line format; lines without them read
// as they always did.
function packField(v) {
    return String(v === null || v === undefined ? "" : v).replace(/%/g, "%25").replace(/\|/g, "%7C");
}
function unpackField(v) {
    return String(v).replace(/%7C/gi, "|").replace(/%25/g, "%");
}
function readLine(i) {
    var raw = GetCookie("Order." + i);
    var parts = (raw === null ? "" : raw).split("|");
    var f = [];
    for (var k = 0; k < 6; k++) f.push(k < parts.length ? unpackField(k < 5 ? parts[k] : parts.slice(5).join("|")) : "");
    return {id: f[0], quantity: f[1], price: f[2], name: f[3], shipping: f[4], info: f[5]};
}
function writeLine(i, line) {
    DeleteCookie("Order." + i, "/");
    SetCookie("Order." + i, [packField(line.id), packField(line.quantity), packField(line.price), packField(line.name),
        packField(line.shipping), packField(line.info)].join("|"), null, "/");
}
function fieldValue(form, name, fallback) {
    var f = form && form.elements ? form.elements[name] : null;
    if (!f) return fallback;
    if (f.options && f.selectedIndex >= 0) return f.options[f.selectedIndex].value;
    return f.value === undefined ? fallback : f.value;
}

function moneyFormat(amount) {
    var n = Number(amount);
    if (!isFinite(n)) n = 0;
    return (Math.round(n * 100) / 100).toFixed(2);
}
function money(amount) {
    return MonetarySymbol + moneyFormat(amount);
}
// A quantity is a whole number, written with digits only.
function wholeQuantity(q) {
    return /^\d+$/.test(String(q));
}
// The one rule of every quantity box: blanks around are ignored, and what
// is left must be digits; the quantity then, without leading zeros, or null
// for anything else ("", "1,5", "1.5", "-1", "2a").
function typedQuantity(text) {
    var v = String(text === null || text === undefined ? "" : text).replace(/^\s+|\s+$/g, "");
    return wholeQuantity(v) ? v.replace(/^0+(?=\d)/, "") : null;
}
// The quantity a product is added with: the typed one, at least 1; null
// when it is refused.
function addedQuantity(text) {
    var q = typedQuantity(text);
    return q === null ? null : q == "0" ? "1" : q;
}
// The quantity field of a product, when it is left: the quantity that will
// be added. A refused text stays as typed: the add it was typed for refuses
// it (putting 1 back here would let that add go on with 1).
function CKquantity(text) {
    var q = addedQuantity(text);
    return q === null ? text : q;
}
// The quantity a cart line counts, by the rule of the boxes: null when the
// line holds no whole number (a cookie of an earlier version, or one edited
// by hand: "-2", "1.5", "abc"), which counts nothing and is shown to be put
// right; " 2" counts 2.
function lineQuantity(line) {
    return typedQuantity(line.quantity);
}
function countedQuantity(line) {
    var q = lineQuantity(line);
    return q === null ? 0 : parseInt(q, 10);
}

// True when the page keeps the cart's cookies. A browser may drop them
// without a word: Chromium keeps none for a page opened from a file.
function cookiesKept() {
    SetCookie("CartCookieCheck", "1", null, "/");
    var kept = GetCookie("CartCookieCheck") == "1";
    DeleteCookie("CartCookieCheck", "/");
    return kept;
}

// ---------------------------------------------------------------- cart
// A refused quantity stops the add, however the add was reached (Enter in
// the box, the cart button, a script): nothing is added and the box shows 1.
function AddToCart(form) {
    var quantity = addedQuantity(fieldValue(form, "QUANTITY", "1"));
    if (quantity === null) {
        alert(strErrQty);
        var box = form && form.elements ? form.elements["QUANTITY"] : null;
        if (box) box.value = "1";
        return;
    }
    if (!cookiesKept()) {
        alert(strNoCookie);
        return;
    }
    var n = lineCount();
    var item = {
        id: fieldValue(form, "ID_NUM", ""),
        quantity: quantity,
        price: fieldValue(form, "PRICE", "0.00"),
        name: fieldValue(form, "NAME", ""),
        shipping: fieldValue(form, "SHIPPING", "0.00"),
        info: ""
    };
    var extra = [];
    var names = ["ADDITIONALINFO", "ADDITIONALINFO2", "ADDITIONALINFO3", "ADDITIONALINFO4"];
    for (var a = 0; a < names.length; a++) {
        var v = fieldValue(form, names[a], null);
        if (v !== null) extra.push(v);
    }
    item.info = extra.join("; ");
    var notice = null;
    for (var i = 1; i <= n; i++) {
        var line = readLine(i);
        if (line.id == item.id && line.price == item.price && line.name == item.name && line.info == item.info) {
            line.quantity = String(parseInt(item.quantity, 10) + countedQuantity(line));
            line.shipping = item.shipping;
            writeLine(i, line);
            notice = item.quantity + " " + item.name + strAdded;
            break;
        }
    }
    if (notice === null) {
        if (n + 1 > MaxLines) {
            alert(strSorry);
            return;
        }
        writeLine(n + 1, item);
        SetCookie("NumberOrdered", String(n + 1), null, "/");
        notice = item.quantity + " " + item.name + strAdded;
    }
    if (DisplayNotice && notice !== null) alert(notice);
}

function RemoveFromCart(k) {
    if (!confirm(strRemove)) return;
    var n = lineCount();
    for (var i = k; i < n; i++) writeLine(i, readLine(i + 1));
    SetCookie("NumberOrdered", String(Math.max(0, n - 1)), null, "/");
    DeleteCookie("Order." + n, "/");
    location.reload();
}

// False (after strErrQty) when the quantity is refused: the line stays.
function ChangeQuantity(k, q) {
    q = typedQuantity(q);
    if (q === null) {
        g_QuantityRefused = true;
        alert(strErrQty);
        return false;
    }
    var line = readLine(k);
    line.quantity = q;
    writeLine(k, line);
    location.reload();
    return true;
}

// The shipping charged: the visitor's choice (kvship) when it is one of the
// shop's choices, compared as the checkout page selects it; else the first
// of them, whatever page the visitor came in by, which is the one the
// checkout page shows. With free shipping, or no choice, ShipTotal (0).
function shippingCharged() {
    var chosen = GetCookie("kvship");
    if (ShipCosts.length == 0) return cartNumber(ShipTotal);
    for (var i = 0; i < ShipCosts.length; i++) {
        if (chosen !== null && chosen == ShipCosts[i]) return ShipCosts[i];
    }
    return ShipCosts[0];
}

// The cart's amounts, for every page that shows or sends them. Each line
// counts the quantity it holds by the rule of the boxes; shipping is charged
// only when there is something to ship, so an empty cart's total is 0.
// Also the number of items counted and of lines that hold no whole number.
function cartTotals() {
    var n = lineCount();
    var sub = 0, items = 0, unreadable = 0;
    for (var i = 1; i <= n; i++) {
        var line = readLine(i);
        if (lineQuantity(line) === null) unreadable++;
        var q = countedQuantity(line);
        items += q;
        sub += q * cartNumber(line.price);
    }
    var ship = items > 0 ? shippingCharged() : 0;
    var tax = (sub + ship) * cartNumber(TaxRate);
    return {sub: sub, ship: ship, tax: tax, total: sub + ship + tax, items: items, unreadable: unreadable};
}

// A place in the page where the script is called; the table goes into it.
function cartPlace() {
    var id = "cartplace" + Math.floor(Math.random() * 1e9);
    document.write('<div id="' + id + '"></div>');
    return document.getElementById(id);
}
function cell(row, tag, cls, text, span) {
    var c = document.createElement(tag);
    if (cls) c.className = cls;
    if (span) c.colSpan = span;
    if (text !== null && text !== undefined) c.appendChild(document.createTextNode(String(text)));
    row.appendChild(c);
    return c;
}
function hidden(place, name, value) {
    var f = document.createElement("input");
    f.type = "hidden";
    f.name = name;
    f.value = String(value);
    place.appendChild(f);
}
function totalRows(table, labelSpan, totals) {
    var rows = [[strSUB, totals.sub]];
    if (DisplayShippingRow) rows.push([strSHIP, totals.ship]);
    if (DisplayTaxRow) rows.push([strTAX, totals.tax]);
    rows.push([strTOT, totals.total]);
    for (var r = 0; r < rows.length; r++) {
        var tr = table.insertRow(-1);
        var label = cell(tr, "td", "carttotal", null, labelSpan);
        var b = document.createElement("b");
        b.appendChild(document.createTextNode(rows[r][0]));
        label.appendChild(b);
        var amount = cell(tr, "td", "carttotal", money(rows[r][1]), 2);
        amount.align = "right";
    }
}
function headerRow(table, labels) {
    var tr = table.insertRow(-1);
    for (var i = 0; i < labels.length; i++) {
        var th = cell(tr, "td", "cartheader", null);
        var b = document.createElement("b");
        b.appendChild(document.createTextNode(labels[i]));
        th.appendChild(b);
    }
}
// The quantity a line shows and sends: the one it counts, or what it holds
// when that is no whole number (marked then by markIfUnreadable).
function shownQuantity(line) {
    var q = lineQuantity(line);
    return q === null ? line.quantity : q;
}
// A line that holds no whole number is shown to be put right: the quantity
// message under its quantity.
function markIfUnreadable(c, line) {
    if (lineQuantity(line) !== null) return;
    var mark = document.createElement("span");
    mark.className = "carterror";
    mark.style.color = "red";
    mark.appendChild(document.createTextNode(strErrQty));
    c.appendChild(document.createElement("br"));
    c.appendChild(mark);
}
// A line's quantity box on the cart page. The quantity typed is taken when
// the box is left or Enter is pressed in it; Enter stays on the cart page
// (by itself it would send the cart's form on to the checkout). A refused
// quantity gives way to the line's own, which still counts.
function quantityBox(k, shown) {
    var q = document.createElement("input");
    q.type = "text";
    q.name = "Q";
    q.size = 2;
    q.value = shown;
    var take = function () {
        if (q.value == shown) return;
        if (!ChangeQuantity(k, q.value)) q.value = shown;
    };
    q.onchange = take;
    q.onkeydown = function (e) {
        e = e || window.event;
        if (e.keyCode != 13) return true;
        take();
        return false;
    };
    return q;
}
function nameCell(tr, line) {
    var c = cell(tr, "td", "cartentry", line.name);
    if (line.info) {
        c.appendChild(document.createTextNode(" - "));
        var i = document.createElement("i");
        i.appendChild(document.createTextNode(line.info));
        c.appendChild(i);
    }
}

function ManageCart() {
    // A key or button press comes before the box it leaves gives up its
    // text; it ends an earlier refusal.
    if (document.addEventListener) {
        var pressed = function () { g_QuantityRefused = false; };
        document.addEventListener("mousedown", pressed, true);
        document.addEventListener("keydown", pressed, true);
    }
    var place = cartPlace();
    var table = document.createElement("table");
    table.className = "cart";
    headerRow(table, [strILabel, strDLabel, strQLabel, strPLabel, strRLabel]);
    var n = lineCount();
    if (n == 0) {
        var tr = table.insertRow(-1);
        var c = cell(tr, "td", "cartentry", null, 6);
        c.align = "center";
        var b = document.createElement("b");
        b.appendChild(document.createTextNode(strEmptyCart));
        c.appendChild(b);
    }
    for (var i = 1; i <= n; i++) {
        var line = readLine(i);
        var row = table.insertRow(-1);
        cell(row, "td", "cartentry", line.id);
        nameCell(row, line);
        var qc = cell(row, "td", "cartentry", null);
        qc.appendChild(quantityBox(i, shownQuantity(line)));
        markIfUnreadable(qc, line);
        cell(row, "td", "cartentry", money(cartNumber(line.price)) + "/ea");
        var rc = cell(row, "td", "cartentry", null);
        var btn = document.createElement("input");
        btn.type = "button";
        btn.className = "cartbutton";
        btn.value = " " + strRButton + " ";
        btn.onclick = (function (k) { return function () { RemoveFromCart(k); }; })(i);
        rc.appendChild(btn);
    }
    var totals = cartTotals();
    totalRows(table, 4, totals);
    g_TotalCost = totals.total;
    place.appendChild(table);
}

// The minimum order's message ends with the amount, as the cart shows money.
function belowMinimum(total) {
    var minimum = cartNumber(MinimumOrder);
    if (minimum >= 0.01 && total < minimum) {
        alert(MinimumOrderPrompt + " " + money(minimum));
        return true;
    }
    return false;
}

// False when the order may not go on to the checkout: a quantity refused
// by the press that sends the form (its message was shown), or a total below
// the minimum.
function ValidateCart(form) {
    if (g_QuantityRefused) {
        g_QuantityRefused = false;
        return false;
    }
    return !belowMinimum(g_TotalCost);
}

// The forms that send the order (reached from the menu without the cart
// page) refuse, with the cart page's messages, a cart without any product,
// a cart with a line that holds no whole number (a cookie of an earlier
// version: the cart page shows it to be put right) and a total below the
// minimum. True when the order may go.
function OrderAllowed() {
    var totals = cartTotals();
    if (totals.unreadable > 0) {
        alert(strErrQty);
        return false;
    }
    if (totals.items == 0) {
        alert(strEmptyCart);
        return false;
    }
    return !belowMinimum(totals.total);
}

function CheckoutCart() {
    var place = cartPlace();
    var table = document.createElement("table");
    table.className = "cart";
    headerRow(table, [strILabel, strDLabel, strQLabel, strPLabel]);
    var n = lineCount();
    var totals = cartTotals();
    var fields = document.createElement("div");
    for (var i = 1; i <= n; i++) {
        var line = readLine(i);
        var row = table.insertRow(-1);
        cell(row, "td", "cartentry", line.id);
        nameCell(row, line);
        markIfUnreadable(cell(row, "td", "cartentry", shownQuantity(line)), line);
        cell(row, "td", "cartentry", money(cartNumber(line.price)) + "/ea");
        var suffix = AppendItemNumToOutput ? String(i) : "";
        hidden(fields, "item_number_" + suffix, line.id);
        hidden(fields, "quantity_" + suffix, shownQuantity(line));
        hidden(fields, "amount_" + suffix, line.price);
        hidden(fields, "item_name_" + suffix, line.name);
        hidden(fields, "shipping_" + suffix, line.shipping);
        hidden(fields, "on0_" + suffix, line.info);
        if (i == n) hidden(fields, "shipping_" + suffix, String(totals.ship));
    }
    totalRows(table, 3, totals);
    g_TotalCost = totals.total;
    place.appendChild(table);
    place.appendChild(fields);
    hidden(place, OutputOrderSubtotal, money(totals.sub));
    hidden(place, OutputOrderShipping, money(totals.ship));
    hidden(place, OutputOrderTax, money(totals.tax));
    hidden(place, OutputOrderTotal, money(totals.total));
}

function GetFromCart(k) {
    return k >= 1 && k <= lineCount() ? readLine(k) : null;
}
function QueryString(key) {
    return QueryString_Parse()[key];
}
function QueryString_Parse() {
    var out = {};
    var parts = window.location.search.substring(1).split("&");
    for (var i = 0; i < parts.length; i++) {
        var eq = parts[i].indexOf("=");
        if (eq > 0) {
            try { out[parts[i].substring(0, eq)] = decodeURIComponent(parts[i].substring(eq + 1).replace(/\+/g, " ")); }
            catch (e) { out[parts[i].substring(0, eq)] = parts[i].substring(eq + 1); }
        }
    }
    return out;
}
function RadioChecked(group) {
    if (!group) return null;
    if (group.checked) return group.value;
    for (var i = 0; i < group.length; i++) if (group[i].checked) return group[i].value;
    return null;
}
