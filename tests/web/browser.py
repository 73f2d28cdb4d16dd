"""Driving Debian's Chromium for the web build's tests and benchmarks: the local server, a headless
browser with a phone's screen and touch, the page's automation console and touches aimed at the game."""
import base64
import json
import os
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time
import zlib

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
PHONE = {"width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True}


def web_ports():
    """The numbers this run's servers and displays take: OSTREL_WEB_PORTS (FIRST-LAST, default 18400-18499)."""
    first, last = (int(p) for p in os.environ.get("OSTREL_WEB_PORTS", "18400-18499").split("-"))
    return range(first, last + 1)


def free_port():
    """A free port on the loopback, from OSTREL_WEB_PORTS when one is free there, else any."""
    for port in web_ports():
        with socket.socket() as s:
            try:
                s.bind(("127.0.0.1", port))
                return port
            except OSError:
                continue
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Server:
    """./setup.sh serve-web's server, on a port of its own."""

    def __init__(self, folder, port=None):
        self.folder = folder
        self.port = port or free_port()
        self.process = None

    def start(self):
        env = dict(os.environ, OSTREL_SERVE_QUIET="1")
        self.process = subprocess.Popen(
            [sys.executable, os.path.join(ROOT, "tools", "serve-web.py"), self.folder, str(self.port)],
            stdout=subprocess.PIPE, env=env, text=True)
        line = self.process.stdout.readline()
        if "http://" not in line:
            raise RuntimeError(f"the server did not start: {line!r}")
        return self

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            self.process.wait(10)
        self.process = None

    @property
    def url(self):
        return f"http://127.0.0.1:{self.port}/"


class Browser:
    """Headless Chromium with a fresh profile (or a given one, to come back to), a phone's viewport and touch."""

    def __init__(self, profile=None, metrics=PHONE, touch=True):
        self.own_profile = profile is None
        self.profile = profile or tempfile.mkdtemp(prefix="ostrel-web-profile-")
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        for arg in ["--headless=new", f"--user-data-dir={self.profile}", "--no-first-run", "--no-default-browser-check",
                    "--disable-background-networking", "--disable-component-update", "--disable-sync",
                    "--disable-default-apps", "--disable-extensions", "--disable-breakpad",
                    "--disable-domain-reliability", "--disable-client-side-phishing-detection",
                    "--metrics-recording-only", "--password-store=basic", "--use-mock-keychain",
                    "--autoplay-policy=no-user-gesture-required", "--window-size=1200,2600"]:
            options.add_argument(arg)
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")  # Chromium's sandbox refuses to run as root
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        self.driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
        self.driver.set_script_timeout(120)
        self.emulate(metrics, touch)

    def emulate(self, metrics, touch=True, insets=None):
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", dict(metrics))
        self.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": touch, "maxTouchPoints": 5})
        if insets is not None:
            self.driver.execute_cdp_cmd("Emulation.setSafeAreaInsetsOverride", {"insets": insets})

    def open(self, url):
        self.driver.get(url)

    def wait_ready(self, timeout=60):
        """Waits for window.ostrel.ready (the main scene is up)."""
        self.driver.set_script_timeout(timeout)
        result = self.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            const started = Date.now();
            (function wait() {
              if (window.ostrel && window.ostrel.ready) {
                window.ostrel.ready.then(() => done('ready'), (e) => done('failed: ' + e));
              } else if (Date.now() - started > arguments[0] * 1000) {
                done('no window.ostrel');
              } else {
                setTimeout(wait, 50);
              }
            })();""", timeout)
        if result != "ready":
            raise AssertionError(f"the game did not start: {result}; console: {self.console_log()[-10:]}")

    def count_webgl_drawing(self):
        """From the next page on, counts its WebGL draw calls and clears: a frame without any presents nothing
        new (the canvas keeps its picture)."""
        self.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": """
            window.__glDraws = 0;
            for (const api of [window.WebGLRenderingContext, window.WebGL2RenderingContext]) {
              if (!api) continue;
              for (const name of ['drawArrays', 'drawElements', 'clear']) {
                const original = api.prototype[name];
                api.prototype[name] = function () { window.__glDraws++; return original.apply(this, arguments); };
              }
            }"""})

    def frames_and_webgl_drawing(self):
        """[frames the game has run, WebGL draw calls and clears] so far (count_webgl_drawing)."""
        return self.js("return [window.ostrel.frameCount(), window.__glDraws]")

    def command(self, line):
        """The console's answer to LINE, parsed."""
        text = self.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "window.ostrel.command(arguments[0]).then(done, (e) => done(JSON.stringify({ok: false, error: 'rejected: ' + e})));",
            line)
        answer = json.loads(text)
        return answer

    def ok(self, line):
        answer = self.command(line)
        if answer.get("ok") is not True:
            raise AssertionError(f"{line!r} answered {answer}")
        return answer

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def build_kept(self):
        """Whether the service worker holds a complete copy of the build (what an offline visit starts from)."""
        return self.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            navigator.serviceWorker.ready.then(async () => {
              for (const name of await caches.keys())
                if (name.startsWith('ostrel-merge-build-') &&
                    await (await caches.open(name)).match(new URL('.build-complete', location.href).href)) return done(true);
              done(false);
            }, () => done(false));""")

    def console_log(self):
        try:
            return [entry["message"] for entry in self.driver.get_log("browser")]
        except Exception:  # noqa: BLE001 - logs are a help for failures only
            return []

    # --- Where the game's pixels are on the page -------------------------------------------------
    def canvas_geometry(self):
        """The canvas's CSS rectangle and its pixel size: canvas pixel (x, y) is at CSS
        (left + x * width / pixelWidth, top + y * height / pixelHeight)."""
        return self.js("""
            const c = document.querySelector('canvas');
            const r = c.getBoundingClientRect();
            return {left: r.left, top: r.top, width: r.width, height: r.height,
                    pixelWidth: c.width, pixelHeight: c.height,
                    innerWidth: window.innerWidth, innerHeight: window.innerHeight,
                    dpr: window.devicePixelRatio};""")

    def to_css(self, x, y):
        """A point of the game's screen (the console's answers) in CSS pixels; a screen narrower or lower than the
        canvas lies centred in it, between bars."""
        g = self.canvas_geometry()
        screen = self.ok("screen")
        x += (g["pixelWidth"] - screen["width"]) // 2
        y += (g["pixelHeight"] - screen["height"]) // 2
        return (g["left"] + x * g["width"] / g["pixelWidth"], g["top"] + y * g["height"] / g["pixelHeight"])

    def widget_centre(self, path):
        """The centre of a UI widget in CSS pixels (through the console's `where`)."""
        w = self.ok(f"where {path}")
        return self.to_css(w["x"] + w["w"] / 2, w["y"] + w["h"] / 2)

    def tile_centre(self, index):
        t = self.ok(f"tile {index}")
        return self.to_css(t["x"], t["y"])

    # --- Touches, as the browser gets them from a finger ---------------------------------------
    def touch(self, kind, x=None, y=None):
        points = [] if kind == "touchEnd" else [{"x": x, "y": y, "radiusX": 4, "radiusY": 4, "force": 1, "id": 1}]
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})

    def tap(self, point, hold=0.08):
        self.touch("touchStart", *point)
        time.sleep(hold)
        self.touch("touchEnd")

    def drag(self, start, end, steps=12, step_time=0.03):
        self.touch("touchStart", *start)
        time.sleep(step_time)
        for i in range(1, steps + 1):
            t = i / steps
            self.touch("touchMove", start[0] + (end[0] - start[0]) * t, start[1] + (end[1] - start[1]) * t)
            time.sleep(step_time)
        self.touch("touchEnd")

    def mouse_click(self, point):
        for kind in ("mousePressed", "mouseReleased"):
            self.driver.execute_cdp_cmd("Input.dispatchMouseEvent",
                                        {"type": kind, "x": point[0], "y": point[1], "button": "left", "clickCount": 1})

    # --- Pixels ---------------------------------------------------------------------------------
    def screenshot(self, scale=None):
        """The page as the screen shows it: (width, height, rows of RGB tuples), in CSS pixels unless SCALE
        (1 is device pixels: large, and slow to decode here)."""
        g = self.canvas_geometry()
        scale = scale or 1 / g["dpr"]
        clip = {"x": 0, "y": 0, "width": g["innerWidth"], "height": g["innerHeight"], "scale": scale}
        data = self.driver.execute_cdp_cmd("Page.captureScreenshot", {"format": "png", "clip": clip})["data"]
        return decode_png(base64.b64decode(data))

    # --- Page visibility -----------------------------------------------------------------------
    def set_hidden(self, hidden):
        """Hides the page as a phone does when another app comes up (another tab in front of it)."""
        if hidden:
            self.main_handle = self.driver.current_window_handle
            self.driver.switch_to.new_window("tab")
        else:
            self.driver.close()
            self.driver.switch_to.window(self.main_handle)
            self.driver.execute_cdp_cmd("Target.activateTarget", {"targetId": self.target_id()})

    def target_id(self):
        return self.driver.execute_cdp_cmd("Target.getTargetInfo", {})["targetInfo"]["targetId"]

    def visibility(self):
        return self.js("return document.visibilityState")

    def kill(self):
        """Ends the browser at once, as a phone does with a background tab: no unload, no goodbye."""
        pid = self.driver.service.process.pid
        # chromedriver's children: the browser and its helpers
        out = subprocess.run(["pgrep", "-P", str(pid)], capture_output=True, text=True).stdout.split()
        for child in out:
            try:
                os.kill(int(child), signal.SIGKILL)
            except ProcessLookupError:
                pass
        try:
            self.driver.quit()
        except Exception:  # noqa: BLE001 - the browser is gone, as intended
            pass
        self.driver.service.stop()

    def quit(self, keep_profile=False):
        try:
            self.driver.quit()
        finally:
            if self.own_profile and not keep_profile:
                shutil.rmtree(self.profile, ignore_errors=True)


def wait_for(what, check, timeout=20, interval=0.1):
    """Polls CHECK until it returns something true; fails with WHAT and the last value on timeout."""
    deadline = time.monotonic() + timeout
    last = None
    while True:
        try:
            last = check()
            if last:
                return last
        except AssertionError as e:
            last = e
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out waiting for {what} (last: {last})")
        time.sleep(interval)


def decode_png(data):
    """8-bit RGB or RGBA, non-interlaced PNG (what Chromium's screenshots are) to rows of RGB tuples."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError("unsupported PNG layout")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    i = 0
    for _ in range(height):
        kind = raw[i]
        line = bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - channels] if x >= channels else 0
            b = previous[x]
            c = previous[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x:x + 3]) for x in range(0, stride, channels)])
        previous = line
    return width, height, rows
