#!/usr/bin/python3
"""Random user runs against the real program, their replay and their shrinking.

  explore.py run     --build DIR --seconds N --seed S [--steps N] [--out DIR]
  explore.py replay  --build DIR LOG [--expect SIGNATURE]
  explore.py shrink  --build DIR LOG [--out FILE] [--budget SECONDS]

A run picks, step by step, one thing a user can do in the window in front, read from the program's
accessibility tree, and does it with the mouse and keys through the X server. After every step
the program must live, answer within 10 s, print no sanitizer report and leave every user file as
it was; at the end it is closed from File/Exit and must end with exit code 0. A failing run
writes its seed and action log; a replay runs a log's steps and reports the failure it meets; a
shrink drops steps while the same failure stays.
"""

import argparse
import json
import os
import random
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import devicewatch  # noqa: E402
import reach as reachmod  # noqa: E402
import session as sessionmod  # noqa: E402
import userfiles  # noqa: E402
from screen import Screen  # noqa: E402
from ui import (ANSWER_SECONDS, CLICKABLE, TYPED, Desktop, Input, R, S,  # noqa: E402
                Unresponsive, xdotool_key)

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Commands that reach a printer or the network, and the exit that ends every run.
LEFT_OUT = re.compile(r"^(Exit|Quit)(\t|$)|print|page setup|update|internet|web|e-?mail|send to",
                      re.I)
EXIT = re.compile(r"^Exit(\t|$)", re.I)
KEYS = ["space", "Left", "Right", "Up", "Down", "Home", "End", "Prior", "Next", "Return",
        "Escape", "Delete", "Insert", "Tab", "plus", "minus", "ctrl+c", "ctrl+v", "ctrl+z",
        "F1", "F2", "F5", "shift+Left", "shift+Right", "ctrl+Left", "ctrl+Right"]
DIALOG_KEYS = ["Return", "Escape", "Tab", "space", "Up", "Down", "Delete"]
TEXTS = ["", "0", "1", "-1", "2", "255", "65535", "65536", "2147483647", "-2147483648",
         "99999999999", "0.5", "-0.0", "1e308", "abc", "x" * 300, "äöü€ \\/:*?\"<>|",
         " 12 ", "%s%n", "../.."]
SAVE_EXTENSIONS = ["", ".avi", ".raw", ".bmp", ".tif", ".jpg", ".txt", ".xlsx", ".playgrp",
                   ".ant", ".trk", ".ntv", ".csv", ".lut"]
# Controls whose accessible name is the value they hold: they are known by their place among
# the window's controls of their kind, so a replay finds them whatever they show.
BY_PLACE = (R.COMBO_BOX, R.SLIDER) + TYPED
WORKED = CLICKABLE + BY_PLACE
ANSWERS = {"Yes", "No", "Cancel", "OK", "Close", "Save", "Don't Save", "Discard", "Yes to All",
           "No to All", "Abort", "Retry", "Ignore"}
PAUSE = 0.15
# Saved files the program opens again when a user hands them over.
REOPENABLE = (".avi", ".raw", ".bmp", ".tif", ".jpg", ".png", ".mdat", ".au2", ".playgrp")
# A question whose agreement lets a device's recording go.
LETS_GO = re.compile(r"eras|memory|discard|los[et]|overwrit|replac|delet|save", re.I)
# The menu commands that start a device session: a camera, a data card, the acquisition window,
# a record controller and a device added to it.
DEVICE_COMMAND = re.compile(r"^(Open (Camera|Data Card)|Data Acquisition|Add (Video or )?Device|"
                            r"New Record Controller)", re.I)
# The buttons of a record page.
RECORD_BUTTONS = ("Record", "Trigger", "Trig", "Stop", "Live", "Idle", "Trigger Stop")
# Menus whose commands go on with clicks on the picture.
PICTURE_MENU = re.compile(r"track|measure|annotat|calibrat", re.I)
DEVICE_WINDOW = re.compile(r"simulated|camera|card|acquisition|record controller", re.I)


class Failure(Exception):
    def __init__(self, signature, detail=""):
        super().__init__(signature)
        self.signature = signature
        self.detail = detail


devicewatch.setup(Failure, LETS_GO, DEVICE_COMMAND, TEXTS)


def short(text, n=60):
    return text if len(text) <= n else text[:n] + "..."


def sanitizer_failure(output):
    """The failure of a sanitizer report: its kind and the first frame in the program's code."""
    start = max(0, min((output.find(m) for m in sessionmod.SANITIZER_MARKS if m in output)))
    return Failure("sanitizer:%s:%s" % (sessionmod.report_kind(output),
                                        sessionmod.first_own_frame(output)),
                   output[start:start + 6000])


