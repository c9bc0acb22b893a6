/*
 * Generates a small shop's cart, checkout and home pages into a test environment and checks what
 * they do as well as what they say. Snapshot builds the settings, each test adjusts them and hands
 * them to a ShopGenerator, and Out reads the written files back. The script cart.js is then run in
 * a QJSEngine, where LoadCart supplies bare page objects and CookieJar, where used, replaces them
 * with a cookie store; HTML pages are queried by XPath through HtmlDoc. Settings must be complete
 * before the generator is constructed from them, and CookieJar must come after LoadCart, since
 * both define document.
 */
#include "HtmlDoc.h"
#include "core/Globales.h"
#include "core/ShopFiles.h"
#include "support/TestEnv.h"
#include "webshop/PageWriter.h"
#include "webshop/ShopGenerator.h"
#include "webshop/WebText.h"

#include <QJSEngine>
#include <QtTest>

namespace {

// Decodes as UTF-8, so literals such as "€" or "ligne %1 : « %2 »" compare as the characters they
// show rather than byte by byte.
QString S(const char *text)
{
    return QString::fromUtf8(text);
}

// Gives a French shop with no tax, shipping costs or order address set, so a test adds just what
// it is about. The output folder is prepared first because outputDir and outputUsable are taken
// from its result. The paths belong to env, so the snapshot is meant for the test that owns that
// env.
ShopSnapshot Snapshot(TestEnv &env)
{
    QStringList failed;
    const OutputFolders o = PrepareOutputFolder(env.programDir(), QString(), &failed);
    ShopSnapshot s;
    s.params.temp = S("1");
    s.params.langHtm = S("FR");
    s.params.titre = S("Site");
    s.params.symbol = S("€");
    s.signature = S("2004 talvorine x");
    // The position is the meaning here: checkoutPages expects the first entry as the title of
    // checkout.htm and the ninth as the mailto address of the order form. The blanks between keep
    // the ninth in its place.
    s.info = QStringList{S("Boutique"), S(""), S(""), S(""), S(""), S(""), S(""), S(""), S("shop@example.com")};
    // These texts are for FR and do not follow a later change of params.langHtm. A test that
    // expects messages in another language has to replace texts as well, as linesAndTotals does
    // for EN.
    s.texts = LanguageSection(S("FR"), S("CATALOG"));
    s.currency = S("EUR");
    s.programLanguage = S("FR");
    s.programDir = env.programDir();
    s.outputDir = o.output;
    s.outputUsable = o.usable;
    s.runList = ShopFiles::runListFile();
    s.year = 2026;
    return s;
}

// Reads the file as it is at the time of the call, so a page that a second generator will write
// again must be read before that.
QByteArray Out(TestEnv &env, const char *name)
{
    return ReadTestFile(env.dataFile(S("temp/") + S(name)));
}

// cart.js in a script engine with a page stand-in.
void LoadCart(QJSEngine &js, const QByteArray &bytes)
{
    // Pure ASCII makes the script read the same whatever charset the including page declares, and
    // makes the fromLatin1 conversion below exact. Accented texts therefore have to reach the
    // script as escapes.
    for (const char c : bytes)
        QVERIFY2(uchar(c) < 0x80, "cart.js is ASCII");
    // A QJSEngine has no browser objects, so document and window have to exist before cart.js is
    // evaluated. The empty cookie and search strings stand for a first visit without parameters.
    js.evaluate(S("var document = {cookie: ''}; var window = {location: {search: ''}};"));
    const QJSValue r = js.evaluate(QString::fromLatin1(bytes));
    QVERIFY2(!r.isError(), qPrintable(r.toString()));
}

// A cookie jar in place of the page's, that keeps what is set or drops it
// (Chromium keeps nothing for a page opened from a file); alerts are noted;
// form(quantity) is a family page's order form for the product R1.
void CookieJar(QJSEngine &js, bool kept)
{
    // The setter mimics a browser: it stores only the name=value part before the first semicolon,
    // and an expiry in 1970 deletes the entry. The getter joins the entries with "; ". Values stay
    // escaped in jar, as they were written. With kept false the setter returns at once, so a later
    // read finds nothing. Calling LoadCart after this would put the plain document object back.
    const QJSValue r = js.evaluate(
        S("var kept = %1; var jar = {}; var alerts = []; function alert(m) { alerts.push(String(m)); }"
          "var document = {}; Object.defineProperty(document, 'cookie', {"
          "  get: function () { var out = []; for (var k in jar) out.push(k + '=' + jar[k]); return out.join('; '); },"
          "  set: function (v) { if (!kept) return; var p = v.split(';')[0], eq = p.indexOf('=');"
          "    if (/expires=Thu, 01-Jan-70/.test(v)) delete jar[p.substring(0, eq)];"
          "    else jar[p.substring(0, eq)] = p.substring(eq + 1); } });"
          "function field(v) { return {value: v}; }"
          "function form(q) { return {elements: {ID_NUM: field('R1'), QUANTITY: field(q), PRICE: field('5.00'),"
          "  NAME: field('Lampe'), SHIPPING: field('0')}}; }")
            .arg(kept ? S("true") : S("false")));
    QVERIFY2(!r.isError(), qPrintable(r.toString()));
}

}

