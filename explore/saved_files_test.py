#!/usr/bin/python3
"""Which of the files a run saw the program write are read back: each save once, and a
numbered picture sequence once, from its first file, however many files it has.

  saved_files_test.py
"""

import os
import random
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import explore  # noqa: E402

# (the files each save wrote, in order; the files to be read back after the last)
CASES = [
    ("one video, one group",
     [["out-12.avi"], ["out-345.playgrp"]], {"out-12.avi", "out-345.playgrp"}),
    ("a sequence: its first file",
     [["out-_000.tif", "out-_001.tif", "out-_002.tif"]], {"out-_000.tif"}),
    ("a sequence that grows over two looks",
     [["shot_000.bmp", "shot_001.bmp"], ["shot_002.bmp"]], {"shot_000.bmp"}),
    ("single pictures of one stem, saved apart",
     [["out-345.bmp"], ["out-346.bmp"]], {"out-345.bmp", "out-346.bmp"}),
    ("two sequences of one save's kinds",
     [["a_000.jpg", "a_001.jpg", "a_000.png", "a_001.png"]], {"a_000.jpg", "a_000.png"}),
    ("numbered videos are not a sequence",
     [["take_01.avi", "take_02.avi"]], {"take_01.avi", "take_02.avi"}),
]


def main():
    failed = 0
    for name, saves, expected in CASES:
        with tempfile.TemporaryDirectory() as work:
            ex = explore.Explorer(os.path.join(work, "no-build"), work, random.Random(0))
            ex.session.home = work
            ex.session.output = os.path.join(work, "output")
            os.makedirs(ex.session.output)
            for files in saves:
                for f in files:
                    open(os.path.join(ex.session.output, f), "w").close()
                ex.readback.note_saved()
            unread = {os.path.basename(p) for p in ex.readback.unread()}
            ok = unread == expected
            failed += not ok
            print("%s: %s: read back %s" % ("ok" if ok else "FAIL", name, sorted(unread)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
