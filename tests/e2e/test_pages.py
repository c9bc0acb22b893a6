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


class ShopPages(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.TemporaryDirectory()
        cls.out, run = shopfixture.build(PROGRAM_DIR, SHOPRUN, cls.work.name)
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
            self.assertIn(hostile.replace("'", ""), text)   # names lose their apostrophes
        for i in range(len(shopfixture.HOSTILE)):
            self.open("H%d.htm" % i)
        for words in ("<script>window.__pwned=1</script>", '"><img src=x onerror=window.__pwned=1>',
                      "</script>", "'", "%", "(", "%E0%A4%A", shopfixture.HOSTILE[1]):
            self.open("searchfunc.html?sw=" + urllib.parse.quote(words) + "&ss=0&sm=0&sin=0")
            body = self.d.find_element(By.TAG_NAME, "body").text
            self.assertTrue(words.strip() in body or "No results found for" in body or "results for" in body)
        self.open("searchfunc.html?sw=%E0%A4%A&ss=x&sm=-1&sin=(&page=abc")
        self.no_errors()


if __name__ == "__main__":
    unittest.main(verbosity=2)
