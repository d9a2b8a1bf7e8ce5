#!/usr/bin/env python3
"""Writes the model viewer's cartoon test character, assets/resources/devtools/toon_character.json:
its parts (meshes generated in code: mesh/toon_*) and its sixteen clips.

    python3 tools/gen_character.py       # rewrites the file in place

Parts: Hips (the torso's pivot, 0.92 above the feet) carries Head, ArmL, ArmR (with the Sword)
and LegL, LegR. Arms and legs hang along -y from their joints: a negative x angle swings them
forward; a positive x angle on Hips leans the body forward. Every clip drives the same channels
(those it leaves alone stay at rest), so no pose is left over from the clip played before.
"""
import json
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "resources", "devtools",
                   "toon_character.json")

ONCE, LOOP, CLAMP_FOREVER = 1, 2, 8
HIP_Y = 0.92

# channel name -> (path, property, rest value)
CHANNELS = {
    "hipY": ("Hips", "localPosition.y", HIP_Y),
    "hipZ": ("Hips", "localPosition.z", 0.0),
    "hipPitch": ("Hips", "localEulerAngles.x", 0.0),
    "hipYaw": ("Hips", "localEulerAngles.y", 0.0),
    "hipRoll": ("Hips", "localEulerAngles.z", 0.0),
    "headPitch": ("Hips/Head", "localEulerAngles.x", 0.0),
    "headRoll": ("Hips/Head", "localEulerAngles.z", 0.0),
    "armLX": ("Hips/ArmL", "localEulerAngles.x", 0.0),
    "armLZ": ("Hips/ArmL", "localEulerAngles.z", -8.0),
    "armRX": ("Hips/ArmR", "localEulerAngles.x", 0.0),
    "armRY": ("Hips/ArmR", "localEulerAngles.y", 0.0),
    "armRZ": ("Hips/ArmR", "localEulerAngles.z", 8.0),
    "legLX": ("Hips/LegL", "localEulerAngles.x", 0.0),
    "legRX": ("Hips/LegR", "localEulerAngles.x", 0.0),
}


def swing(length, amp, phase=0.0, centre=0.0, steps=4):
    """A looping back-and-forth: centre + amp at the start, centre - amp half way."""
    keys = []
    for i in range(steps + 1):
        t = length * i / steps
        s = [1, 0, -1, 0][(i + int(phase * steps)) % 4]
        keys.append((t, centre + amp * s))
    return keys


SIT_HIP_Y = 0.2
SIT = {"hipY": SIT_HIP_Y, "hipPitch": -8.0, "legLX": -85.0, "legRX": -85.0, "armLX": -25.0, "armRX": -25.0}

