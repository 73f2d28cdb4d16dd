#!/usr/bin/python3
"""serve-web's compression as a browser meets it: the brotli copy made with the file to a client that takes br,
gzip to one that takes only that, the file as it is otherwise (ctest runs this on the desktop)."""
import brotli
import gzip
import http.client
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCRIPT = "var ostrel = 'the page script, long enough to be worth packing';\n" * 40
PICTURE = b"\x89PNG\r\n\x1a\n" + bytes(range(256)) * 4


class ServeWebTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="ostrel-serve-web-")
        cls.write("ostrel.js", SCRIPT.encode(), brotli_copy=True)
        cls.write("stale.js", SCRIPT.encode(), brotli_copy=True)
        # Changed after its copy was made (a file edited by hand after the build): the copy is not the file.
        with open(os.path.join(cls.folder, "stale.js"), "ab") as f:
            f.write(b"// edited\n")
        os.utime(os.path.join(cls.folder, "stale.js"), ns=(1, 2_000_000_000))
        cls.write("plain.js", SCRIPT.encode(), brotli_copy=False)
        cls.write("icon.png", PICTURE, brotli_copy=False)
        env = dict(os.environ, OSTREL_SERVE_QUIET="1")
        cls.server = subprocess.Popen([sys.executable, os.path.join(ROOT, "tools", "serve-web.py"), cls.folder, "0"],
                                      stdout=subprocess.PIPE, env=env, text=True)
        line = cls.server.stdout.readline()
        cls.port = int(line.split("http://127.0.0.1:")[1].split("/")[0])

    @classmethod
    def tearDownClass(cls):
        cls.server.terminate()
        cls.server.wait(10)
        cls.server.stdout.close()
        shutil.rmtree(cls.folder)

    @classmethod
    def write(cls, name, data, brotli_copy):
        path = os.path.join(cls.folder, name)
        with open(path, "wb") as f:
            f.write(data)
        if brotli_copy:
            with open(path + ".br", "wb") as f:
                f.write(brotli.compress(data))
            stat = os.stat(path)
            os.utime(path + ".br", ns=(stat.st_atime_ns, stat.st_mtime_ns))

    def get(self, name, accept):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        try:
            connection.request("GET", "/" + name, headers={"Accept-Encoding": accept} if accept is not None else {})
            response = connection.getresponse()
            return response.status, response.getheader("Content-Encoding"), response.read()
        finally:
            connection.close()

    def test_each_client_gets_the_coding_it_takes(self):
        decode = {"br": brotli.decompress, "gzip": gzip.decompress, None: lambda body: body}
        cases = [
            # (file, Accept-Encoding, coding sent, the file's content)
            ("ostrel.js", "gzip, deflate, br, zstd", "br", SCRIPT.encode()),
            ("ostrel.js", "br", "br", SCRIPT.encode()),
            ("ostrel.js", "gzip, deflate", "gzip", SCRIPT.encode()),
            ("ostrel.js", "br;q=0, gzip", "gzip", SCRIPT.encode()),
            ("ostrel.js", "gzip;q=0", None, SCRIPT.encode()),
            ("ostrel.js", "", None, SCRIPT.encode()),
            ("ostrel.js", None, None, SCRIPT.encode()),
            ("stale.js", "gzip, br", "gzip", SCRIPT.encode() + b"// edited\n"),
            ("plain.js", "gzip, br", "gzip", SCRIPT.encode()),
            ("plain.js", "br", None, SCRIPT.encode()),
            ("icon.png", "gzip, br", None, PICTURE),
        ]
        for name, accept, coding, content in cases:
            with self.subTest(name=name, accept=accept):
                status, sent, body = self.get(name, accept)
                self.assertEqual(status, 200)
                self.assertEqual(sent, coding)
                self.assertEqual(decode[sent](body), content)
                if coding == "br":
                    with open(os.path.join(self.folder, name + ".br"), "rb") as f:
                        self.assertEqual(body, f.read(), "not the copy made at build time")


if __name__ == "__main__":
    unittest.main()
