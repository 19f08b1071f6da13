#!/usr/bin/python3
"""The web edition as released, in headless Chromium: installable, offline after the first
visit, a new release taking over whole, locked down by its policy, asking nothing of any other
origin, quiet in the console and keeping nothing but its own cache.

Usage: tst_release.py SITE_DIR SOURCE_DIR VERSION BASE64_TOOL
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from browser import chromium  # noqa: E402

from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

SITE_DIR, SOURCE_DIR = (os.path.abspath(a) for a in sys.argv[1:3])
VERSION, BASE64 = sys.argv[3], os.path.abspath(sys.argv[4])
CACHE = "torvalen-%s-" % VERSION  # the release's cache: its version, then its files' digest
del sys.argv[1:5]
from serve_web import serve  # noqa: E402

CIRCLE_10 = ("Para el CIRCULO la superficie es: 79 m2, y el perímetro es: 31 ml, en base a las "
             "medidas indicadas en sus respectivos recuadros")


class Session:
    """A copy of the site served on a port of its own, and a browser with a profile of its own."""

    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="torvalen-release-")
        self.site = os.path.join(self.dir, "site")
        shutil.copytree(SITE_DIR, self.site)
        self.server = serve(self.site)
        self.url = "http://127.0.0.1:%d/" % self.server.server_address[1]
        self.driver = chromium(os.path.join(self.dir, "profile"), lang="es-ES", logs=True)

    def close(self):
        self.driver.quit()
        self.stop_serving()
        shutil.rmtree(self.dir, ignore_errors=True)

    def stop_serving(self):
        if self.server:
            self.server.shutdown()
            self.server.server_close()
            self.server = None

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def js_async(self, script, *args):
        # The script's last argument is the callback; a promise's value or error comes back.
        return self.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "(async () => {" + script + "})().then(done, e => done('error: ' + e));", *args)

    def open(self):
        # Until the program runs and the page's autofocus has put the focus in place: typing
        # before that frame, as no person can, makes the browser drop the autofocus and log it.
        self.driver.get(self.url)
        WebDriverWait(self.driver, 15).until(lambda d: self.js(
            "return performance.getEntriesByName('torvalen-ready').length > 0"
            "       && document.activeElement !== document.body"))

    def wait_until_kept(self):
        # The release's worker controls the page once its cache is full.
        self.driver.set_script_timeout(30)
        state = self.js_async("const r = await navigator.serviceWorker.ready;"
                              "for (let i = 0; i < 100 && !navigator.serviceWorker.controller; ++i)"
                              "  await new Promise(ok => setTimeout(ok, 100));"
                              "return r.active.state + ' ' + !!navigator.serviceWorker.controller;")
        assert state == "activated true", state

    def caches(self):
        return self.js_async("return await caches.keys();")

    def circle(self, diameter):
        box = self.driver.find_element(By.ID, "DIAMETRO")
        box.clear()
        box.send_keys(diameter)
        self.driver.find_element(By.ID, "CIRCULO").click()
        return self.js("return document.getElementById('RESULTADO').value")


class ReleaseTest(unittest.TestCase):
    def setUp(self):
        self.s = Session()
        self.addCleanup(self.s.close)

    def test_installable(self):
        s = self.s
        s.open()
        s.wait_until_kept()
        errors = s.driver.execute_cdp_cmd("Page.getInstallabilityErrors", {})["installabilityErrors"]
        self.assertEqual(errors, [])
        manifest = s.driver.execute_cdp_cmd("Page.getAppManifest", {})
        self.assertEqual(manifest["errors"], [])
        data = json.loads(manifest["data"])
        self.assertEqual((data["name"], data["lang"], data["display"]), ("TORVALEN", "es", "standalone"))
        self.assertIn("maskable", [i.get("purpose") for i in data["icons"]])
        # The version, in the page's metadata as a tool reads it (schema.org, in JSON-LD).
        about = s.js("return JSON.parse(document.querySelector('script[type=\"application/ld+json\"]').textContent)")
        self.assertEqual((about["@type"], about["name"], about["softwareVersion"]), ("WebApplication", "TORVALEN", VERSION))

    def test_offline_after_the_first_visit(self):
        s = self.s
        s.open()
        s.wait_until_kept()
        self.assertEqual([c for c in s.caches() if not c.startswith(CACHE)], [])
        # The network gone: the server stopped, and the browser told it is offline.
        s.stop_serving()
        s.driver.execute_cdp_cmd("Network.enable", {})
        s.driver.execute_cdp_cmd("Network.emulateNetworkConditions",
                                 {"offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
        s.open()
        self.assertEqual(s.circle("10"), CIRCLE_10)
        s.driver.get(s.url + "index.html")  # the page's other address
        WebDriverWait(s.driver, 15).until(lambda d: s.js("return !!document.getElementById('RESULTADO')"))

    def test_a_new_release_replaces_the_old_whole(self):
        s = self.s
        s.open()
        s.wait_until_kept()
        (old,) = s.caches()
        # The next release: another manifest, and its worker written from the files as served.
        manifest = os.path.join(s.site, "torvalen.webmanifest")
        with open(manifest, encoding="utf-8") as f:
            text = f.read()
        with open(manifest, "w", encoding="utf-8") as f:
            f.write(text.replace('"short_name": "TORVALEN"', '"short_name": "TORVALEN 2"'))
        files = "index.html;torvalen.js;torvalen.wasm;torvalen.webmanifest;torvalen.ico;torvalen.svg;" \
                "torvalen-192.png;torvalen-512.png;torvalen-maskable-512.png"
        subprocess.run(["cmake", "-DSITE=" + s.site, "-DFILES=" + files, "-DVERSION=" + VERSION,
                        "-DTEMPLATE=" + os.path.join(SOURCE_DIR, "runtime/web/sw.js.in"),
                        "-DOUTPUT=" + os.path.join(s.site, "sw.js"),
                        "-DBASE64=" + BASE64, "-DTORVALEN_PROGRAM_NAME=TORVALEN", "-DTORVALEN_WEB_STEM=torvalen",
                        "-P", os.path.join(SOURCE_DIR, "runtime/web/service_worker.cmake")], check=True)
        s.open()
        s.driver.set_script_timeout(30)
        new = s.js_async("const r = await navigator.serviceWorker.getRegistration();"
                         "await r.update();"
                         "for (let i = 0; i < 100; ++i) {"
                         "  const keys = await caches.keys();"
                         "  if (keys.length == 1 && keys[0] != arguments[0]) return keys[0];"
                         "  await new Promise(ok => setTimeout(ok, 100));"
                         "}"
                         "return 'still ' + (await caches.keys()).join(' ');", old)
        self.assertTrue(new.startswith(CACHE) and new != old, new)
        kept = s.js_async("const r = await (await caches.open(arguments[0])).match('torvalen.webmanifest');"
                          "return JSON.parse(await r.text()).short_name;", new)
        self.assertEqual(kept, "TORVALEN 2")

    def test_a_file_that_is_not_the_release_is_refused(self):
        # A server caught halfway through an upload: the worker keeps nothing of it.
        s = self.s
        with open(os.path.join(s.site, "torvalen.svg"), "a") as f:
            f.write("\n")
        s.open()
        s.driver.set_script_timeout(30)
        # The page registers its worker after the program runs, and a refused worker leaves no
        # registration behind: registering the same worker joins that attempt, or makes one of
        # the same, and its end is when the worker is active or thrown away.
        state = s.js_async("const r = await navigator.serviceWorker.register('sw.js');"
                           "const w = r.installing || r.waiting || r.active;"
                           "const over = () => ['activated', 'redundant'].includes(w.state);"
                           "await new Promise(ok => { w.addEventListener('statechange', () => over() && ok());"
                           "                          if (over()) ok(); });"
                           "const now = await navigator.serviceWorker.getRegistration();"
                           "return (now && now.active ? 'active' : 'none') + ' ' + (await caches.keys()).length;")
        self.assertEqual(state, "none 0")
        self.assertEqual(s.circle("10"), CIRCLE_10)  # the page itself works on

    def test_policy_forbids_what_the_page_does_not_do(self):
        s = self.s
        s.open()
        header = s.js_async("return (await fetch('index.html')).headers.get('Content-Security-Policy');")
        self.assertIn("frame-ancestors 'self'", header)
        self.assertIn("script-src 'self' 'wasm-unsafe-eval'", header)
        # An inline script and a style sheet from elsewhere are refused, and said to be (by the
        # header's policy and the page's alike).
        refused = s.js_async(
            "const seen = [];"
            "document.addEventListener('securitypolicyviolation', e => seen.push(e.effectiveDirective));"
            "const js = document.createElement('script'); js.textContent = 'window.ran = 1';"
            "document.head.appendChild(js);"
            "const css = document.createElement('link'); css.rel = 'stylesheet'; css.href = 'https://example.invalid/x.css';"
            "document.head.appendChild(css);"
            "for (let i = 0; i < 100 && new Set(seen).size < 2; ++i)"
            "  await new Promise(ok => setTimeout(ok, 50));"
            "return [window.ran === undefined, [...new Set(seen)].sort().join(' ')];")
        self.assertEqual(refused, [True, "script-src-elem style-src-elem"])

    def test_a_whole_session_asks_only_its_origin_and_keeps_nothing_else(self):
        s = self.s
        s.open()
        s.wait_until_kept()
        self.assertEqual(s.circle("10"), CIRCLE_10)
        for name, text in (("LARGO", "5"), ("ANCHO", "3")):
            box = s.driver.find_element(By.ID, name)
            box.clear()
            box.send_keys(text)
        s.driver.find_element(By.ID, "CUADRILATERO").click()
        s.driver.find_element(By.ID, "TRIANGULO").click()
        s.circle("2E+154")  # a run-time error, shown in the page's dialog
        s.js("const b = document.querySelector('[role=alertdialog] button'); if (b) b.click();")
        s.open()  # a second visit, from the worker's cache

        origin = s.url.rstrip("/")
        requests = []
        for entry in s.driver.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            # What the page and its worker ask for; the browser's own new tab is not theirs.
            params = message.get("params", {})
            if message["method"] == "Network.requestWillBeSent" and params["documentURL"].startswith(origin):
                requests.append(params["request"]["url"])
        self.assertTrue(requests)
        # The picture is written into the page as a data: address, which asks no server.
        self.assertEqual([u for u in requests if not u.startswith((origin + "/", "data:image/bmp;"))], [])
        self.assertEqual(s.driver.get_log("browser"), [])

        stored = s.js_async("return [document.cookie, localStorage.length, sessionStorage.length,"
                            "        (await indexedDB.databases()).length, await caches.keys()];")
        self.assertEqual(stored[:4], ["", 0, 0, 0])
        self.assertEqual(len(stored[4]), 1)
        self.assertTrue(stored[4][0].startswith(CACHE), stored[4])


if __name__ == "__main__":
    unittest.main(verbosity=2)
