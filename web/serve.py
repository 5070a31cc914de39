"""Serves the browser build on this machine's loopback address.

Usage: serve.py DIR [PORT] — PORT 0 (the default) takes a free port. Prints the page's address
as its first line, then serves until stopped. The wasm file goes out with its own type, so the
browser compiles it while it downloads; nothing is cached, so a rebuilt page is seen at once.
"""

import functools
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
        ".json": "application/json",
    }

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        super().end_headers()

    def log_message(self, format, *args):  # noqa: A002 - the base class's name
        pass


def main():
    directory = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 0
    handler = functools.partial(Handler, directory=directory)
    with http.server.ThreadingHTTPServer(("127.0.0.1", port), handler) as server:
        print(f"http://127.0.0.1:{server.server_address[1]}/trailhead.html", flush=True)
        server.serve_forever()


if __name__ == "__main__":
    main()
