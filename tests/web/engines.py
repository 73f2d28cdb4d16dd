"""The browser tests' other engines: Debian's firefox-esr (over WebDriver BiDi, through puppeteer-core in
tests/web/firefox/bridge.js) and WebKitGTK (WebKitWebDriver with MiniBrowser, under a private Xvfb).
Each is a browser.Browser for everything done through the page's own scripts (the console, where things are,
the service worker's cache); what goes through Chromium's DevTools there (touch, pictures, visibility) is done
each engine's own way, and what an engine cannot do raises Unsupported with the reason."""
import base64
import glob
import json
import os
import select
import shutil
import socket
import subprocess
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.common.actions import interaction
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.actions.pointer_input import PointerInput
from selenium.webdriver.remote.remote_connection import RemoteConnection
from selenium.webdriver.webkitgtk.service import Service as WebKitService

import browser
from browser import ROOT, Browser, decode_png

FIREFOX = "/usr/bin/firefox-esr"
WEBKIT_DRIVER = "/usr/bin/WebKitWebDriver"
# Generous for a loaded two-core machine, bounded so that a hung browser fails its case instead of the run.
START_TIMEOUT = 90
SCRIPT_TIMEOUT = 120

# Notes which events a touch action delivers to a page.
TOUCH_PROBE = ("data:text/html,<body style='margin:0'><script>window.__seen = [];"
               "['touchstart', 'mousedown'].forEach((t) => addEventListener(t, () => __seen.push(t)));</script>")


# What the engines could not do and did instead, each said once at the end of the run.
NOTES = []


class Unsupported(Exception):
    """What this engine cannot do here: a case that needs it is reported as skipped, with this reason."""


class Engine(Browser):
    """What both engines share: a touch probe at start, pictures in CSS pixels, no DevTools."""
    name = None

    def __init__(self):
        self.input = "touch"

    def probe_touch(self):
        """Touches where the engine delivers them as touch events; otherwise the mouse, noted."""
        self.driver.get(TOUCH_PROBE)
        self.touch("touchStart", 10, 10)
        self.touch("touchEnd")
        seen = browser.wait_for("the probe's events", lambda: self.js("return window.__seen"), timeout=10)
        if "touchstart" not in seen:
            self.input = "mouse"
            note = (f"{self.name} {self.version}: a touch action arrives as {seen}, not as touch events: "
                    "taps and drags by mouse")
            if note not in NOTES:
                NOTES.append(note)

    def touch(self, kind, x=None, y=None):
        step = {"touchStart": "down", "touchMove": "move", "touchEnd": "up"}[kind]
        if self.input == "touch":
            self.finger(step, x, y)
        else:
            self.pointer(step, x, y)

    def mouse_click(self, point):
        self.pointer("down", *point)
        self.pointer("up")

    def screenshot(self, scale=None):
        """The viewport as rows of RGB tuples, one for each CSS pixel (SCALE is Chromium's only)."""
        g = self.canvas_geometry()
        width, height, rows = decode_png(self.png())
        step = max(1, round(width / g["innerWidth"]))
        if step > 1:
            rows = [row[::step] for row in rows[::step]]
        return len(rows[0]), len(rows), rows

    def emulate(self, metrics, touch=True, insets=None):
        raise Unsupported(f"{self.name} here has no device emulation (screen size, orientation, insets)")

    def set_hidden(self, hidden):
        raise Unsupported(f"{self.name} here cannot hide a page behind another tab")

    def kill(self):
        raise Unsupported(f"the tests cannot end {self.name} abruptly here")

    def target_id(self):
        raise Unsupported(f"{self.name} has no DevTools targets")


# --- The engines' screen -------------------------------------------------------------------------------

