#!/usr/bin/env python3
"""Feeds the automation console a long seeded mix of commands and follows its memory.

    console-soak.py [--binary PATH] [--lines N] [--seed S] [--every K] [--data-dir DIR] [--keep]
    console-soak.py --print [--lines N] [--seed S] > lines.txt     (the same mix, for a profiler's run)

Runs `ostrel-merge --headless --console` in a scratch data folder and sends N lines (default 50,000) drawn
from every kind of command: taps, drags and pointer strokes, frames, screenshots, import and export,
native dialogs (some answered, some left open), popups and their buttons, links, relaunches, clock moves,
ads and services. Every K lines (default 1,000) it reads the process's resident memory (VmRSS in
/proc/PID/status) and at the end prints the series, the ratio of the last sample to the first, and how many
answers were ok per command. Exit status 1 when the game stops answering or dies, or when the last sample is
more than twice the first (the memory goal of a long console run); 0 otherwise.

With --print the lines are written to standard output instead, the dialogs' ids guessed as the console
numbers them (1, 2, 3... in the order shown), e.g. for
    heaptrack ostrel-merge --headless --console --data-dir DIR < lines.txt
"""
import argparse
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

WIDTH, HEIGHT = 1080, 1920
TILES = 40  # the board's tiles, 0..39

BUTTONS = [
    "UIBoard/shopButton", "UIBoard/settingsButton", "UIBoard/boxButton", "UIBoard/achievementsButton",
    "UIBoard/doubleProductionButton", "UIShop/closeButton", "UIShop/ShopItem_1/buyButton",
    "UIShop/ShopItem_2/buyButton", "UIShop/ShopItem_4/freeButton", "UISettings/closeButton",
    "UISettings/creditsButton", "UISettings/closeCreditsButton", "UISettings/soundButton",
    "UISettings/musicButton", "UISettings/privacyPolicyButton", "UISettings/rateUsButton",
    "UIRateUsPopup/okButton", "UIRateUsPopup/closeButton", "UIInfoPopup/okButton", "UINewPiece/okButton",
    "UISurpriseBox/closeButton", "UISurpriseBox/adButton", "UIOfflineEarnings/closeButton",
    "UIOfflineEarnings/adButton", "UIDoubleProduction/adButton", "UIDoubleProduction/closeButton",
    "UIAchievements/closeButton", "CrossPromotionWidget/button",
]
LABELS = ["UIBoard/moneyText", "UIBoard/levelText", "UIShop/ShopItem_1/priceText"]
WORDS = ["coins", "merge", "a longer message that wraps over several lines of the dialog", "Ünïcödé ✓", "ok?"]


def record(rng):
    tiles = [rng.choice([0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14]) for _ in range(TILES)]
    return json.dumps({
        "Tutorial": {"State": 6},
        "Board": {"Tiles": tiles},
        "Progress": {"LevelProgress": rng.randrange(0, 600), "Level": rng.randrange(1, 30)},
        "Economy": {"Coins": float(rng.randrange(0, 10**rng.randrange(1, 12)))},
        "Shop": {"HighestSeenPiece": rng.randrange(1, 12)},
        "HighestPieceDiscovered": rng.randrange(1, 15),
        "HighestFreeShopPiece": rng.randrange(1, 10),
    }, separators=(",", ":"))


