#!/usr/bin/env python3
"""Draws the pictures of the promotion window's built-in games, in the style of the game's own
icon (packaging/icons/volarix.svg): a rounded tile with a sky of its own, one bold cartoon
motif, thick dark outlines. Until a feed brings the games' real icons, the window shows these.

    python3 tools/gen_promo_icons.py     # writes assets/textures/promo/builtin_*.png

Needs rsvg-convert (librsvg2-bin, installed by scripts/setup). Commit the PNGs.
"""
import os
import subprocess
import tempfile

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "textures", "promo")
SIZE = 256
INK = "#1b2a3a"


def tile(top, bottom, body):
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="512" height="512" viewBox="0 0 512 512">
  <defs>
    <linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="{top}"/>
      <stop offset="1" stop-color="{bottom}"/>
    </linearGradient>
    <clipPath id="inside"><rect x="16" y="16" width="480" height="480" rx="96"/></clipPath>
  </defs>
  <rect x="16" y="16" width="480" height="480" rx="96" fill="url(#sky)"/>
  <g clip-path="url(#inside)" stroke="{INK}" stroke-width="12" stroke-linejoin="round" stroke-linecap="round">
{body}
  </g>
  <rect x="16" y="16" width="480" height="480" rx="96" fill="none" stroke="{INK}" stroke-width="12"/>