class Display:
    """A private Xvfb for one browser. Its number is taken from OSTREL_WEB_PORTS, as other runs on the machine
    keep to ranges of their own, and it is used once it takes connections."""

    def __init__(self, width=1280, height=1024):
        self.process = None
        for number in browser.web_ports():
            if os.path.exists(f"/tmp/.X{number}-lock"):
                continue
            self.process = subprocess.Popen(["Xvfb", f":{number}", "-screen", "0", f"{width}x{height}x24",
                                             "-nolisten", "tcp"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            if self.takes_connections(f"/tmp/.X11-unix/X{number}"):
                self.name = f":{number}"
                return
            self.stop()
        raise AssertionError(f"no display of {browser.web_ports()} could be started with Xvfb")

    def takes_connections(self, path, timeout=30):
        deadline = time.monotonic() + timeout
        while self.process.poll() is None and time.monotonic() < deadline:
            with socket.socket(socket.AF_UNIX) as s:
                try:
                    s.connect(path)
                    return True
                except OSError:
                    time.sleep(0.05)
        return False

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


def on_display(display, **more):
    """This process's environment for a program that is to show its windows on DISPLAY."""
    environment = dict(os.environ, DISPLAY=display.name, **more)
    environment.pop("WAYLAND_DISPLAY", None)
    return environment


# --- Firefox -----------------------------------------------------------------------------------------

def firefox_driver_modules():
    """puppeteer-core's folder: OSTREL_FIREFOX_DRIVER when the set-up gave it, else the set-up's own script
    (which installs it once per machine)."""
    given = os.environ.get("OSTREL_FIREFOX_DRIVER")
    if given:
        return given
    return subprocess.run([os.path.join(ROOT, "tools", "firefox-driver.sh")], check=True, text=True,
                          stdout=subprocess.PIPE).stdout.strip()


class BridgeDriver:
    """The part of Selenium's WebDriver the tests use, answered by bridge.js."""

    def __init__(self, modules, display):
        self.log = tempfile.TemporaryFile(mode="w+")
        self.process = subprocess.Popen(
            ["node", os.path.join(ROOT, "tests", "web", "firefox", "bridge.js")],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.log, text=True,
            env=on_display(display, NODE_PATH=modules, PUPPETEER_SKIP_DOWNLOAD="1"))
        self.next_id = 0
        self.script_timeout = SCRIPT_TIMEOUT

    def request(self, op, timeout=SCRIPT_TIMEOUT, **fields):
        self.next_id += 1
        self.process.stdin.write(json.dumps(dict(fields, id=self.next_id, op=op, timeout=timeout)) + "\n")
        self.process.stdin.flush()
        deadline = time.monotonic() + timeout + 10  # the bridge's own limit comes first
        while True:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.process.stdout], [], [], left)[0]:
                raise AssertionError(f"Firefox's bridge did not answer {op} within {timeout + 10} s")
            line = self.process.stdout.readline()
            if not line:
                self.log.seek(0)
                raise AssertionError(f"Firefox's bridge ended: {self.log.read()[-2000:]}")
            answer = json.loads(line)
            if answer["id"] != self.next_id:
                continue  # the answer to a request that timed out
            if "error" in answer:
                raise AssertionError(f"Firefox: {op}: {answer['error']}")
            return answer["value"]

    def set_script_timeout(self, seconds):
        self.script_timeout = seconds

    def get(self, url):
        self.request("goto", timeout=START_TIMEOUT, url=url)

    def refresh(self):
        self.request("reload", timeout=START_TIMEOUT)

    def execute_script(self, script, *args):
        return self.request("eval", timeout=self.script_timeout, script=script, args=list(args))

    def execute_async_script(self, script, *args):
        return self.request("evalAsync", timeout=self.script_timeout, script=script, args=list(args))

    def quit(self):
        if self.process.poll() is None:
            try:
                self.request("close", timeout=30)
            finally:
                self.process.stdin.close()
                try:
                    self.process.wait(30)
                except subprocess.TimeoutExpired:
                    self.process.kill()
                    self.process.wait()
        self.log.close()