// Qt Test runs the private slots as tests and pairs them by name: a slot X_data supplies the rows
// for X, which runs once per row. QFETCH finds a column by name and type, so a renamed or retyped
// column must change in both places. Each run creates its own TestEnv and generator, so no row
// depends on another's files.
class TestShopCart : public QObject
{
    Q_OBJECT

private slots:
    // The first three columns are settings, the others what the scripts must then hold. A tax of
    // "19.6" becomes the rate 0.196 and the label "TVA'\"(19.6 %)". A tax of 0 or none hides the
    // tax row and leaves the text [MTAXE] in strTAX. Free shipping gives the cost "0" and hides
    // the shipping row, although a row costing 4.90 is set.
    void cartSettings_data()
    {
        QTest::addColumn<QString>("taxe");
        QTest::addColumn<int>("free");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<double>("rate");
        QTest::addColumn<bool>("taxRow");
        QTest::addColumn<QString>("strTax");
        QTest::addColumn<QString>("ship");
        QTest::addColumn<bool>("shipRow");
        QTest::newRow("21") << S("21") << 0 << S("FR") << 0.21 << true << S("TVA'\"(21 %)") << S("4.90") << true;
        QTest::newRow("19.6") << S("19.6") << 0 << S("FR") << 0.196 << true << S("TVA'\"(19.6 %)") << S("4.90") << true;
        QTest::newRow("0") << S("0") << 0 << S("FR") << 0.0 << false << S("[MTAXE]") << S("4.90") << true;
        QTest::newRow("empty, free") << S("") << 1 << S("FR") << 0.0 << false << S("[MTAXE]") << S("0") << false;
        // A language without its own script changes no amount: the row expects the same values as
        // "21", and differs in the script that managecart.html includes.
        QTest::newRow("unknown language") << S("21") << 0 << S("xx") << 0.21 << true << S("TVA'\"(21 %)") << S("4.90") << true;
    }
    // Writes cart.js and managecart.html once, then runs the script in two engines, alone and
    // after the French language script, to tell the built-in texts from the translated ones.
    void cartSettings()
    {
        QFETCH(QString, taxe);
        QFETCH(int, free);
        QFETCH(QString, lang);
        QFETCH(double, rate);
        QFETCH(bool, taxRow);
        QFETCH(QString, strTax);
        QFETCH(QString, ship);
        QFETCH(bool, shipRow);
        TestEnv env;
        sLangueProgramme = S("FR");
        ShopSnapshot s = Snapshot(env);
        s.params.optTaxe = taxe;
        // Both kinds of quote are in the label and in the symbol below. Written unescaped into a
        // script string, one of them would end it early and LoadCart would report a script error.
        s.params.lbTaxe = S("TVA'\"");
        s.params.optTrans = free;
        s.params.langHtm = lang;
        s.params.symbol = S("€'\"");
        s.params.minCmd = S("50");
        // The array counts from 0, so this is the second row. The first has no cost, and the
        // default must come from this one.
        s.params.shipping[1] = {S("Standard"), S("4.90")};
        ShopGenerator g(s, nullptr);
        g.GenererCart();
        QJSEngine js;
        LoadCart(js, Out(env, "cart.js"));
        QCOMPARE(js.evaluate(S("TaxRate")).toNumber(), rate);
        QCOMPARE(js.evaluate(S("DisplayTaxRow")).toBool(), taxRow);
        QCOMPARE(js.evaluate(S("DisplayShippingRow")).toBool(), shipRow);
        // Compared as text because the cost keeps its form: as a number, 4.90 would read "4.9".
        QCOMPARE(js.evaluate(S("ShipTotal")).toString(), ship);
        // A choice the shop does not offer (any more) is not charged: the
        // default is, 0 with free shipping.
        js.evaluate(S("GetCookie = function (n) { return n == 'kvship' ? '12' : null; };"));
        QCOMPARE(js.evaluate(S("shippingCharged()")).toNumber(), ship.toDouble());
        QCOMPARE(js.evaluate(S("MonetarySymbol")).toString(), S("€'\""));
        QCOMPARE(js.evaluate(S("MinimumOrder")).toNumber(), 50.0);
        QCOMPARE(js.evaluate(S("MinimumOrderPrompt")).toString(), S("Le montant minimum d'une commande est de"));
        QCOMPARE(js.evaluate(S("PaymentProcessor")).toString(), S("pp"));
        // Without a language script the English texts apply, the tax row reading TAX.
        QCOMPARE(js.evaluate(S("strTAX")).toString(), S("TAX"));
        QCOMPARE(js.evaluate(S("strErrQty")).toString(), S("Invalid Quantity."));
        // A fresh engine, because the first already holds the English defaults. The language
        // script has to be evaluated before cart.js, which then keeps the texts it finds; this is
        // also the order in which a page needs them.
        QJSEngine withLanguage;
        const QJSValue l = withLanguage.evaluate(QString::fromLatin1(ReadTestFile(env.file(S("img/language-fr.js")))));
        QVERIFY(!l.isError());
        LoadCart(withLanguage, Out(env, "cart.js"));
        QCOMPARE(withLanguage.evaluate(S("strTAX")).toString(), strTax);
        QCOMPARE(withLanguage.evaluate(S("strSUB")).toString(), S("SOUS-TOTAL"));

        const HtmlDoc page(Out(env, "managecart.html"), "windows-1252");
        QCOMPARE(page.value(S("//title")), S("Votre panier"));
        QCOMPARE(page.value(S("//input[@name='contor']/@value")), S(" Retour "));
        // With the language "xx" the first script element is expected to name no source, so the
        // page does not point at a language file that the shop lacks.
        QCOMPARE(page.value(S("//script[1]/@src")), lang == S("FR") ? S("language-fr.js") : QString());
    }

