"""The program as a user sees it, read from the accessibility tree it exposes to the desktop,
and a user's mouse and keys, sent through the X server."""

import re
import subprocess
import threading
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

R = Atspi.Role
S = Atspi.StateType

TOP_ROLES = (R.FRAME, R.DIALOG, R.WINDOW, R.ALERT, R.FILE_CHOOSER)
CLICKABLE = (R.PUSH_BUTTON, R.TOGGLE_BUTTON, R.CHECK_BOX, R.RADIO_BUTTON, R.PAGE_TAB,
             R.CHECK_MENU_ITEM, R.RADIO_MENU_ITEM, R.LIST_ITEM, R.TABLE_CELL, R.TREE_ITEM)
TYPED = (R.TEXT, R.SPIN_BUTTON, R.PASSWORD_TEXT, R.ENTRY)
# Containers whose many rows a user does not walk one by one.
WIDE = (R.TABLE, R.TREE_TABLE, R.TREE, R.LIST, R.TABLE_ROW)
# Controls that hold nothing a user works: a walk does not ask them for children. Labels are
# asked: a static frame may host a page (the record buttons of a controller's Record page).
LEAVES = (R.PUSH_BUTTON, R.CHECK_BOX, R.RADIO_BUTTON, R.SEPARATOR, R.MENU_ITEM,
          R.CHECK_MENU_ITEM, R.RADIO_MENU_ITEM)


# The program's event loop must answer within this time.
ANSWER_SECONDS = 10


class Unresponsive(Exception):
    pass


def slow(asked):
    """Raises Unresponsive when a call asked at monotonic time asked took the whole answer
    time: the library gives up on such calls silently, answering a state set's questions with
    false, and a walk asking a busy program node after node would take hours."""
    if time.monotonic() - asked >= ANSWER_SECONDS:
        raise Unresponsive("no answer within %d s" % ANSWER_SECONDS)


def unanswered(error):
    """Raises Unresponsive for a call the program left unanswered: a walk that passed over
    such calls as over a window gone meanwhile would ask a stopped program for minutes."""
    text = str(error)
    if "NoReply" in text or "Timeout" in text or "timed out" in text.lower():
        raise Unresponsive(text)