CLIPS = [
    ("run", 0.6, LOOP, {
        "legLX": swing(0.6, 40), "legRX": swing(0.6, 40, 0.5),
        "armLX": swing(0.6, 45, 0.5), "armRX": swing(0.6, 45),
        "hipY": [(0, HIP_Y - 0.02), (0.15, HIP_Y + 0.05), (0.3, HIP_Y - 0.02), (0.45, HIP_Y + 0.05),
                 (0.6, HIP_Y - 0.02)],
        "hipPitch": [(0, 12), (0.6, 12)], "headPitch": [(0, -8), (0.6, -8)],
    }),
    ("jump", 0.5, ONCE, {
        "hipY": [(0, HIP_Y), (0.15, HIP_Y - 0.18), (0.5, HIP_Y + 0.55)],
        "legLX": [(0, 0), (0.15, -35), (0.5, -20)], "legRX": [(0, 0), (0.15, -35), (0.5, 5)],
        "armLX": [(0, 0), (0.15, 30), (0.5, -150)], "armRX": [(0, 0), (0.15, 30), (0.5, -150)],
        "hipPitch": [(0, 0), (0.15, 20), (0.5, -5)],
    }),
    ("jumpfall", 0.6, LOOP, {
        "hipY": [(0, HIP_Y + 0.45), (0.6, HIP_Y + 0.45)],
        "armLZ": swing(0.6, 10, 0, -70), "armRZ": swing(0.6, 10, 0.5, 70),
        "legLX": swing(0.6, 12, 0, -15), "legRX": swing(0.6, 12, 0.5, -5),
        "headPitch": [(0, 15), (0.6, 15)],
    }),
    ("jumpland", 0.45, ONCE, {
        "hipY": [(0, HIP_Y + 0.3), (0.12, HIP_Y - 0.22), (0.45, HIP_Y)],
        "legLX": [(0, -20), (0.12, -45), (0.45, 0)], "legRX": [(0, -10), (0.12, -45), (0.45, 0)],
        "hipPitch": [(0, 0), (0.12, 25), (0.45, 0)],
        "armLZ": [(0, -60), (0.12, -30), (0.45, -8)], "armRZ": [(0, 60), (0.12, 30), (0.45, 8)],
    }),
    ("attack", 0.6, ONCE, {
        "armRX": [(0, 0), (0.2, -170), (0.35, -20), (0.6, 0)],
        "hipPitch": [(0, 0), (0.2, -8), (0.35, 15), (0.6, 0)],
        "armLX": [(0, 0), (0.2, -30), (0.6, 0)],
    }),
    ("attackSlash", 0.6, ONCE, {
        "armRX": [(0, 0), (0.15, -90), (0.45, -90), (0.6, 0)],
        "armRY": [(0, 0), (0.15, 70), (0.4, -70), (0.6, 0)],
        "hipYaw": [(0, 0), (0.15, 25), (0.4, -30), (0.6, 0)],
    }),
    ("attackStab", 0.5, ONCE, {
        "armRX": [(0, 0), (0.15, -40), (0.28, -95), (0.5, 0)],
        "hipZ": [(0, 0), (0.15, -0.06), (0.28, 0.14), (0.5, 0)],
        "hipPitch": [(0, 0), (0.15, -5), (0.28, 18), (0.5, 0)],
        "legLX": [(0, 0), (0.28, -30), (0.5, 0)], "legRX": [(0, 0), (0.28, 20), (0.5, 0)],
    }),
    ("casting", 1.0, ONCE, {
        "armLX": [(0, 0), (0.3, -160), (0.5, -140), (0.7, -160), (1.0, 0)],
        "armRX": [(0, 0), (0.3, -160), (0.5, -140), (0.7, -160), (1.0, 0)],
        "armLZ": [(0, -8), (0.3, -25), (0.7, -25), (1.0, -8)],
        "armRZ": [(0, 8), (0.3, 25), (0.7, 25), (1.0, 8)],
        "headPitch": [(0, 0), (0.3, -25), (0.7, -25), (1.0, 0)],
        "hipY": [(0, HIP_Y), (0.5, HIP_Y + 0.06), (1.0, HIP_Y)],
    }),
    ("death", 1.2, CLAMP_FOREVER, {
        "hipPitch": [(0, 0), (0.2, 15), (0.9, -90), (1.2, -90)],
        "hipY": [(0, HIP_Y), (0.2, HIP_Y - 0.1), (0.9, 0.22), (1.2, 0.2)],
        "armLZ": [(0, -8), (0.9, -80), (1.2, -85)], "armRZ": [(0, 8), (0.9, 80), (1.2, 85)],
        "headPitch": [(0, 0), (0.5, 20), (1.2, -10)],
        "legLX": [(0, 0), (0.9, -10), (1.2, -5)], "legRX": [(0, 0), (0.9, 10), (1.2, 5)],
    }),
    ("hit1", 0.4, ONCE, {
        "hipPitch": [(0, 0), (0.08, -18), (0.4, 0)], "headPitch": [(0, 0), (0.08, -20), (0.4, 0)],
        "hipZ": [(0, 0), (0.08, -0.08), (0.4, 0)],
        "armLX": [(0, 0), (0.08, 30), (0.4, 0)], "armRX": [(0, 0), (0.08, 30), (0.4, 0)],
    }),
    ("hit2", 0.4, ONCE, {
        "hipRoll": [(0, 0), (0.08, 16), (0.4, 0)], "headRoll": [(0, 0), (0.08, 18), (0.4, 0)],
        "armLZ": [(0, -8), (0.08, -40), (0.4, -8)], "armRZ": [(0, 8), (0.08, 20), (0.4, 8)],
    }),
    ("idle", 2.0, LOOP, {
        "hipY": [(0, HIP_Y), (1.0, HIP_Y + 0.015), (2.0, HIP_Y)],
        "armLZ": [(0, -8), (1.0, -12), (2.0, -8)], "armRZ": [(0, 8), (1.0, 12), (2.0, 8)],
        "headPitch": [(0, 0), (1.0, 4), (2.0, 0)],
    }),
    ("victory", 1.0, LOOP, {
        "armLX": [(0, -170), (1.0, -170)], "armRX": [(0, -170), (1.0, -170)],
        "armLZ": swing(1.0, 12, 0, -25), "armRZ": swing(1.0, 12, 0.5, 25),
        "hipY": [(0, HIP_Y), (0.25, HIP_Y + 0.22), (0.5, HIP_Y), (0.75, HIP_Y + 0.22), (1.0, HIP_Y)],
        "legLX": [(0, 0), (0.25, -20), (0.5, 0), (0.75, -20), (1.0, 0)],
        "headPitch": [(0, -15), (1.0, -15)],
    }),
    ("sitDown", 0.8, CLAMP_FOREVER, {
        ch: [(0, CHANNELS[ch][2]), (0.8, v)] for ch, v in SIT.items()
    }),
    ("sitGetup", 0.8, ONCE, {
        ch: [(0, v), (0.8, CHANNELS[ch][2])] for ch, v in SIT.items()
    }),
    ("sitIdle", 2.0, LOOP, dict(
        {ch: [(0, v), (2.0, v)] for ch, v in SIT.items()},
        headPitch=[(0, 0), (0.7, 8), (1.4, -4), (2.0, 0)],
        headRoll=[(0, 0), (1.0, 6), (2.0, 0)],
    )),
]


