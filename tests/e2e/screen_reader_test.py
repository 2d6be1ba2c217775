#!/usr/bin/python3
"""The guide as a screen reader meets it, through the desktop's own accessibility bus (AT-SPI).

The real program runs on a private Xvfb display with openbox and QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1;
this script starts the accessibility bus and reads and drives the program through pyatspi, the way
Orca does: the roles and names of its windows and controls, the actions of the circle, the check
boxes, the jumper drawings and the popup's buttons, the focus, and the events a screen reader hears.
Run it inside a private D-Bus session, as CTest does:

    dbus-run-session -- /usr/bin/python3 screen_reader_test.py PROGRAM HOST

HOST is the test host of the guide that lists an installed card, for the card window. Every wait
has a time limit and says what did not come; the whole run has one too. SCREEN_READER_TEST_WAIT
sets the limit of each wait in seconds (60 by default, for the sanitizer build); a few seconds
make a failing run short while working on the guide.
"""

import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest
import warnings

import gi

gi.require_version("Atspi", "2.0")
import pyatspi  # noqa: E402
from gi.repository import Atspi, GLib  # noqa: E402

PROGRAM = ""
HOST = ""

# Generous, since the program runs much slower under the address sanitizer; each wait ends as soon
# as its condition holds.
WAIT_SECONDS = float(os.environ.get("SCREEN_READER_TEST_WAIT", "60"))
WHOLE_RUN_SECONDS = 480


def pump_events():
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def wait_until(condition, what, seconds=WAIT_SECONDS):
    """Waits for condition(), dispatching the bus's events meanwhile; fails saying what did not come
    (what: a text, or a function that makes it once the wait has run out)."""
    deadline = time.monotonic() + seconds
    while True:
        pump_events()
        try:
            if condition():
                return
        except GLib.Error:
            # An object that went away while it was being read: look again.
            pass
        if time.monotonic() > deadline:
            raise AssertionError(f"{what() if callable(what) else what}: not within {seconds} s")
        time.sleep(0.05)


# --- The accessible tree ---


def children(accessible):
    for index in range(accessible.childCount):
        child = accessible.getChildAtIndex(index)
        if child is not None:
            yield child


def walk(accessible):
    yield accessible
    for child in children(accessible):
        yield from walk(child)


def states(accessible):
    Atspi.Accessible.clear_cache(accessible)
    return {pyatspi.stateToString(state) for state in accessible.getState().getStates()}


def find(root, role, name):
    """The first object under root (root included) with that role and name, or None."""
    for accessible in walk(root):
        if accessible.getRoleName() == role and accessible.name == name:
            return accessible
    return None


def showing(root, role, name):
    """The object with that role and name that is on the screen, or None."""
    for accessible in walk(root):
        if accessible.getRoleName() == role and accessible.name == name and "showing" in states(accessible):
            return accessible
    return None


def outline(accessible, depth=0):
    """The tree as lines of role and name, for failure messages."""
    lines = ["  " * depth + f"{accessible.getRoleName()} '{accessible.name}'"]
    for child in children(accessible):
        lines.extend(outline(child, depth + 1))
    return lines


def do_action(accessible, name):
    actions = accessible.queryAction()
    names = [actions.getName(index) for index in range(actions.nActions)]
    if name not in names:
        raise AssertionError(f"{accessible.getRoleName()} '{accessible.name}' has no action {name}: {names}")
    actions.doAction(names.index(name))


# --- What a screen reader hears ---


class Heard:
    """The events a screen reader listens to: check marks, focus."""

    KINDS = ("object:state-changed:checked", "object:state-changed:focused", "focus:")

    def __init__(self):
        self.events = []
        pyatspi.Registry.registerEventListener(self._hear, *self.KINDS)

    def _hear(self, event):
        try:
            role, name = event.source.getRoleName(), event.source.name
        except GLib.Error:
            role, name = "", ""
        self.events.append((event.type, role, name, event.detail1))

    def clear(self):
        pump_events()
        self.events.clear()

    def count(self, kind, name, value=None):
        return sum(
            1
            for event in self.events
            if event[0].startswith(kind) and event[2] == name and (value is None or event[3] == value)
        )

    def wait_for(self, kind, name, value=None):
        wait_until(
            lambda: self.count(kind, name, value) > 0,
            lambda: f"no {kind} event for '{name}'" + ("" if value is None else f" with {value}")
            + f"; heard {self.events}",
        )


# --- The desktop and the program ---


