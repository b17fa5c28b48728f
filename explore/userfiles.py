"""The user's files a run starts with, made from the project's committed samples, and their hashes."""

import hashlib
import os
import shutil

# (folder under testdata/fuzz, sample, name in the user's folder)
SINGLES = [
    ("avi_recording", "seed-bgr24.avi", "clips/bgr24.avi"),
    ("avi_recording", "seed-mjpeg.avi", "clips/mjpeg.avi"),
    ("avi_recording", "seed-pal8.avi", "clips/pal8.avi"),
    ("raw_recording", "seed-8bit.raw", "clips/grey8.raw"),
    ("raw_recording", "seed-16bit.raw", "clips/grey16.raw"),
    ("image_file", "seed.png", "pictures/still.png"),
    ("mdat", "two-channels.mdat", "data/two.mdat"),
    ("au2", "two-channels.au2", "data/probe.au2"),
    # Side files beside some recordings: annotations, notes and tracking.
    ("annotation", "seed.ant", "clips/bgr24.ant"),
    ("notes_file", "seed-video.ntv", "clips/mjpeg.ntv"),
    ("notes_file", "seed-data.ntd", "data/two.ntd"),
    ("tracking_files", "seed-tracking.trk", "clips/pal8.trk"),
]

# Numbered image sets and an AVI series: (sample folder, sample, name pattern, count)
SETS = [
    ("image_sequence_bmp", "seed-24bit.bmp", "sets/bmp/shot{:04d}.bmp", 5),
    ("image_sequence_tif", "seed-grey8.tif", "sets/tif/shot{:04d}.tif", 5),
    ("image_sequence_jpg", "seed-grey.jpg", "sets/jpg/shot{:04d}.jpg", 5),
    ("avi_series", "seed-rgb.avi", "series/take_{:02d}.avi", 3),
]

PLAY_GROUP = "groups/review.playgrp"
PLAY_GROUP_MEMBERS = ["../clips/bgr24.avi", "../clips/grey8.raw", "../data/two.mdat"]


def make(repo, build, home):
    """Writes the user's files under home/files and returns their paths."""
    root = os.path.join(home, "files")
    samples = os.path.join(repo, "testdata", "fuzz")
    made = []

    def put(source, name):
        target = os.path.join(root, name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copyfile(source, target)
        made.append(target)

    for folder, sample, name in SINGLES:
        put(os.path.join(samples, folder, sample), name)
    for folder, sample, pattern, count in SETS:
        for n in range(count):
            # The series starts with the unnumbered member, the image sets at 1.
            name = pattern.format(n + 1)
            if pattern.startswith("series/") and n == 0:
                name = "series/take.avi"
            put(os.path.join(samples, folder, sample), name)
    # The sample recording the build writes, with its settings file.
    for ext in ("raw", "cfg"):
        put(os.path.join(build, "app", "sample." + ext), "clips/sample." + ext)
    # Files that fail to open: text where a video should be, and an empty recording.
    for name, content in (("clips/broken.avi", b"not a video\n"), ("clips/empty.raw", b"")):
        target = os.path.join(root, name)
        with open(target, "wb") as out:
            out.write(content)
        made.append(target)
    group = os.path.join(root, PLAY_GROUP)
    os.makedirs(os.path.dirname(group), exist_ok=True)
    with open(group, "w", newline="\r\n") as out:
        out.write("\n".join(PLAY_GROUP_MEMBERS) + "\n")
    made.append(group)
    for path in made:
        os.chmod(path, 0o644)
    return sorted(made)


def openable(paths):
    """The files a user would pick in an open dialog or hand to a second start."""
    keep = (".avi", ".raw", ".bmp", ".tif", ".jpg", ".png", ".mdat", ".au2", ".playgrp")
    return [p for p in paths if p.endswith(keep)]


def stamp(path):
    try:
        st = os.stat(path)
        return st.st_size, st.st_mtime_ns, st.st_ino
    except OSError:
        return None


def hashes(paths):
    result = {}
    for path in paths:
        try:
            with open(path, "rb") as f:
                result[path] = hashlib.sha256(f.read()).hexdigest()
        except OSError:
            result[path] = None
    return result