</svg>
"""


# slug, title (as in the window), sky top and bottom, the motif
GAMES = [
    ("lantern_lake", "Lantern Lake", "#1d2b64", "#4a5fb0", """
    <circle cx="380" cy="120" r="48" fill="#fff3b0"/>
    <path d="M0 360 Q128 330 256 360 T512 360 L512 512 L0 512 Z" fill="#2f6fb5"/>
    <path d="M256 120 L256 170" fill="none"/>
    <path d="M206 170 H306 L290 200 H222 Z" fill="#c0392b"/>
    <rect x="216" y="200" width="80" height="110" rx="18" fill="#ffd43b"/>
    <path d="M222 310 H290 L306 340 H206 Z" fill="#c0392b"/>
    <path d="M150 420 Q256 400 362 420" fill="none" stroke="#ffd43b" stroke-width="14"/>"""),
    ("rocket_rodeo", "Rocket Rodeo", "#ff8a3d", "#ffd27a", """
    <path d="M0 410 Q140 380 256 410 T512 400 L512 512 L0 512 Z" fill="#d9822b"/>
    <g transform="rotate(35 256 256)">
      <path d="M256 70 Q320 140 316 300 H196 Q192 140 256 70 Z" fill="#f1f3f5"/>
      <circle cx="256" cy="190" r="34" fill="#74c0fc"/>
      <path d="M196 240 L140 320 L196 310 Z M316 240 L372 320 L316 310 Z" fill="#fa5252"/>
      <path d="M214 300 Q256 420 298 300 Z" fill="#ffd43b"/>
    </g>"""),
    ("tiny_tanks", "Tiny Tanks", "#4dabf7", "#c5e8ff", """
    <path d="M0 380 Q160 320 300 360 T512 340 L512 512 L0 512 Z" fill="#69db7c"/>
    <path d="M250 230 L420 190" fill="none" stroke-width="26"/>
    <path d="M250 230 L420 190" fill="none" stroke="#5c940d" stroke-width="10"/>
    <path d="M170 250 Q180 200 250 196 Q320 200 330 250 Z" fill="#82c91e"/>
    <rect x="110" y="250" width="290" height="70" rx="30" fill="#5c940d"/>
    <circle cx="160" cy="320" r="30" fill="#495057"/>
    <circle cx="256" cy="320" r="30" fill="#495057"/>
    <circle cx="352" cy="320" r="30" fill="#495057"/>"""),
    ("glacier_glide", "Glacier Glide", "#74c0fc", "#e7f5ff", """
    <path d="M-20 420 L180 150 L300 300 L380 220 L540 420 Z" fill="#ffffff"/>
    <path d="M180 150 L220 204 L150 190 Z" fill="#d0ebff" stroke-width="6"/>
    <path d="M0 430 Q256 360 512 300 L512 512 L0 512 Z" fill="#a5d8ff"/>
    <g transform="rotate(-14 300 360)">
      <rect x="220" y="330" width="160" height="34" rx="17" fill="#fa5252"/>
      <circle cx="300" cy="296" r="34" fill="#ffd43b"/>
      <path d="M200 380 H400" fill="none"/>
    </g>"""),
    ("brick_bazaar", "Brick Bazaar", "#ffa94d", "#ffe8cc", """
    <rect x="96" y="330" width="150" height="80" rx="10" fill="#fa5252"/>
    <rect x="266" y="330" width="150" height="80" rx="10" fill="#339af0"/>
    <rect x="180" y="236" width="150" height="80" rx="10" fill="#ffd43b"/>
    <rect x="140" y="142" width="150" height="80" rx="10" fill="#51cf66"/>
    <circle cx="180" cy="142" r="14" fill="#51cf66"/>
    <circle cx="250" cy="142" r="14" fill="#51cf66"/>
    <path d="M0 430 H512 V512 H0 Z" fill="#c08a5a"/>"""),
    ("moonlit_maze", "Moonlit Maze", "#3b1f6b", "#7048e8", """
    <circle cx="380" cy="120" r="52" fill="#fff3b0"/>
    <rect x="96" y="200" width="320" height="240" rx="24" fill="#9775fa"/>
    <path d="M140 240 H372 M140 240 V400 H240 M290 300 V400 H372 V290 M190 300 H290 M190 300 V350"
          fill="none" stroke="#ffffff" stroke-width="16"/>
    <circle cx="340" cy="340" r="16" fill="#ffd43b"/>"""),
    ("pebble_pirates", "Pebble Pirates", "#4dabf7", "#a5d8ff", """
    <path d="M0 380 Q64 350 128 380 T256 380 T384 380 T512 380 L512 512 L0 512 Z" fill="#1c7ed6"/>
    <path d="M256 110 V330" fill="none"/>
    <path d="M262 120 Q370 170 262 300 Z" fill="#ffffff"/>
    <path d="M250 150 Q170 200 250 290 Z" fill="#f1f3f5"/>
    <path d="M120 330 H392 Q370 400 256 400 Q142 400 120 330 Z" fill="#a0522d"/>
    <path d="M256 110 L320 126 L256 142 Z" fill="#212529"/>
    <circle cx="300" cy="216" r="18" fill="#212529" stroke-width="6"/>"""),
    ("cloud_courier", "Cloud Courier", "#339af0", "#d0ebff", """
    <path d="M90 330 q0 -70 70 -70 q20 -70 100 -60 q70 -50 130 20 q70 0 70 60 q0 50 -60 50 h-250 q-60 0 -60 0 Z"
          fill="#ffffff"/>
    <g transform="rotate(-10 256 250)">
      <rect x="176" y="190" width="170" height="112" rx="12" fill="#ffd43b"/>
      <path d="M176 196 L261 256 L346 196" fill="none"/>
    </g>
    <path d="M60 160 H130 M40 210 H110" fill="none" stroke="#ffffff" stroke-width="14"/>"""),
    ("marble_mayhem", "Marble Mayhem", "#e64980", "#ffc9e3", """
    <path d="M0 400 Q256 330 512 400 L512 512 L0 512 Z" fill="#a61e4d"/>
    <circle cx="170" cy="300" r="70" fill="#339af0"/>
    <circle cx="320" cy="250" r="84" fill="#ffd43b"/>
    <circle cx="360" cy="380" r="50" fill="#51cf66"/>
    <path d="M140 270 q20 -20 46 -20 M290 210 q24 -24 56 -24" fill="none" stroke="#ffffff" stroke-width="14"/>"""),
    ("orbit_orchard", "Orbit Orchard", "#1b1f3b", "#364fc7", """
    <circle cx="110" cy="120" r="8" fill="#ffffff" stroke-width="0"/>
    <circle cx="420" cy="90" r="6" fill="#ffffff" stroke-width="0"/>
    <circle cx="400" cy="420" r="7" fill="#ffffff" stroke-width="0"/>
    <ellipse cx="256" cy="280" rx="200" ry="60" fill="none" stroke="#ffd43b" stroke-width="14" transform="rotate(-18 256 280)"/>
    <circle cx="256" cy="280" r="100" fill="#40c057"/>
    <path d="M256 180 Q250 150 270 130" fill="none"/>
    <path d="M270 140 Q310 130 320 160 Q290 170 270 140 Z" fill="#82c91e" stroke-width="8"/>
    <circle cx="420" cy="226" r="30" fill="#fa5252"/>"""),
]


def main():
    os.makedirs(OUT, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        for slug, _title, top, bottom, body in GAMES:
            svg = os.path.join(tmp, slug + ".svg")
            with open(svg, "w") as f:
                f.write(tile(top, bottom, body))
            png = os.path.join(OUT, "builtin_" + slug + ".png")
            subprocess.run(["rsvg-convert", "-w", str(SIZE), "-h", str(SIZE), svg, "-o", png], check=True)
            print(png)


if __name__ == "__main__":
    main()
