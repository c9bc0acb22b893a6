"""The cart and checkout of the generated shop in a real headless Chromium:
the visitor's road from the home page through the cart and the checkout page
to the order form, whose order the test's own server records, and a sweep of
hostile product texts and cookies over the cart, checkout and order pages.
Nothing is ever sent to the payment service: its form is only read."""

import os
import pathlib
import re
import sys
import tempfile
import time
import unittest
import urllib.parse

from selenium.common.exceptions import NoAlertPresentException
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support import expected_conditions as EC
from selenium.webdriver.support.ui import Select, WebDriverWait

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
import shopfixture  # noqa: E402

PROGRAM_DIR = os.environ["TALVORINE_PROGRAM_DIR"]
SHOPRUN = os.environ["TALVORINE_SHOPRUN"]
ALLOWED = ("favicon.ico",)
# An amount the pages show: never negative.
MONEY = re.compile(r"^\u20ac\d+\.\d\d$")
SENTINEL = shopfixture.SENTINEL
EVIL_REF = '"><svg onload=%s>' % SENTINEL
# Billing details that the order form takes.
DETAILS = {"b_first": "Ann", "b_last": "Lee", "b_addr": "1 Rue Haute", "b_city": "Namur", "b_prov": "NA", "b_zip": "5000",
           "b_phone": "081 00 00 00", "b_email": "ann@example.com"}
# What a quantity box takes, typed key by key, and how the visitor goes on
# (on a family page: Enter in the box, a click on the cart button, Tab to the
# button and Space; on the cart page: Enter, a click on Commander, Tab):
# (typed, way, refused, the quantity added on a family page, the line's
# quantity after it is typed on the cart page over a line of 2).
QUANTITIES = [
    (" 3 ", "enter", False, "3", "3"),
    ("007", "click", False, "7", "7"),
    ("0", "keys", False, "1", "0"),
    ("12", "enter", False, "12", "12"),
    ("1,5", "enter", True, None, "2"),
    ("1,5", "click", True, None, "2"),
    ("2a", "enter", True, None, "2"),
    ("2a", "click", True, None, "2"),
    ("-1", "keys", True, None, "2"),
    ("1.5", "click", True, None, "2"),
    ("", "enter", True, None, "2"),
    ("+3", "keys", True, None, "2"),
]
EVIL_TEXTS = ['<img src=x onerror=%s>' % SENTINEL, '"><svg onload=%s>' % SENTINEL,
              "</script><script>%s</script>" % SENTINEL, "'-alert(1)-'", "<b>1</b>", "%3Csvg onload=" + SENTINEL + "%3E"]


def shop(workdir, server, **settings):
    extra = [("INSERT INTO T_PRODUIT (idProduit, sRef, sNomFR, sNomEN, sPrixVenteHT, sPrixVenteTTC, idCategorie, idFamille, "
              "sCategorie, sFamille) VALUES (900, ?, 'Ref piegee', 'Ref piegee', '2.00', '2.00', 3, 12, 'Eclairage', 'Lampes')",
              (EVIL_REF,))]
    out, run = shopfixture.build(PROGRAM_DIR, SHOPRUN, workdir, settings=settings, extra_sql=extra)
    assert os.path.realpath(out) == os.path.realpath(server.folder), out
    # The product page of the hostile reference is refused by name, and only it.
    refused = [line for line in run.stdout.splitlines() if line.startswith("not written:")]
    assert refused == ["not written: %s.htm (%s)" % (EVIL_REF, EVIL_REF)], run.stdout + run.stderr
    return run


