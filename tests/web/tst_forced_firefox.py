#!/usr/bin/python3
"""The page in Firefox ESR's forced colours, light and dark, measured on screenshots: the letters
of every control, of the open menu's title and highlighted item, of the error dialog's title,
text and button, and the access keys' lines stand out from their ground; the picture keeps its
own colours. Firefox forces colours through its preferences (a profile of the test's own) and is
driven headless through Marionette, its own remote protocol, which needs no other program.

Usage: tst_forced_firefox.py PAGE_DIR   (the test page)
  TORVALEN_TEST_PORTS=FIRST-LAST in the environment: the ports to use (else any free ones)
  TORVALEN_WEB_SHOTS=DIR: where to keep the screenshots
"""
import base64
import functools
import http.server
import io
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from need import need, need_modules  # noqa: E402

need("firefox-esr", "firefox-esr")
need_modules("PIL", "python3-pil")
from PIL import Image  # noqa: E402
import ports  # noqa: E402
from ink import PICTURE_COLOURS, TEXT_BOX, ink, luminance, underlined  # noqa: E402

PAGE_DIR = sys.argv.pop(1) if len(sys.argv) > 1 else None
SHOTS = os.environ.get("TORVALEN_WEB_SHOTS")
BOXES = ("LARGO", "ANCHO", "BASE", "ALTURA", "DIAMETRO")
ESCAPE = "\ue00c"

# Colours overridden always (Firefox's "Manage colours"), with the user's text and background:
# its default pair, and white on black, which Firefox also takes as a dark scheme.
PALETTES = {
    "light": {},
    "dark": {"browser.display.foreground_color": "#ffffff", "browser.display.background_color": "#000000"},
}
# A fresh profile that opens nothing of its own and asks the network for nothing.
QUIET = {
    "browser.display.document_color_use": 2,
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "browser.aboutwelcome.enabled": False,
    "datareporting.policy.dataSubmissionEnabled": False,
    "datareporting.healthreport.uploadEnabled": False,
    "toolkit.telemetry.enabled": False,
    "app.normandy.enabled": False,
    "app.update.disabledForTesting": True,
    "extensions.update.enabled": False,
    "browser.search.update": False,
    "browser.safebrowsing.malware.enabled": False,
    "browser.safebrowsing.phishing.enabled": False,
    "network.captive-portal-service.enabled": False,
    "network.connectivity-service.enabled": False,
    "browser.translations.enable": False,
}

_taken = set()


def free_port():
    port = ports.free_port(_taken)
    _taken.add(port)
    return port


def until(what, test, seconds=20):
    end = time.monotonic() + seconds
    while True:
        got = test()
        if got:
            return got
        if time.monotonic() > end:
            raise AssertionError("waited in vain for " + what)
        time.sleep(0.05)


class Marionette:
    """Marionette's commands, each a JSON array sent as "LENGTH:JSON" and answered alike."""

    def __init__(self, port):
        self.sock = until("Marionette's port", lambda: self._connect(port), 60)
        self.file = self.sock.makefile("rb")
        self.last = 0
        self._read()  # its greeting

    @staticmethod
    def _connect(port):
        try:
            return socket.create_connection(("127.0.0.1", port), timeout=60)
        except OSError:
            return None

    def _read(self):
        length = b""
        while not length.endswith(b":"):
            byte = self.file.read(1)
            if not byte:
                raise ConnectionError("Marionette closed its connection")
            length += byte
        return json.loads(self.file.read(int(length[:-1])))

    def __call__(self, command, **params):
        self.last += 1
        data = json.dumps([0, self.last, command, params]).encode()
        self.sock.sendall(b"%d:%s" % (len(data), data))
        while True:
            _, number, error, result = self._read()
            if number == self.last:
                break
        if error:
            raise RuntimeError("%s: %s" % (command, error))
        return result

    def close(self):
        self.sock.close()


