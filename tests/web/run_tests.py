#!/usr/bin/python3
"""The web build's tests in a real browser (Debian's Chromium, headless, a phone's screen and touch), the
cases of ENGINE_CASES in Firefox and WebKit too (tests/web/engines.py):
    run_tests.py BUILD_DIR [CASE...]      CASE: part of a case's name, or an engine's ("firefox", "webkit")
Input comes only from the browser's own touch events (the mouse's where an engine delivers no touch);
the console (window.ostrel.command) reads the game's state, aims the touches (`where PATH`, `tile I`: canvas
pixels, mapped to CSS pixels by the canvas's rectangle), sets up a saved game (`import`) and moves the clock.
What an engine cannot do here is a skip, with its reason. Ends with 'N passed, N failed'."""
import os
import sys
import time
import traceback

import browser
import engines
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


def start(server, profile=None, metrics=browser.PHONE, engine=Browser):
    b = engine(profile=profile, metrics=metrics)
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

def test_first_frame_is_drawn(server, engine=Browser):
    """The first frame is on the screen, and with a finished tutorial the HUD's colours are in its header."""
    b = start(server, engine=engine)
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


def test_tutorial_and_reload_by_touch(server, engine=Browser):
    """The tutorial played to its end by touches alone; a reload keeps the coins, the board and the tutorial."""
    b = start(server, engine=engine)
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


def test_merge_by_touch_drag(server, engine=Browser):
    b = start(server, engine=engine)
    try:
        import_game(b, FINISHED)
        wait_for("the saved board", lambda: tiles(state(b))[16] == 3 and tiles(state(b))[17] == 3)
        b.drag(b.tile_centre(16), b.tile_centre(17))
        s = wait_for("the merge", lambda: (lambda s: tiles(s)[17] == 4 and s)(state(b)))
        assert tiles(s)[16] == 0, f"the dragged piece stayed: {tiles(s)}"
    finally:
        b.quit()


def test_offline_start_after_one_visit(server, engine=Browser):
    """With the server gone, a second visit still starts the game (the service worker)."""
    b = start(server, engine=engine)
    try:
        if not b.js("return 'serviceWorker' in navigator && window.isSecureContext"):
            raise engines.Unsupported(f"no service workers in {engine.__name__} on {server.url}")
        wait_for("the service worker to keep the build", b.build_kept, timeout=60, interval=0.5)
        server.stop()
        b.driver.refresh()
        b.wait_ready()
        assert b.js("return !!navigator.serviceWorker.controller"), "the page is not served by the worker"
        state(b)
    finally:
        b.quit()
        if server.process is None:  # stopped above; a case that ended earlier left it running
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


TABLET_LANDSCAPE = {"width": 1024, "height": 768, "deviceScaleFactor": 2, "mobile": True,
                    "screenOrientation": {"type": "landscapePrimary", "angle": 90}}
PHONE_LANDSCAPE = {"width": 844, "height": 390, "deviceScaleFactor": 3, "mobile": True,
                   "screenOrientation": {"type": "landscapePrimary", "angle": 90}}