class Mix:
    """The seeded stream of command lines; remembers the dialog ids the console handed out."""

    def __init__(self, seed, shots):
        self.rng = random.Random(seed)
        self.shots = shots
        self.dialogs = []
        self.kinds = [
            (18, self.step), (10, self.tap), (8, self.drag), (4, self.stroke), (8, self.click),
            (3, self.screenshot), (2, self.import_), (1, self.relaunch), (4, self.clock), (6, self.dialog),
            (3, self.query), (3, self.ads), (2, self.key), (1, self.notice), (1, self.services),
            (2, self.export), (1, self.seed),
        ]
        self.total = sum(w for w, _ in self.kinds)

    def next(self):
        pick = self.rng.randrange(self.total)
        for weight, make in self.kinds:
            if pick < weight:
                return make()
            pick -= weight
        raise AssertionError

    def step(self):
        r = self.rng
        return r.choice([f"step {r.randrange(1, 40)}", "step", f"step {r.randrange(1, 10)} 0.1",
                         f"run {r.choice([0.1, 0.5, 1, 2])}"])

    def tap(self):
        r = self.rng
        return f"tap {r.randrange(WIDTH)} {r.randrange(HEIGHT)}" if r.random() < 0.5 else f"tap-tile {r.randrange(TILES)}"

    def drag(self):
        return f"drag {self.rng.randrange(TILES)} {self.rng.randrange(TILES)}"

    def stroke(self):
        r = self.rng
        return r.choice([f"pointer down {r.randrange(WIDTH)} {r.randrange(HEIGHT)}",
                         f"pointer move {r.randrange(WIDTH)} {r.randrange(HEIGHT)}",
                         f"pointer up {r.randrange(WIDTH)} {r.randrange(HEIGHT)}"])

    def click(self):
        return f"{self.rng.choice(['click', 'click', 'click', 'press', 'release'])} {self.rng.choice(BUTTONS)}"

    def screenshot(self):
        return f"screenshot {os.path.join(self.shots, f'shot-{self.rng.randrange(4)}.png')}"

    def import_(self):
        return "import " + record(self.rng)

    def relaunch(self):
        return self.rng.choice(["relaunch", f"relaunch {self.rng.randrange(60, 86400 * 3)}"])

    def clock(self):
        r = self.rng
        return r.choice(["clock", f"clock advance {r.randrange(1, 7200)}",
                         f"clock set {1_750_000_000 + r.randrange(0, 10**8)}"])

    def dialog(self):
        r = self.rng
        if self.dialogs and r.random() < 0.4:
            verb = r.choice(["submit", "cancel", "dismiss"])
            return f"dialog {verb} {self.dialogs.pop(r.randrange(len(self.dialogs)))}"
        verb = r.choice(["show", "select"])
        title = f'--title "{r.choice(WORDS)}" ' if r.random() < 0.5 else ""
        return f"dialog {verb} {title}{r.choice(WORDS)} {r.randrange(10**6)}"

    def query(self):
        r = self.rng
        return r.choice(["state", "urls", "scene", "downloads", f"tile {r.randrange(TILES)}",
                         f"where {r.choice(BUTTONS)}", f"text {r.choice(LABELS)}",
                         f"active {r.choice(BUTTONS)}"])

    def ads(self):
        r = self.rng
        return r.choice(["ads", "ads watch", "ads close", "ads click",
                         f"ads fill {r.choice(['banner', 'interstitial', 'rewarded'])} {r.choice(['on', 'off'])}",
                         f"ads latency {r.choice(['0.2', '1', 'never'])}",
                         f"ads consent {r.choice(['unknown', 'required', 'not-required', 'obtained'])}",
                         f"ads form {r.choice(['accept', 'decline'])}"])

    def key(self):
        return f"key {self.rng.choice(['escape', 'back', 'm', 'f3'])}"

    def notice(self):
        return f"{self.rng.choice(['focus', 'pause'])} {self.rng.randrange(2)}"

    def services(self):
        return self.rng.choice(["services", "services signin ok", "services signin fail", "services close",
                                "review ok", "review fail"])

    def export(self):
        return self.rng.choice(["export", "prefs"])

    def seed(self):
        return f"seed {self.rng.randrange(2**31)}"

    def answered(self, line, answer):
        if line.startswith("dialog show") or line.startswith("dialog select"):
            if answer.get("ok") and "id" in answer:
                self.dialogs.append(answer["id"])


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for row in status:
            if row.startswith("VmRSS:"):
                return int(row.split()[1])
    raise RuntimeError("no VmRSS")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", default=os.path.join(here, "..", "build", "ostrel-merge"))
    parser.add_argument("--lines", type=int, default=50_000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--every", type=int, default=1_000)
    parser.add_argument("--data-dir", help="the game's data folder (default: a scratch folder, removed after)")
    parser.add_argument("--keep", action="store_true", help="keep the scratch folder")
    parser.add_argument("--log", help="where the game's standard error goes (default: dropped)")
    parser.add_argument("--print", action="store_true", help="write the lines instead of running the game")
    args = parser.parse_args()

    if args.print:
        mix = Mix(args.seed, "shots")
        shown = 0
        for _ in range(args.lines):
            line = mix.next()
            if line.startswith(("dialog show", "dialog select")):
                shown += 1
                mix.answered(line, {"ok": True, "id": shown})
            print(line)
        return 0

    scratch = tempfile.mkdtemp(prefix="console-soak-")
    data = args.data_dir or os.path.join(scratch, "data")
    shots = os.path.join(scratch, "shots")
    os.makedirs(data, exist_ok=True)
    os.makedirs(shots, exist_ok=True)
    log = open(args.log, "w") if args.log else subprocess.DEVNULL
    game = subprocess.Popen([args.binary, "--headless", "--console", "--data-dir", data, "--seed", str(args.seed)],
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=log, text=True, bufsize=1)
    mix = Mix(args.seed, shots)
    counts = {}
    series = []
    status = 0
    started = time.monotonic()
    try:
        for n in range(1, args.lines + 1):
            line = mix.next()
            game.stdin.write(line + "\n")
            game.stdin.flush()
            reply = game.stdout.readline()
            if not reply:
                print(f"the game stopped answering at line {n}: {line[:120]}", file=sys.stderr)
                status = 1
                break
            answer = json.loads(reply)
            mix.answered(line, answer)
            kind = " ".join(line.split()[:2]) if line.split()[0] in ("dialog", "ads", "services") else line.split()[0]
            ok, total = counts.get(kind, (0, 0))
            counts[kind] = (ok + bool(answer.get("ok")), total + 1)
            if n % args.every == 0:
                series.append((n, rss_kib(game.pid)))
                print(f"{n:>7} lines  {series[-1][1] / 1024:8.1f} MiB  {time.monotonic() - started:7.1f} s", flush=True)
        if game.poll() is None:
            game.stdin.write("quit\n")
            game.stdin.flush()
        game.stdin.close()
        code = game.wait(timeout=60)
        if code != 0:
            print(f"the game exited with status {code}", file=sys.stderr)
            status = 1
    finally:
        if game.poll() is None:
            game.kill()
            game.wait()
        if not args.keep:
            shutil.rmtree(scratch, ignore_errors=True)
        else:
            print(f"scratch folder kept: {scratch}")

    print("\nanswers ok / sent, per command:")
    for kind in sorted(counts):
        print(f"  {kind:<24} {counts[kind][0]:>6} / {counts[kind][1]}")
    if series:
        first, last = series[0][1], series[-1][1]
        peak = max(kib for _, kib in series)
        print(f"\nRSS after {series[0][0]} lines: {first / 1024:.1f} MiB; after {series[-1][0]}: {last / 1024:.1f} MiB; "
              f"highest sample {peak / 1024:.1f} MiB; last / first = {last / first:.2f}")
        if last > 2 * first:
            status = 1
    return status


if __name__ == "__main__":
    sys.exit(main())
