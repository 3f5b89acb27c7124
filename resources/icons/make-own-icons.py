#!/usr/bin/env python3
# Writes the program's own icons (names the Tango set has no picture for) as simple SVGs in the Tango palette; the
# link family uses a blue of hue 140 on the 0-240 scale, which the dark colour profile shifts. Run from this folder.
import os

# Tango palette
BUTTER = ("#fce94f", "#edd400", "#c4a000")
ORANGE = ("#fcaf3e", "#f57900", "#ce5c00")
CHOC = ("#e9b96e", "#c17d11", "#8f5902")
GREEN = ("#8ae234", "#73d216", "#4e9a06")
PLUM = ("#ad7fa8", "#75507b", "#5c3566")
RED = ("#ef2929", "#cc0000", "#a40000")
ALU = ("#eeeeec", "#d3d7cf", "#babdb6", "#888a85", "#555753", "#2e3436")
# The link blue: hue 140 of 240 in every shade.
LINK = ("#adcceb", "#649ed8", "#306ba6", "#224c77")


def svg(body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">\n'
            + body + '</svg>\n')


def rect(x, y, w, h, fill, stroke=None, sw=2, rx=0):
    s = f' stroke="{stroke}" stroke-width="{sw}"' if stroke else ''
    return f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{rx}" fill="{fill}"{s}/>\n'


def path(d, fill="none", stroke=None, sw=3, cap="round", join="round"):
    s = f' stroke="{stroke}" stroke-width="{sw}" stroke-linecap="{cap}" stroke-linejoin="{join}"' if stroke else ''
    return f'<path d="{d}" fill="{fill}"{s}/>\n'


def circle(cx, cy, r, fill, stroke=None, sw=2):
    s = f' stroke="{stroke}" stroke-width="{sw}"' if stroke else ''
    return f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{fill}"{s}/>\n'


def text(x, y, t, size, fill, weight="bold", anchor="middle", family="DejaVu Sans"):
    # A light halo under the glyphs keeps them legible on dark backgrounds too.
    attributes = (f'x="{x}" y="{y}" font-family="{family}" font-size="{size}" font-weight="{weight}" '
                  f'text-anchor="{anchor}"')
    halo = "".join(f'<text {attributes} fill="{ALU[0]}" transform="translate({dx} {dy})">{t}</text>\n'
                   for dx, dy in [(-1.5, 0), (1.5, 0), (0, -1.5), (0, 1.5), (-1, -1), (1, 1), (-1, 1), (1, -1)])
    return halo + f'<text {attributes} fill="{fill}">{t}</text>\n'


def page(x=9, y=4, w=30, h=40, lines=True, fill="#ffffff"):
    b = path(f"M{x} {y}h{w - 9}l9 9v{h - 9}h-{w}z", fill=fill, stroke=ALU[3], sw=2)
    b += path(f"M{x + w - 9} {y}v9h9", fill=ALU[1], stroke=ALU[3], sw=2)
    if lines:
        for i in range(5):
            yy = y + 15 + i * 5
            if yy < y + h - 3:
                b += path(f"M{x + 5} {yy}h{w - 10}", stroke=ALU[3], sw=2)
    return b


def book(cover, edge=ALU[0], x=8, y=5, w=32, h=38, mark=None):
    b = rect(x + 3, y + 3, w - 3, h - 3, edge, ALU[3], 2, 1)
    b += path(f"M{x} {y + 2}q0 -2 2 -2h{w - 4}v{h - 6}h-{w - 4}q-2 0 -2 2z", fill=cover[1], stroke=cover[2], sw=2)
    b += path(f"M{x + 4} {y}v{h - 6}", stroke=cover[2], sw=2)
    if mark == "cross":
        cx = x + w / 2 + 2
        b += path(f"M{cx} {y + 7}v16M{cx - 6} {y + 13}h12", stroke=BUTTER[0], sw=3)
    elif mark == "lines":
        for i in range(3):
            b += path(f"M{x + 10} {y + 9 + i * 6}h{w - 16}", stroke=ALU[0], sw=2.5)
    elif mark == "speech":
        b += path(f"M{x + 10} {y + 8}h14a3 3 0 0 1 3 3v7a3 3 0 0 1 -3 3h-8l-5 4v-4h-1a3 3 0 0 1 -3 -3v-7a3 3 0 0 1 3 -3z",
                  fill=ALU[0], stroke=None)
    return b


BIBLE = dict(cover=("#555753", "#2e3436", "#000000"), mark="cross", edge=BUTTER[0])
BOOK = dict(cover=CHOC, mark="lines")
COMMENTARY = dict(cover=GREEN[1:] + ("#3a7304",), mark="speech")


def bible(x=8, y=5, w=32, h=38):
    return book(BIBLE["cover"], BIBLE["edge"], x, y, w, h, "cross")


