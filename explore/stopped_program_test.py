#!/usr/bin/python3
"""The explorer's oracle against a program whose event loop stops answering (a process stopped
with SIGSTOP answers no more than one that spins): the run must fail as a hang, between steps
and at the exit alike, and not wait on it.

  stopped_program_test.py --build DIR
"""

import argparse
import os
import random
import signal
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import explore  # noqa: E402

CASES = {
    "a step": lambda ex: ex.step({"do": "wait"}),
    "the exit": lambda ex: ex.finish(),
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    args = parser.parse_args()
    failed = 0
    with tempfile.TemporaryDirectory() as work:
        ex = explore.Explorer(os.path.abspath(args.build), work, random.Random(0))
        try:
            ex.start()
            os.kill(ex.session.program.pid, signal.SIGSTOP)
            for name, act in CASES.items():
                try:
                    act(ex)
                    got = "no failure"
                except explore.Failure as failure:
                    got = failure.signature
                ok = got == "hang"
                failed += not ok
                print("%s: stopped program at %s: %s" % ("ok" if ok else "FAIL", name, got),
                      flush=True)
        finally:
            ex.stop()
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
