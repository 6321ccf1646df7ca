#!/usr/bin/env python3
"""Draws the maker's wordmark, resources/logo.svg.

"ZELKOR" and "VANTRY" are set in League Spartan SemiBold (SIL Open Font
License 1.1) with the font's own capital spacing and kerning plus open
tracking, and turned into outlines. Between the words stands a square emblem:
two rings of corner brackets, broken on both axes, around a small centre
square. The logo component lights each corner of the emblem and each letter
on its own, so the drawing keeps every letter apart from its neighbours; the
script checks that before writing anything.

Run by hand after changing the design and commit the result; the build only
embeds the file. Needs Debian's python3-fonttools and fonts-league-spartan:

    python3 tools/draw_logo.py [output.svg]
"""

import math
import subprocess
import sys
from pathlib import Path

from fontTools.pens.boundsPen import ControlBoundsPen
from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.pens.transformPen import TransformPen
from fontTools.ttLib import TTFont

WORDS = ("ZELKOR", "VANTRY")

# The canvas is 1000 x 300 px at 96 dpi, so the view box is in millimetres.
VIEW_WIDTH = 264.58333
VIEW_HEIGHT = 79.375
ART_WIDTH = 240.0

# In units of the cap height.
TRACKING = 0.2
EMBLEM_SIZE = 2.0
EMBLEM_GAP = 0.85

# Emblem proportions: ring stroke, gap between rings (also the width of the
# breaks on the axes), corner rounding as a share of the stroke.
RINGS = 2
STROKE = 0.8
RING_GAP = 0.8
ROUNDING = 0.5

KAPPA = 0.5523  # cubic handle length of a quarter circle, per unit radius

# The logo groups a name's outlines into letters when they overlap by more than
# this share of the narrower one.
LETTER_OVERLAP = 0.3


def number (value):
    text = f"{value:.3f}".rstrip ("0").rstrip (".")
    return "0" if text in ("-0", "") else text


def font_file():
    found = subprocess.run (["fc-match", "-f", "%{file}", "League Spartan:semibold"],
                            check=True, capture_output=True, text=True).stdout
    if "LeagueSpartan-SemiBold" not in found:
        sys.exit ("League Spartan SemiBold is not installed (Debian: fonts-league-spartan)")
    return found


def lookups (gpos, feature, lookup_type):
    indices = sorted ({ i for record in gpos.FeatureList.FeatureRecord if record.FeatureTag == feature
                        for i in record.Feature.LookupListIndex })
    for index in indices:
        lookup = gpos.LookupList.Lookup[index]
        for table in lookup.SubTable:
            if lookup.LookupType == 9:
                table = table.ExtSubTable
            if table.LookupType == lookup_type:
                yield table


def capital_spacing (gpos, glyph):
    """(x placement, x advance) adjustment of the font's 'cpsp' feature."""
    for table in lookups (gpos, "cpsp", 1):
        if glyph in table.Coverage.glyphs:
            value = table.Value if table.Format == 1 else table.Value[table.Coverage.glyphs.index (glyph)]
            return getattr (value, "XPlacement", 0) or 0, getattr (value, "XAdvance", 0) or 0
    return 0, 0


def kerning (gpos, left, right):
    for table in lookups (gpos, "kern", 2):
        glyphs = table.Coverage.glyphs
        if left not in glyphs:
            continue
        if table.Format == 1:
            for record in table.PairSet[glyphs.index (left)].PairValueRecord:
                if record.SecondGlyph == right:
                    return getattr (record.Value1, "XAdvance", 0) or 0
            continue
        first = table.ClassDef1.classDefs.get (left, 0)
        second = table.ClassDef2.classDefs.get (right, 0)
        return getattr (table.Class1Record[first].Class2Record[second].Value1, "XAdvance", 0) or 0
    return 0


def set_word (font, text, cap):
    """Outlines of a word with its baseline at y = 0 and its origin at x = 0
    (y grows downward), one recording per letter, and the advance width."""
    glyph_set = font.getGlyphSet()
    cmap = font.getBestCmap()
    gpos = font["GPOS"].table
    scale = cap / font["OS/2"].sCapHeight
    names = [cmap[ord (c)] for c in text]
    letters = []
    x = 0.0

    for i, name in enumerate (names):
        placement, advance = capital_spacing (gpos, name)
        pen = DecomposingRecordingPen (glyph_set)
        glyph_set[name].draw (TransformPen (pen, (scale, 0, 0, -scale, x + placement * scale, 0)))
        letters.append (pen)
        x += (glyph_set[name].width + advance) * scale

        if i + 1 < len (names):
            x += kerning (gpos, name, names[i + 1]) * scale + TRACKING * cap

    return letters, x


def move (recording, dx, dy):
    moved = DecomposingRecordingPen (None)
    recording.replay (TransformPen (moved, (1, 0, 0, 1, dx, dy)))
    return moved


def svg_path (recordings):
    pen = SVGPathPen (None, ntos=number)
    for recording in recordings:
        recording.replay (pen)
    return pen.getCommands()


