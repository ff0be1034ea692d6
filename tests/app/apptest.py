"""Driving the standalone app on a virtual X display: screenshots, clicks and the files it leaves."""
import os
import shutil
import subprocess
import sys
import time
import xml.etree.ElementTree as ET

SKIP = 77
SCREEN_W, SCREEN_H = 1024, 768
EDITOR_W, EDITOR_H = 720, 480
TOOLS = ("xvfb-run", "xdotool", "xwd", "convert")

# Editor rectangles (x, y, width, height) where nothing but the picture shows.
BACKGROUND = {
    "top left": (0, 0, 45, 95),
    "top middle": (150, 5, 200, 40),
    "bottom strip": (0, 458, 720, 22),
    "right of the fx toggles": (540, 380, 35, 70),
    "right edge": (682, 100, 38, 250),
}


def centre(rect):
    x, y, w, h = rect
    return x + w // 2, y + h // 2


class Screen:
    def __init__(self):
        self.raw = subprocess.run("xwd -root -silent | convert xwd:- -depth 8 rgb:-", shell=True,
                                  check=True, capture_output=True).stdout
        assert len(self.raw) == SCREEN_W * SCREEN_H * 3, "unexpected screenshot size"

    def pixel(self, x, y):
        i = (y * SCREEN_W + x) * 3
        return self.raw[i:i + 3]

    def save(self, path, origin):
        ox, oy = origin
        subprocess.run(["convert", "-size", f"{SCREEN_W}x{SCREEN_H}", "-depth", "8", "rgb:-",
                        "-crop", f"{EDITOR_W}x{EDITOR_H}+{ox}+{oy}", "+repage", path],
                       input=self.raw, check=True)


class Picture:
    """The editor's background picture as the editor draws it (over black where transparent)."""

    def __init__(self, path):
        self.raw = subprocess.run(["convert", path, "-background", "black", "-alpha", "remove",
                                   "-depth", "8", "rgb:-"], check=True, capture_output=True).stdout
        assert len(self.raw) == EDITOR_W * EDITOR_H * 3, "the picture is not 720 by 480"

    def pixel(self, x, y):
        i = (y * EDITOR_W + x) * 3
        return self.raw[i:i + 3]


def compare(screen, origin, other, rect, other_origin=(0, 0), step=1):
    """Mean absolute channel difference and the share of clearly different pixels over rect."""
    ox, oy = origin
    px, py = other_origin
    x0, y0, w, h = rect
    total, different, count = 0, 0, 0
    for y in range(y0, y0 + h, step):
        for x in range(x0, x0 + w, step):
            a = screen.pixel(ox + x, oy + y)
            b = other.pixel(px + x, py + y)
            d = [abs(a[k] - b[k]) for k in range(3)]
            total += sum(d)
            different += max(d) > 40
            count += 1
    return total / (3 * count), different / count


def xdotool(*args):
    return subprocess.run(["xdotool", *map(str, args)], check=True, capture_output=True, text=True).stdout


def wait_for(condition, what, timeout=10.0):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        result = condition()
        if result:
            return result
        time.sleep(0.1)
    raise AssertionError(f"timed out waiting for {what}")


class Checks:
    def __init__(self):
        self.failures = []

    def expect(self, condition, message):
        print(("ok   " if condition else "FAIL ") + message, flush=True)
        if not condition:
            self.failures.append(message)

    def result(self, output):
        if self.failures:
            print(f"{len(self.failures)} check(s) failed; screenshots and the app's log are in {output}")
            return 1
        return 0


