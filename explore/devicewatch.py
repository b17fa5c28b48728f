"""What a user expects of the devices the run used, whatever the program shows of their memory:
a recording the run made is there until the user agreed to let it go or saved something (so
arming the device again and leaving the program ask about it first), and a Data Acquisition
window that was started shows its data moving. Also the walk's leaning towards the device steps
once a device is open."""

import re
import time

from ui import R, S, TYPED, Unresponsive

# Given by explore.py: its failure, the questions that let a recording go, the device commands,
# the texts typed into fields and the device kinds a campaign records from.
Failure = Exception
LETS_GO = DEVICE_COMMAND = None
TEXTS = [""]
DEVICE_KINDS = []


def setup(failure, lets_go, device_command, texts, device_kinds):
    global Failure, LETS_GO, DEVICE_COMMAND, TEXTS, DEVICE_KINDS
    Failure, LETS_GO, DEVICE_COMMAND, TEXTS = failure, lets_go, device_command, texts
    DEVICE_KINDS = device_kinds


# The window of a data card's live data, by its title.
ACQUISITION = re.compile(r"^Data Acquisition\b")
# What the readouts of a channel show: a number and its unit.
READOUT = re.compile(r"^-?[0-9]+(\.[0-9]+)? ?[A-Za-z]+$")
# Seconds a started acquisition window has to show its data moving.
MOVE_SECONDS = 8
# The dialog that toggles the card's trigger line, seconds a toggle has to open the recording
# it triggered, and the longest recording (in seconds) held to that.
TEST_TRIGGER = "Test Trigger Controls"
TRIGGER_SECONDS = 8
SHORT_RECORDING = 5


def forget_let_go(ex):
    """Everything agreed to be let go (or saved) since the last step is forgotten."""
    if ex.let_go:
        ex.held = {}
        ex.recorded = set()
        ex.let_go = False


def before_record(ex, key):
    """Record was clicked on a page whose device holds a recording the run made and nobody let
    go: the program must ask before it arms the device."""
    return key in ex.recorded and not ex.let_go


def page_state(ex, record, trigger):
    """(armed, idle): whether the page of the Record button shows its device armed, and
    whether it shows it idle. A page greys settings of its own while its device is armed (a
    camera page's Trig stays enabled throughout): the drop-down boxes that show enabled now,
    a setting greyed for another reason left out. A page without them tells it by its Trigger
    (None without one), enabled only while armed."""
    page = page_of(ex, record)
    combos = []
    # A record group's buttons offer their Trigger only while armed: it tells the state alone.
    grouped = trigger is not None and not ex.desk.enabled(trigger)
    for node in ex.desk.walk(page, limit=8) if page is not None and not grouped else []:
        if (node.get_role() == R.COMBO_BOX and node.get_state_set().contains(S.SHOWING)
                and inside(ex, node, ex.desk.rect(page)) and ex.desk.enabled(node)):
            combos.append(node)
    if combos:
        def armed():
            return not all(ex.desk.enabled(c) for c in combos)

        def idle():
            return all(ex.desk.enabled(c) for c in combos)
    else:
        def armed():
            return trigger is not None and ex.desk.enabled(trigger)

        def idle():
            return trigger is None or not ex.desk.enabled(trigger)
    return armed, idle


def after_record_click(ex, key, asked_first, armed):
    """Fails when Record armed a device over a recording of this run without a question: its
    page showed it armed and no question shows."""
    if not asked_first or ex.let_go:
        return
    if armed and not ex.boxes() and not ex.let_go:
        raise Failure("device-memory:lost-without-question",
                      "%s recorded in this run and nobody let the recording go, yet Record armed "
                      "it again without a question" % key)


def recording_ended(ex, key, record, idle):
    """After Trigger on a page seen armed: once Record is offered again and the page shows its
    device idle, the device holds what it recorded. The page is noted as holding a recording of
    this run."""

    def ended():
        return ex.desk.enabled(record) and idle() and not ex.boxes()

    if not ex.wait_for(ended, 20):
        return False
    forget_let_go(ex)
    ex.recorded.add(key)
    # What it recorded now is held, whatever its count.
    ex.released.pop(key, None)
    ex.reach["walk"].add("recording ended")
    return True


def exit_questions(ex, seen):
    """Notes the questions about what the devices hold that show on the way out."""
    try:
        for _, text, _ in ex.boxes():
            if LETS_GO.search(text):
                seen.append(text)
    except Unresponsive:
        raise
    except Exception:  # a window that went while it was read
        pass


def after_exit(ex, seen):
    """A program that ends while a device holds a recording of the run that nobody let go must
    have asked about it on the way out."""
    recorded = sorted(ex.recorded)
    ex.recorded = set()
    if recorded and not seen and not ex.let_go:
        raise Failure("device-memory:lost-without-question",
                      "%s recorded in this run and nobody let the recording go, yet the program "
                      "ended without a question about it" % ", ".join(recorded))


