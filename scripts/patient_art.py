#!/usr/bin/env python3
"""Draws the close-ups and moods of patients 1 to 8, and for every patient the
phase-2 arm and chest, the mouth close-up, the mouth bacteria game's open mouth
and the needle game's patch of skin, as SVG sprites in assets/sprites/.

Every patient is drawn from one description (its kind, colours, clothes and
ailment) on the same skeletons as patient 0, so the targets of the level's
tools (laid out once in the Level scene) land on the same finger, arm, tooth
and throat for everyone. Run it from the repository folder after changing a
description:  python3 scripts/patient_art.py
"""
import math
import os

OUT = "#3b2752"
SPRITES = os.path.join(os.path.dirname(__file__), "..", "assets", "sprites")

# One description per patient. `skin` is the colour of the skin or fur (it is
# also the tint of the stitched wound), `shade` its darker edge, `light` the
# muzzle, belly or palm pads.
PATIENTS = {
    0: dict(kind="human", skin="#ffd3b4", shade="#f2ae8a", light="#ffe6d6", hair="#8a5130", hair_style="boy",
            shirt="#3fa9f5", shirt2="#ffffff", pattern="stripes", pants="#4c5bd4", shoes="#ff5a5f",
            ailment="dirt", dress="bow", dress_colour="#ff5a5f"),
    1: dict(kind="human", skin="#8a5a3c", shade="#6b4129", light="#a87252", hair="#2b1a14", hair_style="pigtails",
            shirt="#ff7fb0", shirt2="#ffffff", pattern="dots", pants="#7a5cd6", shoes="#ffcf3f",
            ailment="splinter", dress="crown", dress_colour="#ffcf3f"),
    2: dict(kind="bear", skin="#c98a52", shade="#9a6234", light="#f0cfa4", pad="#7a4a2a",
            shirt="#5fbf6a", shirt2="#ffffff", pattern="plain", pants="#3f7fd0", shoes=None,
            ailment="burn", dress="bowtie", dress_colour="#ff5a5f"),
    3: dict(kind="bunny", skin="#dfeeff", shade="#a9c6ec", light="#ffffff", pad="#ff9cb8",
            shirt="#ff5a5f", shirt2="#ffffff", pattern="stripes", pants="#4c5bd4", shoes=None,
            ailment="frozen", dress="earmuffs", dress_colour="#ff7fb0"),
    4: dict(kind="human", skin="#ffd2b0", shade="#eeaa84", light="#ffe4d0", hair="#e0662e", hair_style="curly",
            shirt="#ffcf3f", shirt2="#ff9a3d", pattern="stripes", pants="#3f7fd0", shoes="#5fbf6a",
            ailment="cast", dress="cap", dress_colour="#ff5a5f"),
    5: dict(kind="cat", skin="#f5b070", shade="#d9823a", light="#fff3e0", pad="#ff9cb8",
            shirt="#4fc3f7", shirt2="#ffffff", pattern="plain", pants="#ff7043", shoes=None,
            ailment="cut", dress="bow", dress_colour="#9c6bff"),
    6: dict(kind="human", skin="#e9b48f", shade="#c98a6a", light="#f5cdb0", hair="#3b2230", hair_style="ponytail",
            shirt="#9c6bff", shirt2="#ffffff", pattern="dots", pants="#ff7fb0", shoes="#3fa9f5",
            ailment="tooth", dress="headband", dress_colour="#ffcf3f"),
    7: dict(kind="frog", skin="#9fd77a", shade="#64ad4c", light="#e4f7c8", pad="#c4ec9e",
            shirt="#ffcf3f", shirt2="#ff9a3d", pattern="dots", pants="#3f7fd0", shoes=None,
            ailment="throat", dress="crown", dress_colour="#ffcf3f"),
    8: dict(kind="dog", skin="#f0c9a0", shade="#c8935e", light="#fff8ee", pad="#7a4a2a", ear="#8a5a3c",
            shirt="#ff8a3d", shirt2="#ffffff", pattern="stripes", pants="#4c5bd4", shoes=None,
            ailment="fever", dress="cape", dress_colour="#ff5a5f"),
}
ANIMALS = ("bear", "bunny", "cat", "frog", "dog")


def svg(w, h, body, defs="", top=0, side=0):
    """A w x h drawing; `top` more units above it (y from -top) and `side` more on either
    side (x from -side) for what rises or sticks out of it."""
    return (f'<svg xmlns="http://www.w3.org/2000/svg" version="1.1" width="{w + 2 * side}" '
            f'height="{h + top}" viewBox="{-side} {-top} {w + 2 * side} {h + top}">\n<defs>{defs}</defs>\n'
            f'{body}\n</svg>\n')


def stroke(d, colour, width, outline=8, cap="round"):
    """A thick stroked limb with the dark outline around it."""
    return (f'<path d="{d}" fill="none" stroke="{OUT}" stroke-width="{width + 2 * outline}" '
            f'stroke-linecap="{cap}" stroke-linejoin="round"/>'
            f'<path d="{d}" fill="none" stroke="{colour}" stroke-width="{width}" '
            f'stroke-linecap="{cap}" stroke-linejoin="round"/>')


def circle(cx, cy, r, fill, sw=8, extra=""):
    return f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{fill}" stroke="{OUT}" stroke-width="{sw}"{extra}/>'


def ellipse(cx, cy, rx, ry, fill, sw=8, extra=""):
    stroke_part = f' stroke="{OUT}" stroke-width="{sw}"' if sw else ""
    return f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="{fill}"{stroke_part}{extra}/>'


def path(d, fill, sw=8, extra=""):
    stroke_part = f' stroke="{OUT}" stroke-width="{sw}" stroke-linejoin="round"' if sw else ""
    return f'<path d="{d}" fill="{fill}"{stroke_part}{extra}/>'


def pattern_fill(p, clip_id, x, y, w, h):
    """The shirt's pattern inside a clip path."""
    if p["pattern"] == "stripes":
        rows = "".join(f'<rect x="{x}" y="{yy}" width="{w}" height="18" fill="{p["shirt2"]}"/>'
                       for yy in range(y + 12, y + h, 40))
    elif p["pattern"] == "dots":
        rows = "".join(f'<circle cx="{xx + (20 if (yy // 44) % 2 else 0)}" cy="{yy}" r="9" fill="{p["shirt2"]}" '
                       f'opacity="0.85"/>' for yy in range(y + 20, y + h, 44) for xx in range(x + 10, x + w, 48))
    else:
        rows = ""
    return f'<g clip-path="url(#{clip_id})">{rows}</g>'


def plaster(cx, cy, angle=-20, scale=1.0):
    w, h = 70 * scale, 28 * scale
    return (f'<g transform="translate({cx} {cy}) rotate({angle})">'
            f'<rect x="{-w / 2}" y="{-h / 2}" width="{w}" height="{h}" rx="{h / 2}" fill="#f7c99a" '
            f'stroke="{OUT}" stroke-width="5"/>'
            f'<rect x="{-w / 6}" y="{-h / 2 + 4}" width="{w / 3}" height="{h - 8}" rx="4" fill="#fbe3c8"/>'
            f'<circle cx="{-w / 3}" cy="0" r="2.5" fill="#d9a06c"/><circle cx="{w / 3}" cy="0" r="2.5" '
            f'fill="#d9a06c"/></g>')


def snowflake(cx, cy, r, opacity=0.9):
    arms = "".join(
        f'<path d="M{cx},{cy} L{cx + r * math.cos(a):.1f},{cy + r * math.sin(a):.1f}" stroke="#ffffff" '
        f'stroke-width="5" stroke-linecap="round"/>' for a in [k * math.pi / 3 for k in range(6)])
    return f'<g opacity="{opacity}">{arms}<circle cx="{cx}" cy="{cy}" r="5" fill="#bfe3ff"/></g>'


# ---------------------------------------------------------------------------
# Phase 1: the hand (palm up, "front") and its back (nails). The fingers keep
# patient 0's skeleton; the back is its mirror image.

FINGERS = [  # (path, outer width) thumb first, as on patient 0's palm
    ("M214,440 C170,420 128,384 108,330", 90),
    ("M222,300 L196,146", 82),
    ("M286,290 L282,112", 84),
    ("M350,292 L366,132", 82),
    ("M408,318 L444,196", 74),
]
PALM = "M176,330 C176,262 220,240 300,240 C384,240 428,262 428,340 C428,440 400,500 300,510 C206,500 176,440 176,330 Z"
WRIST = "M232,440 L368,440 L372,612 L228,612 Z"
TIPS = [(108, 330), (196, 146), (282, 112), (366, 132), (444, 196)]


def finger_tip(d):
    nums = [float(v) for v in d.replace("M", " ").replace("C", " ").replace("L", " ").replace(",", " ").split()]
    return nums[-2], nums[-1]


