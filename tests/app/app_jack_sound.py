#!/usr/bin/env python3
"""A pad click in the running app sounds on the audio output, at its track's pan.

Runs a JACK server with its dummy driver, lets the app play into it and records the app's two output
ports with a small JACK client of ours. Track 1's pan knob is turned fully right in the window and its
pad clicked (sound on the right only), then track 2's pad at the default centre pan (equal on both).
"""
import argparse
import array
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # keep the source tree clean of caches
from apptest import SKIP, App, Checks, Picture, centre, run_under_xvfb, wait_for

PAN_1 = (50, 404, 50, 50)
PAD_1 = (52, 320, 45, 20)
PAD_2 = (103, 320, 45, 20)
RATE = 48000

AUDIO_SETUP = """<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName=""
                 audioDeviceRate="48000" audioDeviceBufferSize="256"/>
  </VALUE>
</PROPERTIES>
"""


def recorded_frames(path):
    return os.path.getsize(path) // 8


def levels(path, start, end):
    """Peak and RMS of the left and right channels over frames [start, end)."""
    samples = array.array("f")
    with open(path, "rb") as f:
        f.seek(start * 8)
        samples.frombytes(f.read((end - start) * 8))
    left, right = samples[0::2], samples[1::2]

    def peak(s):
        return max((abs(v) for v in s), default=0.0)

    def rms(s):
        return (sum(v * v for v in s) / len(s)) ** 0.5 if len(s) else 0.0
    return peak(left), peak(right), rms(left), rms(right)


def session(args):
    checks = Checks()
    picture = Picture(args.picture)
    home = tempfile.mkdtemp(prefix="vemplor-jack-test-")
    os.makedirs(os.path.join(home, ".config"))
    with open(os.path.join(home, ".config", "Vemplor.settings"), "w") as f:
        f.write(AUDIO_SETUP)

    env = dict(os.environ, JACK_DEFAULT_SERVER=f"vemplor-test-{os.getpid()}", JACK_NO_AUDIO_RESERVATION="1")
    recording = os.path.join(args.output, "app_jack_sound.raw")
    with open(os.path.join(args.output, "app_jack_sound.log"), "wb") as log:
        server = subprocess.Popen(["jackd", "--no-realtime", "-d", "dummy", "-r", str(RATE), "-p", "256"],
                                  env=env, stdout=log, stderr=subprocess.STDOUT)
        capture = app = None
        try:
            def server_up():
                assert server.poll() is None, "jackd exited"
                return subprocess.run(["jack_lsp"], env=env, capture_output=True).returncode == 0
            try:
                wait_for(server_up, "the JACK server", 10)
            except AssertionError as e:
                print(f"SKIP: the JACK server with its dummy driver cannot run here ({e})")
                return SKIP

            capture = subprocess.Popen([args.capture, "Vemplor", recording], env=env,
                                       stdout=subprocess.PIPE, stderr=log, text=True)
            app = App(args.app, home, log, picture, env=env)
            connected = capture.stdout.readline()
            checks.expect(connected.startswith("connected"), "the app plays into the JACK server")
            if not connected.startswith("connected"):
                return checks.result(args.output)
            app.show()

            app.drag(centre(PAN_1), 0, -400)  # upwards turns the knob right, past its end
            time.sleep(1.0)
            silent_from = recorded_frames(recording)
            time.sleep(0.5)
            first = recorded_frames(recording)
            app.click(centre(PAD_1))
            time.sleep(1.5)
            second = recorded_frames(recording)
            app.click(centre(PAD_2))
            time.sleep(1.5)
            end = recorded_frames(recording)

            code = app.close()
            checks.expect(code == 0, f"the app quit cleanly (exit {code})")
        finally:
            for process in (app.process if app else None, capture, server):
                if process is not None and process.poll() is None:
                    process.terminate()
                    try:
                        process.wait(5)
                    except subprocess.TimeoutExpired:
                        process.kill()
                        process.wait()

    quiet = levels(recording, silent_from, first)
    checks.expect(max(quiet[:2]) < 1e-4, f"silence before any pad (peak {max(quiet[:2]):.6f})")

    left, right, _, _ = levels(recording, first, second)
    checks.expect(right > 0.01, f"track 1's pad sounds (right peak {right:.4f})")
    checks.expect(left < 1e-4, f"only on the right, where its pan now is (left peak {left:.6f})")

    _, _, left_rms, right_rms = levels(recording, second, end)
    checks.expect(min(left_rms, right_rms) > 1e-3, f"track 2's pad sounds on both sides (rms {left_rms:.4f}, {right_rms:.4f})")
    checks.expect(abs(left_rms - right_rms) <= 0.02 * max(left_rms, right_rms), "equally, at the centre pan")

    shutil.rmtree(home, ignore_errors=True)
    return checks.result(args.output)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--capture", default="", help="the JACK capture client; empty when it was not built")
    parser.add_argument("--jack-backend", default="OFF", help="ON when the app was built with JUCE's JACK backend")
    parser.add_argument("--picture", required=True)
    parser.add_argument("--output", required=True)
    args = parser.parse_args()

    if args.jack_backend.upper() not in ("ON", "1", "TRUE"):
        print("SKIP: the app is built without JUCE's JACK backend (JUCE_JACK=1)")
        return SKIP
    if not args.capture or not os.path.exists(args.capture):
        print("SKIP: the JACK capture client is not built (libjack development files missing)")
        return SKIP
    return run_under_xvfb(args, session, extra_tools=("jackd", "jack_lsp"))


if __name__ == "__main__":
    sys.exit(main())
