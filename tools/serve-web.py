#!/usr/bin/env python3
"""Serves the web build on this machine's loopback:  serve-web.py FOLDER [PORT]

The game's files get their proper types (application/wasm lets the browser compile the module while it
downloads; the manifest has its own type), every answer says no-cache so that the browser asks again and
the service worker script is always fresh, and text and the module go compressed as a web server would
send them: the brotli copy tools/web-finish.sh made beside the file (FILE.br, with the file's own time) to a
browser that takes br, else gzip to one that takes that, else the file as it is.
"""
import gzip
import io
import http.server
import os
import sys
import threading

TYPES = {
    ".wasm": "application/wasm",
    ".webmanifest": "application/manifest+json",
    ".js": "text/javascript",
    ".data": "application/octet-stream",
    ".html": "text/html; charset=utf-8",
    ".png": "image/png",
    ".json": "application/json",
}
COMPRESSED = {".wasm", ".js", ".data", ".html", ".webmanifest", ".json"}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}
    packed = {}  # (path, mtime, size) -> gzip bytes
    packed_lock = threading.Lock()

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def accepts(self, coding):
        for part in self.headers.get("Accept-Encoding", "").split(","):
            name, *params = part.split(";")
            if name.strip().lower() != coding:
                continue
            weight = 1.0
            for param in params:
                key, _, value = param.strip().partition("=")
                if key.strip().lower() == "q":
                    try:
                        weight = float(value)
                    except ValueError:
                        weight = 0.0
            return weight > 0
        return False

    def brotli_copy(self, path, stat):
        """FILE.br when it was made from this very file (web-finish gives it the file's time), else None."""
        try:
            copy = os.stat(path + ".br")
        except OSError:
            return None
        return path + ".br" if copy.st_mtime_ns == stat.st_mtime_ns else None

    def send_head(self):
        path = self.translate_path(self.path)
        ext = os.path.splitext(path)[1]
        if ext not in COMPRESSED or not os.path.isfile(path) or self.headers.get("Range"):
            return super().send_head()
        stat = os.stat(path)
        brotli = self.brotli_copy(path, stat) if self.accepts("br") else None
        if brotli is None and not self.accepts("gzip"):
            return super().send_head()
        modified = self.date_time_string(int(stat.st_mtime))
        if self.headers.get("If-Modified-Since") == modified:
            self.send_response(304)
            self.send_header("Last-Modified", modified)
            self.send_header("Vary", "Accept-Encoding")
            self.end_headers()
            return None
        if brotli is not None:
            with open(brotli, "rb") as f:
                body = f.read()
            coding = "br"
        else:
            body = self.gzipped(path, stat)
            coding = "gzip"
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", coding)
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Last-Modified", modified)
        self.end_headers()
        return io.BytesIO(body)

    def gzipped(self, path, stat):
        key = (path, stat.st_mtime_ns, stat.st_size)
        with self.packed_lock:
            body = self.packed.get(key)
        if body is None:
            with open(path, "rb") as f:
                body = gzip.compress(f.read(), compresslevel=9, mtime=0)
            with self.packed_lock:
                self.packed[key] = body
        return body

    def log_message(self, format, *args):
        if os.environ.get("OSTREL_SERVE_QUIET") != "1":
            super().log_message(format, *args)


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: serve-web.py FOLDER [PORT]")
    folder = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8080
    handler = lambda *a, **k: Handler(*a, directory=folder, **k)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    print(f"Serving {folder} at http://127.0.0.1:{server.server_address[1]}/ (Ctrl-C stops)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