def hand(p, back):
    kind = p["kind"]
    fur = kind in ANIMALS and kind != "frog"
    short = kind in ("bear", "cat", "dog")
    g = []
    fingers = []
    for d, w in FINGERS:
        if short:
            # Paws: short, round toes pulled toward the palm.
            x0, y0 = [float(v) for v in d[1:].split(" ")[0].split(",")]
            x1, y1 = finger_tip(d)
            x1, y1 = x0 + (x1 - x0) * 0.72, y0 + (y1 - y0) * 0.72
            d = f"M{x0},{y0} L{x1:.0f},{y1:.0f}"
            w = w + 14
        if kind == "frog":
            w = w - 22
        fingers.append((d, w))
    thumb_d, thumb_w = fingers[0]
    body = []
    # Outline first, then the fill, so the fingers join the palm without seams.
    for d, w in fingers:
        body.append(f'<path d="{d}" fill="none" stroke="{OUT}" stroke-width="{w}" stroke-linecap="round"/>')
    body.append(f'<path d="{PALM}" fill="{OUT}" stroke="{OUT}" stroke-width="16"/>')
    body.append(f'<path d="{WRIST}" fill="{OUT}" stroke="{OUT}" stroke-width="16" stroke-linejoin="round"/>')
    if kind == "frog":
        # The webbing between the fingers.
        web = "M200,250 L190,190 L240,250 L270,170 L300,250 L340,180 L360,260 L410,220 L420,300 Z"
        body.append(path(web, p["pad"], 6, ' opacity="0.95"'))
    for d, w in fingers:
        body.append(f'<path d="{d}" fill="none" stroke="url(#sk)" stroke-width="{w - 16}" stroke-linecap="round"/>')
    body.append(f'<path d="{PALM}" fill="url(#sk)"/>')
    body.append(f'<path d="{WRIST}" fill="url(#sk)"/>')
    tips = [finger_tip(d) for d, _ in fingers]
    if not back:
        if fur:
            # Paw pads: a big pad on the palm and a bean on every toe.
            body.append(path("M230,380 C230,330 270,316 300,330 C330,316 370,330 370,380 C370,430 330,452 300,440 "
                             "C270,452 230,430 230,380 Z", p["pad"], 0, ' opacity="0.55"'))
            for (x, y) in tips:
                body.append(ellipse(x, y + 6, 20, 16, p["pad"], 0, ' opacity="0.6"'))
        elif kind == "frog":
            for (x, y) in tips:
                body.append(circle(x, y, 26, p["light"], 6))
            body.append(ellipse(300, 380, 86, 80, p["light"], 0, ' opacity="0.6"'))
        else:
            body.append(ellipse(304, 380, 92, 86, p["light"], 0, ' opacity="0.7"'))
            for d in ("M196,350 C250,330 330,320 400,330", "M230,300 C230,380 250,430 270,470"):
                body.append(f'<path d="{d}" fill="none" stroke="{p["shade"]}" stroke-width="6" '
                            f'stroke-linecap="round" opacity="0.7"/>')
        for (x, y) in tips[1:]:
            body.append(ellipse(x - 6, y + 14, 10, 14, "#ffffff", 0, ' opacity="0.3"'))
    else:
        # Nails (or claws) and knuckle creases.
        for i, (x, y) in enumerate(tips):
            if fur:
                body.append(path(f"M{x - 12},{y + 4} Q{x},{y - 34} {x + 12},{y + 4} Z", "#fffaf0", 5))
            elif kind == "frog":
                body.append(circle(x, y, 24, p["light"], 6))
            else:
                w = 34 if i == 4 else 40
                body.append(f'<rect x="{x - w / 2}" y="{y + 2}" width="{w}" height="46" rx="16" fill="#ffe9ef" '
                            f'stroke="{p["shade"]}" stroke-width="5"/>')
        for (x, y) in tips[1:]:
            cx, cy = (x + 300) / 2 - 4, (y + 300) / 2 + 50
            body.append(f'<path d="M{cx - 18},{cy} Q{cx},{cy - 12} {cx + 18},{cy}" fill="none" '
                        f'stroke="{p["shade"]}" stroke-width="5" stroke-linecap="round" opacity="0.7"/>')
        if fur or kind == "frog":
            body.append(ellipse(300, 380, 70, 40, p["shade"], 0, ' opacity="0.35"'))
    # The sleeve cuff at the wrist, in the patient's shirt.
    body.append('<clipPath id="cuff"><rect x="204" y="540" width="192" height="80" rx="26"/></clipPath>')
    body.append(f'<rect x="204" y="540" width="192" height="80" rx="26" fill="{p["shirt"]}"/>')
    body.append(pattern_fill(p, "cuff", 190, 530, 220, 90))
    body.append(f'<rect x="204" y="540" width="192" height="80" rx="26" fill="none" stroke="{OUT}" '
                f'stroke-width="8"/>')
    shadow = "".join(f'<path d="{d}" fill="none" stroke="#000" stroke-width="{w}" stroke-linecap="round"/>'
                     for d, w in fingers) + f'<path d="{PALM}" fill="#000"/>'
    g.append(f'<g transform="translate(12 16)" opacity="0.16">{shadow}</g>')
    inner = "".join(body)
    if back:
        inner = f'<g transform="translate(600 0) scale(-1 1)">{inner}</g>'
        # Draw the cuff pattern the right way round: the mirror keeps it symmetric.
    g.append(inner)
    defs = (f'<radialGradient id="sk" gradientUnits="userSpaceOnUse" cx="300" cy="330" r="300" fx="300" fy="330">'
            f'<stop offset="0.55" stop-color="{p["skin"]}"/><stop offset="1" stop-color="{p["shade"]}"/>'
            f'</radialGradient>')
    return svg(600, 600, "".join(g), defs)


# ---------------------------------------------------------------------------
# Heads, shared by the moods, the arm-and-chest view and the mouth close-up.
# A head is drawn around (cx, cy) with radius r; `face` says which eyes and
# mouth it wears.

def ears(p, cx, cy, r):
    k, s = p["kind"], r / 140
    if k == "human":
        return (circle(cx - 136 * s, cy + 22 * s, 28 * s, p["skin"]) +
                circle(cx + 136 * s, cy + 22 * s, 28 * s, p["skin"]))
    if k == "bear":
        return "".join(circle(cx + dx * s, cy - 112 * s, 44 * s, p["skin"]) +
                       circle(cx + dx * s, cy - 112 * s, 24 * s, p["light"], 0) for dx in (-104, 104))
    if k == "bunny":
        return "".join(
            # Ears short enough to stay inside the body picture and on the screen above the
            # chest close-up's head.
            ellipse(cx + dx * s, cy - 146 * s, 32 * s, 76 * s, p["skin"], 8,
                    f' transform="rotate({dx / 6} {cx + dx * s} {cy - 146 * s})"') +
            ellipse(cx + dx * s, cy - 140 * s, 15 * s, 54 * s, p["pad"], 0,
                    f' transform="rotate({dx / 6} {cx + dx * s} {cy - 140 * s})"') for dx in (-56, 56))
    if k == "cat":
        return "".join(
            path(f"M{cx + sx * 130 * s},{cy - 40 * s} L{cx + sx * 118 * s},{cy - 170 * s} "
                 f"L{cx + sx * 30 * s},{cy - 120 * s} Z", p["skin"]) +
            path(f"M{cx + sx * 112 * s},{cy - 70 * s} L{cx + sx * 110 * s},{cy - 140 * s} "
                 f"L{cx + sx * 60 * s},{cy - 112 * s} Z", p["pad"], 0) for sx in (-1, 1))
    if k == "frog":
        return "".join(circle(cx + dx * s, cy - 96 * s, 52 * s, p["skin"]) for dx in (-70, 70))
    if k == "dog":
        return ""
    return ""


def dog_ears_front(p, cx, cy, r):
    s = r / 140
    return "".join(path(f"M{cx + sx * 110 * s},{cy - 100 * s} C{cx + sx * 190 * s},{cy - 90 * s} "
                        f"{cx + sx * 190 * s},{cy + 60 * s} {cx + sx * 150 * s},{cy + 90 * s} "
                        f"C{cx + sx * 120 * s},{cy + 60 * s} {cx + sx * 110 * s},{cy} {cx + sx * 100 * s},"
                        f"{cy - 60 * s} Z", p["ear"]) for sx in (-1, 1))


def hair_back(p, cx, cy, r):
    s = r / 140
    st = p.get("hair_style")
    if st == "pigtails":
        return "".join(circle(cx + sx * 150 * s, cy - 50 * s, 52 * s, p["hair"]) +
                       circle(cx + sx * 118 * s, cy - 84 * s, 16 * s, "#ff7fb0", 6) for sx in (-1, 1))
    if st == "ponytail":
        return path(f"M{cx + 90 * s},{cy - 110 * s} C{cx + 230 * s},{cy - 150 * s} {cx + 220 * s},{cy + 40 * s} "
                    f"{cx + 180 * s},{cy + 110 * s} C{cx + 180 * s},{cy + 20 * s} {cx + 150 * s},{cy - 40 * s} "
                    f"{cx + 100 * s},{cy - 50 * s} Z", p["hair"])
    return ""


