#!/usr/bin/python3
"""Start-up of TORVALEN's page against a static page with the same controls and menus and no
WebAssembly, in headless Chromium on this machine, side by side: the two pages load in turn
(A B A B ...) in one browser, each timed from the start of its navigation to the first frame
painted with every control and menu in place. Prints every run, the medians, the median of the
paired ratios TORVALEN / static page, when TORVALEN's program has taken over its form (the
page's HTML holds the form; the program then brings it to life), and the bytes of the whole
site (what a first visit fetches, its service worker included), raw and gzip.

The static page is TORVALEN's own page as its program leaves it once built, saved without its
script: the very elements, places and styles, with nothing to run.

Usage: startup_web.py SITE_DIR [--runs N] [--warmup N]
"""
import argparse
import gzip
import os
import re
import shutil
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts"))
from browser import chromium  # noqa: E402


from serve_web import serve  # noqa: E402

# Every control a user can see, and the menus: the first frame with all of them is the start.
SHOWN = ["Label1", "Label7", "Picture1", "RESULTADO", "CUADRILATERO", "LARGO", "Label2", "ANCHO", "Label3",
         "TRIANGULO", "BASE", "Label4", "ALTURA", "Label5", "CIRCULO", "DIAMETRO", "Label6", "SALIR",
         "Archivos", "Figuras", "Graficos", "Ayudas"]

# Before any script of the page: waits for those elements, then for the frame that paints them.
MARK = """
(() => {
  const ids = %s;
  const there = () => ids.every((id) => document.getElementById(id));
  const paint = () => requestAnimationFrame(() => setTimeout(() => { window.__shown = performance.now(); }, 0));
  const watch = new MutationObserver(() => { if (there()) { watch.disconnect(); paint(); } });
  watch.observe(document, { childList: true, subtree: true });
})();
""" % SHOWN


def wait_for(driver, script, what):
    for _ in range(200):
        t = driver.execute_script(script)
        if t is not None:
            return t
        time.sleep(0.02)
    raise RuntimeError(what)


def shown_at(driver, url):
    driver.get(url)
    return wait_for(driver, "return window.__shown", "no frame with every control: " + url)


def ready_at(driver):
    """When the program has taken over the page's form and the buttons compute."""
    return wait_for(driver, "const m = performance.getEntriesByName('torvalen-ready')[0]; return m ? m.startTime : null",
                    "the program never took over its page")


def make_static(driver, url, folder):
    """TORVALEN's page as built, saved as a page with no script and no policy to keep it from its
    own style attributes."""
    shown_at(driver, url)
    html = driver.execute_script("return '<!DOCTYPE html>' + document.documentElement.outerHTML")
    html = re.sub(r"<script\b[^>]*>.*?</script>", "", html, flags=re.S)
    html = re.sub(r"<meta http-equiv=\"Content-Security-Policy\"[^>]*>", "", html)
    html = re.sub(r"<link rel=\"manifest\"[^>]*>", "", html)
    os.makedirs(folder)
    with open(os.path.join(folder, "index.html"), "w", encoding="utf-8") as f:
        f.write(html)
    for icon in ("torvalen.ico", "torvalen.svg"):
        shutil.copy(os.path.join(os.path.dirname(folder), "site", icon), folder)


def site_bytes(site):
    raw = packed = 0
    for name in sorted(os.listdir(site)):
        if name == "_headers":  # read by the server, never sent
            continue
        with open(os.path.join(site, name), "rb") as f:
            data = f.read()
        raw += len(data)
        packed += len(gzip.compress(data, 9))
    return raw, packed


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("site")
    parser.add_argument("--runs", type=int, default=40)
    parser.add_argument("--warmup", type=int, default=3)
    args = parser.parse_args()

    work = tempfile.mkdtemp(prefix="torvalen-bench-web-")
    try:
        shutil.copytree(args.site, os.path.join(work, "site"))
        server = serve(work)
        base = "http://127.0.0.1:%d/" % server.server_address[1]
        driver = chromium(os.path.join(work, "profile"))
        try:
            driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": MARK})
            a_url, b_url = base + "site/", base + "static/"
            make_static(driver, a_url, os.path.join(work, "static"))
            runs, ready = [], []
            for i in range(args.warmup + args.runs):
                a = shown_at(driver, a_url)
                a_ready = ready_at(driver)
                b = shown_at(driver, b_url)
                if i >= args.warmup:
                    runs.append((a, b))
                    ready.append(a_ready)
        finally:
            driver.quit()
            server.shutdown()
    finally:
        shutil.rmtree(work, ignore_errors=True)

    print("%-4s %9s %9s %6s" % ("run", "A ms", "B ms", "ratio"))
    for i, (a, b) in enumerate(runs, 1):
        print("%-4d %9.2f %9.2f %6.3f" % (i, a, b, a / b))
    print()
    print("A = TORVALEN's page (%s)" % os.path.abspath(args.site))
    print("B = the same page, static: its elements as built, no script, no WebAssembly")
    print("runs %d after %d warm-up pairs, headless Chromium on 127.0.0.1" % (args.runs, args.warmup))
    print("start-up, navigation to first frame with every control:  A %.2f ms   B %.2f ms   "
          "median of paired ratios A/B %.3f" % (statistics.median(a for a, _ in runs),
                                                statistics.median(b for _, b in runs),
                                                statistics.median(a / b for a, b in runs)))
    print("the program ready to compute (its page's form taken over):  A %.2f ms" % statistics.median(ready))
    raw, packed = site_bytes(args.site)
    print("first visit, the whole site:  %d bytes raw, %d bytes gzip" % (raw, packed))
    return 0


if __name__ == "__main__":
    sys.exit(main())
