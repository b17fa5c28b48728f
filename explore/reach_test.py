#!/usr/bin/python3
"""The reach report's matching of the windows the runs reached to the program's dialog
templates: by caption, by the caption and what the program names after it, and, for a title the
program sets as it runs, by the template's buttons.

  reach_test.py
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import reach  # noqa: E402


def buttons(*texts):
    return {"controls": [{"kind": "button", "text": t} for t in texts]}


DIALOGS = {
    "Wizard": buttons("<< &Back", "&Next >>", "Finish", "Cancel"),
    "Data Acquisition": buttons("Start", "Stop"),
    "About": buttons("OK"),
    "Two Alike": buttons("One", "Two", "Three"),
    "Two Alike Too": buttons("One", "Two", "Three", ""),
}

# (title, names of the window's controls, template or None)
CASES = [
    ("Data Acquisition", set(), "Data Acquisition"),
    ("Data Acquisition - Simulated data card 1", set(), "Data Acquisition"),
    ("About Vidra Player", set(), "About"),
    ("Trakora 3-D Capture Wizard", {"<< Back", "Next >>", "Finish", "Cancel", "Browse..."},
     "Wizard"),
    # A button of the template missing: not that template.
    ("Trakora 3-D Capture Wizard", {"<< Back", "Next >>", "Cancel"}, None),
    # Fewer than three named buttons tell no template apart.
    ("Acquire", {"Start", "Stop"}, None),
    # Two templates alike: neither.
    ("Counting", {"One", "Two", "Three"}, None),
    ("Save Video: take.avi", {"Save", "Cancel"}, None),
]


def main():
    failed = 0
    for title, names, expected in CASES:
        got = reach.template(title, DIALOGS) or reach.by_controls(names, DIALOGS)
        if got != expected:
            print("%s with %s: %r, expected %r" % (title, sorted(names), got, expected))
            failed += 1
    print("%d of %d cases failed" % (failed, len(CASES)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
