#!/usr/bin/python3
"""The web build's benchmarks in headless Chromium (a phone's screen, as the tests use):
    run_bench.py BUILD_DIR [--minutes M] [transfer] [frame] [idle] [memory]
  transfer   bytes a first visit takes from the server (as served: brotli or gzip), by file, service worker
             included; navigation to the first frame and to the main scene (window.ostrel.ready), first visit
             and a visit served by the service worker, beside a bare page's first frame (an SDL program that
             only clears and presents its canvas, as in frame) in the same run
  idle       the browser's CPU time (every process of it, from /proc) over 20 s of a board where nothing moves,
             beside a static page (a canvas filled once) and the bare SDL page redrawing its canvas every frame;
             and how many frames the game drew meanwhile (WebGL draw calls counted on the page)
  frame      the frame callback's own time on a full board (median, 99th percentile) beside an SDL program
             that only clears and presents a canvas of the same size, built with the same toolchain
  memory     the page's memory after M minutes (default 10) of play by touch
  play       every frame callback's time over M minutes of play by touch on a full board (median, 99th
             percentile, longest): the hitches a player feels
  transitions  every frame callback's time over each moment a screen changes (each popup's opening and closing,
             a rewarded ad's opening and closing), ROUNDS
             times over (OSTREL_BENCH_ROUNDS, default 3) on a fresh page: worst frame, 99th percentile and the
             lowest fps of any 0.25 s on a 60 Hz display, over all rounds and for the first one alone (a popup's
             first opening, the one a player sees), each round WARMING_SECONDS after the board is set
"""
import importlib.machinery
import json
import os
import random
import statistics
import subprocess
import sys
import tempfile
import threading
import types
import time
import http.server

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
import browser  # noqa: E402
from browser import Browser, wait_for  # noqa: E402

# The server script's name has a hyphen, so it is loaded from its path rather than imported.
serve_web_loader = importlib.machinery.SourceFileLoader("serve_web", os.path.join(ROOT, "tools", "serve-web.py"))
serve_web = types.ModuleType(serve_web_loader.name)
serve_web_loader.exec_module(serve_web)

FULL_BOARD = {"Tutorial": {"State": 6}, "HighestPieceDiscovered": 20, "Economy": {"Coins": 1000},
              "Board": {"Tiles": [1 + (i * 7) % 20 for i in range(40)]}}


class CountingServer:
    """serve-web's handler in a thread, counting the bytes of every answer."""

    def __init__(self, folder):
        self.sent = []  # (path, status, body bytes)
        counter = self

        class Handler(serve_web.Handler):
            def send_response(self, code, message=None):
                self._status = code
                super().send_response(code, message)

            def copyfile(self, source, outputfile):
                data = source.read()
                counter.sent.append((self.path, getattr(self, "_status", 200), len(data)))
                outputfile.write(data)

            def log_message(self, *args):
                pass

        def handler(*a, **k):
            return Handler(*a, directory=folder, **k)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", browser.free_port()), handler)
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()
        self.url = f"http://127.0.0.1:{self.httpd.server_address[1]}/"

    def stop(self):
        self.httpd.shutdown()


FIRST_FRAME_PROBE = """
  (function probe() {
    if (!window.__firstFrame && ((window.ostrel && window.ostrel.frameStats && window.ostrel.frameStats().length > 0)
                                 || (window.emptyFrameStats && window.emptyFrameStats.length > 0)))
      window.__firstFrame = performance.now();
    if (!window.__mainSceneAsked && window.ostrel && window.ostrel.ready) {
      window.__mainSceneAsked = true;
      window.ostrel.ready.then(() => { window.__mainScene = performance.now(); });
    }
    if (!window.__firstFrame || !window.__mainSceneAsked) requestAnimationFrame(probe);
  })();"""

def first_frame_ms(b):
    return wait_for("the first frame", lambda: b.js("return window.__firstFrame || null"), timeout=60)


def main_scene_ms(b):
    return wait_for("the main scene", lambda: b.js("return window.__mainScene || null"), timeout=60)


