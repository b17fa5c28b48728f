#!/usr/bin/python3
"""The read-back's comparisons, on recorded data: what a ".cfg" holds, which ".cfg" belongs to
which saved copy, the rate and first frame number the play-control page shows against them, and
the kind of file a video save wrote against the kind its dialog showed.

  readback_test.py
"""

import os
import random
import struct
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import explore  # noqa: E402
import readback  # noqa: E402

SAMPLES = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "testdata",
                       "fuzz", "cfg_file")


def cfg(name, rate, first, exposure, hertz=None, wide=False):
    """A ".cfg" as the program writes one: the name, thirteen words, the rate in hertz."""
    if wide:
        text = name.encode("utf-16-le")
        head = struct.pack("<BHB", 0xFF, 0xFFFE, len(name)) + text
    elif len(name) >= 0xFF:
        head = struct.pack("<BH", 0xFF, len(name)) + name.encode("latin-1")
    else:
        head = struct.pack("<B", len(name)) + name.encode("latin-1")
    words = struct.pack("<13i", rate, 0, first, exposure, 0, 0, 0, 0, 0, 0, 0, 0, 0)
    return head + words + (struct.pack("<d", hertz) if hertz is not None else b"")


def sample(name):
    with open(os.path.join(SAMPLES, name), "rb") as f:
        return f.read()


# (case, the file's bytes, what read_cfg gives)
CFG_CASES = [
    ("the fuzzing sample", sample("seed-plain.cfg"), {"rate": 250.0, "first": -10,
                                                      "exposure": 4000}),
    ("with its time stamp", sample("seed-stamped.cfg"), {"rate": 250.0, "first": -10,
                                                         "exposure": 4000}),
    ("a copy's, exposure unknown", cfg("disc", 100, 10, -1, 100.0),
     {"rate": 100.0, "first": 10, "exposure": -1}),
    ("an older file without the rate in hertz", cfg("old", 500, 0, 2000),
     {"rate": 500.0, "first": 0, "exposure": 2000}),
    ("a long name", cfg("n" * 300, 30, -5, 1, 30.0), {"rate": 30.0, "first": -5, "exposure": 1}),
    ("a name in UTF-16", cfg("Messung \u6e29\u5ea6", 25, 3, 7, 25.0, wide=True),
     {"rate": 25.0, "first": 3, "exposure": 7}),
    ("cut in the words", cfg("cut", 100, 10, -1)[:12], None),
    ("empty", b"", None),
]

# (saved file, the ".cfg" its save writes beside it)
CONFIG_CASES = [
    ("output/out-12.avi", "output/out-12.cfg"),
    ("output/out-12.raw", "output/out-12.cfg"),
    ("output/out-_000.jpg", "output/out-.cfg"),
    ("output/shot0001.bmp", "output/shot.cfg"),
]

# (name typed, the texts of the dialog's combo boxes, the kind it is to write)
SHOWN_CASES = [
    ("output/out-12", ["AVI File (*.avi)"], ".avi"),
    ("output/out-12.avi", ["AVI File (*.avi)"], ".avi"),
    ("output/out-12", ["JPEG Sequence (*.jpg)", "Full Frame"], ".jpg"),
    ("output/out-12.JPG", ["JPEG Sequence (*.jpg)"], ".jpg"),
    # A typed extension of another type: the dialog changes its type; not held to the shown.
    ("output/out-12.bmp", ["AVI File (*.avi)"], None),
    ("output/out-12.txt", ["AVI File (*.avi)"], None),
    # No one type shown, or no recording's.
    ("output/out-12", ["Recognized (*.avi;*.bmp)"], None),
    ("output/out-12", [], None),
    ("output/out-12", ["Text Files (*.txt)"], None),
]

# (name typed, files a look found new, the kind they show written)
WRITTEN_CASES = [
    ("output/out-12", ["output/out-12.avi"], ".avi"),
    ("output/out-12.avi", ["output/out-12.avi"], ".avi"),
    ("output/out-12", ["output/out-_000.jpg", "output/out-_001.jpg"], ".jpg"),
    ("output/out-12.bmp", ["output/out-_000.bmp"], ".bmp"),
    ("output/shot_7.tif", ["output/shot_0000.tif"], ".tif"),
    # Another save's files, or none yet.
    ("output/out-12", ["output/out-13.avi", "output/other_000.jpg"], None),
    ("output/out-12", [], None),
]