    // Evaluates the small functions of cart.js one expression at a time in a single engine and
    // compares each result as text, so a JavaScript null is expected as "null" and true as "true".
    void cartFunctions()
    {
        TestEnv env;
        ShopGenerator g(Snapshot(env), nullptr);
        g.GenererCart();
        QJSEngine js;
        LoadCart(js, Out(env, "cart.js"));
        js.evaluate(S("var alerts = []; function alert(m) { alerts.push(String(m)); }"));
        // The order of the rows matters in one place: "alerts.length" follows the CKquantity rows,
        // to prove that none of them raised a message. Only CKquantity lifts 0 to 1;
        // typedQuantity(' 0 ') stays 0. The character U+0661 is a digit outside 0 to 9 and is
        // refused. The packField rows cover "|", which separates the fields of an order line, and
        // "%", which begins an escape, so both must survive the round trip.
        const struct {
            const char *expr;
            const char *value;
        } cases[] = {
            // The one rule of the quantity boxes: blanks around ignored,
            // digits only, at least 1 added. A box left with anything else
            // keeps it, silently: the add it was typed for refuses it.
            {"CKquantity(' 3 ')", "3"}, {"CKquantity('007')", "7"}, {"CKquantity('0')", "1"}, {"CKquantity('12')", "12"},
            {"CKquantity('2a')", "2a"}, {"CKquantity('')", ""}, {"CKquantity('<b>')", "<b>"}, {"CKquantity('1.5')", "1.5"},
            {"CKquantity('2.')", "2."}, {"CKquantity('1,5')", "1,5"}, {"CKquantity('-1')", "-1"}, {"alerts.length", "0"},
            {"typedQuantity(' 0 ')", "0"}, {"typedQuantity('1 2')", "null"}, {"typedQuantity('\u0661')", "null"},
            // A cart line counts by the same rule: what holds no whole
            // number counts nothing and shows what it holds.
            {"lineQuantity({quantity: ' 2'})", "2"}, {"countedQuantity({quantity: ' 2'})", "2"},
            {"lineQuantity({quantity: '007'})", "7"}, {"lineQuantity({quantity: '-2'})", "null"},
            {"countedQuantity({quantity: '-2'})", "0"}, {"countedQuantity({quantity: '1.5'})", "0"},
            {"countedQuantity({quantity: 'abc'})", "0"}, {"shownQuantity({quantity: ' 2'})", "2"},
            {"shownQuantity({quantity: '1.5'})", "1.5"},
            {"wholeQuantity('12')", "true"}, {"wholeQuantity('1.0')", "false"}, {"wholeQuantity(' 1')", "false"},
            {"moneyFormat(5)", "5.00"}, {"moneyFormat(12.5)", "12.50"}, {"moneyFormat(0.05)", "0.05"},
            {"moneyFormat(1.999)", "2.00"}, {"moneyFormat('abc')", "0.00"}, {"cartNumber('5,50')", "0"},
            {"cartNumber('1e3')", "0"}, {"unpackField(packField('a|b%7C'))", "a|b%7C"},
            {"packField('plain')", "plain"},
        };
        for (const auto &c : cases)
            QCOMPARE(js.evaluate(S(c.expr)).toString(), S(c.value));
    }