def plainbook(x=8, y=5, w=32, h=38):
    return book(CHOC, ALU[0], x, y, w, h, "lines")


def commentary(x=8, y=5, w=32, h=38):
    return book((GREEN[1], GREEN[2], "#3a7304"), ALU[0], x, y, w, h, "speech")


def link(sw=4.5):
    b = path("M20 28l8 -8", stroke=LINK[3], sw=sw + 2)
    b += path("M20 28l8 -8", stroke=LINK[1], sw=sw - 1)
    for d in ["M22 16l4 -4a7 7 0 0 1 10 10l-4 4", "M26 32l-4 4a7 7 0 0 1 -10 -10l4 -4"]:
        b += path(d, stroke=LINK[3], sw=sw + 2)
        b += path(d, stroke=LINK[1], sw=sw - 1)
    return b


def tab_shape(x, y, w, h, fill, stroke):
    return path(f"M{x} {y + h}v-{h - 4}q0 -4 4 -4h{w - 8}q4 0 4 4v{h - 4}", fill=fill, stroke=stroke, sw=2)


def tabs():
    b = tab_shape(5, 12, 22, 14, ALU[1], ALU[3])
    b += tab_shape(19, 10, 22, 16, LINK[0], LINK[3])
    b += rect(3, 25, 42, 17, "#ffffff", ALU[3], 2, 1)
    b += path("M19 26h22", stroke="#ffffff", sw=2)
    return b


def tab():
    b = tab_shape(10, 10, 24, 16, LINK[0], LINK[3])
    b += rect(4, 25, 40, 17, "#ffffff", ALU[3], 2, 1)
    b += path("M11 26h22", stroke="#ffffff", sw=2)
    return b


def pencil(color=LINK, x=0, y=0, s=1.0):
    t = f'<g transform="translate({x} {y}) scale({s})">\n'
    t += path("M10 38l2 -8l22 -22l6 6l-22 22z", fill=color[1], stroke=color[3], sw=2.5)
    t += path("M10 38l2 -8l6 6z", fill=CHOC[0], stroke=color[3], sw=2)
    t += path("M30 12l6 6", stroke=color[0], sw=2)
    return t + "</g>\n"


def check(color=GREEN):
    return path("M9 25l10 10l20 -22", stroke=color[2], sw=9) + path("M9 25l10 10l20 -22", stroke=color[1], sw=5)


