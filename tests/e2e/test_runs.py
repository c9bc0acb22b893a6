"""Two runs of the generator in one window, the second with a family left
out (its box unticked): that family's list page, its product pages and the
pictures only they used are gone from the folder that is published, and the
run tells how many; every other file is as it was (the user's own files and
pictures too, through the window's new opening), no local link is broken,
and the shop served to Chromium no longer offers the family. The owner's
own files in the shop folder (a product picture read in place, a logo, an
edited style sheet, a replaced cart picture) are never replaced: each
product shows its own picture, and the owner's logo and style stay. A run
killed part-way, a data folder copied or restored and pictures whose source
is offline lose no knowledge of which files are the program's."""

import os
import pathlib
import re
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.error
import urllib.parse
import urllib.request

from selenium.webdriver.common.by import By
from selenium.webdriver.support import expected_conditions as EC
from selenium.webdriver.support.ui import WebDriverWait

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
import shopfixture  # noqa: E402

PROGRAM_DIR = os.environ["TALVORINE_PROGRAM_DIR"]
SHOPRUN = os.environ["TALVORINE_SHOPRUN"]
ALLOWED = ("favicon.ico",)
# The family "Lampes" (group 3, family 12) of the fixture, with its pictures.
LEFT_OUT = {"g3_s12.htm", "1234.htm", "1235.htm", "H0.htm", "H1.htm", "H2.htm", "H3.htm", "H4.htm",
            "images/lamp.gif", "images/lamp-side.gif", "images/lamp-2.gif"}
# Files of the owner's beside the pages.
OWN = {".htaccess": b"Options -Indexes", "robots.txt": b"User-agent: *", "promo.htm": b"<p>promo</p>"}
# Files that tell the families, and so change with them.
CHANGED = {"menu_var.js", "searchdb.js"}


def tree(folder):
    out = {}
    for root, _, files in os.walk(folder):
        for name in files:
            path = os.path.join(root, name)
            with open(path, "rb") as f:
                out[os.path.relpath(path, folder)] = f.read()
    return out