# -- the acquisition window ---------------------------------------------------------------------
def acquisition_window(ex):
    front, _ = ex.desk.front()
    if front is not None and ACQUISITION.search(ex.desk.name(front)):
        return front
    return None


def data_shown(ex, win):
    """What the window shows of its data: its channels' readouts and the pixels of its graph
    (the largest area without controls in it); None when the window went while it was read."""
    readouts, best = [], None
    try:
        for node in ex.desk.walk(win, limit=12, wide_cap=64):
            name = ex.desk.name(node)
            role = node.get_role()
            if role == R.LIST_ITEM and READOUT.match(name):
                readouts.append(name)
            elif role in (R.FILLER, R.PANEL, R.CANVAS, R.IMAGE) and node.get_child_count() == 0:
                x, y, w, h = ex.desk.rect(node)
                if w >= 150 and h >= 100 and (best is None or w * h > best[2] * best[3]):
                    best = (x, y, w, h)
    except Exception:
        return None
    return tuple(readouts), ex.screen.digest(best) if best else None


def record_seconds(ex, win):
    """What the window's "Record time (s):" field says, or None: the field right of its label."""
    label, fields = None, []
    for node in ex.desk.walk(win, limit=12, wide_cap=0):
        role = node.get_role()
        if role in (R.LABEL, R.STATIC) and ex.desk.name(node).startswith("Record time"):
            label = ex.desk.rect(node)
        elif role in TYPED:
            fields.append(node)
    if label is None:
        return None
    row = [f for f in fields if abs(ex.desk.rect(f)[1] - label[1]) <= label[3]
           and ex.desk.rect(f)[0] > label[0]]
    if not row:
        return None
    try:
        return float(ex.desk.text(min(row, key=lambda f: ex.desk.rect(f)[0])))
    except ValueError:
        return None


def acquiring(ex, win):
    """Whether the window's channel readouts change within a few seconds: its card acquires."""
    first = data_shown(ex, win)
    if first is None or not first[0]:
        return False
    return bool(ex.wait_for(lambda: (data_shown(ex, win) or first)[0] != first[0], 3))


def after_acquisition_record(ex, win, armed):
    """Record clicked in an acquisition window whose card acquired: with no question, the card
    shows armed."""
    if not armed and not ex.boxes():
        raise Failure("acquisition:record-unanswered",
                      "%s: Record was clicked while its data moved, and the window neither "
                      "armed nor asked anything" % ex.desk.name(win))


def test_trigger(ex, win, moving):
    """An acquisition window armed by Record is triggered as its user tests it: Test
    Trigger... and Toggle of the digital line, twice at most (either edge may be the one its
    page waits for). The recording then opens as a document: True once it did. Fails when
    none opens while the card acquired (moving) and the recording is short."""
    before = set(ex.frame_titles())
    seconds = record_seconds(ex, win)
    opener = next((n for n in ex.desk.walk(win) if n.get_role() == R.PUSH_BUTTON
                   and ex.desk.name(n).startswith("Test Trigger")), None)
    if opener is None or not ex.click_node(opener):
        return False
    controls = ex.wait_for(lambda: ex.window_named(TEST_TRIGGER), 3)
    if controls is None:
        return False
    buttons = {ex.desk.name(n): n for n in ex.desk.walk(controls)
               if n.get_role() == R.PUSH_BUTTON}
    if "Toggle" not in buttons:
        return False

    def opened():
        return set(ex.frame_titles()) - before or ex.boxes()

    waited, recorded = 0, False
    for _ in range(2):
        ex.click_node(buttons["Toggle"])
        ex.reach["walk"].add("test trigger")
        waited += TRIGGER_SECONDS
        recorded = bool(ex.wait_for(opened, TRIGGER_SECONDS))
        if recorded:
            break
    if "OK" in buttons and ex.window_named(TEST_TRIGGER) is not None:
        ex.click_node(buttons["OK"])
    if recorded:
        ex.reach["walk"].add("acquisition recorded")
        return True
    if moving and seconds is not None and seconds <= SHORT_RECORDING and not ex.boxes():
        raise Failure("acquisition:trigger-unanswered",
                      "%s: armed by Record while its data moved, its line toggled twice from "
                      "Test Trigger..., and no recording of %g s opened in %d s"
                      % (ex.desk.name(win), seconds, waited))
    return False


def started(ex, step):
    """Whether the step started an acquisition window: a click on its Start, or a device session
    that left one in front, with no question showing."""
    win = acquisition_window(ex)
    if win is None:
        return None
    if step.get("do") == "click" and step.get("name") == "Start" and ACQUISITION.search(
            step.get("window", "") or ex.desk.name(win)):
        return win
    if step.get("do") == "device" and step["path"][-1].startswith("Data Acquisition"):
        return win
    return None