def r(v):
    return round(v, 4)


def clip(name, length, wrap, curves):
    out = []
    for ch, (path, prop, rest) in CHANNELS.items():
        keys = curves.get(ch, [(0, rest), (length, rest)])
        assert abs(keys[-1][0] - length) < 1e-6, (name, ch)
        out.append({"path": path, "property": prop, "smooth": True, "keys": [[r(t), r(v)] for t, v in keys]})
    return {"name": name, "wrapMode": wrap, "curves": out}


def part(name, mesh, position, children=()):
    node = {"name": name, "position": [r(c) for c in position],
            "components": [{"type": "MeshRenderer", "mesh": mesh, "material": "mat/toon"}]}
    if children:
        node["children"] = list(children)
    return node


def main():
    assert [c[0] for c in CLIPS] == ["run", "jump", "jumpfall", "jumpland", "attack", "attackSlash", "attackStab",
                                     "casting", "death", "hit1", "hit2", "idle", "victory", "sitDown", "sitGetup",
                                     "sitIdle"]
    clips = [clip(*c) for c in CLIPS]
    idle = next(c for c in clips if c["name"] == "idle")
    root = {
        "name": "ToonCharacter",
        "comment": "the model viewer's test character; written by tools/gen_character.py",
        "components": [{"type": "Animation", "playAutomatically": True, "clip": idle, "clips": clips}],
        "children": [
            part("Hips", "mesh/toon_torso", (0, HIP_Y, 0), [
                part("Head", "mesh/toon_head", (0, 0.6, 0)),
                part("ArmL", "mesh/toon_arm", (-0.29, 0.5, 0)),
                part("ArmR", "mesh/toon_arm", (0.29, 0.5, 0), [part("Sword", "mesh/toon_sword", (0, -0.54, 0.02))]),
                part("LegL", "mesh/toon_leg", (-0.1, -0.02, 0)),
                part("LegR", "mesh/toon_leg", (0.1, -0.02, 0)),
            ]),
        ],
    }
    with open(OUT, "w") as f:
        json.dump(root, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