class Desktop:
    def __init__(self, pid, env):
        self.pid = pid
        self.env = env
        self.app = None
        # Called with the windows that show each time they are listed, so that a window that
        # shows only while the program works (a busy box) is known although no step meets it.
        self.watch = None
        Atspi.init()
        Atspi.set_timeout(ANSWER_SECONDS * 1000, 30000)

    # -- reading ---------------------------------------------------------------------------
    def find_app(self, wait=60.0):
        end = time.time() + wait
        while time.time() < end:
            desktop = Atspi.get_desktop(0)
            try:
                for i in range(desktop.get_child_count()):
                    app = desktop.get_child_at_index(i)
                    if app is not None and app.get_process_id() == self.pid:
                        app.set_cache_mask(Atspi.Cache.NONE)
                        self.app = app
                        return app
            except gi.repository.GLib.Error:
                pass
            time.sleep(0.2)
        return None

    def ping(self):
        """Asks the program for its windows; raises Unresponsive when its event loop leaves the
        question unanswered for ANSWER_SECONDS."""
        if self.app is None and self.find_app(wait=10.0) is None:
            raise Unresponsive("the program never showed on the accessibility bus")
        last = ""
        for _ in range(3):
            asked = time.monotonic()
            try:
                self.app.clear_cache()
                self.child_count(self.app)
                return
            except gi.repository.GLib.Error as error:
                # Only a call left unanswered counts; a window that went between two calls
                # is asked again.
                unanswered(error)
                last = str(error)
            if time.monotonic() - asked >= ANSWER_SECONDS:
                raise Unresponsive("no answer within %d s" % ANSWER_SECONDS)
            time.sleep(0.5)
        raise Unresponsive(last)

    @staticmethod
    def child_count(node):
        """node's child count; raises Unresponsive when the program does not answer. The
        library gives up on an unanswered call with -1 and no error, which read as a window
        without children (or a program without windows) would send the run on waiting for
        ever."""
        count = node.get_child_count()
        if count < 0:
            raise Unresponsive("no answer within %d s" % ANSWER_SECONDS)
        return count

    def windows(self):
        """The program's top-level windows that show, in the order the bridge lists them."""
        self.app.clear_cache()
        result = []
        for i in range(self.child_count(self.app)):
            win = self.app.get_child_at_index(i)
            if win is None:
                continue
            try:
                states = win.get_state_set()
                if states.contains(S.SHOWING) or states.contains(S.VISIBLE):
                    result.append(win)
            except gi.repository.GLib.Error:
                continue
        if self.watch is not None:
            self.watch(result)
        return result

    def front(self):
        """The window in front: the active one, else the last dialog, else the main window."""
        wins = self.windows()
        for win in wins:
            if win.get_state_set().contains(S.ACTIVE):
                return win, wins
        dialogs = [w for w in wins if w.get_role() != R.FRAME]
        if dialogs:
            return dialogs[-1], wins
        return (wins[0] if wins else None), wins

    @staticmethod
    def walk(node, depth=0, limit=12, wide_cap=40):
        """Every showing descendant of node (not node itself); wide_cap=0 passes over the rows
        of lists and tables."""
        return (child for child, _, _ in Desktop.scan(node, depth, limit, wide_cap))

    @staticmethod
    def scan(node, depth=0, limit=12, wide_cap=40, role=None, prune=()):
        """(node, role, states) of every showing descendant of node, as walk gives them, but
        for what lies inside nodes of the roles in prune. Each question is a round trip to the
        program, so each node is asked its role and states once, and controls that hold nothing
        are not asked for children."""
        if depth > limit:
            return
        try:
            count = Desktop.child_count(node)
            if role is None:
                role = node.get_role()
        except gi.repository.GLib.Error as error:
            unanswered(error)
            return
        if role in WIDE and count > wide_cap:
            count = wide_cap
        for i in range(count):
            asked = time.monotonic()
            try:
                child = node.get_child_at_index(i)
                if child is None:
                    continue
                states = child.get_state_set()
                if not states.contains(S.SHOWING):
                    slow(asked)
                    continue
                child_role = child.get_role()
            except gi.repository.GLib.Error as error:
                unanswered(error)
                continue
            slow(asked)
            yield child, child_role, states
            if child_role in (R.MENU_BAR, R.MENU, R.POPUP_MENU) or child_role in LEAVES or (
                    child_role in prune):
                continue
            yield from Desktop.scan(child, depth + 1, limit, wide_cap, child_role, prune)

    @staticmethod
    def showing(node):
        try:
            return node.get_state_set().contains(S.SHOWING)
        except gi.repository.GLib.Error as error:
            unanswered(error)
            return False

    @staticmethod
    def role(node):
        """node's role, None once it is gone."""
        try:
            return node.get_role()
        except gi.repository.GLib.Error as error:
            unanswered(error)
            return None

    @staticmethod
    def name(node):
        try:
            return node.get_name() or ""
        except gi.repository.GLib.Error as error:
            unanswered(error)
            return ""

    @staticmethod
    def enabled(node):
        asked = time.monotonic()
        states = node.get_state_set()
        enabled = states.contains(S.ENABLED) or states.contains(S.SENSITIVE)
        slow(asked)
        return enabled

    @staticmethod
    def centre(node):
        rect = node.get_extents(Atspi.CoordType.SCREEN)
        if rect.width <= 0 or rect.height <= 0 or rect.x < 0 or rect.y < 0:
            return None
        return rect.x + rect.width // 2, rect.y + rect.height // 2

    @staticmethod
    def text(node):
        """What a text field holds (its accessible name is its label, often empty)."""
        try:
            return Atspi.Text.get_text(node, 0, -1) or ""
        except (gi.repository.GLib.Error, TypeError, NotImplementedError):
            return ""

    def on_screen(self, node, depth=8):
        """Whether node's centre shows inside every window holding it: a control scrolled out of
        its page still tells the bridge it shows."""
        point = self.centre(node)
        if point is None:
            return False
        parent = node.get_parent()
        for _ in range(depth):
            if parent is None or parent.get_role() in (R.FRAME, R.APPLICATION):
                break
            x, y, w, h = self.rect(parent)
            if w > 0 and h > 0 and not (x <= point[0] < x + w and y <= point[1] < y + h):
                return False
            parent = parent.get_parent()
        return True

    @staticmethod
    def rect(node):
        rect = node.get_extents(Atspi.CoordType.SCREEN)
        return rect.x, rect.y, rect.width, rect.height

    @staticmethod
    def children(node):
        out = []
        for i in range(node.get_child_count()):
            child = node.get_child_at_index(i)
            if child is not None:
                out.append(child)
        return out

    def menu_items(self, menu, path, out, depth=0):
        """(path, node) of every enabled command under a menu, submenus included."""
        items = self.children(menu)
        labels = [self.name(item) for item in items]
        for item, label in zip(items, labels):
            role = item.get_role()
            # Items that share one name are the placeholders of a list the menu fills as it
            # opens (the open windows): the bridge does not tell hidden ones apart.
            if role == R.SEPARATOR or not label or labels.count(label) > 1:
                continue
            if not self.enabled(item):
                continue
            subs = [c for c in self.children(item) if c.get_role() in (R.MENU, R.POPUP_MENU)]
            if role == R.MENU or subs:
                if depth < 3:
                    for sub in subs or [item]:
                        self.menu_items(sub, path + [label], out, depth + 1)
            else:
                out.append(path + [label])
        return out

    def menu_bar(self, frame):
        # A main window holds its bar among its own children: looking there first spares a
        # walk into the documents' windows.
        for node in self.children(frame):
            if node.get_role() == R.MENU_BAR:
                return node
        for node in self.walk(frame, limit=3):
            if node.get_role() == R.MENU_BAR:
                return node
        return None

    def tool_bars(self, frame):
        """The tool bars that show in a main window: its own children, else any within a few
        levels."""
        bars = [n for n in self.children(frame) if n.get_role() == R.TOOL_BAR
                and n.get_state_set().contains(S.SHOWING)]
        return bars or [n for n in self.walk(frame, limit=4) if n.get_role() == R.TOOL_BAR]