def rounded_polygon (points, radius):
    """A closed path through axis-aligned corners, each rounded by radius."""
    def toward (a, b, distance):
        length = math.hypot (b[0] - a[0], b[1] - a[1])
        return (a[0] + (b[0] - a[0]) * distance / length, a[1] + (b[1] - a[1]) * distance / length)

    commands = []
    for i, corner in enumerate (points):
        before, after = points[i - 1], points[(i + 1) % len (points)]
        start, end = toward (corner, before, radius), toward (corner, after, radius)
        handle1, handle2 = toward (start, corner, radius * KAPPA), toward (end, corner, radius * KAPPA)
        commands.append (("M" if i == 0 else "L") + f"{number (start[0])} {number (start[1])}")
        commands.append ("C" + " ".join (number (v) for v in (*handle1, *handle2, *end)))
    return "".join (commands) + "Z"


def emblem (size):
    """The emblem centred on the origin: corner brackets, quadrant by quadrant
    around the centre, each quadrant a quarter turn of the one before."""
    half = size / 2
    unit = half / (RINGS * (STROKE + RING_GAP) + 0.9 * STROKE)
    stroke = STROKE * unit
    axis_gap = RING_GAP * unit / 2
    pieces = []

    for ring in range (RINGS):
        outer = half - ring * (STROKE + RING_GAP) * unit
        inner = outer - stroke
        bracket = [(axis_gap, outer), (outer, outer), (outer, axis_gap),
                   (inner, axis_gap), (inner, inner), (axis_gap, inner)]

        for turns in range (4):
            corners = bracket
            for _ in range (turns):
                corners = [(-y, x) for x, y in corners]
            pieces.append (rounded_polygon (corners, stroke * ROUNDING))

    centre = 0.75 * (half - RINGS * (STROKE + RING_GAP) * unit)
    pieces.append (rounded_polygon ([(-centre, -centre), (centre, -centre), (centre, centre), (-centre, centre)],
                                    centre * 0.3))
    return "".join (pieces)


def contour_bounds (recording):
    """Control-point bounds of each contour, as the logo measures them."""
    bounds = []
    pen = None
    for operator, operands in recording.value:
        if operator == "moveTo":
            pen = ControlBoundsPen (None)
        getattr (pen, operator) (*operands)
        if operator in ("closePath", "endPath"):
            bounds.append (pen.bounds)
    return bounds


def letter_groups (recordings):
    """How many letters the logo will find: contours sorted by left edge join
    the previous group while they overlap it enough."""
    boxes = sorted ((b for r in recordings for b in contour_bounds (r)), key=lambda b: b[0])
    groups = []
    for left, top, right, bottom in boxes:
        if groups:
            g = groups[-1]
            overlap = max (0.0, min (right, g[2]) - max (left, g[0]))
            if overlap > LETTER_OVERLAP * min (right - left, g[2] - g[0]):
                groups[-1] = (min (left, g[0]), min (top, g[1]), max (right, g[2]), max (bottom, g[3]))
                continue
        groups.append ((left, top, right, bottom))
    return len (groups)


def wordmark (font):
    """The name's outlines and the emblem's path, both around the emblem's
    centre at the origin, and the width and height of the whole."""
    first, first_width = set_word (font, WORDS[0], 1.0)
    second, second_width = set_word (font, WORDS[1], 1.0)
    total = first_width + 2 * EMBLEM_GAP + EMBLEM_SIZE + second_width
    cap = ART_WIDTH / total

    first, first_width = set_word (font, WORDS[0], cap)
    second, second_width = set_word (font, WORDS[1], cap)
    half_emblem = EMBLEM_SIZE * cap / 2
    offset = half_emblem + EMBLEM_GAP * cap
    letters = [move (r, -offset - first_width, cap / 2) for r in first] + [move (r, offset, cap / 2) for r in second]
    return letters, emblem (EMBLEM_SIZE * cap), offset + first_width


def main():
    output = Path (sys.argv[1] if len (sys.argv) > 1 else Path (__file__).resolve().parents[1] / "resources" / "logo.svg")
    letters, mark, left_extent = wordmark (TTFont (font_file()))

    expected = sum (len (w) for w in WORDS)
    if letter_groups (letters) != expected:
        sys.exit (f"the letters would not come apart into {expected} pieces")

    origin_x = (VIEW_WIDTH - ART_WIDTH) / 2 + left_extent
    origin_y = VIEW_HEIGHT / 2
    output.write_text (
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        '<svg xmlns="http://www.w3.org/2000/svg" width="1000" height="300" '
        f'viewBox="0 0 {VIEW_WIDTH} {VIEW_HEIGHT}">\n'
        '  <title>Zelkor Vantry</title>\n'
        f'  <g transform="translate({number (origin_x)},{number (origin_y)})">\n'
        f'    <path id="mark" fill="#000000" d="{mark}"/>\n'
        f'    <path id="name" fill="#000000" d="{svg_path (letters)}"/>\n'
        '  </g>\n'
        '</svg>\n')


if __name__ == "__main__":
    main()