def bench_transfer_and_startup(folder):
    server = CountingServer(folder)
    b = Browser()
    try:
        b.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": FIRST_FRAME_PROBE})
        b.open(server.url)
        b.wait_ready()
        cold = (first_frame_ms(b), main_scene_ms(b))
        wait_for("the service worker's copy", b.build_kept, timeout=60, interval=0.5)
        time.sleep(1)
        first_visit = list(server.sent)
        server.sent.clear()
        warm = []
        for _ in range(3):
            b.driver.refresh()
            b.wait_ready()
            warm.append((first_frame_ms(b), main_scene_ms(b)))
        return first_visit, cold, warm, list(server.sent)
    finally:
        b.quit()
        server.stop()


def percentile(values, p):
    values = sorted(values)
    return values[min(len(values) - 1, int(round(p / 100 * (len(values) - 1))))]


def build_empty_frame(out):
    libs = subprocess.run([os.path.join(ROOT, "tools", "web-libs.sh")], capture_output=True, text=True, check=True).stdout
    values = dict(line.split("=", 1) for line in libs.splitlines() if "=" in line)
    # Emscripten's optimiser needs Debian's acorn (node-acorn), which Node finds only through NODE_PATH.
    node_path = ":".join(p for p in ("/usr/share/nodejs", os.environ.get("NODE_PATH")) if p)
    env = dict(os.environ, EM_CACHE=values["EM_CACHE"], EM_FROZEN_CACHE="", NODE_PATH=node_path)
    prefix = values["PREFIX"]
    subprocess.run(["emcc", "-O2", os.path.join(HERE, "empty_frame.c"), f"-I{prefix}/include/SDL2",
                    f"{prefix}/lib/libSDL2.a", "-o", os.path.join(out, "empty_frame.js")], check=True, env=env)
    with open(os.path.join(HERE, "empty_frame.html")) as src, open(os.path.join(out, "index.html"), "w") as dst:
        dst.write(src.read())


def bare_first_frame_ms():
    """Navigation to the first frame of the bare SDL page, served the same way."""
    with tempfile.TemporaryDirectory(prefix="ostrel-empty-frame-") as out:
        build_empty_frame(out)
        server = CountingServer(out)
        b = Browser()
        try:
            b.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": FIRST_FRAME_PROBE})
            b.open(server.url)
            return first_frame_ms(b)
        finally:
            b.quit()
            server.stop()


