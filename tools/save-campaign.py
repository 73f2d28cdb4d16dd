#!/usr/bin/env python3
"""Interrupted and cramped saves, run against the real game:  save-campaign.py MODE [options]

  kills       Starts the headless game on one data folder again and again, makes it save as fast as it can
              and kills it (SIGKILL) at a random moment, N times (--kills, default 250). Reports the kills, the
              temporary files each kill left, those still there after the next start has read the store (the
              start clears them), the saves that failed, and starts that lost the game or went back in time.
  two-games   Keeps one game saving without pause while another one starts on the same data folder again and
              again (--starts, default 100): no start may take away the temporary of the first one's save under
              way, so no save of either may fail.
  small-disk  Mounts a small file system (tmpfs, --size, default 64k; needs root), gives it a saved game and
              its backup, fills it with leftover temporaries of interrupted saves (--leftovers, default 14)
              and starts the game on it: the start must remove them all and the next save must succeed.

The game binary is build/ostrel-merge of this checkout unless --game says otherwise. Exit status: 0 when the
figures are as they must be (no temporary after a start, no failed save, no lost game), 1 otherwise, 2 when the
campaign could not be run.
"""
import argparse
import json
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

IDENTIFIER = "com.ostrel.merge"
STORE = IDENTIFIER + ".prefs"
# The names mkstemp gives the store's temporaries: "<file>.tmp." and six characters, beside the store and its backup.
TEMPORARY = re.compile(re.escape(STORE) + r"(\.backup)?\.tmp\.[A-Za-z0-9]{6}$")
FAILED_SAVE = ("PlayerPrefs: cannot", "could not be saved")
# The record's dates: 100 ns ticks since 1601-01-01.
TICKS_PER_SECOND = 10_000_000
UNIX_EPOCH_SECONDS = 11_644_473_600
# A played game past its tutorial, so that every notice saves it.
RECORD = {"Tutorial": {"State": 6}, "Economy": {"Coins": 1000.0}, "Progress": {"Level": 3}}


def temporaries(folder):
    return sorted(name for name in os.listdir(folder) if TEMPORARY.match(name))


class Game:
    """One run of the headless console on a data folder; answers are read as they come."""

    def __init__(self, binary, folder, log_path, seed):
        self.log = open(log_path, "wb")
        self.process = subprocess.Popen(
            [binary, "--headless", "--console", "--data-dir", folder, "--seed", str(seed)],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.log)

    def ask(self, line):
        self.process.stdin.write((line + "\n").encode())
        self.process.stdin.flush()
        answer = self.process.stdout.readline()
        if not answer:
            raise RuntimeError("the game ended before answering " + line.split(" ")[0])
        return json.loads(answer)

    def flood(self, lines):
        """Sends lines without waiting for answers (drained in the background) until the game goes."""
        def drain():
            for _ in self.process.stdout:
                pass

        def write():
            try:
                for line in lines:
                    self.process.stdin.write((line + "\n").encode())
                self.process.stdin.flush()
            except (BrokenPipeError, ValueError, OSError):
                pass

        threading.Thread(target=drain, daemon=True).start()
        threading.Thread(target=write, daemon=True).start()

    def kill(self):
        self.process.send_signal(signal.SIGKILL)
        self.process.wait()
        self.close()

    def quit(self):
        try:
            self.process.stdin.write(b"quit\n")
            self.process.stdin.close()
        except (BrokenPipeError, OSError):
            pass
        self.process.stdout.read()
        code = self.process.wait()
        self.close()
        return code

    def close(self):
        for stream in (self.process.stdin, self.process.stdout):
            try:
                stream.close()
            except (BrokenPipeError, OSError):
                pass
        self.log.close()


def log_lines(path, needles):
    with open(path, "rb") as f:
        text = f.read().decode("utf-8", "replace")
    return [line for line in text.splitlines() if any(n in line for n in needles)]


def verdict(bad, logs):
    """The exit status; the runs' logs stay for a look only when something was wrong."""
    if bad:
        print("logs: %s" % logs)
        return 1
    shutil.rmtree(logs, ignore_errors=True)
    return 0


def saved_date(game):
    """The LastCloseDate of the stored record, or None without one."""
    exported = game.ask("export").get("json")
    return json.loads(exported).get("LastCloseDate") if exported else None