class Desktop:
    """Xvfb with openbox, and the accessibility bus of this D-Bus session."""

    def __init__(self):
        self.processes = []
        read_end, write_end = os.pipe()
        self.processes.append(
            subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                 "-noreset"],
                pass_fds=[write_end],
                stderr=subprocess.DEVNULL,
            )
        )
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + WAIT_SECONDS
        while not number.endswith(b"\n"):
            if time.monotonic() > deadline:
                raise AssertionError("Xvfb did not report its display")
            chunk = os.read(read_end, 16)
            if not chunk:
                raise AssertionError("Xvfb ended before reporting its display")
            number += chunk
        os.close(read_end)
        self.display = ":" + number.decode().strip()
        self.home = tempfile.TemporaryDirectory(prefix="screen-reader-test-home-")
        self.environment = dict(os.environ, DISPLAY=self.display, QT_QPA_PLATFORM="xcb")
        manager = subprocess.Popen(
            ["openbox", "--sm-disable"],
            env=dict(self.environment, HOME=self.home.name, XDG_CONFIG_HOME=self.home.name + "/config"),
            stderr=subprocess.DEVNULL,
        )
        self.processes.append(manager)

        def managed():
            if manager.poll() is not None:
                raise AssertionError(f"openbox ended with {manager.returncode} on display {self.display}")
            return "window id" in subprocess.run(
                ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.environment, capture_output=True, text=True
            ).stdout

        wait_until(managed, f"openbox did not start managing display {self.display}")
        # The bus launcher starts the accessibility bus; its registry starts when first asked for.
        self.processes.append(
            subprocess.Popen(
                ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                env=self.environment,
                stderr=subprocess.DEVNULL,
            )
        )
        wait_until(lambda: pyatspi.Registry.getDesktop(0) is not None, "the accessibility registry")

    def stop(self):
        for process in reversed(self.processes):
            process.terminate()
            try:
                process.wait(10)
            except subprocess.TimeoutExpired:
                process.kill()
        self.home.cleanup()

    def keys(self, *keys):
        subprocess.run(["xdotool", "key", *keys], env=self.environment, check=True)

    def move_pointer(self, x, y):
        subprocess.run(["xdotool", "mousemove", str(x), str(y)], env=self.environment, check=True)

    def park_pointer(self):
        """In the main window's bottom right corner, away from the board and every other window."""
        self.move_pointer(1023, 767)


