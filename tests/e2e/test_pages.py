"""The generated shop in a real headless Chromium: pages load without script
errors, the menu leads to a family's list page, a list row to its product page,
thumbnails swap the large picture, the search form finds and pages results,
and hostile texts never run."""

import os
import sys
import tempfile
import time
import unittest
import urllib.parse

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
import shopfixture  # noqa: E402

PROGRAM_DIR = os.environ["TALVORINE_PROGRAM_DIR"]
SHOPRUN = os.environ["TALVORINE_SHOPRUN"]
# Scripts of the cart that pages name before the cart is generated.
ALLOWED = tuple(x for x in os.environ.get("TALVORINE_ALLOWED_MISSING", "").split(",") if x)
# A site title that needs escaping, and products whose references need
# encoding in addresses, spell a page of the shop, or whose names hold an
# apostrophe or a dash.
TITLE = "L'Atelier & \"Lumi\u00e8re\" <b>"
EXTRA_PRODUCTS = [
    ("AM 10#B", "Diese", "zebulon diese"),
    ("r%2e%2ex", "Pourcent", "zebulon pourcent"),
    ("a?b", "Question", "zebulon question"),
    ("in/dex", "Pas accueil", "faux accueil"),
    ("check/out", "Pas caisse", "fausse caisse"),
    ("LE1", "Lampe d'\u00e9t\u00e9", "Une lampe pour les soirs d'\u00e9t\u00e9"),
    ("AJ1", "Abat-jour", "Un abat-jour en lin"),
]


def extra_sql():
    return [("INSERT INTO T_PRODUIT (idProduit, sRef, sNomFR, sNomEN, sPrixVenteHT, sPrixVenteTTC, sObservationFR, "
             "sObservationEN, idCategorie, idFamille, sCategorie, sFamille) "
             "VALUES (?, ?, ?, ?, '1.00', '1.00', ?, ?, 3, 12, 'Eclairage', 'Lampes')",
             (500 + i, ref, name, name, desc, desc)) for i, (ref, name, desc) in enumerate(EXTRA_PRODUCTS)]


