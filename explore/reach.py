"""What a campaign of runs reached, against what the program holds: its menu paths, main toolbar
buttons and dialog templates with their controls, read from the program's own tables by
rm_explore_catalog, and the walks, keys and context-menu picks the runs made."""

import json
import os
import re
import subprocess

# The kinds of things a run reaches; each run's reach.json holds a list of each.
KINDS = ("menu", "toolbar", "dialog", "control", "key", "context", "walk", "shape")

# What a window holds, by the bridge's roles, as a template's items count it: each of these
# roles counts for one item of its part; the names of SHAPE_BUTTONS are a template's buttons.
SHAPE_ROLES = {"text": "edit", "spin-button": "edit", "password-text": "edit", "entry": "edit",
               "combo-box": "combo", "list": "list", "tree": "list", "table": "list",
               "tree-table": "list", "slider": "slider", "page-tab-list": "tab",
               "label": "labels", "progress-bar": "bars"}
SHAPE_BUTTONS = ("push-button", "check-box", "radio-button", "toggle-button")
SHAPE_PARTS = ("edit", "combo", "list", "slider", "tab", "labels", "bars")


def plain(text):
    """A command's text as the menus and bridge show it, without its mnemonic or shortcut."""
    return re.sub(r"&(.)", r"\1", text.split("\t", 1)[0]).strip()


def plain_button(name):
    """A toolbar button's name without the shortcut its tip adds: "Play (Space)"."""
    return re.sub(r" \([^)]*\)$", "", name).strip()


def plain_path(path):
    return " > ".join(plain(part) for part in path.split(" > "))


def catalog(build):
    tool = os.path.join(build, "explore", "rm_explore_catalog")
    out = subprocess.run([tool], stdout=subprocess.PIPE, check=True, timeout=120,
                         env=dict(os.environ, QT_QPA_PLATFORM="offscreen")).stdout
    return json.loads(out)


def runs(paths):
    """The reach.json of each path given: the file itself or the folder of a run."""
    found = []
    for path in paths:
        if os.path.isdir(path):
            for folder, _, names in os.walk(path):
                if "reach.json" in names:
                    found.append(os.path.join(folder, "reach.json"))
        elif path.endswith(".json"):
            found.append(path)
        else:
            # A run's failure.log or steps.jsonl: the reach beside it.
            beside = os.path.join(os.path.dirname(path), "reach.json")
            if os.path.exists(beside):
                found.append(beside)
    return sorted(set(found))


def template(title, captions):
    """The caption of the dialog template a window's title shows: the caption itself, or the
    caption followed by what the program names in it ("Data Acquisition - Simulated data card
    1", "About" and the program's name)."""
    if title in captions:
        return title
    for caption in captions:
        if title.startswith((caption + " - ", caption + ": ")) or (
                caption == "About" and title.startswith("About ")):
            return caption
    return None


def by_controls(names, dialogs):
    """The template of a window whose title the program sets as it runs (a wizard's), known by
    the names of its controls: the one template whose named buttons, three at least, all show
    among them. None when not one alone."""
    shown = {plain(n) for n in names}
    found = []
    for caption, d in dialogs.items():
        named = {plain(c["text"]) for c in d["controls"] if c["kind"] == "button" and c["text"]}
        if len(named) >= 3 and named <= shown:
            found.append(caption)
    return found[0] if len(found) == 1 else None


def shape(buttons, counts):
    """A window's shape: its buttons' names and how many edits, combo boxes, lists, sliders,
    tab rows, labels and progress bars it holds."""
    parts = {part: counts.get(part, 0) for part in SHAPE_PARTS}
    return json.dumps(dict(parts, buttons=sorted(plain(b or "") for b in buttons)),
                      sort_keys=True)


def template_shape(d):
    counts = {"labels": d.get("labels", 0), "bars": d.get("bars", 0)}
    for c in d["controls"]:
        if c["kind"] != "button":
            counts[c["kind"]] = counts.get(c["kind"], 0) + 1
    return shape([c["text"] for c in d["controls"] if c["kind"] == "button"], counts)


def by_shape(shapes, templates):
    """The template of a window whose title the program sets as it runs, known by its shape:
    the caption of the templates of that very shape, when they share one. None else, or when
    the window's shape is unknown. Text and buttons alone tell no template: a message box
    has the shape of many."""
    for seen in shapes:
        if not any(json.loads(seen)[part] for part in SHAPE_PARTS if part != "labels"):
            continue
        captions = {d["caption"] for d in templates if template_shape(d) == seen}
        if len(captions) == 1:
            return captions.pop()
    return None