SAVED = {"rate": 100.0, "first": 10, "exposure": -1}
# (case, what the .cfg holds, the page's (frame number, time) texts, whether they disagree)
TIMING_CASES = [
    ("as saved", SAVED, [("10", " 0.10"), ("109", " 1.09"), ("10", "0.1000")], False),
    ("reopened at 5 fps, numbered from 0", SAVED, [("0", " 0.00"), ("99", "19.80")], True),
    ("numbered as saved, at 5 fps", SAVED, [("10", " 2.00"), ("109", "21.80")], True),
    ("the first number only wrong", SAVED, [("0", " 0.00"), ("99", " 0.99")], True),
    ("a rate off by one on a long scale", {"rate": 250.0, "first": 100, "exposure": 4000},
     [("100", " 0.40"), ("1099", " 4.41")], True),
    ("rounded to the last digit shown", {"rate": 3.0, "first": 1, "exposure": 1},
     [("1", " 0.33"), ("20", " 6.67"), ("1", "0.3333")], False),
    ("numbers before the trigger", {"rate": 250.0, "first": -10, "exposure": 4000},
     [("-10", "-0.04"), ("89", " 0.36")], False),
    ("the middle labels left out", SAVED, [("10", " 0.10"), ("---", "---")], False),
    ("a rate unknown: only the number", {"rate": 0.0, "first": 0, "exposure": 1},
     [("0", " 0.00"), ("99", "99.00")], False),
    ("no page", SAVED, [], True),
]


# The play-control page as the accessibility tree showed it: labels and text fields with their
# places, a RAW recording numbered from -20 at 100 fps (the counter on its first frame), then a
# three-frame AVI at 25 fps (the scale's middle labels left out).
RAW_LABELS = [((256, 402, 66, 13), "fps"), ((31, 383, 42, 13), "Ratio:"),
              ((175, 327, 35, 13), "Time:"), ((31, 327, 42, 13), "Frame:"),
              ((256, 254, 70, 13), " 1.79"), ((193, 254, 70, 13), " 1.13"),
              ((98, 254, 70, 13), " 0.46"), ((37, 254, 70, 13), "-0.20"),
              ((256, 240, 70, 13), "179"), ((193, 240, 70, 13), "112"),
              ((98, 240, 70, 13), "46"), ((37, 240, 70, 13), "-20"), ((31, 207, 301, 29), "")]
RAW_FIELDS = [((266, 379, 66, 20), "20.0"), ((77, 379, 42, 20), "1"), ((91, 352, 73, 19), "0"),
              ((213, 324, 119, 20), "-0.2000"), ((77, 324, 87, 20), "-20")]
AVI_LABELS = [((175, 327, 35, 13), "Time:"), ((31, 327, 42, 13), "Frame:"),
              ((256, 254, 70, 13), " 0.08"), ((146, 254, 70, 13), "---"),
              ((37, 254, 70, 13), " 0.00"), ((256, 240, 70, 13), "2"),
              ((146, 240, 70, 13), "---"), ((37, 240, 70, 13), "0")]
AVI_FIELDS = [((213, 324, 119, 20), "0.0000"), ((77, 324, 87, 20), "0"),
              ((91, 352, 73, 19), "0")]
# (case, labels, fields, the page's pairs)
PAGE_CASES = [
    ("a RAW recording", RAW_LABELS, RAW_FIELDS,
     [("-20", "-0.20"), ("179", " 1.79"), ("-20", "-0.2000")]),
    ("a short AVI", AVI_LABELS, AVI_FIELDS, [("0", " 0.00"), ("2", " 0.08"), ("0", "0.0000")]),
    ("no counter", AVI_LABELS[2:], AVI_FIELDS, [("0", " 0.00"), ("2", " 0.08")]),
    ("no scale: no page", AVI_LABELS[:2], AVI_FIELDS, []),
]