def save_lines(count):
    # The clock moves between saves, so that each save differs and the one before becomes the backup.
    for _ in range(count):
        yield from ("clock advance 1", "focus 0", "focus 1")


def run_kills(args):
    folder = args.data_dir or tempfile.mkdtemp(prefix="ostrel-kills-")
    os.makedirs(folder, exist_ok=True)
    logs = tempfile.mkdtemp(prefix="ostrel-kills-logs-")
    rng = random.Random(args.seed)

    first = Game(args.game, folder, os.path.join(logs, "import.log"), 0)
    first.ask("import " + json.dumps(RECORD))
    first.quit()

    left_by_kills = []      # temporaries found before each start (the kill before may have added one)
    after_start = []        # temporaries still there once the start has read the store
    failed_saves = 0
    lost_games = 0
    went_back = 0
    last_date = None
    for kill in range(args.kills):
        left_by_kills.append(len(temporaries(folder)))
        log_path = os.path.join(logs, "run-%d.log" % kill)
        game = Game(args.game, folder, log_path, kill + 1)
        game.ask("state")
        after_start.append(len(temporaries(folder)))
        date = saved_date(game)
        if date is None:
            lost_games += 1
        elif last_date is not None and date < last_date:
            went_back += 1
        last_date = date if date is not None else last_date
        if date is not None:
            # Each run's clock starts at the real time; this one goes on from the last save, so that dates only grow.
            game.ask("clock set %.3f" % (date / TICKS_PER_SECOND - UNIX_EPOCH_SECONDS + 1))
        game.flood(save_lines(5000))
        time.sleep(rng.uniform(0.0, args.max_delay))
        game.kill()
        failed_saves += len(log_lines(log_path, FAILED_SAVE))
        lost_games += 1 if log_lines(log_path, ("starting a new game",)) else 0
        if args.verbose:
            print("kill %d: %d left by the kill before, %d after the start" % (kill + 1, left_by_kills[-1], after_start[-1]))

    # The start after the last kill, then a clean quit.
    left_by_kills.append(len(temporaries(folder)))
    log_path = os.path.join(logs, "final.log")
    game = Game(args.game, folder, log_path, 0)
    game.ask("state")
    after_start.append(len(temporaries(folder)))
    game.ask("clock advance 1")
    game.ask("focus 0")
    code = game.quit()
    failed_saves += len(log_lines(log_path, FAILED_SAVE))
    left_at_end = temporaries(folder)

    print("data folder:               %s" % (folder if args.data_dir else "a fresh one, removed"))
    print("kills:                     %d" % args.kills)
    grew = sum(1 for before, after in zip(after_start, left_by_kills[1:]) if after > before)
    print("kills that left one:       %d" % grew)
    print("temporaries before starts: %d in all, at most %d at once" % (sum(left_by_kills), max(left_by_kills)))
    print("temporaries after a start: %d in all, at most %d at once" % (sum(after_start), max(after_start)))
    print("saves that failed:         %d" % failed_saves)
    print("starts without the game:   %d" % lost_games)
    print("starts that went back:     %d" % went_back)
    print("left after the last quit:  %d %s(quit status %d)" % (len(left_at_end), " ".join(left_at_end[:3]) + (
        " ... " if len(left_at_end) > 3 else " "), code))
    if not args.data_dir:
        shutil.rmtree(folder, ignore_errors=True)
    return verdict(sum(after_start) or failed_saves or lost_games or went_back or left_at_end or code, logs)


def run_two_games(args):
    folder = tempfile.mkdtemp(prefix="ostrel-two-games-")
    logs = tempfile.mkdtemp(prefix="ostrel-two-games-logs-")
    saving_log = os.path.join(logs, "saving.log")
    saving = Game(args.game, folder, saving_log, 0)
    saving.ask("import " + json.dumps(RECORD))
    saving.flood(save_lines(10_000_000))
    failed = 0
    for start in range(args.starts):
        log_path = os.path.join(logs, "start-%d.log" % start)
        game = Game(args.game, folder, log_path, start + 1)
        game.ask("state")
        game.quit()
        failed += len(log_lines(log_path, FAILED_SAVE))
    saving.kill()
    failed_saving = log_lines(saving_log, FAILED_SAVE)
    with open(saving_log, "rb") as f:
        saves = f.read().count(b"Saving Data...")
    print("starts beside a saving game: %d" % args.starts)
    print("saves of the saving game:    %d" % saves)
    print("saves that failed:           %d of the saving game, %d of the starts" % (len(failed_saving), failed))
    for line in failed_saving[:3]:
        print("  " + line)
    shutil.rmtree(folder, ignore_errors=True)
    return verdict(failed_saving or failed or saves == 0, logs)


