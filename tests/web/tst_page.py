#!/usr/bin/python3
"""The web edition's page in headless Chromium, driven with real key and mouse events through
chromedriver: places and tab order against the window plan, fonts, colours, focus, access keys
(accented ones on a made-up form), menus by keyboard, every row of the binding table, the error
dialog, a failed start, the copy of LARGO, the window surface, what a screen reader is given,
phones (one column, sizes for fingers, taps), forced colours light and dark (measured on screenshots),
sharpness at three pixel ratios, the end.

Usage: tst_page.py PAGE_DIR   (the test page: the program with its hooks, tests/web/hooks.cpp)
"""
import base64
import functools
import http.server
import io
import os
import shutil
import sys
import tempfile
import threading
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from need import need_modules  # noqa: E402

need_modules("PIL", "python3-pil")
from browser import chromium  # noqa: E402
from ink import PICTURE_COLOURS, TEXT_BOX, ink, luminance, underlined  # noqa: E402

from PIL import Image
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

PAGE_DIR = sys.argv.pop(1) if len(sys.argv) > 1 else None

CIRCLE_10 = ("Para el CIRCULO la superficie es: 79 m2, y el perímetro es: 31 ml, en base a las "
             "medidas indicadas en sus respectivos recuadros")
MANUAL = ("El uso de esta programa es muy simple: llenar los recuadros con las respectivas medidas "
          "de la figura que se desea calcular, y luego pulsar el respectivo boton")
NOT_YET = "OPCION NO IMPLEMENTADA AUN"
MSG_SENTENCE = ("La superficie es:  xx M2 y el perímetro es:  yy ML para la figura  requerida, con "
                "las medidas indicadas en sus respectivos recuadros")

PALE_YELLOW = "rgb(255, 255, 192)"
LIGHT_YELLOW = "rgb(255, 255, 128)"
BOXES = ("LARGO", "ANCHO", "BASE", "ALTURA", "DIAMETRO")
PHONES = ((390, 844), (320, 640))
SHOTS = os.environ.get("TORVALEN_WEB_SHOTS")