def check(name, got, expected):
    ok = got == expected
    print("%s: %s: %r" % ("ok" if ok else "FAIL", name, got))
    return ok


def noted(saves):
    """What the read-back takes a look at a time: each look's files written under output/
    (name, bytes), or a save's name typed with the combo texts of its dialog (and its title,
    a video save's when left out)."""
    failures = []
    with tempfile.TemporaryDirectory() as work:
        ex = explore.Explorer(os.path.join(work, "no-build"), work, random.Random(0))
        ex.session.home = work
        ex.session.output = os.path.join(work, "output")
        os.makedirs(ex.session.output)
        for look in saves:
            if isinstance(look, tuple):
                window = look[2] if len(look) > 2 else "Save Video: clip.avi"
                ex.readback.named(look[0], True, {".avi"}, window, look[1])
                continue
            for name, data in look:
                with open(os.path.join(ex.session.output, name), "wb") as f:
                    f.write(data)
            try:
                ex.readback.note_saved()
            except explore.Failure as failure:
                failures.append(failure.signature)
        timing = {os.path.basename(p): t["first"] for p, t in ex.readback.timing.items()}
    return timing, failures


# (case, the looks, the first frame each copy is held to, the failures met)
NOTED_CASES = [
    ("a copy and its .cfg a look later",
     [[("a.avi", b"")], [("a.cfg", cfg("a", 100, 10, -1, 100.0))]], {"a.avi": 10}, []),
    ("a set and its .cfg at one look",
     [[("out-_000.jpg", b""), ("out-_001.jpg", b""), ("out-.cfg", cfg("o", 25, 4, 1, 25.0))]],
     {"out-_000.jpg": 4}, []),
    ("a .cfg written again holds the latest save of its stem",
     [[("a.avi", b""), ("a.cfg", cfg("a", 100, 1, 1, 100.0))],
      [("a.raw", b""), ("a.cfg", cfg("a", 100, 2, 1, 100.0))]], {"a.avi": 1, "a.raw": 2}, []),
    ("a .cfg nobody saved a copy beside",
     [[("b.cfg", cfg("b", 100, 1, 1, 100.0))]], {}, []),
    ("an AVI shown, an AVI written",
     [("output/out-12", ["AVI File (*.avi)"]), [("out-12.avi", b"")]], {}, []),
    ("an AVI shown, a JPEG set written",
     [("output/out-12", ["AVI File (*.avi)"]), [("out-_000.jpg", b""), ("out-_001.jpg", b"")]],
     {}, ["read-back:save-kind:.avi"]),
    ("another save named since: the video save is not judged",
     [("output/out-12", ["AVI File (*.avi)"]),
      ("output/out-7.playgrp", ["Play Groups (*.playgrp)"], "Save As"),
      [("out-_000.jpg", b""), ("out-_001.jpg", b"")]], {}, []),
    ("the save's files a look after another's",
     [("output/out-12", ["AVI File (*.avi)"]), [("out-3.avi", b"")], [("out-12.avi", b"")]],
     {}, []),
]


def main():
    ok = True
    for name, data, expected in CFG_CASES:
        ok &= check("read_cfg: " + name, readback.read_cfg(data), expected)
    for path, expected in CONFIG_CASES:
        ok &= check("config_path: " + path, readback.config_path(path), expected)
    for typed, combos, expected in SHOWN_CASES:
        ok &= check("shown_kind: %s %s" % (typed, combos), readback.shown_kind(typed, combos),
                    expected)
    for typed, files, expected in WRITTEN_CASES:
        ok &= check("written_kind: %s %s" % (typed, files), readback.written_kind(typed, files),
                    expected)
    for name, labels, fields, expected in PAGE_CASES:
        ok &= check("page_pairs: " + name, readback.page_pairs(labels, fields), expected)
    for name, saved, pairs, wrong in TIMING_CASES:
        ok &= check("timing_mismatch: " + name,
                    readback.timing_mismatch(saved, pairs) is not None, wrong)
    for name, saves, timing, failures in NOTED_CASES:
        ok &= check("noted: " + name, noted(saves), (timing, failures))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
