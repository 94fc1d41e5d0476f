#!/usr/bin/env python3
"""Serves the web build on 127.0.0.1 only, compressed as a web server would (gzip when the
browser accepts it), with the types browsers insist on (application/wasm). Prints the page's URL
once the page has been fetched from the running server, and --print-sizes the bytes each file
takes as served.

    python3 scripts/web-serve.py --root build/web/app/web/site [--port 8037]
"""
import argparse
import gzip
import http.server
import os
import sys
import threading
import urllib.request

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".png": "image/png",
    ".json": "application/json",
}
COMPRESSED = (".html", ".js", ".wasm", ".data", ".json")


class Site:
    """The files of the site, each read and compressed once (gzip level 9, as a build would)."""

    def __init__(self, root):
        self.root = os.path.realpath(root)
        self.cache = {}
        self.lock = threading.Lock()

    def get(self, path):
        """(plain bytes, gzip bytes or None, mtime) of a file under the root, or None."""
        full = os.path.realpath(os.path.join(self.root, path.lstrip("/")))
        if not full.startswith(self.root + os.sep) or not os.path.isfile(full):
            return None
        mtime = os.path.getmtime(full)
        with self.lock:
            hit = self.cache.get(full)
            if hit and hit[2] == mtime:
                return hit
        with open(full, "rb") as f:
            plain = f.read()
        packed = gzip.compress(plain, 9, mtime=0) if full.endswith(COMPRESSED) else None
        entry = (plain, packed, mtime)
        with self.lock:
            self.cache[full] = entry
        return entry


def handler_for(site):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, fmt, *args):
            pass

        def do_HEAD(self):
            self.serve(head=True)

        def do_GET(self):
            self.serve(head=False)

        def serve(self, head):
            path = self.path.split("?", 1)[0].split("#", 1)[0]
            if path.endswith("/"):
                path += "index.html"
            entry = site.get(urllib.request.url2pathname(path))
            if entry is None:
                body = b"not found\n"
                self.send_response(404)
                self.send_header("Content-Type", "text/plain")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                if not head:
                    self.wfile.write(body)
                return
            plain, packed, _ = entry
            gz = packed is not None and "gzip" in self.headers.get("Accept-Encoding", "")
            body = packed if gz else plain
            self.send_response(200)
            self.send_header("Content-Type", TYPES.get(os.path.splitext(path)[1], "application/octet-stream"))
            self.send_header("Content-Length", str(len(body)))
            # A new build is seen at the next reload.
            self.send_header("Cache-Control", "no-cache")
            if gz:
                self.send_header("Content-Encoding", "gzip")
            self.send_header("Vary", "Accept-Encoding")
            self.end_headers()
            if not head:
                self.wfile.write(body)

    return Handler


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--root", required=True)
    ap.add_argument("--port", type=int, default=8037)
    ap.add_argument("--print-sizes", action="store_true", help="print each file's size as served, then exit")
    args = ap.parse_args()
    site = Site(args.root)
    if not os.path.isfile(os.path.join(site.root, "index.html")):
        sys.exit(f"web-serve: {args.root} holds no index.html: build it with scripts/web.sh")

    if args.print_sizes:
        total_plain = total_served = 0
        for name in sorted(os.listdir(site.root)):
            entry = site.get(name)
            if entry:
                served = len(entry[1]) if entry[1] is not None else len(entry[0])
                total_plain += len(entry[0])
                total_served += served
                print(f"{name}: {len(entry[0])} bytes, {served} as served")
        print(f"total: {total_plain} bytes, {total_served} as served")
        return

    if not 0 <= args.port < 65536:  # 0: the system picks a free one
        sys.exit(f"web-serve: port {args.port} is not a TCP port")
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), handler_for(site))
    except OSError as e:
        sys.exit(f"web-serve: cannot listen on 127.0.0.1:{args.port} ({e.strerror}); pick another with --port N")
    server.daemon_threads = True
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    url = f"http://127.0.0.1:{server.server_address[1]}/"
    # The URL is printed only once the page has really been fetched from this server.
    with urllib.request.urlopen(url, timeout=10) as r:
        if r.status != 200:
            sys.exit(f"web-serve: the page answered {r.status}")
    print(f"Mechshift is served at {url}  (Ctrl+C stops it)", flush=True)
    try:
        thread.join()
    except KeyboardInterrupt:
        server.shutdown()


if __name__ == "__main__":
    main()