def hair_front(p, cx, cy, r):
    s = r / 140
    st = p.get("hair_style")
    h = p.get("hair")
    if st == "boy":
        return path(f"M{cx - 144 * s},{cy + 14 * s} C{cx - 156 * s},{cy - 118 * s} {cx - 70 * s},{cy - 162 * s} "
                    f"{cx},{cy - 160 * s} C{cx + 76 * s},{cy - 162 * s} {cx + 154 * s},{cy - 114 * s} "
                    f"{cx + 144 * s},{cy + 14 * s} C{cx + 130 * s},{cy - 10 * s} {cx + 124 * s},{cy - 50 * s} "
                    f"{cx + 104 * s},{cy - 66 * s} Q{cx + 50 * s},{cy - 40 * s} {cx - 6 * s},{cy - 62 * s} "
                    f"Q{cx - 60 * s},{cy - 36 * s} {cx - 112 * s},{cy - 60 * s} C{cx - 124 * s},{cy - 40 * s} "
                    f"{cx - 132 * s},{cy - 10 * s} {cx - 144 * s},{cy + 14 * s} Z", h)
    if st in ("pigtails", "ponytail"):
        return path(f"M{cx - 142 * s},{cy + 10 * s} C{cx - 150 * s},{cy - 120 * s} {cx - 60 * s},{cy - 160 * s} "
                    f"{cx},{cy - 158 * s} C{cx + 70 * s},{cy - 160 * s} {cx + 150 * s},{cy - 120 * s} "
                    f"{cx + 142 * s},{cy + 10 * s} C{cx + 120 * s},{cy - 40 * s} {cx + 90 * s},{cy - 80 * s} "
                    f"{cx + 20 * s},{cy - 90 * s} C{cx - 20 * s},{cy - 60 * s} {cx - 80 * s},{cy - 50 * s} "
                    f"{cx - 120 * s},{cy - 60 * s} C{cx - 130 * s},{cy - 40 * s} {cx - 136 * s},{cy - 10 * s} "
                    f"{cx - 142 * s},{cy + 10 * s} Z", h)
    if st == "curly":
        curls = "".join(circle(cx + r * 1.02 * math.cos(a), cy - 20 * s + r * 0.9 * math.sin(a), 38 * s, h)
                        for a in [math.pi + k * math.pi / 7 for k in range(8)])
        return curls + "".join(circle(cx + dx * s, cy - 112 * s, 34 * s, h, 0) for dx in (-70, -20, 30, 80))
    return ""


