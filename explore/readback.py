"""What a user saved comes back: every file the program wrote under output/ that it can open is
opened again (handed over, or through an open dialog that offers its kind) and must open
without an error box; a play group with the members its file names; a copy of a recording at
the rate and first frame number its ".cfg" recorded; and a video save writes the kind of file
its dialog showed."""

import os
import re
import struct

from ui import R

# Saved files the program opens again when a user hands them over.
REOPENABLE = (".avi", ".raw", ".bmp", ".tif", ".jpg", ".png", ".mdat", ".au2", ".playgrp")
# A file of a numbered sequence: its stem, its number and its extension.
SEQUENCE_FILE = re.compile(r"^(.*?)([0-9]+)(\.(?:bmp|tif|jpg|png))$", re.I)
PICTURES = (".bmp", ".tif", ".jpg", ".png")
# Recordings that a save writes with a ".cfg" beside them: an AVI, RAW, or numbered pictures.
RECORDINGS = (".avi", ".raw") + PICTURES
# The save dialog of a recording's copy: its type list holds the AVI and the picture sequences,
# and the type shown is the kind the copy is written as.
VIDEO_SAVE = re.compile(r"^Save Video: ")
# The extensions a file dialog's type text names.
PATTERN = re.compile(r"\*(\.[A-Za-z0-9]+)")
# A frame number and a time in seconds as the play-control page shows them.
NUMBER = re.compile(r"^\s*-?[0-9]+\s*$")
SECONDS = re.compile(r"^\s*-?[0-9]+\.([0-9]+)\s*$")
# The play-control page's labels: of the counter, of its time, and a scale label left out.
COUNTER_LABEL = "Frame:"
TIME_LABEL = "Time:"
NO_LABEL = "---"
# Seconds the play-control page has to show a copy opened again as its ".cfg" says.
TIMING_SECONDS = 8


def config_path(path):
    """The ".cfg" a save writes beside the copy at path: beside "out-12.avi" "out-12.cfg", beside
    the set "out-_000.jpg", "out-_001.jpg", … "out-.cfg"."""
    numbered = SEQUENCE_FILE.match(path)
    stem = numbered.group(1) if numbered else os.path.splitext(path)[0]
    return (stem[:-1] if stem.endswith("_") else stem) + ".cfg"


def read_cfg(data):
    """The rate (frames per second, 0 unknown) and the first frame number a ".cfg" holds, with
    its exposure (ns, -1 unknown), as a dict; None for data that ends before them."""
    at = 0

    def take(fmt):
        nonlocal at
        size = struct.calcsize(fmt)
        if at + size > len(data):
            raise ValueError("short")
        value = struct.unpack_from(fmt, data, at)[0]
        at += size
        return value

    try:
        # The name: a length in one byte, else escaped to a word (0xfffe marks UTF-16 text,
        # whose length starts over), else to a double word.
        length, wide = take("<B"), 1
        if length == 0xFF:
            length = take("<H")
            if length == 0xFFFE:
                wide, length = 2, take("<B")
                if length == 0xFF:
                    length = take("<H")
            if length == 0xFFFF:
                length = take("<I")
        at += length * wide
        rate, _, first, exposure = (take("<i") for _ in range(4))
    except ValueError:
        return None
    # The rate in hertz follows the thirteen words in newer files.
    at += 9 * 4
    try:
        hertz = take("<d")
    except ValueError:
        hertz = 0.0
    return {"rate": hertz if hertz > 0 else float(rate), "first": first, "exposure": exposure}


def shown_kind(typed, shown_types):
    """The kind of file a video save dialog given the name typed should write, as an extension:
    that of the type shown when the name has none or the same one; None when the name's
    extension is another type's or no recording's, or the dialog shows no one type."""
    shown = {e.lower() for text in shown_types for e in PATTERN.findall(text)}
    if len(shown) != 1:
        return None
    kind = shown.pop()
    typed = os.path.splitext(typed)[1].lower()
    if kind not in RECORDINGS or typed not in ("", kind):
        return None
    return kind


def written_kind(typed, files):
    """The kind of file a video save of the name typed wrote, of the files it wrote: ".avi" for
    the name (with ".avi" added unless it has it), a picture extension for a numbered set of the
    name without its extension and trailing digits (and one "_"), followed by "_" and a number;
    None when none of the files is either."""
    name = os.path.basename(typed)
    title = os.path.splitext(name)[0] if "." in name[1:] else name
    base = os.path.join(os.path.dirname(typed), re.sub(r"_?[0-9]*$", "", title, count=1) + "_")
    avi = typed if typed.lower().endswith(".avi") else typed + ".avi"
    for path in sorted(files):
        if path == avi:
            return ".avi"
        numbered = SEQUENCE_FILE.match(path)
        if numbered and numbered.group(1) == base:
            return numbered.group(3).lower()
    return None


