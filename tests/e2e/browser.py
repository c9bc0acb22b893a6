"""Headless Chromium for the browser tests: Debian's chromium and
chromedriver (named explicitly, nothing downloaded), a fresh profile, host
names resolving to nothing but 127.0.0.1, and a static server of the shop on a
free port of 127.0.0.1 that also records the POSTs it receives."""

import functools
import http.server
import os
import shutil
import tempfile
import threading

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

CHROMEDRIVER = "/usr/bin/chromedriver"
CHROMIUM = "/usr/bin/chromium"


class Handler(http.server.SimpleHTTPRequestHandler):
    posts = None

    def do_POST(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length)
        self.posts.append((self.path, self.headers.get("Content-Type", ""), body))
        self.send_response(200)
        self.send_header("Content-Type", "text/html")
        self.end_headers()
        self.wfile.write(b"<html><body>recorded</body></html>")

    def log_message(self, *args):
        pass


class Server:
    def __init__(self, folder):
        self.folder = folder
        self.posts = []
        handler = type("RecordingHandler", (Handler,), {"posts": self.posts})
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(handler, directory=folder))
        self.port = self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def url(self, path=""):
        return "http://127.0.0.1:%d/%s" % (self.port, path)

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class Browser:
    def __init__(self):
        self.profile = tempfile.mkdtemp(prefix="talvorine-chromium-")
        opts = webdriver.ChromeOptions()
        opts.binary_location = CHROMIUM
        for a in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                  "--disable-background-networking", "--disable-component-update", "--disable-sync",
                  "--disable-dev-shm-usage", "--user-data-dir=" + self.profile,
                  "--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1", "--window-size=1280,1024"):
            opts.add_argument(a)
        opts.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        self.driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=opts)
        self.driver.set_page_load_timeout(30)

    def errors(self, allowed=()):
        """Script errors and failed loads logged since the last call."""
        out = []
        for entry in self.driver.get_log("browser"):
            if entry.get("level") != "SEVERE":
                continue
            msg = entry.get("message", "")
            if any(a in msg for a in allowed):
                continue
            out.append(msg)
        return out

    def close(self):
        try:
            self.driver.quit()
        finally:
            shutil.rmtree(self.profile, ignore_errors=True)


def serve(cls, folder):
    """For a test class: the shop in folder served and a browser open, both
    ended after the class (cls.server, cls.browser, cls.d)."""
    cls.server = Server(folder)
    cls.addClassCleanup(cls.server.close)
    cls.browser = Browser()
    cls.addClassCleanup(cls.browser.close)
    cls.d = cls.browser.driver