def run_small_disk(args):
    if os.geteuid() != 0:
        print("small-disk: mounting the small file system needs root", file=sys.stderr)
        return 2
    work = tempfile.mkdtemp(prefix="ostrel-small-disk-")
    mount = os.path.join(work, "mnt")
    os.mkdir(mount)
    made = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=" + args.size + ",mode=0700", "tmpfs", mount],
                          capture_output=True, text=True)
    if made.returncode != 0:
        print("small-disk: cannot mount a tmpfs: " + made.stderr.strip(), file=sys.stderr)
        shutil.rmtree(work, ignore_errors=True)
        return 2
    try:
        return small_disk_in(args, mount, work)
    finally:
        subprocess.run(["umount", mount])
        shutil.rmtree(work, ignore_errors=True)


def small_disk_in(args, folder, work):
    # Two saves: the store and its backup.
    game = Game(args.game, folder, os.path.join(work, "import.log"), 0)
    game.ask("import " + json.dumps(RECORD))
    game.ask("clock advance 1")
    game.ask("focus 0")
    game.quit()
    store = os.path.join(folder, STORE)
    with open(store, "rb") as f:
        contents = f.read()

    # What interrupted saves of the backup leave: copies of a save, under the names mkstemp gives them.
    made = 0
    full = False
    for n in range(args.leftovers):
        name = os.path.join(folder, "%s.backup.tmp.%06d" % (STORE, n))
        try:
            with open(name, "wb") as f:
                f.write(contents)
            made += 1
        except OSError:
            full = True
            break
    stats = os.statvfs(folder)
    free = stats.f_bavail * stats.f_frsize
    print("file system:               tmpfs of %s, a save is %d bytes" % (args.size, len(contents)))
    print("leftover temporaries made: %d%s, %d bytes free" % (made, " (the disk filled)" if full else "", free))

    log_path = os.path.join(work, "start.log")
    game = Game(args.game, folder, log_path, 1)
    game.ask("state")
    left = temporaries(folder)
    before = saved_date(game)
    game.ask("clock advance 60")
    game.ask("focus 0")
    after = saved_date(game)
    code = game.quit()
    failed = log_lines(log_path, FAILED_SAVE)
    # The record on disk, read by a fresh start.
    check = Game(args.game, folder, os.path.join(work, "check.log"), 2)
    check.ask("state")
    on_disk = saved_date(check)
    check.quit()
    print("temporaries after start:   %d" % len(left))
    print("saves that failed:         %d%s" % (len(failed), "".join("\n  " + line for line in failed)))
    print("the save reached the disk: %s" % ("yes" if on_disk == after and after != before else "no"))
    print("left after the quit:       %d" % len(temporaries(folder)))
    ok = made > 0 and not left and not failed and on_disk == after and after != before and code == 0
    return 0 if ok else 1


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("mode", choices=["kills", "two-games", "small-disk"])
    parser.add_argument("--game", default=os.path.join(here, "..", "build", "ostrel-merge"))
    parser.add_argument("--kills", type=int, default=250)
    parser.add_argument("--starts", type=int, default=100)
    parser.add_argument("--max-delay", type=float, default=0.5, help="longest time before a kill, in seconds")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--data-dir", help="kills: the data folder to use (kept); default a fresh one, removed")
    parser.add_argument("--size", default="64k")
    parser.add_argument("--leftovers", type=int, default=14)
    parser.add_argument("--verbose", action="store_true")
    args = parser.parse_args()
    if not os.access(args.game, os.X_OK):
        print("%s: no game binary at %s (build it, or give --game)" % (parser.prog, args.game), file=sys.stderr)
        return 2
    runs = {"kills": run_kills, "two-games": run_two_games, "small-disk": run_small_disk}
    return runs[args.mode](args)


if __name__ == "__main__":
    sys.exit(main())