class App:
    """The app started in its own home folder, its window found and its editor located on screen."""

    def __init__(self, binary, home, log, picture, env=None):
        env = dict(env or os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"))
        self.process = subprocess.Popen([binary], env=env, stdout=log, stderr=subprocess.STDOUT)
        self.picture = picture
        self.window = None
        self.origin = None

    def alive(self):
        return self.process.poll() is None

    def show(self):
        """Waits for the window; returns how closely its content matches the picture (0 is exact)."""
        def found():
            assert self.alive(), "the app exited while starting"
            out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Vemplor$"],
                                 capture_output=True, text=True).stdout.split()
            return out[0] if out else None

        window_id = wait_for(found, "the Vemplor window", 30)

        # The window can be mapped before the wrapper sizes and centres it: wait until its geometry
        # holds the editor and has stopped changing.
        last = [None]

        def settled():
            geometry = dict(line.split("=") for line in xdotool("getwindowgeometry", "--shell", window_id).split())
            now = tuple(int(geometry[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
            stable = now == last[0] and now[2] >= EDITOR_W and now[3] >= EDITOR_H
            last[0] = now
            return now if stable else None

        self.window = wait_for(lambda: (time.sleep(0.2), settled())[1], "the window to take the editor's size", 30)
        time.sleep(1.0)  # let the first paint finish

        # The editor's top-left: where the picture's bottom strip lines up inside the window.
        screen = Screen()
        wx, wy, ww, wh = self.window
        best = None
        for dy in range(0, max(0, wh - EDITOR_H) + 1):
            for dx in range(0, max(0, ww - EDITOR_W) + 1):
                mean, _ = compare(screen, (wx + dx, wy + dy), self.picture, BACKGROUND["bottom strip"], step=6)
                if best is None or mean < best[0]:
                    best = (mean, (wx + dx, wy + dy))
        self.origin = best[1]
        return best[0], screen

    def click(self, point):
        xdotool("mousemove", self.origin[0] + point[0], self.origin[1] + point[1], "click", "1")

    def drag(self, point, dx, dy, steps=20):
        xdotool("mousemove", self.origin[0] + point[0], self.origin[1] + point[1])
        xdotool("mousedown", "1")
        for _ in range(steps):
            xdotool("mousemove_relative", "--", dx // steps, dy // steps)
            time.sleep(0.02)
        xdotool("mouseup", "1")

    def wait_until_changed(self, rect, before, what):
        """Waits until rect of the editor looks different from the screenshot before; the new screenshot."""
        def changed():
            now = Screen()
            return now if compare(now, self.origin, before, rect, other_origin=self.origin)[1] > 0.05 else None
        return wait_for(changed, what, 5)

    def close(self):
        """Quits through the window's close button, which saves the state first."""
        wx, wy, ww, _ = self.window
        # A slow (instrumented) app can miss a click that arrives while it is busy: click again.
        for _ in range(4):
            xdotool("mousemove", wx + ww - 18, wy + 13, "click", "1")
            try:
                wait_for(lambda: not self.alive(), "the app to quit", 5)
                break
            except AssertionError:
                pass
        wait_for(lambda: not self.alive(), "the app to quit", 5)
        return self.process.returncode

    def kill(self):
        if self.alive():
            self.process.kill()
            self.process.wait()


def properties(settings_file):
    """The keys of a JUCE properties file (XML): plain values as text, XML values as elements."""
    root = ET.parse(settings_file).getroot()
    return {v.get("name"): v.get("val") for v in root.iter("VALUE")}


def juce_base64_decode(text):
    """JUCE's MemoryBlock::toBase64Encoding: '<size>.' then 6 bits a character, least significant first."""
    alphabet = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
    size, _, data = text.partition(".")
    value = 0
    for i, c in enumerate(data):
        value |= alphabet.index(c) << (6 * i)
    return value.to_bytes(int(size) + 1, "little")[:int(size)]


def saved_processor_state(settings_file):
    """The XML that the processor handed the wrapper at quit (AudioProcessor::copyXmlToBinary)."""
    blob = juce_base64_decode(properties(settings_file)["filterState"])
    assert int.from_bytes(blob[0:4], "little") == 0x21324356, "not a packed XML state"
    length = int.from_bytes(blob[4:8], "little")
    return ET.fromstring(blob[8:8 + length].rstrip(b"\0").decode("utf-8"))


def run_under_xvfb(args, body, extra_tools=()):
    """Runs body(args) on a fresh virtual display; exit 77 only when that display cannot exist."""
    os.makedirs(args.output, exist_ok=True)
    name = os.path.splitext(os.path.basename(sys.argv[0]))[0]
    marker = os.path.join(args.output, name + ".started")

    if os.environ.get("VEMPLOR_APP_TEST_DISPLAY") != "1":
        missing = [t for t in (*TOOLS, *extra_tools) if shutil.which(t) is None]
        if missing:
            print("SKIP: missing " + ", ".join(missing))
            return SKIP
        if os.path.exists(marker):
            os.remove(marker)
        env = dict(os.environ, VEMPLOR_APP_TEST_DISPLAY="1")
        result = subprocess.run(["xvfb-run", "-a", "-s", f"-screen 0 {SCREEN_W}x{SCREEN_H}x24",
                                 sys.executable, os.path.abspath(sys.argv[0]), *sys.argv[1:]], env=env)
        if not os.path.exists(marker):
            print("SKIP: the virtual X display did not start")
            return SKIP
        return result.returncode

    open(marker, "w").close()
    return body(args)