class Firefox:
    """Firefox ESR headless, with its own profile in `folder` and the preferences given."""

    def __init__(self, folder, prefs):
        port = free_port()
        os.makedirs(folder)
        with open(os.path.join(folder, "user.js"), "w") as f:
            for name, value in {**QUIET, **prefs, "marionette.port": port}.items():
                f.write("user_pref(%s, %s);\n" % (json.dumps(name), json.dumps(value)))
        env = dict(os.environ, MOZ_CRASHREPORTER_DISABLE="1", XDG_CACHE_HOME=os.path.join(folder, "cache"))
        self.log = open(os.path.join(folder, "firefox.log"), "w")
        self.process = subprocess.Popen(["firefox-esr", "--headless", "--marionette", "--new-instance", "-no-remote",
                                         "-profile", folder], stdout=self.log, stderr=subprocess.STDOUT, env=env)
        self.remote = Marionette(port)
        self.remote("WebDriver:NewSession", capabilities={})
        self.remote("WebDriver:SetWindowRect", width=800, height=600)

    def quit(self):
        try:
            self.remote("Marionette:Quit")
        except (OSError, RuntimeError):
            pass
        self.remote.close()
        try:
            self.process.wait(30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.log.close()

    def js(self, script, *args):
        return self.remote("WebDriver:ExecuteScript", script=script, args=list(args))["value"]

    def click(self, selector):
        found = self.remote("WebDriver:FindElement", using="css selector", value=selector)["value"]
        self.remote("WebDriver:ElementClick", id=next(iter(found.values())))

    def key(self, key):
        self.remote("WebDriver:PerformActions", actions=[{"type": "key", "id": "keyboard", "actions": [
            {"type": "keyDown", "value": key}, {"type": "keyUp", "value": key}]}])
        self.remote("WebDriver:ReleaseActions")

    def screenshot(self, name):
        data = self.remote("WebDriver:TakeScreenshot", full=False)["value"]
        image = Image.open(io.BytesIO(base64.b64decode(data))).convert("RGB")
        if SHOTS:
            image.save(os.path.join(SHOTS, name + ".png"))
        return image


class Handler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


class ForcedColoursTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        handler = functools.partial(Handler, directory=PAGE_DIR)
        cls.server = http.server.ThreadingHTTPServer(("127.0.0.1", free_port()), handler)
        threading.Thread(target=cls.server.serve_forever, daemon=True).start()
        cls.url = "http://127.0.0.1:%d/" % cls.server.server_address[1]
        cls.folder = tempfile.mkdtemp(prefix="torvalen-firefox-")

    @classmethod
    def tearDownClass(cls):
        cls.server.shutdown()
        shutil.rmtree(cls.folder, ignore_errors=True)

    def letters(self, firefox, image, selectors, **state):
        for selector in selectors:
            with self.subTest(part=selector, **state):
                ground, letters = ink(image, firefox.js(TEXT_BOX, selector))
                self.assertGreaterEqual(letters, 8, "letters standing out from %s" % (ground,))

    def test_forced_colours_keep_every_letter(self):
        for palette, prefs in PALETTES.items():
            with self.subTest(palette=palette):
                firefox = Firefox(os.path.join(self.folder, palette), prefs)
                try:
                    self.every_letter(firefox, palette)
                finally:
                    firefox.quit()

    def every_letter(self, f, palette):
        f.remote("WebDriver:Navigate", url=self.url)
        until("the page's program", lambda: f.js("return !!window.torvalenModule"))
        self.assertTrue(f.js("return matchMedia('(forced-colors: active)').matches"))
        self.assertEqual(f.js("return matchMedia('(prefers-color-scheme: dark)').matches"), palette == "dark")
        for name in BOXES:
            f.js("document.getElementById(arguments[0]).value = '123'", name)
        f.js("document.activeElement.blur()")
        shot = f.screenshot("firefox-forced-%s" % palette)
        ground = ink(shot, f.js(TEXT_BOX, "#Label1"))[0]
        self.assertEqual(luminance(ground) < 0.2, palette == "dark", "the page's ground: %s" % (ground,))
        lettered = ["#" + n for n in BOXES + ("CUADRILATERO", "TRIANGULO", "CIRCULO", "SALIR",
                                             "Archivos", "Figuras", "Graficos", "Ayudas")]
        self.letters(f, shot, lettered + ["#Label%d" % i for i in range(1, 8)], state="form")
        for control in ("#CUADRILATERO", "#Ayudas"):
            with self.subTest(underline=control):
                ground = ink(shot, f.js(TEXT_BOX, control))[0]
                key = f.js(TEXT_BOX, control + " u")
                self.assertTrue(underlined(shot, key, ground), "no line under the access key")
        # The open menu's title and its highlighted item.
        f.click("#Figuras")
        until("the menu's first item focused", lambda: f.js("return document.activeElement.id") == "Cuadrilatero2")
        shot = f.screenshot("firefox-forced-%s-menu" % palette)
        self.letters(f, shot, ("#Figuras", "#Cuadrilatero2", "#Triangulo2"), state="menu open")
        with self.subTest(state="menu open", part="which item is highlighted"):
            self.assertNotEqual(ink(shot, f.js(TEXT_BOX, "#Cuadrilatero2"))[0],
                                ink(shot, f.js(TEXT_BOX, "#Triangulo2"))[0])
        f.key(ESCAPE)
        until("the menu closed", lambda: f.js("return document.querySelector('[aria-expanded=true]') === null"))
        f.js("document.getElementById('DIAMETRO').value = '1e300'")
        f.click("#CIRCULO")
        until("the error dialog", lambda: f.js("return document.querySelector('.error').open"))
        shot = f.screenshot("firefox-forced-%s-dialog" % palette)
        self.letters(f, shot, (".error .title", ".error .text", ".error .accept"), state="dialog")
        f.key(ESCAPE)
        until("the dialog closed", lambda: not f.js("return document.querySelector('.error').open"))
        # The picture keeps its own colours.
        r = f.js("const r = document.querySelector('.picture img').getBoundingClientRect(); return [r.x, r.y]")
        inside = f.screenshot("firefox-forced-%s-closed" % palette).crop((round(r[0]) + 3, round(r[1]) + 3,
                                                                          round(r[0]) + 90, round(r[1]) + 60))
        own = set(map(tuple, f.js(PICTURE_COLOURS)))
        self.assertLessEqual(set(c for _, c in inside.getcolors(1 << 20)), own)


if __name__ == "__main__":
    unittest.main(verbosity=2)