class SecondRun(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.TemporaryDirectory()
        cls.addClassCleanup(cls.work.cleanup)
        cls.out, first = shopfixture.build(PROGRAM_DIR, SHOPRUN, cls.work.name, settings={"OPTACHAT": "1"})
        assert first.returncode == 0, first.stdout + first.stderr
        cls.first = tree(cls.out)
        # A picture of the user's own: the opening keeps images/, and no run
        # wrote it.
        with open(os.path.join(cls.out, "images", "mine.gif"), "wb") as f:
            f.write(b"mine")
        # The owner's own files beside the pages: no run wrote them, the
        # opening keeps them.
        for name, data in OWN.items():
            with open(os.path.join(cls.out, name), "wb") as f:
                f.write(data)
        # The window opened again: a run as before, then a second one with
        # "Lampes" unticked.
        cls.second = shopfixture.run(SHOPRUN, cls.work.name, "--then-leave-out=12")
        cls.now = tree(cls.out)
        browser.serve(cls, cls.out)

    def test_left_out_family_is_gone_and_the_rest_stays(self):
        self.assertEqual(self.second.returncode, 0, self.second.stdout + self.second.stderr)
        self.assertTrue(LEFT_OUT <= set(self.first), sorted(LEFT_OUT - set(self.first)))
        self.assertEqual(set(self.first) - set(self.now), LEFT_OUT)
        self.assertEqual(set(self.now) - set(self.first), {"images/mine.gif"} | set(OWN))
        for name, data in self.first.items():
            if name not in LEFT_OUT and name not in CHANGED:
                self.assertEqual(self.now[name], data, name)
        self.assertEqual(self.now["images/mine.gif"], b"mine")
        for name, data in OWN.items():
            self.assertEqual(self.now[name], data, name)
        # Told by the second run only: the first one wrote again all the
        # opening removed.
        told = [line for line in self.second.stdout.splitlines() if line.startswith("removed:")]
        self.assertEqual(told, ["removed: 8 pages, 3 pictures"], self.second.stdout)
        self.assertNotIn(b"Lampes", self.now["menu_var.js"])
        self.assertNotIn(b"g3_s12.htm", self.now["searchdb.js"])
        self.assertEqual(shopfixture.broken_links(self.out), [])

    def test_served_shop_no_longer_offers_the_family(self):
        for name in sorted(LEFT_OUT):
            with self.assertRaises(urllib.error.HTTPError) as e:
                urllib.request.urlopen(self.server.url(name), timeout=10)
            self.assertEqual(e.exception.code, 404, name)
        self.d.get(self.server.url("index.htm"))
        time.sleep(0.15)
        menu = self.d.find_element(By.ID, "menubar").get_attribute("innerHTML")
        self.assertNotIn("Lampes", self.d.execute_script("return document.documentElement.outerHTML") + menu)
        self.assertEqual(self.browser.errors(ALLOWED), [])
        # The family kept still sells.
        self.d.get(self.server.url("g7_s20.htm"))
        form = self.d.find_element(By.XPATH, "//form[.//input[@name='ID_NUM' and @value='P00']]")
        form.find_element(By.XPATH, ".//input[@type='image']").click()
        alert = WebDriverWait(self.d, 5).until(EC.alert_is_present())
        self.assertTrue(alert.text.endswith("Pot 00 ajout\u00e9 \u00e0 votre panier."), alert.text)
        alert.accept()
        time.sleep(0.3)
        self.assertEqual(self.browser.errors(ALLOWED), [])


class FoundInPlace(unittest.TestCase):
    """A product picture whose only copy the owner keeps in temp/images is no
    run's: unticking its family leaves it. Without the list of the files runs
    wrote (deleted), the opening removes nothing: the owner's .htaccess,
    robots.txt and own page stay."""

    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.TemporaryDirectory()
        cls.addClassCleanup(cls.work.cleanup)
        images = os.path.join(cls.work.name, "data", "temp", "images")
        os.makedirs(images)
        cls.own = os.path.join(images, "own-lamp.gif")
        with open(cls.own, "wb") as f:
            f.write(b"GIF89a the owner's only copy")
        extra = [("INSERT INTO T_PRODUIT_IMAGE (idProduit, sImage, iSmall) SELECT idProduit, ?, 0 FROM T_PRODUIT "
                  "WHERE sRef = '12/35'", (cls.own,))]
        cls.out, first = shopfixture.build(PROGRAM_DIR, SHOPRUN, cls.work.name, settings={"OPTACHAT": "1"}, extra_sql=extra)
        assert first.returncode == 0, first.stdout + first.stderr
        with open(os.path.join(cls.out, "1235.htm"), "rb") as f:
            cls.shown = b"images/own-lamp.gif" in f.read()
        # "Lampes" unticked at the second run.
        cls.second = shopfixture.run(SHOPRUN, cls.work.name, "--then-leave-out=12")
        cls.after_second = tree(cls.out)
        # The list deleted, the owner's files put beside the pages.
        os.remove(os.path.join(cls.work.name, "data", "temp-files.txt"))
        for name, data in OWN.items():
            with open(os.path.join(cls.out, name), "wb") as f:
                f.write(data)
        cls.before_third = tree(cls.out)
        cls.third = shopfixture.run(SHOPRUN, cls.work.name)

    def test_owners_picture_stays_when_its_family_is_unticked(self):
        self.assertTrue(self.shown)
        self.assertEqual(self.second.returncode, 0, self.second.stdout + self.second.stderr)
        told = [line for line in self.second.stdout.splitlines() if line.startswith("removed:")]
        self.assertEqual(told, ["removed: 8 pages, 3 pictures"], self.second.stdout)
        self.assertEqual(self.after_second.get("images/own-lamp.gif"), b"GIF89a the owner's only copy")
        self.assertFalse(LEFT_OUT & set(self.after_second))

    def test_opening_without_the_list_removes_nothing(self):
        self.assertEqual(self.third.returncode, 0, self.third.stdout + self.third.stderr)
        self.assertNotIn("removed:", self.third.stdout)
        now = tree(self.out)
        for name, data in self.before_third.items():
            if not name.endswith(".htm") and name not in CHANGED:
                self.assertEqual(now.get(name), data, name)
        for name, data in OWN.items():
            self.assertEqual(now[name], data, name)
        self.assertEqual(now["images/own-lamp.gif"], b"GIF89a the owner's only copy")
        self.assertIn("index.htm", now)
        self.assertTrue(os.path.isfile(os.path.join(self.work.name, "data", "temp-files.txt")))


class OwnersFilesStay(unittest.TestCase):
    """The shop generated with the owner's own files in its folder: the only
    copy of a product's picture (images/lamp.gif, named where it lies), the
    logo images/logo.gif typed into the Logo box while the shop information
    names another one, then, after the first run, an edited store.css and
    another images/shopcart.gif. Over a new opening and two runs nothing of
    theirs is replaced, the other product's lamp.gif takes another name, and
    the report says once which files it kept. Browsed over http:// and
    file://, each product page and each row of its family page shows that
    product's own picture, every page the owner's logo and style."""

    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.TemporaryDirectory()
        cls.addClassCleanup(cls.work.cleanup)
        img = os.path.join(PROGRAM_DIR, "img")
        images = os.path.join(cls.work.name, "data", "temp", "images")
        os.makedirs(images)
        cls.in_place = os.path.join(images, "lamp.gif")
        shutil.copy(os.path.join(img, "topbkg5.gif"), cls.in_place)
        cls.logo = os.path.join(images, "logo.gif")
        shutil.copy(os.path.join(img, "topbkg7.gif"), cls.logo)
        cls.owners = {}

        def mine(path):
            with open(path, "rb") as f:
                cls.owners[path] = f.read()

        mine(cls.in_place)
        mine(cls.logo)
        extra = [
            ("INSERT INTO T_PRODUIT (idProduit, sRef, sNomFR, sNomEN, sPrixVenteHT, sPrixVenteTTC, idCategorie, idFamille, "
             "sCategorie, sFamille) VALUES (200, '12/36', 'Lampe murale', 'Lampe murale', '9.00', '9.00', 3, 12, "
             "'Eclairage', 'Lampes')", ()),
            ("INSERT INTO T_PRODUIT_IMAGE (idProduit, sImage, iSmall) VALUES (200, ?, 0)", (cls.in_place,)),
            ("UPDATE REF_Info SET sValeur = ? WHERE idInfo = 13", (os.path.join(img, "pp.gif"),)),
        ]
        cls.out, cls.first = shopfixture.build(PROGRAM_DIR, SHOPRUN, cls.work.name,
                                               settings={"OPTACHAT": "1", "LOGO": cls.logo}, extra_sql=extra)
        # The owner's own style and cart picture.
        cls.css = os.path.join(cls.out, "store.css")
        with open(cls.css, "ab") as f:
            f.write(b"\nbody { background-color: rgb(1, 2, 3) !important; }\n")
        cls.cart = os.path.join(images, "shopcart.gif")
        os.remove(cls.cart)
        shutil.copy(os.path.join(img, "topbkg11.gif"), cls.cart)
        mine(cls.css)
        mine(cls.cart)
        # The window opened again, "Valider" twice (no family left out).
        cls.second = shopfixture.run(SHOPRUN, cls.work.name, "--then-leave-out=999")
        # Each product's own picture, as it was before any run.
        pics = os.path.join(cls.work.name, "pictures")
        cls.pictures = {}
        for page, path in (("1234.htm", os.path.join(pics, "a", "lamp.gif")),
                           ("1235.htm", os.path.join(pics, "b", "lamp.gif")), ("1236.htm", None)):
            if path is None:
                cls.pictures[page] = cls.owners[cls.in_place]
            else:
                with open(path, "rb") as f:
                    cls.pictures[page] = f.read()
        browser.serve(cls, cls.out)

    def kept(self, result):
        """The files each run of the result told kept, a sorted list a run."""
        runs = []
        for line in result.stdout.splitlines():
            if re.match(r"run \d+:$", line):
                runs.append([])
            elif line.startswith("kept:"):
                runs[-1].append(line)
        return [sorted(r) for r in runs]

    def test_the_owners_files_stay_and_are_told_once(self):
        self.assertEqual(self.first.returncode, 0, self.first.stdout + self.first.stderr)
        self.assertEqual(self.second.returncode, 0, self.second.stdout + self.second.stderr)
        for path, data in self.owners.items():
            with open(path, "rb") as f:
                self.assertEqual(f.read(), data, path)
        self.assertEqual(self.kept(self.first), [["kept: images/logo.gif"]], self.first.stdout)
        # Each run of the new opening tells them once.
        owners = ["kept: images/logo.gif", "kept: images/shopcart.gif", "kept: store.css"]
        self.assertEqual(self.kept(self.second), [owners, owners], self.second.stdout)
        self.assertEqual(shopfixture.broken_links(self.out), [])

    def shown(self, base, page, xpath):
        """The bytes the shop serves for each picture of the page matched by
        xpath, once the browser has shown it."""
        self.d.get(base + page)
        out = []
        for img in self.d.find_elements(By.XPATH, xpath):
            src = img.get_attribute("src")
            # Shown: the picture loads in the browser (an input's picture is
            # loaded the same way).
            self.d.set_script_timeout(10)
            width = self.d.execute_async_script(
                "var done = arguments[1], i = new Image(); i.onload = function() { done(i.naturalWidth); };"
                "i.onerror = function() { done(0); }; i.src = arguments[0];", src)
            self.assertGreater(width, 0, page + ": " + src)
            self.assertTrue(src.startswith(base + "images/"), src)
            with open(os.path.join(self.out, "images", urllib.parse.unquote(src[len(base + "images/"):])), "rb") as f:
                out.append(f.read())
        return out

    def test_each_product_shows_its_own_picture_and_the_owners_logo_and_style(self):
        bases = [self.server.url(), pathlib.Path(self.out).as_uri() + "/"]
        for base in bases:
            for page, own in sorted(self.pictures.items()):
                self.assertEqual(self.shown(base, page, "//img[@id='bigimage']"), [own], base + page)
                self.assertEqual(self.shown(base, page, "//img[@width='142']"), [self.owners[self.logo]], base + page)
                self.assertEqual(self.d.execute_script("return getComputedStyle(document.body).backgroundColor"),
                                 "rgb(1, 2, 3)", base + page)
            rows = self.shown(base, "g3_s12.htm", "//a[@href='1234.htm' or @href='1235.htm' or @href='1236.htm']/img")
            self.assertEqual(rows, [self.pictures[page] for page in ("1234.htm", "1235.htm", "1236.htm")], base)
            self.assertEqual(set(self.shown(base, "g3_s12.htm", "//input[@type='image']")), {self.owners[self.cart]})
            self.assertEqual(self.shown(base, "index.htm", "//img[@width='142']"), [self.owners[self.logo]])
        self.assertEqual(self.browser.errors(ALLOWED), [])


def shoprun(workdir, data):
    """A run of the generator (a new opening and "Valider") on the fixture
    built in workdir, with the data folder given. The result also holds
    the shop folder as the run left it (folder: every name in it; pages:
    the bytes of the home page, two family pages, the search index and the
    owner's draft)."""
    result = subprocess.run([SHOPRUN, os.path.join(workdir, "program"), os.path.join(workdir, "settings"), data],
                            capture_output=True, text=True, timeout=120)
    out = os.path.join(data, "temp")
    result.folder = set(tree(out))
    result.pages = {}
    for name in ("index.htm", "g7_s20.htm", "g8_s100.htm", "searchdb.js", "index.htm.part"):
        try:
            with open(os.path.join(out, name), "rb") as f:
                result.pages[name] = f.read()
        except OSError:
            pass
    return result


def set_setting(workdir, key, value):
    """A setting of the program (section TALVORINE) in the fixture's store."""
    path = os.path.join(workdir, "settings", "MORVELANTA.ini")
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    lines = [line for line in lines if not line.startswith(key + "=")]
    lines.insert(lines.index("[TALVORINE]") + 1, "%s=%s" % (key, value))
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


def lines(result, prefix):
    return sorted(line for line in result.stdout.splitlines() if line.startswith(prefix))


def bulk_products(families, per_family, price="2.00"):
    """Statements adding per_family products to each of `families` families
    of the group "Vrac" (8), with references V<id>."""
    extra = []
    for f in range(families):
        for i in range(per_family):
            pid = 1000 + f * per_family + i
            extra.append(("INSERT INTO T_PRODUIT (idProduit, sRef, sNomFR, sPrixVenteHT, sPrixVenteTTC, idCategorie, "
                          "idFamille, sCategorie, sFamille) VALUES (?, ?, ?, ?, ?, 8, ?, 'Vrac', ?)",
                          (pid, "V%d" % pid, "Vrac %d" % pid, price, price, 100 + f, "Lot %d" % f)))
    return extra


def set_price(db_path, price, where="1 = 1"):
    db = sqlite3.connect(db_path)
    db.execute("UPDATE T_PRODUIT SET sPrixVenteTTC = ?, sPrixVenteHT = ? WHERE " + where, (price, price))
    db.commit()
    db.close()


def delete_product(db_path, ref):
    db = sqlite3.connect(db_path)
    db.execute("DELETE FROM T_PRODUIT WHERE sRef = ?", (ref,))
    db.commit()
    db.close()


class TwoInstances(unittest.TestCase):
    """Two instances of the program on one data folder (3,000 products): a
    second run started while the first works waits for it, says so, and
    then knows every file the first wrote; neither calls the other's pages
    the owner's. From then on a price change reaches every family page, the
    search index and the order forms, and a deleted product's page goes."""

    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.TemporaryDirectory()
        cls.addClassCleanup(cls.work.cleanup)
        cls.out, first = shopfixture.build(PROGRAM_DIR, SHOPRUN, cls.work.name, settings={"OPTACHAT": "1"},
                                           extra_sql=bulk_products(20, 150))
        assert first.returncode == 0, first.stdout + first.stderr
        cls.data = os.path.join(cls.work.name, "data")
        cls.db = os.path.join(cls.work.name, "program", "talvorine.db")
        listed = os.path.join(cls.data, "temp-files.txt")
        set_price(cls.db, "3.00")
        args = [SHOPRUN] + [os.path.join(cls.work.name, n) for n in ("program", "settings", "data")]
        # The first instance; the second once the first is writing pages.
        a = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        deadline = time.monotonic() + 60
        cls.noted = 0
        while time.monotonic() < deadline and a.poll() is None and cls.noted < 200:
            try:
                with open(listed, "rb") as f:
                    cls.noted = f.read().count(b"\n+ ")
            except OSError:
                pass
            time.sleep(0.001)
        cls.first_running = a.poll() is None
        b = subprocess.Popen(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        cls.runs = []
        for p in (a, b):
            out, err = p.communicate(timeout=180)
            cls.runs.append(subprocess.CompletedProcess(p.args, p.returncode, out, err))
        cls.after_both = tree(cls.out)
        set_price(cls.db, "3.50")
        delete_product(cls.db, "V1003")
        cls.next = shoprun(cls.work.name, cls.data)
        browser.serve(cls, cls.out)

    def test_the_second_waits_and_neither_takes_the_others_files(self):
        self.assertTrue(self.first_running, "the first run ended before the second began (%d files noted)" % self.noted)
        for run in self.runs:
            self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
            self.assertEqual(lines(run, "kept:"), [], run.stdout)
            self.assertEqual(lines(run, "not written:"), [], run.stdout)
        waited = [line for run in self.runs for line in run.stdout.splitlines() if line.startswith("waiting:")]
        self.assertTrue(waited, "no instance waited: " + self.runs[1].stdout)
        self.assertRegex(waited[0], r"^waiting: process \d+ holds the shop folder \((opening|run)\)$")
        self.assertFalse([n for n in self.after_both if os.path.basename(n).startswith(".tlv-")])
        self.assertIn(b"3.00", self.after_both["g8_s100.htm"])

    def test_later_runs_know_every_file(self):
        self.assertEqual(self.next.returncode, 0, self.next.stdout + self.next.stderr)
        self.assertEqual(lines(self.next, "kept:"), [], self.next.stdout)
        self.assertIn("removed: 1 pages, 0 pictures", self.next.stdout)
        now = tree(self.out)
        self.assertNotIn("V1003.htm", now)
        for name in ("g8_s100.htm", "g8_s101.htm", "g7_s20.htm"):
            self.assertIn(b"3.50", now[name], name)
            self.assertNotIn(b"3.00", now[name], name)
        self.assertNotIn(b"V1003", now["searchdb.js"])
        self.assertEqual(shopfixture.broken_links(self.out), [])
        self.d.get(self.server.url("g8_s100.htm"))
        form = self.d.find_element(By.XPATH, "//form[.//input[@name='ID_NUM' and @value='V1000']]")
        self.assertEqual(form.find_element(By.NAME, "PRICE").get_attribute("value"), "3.50")
        self.assertNotIn("V1003.htm", self.d.page_source)
        self.assertEqual(self.browser.errors(ALLOWED), [])


class RealFolders(unittest.TestCase):
    """What happens to a shop folder in real life, one thing after the
    other: the program killed in the middle of a run, the data folder copied
    to another computer (cp -a) and restored from a backup (tar), the folder
    of pictures gone (a stick unplugged). After each, the next run knows its
    own files by their bytes: the family pages and the order forms show the
    new price, a deleted product's page goes, the owner's edited page and own
    files stay and are the only ones told kept, no half-made file is left,
    and the pictures whose source is gone keep showing."""

    FAMILIES = 40
    PER_FAMILY = 150

    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.TemporaryDirectory()
        cls.addClassCleanup(cls.work.cleanup)
        extra = bulk_products(cls.FAMILIES, cls.PER_FAMILY)
        cls.out, first = shopfixture.build(PROGRAM_DIR, SHOPRUN, cls.work.name, settings={"OPTACHAT": "1"},
                                           extra_sql=extra)
        assert first.returncode == 0, first.stdout + first.stderr
        cls.data = os.path.join(cls.work.name, "data")
        cls.db = os.path.join(cls.work.name, "program", "talvorine.db")
        # The owner's own files, and a product page the owner edited.
        for name, body in OWN.items():
            with open(os.path.join(cls.out, name), "wb") as f:
                f.write(body)
        with open(os.path.join(cls.out, "P07.htm"), "ab") as f:
            f.write(b"<!-- the owner's -->")
        with open(os.path.join(cls.out, "P07.htm"), "rb") as f:
            cls.edited = f.read()
        with open(os.path.join(cls.out, "index.htm.part"), "wb") as f:
            f.write(b"the owner's draft")

        # 1. Killed in the middle of a run that changes every price.
        cls.price("3.50")
        run = subprocess.Popen([SHOPRUN] + [os.path.join(cls.work.name, n) for n in ("program", "settings", "data")],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        listed = os.path.join(cls.data, "temp-files.txt")
        deadline = time.monotonic() + 60
        cls.noted = 0
        while time.monotonic() < deadline and run.poll() is None:
            try:
                with open(listed, "rb") as f:
                    cls.noted = f.read().count(b"\n+ ")
            except OSError:
                pass
            if cls.noted >= 500:
                run.kill()
                break
            time.sleep(0.002)
        cls.killed = run.wait(timeout=60)
        cls.price("4.00")
        cls.delete("P03")
        cls.after_kill = shoprun(cls.work.name, cls.data)
        cls.leftovers = [n for _, _, files in os.walk(cls.out) for n in files if n.startswith(".tlv-")]

        # 2. The data folder copied to another computer, then restored there
        # from a backup.
        cls.moved = os.path.join(cls.work.name, "elsewhere", "data")
        os.makedirs(os.path.dirname(cls.moved))
        subprocess.run(["cp", "-a", cls.data, cls.moved], check=True)
        cls.price("4.50")
        cls.after_copy = shoprun(cls.work.name, cls.moved)
        backup = os.path.join(cls.work.name, "backup.tar")
        subprocess.run(["tar", "-cf", backup, "-C", os.path.dirname(cls.moved), "data"], check=True)
        shutil.rmtree(cls.moved)
        subprocess.run(["tar", "-xf", backup, "-C", os.path.dirname(cls.moved)], check=True)
        cls.price("5.00")
        cls.delete("P04")
        cls.after_restore = shoprun(cls.work.name, cls.moved)
        cls.out = os.path.join(cls.moved, "temp")

        # 3. The pictures on a stick that is not plugged in.
        pics = os.path.join(cls.work.name, "pictures")
        cls.pictures = {}
        for page, path in (("1234.htm", os.path.join(pics, "a", "lamp.gif")),
                           ("1235.htm", os.path.join(pics, "b", "lamp.gif"))):
            with open(path, "rb") as f:
                cls.pictures[page] = f.read()
        os.rename(pics, pics + "-unplugged")
        cls.offline = [shoprun(cls.work.name, cls.moved) for _ in range(2)]
        browser.serve(cls, cls.out)

    @classmethod
    def price(cls, price):
        """Every price, and the shop's title (so that every page changes)."""
        set_price(cls.db, price)
        set_setting(cls.work.name, "TITRE", "Boutique " + price)

    @classmethod
    def delete(cls, ref):
        delete_product(cls.db, ref)

    def after(self, result, price, gone):
        """The run went through, keeping only the owner's edited page, and
        left every page at the price given (the home page replaced with the
        title that goes with it, the owner's draft beside it as it was) and
        the page of the product gone removed, out of the search index."""
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertEqual(lines(result, "kept:"), ["kept: P07.htm"], result.stdout)
        self.assertEqual(lines(result, "not written:"), [], result.stdout)
        self.assertIn(("<title>Boutique %s" % price).encode(), result.pages["index.htm"])
        self.assertEqual(result.pages["index.htm.part"], b"the owner's draft")
        for page, item in (("g7_s20.htm", "P00"), ("g8_s100.htm", "V1000")):
            self.assertIn(('name=ID_NUM value="%s">\r\n      <input type=hidden name=NAME value="' % item).encode(),
                          result.pages[page], page)
            prices = set(re.findall(rb'name=PRICE value="([^"]*)"', result.pages[page]))
            self.assertEqual(prices, {price.encode()}, page)
        self.assertNotIn(gone, result.folder)
        self.assertNotIn(gone.encode(), result.pages["searchdb.js"])
        self.assertFalse([n for n in result.folder if os.path.basename(n).startswith(".tlv-")], result.folder)

    def test_a_killed_run_loses_no_knowledge(self):
        self.assertEqual(self.killed, -9, "the run ended before it could be killed (%d files noted)" % self.noted)
        self.after(self.after_kill, "4.00", "P03.htm")
        self.assertIn("removed: 1 pages, 0 pictures", self.after_kill.stdout)
        self.assertEqual(self.leftovers, [])

    def test_a_copied_and_a_restored_folder_are_still_the_programs(self):
        self.after(self.after_copy, "4.50", "P03.htm")
        self.assertNotIn("removed:", self.after_copy.stdout)
        self.after(self.after_restore, "5.00", "P04.htm")
        self.assertIn("removed: 1 pages, 0 pictures", self.after_restore.stdout)
        # The folder left behind is as the first copy found it.
        with open(os.path.join(self.data, "temp", "g7_s20.htm"), "rb") as f:
            self.assertIn(b"4.00", f.read())

    def test_the_owners_files_stay(self):
        for name, body in OWN.items():
            with open(os.path.join(self.out, name), "rb") as f:
                self.assertEqual(f.read(), body, name)
        with open(os.path.join(self.out, "P07.htm"), "rb") as f:
            self.assertEqual(f.read(), self.edited)
        with open(os.path.join(self.out, "index.htm.part"), "rb") as f:
            self.assertEqual(f.read(), b"the owner's draft")

    def test_pictures_offline_keep_showing(self):
        for result in self.offline:
            self.after(result, "5.00", "P04.htm")
            self.assertNotIn("removed:", result.stdout)
            told = lines(result, "earlier copy:")
            self.assertEqual([t.split(" <- ")[0] for t in told],
                             ["earlier copy: images/lamp-2.gif", "earlier copy: images/lamp-side.gif",
                              "earlier copy: images/lamp.gif"], result.stdout)
        for base in (self.server.url(), pathlib.Path(self.out).as_uri() + "/"):
            for page, picture in sorted(self.pictures.items()):
                self.d.get(base + page)
                src = self.d.find_element(By.ID, "bigimage").get_attribute("src")
                self.d.set_script_timeout(10)
                width = self.d.execute_async_script(
                    "var done = arguments[1], i = new Image(); i.onload = function() { done(i.naturalWidth); };"
                    "i.onerror = function() { done(0); }; i.src = arguments[0];", src)
                self.assertGreater(width, 0, base + page + ": " + src)
                with open(os.path.join(self.out, "images", urllib.parse.unquote(src[len(base + "images/"):])), "rb") as f:
                    self.assertEqual(f.read(), picture, page)
        self.assertEqual(self.browser.errors(ALLOWED), [])

    def test_the_served_shop_sells_at_the_last_price(self):
        for base in (self.server.url(), pathlib.Path(self.out).as_uri() + "/"):
            for page, item in (("g7_s20.htm", "P00"), ("g8_s100.htm", "V1000")):
                self.d.get(base + page)
                form = self.d.find_element(By.XPATH, "//form[.//input[@name='ID_NUM' and @value='%s']]" % item)
                self.assertEqual(form.find_element(By.NAME, "PRICE").get_attribute("value"), "5.00", base + page)
                self.assertNotIn("P03.htm", self.d.page_source)
                self.assertNotIn("P04.htm", self.d.page_source)
            self.d.get(base + "P00.htm")
            with self.assertRaises(Exception):
                self.d.find_element(By.XPATH, "//a[@href='P04.htm']")
        self.assertEqual(shopfixture.broken_links(self.out), [])
        self.assertEqual(self.browser.errors(ALLOWED), [])


if __name__ == "__main__":
    unittest.main(verbosity=2)
