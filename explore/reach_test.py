#!/usr/bin/python3
"""The reach report's matching of the windows the runs reached to the program's dialog
templates: by caption, by the caption and what the program names after it, and, for a title the
program sets as it runs, by the template's buttons or by the template's shape.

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


def template(caption, labels, bars, *controls):
    return {"caption": caption, "labels": labels, "bars": bars,
            "controls": [{"kind": k, "text": t} for k, t in controls]}


OK_CANCEL = (("button", "&OK"), ("button", "Cancel"))
# Two templates of one caption, as the program's text prompts have.
TEMPLATES = [
    template("This is the Title", 1, 0, ("edit", ""), *OK_CANCEL),
    template("This is the Title", 1, 0, ("edit", ""), *OK_CANCEL),
    template("Enter a Value", 8, 0, ("edit", ""), *OK_CANCEL),
    template("Progress", 1, 1, ("button", "Cancel")),
    template("Please Wait", 1, 1, ("button", "Cancel")),
    template("Set Active Area", 1, 0, *OK_CANCEL),
]


def window(buttons, **counts):
    return reach.shape(buttons, counts)


# (the shapes a window titled at run time showed, template or None)
SHAPES = [
    ([window(["OK", "Cancel"], edit=1, labels=1)], "This is the Title"),
    ([window(["Cancel", "OK"], edit=1, labels=8)], "Enter a Value"),
    # A label more than any template has: none of them.
    ([window(["OK", "Cancel"], edit=1, labels=2)], None),
    # A button of its own: none.
    ([window(["OK", "Cancel", "Help"], edit=1, labels=1)], None),
    # Two captions of one shape: neither.
    ([window(["Cancel"], labels=1, bars=1)], None),
    # One of several shapes seen tells it.
    ([window(["Cancel"]), window(["OK", "Cancel"], edit=1, labels=8)], "Enter a Value"),
    ([], None),
    # A message box's text and buttons are no template's, whatever they look like.
    ([window(["OK", "Cancel"], labels=1)], None),
]


def main():
    failed = 0
    for title, names, expected in CASES:
        got = reach.template(title, DIALOGS) or reach.by_controls(names, DIALOGS)
        if got != expected:
            print("%s with %s: %r, expected %r" % (title, sorted(names), got, expected))
            failed += 1
    for shapes, expected in SHAPES:
        got = reach.by_shape(shapes, TEMPLATES)
        if got != expected:
            print("shapes %s: %r, expected %r" % (shapes, got, expected))
            failed += 1
    total = len(CASES) + len(SHAPES)
    print("%d of %d cases failed" % (failed, total))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