    // A page whose cookies the browser drops (Chromium keeps none for a
    // page opened from a file): adding says, in the site language, that
    // the cart needs a web server, and stores nothing. Where cookies are
    // kept, the product is added as before.
    void cartNeedsKeptCookies_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("message");
        QTest::newRow("FR") << S("FR") << S("Le panier ne fonctionne que si la boutique est sur un serveur web (cookies "
                                            "acceptés) : cette page n'a pas pu garder le panier. Rien n'a été ajouté.");
        QTest::newRow("DE") << S("DE") << S("Der Warenkorb funktioniert nur, wenn der Shop auf einem Webserver liegt "
                                            "(Cookies erlaubt): Diese Seite konnte den Warenkorb nicht speichern. Es wurde "
                                            "nichts hinzugefügt.");
        // A language without texts of its own gets the English message.
        QTest::newRow("another language") << S("xx") << S("The cart needs the shop on a web server (with cookies allowed): "
                                                          "this page could not keep the cart. Nothing was added.");
    }
    // Generates the cart once per language and presses "add" in two fresh engines, one dropping
    // cookies and one keeping them. Both must answer with exactly one kind of message, and the jar
    // shows whether anything was stored.
    void cartNeedsKeptCookies()
    {
        QFETCH(QString, lang);
        QFETCH(QString, message);
        TestEnv env;
        ShopSnapshot s = Snapshot(env);
        s.params.langHtm = lang;
        s.texts = LanguageSection(lang, S("CATALOG"));
        ShopGenerator g(s, nullptr);
        g.GenererCart();
        for (const bool kept : {false, true}) {
            QJSEngine js;
            LoadCart(js, Out(env, "cart.js"));
            CookieJar(js, kept);
            // One evaluation returns both findings as an array: the alerts joined by "|" and the
            // jar as JSON, read below as properties 0 and 1.
            const QJSValue r = js.evaluate(S("AddToCart(form('2')); [alerts.join('|'), JSON.stringify(jar)]"));
            QVERIFY2(!r.isError(), qPrintable(r.toString()));
            const QString said = r.property(0).toString();
            const QString stored = r.property(1).toString();
            if (kept) {
                QVERIFY2(said.startsWith(S("2 Lampe ")), qPrintable(said));
                // Unescaped, the line is "R1|2|5.00|Lampe|0|": product, quantity, price, name,
                // shipping and an empty last field. NumberOrdered counts lines and not pieces, so
                // it is 1 for a quantity of 2. JSON.stringify follows the order of insertion, so
                // this also fixes that the line is stored before the count.
                QCOMPARE(stored, S("{\"Order.1\":\"R1%7C2%7C5.00%7CLampe%7C0%7C\",\"NumberOrdered\":\"1\"}"));
            } else {
                QCOMPARE(said, message);
                QCOMPARE(stored, S("{}"));
            }
        }
    }

    // The cart's lines and totals on every page go by the quantity rule of
    // the boxes, and an add with a refused quantity adds nothing. Shipping
    // 5, tax 21 %; each row's script returns what it found.
    void linesAndTotals_data()
    {
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("result");
        // Appended to a script, this reports subtotal, shipping, tax and total in that order, each
        // with two decimals.
        const QString totals = S("; var t = cartTotals(); [t.sub, t.ship, t.tax, t.total].map(moneyFormat).join(' ')");
        // Appended to a script, this reports whether the order may go on and the messages shown.
        // An accepted order gives "true " with a trailing space, since the joined list of alerts
        // is empty.
        const QString allowed = S("; [OrderAllowed(), alerts.join('|')].join(' ')");
        // Nothing to ship costs nothing.
        QTest::newRow("empty cart") << true << S("cart()") + totals << S("0.00 0.00 0.00 0.00");
        QTest::newRow("a line of 0") << true << S("cart('A|0|10.00|N|0|')") + totals << S("0.00 0.00 0.00 0.00");
        QTest::newRow("only a line of no whole number") << true << S("cart('A|-2|10.00|N|0|')") + totals
                                                        << S("0.00 0.00 0.00 0.00");
        QTest::newRow("empty cart, order") << true << S("cart()") + allowed << S("false Your cart is empty");
        // A line that holds no whole number counts nothing, and is refused
        // by the order; " 2" is 2.
        QTest::newRow("blank and 2") << true << S("cart('A| 2|10.00|N|0|')") + totals << S("20.00 5.00 5.25 30.25");
        QTest::newRow("blank and 2, order") << true << S("cart('A| 2|10.00|N|0|')") + allowed << S("true ");
        // A good line of 1 stands beside each bad one. The bad line adds nothing, so the totals
        // are those of the good line alone: 10.00 + 5.00, 21 % of 15.00 = 3.15, total 18.15. The
        // order is still refused because of the bad line.
        for (const char *held : {"-2", "1.5", "abc", ""}) {
            const QString line = S("cart('A|1|10.00|N|0|', 'B|%1|10.00|M|0|')").arg(S(held));
            QTest::newRow(qPrintable(S("'%1'").arg(S(held)))) << true << line + totals << S("10.00 5.00 3.15 18.15");
            QTest::newRow(qPrintable(S("'%1', order").arg(S(held)))) << true << line + allowed
                                                                     << S("false Invalid Quantity.");
        }
        // An add refused: the quantity's message (also where the browser
        // keeps no cookie), nothing stored, the box back to 1.
        const QString refused = S("; var f = form('2a'); AddToCart(f);"
                                  "[alerts.join('|'), GetCookie('Order.1'), f.elements.QUANTITY.value].join(' ')");
        // The two spaces in the result surround the missing cookie: GetCookie gives null, which
        // join writes as nothing.
        QTest::newRow("refused add") << true << S("cart()") + refused << S("Invalid Quantity.  1");
        QTest::newRow("refused add, no cookies") << false << S("cart()") + refused << S("Invalid Quantity.  1");
        QTest::newRow("refused add to a line") << true << S("cart('R1|2|5.00|Lampe|0|')") + refused
                                               << S("Invalid Quantity. R1|2|5.00|Lampe|0| 1");
        // A quantity refused on the cart page keeps the line's, and stops
        // the press that sent the form on to the checkout (the next goes).
        QTest::newRow("refused on the cart page")
            << true
            << S("cart('R1|2|5.00|Lampe|0|'); [ChangeQuantity(1, '2a'), ValidateCart(), ValidateCart(), alerts.join('|'),"
                 " GetCookie('Order.1')].join(' ')")
            << S("false false true Invalid Quantity. R1|2|5.00|Lampe|0|");
        // An add to a line that holds no whole number puts it right.
        QTest::newRow("add to -2") << true << S("cart('R1|-2|5.00|Lampe|0|'); AddToCart(form(' 3 ')); GetCookie('Order.1')")
                                   << S("R1|3|5.00|Lampe|0|");
        // The sum must be one of numbers: " 2" and "1" give 3, where joining the texts would give
        // " 21". In the row above, "-2" counts as 0, so adding 3 gives 3 and not 1.
        QTest::newRow("add to blank and 2") << true
                                            << S("cart('R1| 2|5.00|Lampe|0|'); AddToCart(form('1')); GetCookie('Order.1')")
                                            << S("R1|3|5.00|Lampe|0|");
    }
    // Runs one row's script against a cart.js made with English texts, 21 % tax and a single
    // shipping cost of 5, the figures on which the expected totals rest.
    void linesAndTotals()
    {
        QFETCH(bool, kept);
        QFETCH(QString, script);
        QFETCH(QString, result);
        TestEnv env;
        ShopSnapshot s = Snapshot(env);
        s.params.langHtm = S("EN");
        s.texts = LanguageSection(S("EN"), S("CATALOG"));
        s.params.optTaxe = S("21");
        s.params.shipping[0] = {S("Standard"), S("5")};
        ShopGenerator g(s, nullptr);
        g.GenererCart();
        QJSEngine js;
        LoadCart(js, Out(env, "cart.js"));
        CookieJar(js, kept);
        // Fills the jar directly, past the cookie setter, so lines can hold quantities that an add
        // would refuse, and do so even where cookies are dropped. It needs the jar made by
        // CookieJar. Each line is escaped as a stored cookie is, and cart() without arguments sets
        // the count to 0.
        js.evaluate(S("function cart() { for (var i = 0; i < arguments.length; i++) jar['Order.' + (i + 1)] = escape(arguments[i]);"
                      "  jar.NumberOrdered = String(arguments.length); }"));
        const QJSValue r = js.evaluate(script);
        QVERIFY2(!r.isError(), qPrintable(r.toString()));
        QCOMPARE(r.toString(), result);
    }

    // Checks the payment page checkout.htm and the two order pages for a shop with paid shipping,
    // then again for one with free shipping, another language and its own order address.
    void checkoutPages()
    {
        TestEnv env;
        sLangueProgramme = S("FR");
        ShopSnapshot s = Snapshot(env);
        // The second row is left empty, and only the rows costing 5 and 12.50 are plain decimals.
        // A cost is written into the page's script as a bare number, so the others would alter it:
        // "5,50" would become two arguments, "1);x=1//" would end the call, and 012.50 is no valid
        // number in JavaScript.
        s.params.shipping[0] = {S("Standard"), S("5")};
        s.params.shipping[2] = {S("Express <b>"), S("12.50")};
        s.params.shipping[3] = {S("Comma"), S("5,50")};
        s.params.shipping[4] = {S("Evil"), S("1);x=1//")};
        s.params.shipping[5] = {S("Octal"), S("012.50")};
        // The quote and the tag must come back unchanged from the parsed attribute, which they do
        // only if the page escapes them.
        s.params.ppEmail = S("pay@example.com\"><b>");
        s.params.ppDevise = S("EUR");
        s.params.lDest = S("orders@example.com");
        // One generator at a time holds the shop folder: each goes before the next.
        auto g = std::make_unique<ShopGenerator>(s, nullptr);
        g->GenererCheck();
        const QByteArray checkout = Out(env, "checkout.htm");
        // The index counts the choices offered and not the rows of the settings: the third row, at
        // 12.50, becomes choice 1, because the empty second row is not offered.
        QVERIFY(checkout.contains("if (selected==0){SetCookie ('kvship', 5, null, '/');}\r\n"
                                  "if (selected==1){SetCookie ('kvship', 12.50, null, '/');}\r\n"));
        // The reverse direction: the cost held by the cookie selects the entry again. Both lists
        // must number the choices alike, or returning to the page would show another choice than
        // the one made.
        QVERIFY(checkout.contains("if (sdb==5){document.mycart.Ship_cost.options.selectedIndex=0 ;}\r\n"
                                  "if (sdb==12.50){document.mycart.Ship_cost.options.selectedIndex=1 ;}\r\n"));
        QVERIFY(!checkout.contains("5,50"));
        QVERIFY(!checkout.contains("1);x=1"));
        QVERIFY(!checkout.contains("012.50"));
        // The costs left out are settings ignored, no file.
        QVERIFY(g->report().notWritten.isEmpty());
        QStringList ignored;
        for (const RunReport::Ignored &i : g->report().ignored)
            ignored << i.what + S("=") + i.value;
        // Rows are reported counting from 1, so shipping[3] appears as "4". The empty row 2 is not
        // reported, since nothing was entered there.
        QCOMPARE(ignored, (QStringList{S("4=5,50"), S("5=1);x=1//"), S("6=012.50")}));
        const HtmlDoc doc(checkout, "windows-1252");
        QCOMPARE(doc.values(S("//select[@name='Ship_cost']/option/@value")), (QStringList{S("Standard"), S("Express <b>")}));
        // The first match is not a choice, so mid(1, 2) skips it and takes the two costs.
        QCOMPARE(doc.values(S("//table[@id='table1']//tr/td[2]")).mid(1, 2), (QStringList{S("€5"), S("€12.50")}));
        QCOMPARE(doc.value(S("//form[@name='mycart']/@action")), S("https://www.paypal.com/cgi-bin/webscr"));
        QCOMPARE(doc.value(S("//input[@name='business']/@value")), S("pay@example.com\"><b>"));
        QCOMPARE(doc.value(S("//input[@name='cmd']/@value")), S("_cart"));
        QCOMPARE(doc.value(S("//title")), S("Boutique"));
        QCOMPARE(doc.value(S("//input[@name='I1']/@src")), S("images/pp.gif"));

        const QByteArray order = Out(env, "checkout_cc.htm");
        QCOMPARE(order, Out(env, "checkout_mf.htm"));
        const HtmlDoc form(order, "windows-1252");
        // With no lForm set, the form is mailed to the shop's address from info, while the
        // recipient field holds lDest. Further down, a set lForm replaces this action.
        QCOMPARE(form.value(S("//form[@name='mycart']/@action")), S("mailto:shop@example.com?subject=Order"));
        QCOMPARE(form.value(S("//form[@name='mycart']/@enctype")), S("text/plain"));
        QCOMPARE(form.value(S("//input[@name='recipient']/@value")), S("orders@example.com"));
        QCOMPARE(form.value(S("//input[@name='email']/@value")), QString());
        QVERIFY(order.contains("Facturation:"));
        QCOMPARE(form.count(S("//select[@name='PAYMENT_TYPE']/option")), 6);

        // From here the same snapshot is changed and the pages are written again under the same
        // names, so everything about the first run has to be read above this point.
        s.params.langHtm = S("DE");
        s.params.optTrans = 1;
        s.params.lForm = S("http://127.0.0.1/order");
        g.reset();
        ShopGenerator de(s, nullptr);
        de.GenererCheck();
        const HtmlDoc english(Out(env, "checkout_mf.htm"), "windows-1252");
        // The payment list depends on the language: 8 entries for DE, against 6 for FR above.
        QCOMPARE(english.count(S("//select[@name='PAYMENT_TYPE']/option")), 8);
        QCOMPARE(english.value(S("//form[@name='mycart']/@action")), S("http://127.0.0.1/order"));
        const QByteArray free = Out(env, "checkout.htm");
        // Free shipping leaves nothing to choose: the script ends by calling CheckoutCart(), and
        // the page has neither the list nor the cookie that would hold a cost.
        QVERIFY(free.contains("        CheckoutCart();\r\n    </SCRIPT>"));
        QVERIFY(!free.contains("Ship_cost"));
        QVERIFY(!free.contains("SetCookie ('kvship'"));
    }

    // The home page's default cost, the cart's and the checkout's first
    // choice come from one rule: the first row whose cost is a plain decimal.
    void shippingOneRule_data()
    {
        QTest::addColumn<QStringList>("costs");   // rows 1 to 6
        QTest::addColumn<QString>("first");
        QTest::addColumn<QStringList>("ignored");
        QTest::newRow("comma first") << QStringList{S("5,50"), S("7.50"), S("9")} << S("7.50") << QStringList{S("1=5,50")};
        QTest::newRow("empty first") << QStringList{S(""), S("4.90")} << S("4.90") << QStringList{};
        QTest::newRow("text and octal") << QStringList{S("cinq"), S("010"), S(""), S("12")} << S("12")
                                        << QStringList{S("1=cinq"), S("2=010")};
        QTest::newRow("none usable") << QStringList{S("1e3")} << QString() << QStringList{S("1=1e3")};
    }
    // One generator writes the cart, the checkout and the home page, and the default cost is then
    // looked up in each, so a page that picked its row by another rule would fail here.
    void shippingOneRule()
    {
        QFETCH(QStringList, costs);
        QFETCH(QString, first);
        QFETCH(QStringList, ignored);
        TestEnv env;
        sLangueProgramme = S("FR");
        ShopSnapshot s = Snapshot(env);
        // Rows beyond the given list keep the snapshot's empty cost, so a row of test data may be
        // shorter than the six rows.
        for (int r = 0; r < costs.size(); ++r)
            s.params.shipping[size_t(r)] = {S("Choice %1").arg(r + 1), costs.at(r)};
        ShopGenerator g(s, nullptr);
        g.GenererCart();
        g.GenererCheck();
        g.GenererHome();
        QCOMPARE(g.DefaultShipping(), first);
        // The home page writes the cost as a quoted string, so it stays valid when no row is
        // usable and the cost is empty. The checkout page writes it as a bare number and then
        // offers no choice at all.
        QVERIFY(Out(env, "index.htm").contains(S("SetCookie(\"kvship\", \"%1\", null, \"/\");").arg(first).toLatin1()));
        QJSEngine js;
        LoadCart(js, Out(env, "cart.js"));
        QCOMPARE(js.evaluate(S("ShipTotal")).toString(), first);
        const HtmlDoc checkout(Out(env, "checkout.htm"), "windows-1252");
        const QStringList offered = checkout.values(S("//select[@name='Ship_cost']/option"));
        if (first.isEmpty()) {
            QVERIFY(offered.isEmpty());
        } else {
            // The entry selected at first is the default cost's.
            QCOMPARE(checkout.values(S("//table[@id='table1']//tr/td[2]")).value(1), S("€") + first);
            QVERIFY(Out(env, "checkout.htm").contains(S("if (selected==0){SetCookie ('kvship', %1, null, '/');}").arg(first).toLatin1()));
        }
        QStringList told;
        for (const RunReport::Ignored &i : g.report().ignored) {
            QCOMPARE(i.setting, RunReport::Setting::ShippingCost);
            told << i.what + S("=") + i.value;
        }
        QCOMPARE(told, ignored);
        QVERIFY(g.report().notWritten.isEmpty());
        const QString text = FormatRunReport(g.report());
        // Each entry reads "row=value", as in "1=5,50". The first section gives the row and the
        // second everything after the first "=", and the report must name both.
        if (!ignored.isEmpty())
            QVERIFY2(text.contains(S("ligne %1 : « %2 » n'est pas un nombre").arg(ignored.first().section(QLatin1Char('='), 0, 0),
                                                                                   ignored.first().section(QLatin1Char('='), 1))),
                     qPrintable(text));
    }

    // Two choices of one cost: the page shows the later one selected. The
    // cart charges the choice the checkout page shows, whatever the cookie
    // holds: the first one when it names none (no choice made yet, a cost
    // changed since, text).
    void equalCosts()
    {
        TestEnv env;
        ShopSnapshot s = Snapshot(env);
        s.params.shipping[0] = {S("Poste"), S("5")};
        s.params.shipping[1] = {S("Relais"), S("5")};
        s.params.shipping[2] = {S("Express"), S("9.5")};
        ShopGenerator g(s, nullptr);
        g.GenererCart();
        g.GenererCheck();
        const QString page = QString::fromLatin1(Out(env, "checkout.htm"));
        const qsizetype from = page.indexOf(S("function SetShip()"));
        // Cuts SetShip out of the page, up to the first closing brace at the start of a line; the
        // 2 takes in that line break and brace. The function must therefore keep its inner braces
        // away from the line start.
        const QString body = page.mid(from, page.indexOf(S("\n}"), from) + 2 - from);
        const double costs[] = {5, 5, 9.5};
        // Each pair is a cookie value and the index SetShip leaves. '5' matches both first rows
        // and the later assignment wins, giving 1. '9.50' and ' 9.5' equal 9.5 as numbers.
        // '5.0abc' must not count as 5, and -1 means that no row matched.
        for (const auto &c : {std::pair<const char *, int>{"'5'", 1}, {"'9.50'", 2}, {"' 9.5'", 2}, {"'4'", -1}, {"null", -1},
                              {"''", -1}, {"'abc'", -1}, {"'5.0abc'", -1}}) {
            QJSEngine js;
            // Starting at -1 shows whether SetShip selected anything; a start at 0 would look the
            // same as a match with the first row.
            js.evaluate(S("var kv = %1; function GetCookie(n) { return kv; }"
                          " var document = {mycart: {Ship_cost: {options: {selectedIndex: -1}}}};").arg(S(c.first)));
            const QJSValue r = js.evaluate(body + S("\nSetShip(); document.mycart.Ship_cost.options.selectedIndex"));
            QVERIFY2(!r.isError(), qPrintable(r.toString()));
            QCOMPARE(r.toInt(), c.second);
            // A list with no entry selected shows its first one.
            QJSEngine cart;
            LoadCart(cart, Out(env, "cart.js"));
            cart.evaluate(S("var kv = %1; GetCookie = function (n) { return n == 'kvship' ? kv : null; };").arg(S(c.first)));
            // An index of -1 becomes 0, so an unknown cookie is charged the first cost, 5; '9.50'
            // gives index 2 and 9.5.
            QCOMPARE(cart.evaluate(S("shippingCharged()")).toNumber(), costs[std::max(0, c.second)]);
        }
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so the moc output has to be included after
// it; without that the build lacks the class's meta-object, through which the test slots are
// found.
QTEST_MAIN(TestShopCart)
#include "tst_shopcart.moc"
