#!/usr/bin/env python3
"""Plays the game under ThreadSanitizer where its threads meet:  tsan-play.py BUILD [ROUNDS] [--raw]

BUILD is a build folder configured with -DOSTREL_TSAN=ON (its ostrel-merge target is enough). A loopback server
gives the remote configuration and a PNG promotion picture; the console then relaunches the game ROUNDS times
(default 40), each launch downloading and decoding the picture on a download thread while the main thread draws,
steps and takes screenshots. The suppressions of tools/tsan.supp apply unless --raw is given. Prints the number
of reports and their summaries; exits 1 when there is any.
"""
import functools
import glob
import http.server
import json
import os
import subprocess
import sys
import tempfile
import threading

HERE = os.path.dirname(os.path.abspath(__file__))


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def main():
    args = [a for a in sys.argv[1:] if a != "--raw"]
    if not args:
        sys.exit(__doc__)
    binary = os.path.join(args[0], "ostrel-merge")
    rounds = int(args[1]) if len(args) > 1 else 40
    with tempfile.TemporaryDirectory(prefix="ostrel-tsan-") as work:
        www = os.path.join(work, "www")
        os.mkdir(www)
        subprocess.run([binary, "--headless", "--screen", "600x600", "--frames", "30", "--screenshot",
                        os.path.join(www, "promo.png"), "--data-dir", os.path.join(work, "first")],
                       check=True, capture_output=True)
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Quiet, directory=www))
        threading.Thread(target=server.serve_forever, daemon=True).start()
        base = "http://127.0.0.1:%d" % server.server_address[1]
        with open(os.path.join(www, "config.json"), "w") as f:
            json.dump({"crossPromo": {"gameName": "Other", "imageURL": base + "/promo.png",
                                      "gameID": "com.ostrel.other"}}, f)
        shot = os.path.join(work, "shot.png")
        lines = ['import {"Tutorial":{"State":6},"Economy":{"Coins":4321.0}}']
        for _ in range(rounds):
            lines.append("relaunch")
            lines += ["screenshot " + shot, "step 2"] * 3
            lines += ["downloads wait 5", "screenshot " + shot]
        options = ["halt_on_error=0", "history_size=7", "log_path=" + os.path.join(work, "tsan")]
        if "--raw" not in sys.argv:
            options += ["suppressions=" + os.path.join(HERE, "tsan.supp"), "print_suppressions=1"]
        run = subprocess.run([binary, "--headless", "--console", "--data-dir", os.path.join(work, "data"),
                              "--remote-config", base + "/config.json"],
                             input="\n".join(lines) + "\n", capture_output=True, text=True,
                             env=dict(os.environ, TSAN_OPTIONS=" ".join(options)))
        server.shutdown()
        answers = run.stdout.count('"ok":true')
        logs = ""
        for log in glob.glob(os.path.join(work, "tsan.*")):
            with open(log) as f:
                logs += f.read()
        reports = logs.count("WARNING: ThreadSanitizer")
        print("%d of %d commands answered ok, exit status %d, %d ThreadSanitizer report(s)"
              % (answers, len(lines), run.returncode, reports))
        sys.stdout.write(logs)
        sys.exit(1 if reports else 0)


if __name__ == "__main__":
    main()