def browser_cpu_seconds(b):
    """User and system CPU time of every process of the browser (the driver's descendants), from /proc."""
    root = b.driver.service.process.pid
    children = {}
    times = {}
    tick = os.sysconf("SC_CLK_TCK")
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open(f"/proc/{pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            children.setdefault(int(fields[1]), []).append(int(pid))
            times[int(pid)] = (int(fields[11]) + int(fields[12])) / tick
        except (OSError, ValueError, IndexError):
            continue
    total, todo = 0.0, [root]
    while todo:
        pid = todo.pop()
        todo.extend(children.get(pid, []))
        if pid != root:
            total += times.get(pid, 0.0)
    return total


IDLE_SECONDS = 20


def idle_cpu(b):
    before = browser_cpu_seconds(b)
    time.sleep(IDLE_SECONDS)
    return browser_cpu_seconds(b) - before


STATIC_PAGE = """<!DOCTYPE html>
<html><head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">
<style>html, body { margin: 0; overflow: hidden; background: #000; } canvas { display: block; }</style>
</head><body><canvas id="canvas"></canvas>
<script>
  const c = document.getElementById('canvas');
  c.width = Math.round(innerWidth * devicePixelRatio);
  c.height = Math.round(innerHeight * devicePixelRatio);
  c.style.width = innerWidth + 'px';
  c.style.height = innerHeight + 'px';
  const gl = c.getContext('webgl');
  gl.clearColor(30 / 255, 24 / 255, 64 / 255, 1);
  gl.clear(gl.COLOR_BUFFER_BIT);
</script></body></html>
"""


def game_idle(folder, board):
    """CPU seconds over IDLE_SECONDS on BOARD untouched, the frame callbacks and the WebGL draw calls meanwhile."""
    server = CountingServer(folder)
    b = Browser()
    try:
        b.count_webgl_drawing()
        b.open(server.url)
        b.wait_ready()
        b.ok("import " + json.dumps(board))
        time.sleep(5)
        frames, draws = b.frames_and_webgl_drawing()
        cpu = idle_cpu(b)
        frames_after, draws_after = b.frames_and_webgl_drawing()
        return cpu, frames_after - frames, draws_after - draws
    finally:
        b.quit()
        server.stop()


# Every tile an unopened box: the box meter stands (the board is full) and nothing earns, so nothing moves.
STILL_BOARD = {"Tutorial": {"State": 6}, "HighestPieceDiscovered": 20, "Economy": {"Coins": 1000},
               "Board": {"Tiles": [101] * 40}}


def bench_idle(folder):
    """CPU seconds over IDLE_SECONDS: the game's board where nothing moves and its full board of pieces (each
    earning every 2.5 s with a bounce and a floating text), a static page, the bare SDL page."""
    still = game_idle(folder, STILL_BOARD)
    full = game_idle(folder, FULL_BOARD)

    def page_idle(out):
        server = CountingServer(out)
        b = Browser()
        try:
            b.open(server.url)
            time.sleep(5)
            return idle_cpu(b)
        finally:
            b.quit()
            server.stop()
    with tempfile.TemporaryDirectory(prefix="ostrel-static-page-") as out:
        with open(os.path.join(out, "index.html"), "w") as f:
            f.write(STATIC_PAGE)
        static = page_idle(out)
    with tempfile.TemporaryDirectory(prefix="ostrel-empty-frame-") as out:
        build_empty_frame(out)
        bare = page_idle(out)
    return still, full, static, bare


def frame_times(b, key, seconds):
    b.js(f"{key} = []" if key.startswith("window.") else "")
    time.sleep(seconds)
    return b.js(f"return {key}")


def bench_frame(folder):
    b = Browser()
    server = CountingServer(folder)
    try:
        b.open(server.url)
        b.wait_ready()
        b.ok("import " + json.dumps(FULL_BOARD))
        time.sleep(3)
        # Only the frames drawn after the full board has settled: the browser draws at its own rate (about 30 a
        # second headless here), so the last 600 frames would reach back to the page's first ones, whose pictures
        # are rasterised for the first time.
        recorder = FrameRecorder(b)
        for _ in range(10):
            time.sleep(1)
            recorder.read()
        game = recorder.times
    finally:
        b.quit()
        server.stop()
    with tempfile.TemporaryDirectory(prefix="ostrel-empty-frame-") as out:
        build_empty_frame(out)
        server = CountingServer(out)
        b = Browser()
        try:
            b.open(server.url)
            wait_for("the empty frames", lambda: (b.js("return (window.emptyFrameStats || []).length") or 0) > 600,
                     timeout=60)
            empty = b.js("return window.emptyFrameStats.slice(-600)")
        finally:
            b.quit()
            server.stop()
    return game, empty


def renderer_rss_kb(b):
    """Resident memory of the browser's renderer processes (the page), from /proc."""
    root = b.driver.service.process.pid
    children = {}
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open(f"/proc/{pid}/stat") as f:
                ppid = int(f.read().rsplit(")", 1)[1].split()[1])
            children.setdefault(ppid, []).append(int(pid))
        except (OSError, ValueError, IndexError):
            continue
    total, todo = 0, [root]
    while todo:
        pid = todo.pop()
        todo.extend(children.get(pid, []))
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                if b"--type=renderer" not in f.read():
                    continue
            with open(f"/proc/{pid}/status") as f:
                for line in f:
                    if line.startswith("VmRSS:"):
                        total += int(line.split()[1])
        except OSError:
            continue
    return total


def play_for(b, seconds, after_each=None):
    """Plays as a player would, by touch: merges what can merge, otherwise opens a box or asks for one."""
    rng = random.Random(7)
    deadline = time.monotonic() + seconds
    actions = 0
    while time.monotonic() < deadline:
        s = b.ok("state")
        if s["popups"]:
            for path in ("UINewPiece/okButton", "UIOfflineEarnings/closeButton", "UIRateUsPopup/closeButton"):
                if path.split("/")[0] in s["popups"]:
                    b.tap(b.widget_centre(path))
                    break
            time.sleep(0.6)
            if after_each:
                after_each()
            continue
        tiles = s["board"]["tiles"]
        pairs = {}
        for i, code in enumerate(tiles):
            if 0 < code < 100:
                pairs.setdefault(code, []).append(i)
        mergeable = [v for v in pairs.values() if len(v) >= 2]
        boxes = [i for i, code in enumerate(tiles) if code >= 100]
        if mergeable:
            i, j = rng.sample(rng.choice(mergeable), 2)
            b.drag(b.tile_centre(i), b.tile_centre(j))
        elif boxes:
            b.tap(b.tile_centre(boxes[0]))
        else:
            b.tap(b.widget_centre("UIBoard/boxButton"))
        actions += 1
        time.sleep(0.4)
        if after_each:
            after_each()
    return actions


class FrameRecorder:
    """Every frame's time while the game plays: frameStats keeps the last 600 frames, so it is read after every
    touch or drag (about a second apart), and frameCount says how many of them are new."""

    def __init__(self, b):
        self.b = b
        self.times = []
        self.missed = 0
        self.seen = int(b.js("return window.ostrel.frameCount()"))

    def read(self):
        count, stats = self.b.js("return [window.ostrel.frameCount(), window.ostrel.frameStats()]")
        new = int(count) - self.seen
        self.seen = int(count)
        if new > len(stats):
            self.missed += new - len(stats)
            new = len(stats)
        if new > 0:
            self.times.extend(stats[-new:])


def bench_play(folder, minutes):
    server = CountingServer(folder)
    b = Browser()
    try:
        b.open(server.url)
        b.wait_ready()
        b.ok("import " + json.dumps(FULL_BOARD))
        time.sleep(3)
        recorder = FrameRecorder(b)
        actions = play_for(b, minutes * 60, after_each=recorder.read)
        recorder.read()
        return recorder.times, recorder.missed, actions, b.console_log()
    finally:
        b.quit()
        server.stop()


def bench_memory(folder, minutes):
    server = CountingServer(folder)
    b = Browser()
    try:
        b.open(server.url)
        b.wait_ready()
        b.ok("import " + json.dumps({"Tutorial": {"State": 6}, "Economy": {"Coins": 100}}))
        time.sleep(1)
        b.driver.execute_cdp_cmd("Performance.enable", {})

        def measure():
            metrics = {m["name"]: m["value"] for m in b.driver.execute_cdp_cmd("Performance.getMetrics", {})["metrics"]}
            wasm = b.js("return (window.Module && Module.HEAPU8) ? Module.HEAPU8.length : null")
            return {"jsHeapUsedMB": metrics.get("JSHeapUsedSize", 0) / 2**20,
                    "jsHeapTotalMB": metrics.get("JSHeapTotalSize", 0) / 2**20,
                    "wasmMemoryMB": (wasm or 0) / 2**20,
                    "rendererRssMB": renderer_rss_kb(b) / 1024}
        at_start = measure()
        actions = play_for(b, minutes * 60)
        return at_start, measure(), actions, b.ok("state")["gameData"]["Progress"]
    finally:
        b.quit()
        server.stop()



# (name, the console lines that bring the screen to its start (untimed), the lines that start it, seconds it
# moves for, the lines that put the game back (untimed)).
TRANSITIONS = [
    ("settings_open", [], ["click UIBoard/settingsButton"], 0.8, ["click UISettings/closeButton"]),
    ("settings_close", ["click UIBoard/settingsButton"], ["click UISettings/closeButton"], 0.8, []),
    ("shop_open", [], ["click UIBoard/shopButton"], 0.8, ["click UIShop/closeButton"]),
    ("shop_close", ["click UIBoard/shopButton"], ["click UIShop/closeButton"], 0.8, []),
    ("boost_open", [], ["click UIBoard/doubleProductionButton"], 0.8, ["click UIDoubleProduction/closeButton"]),
    ("boost_close", ["click UIBoard/doubleProductionButton"], ["click UIDoubleProduction/closeButton"], 0.8, []),
    ("achievements_open", [], ["click UIBoard/achievementsButton"], 0.8, ["click UIAchievements/closeButton"]),
    ("achievements_close", ["click UIBoard/achievementsButton"], ["click UIAchievements/closeButton"], 0.8, []),
    ("rewarded_ad_open", ["click UIBoard/doubleProductionButton"], ["click UIDoubleProduction/adButton"], 1.2, []),
    ("rewarded_ad_close", [], ["ads close"], 1.2, ["click UIDoubleProduction/closeButton"]),
]


WARMING_SECONDS = 8


def lowest_window_fps(ms):
    """The lowest frame rate over any 0.25 s of the frames as a 60 Hz display shows them (a frame longer than a
    vsync holds the screen for the vsyncs it missed), as the desktop's transition benchmark counts it."""
    vsync = 1000.0 / 60.0
    shown = [max(1.0, -(-(t - 1e-6) // vsync)) * vsync for t in ms]
    lowest = 60.0
    for i in range(len(shown)):
        total, n = 0.0, 0
        for t in shown[i:]:
            if total >= 250.0:
                break
            total += t
            n += 1
        if total >= 250.0 - 1e-6:
            lowest = min(lowest, n * 1000.0 / total)
    total = sum(shown)
    if shown and total < 250.0:
        lowest = min(lowest, (len(shown) + (250.0 - total) / vsync) * 1000.0 / 250.0)
    return lowest


def bench_transitions(folder, rounds):
    """Per transition, the frame times of each round."""
    server = CountingServer(folder)
    b = Browser()
    try:
        b.open(server.url)
        b.wait_ready()
        b.ok("ads fill interstitial off")  # the shop's interstitial would cover the popups
        results = {name: [] for name, *_ in TRANSITIONS}
        for r in range(rounds):
            # Afresh each round: the last round's ad left the boost running, which keeps its popup shut.
            b.ok("import " + json.dumps(FULL_BOARD))
            # The first seconds on the board, in which the page makes the hidden popups' pictures ahead.
            time.sleep(WARMING_SECONDS)
            for name, before, start, seconds, after in TRANSITIONS:
                for line in before:
                    b.ok(line.format(round=r))
                    time.sleep(1.0)
                recorder = FrameRecorder(b)
                for line in start:
                    b.ok(line.format(round=r))
                time.sleep(seconds)
                recorder.read()
                results[name].append(recorder.times)
                # A popup an ad's reward closes may be gone already.
                for line in after:
                    b.command(line.format(round=r))
                    time.sleep(1.0)
        return results
    finally:
        b.quit()
        server.stop()


def report_transitions(folder):
    rounds = int(os.environ.get("OSTREL_BENCH_ROUNDS", "3"))
    results = bench_transitions(folder, rounds)
    print(f"transitions on the page ({rounds} rounds; frame callback ms; fps: the lowest 0.25 s on a 60 Hz display):")
    print(f"  {'transition':20s} {'worst':>7s} {'p99':>7s} {'low fps':>8s}   {'first: worst':>12s} {'low fps':>8s}"
          f"  worst by round; frames by round")
    for name, per_round in results.items():
        every = [t for times in per_round for t in times]
        if not every:
            print(f"  {name:20s} no frames")
            continue
        first = per_round[0] or [0.0]
        low = min(lowest_window_fps(times) for times in per_round if times)
        print(f"  {name:20s} {max(every):7.1f} {percentile(every, 99):7.1f} {low:8.1f}   {max(first):12.1f}"
              f" {lowest_window_fps(first):8.1f}  {'/'.join(f'{max(t or [0]):.0f}' for t in per_round)};"
              f" {'/'.join(str(len(t)) for t in per_round)}")


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: run_bench.py BUILD_DIR [--minutes M]")
    folder = sys.argv[1]
    minutes = float(sys.argv[sys.argv.index("--minutes") + 1]) if "--minutes" in sys.argv else 10.0

    only = [a for a in sys.argv[2:] if a in ("transfer", "frame", "idle", "memory", "play", "transitions")]
    if only and "transfer" not in only:
        first_visit = None
    else:
        first_visit, cold, warm, second_visit = bench_transfer_and_startup(folder)
    if first_visit is not None:
        report_transfer(folder, first_visit, cold, warm, second_visit)
    if not only or "frame" in only:
        report_frame(folder)
    if not only or "idle" in only:
        report_idle(folder)
    if not only or "memory" in only:
        report_memory(folder, minutes)
    if "play" in only:
        report_play(folder, minutes)
    if "transitions" in only:
        report_transitions(folder)


def report_transfer(folder, first_visit, cold, warm, second_visit):
    by_file = {}
    for path, status, size in first_visit:
        name = path.split("?")[0].lstrip("/") or "index.html"
        by_file.setdefault(name, [0, 0])
        by_file[name][0] += size
        by_file[name][1] += 1
    total = sum(size for _, _, size in first_visit)
    print(f"transfer of a first visit: {total / 1e6:.2f} MB in {len(first_visit)} answers (as served)")
    for name, (size, count) in sorted(by_file.items(), key=lambda kv: -kv[1][0]):
        raw = os.path.getsize(os.path.join(folder, name)) if os.path.isfile(os.path.join(folder, name)) else 0
        print(f"  {name:32s} {size / 1e3:9.1f} kB sent ({count}x), {raw / 1e3:9.1f} kB on disk")
    print(f"  second visit (service worker): {sum(s for _, _, s in second_visit) / 1e3:.1f} kB in {len(second_visit)} answers")
    bare = bare_first_frame_ms()
    print(f"navigation to the first frame: first visit {cold[0]:.0f} ms; served by the worker"
          f" {', '.join(f'{w[0]:.0f}' for w in warm)} ms")
    print(f"navigation to the main scene: first visit {cold[1]:.0f} ms; served by the worker"
          f" {', '.join(f'{w[1]:.0f}' for w in warm)} ms")
    print(f"bare SDL page, navigation to its first frame: {bare:.0f} ms (first visit: first frame {cold[0] / bare:.1f}x,"
          f" main scene {cold[1] / bare:.1f}x the bare page's)")


def report_idle(folder):
    still, full, static, bare = bench_idle(folder)
    print(f"browser CPU over {IDLE_SECONDS} s untouched: static page (a canvas filled once) {static:.2f} s;"
          f" bare SDL page redrawing every frame {bare:.2f} s")
    for name, (cpu, frames, draws) in (("board where nothing moves", still), ("full board of pieces", full)):
        print(f"  {name}: {cpu:.2f} s, {frames} frame callbacks, {draws} WebGL draw calls;"
              f" {cpu / max(static, 0.01):.1f}x the static page, {cpu / max(bare, 0.01):.2f}x the bare SDL page")



def report_frame(folder):
    game, empty = bench_frame(folder)
    gm, gp = statistics.median(game), percentile(game, 99)
    em, ep = statistics.median(empty), percentile(empty, 99)
    print(f"frame callback on a full board: median {gm:.3f} ms, p99 {gp:.3f} ms over {len(game)} frames"
          f" (longest: {', '.join(f'{v:.1f}' for v in sorted(game)[-5:])} ms)")
    print(f"empty SDL clear-and-present frame: median {em:.3f} ms, p99 {ep:.3f} ms over {len(empty)} frames")
    # The browser's clock has a tenth of a millisecond's grain: an empty frame may time as nothing.
    def ratio(a, b):
        return f"{a / b:.1f}x" if b > 0 else "none (the empty frame timed 0 ms)"
    print(f"ratio: median {ratio(gm, em)}, p99 {ratio(gp, ep)}")



def report_play(folder, minutes):
    times, missed, actions, log = bench_play(folder, minutes)
    long = [t for t in times if t > 17]
    print(f"frame callback over {minutes:g} minutes of play on a full board ({actions} touches or drags,"
          f" {len(times)} frames{f', {missed} not read' if missed else ''}):")
    print(f"  median {statistics.median(times):.3f} ms, p99 {percentile(times, 99):.3f} ms, max {max(times):.1f} ms;"
          f" {len(long)} frames above 17 ms: {', '.join(f'{v:.0f}' for v in sorted(long)[-12:])}")
    if os.environ.get("OSTREL_BENCH_LOG"):
        for entry in log:
            print("  log:", entry)


def report_memory(folder, minutes):
    at_start, at_end, actions, progress = bench_memory(folder, minutes)
    print(f"memory after {minutes:g} minutes of play ({actions} touches or drags, progress {progress}):")
    for key in at_end:
        print(f"  {key:14s} {at_start[key]:8.1f} MB at the start, {at_end[key]:8.1f} MB at the end")


if __name__ == "__main__":
    main()