class Firefox(Engine):
    """Debian's firefox-esr with the phone's viewport, pixel ratio and touch, in a window on a private Xvfb:
    headless, it has no WebGL here, and the page would draw with SDL's software renderer instead."""
    name = "firefox"

    def __init__(self, profile=None, metrics=browser.PHONE, touch=True):
        super().__init__()
        self.own_profile = profile is None
        self.profile = profile or tempfile.mkdtemp(prefix="ostrel-web-firefox-")
        self.display = Display()
        self.driver = None
        try:
            self.driver = BridgeDriver(firefox_driver_modules(), self.display)
            self.version = self.driver.request(
                "launch", timeout=START_TIMEOUT, protocolTimeout=SCRIPT_TIMEOUT + 5, executable=FIREFOX,
                profile=self.profile,
                width=metrics["width"], height=metrics["height"], dpr=metrics.get("deviceScaleFactor", 1),
                mobile=metrics.get("mobile", False), touch=touch)
            self.probe_touch()
        except Exception:
            self.quit()
            raise

    def finger(self, step, x=None, y=None):
        self.driver.request("touch", type=step, x=x, y=y)

    def pointer(self, step, x=None, y=None):
        self.driver.request("mouse", type=step, x=x, y=y)

    def png(self):
        return base64.b64decode(self.driver.request("screenshot"))

    def console_log(self):
        try:
            return self.driver.request("console", timeout=10)
        except AssertionError:
            return []

    def quit(self, keep_profile=False):
        try:
            if self.driver:
                self.driver.quit()
        finally:
            self.display.stop()
            if self.own_profile and not keep_profile:
                shutil.rmtree(self.profile, ignore_errors=True)


# --- WebKit ------------------------------------------------------------------------------------------

def minibrowser():
    found = glob.glob("/usr/lib/*/webkit2gtk-4.1/MiniBrowser")
    if not found:
        raise AssertionError("no MiniBrowser (Debian's libwebkit2gtk-4.1-0, with webkit2gtk-driver)")
    return found[0]


class WebKitConnection(RemoteConnection):
    """WebKitWebDriver waits without end for a browser that could not start: each request has a limit."""
    _timeout = SCRIPT_TIMEOUT + 30


class WebKit(Engine):
    """WebKitGTK's MiniBrowser in a portrait window of the phone's CSS size; its session keeps no profile."""
    name = "webkit"

    def __init__(self, profile=None, metrics=browser.PHONE, touch=True):
        super().__init__()
        if profile is not None:
            raise Unsupported("MiniBrowser's automation session keeps no profile to come back to")
        self.own_profile = False
        self.profile = None
        self.display = Display()
        self.service = self.driver = None
        try:
            options = webdriver.WebKitGTKOptions()
            options.binary_location = minibrowser()
            options.add_argument("--automation")
            # Its browser's warnings (no sound device, no session bus) only with OSTREL_WEB_TRACE.
            self.service = WebKitService(WEBKIT_DRIVER, env=on_display(self.display),
                                         log_path=None if os.environ.get("OSTREL_WEB_TRACE") else os.devnull)
            self.service.start()
            self.driver = webdriver.Remote(command_executor=WebKitConnection(self.service.service_url),
                                           options=options)
            self.driver.set_script_timeout(SCRIPT_TIMEOUT)
            self.driver.set_page_load_timeout(START_TIMEOUT)
            self.version = self.driver.capabilities.get("browserVersion")
            self.fit_window(metrics["width"], metrics["height"])
            if touch:
                self.probe_touch()
            else:
                self.input = "mouse"
        except Exception:
            self.quit()
            raise

    def fit_window(self, width, height):
        """The window sized so that its page is WIDTH x HEIGHT, as near as the window allows."""
        self.driver.set_window_size(width, height)
        inner = self.js("return [window.innerWidth, window.innerHeight]")
        self.driver.set_window_size(2 * width - inner[0], 2 * height - inner[1])

    def finger(self, step, x=None, y=None):
        self.actions(interaction.POINTER_TOUCH, step, x, y)

    def pointer(self, step, x=None, y=None):
        self.actions(interaction.POINTER_MOUSE, step, x, y)

    def actions(self, kind, step, x, y):
        # One input source of each kind for the session, so that a press carries over from one call to the next.
        builder = ActionBuilder(self.driver, mouse=PointerInput(kind, f"ostrel-{kind}"))
        if step != "up":
            builder.pointer_action.move_to_location(round(x), round(y))
        if step == "down":
            builder.pointer_action.pointer_down()
        elif step == "up":
            builder.pointer_action.pointer_up()
        builder.perform()

    def png(self):
        return self.driver.get_screenshot_as_png()

    def console_log(self):
        return []  # WebKitWebDriver gives no console

    def quit(self, keep_profile=False):
        try:
            if self.driver:
                self.driver.quit()
        finally:
            if self.service:
                self.service.stop()
            self.display.stop()


ENGINES = {"firefox": Firefox, "webkit": WebKit}
