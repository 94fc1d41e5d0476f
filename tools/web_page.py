#!/usr/bin/env python3
"""Writes the web build's loading page: SITE/index.html from the page template, with the sizes
of SITE/mechshift.wasm and SITE/mechshift.data filled in for its progress bar.

    python3 tools/web_page.py app/web/shell.html build/web/app/web/site
"""
import os
import sys


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: web_page.py TEMPLATE SITE")
    template, site = sys.argv[1], sys.argv[2]
    with open(template, encoding="utf-8") as f:
        page = f.read()
    for key, name in (("@WASM_BYTES@", "mechshift.wasm"), ("@DATA_BYTES@", "mechshift.data")):
        path = os.path.join(site, name)
        if not os.path.isfile(path):
            sys.exit(f"web_page: {path} is missing")
        if key not in page:
            sys.exit(f"web_page: {template} has no {key}")
        page = page.replace(key, str(os.path.getsize(path)))
    out = os.path.join(site, "index.html")
    with open(out + ".tmp", "w", encoding="utf-8") as f:
        f.write(page)
    os.replace(out + ".tmp", out)


if __name__ == "__main__":
    main()