class Explorer:
    def __init__(self, build, work, rng, log_path=None):
        self.session = sessionmod.Session(REPO, build, work)
        self.rng = rng
        self.steps = []
        self.log_path = log_path
        self.reach = {k: set() for k in reachmod.KINDS}
        # What the runs saw offered, the measure of how much of it they reached.
        self.seen = {k: set() for k in reachmod.KINDS}
        # Files the run saw the program write under output/, and whether they were opened
        # again since.
        self.saved = {}
        # The first start's main window, button by button, for the second start to match.
        self.first_look = None
        # Frames each device page showed as recorded, and whether the run agreed to let a
        # recording go since.
        self.held = {}
        self.let_go = False
        # Record pages whose device holds a recording the run made (see devicewatch).
        self.recorded = set()
        self.menu_cache = {}
        self.readouts = None
        self.area_cache = None
        # Whether a device session was seen, after which record pages are read after each step.
        self.devices = False

    # -- life ------------------------------------------------------------------------------
    def start(self):
        self.session.start()
        self.input = Input(self.session.env)
        self.screen = Screen(self.session.env["DISPLAY"])
        self.launch()
        self.first_look = self.look()

    def launch(self, files=()):
        """Starts the program on the run's home and waits for its main window."""
        self.session.start_program(files)
        self.desk = Desktop(self.session.program.pid, self.session.env)
        if self.desk.find_app(wait=90.0) is None:
            self.check()
            raise Failure("start:no-window", "the program never showed on the accessibility bus")
        # Its main window is up once the bridge lists a frame and the splash window is gone.
        end = time.time() + 60
        while time.time() < end:
            roles = [w.get_role() for w in self.desk.windows()]
            if R.FRAME in roles and R.FILLER not in roles:
                break
            time.sleep(0.5)
        time.sleep(1.0)
        self.check()

    def main_frame(self):
        frames = [w for w in self.desk.windows() if w.get_role() == R.FRAME]
        return frames[0] if frames else None

    def look(self):
        """What the main window's buttons (toolbars and control panel) show: a hash of each
        one's pixels by its role, name, state and place, with the mouse away from them."""
        self.input.run("mousemove", "--sync", "1279", "1023")
        time.sleep(0.5)
        frame = self.main_frame()
        result = {}
        seen = {}
        for node in self.desk.walk(frame, limit=10, wide_cap=0) if frame else []:
            role = node.get_role()
            if role not in (R.PUSH_BUTTON, R.TOGGLE_BUTTON):
                continue
            states = node.get_state_set()
            state = "".join(c for c, st in (("e", S.ENABLED), ("c", S.CHECKED),
                                            ("p", S.PRESSED)) if states.contains(st))
            key = "%s '%s' %s" % (role.value_nick, self.desk.name(node), state)
            index = seen.get(key, 0)
            seen[key] = index + 1
            digest = self.screen.digest(self.desk.rect(node))
            if digest:
                result["%s #%d" % (key, index)] = digest
        return result

    def stop(self):
        if getattr(self, "screen", None):
            self.screen.close()
        self.session.stop()

    # -- oracle ----------------------------------------------------------------------------
    def check(self):
        s = self.session
        output = s.program_output()
        if sessionmod.sanitizer_report(output):
            self.settle_report()
            output = s.program_output()
            raise sanitizer_failure(output)
        code = s.program.poll()
        if code is not None:
            raise Failure("ended:%d" % code, output[-2000:])
        try:
            self.desk.ping()
        except Unresponsive as error:
            if s.program.poll() is not None:
                return self.check()
            raise self.hang(str(error))
        changed = s.changed_files()
        if changed:
            raise Failure("changed:%s" % changed[0], " ".join(changed))
        if self.note_saved():
            # What a device held may have gone into the new files: a save lets it go.
            self.let_go = True
        if self.devices or any(DEVICE_WINDOW.search(self.desk.name(w))
                               for w in self.desk.windows()):
            self.devices = True
            self.check_held()

    def note_saved(self):
        """Takes note of the files the program wrote under output/; True if there are new ones."""
        new = False
        for folder, _, names in os.walk(self.session.output):
            for name in names:
                path = os.path.relpath(os.path.join(folder, name), self.session.home)
                if path.lower().endswith(REOPENABLE) and path not in self.saved:
                    self.saved[path] = False
                    new = True
        return new

    def record_pages(self, fresh=False):
        """(device, frames recorded) of every record page that shows: the readout on the line
        of the "Recorded" label, the device named by its window and its page's device button.
        Finding the readouts walks every window, so they are looked for again only when the
        windows change or a few steps went by."""
        windows = tuple(self.desk.name(w) for w in self.desk.windows())
        if fresh or self.readouts is None or self.readouts[0] != windows or (
                len(self.steps) - self.readouts[1] > 5):
            self.readouts = (windows, len(self.steps), self.find_readouts())
        pages = []
        for device, node in self.readouts[2]:
            digits = re.sub(r"[^0-9]", "", self.desk.text(node))
            if digits:
                pages.append((device, int(digits)))
        return pages

    def find_readouts(self):
        found = []
        for win in self.desk.windows():
            if win.get_role() != R.FRAME:
                continue
            device = ""
            labels, readouts = [], []
            for node in self.desk.walk(win, limit=14, wide_cap=0):
                role = node.get_role()
                if role == R.PUSH_BUTTON and self.desk.name(node).startswith("Simulated"):
                    device = self.desk.name(node)
                elif role == R.LABEL and self.desk.name(node).strip() == "Recorded":
                    labels.append(self.desk.rect(node))
                elif role == R.TEXT:
                    readouts.append(node)
            for x, y, w, h in labels:
                right = [n for n in readouts
                         if abs(self.desk.rect(n)[1] - y) < h and self.desk.rect(n)[0] > x]
                if right:
                    found.append(("%s / %s" % (self.desk.name(win), device),
                                  min(right, key=lambda n: self.desk.rect(n)[0])))
        return found

    def check_held(self):
        """A device's recording that nobody agreed to let go is still held: a record page that
        showed N recorded frames never shows fewer, unless the run answered a question about
        erasing, discarding or losing it."""
        try:
            pages = self.record_pages()
        except Exception:
            return
        devicewatch.forget_let_go(self)
        for device, frames in pages:
            before = self.held.get(device, 0)
            if frames < before:
                raise Failure("device-memory:lost-without-question",
                              "%s showed %d recorded frames, now %d, with no question agreed to"
                              % (device, before, frames))
        # A page that went (its window closed, another device shown) is forgotten.
        self.held = dict(pages)

    def hang(self, detail):
        """The failure of a program whose event loop stopped answering, with where its main
        thread is."""
        return Failure("hang", detail + "\n\n" + self.session.main_thread_stack())

    def settle_report(self):
        # A report is complete once the process ends.
        try:
            self.session.program.wait(timeout=30)
        except Exception:
            pass

    # -- choosing --------------------------------------------------------------------------
    def controls(self, win):
        """(action, node) for every control of win a user can work."""
        out = []
        seen = {}
        for node in self.desk.walk(win):
            try:
                role = node.get_role()
                # Labels, panes and the like are passed by before asking more of them.
                if role not in WORKED:
                    continue
                name = self.desk.name(node)
                if role in BY_PLACE:
                    name = None
                key = (role.value_nick, name)
                index = seen.get(key, 0)
                seen[key] = index + 1
                if not self.desk.enabled(node) or self.desk.centre(node) is None:
                    continue
                ident = {"role": role.value_nick, "name": name, "index": index}
                states = node.get_state_set()
                if role in CLICKABLE:
                    out.append(dict(ident, do="click"))
                elif role == R.COMBO_BOX:
                    out.append(dict(ident, do="combo"))
                elif role in TYPED and states.contains(S.EDITABLE):
                    out.append(dict(ident, do="text", text=self.rng.choice(TEXTS)))
                elif role == R.SLIDER:
                    out.append(dict(ident, do="slide", at=round(self.rng.random(), 2)))
            except Exception:
                continue
        return out

    def in_toolbars(self, frame):
        return any(node.get_role() == R.TOOL_BAR for node in self.desk.walk(frame, limit=4))

    def video_area(self, frame):
        """The picture of the video or data window in front, as a rectangle on the screen: the
        largest plain area without controls in it. Finding it walks the whole frame, so it is
        looked for again only when the frame's windows change or a few steps went by."""
        if frame is None:
            return None
        key = tuple(self.desk.name(w) for w in self.desk.windows()) + (self.desk.name(frame),)
        cached = self.area_cache
        if cached and cached[0] == key and len(self.steps) - cached[1] < 6:
            return cached[2]
        best = None
        for node in self.desk.walk(frame, limit=10, wide_cap=0):
            if node.get_role() != R.FILLER or node.get_child_count() != 0:
                continue
            x, y, w, h = self.desk.rect(node)
            if w >= 150 and h >= 150 and (best is None or w * h > best[2] * best[3]):
                best = (x, y, w, h)
        self.area_cache = (key, len(self.steps), best)
        return best

    def popup(self, wins):
        for win in wins:
            if win.get_role() in (R.POPUP_MENU, R.MENU, R.WINDOW):
                items = [c for c in self.desk.children(win)
                         if c.get_role() in (R.MENU_ITEM, R.CHECK_MENU_ITEM, R.RADIO_MENU_ITEM,
                                             R.MENU)]
                if items:
                    return win
        return None

    def file_dialog(self, win):
        names = {self.desk.name(n): n for n in self.desk.walk(win)
                 if n.get_role() == R.PUSH_BUTTON}
        for accept in ("Open", "Save", "Choose"):
            if accept in names and ("Cancel" in names):
                return accept
        return None

    def choose(self):
        front, wins = self.desk.front()
        if front is None:
            return {"do": "wait"}
        popup = self.popup(wins)
        if popup is not None:
            items = [self.desk.name(c) for c in self.desk.children(popup)
                     if self.desk.enabled(c) and self.desk.name(c)
                     and not LEFT_OUT.search(self.desk.name(c))]
            if items and self.rng.random() < 0.8:
                return {"do": "popup", "name": self.rng.choice(items)}
            return {"do": "key", "key": "Escape"}
        if front.get_role() == R.FRAME:
            return self.choose_in_frame(front)
        return self.choose_in_dialog(front)

    def menu_paths(self, frame):
        """The enabled commands of the frame's menus. Reading them all asks the program
        hundreds of questions, so they are read again only when the frame's title (its
        document) changes or a few steps went by."""
        title = self.desk.name(frame)
        cached = self.menu_cache.get(title)
        if cached is None or len(self.steps) - cached[0] > 8:
            bar = self.desk.menu_bar(frame)
            cached = (len(self.steps), self.desk.menu_items(bar, [], []) if bar else [])
            self.menu_cache = {title: cached}
        return cached[1]

    def fresh(self, kind, options, key):
        """One of options, most often one the run has not reached yet."""
        if not options:
            return None
        new = [o for o in options if key(o) not in self.reach[kind]]
        if new and self.rng.random() < 0.8:
            return self.rng.choice(new)
        return self.rng.choice(options)

    def choose_in_frame(self, frame):
        steered = devicewatch.steer(self, frame)
        if steered:
            return steered
        unread = sorted(p for p, read in self.saved.items() if not read)
        roll = self.rng.random()
        last = self.steps[-1] if self.steps else {}
        if (last.get("do") == "menu" and PICTURE_MENU.search(last["path"][0])
                and self.rng.random() < 0.6):
            # Tracking and measurement commands go on with clicks on the picture.
            roll = 0.80
        if unread and roll < 0.06:
            return {"do": "reopen", "file": self.rng.choice(unread)}
        if roll < 0.03:
            restart = {"do": "restart", "answers": self.rng.randrange(1 << 16)}
            if self.rng.random() < 0.5:
                # Started again with a file, named from the folder it starts in.
                restart["file"] = self.second_start()["file"]
            return restart
        if roll < 0.42:
            paths = [p for p in self.menu_paths(frame)
                     if not any(LEFT_OUT.search(part) for part in p)]
            if paths:
                self.seen["menu"].update(" > ".join(p) for p in paths)
                devices = [p for p in paths if DEVICE_COMMAND.search(p[-1])]
                if devices and self.rng.random() < 0.15:
                    return {"do": "device", "path": self.rng.choice(devices),
                            "family": self.rng.randrange(4), "device": self.rng.randrange(4),
                            "choice": self.rng.randrange(4)}
                return {"do": "menu",
                        "path": self.fresh("menu", paths, lambda p: " > ".join(p))}
        if roll < 0.54:
            buttons = []
            for bar in (n for n in self.desk.walk(frame, limit=4) if n.get_role() == R.TOOL_BAR):
                seen = {}
                for node in self.desk.children(bar):
                    name = self.desk.name(node)
                    index = seen.get(name, 0)
                    seen[name] = index + 1
                    if (node.get_role() in CLICKABLE and self.desk.enabled(node)
                            and self.desk.centre(node) and not LEFT_OUT.search(name)):
                        buttons.append({"do": "toolbar", "name": name, "index": index,
                                        "bar": self.desk.name(bar)})
            self.seen["toolbar"].update(b["name"] for b in buttons)
            if buttons:
                return self.fresh("toolbar", buttons, lambda b: b["name"])
        if roll < 0.64:
            bound = {xdotool_key(p[-1].split("\t", 1)[1]) for p in self.menu_paths(frame)
                     if "\t" in p[-1]}
            keys = KEYS + sorted(bound - {None, "alt+F4", "ctrl+q", "ctrl+p"})
            self.seen["key"].update(keys)
            return {"do": "key", "key": self.fresh("key", keys, lambda k: k)}
        if roll < 0.76:
            controls = self.controls(frame)
            names = [c for c in controls if c["name"] in RECORD_BUTTONS]
            if names and self.rng.random() < 0.4:
                # A device session: record, trigger and stop, with the questions on the way.
                return {"do": "record", "answers": self.rng.randrange(1 << 16),
                        "trigger": self.rng.random() < 0.8}
            if controls:
                return dict(self.fresh("control", controls, self.control_key), window="")
        if roll < 0.90:
            area = self.video_area(frame)
            if area is not None:
                point = [round(self.rng.uniform(0.2, 0.8), 2), round(self.rng.uniform(0.3, 0.8), 2)]
                if roll < 0.80:
                    return {"do": "drag", "from": point,
                            "to": [round(self.rng.uniform(0.1, 0.9), 2),
                                   round(self.rng.uniform(0.2, 0.9), 2)]}
                if roll < 0.85:
                    return {"do": "picture", "at": point}
                # The bridge does not list a context menu's items: the pick is the n-th item
                # reached with the arrow keys, 0 leaving the menu with Escape.
                return {"do": "context", "at": point, "pick": self.rng.randrange(16)}
        if roll < 0.95:
            return {"do": "key", "key": self.rng.choice(["ctrl+w", "ctrl+F4"])}
        return self.second_start()

    @staticmethod
    def control_key(control, window=""):
        return "%s: %s %s" % (window or "frame", control["role"],
                              control["name"] if control["name"] is not None
                              else "#%d" % control["index"])

    def second_start(self):
        # A kind of file first, so that the few play groups are handed over as often as the
        # many images.
        kinds = {}
        for path in userfiles.openable(self.session.user_files):
            kinds.setdefault(os.path.splitext(path)[1], []).append(path)
        files = kinds[self.rng.choice(sorted(kinds))]
        # Half the hand-overs name the file from the folder the program runs in, as a shell
        # does.
        return {"do": "second", "file": os.path.relpath(self.rng.choice(files),
                                                        self.session.home),
                "relative": self.rng.random() < 0.5}

    def choose_in_dialog(self, win):
        title = self.desk.name(win)
        self.seen["dialog"].add(title)
        accept = self.file_dialog(win)
        if accept and self.rng.random() < 0.6:
            if accept == "Open":
                saved = sorted(self.saved)
                if self.rng.random() < 0.15:
                    target = "output/missing-%d.avi" % self.rng.randrange(1000)
                elif saved and self.rng.random() < 0.4:
                    # What the run saved comes back through the open dialog too.
                    target = self.rng.choice(saved)
                else:
                    target = os.path.relpath(
                        self.rng.choice(userfiles.openable(self.session.user_files)),
                        self.session.home)
            else:
                # Mostly a kind the dialog's file types offer, so that the save is made and
                # can be read back.
                offered = [ext for n in self.desk.walk(win) if n.get_role() == R.COMBO_BOX
                           for ext in re.findall(r"\*(\.[A-Za-z0-9]+)", self.desk.name(n))]
                if offered and self.rng.random() < 0.7:
                    extension = self.rng.choice(offered)
                else:
                    extension = self.rng.choice(SAVE_EXTENSIONS)
                target = "output/out-%d%s" % (self.rng.randrange(1000), extension)
            return {"do": "file", "window": title, "path": target}
        roll = self.rng.random()
        if roll < 0.82:
            controls = self.controls(win)
            if accept:
                # A file dialog browses the whole disk: it makes no folders, deletes nothing and
                # takes no name but the scratch paths of the file answer.
                controls = [c for c in controls
                            if c["do"] in ("click", "combo")
                            and c["name"] not in ("Create New Folder", accept)]
            if controls:
                return dict(self.fresh("control", controls,
                                       lambda c: self.control_key(c, title)), window=title)
        if roll < 0.95:
            keys = ["Escape", "Tab"] if accept else DIALOG_KEYS
            return {"do": "key", "key": self.rng.choice(keys)}
        if roll < 0.965:
            return {"do": "close", "window": title}
        if roll < 0.98:
            return {"do": "key", "key": "alt+F4"}
        # A file handed over from outside while this window waits for an answer.
        return self.second_start()

    # -- doing -----------------------------------------------------------------------------
    def window_named(self, title):
        front, wins = self.desk.front()
        if not title:
            # The frame in front, whatever its title says of the documents in it.
            if front is not None and front.get_role() == R.FRAME:
                return front
            frames = [w for w in wins if w.get_role() == R.FRAME]
            return frames[0] if frames else None
        if front is not None and self.desk.name(front) == title:
            return front
        for win in wins:
            if self.desk.name(win) == title:
                return win
        return None

    def find_control(self, win, step):
        index = 0
        for node in self.desk.walk(win):
            if node.get_role().value_nick == step["role"] and (
                    step["name"] is None or self.desk.name(node) == step["name"]):
                if index == step["index"]:
                    return node
                index += 1
        return None

    def click_node(self, node):
        point = self.desk.centre(node)
        if point is None:
            return False
        self.input.click(*point)
        return True

    def do_menu(self, path, frame=None):
        if frame is None:
            frame = self.window_named("")
        bar = self.desk.menu_bar(frame) if frame else None
        if bar is None:
            return False
        node = bar
        for depth, label in enumerate(path):
            found = None
            end = time.time() + 1.5
            while found is None and time.time() < end:
                # The item among the menu's own items, else among those of a pop-up it holds;
                # only the item of that name is asked whether it can be clicked.
                children = self.desk.children(node)
                named = [c for c in children if self.desk.name(c) == label]
                if not named:
                    for holder in children:
                        if holder.get_role() in (R.MENU, R.POPUP_MENU):
                            named += [c for c in self.desk.children(holder)
                                      if self.desk.name(c) == label]
                found = next((c for c in named if self.desk.enabled(c) and self.desk.centre(c)),
                             None)
                if found is None:
                    time.sleep(0.2)
            if found is None:
                for _ in range(depth + 1):
                    self.input.key("Escape")
                return False
            self.click_node(found)
            # The sub-menu's items are waited for above.
            time.sleep(0.1)
            node = found
        return True

    def perform(self, step):
        kind = step["do"]
        if kind == "wait":
            time.sleep(1)
            return True
        if kind == "menu":
            done = self.do_menu(step["path"])
            if done:
                self.reach["menu"].add(" > ".join(step["path"]))
            return done
        if kind == "toolbar":
            frame = self.window_named("")
            for bar in (n for n in self.desk.walk(frame, limit=4) if n.get_role() == R.TOOL_BAR):
                if self.desk.name(bar) != step.get("bar", self.desk.name(bar)):
                    continue
                matches = [c for c in self.desk.children(bar) if self.desk.name(c) == step["name"]]
                if len(matches) > step["index"] and self.click_node(matches[step["index"]]):
                    self.reach["toolbar"].add(step["name"])
                    return True
            return False
        if kind == "key":
            self.input.key(step["key"])
            self.reach["key"].add(step["key"])
            return True
        if kind == "popup":
            _, wins = self.desk.front()
            popup = self.popup(wins)
            if popup is None:
                return False
            for item in self.desk.children(popup):
                if self.desk.name(item) == step["name"] and self.desk.enabled(item):
                    return self.click_node(item)
            return False
        if kind in ("drag", "context", "picture"):
            area = self.video_area(self.window_named(""))
            if area is None:
                return False
            x, y, w, h = area

            def at(p):
                return x + int(w * p[0]), y + int(h * p[1])

            if kind == "drag":
                self.input.drag(at(step["from"]), at(step["to"]))
            elif kind == "picture":
                self.input.click(*at(step["at"]))
            else:
                self.input.click(*at(step["at"]), button=3)
                time.sleep(0.5)
                pick = step.get("pick", 0)
                for _ in range(pick):
                    self.input.key("Down")
                self.input.key("Return" if pick else "Escape")
                if pick:
                    self.reach["context"].add("%s #%d" % (
                        re.sub(r"[0-9]+", "N", self.desk.name(self.window_named(""))), pick))
            return True
        if kind in ("second", "reopen"):
            path = step["file"]
            if not step.get("relative"):
                path = os.path.join(self.session.home, path)
            code, out = self.session.second_start(path)
            if sessionmod.sanitizer_report(out):
                raise Failure("second-start:sanitizer:%s" % sessionmod.first_own_frame(out),
                              out[-4000:])
            if code is None:
                raise Failure("second-start:hang", out[-2000:])
            if kind == "reopen":
                self.read_back(step["file"])
            return True
        if kind == "restart":
            return self.restart(step)
        if kind == "device":
            return self.open_device(step)
        if kind == "record":
            return self.record(step)
        win = self.window_named(step.get("window", ""))
        if win is None:
            return False
        if step.get("window"):
            self.reach["dialog"].add(step["window"])
        if kind in ("click", "combo", "text", "slide"):
            self.reach["control"].add(self.control_key(step, step.get("window", "")))
        if kind == "close":
            # The window manager's close button, at the right end of the title bar.
            x, y, w, h = self.desk.rect(win)
            self.input.click(x + w - 10, y - 10)
            return True
        if kind == "file":
            fields = [n for n in self.desk.walk(win)
                      if n.get_role() in TYPED and n.get_state_set().contains(S.EDITABLE)
                      and n.get_state_set().contains(S.SHOWING)]
            named = [n for n in fields if "name" in self.desk.name(n).lower()]
            field = (named or fields or [None])[0]
            if field is None or not self.click_node(field):
                return False
            self.input.key("ctrl+a")
            self.input.type(os.path.join(self.session.home, step["path"]))
            self.input.key("Return")
            if step["path"] in self.saved:
                self.read_back(step["path"])
            return True
        node = self.find_control(win, step)
        if node is None:
            return False
        if kind == "click":
            return self.click_node(node)
        if kind == "combo":
            if not self.click_node(node):
                return False
            time.sleep(0.4)
            items = []
            for child in self.desk.walk(node, limit=3):
                if child.get_role() == R.LIST_ITEM and self.desk.centre(child):
                    items.append(child)
            if not items:
                # A box that takes typed values opens its list from its drop-down button only.
                x, y, w, h = self.desk.rect(node)
                self.input.click(x + w - 8, y + h // 2)
                time.sleep(0.4)
                items = [c for c in self.desk.walk(node, limit=3)
                         if c.get_role() == R.LIST_ITEM and self.desk.centre(c)]
            # The pick is stored by its place in the open list, so a replay picks the same.
            if not items:
                self.input.key("Escape")
                return True
            pick = step.setdefault("pick", self.rng.randrange(len(items)))
            item = items[min(pick, len(items) - 1)]
            picked = self.desk.name(item)
            self.click_node(item)
            time.sleep(0.3)
            shown = self.desk.name(node)
            if shown != picked:
                # Not a failure by itself (a box may refuse a choice), but worth reading.
                step["shows"] = "%s (picked %s)" % (shown, picked)
            return True
        if kind == "text":
            if not self.click_node(node):
                return False
            self.input.key("ctrl+a")
            if step["text"]:
                self.input.type(step["text"])
            else:
                self.input.key("BackSpace")
            self.input.key("Tab")
            return True
        if kind == "slide":
            x, y, w, h = self.desk.rect(node)
            self.input.click(x + max(1, int(w * step["at"])) - 1, y + h // 2)
            return True
        return False

    # -- walks ---------------------------------------------------------------------------
    def wait_for(self, what, seconds):
        """what() once it gives something, within seconds; else None."""
        end = time.time() + seconds
        while True:
            try:
                found = what()
            except Failure:
                raise
            except Exception:  # a window that went while it was read
                found = None
            if found or time.time() > end:
                return found
            time.sleep(0.2)

    def boxes(self):
        """The message boxes that show: (window, text, its buttons' names)."""
        out = []
        for win in self.desk.windows():
            if win.get_role() != R.ALERT:
                continue
            texts, buttons = [], []
            for node in self.desk.walk(win):
                role = node.get_role()
                if role == R.PUSH_BUTTON:
                    buttons.append(self.desk.name(node))
                elif role in (R.LABEL, R.STATIC, R.TEXT):
                    texts.append(self.desk.name(node))
            out.append((win, " ".join(t for t in texts if t) or self.desk.name(win), buttons))
        return out

    def answer(self, box, rng):
        """Clicks one of the box's answers; takes note when it agreed to let a recording go."""
        win, text, buttons = box
        names = [b for b in buttons if b in ANSWERS] or buttons
        if not names:
            self.input.key("Escape")
            return
        pick = rng.choice(names)
        if LETS_GO.search(text):
            self.let_go = True
        for node in self.desk.walk(win):
            if node.get_role() == R.PUSH_BUTTON and self.desk.name(node) == pick:
                self.click_node(node)
                return

    def read_back(self, path):
        """A saved file opened again opens without an error box, and a play group with the
        members its file names."""
        self.saved[path] = True
        self.reach["walk"].add("read back " + os.path.splitext(path)[1].lower())
        stem = os.path.splitext(os.path.basename(path))[0]

        def opened():
            for win, text, buttons in self.boxes():
                if set(buttons) <= {"OK", "Close"}:
                    raise Failure("read-back:error-box:%s" % os.path.splitext(path)[1].lower(),
                                  "%s: %s" % (path, text))
                return "question"
            return any(stem in self.desk.name(w) for w in self.desk.windows())

        self.wait_for(opened, 8)
        # An error box may follow the window that shows.
        time.sleep(0.3)
        opened()
        if path.endswith(".playgrp"):
            self.check_group(path)

    def check_group(self, path):
        """A play group file opened again shows its members: the file names some, so the
        window says nothing of having none."""
        with open(os.path.join(self.session.home, path), errors="replace") as f:
            members = [line.strip() for line in f if line.strip()]
        if not members:
            return
        for win in self.desk.windows():
            if win.get_role() != R.FRAME:
                continue
            for node in self.desk.walk(win, limit=14):
                if "No Playbacks" in self.desk.name(node):
                    raise Failure("read-back:empty-group",
                                  "%s names %d members (%s) and opens with none"
                                  % (path, len(members), ", ".join(members[:6])))

    def restart(self, step):
        """Quits as a user does and starts again on the same home; the main window must look
        as it did at the first start."""
        self.finish(random.Random(step["answers"]))
        self.held = {}
        self.launch([step["file"]] if step.get("file") else [])
        self.reach["walk"].add("second start")
        now = self.look()
        differ = sorted(k for k in now if k in self.first_look and now[k] != self.first_look[k])
        if differ:
            raise Failure("second-start:look",
                          "%d of %d buttons look other than at the first start: %s"
                          % (len(differ), len([k for k in now if k in self.first_look]),
                             "; ".join(differ[:12])))
        return True

    def open_device(self, step):
        """A device session: the menu command, then its questions: the kind of session, the
        device family, a scan and a device, and the connection assistant."""
        if not self.do_menu(step["path"]):
            return False
        self.reach["menu"].add(" > ".join(step["path"]))
        self.reach["walk"].add("device: " + step["path"][-1])
        for _ in range(6):
            front = self.wait_for(lambda: self.dialog_in_front(), 5)
            if front is None:
                return True
            title = self.desk.name(front)
            self.reach["dialog"].add(title)
            nodes = list(self.desk.walk(front))
            lists = [n for n in nodes if n.get_role() in (R.LIST, R.TREE, R.TABLE, R.TREE_TABLE)]
            radios = [n for n in nodes if n.get_role() == R.RADIO_BUTTON and self.desk.enabled(n)]
            if not radios and not lists:
                # A choice of session kinds may be offered as check boxes.
                radios = [n for n in nodes
                          if n.get_role() == R.CHECK_BOX and self.desk.enabled(n)]
            buttons = {self.desk.name(n): n for n in nodes if n.get_role() == R.PUSH_BUTTON}
            if "Scan" in buttons and lists:
                # The families' list stands left of the devices' list.
                lists.sort(key=lambda n: self.desk.rect(n)[0])
                families = self.items(lists[0])
                devicewatch.note_family(self, families, step)
                if families:
                    self.click_node(families[step["family"] % len(families)])
                    time.sleep(0.2)
                self.click_node(buttons["Scan"])
                devices = self.wait_for(lambda: self.items(lists[-1]), 5) or []
                if devices:
                    self.click_node(devices[step["device"] % len(devices)])
                    time.sleep(0.2)
            elif radios:
                self.click_node(radios[step["choice"] % len(radios)])
                time.sleep(0.2)
            accept = buttons.get("OK") or buttons.get("Select") or buttons.get("Finish")
            if accept is None:
                return True
            self.click_node(accept)
            # The next question, or the device's window.
            self.wait_for(lambda: self.dialog_in_front() not in (None, front) or
                          self.dialog_in_front() is None, 5)
            if self.dialog_in_front() is front and self.desk.name(front) == title:
                return True
        return True

    def dialog_in_front(self):
        front, _ = self.desk.front()
        if front is None or front.get_role() == R.FRAME:
            return None
        return front

    def items(self, container):
        return [n for n in self.desk.walk(container, limit=3)
                if n.get_role() in (R.LIST_ITEM, R.TABLE_CELL, R.TREE_ITEM)
                and self.desk.centre(n) and self.desk.name(n)]

    def record(self, step):
        """Record on the device window in front, the questions answered, then Trigger, and the
        recording waited for."""
        rng = random.Random(step["answers"])
        frame = self.window_named("")
        buttons = {}
        for node in self.desk.walk(frame, limit=14, wide_cap=0):
            if (node.get_role() == R.PUSH_BUTTON and self.desk.name(node) in RECORD_BUTTONS
                    and self.desk.on_screen(node)):
                buttons.setdefault(self.desk.name(node), node)
        if "Record" not in buttons:
            return False
        # An armed device (Record greyed) waits for its trigger.
        key = devicewatch.page_key(self, frame, buttons)
        if self.desk.enabled(buttons["Record"]):
            self.reach["walk"].add("record")
            asked_first = devicewatch.before_record(self, key)
            self.click_node(buttons["Record"])
            for _ in range(3):
                boxes = self.wait_for(self.boxes, 1.5)
                if not boxes:
                    break
                self.answer(boxes[0], rng)
                time.sleep(0.3)
            devicewatch.after_record_click(self, key, asked_first, buttons)
        trigger = buttons.get("Trigger") or buttons.get("Trig")
        if not step.get("trigger") or trigger is None:
            return True
        self.wait_for(lambda: self.desk.enabled(trigger), 3)
        self.click_node(trigger)
        self.reach["walk"].add("trigger")
        # The recording ends when its frames stop growing.
        last, still = None, 0
        end = time.time() + 20
        while time.time() < end and still < 3:
            now = sorted(self.record_pages(fresh=last is None))
            still = still + 1 if now == last else 0
            last = now
            time.sleep(0.4)
        devicewatch.recording_ended(self, key, buttons)
        # The user reads the page: Device List's tree, where the page's device is picked.
        for node in self.desk.walk(frame, limit=14):
            if (node.get_role() in (R.TABLE_CELL, R.TREE_ITEM) and
                    self.desk.name(node).startswith("Simulated") and self.desk.on_screen(node)):
                self.click_node(node)
                time.sleep(0.5)
                break
        return True

    def step(self, action):
        began = time.time()
        self.steps.append(action)
        if self.devices:
            # Any answer to a question about a recording's fate may let it go; the oracle
            # only holds the program to what it did without asking.
            try:
                if any(LETS_GO.search(text) for _, text, _ in self.boxes()):
                    self.let_go = True
            except Exception:
                pass
        try:
            done = self.perform(action)
        except Failure:
            raise
        except Exception as error:  # an object gone while it was read: the step did nothing
            done = False
            action["error"] = short(str(error))
        action["done"] = bool(done)
        action["do_s"] = round(time.time() - began, 2)
        time.sleep(PAUSE)
        checked = time.time()
        try:
            self.check()
            devicewatch.check_acquisition(self, action)
        finally:
            action["check_s"] = round(time.time() - checked, 2)
            if self.log_path:
                with open(self.log_path, "a") as log:
                    log.write(json.dumps(action) + "\n")

    # -- ending ----------------------------------------------------------------------------
    def finish(self, rng=None):
        """File/Exit, with every question answered at random, until the program ends."""
        rng = rng or self.rng
        program = self.session.program
        trail = []
        asked = []
        for _ in range(30):
            if program.poll() is not None:
                break
            try:
                devicewatch.exit_questions(self, asked)
                front, wins = self.desk.front()
                if front is None:
                    time.sleep(1)
                    continue
                title = "%s (%s)" % (self.desk.name(front), front.get_role_name())
                frames = [w for w in wins if w.get_role() == R.FRAME]
                main = frames[0] if frames else None
                is_main = (main is not None and front.get_role() == R.FRAME
                           and front.get_index_in_parent() == main.get_index_in_parent())
                # A window that stays in front after its answer is closed by the window
                # manager.
                stuck = 0
                for seen_title, _ in reversed(trail):
                    if seen_title != title:
                        break
                    stuck += 1
                if self.popup(wins) is not None:
                    did = "Escape"
                    self.input.key("Escape")
                elif is_main and stuck < 3:
                    bar = self.desk.menu_bar(main)
                    exits = [p for p in self.desk.menu_items(bar, [], [])
                             if EXIT.search(p[-1])] if bar else []
                    did = "File/Exit"
                    if not exits or not self.do_menu(exits[0], main):
                        did = "alt+F4"
                        self.input.key("alt+F4")
                elif stuck >= 1 or front.get_role() == R.FRAME:
                    # Another main window (a controller) is closed as its own.
                    did = "alt+F4"
                    self.input.key("alt+F4")
                elif self.file_dialog(front):
                    did = "Escape"
                    self.input.key("Escape")
                else:
                    # A question gets any of its answers; any other window is left with one
                    # of its closing buttons.
                    buttons = [n for n in self.desk.walk(front)
                               if n.get_role() == R.PUSH_BUTTON and self.desk.enabled(n)
                               and self.desk.centre(n) and self.desk.name(n) in ANSWERS]
                    if buttons:
                        # A user who keeps meeting the question on the way out ends by
                        # declining what it offers.
                        declines = [b for b in buttons
                                    if self.desk.name(b) in ("No", "Don't Save", "Discard")]
                        if len(trail) >= 8 and declines:
                            buttons = declines
                        button = rng.choice(buttons)
                        did = self.desk.name(button)
                        self.click_node(button)
                    else:
                        did = "Escape"
                        self.input.key("Escape")
                trail.append((title, did))
            except Unresponsive as error:
                # A program on its way out may drop off the bus before it ends.
                try:
                    program.wait(timeout=ANSWER_SECONDS)
                except subprocess.TimeoutExpired:
                    raise self.hang("%s\n%s" % (error, "\n".join("%s: %s" % t
                                                                 for t in trail[-12:])))
            except Exception as error:
                trail.append(("?", short(str(error))))
            time.sleep(1.0)
            output = self.session.program_output()
            if sessionmod.sanitizer_report(output):
                break
        try:
            code = program.wait(timeout=60)
        except Exception:
            raise Failure("end:did-not-exit", "\n".join("%s: %s" % t for t in trail[-12:]))
        output = self.session.program_output()
        if sessionmod.sanitizer_report(output):
            raise sanitizer_failure(output)
        changed = self.session.changed_files()
        if changed:
            raise Failure("changed:%s" % changed[0], " ".join(changed))
        if code != 0:
            raise Failure("end:exit-%d" % code, output[-2000:])
        devicewatch.after_exit(self, asked)


def write_log(path, steps, header):
    with open(path, "w") as out:
        out.write(json.dumps(header) + "\n")
        for step in steps:
            clean = {k: v for k, v in step.items()
                     if k not in ("done", "error", "shows", "choose_s", "do_s", "check_s")}
            out.write(json.dumps(clean) + "\n")


def read_log(path):
    header, steps = {}, []
    with open(path) as f:
        for line in f:
            line = line.strip()
            if not line:
                continue
            entry = json.loads(line)
            if "do" in entry:
                steps.append(entry)
            else:
                header = entry
    return header, steps


def work_dir(args, name):
    return os.path.join(args.work or os.path.join(args.build, "explore"), name)


def explore(args):
    rng = random.Random(args.seed)
    out = args.out or work_dir(args, "seed-%d" % args.seed)
    os.makedirs(out, exist_ok=True)
    live_log = os.path.join(out, "steps.jsonl")
    if os.path.exists(live_log):
        os.remove(live_log)
    ex = Explorer(args.build, os.path.join(out, "run"), rng, live_log)
    failure = None
    started = time.time()

    def attempt(action):
        try:
            ex.step(action)
        except Failure as error:
            # A known fault that leaves the program working is noted and the run goes on.
            if error.signature not in args.known or ex.session.program.poll() is not None:
                raise
            print("seed %d: known %s at step %d" % (args.seed, error.signature, len(ex.steps)),
                  flush=True)

    try:
        ex.start()
        while time.time() - started < args.seconds and len(ex.steps) < args.steps:
            try:
                chosen = time.time()
                action = ex.choose()
                if action["do"] in args.without:
                    continue
                # Where a run's time goes, in its live log.
                action["choose_s"] = round(time.time() - chosen, 2)
            except Failure:
                raise
            except Exception:  # the window changed under the reading: read it again
                time.sleep(0.3)
                ex.check()
                continue
            attempt(action)
        # Every file the run saved is opened again before the end, by a second start: the
        # program that wrote a file may still hold it open.
        unread = sorted(p for p, read in ex.saved.items() if not read)
        if unread and "reopen" not in args.without:
            if "restart" not in args.without:
                attempt({"do": "restart", "answers": rng.randrange(1 << 16)})
            for path in unread:
                attempt({"do": "reopen", "file": path})
        ex.finish()
    except Failure as error:
        failure = error
    finally:
        ex.stop()
    reach = {k: sorted(v) for k, v in ex.reach.items()}
    with open(os.path.join(out, "reach.json"), "w") as f:
        json.dump({"seed": args.seed, "steps": len(ex.steps), "seconds": time.time() - started,
                   "reached": reach, "seen": {k: sorted(v) for k, v in ex.seen.items()}}, f,
                  indent=1)
    header = {"seed": args.seed, "seconds": args.seconds, "steps": len(ex.steps)}
    if args.known:
        # The replay and the shrink pass over the same known faults.
        header["known"] = args.known
    print("seed %d: %d steps in %.0f s; reached %d menu commands, %d toolbar buttons, "
          "%d dialogs, %d keys" % (args.seed, len(ex.steps), time.time() - started,
                                   len(reach["menu"]), len(reach["toolbar"]),
                                   len(reach["dialog"]), len(reach["key"])))
    if failure is None:
        print("seed %d: no failure" % args.seed)
        return 0
    header["failure"] = failure.signature
    log = os.path.join(out, "failure.log")
    write_log(log, ex.steps, header)
    with open(os.path.join(out, "failure.txt"), "w") as f:
        f.write(failure.signature + "\n\n" + failure.detail)
    print("seed %d: FAILED %s after %d steps; log %s" % (args.seed, failure.signature,
                                                         len(ex.steps), log))
    print(failure.detail[:3000])
    return 1


def replay_once(build, steps, work, verbose=False, known=()):
    """Runs the steps and the ending; returns the failure's signature or None."""
    ex = Explorer(build, work, random.Random(0))
    try:
        ex.start()
        for step in steps:
            done = dict(step)
            try:
                ex.step(done)
            except Failure as error:
                if error.signature not in known or ex.session.program.poll() is not None:
                    raise
            if verbose:
                front, _ = ex.desk.front()
                print("  %-8s %-5s %s -> in front: %s" % (
                    step["do"], done.get("done"), short(json.dumps(step)),
                    ex.desk.name(front) if front else "-"), flush=True)
        ex.finish()
        return None, ""
    except Failure as error:
        return error.signature, error.detail
    finally:
        ex.stop()


def replay(args):
    header, steps = read_log(args.log)
    name = os.path.splitext(os.path.basename(args.log))[0]
    signature, detail = replay_once(args.build, steps, work_dir(args, "replay-" + name),
                                    verbose=args.verbose, known=header.get("known", []))
    print("replayed %d steps of %s: %s" % (len(steps), args.log, signature or "no failure"))
    if signature:
        print(detail[:3000])
    if args.expect:
        return 0 if signature == args.expect else 1
    return 0 if signature is None else 1


def shrink(args):
    header, steps = read_log(args.log)
    wanted = args.expect or header.get("failure")
    work = work_dir(args, "shrink")
    deadline = time.time() + args.budget
    runs = 0

    def fails(candidate):
        nonlocal runs
        runs += 1
        # Each replay runs in a process of its own: the accessibility library keeps talking to
        # the first bus it met.
        os.makedirs(work, exist_ok=True)
        log = os.path.join(work, "candidate.log")
        write_log(log, candidate, header)
        result = subprocess.run([sys.executable, "-B", os.path.abspath(__file__), "replay",
                                 "--build", args.build, "--work", work, log],
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        lines = result.stdout.splitlines()
        summary = [l for l in lines if l.startswith("replayed ")]
        signature = summary[-1].rsplit(": ", 1)[1] if summary else "replay:broken"
        if signature == "no failure":
            signature = None
        print("  try %d: %d steps -> %s" % (runs, len(candidate), signature), flush=True)
        return signature == wanted

    if not fails(steps):
        print("the log does not fail with %s on replay" % wanted)
        return 1
    # Many faults need no step at all but the start and the exit.
    if steps and fails([]):
        steps = []
    # Drop chunks, halving their size, while the same failure stays.
    chunk = max(1, len(steps) // 2)
    while chunk >= 1 and time.time() < deadline:
        start = 0
        while start < len(steps) and time.time() < deadline:
            candidate = steps[:start] + steps[start + chunk:]
            if candidate != steps and fails(candidate):
                steps = candidate
            else:
                start += chunk
        if chunk == 1:
            break
        chunk //= 2
    header = dict(header, failure=wanted, steps=len(steps))
    out = args.out or os.path.splitext(args.log)[0] + ".shrunk.log"
    write_log(out, steps, header)
    print("shrunk to %d steps in %d replays: %s" % (len(steps), runs, out))
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = parser.add_subparsers(dest="command", required=True)
    run = sub.add_parser("run")
    run.add_argument("--seconds", type=float, default=300)
    run.add_argument("--seed", type=int, default=None)
    run.add_argument("--steps", type=int, default=1 << 30, help="stop after this many steps")
    run.add_argument("--out")
    run.add_argument("--without", action="append", default=[],
                     help="leave out a kind of step (restart, reopen, device, record), as when "
                          "a fault it finds is known")
    run.add_argument("--known", action="append", default=[],
                     help="a failure signature noted without ending the run, as a fault "
                          "already found that leaves the program working (second-start:look)")
    rep = sub.add_parser("replay")
    rep.add_argument("log")
    rep.add_argument("--expect", help="pass only when the replay ends in this failure")
    rep.add_argument("--verbose", action="store_true")
    rea = sub.add_parser("reach", help="sums the reach of runs: their folders or reach.json")
    rea.add_argument("runs", nargs="+")
    rea.add_argument("--details", action="store_true",
                     help="also each dialog's controls and what was never reached")
    shr = sub.add_parser("shrink")
    shr.add_argument("log")
    shr.add_argument("--out")
    shr.add_argument("--expect")
    shr.add_argument("--budget", type=float, default=1800)
    for p in (run, rep, shr, rea):
        p.add_argument("--build", default=os.path.join(REPO, "build", "ci"))
        p.add_argument("--work", help="where runs keep their files (default BUILD/explore)")
    args = parser.parse_args()
    args.build = os.path.abspath(args.build)
    if args.command == "run":
        if args.seed is None:
            args.seed = random.SystemRandom().randrange(1 << 31)
        return explore(args)
    if args.command == "replay":
        return replay(args)
    if args.command == "reach":
        print(reachmod.report(args.build, args.runs, args.details))
        return 0
    return shrink(args)


if __name__ == "__main__":
    sys.exit(main())
