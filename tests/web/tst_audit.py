#!/usr/bin/python3
"""The web edition audited as browsers' own tools audit a page: Lighthouse's accessibility and
best-practices scores must be 100, with its desktop settings and with its mobile ones (a phone's
screen, where the page has its one column), and axe-core must find no violation, with the page
as it opens, with a menu open and with the error dialog up, on a desktop's screen and a phone's.

Usage: tst_audit.py SITE_DIR SOURCE_DIR
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from browser import FLAGS, chromium  # noqa: E402

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

SITE_DIR, SOURCE_DIR = (os.path.abspath(a) for a in sys.argv[1:3])
del sys.argv[1:3]
from serve_web import serve  # noqa: E402
AUDIT = os.path.join(SOURCE_DIR, "tests", "web", "audit", "node_modules")


class AuditTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        for tool in ("lighthouse/cli/index.js", "axe-core/axe.min.js"):
            if not os.path.exists(os.path.join(AUDIT, tool)):
                raise RuntimeError("%s is missing: scripts/deps.sh installs it (npm ci in tests/web/audit)" % tool)
        cls.work = tempfile.mkdtemp(prefix="torvalen-audit-")
        cls.server = serve(SITE_DIR)
        cls.url = "http://127.0.0.1:%d/" % cls.server.server_address[1]

    @classmethod
    def tearDownClass(cls):
        cls.server.shutdown()
        cls.server.server_close()
        shutil.rmtree(cls.work, ignore_errors=True)

    def test_lighthouse_scores_100(self):
        env = dict(os.environ, CHROME_PATH="/usr/bin/chromium", HOME=self.work)
        # Lighthouse's own settings: without a preset, its mobile ones (a phone's screen and touch).
        for form, preset in (("desktop", ["--preset=desktop"]), ("mobile", [])):
            with self.subTest(settings=form):
                report = os.path.join(self.work, "lighthouse-%s.json" % form)
                subprocess.run(["node", os.path.join(AUDIT, "lighthouse/cli/index.js"), self.url, *preset,
                                "--only-categories=accessibility,best-practices", "--output=json",
                                "--output-path=" + report, "--quiet", "--chrome-flags=" + " ".join(FLAGS)],
                               check=True, env=env, timeout=240)
                with open(report, encoding="utf-8") as f:
                    result = json.load(f)
                self.assertEqual(result["configSettings"]["formFactor"], form)
                failing = sorted("%s: %s" % (a["id"], a["title"]) for a in result["audits"].values()
                                 if a.get("score") is not None and a["score"] < 1
                                 and a.get("scoreDisplayMode") in ("binary", "numeric", "metricSavings"))
                scores = {k: c["score"] for k, c in result["categories"].items()}
                print("Lighthouse %s, %s: %s" % (result["lighthouseVersion"], form, scores))
                self.assertEqual(scores, {"accessibility": 1, "best-practices": 1}, failing)

    def test_axe_finds_no_violation(self):
        for screen in ("desktop", "phone"):
            with self.subTest(screen=screen):
                self.axe_on(screen)

    def axe_on(self, screen):
        driver = chromium(os.path.join(self.work, "p-" + screen), lang="es-ES")
        self.addCleanup(driver.quit)
        with open(os.path.join(AUDIT, "axe-core/axe.min.js"), encoding="utf-8") as f:
            axe = f.read()
        if screen == "phone":
            driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                   {"width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True})
            driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        driver.get(self.url)
        WebDriverWait(driver, 15).until(lambda d: d.execute_script("return !!document.getElementById('RESULTADO')"))
        driver.set_script_timeout(60)

        def violations(state):
            # The driver's scripts are the browser's, not the page's: its policy does not stop them.
            driver.execute_script(axe)
            found = driver.execute_async_script(
                "const done = arguments[0];"
                "axe.run(document).then(r => done(r.violations.map(v => v.id + ': ' + v.nodes.map(n => n.target.join(' ')).join(', '))),"
                "                       e => done(['axe failed: ' + e]));")
            return ["%s, %s: %s" % (screen, state, v) for v in found]

        found = violations("as it opens")
        driver.find_element(By.TAG_NAME, "body").send_keys(Keys.ALT, "y")
        WebDriverWait(driver, 5).until(lambda d: d.execute_script(
            "return !!document.querySelector('[aria-expanded=true]')"))
        found += violations("with Ayudas open")
        driver.find_element(By.TAG_NAME, "body").send_keys(Keys.ESCAPE)
        box = driver.find_element(By.ID, "DIAMETRO")
        box.send_keys("2E+154")
        driver.find_element(By.ID, "CIRCULO").click()
        WebDriverWait(driver, 5).until(lambda d: d.execute_script(
            "return !!document.querySelector('[role=alertdialog]')"))
        found += violations("with the error dialog up")
        self.assertEqual(found, [])


if __name__ == "__main__":
    unittest.main(verbosity=2)
