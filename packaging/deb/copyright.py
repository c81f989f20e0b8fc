#!/usr/bin/env python3
"""Writes the package's machine-readable copyright file to standard output.

    copyright.py GAME_COPYRIGHT DOC_DIR DATA_DIR [LIBRARY=LICENCE_FILE ...]

GAME_COPYRIGHT is the game's own part. Every licence file installed in DOC_DIR or DATA_DIR
becomes a part of its own for the files it is named after: "NAME-LICENSE.txt" or
"NAME.png.copyright" covers NAME.png under DATA_DIR. Such a licence may be a Debian
copyright file (its upstream part is taken over) or plain licence text. Each
LIBRARY=LICENCE_FILE (SFML=.../license.md) is a library linked into the game's program, with
a part of its own too.
"""
import os
import re
import sys
from pathlib import Path

DEP5_FORMAT = "https://www.debian.org/doc/packaging-manuals/copyright-format/"
PACKAGE_DOCS = {"copyright", "changelog.gz", "changelog.Debian.gz"}
LICENCE_NAME = re.compile(r"(?P<covers>.+?)[.-](?:licen[cs]e|copyright|copying)(?:\.\w+)?", re.IGNORECASE)


def paragraphs(text):
    """DEP-5 paragraphs as lists of (field, value) with continuation lines kept."""
    result = []
    for block in re.split(r"\n\s*\n", text.strip()):
        fields = []
        for line in block.splitlines():
            if line[:1] in (" ", "\t") and fields:
                fields[-1] = (fields[-1][0], fields[-1][1] + "\n" + line)
            elif ":" in line:
                name, value = line.split(":", 1)
                fields.append((name.strip(), value.strip()))
        result.append(fields)
    return result


def field(paragraph, name):
    return next((value for key, value in paragraph if key.lower() == name.lower()), None)


def as_field_text(text):
    lines = [line.rstrip() for line in text.strip("\n").splitlines()]
    return "\n".join(" " + line if line.strip() else " ." for line in lines)


def from_debian_copyright(text):
    """Copyright and License of upstream's part (Files: *) with the licence text, if any."""
    parts = paragraphs(text)
    upstream = next((p for p in parts if field(p, "Files") == "*"), None)
    if upstream is None or field(upstream, "License") is None:
        return None
    licence = field(upstream, "License")
    if "\n" not in licence:
        standalone = next((p for p in parts if field(p, "Files") is None and field(p, "License")
                           and field(p, "License").split("\n", 1)[0].strip() == licence), None)
        if standalone:
            licence = field(standalone, "License")
    return field(upstream, "Copyright"), licence


def from_plain_licence(text):
    # "Copyright (c) 2020 Someone", not the licence's own "Copyright Holder" wording.
    # "SFML - Copyright (C) 2007-2023 Laurent Gomila" names the work before the notice.
    notice = re.compile(r"\s*(?:\S+ - )?Copyright\s*(?:\(c\)|©)?\s*(?=\d{4})", re.IGNORECASE)
    holders = [notice.sub("", line, count=1).strip() for line in text.splitlines() if notice.match(line)]
    if re.search(r"SIL Open Font License,? Version 1\.1", text):
        name = "OFL-1.1"
    elif "The origin of this software must not be misrepresented" in text:
        name = "Zlib"
    else:
        name = "other"
    return "\n ".join(holders) or "see the licence text", name + "\n" + as_field_text(text)


def installed_files(folder):
    return sorted(Path(parent, name) for parent, dirs, names in os.walk(folder) for name in names)


def asset_part(licence_file, data_dir):
    covers = LICENCE_NAME.fullmatch(licence_file.name).group("covers")
    assets = [path for path in installed_files(data_dir)
              if path != licence_file and covers in (path.name, path.name.rsplit(".", 1)[0])]
    if not assets:
        sys.exit(f"copyright.py: {licence_file.name} is the licence of {covers}, "
                 f"which is not installed under {data_dir}")
    text = licence_file.read_text(encoding="utf-8")
    upstream = from_debian_copyright(text) if text.startswith("Format: " + DEP5_FORMAT) else None
    holders, licence = upstream or from_plain_licence(text)
    files = " ".join(str(asset.relative_to(data_dir)) for asset in assets)
    return f"Files: {files}\nCopyright: {holders}\nLicense: {licence}\n"


def library_part(library, licence_file):
    holders, licence = from_plain_licence(Path(licence_file).read_text(encoding="utf-8"))
    return (f"Files: {library}/*\nCopyright: {holders}\nLicense: {licence}\n"
            f"Comment: {library} is linked into the game's program.\n")


def main(game_copyright, doc_dir, data_dir, *libraries):
    parts = [Path(game_copyright).read_text(encoding="utf-8").rstrip("\n") + "\n"]
    licences = [path for path in installed_files(doc_dir) + installed_files(data_dir)
                if path.name not in PACKAGE_DOCS and LICENCE_NAME.fullmatch(path.name)]
    for licence_file in licences:
        parts.append(asset_part(licence_file, Path(data_dir)))
    for library in libraries:
        parts.append(library_part(*library.split("=", 1)))
    sys.stdout.write("\n".join(parts))


if __name__ == "__main__":
    if len(sys.argv) < 4 or not all("=" in library for library in sys.argv[4:]):
        sys.exit(__doc__)
    main(*sys.argv[1:])
