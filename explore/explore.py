#!/usr/bin/python3
"""Random user runs against the real program, their replay and their shrinking.

  explore.py run     --build DIR --seconds N --seed S [--steps N] [--out DIR] [--campaign DIR]
  explore.py reach   --build DIR RUN_OR_CAMPAIGN_DIR... [--details]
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
import glob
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
import readback  # noqa: E402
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
PAUSE = 0.05
# The most time a choice spends reading the controls of a window.
CONTROLS_SECONDS = 6
# How many steps the record pages found are read before they are looked for again, should one
# show by a way the explorer does not know of.
READOUTS_STEPS = 30
# A question whose agreement lets a device's recording go.
LETS_GO = re.compile(r"eras|memory|discard|los[et]|overwrit|replac|delet|save", re.I)
# The menu commands that start a device session: a camera, a data card, the acquisition window,
# a record controller and a device added to it.
DEVICE_COMMAND = re.compile(r"^(Open (Camera|Data Card)|Data Acquisition|Add (Video or )?Device|"
                            r"New Record Controller)", re.I)
# The question a document asks before it is dropped, naming it by its title.
SAVE_QUESTION = re.compile(r"^Save changes to (.+)\?$")
# The question a video's annotations ask as its window closes; Yes writes the annotation file
# beside the recording it names.
ANNOTATIONS_QUESTION = re.compile(r"^Annotations have been modified for (.+)\.\nWould you like",
                                  re.S)
# The save dialog of a document's own Save As: it lists every kind of document the program
# opens, the document's own first, and the document writes its own kind whichever is picked.
DOCUMENT_SAVE = "Save As"
# A question's answers that let the document it names be written where it came from.
AGREE = {"Yes", "Yes to All", "Save"}
# How many steps a recording that found no record page to work is not tried again in the same
# windows.
RECORD_RETRY_STEPS = 20
# The most time a recording spends looking for the record page's buttons in its window.
RECORD_PAGE_SECONDS = 8
# How many steps after its answer an agreed save may land.
AGREED_STEPS = 2
# What the program says when it will not close while a device records.
RECORDING_OPEN = re.compile(r"complete the recording", re.I)
# A device's number (and what follows it in a list): its name without it is its kind.
DEVICE_NUMBER = re.compile(r"\s*[0-9]+(\s.*)?$")
# An open document's entry in the Window menu's list: "1 title".
WINDOW_ENTRY = re.compile(r"^[0-9]+ ")
# The commands that save the document in front under a new name.
SAVE_AS = re.compile(r"^Save\b.*\bAs\b", re.I)
# The share of documents a user opened that are saved under a new name next.
SAVE_AFTER_OPEN = 0.6
# The buttons of a record page.
RECORD_BUTTONS = ("Record", "Trigger", "Trig", "Stop", "Live", "Idle", "Trigger Stop")
# A camera page's trigger and a record group's.
TRIGGERS = ("Trig", "Trigger")
# Menus whose commands go on with clicks on the picture.
PICTURE_MENU = re.compile(r"track|measure|annotat|calibrat", re.I)
# The commands that give the picture a tool drawing a shape or placing a measurement: a drag on
# the picture makes one.
PLACING = re.compile(r"^(Line|Arc|(Filled )?(Rectangle|Ellipse|Polygon|Text)|(Closed )?Curve|"
                     r"(Length|Angle) Dimension|Add (Scale Calibration|Velocity Caliper|Caliper|"
                     r"Goto Note|Measurement Point)\.?)$", re.I)
DEVICE_WINDOW = re.compile(r"simulated|camera|card|acquisition|record controller", re.I)
# The simulated driver's device families, recorded from in a device's own window or in a record
# controller, as the reach names them.
DEVICE_KINDS = [prefix + kind for prefix in ("", "controller: ")
                for kind in ("Simulated camera", "Simulated colour camera", "Simulated data card")]
# How often a run writes what it reached and reads what the other runs of its campaign reached.
SHARE_SECONDS = 15
# The share of choices that go to what no run reached yet, when there is some.
NEW_SHARE = 0.85
# The share of a main window's steps that open its menus (a device session among them): the
# menus hold most of what there is to reach, and a menu step is among the quickest.
MENU_SHARE = 0.56
# How many items a device window's context menu holds, about.
CONTEXT_ITEMS = 8
# How many steps in a row a dialog gets before its user often leaves it.
DWELL_STEPS = 6


class Failure(Exception):
    def __init__(self, signature, detail=""):
        super().__init__(signature)
        self.signature = signature
        self.detail = detail


devicewatch.setup(Failure, LETS_GO, DEVICE_COMMAND, TEXTS, DEVICE_KINDS)


def plain_save(step):
    """Whether the step was the command that saves the document in front where it was opened
    from: File > Save, its shortcut or its toolbar button."""
    if step.get("do") == "menu":
        return reachmod.plain((step.get("path") or [""])[-1]) == "Save"
    if step.get("do") == "toolbar":
        return reachmod.plain_button(step.get("name", "")) == "Save"
    return step.get("do") == "key" and step.get("key", "").lower() == "ctrl+s"


def short(text, n=60):
    return text if len(text) <= n else text[:n] + "..."


def sanitizer_failure(output):
    """The failure of a sanitizer report: its kind and the first frame in the program's code."""
    start = max(0, min((output.find(m) for m in sessionmod.SANITIZER_MARKS if m in output)))
    return Failure("sanitizer:%s:%s" % (sessionmod.report_kind(output),
                                        sessionmod.first_own_frame(output)),
                   output[start:start + 6000])


