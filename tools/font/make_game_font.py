#!/usr/bin/env python3
"""Turns the fetched web font into the TrueType file the game loads, with its licence beside it.

    make_game_font.py FONT.woff LICENSE OUT.ttf OUT-LICENSE.txt

SFML reads TrueType, not WOFF; WOFF is the same font tables, zlib-compressed, so the
conversion changes no glyph. The output is the same bytes on every run.
"""
import pathlib
import sys

from fontTools.ttLib import TTFont


def main(woff, licence, ttf, licence_out):
    font = TTFont(woff, recalcTimestamp=False)
    family = font["name"].getDebugName(1)
    font.flavor = None
    ttf = pathlib.Path(ttf)
    ttf.parent.mkdir(parents=True, exist_ok=True)
    font.save(ttf)

    note = (f"{ttf.name} is the font {family}, converted from WOFF to TrueType without other changes.\n"
            f"It is distributed under the licence below.\n\n")
    pathlib.Path(licence_out).write_text(note + pathlib.Path(licence).read_text(encoding="utf-8"),
                                         encoding="utf-8")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
