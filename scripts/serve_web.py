#!/usr/bin/env python3
"""Serves the web edition's site on this machine only, as a static server should: with the
headers that the site's _headers file asks for (its Content-Security-Policy among them) and
the WebAssembly type.

Usage: serve_web.py [--port N] SITE_DIR      (N 0, the default: any free port; prints the address)
Tests import it: serve(SITE_DIR) starts it on a thread and returns the server.
"""
import argparse
import fnmatch
import functools
import http.server
import os
import sys
import threading


def read_headers(site):
    """The _headers file as [(path pattern, [(name, value)])], in its order."""
    rules = []
    path = os.path.join(site, "_headers")
    if not os.path.exists(path):
        return rules
    with open(path, encoding="utf-8") as f:
        lines = f.readlines()
    for line in lines:
        if not line.strip() or line.lstrip().startswith("#"):
            continue
        if not line[0].isspace():
            rules.append((line.strip(), []))
        elif rules:
            name, _, value = line.strip().partition(":")
            rules[-1][1].append((name.strip(), value.strip()))
    return rules


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".webmanifest": "application/manifest+json",
                      ".js": "text/javascript"}

    def __init__(self, *args, rules, **kwargs):
        self.rules = rules
        super().__init__(*args, **kwargs)

    def end_headers(self):
        path = self.path.split("?", 1)[0]
        for pattern, headers in self.rules:
            if fnmatch.fnmatchcase(path, pattern):
                for name, value in headers:
                    if name.lower() != "content-type":  # the type is sent once, from extensions_map
                        self.send_header(name, value)
        super().end_headers()

    def log_message(self, *args):
        pass


def serve(site, port=0):
    handler = functools.partial(Handler, directory=site, rules=read_headers(site))
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("site")
    args = parser.parse_args()
    server = serve(os.path.abspath(args.site), args.port)
    print("http://127.0.0.1:%d/" % server.server_address[1], flush=True)
    try:
        threading.Event().wait()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