def check_acquisition(ex, step):
    """A Data Acquisition window that was started shows its data moving within some seconds,
    unless a question stands in its way."""
    try:
        win = started(ex, step)
        if win is None:
            return
        time.sleep(0.5)
        if ex.boxes():
            return
        # An armed card may keep its live data back while it records, as its options say.
        if any(n.get_role() == R.PUSH_BUTTON and ex.desk.name(n) == "Record"
               and not ex.desk.enabled(n) for n in ex.desk.walk(win)):
            return
        first = data_shown(ex, win)
        # Without a channel on there is nothing to move.
        if first is None or not first[0]:
            return
        ex.reach["walk"].add("acquisition started")
        end = time.time() + MOVE_SECONDS
        while time.time() < end:
            time.sleep(0.5)
            if ex.boxes() or acquisition_window(ex) is None:
                return
            now = data_shown(ex, win)
            if now is None or (now[0] and now[0] != first[0]) or (now[1] and now[1] != first[1]):
                return
    except Failure:
        raise
    except Exception:  # a window that went while it was read
        return
    raise Failure("acquisition:data-still",
                  "%s was started and its readouts (%s) and graph did not change in %d s"
                  % (ex.desk.name(win), ", ".join(first[0][:8]), MOVE_SECONDS))


# -- leaning of the walk ------------------------------------------------------------------------
def page_settings(ex, frame):
    """The drop-down boxes and fields a user can change on the page of the Record button in
    front, as steps on the frame (known by their place among the frame's controls)."""
    record, found, seen = None, [], {}
    for node in ex.desk.walk(frame):
        role = node.get_role()
        if role == R.COMBO_BOX or role in TYPED:
            index = seen.get(role, 0)
            seen[role] = index + 1
            found.append((node, {"role": role.value_nick, "name": None, "index": index}))
        elif (role == R.PUSH_BUTTON and record is None and ex.desk.name(node) == "Record"
              and ex.desk.on_screen(node)):
            record = node
    page = page_of(ex, record) if record is not None else None
    if page is None:
        return []
    rect = ex.desk.rect(page)
    out = []
    for node, ident in found:
        if not ex.desk.enabled(node) or not ex.desk.on_screen(node) or not inside(ex, node, rect):
            continue
        if node.get_role() == R.COMBO_BOX:
            out.append(dict(ident, do="combo"))
        elif node.get_state_set().contains(S.EDITABLE):
            out.append(dict(ident, do="text", text=ex.rng.choice(TEXTS)))
    return out


def page_of(ex, record):
    """The page that holds the Record button: its nearest holder at least 250 pixels high;
    None when it has none."""
    page = record.get_parent()
    for _ in range(6):
        if page is None or ex.desk.rect(page)[3] >= 250:
            break
        page = page.get_parent()
    return page


def inside(ex, node, rect):
    point = ex.desk.centre(node)
    x, y, w, h = rect
    return point is not None and x <= point[0] < x + w and y <= point[1] < y + h


def note_family(ex, families, step):
    """Notes the place of the device family a device session picked."""
    if families:
        used = ex.walk_families = getattr(ex, "walk_families", [])
        place = step["family"] % len(families)
        if place not in used:
            used.append(place)


# Device commands by where they put the device: its own window, the first record controller, a
# new record controller (Add Video or Device makes one that takes data cards too, the second
# generation's takes cameras only).
OWN_WINDOW = re.compile(r"^Open Camera", re.I)
INTO_CONTROLLER = re.compile(r"^(Add (Video or )?Device|Open Data Card)", re.I)
NEW_CONTROLLER = re.compile(r"^(New Record Controller|Add Video or Device)", re.I)
# The window of a record controller (not the auto-record one's dialogs).
CONTROLLER = re.compile(r"(?<!Auto-)Record Controller", re.I)
# A data card's kind, and the commands that add a device to a record controller, the one in
# front or a new one.
CARD = re.compile(r"\bcard$", re.I)
ADDS_TO_CONTROLLER = re.compile(r"^Add (Video or )?Device", re.I)
# The place of the data card's family in the Device Selection list (the cameras' is 0).
CARD_FAMILY = 1


def controller_window(ex):
    """The title of a record controller's window that shows, or None."""
    return next((t for t in (ex.desk.name(w) for w in ex.desk.windows()) if CONTROLLER.search(t)),
                None)