class Program:
    def __init__(self, desktop, path):
        self.log = tempfile.NamedTemporaryFile(prefix="screen-reader-test-", suffix=".log", delete=False)
        environment = dict(desktop.environment, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        self.process = subprocess.Popen([path], env=environment, stdout=self.log, stderr=subprocess.STDOUT)
        self.application = None
        wait_until(self._found, f"{os.path.basename(path)} on the accessibility bus")

    def _found(self):
        if self.process.poll() is not None:
            raise AssertionError(f"the program ended with {self.process.returncode}: {self.output()}")
        for application in children(pyatspi.Registry.getDesktop(0)):
            if application.get_process_id() == self.process.pid:
                self.application = application
                return True
        return False

    def output(self):
        with open(self.log.name, errors="replace") as log:
            return log.read()

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
        os.unlink(self.log.name)

    def window(self, role, name):
        """The program's top-level window with that role and name once it is on the screen."""
        found = []

        def on_screen():
            for window in children(self.application):
                if window.getRoleName() == role and window.name == name and "showing" in states(window):
                    found.append(window)
                    return True
            return False

        wait_until(on_screen, lambda: f"no {role} '{name}' on the screen; the program shows:\n" + self.tree())
        return found[0]

    def tree(self):
        try:
            return "\n".join(outline(self.application))
        except GLib.Error as error:
            return f"(the tree could not be read: {error})"


DESKTOP = None
HEARD = None


def setUpModule():
    global DESKTOP, HEARD
    # pyatspi's own calls into the library it wraps are deprecated there: nothing of the guide's.
    warnings.filterwarnings("ignore", category=DeprecationWarning, module="pyatspi")
    # A program that stops answering must fail the run, never hold it up.
    Atspi.set_timeout(15000, 60000)
    DESKTOP = Desktop()
    # Listening before the program starts: it asks the registry once at start what to send.
    HEARD = Heard()


def tearDownModule():
    if DESKTOP is not None:
        DESKTOP.stop()


class GuideOnTheBus(unittest.TestCase):
    """The guide itself, started once; each test leaves the popup closed as it found it."""

    @classmethod
    def setUpClass(cls):
        cls.program = Program(DESKTOP, PROGRAM)
        cls.main = cls.program.window("frame", "Setup")
        # The deferred set-up has run once the header is there; the help window follows it.
        wait_until(
            lambda: find(cls.main, "label", "TQ-5210 Series Settings Program") is not None,
            lambda: "no header label in the main window:\n" + cls.program.tree(),
        )
        cls.help = cls.program.window("dialog", "Instructions for Settings utility")
        # The help window stands over the board; it goes the way a user closes it from the keyboard.
        wait_until(lambda: "active" in states(cls.help), "the help window did not become active")
        DESKTOP.keys("alt+F4")
        wait_until(lambda: "showing" not in states(cls.help), "alt+F4 did not close the help window")
        DESKTOP.park_pointer()

    @classmethod
    def tearDownClass(cls):
        cls.program.stop()

    def tearDown(self):
        popup = showing(self.program.application, "dialog", "Input Filters")
        if popup is not None:
            do_action(find(popup, "push button", "Done"), "Press")
            wait_until(lambda: showing(self.program.application, "dialog", "Input Filters") is None,
                       "Done left the popup on the screen")

    def circle(self):
        circle = find(self.main, "push button", "Input Filters")
        self.assertIsNotNone(circle, "no button 'Input Filters' on the board:\n" + self.program.tree())
        return circle

    def open_popup(self):
        """Presses the circle as a screen reader would; returns the popup's window."""
        do_action(self.circle(), "Press")
        return self.program.window("dialog", "Input Filters")

    def filter_controls(self, popup, index):
        box = find(popup, "check box", f"Filter {index}")
        jumper = find(popup, "check box", f"Filter {index} jumper")
        self.assertIsNotNone(box, f"no check box 'Filter {index}':\n" + self.program.tree())
        self.assertIsNotNone(jumper, f"no check box 'Filter {index} jumper':\n" + self.program.tree())
        return box, jumper

    def wait_checked(self, accessible, checked):
        wait_until(
            lambda: ("checked" in states(accessible)) == checked,
            f"'{accessible.name}' is not {'checked' if checked else 'clear'}",
        )

    def test_every_window_is_a_frame_or_a_dialog_named_by_its_caption(self):
        self.open_popup()
        do_action(find(self.main, "menu item", "Technical Support"), "Press")
        support = self.program.window("dialog", "Technical Support")
        windows = [(window.getRoleName(), window.name) for window in children(self.program.application)]
        for role, name in windows:
            self.assertIn(role, ("frame", "dialog"), f"window '{name}' is a {role}")
        self.assertIn(("frame", "Setup"), windows)
        self.assertIn(("dialog", "Instructions for Settings utility"), windows)
        self.assertIn(("dialog", "Input Filters"), windows)
        do_action(find(support, "push button", "Close"), "Press")
        wait_until(lambda: showing(self.program.application, "dialog", "Technical Support") is None,
                   "Close left the support window on the screen")

    def test_the_header_the_help_heading_and_the_board_are_named(self):
        self.assertIsNotNone(find(self.main, "label", "TQ-5210 Series Settings Program"))
        self.assertIsNotNone(find(self.help, "label", "How to use this program"), "\n" + self.program.tree())
        board = find(self.main, "panel", "TQ-5210 board")
        self.assertIsNotNone(board, "no panel 'TQ-5210 board':\n" + self.program.tree())
        self.assertIsNotNone(find(board, "push button", "Input Filters"), "the circle is not on the board")

    def test_pressing_the_circle_opens_its_popup_with_the_focus_on_the_first_filter(self):
        circle = self.circle()
        self.assertIn("expandable", states(circle))
        self.assertNotIn("expanded", states(circle))
        HEARD.clear()
        popup = self.open_popup()
        HEARD.wait_for("focus:", "Filter 0")
        first, _ = self.filter_controls(popup, 0)
        wait_until(lambda: "focused" in states(first), "'Filter 0' does not say it is focused")
        self.assertIn("expanded", states(circle), "the circle does not say its popup is shown")
        focused = [a.name for a in walk(popup) if "focused" in states(a) and a.getRoleName() != "dialog"]
        self.assertEqual(focused, ["Filter 0"], "the focus should be on the first filter box alone")

        do_action(find(popup, "push button", "Done"), "Press")
        wait_until(lambda: "expanded" not in states(circle), "the circle still says its popup is shown")

    def test_toggling_each_filter_box_moves_its_jumper_and_both_are_heard(self):
        popup = self.open_popup()
        for index in range(8):
            with self.subTest(filter=index):
                box, jumper = self.filter_controls(popup, index)
                for checked in (True, False):
                    HEARD.clear()
                    do_action(box, "Toggle")
                    self.wait_checked(box, checked)
                    self.wait_checked(jumper, checked)
                    HEARD.wait_for("object:state-changed:checked", f"Filter {index}", int(checked))
                    HEARD.wait_for("object:state-changed:checked", f"Filter {index} jumper", int(checked))
                    pump_events()
                    self.assertEqual(HEARD.count("object:state-changed:checked", f"Filter {index} jumper"), 1,
                                     f"one change of the jumper, heard {HEARD.events}")

    def test_pressing_each_jumper_moves_its_box_and_both_are_heard(self):
        popup = self.open_popup()
        for index in range(8):
            with self.subTest(filter=index):
                box, jumper = self.filter_controls(popup, index)
                for checked in (True, False):
                    HEARD.clear()
                    do_action(jumper, "Toggle")
                    self.wait_checked(jumper, checked)
                    self.wait_checked(box, checked)
                    HEARD.wait_for("object:state-changed:checked", f"Filter {index} jumper", int(checked))
                    HEARD.wait_for("object:state-changed:checked", f"Filter {index}", int(checked))

    def test_tab_reaches_each_jumper_after_its_box_and_space_toggles_it(self):
        popup = self.open_popup()
        HEARD.wait_for("focus:", "Filter 0")
        for index in range(8):
            with self.subTest(filter=index):
                box, jumper = self.filter_controls(popup, index)
                HEARD.clear()
                DESKTOP.keys("Tab")
                HEARD.wait_for("focus:", f"Filter {index} jumper")
                self.assertIn("focusable", states(jumper))
                wait_until(lambda: "focused" in states(jumper), f"'{jumper.name}' does not say it is focused")
                DESKTOP.keys("space")
                self.wait_checked(jumper, True)
                self.wait_checked(box, True)
                DESKTOP.keys("space")
                self.wait_checked(jumper, False)
                self.wait_checked(box, False)
                if index < 7:
                    HEARD.clear()
                    DESKTOP.keys("Tab")
                    HEARD.wait_for("focus:", f"Filter {index + 1}")

    def test_next_previous_and_done_work_through_their_actions(self):
        circle = self.circle()
        entry = find(self.main, "menu item", "Input Filters")
        extents = circle.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        for button in ("Next", "Previous"):
            with self.subTest(button=button):
                # The pointer on the circle opens its popup unpinned; the board has one circle, so Next
                # and Previous close that popup and open it again, pinned.
                DESKTOP.park_pointer()
                DESKTOP.move_pointer(extents.x + extents.width // 2, extents.y + extents.height // 2)
                popup = self.program.window("dialog", "Input Filters")
                self.assertNotIn("checked", states(entry), "a popup the pointer opened is pinned")
                do_action(find(popup, "push button", button), "Press")
                wait_until(lambda: "checked" in states(entry), f"{button} did not open the popup pinned")
                popup = self.program.window("dialog", "Input Filters")
                self.assertIn("expanded", states(circle))
                do_action(find(popup, "push button", "Done"), "Press")
                wait_until(lambda: showing(self.program.application, "dialog", "Input Filters") is None,
                           "Done left the popup on the screen")
                self.assertNotIn("expanded", states(circle))
                self.assertNotIn("checked", states(entry), "the menu entry is still checked")
        DESKTOP.park_pointer()


class CardWindowOnTheBus(unittest.TestCase):
    """A host that lists installed cards: its card window shows at start-up."""

    def test_the_card_window_is_a_dialog_named_by_its_caption(self):
        program = Program(DESKTOP, HOST)
        try:
            program.window("frame", "Setup")
            cards = program.window("dialog", "TQ-5210 Cards installed")
            self.assertIsNotNone(find(cards, "push button", "Close"))
        finally:
            program.stop()


def out_of_time(signum, frame):
    raise TimeoutError(f"the walk through the bus took more than {WHOLE_RUN_SECONDS} s")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: screen_reader_test.py PROGRAM HOST")
    PROGRAM, HOST = sys.argv[1], sys.argv[2]
    signal.signal(signal.SIGALRM, out_of_time)
    signal.alarm(WHOLE_RUN_SECONDS)
    unittest.main(argv=[sys.argv[0], "-v"])