def timing_mismatch(saved, pairs):
    """What the play-control page shows against what a copy's ".cfg" recorded: saved is the
    read_cfg dict, pairs the page's (frame number, time) texts, the first frame's scale labels
    first, then others (the scale's last labels, the counter and its time). The first frame
    number must be the one saved; each time, as rounded on the page, that of its frame number at
    the saved rate (rounded, as the page takes it). None when they agree, else what differs."""
    if not pairs or not NUMBER.match(pairs[0][0]):
        return "the page shows no first frame number"
    wrong = []
    first = int(pairs[0][0])
    if first != saved["first"]:
        wrong.append("numbered from %d, saved from %d" % (first, saved["first"]))
    rate = int(saved["rate"] + 0.5)
    if rate > 0:
        for frame, seconds in pairs:
            decimals = SECONDS.match(seconds)
            if not NUMBER.match(frame) or not decimals:
                continue
            frame, seconds = int(frame), float(seconds)
            # Half the last digit shown, and what the page's single-precision sums may add.
            if abs(frame / rate - seconds) > 0.5 * 10 ** -len(decimals.group(1)) + 1e-4:
                wrong.append("frame %d at %.4g s, %.4g s at the saved %d fps%s"
                             % (frame, seconds, frame / rate, rate,
                                " (about %.3g fps)" % (frame / seconds) if seconds else ""))
                break
    return "; ".join(wrong) or None


def listed(path, names):
    """Whether a list of playbacks' names (a play group's) names the saved file at path: by its
    file name, or a numbered set by a name of its stem with its extension."""
    name = os.path.basename(path)
    numbered = SEQUENCE_FILE.match(name)
    return name in names or bool(numbered) and any(
        n.startswith(numbered.group(1)) and n.lower().endswith(numbered.group(3).lower())
        for n in names)


def page_pairs(labels, fields):
    """The (frame number, time) texts the play-control page shows, from its labels and text
    fields as ((x, y, width, height), text): the ends of the scale under the slide, frame
    numbers over their times, the first frame's first, then the counter and its time (the
    fields right of the "Frame:" and "Time:" labels)."""

    def below(upper, lower):
        (ux, uy, _, uh), (lx, ly, _, _) = upper, lower
        return abs(ux - lx) <= 2 and 0 < ly - uy <= 2 * uh

    def right_of(label):
        (x, y, _, h) = label
        row = [(r[0], text) for r, text in fields if r[0] > x and abs(
            (r[1] + r[3] / 2) - (y + h / 2)) < h]
        return min(row)[1] if row else None

    scale = [(r, text) for r, text in labels if NUMBER.match(text) or text == NO_LABEL]
    times = [(r, text) for r, text in labels if SECONDS.match(text) or text == NO_LABEL]
    pairs = [(r, frame, next((t for tr, t in times if below(r, tr)), None))
             for r, frame in scale]
    ends = [(frame, seconds) for _, frame, seconds in sorted(
        (p for p in pairs if p[2] is not None), key=lambda p: p[0])]
    if not ends:
        return []
    # The middle labels number a third of the frames and time a third of the span between
    # the ends, which differ by up to a frame: only the ends are a frame and its time.
    out = [ends[0], ends[-1]] if len(ends) > 1 else ends
    named = {text: r for r, text in labels}
    if COUNTER_LABEL in named and TIME_LABEL in named:
        counter, seconds = right_of(named[COUNTER_LABEL]), right_of(named[TIME_LABEL])
        if counter is not None and seconds is not None:
            out.append((counter, seconds))
    return out