class Handler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve(directory):
    handler = functools.partial(Handler, directory=directory)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = serve(PAGE_DIR)
        cls.url = "http://127.0.0.1:%d/" % cls.server.server_address[1]
        cls.profile = tempfile.mkdtemp(prefix="torvalen-chromium-")
        cls.driver = chromium(cls.profile, lang="es-ES")

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.server.shutdown()
        shutil.rmtree(cls.profile, ignore_errors=True)

    def setUp(self):
        d = self.driver
        d.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
        if len(d.window_handles) > 1:
            for extra in d.window_handles[1:]:
                d.switch_to.window(extra)
                d.close()
        d.switch_to.window(d.window_handles[0])
        d.set_window_size(800, 600)
        d.get(self.url)
        self.wait_for_form()

    def wait_for_form(self):
        WebDriverWait(self.driver, 10).until(
            lambda d: d.execute_script("return !!window.torvalenModule && !!document.getElementById('RESULTADO')"))

    # ---- helpers ----
    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def until(self, script, expected):
        """The dialog closes in a task of its own: wait for what that task does."""
        WebDriverWait(self.driver, 5).until(lambda d: self.js(script) == expected)
        return True

    def el(self, name):
        return self.driver.find_element(By.ID, name)

    def value(self, name):
        return self.js("return document.getElementById(arguments[0]).value", name)

    def focused(self):
        return self.js("const a = document.activeElement; return a ? a.id : null")

    def keys(self, *keys):
        ActionChains(self.driver).send_keys(*keys).perform()

    def alt(self, letter):
        ActionChains(self.driver).key_down(Keys.ALT).send_keys(letter).key_up(Keys.ALT).perform()

    def type_into(self, name, text):
        self.el(name).click()
        self.keys(text)

    def plan(self):
        """The window plan as the page's program holds it: places are its, not this test's."""
        return self.js("return window.torvalenModule.planOfPage()")

    def press(self, key, code="", alt=False):
        """A key pressed and let go through the DevTools protocol, which names the key and its
        place as a keyboard of any layout would, where chromedriver knows only a US one."""
        for kind in ("rawKeyDown", "keyUp"):
            self.driver.execute_cdp_cmd("Input.dispatchKeyEvent",
                                        {"type": kind, "modifiers": 1 if alt else 0, "key": key, "code": code})

    def press_hidden(self, name):
        self.assertTrue(self.js("return window.torvalenModule.pressHidden(arguments[0])", name))

    def surface_ink_rows(self):
        """Rows of the surface canvas (device pixels) that hold any drawn pixel."""
        return self.js("""
            const c = document.querySelector('canvas.surface');
            const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
            const rows = [];
            for (let y = 0; y < c.height; ++y)
              for (let x = 0; x < c.width; ++x)
                if (d[(y * c.width + x) * 4 + 3]) { rows.push(y); break; }
            return rows;""")

    def rect(self, selector):
        return self.js("const r = document.querySelector(arguments[0]).getBoundingClientRect();"
                       "return {x: r.x, y: r.y, width: r.width, height: r.height, right: r.right, bottom: r.bottom}",
                       selector)

    def screenshot(self, name=None):
        data = self.driver.execute_cdp_cmd("Page.captureScreenshot", {"format": "png"})["data"]
        image = Image.open(io.BytesIO(base64.b64decode(data))).convert("RGB")
        if SHOTS and name:
            image.save(os.path.join(SHOTS, name + ".png"))
        return image

    def ink(self, image, selector):
        """An element's ground on a screenshot and how many of its pixels are letters (ink.py)."""
        return ink(image, self.js(TEXT_BOX, selector))

    def underlined(self, image, control):
        """Whether a control's access key has its line drawn under it, on the control's ground."""
        ground = ink(image, self.js(TEXT_BOX, control))[0]
        return underlined(image, self.js(TEXT_BOX, control + " u"), ground)

    def tap(self, selector):
        r = self.rect(selector)
        for kind in ("touchStart", "touchEnd"):
            self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {
                "type": kind, "touchPoints": [] if kind == "touchEnd" else
                [{"x": r["x"] + r["width"] / 2, "y": r["y"] + r["height"] / 2}]})

    def touch(self, width, height):
        """A phone: its screen, its pixel ratio and its finger."""
        d = self.driver
        d.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                          {"width": width, "height": height, "deviceScaleFactor": 2, "mobile": True})
        d.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        self.addCleanup(d.execute_cdp_cmd, "Emulation.setTouchEmulationEnabled", {"enabled": False})
        d.get(self.url)
        self.wait_for_form()

    def ax_nodes(self):
        return self.driver.execute_cdp_cmd("Accessibility.getFullAXTree", {})["nodes"]

    # ---- the window ----
    def test_title_language_and_icon(self):
        self.assertEqual(self.driver.title, "TORVALEN BASICOS")
        self.assertEqual(self.js("return document.documentElement.lang"), "es")
        self.assertTrue(self.js("return !!document.querySelector('link[rel=icon]')"))

    def test_client_area_under_the_menu_bar(self):
        client = self.js("const r = document.querySelector('.client').getBoundingClientRect();"
                         "const m = document.querySelector('.menubar').getBoundingClientRect();"
                         "return [r.width, r.height, r.top - m.bottom]")
        self.assertEqual(client, [461, 345, 0])

    def test_places_against_the_plan(self):
        plan = self.plan()
        shown = [c for c in plan["controls"] if c["visible"]]
        self.assertEqual(sorted(self.js("return [...document.querySelectorAll('[data-control]')].map(e => e.id)")),
                         sorted(c["name"] for c in shown), "an element for each shown control, and no other")
        origin = self.js("const r = document.querySelector('.client').getBoundingClientRect(); return [r.x, r.y]")
        place = ("const e = document.getElementById(arguments[0]); const r = e.getBoundingClientRect();"
                 "return [r.x, r.y, r.width, r.height, Math.ceil(r.width), e.scrollWidth]")
        for control in shown:
            with self.subTest(control=control["name"]):
                r = self.js(place, control["name"])
                x, y, width, height = control["rect"]
                self.assertEqual((r[0] - origin[0], r[1] - origin[1]), (x, y))
                if control["fitToCaption"]:  # from its stored top-left, as wide as its caption
                    self.assertGreaterEqual(r[4], r[5], "the caption fits its label")
                else:
                    self.assertEqual((r[2], r[3]), (width, height))

    def test_the_form_is_centred_and_the_error_dialog_opens_over_it(self):
        # An odd width: centred on a whole pixel. A tall page: the middle of the page is not the form's.
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                    {"width": 1201, "height": 1000, "deviceScaleFactor": 1, "mobile": False})
        self.driver.get(self.url)
        self.wait_for_form()
        form = self.rect(".form")
        self.assertEqual((form["x"], form["y"], form["width"]), (370, 0, 461))
        self.type_into("DIAMETRO", "1e300")
        self.el("CIRCULO").click()
        dialog = self.rect("dialog")
        self.assertLessEqual(abs(dialog["x"] + dialog["width"] / 2 - (form["x"] + form["width"] / 2)), 1)
        self.assertLessEqual(abs(dialog["y"] + dialog["height"] / 2 - (form["y"] + form["height"] / 2)), 1)

    def test_fonts_and_colours(self):
        style = ("const s = getComputedStyle(document.getElementById(arguments[0]));"
                 "return [s.fontFamily, s.fontSize, s.fontWeight, s.backgroundColor]")
        rows = [
            ("Label1", '"Times New Roman", serif', "16px", "700", None),
            ("Label7", '"Times New Roman", serif', "13px", "400", None),
            ("RESULTADO", '"Times New Roman", serif', "13px", "400", LIGHT_YELLOW),
            ("LARGO", "Arial, sans-serif", "11px", "400", PALE_YELLOW),
            ("DIAMETRO", "Arial, sans-serif", "11px", "400", PALE_YELLOW),
            ("CIRCULO", "Arial, sans-serif", "11px", "400", None),
            ("Label2", "Arial, sans-serif", "11px", "400", None),
        ]
        for name, family, size, weight, back in rows:
            with self.subTest(control=name):
                got = self.js(style, name)
                self.assertEqual(got[:3], [family, size, weight])
                if back:
                    self.assertEqual(got[3], back)

    def test_result_box_wraps_without_scroll_bars(self):
        self.alt("y")
        self.keys("m")
        box = self.js("const b = document.getElementById('RESULTADO'); const s = getComputedStyle(b);"
                      "return [s.overflowX, s.overflowY, s.whiteSpace, b.scrollWidth <= b.clientWidth]")
        self.assertEqual(box, ["hidden", "hidden", "pre-wrap", True])

    # ---- keyboard ----
    def test_focus_starts_in_the_result_box(self):
        self.assertEqual(self.focused(), "RESULTADO")

    def test_tab_order_both_ways(self):
        order = self.plan()["tabOrder"]
        seen = [self.focused()]
        for _ in order:
            self.keys(Keys.TAB)
            seen.append(self.focused())
        self.assertEqual(seen, order + order[:1])
        back = [self.focused()]
        for _ in order:
            ActionChains(self.driver).key_down(Keys.SHIFT).send_keys(Keys.TAB).key_up(Keys.SHIFT).perform()
            back.append(self.focused())
        self.assertEqual(back, order[:1] + order[::-1])

    def test_tab_selects_a_box_whole_where_the_plan_says(self):
        plan = self.plan()
        select = {c["name"]: c["selectOnTab"] for c in plan["controls"]}
        boxes = self.js("return [...document.querySelectorAll('input, textarea')].map(e => e.id)")
        for name in boxes:
            self.js("document.getElementById(arguments[0]).value = 'texto ' + arguments[0]", name)
        met = []
        for shift in (False, True):
            for _ in plan["tabOrder"]:
                if shift:
                    ActionChains(self.driver).key_down(Keys.SHIFT).send_keys(Keys.TAB).key_up(Keys.SHIFT).perform()
                else:
                    self.keys(Keys.TAB)
                name = self.focused()
                if name not in boxes:
                    continue
                met.append(name)
                got = self.js("const e = document.activeElement;"
                              "return e.value.substring(e.selectionStart, e.selectionEnd)")
                with self.subTest(box=name, shift=shift):
                    self.assertEqual(got, "texto " + name if select[name] else "")
        self.assertEqual(len(met), 2 * len(boxes))

    def test_access_keys_press_their_buttons(self):
        self.type_into("LARGO", "2")
        self.type_into("BASE", "3")
        self.type_into("ALTURA", "4")
        self.type_into("DIAMETRO", "10")
        rows = [("r", "CIRCULO"), ("d", "CUADRILATERO"), ("t", "TRIANGULO")]
        for letter, figure in rows:
            with self.subTest(key="Alt+" + letter):
                self.alt(letter)
                self.assertIn(figure, self.value("RESULTADO"))
                self.assertEqual(self.focused(), "DIAMETRO", "an access key leaves the focus")
        self.alt("r")
        self.assertEqual(self.value("RESULTADO"), CIRCLE_10)

    def test_accented_access_keys(self):
        # A made-up form in place of the window: a box, buttons "&Ñandú" and "&Óvalo", a menu
        # "&Úsese" with an item "&Árbol". Each key as a Spanish keyboard names it, or with no place.
        self.js("window.torvalenModule.showAccented()")
        # The first control takes the focus after the browser's next frame.
        WebDriverWait(self.driver, 5).until(lambda d: self.focused() == "Eco")
        rows = [("ñ", "Semicolon", "Ñandú"), ("Ñ", "Semicolon", "Ñandú"), ("ó", "", "Óvalo")]
        for key, code, caption in rows:
            with self.subTest(key="Alt+" + key):
                self.js("document.getElementById('Eco').value = ''")
                self.press(key, code, alt=True)
                self.assertEqual(self.value("Eco"), caption)
                self.assertEqual(self.focused(), "Eco", "an access key leaves the focus")
        self.js("document.getElementById('Eco').value = ''")
        self.press("ú", alt=True)
        self.assertEqual((self.el("Usese").get_attribute("aria-expanded"), self.focused()), ("true", "Arbol"))
        self.press("á")
        self.assertEqual((self.value("Eco"), self.focused()), ("Árbol", "Eco"), "an item's accented key chooses it")

    def test_return_and_space_press_a_focused_button(self):
        self.type_into("DIAMETRO", "10")
        for key in (Keys.RETURN, " "):
            with self.subTest(key=repr(key)):
                self.js("document.getElementById('RESULTADO').value = ''")
                self.js("document.getElementById('CIRCULO').focus()")
                self.keys(key)
                self.assertEqual(self.value("RESULTADO"), CIRCLE_10)

    def test_menus_by_keyboard(self):
        self.alt("y")
        self.assertEqual(self.focused(), "Manual")
        self.assertEqual(self.el("Ayudas").get_attribute("aria-expanded"), "true")
        self.keys(Keys.ARROW_DOWN)
        self.assertEqual(self.focused(), "About")
        self.keys(Keys.ARROW_RIGHT)  # from the last menu round to the first
        self.assertEqual(self.focused(), "Salir2")
        self.assertEqual(self.el("Ayudas").get_attribute("aria-expanded"), "false")
        self.keys(Keys.ARROW_LEFT)
        self.assertEqual(self.focused(), "Manual")
        self.keys(Keys.ARROW_LEFT)
        self.assertEqual(self.focused(), "Cuadrilatero3")
        self.keys(Keys.ARROW_UP)
        self.assertEqual(self.focused(), "Circulo3")
        self.keys(Keys.ESCAPE)
        self.assertEqual(self.focused(), "RESULTADO", "Escape gives the focus back")
        self.assertFalse(self.js("return [...document.querySelectorAll('.popup')].some(p => !p.hidden)"))
        self.assertEqual(self.value("RESULTADO"), "")
        self.alt("y")
        self.keys(Keys.ARROW_RIGHT, Keys.ARROW_RIGHT, Keys.ARROW_RIGHT, Keys.ARROW_DOWN, Keys.RETURN)
        self.assertEqual(self.value("RESULTADO"), NOT_YET, "Graficos > Triangulo by Return")
        self.alt("y")
        self.keys("m")
        self.assertEqual(self.value("RESULTADO"), MANUAL, "an item's access key chooses it")
        self.assertEqual(self.focused(), "RESULTADO")

    def test_menus_by_mouse(self):
        self.el("Figuras").click()
        self.assertEqual(self.el("Figuras").get_attribute("aria-expanded"), "true")
        ActionChains(self.driver).move_to_element(self.el("Ayudas")).perform()
        self.assertEqual([self.el(m).get_attribute("aria-expanded") for m in ("Figuras", "Ayudas")],
                         ["false", "true"], "pointing at another title with a menu open opens it")
        self.el("Ayudas").click()
        self.assertEqual(self.el("Ayudas").get_attribute("aria-expanded"), "true",
                         "the click that ends the pointing keeps the menu it opened")
        self.el("Ayudas").click()
        self.assertEqual(self.el("Ayudas").get_attribute("aria-expanded"), "false", "a second click closes it")
        ActionChains(self.driver).move_to_element(self.el("Archivos")).perform()
        self.assertEqual(self.el("Archivos").get_attribute("aria-expanded"), "false", "nothing opens by pointing alone")

    def test_one_tap_on_another_title_opens_its_menu(self):
        self.touch(800, 600)
        expanded = "return [...document.querySelectorAll('.menutitle')].map(t => t.getAttribute('aria-expanded'))"
        rows = [("#Figuras", ["false", "true", "false", "false"]),
                ("#Ayudas", ["false", "false", "false", "true"]),
                ("#Archivos", ["true", "false", "false", "false"]),
                ("#Archivos", ["false", "false", "false", "false"])]
        for title, states in rows:
            self.tap(title)
            # The tap's click comes after the touch ends, in a task of its own.
            WebDriverWait(self.driver, 5).until(lambda d: self.js(expanded) == states, title)

    def test_the_access_key_under_the_descender_is_drawn_whole(self):
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                    {"width": 800, "height": 600, "deviceScaleFactor": 2, "mobile": False})
        self.driver.get(self.url)
        self.wait_for_form()
        r = self.rect("#Ayudas u")
        image = self.screenshot("underline")
        # The line is the row, just under the letter's box or in it, with the most ink; it runs
        # under the whole of the "y", its descender included.
        left, right = round(r["x"] * 2) + 1, round(r["right"] * 2) - 1
        rows = [[luminance(image.getpixel((x, y))) < 0.2 for x in range(left, right)]
                for y in range(round(r["y"] * 2), round(r["bottom"] * 2) + 6)]
        line = max(rows, key=sum)
        self.assertEqual(line.count(False), 0, "pixels left out of the underline: %s" % line)

    def test_a_menu_used_by_mouse_gives_the_focus_back(self):
        self.type_into("DIAMETRO", "10")
        self.el("Figuras").click()
        self.el("Circulo2").click()
        self.assertEqual((self.value("RESULTADO"), self.focused()), (CIRCLE_10, "DIAMETRO"))
        self.el("Ayudas").click()
        self.el("Ayudas").click()  # closed again by its title
        self.assertEqual(self.focused(), "DIAMETRO")

    def test_a_click_that_closes_a_menu_runs_nothing(self):
        self.type_into("DIAMETRO", "10")
        for target in ("CIRCULO", "LARGO"):
            with self.subTest(target=target):
                self.el("Figuras").click()
                self.el(target).click()
                self.assertFalse(self.js("return [...document.querySelectorAll('.popup')].some(p => !p.hidden)"))
                self.assertEqual(self.value("RESULTADO"), "")
                self.assertEqual(self.focused(), "DIAMETRO", "nor does it move the focus")

    def test_f10_opens_the_first_menu_and_escape_leaves(self):
        self.keys(Keys.F10)
        self.assertEqual((self.el("Archivos").get_attribute("aria-expanded"), self.focused()), ("true", "Salir2"))
        self.keys(Keys.ESCAPE)
        self.assertEqual((self.el("Archivos").get_attribute("aria-expanded"), self.focused()), ("false", "RESULTADO"))
        self.keys("5")
        self.assertEqual(self.value("RESULTADO"), "5", "the next key is typed where the focus was")
        self.keys(Keys.F10, Keys.F10)
        self.assertEqual((self.el("Archivos").get_attribute("aria-expanded"), self.focused()), ("false", "RESULTADO"))

    def test_text_lines_level_with_their_labels(self):
        # Each box shows its label's caption; the ink of each stands as far below the plan's
        # text top as the label's below its own top. The result box beside Label7, its font.
        pairs = [("LARGO", "Label2"), ("ANCHO", "Label3"), ("BASE", "Label4"), ("ALTURA", "Label5"),
                 ("DIAMETRO", "Label6"), ("RESULTADO", "Label7")]
        plan = {c["name"]: c for c in self.plan()["controls"]}
        for box, label in pairs:
            self.js("document.getElementById(arguments[0]).value = document.getElementById(arguments[1]).textContent",
                    box, label)
        self.js("document.getElementById('SALIR').focus()")
        shot = Image.open(io.BytesIO(base64.b64decode(
            self.driver.execute_cdp_cmd("Page.captureScreenshot", {"format": "png"})["data"]))).convert("L")
        origin = self.js("const r = document.querySelector('.client').getBoundingClientRect(); return [r.x, r.y]")

        def ink_top(name, inset):
            x, y, width, height = plan[name]["rect"]
            r = self.js("const r = document.getElementById(arguments[0]).getBoundingClientRect();"
                        "return [r.x, r.y, r.width, r.height]", name)
            left, top = int(r[0]) + inset, int(r[1]) + inset
            for row in range(top, int(r[1] + r[3]) - inset):
                if any(shot.getpixel((col, row)) < 128 for col in range(left, int(r[0] + r[2]) - inset)):
                    return row - origin[1]
            return None

        for box, label in pairs:
            with self.subTest(box=box):
                box_ink, label_ink = ink_top(box, 3), ink_top(label, 0)
                self.assertIsNotNone(box_ink)
                below_box = box_ink - (plan[box]["rect"][1] + plan[box]["textTop"])
                below_label = label_ink - plan[label]["rect"][1]
                self.assertLessEqual(abs(below_box - below_label), 1, (below_box, below_label))

    def test_the_picture_shows_its_focus(self):
        def shot():
            r = self.js("const r = document.getElementById('Picture1').getBoundingClientRect();"
                        "return {x: r.x, y: r.y, width: r.width, height: r.height, scale: 1}")
            return self.driver.execute_cdp_cmd("Page.captureScreenshot", {"format": "png", "clip": r})["data"]
        before = shot()
        ActionChains(self.driver).key_down(Keys.SHIFT).send_keys(Keys.TAB).key_up(Keys.SHIFT).perform()
        self.assertEqual(self.focused(), "Picture1")
        self.assertNotEqual(shot(), before)

    def ctrl(self, *letters):
        chain = ActionChains(self.driver).key_down(Keys.CONTROL)
        for letter in letters:
            chain = chain.send_keys(letter)
        chain.key_up(Keys.CONTROL).perform()

    def test_editing_keys_in_every_box(self):
        for name in ("LARGO", "ANCHO", "BASE", "ALTURA", "DIAMETRO", "RESULTADO"):
            with self.subTest(box=name):
                self.el(name).click()
                self.ctrl("a")
                self.keys(Keys.BACKSPACE, "12")
                seen = []
                for letters in (("a", "x"), ("v",), ("v",), ("z",), ("a", "c"), ("a", "v")):
                    self.ctrl(*letters)
                    seen.append(self.value(name))
                self.assertEqual(seen, ["", "12", "1212", "12", "12", "12"])
        self.el("LARGO").click()
        self.ctrl("a", "x")
        self.assertEqual((self.value("LARGO"), self.value("ANCHO")), ("", ""), "a cut is a change of LARGO")
        self.ctrl("z")
        self.assertEqual((self.value("LARGO"), self.value("ANCHO")), ("12", "12"), "so is an undo")

    # ---- events ----
    def test_every_dispatch_row(self):
        self.type_into("DIAMETRO", "10")
        self.type_into("LARGO", "3")
        self.type_into("BASE", "4")
        self.type_into("ALTURA", "5")
        self.el("CUADRILATERO").click()
        square = self.value("RESULTADO")
        self.el("TRIANGULO").click()
        triangle = self.value("RESULTADO")
        self.assertIn("CUADRILATERO", square)
        self.assertIn("TRIANGULO", triangle)
        menu = {"Cuadrilatero2": ("Figuras", square), "Triangulo2": ("Figuras", triangle),
                "Circulo2": ("Figuras", CIRCLE_10), "Cuadrilatero3": ("Graficos", NOT_YET),
                "Triangulo3": ("Graficos", NOT_YET), "Circulo3": ("Graficos", NOT_YET),
                "Manual": ("Ayudas", MANUAL), "About": ("Ayudas", "")}
        for item, (title, text) in menu.items():
            with self.subTest(item=item):
                self.js("document.getElementById('RESULTADO').value = 'antes'")
                self.el(title).click()
                self.el(item).click()
                self.assertEqual(self.value("RESULTADO"), text)
        self.el("CIRCULO").click()
        self.assertEqual(self.value("RESULTADO"), CIRCLE_10)
        self.press_hidden("NOAUN")
        self.assertEqual(self.value("RESULTADO"), NOT_YET)
        self.press_hidden("MSG")
        self.assertEqual(self.value("RESULTADO"), MSG_SENTENCE)
        self.press_hidden("RESETEA")
        self.assertEqual(self.value("RESULTADO"), "")
        self.assertEqual([self.value(n) for n in ("LARGO", "ANCHO", "BASE", "ALTURA", "DIAMETRO")],
                         ["3", "3", "4", "5", "10"])

    def test_largo_is_copied_into_ancho(self):
        self.type_into("ANCHO", "7")
        self.el("LARGO").click()
        seen = []
        for key in ("1", "2", "x"):
            self.keys(key)
            seen.append(self.value("ANCHO"))
        self.assertEqual(seen, ["1", "12", "12x"])
        self.type_into("ANCHO", "9")
        self.assertEqual((self.value("LARGO"), self.value("ANCHO")), ("12x", "12x9"))
        self.el("LARGO").click()
        self.keys(Keys.BACKSPACE * 3)
        self.assertEqual(self.value("ANCHO"), "")

    def test_typing_elsewhere_runs_nothing(self):
        for name in ("ANCHO", "BASE", "ALTURA", "DIAMETRO", "RESULTADO"):
            self.type_into(name, "5")
        self.assertEqual([self.value(n) for n in ("LARGO", "ANCHO", "RESULTADO")], ["", "5", "5"])

    def test_a_run_time_error_is_a_modal_dialog(self):
        self.js("document.getElementById('RESULTADO').value = 'antes'")
        self.type_into("DIAMETRO", "1e300")
        for key in (Keys.RETURN, Keys.ESCAPE):
            with self.subTest(key=repr(key)):
                self.el("CIRCULO").click()
                dialog = self.js("const d = document.querySelector('dialog');"
                                 "return [d.open, d.getAttribute('role'), d.querySelector('.title').textContent,"
                                 " d.querySelector('.text').textContent, document.activeElement.textContent]")
                self.assertEqual(dialog[:3], [True, "alertdialog", "TORVALEN"])
                self.assertIn("Desbordamiento", dialog[3])
                self.assertTrue(dialog[3].startswith("Se produjo el error 1 en tiempo de ejecución"), dialog[3])
                self.assertEqual(dialog[4], "Aceptar")
                self.keys(key)
                self.assertFalse(self.js("return document.querySelector('dialog').open"))
                self.until("return document.activeElement.id", "CIRCULO")  # the focus goes back
                self.assertEqual((self.value("RESULTADO"), self.value("DIAMETRO")), ("antes", "1e300"))

    def test_what_is_done_before_the_program_runs_waits_for_it(self):
        d = self.driver
        d.get(self.url + "?held")  # the page without its program running
        self.assertIsNone(self.js("return window.torvalenModule"))
        self.type_into("LARGO", "5")
        self.type_into("DIAMETRO", "10")
        self.el("CIRCULO").click()
        self.assertEqual((self.value("ANCHO"), self.value("RESULTADO")), ("", ""))
        # Once it runs, the program takes the click, and the edit of LARGO copies it into ANCHO.
        self.js("window.torvalenStart()")
        WebDriverWait(d, 10).until(lambda d: self.value("RESULTADO") == CIRCLE_10)
        self.assertEqual(self.value("ANCHO"), "5")

    def test_a_failed_start_shows_the_run_time_report(self):
        self.driver.get(self.url + "?held")
        self.js("document.getElementById('SALIR').remove(); window.torvalenStart()")
        WebDriverWait(self.driver, 10).until(lambda d: self.js("return !!document.querySelector('.failed')"))
        self.assertEqual(self.js("const f = document.querySelector('.failed');"
                                 "return [f.getAttribute('role'), f.querySelector('h1').textContent,"
                                 " f.querySelector('p').textContent, !!document.querySelector('.form')]"),
                         ["alert", "TORVALEN",
                          "Se produjo el error 99 en tiempo de ejecución:\n\nError interno: la página no "
                          "corresponde a esta versión del programa (falta [id=\"SALIR\"])", False])

    def test_a_click_as_the_dialog_closes_keeps_its_focus(self):
        self.type_into("DIAMETRO", "1e300")
        self.el("CIRCULO").click()
        # Closed, then at once a click into another box, before the dialog's close event comes.
        # The page hears the close event first (it listens as it goes down to the dialog): once the
        # dialog's own listener has heard it, the page has done what it does on closing.
        self.js("const d = document.querySelector('dialog'); window.closeHeard = false;"
                "d.addEventListener('close', () => { window.closeHeard = true; }, {once: true});"
                "d.querySelector('[data-accept]').click(); document.getElementById('BASE').focus()")
        self.until("return window.closeHeard", True)
        self.assertEqual(self.focused(), "BASE")

    def test_a_second_report_waits_for_the_first(self):
        self.el("CIRCULO").click()
        self.js("window.torvalenModule.reportTwice('Primero', 'Segundo')")
        text = "return document.querySelector('dialog').open && document.querySelector('dialog .text').textContent"
        shows = ("const d = document.querySelector('dialog');"
                 "return d.open && d.querySelector('.text').textContent.endsWith(arguments[0])")
        self.assertTrue(self.js(text).endswith("Primero"))
        self.keys(Keys.RETURN)
        WebDriverWait(self.driver, 5).until(lambda d: self.js(shows, "Segundo"))
        self.keys(Keys.ESCAPE)
        self.assertFalse(self.js(text))
        self.until("return document.activeElement.id", "CIRCULO")

    def test_the_surface(self):
        self.assertEqual(self.surface_ink_rows(), [])
        self.press_hidden("MSG")
        one = self.surface_ink_rows()
        self.assertTrue(one)
        self.press_hidden("MSG")
        two = self.surface_ink_rows()
        # Two runs: empty, " xx M2 yy ML", empty, " xx M2 yy ML": the second line's ink lower.
        self.assertGreater(len(two), len(one))
        self.assertGreater(two[-1], one[-1] + 2 * (one[-1] - one[0]))
        # Each line where the plan puts it: the second's ink within the second line step, the
        # fourth's within the fourth, none within the third.
        step = self.plan()["surfaceLineStep"]
        self.assertTrue(step <= two[0] < 2 * step, two)
        self.assertTrue(3 * step <= two[-1] < 4 * step, two)
        self.assertFalse([y for y in two if 2 * step <= y < 3 * step], two)
        # A new ratio of device pixels alone (a move to another screen), then a resize with
        # another: the lines are drawn again for each, sharp at the new ratio.
        size = self.js("return [innerWidth, innerHeight]")
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                    {"width": size[0], "height": size[1], "deviceScaleFactor": 1.5, "mobile": False})
        # Headless Chromium runs the page's rendering steps, which tell media queries of the
        # change, only when it draws a frame.
        self.driver.execute_cdp_cmd("Page.captureScreenshot", {"format": "png"})
        WebDriverWait(self.driver, 5).until(
            lambda d: self.js("return document.querySelector('canvas.surface').width") == 692)
        self.assertEqual(len(self.surface_ink_rows()), round(len(two) * 1.5), "the same lines, 1.5 times as tall")
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                    {"width": 700, "height": 500, "deviceScaleFactor": 2, "mobile": False})
        WebDriverWait(self.driver, 5).until(
            lambda d: self.js("return document.querySelector('canvas.surface').width") == 922)
        self.assertEqual(len(self.surface_ink_rows()), 2 * len(two))
        self.press_hidden("RESETEA")
        self.assertEqual(self.surface_ink_rows(), [])

    def test_the_end_in_a_window_the_page_may_close(self):
        d = self.driver
        first = d.current_window_handle
        self.js("window.open(arguments[0], 'torvalen', 'popup')", self.url)
        WebDriverWait(d, 5).until(lambda d: len(d.window_handles) == 2)
        d.switch_to.window([h for h in d.window_handles if h != first][0])
        self.wait_for_form()
        self.el("SALIR").click()
        WebDriverWait(d, 5).until(lambda d: len(d.window_handles) == 1)
        d.switch_to.window(first)

    def test_the_end_where_the_window_stays(self):
        self.el("Archivos").click()
        self.el("Salir2").click()
        self.assertEqual(self.js("return [document.querySelector('.ended p').textContent,"
                                 " !!document.getElementById('RESULTADO'), document.activeElement.textContent]"),
                         ["El programa TORVALEN ha terminado.", False, "Volver a empezar"])
        self.keys(Keys.RETURN)
        self.wait_for_form()
        self.assertEqual(self.focused(), "RESULTADO")

    # ---- assistive technology ----
    def test_what_a_screen_reader_is_given(self):
        nodes = self.ax_nodes()
        named = {}
        for n in nodes:
            if n.get("ignored"):
                continue
            role = n.get("role", {}).get("value")
            name = n.get("name", {}).get("value")
            named.setdefault(role, []).append(name)
        self.assertIn("TORVALEN BASICOS", named.get("menubar", []))
        self.assertEqual(sorted(named.get("menu", [])), [])  # the menus are closed
        for name in ("Archivos", "Figuras", "Graficos", "Ayudas"):
            self.assertIn(name, named.get("menuitem", []))
        for name in ("CUADRILATERO", "TRIANGULO", "CIRCULO", "SALIR"):
            self.assertIn(name, named.get("button", []))
        for hidden in ("NO AUN", "RESET", "MSG"):
            self.assertFalse(any(hidden in (v or "") for names in named.values() for v in names))
        # A hidden control gets no element at all: an element for each shown one, none else.
        controls = self.plan()["controls"]
        for control in controls:
            with self.subTest(control=control["name"]):
                self.assertEqual(self.js("return !!document.getElementById(arguments[0])", control["name"]),
                                 control["visible"])
        self.assertEqual(self.js("return document.querySelectorAll('[data-control]').length"),
                         sum(1 for c in controls if c["visible"]))
        self.assertIn("Dibujo de figuras planas", named.get("image", []))
        for box in ("LARGO", "ANCHO", "BASE", "ALTURA", "DIAMETRO", "Resultado"):
            self.assertIn(box, named.get("textbox", []))
        # The result box is no live region: its status element speaks for it (below).
        self.assertIsNone(self.el("RESULTADO").get_attribute("aria-live"))
        self.assertIn("status", named)
        self.alt("y")
        self.assertIn("Ayudas", [n.get("name", {}).get("value") for n in self.ax_nodes()
                                 if n.get("role", {}).get("value") == "menu"])

    def test_measure_boxes_are_named_by_their_visible_labels(self):
        controls = {c["name"]: c for c in self.plan()["controls"]}
        boxes = [c for c in controls.values() if c["visible"] and c["label"]]
        self.assertEqual(sorted(c["name"] for c in boxes), sorted(BOXES))
        for box in boxes:
            with self.subTest(box=box["name"]):
                self.assertTrue(box["spokenByLabel"])
                element = self.el(box["name"])
                self.assertIsNone(element.get_attribute("aria-label"), "no second, hidden name")
                self.assertEqual(self.js("return [...document.getElementById(arguments[0]).labels].map(l => l.id)",
                                         box["name"]), [box["label"]])
                self.assertEqual(element.accessible_name, box["spokenName"])
                self.assertEqual(self.el(box["label"]).text, box["spokenName"])

    def test_each_sentence_reaches_the_status_whole_and_repeats_differ(self):
        """A status is read when its text changes: each write of the result box puts the whole
        sentence there, and the same sentence again differs from the last by an invisible mark."""
        self.js("""
            const status = document.querySelector('[role=status]');
            window.said = [];
            new MutationObserver(records => {
              for (const r of records)
                for (const n of r.addedNodes) window.said.push(n.textContent);
            }).observe(status, {childList: true, characterData: true, subtree: true});""")
        box = self.js("return document.querySelector('[role=status]').getBoundingClientRect().toJSON()")
        self.assertLessEqual(box["width"] * box["height"], 1)  # out of sight
        self.assertIsNone(self.js("return document.querySelector('[role=status]').getAttribute('aria-live')"))
        self.type_into("DIAMETRO", "10")
        self.el("CIRCULO").click()
        self.el("CIRCULO").click()
        self.type_into("DIAMETRO", Keys.BACKSPACE * 2 + "2")
        self.el("CIRCULO").click()
        self.type_into("RESULTADO", "a")  # typing is no announcement
        self.alt("y")
        self.keys("a")  # About empties the box: nothing to say
        self.until("return document.getElementById('RESULTADO').value", "")
        self.alt("y")
        self.keys("m")
        self.until("return window.said.length", 4)
        said = self.js("return window.said")
        circle_2 = ("Para el CIRCULO la superficie es: 3 m2, y el perímetro es: 6 ml, en base a las "
                    "medidas indicadas en sus respectivos recuadros")
        self.assertEqual([t.replace("\u200b", "") for t in said], [CIRCLE_10, CIRCLE_10, circle_2, MANUAL])
        for before, after in zip(said, said[1:]):
            self.assertNotEqual(before, after)
        for text in said:
            self.assertNotIn("\u200b", text[:-1])  # the mark only ever at the end

    def test_measure_boxes_offer_a_keyboard_with_a_point(self):
        for name in ("LARGO", "ANCHO", "BASE", "ALTURA", "DIAMETRO"):
            self.assertEqual(self.el(name).get_attribute("inputmode"), "text")

    # ---- small screens and pixel ratios ----
    def test_a_phone_has_one_column_of_its_own(self):
        controls = {c["name"]: c for c in self.plan()["controls"]}
        for width, height in PHONES:
            with self.subTest(phone="%dx%d" % (width, height)):
                self.touch(width, height)
                self.js("document.activeElement.blur()")
                self.screenshot("phone-%dx%d" % (width, height))
                self.assertLessEqual(self.js("return document.documentElement.scrollWidth"), width, "no sideways scroll")
                targets = self.js("""return [...document.querySelectorAll('.form :is(button, input, textarea, .menutitle)')]
                    .map(e => [e.id || e.textContent, e.getBoundingClientRect().height])""")
                self.assertEqual([t for t in targets if t[1] < 44], [], "targets under 44 px tall")
                sizes = self.js("""return [...document.querySelectorAll('input, textarea')]
                    .map(e => [e.id, parseFloat(getComputedStyle(e).fontSize)])""")
                self.assertEqual([s for s in sizes if s[1] < 16], [], "box text under 16 px")
                result, client = self.rect("#RESULTADO"), self.rect(".client")
                self.assertEqual((result["x"] - client["x"], client["right"] - result["right"]), (8, 8), "full width")
                buttons = self.js("return [...document.querySelectorAll('.client button')]"
                                  ".map(b => b.getBoundingClientRect().top)")
                self.assertLess(result["bottom"], min(buttons), "the result box above the buttons")
                for name in BOXES:  # each box beside its label, after it
                    box, label = self.rect("#" + name), self.rect("#" + controls[name]["label"])
                    self.assertLess(label["right"], box["x"])
                    self.assertLess(abs((box["y"] + box["bottom"]) / 2 - (label["y"] + label["bottom"]) / 2), 1)
                # Each menu by a tap, its items as tall as any target and on the screen.
                for title in ("Archivos", "Figuras", "Graficos", "Ayudas"):
                    self.tap("#" + title)
                    self.until("return document.getElementById('%s').getAttribute('aria-expanded')" % title, "true")
                    items = self.js("""return [...document.querySelectorAll('.popup:not([hidden]) .item')]
                        .map(e => { const r = e.getBoundingClientRect(); return [r.height, r.left, r.right]; })""")
                    self.assertTrue(items, title)
                    self.assertEqual([i for i in items if i[0] < 44 or i[1] < 0 or i[2] > width], [], title)
                self.tap("#Manual")  # Ayudas is open: the longest sentence, whole in its box
                self.until("return document.getElementById('RESULTADO').value", MANUAL)
                self.assertTrue(self.js("const b = document.getElementById('RESULTADO');"
                                        "return b.scrollHeight <= b.clientHeight"))
                self.js("document.getElementById('DIAMETRO').value = '10'")
                self.tap("#CIRCULO")
                WebDriverWait(self.driver, 5).until(lambda d: self.value("RESULTADO") == CIRCLE_10)
                self.js("document.getElementById('DIAMETRO').value = '1e300'")
                self.tap("#CIRCULO")
                self.until("return document.querySelector('dialog').open", True)
                self.assertGreaterEqual(self.rect("dialog [data-accept]")["height"], 44)
                dialog = self.rect("dialog")
                self.assertTrue(0 <= dialog["x"] and dialog["right"] <= width, "the dialog on the screen")

    def test_a_phone_keeps_the_tab_order(self):
        order = self.plan()["tabOrder"]
        self.touch(390, 844)
        seen = [self.focused()]
        for _ in order:
            self.keys(Keys.TAB)
            seen.append(self.focused())
        self.assertEqual(seen, order + order[:1])

    def test_forced_colours_keep_every_letter(self):
        # Chromium's two forced palettes: its light one, and its dark one where the page is asked
        # for a dark scheme too. Whether the page is light or dark is read on the screenshot.
        for palette, dark in (("light", False), ("dark", True)):
            with self.subTest(palette=palette):
                self.forced_colours_keep_every_letter(palette, dark)

    def forced_colours_keep_every_letter(self, palette, dark):
        d = self.driver
        features = [{"name": "forced-colors", "value": "active"},
                    {"name": "prefers-color-scheme", "value": "dark" if dark else "light"}]
        d.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": features})
        self.addCleanup(d.execute_cdp_cmd, "Emulation.setEmulatedMedia", {"features": []})
        d.get(self.url)
        self.wait_for_form()
        self.assertTrue(self.js("return matchMedia('(forced-colors: active)').matches"))
        for name in BOXES:
            self.js("document.getElementById(arguments[0]).value = '123'", name)
        self.js("document.getElementById('RESULTADO').value = arguments[0]", MANUAL)
        self.js("document.activeElement.blur()")
        shot = self.screenshot("forced-colours-%s" % palette)
        ground = self.ink(shot, "#Label1")[0]
        self.assertEqual(luminance(ground) < 0.2, dark, "the %s palette's ground: %s" % (palette, ground))
        lettered = ["#" + n for n in BOXES + ("RESULTADO", "CUADRILATERO", "TRIANGULO", "CIRCULO", "SALIR",
                                             "Archivos", "Figuras", "Graficos", "Ayudas")]
        lettered += ["#Label%d" % i for i in range(1, 8)]
        for selector in lettered:
            with self.subTest(control=selector):
                ground, letters = self.ink(shot, selector)
                self.assertGreaterEqual(letters, 8, "letters standing out from %s" % (ground,))
                if selector[1:] in BOXES:
                    self.assertNotEqual(ground, (255, 255, 192), "the system's colours, not the stored ones")
        for control in ("#CUADRILATERO", "#Ayudas"):
            with self.subTest(underline=control):
                self.assertTrue(self.underlined(shot, control), "no line under the access key")
        # The open menu's title and its highlighted item, by keyboard and by mouse.
        self.el("Figuras").click()
        shot = self.screenshot("forced-colours-%s-menu" % palette)
        for selector in ("#Figuras", "#Cuadrilatero2", "#Triangulo2"):
            with self.subTest(state="menu open", part=selector):
                ground, letters = self.ink(shot, selector)
                self.assertGreaterEqual(letters, 8, "letters standing out from %s" % (ground,))
        with self.subTest(state="menu open", part="which item is highlighted"):
            self.assertNotEqual(self.ink(shot, "#Cuadrilatero2")[0], self.ink(shot, "#Triangulo2")[0])
        self.keys(Keys.ESCAPE)
        self.js("document.getElementById('DIAMETRO').value = '1e300'")
        self.el("CIRCULO").click()
        shot = self.screenshot("forced-colours-%s-dialog" % palette)
        for selector in (".error .title", ".error .text", ".error .accept"):
            with self.subTest(state="dialog", part=selector):
                ground, letters = self.ink(shot, selector)
                self.assertGreaterEqual(letters, 8, "letters standing out from %s" % (ground,))
        self.keys(Keys.ESCAPE)
        # The picture keeps its own colours.
        r = self.rect(".picture img")
        inside = self.screenshot().crop(tuple(round(v) for v in (r["x"] + 3, r["y"] + 3, r["x"] + 90, r["y"] + 60)))
        own = set(map(tuple, self.js(PICTURE_COLOURS)))
        self.assertLessEqual(set(c for _, c in inside.getcolors(1 << 20)), own)

    def test_the_picture_is_sharp_at_each_pixel_ratio(self):
        d = self.driver
        own = set(map(tuple, self.js(PICTURE_COLOURS)))
        out_dir = SHOTS
        for ratio in (1, 1.5, 2):
            with self.subTest(ratio=ratio):
                d.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                  {"width": 600, "height": 450, "deviceScaleFactor": ratio, "mobile": False})
                d.get(self.url)
                self.wait_for_form()
                self.js("document.activeElement.blur()")
                box = self.js("const r = document.querySelector('.picture img').parentElement"
                              ".getBoundingClientRect(); return [r.x + 2, r.y + 2, r.width - 4, r.height - 4]")
                shot = d.execute_cdp_cmd("Page.captureScreenshot", {"format": "png"})["data"]
                image = Image.open(io.BytesIO(base64.b64decode(shot))).convert("RGB")
                if out_dir:
                    image.save(os.path.join(out_dir, "page-dpr%s.png" % ratio))
                inside = image.crop(tuple(round(v * ratio) for v in
                                          (box[0] + 1, box[1] + 1, box[0] + box[2] - 1, box[1] + box[3] - 1)))
                colours = set(c for _, c in inside.getcolors(1 << 20))
                self.assertLessEqual(colours, own, "no colour blended between the picture's own")


if __name__ == "__main__":
    unittest.main(verbosity=2)
