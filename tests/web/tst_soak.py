#!/usr/bin/python3
"""The soak of the web edition: thousands of random commands through the page in headless
Chromium, by real clicks and keys, with the texts of the one generator that every host's soak
types (soak_oracle under node): figure buttons clicked, Alt+letters, the menus' items, texts
typed or pasted (any Unicode, empty, 100 KB, the edges of the double range). Every sentence is
the core's for the boxes as they stand; every failure shows the error dialog and changes no
box; and, after a warm-up of as many commands again, the script heap, the page's elements, the
script values the program keeps a handle to and its WebAssembly memory are the same at half-way
and at the end (the heap may grow by 4 KB at most).

Clicks and keys go in through the DevTools protocol's input events, and the page is read with
one unchanging expression: chromedriver's own commands leave a little of themselves in the
page's script heap at each call (about 100 bytes, on a page with no script at all), which
would hide what the program keeps.

Usage: tst_soak.py PAGE_DIR ORACLE_JS [COMMANDS]   (TORVALEN_SOAK_COMMANDS, 2,000 by default;
       TORVALEN_SOAK_WARM_UP, 2,000 by default)
PAGE_DIR is the test page, whose started module the page keeps in window.torvalenModule.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from browser import chromium  # noqa: E402

from selenium.webdriver.support.ui import WebDriverWait

from serve_web import serve  # noqa: E402

BOXES = ["LARGO", "ANCHO", "BASE", "ALTURA", "DIAMETRO"]
FIGURES = {"CUADRILATERO": ("d", "Cuadrilatero2"), "TRIANGULO": ("t", "Triangulo2"), "CIRCULO": ("r", "Circulo2")}
MANUAL = ("El uso de esta programa es muy simple: llenar los recuadros con las respectivas medidas "
          "de la figura que se desea calcular, y luego pulsar el respectivo boton")
NOT_YET = "OPCION NO IMPLEMENTADA AUN"
SEED = 20261213
STATE = ("(() => { const d = document.querySelector('[role=alertdialog]');"
         " return %s.map((n) => document.getElementById(n).value)"
         "  .concat([d && d.open ? document.getElementById('error-text').textContent : null]); })()"
         % json.dumps(BOXES + ["RESULTADO"]))


class Oracle:
    def __init__(self, script):
        self.p = subprocess.Popen(["node", "--no-experimental-fetch", script], stdin=subprocess.PIPE,
                                  stdout=subprocess.PIPE, text=True, encoding="utf-8")

    def ask(self, *request):
        self.p.stdin.write(json.dumps(list(request)) + "\n")
        self.p.stdin.flush()
        return json.loads(self.p.stdout.readline())

    def close(self):
        self.p.stdin.close()
        self.p.wait(10)


class Soak:
    def __init__(self, page_dir, oracle):
        self.work = tempfile.mkdtemp(prefix="torvalen-soak-")
        self.server = serve(page_dir)
        self.d = chromium(os.path.join(self.work, "p"))
        self.d.get("http://127.0.0.1:%d/" % self.server.server_address[1])
        WebDriverWait(self.d, 15).until(lambda d: d.execute_script(
            "return !!document.getElementById('RESULTADO') && !!window.torvalenModule"))
        self.oracle = oracle
        self.failures = []
        self.counts = {"figures": 0, "errors": 0, "texts": 0, "long texts": 0}

    def close(self):
        self.d.quit()
        self.server.shutdown()
        shutil.rmtree(self.work, ignore_errors=True)

    def eval(self, expression):
        return self.d.execute_cdp_cmd("Runtime.evaluate", {"expression": expression, "returnByValue": True})["result"]["value"]

    def click(self, selector):
        x, y = self.eval("(() => { const r = document.querySelector(%s).getBoundingClientRect();"
                         " return [r.x + r.width / 2, r.y + r.height / 2]; })()" % json.dumps(selector))
        for kind in ("mousePressed", "mouseReleased"):
            self.d.execute_cdp_cmd("Input.dispatchMouseEvent",
                                   {"type": kind, "x": x, "y": y, "button": "left", "clickCount": 1})

    def key(self, key, code, vk, modifiers=0, text=None, commands=None):
        down = {"type": "keyDown" if text else "rawKeyDown", "key": key, "code": code,
                "windowsVirtualKeyCode": vk, "modifiers": modifiers}
        if text:
            down["text"] = text
        if commands:
            down["commands"] = commands
        self.d.execute_cdp_cmd("Input.dispatchKeyEvent", down)
        self.d.execute_cdp_cmd("Input.dispatchKeyEvent", {"type": "keyUp", "key": key, "code": code,
                                                          "windowsVirtualKeyCode": vk, "modifiers": modifiers})

    def alt(self, letter):
        self.d.execute_cdp_cmd("Input.dispatchKeyEvent", {"type": "rawKeyDown", "key": "Alt", "code": "AltLeft",
                                                          "windowsVirtualKeyCode": 18, "modifiers": 1})
        self.key(letter, "Key" + letter.upper(), ord(letter.upper()), modifiers=1)
        self.d.execute_cdp_cmd("Input.dispatchKeyEvent", {"type": "keyUp", "key": "Alt", "code": "AltLeft",
                                                          "windowsVirtualKeyCode": 18})

    def state(self):
        # The five boxes, the result box, and the error dialog's text while it is open.
        return self.eval(STATE)

    def fail(self, what):
        self.failures.append(what)
        print("FAIL:", what, flush=True)

    def type_text(self, box, text):
        # Select all and delete by keys, then the text as the keyboard or a paste gives it.
        before = self.state()
        self.click("#" + box)
        self.key("a", "KeyA", 65, modifiers=2, commands=["selectAll"])
        self.key("Delete", "Delete", 46)
        if text:
            self.d.execute_cdp_cmd("Input.insertText", {"text": text})
        self.counts["texts"] += 1
        self.counts["long texts"] += len(text) > 10000
        after = self.state()
        got, ancho = after[BOXES.index(box)], after[BOXES.index("ANCHO")]
        if got != text:
            self.fail("%s holds %r..., typed %r... (focus on %s)" % (box, got[:40], text[:40], self.eval(
                "document.activeElement.id + ' ' + document.activeElement.tagName + ' menus open: ' + "
                "document.querySelectorAll('.popup:not([hidden])').length")))
        # A text that changes LARGO is copied into ANCHO; retyping the same text changes nothing.
        if box == "LARGO" and text != before[0] and ancho != text:
            self.fail("ANCHO is not LARGO's copy after typing into LARGO")

    def press(self, how, figure):
        before = self.state()
        expected = self.oracle.ask("figure", figure, *before[:5])
        if how == 0:
            self.click("#" + figure)
        elif how == 1:
            self.alt(FIGURES[figure][0])
        else:
            self.click("#Figuras")
            self.click("#" + FIGURES[figure][1])
        self.counts["figures"] += 1
        after = self.state()
        if expected is None:
            self.counts["errors"] += 1
            if not after[6]:
                self.fail("%s on %r: no error dialog" % (figure, [b[:20] for b in before[:5]]))
            if after[:6] != before[:6]:
                self.fail("%s's failure changed a box" % figure)
            # Return or Escape closes it, or the button.
            choice = self.oracle.ask("pick", 3)
            if choice == 2:
                self.click("[data-accept]")
            elif choice == 0:
                self.key("Enter", "Enter", 13, text="\r")
            else:
                self.key("Escape", "Escape", 27)
            if self.state()[6]:
                self.fail("the error dialog stays open")
        elif after[5] != expected:
            self.fail("%s on %r gave %r, the core %r" % (figure, [b[:20] for b in before[:5]], after[5][:80], expected[:80]))
        elif after[6]:
            self.fail("%s showed an error dialog, the core gave a sentence" % figure)
        elif after[:5] != before[:5]:
            self.fail("%s changed a measure box" % figure)

    def menu_text(self, item, menu, expected):
        self.click("#" + menu)
        self.click("#" + item)
        if self.state()[5] != expected:
            self.fail("%s left %r" % (item, self.state()[5][:40]))

    def step(self):
        kind = self.oracle.ask("pick", 10)
        if kind < 5:
            self.type_text(BOXES[self.oracle.ask("pick", 5)], self.oracle.ask("text"))
        elif kind < 9:
            self.press(self.oracle.ask("pick", 3), list(FIGURES)[self.oracle.ask("pick", 3)])
        else:
            which = self.oracle.ask("pick", 3)
            if which == 0:
                self.menu_text("Manual", "Ayudas", MANUAL)
            elif which == 1:
                self.menu_text("About", "Ayudas", "")
            else:
                self.menu_text("Circulo3", "Graficos", NOT_YET)

    def measure(self):
        """Script heap after a full collection; page elements; script values the program holds;
        bytes of its WebAssembly memory."""
        counts = self.eval("(() => { const m = window.torvalenModule;"
                           " return [document.getElementsByTagName('*').length, m.count_emval_handles(), m.HEAP8.length]; })()")
        # The least of three readings: one can still hold what the reading before it made.
        heap = []
        for _ in range(3):
            self.d.execute_cdp_cmd("HeapProfiler.collectGarbage", {})
            heap.append(self.d.execute_cdp_cmd("Runtime.getHeapUsage", {})["usedSize"])
        return (min(heap),) + tuple(counts)


# V8 tiers its code and fills its caches over the first two thousand or so commands (the heap
# levels off at about 890 KB and stays within a few hundred bytes of it to 6,000): those come
# first, checked like the rest, before the heap is held to anything.
WARM_UP = 2000
# What the script heap may grow by between half-way and the end: 4 bytes a command over a
# thousand commands, less than any handle, string or object the program could keep for one. It
# may shrink by any amount: the collector sometimes frees what the warm-up left (18 KB seen).
HEAP_SLACK = 4096


def main():
    page_dir, script = sys.argv[1], sys.argv[2]
    commands = int(sys.argv[3]) if len(sys.argv) > 3 else int(os.environ.get("TORVALEN_SOAK_COMMANDS", "2000"))
    warm_up = int(os.environ.get("TORVALEN_SOAK_WARM_UP", WARM_UP))
    oracle = Oracle(script)
    oracle.ask("seed", SEED)
    soak = Soak(page_dir, oracle)
    started = time.monotonic()
    try:
        first = soak.measure()
        for _ in range(warm_up):
            soak.step()
        start = soak.measure()
        half = end = None
        for i in range(1, commands + 1):
            soak.step()
            if i % (commands // 10 or 1) == 0:
                print("%5d commands: script heap %d, elements %d, handles %d, memory %d" % ((i,) + soak.measure()),
                      flush=True)
            if i == commands // 2:
                half = soak.measure()
        end = soak.measure()
    finally:
        soak.close()
        oracle.close()
    print("seed %d, %d commands after %d of warm-up, in %.0f s: %s" % (SEED, commands, warm_up,
                                                                     time.monotonic() - started, soak.counts))
    print("%-16s %14s %10s %10s %12s" % ("", "script heap", "elements", "handles", "wasm memory"))
    for name, row in (("page loaded", first), ("warmed up", start), ("half-way", half), ("end", end)):
        print("%-16s %14d %10d %10d %12d" % ((name,) + row))
    if end[0] - half[0] > HEAP_SLACK:
        soak.fail("script heap: %d bytes half-way, %d at the end" % (half[0], end[0]))
    for i, what in ((1, "page elements"), (2, "script values held by the program"), (3, "bytes of WebAssembly memory")):
        if end[i] != half[i]:
            soak.fail("%s: %d half-way, %d at the end" % (what, half[i], end[i]))
    print("soak: %d failures" % len(soak.failures))
    return 1 if soak.failures else 0


if __name__ == "__main__":
    sys.exit(main())