def xdotool_key(binding):
    """'Ctrl+Shift+O' as the input tool names it; None if it cannot tell."""
    binding = binding.strip()
    if not binding:
        return None
    mods = []
    parts = binding.split("+")
    if binding.endswith("++"):
        parts = parts[:-2] + ["+"]
    for part in parts[:-1]:
        name = part.lower()
        mods.append({"ctrl": "ctrl+", "shift": "shift+", "alt": "alt+", "meta": "super+"}.get(
            name, ""))
    key = parts[-1]
    names = {"Del": "Delete", "Ins": "Insert", "Space": "space", "Esc": "Escape",
             "PgUp": "Prior", "PgDown": "Next", "Return": "Return", "Enter": "Return",
             "Left": "Left", "Right": "Right", "Up": "Up", "Down": "Down",
             "Home": "Home", "End": "End", "Tab": "Tab", "Backspace": "BackSpace",
             "+": "plus", "-": "minus"}
    if key in names:
        key = names[key]
    elif len(key) == 1:
        key = key.lower()
    elif not (key.startswith("F") and key[1:].isdigit()):
        return None
    return "".join(mods) + key


class Input:
    """Mouse and keys through the X server's test extension."""

    def __init__(self, env):
        self.env = env

    def run(self, *args):
        # Waited for without polling (a wait with a timeout polls with growing sleeps, which
        # adds up over the many calls of a run); a stuck call is ended after 20 s.
        proc = subprocess.Popen(["xdotool", *args], env=self.env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        timer = threading.Timer(20, proc.kill)
        timer.start()
        try:
            proc.wait()
        finally:
            timer.cancel()

    def output(self, *args):
        return subprocess.run(["xdotool", *args], env=self.env, timeout=20, text=True,
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout

    def move(self, x, y):
        """The pointer to (x, y), waiting until it is there. A move to where the pointer is
        already would wait for a motion that never comes, for seconds."""
        here = re.findall(r"[xy]:(-?[0-9]+)", self.output("getmouselocation"))
        if [str(x), str(y)] != here[:2]:
            self.run("mousemove", "--sync", str(x), str(y))

    def click(self, x, y, button=1, count=1):
        self.move(x, y)
        time.sleep(0.05)
        # Clicks in a row come well within a double click's time.
        self.run("click", "--repeat", str(count), "--delay", "60", str(button))

    def key(self, key):
        self.run("key", "--clearmodifiers", key)

    def type(self, text):
        if text:
            self.run("type", "--delay", "4", "--", text)

    def drag(self, start, end):
        self.move(*start)
        self.run("mousedown", "1")
        steps = 6
        for i in range(1, steps + 1):
            x = start[0] + (end[0] - start[0]) * i // steps
            y = start[1] + (end[1] - start[1]) * i // steps
            self.run("mousemove", str(x), str(y))
            time.sleep(0.03)
        self.run("mouseup", "1")
