#!/usr/bin/python3
"""The web build's tests in a real browser (Debian's Chromium, headless, a phone's screen and touch):
    run_tests.py BUILD_DIR [CASE...]
Input comes only from the browser's own touch events; the console (window.ostrel.command) reads the game's
state, aims the touches (`where PATH`, `tile I`: canvas pixels, mapped to CSS pixels by the canvas's
rectangle), sets up a saved game (`import`) and moves the clock. Ends with 'N passed, N failed'."""
import os
import sys
import time
import traceback

import browser
from browser import Browser, Server, wait_for

BACKGROUND = (30, 24, 64)  # the board's backdrop
FINISHED = {"Tutorial": {"State": 6}, "HighestPieceDiscovered": 6, "Economy": {"Coins": 500},
            "Board": {"Tiles": [0] * 16 + [3, 3, 5, 6, 6] + [0] * 19}}
# Every tile holds an unopened box: the box meter stands (the board is full) and no piece earns, so nothing moves
# until a touch.
IDLE = {"Tutorial": {"State": 6}, "HighestPieceDiscovered": 6, "Economy": {"Coins": 500},
        "Board": {"Tiles": [101] * 40}}


def state(b):
    return b.ok("state")


def tutorial(s):
    return s["gameData"]["Tutorial"]["State"]


def tiles(s):
    return s["board"]["tiles"]


def coins(s):
    return s["gameData"]["Economy"]["Coins"]


def near(c, colour, tolerance=10):
    return all(abs(a - b) <= tolerance for a, b in zip(c, colour))


def start(server, profile=None, metrics=browser.PHONE):
    b = Browser(profile=profile, metrics=metrics)
    b.open(server.url)
    b.wait_ready()
    return b


def import_game(b, data):
    import json
    b.ok("import " + json.dumps(data))
    time.sleep(0.5)


def play_tutorial_by_touch(b):
    wait_for("the intro popup", lambda: "UIInfoPopup" in state(b)["popups"])
    time.sleep(0.5)  # its appearance ends
    b.tap(b.widget_centre("UIInfoPopup/okButton"))
    wait_for("the first box on tile 17", lambda: tiles(state(b))[17] == 101 and tutorial(state(b)) == 1)
    time.sleep(1.3)  # it lands
    b.tap(b.tile_centre(17))
    wait_for("the second box on tile 18", lambda: tiles(state(b))[18] == 101)
    time.sleep(1.3)
    b.tap(b.tile_centre(18))
    wait_for("two level-1 pieces and the merge hint",
             lambda: (lambda s: tutorial(s) == 3 and tiles(s)[17] == 1 and tiles(s)[18] == 1)(state(b)))
    time.sleep(0.5)
    b.drag(b.tile_centre(17), b.tile_centre(18))
    wait_for("the first merge", lambda: (lambda s: tutorial(s) == 4 and tiles(s)[18] == 2
                                        and "UINewPiece" in s["popups"])(state(b)))
    time.sleep(0.6)
    b.tap(b.widget_centre("UINewPiece/okButton"))
    wait_for("the box button", lambda: (lambda s: tutorial(s) == 5 and s["hud"]["box"])(state(b)))
    time.sleep(0.6)
    b.tap(b.widget_centre("UIBoard/boxButton"))
    return wait_for("the end of the tutorial", lambda: (lambda s: tutorial(s) == 6 and s["hud"]["header"] and s)(state(b)))


# --- The cases ------------------------------------------------------------------------------------