class ReadBack:
    """The files a run saw the program write, which of them were read back, and the checks of
    reading them back: ex is the explorer (its session, desktop, reach and waits), failure the
    exception a check raises."""

    def __init__(self, ex, failure):
        self.ex = ex
        self.failure = failure
        # Files the run saw the program write under output/, and whether they were opened
        # again since (or are not to be).
        self.saved = {}
        self.saved_before_start = set()
        # Files typed into a save dialog with an extension none of its types offers.
        self.foreign = set()
        # The numbered picture sequences the program wrote, by folder, stem and extension.
        self.sequences = set()
        # The ".cfg" files under output/ as last read, by their stamp; the recording each
        # stem's latest save wrote; what the ".cfg" of each saved recording holds.
        self.cfg_stamps = {}
        self.latest = {}
        self.timing = {}
        # The last save given a name, when a video save: (name typed, kind its dialog showed,
        # the type text), until the files it wrote show.
        self.pending = None

    def started(self):
        """The program started again: what was saved so far was saved by a program gone."""
        self.saved_before_start = set(self.saved)

    def unread(self):
        return sorted(p for p, read in self.saved.items() if not read)

    def openable(self):
        """What the run saved that an open dialog may be given as what it is."""
        return sorted(p for p in self.saved if p not in self.foreign)

    def take(self, path):
        """A file the user named for a write (a document saved where it came from): read back
        as every save is."""
        if path.lower().endswith(REOPENABLE):
            self.saved[path] = False

    # -- noting ----------------------------------------------------------------------------
    def note_saved(self):
        """Takes note of the files the program wrote under output/; True if there are new ones.
        A numbered sequence a save wrote is read back once, from its first file, as a user
        opens it: the program opens the whole sequence from any of its files. The kind a video
        save wrote must be the kind its dialog showed."""
        home = self.ex.session.home
        fresh, configs = [], []
        for folder, _, names in os.walk(self.ex.session.output):
            for name in names:
                path = os.path.relpath(os.path.join(folder, name), home)
                if path.lower().endswith(REOPENABLE) and path not in self.saved:
                    fresh.append(path)
                elif path.lower().endswith(".cfg"):
                    configs.append(path)
        stems = {}
        for path in sorted(fresh):
            numbered = SEQUENCE_FILE.match(path)
            stems.setdefault(numbered and numbered.group(1, 3), []).append(path)
        for stem, paths in stems.items():
            read = []
            if stem in self.sequences:
                read = paths
            elif stem and len(paths) > 1:
                self.sequences.add(stem)
                read = paths[1:]
            for path in paths:
                self.saved[path] = path in self.foreign or path in read
                if path.lower().endswith(RECORDINGS) and path not in read:
                    self.latest[config_path(path)] = path
        self.note_configs(configs)
        self.check_kind(fresh)
        return bool(fresh)

    def note_configs(self, configs):
        """A ".cfg" written since the last look holds what the latest save of its stem saved:
        the save writes it once the recording is whole."""
        for path in configs:
            full = os.path.join(self.ex.session.home, path)
            try:
                info = os.stat(full)
                stamp = (info.st_mtime_ns, info.st_ino, info.st_size)
                if self.cfg_stamps.get(path) == stamp:
                    continue
                with open(full, "rb") as f:
                    data = f.read()
            except OSError:
                continue
            self.cfg_stamps[path] = stamp
            saved = read_cfg(data)
            if path in self.latest and saved is not None:
                self.timing[self.latest[path]] = saved

    def named(self, path, saving, offered, window, shown_types):
        """A file dialog is given path: a save under another kind's name than the types shown
        is not read back as what its name says; a video save is to write the kind shown.
        Returns what read_named needs: how many empty play groups show now."""
        extension = os.path.splitext(path)[1].lower()
        empty_before = self.empty_groups() if (
            extension == ".playgrp" and path in self.saved) else 0
        if saving and extension not in offered:
            self.foreign.add(path)
            self.saved[path] = True
        if saving:
            # The last save given a name is the one whose files show next.
            kind = shown_kind(path, shown_types) if VIDEO_SAVE.match(window) else None
            types = [t for t in shown_types if PATTERN.search(t)]
            self.pending = (path, kind, types) if kind else None
        return empty_before

    def read_named(self, path, offered, empty_before):
        """After a file dialog took path: a saved file given to it is read back, when the
        dialog opens its kind (another kind's dialog, annotations asked for, may refuse it)."""
        if (path in self.saved and path not in self.foreign
                and os.path.splitext(path)[1].lower() in offered):
            self.read_back(path, empty_before)

    def check_kind(self, fresh):
        if self.pending is None:
            return
        typed, kind, shown_types = self.pending
        written = written_kind(typed, fresh)
        if written is None:
            return
        self.pending = None
        if written != kind:
            raise self.failure(
                "read-back:save-kind:%s" % kind,
                "%s given in a save dialog showing %s wrote %s: %s"
                % (typed, " ".join(shown_types), written,
                   ", ".join(sorted(p for p in fresh if p.lower().endswith(written))[:4])))

    # -- reading back ----------------------------------------------------------------------
    def read_back(self, path, empty_before=0):
        """A saved file opened again opens without an error box, a play group with the
        members its file names, and a recording with the rate and first frame its ".cfg"
        holds."""
        ex = self.ex
        self.saved[path] = True
        ex.reach["walk"].add("read back " + os.path.splitext(path)[1].lower())
        stem = os.path.splitext(os.path.basename(path))[0]

        before = ex.frame_titles()
        page = []

        def opened():
            for win, text, buttons in ex.boxes():
                if set(buttons) <= {"OK", "Close"}:
                    raise self.failure(
                        "read-back:error-box:%s" % os.path.splitext(path)[1].lower(),
                        "%s: %s" % (path, text))
                return "question"
            if any(stem in ex.desk.name(w) for w in ex.desk.windows()):
                return "named"
            # A window whose title does not name the file (a data window's) shows as a change
            # of the main windows' titles.
            if ex.frame_titles() != before:
                return "changed"
            # A recording handed over to an open play group joins it: the window keeps its
            # title, and the group's list of playbacks names the file.
            page[:] = page or [self.play_page()]
            return page[0] is not None and listed(path, self.playbacks(page[0])) and "listed"

        how = ex.wait_for(opened, 8)
        # An error box may follow the window that shows.
        ex.wait_for(lambda: ex.boxes(), 1.0 if how == "changed" else 0.3)
        opened()
        if path.endswith(".playgrp"):
            self.check_group(path, empty_before)
        if how in ("named", "listed") and path in self.timing:
            self.check_timing(path)

    def empty_groups(self):
        """How many lists of playbacks say they have none: an empty play group's, a record
        controller's."""
        desk = self.ex.desk
        return sum(1 for win in desk.windows() if win.get_role() == R.FRAME
                   for node in desk.walk(win, limit=14)
                   if "No Playbacks" in desk.name(node))

    def check_group(self, path, empty_before):
        """A play group file opened again shows its members: the file names some, so opening
        it adds no list saying it has none (other groups and record controllers may be empty
        already). Each member it names leads, from the group file's folder, to a file: what the
        run saved in a group are files it opened, none of which goes."""
        full = os.path.join(self.ex.session.home, path)
        with open(full, errors="replace") as f:
            members = [line.strip() for line in f if line.strip()]
        if not members:
            return
        lost = [m for m in members
                if not os.path.exists(os.path.join(os.path.dirname(full), m))]
        if lost:
            raise self.failure("read-back:member-not-found",
                               "%s names %d members that lead to no file from its folder: %s"
                               % (path, len(lost), ", ".join(lost[:6])))
        if self.empty_groups() > empty_before:
            raise self.failure("read-back:empty-group",
                               "%s names %d members (%s) and opens with none"
                               % (path, len(members), ", ".join(members[:6])))

    def check_timing(self, path):
        """A copy opened again shows, on the play-control page of the window in front, the
        first frame number and the rate its ".cfg" holds."""
        saved = self.timing[path]
        pairs = []

        def agrees():
            page = self.play_page()
            pairs[:] = self.page_pairs(page) if page is not None else []
            # Without a page there is nothing to wait for.
            return not pairs or timing_mismatch(saved, pairs) is None

        if self.ex.wait_for(agrees, TIMING_SECONDS):
            return
        raise self.failure("read-back:timing:%s" % os.path.splitext(path)[1].lower(),
                           "%s opens %s; the page shows %s"
                           % (path, timing_mismatch(saved, pairs),
                              ", ".join("frame %s at %s s" % p for p in pairs)))

    def play_page(self):
        """The play-control page of the main window in front, the page that holds the "Frame:"
        label, when it shows; else None."""
        desk = self.ex.desk
        frame = self.ex.window_named("")
        nodes = desk.scan(frame, limit=14, wide_cap=0) if frame is not None else []
        return next((node.get_parent() for node, role, _ in nodes
                     if role == R.LABEL and desk.name(node) == COUNTER_LABEL), None)

    def playbacks(self, page):
        """The names the page's list of playbacks shows: each playback's and its file's."""
        desk = self.ex.desk
        return [desk.name(node) for node, role, _ in desk.scan(page, limit=4, wide_cap=100)
                if role in (R.TABLE_CELL, R.TREE_ITEM)]

    def page_pairs(self, page):
        """page_pairs of the page's labels and text fields, read as they show."""
        desk = self.ex.desk
        labels, fields = [], []
        for node, role, _ in desk.scan(page, limit=1, wide_cap=0):
            if role == R.LABEL:
                labels.append((desk.rect(node), desk.name(node)))
            elif role == R.TEXT:
                fields.append((desk.rect(node), desk.text(node)))
        return page_pairs(labels, fields)