def head(p, cx, cy, r, mood, sick):
    """mood: 'idle', 'sad', 'happy'; sick: 0 (well) .. 2 (as on arrival)."""
    k, s = p["kind"], r / 140
    a = p["ailment"]
    out = [hair_back(p, cx, cy, r), ears(p, cx, cy, r)]
    rx, ry = (r * 1.18, r * 0.9) if k == "frog" else (r, r)
    out.append(f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="url(#skin)" stroke="{OUT}" '
               f'stroke-width="8"/>')
    if k == "dog":
        out.append(dog_ears_front(p, cx, cy, r))
        out.append(ellipse(cx + 52 * s, cy - 34 * s, 44 * s, 40 * s, p["ear"], 0, ' opacity="0.8"'))
    if k == "cat":
        for dx in (-24, 0, 24):
            out.append(f'<path d="M{cx + dx * s},{cy - 136 * s} L{cx + dx * s},{cy - 96 * s}" stroke="{p["shade"]}" '
                       f'stroke-width="{10 * s}" stroke-linecap="round"/>')
    if k == "frog":
        # The eyes sit on top of the head.
        for dx in (-70, 70):
            out.append(circle(cx + dx * s, cy - 96 * s, 52 * s, p["skin"]))
    out.append(hair_front(p, cx, cy, r))
    # Cheeks.
    cheek = "#ff3b3b" if (a == "fever" and sick) else "#ff6f91"
    cheek_op = 0.6 if (a == "fever" and sick == 2) else 0.45
    out.append(ellipse(cx - 84 * s, cy + 52 * s, 24 * s, 15 * s, cheek, 0, f' opacity="{cheek_op}"'))
    out.append(ellipse(cx + 84 * s, cy + 52 * s, 24 * s, 15 * s, cheek, 0, f' opacity="{cheek_op}"'))
    # Muzzle and nose.
    if k in ("bear", "dog", "cat", "bunny"):
        out.append(ellipse(cx, cy + 58 * s, 62 * s, 46 * s, p["light"], 6))
        out.append(ellipse(cx, cy + 34 * s, 18 * s, 12 * s, OUT if k != "bunny" else p["pad"], 0))
        if k in ("cat", "bunny"):
            for sx in (-1, 1):
                for dy in (-6, 10):
                    out.append(f'<path d="M{cx + sx * 50 * s},{cy + (50 + dy) * s} L{cx + sx * 120 * s},'
                               f'{cy + (44 + dy * 1.6) * s}" stroke="{OUT}" stroke-width="4" stroke-linecap="round"/>')
    elif k == "human":
        out.append(ellipse(cx, cy + 42 * s, 13 * s, 9 * s, p["shade"], 0))
    # Eyes.
    ey = cy + (-96 * s if k == "frog" else 10 * s)
    ex = 70 * s if k == "frog" else 50 * s
    for sx in (-1, 1):
        x = cx + sx * ex
        if mood == "happy":
            out.append(f'<path d="M{x - 16 * s},{ey + 4 * s} Q{x},{ey - 18 * s} {x + 16 * s},{ey + 4 * s}" '
                       f'fill="none" stroke="{OUT}" stroke-width="{9 * s}" stroke-linecap="round"/>')
        else:
            out.append(ellipse(x, ey, 15 * s, 21 * s, OUT, 0))
            out.append(circle(x - 5 * s, ey - 8 * s, 6 * s, "#fff", 0))
            if mood == "sad":
                out.append(f'<path d="M{x - sx * 24 * s},{ey - 40 * s} L{x + sx * 12 * s},{ey - 28 * s}" '
                           f'stroke="{OUT}" stroke-width="{7 * s}" stroke-linecap="round"/>')
    if mood == "sad":
        out.append(path(f"M{cx - 60 * s},{ey + 24 * s} q-10,{22 * s} 0,{30 * s} q10,{-8 * s} 0,{-30 * s} Z",
                        "#7fd3ff", 3))
    # Mouth.
    my = cy + (40 * s if k == "frog" else 78 * s)
    mw = 70 * s if k == "frog" else 34 * s
    if a == "fever" and sick == 2:
        # A thermometer sticking out of the mouth.
        out.append(f'<path d="M{cx + 4 * s},{my} L{cx + 110 * s},{my - 40 * s}" stroke="{OUT}" '
                   f'stroke-width="{22 * s}" stroke-linecap="round"/>'
                   f'<path d="M{cx + 4 * s},{my} L{cx + 110 * s},{my - 40 * s}" stroke="#ffffff" '
                   f'stroke-width="{12 * s}" stroke-linecap="round"/>' + circle(cx + 4 * s, my, 11 * s, "#ff3b3b", 5))
        out.append(f'<path d="M{cx - 26 * s},{my + 6 * s} Q{cx},{my - 8 * s} {cx + 26 * s},{my + 6 * s}" fill="none" '
                   f'stroke="{OUT}" stroke-width="{7 * s}" stroke-linecap="round"/>')
    elif mood == "happy":
        out.append(path(f"M{cx - mw - 8 * s},{my - 6 * s} Q{cx},{my + 70 * s} {cx + mw + 8 * s},{my - 6 * s} Z",
                        "#a3213f", 7))
        out.append(ellipse(cx, my + 20 * s, 20 * s, 10 * s, "#ff7f96", 0))
    elif mood == "sad":
        out.append(f'<path d="M{cx - mw},{my + 14 * s} Q{cx},{my - 16 * s} {cx + mw},{my + 14 * s}" fill="none" '
                   f'stroke="{OUT}" stroke-width="{8 * s}" stroke-linecap="round"/>')
    else:
        out.append(f'<path d="M{cx - mw},{my} Q{cx},{my + 30 * s} {cx + mw},{my}" fill="none" '
                   f'stroke="{OUT}" stroke-width="{8 * s}" stroke-linecap="round"/>')
    # The ailment on the face.
    if sick:
        if a == "burn":
            out.append(ellipse(cx - 86 * s, cy + 34 * s, (34 if sick == 2 else 20) * s, (26 if sick == 2 else 15) * s,
                               "#ff5a3c", 0, ' opacity="0.75"'))
            if sick == 2:
                out.append(ellipse(cx - 92 * s, cy + 28 * s, 12 * s, 8 * s, "#ffd0a0", 0, ' opacity="0.8"'))
        elif a == "frozen":
            out.append(f'<ellipse cx="{cx}" cy="{cy}" rx="{r}" ry="{r}" fill="#8fd0ff" opacity="{0.35 if sick == 2 else 0.15}"/>')
            for dx in ((-90, 60, 120) if sick == 2 else (-90,)):
                out.append(path(f"M{cx + (dx - 12) * s},{cy + 132 * s} L{cx + dx * s},{cy + 170 * s} "
                                f"L{cx + (dx + 12) * s},{cy + 132 * s} Z", "#dff4ff", 4))
        elif a == "tooth":
            if sick == 2:
                out.append(ellipse(cx + 118 * s, cy + 56 * s, 44 * s, 40 * s, p["skin"], 8))
                out.append(ellipse(cx + 118 * s, cy + 56 * s, 24 * s, 16 * s, "#ff6f91", 0, ' opacity="0.5"'))
            # A bandage knotted on top of the head.
            out.append(f'<path d="M{cx + 130 * s},{cy + 80 * s} C{cx + 150 * s},{cy - 40 * s} {cx + 60 * s},'
                       f'{cy - 150 * s} {cx},{cy - 146 * s}" fill="none" stroke="{OUT}" stroke-width="{34 * s}" '
                       f'stroke-linecap="round"/><path d="M{cx + 130 * s},{cy + 80 * s} C{cx + 150 * s},'
                       f'{cy - 40 * s} {cx + 60 * s},{cy - 150 * s} {cx},{cy - 146 * s}" fill="none" '
                       f'stroke="#ffffff" stroke-width="{20 * s}" stroke-linecap="round"/>')
            out.append(ellipse(cx - 8 * s, cy - 150 * s, 26 * s, 14 * s, "#ffffff", 6) +
                       ellipse(cx + 26 * s, cy - 156 * s, 26 * s, 14 * s, "#ffffff", 6))
        elif a == "fever":
            out.append(path(f"M{cx + 100 * s},{cy - 70 * s} q-10,{20 * s} 0,{28 * s} q10,{-8 * s} 0,{-28 * s} Z",
                            "#7fd3ff", 3))
            out.append(f'<ellipse cx="{cx}" cy="{cy}" rx="{r}" ry="{r}" fill="#ff5a3c" opacity="{0.16 if sick == 2 else 0.07}"/>')
        elif a == "throat" and sick == 2:
            out.append(f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="#c4d88a" opacity="0.3"/>')
    return "".join(out)


def skin_gradient(p):
    return (f'<radialGradient id="skin" cx="0.42" cy="0.38" r="0.7"><stop offset="0.6" stop-color="{p["skin"]}"/>'
            f'<stop offset="1" stop-color="{p["shade"]}"/></radialGradient>')


# ---------------------------------------------------------------------------
# The whole patient (the corner picture and the last phase), 420 x 760, feet
# at the bottom as on patient 0.

TORSO = ("M150,350 L270,350 C305,350 318,372 322,400 L334,560 C336,590 318,604 290,604 L130,604 "
         "C102,604 84,590 86,560 L98,400 C102,372 115,350 150,350 Z")


def dress_up(p, cx, cy, r):
    """The treat the patient wears when dressed."""
    d, c, s = p["dress"], p["dress_colour"], r / 140
    if d == "crown":
        # The frog's crown sits lower and smaller, between its eyes, inside the picture.
        y = cy - (172 if p["kind"] == "frog" else 150) * s
        if p["kind"] == "frog":
            s *= 0.85
        return (path(f"M{cx - 60 * s},{y + 40 * s} L{cx - 70 * s},{y - 30 * s} L{cx - 30 * s},{y} L{cx},{y - 44 * s} "
                     f"L{cx + 30 * s},{y} L{cx + 70 * s},{y - 30 * s} L{cx + 60 * s},{y + 40 * s} Z", c, 7) +
                circle(cx, y + 16 * s, 9 * s, "#ff5a78", 4))
    if d == "bow":
        y = cy - 120 * s
        return (path(f"M{cx + 60 * s},{y} L{cx + 10 * s},{y - 34 * s} L{cx + 10 * s},{y + 34 * s} Z", c, 7) +
                path(f"M{cx + 60 * s},{y} L{cx + 110 * s},{y - 34 * s} L{cx + 110 * s},{y + 34 * s} Z", c, 7) +
                circle(cx + 60 * s, y, 13 * s, c, 6))
    if d == "cap":
        y = cy - 110 * s
        return (path(f"M{cx - 130 * s},{y + 20 * s} C{cx - 120 * s},{y - 80 * s} {cx + 120 * s},{y - 80 * s} "
                     f"{cx + 130 * s},{y + 20 * s} Z", c, 8) +
                path(f"M{cx + 60 * s},{y + 20 * s} L{cx + 200 * s},{y + 26 * s} L{cx + 130 * s},{y + 2 * s} Z", c, 7) +
                circle(cx, y - 54 * s, 10 * s, "#ffffff", 5))
    if d == "headband":
        y = cy - 96 * s
        return (f'<path d="M{cx - 130 * s},{y + 30 * s} Q{cx},{y - 70 * s} {cx + 130 * s},{y + 30 * s}" fill="none" '
                f'stroke="{OUT}" stroke-width="{30 * s}" stroke-linecap="round"/><path d="M{cx - 130 * s},'
                f'{y + 30 * s} Q{cx},{y - 70 * s} {cx + 130 * s},{y + 30 * s}" fill="none" stroke="{c}" '
                f'stroke-width="{16 * s}" stroke-linecap="round"/>' + circle(cx + 60 * s, y - 18 * s, 18 * s, "#ff7fb0", 6))
    if d == "earmuffs":
        return (f'<path d="M{cx - 128 * s},{cy} Q{cx},{cy - 230 * s} {cx + 128 * s},{cy}" fill="none" stroke="{OUT}" '
                f'stroke-width="{20 * s}"/><path d="M{cx - 128 * s},{cy} Q{cx},{cy - 230 * s} {cx + 128 * s},{cy}" '
                f'fill="none" stroke="{c}" stroke-width="{8 * s}"/>' +
                circle(cx - 134 * s, cy + 6 * s, 36 * s, c) + circle(cx + 134 * s, cy + 6 * s, 36 * s, c))
    return ""


def body(p, mood, sick, dressed):
    k, a = p["kind"], p["ailment"]
    g = ['<ellipse cx="210" cy="722" rx="150" ry="20" fill="#000000" opacity="0.16"/>']
    if dressed and p["dress"] == "cape":
        g.append(path("M120,360 L300,360 L370,660 L50,660 Z", p["dress_colour"], 8))
    # Legs, and feet or shoes.
    leg = p["skin"] if k in ANIMALS else p["skin"]
    shorts = k in ANIMALS or a == "cut"
    for x0, x1 in ((165, 160), (255, 260)):
        g.append(stroke(f"M{x0},596 L{x1},676", leg if shorts else p["pants"], 58))
        if shorts:
            g.append(stroke(f"M{x0},590 L{x0 + (x1 - x0) * 0.3},620", p["pants"], 70))
    for fx in (148, 272):
        if p["shoes"]:
            g.append(path(f"M{fx - 46},708 C{fx - 46},676 {fx - 20},670 {fx},670 C{fx + 26},670 {fx + 48},684 "
                          f"{fx + 48},706 C{fx + 48},718 {fx + 40},722 {fx},722 C{fx - 40},722 {fx - 46},718 "
                          f"{fx - 46},708 Z", p["shoes"]))
        else:
            g.append(ellipse(fx, 702, 48, 24, p["skin"] if k != "frog" else p["shade"]))
            if k == "frog":
                for dx in (-30, 0, 30):
                    g.append(circle(fx + dx, 716, 10, p["skin"], 5))
    # Arms: down, sagging, or up in the air.
    arm_colour = p["skin"]
    hand_fill = p["skin"] if k != "frog" else p["light"]
    if mood == "happy":
        arms = [("M114,392 C84,340 70,290 60,230", (56, 216)), ("M306,392 C336,340 350,290 360,230", (364, 216))]
    elif mood == "sad":
        arms = [("M114,392 C100,430 110,482 130,530", (136, 546)), ("M306,392 C320,430 310,482 290,530", (284, 546))]
    elif dressed:
        arms = [("M114,392 C84,430 72,482 68,540", (68, 550)), ("M306,392 C336,340 350,290 360,230", (364, 216))]
    else:
        arms = [("M114,392 C84,430 72,482 68,540", (68, 550)), ("M306,392 C336,430 348,482 352,540", (352, 550))]
    for i, (d, (hx, hy)) in enumerate(arms):
        g.append(stroke(d, arm_colour, 44))
        sleeve = d.split(" C")[0] + " C" + " ".join(d.split(" C")[1].split(" ")[:1]) + f" {d.split(' ')[1]}"
        g.append(circle(hx, hy, 27, hand_fill))
        if a == "splinter" and i == 1 and sick:
            g.append(circle(hx + 14, hy - 14, 11, "#ff5a5f", 0, ' opacity="0.6"') if sick == 2 else plaster(hx + 8, hy - 10, 40, 0.6))
            if sick == 2:
                g.append(f'<path d="M{hx + 8},{hy - 8} L{hx + 30},{hy - 34}" stroke="#8a5130" stroke-width="6" '
                         f'stroke-linecap="round"/>')
        if a == "burn" and i == 0 and sick == 2:
            g.append(ellipse(hx + 20, hy - 60, 18, 12, "#ff5a3c", 0, ' opacity="0.7"'))
        if a == "frozen" and sick:
            g.append(path(f"M{hx - 12},{hy + 22} L{hx},{hy + 50} L{hx + 12},{hy + 22} Z", "#dff4ff", 4))
    # Short sleeves on both shoulders.
    for d in ("M114,392 C98,410 90,430 86,452", "M306,392 C322,410 330,430 334,452"):
        g.append(stroke(d, p["shirt"], 54))
    # The torso in the shirt.
    g.append(f'<clipPath id="torso"><path d="{TORSO}"/></clipPath>')
    g.append(path(TORSO, p["shirt"]))
    g.append(pattern_fill(p, "torso", 60, 350, 300, 260))
    if k in ANIMALS:
        g.append(ellipse(210, 500, 70, 80, p["light"], 0, ' opacity="0.0"'))
    g.append('<path d="M300,360 L330,600 L240,610 Z" fill="#000" opacity="0.08"/>')
    g.append(path(TORSO, "none"))
    if a == "cast" and sick:
        # The left arm in a white cast (and, on arrival, a sling).
        g.append(stroke("M114,392 C84,430 72,482 68,540", "#ffffff", 50))
        for yy in (440, 480, 520):
            g.append(f'<path d="M{60 + (540 - yy) / 6},{yy} l30,-6" stroke="#d8d2c4" stroke-width="4"/>')
        if sick == 2:
            g.append(path("M60,560 L110,380 L140,380 L96,580 Z", "#3f7fd0", 7))
    if dressed and p["ailment"] == "cast":
        g.append(plaster(90, 470, 70, 0.8))
    # The cut is on the left forearm, where the arm close-up stitches and plasters it
    # (drawn over the torso, which the hanging arm passes behind).
    if a == "cut" and (sick or dressed) and mood != "happy":
        cx, cy, angle = (112, 468, 70) if mood == "sad" else (74, 476, 80)
        if sick == 2:
            g.append(f'<path d="M{cx - 6},{cy - 20} L{cx + 6},{cy + 20}" stroke="#d62b4a" stroke-width="8" '
                     f'stroke-linecap="round"/>')
            g.append(ellipse(cx, cy, 16, 28, "#ff5a5f", 0, ' opacity="0.35"'))
        else:
            g.append(plaster(cx, cy, angle, 0.7))
    if a == "throat" or (a == "frozen"):
        # The woolly scarf.
        colour = "#3fa9f5" if a == "throat" else "#ff5a5f"
        if sick or a == "throat":
            g.append(path("M130,330 C170,360 250,360 290,330 L296,366 C250,392 170,392 124,366 Z", colour, 8))
            g.append(path("M240,360 L262,460 L226,466 L214,370 Z", colour, 7))
            for yy in (400, 430):
                g.append(f'<path d="M222,{yy} l36,-6" stroke="#ffffff" stroke-width="6"/>')
    if dressed and p["dress"] == "bowtie":
        g.append(path("M210,360 L170,336 L170,388 Z", p["dress_colour"], 7) +
                 path("M210,360 L250,336 L250,388 Z", p["dress_colour"], 7) + circle(210, 362, 11, p["dress_colour"], 6))
    if dressed and p["dress"] == "cape":
        g.append(circle(210, 366, 14, "#ffcf3f", 6))
    if dressed:
        # A medal for a brave patient.
        g.append(f'<path d="M150,404 L166,440 L182,404" fill="#ff5a78" stroke="{OUT}" stroke-width="5"/>')
        g.append(circle(166, 450, 20, "#ffcf3f", 6) + circle(166, 450, 8, "#fff2a8", 0))
    # Head.
    _, cy, r = body_head(p)
    g.append(head(p, 210, cy, r, mood, sick))
    if dressed:
        g.append(dress_up(p, 210, cy, 140 if k != "bunny" else 128))
        if a in ("burn", "splinter"):
            g.append(plaster(124, cy + 40, -25, 0.7) if a == "burn" else "")
    if a == "frozen" and sick:
        for (x, y, r) in ((50, 80, 18), (370, 120, 14), (40, 330, 12), (380, 420, 16))[: 4 if sick == 2 else 2]:
            g.append(snowflake(x, y, r))
    if a == "fever" and sick == 2:
        for (x, y) in ((60, 120), (360, 110)):
            g.append(path(f"M{x},{y} q-12,22 0,32 q12,-10 0,-32 Z", "#7fd3ff", 4))
    if mood == "happy":
        for (x, y) in ((40, 150), (385, 140), (30, 420), (395, 400)):
            g.append(path(f"M{x},{y - 16} L{x + 5},{y - 5} L{x + 16},{y} L{x + 5},{y + 5} L{x},{y + 16} "
                          f"L{x - 5},{y + 5} L{x - 16},{y} L{x - 5},{y - 5} Z", "#ffcf3f", 4))
    return svg(420, 760, "".join(g), skin_gradient(p))


# ---------------------------------------------------------------------------
# Phase 2: the arm and chest, drawn over the whole 720 x 1280 view (the view's
# own coordinates, y down): the head fits on screen and the body stands on
# the tool tray's top edge.

# The head of the arm-and-chest view (centre and radius, in the view's own
# coordinates): low and far enough to the left that every patient's ears, hair
# and eyes stay clear of the top corners of the screen, where the level's home
# and settings buttons sit.
CHEST_HEAD = (500, 278, 118)


def arm_chest(p):
    k = p["kind"]
    hx, hy, r = CHEST_HEAD
    g = []
    torso = "M330,1074 L340,420 C345,360 400,330 460,320 L640,320 C700,330 752,370 760,430 L780,1074 Z"
    g.append(path(torso, p["shirt"], 10))
    g.append('<clipPath id="chest"><path d="' + torso + '"/></clipPath>')
    g.append(pattern_fill(p, "chest", 320, 320, 470, 1000))
    g.append(path(torso, "none", 10))
    # The bare arm held out: a short sleeve, the upper arm, the forearm and the fist.
    arm = "M410,400 C380,470 350,540 330,600 C310,660 290,700 272,724"
    g.append(stroke(arm, p["skin"], 104, 10))
    g.append(circle(262, 758, 54, p["skin"] if k != "frog" else p["light"], 10))
    g.append(f'<path d="M236,742 Q262,728 288,742" fill="none" stroke="{p["shade"]}" stroke-width="6" '
             f'stroke-linecap="round"/>')
    g.append(f'<path d="M300,610 Q326,600 346,614" fill="none" stroke="{p["shade"]}" stroke-width="6" '
             f'stroke-linecap="round" opacity="0.7"/>')
    g.append(stroke("M420,380 C400,410 390,440 386,470", p["shirt"], 118, 10))
    if k in ANIMALS and k != "frog":
        g.append(ellipse(262, 768, 26, 20, p["pad"], 0, ' opacity="0.5"'))
    # The head sits on the shoulders (the chin's shadow on the shirt), over the
    # top of the sleeve.
    g.append(ellipse(hx + 10, hy + r - 2, 0.7 * r, 18, "#000000", 0, ' opacity="0.12"'))
    g.append(head(p, hx, hy, r, "idle", 0))
    return svg(720, 1280, "".join(g), skin_gradient(p))


def chest_blink_box():
    """The one box of every patient's blink in the arm-and-chest view."""
    hx, hy, _ = CHEST_HEAD
    return (hx - 84, hy - 108, 168, 144)


# ---------------------------------------------------------------------------
# Phase 3: the face with its open mouth. The mouth, teeth and throat keep
# patient 0's places (the teeth and throat targets are laid out once); the
# face around them is the patient's own.

MOUTH = ("M100,200 C90,180 110,170 130,176 Q300,236 470,176 C490,170 510,180 500,200 C510,380 430,530 300,540 "
         "C170,530 90,380 100,200 Z")


# A child's hair and face marks on the mouth close-up (600 x 600 face circle
# round (300, 300), radius 288, with room above and at the sides): the style of
# the patient's own hair, so that every child is known by its mouth too.
CLOSE_UP_CAP = ("M40,170 C60,40 200,-10 300,10 C400,-10 540,40 560,170 C500,110 420,90 300,96 "
                "C180,90 100,110 40,170 Z")


def close_up_hair_back(p):
    """What of the hair lies behind the face: pigtails, a ponytail."""
    st, h = p.get("hair_style"), p.get("hair")
    if st == "pigtails":
        return "".join(circle(300 + sx * 280, 96, 66, h, 10) for sx in (-1, 1))
    if st == "ponytail":
        return path("M430,10 C600,-40 672,130 640,330 C626,420 600,470 570,500 C596,400 600,300 560,200 "
                    "C540,150 500,110 460,90 Z", h, 10)
    return ""


def close_up_hair_front(p):
    """The hair on the face: the cap, a mop of curls, the pigtails' bobbles, a tuft."""
    st, h = p.get("hair_style"), p.get("hair")
    if st == "curly":
        # Curls all round the top of the head, the fringe ones over the forehead.
        out = [path(CLOSE_UP_CAP, h, 0)]
        for k in range(9):
            a = math.radians(168 - k * 19.5)
            out.append(circle(300 + 282 * math.cos(a), 290 - 282 * math.sin(a), 50, h, 8))
        for x, y in ((132, 112), (212, 92), (300, 86), (388, 92), (468, 112)):
            out.append(circle(x, y, 40, h, 8))
        return "".join(out)
    out = [path(CLOSE_UP_CAP, h, 10)]
    if st == "boy":
        out.append(path("M262,20 C250,-20 290,-46 316,-36 C296,-20 292,0 300,14 Z", h, 8))
    if st == "pigtails":
        out += [circle(300 + sx * 238, 70, 22, "#ff7fb0", 7) for sx in (-1, 1)]
    if st == "ponytail":
        out.append(circle(462, 60, 22, "#ffcf3f", 7))
    return "".join(out)


def close_up_face_marks(p):
    """Freckles over the curly boy's nose; the bandage of the bad tooth, wrapped
    under the jaw and knotted on top of the head."""
    out = []
    if p.get("hair_style") == "curly":
        for sx in (-1, 1):
            out += [circle(300 + sx * dx, dy, 6, "#d9835a", 0, ' opacity="0.8"')
                    for dx, dy in ((66, 136), (88, 156), (106, 134))]
    if p["ailment"] == "tooth":
        band = "M500,586 C600,500 626,300 560,150 C520,70 450,30 380,24"
        out.append(f'<path d="{band}" fill="none" stroke="{OUT}" stroke-width="62" stroke-linecap="round"/>'
                   f'<path d="{band}" fill="none" stroke="#ffffff" stroke-width="44" stroke-linecap="round"/>'
                   f'<path d="M596,330 C602,250 590,190 560,140" fill="none" stroke="#d8e6f2" stroke-width="8" '
                   f'stroke-linecap="round"/>')
        out.append(ellipse(338, 0, 52, 28, "#ffffff", 8, ' transform="rotate(-20 338 0)"') +
                   ellipse(418, -8, 52, 28, "#ffffff", 8, ' transform="rotate(20 418 -8)"') +
                   circle(378, 14, 20, "#ffffff", 8))
    return "".join(out)


MOUTH_TOP = 120
MOUTH_SIDE = 45


def mouth(p):
    k = p["kind"]
    g = []
    if k == "bear":
        g += [circle(x, 60, 74, p["skin"], 10) + circle(x, 60, 40, p["light"], 0) for x in (80, 520)]
    if k == "bunny":
        g += [ellipse(x, 40, 50, 110, p["skin"], 10) + ellipse(x, 50, 24, 76, p["pad"], 0) for x in (200, 400)]
    if k == "cat":
        g += [path(f"M{x - 70},140 L{x},-10 L{x + 70},140 Z", p["skin"], 10) for x in (120, 480)]
    if k == "frog":
        g += [circle(x, 40, 70, p["skin"], 10) + circle(x, 40, 30, OUT, 0) + circle(x - 10, 28, 10, "#fff", 0)
              for x in (150, 450)]
    if k == "human":
        g += [circle(x, 300, 46, p["skin"], 10) for x in (14, 586)]
        g.append(close_up_hair_back(p))
    g.append(f'<circle cx="300" cy="300" r="288" fill="url(#face)" stroke="{OUT}" stroke-width="10"/>')
    if k == "dog":
        g += [path(f"M{300 + sx * 230},60 C{300 + sx * 330},80 {300 + sx * 320},300 {300 + sx * 270},360 "
                   f"C{300 + sx * 230},300 {300 + sx * 220},160 {300 + sx * 200},100 Z", p["ear"], 10) for sx in (-1, 1)]
    if k == "human":
        g.append(close_up_hair_front(p))
    if k in ("bear", "dog", "cat", "bunny"):
        # The nose over the mouth.
        g.append(ellipse(300, 96, 56, 38, OUT if k != "bunny" else p["pad"], 0))
        g.append(ellipse(284, 84, 16, 8, "#fff", 0, ' opacity="0.5"'))
        if k in ("cat", "bunny"):
            for sx in (-1, 1):
                for dy in (-20, 14):
                    g.append(f'<path d="M{300 + sx * 120},{150 + dy} L{300 + sx * 270},{130 + dy * 2}" '
                             f'stroke="{OUT}" stroke-width="6" stroke-linecap="round"/>')
    else:
        # A child's nose sits under the fringe, the frog's nostrils high on its face.
        if k == "human":
            g.append(ellipse(300, 142, 46, 28, p["shade"], 0))
            g.append(ellipse(286, 133, 14, 7, "#fff", 0, ' opacity="0.6"'))
        else:
            g.append(ellipse(300, 56, 54, 34, p["shade"], 0))
            g.append(ellipse(284, 46, 16, 8, "#fff", 0, ' opacity="0.6"'))
    if k == "human":
        g.append(close_up_face_marks(p))
    g.append(ellipse(70, 250, 46, 30, "#ff6f91", 0, ' opacity="0.4"'))
    g.append(ellipse(530, 250, 46, 30, "#ff6f91", 0, ' opacity="0.4"'))
    if p["ailment"] == "fever":
        g.append('<circle cx="300" cy="300" r="284" fill="#ff5a3c" opacity="0.12"/>')
    if k == "frog":
        g.append(path("M30,240 C80,150 520,150 570,240", "none", 8))
    g.append(f'<clipPath id="mo"><path d="{MOUTH}"/></clipPath>')
    g.append(path(MOUTH, "#a3213f", 0))
    inside = ['<ellipse cx="300" cy="340" rx="120" ry="120" fill="#7a1230"/>',
              '<ellipse cx="300" cy="340" rx="78" ry="88" fill="#3c0a1e"/>',
              '<path d="M284,240 L316,240 L316,300 C316,330 284,330 284,300 Z" fill="#e85a74" stroke="#7a1230" '
              'stroke-width="4"/>',
              '<path d="M120,560 C110,440 200,392 300,404 C400,392 490,440 480,560 Z" fill="#ff7f96" '
              'stroke="#c23a5a" stroke-width="6"/>',
              '<path d="M300,430 L300,520" stroke="#e05577" stroke-width="7" stroke-linecap="round"/>']
    tooth = "#fffdf5"
    if k in ("bear", "cat", "dog"):
        # Pointed fangs at the sides.
        upper = [(111, 171, 58, 82), (175, 188, 58, 82), (239, 197, 58, 92), (303, 197, 58, 92), (367, 188, 58, 82),
                 (431, 171, 58, 82)]
    elif k == "bunny":
        upper = [(239, 197, 58, 112), (303, 197, 58, 112), (175, 188, 58, 72), (367, 188, 58, 72)]
    elif k == "frog":
        upper = [(175, 188, 58, 60), (239, 197, 58, 60), (303, 197, 58, 60), (367, 188, 58, 60)]
    else:
        upper = [(111, 171, 58, 82), (175, 188, 58, 82), (239, 197, 58, 92), (303, 197, 58, 92), (367, 188, 58, 82),
                 (431, 171, 58, 82)]
    for (x, y, w, h) in upper:
        inside.append(f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="20" fill="{tooth}" stroke="#d8d2c4" '
                      f'stroke-width="4"/>')
    if k in ("bear", "cat", "dog"):
        for x in (111, 431):
            inside.append(path(f"M{x + 6},{240} L{x + 29},{300} L{x + 52},{240} Z", tooth, 0))
    for x, y in ((149, 436), (211, 464), (273, 474), (335, 464), (397, 436)):
        inside.append(f'<rect x="{x}" y="{y}" width="54" height="70" rx="18" fill="{tooth}" stroke="#d8d2c4" '
                      f'stroke-width="4"/>')
    if p["ailment"] == "throat":
        inside.append('<ellipse cx="300" cy="350" rx="70" ry="60" fill="#ff3b3b" opacity="0.35"/>')
    g.append(f'<g clip-path="url(#mo)">{"".join(inside)}</g>')
    lip = p["shade"] if k == "frog" else "#ff5a78"
    g.append(f'<path d="{MOUTH}" fill="none" stroke="{OUT}" stroke-width="46" stroke-linejoin="round"/>')
    g.append(f'<path d="{MOUTH}" fill="none" stroke="{lip}" stroke-width="30" stroke-linejoin="round"/>')
    g.append('<ellipse cx="200" cy="186" rx="40" ry="6" fill="#fff" opacity="0.5" transform="rotate(14 200 186)"/>')
    defs = (f'<radialGradient id="face" cx="0.5" cy="0.45" r="0.6"><stop offset="0.6" stop-color="{p["skin"]}"/>'
            f'<stop offset="1" stop-color="{p["shade"]}"/></radialGradient>')
    # Room above the face for the ears and eyes that rise out of it, and at its sides
    # for a child's ears (the scene's picture is as much larger).
    return svg(600, 600, "".join(g), defs, top=MOUTH_TOP, side=MOUTH_SIDE)


# ---------------------------------------------------------------------------
# The mouth bacteria game's close-up: deep inside the wide open mouth (gums,
# two rows of teeth, the throat with the uvula, the tongue), 720 x 1040, the
# gums round (360, 520) with radii 262 x 330, where the game's germs jump about.
# Round the lips the patient's own face: its skin or fur, a muzzle, the nose,
# hair, ears, whiskers or the frog's eyes, its kind of teeth.

INSIDE_W, INSIDE_H = 720, 1040
GUMS = (360, 520, 262, 330)


def inside_teeth(k):
    """The upper and lower teeth: (x, y, width, height) of each, upper ones hanging down."""
    cx, cy = GUMS[0], GUMS[1]
    upper_y, lower_y = cy - 200, cy + 120
    upper = [(cx - 208 + 70 * i, upper_y, 56, 68) for i in range(6)]
    lower = [(cx - 173 + 70 * i, lower_y, 56, 62) for i in range(5)]
    if k == "bunny":
        # Two long front teeth, the others small.
        upper = [(x, y, w, 100 if i in (2, 3) else 52) for i, (x, y, w, h) in enumerate(upper)]
    if k == "frog":
        upper = [(x, y, w, 44) for (x, y, w, h) in upper[1:5]]
        lower = [(x, y + 18, w, 44) for (x, y, w, h) in lower[1:4]]
    return upper, lower


def tooth(x, y, w, h, down, fang=False):
    """One tooth in the box (x, y, w, h), its edge down (upper row) or up; a fang is pointed."""
    if fang:
        tip = y + h + 26 if down else y - 26
        base = y if down else y + h
        return path(f"M{x},{base} L{x + w},{base} L{x + w / 2},{tip} Z", "#ffffff", 6)
    if down:
        d = f"M{x},{y} L{x + w},{y} L{x + w - 4},{y + h} Q{x + w / 2},{y + h + 18} {x + 4},{y + h} Z"
    else:
        d = f"M{x},{y + h} L{x + w},{y + h} L{x + w - 4},{y} Q{x + w / 2},{y - 18} {x + 4},{y} Z"
    return (path(d, "#ffffff", 6) +
            f'<path d="M{x + 12},{y + 12} L{x + 16},{y + h - 14}" stroke="#e6f0ff" stroke-width="6" '
            f'stroke-linecap="round"/>')


def mouth_inside(p):
    k = p["kind"]
    cx, cy, grx, gry = GUMS
    W, H = INSIDE_W, INSIDE_H
    g = []
    # Behind the face: ears, the frog's eyes, a child's pigtails or ponytail.
    if k == "bear":
        g += [circle(x, 96, 92, p["skin"], 10) + circle(x, 96, 52, p["light"], 0) for x in (96, 624)]
    if k == "bunny":
        g += [ellipse(x, 10, 62, 150, p["skin"], 10) + ellipse(x, 24, 30, 110, p["pad"], 0) for x in (230, 490)]
    if k == "cat":
        g += [path(f"M{x - 100},{220} L{x},{6} L{x + 100},{170} Z", p["skin"], 10) +
              path(f"M{x - 56},{170} L{x},{56} L{x + 56},{146} Z", p["pad"], 0) for x in (120, 600)]
    if k == "human" and p.get("hair_style") == "pigtails":
        g += [circle(x, 110, 84, p["hair"], 10) for x in (88, 632)]
    if k == "human" and p.get("hair_style") == "ponytail":
        g.append(path("M470,40 C650,0 716,160 704,380 C700,460 680,520 650,560 C660,440 650,300 600,200 Z",
                      p["hair"], 10))
    # The face round the mouth, and the muzzle of an animal's snout.
    g.append(ellipse(W / 2, H / 2, W / 2 - 6, H / 2 - 6, "url(#face)", 10))
    if k in ("bear", "dog", "cat", "bunny"):
        g.append(ellipse(cx, cy, 336, 452, p["light"], 0, ' opacity="0.9"'))
    if k == "cat":
        for dx in (-40, 0, 40):
            g.append(f'<path d="M{cx + dx},{14} L{cx + dx},{60}" stroke="{p["shade"]}" stroke-width="16" '
                     f'stroke-linecap="round"/>')
    if k == "dog":
        g += [path(f"M{cx + sx * 230},{30} C{cx + sx * 380},{60} {cx + sx * 370},{420} {cx + sx * 330},{640} "
                   f"C{cx + sx * 300},{520} {cx + sx * 290},{300} {cx + sx * 210},{120} Z", p["ear"], 10)
              for sx in (-1, 1)]
    if k == "human":
        # The fringe, cut off by the close-up.
        style = p.get("hair_style")
        g.append(f'<clipPath id="top"><ellipse cx="{W / 2}" cy="{H / 2}" rx="{W / 2 - 6}" ry="{H / 2 - 6}"/>'
                 f'</clipPath>')
        if style == "curly":
            curls = "".join(circle(30 + 66 * i, 34 + (12 if i % 2 else 0), 48, p["hair"], 8) for i in range(11))
            g.append(f'<g clip-path="url(#top)">{curls}</g>')
        else:
            g.append(f'<g clip-path="url(#top)">' +
                     path("M0,0 L720,0 L720,60 C600,90 480,66 360,76 C240,66 120,90 0,60 Z", p["hair"], 10) +
                     '</g>')
        if style == "pigtails":
            g += [circle(x, 64, 22, "#ff7fb0", 7) for x in (150, 570)]
        if p["ailment"] == "tooth":
            band = "M560,1000 C690,820 720,400 650,150"
            g.append(f'<path d="{band}" fill="none" stroke="{OUT}" stroke-width="70" stroke-linecap="round"/>'
                     f'<path d="{band}" fill="none" stroke="#ffffff" stroke-width="52" stroke-linecap="round"/>')
    # Cheeks, and the curly boy's freckles.
    g += [ellipse(x, 250, 40, 26, "#ff6f91", 0, ' opacity="0.4"') for x in (104, 616)]
    if p.get("hair_style") == "curly":
        for sx in (-1, 1):
            g += [circle(cx + sx * dx, dy, 6, "#d9835a", 0, ' opacity="0.8"') for dx, dy in ((80, 100), (100, 122),
                                                                                          (118, 98))]
    # The lips, and the gums inside them.
    lip = p["shade"] if k == "frog" else "#ff5a78"
    g.append(ellipse(cx, cy, grx + 38, gry + 60, lip, 8))
    g.append(ellipse(cx, cy, grx, gry, "url(#gum)", 0))
    g.append(ellipse(cx, cy - 10, 210, 200, "url(#throat)", 6))
    if p["ailment"] == "throat":
        g.append(ellipse(cx, cy - 10, 150, 140, "#ff3b3b", 0, ' opacity="0.35"'))
    g.append(path(f"M{cx - 20},{cy - 200} Q{cx},{cy - 150} {cx + 20},{cy - 200} Q{cx + 20},{cy - 120} {cx},{cy - 100} "
                  f"Q{cx - 20},{cy - 120} {cx - 20},{cy - 200} Z", "#ff6b81", 6))
    g.append(path(f"M{cx - 170},{cy + 190} Q{cx},{cy - 10} {cx + 170},{cy + 190} Q{cx + 160},{cy + 310} {cx},{cy + 320} "
                  f"Q{cx - 160},{cy + 310} {cx - 170},{cy + 190} Z", "url(#tongue)", 7))
    g.append(f'<path d="M{cx},{cy + 110} L{cx},{cy + 250}" stroke="#e0566f" stroke-width="6" stroke-linecap="round"/>')
    g.append(ellipse(cx - 70, cy + 170, 30, 14, "#ffc4cf", 0, ' opacity="0.7"'))
    upper, lower = inside_teeth(k)
    fangs = k in ("bear", "cat", "dog")
    for i, (x, y, w, h) in enumerate(upper):
        g.append(tooth(x, y, w, h, True, fangs and i in (0, len(upper) - 1)))
    for i, (x, y, w, h) in enumerate(lower):
        g.append(tooth(x, y, w, h, False, fangs and i in (0, len(lower) - 1)))
    # The nose, over the top lip.
    if k in ("bear", "dog", "cat", "bunny"):
        colour = OUT if k in ("bear", "dog") else p["pad"]
        g.append(ellipse(cx, 104, 70 if k in ("bear", "dog") else 48, 44 if k in ("bear", "dog") else 32, colour, 8))
        g.append(ellipse(cx - 18, 92, 18, 9, "#fff", 0, ' opacity="0.5"'))
        if k in ("cat", "bunny"):
            for sx in (-1, 1):
                for dy in (-18, 18):
                    g.append(f'<path d="M{cx + sx * 90},{110 + dy} L{cx + sx * 330},{80 + dy * 2.5}" '
                             f'stroke="{OUT}" stroke-width="6" stroke-linecap="round"/>')
    elif k == "frog":
        g += [ellipse(cx + dx, 90, 12, 8, OUT, 0) for dx in (-40, 40)]
    else:
        g.append(ellipse(cx, 110, 50, 32, p["shade"], 0))
        g.append(ellipse(cx - 14, 100, 14, 7, "#fff", 0, ' opacity="0.6"'))
    if k == "frog":
        g += [circle(x, 84, 84, p["skin"], 10) + circle(x, 90, 40, OUT, 0) + circle(x - 14, 74, 13, "#fff", 0)
              for x in (150, 570)]
    g.append(f'<path d="M{cx - 290},{cy - 40} Q{cx},{cy - 420} {cx + 290},{cy - 40}" fill="none" stroke="#ffffff" '
             f'stroke-width="14" stroke-linecap="round" opacity="0.25"/>')
    defs = (f'<radialGradient id="face" cx="0.5" cy="0.45" r="0.6"><stop offset="0.6" stop-color="{p["skin"]}"/>'
            f'<stop offset="1" stop-color="{p["shade"]}"/></radialGradient>'
            '<radialGradient id="gum" cx="0.5" cy="0.45" r="0.6"><stop offset="0" stop-color="#c2325a"/>'
            '<stop offset="1" stop-color="#ff7893"/></radialGradient>'
            '<radialGradient id="throat" cx="0.5" cy="0.45" r="0.6"><stop offset="0" stop-color="#5e1236"/>'
            '<stop offset="1" stop-color="#a8285a"/></radialGradient>'
            '<radialGradient id="tongue" cx="0.45" cy="0.3" r="0.8"><stop offset="0.2" stop-color="#ff9eb1"/>'
            '<stop offset="1" stop-color="#f0607d"/></radialGradient>')
    return svg(W, H, "".join(g), defs)


# ---------------------------------------------------------------------------
# The needle game's patch of skin, 600 x 600: the patient's own skin or fur,
# with its freckles, fur, stripes, spots or patch kept to the edge, clear of the
# cut that lies across the middle.

def skin_patch(p):
    k = p["kind"]
    g = ['<circle cx="300" cy="310" r="286" fill="#000" opacity="0.15"/>',
         f'<circle cx="300" cy="300" r="286" fill="url(#skin)" stroke="{OUT}" stroke-width="8"/>',
         '<clipPath id="patch"><circle cx="300" cy="300" r="282"/></clipPath>']
    marks = []
    if k == "human":
        marks += [circle(x, y, r, p["shade"], 0, ' opacity="0.6"') for x, y, r in ((130, 420, 9), (460, 190, 7),
                                                                                    (430, 450, 8))]
    if k == "cat":
        for y in (60, 130, 470, 540):
            marks.append(f'<path d="M40,{y} Q300,{y + (30 if y < 300 else -30)} 560,{y}" fill="none" '
                         f'stroke="{p["shade"]}" stroke-width="30" stroke-linecap="round" opacity="0.55"/>')
    if k == "frog":
        marks += [circle(x, y, r, p["shade"], 0, ' opacity="0.6"') for x, y, r in ((120, 150, 34), (470, 130, 26),
                                                                                    (110, 450, 24), (450, 470, 38),
                                                                                    (300, 80, 18))]
    if k == "dog":
        marks.append(ellipse(150, 150, 150, 110, p["ear"], 0, ' opacity="0.85" transform="rotate(-30 150 150)"'))
    if k in ("bear", "dog", "bunny", "cat"):
        # Tufts of fur round the edge.
        colour = "#ffffff" if k == "bunny" else p["shade"]
        for i in range(14):
            a = math.radians(i * 360 / 14 + 8)
            x, y = 300 + 236 * math.cos(a), 300 + 236 * math.sin(a)
            marks.append(f'<path d="M{x - 14:.0f},{y + 8:.0f} q14,-30 28,-4" fill="none" stroke="{colour}" '
                         f'stroke-width="7" stroke-linecap="round" opacity="0.7"/>')
    g.append(f'<g clip-path="url(#patch)">{"".join(marks)}</g>')
    g.append('<ellipse cx="200" cy="160" rx="70" ry="34" fill="#fff" opacity="0.3" transform="rotate(-25 200 160)"/>')
    defs = (f'<radialGradient id="skin" cx="0.42" cy="0.35" r="0.7"><stop offset="0.1" stop-color="{p["light"]}"/>'
            f'<stop offset="0.55" stop-color="{p["skin"]}"/><stop offset="1" stop-color="{p["shade"]}"/>'
            f'</radialGradient>')
    return svg(600, 600, "".join(g), defs)


# ---------------------------------------------------------------------------
# Blinks: closed eyelids in the skin's colour, laid over the open eyes of a
# head for a moment (the head of the arm-and-chest view, and the whole body's
# head for the moods that keep their eyes open).

def eye_places(p, cx, cy, r):
    s = r / 140
    if p["kind"] == "frog":
        return [(cx + sx * 70 * s, cy - 96 * s) for sx in (-1, 1)], s
    return [(cx + sx * 50 * s, cy + 10 * s) for sx in (-1, 1)], s


def blink(p, cx, cy, r, box=None):
    """The eyelids and the picture's box (x, y, w, h) in the head's drawing
    (its own, unless `box` is given)."""
    eyes, s = eye_places(p, cx, cy, r)
    g = []
    for (x, y) in eyes:
        lid = p["skin"]
        if p["kind"] == "dog" and x > cx:
            lid = p["ear"]
        g.append(ellipse(x, y, 21 * s, 27 * s, lid, 0))
        g.append(f'<path d="M{x - 16 * s},{y - 2 * s} Q{x},{y + 14 * s} {x + 16 * s},{y - 2 * s}" fill="none" '
                 f'stroke="{OUT}" stroke-width="{7 * s}" stroke-linecap="round"/>')
    half_w = abs(eyes[1][0] - cx) + 30 * s
    box = box or (cx - half_w, eyes[0][1] - 32 * s, 2 * half_w, 64 * s)
    body = "".join(g)
    x, y, w, h = box
    return (f'<svg xmlns="http://www.w3.org/2000/svg" version="1.1" width="{w:.0f}" height="{h:.0f}" '
            f'viewBox="{x:.1f} {y:.1f} {w:.1f} {h:.1f}">\n<defs></defs>\n{body}\n</svg>\n'), box


def body_head(p):
    k = p["kind"]
    return 210, (225 if k in ("bunny", "frog", "bear", "cat") else 215), (140 if k != "bunny" else 128)


def write(name, text):
    with open(os.path.join(SPRITES, name + ".svg"), "w") as f:
        f.write(text)


def main():
    places = []
    for n, p in PATIENTS.items():
        write(f"patient{n}_arm_chest", arm_chest(p))
        # One box for every patient: the view's blink object is shared.
        text, box = blink(p, *CHEST_HEAD, chest_blink_box())
        write(f"patient{n}_blink_chest", text)
        cx, cy, r = body_head(p)
        text, body_box = blink(p, cx, cy, r)
        write(f"patient{n}_blink", text)
        places.append((n, box, body_box))
        write(f"patient{n}_mouth", mouth(p))
        write(f"patient{n}_mouth_inside", mouth_inside(p))
        write(f"patient{n}_skin", skin_patch(p))
        if n == 0:
            continue  # patient 0's hands and moods are drawn by hand
        write(f"patient{n}_hand_front", hand(p, back=False))
        write(f"patient{n}_hand_back", hand(p, back=True))
        write(f"patient{n}_sad", body(p, "sad", 2, False))
        write(f"patient{n}_idle", body(p, "idle", 1, False))
        write(f"patient{n}_happy", body(p, "happy", 0, False))
        write(f"patient{n}_clothes", body(p, "idle", 0, True))
    # Where the blinks go: their centres from the centre of the arm-and-chest
    # view (720 x 1280) and of the body (420 x 760), y up, and their sizes.
    for n, (x, y, w, h), (bx, by, bw, bh) in places:
        print(f"patient {n}: chest blink at ({x + w / 2 - 360:.0f}, {640 - (y + h / 2):.0f}) size {w:.0f} x {h:.0f}; "
              f"body blink at ({bx + bw / 2 - 210:.0f}, {380 - (by + bh / 2):.0f}) size {bw:.0f} x {bh:.0f}")


if __name__ == "__main__":
    main()