def test_first_frame_is_drawn(server):
    """The first frame is on the screen, and with a finished tutorial the HUD's colours are in its header."""
    b = start(server)
    try:
        w, h, rows = b.screenshot()
        colours = {}
        for row in rows[::4]:
            for c in row[::4]:
                q = (c[0] // 16, c[1] // 16, c[2] // 16)
                colours[q] = colours.get(q, 0) + 1
        total = sum(colours.values())
        assert len([n for n in colours.values() if n > total * 0.002]) >= 6, f"a nearly blank frame: {colours}"
        import_game(b, FINISHED)
        wait_for("the HUD", lambda: state(b)["hud"]["header"])
        time.sleep(0.5)
        w, h, rows = b.screenshot()
        header = b.ok("where UIBoard/settingsButton")
        x0, y0 = b.to_css(header["x"], header["y"])
        x1, y1 = b.to_css(header["x"] + header["w"], header["y"] + header["h"])
        inside = [rows[y][x] for y in range(int(y0), min(h, int(y1))) for x in range(int(x0), min(w, int(x1)))]
        assert inside, f"the settings button is outside the page: {header}"
        off = sum(1 for c in inside if not near(c, BACKGROUND, 24))
        assert off > len(inside) * 0.2, "the settings button's place shows only the backdrop"
        assert any(near(c, BACKGROUND, 6) for row in rows[::8] for c in row[::8]), "no board backdrop on screen"
    finally:
        b.quit()


def test_tutorial_and_reload_by_touch(server):
    """The tutorial played to its end by touches alone; a reload keeps the coins, the board and the tutorial."""
    b = start(server)
    try:
        play_tutorial_by_touch(b)
        time.sleep(2.0)  # a few coins come in
        before = state(b)
        b.driver.refresh()
        b.wait_ready()
        after = state(b)
        # A reload hides the page and unloads it at once: the save must reach the store before it goes.
        assert tutorial(after) == 6, f"the tutorial starts again after a reload: {after['gameData']['Tutorial']}"
        assert tiles(after) == tiles(before), f"the board changed: {tiles(before)} -> {tiles(after)}"
        assert coins(after) >= coins(before) - 0.01, f"coins lost: {coins(before)} -> {coins(after)}"
        assert coins(after) > 0
    finally:
        b.quit()


def test_merge_by_touch_drag(server):
    b = start(server)
    try:
        import_game(b, FINISHED)
        wait_for("the saved board", lambda: tiles(state(b))[16] == 3 and tiles(state(b))[17] == 3)
        b.drag(b.tile_centre(16), b.tile_centre(17))
        s = wait_for("the merge", lambda: (lambda s: tiles(s)[17] == 4 and s)(state(b)))
        assert tiles(s)[16] == 0, f"the dragged piece stayed: {tiles(s)}"
    finally:
        b.quit()


def test_offline_start_after_one_visit(server):
    """With the server gone, a second visit still starts the game (the service worker)."""
    b = start(server)
    try:
        wait_for("the service worker to keep the build", b.build_kept, timeout=60, interval=0.5)
        server.stop()
        b.driver.refresh()
        b.wait_ready()
        assert b.js("return !!navigator.serviceWorker.controller"), "the page is not served by the worker"
        state(b)
    finally:
        b.quit()
        server.start()


def bars_of(rows):
    """Left and right widths of uniform columns, the colour they share, and the picture's width between."""
    w = len(rows[0])

    def uniform(x):
        first = rows[0][x]
        return all(near(row[x], first, 3) for row in rows[::3])
    left = 0
    while left < w // 2 and uniform(left):
        left += 1
    right = 0
    while right < w // 2 and uniform(w - 1 - right):
        right += 1
    return left, right, w - left - right


def test_landscape_shows_portrait_with_bars(server):
    b = start(server)
    try:
        landscape = {"width": 844, "height": 390, "deviceScaleFactor": 3, "mobile": True,
                     "screenOrientation": {"type": "landscapePrimary", "angle": 90}}
        b.emulate(landscape)
        time.sleep(1.5)  # laid out again
        w, h, rows = b.screenshot()
        left, right, middle = bars_of(rows)
        assert left > 100 and right > 100, f"no bars at the sides: {left}, {right} of {w}"
        assert abs(left - right) <= 3, f"the game is not centred: bars of {left} and {right}"
        assert middle < h, f"the game is not portrait: {middle} x {h}"
        # and the HUD is still reachable by touch there
        state(b)
        b.emulate(browser.PHONE)
        time.sleep(1.5)
        w, h, rows = b.screenshot()
        left, right, _ = bars_of(rows)
        assert left < 4 and right < 4, f"bars left in portrait: {left}, {right}"
    finally:
        b.quit()


def inside(rect, g, top_inset_px):
    return (rect["x"] >= -0.5 and rect["y"] >= top_inset_px - 0.5 and rect["x"] + rect["w"] <= g["pixelWidth"] + 0.5
            and rect["y"] + rect["h"] <= g["pixelHeight"] + 0.5)


def test_tall_screen_with_a_notch_fits_every_screen(server):
    """A 1080 x 2400 phone with a 40 px (CSS) top inset: every screen's buttons lie on the canvas, below the notch."""
    tall = {"width": 360, "height": 800, "deviceScaleFactor": 3, "mobile": True}
    b = Browser(metrics=tall)
    try:
        b.emulate(tall, insets={"top": 40})
        b.open(server.url)
        b.wait_ready()
        b.ok("ads fill interstitial off")  # the shop's interstitial would cover the screen under test
        import_game(b, FINISHED)
        wait_for("the HUD", lambda: state(b)["hud"]["header"])
        g = b.canvas_geometry()
        assert abs(g["width"] - 360) < 1 and abs(g["height"] - 800) < 1, f"the canvas does not fill the page: {g}"
        inset = 40 * g["pixelHeight"] / g["height"]
        problems = []
        for path in ["UIBoard/settingsButton", "UIBoard/shopButton", "UIBoard/boxButton", "UIBoard/achievementsButton"]:
            r = b.ok(f"where {path}")
            if not inside(r, g, inset):
                problems.append(f"{path} at {r}")
        for opener, screen in [("UIBoard/settingsButton", "UISettings"), ("UIBoard/shopButton", "UIShop"),
                               ("UIBoard/achievementsButton", "UIAchievements")]:
            b.tap(b.widget_centre(opener))
            wait_for(f"{screen} to open", lambda: screen in state(b)["popups"])
            time.sleep(0.6)
            r = b.ok(f"where {screen}/closeButton")
            if not inside(r, g, inset):
                problems.append(f"{screen}/closeButton at {r}")
            b.tap(b.widget_centre(f"{screen}/closeButton"))
            wait_for(f"{screen} to close", lambda: screen not in state(b)["popups"])
            time.sleep(0.4)
        assert not problems, "outside the screen or under the notch: " + "; ".join(problems)
    finally:
        b.quit()


def test_hidden_page_saves_and_pays_offline_earnings(server):
    """Hidden, the page saves (a browser killed then loses nothing); shown again after the clock moved two
    hours, the game pays for the time away."""
    b = start(server)
    profile = b.profile
    try:
        import_game(b, FINISHED)
        wait_for("the saved board", lambda: tiles(state(b))[17] == 3)
        time.sleep(1.0)
        # While hidden the page runs no frames; the clock moves there, as it does while a phone sleeps.
        b.js("""window.__away = null;
                document.addEventListener('visibilitychange', () => {
                  if (document.visibilityState === 'hidden' && window.__away === null)
                    window.__away = window.ostrel.command('clock advance 7200').then((t) => window.__away = t);
                });""")
        b.set_hidden(True)
        time.sleep(1.5)
        b.set_hidden(False)
        s = wait_for("the offline earnings", lambda: (lambda s: "UIOfflineEarnings" in s["popups"] and s)(state(b)))
        away = b.js("return window.__away")
        assert isinstance(away, str) and '"ok":true' in away.replace(" ", ""), f"clock advance answered {away}"
        b.tap(b.widget_centre("UIOfflineEarnings/closeButton"))
        wait_for("the earnings paid", lambda: "UIOfflineEarnings" not in state(b)["popups"])
        time.sleep(0.5)
        before = state(b)
        b.set_hidden(True)
        time.sleep(1.5)
        b.kill()
        b = Browser(profile=profile)
        b.open(server.url)
        b.wait_ready()
        # What the store held when the game started again, before this run saved anything.
        import json
        stored = json.loads(b.ok("export")["json"] or "{}")
        assert stored.get("Tutorial", {}).get("State") == 6, f"the tutorial was lost: {stored.get('Tutorial')}"
        assert stored["Board"]["Tiles"] == tiles(before), f"the board was lost: {stored['Board']['Tiles']}"
        assert stored["Economy"]["Coins"] >= coins(before) - 1, \
            f"coins lost: {coins(before)} when hidden, {stored['Economy']['Coins']} stored"
    finally:
        b.quit()
        import shutil
        shutil.rmtree(profile, ignore_errors=True)


# Listens to what the page hands the speakers: SDL's audio node, wrapped to note each buffer that is not silent,
# and whether the page was hidden then.
LISTEN = """
const node = Module.SDL2.audio.scriptProcessorNode;
const heard = window.__heard = {visible: 0, hiddenAt: null, lastWhileHidden: null, shown: false, back: 0};
document.addEventListener('visibilitychange', () => {
  if (document.hidden) heard.hiddenAt = performance.now(); else if (heard.hiddenAt !== null) heard.shown = true;
});
const play = node.onaudioprocess;
node.onaudioprocess = function (e) {
  play.call(this, e);
  let peak = 0;
  for (let c = 0; c < e.outputBuffer.numberOfChannels; ++c) {
    const data = e.outputBuffer.getChannelData(c);
    for (let i = 0; i < data.length; ++i) peak = Math.max(peak, Math.abs(data[i]));
  }
  if (peak < 1e-4) return;
  if (document.hidden) heard.lastWhileHidden = performance.now();
  else if (heard.shown) heard.back++;
  else if (heard.hiddenAt === null) heard.visible++;
};
"""


def test_music_plays_from_ogg_and_the_hidden_page_is_silent(server):
    """After a touch the browser's audio runs and the theme plays, decoded from its OGG file to its full length;
    hidden, the page is silent within 2 s, and shown again the music comes back."""
    b = start(server)
    try:
        import_game(b, FINISHED)
        wait_for("the HUD", lambda: state(b)["hud"]["header"])
        b.tap(b.tile_centre(0))  # an empty tile: the touch only lets the page sound
        wait_for("the browser's audio running",
                 lambda: b.js("const s = Module.SDL2; return s && s.audioContext && s.audioContext.state") == "running")
        music = b.ok("audio")["music"]
        assert music["clip"] == "music" and music["playing"], f"the music does not play: {music}"
        assert 60 <= music["seconds"] <= 120, f"the theme lasts {music['seconds']} s"
        assert abs(music["decodedSeconds"] - music["seconds"]) < 0.01, \
            f"the OGG decoded to {music['decodedSeconds']} s of the {music['seconds']} s built"
        b.js(LISTEN)
        wait_for("the music heard", lambda: b.js("return window.__heard.visible") > 5)
        b.set_hidden(True)
        time.sleep(3.0)
        b.set_hidden(False)
        heard = b.js("return window.__heard")
        assert heard["hiddenAt"] is not None, "the page was never hidden"
        if heard["lastWhileHidden"] is not None:
            late = heard["lastWhileHidden"] - heard["hiddenAt"]
            assert late <= 2000, f"still sounding {late:.0f} ms after the page was hidden"
        wait_for("the music back", lambda: b.js("return window.__heard.back") > 5)
    finally:
        b.quit()


def test_service_worker_swaps_whole_builds(server):
    """A new build on the server reaches a page only at its next load, and then whole: the page that was
    loaded from the old build keeps getting the old build's files after the new one is kept."""
    import shutil
    import subprocess
    import tempfile
    folder = tempfile.mkdtemp(prefix="ostrel-web-builds-")
    own = None
    b = None

    def make_build(mark):
        with open(os.path.join(folder, "ostrel-merge.js"), "a") as f:
            f.write(f"\nwindow.__ostrelBuildMark = '{mark}';\n")
        subprocess.run([os.path.join(browser.ROOT, "tools", "web-finish.sh"), folder], check=True,
                       stdout=subprocess.DEVNULL)

    def kept():
        return b.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            navigator.serviceWorker.ready.then(async () => done((await caches.keys()).filter(
                (n) => n.startsWith('ostrel-merge-build-')).sort()));""")

    def served_script():
        return b.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "fetch('ostrel-merge.js').then((r) => r.text()).then((t) => done(t.trim().split('\\n').pop()));")
    try:
        shutil.rmtree(folder)
        shutil.copytree(server.folder, folder)
        make_build("A")
        own = Server(folder).start()
        b = Browser()
        b.open(own.url)
        b.wait_ready()
        wait_for("build A kept", lambda: len(kept()) == 1, timeout=60, interval=0.5)
        b.driver.refresh()
        b.wait_ready()
        assert b.js("return window.__ostrelBuildMark") == "A"
        make_build("B")
        b.driver.refresh()  # served A; the browser finds B and keeps it beside
        b.wait_ready()
        assert b.js("return window.__ostrelBuildMark") == "A", "a new build came in under a running page's load"
        wait_for("build B kept too", lambda: len(kept()) == 2, timeout=60, interval=0.5)
        assert "'A'" in served_script(), "the page loaded from A was served a file of B"
        b.driver.refresh()
        b.wait_ready()
        assert b.js("return window.__ostrelBuildMark") == "B", "the next load did not take the new build"
        assert "'B'" in served_script()
        b.driver.refresh()
        b.wait_ready()
        wait_for("build A deleted", lambda: len(kept()) == 1, timeout=20, interval=0.5)
    finally:
        if b:
            b.quit()
        if own:
            own.stop()
        shutil.rmtree(folder, ignore_errors=True)


def test_idle_board_draws_nothing_and_a_change_is_drawn_right(server):
    """With nothing moving on the board the page's frames draw nothing (the canvas keeps its picture) while the
    game's frames go on; a popup opened by touch is drawn, the picture kept under it is the one a whole redraw
    makes, and closing it brings the board's picture back."""
    b = Browser()
    try:
        b.count_webgl_drawing()
        b.open(server.url)
        b.wait_ready()
        import_game(b, IDLE)
        wait_for("the HUD", lambda: state(b)["hud"]["header"])

        counts = b.frames_and_webgl_drawing

        def still(seconds):
            frames, draws = counts()
            time.sleep(seconds)
            frames_after, draws_after = counts()
            return frames_after - frames, draws_after - draws

        def differing(a, c):
            return sum(1 for r0, r1 in zip(a[2], c[2]) for c0, c1 in zip(r0, r1) if not near(c0, c1, 12))

        wait_for("a still board", lambda: still(1.0)[1] == 0, timeout=20, interval=0.2)
        frames, draws = still(3.0)
        assert frames >= 20, f"the game's frames stopped: {frames} in 3 s"
        assert draws == 0, f"an idle board drew {draws} WebGL calls over {frames} frames"
        board = b.screenshot()
        assert any(near(c, BACKGROUND, 6) for row in board[2][::8] for c in row[::8]), "the kept picture lost the board"

        drawn = counts()[1]
        b.tap(b.widget_centre("UIBoard/settingsButton"))
        wait_for("the settings", lambda: "UISettings" in state(b)["popups"])
        assert counts()[1] > drawn, "the opening popup drew nothing"
        wait_for("a still popup", lambda: still(1.0)[1] == 0, timeout=20, interval=0.2)
        kept = b.screenshot()
        assert differing(board, kept) > 2000, "the popup is not in the kept picture"
        # A new layout draws the whole screen again: the same picture as the one kept.
        drawn = counts()[1]
        b.js("window.dispatchEvent(new Event('resize'))")
        wait_for("the whole redraw", lambda: counts()[1] > drawn, timeout=5, interval=0.1)
        wait_for("a still popup after the redraw", lambda: still(1.0)[1] == 0, timeout=20, interval=0.2)
        redrawn = b.screenshot()
        assert differing(kept, redrawn) < 50, f"the kept picture differs from a whole redraw in {differing(kept, redrawn)} pixels"

        b.tap(b.widget_centre("UISettings/closeButton"))
        wait_for("the settings closed", lambda: "UISettings" not in state(b)["popups"])
        wait_for("a still board again", lambda: still(1.0)[1] == 0, timeout=20, interval=0.2)
        again = b.screenshot()
        assert differing(board, again) < 50, f"the board's picture came back with {differing(board, again)} pixels off"
    finally:
        b.quit()


CASES = [test_first_frame_is_drawn, test_tutorial_and_reload_by_touch, test_merge_by_touch_drag,
         test_offline_start_after_one_visit, test_service_worker_swaps_whole_builds,
         test_landscape_shows_portrait_with_bars,
         test_tall_screen_with_a_notch_fits_every_screen, test_hidden_page_saves_and_pays_offline_earnings,
         test_music_plays_from_ogg_and_the_hidden_page_is_silent,
         test_idle_board_draws_nothing_and_a_change_is_drawn_right]


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: run_tests.py BUILD_DIR [CASE...]")
    folder = sys.argv[1]
    chosen = [c for c in CASES if len(sys.argv) == 2 or any(name in c.__name__ for name in sys.argv[2:])]
    for f in ("index.html", "sw.js", "ostrel-merge.wasm"):
        if not os.path.isfile(os.path.join(folder, f)):
            sys.exit(f"run_tests: {folder}/{f} is missing (./setup.sh web builds it)")
    server = Server(folder).start()
    passed = failed = 0
    try:
        for case in chosen:
            started = time.monotonic()
            try:
                case(server)
                passed += 1
                print(f"PASS {case.__name__} ({time.monotonic() - started:.1f} s)", flush=True)
            except Exception as e:  # noqa: BLE001 - every failure is reported, the run goes on
                failed += 1
                print(f"FAIL {case.__name__} ({time.monotonic() - started:.1f} s): {e}", flush=True)
                if os.environ.get("OSTREL_WEB_TRACE"):
                    traceback.print_exc()
    finally:
        server.stop()
    print(f"{passed} passed, {failed} failed")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
