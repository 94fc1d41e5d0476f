"""`--check` for a generator that writes its files itself: the generator runs as usual, but what it
would write is compared with the files in the tree instead of written.

    sys.exit(generated.run(main, sys.argv[1:], "gen_textures.py"))

`main` writes through pathlib (write_bytes, write_text); with --check those writes are caught and
each differing file is listed (exit 1). Without it the files are written and the exit is 0.
"""
import contextlib
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent


@contextlib.contextmanager
def caught_writes():
    """Holds what pathlib would write ({path: bytes}) while the block runs, and writes nothing."""
    written = {}
    saved = pathlib.Path.write_bytes, pathlib.Path.write_text

    def write_bytes(path, data):
        written[pathlib.Path(path).resolve()] = bytes(data)
        return len(data)

    def write_text(path, text, encoding=None, errors=None, newline=None):
        data = text.replace("\n", newline).encode(encoding or "utf-8") if newline else text.encode(encoding or "utf-8")
        written[pathlib.Path(path).resolve()] = data
        return len(text)

    pathlib.Path.write_bytes, pathlib.Path.write_text = write_bytes, write_text
    try:
        yield written
    finally:
        pathlib.Path.write_bytes, pathlib.Path.write_text = saved


def run(main, args, generator):
    if "--check" not in args:
        main()
        return 0
    with caught_writes() as written:
        main()
    stale = [p for p, data in sorted(written.items()) if not p.is_file() or p.read_bytes() != data]
    for p in stale:
        print(f"out of date: {p.relative_to(ROOT) if p.is_relative_to(ROOT) else p} (run python3 tools/{generator})")
    return 1 if stale else 0