def test_landscape_shows_portrait_with_bars(server):
    """A tablet turned sideways plays the portrait game between bars of the board's backdrop; upright again,
    the bars go."""
    b = start(server)
    try:
        b.emulate(TABLET_LANDSCAPE)
        time.sleep(1.5)  # laid out again
        w, h, rows = b.screenshot()
        left, right, middle = bars_of(rows)
        assert left > 100 and right > 100, f"no bars at the sides: {left}, {right} of {w}"
        assert abs(left - right) <= 3, f"the game is not centred: bars of {left} and {right}"
        assert middle < h, f"the game is not portrait: {middle} x {h}"
        for x in (2, left // 2, w - 1 - right // 2, w - 3):
            for y in (2, h // 2, h - 3):
                assert near(rows[y][x], BACKGROUND, 3), f"the bar at ({x}, {y}) is {rows[y][x]}, not the backdrop"
        b.emulate(browser.PHONE)
        time.sleep(1.5)
        w, h, rows = b.screenshot()
        left, right, _ = bars_of(rows)
        assert left < 4 and right < 4, f"bars left in portrait: {left}, {right}"
    finally:
        b.quit()


# The whole board, with a box on each corner tile and level-3 pieces between them.
CORNER_BOXES = {"Tutorial": {"State": 6}, "HighestPieceDiscovered": 6, "Economy": {"Coins": 500},
                "Progress": {"Level": 35}, "Board": {"Tiles": [101] + [0] * 4 + [3] * 30 + [0] * 4 + [101]}}


def test_touch_lands_where_the_finger_is_between_bars(server):
    """Between bars (a tablet and a touch laptop in landscape) and on a tablet upright, at several pixel ratios,
    touches open the corner tiles' boxes and every button of the HUD they aim at, and close the popups again by
    their close buttons."""
    layouts = [
        ("tablet in landscape", TABLET_LANDSCAPE),
        ("touch laptop", {"width": 1280, "height": 720, "deviceScaleFactor": 1.5, "mobile": False}),
        ("tablet upright", {"width": 820, "height": 1180, "deviceScaleFactor": 2, "mobile": True}),
    ]
    problems = []
    for name, metrics in layouts:
        b = start(server, metrics=metrics)
        try:
            b.ok("ads fill interstitial off")  # the shop's interstitial would cover the popup under test
            import_game(b, CORNER_BOXES)
            wait_for("the saved board", lambda: tiles(state(b))[0] == 101 and tiles(state(b))[39] == 101)
            time.sleep(0.5)
            for tile in (0, 39):
                b.tap(b.tile_centre(tile))
                try:
                    wait_for(f"the box on tile {tile} to open", lambda: tiles(state(b))[tile] not in (0, 101),
                             timeout=5)
                except AssertionError as e:
                    problems.append(f"{name}: {e}")
            for opener, popup in [("UIBoard/settingsButton", "UISettings"), ("UIBoard/shopButton", "UIShop"),
                                  ("UIBoard/achievementsButton", "UIAchievements"),
                                  ("UIBoard/doubleProductionButton", "UIDoubleProduction")]:
                b.tap(b.widget_centre(opener))
                try:
                    wait_for(f"{popup} to open", lambda: popup in state(b)["popups"], timeout=5)
                except AssertionError as e:
                    problems.append(f"{name}: {e}")
                    continue
                time.sleep(0.6)  # its appearance ends
                b.tap(b.widget_centre(f"{popup}/closeButton"))
                try:
                    wait_for(f"{popup} to close", lambda: popup not in state(b)["popups"], timeout=5)
                except AssertionError as e:
                    problems.append(f"{name}: {e}")
                time.sleep(0.4)
        finally:
            b.quit()
    assert not problems, "; ".join(problems)


def inside(rect, g, top_inset_px, bottom_inset_px=0):
    return (rect["x"] >= -0.5 and rect["y"] >= top_inset_px - 0.5 and rect["x"] + rect["w"] <= g["pixelWidth"] + 0.5
            and rect["y"] + rect["h"] <= g["pixelHeight"] - bottom_inset_px + 0.5)


def test_tall_screen_with_a_notch_fits_every_screen(server):
    """Phones with safe-area insets: a 1080 x 2400 one with a 40 px (CSS) notch, and a 1170 x 2532 one with a
    47 px notch and a 34 px home indicator. Every screen's buttons lie on the canvas, below the notch and above
    the home indicator."""
    phones = [({"width": 360, "height": 800, "deviceScaleFactor": 3, "mobile": True}, {"top": 40}),
              ({"width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True}, {"top": 47, "bottom": 34})]
    problems = []
    for metrics, insets in phones:
        b = Browser(metrics=metrics)
        try:
            b.emulate(metrics, insets=insets)
            b.open(server.url)
            b.wait_ready()
            b.ok("ads fill interstitial off")  # the shop's interstitial would cover the screen under test
            import_game(b, FINISHED)
            wait_for("the HUD", lambda: state(b)["hud"]["header"])
            g = b.canvas_geometry()
            assert abs(g["width"] - metrics["width"]) < 1 and abs(g["height"] - metrics["height"]) < 1, \
                f"the canvas does not fill the page: {g}"
            top = insets.get("top", 0) * g["pixelHeight"] / g["height"]
            bottom = insets.get("bottom", 0) * g["pixelHeight"] / g["height"]
            phone = f"{metrics['width']}x{metrics['height']} with {insets}"
            for path in ["UIBoard/settingsButton", "UIBoard/shopButton", "UIBoard/boxButton",
                         "UIBoard/achievementsButton"]:
                r = b.ok(f"where {path}")
                if not inside(r, g, top, bottom):
                    problems.append(f"{phone}: {path} at {r}")
            for opener, screen in [("UIBoard/settingsButton", "UISettings"), ("UIBoard/shopButton", "UIShop"),
                                   ("UIBoard/achievementsButton", "UIAchievements")]:
                b.tap(b.widget_centre(opener))
                wait_for(f"{screen} to open", lambda: screen in state(b)["popups"])
                time.sleep(0.6)
                r = b.ok(f"where {screen}/closeButton")
                if not inside(r, g, top, bottom):
                    problems.append(f"{phone}: {screen}/closeButton at {r}")
                b.tap(b.widget_centre(f"{screen}/closeButton"))
                wait_for(f"{screen} to close", lambda: screen not in state(b)["popups"])
                time.sleep(0.4)
        finally:
            b.quit()
    assert not problems, "outside the screen, under the notch or on the home indicator: " + "; ".join(problems)


def test_phone_held_sideways_waits_behind_the_upright_prompt(server):
    """A phone turned sideways: the page asks for it upright over the whole screen and the game waits (no coins
    come in); upright again, the prompt goes and the coins come in again."""
    b = start(server)
    try:
        import_game(b, FINISHED)
        wait_for("the HUD", lambda: state(b)["hud"]["header"])
        wait_for("coins coming in", lambda: coins(state(b)) > 500)
        b.emulate(PHONE_LANDSCAPE)
        wait_for("the upright prompt over the game", lambda: b.js("""
            const e = document.getElementById('ostrel-upright');
            const at = document.elementFromPoint(innerWidth / 2, innerHeight / 2);
            const r = e && e.getBoundingClientRect();
            return !!e && !e.hidden && !!at && !!at.closest('#ostrel-upright')
                && r.width >= innerWidth && r.height >= innerHeight;"""),
                 timeout=5)
        time.sleep(0.3)
        before = coins(state(b))
        time.sleep(2.5)
        assert coins(state(b)) == before, f"the game played on sideways: {before} -> {coins(state(b))} coins"
        b.emulate(browser.PHONE)
        wait_for("the prompt gone", lambda: b.js("return document.getElementById('ostrel-upright').hidden"), timeout=5)
        wait_for("coins coming in again", lambda: coins(state(b)) > before, timeout=5)
    finally:
        b.quit()


def test_installed_page_holds_itself_portrait(server):
    """Installed (standalone), the page asks the browser to hold it portrait, and the game starts though the
    browser refuses. Headless Chromium cannot be installed, so the page is told it is, and its lock is noted."""
    b = Browser()
    try:
        b.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": """
            window.__locks = [];
            const media = window.matchMedia.bind(window);
            window.matchMedia = (q) => q === '(display-mode: standalone)' ? {matches: true, media: q} : media(q);
            screen.orientation.lock = (o) => {
              window.__locks.push(o);
              return Promise.reject(new DOMException('not here', 'NotSupportedError'));
            };"""})
        b.open(server.url)
        b.wait_ready()
        assert b.js("return window.__locks") == ["portrait"], f"locks asked: {b.js('return window.__locks')}"
        state(b)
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


def stored_game(b):
    """What the store held when the game started, before this run saved anything."""
    import json
    return json.loads(b.ok("export")["json"] or "{}")


def keep_shot(b, name):
    """Keeps a picture of the page in $OSTREL_WEB_SHOTS (when set), for a person to look at."""
    folder = os.environ.get("OSTREL_WEB_SHOTS")
    if not folder:
        return
    import base64
    os.makedirs(folder, exist_ok=True)
    data = b.driver.execute_cdp_cmd("Page.captureScreenshot", {"format": "png"})["data"]
    with open(os.path.join(folder, name + ".png"), "wb") as f:
        f.write(base64.b64decode(data))


def merge_by_touch(b, source, target):
    level = tiles(state(b))[target]
    b.drag(b.tile_centre(source), b.tile_centre(target))
    return wait_for(f"the merge on tile {target}",
                    lambda: (lambda s: tiles(s)[target] == level + 1 and tiles(s)[source] == 0 and s)(state(b)))


def test_a_browser_killed_a_second_after_a_change_keeps_it(server):
    """A browser ended without a word (a phone's killed tab) a second after a merge, or after the tutorial's
    end, starts again with it: the page saves within a second of every change the player would miss."""
    def merge(b):
        import_game(b, FINISHED)
        wait_for("the saved board", lambda: tiles(state(b))[17] == 3)
        time.sleep(2.0)  # past the import's own save
        return merge_by_touch(b, 16, 17)

    def kept_merge(before, stored):
        assert stored["Board"]["Tiles"][17] == 4 and stored["Board"]["Tiles"][16] == 0, \
            f"the merge was lost: {stored['Board']['Tiles']}"
        assert stored["Economy"]["Coins"] >= coins(before) - 1, \
            f"coins lost: {coins(before)} at the merge, {stored['Economy']['Coins']} stored"

    def kept_tutorial(before, stored):
        assert stored.get("Tutorial", {}).get("State") == 6, f"the tutorial starts again: {stored.get('Tutorial')}"
        assert stored["Board"]["Tiles"] == tiles(before), f"the board was lost: {stored['Board']['Tiles']}"

    for name, change, kept in [("a merge", merge, kept_merge), ("the tutorial's end", play_tutorial_by_touch, kept_tutorial)]:
        b = start(server)
        profile = b.profile
        try:
            before = change(b)
            time.sleep(1.0)
            b.kill()
            b = start(server, profile=profile)
            try:
                kept(before, stored_game(b))
            except AssertionError as e:
                raise AssertionError(f"{name}: {e}") from None
        finally:
            b.quit()
            import shutil
            shutil.rmtree(profile, ignore_errors=True)


def notices(b):
    """The page's own notices on screen: [(title, text)]."""
    return b.js("""return Array.from(document.querySelectorAll('dialog.ostrel-notice[open]'),
                     (d) => [d.querySelector('h2').textContent, d.querySelector('p').textContent]);""")


def tap_notice_button(b, label):
    centre = b.js("""const b = Array.from(document.querySelectorAll('dialog.ostrel-notice[open] button'))
                       .find((b) => b.textContent === arguments[0]);
                     if (!b) return null;
                     const r = b.getBoundingClientRect();
                     return [r.left + r.width / 2, r.top + r.height / 2];""", label)
    assert centre, f"no {label!r} button on the page: {notices(b)}"
    b.tap(centre)


def move_and_switch(b, source, target, stopped):
    """Moves a piece in the playing tab, lets its save go, and turns to the tab STOPPED, which must say so."""
    level = tiles(state(b))[source]
    b.drag(b.tile_centre(source), b.tile_centre(target))
    wait_for(f"the piece on tile {target}", lambda: tiles(state(b))[target] == level)
    time.sleep(1.0)
    b.driver.switch_to.window(stopped)
    b.driver.execute_cdp_cmd("Target.activateTarget", {"targetId": b.target_id()})
    gone = wait_for("the stopped tab's notice", lambda: notices(b))
    assert "continues in another tab" in gone[0][0], f"the stopped tab says {gone}"


def test_two_tabs_never_overwrite_each_other(server):
    """A second tab of the same browser says the game is open elsewhere; "Play here" moves the game to it with
    the first tab's last merge, and the first tab stops; its own "Play here" takes the game back the same way,
    and the tab that stopped then writes nothing, not even at its close."""
    b = start(server)
    profile = b.profile
    try:
        import_game(b, FINISHED)
        wait_for("the saved board", lambda: tiles(state(b))[17] == 3)
        merge_by_touch(b, 16, 17)
        first = b.driver.current_window_handle
        b.driver.switch_to.new_window("tab")
        second = b.driver.current_window_handle
        b.emulate(browser.PHONE)
        b.open(server.url)
        shown = wait_for("the second tab's notice", lambda: notices(b))
        assert "another tab" in shown[0][0], f"the notice says {shown}"
        assert not b.js("return !!window.Module.ostrelStoreMode"), "the second tab read the store while the first played"
        time.sleep(0.3)
        keep_shot(b, "second-tab-notice")
        tap_notice_button(b, "Play here")
        b.wait_ready()
        wait_for("the notice gone", lambda: not notices(b))
        assert tiles(state(b))[17] == 4, f"the first tab's merge did not come along: {tiles(state(b))}"
        move_and_switch(b, 17, 21, first)  # a move the first tab never saw
        keep_shot(b, "first-tab-stopped")
        frames = b.js("return window.ostrel.frameCount()")
        time.sleep(0.5)
        assert b.js("return window.ostrel.frameCount()") == frames, "the first tab still runs frames"
        answer = b.command("state")
        assert answer.get("ok") is False, f"the stopped tab still answers: {answer}"
        # Its own "Play here" takes the game back, with what the second tab did.
        b.js("window.__beforeTakingBack = true")
        tap_notice_button(b, "Play here")
        wait_for("the first tab loaded again", lambda: not b.js("return !!window.__beforeTakingBack"))
        b.wait_ready()
        assert tiles(state(b))[21] == 4, f"the second tab's move did not come back: {tiles(state(b))}"
        move_and_switch(b, 21, 22, second)
        b.driver.close()  # a stopped tab's close: its hiding must not write its old board
        b.driver.switch_to.window(first)
        time.sleep(0.5)
        b.kill()
        b = start(server, profile=profile)
        stored = stored_game(b)["Board"]["Tiles"]
        assert stored[22] == 4 and stored[21] == 0 and stored[17] == 0, f"a tab's play was overwritten: {stored}"
    finally:
        b.quit()
        import shutil
        shutil.rmtree(profile, ignore_errors=True)


NO_INDEXEDDB = "Object.defineProperty(window, 'indexedDB', {get: () => undefined, configurable: true});"
FAILING_INDEXEDDB = """
Object.defineProperty(window, 'indexedDB', {configurable: true, get: () => ({open() {
  const request = {};
  setTimeout(() => {
    request.error = new DOMException('refused', 'UnknownError');
    if (request.onerror) request.onerror({target: request, preventDefault() {}});
  });
  return request;
}})});"""
NO_LOCALSTORAGE = """Object.defineProperty(window, 'localStorage', {configurable: true,
  get() { throw new DOMException('The operation is insecure.', 'SecurityError'); }});"""


def test_refused_storage_still_starts_and_says_so(server):
    """With the browser's storage refused (IndexedDB missing or failing, localStorage throwing) the game starts,
    plays from memory and says once that progress will not be kept; with localStorage alone the journal keeps
    the game, without a word."""
    cases = [("no IndexedDB, localStorage refused", NO_INDEXEDDB + NO_LOCALSTORAGE, "memory"),
             ("IndexedDB failing, localStorage refused", FAILING_INDEXEDDB + NO_LOCALSTORAGE, "memory"),
             ("no IndexedDB, localStorage kept", NO_INDEXEDDB, "journal")]
    for name, script, mode in cases:
        b = Browser()
        try:
            b.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": script})
            b.open(server.url)
            try:
                b.wait_ready()
                assert b.js("return window.Module.ostrelStoreMode") == mode, \
                    f"the store is kept in {b.js('return window.Module.ostrelStoreMode')}"
                time.sleep(1.0)
                told = notices(b)
                if mode == "memory":
                    assert len(told) == 1 and "will not be kept" in told[0][0], f"the player was told {told}"
                    if "failing" not in name:
                        keep_shot(b, "storage-refused")
                    tap_notice_button(b, "Play")
                    wait_for("the notice gone", lambda: not notices(b))
                else:
                    assert not told, f"the player was told {told}"
                import_game(b, FINISHED)
                merge_by_touch(b, 16, 17)  # it plays
                time.sleep(1.0)
                assert not notices(b), f"told again: {notices(b)}"
                if mode == "journal":
                    b.driver.refresh()
                    b.wait_ready()
                    assert tiles(state(b))[17] == 4, f"the journal did not keep the merge: {tiles(state(b))}"
            except AssertionError as e:
                raise AssertionError(f"{name}: {e}; console: {b.console_log()[-5:]}") from None
        finally:
            b.quit()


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


class Builds:
    """A folder of its own holding a copy of the page, served on a port of its own, where each make() puts a new
    build (the module's script marked, the page finished again)."""

    def __init__(self, source):
        import shutil
        import tempfile
        self.folder = tempfile.mkdtemp(prefix="ostrel-web-builds-")
        shutil.rmtree(self.folder)
        shutil.copytree(source, self.folder)
        self.server = None

    def make(self, mark):
        import subprocess
        with open(os.path.join(self.folder, "ostrel-merge.js"), "a") as f:
            f.write(f"\nwindow.__ostrelBuildMark = '{mark}';\n")
        subprocess.run([os.path.join(browser.ROOT, "tools", "web-finish.sh"), self.folder], check=True,
                       stdout=subprocess.DEVNULL)

    def serve(self):
        self.server = Server(self.folder).start()
        return self.server.url

    def close(self):
        import shutil
        if self.server:
            self.server.stop()
        shutil.rmtree(self.folder, ignore_errors=True)


def kept_builds(b):
    """The complete or partial builds the service worker keeps."""
    return b.driver.execute_async_script("""
        const done = arguments[arguments.length - 1];
        navigator.serviceWorker.ready.then(async () => done((await caches.keys()).filter(
            (n) => n.startsWith('ostrel-merge-build-')).sort()));""")


def test_service_worker_swaps_whole_builds(server):
    """A new build on the server reaches a page only at its next load, and then whole: the page that was
    loaded from the old build keeps getting the old build's files after the new one is kept."""
    builds = Builds(server.folder)
    b = None

    def served_script():
        return b.driver.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "fetch('ostrel-merge.js').then((r) => r.text()).then((t) => done(t.trim().split('\\n').pop()));")
    try:
        builds.make("A")
        url = builds.serve()
        b = Browser()
        b.open(url)
        b.wait_ready()
        wait_for("build A kept", lambda: len(kept_builds(b)) == 1, timeout=60, interval=0.5)
        b.driver.refresh()
        b.wait_ready()
        assert b.js("return window.__ostrelBuildMark") == "A"
        builds.make("B")
        b.driver.refresh()  # served A; the browser finds B and keeps it beside
        b.wait_ready()
        assert b.js("return window.__ostrelBuildMark") == "A", "a new build came in under a running page's load"
        wait_for("build B kept too", lambda: len(kept_builds(b)) == 2, timeout=60, interval=0.5)
        assert "'A'" in served_script(), "the page loaded from A was served a file of B"
        b.driver.refresh()
        b.wait_ready()
        assert b.js("return window.__ostrelBuildMark") == "B", "the next load did not take the new build"
        assert "'B'" in served_script()
        b.driver.refresh()
        b.wait_ready()
        wait_for("build A deleted", lambda: len(kept_builds(b)) == 1, timeout=20, interval=0.5)
    finally:
        if b:
            b.quit()
        builds.close()


def open_by_touch(b, opener, screen):
    b.tap(b.widget_centre(opener))
    wait_for(f"{screen} to open", lambda: screen in state(b)["popups"])
    time.sleep(0.6)  # its appearance ends


def test_back_closes_the_topmost_popup_and_the_history_keeps_in_step(server):
    """The browser's back (the phone's back gesture) closes the topmost popup, one per press, and leaves the page
    only from the board; a popup closed by its own button takes its history entry with it."""
    b = start(server)
    try:
        b.ok("ads fill interstitial off")
        import_game(b, FINISHED)
        wait_for("the HUD", lambda: state(b)["hud"]["header"])
        game = b.driver.current_url
        open_by_touch(b, "UIBoard/settingsButton", "UISettings")
        b.tap(b.widget_centre("UISettings/creditsButton"))
        wait_for("the credits", lambda: b.ok("active UISettings/creditsPanel").get("active"))
        time.sleep(0.6)
        b.driver.back()
        wait_for("the credits to close", lambda: not b.ok("active UISettings/creditsPanel").get("active"))
        assert "UISettings" in state(b)["popups"], "back closed more than the credits"
        time.sleep(0.4)
        b.driver.back()
        wait_for("the settings to close", lambda: "UISettings" not in state(b)["popups"])
        assert b.driver.current_url == game, f"back left the game for {b.driver.current_url}"
        # Closed by its own button: the entry goes too, so that the next back is the board's.
        open_by_touch(b, "UIBoard/shopButton", "UIShop")
        b.tap(b.widget_centre("UIShop/closeButton"))
        wait_for("the shop to close", lambda: "UIShop" not in state(b)["popups"])
        wait_for("the history back on the board", lambda: not b.js("return history.state && history.state.ostrelPopup"))
        b.driver.back()
        wait_for("back on the board to leave the page", lambda: b.driver.current_url != game)
    finally:
        b.quit()


RECORD_VIBRATIONS = """
    window.__buzzes = [];
    navigator.vibrate = (pattern) => { window.__buzzes.push(pattern); return true; };"""


def test_reduced_motion_follows_the_page_and_merges_buzz(server):
    """The page's prefers-reduced-motion (emulated) turns calm motion on: the settings popup opens without
    growing, only fading; the wish dropped while playing, motion is full again. A merge buzzes once (the page's
    navigator.vibrate). The picture of the popup mid-fade is kept in $OSTREL_WEB_SHOTS."""
    b = Browser()
    try:
        b.driver.execute_cdp_cmd("Emulation.setEmulatedMedia",
                                 {"features": [{"name": "prefers-reduced-motion", "value": "reduce"}]})
        b.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": RECORD_VIBRATIONS})
        b.open(server.url)
        b.wait_ready()
        b.ok("ads fill interstitial off")
        import_game(b, {**FINISHED, "Board": {"Tiles": [0] * 16 + [3, 3] + [0] * 22}})
        wait_for("the HUD", lambda: state(b)["hud"]["header"])
        motion = state(b)["accessibility"]
        assert motion["devicePrefersReducedMotion"] and motion["reducedMotion"], motion
        assert motion["canVibrate"], motion

        sizes = []
        b.tap(b.widget_centre("UIBoard/settingsButton"))
        started = time.monotonic()
        while time.monotonic() - started < 0.6:
            where = b.ok("where UISettings/panel")
            if where.get("shown"):
                sizes.append((round(where["w"]), round(where["h"])))
                if len(sizes) == 1:
                    keep_shot(b, "reduced-motion-settings-fading")
        wait_for("the settings", lambda: "UISettings" in state(b)["popups"])
        time.sleep(0.4)
        full = b.ok("where UISettings/panel")
        full = (round(full["w"]), round(full["h"]))
        assert sizes and all(size == full for size in sizes), f"the panel grew: {sizes} to {full}"
        b.tap(b.widget_centre("UISettings/closeButton"))
        wait_for("the settings to close", lambda: "UISettings" not in state(b)["popups"])

        merge_by_touch(b, 16, 17)
        wait_for("a buzz for the merge", lambda: b.js("return window.__buzzes.length") == 1)

        b.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": []})
        wait_for("full motion again", lambda: not state(b)["accessibility"]["reducedMotion"])
    finally:
        b.quit()


def test_store_links_open_web_pages(server):
    """In a browser, "Rate us" and the promotion's button open the store's web page: never a market:// link."""
    b = start(server)
    try:
        import_game(b, FINISHED)
        wait_for("the HUD", lambda: state(b)["hud"]["header"])
        b.js("window.__opened = []; window.open = function (url) { window.__opened.push(String(url)); return null; };")
        open_by_touch(b, "UIBoard/settingsButton", "UISettings")
        b.tap(b.widget_centre("UISettings/rateUsButton"))
        b.tap(b.widget_centre("CrossPromotionWidget/button"))
        opened = wait_for("two links opened", lambda: (lambda o: len(o) >= 2 and o)(b.js("return window.__opened")))
        assert not [u for u in opened if not u.startswith("https://")], f"links a browser cannot open: {opened}"
        assert any("com.ostrel.merge" in u for u in opened), f"no store page of this game: {opened}"
    finally:
        b.quit()


# Samples the loading screen from the document's start: its words, its bar, and what covers the canvas once
# the game has drawn a frame.
WATCH_LOADING = """
window.__loading = {samples: [], overGame: []};
const look = () => {
  const bar = document.querySelector('[role=progressbar]');
  const words = Array.from(document.body.querySelectorAll('div')).filter((e) => e.offsetParent !== null || getComputedStyle(e).position === 'fixed')
    .map((e) => e.childElementCount === 0 ? e.textContent.trim() : '').filter((t) => t).join(' | ');
  window.__loading.samples.push({t: performance.now(), bar: bar ? Number(bar.getAttribute('aria-valuenow')) : null, words: words});
  const frames = window.ostrel && window.ostrel.frameCount ? window.ostrel.frameCount() : 0;
  if (frames > 0) {
    const c = document.querySelector('canvas').getBoundingClientRect();
    for (const [x, y] of [[0.5, 0.45], [0.5, 0.5], [0.25, 0.3], [0.75, 0.7]]) {
      const top = document.elementFromPoint(c.left + c.width * x, c.top + c.height * y);
      if (top && top.tagName !== 'CANVAS' && top.textContent.trim()) window.__loading.overGame.push(top.textContent.trim());
    }
  }
  if (window.__loading.samples.length < 4000 && !(frames > 30)) requestAnimationFrame(look);
};
document.addEventListener('DOMContentLoaded', look);
"""


def test_loading_shows_one_bar_in_words_and_nothing_over_the_game(server, shot=None):
    """On a slow connection the first visit shows one bar over all of its downloads, moving all the way, in words
    (no byte counts); once the game draws, nothing of the page lies over it."""
    import re
    b = Browser()
    try:
        b.driver.execute_cdp_cmd("Network.enable", {})
        b.driver.execute_cdp_cmd("Network.setCacheDisabled", {"cacheDisabled": True})
        b.driver.execute_cdp_cmd("Network.emulateNetworkConditions", {
            "offline": False, "latency": 40, "downloadThroughput": 1_500_000, "uploadThroughput": 200_000})
        b.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": WATCH_LOADING})
        b.open(server.url)
        if shot:
            wait_for("the bar half-way", lambda: (b.js("const e = document.querySelector('[role=progressbar]');"
                                                       "return e ? Number(e.getAttribute('aria-valuenow')) : 0") or 0) >= 40,
                     timeout=60)
            data = b.driver.execute_cdp_cmd("Page.captureScreenshot", {"format": "png"})["data"]
            import base64
            with open(shot, "wb") as f:
                f.write(base64.b64decode(data))
        b.wait_ready(timeout=120)
        wait_for("a few frames", lambda: b.js("return window.ostrel.frameCount()") > 30)
        seen = b.js("return window.__loading")
        samples = seen["samples"]
        bars = [s["bar"] for s in samples if s["bar"] is not None]
        assert bars, f"no progress bar while loading: {samples[:3]} ... {samples[-3:]}"
        assert bars == sorted(bars), "the bar went backwards"
        steps = sorted(set(bars))
        assert len(steps) >= 20 and steps[-1] >= 99, f"the bar does not move through the downloads: {steps}"
        raw = [s["words"] for s in samples if re.search(r"\d+\s*/\s*\d+|Downloading data|Running", s["words"])]
        assert not raw, f"words no player reads: {raw[:3]}"
        assert not seen["overGame"], f"page text over the game's frames: {sorted(set(seen['overGame']))}"
    finally:
        b.quit()


def test_new_build_offered_at_the_next_start(server):
    """A build put on the server while the browser was closed is found as soon as the browser starts again and the
    game loads (not a minute later, when the browser gets round to it), and played from the load after."""
    import shutil
    builds = Builds(server.folder)
    b = None
    profile = None
    try:
        builds.make("A")
        url = builds.serve()
        b = Browser()
        profile = b.profile
        b.open(url)
        b.wait_ready()
        wait_for("build A kept", lambda: len(kept_builds(b)) == 1, timeout=60, interval=0.5)
        b.quit(keep_profile=True)
        builds.make("B")
        b = Browser(profile=profile)
        b.open(url)
        b.wait_ready()
        assert b.js("return window.__ostrelBuildMark") == "A", "the new build came in under the running load"
        wait_for("build B kept at this start", lambda: len(kept_builds(b)) == 2, timeout=20, interval=0.5)
        b.driver.refresh()
        b.wait_ready()
        assert b.js("return window.__ostrelBuildMark") == "B", "the next load did not play the new build"
    finally:
        if b:
            b.quit()
        builds.close()
        if profile:
            shutil.rmtree(profile, ignore_errors=True)


class OutsideServer:
    """Another origin (another port): a remote configuration naming a promotion picture on it, and a record of
    every request it gets."""

    def __init__(self):
        import http.server
        import threading
        seen = self.seen = []

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                seen.append(self.path)
                port = self.server.server_address[1]
                body = ('{"crossPromo": {"gameName": "Star Bakery", "gameID": "com.ostrel.starbakery", '
                        f'"imageURL": "http://127.0.0.1:{port}/promo.png"}}}}').encode()
                self.send_response(200 if self.path.startswith("/remote-config") else 404)
                self.send_header("Content-Type", "application/json")
                self.send_header("Access-Control-Allow-Origin", "*")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", browser.free_port()), Handler)
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()
        self.url = f"http://127.0.0.1:{self.httpd.server_address[1]}/remote-config.json"

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def test_same_origin_setting_makes_no_outside_request(server):
    """A page given a remote configuration on another origin asks it, and then for the promotion picture it names;
    with ?sameorigin=1 nothing at all leaves the page's origin."""
    outside = OutsideServer()
    try:
        for query, asks in [("", True), ("?sameorigin=1", False)]:
            del outside.seen[:]
            b = Browser()
            try:
                b.driver.execute_cdp_cmd("Network.enable", {})
                b.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source":
                    f"window.ostrelSettings = {{remoteConfig: '{outside.url}'}};"})
                b.open(server.url + query)
                b.wait_ready()
                if asks:
                    wait_for("the remote configuration and the picture asked for",
                             lambda: {"/remote-config.json", "/promo.png"} <= set(outside.seen), timeout=30)
                else:
                    time.sleep(4.0)  # the configuration is asked for at the start, the picture right after
                    outside_urls = b.js("""return performance.getEntriesByType('resource').map((e) => e.name)
                        .filter((u) => new URL(u).origin !== location.origin);""")
                    assert not outside.seen and not outside_urls, \
                        f"requests outside the page's origin: {outside.seen} {outside_urls}"
            finally:
                b.quit()
    finally:
        outside.stop()


# Counts the buffers the page hands the speakers that are not silent.
COUNT_SOUND = """
const node = Module.SDL2.audio.scriptProcessorNode;
window.__loud = 0;
const play = node.onaudioprocess;
node.onaudioprocess = function (e) {
  play.call(this, e);
  for (let c = 0; c < e.outputBuffer.numberOfChannels; ++c)
    if (e.outputBuffer.getChannelData(c).some((v) => Math.abs(v) > 1e-4)) { window.__loud++; return; }
};
"""


def test_the_sandbox_networks_full_screen_ad_is_silent(server):
    """While the ad network's full-screen ad covers the game the page hands the speakers nothing; closed, the
    music is back."""
    b = start(server)
    try:
        import_game(b, FINISHED)
        wait_for("the HUD", lambda: state(b)["hud"]["header"])
        b.tap(b.tile_centre(0))  # an empty tile: lets the page sound
        wait_for("the browser's audio running",
                 lambda: b.js("const s = Module.SDL2; return s && s.audioContext && s.audioContext.state") == "running")
        b.js(COUNT_SOUND)
        wait_for("the music heard", lambda: b.js("return window.__loud") > 5)
        open_by_touch(b, "UIBoard/doubleProductionButton", "UIDoubleProduction")
        b.tap(b.widget_centre("UIDoubleProduction/adButton"))
        wait_for("the network's ad on screen", lambda: state(b)["ads"]["showing"], timeout=10)
        time.sleep(0.5)  # what the browser had queued before the ad came
        b.js("window.__loud = 0")
        time.sleep(2.0)
        assert b.js("return window.__loud") == 0, "the game sounds under the full-screen ad"
        b.ok("ads close")
        wait_for("the music back", lambda: b.js("return window.__loud") > 5)
    finally:
        b.quit()


# A portal's page around the game: its rewarded ads settle after a moment with the answer the test sets, and it
# writes down what it is asked and what it hears.
HOST_PAGE = """
window.__host = {asks: [], events: [], watched: false, audioDuringAd: []};
window.ostrelHost = {
  rewarded: (placement) => {
    window.__host.asks.push(placement);
    return new Promise((resolve) => setTimeout(() => {
      const s = Module.SDL2;
      window.__host.audioDuringAd.push(s && s.audioContext ? s.audioContext.state : 'none');
      resolve(window.__host.watched);
    }, 1500));
  },
  interstitial: () => Promise.resolve(),
  banner: (shown) => { window.__host.banner = shown; },
  event: (name) => window.__host.events.push(name),
};
"""


def test_a_host_pages_rewarded_ad_is_asked_for_and_its_answer_honoured(server):
    """With window.ostrelHost the game asks the host for its rewarded ad (not the sandbox network); an ad not
    watched to its end pays nothing, one watched pays; the game is silent and stopped while it shows, and the host
    hears the loading end and the play start and stop."""
    b = Browser()
    try:
        b.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": HOST_PAGE})
        b.open(server.url)
        b.wait_ready()
        import_game(b, FINISHED)
        wait_for("the HUD", lambda: state(b)["hud"]["header"])
        b.tap(b.tile_centre(0))  # an empty tile: lets the page sound
        wait_for("the browser's audio running",
                 lambda: b.js("const s = Module.SDL2; return s && s.audioContext && s.audioContext.state") == "running")
        for watched in (False, True):
            b.js("window.__host.watched = arguments[0]", watched)
            asked = len(b.js("return window.__host.asks"))
            open_by_touch(b, "UIBoard/doubleProductionButton", "UIDoubleProduction")
            b.tap(b.widget_centre("UIDoubleProduction/adButton"))
            wait_for("the host asked", lambda: len(b.js("return window.__host.asks")) == asked + 1)
            assert state(b)["ads"].get("showing") is None, "the sandbox network showed an ad too"
            wait_for("the ad over", lambda: len(b.js("return window.__host.audioDuringAd")) == asked + 1)
            time.sleep(1.0)
            boosted = state(b)["hud"]["doubleProductionActive"]
            assert boosted == watched, f"an ad {'watched' if watched else 'not watched'} to its end: boost {boosted}"
            if "UIDoubleProduction" in state(b)["popups"]:
                b.tap(b.widget_centre("UIDoubleProduction/closeButton"))
                wait_for("the boost popup closed", lambda: "UIDoubleProduction" not in state(b)["popups"])
        host = b.js("return window.__host")
        assert set(host["audioDuringAd"]) == {"suspended"}, f"the game sounded during the host's ad: {host['audioDuringAd']}"
        assert b.js("return Module.SDL2.audioContext.state") == "running", "the sound did not come back"
        events = host["events"]
        assert events[:2] == ["loadingDone", "playStarted"], f"the lifecycle: {events}"
        assert events.count("playStopped") >= 2 and events[-1] == "playStarted", f"the lifecycle around the ads: {events}"
    finally:
        b.quit()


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


def qr_text(b, name):
    """What zbar reads in a picture of the page at its device pixels, which is also kept for a person."""
    import base64
    import subprocess
    import tempfile
    data = b.driver.execute_cdp_cmd("Page.captureScreenshot", {"format": "png"})["data"]
    with tempfile.NamedTemporaryFile(suffix=".png", delete=False) as f:
        f.write(base64.b64decode(data))
    keep_shot(b, name)
    try:
        return subprocess.run(["/usr/bin/zbarimg", "--quiet", "--raw", f.name], capture_output=True, text=True,
                              check=True).stdout.strip()
    finally:
        os.unlink(f.name)


def open_move_game(b):
    open_by_touch(b, "UIBoard/settingsButton", "UISettings")
    open_by_touch(b, "UISettings/moveGameButton", "UIMoveGame")


def confirm_import(b, shot):
    wait_for("the preview", lambda: b.ok("active UIMoveGame/previewPanel").get("active"))
    time.sleep(0.6)
    keep_shot(b, shot)
    b.tap(b.widget_centre("UIMoveGame/confirmButton"))
    wait_for("the imported game", lambda: "UIMoveGame" not in state(b)["popups"] and tutorial(state(b)) == 6)


def played(b):
    game = state(b)["gameData"]
    game.pop("LastCloseDate")
    return game


# Boxes only, so that nothing earns or drops while the pages look at it; every record away from a new game's.
MOVED = {"Tutorial": {"State": 6}, "HighestPieceDiscovered": 9, "HighestFreeShopPiece": 5,
         "Economy": {"Coins": 73125.5}, "Progress": {"Level": 8, "LevelProgress": 40, "AchievementsCTA": True,
                                                     "MergesDone": {"Progress": 77, "Milestone": 1, "Redeemed": 1}},
         "Shop": {"BoughtPieces": [0, 3, 2] + [0] * 37, "HighestSeenPiece": 4}, "Settings": {"Sound": False},
         "Board": {"Tiles": [101 + i % 4 for i in range(40)]}}


def test_a_save_codes_qr_code_is_its_link_which_opens_the_game_on_a_fresh_profile(server):
    """The export screen's QR code holds the page's link with the code in its fragment; that link opened in a
    browser that never saw the game shows what the code holds, and confirming plays the exported game."""
    b = start(server)
    try:
        b.ok("ads fill interstitial off")
        import_game(b, MOVED)
        exported = played(b)
        open_move_game(b)
        link = qr_text(b, "export")
        shown = b.ok("text UIMoveGame/codeText")["text"].replace("\n", "")
        assert link == server.url + "#import=" + shown, f"the QR code holds {link!r}"
    finally:
        b.quit()
    b = Browser()
    try:
        b.open(link)
        b.wait_ready()
        confirm_import(b, "import-preview")
        assert played(b) == exported, f"{played(b)} is not the exported {exported}"
        assert "#" not in b.driver.current_url, "the code stays in the address bar"
    finally:
        b.quit()


def test_a_downloaded_save_file_brings_the_game_to_a_fresh_profile(server):
    """"Save to a file" downloads ostrel-save-DATE.txt; "Open a file" in a browser that never saw the game takes
    it, shows what it holds and, confirmed, plays it."""
    import glob
    import tempfile
    downloads = tempfile.mkdtemp(prefix="ostrel-web-downloads-")
    b = start(server)
    try:
        b.driver.execute_cdp_cmd("Page.setDownloadBehavior", {"behavior": "allow", "downloadPath": downloads})
        b.ok("ads fill interstitial off")
        import_game(b, MOVED)
        exported = played(b)
        open_move_game(b)
        b.tap(b.widget_centre("UIMoveGame/saveFileButton"))
        file = wait_for("the download", lambda: glob.glob(os.path.join(downloads, "ostrel-save-*.txt")))[0]
        assert os.path.basename(file) == time.strftime("ostrel-save-%Y-%m-%d.txt", time.gmtime()), file
    finally:
        b.quit()
    b = start(server)
    try:
        b.ok("ads fill interstitial off")
        import_game(b, IDLE)  # the new phone's own first game
        open_move_game(b)
        # Headless, the chooser would close at once as if cancelled: the test answers it instead.
        b.driver.execute_cdp_cmd("Page.setInterceptFileChooserDialog", {"enabled": True})
        b.tap(b.widget_centre("UIMoveGame/openFileButton"))
        wait_for("the file chooser", lambda: b.js("return document.getElementById('ostrel-file-chooser')"))
        document = b.driver.execute_cdp_cmd("DOM.getDocument", {})
        found = b.driver.execute_cdp_cmd("DOM.querySelector", {"nodeId": document["root"]["nodeId"],
                                                                "selector": "#ostrel-file-chooser"})
        b.driver.execute_cdp_cmd("DOM.setFileInputFiles", {"files": [file], "nodeId": found["nodeId"]})
        confirm_import(b, "file-preview")
        assert played(b) == exported, f"{played(b)} is not the exported {exported}"
    finally:
        b.quit()
        import shutil
        shutil.rmtree(downloads, ignore_errors=True)


# Run in Firefox and WebKit as well: the first screen, the tutorial, a merge, a reload and the offline start.
ENGINE_CASES = [test_first_frame_is_drawn, test_tutorial_and_reload_by_touch, test_merge_by_touch_drag,
                test_offline_start_after_one_visit]

# The browser's own key events, as a keyboard sends them (the game's SDL reads key and code).
KEYS = {"Tab": ("Tab", "Tab", 9), "Escape": ("Escape", "Escape", 27), "Enter": ("Enter", "Enter", 13), "Space": (" ", "Space", 32),
        "Left": ("ArrowLeft", "ArrowLeft", 37), "Up": ("ArrowUp", "ArrowUp", 38),
        "Right": ("ArrowRight", "ArrowRight", 39), "Down": ("ArrowDown", "ArrowDown", 40)}


def press_key(b, name, shift=False):
    key, code, vk = KEYS[name]
    for kind in ("keyDown", "keyUp"):
        event = {"type": kind, "key": key, "code": code, "windowsVirtualKeyCode": vk, "nativeVirtualKeyCode": vk,
                 "modifiers": 8 if shift else 0}
        if kind == "keyDown" and name in ("Enter", "Space"):
            event["text"] = "\r" if name == "Enter" else " "
        b.driver.execute_cdp_cmd("Input.dispatchKeyEvent", event)
    time.sleep(0.15)


def test_tutorial_by_keyboard_alone(server):
    """The tutorial from its first popup to its end with the keys alone: Tab rings a popup's button, Enter presses
    it, the arrows move over the tiles and Space opens, picks and drops."""
    b = start(server)
    try:
        wait_for("the intro popup", lambda: "UIInfoPopup" in state(b)["popups"])
        time.sleep(0.5)
        press_key(b, "Tab")
        keep_shot(b, "focus-ring-button")
        press_key(b, "Enter")
        wait_for("the first box on tile 17", lambda: tiles(state(b))[17] == 101 and tutorial(state(b)) == 1)
        time.sleep(1.3)
        press_key(b, "Down")  # the focus lands on the box
        keep_shot(b, "focus-ring-tile")
        press_key(b, "Space")
        wait_for("the second box on tile 18", lambda: tiles(state(b))[18] == 101)
        time.sleep(1.3)
        press_key(b, "Right")
        press_key(b, "Space")
        wait_for("two level-1 pieces", lambda: (lambda s: tutorial(s) == 3 and tiles(s)[18] == 1)(state(b)))
        press_key(b, "Space")  # picks the piece on 18
        press_key(b, "Left")
        press_key(b, "Enter")  # drops it on 17: the merge
        wait_for("the first merge", lambda: (lambda s: tutorial(s) == 4 and tiles(s)[17] == 2
                                            and "UINewPiece" in s["popups"])(state(b)))
        time.sleep(0.8)
        press_key(b, "Tab")
        press_key(b, "Enter")
        wait_for("the box button", lambda: (lambda s: tutorial(s) == 5 and s["hud"]["box"])(state(b)))
        time.sleep(0.6)
        # The ring goes through the buttons in the order the page lists them for a screen reader.
        order = wait_for("the box button among the page's buttons", lambda: (lambda names: "Drop an egg" in names
                         and names)(b.js("return [...document.querySelectorAll('#ostrel-controls button')]"
                                         ".map((e) => e.textContent)")))
        for _ in range(order.index("Drop an egg") + 1):
            press_key(b, "Tab")
        press_key(b, "Enter")
        wait_for("the end of the tutorial", lambda: (lambda s: tutorial(s) == 6 and s["hud"]["header"])(state(b)))
    finally:
        b.quit()


def ax_nodes(b):
    b.driver.execute_cdp_cmd("Accessibility.enable", {})
    return b.driver.execute_cdp_cmd("Accessibility.getFullAXTree", {})["nodes"]


def ax_name(node):
    return (node.get("name") or {}).get("value", "")


def ax_buttons(b):
    return {ax_name(n): n for n in ax_nodes(b) if (n.get("role") or {}).get("value") == "button" and not n.get("ignored")}


def test_screen_reader_finds_named_buttons_and_hears_the_merge(server):
    """Through Chromium's accessibility tree: the canvas is named, the HUD's buttons are there by name, pressing
    one there presses the game's button, and the live region says the merge in words."""
    b = start(server)
    try:
        import_game(b, FINISHED)
        wait_for("the HUD", lambda: state(b)["hud"]["header"])
        nodes = ax_nodes(b)
        assert any((n.get("role") or {}).get("value") == "application" and ax_name(n) == "Ostrel Merge, the game board"
                   for n in nodes), "no named canvas in the tree"
        buttons = wait_for("the HUD's buttons in the tree",
                           lambda: (lambda found: {"Settings", "Achievements", "Drop an egg"} <= set(found) and found)(
                               ax_buttons(b)))
        node = b.driver.execute_cdp_cmd("DOM.resolveNode", {"backendNodeId": buttons["Settings"]["backendDOMNodeId"]})
        b.driver.execute_cdp_cmd("Runtime.callFunctionOn", {"objectId": node["object"]["objectId"],
                                                            "functionDeclaration": "function () { this.click(); }"})
        wait_for("the settings opened from the tree", lambda: "UISettings" in state(b)["popups"])
        wait_for("the settings' close button in the tree", lambda: "Close" in ax_buttons(b))
        press_key(b, "Escape")
        wait_for("the settings closed", lambda: "UISettings" not in state(b)["popups"])
        time.sleep(0.5)
        merge_by_touch(b, 16, 17)
        sentence = "two Quartz merged into an Amethyst, level 4"
        wait_for("the merge said in the live region",
                 lambda: any(ax_name(n) == sentence for n in ax_nodes(b)))
        live = b.js("return document.getElementById('ostrel-live').getAttribute('aria-live')")
        assert live == "polite", live
    finally:
        b.quit()


CASES = [test_first_frame_is_drawn, test_tutorial_and_reload_by_touch, test_merge_by_touch_drag,
         test_offline_start_after_one_visit, test_service_worker_swaps_whole_builds,
         test_landscape_shows_portrait_with_bars, test_touch_lands_where_the_finger_is_between_bars,
         test_tall_screen_with_a_notch_fits_every_screen, test_phone_held_sideways_waits_behind_the_upright_prompt,
         test_installed_page_holds_itself_portrait,
         test_hidden_page_saves_and_pays_offline_earnings,
         test_music_plays_from_ogg_and_the_hidden_page_is_silent,
         test_a_browser_killed_a_second_after_a_change_keeps_it, test_two_tabs_never_overwrite_each_other,
         test_refused_storage_still_starts_and_says_so,
         test_back_closes_the_topmost_popup_and_the_history_keeps_in_step, test_store_links_open_web_pages,
         test_reduced_motion_follows_the_page_and_merges_buzz,
         test_loading_shows_one_bar_in_words_and_nothing_over_the_game, test_new_build_offered_at_the_next_start,
         test_same_origin_setting_makes_no_outside_request,
         test_a_host_pages_rewarded_ad_is_asked_for_and_its_answer_honoured,
         test_the_sandbox_networks_full_screen_ad_is_silent,
         test_idle_board_draws_nothing_and_a_change_is_drawn_right,
         test_tutorial_by_keyboard_alone, test_screen_reader_finds_named_buttons_and_hears_the_merge,
         test_a_save_codes_qr_code_is_its_link_which_opens_the_game_on_a_fresh_profile,
         test_a_downloaded_save_file_brings_the_game_to_a_fresh_profile]


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: run_tests.py BUILD_DIR [CASE...]")
    folder = sys.argv[1]
    runs = [(c.__name__, c, Browser) for c in CASES]
    runs += [(f"{c.__name__}[{name}]", c, engine) for name, engine in engines.ENGINES.items() for c in ENGINE_CASES]
    chosen = [r for r in runs if len(sys.argv) == 2 or any(name in r[0] for name in sys.argv[2:])]
    for f in ("index.html", "sw.js", "ostrel-merge.wasm"):
        if not os.path.isfile(os.path.join(folder, f)):
            sys.exit(f"run_tests: {folder}/{f} is missing (./setup.sh web builds it)")
    server = Server(folder).start()
    passed = failed = 0
    skipped = []
    try:
        for label, case, engine in chosen:
            started = time.monotonic()
            try:
                if engine is Browser:
                    case(server)
                else:
                    case(server, engine)
                passed += 1
                print(f"PASS {label} ({time.monotonic() - started:.1f} s)", flush=True)
            except engines.Unsupported as e:
                skipped.append(label)
                print(f"SKIP {label}: {e}", flush=True)
            except Exception as e:  # noqa: BLE001 - every failure is reported, the run goes on
                failed += 1
                print(f"FAIL {label} ({time.monotonic() - started:.1f} s): {e}", flush=True)
                if os.environ.get("OSTREL_WEB_TRACE"):
                    traceback.print_exc()
    finally:
        server.stop()
    for note in engines.NOTES:
        print(f"NOTE {note}")
    if skipped:
        print(f"{len(skipped)} skipped: {', '.join(skipped)}")
    print(f"{passed} passed, {failed} failed")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