class ShopPages(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.TemporaryDirectory()
        # A settings value in quotes keeps its quotes and "&" (QSettings' INI form).
        title = '"%s"' % TITLE.replace("\\", "\\\\").replace('"', '\\"')
        cls.out, run = shopfixture.build(PROGRAM_DIR, SHOPRUN, cls.work.name, settings={"TITRE": title},
                                         extra_sql=extra_sql())
        cls.run_output = run.stdout + run.stderr
        cls.server = browser.Server(cls.out)
        cls.browser = browser.Browser()
        cls.d = cls.browser.driver

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.server.close()
        cls.work.cleanup()

    def open(self, page):
        self.d.get(self.server.url(page))
        self.assertIsNone(self.d.execute_script("return window.__pwned"), page)

    def no_errors(self):
        self.assertEqual(self.browser.errors(ALLOWED), [])

    def test_pages_load_without_script_errors(self):
        for page in ("index.htm", "contact.htm", "terme.htm", "g3_s12.htm", "g7_s20.htm", "1234.htm", "H0.htm",
                     "H1.htm", "H2.htm", "searchfunc.html?sw=lampe&ss=0&sm=0&sin=0"):
            self.open(page)
            self.no_errors()
        self.open("index.htm")
        self.assertIn("menu", self.d.execute_script("return document.getElementById('menubar').className"))

    def test_menu_to_list_to_product_and_thumbnails(self):
        self.open("index.htm")
        bar = self.d.find_element(By.ID, "menubar")
        items = bar.find_elements(By.CLASS_NAME, "menuitem")
        self.assertEqual(items[0].text.strip(), "Accueil")
        ActionChains(self.d).move_to_element(items[1]).perform()
        cat = self.d.find_element(By.XPATH, "//div[contains(@class,'level2')]/*[contains(., 'Eclairage')]")
        ActionChains(self.d).move_to_element(cat).perform()
        fam = self.d.find_element(By.XPATH, "//div[contains(@class,'level3')]/a[contains(., 'Lampes')]")
        fam.click()
        self.assertTrue(self.d.current_url.endswith("/g3_s12.htm"), self.d.current_url)
        self.d.find_element(By.LINK_TEXT, "12/34").click()
        self.assertTrue(self.d.current_url.endswith("/1234.htm"), self.d.current_url)
        big = self.d.find_element(By.NAME, "bigimage")
        self.assertTrue(big.get_attribute("src").endswith("/images/lamp.gif"))
        thumbs = self.d.find_elements(By.CSS_SELECTOR, "#table6 a")
        self.assertEqual(len(thumbs), 2)
        thumbs[1].click()
        time.sleep(0.2)
        self.assertTrue(self.d.current_url.endswith("/1234.htm"))
        self.assertTrue(big.get_attribute("src").endswith("/images/lamp-side.gif"))
        self.no_errors()

    def test_search_form_and_result_pages(self):
        self.open("index.htm")
        box = self.d.find_element(By.NAME, "sw")
        box.send_keys("zorblax")
        box.submit()
        time.sleep(0.5)
        url = urllib.parse.urlparse(self.d.current_url)
        self.assertEqual(url.path, "/searchfunc.html")
        self.assertEqual(url.query, "sw=zorblax&ss=0&sm=0&sin=0")
        body = self.d.find_element(By.TAG_NAME, "body").text
        self.assertIn("1 - 10 of 25 results for zorblax", body.replace("\u00a0", " "))
        self.assertIn("Result Page:", body)
        self.d.find_element(By.LINK_TEXT, "3").click()
        time.sleep(0.3)
        body = self.d.find_element(By.TAG_NAME, "body").text.replace("\u00a0", " ")
        self.assertIn("21 - 25 of 25", body)
        self.assertIn("Prev", body)
        self.assertNotIn("Next", body)
        self.assertEqual(len(self.d.find_elements(By.CSS_SELECTOR, "p.searchresult")), 5)
        self.no_errors()

    def test_hostile_names_and_words_stay_text(self):
        self.open("g3_s12.htm")
        text = self.d.find_element(By.ID, "table1").text
        for hostile in shopfixture.HOSTILE:
            self.assertIn(hostile, text)   # apostrophes and quotes kept
        for i in range(len(shopfixture.HOSTILE)):
            self.open("H%d.htm" % i)
        for words in ("<script>window.__pwned=1</script>", '"><img src=x onerror=window.__pwned=1>',
                      "</script>", "'", "%", "(", "%E0%A4%A", shopfixture.HOSTILE[1]):
            self.open("searchfunc.html?sw=" + urllib.parse.quote(words) + "&ss=0&sm=0&sin=0")
            body = self.d.find_element(By.TAG_NAME, "body").text
            self.assertTrue(words.strip() in body or "No results found for" in body or "results for" in body)
        self.open("searchfunc.html?sw=%E0%A4%A&ss=x&sm=-1&sin=(&page=abc")
        self.no_errors()

    def search(self, words):
        self.open("searchfunc.html?sw=" + urllib.parse.quote(words) + "&ss=0&sm=0&sin=0")
        return [p.find_element(By.TAG_NAME, "i").text for p in self.d.find_elements(By.CSS_SELECTOR, "p.searchresult")]

    def test_category_entry_opens_its_menu_only(self):
        self.open("index.htm")
        self.browser.errors()
        items = self.d.find_element(By.ID, "menubar").find_elements(By.CLASS_NAME, "menuitem")
        ActionChains(self.d).move_to_element(items[1]).perform()
        cat = self.d.find_element(By.XPATH, "//div[contains(@class,'level2')]/*[contains(., 'Eclairage')]")
        self.assertNotEqual(cat.tag_name, "a")
        self.assertIsNone(cat.get_attribute("href"))
        cat.click()
        time.sleep(0.5)
        self.assertTrue(self.d.current_url.endswith("/index.htm"), self.d.current_url)
        self.assertTrue(self.d.find_element(By.XPATH, "//div[contains(@class,'level3')]/a[contains(., 'Lampes')]").is_displayed())
        self.assertEqual(self.browser.errors(), [])

    def test_search_results_open_their_pages(self):
        found = self.search("zebulon")
        self.assertEqual(sorted(found), ["AM 10#B.htm", "a?b.htm", "r%2e%2ex.htm"])
        for ref in ("AM 10#B", "r%2e%2ex", "a?b"):
            self.search("zebulon")
            link = self.d.find_element(By.XPATH, "//p[@class='searchresult'][.//i[.=%r]]/a" % (ref + ".htm"))
            link.click()
            time.sleep(0.3)
            self.assertEqual(urllib.parse.unquote(urllib.parse.urlparse(self.d.current_url).path), "/" + ref + ".htm")
            self.assertIn(ref + " / ", self.d.find_element(By.CLASS_NAME, "caption").text)
            self.no_errors()
        # The list page links the same addresses.
        self.open("g3_s12.htm")
        refs = [a.text for a in self.d.find_elements(By.CSS_SELECTOR, "#table1 a") if a.text]
        for ref in ("AM 10#B", "r%2e%2ex", "a?b"):
            self.assertIn(ref, refs)

    def test_excerpts_show_the_title_as_text(self):
        self.search("bienvenue")
        body = self.d.find_element(By.TAG_NAME, "body").text
        self.assertIn(TITLE, body)
        self.assertNotIn("&#", body)
        self.assertNotIn("&amp;", body)
        self.no_errors()

    def test_excerpts_leave_out_the_notice_for_browsers_without_scripts(self):
        # Every page holds the notice, no excerpt does: the text goes on with
        # what the page shows.
        self.open("1234.htm")
        self.assertIn("<noscript>", self.d.page_source)
        for words in ("zorblax", "lampe", "bienvenue"):
            self.search(words)
            excerpts = [p.text for p in self.d.find_elements(By.CSS_SELECTOR, "p.searchresult")]
            self.assertTrue(excerpts, words)
            for text in excerpts:
                self.assertNotIn("support script", text)
                self.assertNotIn("Your browser", text)
        self.search("zorblax")
        self.assertIn("zorblax terre cuite", self.d.find_element(By.CSS_SELECTOR, "p.searchresult").text)
        self.no_errors()

    def test_apostrophes_and_dashes_are_found(self):
        self.assertIn("LE1.htm", self.search("Lampe d'\u00e9t\u00e9"))
        self.assertIn("LE1.htm", self.search("lampe d\u2019\u00e9t\u00e9"))
        self.assertIn("AJ1.htm", self.search("abat-jour"))
        self.open("g3_s12.htm")
        text = self.d.find_element(By.ID, "table1").text
        self.assertIn("Lampe d'\u00e9t\u00e9", text)
        self.assertIn("Abat-jour", text)
        self.open("LE1.htm")
        self.assertIn("LE1 / Lampe d'\u00e9t\u00e9", self.d.find_element(By.CLASS_NAME, "caption").text)

    def test_no_page_replaced_and_no_broken_link(self):
        for line in ("not written: index.htm (in/dex)", "not written: checkout.htm (check/out)"):
            self.assertIn(line, self.run_output)
        self.assertNotIn("a?b.htm", self.run_output)
        self.open("index.htm")
        self.assertNotIn("Pas accueil", self.d.page_source)
        self.assertEqual(self.d.find_element(By.CLASS_NAME, "caption").text, "Bienvenue")
        self.open("checkout.htm")
        self.assertNotIn("Pas caisse", self.d.page_source)
        self.assertEqual(len(self.d.find_elements(By.NAME, "mycart")), 1)
        # Every local address of every page names a file of the shop.
        self.assertEqual(shopfixture.broken_links(self.out), [])


if __name__ == "__main__":
    unittest.main(verbosity=2)
