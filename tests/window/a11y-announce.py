# Listens on the live accessibility bus, as a screen reader does, for what the window announces
# while its controls are used through the bus: a measure set, a figure pressed, pressed again,
# the measure changed, pressed again, and once more with a real mouse click on the button. Each
# press must show exactly one notification whose name is the whole sentence the result box then
# holds, and no caret move of the result box (which is not the focus: a reader would take the
# move for the user's doing and read the box's line besides); setting a measure shows none.
# Prints PASS and FAIL lines; the status is the number of failures.
# Usage: python3 a11y-announce.py TITLE
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from need import need  # noqa: E402

need("xdotool", "xdotool")

try:
    import gi

    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi, GLib  # noqa: E402
except (ImportError, ValueError) as e:
    sys.exit(f"FAIL: no AT-SPI bindings ({e}): the Debian packages python3-gi and gir1.2-atspi-2.0 bring them")

CLOSING = " en base a las medidas indicadas en sus respectivos recuadros"
CIRCLE_10 = "Para el CIRCULO la superficie es: 79 m2, y el perímetro es: 31 ml," + CLOSING
CIRCLE_2 = "Para el CIRCULO la superficie es: 3 m2, y el perímetro es: 6 ml," + CLOSING
MANUAL = ("El uso de esta programa es muy simple: llenar los recuadros con las respectivas medidas "
          "de la figura que se desea calcular, y luego pulsar el respectivo boton")

failures = 0


def check(name, expected, actual):
    global failures
    if expected == actual:
        print("PASS:", name)
    else:
        failures += 1
        print("FAIL: %s\n  expected: %r\n  actual:   %r" % (name, expected, actual))


def pump_until(done, seconds=10):
    """Handles the bus's events until `done` holds; False when it never did."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.iteration(False):
            pass
        if done():
            return True
        time.sleep(0.02)
    return False


def find_window(title):
    found = []

    def look():
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            for j in range(app.get_child_count() if app else 0):
                frame = app.get_child_at_index(j)
                if frame is not None and frame.get_name() == title:
                    found.append(frame)
                    return True
        return False

    return found[0] if pump_until(look) else None


def find(node, role, name):
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is None:
            continue
        if child.get_role() == role and child.get_name() == name:
            return child
        inner = find(child, role, name)
        if inner is not None:
            return inner
    return None


heard = []  # (role, name) of each object that showed
carets = []  # the offset of each caret move of the result box


def on_showing(event):
    if event.detail1 == 1:
        heard.append((event.source.get_role(), event.source.get_name()))


def on_caret(event):
    if event.source.get_role() == Atspi.Role.TEXT and event.source.get_name() == "Resultado":
        carets.append(event.detail1)


window = find_window(sys.argv[1])
if window is None:
    sys.exit("FAIL: no window titled %s on the accessibility bus" % sys.argv[1])
listener = Atspi.EventListener.new(on_showing)
listener.register("object:state-changed:showing")
caret_listener = Atspi.EventListener.new(on_caret)
caret_listener.register("object:text-caret-moved")

diameter = find(window, Atspi.Role.TEXT, "DIAMETRO")
circle = find(window, Atspi.Role.PUSH_BUTTON, "CIRCULO")
result = find(window, Atspi.Role.TEXT, "Resultado")
if None in (diameter, circle, result):
    sys.exit("FAIL: DIAMETRO, CIRCULO or Resultado is not on the bus")


def result_text():
    return Atspi.Text.get_text(result, 0, Atspi.Text.get_character_count(result))


def press_and_hear(name, press, expected):
    """One press: one notification, the whole sentence, the one the box now holds, and no caret
    move of the box."""
    before = len(heard)
    carets_before = len(carets)
    press()
    pump_until(lambda: len(heard) > before, 5)
    # The app answers this read after every event it sent before it: once the answer is here,
    # handling what is queued hears all that the press showed.
    shown = result_text()
    pump_until(lambda: True)
    check(name + ": the result box", expected, shown)
    check(name + ": one notification, the whole sentence",
          [(Atspi.Role.NOTIFICATION, expected)], heard[before:])
    check(name + ": no caret move of the result box", [], carets[carets_before:])


def click(button):
    """A real click of the mouse on the middle of the button, as a sighted user's."""
    box = Atspi.Component.get_extents(button, Atspi.CoordType.SCREEN)
    subprocess.run(["xdotool", "mousemove", str(box.x + box.width // 2), str(box.y + box.height // 2),
                    "click", "1"], check=True)


def focus(control):
    """The focus put on the control, as a reader's user moves it there; waits until it is."""
    Atspi.Component.grab_focus(control)
    if not pump_until(lambda: control.get_state_set().contains(Atspi.StateType.FOCUSED)):
        sys.exit("FAIL: the focus never went to %s" % control.get_name())


# The focus in the measure box, where the user has typed: the result box is not the focus.
focus(diameter)
Atspi.EditableText.set_text_contents(diameter, "10")
press_and_hear("circle of 10", lambda: Atspi.Action.do_action(circle, 0), CIRCLE_10)
press_and_hear("the same again", lambda: Atspi.Action.do_action(circle, 0), CIRCLE_10)
Atspi.EditableText.set_text_contents(diameter, "2")
press_and_hear("circle of 2", lambda: Atspi.Action.do_action(circle, 0), CIRCLE_2)
Atspi.EditableText.set_text_contents(diameter, "10")
press_and_hear("circle of 10 clicked with the mouse", lambda: click(circle), CIRCLE_10)
check("setting a measure showed nothing", 4, len(heard))

# With the focus in the result box the reader follows its caret, which the new text puts back
# at its start: that move is told, once.
focus(result)
carets_before = len(carets)
Atspi.Action.do_action(circle, 0)
pump_until(lambda: len(heard) > 4, 5)
result_text()
pump_until(lambda: True)
check("the result box in focus: its caret's move to the start is told", [0], carets[carets_before:])
sys.exit(failures)