class Explorer:
    def __init__(self, build, work, rng, log_path=None, reach_path=None, campaign=None):
        self.session = sessionmod.Session(REPO, build, work)
        self.rng = rng
        self.steps = []
        self.log_path = log_path
        self.reach = {k: set() for k in reachmod.KINDS}
        # What the runs saw offered, the measure of how much of it they reached.
        self.seen = {k: set() for k in reachmod.KINDS}
        # Where the run's reach goes as it runs, and the campaign folder whose other runs'
        # reach it reads, so that its choices go to what none of them reached yet.
        self.reach_path = reach_path
        self.campaign = campaign
        self.others = {k: set() for k in reachmod.KINDS}
        self.shared_at = 0.0
        # The program's menu paths as its menus spell them, to tell which menus hold commands
        # no run reached yet; and for each menu opened, in the menus of the window it was
        # opened from, how many of its enabled entries no run reached when it last showed.
        try:
            held = reachmod.catalog(build)
            self.catalog_menus = {reachmod.plain_path(p) for m in held["menus"]
                                  for p in m["paths"]}
        except (OSError, ValueError, subprocess.SubprocessError):
            self.catalog_menus = set()
        self.menu_hints = {}
        # Device commands a step could not take from the menus (greyed or gone).
        self.refused_commands = set()
        self.chosen = None
        self.seed = None
        self.started = time.time()
        # Steps of the run's earlier parts (see go_on).
        self.steps_before = 0
        # The device kind each device session opened, and whether it was recorded from since.
        self.session_kind = None
        self.session_window = ""
        # The files the run saw the program write, and their reading back.
        self.readback = readback.ReadBack(self, Failure)
        # The kind a document's save dialog offers first, once another was picked in it.
        self.document_kind = None
        # The first start's main window, button by button, for the second start to match.
        self.first_look = None
        # Frames each device page showed as recorded, and whether the run agreed to let a
        # recording go since.
        self.held = {}
        self.let_go = False
        # Frames of the recordings agreed to be let go, by device, while its page still shows
        # them: the program may free the memory only when the device records again.
        self.released = {}
        # Record pages whose device holds a recording the run made (see devicewatch).
        self.recorded = set()
        self.menu_cache = {}
        self.readouts = None
        self.area_cache = None
        self.subwindow_cache = None
        # Whether a device session was seen, after which record pages are read after each step.
        self.devices = False
        # The data card's way through a record controller, that its own window then records as
        # before: "in" a controller, "out" of one closed since, "back" in its own window (see
        # devicewatch.steer).
        self.card_served = None
        # What a user does next after the last step: "save" the document it opened under a new
        # name, "name" the file of the save dialog that command shows.
        self.follow = None
        # The windows when a recording last found no record page to work, and the step count.
        self.no_record = None
        # Documents the run agreed to save when they asked before being dropped: title -> the
        # step count of the answer.
        self.agreed = {}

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
        self.readback.started()
        self.desk = Desktop(self.session.program.pid, self.session.env)
        self.desk.watch = self.note_shown
        # What was read of the program before is gone with it.
        self.readouts = None
        self.area_cache = None
        self.subwindow_cache = None
        self.menu_cache = {}
        if self.desk.find_app(wait=90.0) is None:
            self.check()
            raise Failure("start:no-window", "the program never showed on the accessibility bus")
        # Its main window is up once the bridge lists a frame and the splash window is gone.
        end = time.time() + 60
        while time.time() < end:
            try:
                roles = [w.get_role() for w in self.desk.windows()]
            except Exception:  # the splash window went while it was read
                roles = []
            if R.FRAME in roles and R.FILLER not in roles:
                break
            time.sleep(0.2)
        time.sleep(1.0)
        self.check()

    def main_frame(self):
        frames = [w for w in self.desk.windows() if w.get_role() == R.FRAME]
        return frames[0] if frames else None

    def look(self):
        """What the main window's buttons (toolbars and control panel) show: a hash of each
        one's pixels by its role, name, state and place, with the mouse away from them. A
        window that opens or goes while they are read (the document a start was given) has
        them read again."""
        self.input.move(1279, 1023)
        for attempt in range(4):
            time.sleep(0.5 + attempt)
            try:
                return self.look_once()
            except Exception:  # an object gone while it was read
                if attempt == 3:
                    raise

    def look_once(self):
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
        if changed and self.steps and plain_save(self.steps[-1]):
            # Save writes the document where it was opened from: a file the user named for
            # that write.
            self.take_as_saved(changed, "saved over ")
            changed = []
        changed = self.agreed_writes(changed)
        if changed:
            raise Failure("changed:%s" % changed[0], " ".join(changed))
        if self.readback.note_saved():
            # What a device held may have gone into the new files: a save lets it go.
            self.let_go = True
        if self.devices or any(DEVICE_WINDOW.search(self.desk.name(w))
                               for w in self.desk.windows()):
            self.devices = True
            self.check_held()

    def record_pages(self, fresh=False, wanted=None):
        """(device, frames recorded) of every record page that shows: the readout on the line
        of the "Recorded" label, the device named by its window and its page's device button,
        read each time, as a page shows whichever device is picked. Finding the readouts walks
        every main window deeply, so they are looked for again only when main windows come or
        go, after a device session or a click on a page's tab, or when READOUTS_STEPS steps went
        by: record pages live in main windows, and dialogs coming and going leave them as they
        are. A walk of many windows while a device runs takes up to half a minute. Pages that
        fail wanted, a test of them, are read again from readouts looked for afresh: a page may
        have come to the front since they were found."""
        windows = sum(1 for w in self.desk.windows() if w.get_role() == R.FRAME)
        last = self.steps[-1] if self.steps else {}
        if fresh or self.readouts is None or self.readouts[0] != windows or (
                len(self.steps) - self.readouts[1] > READOUTS_STEPS) or (
                last.get("role") == R.PAGE_TAB.value_nick and not last.get("window")):
            self.readouts = (windows, len(self.steps), self.find_readouts())
            wanted = None
        pages = []
        for window, button, node in self.readouts[2]:
            # A page behind another (a playback's pages in front) is not read.
            if not self.desk.showing(node):
                continue
            digits = re.sub(r"[^0-9]", "", self.desk.text(node))
            if digits:
                device = self.desk.name(button) if button is not None else ""
                pages.append(("%s / %s" % (window, device), int(digits)))
        if wanted is not None and not wanted(pages):
            return self.record_pages(fresh=True)
        return pages

    def find_readouts(self):
        found = []
        for win in self.desk.windows():
            if win.get_role() != R.FRAME:
                continue
            button = None
            labels, readouts = [], []
            for node, role, _ in self.desk.scan(win, limit=14, wide_cap=0):
                if role == R.PUSH_BUTTON and self.desk.name(node).startswith("Simulated"):
                    button = node
                elif role == R.LABEL and self.desk.name(node).strip() == "Recorded":
                    labels.append(self.desk.rect(node))
                elif role == R.TEXT:
                    readouts.append(node)
            if labels:
                placed = [(self.desk.rect(n), n) for n in readouts]
            for x, y, w, h in labels:
                right = [(r, n) for r, n in placed if abs(r[1] - y) < h and r[0] > x]
                if right:
                    found.append((self.desk.name(win), button,
                                  min(right, key=lambda rn: rn[0][0])[1]))
        return found

    def check_held(self):
        """A device's recording that nobody agreed to let go is still held: a record page that
        showed N recorded frames never shows fewer, unless the run answered a question about
        erasing, discarding or losing it."""
        try:
            pages = self.record_pages()
        except Exception:
            return
        if self.let_go:
            # A question stays in front over several steps (a key pressed beside it, then its
            # answer): every device that shows while it is asked is let go, not only those held
            # at the step it first showed.
            self.released.update(self.held)
            self.released.update(pages)
        devicewatch.forget_let_go(self)
        for device, frames in pages:
            before = self.held.get(device, 0)
            if frames < before:
                raise Failure("device-memory:lost-without-question",
                              "%s showed %d recorded frames, now %d, with no question agreed to"
                              % (device, before, frames))
        # A page that went (its window closed, another device shown) is forgotten, and so is a
        # recording agreed to be let go while its page still shows it.
        shown = dict(pages)
        self.released = {device: frames for device, frames in self.released.items()
                         if shown.get(device, frames) == frames}
        self.held = {device: frames for device, frames in pages
                     if self.released.get(device) != frames}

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
        return self.read_window(win)[0]

    def note_shown(self, wins):
        """A dialog that showed was reached, also one that shows only while the program works
        and is gone before a step could meet it (the box a recording shows)."""
        for win in wins:
            if self.desk.role(win) in (None, R.FRAME, R.ALERT, R.TOOL_TIP):
                continue
            title = self.desk.name(win)
            if title and title not in self.reach["dialog"]:
                self.seen["dialog"].add(title)
                self.reach["dialog"].add(title)

    def read_window(self, win):
        """What a choice needs of win, read in one walk: an action for every control a user can
        work among those met within a few seconds (a program busy with a live camera answers
        each question slowly, and a step need not wait for every control of a large window),
        with the control itself under "_node" so that the step need not look for it again (a
        log leaves it out); the names of its push buttons, enabled or not; the texts of its
        combo boxes; whether the walk met every control; and, when it did, the window's shape
        (reach.shape)."""
        out, buttons, combos = [], set(), []
        seen = {}
        # What it holds, to tell its template by (labels counted, not asked their names).
        counts, named = {}, []
        end = time.time() + CONTROLS_SECONDS
        complete = True
        for node, role, states in self.desk.scan(win):
            if time.time() > end:
                complete = False
                break
            try:
                part = reachmod.SHAPE_ROLES.get(role.value_nick)
                if part:
                    counts[part] = counts.get(part, 0) + 1
                # Labels, panes and the like are passed by before asking more of them.
                if role not in WORKED:
                    continue
                name = None if role in BY_PLACE else self.desk.name(node)
                if role.value_nick in reachmod.SHAPE_BUTTONS:
                    named.append(name)
                if role == R.PUSH_BUTTON:
                    buttons.add(name)
                elif role == R.COMBO_BOX:
                    combos.append(self.desk.name(node))
                key = (role.value_nick, name)
                index = seen.get(key, 0)
                seen[key] = index + 1
                if not (states.contains(S.ENABLED) or states.contains(S.SENSITIVE)) or (
                        self.desk.centre(node) is None):
                    continue
                ident = {"role": role.value_nick, "name": name, "index": index, "_node": node}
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
        return out, buttons, combos, complete, reachmod.shape(named, counts) if complete else None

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
        # The picture is never inside a tool bar (the control panel is one).
        for node, role, _ in self.desk.scan(frame, limit=10, wide_cap=0,
                                            prune=(R.TOOL_BAR, R.STATUS_BAR)):
            if role != R.FILLER or node.get_child_count() != 0:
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

    def file_dialog(self, win, names=None):
        """The accepting button of a file dialog ("Open", "Save", "Choose"), else None; from
        the names of its push buttons when they were read already."""
        if names is None:
            names = {self.desk.name(n) for n, role, _ in self.desk.scan(win)
                     if role == R.PUSH_BUTTON}
        for accept in ("Open", "Save", "Choose"):
            if accept in names and ("Cancel" in names):
                # A save dialog's button reads Open while a folder is picked in it.
                if accept == "Open" and re.search(r"\bsave\b", self.desk.name(win), re.I):
                    return "Save"
                return accept
        return None

    def offered(self, win, combos=None):
        """The extensions a file dialog's type lists offer, in lower case; from the texts of
        its combo boxes when they were read already."""
        if combos is None:
            combos = [self.desk.name(n) for n, role, _ in self.desk.scan(win)
                      if role == R.COMBO_BOX]
        return {ext.lower() for text in combos
                for ext in re.findall(r"\*(\.[A-Za-z0-9]+)", text)}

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
            frames = [w for w in wins if w.get_role() == R.FRAME]
            if front.get_index_in_parent() != frames[0].get_index_in_parent():
                # A window of its own other than the main window (a controller's) was reached
                # as a dialog is.
                self.reach["dialog"].add(self.desk.name(front))
            return self.choose_in_frame(front)
        if self.session_kind and devicewatch.ACQUISITION.search(self.desk.name(front)):
            # The acquisition window a device session just opened is a dialog.
            follow = self.after_device(self.steps[-1] if self.steps else {})
            if follow is not None:
                return follow
        return self.choose_in_dialog(front)

    def menu_paths(self, frame):
        """The commands of the frame's menus that were enabled when each menu last showed (the
        program sets its commands' states as a menu opens), for the device commands and the
        shortcuts. Reading them all asks the program hundreds of questions, so they are read
        again only when the frame's menus change (another kind of document) or many steps went
        by."""
        bar = self.desk.menu_bar(frame)
        if bar is None:
            return []
        key = tuple(self.desk.name(m) for m in self.desk.children(bar))
        cached = self.menu_cache.get(key)
        if cached is None or len(self.steps) - cached[0] > 30:
            cached = (len(self.steps), self.desk.menu_items(bar, [], []))
            self.menu_cache = {key: cached}
        return cached[1]

    def menu_entries(self, menu):
        """(label, node, the menu it opens or None) of the enabled entries of an open menu (or
        of the menu bar), as menu_items reads them."""
        items = self.desk.children(menu)
        labels = [self.desk.name(item) for item in items]
        out = []
        for item, label in zip(items, labels):
            role = item.get_role()
            # Entries that share one name are the placeholders of a list the menu fills as it
            # opens (the open windows): the bridge does not tell hidden ones apart.
            if role == R.SEPARATOR or not label or labels.count(label) > 1:
                continue
            if not self.desk.enabled(item) or LEFT_OUT.search(label):
                continue
            subs = [c for c in self.desk.children(item) if c.get_role() in (R.MENU, R.POPUP_MENU)]
            sub = (subs[0] if subs else item) if (role == R.MENU or subs) else None
            out.append((label, item, sub))
        return out

    def pick_entry(self, context, path, entries):
        """An entry of an open menu, most often one that leads to commands no run reached: a
        command itself, or a menu whose entries were unreached when it last showed here (or,
        not opened here yet, whose commands the program holds unreached)."""
        reached = self.reached_menus()
        weights = []
        for label, _, sub in entries:
            plain = reachmod.plain_path(" > ".join(path + [label]))
            if sub is None:
                weights.append(0 if plain in reached or not self.held_command(plain) else 1)
                continue
            hint = self.menu_hints.get((context, plain))
            if hint is None:
                held = [p for p in self.catalog_menus if p.startswith(plain + " > ")]
                hint = len([p for p in held if p not in reached]) if held else 1
            weights.append(hint)
        if any(weights) and self.rng.random() < NEW_SHARE:
            return self.rng.choices(entries, weights)[0]
        return self.rng.choice(entries)

    def held_command(self, plain):
        """Whether a command is one of the program's own: the lists a menu fills as it opens
        (recent files, open windows) differ from run to run and are never all reached."""
        return not self.catalog_menus or plain in self.catalog_menus

    def open_menus(self, step):
        """A menu command picked as a user picks it: each menu opened and read as it shows, an
        entry of it picked, down to a command. The path taken goes into the step, so that a
        replay takes it again."""
        frame = self.window_named("")
        bar = self.desk.menu_bar(frame) if frame else None
        if bar is None:
            return False
        context = tuple(self.desk.name(m) for m in self.desk.children(bar))
        node, path = bar, []
        for depth in range(4):
            if depth == 0:
                entries = self.menu_entries(node)
            else:
                # The entries are read once the menu shows, when the program has set them.
                def shown():
                    items = self.desk.children(node)[:3]
                    return any(self.desk.centre(i) for i in items) and [self.menu_entries(node)]

                entries = (self.wait_for(shown, 1.5) or [[]])[0]
                plain = reachmod.plain_path(" > ".join(path))
                self.seen["menu"].update(" > ".join(path + [e[0]]) for e in entries
                                         if e[2] is None)
                reached = self.reached_menus()
                commands = [reachmod.plain_path(" > ".join(path + [label]))
                            for label, _, sub in entries if sub is None]
                self.menu_hints[(context, plain)] = len(entries) - len(commands) + len(
                    [c for c in commands if c not in reached and self.held_command(c)])
            if not entries:
                for _ in range(depth):
                    self.input.key("Escape")
                step["path"] = path
                return False
            label, item, sub = self.pick_entry(context, path, entries)
            path.append(label)
            if not self.click_node(item):
                for _ in range(depth):
                    self.input.key("Escape")
                step["path"] = path
                return False
            if sub is None:
                step["path"] = path
                self.reach["menu"].add(" > ".join(path))
                return True
            node = sub
        step["path"] = path
        return False

    def fresh(self, kind, options, key):
        """One of options, most often one no run of the campaign reached yet, else one this
        run has not reached yet."""
        if not options:
            return None
        mine = [o for o in options if key(o) not in self.reach[kind]]
        new = [o for o in mine if key(o) not in self.others[kind]]
        if new and self.rng.random() < NEW_SHARE:
            return self.rng.choice(new)
        if mine and self.rng.random() < 0.5:
            return self.rng.choice(mine)
        return self.rng.choice(options)

    # -- reach -----------------------------------------------------------------------------
    def reach_record(self, seconds):
        return {"steps": self.steps_before + len(self.steps), "seconds": seconds,
                "reached": {k: sorted(v) for k, v in self.reach.items()},
                "seen": {k: sorted(v) for k, v in self.seen.items()}}

    def share_reach(self, seconds, force=False):
        """Every few seconds: writes what the run reached so far and reads what the other runs
        of its campaign reached."""
        if self.reach_path is None or (not force and time.time() - self.shared_at < SHARE_SECONDS):
            return
        self.shared_at = time.time()
        write_json(self.reach_path, dict(self.reach_record(seconds), seed=self.seed))
        if not self.campaign:
            return
        others = {k: set() for k in reachmod.KINDS}
        for name in glob.glob(os.path.join(self.campaign, "*", "reach.json")):
            if os.path.abspath(name) == os.path.abspath(self.reach_path):
                continue
            try:
                with open(name) as f:
                    data = json.load(f)
            except (OSError, ValueError):
                continue
            for kind in reachmod.KINDS:
                others[kind].update(data.get("reached", {}).get(kind, []))
        self.others = others

    def reached_menus(self):
        return {reachmod.plain_path(p) for p in self.reach["menu"] | self.others["menu"]}

    def recorded_kinds(self):
        """The device kinds the campaign recorded from."""
        return {w.split(": ", 1)[1] for w in self.reach["walk"] | self.others["walk"]
                if w.startswith("record: ")}

    def after_device(self, last):
        """After a device session, often the recording a user makes next: most often after one
        of a kind no run recorded from yet, or of the card back from a record controller."""
        back = self.card_served == "back" and last.get("do") == "device"
        if back:
            self.card_served = None
        waiting = back or self.session_kind not in self.recorded_kinds()
        if (last.get("do") == "device" and last.get("done")
                and self.rng.random() < (0.8 if waiting else 0.4)):
            step = self.record_step()
            front, wins = self.desk.front()
            if self.session_kind.startswith("controller: ") and devicewatch.CONTROLLER.search(
                    self.session_window):
                # In the controller the device was added to, whichever window is in front; a
                # command of another window that made a controller leaves it in front.
                step["window"] = self.session_window
            elif front is not None and front.get_role() != R.FRAME:
                # In the device's own window (a data card's acquisition window).
                step["window"] = self.desk.name(front)
            return step
        return None

    def may_record(self):
        """Whether a recording may be tried: not while the windows stand as they did when the
        last one found no record page to work, for a few steps."""
        if self.no_record is None:
            return True
        titles, at = self.no_record
        return len(self.steps) - at > RECORD_RETRY_STEPS or titles != self.frame_titles()

    def record_step(self):
        # A device session: record, trigger and stop, with the questions on the way.
        return {"do": "record", "answers": self.rng.randrange(1 << 16),
                "trigger": self.rng.random() < 0.8}

    def choose_in_frame(self, frame):
        last = self.steps[-1] if self.steps else {}
        if last.get("do") == "record" and last.get("done") and self.recorded and (
                self.rng.random() < 0.6):
            # A setting of the page changed after a recording, as users do before the next.
            settings = devicewatch.page_settings(self, frame)
            if settings:
                return dict(self.rng.choice(settings), window="", after_recording=True)
        if last.get("after_recording") and last.get("done") and self.recorded and (
                self.rng.random() < 0.3):
            # The user who changed it leaves the program, which asks about what the devices
            # hold.
            return {"do": "restart", "answers": self.rng.randrange(1 << 16)}
        # A tool just picked is used before anything else: a device's steering waits a step.
        placed = self.on_picture(last, frame)
        if placed:
            return placed
        steered = devicewatch.steer(self, frame)
        if steered:
            return steered
        unread = self.readback.unread()
        follow = self.after_device(last) if self.session_kind else None
        if follow is not None:
            return follow
        if self.follow == "save":
            self.follow = None
            # The annotations' Save As saves no document, and is greyed while a video has none.
            saves = [p for p in self.menu_paths(frame) if SAVE_AS.search(reachmod.plain(p[-1]))
                     and reachmod.plain(p[0]) != "Annotate"]
            if saves:
                return {"do": "menu", "path": self.rng.choice(saves), "save": True}
        roll = self.rng.random()
        if (last.get("do") == "menu" and PICTURE_MENU.search((last.get("path") or [""])[0])
                and self.rng.random() < 0.6):
            # Tracking and measurement commands go on with clicks on the picture.
            roll = 0.85
        elif last.get("do") in ("picture", "drag", "context") and self.rng.random() < 0.4:
            # Work on the picture goes on with the video toolbar's view and measurement
            # buttons, as often as with the picture itself.
            roll = MENU_SHARE
        elif (self.session_kind and self.rng.random() < (0.3 if self.unpicked(frame) else 0.1)
              and self.video_area(frame) is not None):
            # A device's window has commands of its own in its context menu only: more often
            # while the first of them were not all picked in a window of its name.
            roll = 0.87
        if roll < 0.03:
            restart = {"do": "restart", "answers": self.rng.randrange(1 << 16)}
            if self.rng.random() < 0.7:
                # Started again with a file, named from the folder it starts in.
                restart["file"] = self.second_start("start with ")["file"]
            return restart
        if unread and roll < 0.08:
            if set(unread) - self.readback.saved_before_start and self.rng.random() < 0.5:
                # A file the program running wrote is read back by the next start: the program
                # that saved it may hold it open, or hold what it saved.
                return {"do": "restart", "answers": self.rng.randrange(1 << 16)}
            return {"do": "reopen", "file": self.rng.choice(unread)}
        if roll < MENU_SHARE:
            # Device kinds no run recorded from yet make device sessions more frequent.
            waiting = set(DEVICE_KINDS) - self.recorded_kinds()
            if self.rng.random() < (0.25 if waiting else 0.06):
                device = devicewatch.device_step(self, frame, waiting)
                if device:
                    return device
            # The command is picked as the menus open, from what they offer then.
            return {"do": "menu"}
        toolbar = 0.12 if self.seen["toolbar"] - self.reach["toolbar"] - self.others["toolbar"] \
            else 0.07
        if roll < MENU_SHARE + toolbar:
            buttons = []
            for bar in self.desk.tool_bars(frame):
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
        if roll < MENU_SHARE + 0.05 + toolbar:
            bound = {xdotool_key(p[-1].split("\t", 1)[1]) for p in self.menu_paths(frame)
                     if "\t" in p[-1]}
            keys = KEYS + sorted(bound - {None, "alt+F4", "ctrl+q", "ctrl+p"})
            self.seen["key"].update(keys)
            return {"do": "key", "key": self.fresh("key", keys, lambda k: k)}
        if roll < 0.80:
            controls = self.controls(frame)
            names = [c for c in controls if c["name"] in RECORD_BUTTONS]
            if names and self.rng.random() < 0.4 and self.may_record():
                return self.record_step()
            if controls:
                return dict(self.fresh("control", controls, self.control_key), window="")
        if roll < 0.92:
            area = self.video_area(frame)
            if area is not None:
                point = [round(self.rng.uniform(0.2, 0.8), 2), round(self.rng.uniform(0.3, 0.8), 2)]
                if roll < 0.83:
                    return {"do": "drag", "from": point,
                            "to": [round(self.rng.uniform(0.1, 0.9), 2),
                                   round(self.rng.uniform(0.2, 0.9), 2)]}
                if roll < 0.86:
                    return {"do": "picture", "at": point}
                # The bridge does not list a context menu's items: the pick is the n-th item
                # reached with the arrow keys, 0 leaving the menu with Escape; mostly one no
                # run picked in a window of this name.
                title = self.desk.name(frame)
                pick = self.fresh("context", list(range(1, 16)),
                                  lambda n: self.context_key(title, n))
                return {"do": "context", "at": point,
                        "pick": pick if self.rng.random() < 0.95 else 0}
        if roll < 0.96:
            return {"do": "key", "key": self.rng.choice(["ctrl+w", "ctrl+F4"])}
        return self.second_start()

    def on_picture(self, last, frame):
        """What a user does after picking a drawing or measuring tool: drags on the picture to
        place the shape, then often clicks it to select it (the tool falls back to selecting),
        then double-clicks it for its properties or goes to the menus, whose commands on a
        selected shape are only enabled then."""
        if not last.get("done"):
            return None
        if last["do"] in ("menu", "toolbar") and self.rng.random() < 0.75:
            name = (last.get("path") or [""])[-1] if last["do"] == "menu" else last["name"]
            if PLACING.match(reachmod.plain(name)) and self.video_area(frame) is not None:
                point = [round(self.rng.uniform(0.25, 0.75), 2) for _ in range(2)]
                return {"do": "drag", "from": point, "places": reachmod.plain(name),
                        "to": [round(min(0.9, max(0.1, c + self.rng.uniform(-0.2, 0.2))), 2)
                               for c in point]}
        if last.get("places") and self.rng.random() < 0.6:
            # The shape's first corner, or the middle of what it covers (a note is a mark at
            # the point it was placed): the click selects it, as the tool falls back to
            # selecting once the shape is placed.
            a, b = last["from"], last["to"]
            at = a if self.rng.random() < 0.6 else [round((a[0] + b[0]) / 2, 2),
                                                    round((a[1] + b[1]) / 2, 2)]
            return {"do": "picture", "at": at, "selects": last["places"]}
        if last.get("selects") and not last.get("double"):
            # A double click on the shape selected opens its properties: most often those of
            # a kind of shape no run opened them for yet.
            walk = "properties of " + str(last["selects"])
            fresh = walk not in self.reach["walk"] | self.others["walk"]
            if self.rng.random() < (0.8 if fresh else 0.35):
                return {"do": "picture", "at": last["at"], "selects": last["selects"],
                        "double": True, "shape": walk}
        if last.get("selects") and self.rng.random() < 0.7:
            # Menus that were all greyed while nothing was selected may offer commands now.
            self.menu_hints = {k: v for k, v in self.menu_hints.items() if v}
            return {"do": "menu"}
        return None

    def unpicked(self, frame):
        title = self.desk.name(frame)
        return [n for n in range(1, CONTEXT_ITEMS + 1)
                if self.context_key(title, n) not in self.reach["context"] | self.others["context"]]

    @staticmethod
    def context_key(title, pick):
        return "%s #%d" % (re.sub(r"[0-9]+", "N", title), pick)

    @staticmethod
    def control_key(control, window=""):
        return "%s: %s %s" % (window or "frame", control["role"],
                              control["name"] if control["name"] is not None
                              else "#%d" % control["index"])

    def second_start(self, walk="hand over "):
        # A kind of file first, so that the few play groups are handed over as often as the
        # many images: mostly a kind no run handed over (or started with) yet.
        kinds = {}
        for path in userfiles.openable(self.session.user_files):
            kinds.setdefault(os.path.splitext(path)[1], []).append(path)
        files = kinds[self.fresh("walk", sorted(kinds), lambda ext: walk + ext.lower())]
        # Half the hand-overs name the file from the folder the program runs in, as a shell
        # does.
        return {"do": "second", "file": os.path.relpath(self.rng.choice(files),
                                                        self.session.home),
                "relative": self.rng.random() < 0.5}

    def choose_in_dialog(self, win):
        title = self.desk.name(win)
        # A dialog that shows in front was reached, whatever the run does in it.
        self.seen["dialog"].add(title)
        self.reach["dialog"].add(title)
        controls, buttons, combos, complete, shape = self.read_window(win)
        # Its controls by name tell its template when the program sets its title as it runs.
        self.seen["control"].update("%s\t%s" % (title, n) for n in
                                    buttons | {c["name"] for c in controls} if n)
        if shape and self.desk.role(win) != R.ALERT:
            self.seen["shape"].add("%s\t%s" % (title, shape))
        # A file dialog must be known for one whatever the time its walk took.
        accept = self.file_dialog(win, buttons if complete else None)
        # A save dialog a save command just showed is given a name, of a kind it offers.
        named = self.follow == "name" and accept == "Save"
        self.follow = None
        if named and self.rng.random() < 0.3:
            # The kind is often picked from the dialog's file types before the name is given:
            # some kinds ask more of the save (an image sequence's quality).
            types = [c for c in controls if c["do"] == "combo" and c["index"] < len(combos)
                     and self.offered(win, [combos[c["index"]]])]
            if types:
                self.follow = "name"
                return dict(types[0], window=title)
        if accept and (named or self.rng.random() < 0.6):
            if accept == "Open":
                saved = self.readback.openable()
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
                offered = sorted(self.offered(win, combos if complete else None))
                if offered and (named or self.rng.random() < 0.7):
                    extension = self.rng.choice(offered)
                else:
                    extension = self.rng.choice(SAVE_EXTENSIONS)
                target = "output/out-%d%s" % (self.rng.randrange(1000), extension)
            return {"do": "file", "window": title, "path": target}
        dwell = 0
        for earlier in reversed(self.steps):
            if earlier.get("window") != title:
                break
            dwell += 1
        if dwell >= DWELL_STEPS and self.rng.random() < 0.5:
            # A user done with a dialog leaves it: the steps go back to the menus.
            return ({"do": "key", "key": "Escape"} if self.rng.random() < 0.5
                    else {"do": "close", "window": title})
        roll = self.rng.random()
        if roll < 0.82:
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
        # The control the choice was made on, when it still shows as the step names it.
        node = self.chosen
        try:
            if node is not None and node.get_role().value_nick == step["role"] and (
                    node.get_state_set().contains(S.SHOWING)) and (
                    step["name"] is None or self.desk.name(node) == step["name"]):
                return node
        except Exception:
            pass
        index = 0
        for node, role, _ in self.desk.scan(win):
            if role.value_nick == step["role"] and (
                    step["name"] is None or self.desk.name(node) == step["name"]):
                if index == step["index"]:
                    return node
                index += 1
        return None

    def click_node(self, node):
        point = self.desk.centre(node)
        if point is None:
            return False
        title = self.agreed_title(node)
        if title:
            self.agreed[title] = len(self.steps)
        self.input.click(*point)
        return True

    def agreed_title(self, node):
        """The title of the document that a click on the node agrees to save in its "Save
        changes to …?" question (the annotation file's name in a video's annotations
        question), or None."""
        if self.desk.name(node) not in AGREE:
            return None
        try:
            win = node
            while win.get_parent() is not None and win.get_parent().get_role() != R.APPLICATION:
                win = win.get_parent()
            for n in self.desk.walk(win):
                if n.get_role() != R.LABEL:
                    continue
                text = self.desk.name(n)
                found = SAVE_QUESTION.match(text)
                if found:
                    return found.group(1)
                found = ANNOTATIONS_QUESTION.match(text)
                if found:
                    return os.path.splitext(os.path.basename(found.group(1)))[0] + ".ant"
        except Exception:
            pass
        return None

    def take_as_saved(self, paths, walk):
        """User files the user named for the program's write: kept as they are now, and read
        back as every save is."""
        self.session.accept_changes(paths)
        for path in paths:
            self.reach["walk"].add(walk + os.path.splitext(path)[1].lower())
            self.readback.take(path)

    def agreed_writes(self, changed, ended=False):
        """Of the user's files that changed, those the run agreed to save in the question of a
        document of their name, lately or before the program ended. They are taken as saved and
        read back as every save is; the rest are returned."""
        recent = {t for t, at in self.agreed.items()
                  if ended or len(self.steps) - at <= AGREED_STEPS}
        agreed = [p for p in changed
                  if {os.path.basename(p), os.path.splitext(os.path.basename(p))[0]} & recent]
        self.take_as_saved(agreed, "saved on its question ")
        if ended:
            self.agreed = {}
        return [p for p in changed if p not in agreed]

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
                    time.sleep(0.1)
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
        if kind in ("menu", "toolbar", "device", "record", "restart", "second", "reopen") or (
                step.get("window") not in (None, DOCUMENT_SAVE)):
            # What a document's save dialog was given to pick goes with the dialog.
            self.document_kind = None
        if kind == "wait":
            time.sleep(1)
            return True
        if kind == "menu":
            if "path" not in step:
                return self.open_menus(step)
            done = self.do_menu(step["path"])
            if done:
                self.reach["menu"].add(" > ".join(step["path"]))
            return done
        if kind == "toolbar":
            frame = self.window_named("")
            for bar in self.desk.tool_bars(frame):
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
                self.input.click(*at(step["at"]), count=2 if step.get("double") else 1)
                if step.get("shape"):
                    self.reach["walk"].add(step["shape"])
            else:
                self.input.click(*at(step["at"]), button=3)
                time.sleep(0.5)
                pick = step.get("pick", 0)
                for _ in range(pick):
                    self.input.key("Down")
                self.input.key("Return" if pick else "Escape")
                if pick:
                    self.reach["context"].add(
                        self.context_key(self.desk.name(self.window_named("")), pick))
            return True
        if kind in ("second", "reopen"):
            path = step["file"]
            if not step.get("relative"):
                path = os.path.join(self.session.home, path)
            empty_before = self.readback.empty_groups() if (
                kind == "reopen" and path.endswith(".playgrp")) else 0
            code, out = self.session.second_start(path)
            if sessionmod.sanitizer_report(out):
                raise Failure("second-start:sanitizer:%s" % sessionmod.first_own_frame(out),
                              out[-4000:])
            if code is None:
                raise Failure("second-start:hang", out[-2000:])
            if kind == "reopen":
                self.readback.read_back(step["file"], empty_before)
            else:
                self.reach["walk"].add("hand over " + os.path.splitext(path)[1].lower())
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
        if kind == "close-child":
            done = self.close_child(win, step)
            if done and step.get("nested") and self.card_served == "in":
                self.card_served = "out"
            return done
        if kind == "close":
            # The window manager's close button, at the right end of the title bar.
            x, y, w, h = self.desk.rect(win)
            self.input.click(x + w - 10, y - 10)
            return True
        if kind == "file":
            fields, buttons, combos = [], set(), []
            for node, role, states in self.desk.scan(win):
                if role in TYPED and states.contains(S.EDITABLE):
                    fields.append(node)
                elif role == R.PUSH_BUTTON:
                    buttons.add(self.desk.name(node))
                elif role == R.COMBO_BOX:
                    combos.append(self.desk.name(node))
            saving = self.file_dialog(win, buttons) == "Save"
            if saving and not step["path"].startswith("output/"):
                # Only the scratch folder takes a save: a user's file is never named for one.
                return False
            named = [n for n in fields if "name" in self.desk.name(n).lower()]
            field = (named or fields or [None])[0]
            if field is None or not self.click_node(field):
                return False
            offered = self.offered(win, combos)
            if step["window"] == DOCUMENT_SAVE and self.document_kind is not None:
                offered, self.document_kind = self.document_kind, None
            empty_before = self.readback.named(step["path"], saving, offered, step["window"],
                                               combos)
            self.input.key("ctrl+a")
            self.input.type(os.path.join(self.session.home, step["path"]))
            self.input.key("Return")
            self.readback.read_named(step["path"], offered, empty_before)
            return True
        node = self.find_control(win, step)
        if node is None:
            return False
        if kind == "click":
            return self.click_node(node)
        if kind == "combo":
            if not self.click_node(node):
                return False

            def listed():
                return [c for c in self.desk.walk(node, limit=3)
                        if c.get_role() == R.LIST_ITEM and self.desk.centre(c)]

            items = self.wait_for(listed, 1.0)
            if not items:
                # A box that takes typed values opens its list from its drop-down button only.
                x, y, w, h = self.desk.rect(node)
                self.input.click(x + w - 8, y + h // 2)
                items = self.wait_for(listed, 1.0)
            # The pick is stored by its place in the open list, so a replay picks the same.
            if not items:
                self.input.key("Escape")
                return True
            pick = step.setdefault("pick", self.rng.randrange(len(items)))
            item = items[min(pick, len(items) - 1)]
            picked = self.desk.name(item)
            if step.get("window") == DOCUMENT_SAVE and self.document_kind is None:
                self.document_kind = self.offered(win, [self.desk.name(items[0])])
            self.click_node(item)
            shown = self.wait_for(lambda: self.desk.name(node) == picked and picked, 0.5) or (
                self.desk.name(node))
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

    def restart(self, step):
        """Quits as a user does and starts again on the same home; the main window must look
        as it did at the first start."""
        rng = random.Random(step["answers"])
        self.finish(rng)
        self.held = {}
        self.released = {}
        self.card_served = None
        self.launch([step["file"]] if step.get("file") else [])
        if step.get("file") and self.ended_on_refused_file(step["file"], rng):
            # As a user does whose file did not open: the program is started again alone.
            self.launch([])
        self.reach["walk"].add("second start")
        if step.get("file"):
            self.reach["walk"].add("start with " + os.path.splitext(step["file"])[1].lower())
        now = self.look()
        differ = sorted(k for k in now if k in self.first_look and now[k] != self.first_look[k])
        if differ:
            raise Failure("second-start:look",
                          "%d of %d buttons look other than at the first start: %s"
                          % (len(differ), len([k for k in now if k in self.first_look]),
                             "; ".join(differ[:12])))
        return True

    def ended_on_refused_file(self, path, rng):
        """After a start with a file: a file that fails to open shows why, and a program left
        without any document then ends, with exit code 0. True when it ended so; a box that
        stays unanswered here is left to the steps, and so is one after the file's window."""
        program = self.session.program
        stem = os.path.splitext(os.path.basename(path))[0]
        box = self.wait_for(lambda: self.boxes() or any(
            stem in self.desk.name(w) for w in self.desk.windows() if w.get_role() == R.FRAME), 3)
        if box is True or not box:
            return False
        self.answer(box[0], rng)
        if not self.wait_for(lambda: program.poll() is not None, 15):
            return False
        self.check_ended(program.poll())
        return True

    def open_device(self, step):
        """A device session: the menu command, then its questions: the kind of session, the
        device family, a scan and a device, and the connection assistant. The family is one
        whose devices no run recorded from yet, most often; it goes into the step, so that a
        replay picks the same."""
        frames = self.frame_titles()
        where = self.desk.name(self.window_named("") or self.desk.app)
        self.session_window = where
        controller = devicewatch.controller_window(self)
        if not self.do_menu(step["path"]):
            self.refused_commands.add(" > ".join(step["path"]))
            return False
        self.reach["menu"].add(" > ".join(step["path"]))
        self.reach["walk"].add("device: " + step["path"][-1])
        if self.card_served == "out" and devicewatch.ACQUISITION.search(step["path"][-1]):
            self.card_served = "back"
        # A device window may keep the main window's title: its record pages are read from now.
        self.devices = True
        self.readouts = None
        for question in range(6):
            # The next question, else the session is over once the device's window shows; a
            # question follows the one before at once.
            front = self.wait_for(lambda: self.dialog_in_front() or (
                self.frame_titles() != frames and "shown"), 2.5 if question else 5)
            if not front or front == "shown":
                return True
            title = self.desk.name(front)
            self.reach["dialog"].add(title)
            nodes = list(self.desk.scan(front))
            lists = [n for n, role, _ in nodes if role in (R.LIST, R.TREE, R.TABLE, R.TREE_TABLE)]
            radios = [n for n, role, st in nodes if role == R.RADIO_BUTTON and (
                st.contains(S.ENABLED) or st.contains(S.SENSITIVE))]
            if not radios and not lists:
                # A choice of session kinds may be offered as check boxes.
                radios = [n for n, role, st in nodes if role == R.CHECK_BOX and (
                    st.contains(S.ENABLED) or st.contains(S.SENSITIVE))]
            buttons = {self.desk.name(n): n for n, role, _ in nodes if role == R.PUSH_BUTTON}
            if "Scan" in buttons and lists:
                # The families' list stands left of the devices' list.
                lists.sort(key=lambda n: self.desk.rect(n)[0])
                families = self.items(lists[0])
                # The device goes into a record controller when the command names one, or
                # when one is open and the command adds to it; else into its own window.
                prefix = "controller: " if re.search(
                    r"controller", where + " " + step["path"][-1], re.I) or (
                        controller and (devicewatch.INTO_CONTROLLER.search(step["path"][-1])
                                        or devicewatch.OWN_WINDOW.search(step["path"][-1]))
                    ) else ""
                if families:
                    place = devicewatch.pick_family(
                        self, [self.desk.name(f) for f in families], step, prefix)
                    devicewatch.note_family(self, families, step)
                    self.click_node(families[place])
                    time.sleep(0.2)
                self.click_node(buttons["Scan"])
                devices = self.wait_for(lambda: self.items(lists[-1]), 5) or []
                if devices:
                    # A device of a kind no run recorded from yet, most often: its kind is its
                    # name without its number, in a record controller or in its own window.
                    kinds = [prefix + DEVICE_NUMBER.sub("", self.desk.name(d))
                             for d in devices]
                    if "device" not in step:
                        waiting = [i for i, k in enumerate(kinds)
                                   if k not in self.recorded_kinds()]
                        step["device"] = self.rng.choice(
                            waiting if waiting and self.rng.random() < 0.8
                            else range(len(kinds)))
                    self.session_kind = kinds[step["device"] % len(devices)]
                    if devicewatch.card_into_controller(self.session_kind, step["path"][-1]):
                        self.card_served = "in"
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

    def subwindows(self, frame):
        """The windows inside the frame's document area, as (window, its title bar's rect,
        whether it holds windows of its own), outermost first. Their names are empty: they are
        known by the title bar along their top. The walk is long over a record controller: the
        step that chose to close one closes it from what the choice read (subwindow_cache)."""
        found = []
        for node, role, _ in self.desk.scan(frame, limit=10, wide_cap=0):
            if role not in (R.FRAME, R.INTERNAL_FRAME):
                continue
            x, y, w, h = self.desk.rect(node)
            bar, inner = None, False
            for child in self.desk.children(node):
                cx, cy, cw, ch = self.desk.rect(child)
                if bar is None and 16 <= ch <= 32 and cw > w // 2 and cy - y <= 8:
                    bar = (cx, cy, cw, ch)
            if bar is None:
                continue
            for _, inner_role, _ in self.desk.scan(node, limit=4, wide_cap=0):
                if inner_role in (R.FRAME, R.INTERNAL_FRAME):
                    inner = True
                    break
            found.append((node, bar, inner))
        self.subwindow_cache = (len(self.steps), found)
        return found

    def close_child(self, frame, step):
        """The close button at the right end of a document window's title bar: of the first that
        holds windows of its own (a record controller) when the step says nested."""
        cached = self.subwindow_cache
        # Read by this step's choice (before the step was counted), else by a replay now.
        found = cached[1] if cached and cached[0] == len(self.steps) - 1 else self.subwindows(frame)
        self.subwindow_cache = None
        windows = [(n, bar) for n, bar, inner in found if inner == step.get("nested", False)]
        if not windows:
            return False
        x, y, w, h = windows[step.get("index", 0) % len(windows)][1]
        self.input.click(x + w - h // 2, y + h // 2)
        return True

    def bring_on_screen(self, frame):
        """Brings a main window to the front and makes it fill the screen, as a user does from
        the window manager when a window is too small for its pages."""
        title = self.desk.name(frame)
        ids = self.input.output("search", "--name", "^%s$" % re.escape(title)).split()
        if not ids:
            return
        self.input.run("windowactivate", "--sync", ids[-1])
        self.input.run("windowmove", "--sync", ids[-1], "0", "0")
        self.input.run("windowsize", "--sync", ids[-1], "100%", "95%")
        self.wait_for(lambda: frame.get_state_set().contains(S.ACTIVE), 2)

    def frame_titles(self):
        return sorted(self.desk.name(w) for w in self.desk.windows() if w.get_role() == R.FRAME)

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
        recording waited for. The control panel's Record page is brought to the front first
        with its tab, and scrolled down to its buttons, as a user does when the panel is too
        short for the page."""
        rng = random.Random(step["answers"])
        frame = self.window_named(step.get("window", ""))
        if frame is None:
            return False
        if re.search(r"controller", step.get("window", ""), re.I):
            self.bring_on_screen(frame)

        def page():
            buttons, tabs, bars = {}, [], []
            # A window holding many documents answers slowly: the walk stops after a while.
            end = time.time() + RECORD_PAGE_SECONDS
            for node, role, _ in self.desk.scan(frame, limit=14, wide_cap=0):
                if time.time() > end:
                    break
                if role == R.PAGE_TAB and self.desk.name(node) == "Record":
                    tabs.append(node)
                elif role == R.SCROLL_BAR:
                    bars.append(node)
                elif role == R.PUSH_BUTTON:
                    name = self.desk.name(node)
                    # The device button stands on the Devices page, behind the Record page.
                    if name.startswith("Simulated"):
                        buttons.setdefault(name, node)
                    # A controller has buttons of its own beside its device's page: those
                    # that show and can be clicked come first.
                    elif name in RECORD_BUTTONS and (name not in buttons or (
                            usable(node) > usable(buttons[name]))):
                        buttons[name] = node
            return (buttons, tabs, bars) if "Record" in buttons else None

        def usable(node):
            return (self.desk.on_screen(node), self.desk.enabled(node))

        def distance(a, b):
            (ax, ay), (bx, by) = self.desk.centre(a) or (0, 0), self.desk.centre(b) or (0, 0)
            return abs(ax - bx) + abs(ay - by)

        found = page()
        if found is None:
            return False
        buttons, tabs, bars = found
        if not self.desk.on_screen(buttons["Record"]):
            tab = next((t for t in tabs if self.desk.on_screen(t)), None)
            if tab is not None:
                self.click_node(tab)
                # The page just brought to the front may still be on its way.
                found = self.wait_for(page, 3)
                if found is None:
                    return False
                buttons, tabs, bars = found
        record = buttons["Record"]
        for _ in range(4):
            if self.desk.on_screen(record):
                break
            # The page's scroll bar: the upright one nearest right of the button, clicked
            # low in its trough to page down.
            x = self.desk.rect(record)[0]
            upright = [b for b in bars if self.desk.rect(b)[3] > self.desk.rect(b)[2]
                       and self.desk.rect(b)[0] > x and self.desk.on_screen(b)]
            if not upright:
                break
            bx, by, bw, bh = self.desk.rect(min(upright, key=lambda b: self.desk.rect(b)[0]))
            self.input.click(bx + bw // 2, by + bh - max(20, 2 * bw))
            time.sleep(0.3)
        if not self.desk.on_screen(record):
            return False
        # The device button names the device: its kind is the name without its number.
        device = next((n for n in buttons if n.startswith("Simulated")), "")
        kind = DEVICE_NUMBER.sub("", device)
        if re.search(r"controller", self.desk.name(frame), re.I):
            kind = "controller: " + kind
        recorded = False
        # The page as the record pages' readouts name it: its window and its device.
        key = "%s / %s" % (self.desk.name(frame), device)
        # The trigger of the Record button's own page, the nearest, among those that show and
        # are offered first: with every Record greyed (devices armed), the one offered.
        triggers = sorted((buttons[n] for n in TRIGGERS if n in buttons),
                          key=lambda t: (not self.desk.enabled(t), distance(t, record)))
        trigger = next((t for t in triggers if self.desk.on_screen(t)), None)
        # What the page's state is read from, shown or scrolled away.
        watched = trigger or next(iter(triggers), None)
        armed, idle = devicewatch.page_state(self, record, watched)
        armed_seen = armed()
        # The card's own window: whether its card acquires, before it is asked to record.
        acquisition = devicewatch.ACQUISITION.search(self.desk.name(frame))
        moving = acquisition and devicewatch.acquiring(self, frame)
        # An armed device (Record greyed) waits for its trigger.
        if self.desk.enabled(buttons["Record"]) and step.get("arm", True):
            self.reach["walk"].add("record")
            recorded = bool(device)
            asked_first = devicewatch.before_record(self, key)
            self.click_node(buttons["Record"])
            for _ in range(3):
                # Its questions, until the page shows the device armed: it asks before.
                boxes = self.wait_for(lambda: self.boxes() or (armed() and "armed"), 1.5)
                if not boxes or boxes == "armed":
                    break
                self.answer(boxes[0], rng)
                time.sleep(0.3)
            armed_seen = self.wait_for(armed, 3)
            devicewatch.after_record_click(self, key, asked_first, armed_seen)
            if moving:
                devicewatch.after_acquisition_record(self, frame, armed_seen)
        if acquisition and trigger is None and step.get("trigger") and armed_seen:
            # The card's own window is triggered from its test line; the card it names in its
            # title recorded once its recording opened.
            if devicewatch.test_trigger(self, frame, moving):
                named = self.desk.name(frame).split(" - ", 1)[-1]
                self.reach["walk"].add("record: " + DEVICE_NUMBER.sub("", named))
            return True
        if not step.get("trigger") or trigger is None:
            self.note_recording(recorded, device, kind)
            return True
        self.wait_for(lambda: self.desk.enabled(trigger), 3)
        self.click_node(trigger)
        self.reach["walk"].add("trigger")
        # The recording ends when its frames stop growing.
        last, still = None, 0
        end = time.time() + 20
        while time.time() < end and still < 3:
            # The page's readout, looked for again unless it was found before.
            now = sorted(self.record_pages(wanted=None if last is not None else lambda pages: any(
                name.startswith(self.desk.name(frame) + " / ") for name, _ in pages)))
            still = still + 1 if now == last else 0
            last = now
            time.sleep(0.4)
        # The user reads the page: Device List's tree, where the page's device is picked. A
        # record group's buttons (a page without a device of its own) record every device
        # listed.
        end = time.time() + RECORD_PAGE_SECONDS
        listed = []
        for node in self.desk.walk(frame, limit=14):
            if time.time() > end:
                break
            if (node.get_role() in (R.TABLE_CELL, R.TREE_ITEM) and
                    self.desk.name(node).startswith("Simulated") and self.desk.on_screen(node)):
                listed.append((self.desk.name(node), node))
                if device:
                    break
        if listed:
            self.click_node(listed[0][1])
            time.sleep(0.5)
        counted = self.note_recording(recorded, device, kind)
        ended = armed_seen and devicewatch.recording_ended(self, key, record, idle)
        if ended and not device:
            for name, _ in listed:
                self.reach["walk"].add("record: controller: " + DEVICE_NUMBER.sub("", name))
        # A trigger that made no recording (a project's record page with no device armed) did
        # not do what the step is for: the same windows are not tried again for a while.
        return bool(counted or ended)

    def note_recording(self, recorded, device, kind):
        """Takes note of the device kind recorded from, once its page shows recorded frames;
        True then."""
        def shown(pages):
            return any(device in name and frames > 0 for name, frames in pages)

        if recorded and shown(self.record_pages(wanted=shown)):
            self.reach["walk"].add("record: " + kind)
            return True
        return False

    def step(self, action):
        began = time.time()
        # The control the choice was made on, if it came with one.
        self.chosen = action.pop("_node", None)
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
        except Failure as failure:
            # The live log holds every step, a failed one too: a run that goes on past a
            # known failure replays from it.
            action["failed"] = failure.signature
            self.log_step(action)
            raise
        except Exception as error:  # an object gone while it was read: the step did nothing
            done = False
            action["error"] = short(str(error))
        action["done"] = bool(done)
        action["do_s"] = round(time.time() - began, 2)
        if action["do"] == "record" and not done:
            self.no_record = (self.frame_titles(), len(self.steps))
        self.follow_up(action)
        action["at_s"] = round(began - self.started, 1)
        time.sleep(PAUSE)
        checked = time.time()
        try:
            self.check()
            devicewatch.check_acquisition(self, action)
        finally:
            action["check_s"] = round(time.time() - checked, 2)
            self.log_step(action)
            self.share_reach(time.time() - self.started)

    def log_step(self, action):
        if self.log_path:
            with open(self.log_path, "a") as log:
                log.write(json.dumps(action) + "\n")

    def follow_up(self, action):
        """Save-then-open pairs: a document the step opened is most often saved under a new
        name next, and the save dialog that shows then is given one."""
        if not action["done"]:
            self.follow = None
        elif action.get("save"):
            self.follow = "name"
        elif (action["do"] in ("second", "reopen", "restart") and action.get("file")) or (
                action["do"] == "file" and not action["path"].startswith("output/")):
            self.follow = "save" if self.rng.random() < SAVE_AFTER_OPEN else None

    # -- ending ----------------------------------------------------------------------------
    def finish(self, rng=None):
        """File/Exit, with every question answered at random, until the program ends."""
        rng = rng or self.rng
        program = self.session.program
        trail = []
        asked = []
        complete = False
        for _ in range(30):
            if program.poll() is not None:
                break
            try:
                if complete:
                    # Told to complete a recording first, the user triggers every armed device:
                    # on every main window, and on the control panel of every document a main
                    # window holds, brought to the front from its Window menu in turn.
                    complete = False
                    for title in self.frame_titles():
                        self.complete_recordings(title, rng)
                        for _ in self.each_document(title):
                            self.complete_recordings("", rng)
                    trail.append(("recordings", "Trigger"))
                    continue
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
                        complete = any(RECORDING_OPEN.search(self.desk.name(n))
                                       for n in self.desk.walk(front) if n.get_role() == R.LABEL)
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
                # The answer is taken once the windows change or the program ends.
                shown = [(self.desk.name(w), w.get_role()) for w in wins]
                self.wait_for(lambda: program.poll() is not None or shown != [
                    (self.desk.name(w), w.get_role()) for w in self.desk.windows()], 1.0)
            except Unresponsive as error:
                # A program on its way out may drop off the bus before it ends.
                try:
                    program.wait(timeout=ANSWER_SECONDS)
                except subprocess.TimeoutExpired:
                    raise self.hang("%s\n%s" % (error, "\n".join("%s: %s" % t
                                                                 for t in trail[-12:])))
            except Exception as error:
                trail.append(("?", short(str(error))))
            time.sleep(0.3)
            output = self.session.program_output()
            if sessionmod.sanitizer_report(output):
                break
        try:
            code = program.wait(timeout=60)
        except Exception:
            raise Failure("end:did-not-exit", "\n".join("%s: %s" % t for t in trail[-12:]))
        self.check_ended(code)
        devicewatch.after_exit(self, asked)

    def complete_recordings(self, title, rng):
        """Trigger on the record page of the window titled so, then every other Trigger it
        offers (a record group's beside its device's page)."""
        self.record({"do": "record", "answers": rng.randrange(1 << 16), "trigger": True,
                     "arm": False, "window": title})
        frame = self.window_named(title)
        offered = [n for n, role, _ in self.desk.scan(frame, limit=14, wide_cap=0)
                   if role == R.PUSH_BUTTON and self.desk.name(n) in TRIGGERS
                   and self.desk.enabled(n) and self.desk.on_screen(n)] if frame else []
        for node in offered:
            self.click_node(node)
            time.sleep(0.3)

    def window_entries(self, frame):
        """The Window menu's list of the frame's open documents, read with the menu open: the
        program fills the list as the menu opens."""
        if not self.do_menu(["Window"], frame):
            return []
        bar = self.desk.menu_bar(frame)
        menu = next((m for m in self.desk.children(bar) if self.desk.name(m) == "Window"), None)

        def entries():
            nodes = self.desk.children(menu)
            for holder in list(nodes):
                if holder.get_role() in (R.MENU, R.POPUP_MENU):
                    nodes += self.desk.children(holder)
            return [self.desk.name(n) for n in nodes
                    if WINDOW_ENTRY.match(self.desk.name(n)) and self.desk.centre(n)]

        found = (self.wait_for(entries, 1.5) or []) if menu is not None else []
        self.input.key("Escape")
        return found

    def each_document(self, title):
        """Brings each document of the main window titled so to the front in turn from its
        Window menu; yields after each. The list is read again each time, since it may number
        the documents by their order in front."""
        frame = self.window_named(title)
        if frame is None:
            return
        names = [WINDOW_ENTRY.sub("", e) for e in self.window_entries(frame)]
        for name in names:
            frame = self.window_named("")
            entry = next((e for e in self.window_entries(frame)
                          if WINDOW_ENTRY.sub("", e) == name), None) if frame else None
            if entry is not None and self.do_menu(["Window", entry], frame):
                yield name

    def check_ended(self, code):
        """A program that ended: no sanitizer report, the user's files as they were and exit
        code 0."""
        output = self.session.program_output()
        if sessionmod.sanitizer_report(output):
            raise sanitizer_failure(output)
        changed = self.agreed_writes(self.session.changed_files(), ended=True)
        if changed:
            raise Failure("changed:%s" % changed[0], " ".join(changed))
        if code != 0:
            raise Failure("end:exit-%d" % code, output[-2000:])


def write_json(path, data):
    # Whole or not at all: the other runs of a campaign read it while it is replaced.
    with open(path + ".tmp", "w") as f:
        json.dump(data, f, indent=1)
    os.replace(path + ".tmp", path)


def write_log(path, steps, header):
    with open(path, "w") as out:
        out.write(json.dumps(header) + "\n")
        for step in steps:
            clean = {k: v for k, v in step.items()
                     if k not in ("done", "error", "failed", "shows", "choose_s", "do_s",
                                  "check_s", "at_s")}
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


def go_on(args):
    """Runs the run's parts one after another, each a program of its own: a part that fails
    ends, and the next starts the program afresh on a new home for the rest of the time, passing
    over the faults found so far, so that one early fault does not hide the others from a
    campaign. The bus library serves one session a process, so each part is a child process."""
    started = time.time()
    known = list(args.known)
    found = []
    out = run_folder(args)
    while True:
        left = args.seconds - (time.time() - started)
        command = [sys.executable, "-B", os.path.abspath(__file__), "run", "--build", args.build,
                   "--seconds", str(max(left, 1)), "--seed", str(args.seed), "--out", out,
                   "--part", str(len(found)), "--steps", str(args.steps)]
        if args.campaign:
            command += ["--campaign", args.campaign]
        for option, values in (("--known", known), ("--without", args.without)):
            for value in values:
                command += [option, value]
        if subprocess.run(command).returncode == 0:
            break
        try:
            with open(os.path.join(out, "failure%s.txt" % part_suffix(len(found)))) as f:
                signature = f.readline().strip()
        except OSError:
            break
        found.append(signature)
        if signature in known or args.seconds - (time.time() - started) < 60:
            break
        known.append(signature)
    print("seed %d: %d failures: %s" % (args.seed, len(found), ", ".join(found) or "none"))
    return 1 if found else 0


def part_suffix(part):
    return "-%d" % part if part else ""


def run_folder(args):
    # The runs of a campaign keep their folders in it, where each reads the others' reach.
    return os.path.abspath(args.out or (os.path.join(args.campaign, "seed-%d" % args.seed)
                                        if args.campaign
                                        else work_dir(args, "seed-%d" % args.seed)))


def explore(args):
    if args.go_on:
        return go_on(args)
    # A later part of a run goes on from a random state of its own.
    rng = random.Random(args.seed * 1000 + args.part if args.part else args.seed)
    out = run_folder(args)
    suffix = part_suffix(args.part)
    os.makedirs(out, exist_ok=True)
    live_log = os.path.join(out, "steps%s.jsonl" % suffix)
    if os.path.exists(live_log):
        os.remove(live_log)
    reach_path = os.path.join(out, "reach.json")
    ex = Explorer(args.build, os.path.join(out, "run" + suffix), rng, live_log, reach_path,
                  args.campaign and os.path.abspath(args.campaign))
    ex.seed = args.seed
    before = 0
    if args.part:
        # What the run's earlier parts reached counts with this part's.
        try:
            with open(reach_path) as f:
                data = json.load(f)
            for kind in reachmod.KINDS:
                ex.reach[kind].update(data["reached"].get(kind, []))
                ex.seen[kind].update(data.get("seen", {}).get(kind, []))
            before = data.get("steps", 0)
            ex.started -= data.get("seconds", 0)
        except (OSError, ValueError, KeyError):
            pass
    ex.steps_before = before
    started = time.time()
    failure = run_part(ex, args, args.known, rng, started)
    reach = {k: sorted(v) for k, v in ex.reach.items()}
    write_json(reach_path, dict(ex.reach_record(time.time() - ex.started), seed=args.seed))
    header = {"seed": args.seed, "seconds": args.seconds, "steps": len(ex.steps)}
    if args.part:
        header["part"] = args.part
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
    log = os.path.join(out, "failure%s.log" % suffix)
    write_log(log, ex.steps, header)
    with open(os.path.join(out, "failure%s.txt" % suffix), "w") as f:
        f.write(failure.signature + "\n\n" + failure.detail)
    print("seed %d: FAILED %s after %d steps; log %s" % (args.seed, failure.signature,
                                                         len(ex.steps), log), flush=True)
    print(failure.detail[:3000])
    return 1


def step_past_known(ex, action, known):
    """One step; a known fault that leaves the program working is passed over: True then."""
    try:
        ex.step(action)
    except Failure as error:
        if error.signature not in known or ex.session.program.poll() is not None:
            raise
        return True
    return False


def run_part(ex, args, known, rng, started):
    """Runs steps until the run's time is up or a failure not in known; returns the failure."""

    def attempt(action):
        if step_past_known(ex, action, known):
            # The run goes on, with the fault noted.
            print("seed %d: known %s at step %d" % (args.seed, ex.steps[-1].get("failed"),
                                                    len(ex.steps)), flush=True)

    try:
        ex.start()
        chosen = None
        while time.time() - started < args.seconds and len(ex.steps) < args.steps:
            try:
                # Choices read again count with the one made.
                chosen = chosen or time.time()
                action = ex.choose()
                if action["do"] in args.without:
                    continue
                # Where a run's time goes, in its live log.
                action["choose_s"] = round(time.time() - chosen, 2)
                chosen = None
            except Failure:
                raise
            except Exception:  # the window changed under the reading: read it again
                time.sleep(0.1)
                ex.check()
                continue
            attempt(action)
        # Every file the run saved is opened again before the end, by a second start: the
        # program that wrote a file may still hold it open.
        if "reopen" not in args.without:
            read_back_unread(ex, attempt, rng, "restart" not in args.without)
        ex.finish()
    except Failure as error:
        return error
    finally:
        ex.stop()
    return None


def read_back_unread(ex, attempt, rng, restart=True):
    """Opens again, by handing it over, every file the run saved and did not read back; after
    a restart first when restart is set (a run's ending; a replay's has none)."""
    unread = ex.readback.unread()
    if unread and restart:
        attempt({"do": "restart", "answers": rng.randrange(1 << 16)})
    for path in unread:
        attempt({"do": "reopen", "file": path})


def replay_once(build, steps, work, verbose=False, known=()):
    """Runs the steps and the ending (the read-backs a run ends with, by hand-over, then the
    exit); returns the failure's signature or None."""
    ex = Explorer(build, work, random.Random(0))

    def attempt(action):
        step_past_known(ex, action, known)

    def said(what, began):
        # Where a replay's time goes: the start, each step's action and check, the end.
        if verbose:
            print("  %-8s %5.1f s" % (what, time.time() - began), flush=True)

    try:
        began = time.time()
        ex.start()
        said("start", began)
        for step in steps:
            done = dict(step)
            attempt(done)
            if verbose:
                front, _ = ex.desk.front()
                print("  %-8s %-5s %5.1f s %5.1f s  %s -> in front: %s" % (
                    step["do"], done.get("done"), done.get("do_s", 0), done.get("check_s", 0),
                    short(json.dumps(step)), ex.desk.name(front) if front else "-"), flush=True)
        # A log written by a run holds its read-backs; one shrunk or written by hand may not.
        began = time.time()
        read_back_unread(ex, attempt, random.Random(0), restart=False)
        ex.finish()
        said("end", began)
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
    run.add_argument("--campaign",
                     help="a folder the runs of one campaign share: each keeps its folder there "
                          "and its choices go most often to what none of them reached yet")
    run.add_argument("--without", action="append", default=[],
                     help="leave out a kind of step (restart, reopen, device, record), as when "
                          "a fault it finds is known")
    run.add_argument("--known", action="append", default=[],
                     help="a failure signature noted without ending the run, as a fault "
                          "already found that leaves the program working (second-start:look)")
    run.add_argument("--go-on", action="store_true",
                     help="after a failure, write its log (failure-N.log for the later ones) "
                          "and go on until the time is up with the program started afresh, "
                          "passing over the faults found so far")
    run.add_argument("--part", type=int, default=0, help=argparse.SUPPRESS)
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