def line(label, reached, total):
    share = 100.0 * reached / total if total else 0.0
    return "%-44s %5d of %5d  %5.1f %%" % (label, reached, total, share)


def report(build, paths, details=False):
    files = runs(paths)
    reached = {k: set() for k in KINDS}
    seen = {k: set() for k in KINDS}
    steps = seconds = 0
    for name in files:
        with open(name) as f:
            data = json.load(f)
        for kind in KINDS:
            reached[kind].update(data["reached"].get(kind, []))
            seen[kind].update(data.get("seen", {}).get(kind, []))
        steps += data.get("steps", 0)
        seconds += data.get("seconds", 0)
    held = catalog(build)

    menu_paths = {plain_path(p) for m in held["menus"] for p in m["paths"]}
    got_menus = {plain_path(p) for p in reached["menu"]}
    # The program's own paths only: a menu's lists (recent files, open windows) come and go.
    offered = {plain_path(p) for p in seen["menu"]} & menu_paths
    buttons = {plain_button(b) for bar in held["toolbars"] for b in bar["buttons"]}
    got_buttons = {plain_button(b) for b in reached["toolbar"]}
    templates = [d for d in held["dialogs"] if d["caption"] and not d["page"]]
    dialogs = {}
    for d in templates:
        dialogs.setdefault(d["caption"], d)
    # Each window's controls by name, and its shapes, as the runs saw them.
    names, shapes = {}, {}
    for key in seen["control"]:
        title, _, name = key.partition("\t")
        names.setdefault(title, set()).add(name)
    for key in seen["shape"]:
        title, _, found = key.partition("\t")
        shapes.setdefault(title, []).append(found)
    titled = {t: template(t, dialogs) or by_controls(names.get(t, ()), dialogs)
              or by_shape(sorted(shapes.get(t, ())), templates)
              for t in reached["dialog"]}
    got_dialogs = set(titled.values()) - {None}

    out = ["%d runs, %d steps in %.0f minutes (%.1f steps a minute)"
           % (len(files), steps, seconds / 60.0, steps / (seconds / 60.0) if seconds else 0.0)]
    out.append(line("menu paths of the program's menus", len(got_menus & menu_paths),
                    len(menu_paths)))
    out.append(line("menu paths seen enabled in an open menu", len(got_menus & offered),
                    len(offered)))
    out.append(line("main toolbar buttons", len(got_buttons & buttons), len(buttons)))
    out.append(line("dialog templates (pages left out)", len(got_dialogs), len(dialogs)))
    worked = total = 0
    per_dialog = []
    for caption in sorted(got_dialogs):
        controls = [c for c in dialogs[caption]["controls"]]
        named = {plain(c["text"]) for c in controls if c["text"]}
        titles = [t for t in reached["dialog"] if titled[t] == caption]
        hit = {k[len(t) + 2:].split(" ", 1)[1] for t in titles for k in reached["control"]
               if k.startswith(t + ": ")}
        # Controls known by their place (lists, edits) count by how many of each role.
        by_place = len([k for k in hit if k.startswith("#")])
        got = len(named & hit) + min(by_place, len([c for c in controls if not c["text"]]))
        worked += got
        total += len(controls)
        per_dialog.append(line("  " + caption, got, len(controls)))
    out.append(line("controls of the dialogs reached", worked, total))
    kinds = sorted(w.split(": ", 1)[1] for w in reached["walk"] if w.startswith("record: "))
    out.append("device kinds recorded from (in their own window, or in a record controller): "
               "%d: %s" % (len(kinds), ", ".join(kinds) or "none"))
    out.append("context-menu picks: %d; keys: %d; walks: %s"
               % (len(reached["context"]), len(reached["key"]),
                  ", ".join(sorted(w for w in reached["walk"] if not w.startswith("record: ")))
                  or "none"))
    if details:
        out.extend(per_dialog)
        out.append("menu paths never reached (* seen enabled in an open menu):")
        out.extend("  %s%s" % ("* " if p in offered else "  ", p)
                   for p in sorted(menu_paths - got_menus))
        out.append("dialog templates never reached:")
        out.extend("  " + c for c in sorted(set(dialogs) - got_dialogs))
    return "\n".join(out)