def gear(color=ALU):
    import math
    pts = []
    for i in range(24):
        a = math.pi * 2 * i / 24
        r = 19 if (i // 2) % 2 == 0 else 14
        pts.append(f"{24 + r * math.cos(a):.1f} {24 + r * math.sin(a):.1f}")
    d = "M" + "L".join(pts) + "z"
    return path(d, fill=color[2], stroke=color[4], sw=2) + circle(24, 24, 6, "#ffffff", color[4], 2)


def filter_icon():
    return path("M6 8h36l-14 16v14l-8 4v-18z", fill=ORANGE[0], stroke=ORANGE[2], sw=2.5)


def tree():
    b = path("M14 12v24M14 22h12M14 36h12", stroke=ALU[4], sw=3)
    b += rect(6, 4, 16, 10, LINK[0], LINK[3], 2, 2)
    b += rect(26, 17, 16, 10, "#ffffff", ALU[3], 2, 2)
    b += rect(26, 31, 16, 10, "#ffffff", ALU[3], 2, 2)
    return b


def clipboard(inner):
    b = rect(8, 7, 32, 37, CHOC[1], CHOC[2], 2, 3)
    b += rect(12, 11, 24, 29, "#ffffff", ALU[3], 1.5)
    b += rect(17, 4, 14, 7, ALU[2], ALU[4], 2, 2)
    return b + inner


def lines(x, y, w, n, step=5, color=ALU[3], sw=2):
    return "".join(path(f"M{x} {y + i * step}h{w}", stroke=color, sw=sw) for i in range(n))


def table(rows=3, cols=3, x=5, y=8, w=38, h=32, head=True):
    b = rect(x, y, w, h, "#ffffff", ALU[4], 2)
    if head:
        b += rect(x + 1, y + 1, w - 2, h / rows - 1, LINK[0])
    for r in range(1, rows):
        b += path(f"M{x} {y + h * r / rows}h{w}", stroke=ALU[4], sw=2)
    for c in range(1, cols):
        b += path(f"M{x + w * c / cols} {y}v{h}", stroke=ALU[4], sw=2)
    return b


def plus(x, y, color=GREEN, r=7):
    return (circle(x, y, r + 2, color[1], color[2], 1.5)
            + path(f"M{x - r + 2.5} {y}h{2 * r - 5}M{x} {y - r + 2.5}v{2 * r - 5}", stroke="#ffffff", sw=3))


def minus(x, y, color=RED, r=7):
    return circle(x, y, r + 2, color[1], color[2], 1.5) + path(f"M{x - r + 2.5} {y}h{2 * r - 5}", stroke="#ffffff", sw=3)


def bars():
    b = rect(6, 26, 8, 16, LINK[1], LINK[3], 2)
    b += rect(20, 14, 8, 28, GREEN[1], GREEN[2], 2)
    b += rect(34, 20, 8, 22, ORANGE[1], ORANGE[2], 2)
    b += path("M4 43h40", stroke=ALU[4], sw=2)
    return b


ICONS = {
    "link": link(),
    "tabs": tabs(),
    "tab": tab(),
    "bible": bible(),
    "book": plainbook(),
    "commentary": commentary(),
    "book-page": page() + plainbook(22, 24, 20, 20),
    "commentary-page": page() + commentary(22, 24, 20, 20),
    "filter": filter_icon(),
    "tree": tree(),
    "copy-vl": clipboard(text(24, 36, "1–3", 11, LINK[3]) + lines(15, 17, 18, 2)),
    "copy-vr": clipboard(text(24, 33, "Jn", 14, LINK[3])),
    "copy-vs": clipboard(lines(15, 16, 18, 5)),
    "topic-guide": path("M22 44v-38", stroke=CHOC[2], sw=4)
    + path("M8 8h24l6 5l-6 5h-24z", fill=BUTTER[0], stroke=BUTTER[2], sw=2)
    + path("M40 20h-24l-6 5l6 5h24z", fill=LINK[0], stroke=LINK[3], sw=2),
    "layout": rect(4, 6, 40, 36, "#ffffff", ALU[4], 2.5) + rect(5, 7, 38, 6, LINK[1])
    + path("M19 13v28M19 26h24", stroke=ALU[4], sw=2.5),
    "library": book(BIBLE["cover"], BUTTER[0], 3, 8, 14, 34) + book(CHOC, ALU[0], 17, 6, 14, 36)
    + book((GREEN[1], GREEN[2], "#3a7304"), ALU[0], 31, 10, 14, 32),
    "esi": text(14, 24, "A", 20, ALU[5]) + text(34, 43, "α", 22, LINK[2]) + path("M26 12l8 8m0 -8v8h-8", stroke=ORANGE[2], sw=3),
    "scan-text-verse-refs": page() + rect(13, 23, 16, 5, BUTTER[0]) + path("M29 33a7 7 0 1 1 0.1 0M34 38l7 7", stroke=ALU[5], sw=3),
    "footnotes": page(lines=False) + lines(14, 17, 20, 3) + path("M14 34h12", stroke=ALU[3], sw=2)
    + text(31, 31, "1", 12, ALU[5]) + path("M14 40h20", stroke=ALU[4], sw=1.5),
    "paragraph_marker_small": text(24, 40, "¶", 38, ALU[5]),
    "gear": gear(),
    "bible-margin": bible(4, 5, 26, 38) + rect(31, 8, 13, 34, "#ffffff", ALU[3], 2) + lines(34, 14, 7, 4, 6),
    "bible-compare": bible(2, 8, 22, 34) + bible(24, 6, 22, 34),
    "highlighter": path("M14 40l-6 4l1 -8z", fill=ALU[5]) + path("M9 36l22 -26l8 7l-22 26z", fill=BUTTER[1], stroke=BUTTER[2], sw=2)
    + path("M15 43h28", stroke=BUTTER[0], sw=5),
    "tool_pencil": pencil((CHOC[0], ORANGE[1], CHOC[1], CHOC[2])),
    "ok": check(),
    "display-verses": page(lines=False) + text(16, 22, "1", 10, RED[1]) + lines(21, 18, 12, 1)
    + text(16, 33, "2", 10, RED[1]) + lines(21, 29, 12, 1) + lines(14, 38, 19, 1),
    "sort2": path("M14 40v-32m-7 7l7 -7l7 7", stroke=LINK[2], sw=3.5) + path("M34 8v32m-7 -7l7 7l7 -7", stroke=ALU[4], sw=3.5),
    "column_one-arrow_updown": rect(8, 4, 14, 40, "#ffffff", ALU[4], 2) + lines(11, 10, 8, 6, 6)
    + path("M34 20v-12m-5 5l5 -5l5 5M34 28v12m-5 -5l5 5l5 -5", stroke=LINK[2], sw=3),
    "stats": bars(),
    "social_share": path("M14 24l20 -12M14 24l20 12", stroke=ALU[4], sw=3) + circle(14, 24, 6, LINK[1], LINK[3])
    + circle(34, 12, 6, GREEN[1], GREEN[2]) + circle(34, 36, 6, ORANGE[1], ORANGE[2]),
    "20": page(lines=False) + text(24, 36, "20", 16, ALU[5]),
    "concordance-view": lines(4, 10, 40, 1) + lines(4, 20, 14, 3, 10) + lines(30, 20, 14, 3, 10)
    + "".join(rect(19, 16 + 10 * i, 10, 8, BUTTER[0], BUTTER[2], 1) for i in range(3)),
    "wordtrees": path("M12 24h8M20 24c6 0 6 -12 12 -12M20 24h12M20 24c6 0 6 12 12 12", stroke=ALU[4], sw=2.5)
    + rect(3, 19, 12, 10, LINK[0], LINK[3], 1.5, 2) + rect(32, 7, 13, 9, "#ffffff", ALU[3], 1.5, 2)
    + rect(32, 20, 13, 9, "#ffffff", ALU[3], 1.5, 2) + rect(32, 32, 13, 9, "#ffffff", ALU[3], 1.5, 2),
    "button_circle_green": circle(24, 24, 17, GREEN[1], GREEN[2], 3) + circle(19, 18, 5, GREEN[0]),
    "rename": rect(3, 14, 42, 20, "#ffffff", ALU[4], 2, 2) + text(15, 29, "Ab", 12, ALU[5]) + path("M27 18v12", stroke=ALU[5], sw=2)
    + pencil(LINK, 20, 14, 0.6),
    "windows-export": rect(4, 10, 30, 30, "#ffffff", ALU[4], 2) + rect(5, 11, 28, 5, LINK[1])
    + path("M22 30l18 -18m-9 0h9v9", stroke=GREEN[2], sw=4),
    "edit": pencil(LINK),
    "cancel": path("M12 12l24 24M36 12l-24 24", stroke=RED[2], sw=9) + path("M12 12l24 24M36 12l-24 24", stroke=RED[1], sw=5),
    "list_numbers": text(10, 16, "1", 11, ALU[5]) + text(10, 29, "2", 11, ALU[5]) + text(10, 42, "3", 11, ALU[5])
    + lines(18, 12, 24, 3, 13, ALU[4], 3),
    "list_bullets": "".join(circle(10, 12 + 13 * i, 3.5, ALU[5]) for i in range(3)) + lines(18, 12, 24, 3, 13, ALU[4], 3),
    "horizontal-bar": lines(6, 10, 36, 1, 0, ALU[3], 2) + rect(4, 21, 40, 6, ALU[4], ALU[5], 1) + lines(6, 38, 36, 1, 0, ALU[3], 2),
    "spell_check": text(20, 24, "abc", 16, ALU[5]) + path("M18 36l7 6l14 -14", stroke=GREEN[2], sw=4),
    "character_font_highlight_color": text(24, 33, "A", 30, ALU[5]) + rect(6, 37, 36, 7, BUTTER[0], BUTTER[2], 1),
    "character_superscript_small": text(18, 40, "x", 28, ALU[5]) + text(36, 22, "2", 16, LINK[2]),
    "character_subscript_small": text(18, 32, "x", 28, ALU[5]) + text(36, 44, "2", 16, LINK[2]),
    "table": table(),
    "table_cell": table(3, 3) + rect(18, 19, 12, 10, BUTTER[0], ALU[4], 2),
    "table_column_delete": table(3, 3) + rect(18, 9, 12, 30, RED[0], ALU[4], 1),
    "table_column_insert": table(3, 3) + rect(18, 9, 12, 30, GREEN[0], ALU[4], 1),
    "table_row_delete": table(3, 3) + rect(6, 19, 36, 10, RED[0], ALU[4], 1),
    "table_row_insert": table(3, 3) + rect(6, 19, 36, 10, GREEN[0], ALU[4], 1),
    "document_header": page(lines=False) + rect(12, 9, 16, 6, LINK[0], LINK[3], 1) + lines(14, 22, 20, 4),
    "document_header_footer": page(lines=False) + rect(12, 9, 16, 5, LINK[0], LINK[3], 1) + lines(14, 20, 20, 3)
    + rect(12, 36, 22, 5, LINK[0], LINK[3], 1),
    "plus-badge": plus(24, 24, GREEN, 14),
    "minus-badge": minus(24, 24, RED, 14),
    "stats-badge": bars(),
    "dark_mode": path("M30 6a18 18 0 1 0 12 28a14 14 0 0 1 -12 -28z", fill=BUTTER[0], stroke=BUTTER[2], sw=2.5),
}

os.makedirs("own", exist_ok=True)
for name, body in ICONS.items():
    with open(os.path.join("own", name + ".svg"), "w", encoding="utf-8") as f:
        f.write(svg(body))
print(len(ICONS), "icons")