def device_step(ex, frame, waiting):
    """A device session aimed at a device kind no run recorded from yet, most often: in its own
    window by Open Camera while no controller would take the device, else into a record
    controller (a new one first). The family and the device are picked as the session asks for
    them. None when the frame's menus hold no device command."""
    paths = [p for p in ex.menu_paths(frame) if DEVICE_COMMAND.search(p[-1])]
    controller = controller_window(ex)
    aimed = []
    if any(k.startswith("controller: ") for k in waiting):
        into = INTO_CONTROLLER if controller else NEW_CONTROLLER
        aimed += [p for p in paths if into.search(p[-1])]
        if not aimed and not controller and ex.rng.random() < 0.5:
            # The record controller's commands come with a document's menus: a file first.
            return ex.second_start()
    if any(not k.startswith("controller: ") for k in waiting) and not controller:
        aimed += [p for p in paths if OWN_WINDOW.search(p[-1])]
    if aimed and ex.rng.random() < 0.8:
        paths = aimed
    if not paths:
        return None
    # Of those, mostly a command no run took yet (the same session opens by several), unless it
    # did not open here: the menus it is read from may be some steps old.
    usable = [p for p in paths if " > ".join(p) not in ex.refused_commands] or paths
    path = ex.fresh("menu", usable, lambda p: " > ".join(p))
    return {"do": "device", "path": path, "choice": ex.rng.randrange(4)}


def pick_family(ex, families, step, prefix):
    """The place of the device family the session picks: given by the step (a replay), else
    mostly one holding a kind no run recorded from yet (a family and its kinds share their last
    word: camera, card), noted in the step."""
    if "family" not in step:
        recorded = ex.recorded_kinds()
        # A kind in its own window has no prefix: a controller's kinds are not its own.
        waiting = [i for i, f in enumerate(families)
                   if any(k.startswith("controller: ") == bool(prefix) and k not in recorded
                          and k.split()[-1] == f.split()[-1] for k in DEVICE_KINDS)]
        step["family"] = ex.rng.choice(waiting if waiting and ex.rng.random() < 0.8
                                       else range(len(families)))
    return step["family"] % len(families)


def card_into_controller(kind, command):
    """Whether a device session of the kind by the command may have put a data card into a
    record controller (the controller's window may not be in front to tell)."""
    return bool(CARD.search(kind) and (kind.startswith("controller: ")
                                       or ADDS_TO_CONTROLLER.search(command)))


def card_after_controller(ex, frame):
    """A data card that served a record controller goes back to its own window as users take
    it: the controller is closed, then Tools > Data Acquisition... opens the card, where it
    records (see after_device). None when the card is not on that way."""
    if ex.card_served == "in":
        if any(inner for _, _, inner in ex.subwindows(frame)):
            return {"do": "close-child", "window": "", "nested": True}
        ex.card_served = "out"
    paths = [p for p in ex.menu_paths(frame) if ACQUISITION.search(p[-1])]
    if not paths:
        return None
    return {"do": "device", "path": paths[0], "family": CARD_FAMILY,
            "choice": ex.rng.randrange(4)}


def steer(ex, frame):
    """Once a device is open, a step now and then goes to it: a recording, a setting of its page
    after one, or a device command the run has not used yet. None leaves the step to the walk."""
    if not ex.devices:
        return None
    # Less often once a run of the campaign made the card's own window record.
    back = 0.3 if "acquisition recorded" not in ex.reach["walk"] | ex.others["walk"] else 0.1
    if ex.card_served in ("in", "out") and ex.rng.random() < back:
        step = card_after_controller(ex, frame)
        if step:
            return step
    roll = ex.rng.random()
    if roll < 0.08:
        waiting = set(DEVICE_KINDS) - ex.recorded_kinds()
        if waiting and ex.rng.random() < 0.7:
            return device_step(ex, frame, waiting)
        # Mostly a command the run has not used yet, and a family of devices it used: a device
        # one window had is taken by the next.
        used = {w[len("device: "):] for w in ex.reach["walk"] if w.startswith("device: ")}
        paths = [p for p in ex.menu_paths(frame) if DEVICE_COMMAND.search(p[-1])]
        fresh = [p for p in paths if p[-1] not in used]
        if fresh and ex.rng.random() < 0.7:
            paths = fresh
        if paths:
            families = getattr(ex, "walk_families", [])
            family = ex.rng.randrange(4)
            if families and ex.rng.random() < 0.7:
                family = ex.rng.choice(families)
            return {"do": "device", "path": ex.rng.choice(paths), "family": family,
                    "choice": ex.rng.randrange(4)}
    elif roll < 0.25:
        controls = ex.controls(frame)
        if any(c["name"] == "Record" for c in controls) and ex.may_record():
            if not ex.recorded or ex.rng.random() < 0.4:
                return ex.record_step()
            settings = page_settings(ex, frame) or [c for c in controls
                                                    if c["do"] in ("combo", "text")]
            if settings:
                return dict(ex.rng.choice(settings), window="")
    return None
