#!/usr/bin/env python3
"""The standalone app as a user meets it: started on a virtual X display, looked at, clicked, closed.

Checks that the window holds the 720 by 480 editor over its picture with the controls at their places,
that a pad, two toggles, an instrument menu and the kit panel answer clicks, and that what the clicks
changed is in the state the wrapper saved at quit and in the kit store.
"""
import argparse
import os
import shutil
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # keep the source tree clean of caches
from apptest import (BACKGROUND, App, Checks, Picture, Screen, centre, compare, properties,
                     run_under_xvfb, saved_processor_state, xdotool)

# Controls that paint over most of their rectangle.
CONTROLS = {
    "pad 1": (52, 320, 45, 20),
    "pad 8": (409, 320, 45, 20),
    "load 1": (61, 117, 30, 20),
    "load 8": (416, 117, 30, 20),
    "mute 1": (64, 282, 24, 20),
    "mute 8": (418, 282, 24, 20),
    "fx 3": (478, 377, 24, 20),
    "fx 6": (514, 416, 24, 20),
    "Factory Kit": (593, 120, 70, 20),
    "User Kit": (593, 160, 70, 20),
    "Save Kit": (593, 230, 70, 20),
    "Delete": (593, 270, 70, 20),
}
MUTE_3 = (166, 282, 24, 20)
HPF_ON = (614, 360, 8, 8)
LOAD_2 = (111, 117, 30, 20)
PAD_2 = (103, 320, 45, 20)
NAME_FIELD = (578, 195, 100, 20)


def session(args):
    checks = Checks()
    picture = Picture(args.picture)
    home = tempfile.mkdtemp(prefix="vemplor-app-test-")

    with open(os.path.join(args.output, "app_end_to_end.log"), "wb") as log:
        app = App(args.app, home, log, picture)
        try:
            mean, screen = app.show()
            screen.save(os.path.join(args.output, "app_end_to_end-start.png"), app.origin)
            _, _, ww, wh = app.window
            checks.expect(mean < 3, f"the picture shows in the window (mean difference {mean:.2f})")
            checks.expect(ww - 720 <= 4 and wh - 480 <= 40, f"the window {ww}x{wh} is sized to the 720 by 480 editor")
            for name, rect in BACKGROUND.items():
                m, _ = compare(screen, app.origin, picture, rect)
                checks.expect(m < 3, f"only the picture at the {name} (mean difference {m:.2f})")
            for name, rect in CONTROLS.items():
                _, share = compare(screen, app.origin, picture, rect)
                checks.expect(share > 0.5, f"{name} is drawn at its place ({share:.0%} of it differs from the picture)")

            app.click(centre(CONTROLS["pad 1"]))
            time.sleep(0.5)
            checks.expect(app.alive(), "a pad click leaves the app running")

            before = Screen()
            app.click(centre(MUTE_3))
            before = app.wait_until_changed(MUTE_3, before, "the mute toggle of track 3 to switch on")
            app.click(centre(HPF_ON))
            before = app.wait_until_changed(HPF_ON, before, "the high-pass toggle to switch on")

            app.click(centre(LOAD_2))
            time.sleep(0.8)
            for key in ("Down", "Right", "Down", "Return"):  # "Bass Drums", then its "Surdo"
                xdotool("key", key)
                time.sleep(0.3)
            before = app.wait_until_changed(PAD_2, before, "pad 2 to read Surdo")

            app.click(centre(CONTROLS["Save Kit"]))
            before = app.wait_until_changed(NAME_FIELD, before, "the kit-name field to show")
            app.click(centre(NAME_FIELD))
            time.sleep(0.3)
            xdotool("type", "--delay", "50", "E2E kit")
            time.sleep(0.3)
            app.click(centre(CONTROLS["Save Kit"]))  # "Save" takes that place while naming
            before = app.wait_until_changed(NAME_FIELD, before, "the kit-name field to hide again")
            before.save(os.path.join(args.output, "app_end_to_end-end.png"), app.origin)

            code = app.close()
            checks.expect(code == 0, f"the app quit cleanly through its close button (exit {code})")
        finally:
            app.kill()

    state = saved_processor_state(os.path.join(home, ".config", "Vemplor.settings"))
    params = {p.get("id"): float(p.get("value")) for p in state.iter("PARAM")}
    checks.expect(state.tag == "Vemplor", "the wrapper saved the processor's state")
    checks.expect(params.get("ismu3") == 1.0, "with track 3 muted")
    checks.expect(params.get("ismu1") == 0.0 and params.get("ismu2") == 0.0, "and no other track muted")
    checks.expect(params.get("hpf") == 1.0, "with the high-pass filter on")
    checks.expect(params.get("high") == 50.0, "and its knob, under the toggle, not moved")
    checks.expect(state.get("inst1") == "Surdo", f"with Surdo on track 2 ({state.get('inst1')})")
    checks.expect(state.get("inst0") == "Surdo" and state.get("inst2") == "Tamb", "and the other tracks' instruments kept")
    checks.expect(state.get("disKit") == "Samba Lento", "and the kit name")

    kits = properties(os.path.join(home, ".config", "Vemplor", "Vemplor.settings"))
    checks.expect(kits.get("popnum") == "1", "the kit store holds one user kit")
    checks.expect(kits.get("kitname0") == "E2E kit", f"under the typed name ({kits.get('kitname0')})")
    checks.expect(kits.get("0tr1") == "Surdo" and kits.get("0note1") == "38", "with track 2's instrument and note")

    shutil.rmtree(home, ignore_errors=True)
    return checks.result(args.output)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--picture", required=True)
    parser.add_argument("--output", required=True, help="folder for screenshots and the app's log")
    return run_under_xvfb(parser.parse_args(), session)


if __name__ == "__main__":
    sys.exit(main())