class Cart(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.TemporaryDirectory()
        en = os.path.join(cls.work.name, "en")
        fr = os.path.join(cls.work.name, "fr")
        os.makedirs(en)
        os.makedirs(fr)
        cls.server = browser.Server(os.path.join(en, "data", "temp"))
        cls.fr_server = browser.Server(os.path.join(fr, "data", "temp"))
        cls.run_en = shop(en, cls.server, LANGHTM="EN", OPTACHAT="1", OPTTAXE="21", LBTAXE="VAT", SNT1="Standard", SVT1="5",
                          SNT2="Express", SVT2="15", PPEMAIL="seller@example.com", PPDEVISE="EUR",
                          LFORM=cls.server.url("order"), LDEST="orders@example.com", LEXP="shop@example.com")
        cls.run_fr = shop(fr, cls.fr_server, LANGHTM="FR", OPTACHAT="1", OPTTAXE="0", OPTTRANS="1", MINCMD="50")
        cls.browser = browser.Browser()
        cls.d = cls.browser.driver

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.server.close()
        cls.fr_server.close()
        cls.work.cleanup()

    def setUp(self):
        self.d.get(self.server.url("contact.htm"))
        self.d.delete_all_cookies()
        self.browser.errors()

    # ------------------------------------------------------------ helpers
    def open(self, page, server=None):
        self.d.get((server or self.server).url(page))
        self.safe(page)

    def safe(self, where):
        """No dialog open, no hostile text run, no script error."""
        time.sleep(0.15)
        try:
            text = self.d.switch_to.alert.text
            self.fail("dialog on %s: %s" % (where, text))
        except NoAlertPresentException:
            pass
        self.assertIsNone(self.d.execute_script("return window.__pwned"), where)
        self.assertEqual(self.browser.errors(ALLOWED), [], where)

    def dialog(self, accept=True):
        alert = WebDriverWait(self.d, 5).until(EC.alert_is_present())
        text = alert.text
        if accept:
            alert.accept()
        else:
            alert.dismiss()
        return text

    def cookies(self):
        return {c["name"]: urllib.parse.unquote(c["value"]) for c in self.d.get_cookies()}

    def set_cookies(self, values):
        """Stores values the way the shop's scripts do (escape(), path /)."""
        for name, value in values.items():
            self.d.execute_script("document.cookie = arguments[0] + '=' + escape(arguments[1]) + '; path=/';", name, value)

    def js(self, expr):
        return self.d.execute_script("return " + expr)

    def totals(self):
        rows = self.d.execute_script(
            "var out = []; var cells = document.querySelectorAll('table.cart td.carttotal');"
            "for (var i = 0; i + 1 < cells.length; i += 2) out.push([cells[i].textContent, cells[i + 1].textContent]);"
            "return out;")
        for label, amount in rows:
            self.assertRegex(amount, MONEY, label)
        return rows

    def amounts(self):
        return [a for _, a in self.totals()]

    def lines(self):
        """The cart table's lines: the text of each cell."""
        return self.d.execute_script(
            "var out = []; var rows = document.querySelectorAll('table.cart tr');"
            "for (var i = 1; i < rows.length; i++) { var c = rows[i].querySelectorAll('td.cartentry');"
            "  if (c.length > 1) out.push(Array.prototype.map.call(c, function (x) {"
            "    var q = x.querySelector('input[name=Q]'); return q ? q.value : x.textContent; })); }"
            "return out;")

    def add(self, reference, page="g3_s12.htm", url=None):
        """Clicks the purchase button of a list row (on the page at url, by
        default the page of the English shop); returns the dialog's text."""
        if url is not None:
            if self.d.current_url.split("?")[0] != url:
                self.d.get(url)
        elif not self.d.current_url.split("?")[0].endswith("/" + page):
            self.open(page)
        form = self.d.find_element(By.XPATH, "//form[.//input[@name='ID_NUM' and @value=%s]]" % xpath_text(reference))
        button = form.find_element(By.XPATH, ".//input[@type='image']")
        button.click()
        text = self.dialog()
        WebDriverWait(self.d, 5).until(EC.staleness_of(button))
        return text

    def send_order(self, typed, payment):
        """Types the details into the order form, each over the field's text,
        and sends it."""
        names = list(typed) + ["PAYMENT_TYPE", "sendorder"]
        fields = self.d.execute_script("var f = document.forms.checkout;"
                                       "return arguments[0].map(function (n) { return f.elements[n]; });", names)
        for field, value in zip(fields, typed.values()):
            field.send_keys(Keys.CONTROL + "a" + Keys.NULL + (value or Keys.BACKSPACE))
        Select(fields[-2]).select_by_value(payment)
        fields[-1].click()

    def order_fields(self, form="mycart"):
        return self.d.execute_script(
            "var f = document.forms[arguments[0]];"
            "return [f.getAttribute('action'), Array.prototype.map.call(f.elements, function (e) { return [e.name, e.value]; })];",
            form)

    # ------------------------------------------------------------ the visitor's road
    def test_visitor_road(self):
        en = "language-en.js"
        self.open("index.htm")
        self.assertEqual(self.cookies().get("kvship"), "5")

        # An empty cart: nothing to ship costs nothing.
        self.open("managecart.html")
        self.assertIn("Your cart is empty", self.d.find_element(By.CSS_SELECTOR, "table.cart").text)
        self.assertEqual(self.totals(), [["SUBTOTAL", "\u20ac0.00"], ["SHIPPING", "\u20ac0.00"], ["VAT(21 %)", "\u20ac0.00"],
                                         ["TOTAL", "\u20ac0.00"]])
        self.assertEqual(self.js("document.querySelector('script').getAttribute('src')"), en)

        # Menu to a family, its product page and back.
        self.open("index.htm")
        items = self.d.find_element(By.ID, "menubar").find_elements(By.CLASS_NAME, "menuitem")
        ActionChains(self.d).move_to_element(items[1]).perform()
        cat = self.d.find_element(By.XPATH, "//div[contains(@class,'level2')]/*[contains(., 'Eclairage')]")
        ActionChains(self.d).move_to_element(cat).perform()
        self.d.find_element(By.XPATH, "//div[contains(@class,'level3')]/a[contains(., 'Lampes')]").click()
        self.assertTrue(self.d.current_url.endswith("/g3_s12.htm"), self.d.current_url)
        self.d.find_element(By.LINK_TEXT, "12/34").click()
        self.assertTrue(self.d.current_url.endswith("/1234.htm"))
        self.d.back()
        self.assertTrue(self.d.current_url.endswith("/g3_s12.htm"))

        # The same product twice: a notice each time, one line of 2.
        self.assertEqual(self.add("12/34"), "1 Lampe bureau added to your shopping cart.")
        self.assertEqual(self.add("12/34"), "1 Lampe bureau added to your shopping cart.")
        c = self.cookies()
        self.assertEqual(c["NumberOrdered"], "1")
        self.assertEqual(c["Order.1"], "12/34|2|10.00|Lampe bureau|0|")
        self.safe("list page")

        self.open("managecart.html")
        self.assertEqual(self.lines(), [["12/34", "Lampe bureau", "2", "\u20ac10.00/ea", ""]])
        self.assertEqual(self.totals(), [["SUBTOTAL", "\u20ac20.00"], ["SHIPPING", "\u20ac5.00"], ["VAT(21 %)", "\u20ac5.25"],
                                         ["TOTAL", "\u20ac30.25"]])

        # A quantity that is no number is refused and changes nothing.
        q = self.d.find_element(By.NAME, "Q")
        q.clear()
        self.assertEqual(self.dialog(), "Invalid Quantity.")
        for typed in ("abc", "-1", "1e2", "1.2.3", "1.5", "2.0", "3."):
            q.send_keys(Keys.CONTROL, "a")
            q.send_keys(typed)
            self.d.find_element(By.TAG_NAME, "body").click()
            self.assertEqual(self.dialog(), "Invalid Quantity.", typed)
        self.assertEqual(self.cookies()["Order.1"], "12/34|2|10.00|Lampe bureau|0|")

        # Three lines, then line 2 removed (after a cancelled try): line 3 moves up.
        self.add("12/35")
        self.add("H3")
        self.assertEqual(self.cookies()["NumberOrdered"], "3")
        self.open("managecart.html")
        self.assertEqual([r[0] for r in self.lines()], ["12/34", "12/35", "H3"])
        self.d.find_elements(By.CSS_SELECTOR, "input.cartbutton")[1].click()
        self.assertEqual(self.dialog(accept=False), "Click 'Ok' to remove this product from your shopping cart.")
        self.assertEqual(self.cookies()["NumberOrdered"], "3")
        button = self.d.find_elements(By.CSS_SELECTOR, "input.cartbutton")[1]
        button.click()
        self.dialog()
        WebDriverWait(self.d, 5).until(EC.staleness_of(button))
        c = self.cookies()
        self.assertEqual((c["NumberOrdered"], c["Order.2"], "Order.3" in c), ("2", "H3|1|1.00|L'apostrophe|0|", False))
        self.assertEqual([r[0] for r in self.lines()], ["12/34", "H3"])
        self.assertEqual(self.amounts(), ["\u20ac21.00", "\u20ac5.00", "\u20ac5.46", "\u20ac31.46"])

        # Checkout: Express chosen, the page reloads with it selected and its totals.
        submit = self.d.find_element(By.NAME, "submit")
        submit.click()
        WebDriverWait(self.d, 5).until(EC.staleness_of(submit))
        self.assertEqual(urllib.parse.urlparse(self.d.current_url).path, "/checkout.htm")
        self.safe("checkout.htm")
        ship = Select(self.d.find_element(By.NAME, "Ship_cost"))
        self.assertEqual([o.text for o in ship.options], ["Standard", "Express"])
        self.assertEqual(ship.first_selected_option.text, "Standard")
        old = self.d.find_element(By.TAG_NAME, "body")
        ship.select_by_visible_text("Express")
        WebDriverWait(self.d, 5).until(EC.staleness_of(old))
        self.assertEqual(self.cookies()["kvship"], "15")
        for _ in range(2):
            self.safe("checkout.htm")
            self.assertEqual(Select(self.d.find_element(By.NAME, "Ship_cost")).first_selected_option.text, "Express")
            self.assertEqual(self.amounts(), ["\u20ac21.00", "\u20ac15.00", "\u20ac7.56", "\u20ac43.56"])
            self.d.refresh()

        # The payment service's form, read and never sent.
        action, fields = self.order_fields()
        url = urllib.parse.urlparse(action)
        self.assertEqual((url.scheme, url.netloc, url.path), ("https", "www.paypal.com", "/cgi-bin/webscr"))
        self.assertEqual(self.js("document.forms.mycart.target"), "paypal")
        got = {}
        for name, value in fields:
            got.setdefault(name, []).append(value)
        expected = {
            "cmd": ["_cart"], "upload": ["1"], "business": ["seller@example.com"], "currency_code": ["EUR"],
            "item_number_1": ["12/34"], "quantity_1": ["2"], "amount_1": ["10.00"], "item_name_1": ["Lampe bureau"],
            "shipping_1": ["0"], "on0_1": [""], "item_number_2": ["H3"], "quantity_2": ["1"], "amount_2": ["1.00"],
            "item_name_2": ["L'apostrophe"], "shipping_2": ["0", "15"], "on0_2": [""], "Ship_cost": ["Express"],
            "SUBTOTAL": ["\u20ac21.00"], "SHIPPING": ["\u20ac15.00"], "TAX": ["\u20ac7.56"], "TOTAL": ["\u20ac43.56"],
        }
        for name, values in expected.items():
            self.assertEqual(got.get(name), values, name)
        self.assertEqual(self.server.posts, [])

        # The order form: nothing posted while fields are missing.
        link = self.d.find_element(By.XPATH, "//a[@href='checkout_cc.htm']")
        link.click()
        WebDriverWait(self.d, 5).until(EC.staleness_of(link))
        self.safe("checkout_cc.htm")
        self.assertEqual(self.js("document.activeElement.name"), "b_first")
        self.d.find_element(By.NAME, "sendorder").click()
        message = self.dialog()
        self.assertTrue(message.startswith("I'm sorry, but you must provide the following field(s) before continuing:\n"))
        for missing in ("First Name", "Last Name", "Address", "City", "Province", "Postal Code", "Phone", "Email",
                        "Payment method"):
            self.assertIn("     Billing: %s\n" % missing, message)
        time.sleep(0.3)
        self.assertEqual(self.server.posts, [])

        typed = dict(DETAILS, comment="Back door")
        self.send_order(typed, "Visa")
        WebDriverWait(self.d, 10).until(lambda d: self.server.posts)
        time.sleep(0.3)
        self.assertEqual(len(self.server.posts), 1)
        path, ctype, body = self.server.posts[0]
        self.assertEqual(path, "/order")
        self.assertTrue(ctype.startswith("text/plain"), ctype)
        sent = body.decode("cp1252").split("\r\n")
        # The form handler finds the recipient's address under "recipient".
        for line in ("recipient=orders@example.com", "email=shop@example.com", "item_name_2=L'apostrophe",
                     "item_number_1=12/34", "quantity_1=2",
                     "shipping_2=0", "shipping_2=15", "TOTAL=\u20ac43.56", "TOTAL_ITEMS_ORDERED=2", "b_first=Ann",
                     "b_email=ann@example.com", "PAYMENT_TYPE=Visa", "comment=Back door", "s_first="):
            self.assertIn(line, sent)
        self.assertFalse(any(s.startswith("b_first=") and s != "b_first=Ann" for s in sent))

        # Opening the order form again gives back what was typed.
        self.open("checkout_mf.htm")
        form = self.d.find_element(By.NAME, "checkout")
        for name, value in typed.items():
            self.assertEqual(form.find_element(By.NAME, name).get_attribute("value"), value, name)
        self.assertEqual(Select(form.find_element(By.NAME, "PAYMENT_TYPE")).first_selected_option.get_attribute("value"),
                         "Visa")
        self.assertEqual(len(self.server.posts), 1)

    def test_cookies_of_an_earlier_shop(self):
        """Lines written before names kept their apostrophes still read, beside new ones."""
        self.open("index.htm")
        self.set_cookies({"NumberOrdered": "1", "Order.1": "H3|2|1.00|Lapostrophe|0|"})
        self.assertEqual(self.add("H3"), "1 L'apostrophe added to your shopping cart.")
        self.open("managecart.html")
        self.assertEqual(self.lines(), [["H3", "Lapostrophe", "2", "\u20ac1.00/ea", ""],
                                        ["H3", "L'apostrophe", "1", "\u20ac1.00/ea", ""]])
        self.assertEqual(self.amounts()[0], "\u20ac3.00")
        self.open("checkout_cc.htm")
        _, fields = self.order_fields()
        self.assertIn(["item_name_1", "Lapostrophe"], fields)
        self.assertIn(["item_name_2", "L'apostrophe"], fields)

    def test_cart_full_and_merge_at_twelve_lines(self):
        self.open("index.htm")
        lines = {"Order.%d" % (i + 1): "P%02d|1|3.00|Pot %02d|0|" % (i, i) for i in range(12)}
        lines["NumberOrdered"] = "12"
        self.set_cookies(lines)
        self.assertEqual(self.add("P12", "g7_s20.htm"), "I'm Sorry, your cart is full, please proceed to checkout.")
        c = self.cookies()
        self.assertEqual((c["NumberOrdered"], "Order.13" in c), ("12", False))
        self.assertEqual(self.add("P00", "g7_s20.htm"), "1 Pot 00 added to your shopping cart.")
        self.assertEqual(self.cookies()["Order.1"], "P00|2|3.00|Pot 00|0|")
        self.open("managecart.html")
        self.assertEqual(len(self.lines()), 12)

    # ------------------------------------------------------------ pages opened from files
    def test_cart_on_a_page_opened_from_a_file(self):
        """Chromium keeps no cookies for files: the cart says, in the page's
        language, that it needs a web server, and stores nothing. Over http
        it adds as ever."""
        messages = [
            (self.fr_server, "Le panier ne fonctionne que si la boutique est sur un serveur web (cookies accept\u00e9s) : "
                             "cette page n'a pas pu garder le panier. Rien n'a \u00e9t\u00e9 ajout\u00e9."),
            (self.server, "The cart needs the shop on a web server (with cookies allowed): this page could not keep the "
                          "cart. Nothing was added."),
        ]
        for server, message in messages:
            url = pathlib.Path(server.folder, "g3_s12.htm").as_uri()
            self.assertEqual(self.add("12/34", url=url), message)
            self.assertEqual(self.js("document.cookie"), "")
            self.assertEqual(self.d.get_cookies(), [])
            self.safe(url)
            self.d.get(pathlib.Path(server.folder, "managecart.html").as_uri())
            self.assertIn("Your cart is empty", self.d.find_element(By.CSS_SELECTOR, "table.cart").text)
            self.safe("managecart.html from a file")
        self.open("g7_s20.htm", self.fr_server)
        self.assertEqual(self.add("P00", url=self.fr_server.url("g7_s20.htm")), "1 Pot 00 ajout\u00e9 \u00e0 votre panier.")
        self.assertEqual(self.cookies()["NumberOrdered"], "1")

    def test_order_form_opened_from_a_file(self):
        """The order form of a page opened from a file has no cart (Chromium
        keeps no cookies for files): sending is refused as an empty cart is,
        nothing goes out and the customer's details stay out of the address bar."""
        self.d.get(pathlib.Path(self.server.folder, "checkout_cc.htm").as_uri())
        self.safe("checkout_cc.htm from a file")
        typed = {"b_first": "Zoe", "b_last": "Quill", "b_addr": "9 Rue Basse", "b_city": "Dinant", "b_prov": "NA",
                 "b_zip": "5500", "b_phone": "082 11 11 11", "b_email": "zoe@example.com"}
        try:
            self.send_order(typed, "COD")
            self.assertEqual(self.dialog(), "Your cart is empty")
            time.sleep(0.3)
            self.safe("checkout_cc.htm from a file, refused")
            self.assertTrue(self.d.current_url.endswith("/checkout_cc.htm"), self.d.current_url)
            address = urllib.parse.unquote_plus(self.d.current_url)
            for value in list(typed.values()) + ["b_first", "PAYMENT_TYPE"]:
                self.assertNotIn(value, address)
            self.assertEqual(self.server.posts, [])
        finally:
            del self.server.posts[:]

    def test_order_refused_without_products(self):
        """Reached from the menu without the cart page, the order forms and the
        payment service's form refuse an empty cart. Nothing to ship costs
        nothing: the cart, checkout and order-form pages show and hold 0 for
        shipping, tax and total, the shipping choice made on the home page
        notwithstanding."""
        zero = ["\u20ac0.00"] * 4
        for cookies in ({}, {"NumberOrdered": "0"}, {"NumberOrdered": "1", "Order.1": "A1|0|10.00|Nothing|0|"}):
            self.d.delete_all_cookies()
            self.open("index.htm")
            self.assertEqual(self.cookies().get("kvship"), "5")
            self.set_cookies(cookies)
            self.open("managecart.html")
            self.assertEqual(self.amounts(), zero, cookies)
            for page in ("checkout_mf.htm", "checkout.htm"):
                self.open(page)
                self.assertEqual(self.amounts(), zero, (page, cookies))
                _, fields = self.order_fields()
                for name in ("SUBTOTAL", "SHIPPING", "TAX", "TOTAL"):
                    self.assertIn([name, "\u20ac0.00"], fields, (page, cookies))
                if cookies.get("Order.1"):
                    self.assertEqual([v for n, v in fields if n == "shipping_1"], ["0", "0"], (page, cookies))
            image = self.d.find_element(By.NAME, "I1")
            image.click()
            self.assertEqual(self.dialog(), "Your cart is empty", cookies)
            self.assertEqual(len(self.d.window_handles), 1)
            self.safe("checkout.htm, refused")
            self.open("checkout_mf.htm")
            self.send_order(DETAILS, "Visa")
            self.assertEqual(self.dialog(), "Your cart is empty", cookies)
            time.sleep(0.3)
            self.safe("checkout_mf.htm, refused")
            self.assertTrue(self.d.current_url.endswith("/checkout_mf.htm"), self.d.current_url)
            self.assertEqual(self.server.posts, [])

    @staticmethod
    def type_over(box, typed):
        """Replaces the box's text by typed, key by key."""
        box.send_keys(Keys.CONTROL, "a")
        box.send_keys(Keys.BACKSPACE)
        if typed:
            box.send_keys(typed)

    def type_quantity(self, box, typed, way="keys"):
        """Replaces the box's text by typed and goes on: Tab out of the box
        ("keys"), Enter in it ("enter") or a click on the cart page's
        Commander ("click")."""
        self.type_over(box, typed)
        if way == "enter":
            box.send_keys(Keys.ENTER)
        elif way == "click":
            self.d.find_element(By.NAME, "submit").click()
        else:
            box.send_keys(Keys.TAB)

    def add_typed(self, reference, typed, way, left):
        """Types a quantity into the box of a family page's row and adds it,
        by Enter in the box, a click on the cart button or Tab to the button
        and Space (the box left showing left); returns the dialog's text."""
        form = self.d.find_element(By.XPATH, "//form[.//input[@name='ID_NUM' and @value=%s]]" % xpath_text(reference))
        box = form.find_element(By.NAME, "QUANTITY")
        button = form.find_element(By.XPATH, ".//input[@type='image']")
        self.type_over(box, typed)
        if way == "enter":
            box.send_keys(Keys.ENTER)
        elif way == "click":
            button.click()
        else:
            box.send_keys(Keys.TAB)
            # Leaving the box says nothing: the add tells.
            self.safe("%s, %r left" % (reference, typed))
            self.assertEqual(box.get_attribute("value"), left)
            self.assertEqual(self.js("document.activeElement"), button)
            button.send_keys(Keys.SPACE)
        text = self.dialog()
        # The form's own submission reloads the page.
        WebDriverWait(self.d, 5).until(EC.staleness_of(button))
        return text

    def test_one_rule_for_every_quantity_box(self):
        """The quantity boxes of the family pages and of the cart page take the
        same quantities, typed key by key: blanks around are ignored, anything
        but digits is refused with strErrQty; a product is added with at least
        1, while 0 on the cart page is the line's new quantity. A refused
        quantity stops the add it was typed for, whatever the way to it:
        nothing is added and the box shows 1. On the cart page Enter takes the
        quantity, or refuses it with the line keeping its own, and stays on
        the cart page; Commander goes on to the checkout with the quantity
        typed, or after a refusal stays, and goes on when clicked again."""
        for typed, way, refused, added, changed in QUANTITIES:
            where = "%r, %s" % (typed, way)
            self.d.delete_all_cookies()
            self.open("g3_s12.htm")
            said = self.add_typed("12/34", typed, way, typed if refused else added)
            self.safe("g3_s12.htm, " + where)
            box = self.d.find_element(By.XPATH, "//form[.//input[@name='ID_NUM' and @value='12/34']]//input[@name='QUANTITY']")
            self.assertEqual(box.get_attribute("value"), "1", where)
            if refused:
                self.assertEqual(said, "Invalid Quantity.", where)
                self.assertEqual(self.cookies(), {}, where)
            else:
                self.assertEqual(said, "%s Lampe bureau added to your shopping cart." % added, where)
                self.assertEqual(self.cookies()["Order.1"], "12/34|%s|10.00|Lampe bureau|0|" % added, where)

            # The cart page, on a line of 2.
            self.set_cookies({"NumberOrdered": "1", "Order.1": "12/34|2|10.00|Lampe bureau|0|"})
            self.open("managecart.html")
            box = self.d.find_element(By.NAME, "Q")
            self.type_quantity(box, typed, way)
            if refused:
                self.assertEqual(self.dialog(), "Invalid Quantity.", where)
                time.sleep(0.3)
                self.assertEqual(urllib.parse.urlparse(self.d.current_url).path, "/managecart.html", where)
                self.assertEqual(box.get_attribute("value"), "2", where)
            else:
                WebDriverWait(self.d, 5).until(EC.staleness_of(box))
            self.safe("managecart.html, " + where)
            line = ["12/34", "Lampe bureau", changed, "\u20ac10.00/ea"]
            if way == "click" and not refused:
                self.assertEqual(urllib.parse.urlparse(self.d.current_url).path, "/checkout.htm", where)
                self.assertEqual(self.lines(), [line], where)
            else:
                self.assertEqual(urllib.parse.urlparse(self.d.current_url).path, "/managecart.html", where)
                self.assertEqual(self.lines(), [line + [""]], where)
            self.assertEqual(self.cookies()["Order.1"], "12/34|%s|10.00|Lampe bureau|0|" % changed, where)
            if way == "click" and refused:
                submit = self.d.find_element(By.NAME, "submit")
                submit.click()
                WebDriverWait(self.d, 5).until(EC.staleness_of(submit))
                self.assertEqual(urllib.parse.urlparse(self.d.current_url).path, "/checkout.htm", where)
                self.safe("checkout.htm, " + where)

    def test_quantity_not_checked_by_its_box(self):
        """A form sent with a quantity its box did not check (the box's change
        never came) follows the same rule."""
        for value, dialog, added in (("1.5", "Invalid Quantity.", None), (" 3 ", None, "3"), ("0", None, "1"),
                                     ("", "Invalid Quantity.", None)):
            self.d.delete_all_cookies()
            self.open("g3_s12.htm")
            self.d.execute_script("document.querySelector('input[name=ID_NUM][value=\"12/35\"]').form.QUANTITY.value = "
                                  "arguments[0];", value)
            form = self.d.find_element(By.XPATH, "//form[.//input[@name='ID_NUM' and @value='12/35']]")
            form.find_element(By.XPATH, ".//input[@type='image']").click()
            if dialog:
                self.assertEqual(self.dialog(), dialog, repr(value))
                time.sleep(0.3)
                self.assertNotIn("NumberOrdered", self.cookies(), repr(value))
            else:
                self.assertEqual(self.dialog(), "%s Lampe sol added to your shopping cart." % added, repr(value))
                self.assertEqual(self.cookies()["Order.1"], "12/35|%s|25.50|Lampe sol|0|" % added, repr(value))

        # In the page's language, over http and from a file (where the cart
        # keeps nothing): the refusal is the quantity's, alone.
        for url, typed, way in ((self.fr_server.url("g3_s12.htm"), "2a", "click"),
                                (self.fr_server.url("g3_s12.htm"), "1,5", "enter"),
                                (pathlib.Path(self.fr_server.folder, "g3_s12.htm").as_uri(), "1,5", "enter"),
                                (pathlib.Path(self.fr_server.folder, "g3_s12.htm").as_uri(), "2a", "keys")):
            where = "%s, %r, %s" % (url, typed, way)
            self.d.delete_all_cookies()
            self.d.get(url)
            self.assertEqual(self.add_typed("12/34", typed, way, typed), "Quantit\u00e9 non valide.", where)
            self.safe(where)
            self.assertEqual(self.d.get_cookies(), [], where)
            quantity = self.d.find_element(By.XPATH, "//form[.//input[@name='ID_NUM' and @value='12/34']]//input[@name='QUANTITY']")
            self.assertEqual(quantity.get_attribute("value"), "1", where)

    def quantities_shown(self):
        """Each cart line's quantity as the table shows it (the box's text on
        the cart page), and whether the line is marked to be put right."""
        return self.d.execute_script(
            "var out = []; var rows = document.querySelectorAll('table.cart tr');"
            "for (var i = 1; i < rows.length; i++) { var c = rows[i].querySelectorAll('td.cartentry');"
            "  if (c.length < 3) continue; var q = c[2].querySelector('input[name=Q]');"
            "  var mark = c[2].querySelector('.carterror');"
            "  out.push([q ? q.value : c[2].firstChild ? c[2].firstChild.nodeValue : '', mark ? mark.textContent : null]); }"
            "return out;")

    def test_order_refused_with_a_line_of_no_whole_number(self):
        """A cart line that a cookie of an earlier version or a visitor's hand
        left is shown and counted by the rule of the quantity boxes on the
        cart, checkout and order-form pages: never a negative or fractional
        amount. A line that holds no whole number counts nothing, is marked to
        be put right, and is refused by the payment button and the order
        forms with the quantity's message (nothing is sent); " 2" is 2
        everywhere, in the totals and in the order sent. Adding the product
        again, or typing its quantity on the cart page, puts the line right."""
        good = "A1|1|10.00|Good|0|"
        for held, counted, typed in (("1.5", None, None), ("-2", None, "3"), ("", None, None), ("2a", None, None),
                                     ("abc", None, "3"), (" 2", 2, None)):
            where = repr(held)
            self.d.delete_all_cookies()
            self.set_cookies({"NumberOrdered": "2", "Order.1": good, "Order.2": "12/34|%s|10.00|Lampe bureau|0|" % held})
            sub = 10 + 10 * (counted or 0)
            tax = round((sub + 5) * 0.21, 2)
            amounts = ["\u20ac%.2f" % v for v in (sub, 5, tax, sub + 5 + tax)]
            shown = [["1", None], [str(counted), None] if counted else [held, "Invalid Quantity."]]
            for page in ("managecart.html", "checkout_mf.htm", "checkout_cc.htm", "checkout.htm"):
                self.open(page)
                self.assertEqual(self.amounts(), amounts, "%s, %s" % (where, page))
                self.assertEqual(self.quantities_shown(), shown, "%s, %s" % (where, page))
                if page == "managecart.html":
                    continue
                if counted and page == "checkout_cc.htm":
                    try:
                        self.send_order(DETAILS, "Visa")
                        WebDriverWait(self.d, 10).until(lambda d: self.server.posts)
                        time.sleep(0.3)
                        self.assertEqual(len(self.server.posts), 1)
                        sent = self.server.posts[0][2].decode("cp1252").split("\r\n")
                        for line in ("quantity_1=1", "quantity_2=2", "SUBTOTAL=" + amounts[0], "TOTAL=" + amounts[3]):
                            self.assertIn(line, sent)
                    finally:
                        del self.server.posts[:]
                elif counted:
                    _, fields = self.order_fields()
                    self.assertIn(["quantity_2", "2"], fields, page)
                    self.assertIn(["SUBTOTAL", amounts[0]], fields, page)
                elif page == "checkout.htm":
                    self.d.find_element(By.NAME, "I1").click()
                    self.assertEqual(self.dialog(), "Invalid Quantity.", where)
                    self.assertEqual(len(self.d.window_handles), 1)
                    self.safe("checkout.htm, refused")
                else:
                    self.send_order(DETAILS, "Visa")
                    self.assertEqual(self.dialog(), "Invalid Quantity.", where)
                    time.sleep(0.3)
                    self.safe(page + ", refused")
                    self.assertTrue(self.d.current_url.endswith("/" + page), self.d.current_url)
            self.assertEqual(self.server.posts, [])

            if typed:
                # Its quantity typed on the cart page.
                self.open("managecart.html")
                box = self.d.find_elements(By.NAME, "Q")[1]
                self.type_quantity(box, typed, "enter")
                WebDriverWait(self.d, 5).until(EC.staleness_of(box))
                self.safe("managecart.html, put right")
                self.assertEqual(self.quantities_shown(), [["1", None], [typed, None]], where)
                self.assertEqual(self.cookies()["Order.2"], "12/34|%s|10.00|Lampe bureau|0|" % typed, where)
            else:
                # One more of the product: its line counts what it holds, plus 1.
                self.assertEqual(self.add("12/34"), "1 Lampe bureau added to your shopping cart.", where)
                self.assertEqual(self.cookies()["Order.2"], "12/34|%d|10.00|Lampe bureau|0|" % ((counted or 0) + 1),
                                 where)

    # ------------------------------------------------------------ shipping whatever page the visitor came in by
    def test_shipping_without_the_home_page(self):
        """A visitor who never saw the home page (no shipping cookie) is
        charged the first shipping choice, which the checkout page shows as
        chosen; choosing it again keeps it; the order form sends it. Over
        http, whatever page the visitor entered by. From files (where
        Chromium keeps no cookie, so the cart stays empty) nothing is to be
        shipped: the cart, checkout and order-form pages show and hold 0."""
        for entry in ("g3_s12.htm", "1234.htm", "managecart.html", "checkout.htm", "checkout_cc.htm"):
            for opened in ("http", "file"):
                self.d.delete_all_cookies()
                url = self.server.url(entry) if opened == "http" else pathlib.Path(self.server.folder, entry).as_uri()
                self.d.get(url)
                self.safe(url)
                self.assertNotIn("kvship", self.cookies())
                base = url[:url.rindex("/") + 1]
                where = "%s over %s" % (entry, opened)
                if opened == "http":
                    self.set_cookies({"NumberOrdered": "1", "Order.1": "A1|1|10.00|Good|0|"})
                    amounts = ["\u20ac10.00", "\u20ac5.00", "\u20ac3.15", "\u20ac18.15"]
                else:
                    amounts = ["\u20ac0.00"] * 4
                self.d.get(base + "managecart.html")
                self.assertEqual(self.amounts(), amounts, where)
                self.d.get(base + "checkout.htm")
                ship = Select(self.d.find_element(By.NAME, "Ship_cost"))
                self.assertEqual(ship.first_selected_option.text, "Standard", where)
                self.assertEqual(self.amounts(), amounts, where)
                self.assertIn(["SHIPPING", amounts[1]], self.order_fields()[1], where)
                self.assertIn(["TOTAL", amounts[3]], self.order_fields()[1], where)
                self.d.get(base + "checkout_mf.htm")
                self.assertEqual(self.amounts(), amounts, where)
                self.assertIn(["SHIPPING", amounts[1]], self.order_fields()[1], where)
                self.assertIn(["TOTAL", amounts[3]], self.order_fields()[1], where)
                self.safe(where)

        # Over http, in by the family page: the product added, the first
        # choice chosen again, the order sent with its shipping.
        self.d.get(self.server.url("contact.htm"))
        self.d.delete_all_cookies()
        self.open("g3_s12.htm")
        self.add("12/34")
        self.assertNotIn("kvship", self.cookies())
        self.open("checkout.htm")
        ship = Select(self.d.find_element(By.NAME, "Ship_cost"))
        body = self.d.find_element(By.TAG_NAME, "body")
        ship.select_by_visible_text("Standard")
        time.sleep(0.5)
        self.safe("checkout.htm, Standard again")
        self.assertFalse(EC.staleness_of(body)(self.d))
        self.assertEqual(self.amounts(), ["\u20ac10.00", "\u20ac5.00", "\u20ac3.15", "\u20ac18.15"])
        # Another choice and back: each shown is the one charged.
        for choice, cost in (("Express", "15.00"), ("Standard", "5.00")):
            old = self.d.find_element(By.TAG_NAME, "body")
            Select(self.d.find_element(By.NAME, "Ship_cost")).select_by_visible_text(choice)
            WebDriverWait(self.d, 5).until(EC.staleness_of(old))
            self.safe("checkout.htm, " + choice)
            self.assertEqual(Select(self.d.find_element(By.NAME, "Ship_cost")).first_selected_option.text, choice)
            self.assertEqual(self.amounts()[1], "\u20ac" + cost)
        try:
            self.d.delete_cookie("kvship")
            self.open("checkout_cc.htm")
            self.send_order(DETAILS, "Visa")
            WebDriverWait(self.d, 10).until(lambda d: self.server.posts)
            time.sleep(0.3)
            self.assertEqual(len(self.server.posts), 1)
            sent = self.server.posts[0][2].decode("cp1252").split("\r\n")
            for line in ("SHIPPING=\u20ac5.00", "shipping_1=5", "TOTAL=\u20ac18.15", "quantity_1=1"):
                self.assertIn(line, sent)
        finally:
            del self.server.posts[:]

    # ------------------------------------------------------------ the French shop: free shipping, minimum order
    def test_minimum_order_free_shipping_and_french_form(self):
        self.open("index.htm", self.fr_server)
        self.assertEqual(self.cookies().get("kvship"), "0")
        self.set_cookies({"NumberOrdered": "1", "Order.1": "R1|1|49.99|Produit|0|"})
        self.open("managecart.html", self.fr_server)
        self.assertEqual(self.totals(), [["SOUS-TOTAL", "\u20ac49.99"], ["TOTAL", "\u20ac49.99"]])
        submit = self.d.find_element(By.NAME, "submit")
        submit.click()
        minimum = "Le montant minimum d'une commande est de \u20ac50.00"
        self.assertEqual(self.dialog(), minimum)
        self.assertTrue(self.d.current_url.endswith("/managecart.html"), self.d.current_url)

        # Reached from the menu, the payment service's form and the order
        # form refuse it too.
        self.open("checkout.htm", self.fr_server)
        self.d.find_element(By.NAME, "I1").click()
        self.assertEqual(self.dialog(), minimum)
        self.assertEqual(len(self.d.window_handles), 1)
        self.open("checkout_cc.htm", self.fr_server)
        self.send_order(DETAILS, "Visa")
        self.assertEqual(self.dialog(), minimum)
        time.sleep(0.3)
        self.safe("checkout_cc.htm below the minimum")
        self.assertTrue(self.d.current_url.endswith("/checkout_cc.htm"), self.d.current_url)

        self.set_cookies({"Order.1": "R1|1|50.00|Produit|0|"})
        self.open("managecart.html", self.fr_server)
        submit = self.d.find_element(By.NAME, "submit")
        submit.click()
        WebDriverWait(self.d, 5).until(EC.staleness_of(submit))
        self.assertEqual(urllib.parse.urlparse(self.d.current_url).path, "/checkout.htm")
        self.safe("checkout.htm")
        self.assertEqual(self.d.find_elements(By.NAME, "Ship_cost"), [])
        self.assertEqual(self.lines(), [["R1", "Produit", "1", "\u20ac50.00/ea"]])
        self.assertEqual(self.amounts(), ["\u20ac50.00", "\u20ac50.00"])

        self.open("checkout_mf.htm", self.fr_server)
        body = self.d.find_element(By.TAG_NAME, "body").text
        self.assertIn("Facturation:", body)
        self.assertIn("Remplir cette zone pour compl\u00e9ter votre commande.", body)
        payment = Select(self.d.find_element(By.NAME, "checkout").find_element(By.NAME, "PAYMENT_TYPE"))
        self.assertEqual([o.get_attribute("value") for o in payment.options],
                         ["pay", "Visa", "Mastercard", "COD", "Unit Cheque", "Other"])
        self.assertEqual(payment.options[0].text, "S\u00e9lectionner le mode de paiement")

    # ------------------------------------------------------------ hostile texts and cookies
    def test_hostile_products_stay_text(self):
        for ref in ("H0", "H1", "H2", EVIL_REF):
            notice = self.add(ref)
            self.assertTrue(notice.endswith(" added to your shopping cart."), notice)
        self.assertEqual(self.cookies()["NumberOrdered"], "4")
        for page in ("managecart.html", "checkout.htm", "checkout_cc.htm"):
            self.open(page)
            text = self.d.find_element(By.CSS_SELECTOR, "table.cart").text
            for hostile in shopfixture.HOSTILE[:3] + [EVIL_REF]:
                self.assertIn(hostile, text, page)
            self.totals()
        _, fields = self.order_fields()
        self.assertIn(["item_number_4", EVIL_REF], fields)
        self.assertIn(["item_name_1", shopfixture.HOSTILE[0]], fields)

    def test_hostile_cookies(self):
        self.open("index.htm")
        good = "A1|1|10.00|Good|0|"
        cases = [
            ("markup in every field", {"NumberOrdered": "1", "Order.1": "|".join(EVIL_TEXTS)}),
            ("markup and bars", {"NumberOrdered": "2", "Order.1": "|".join(EVIL_TEXTS[::-1]) + "|extra|more", "Order.2": "x"}),
            ("count 99", {"NumberOrdered": "99", "Order.1": good}),
            ("count x", {"NumberOrdered": "x", "Order.1": good}),
            ("count -3", {"NumberOrdered": "-3", "Order.1": good}),
            ("count markup", {"NumberOrdered": EVIL_TEXTS[0], "Order.1": good}),
            ("shipping markup", {"NumberOrdered": "1", "Order.1": good, "kvship": "</script><svg onload=%s>" % SENTINEL}),
            ("shipping abc", {"NumberOrdered": "1", "Order.1": good, "kvship": "abc"}),
            ("quantity and price words", {"NumberOrdered": "1", "Order.1": "A1|abc|1e3|Good|x|"}),
        ]
        for label, values in cases:
            self.d.delete_all_cookies()
            self.set_cookies(values)
            for page in ("managecart.html", "checkout.htm", "checkout_cc.htm"):
                self.open(page)
                where = "%s, %s" % (label, page)
                amounts = self.amounts()
                self.assertEqual(len(amounts), 4, where)
                self.assertNotIn("NaN", self.d.find_element(By.TAG_NAME, "body").text, where)
                if label.startswith("count"):
                    self.assertEqual(amounts[0], "\u20ac0.00", where)
                    self.assertEqual(self.js("typeof iTotal == 'undefined' ? '0' : iTotal"), "0", where)
                    self.assertEqual(self.lines(), [], where)
                if label.startswith("shipping"):
                    # No choice of the shop's: the first one is charged, and shown.
                    self.assertEqual(amounts[:2], ["\u20ac10.00", "\u20ac5.00"], where)
                    if page == "checkout.htm":
                        self.assertEqual(Select(self.d.find_element(By.NAME, "Ship_cost")).first_selected_option.text,
                                         "Standard", where)
                if label.startswith("quantity"):
                    self.assertEqual(amounts[0], "\u20ac0.00", where)
                if label == "markup in every field":
                    text = self.d.find_element(By.CSS_SELECTOR, "table.cart").text
                    self.assertIn(EVIL_TEXTS[0], text, where)
                    self.assertIn(EVIL_TEXTS[3], text, where)

        # A saved order form with markup: put back as values when its count fits, ignored otherwise.
        self.open("checkout_cc.htm")
        count = self.js("document.forms.checkout.elements.length")
        for parts in (count, count - 1, count + 3):
            self.d.delete_all_cookies()
            values = [EVIL_TEXTS[i % len(EVIL_TEXTS)] for i in range(parts)]
            self.d.execute_script("document.cookie = 'saved_checkout=' + escape(arguments[0]);", "#cf#".join(values))
            self.open("checkout_cc.htm")
            self.assertEqual(self.js("document.forms.checkout.b_first.value"), EVIL_TEXTS[0] if parts == count else "First",
                             parts)
            self.assertEqual(self.js("document.forms.checkout.PAYMENT_TYPE.value"), "pay")
            self.open("checkout.htm")


def xpath_text(text):
    if "'" not in text:
        return "'%s'" % text
    if '"' not in text:
        return '"%s"' % text
    return "concat(%s)" % ", \"'\", ".join("'%s'" % p for p in text.split("'"))


if __name__ == "__main__":
    unittest.main(verbosity=2)
