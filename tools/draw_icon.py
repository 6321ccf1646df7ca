#!/usr/bin/env python3
"""Draws the standalone app's icon from the maker's logo: the logo's emblem
(the path "mark" of resources/logo.svg, centred on its own origin there) in the
editor's strong text colour on a rounded square of the editor's background.

The icon is committed next to the logo, and a test checks that it is what this
script draws from the committed logo; run it after the logo changes:

    python3 tools/draw_icon.py [output.svg]
"""

import sys
import xml.etree.ElementTree as ElementTree
from pathlib import Path

RESOURCES = Path (__file__).resolve().parents[1] / "resources"
LOGO = RESOURCES / "logo.svg"
ICON = RESOURCES / "example.zelkor_vantry.highpass_filter.svg"

# source/kit/Palette.h: background and strong.
BACKGROUND = "#1d1e20"
FOREGROUND = "#e4e4e7"

# In the logo's units: the emblem spans about 29.3 of them; the square leaves
# a margin around it, and an icon theme's usual corner rounding.
SQUARE = 40
CORNER = 7


def emblem_path (logo):
    namespace = {"svg": "http://www.w3.org/2000/svg"}
    mark = ElementTree.parse (logo).getroot().find (".//svg:path[@id='mark']", namespace)
    if mark is None:
        sys.exit (f"{logo} has no path with the id 'mark'")
    return mark.get ("d")


def icon (path):
    half = SQUARE // 2
    return (
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        f'<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="{-half} {-half} {SQUARE} {SQUARE}">\n'
        '  <title>Highpass Filter</title>\n'
        f'  <rect x="{-half}" y="{-half}" width="{SQUARE}" height="{SQUARE}" rx="{CORNER}" fill="{BACKGROUND}"/>\n'
        f'  <path fill="{FOREGROUND}" d="{path}"/>\n'
        '</svg>\n')


def main():
    output = Path (sys.argv[1]) if len (sys.argv) > 1 else ICON
    output.write_text (icon (emblem_path (LOGO)))


if __name__ == "__main__":
    main()
