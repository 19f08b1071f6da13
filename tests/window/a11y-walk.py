# Walks the live accessibility tree as a screen reader's flat review does, depth first, and
# prints the name of every control shown inside the window with the given title, one a line
# after "control: " (other programs on the bus may print too). Then every button in the window,
# shown or not, after "button: ": what any client on the bus could press. A second argument
# lists every object met on standard error.
# Usage: python3 a11y-walk.py TITLE [debug]
import sys
import time

try:
    import gi

    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi  # noqa: E402
except (ImportError, ValueError) as e:
    # A walk that cannot start fails, naming what brings the bindings.
    sys.exit(f"FAIL: no AT-SPI bindings ({e}): the Debian packages python3-gi and gir1.2-atspi-2.0 bring them")

# What a reader stops at; their own parts (a text box's scroll bars) are not walked.
CONTROLS = {Atspi.Role.PUSH_BUTTON, Atspi.Role.TEXT, Atspi.Role.ENTRY, Atspi.Role.LABEL, Atspi.Role.IMAGE}


def find_window(title):
    desktop = Atspi.get_desktop(0)
    for _ in range(100):
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is None:
                continue
            for j in range(app.get_child_count()):
                frame = app.get_child_at_index(j)
                if frame is not None and frame.get_name() == title:
                    return frame
        time.sleep(0.1)
    return None


def walk(node, out):
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is None:
            continue
        states = child.get_state_set()
        if not states.contains(Atspi.StateType.SHOWING):
            continue
        if DEBUG:
            print("#", child.get_role_name(), child.get_name(), child.get_child_count(), file=sys.stderr)
        if child.get_role() in CONTROLS:
            out.append(child.get_name())
        else:
            walk(child, out)


DEBUG = len(sys.argv) > 2
window = find_window(sys.argv[1])
if window is None:
    sys.exit("no window titled %s on the accessibility bus" % sys.argv[1])
def buttons(node, out):
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is None:
            continue
        if child.get_role() == Atspi.Role.PUSH_BUTTON:
            out.append(child.get_name())
        buttons(child, out)


names = []
walk(window, names)
print("\n".join("control: " + name for name in names))
pressable = []
buttons(window, pressable)
print("\n".join("button: " + name for name in pressable))
