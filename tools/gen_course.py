#!/usr/bin/env python3
"""Writes the course templates: obstacles, tutorial pieces, bonus-coin runs, the side
mountain, the shared coin and pickup pieces, and the course generator's scene part.

    python3 tools/gen_course.py          # rewrites assets/resources/... in place

Piece coordinates: the root sits at the origin; a piece runs from z = 0 to z = its length,
x = 0 is the middle of the corridor. The generator places a piece 2.5 below the plane's start
height, so the plane's lower band is at y = 2.5 here and its upper band at y = 27.5; the
fly-bonus ceiling is at y = 52.5. The corridor is 72 wide (side bounds beyond |x| = 36).

Obstacle files are named p_obstacle_NN_<what>: the resource store lists them in file-name
order and the first 20 form the easy section, the next 10 the difficult one, the rest the
remaining section.
"""
import json
import math
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "resources")

LOW, HIGH, BONUS = 2.5, 27.5, 52.5
HALF_W = 36.0
# Vertical extents of blocks: a lower-band block tops out at 13, an upper-band block starts at
# 17, so a plane holding either band clears the other band's blocks by about 12.
LOW_Y = (-14.0, 13.0)
HIGH_Y = (17.0, 44.0)
FULL_Y = (-14.0, 44.0)

ROCK = {"base": "mat/toon", "color": "#9a7a5a"}
WOOD = {"base": "mat/toon", "color": "#b07a3a"}
STONE = {"base": "mat/toon", "color": "#a0a0a8"}


def r3(v):
    return [round(float(a), 3) for a in v]


def renderer(mesh, material="mat/toon"):
    return {"type": "MeshRenderer", "mesh": mesh, "material": material}


def box(size, center=(0, 0, 0), trigger=True):
    return {"type": "BoxCollider", "isTrigger": trigger, "center": r3(center), "size": r3(size)}


class Piece:
    def __init__(self, name, length, comment=""):
        self.name = name
        self.length = float(length)
        self.comment = comment
        self.children = []
        self.prefab = {"type": "MyPrefab"}
        self.ids = 0

    def uid(self, stem):
        self.ids += 1
        return "%s%d" % (stem, self.ids)

    # --- obstacles -------------------------------------------------------------------------
    def block(self, x0, x1, y0, y1, z0, z1, tag="Collider2", look="island", components=None, name=None,
              children=None, node_id=None):
        """An obstacle volume from (x0, y0, z0) to (x1, y1, z1), dressed by `look`."""
        cx, cy, cz = (x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2
        sx, sy, sz = x1 - x0, y1 - y0, z1 - z0
        node = {
            "name": name or ("%s_%s" % (look, self.ids)),
            "tag": tag,
            "position": r3((cx, cy, cz)),
            "components": [box((sx, sy, sz))] + (components or []),
            "children": visuals(look, sx, sy, sz) + (children or []),
        }
        if node_id:
            node["id"] = node_id
        self.ids += 1
        self.children.append(node)
        return node

    def low(self, x0, x1, z0, z1, **kw):
        return self.block(x0, x1, LOW_Y[0], LOW_Y[1], z0, z1, **kw)

    def high(self, x0, x1, z0, z1, **kw):
        return self.block(x0, x1, HIGH_Y[0], HIGH_Y[1], z0, z1, **kw)

    def full(self, x0, x1, z0, z1, **kw):
        kw.setdefault("look", "pillar")
        return self.block(x0, x1, FULL_Y[0], FULL_Y[1], z0, z1, **kw)

    def wall(self, band, gaps, z0, z1, **kw):
        """A band-wide wall with openings `gaps` [(x0, x1), ...]."""
        y0, y1 = {"low": LOW_Y, "high": HIGH_Y, "full": FULL_Y}[band]
        edges = [-HALF_W - 4]
        for g in sorted(gaps):
            edges += [g[0], g[1]]
        edges.append(HALF_W + 4)
        for i in range(0, len(edges), 2):
            if edges[i + 1] - edges[i] > 0.5:
                self.block(edges[i], edges[i + 1], y0, y1, z0, z1, **kw)

    def slider(self, x0, x1, y0, y1, z0, z1, anim_type, offset, speed=1.0, tag="Collider2", look="barrier"):
        return self.block(x0, x1, y0, y1, z0, z1, tag=tag, look=look,
                          components=[{"type": "AnimationPrefab", "animType": anim_type, "moveOffset": offset,
                                       "speedFactor": speed}])

    def circler(self, x, y, z, ra, rb, speed, size=6.0, tag="Collider3"):
        h = size / 2
        return self.block(x - h, x + h, y - h, y + h, z - h, z + h, tag=tag, look="spike",
                          components=[{"type": "EllipticalPathCS", "radiusA": ra, "radiusB": rb, "speed": speed}])

    def clip_part(self, x0, x1, y0, y1, z0, z1, clip_name, axis, offsets, near=150.0, delay=0.0, loop=False,
                  start_on_play=False, wrap=1, tag="Collider2", look="pillar"):
        """A part moved by a keyframe clip along one axis. The holder carries the clip and a
        wide trigger tagged "Anim_Prefab" reaching `near` units towards the plane; its child
        "Part" is the obstacle volume. `offsets` are [time, offset] keys from the part's place
        (x0..x1, y0..y1, z0..z1); the part waits at the first key's offset until it plays."""
        cx, cz = (x0 + x1) / 2, z0
        base = {"x": 0.0, "y": (y0 + y1) / 2, "z": (z1 - z0) / 2}
        pos = [0.0, base["y"], base["z"]]
        pos["xyz".index(axis)] += offsets[0][1]
        part = {
            "name": "Part",
            "tag": tag,
            "position": r3(pos),
            "components": [box((x1 - x0, y1 - y0, z1 - z0))],
            "children": visuals(look, x1 - x0, y1 - y0, z1 - z0),
        }
        clip = {"name": clip_name, "wrapMode": wrap,
                "curves": [{"path": "Part", "property": "localPosition." + axis,
                            "keys": [[round(t, 3), round(base[axis] + o, 3)] for t, o in offsets]}]}
        node = {
            "name": "ClipHolder_%d" % self.ids,
            "tag": "Anim_Prefab",
            "position": r3((cx, 0, cz)),
            "components": [
                box((2 * HALF_W, 60, near), center=(-cx, 15, -near / 2)),
                {"type": "Animation", "clips": [clip], "playAutomatically": False},
                {"type": "AnimationInfo", "animName": clip_name, "delayToPlayAnim": delay, "loop": loop,
                 "startOnPlay": start_on_play},
            ],
            "children": [part],
        }
        self.ids += 1
        self.children.append(node)
        return node

    def dragon(self, x, band_y, z, trigger_distance):
        """A dragon waiting `trigger_distance` beyond z; it charges once the plane enters the
        box `trigger_distance` before z (the controller builds that box at run time)."""
        did = self.uid("dragon")
        holder = {
            "name": "DragonHolder_%d" % self.ids,
            "position": r3((x, band_y - 5, z)),
            "components": [{"type": "DynamicLmotive_Controller", "TriggerDistance": trigger_distance,
                            "DynamicLocoObject": "#" + did}],
            "children": [{
                "name": "Dragon",
                "id": did,
                "tag": "Dragon",
                "position": [0, 0, trigger_distance],
                "components": [box((9, 6, 10), center=(0, 5, 0))],
                "children": [{"name": "Model", "template": "models/dragon", "position": [0, 5, 0], "scale": [3, 3, 3]}],
            }],
        }
        self.children.append(holder)

    def gun(self, x, y, z, rate=1.0, speed=70.0, inaccuracy=0.0, ttl=2.6):
        """A stone turret at (x, y, z) firing rocks back along -z, towards the plane: each rock
        (course_common/projectile, tagged "Collider1") crashes the plane, a bullet breaks it,
        and it falls apart after `ttl` seconds. The turret itself is an obstacle."""
        turret = self.block(x - 3, x + 3, y - 3, y + 3, z, z + 6, look="stone", name="Turret_%d" % self.ids)
        turret["children"].append({
            "name": "Muzzle",
            "position": [0, 0, -3.5],
            "rotation": [0, 180, 0],
            "components": [
                {"type": "ShootScript"},
                {"type": "weaponScript", "projMuzzleVelocity": speed, "projPrefab": "@course_common/projectile",
                 "RateOfFire": rate, "Inaccuracy": inaccuracy},
            ],
            "children": [{"name": "Barrel", "position": [0, 0, 0.5], "rotation": [90, 0, 0], "scale": [1.6, 1.5, 1.6],
                          "components": [renderer("mesh/cylinder", STONE)]}],
        })
        return turret

    # --- coins, pickups, markers -------------------------------------------------------------
    def coins(self, points):
        for p in points:
            self.children.append({"template": "course_common/coin", "position": r3(p)})

    def coin_line(self, x0, y0, z0, x1, y1, z1, n):
        pts = []
        for i in range(n):
            t = i / max(1, n - 1)
            pts.append((x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, z0 + (z1 - z0) * t))
        self.coins(pts)

    def power_spot(self, x, y, z, auto_path=-1, camera=-1):
        """The five pickups, all hidden, at one spot; the generator shows at most one."""
        self.prefab["isPowerUpPrefab"] = True
        for field, kind in (("powerAuto", "autopilot"), ("powerFly", "flybonus"), ("powerMagnet", "magnet"),
                            ("powerNitrox", "nitro"), ("powerShield", "shield")):
            pid = self.uid("pickup_" + kind)
            self.children.append({"template": "course_common/pickup_" + kind, "id": pid, "active": False,
                                  "position": r3((x, y, z))})
            self.prefab[field] = "#" + pid
        if auto_path >= 0:
            self.prefab["autoPathAnimIndex"] = auto_path
            self.prefab["changeCameraIndex"] = camera

    def deco(self, mesh, pos, scale, spin=False, float_=False, random_speed=False, lock=False, material="mat/toon",
             remove_after=None):
        comps = [renderer(mesh, material)]
        if spin or float_ or lock:
            comps.append({"type": "ObjectRotation", "applyRandomSpeed": random_speed,
                          "lockChildRotationOnYAxis": lock, "showFloatingMovement": float_})
        if remove_after:
            comps.append({"type": "SelmiraPrefab", "destroy_after": remove_after})
        self.children.append({"name": "Deco_" + mesh.split("/")[-1], "position": r3(pos), "scale": r3(scale),
                              "components": comps})

    def marker(self, tag, z0, z1, y=(-14, 44), name=None):
        self.children.append({"name": name or tag, "tag": tag, "position": r3((0, (y[0] + y[1]) / 2, (z0 + z1) / 2)),
                              "components": [box((2 * HALF_W, y[1] - y[0], z1 - z0))]})

    def tutorial(self, z, caption, duration=8.0, ends=False):
        """A caption's trigger at piece z (negative: in the open stretch or the piece before)."""
        self.children.append({"name": "Tutorial_%d" % caption, "tag": "TutorialCollider",
                              "position": r3((0, 15, z + 1)),
                              "components": [box((2 * HALF_W, 60, 2)),
                                             {"type": "ShowTutorial", "textArrayIndex": caption, "duration": duration,
                                              "tutorialEnds": ends}]})

    def node(self, obstacle=True, height=(-14, 44)):
        kids = list(self.children)
        if obstacle:
            L = self.length
            kids.insert(0, {"name": "StartBound", "tag": "StartBound", "position": r3((0, 15, 1)),
                            "components": [box((2 * HALF_W, 60, 2))]})
            kids.append({"name": "EndBound", "tag": "EndBound", "position": r3((0, 15, L - 1)),
                         "components": [box((2 * HALF_W, 60, 2))]})
            for tag, sx in (("LeftBound", -1), ("RightBound", 1)):
                kids.append({"name": tag, "tag": tag, "position": r3((sx * (HALF_W + 5), 15, L / 2)),
                             "components": [box((10, 80, L))]})
        root = {
            "name": self.name,
            "tag": "MyPrefab_ParentSet",
            "components": [
                self.prefab,
                # The piece's extent: measured by the generator, never touched by the plane.
                dict(box((2 * HALF_W, height[1] - height[0], self.length),
                         center=(0, (height[0] + height[1]) / 2, self.length / 2)), enabled=False),
            ],
            "children": kids,
        }
        if self.comment:
            root["comment"] = self.comment
        return root


def visuals(look, sx, sy, sz):
    """Children that make a volume of this size look like `look`."""
    if look == "island":
        # Grassy top at the volume's top, rocky underside down to its bottom; a little wider
        # than the volume so the plane never dies to something it cannot see.
        mesh = "mesh/mountain_%d" % (1 + int(abs(sx * 7 + sz * 3)) % 3)
        return [{"name": "Island", "position": r3((0, sy / 2, 0)), "scale": r3((sx / 9.0, sy / 7.0, sz / 9.0)),
                 "components": [renderer(mesh)]}]
    if look == "pillar":
        return [{"name": "Pillar", "position": r3((0, -sy / 2, 0)), "scale": r3((sx, sy / 4.0, sz)),
                 "components": [renderer("mesh/rock_pillar")]}]
    if look == "barrier":
        return [{"name": "Barrier", "scale": r3((sx / 4.0, sy / 0.4, sz / 0.4)),
                 "components": [renderer("mesh/barrier")]}]
    if look == "crate":
        return [{"name": "Crate", "scale": r3((sx, sy, sz)), "components": [renderer("mesh/cube", WOOD)]}]
    if look == "rock":
        return [{"name": "Rock", "scale": r3((sx, sy, sz)), "components": [renderer("mesh/rock", ROCK)]}]
    if look == "spike":
        return [{"name": "Spikes", "scale": r3((sx, sy, sz)), "components": [renderer("mesh/spike_ball")]}]
    if look == "stone":
        return [{"name": "Stone", "scale": r3((sx, sy, sz)), "components": [renderer("mesh/cube", STONE)]}]
    raise ValueError(look)


# =============================================================================================
# Obstacles. Easy: wide gaps in both bands. Difficult: band changes, steering and timing.
# =============================================================================================

def easy_pieces():
    P = []

    p = Piece("p_obstacle_00_lone_island", 320, "one low island in the middle")
    p.low(-14, 14, 140, 200)
    p.coin_line(-24, LOW, 110, -24, LOW, 230, 7)
    P.append(p)

    p = Piece("p_obstacle_01_high_shelf", 320, "one high island in the middle")
    p.high(-14, 14, 140, 200)
    p.coin_line(0, LOW, 120, 0, LOW, 220, 6)
    p.power_spot(0, LOW, 260)
    P.append(p)

    p = Piece("p_obstacle_02_split_islands", 360, "low island left, high island right")
    p.low(-36, -8, 150, 220)
    p.high(8, 36, 150, 220)
    p.coin_line(20, LOW, 130, 20, LOW, 240, 6)
    p.coin_line(-20, HIGH, 130, -20, HIGH, 240, 6)
    P.append(p)

    p = Piece("p_obstacle_03_twin_pillars", 340, "two rock pillars, three open lanes")
    p.full(-22, -14, 160, 180)
    p.full(14, 22, 160, 180)
    p.coin_line(0, LOW, 120, 0, LOW, 230, 6)
    p.power_spot(0, LOW, 280)
    P.append(p)

    p = Piece("p_obstacle_04_centre_pillar", 300, "a single pillar")
    p.full(-5, 5, 140, 160)
    p.coin_line(-20, LOW, 110, -20, LOW, 200, 5)
    p.deco("mesh/cloud", (24, 40, 150), (4, 3, 4), float_=True)
    P.append(p)

    p = Piece("p_obstacle_05_stepping_stones", 420, "three small low islands, staggered")
    p.low(-30, -12, 120, 170)
    p.low(-6, 12, 220, 270)
    p.low(16, 34, 320, 370)
    p.coin_line(0, HIGH, 130, 0, HIGH, 360, 8)
    p.power_spot(-20, HIGH, 250)
    P.append(p)

    p = Piece("p_obstacle_06_crates", 320, "wooden crates a bullet can break")
    p.low(-14, -4, 160, 170, tag="Collider1", look="crate")
    p.low(4, 14, 160, 170, tag="Collider1", look="crate")
    p.coin_line(-25, LOW, 120, -25, LOW, 220, 5)
    p.coin_line(25, LOW, 120, 25, LOW, 220, 5)
    P.append(p)

    p = Piece("p_obstacle_07_cloud_field", 300, "floating clouds, one high shelf")
    p.high(10, 36, 150, 210)
    for i, (x, z) in enumerate(((-28, 60), (-8, 120), (18, 90), (-20, 230), (26, 260))):
        p.deco("mesh/cloud", (x, 45 + (i % 2) * 4, z), (5, 4, 5), float_=True, spin=True, random_speed=True)
    p.coin_line(-10, HIGH, 120, -10, HIGH, 240, 7)
    p.power_spot(-10, LOW, 200)
    P.append(p)

    p = Piece("p_obstacle_08_slow_slider", 340, "a low bar sliding a little to the left")
    p.slider(0, 16, LOW_Y[0], LOW_Y[1], 160, 172, anim_type=0, offset=10, speed=0.6)
    p.coin_line(-26, LOW, 120, -26, LOW, 230, 6)
    P.append(p)

    p = Piece("p_obstacle_09_gate_posts", 360, "two tall posts framing the middle")
    p.full(-36, -18, 170, 190)
    p.full(18, 36, 170, 190)
    p.coin_line(0, LOW, 130, 0, LOW, 240, 6)
    p.power_spot(0, HIGH, 300, auto_path=0, camera=0)
    P.append(p)

    p = Piece("p_obstacle_10_boulders", 340, "a scatter of boulders in the low band")
    for x, z in ((-24, 120), (8, 160), (-6, 220), (24, 250)):
        p.low(x - 5, x + 5, z, z + 10, look="rock")
    p.coin_line(0, HIGH, 110, 0, HIGH, 280, 8)
    P.append(p)

    p = Piece("p_obstacle_11_high_boulders", 340, "boulders in the high band")
    for x, z in ((-20, 130), (14, 170), (-4, 240)):
        p.high(x - 6, x + 6, z, z + 12, look="rock")
    p.coin_line(-22, LOW, 120, 22, LOW, 280, 8)
    p.power_spot(26, LOW, 300)
    P.append(p)

    p = Piece("p_obstacle_12_right_wall", 320, "a long wall on the right, both bands")
    p.full(10, 36, 120, 240, look="stone")
    p.coin_line(-16, LOW, 120, -16, LOW, 240, 7)
    P.append(p)

    p = Piece("p_obstacle_13_left_wall", 320, "a long wall on the left, both bands")
    p.full(-36, -10, 120, 240, look="stone")
    p.coin_line(16, HIGH, 120, 16, HIGH, 240, 7)
    p.power_spot(16, LOW, 280)
    P.append(p)

    p = Piece("p_obstacle_14_spinning_spike", 340, "one spike ball circling slowly on the left")
    p.circler(-22, LOW, 180, 6, 10, 1.5)
    p.coin_line(16, LOW, 130, 16, LOW, 240, 6)
    P.append(p)

    p = Piece("p_obstacle_15_floating_rocks", 360, "small high rocks bobbing, a low island")
    p.low(12, 34, 150, 200)
    p.deco("mesh/rock", (-20, 40, 120), (4, 4, 4), float_=True, spin=True)
    p.deco("mesh/rock", (0, 42, 260), (5, 5, 5), float_=True)
    p.coin_line(-12, LOW, 130, -12, LOW, 260, 7)
    p.power_spot(-12, HIGH, 300)
    P.append(p)

    p = Piece("p_obstacle_16_arch_lane", 320, "two islands leave a wide middle lane")
    p.low(-36, -14, 140, 200)
    p.low(14, 36, 140, 200)
    p.high(-36, -20, 150, 190)
    p.coin_line(0, LOW, 120, 0, LOW, 230, 7)
    P.append(p)

    p = Piece("p_obstacle_17_lazy_bob", 340, "a high bar that slides up and down a little")
    p.slider(-10, 10, 20, 30, 170, 180, anim_type=2, offset=8, speed=0.5)
    p.coin_line(24, HIGH, 120, 24, HIGH, 240, 6)
    p.power_spot(-24, LOW, 280)
    P.append(p)

    p = Piece("p_obstacle_18_crate_stack", 320, "a stack of crates on the left")
    p.full(-30, -14, 150, 166, tag="Collider1", look="crate")
    p.coin_line(10, LOW, 120, 10, LOW, 220, 6)
    P.append(p)

    p = Piece("p_obstacle_19_wide_islands", 380, "two islands far apart, one per band")
    p.low(-36, -16, 120, 180)
    p.high(16, 36, 230, 290)
    p.coin_line(0, LOW, 110, 0, LOW, 300, 9)
    p.power_spot(0, HIGH, 330, auto_path=1, camera=-1)
    P.append(p)

    assert len(P) == 20
    return P


def difficult_pieces():
    P = []

    p = Piece("p_obstacle_20_over_and_under", 420, "a low wall then a high wall: climb, then dive")
    p.wall("low", [], 120, 170)
    p.wall("high", [], 300, 350)
    p.coin_line(0, HIGH, 120, 0, HIGH, 170, 4)
    p.coin_line(0, LOW, 300, 0, LOW, 350, 4)
    p.power_spot(0, LOW, 390)
    P.append(p)

    p = Piece("p_obstacle_21_slalom", 540, "walls with openings that swap sides")
    p.wall("full", [(-34, -14)], 120, 140)
    p.wall("full", [(14, 34)], 300, 320)
    p.wall("full", [(-34, -14)], 480, 500)
    p.coin_line(-24, LOW, 100, -24, LOW, 140, 3)
    p.coin_line(24, LOW, 280, 24, LOW, 320, 3)
    P.append(p)

    p = Piece("p_obstacle_22_dragon_lane", 480, "a dragon charges down the low middle lane")
    p.dragon(0, LOW, 200, 150)
    p.low(-36, -20, 180, 240)
    p.high(20, 36, 180, 240)
    p.coin_line(0, HIGH, 150, 0, HIGH, 400, 8)
    p.power_spot(26, LOW, 420)
    P.append(p)

    p = Piece("p_obstacle_23_sliding_gate", 400, "a low gate slides across; the high band is half shut")
    p.slider(-36, 0, LOW_Y[0], LOW_Y[1], 180, 192, anim_type=1, offset=36, speed=1.0)
    p.high(-36, 4, 160, 220)
    p.coin_line(24, HIGH, 140, 24, HIGH, 240, 6)
    P.append(p)

    p = Piece("p_obstacle_24_spike_circle", 420, "spike balls circling in both bands")
    p.circler(-14, LOW, 160, 12, 14, 2.0)
    p.circler(14, HIGH, 260, 12, 14, -2.0)
    p.coin_line(24, HIGH, 120, 24, HIGH, 200, 4)
    p.coin_line(-24, LOW, 230, -24, LOW, 300, 4)
    p.power_spot(-26, LOW, 360)
    P.append(p)

    p = Piece("p_obstacle_25_zigzag_bands", 480, "a low wall open on the right, a full wall open on the left, a high wall")
    p.wall("low", [(4, 34)], 110, 150)
    p.wall("full", [(-34, -4)], 290, 320)
    p.wall("high", [(4, 34)], 400, 440)
    p.coin_line(18, LOW, 110, 18, LOW, 150, 3)
    p.coin_line(-18, LOW, 290, -18, LOW, 320, 3)
    P.append(p)

    p = Piece("p_obstacle_26_falling_pillar", 420, "a pillar drops into the high band as the plane nears")
    p.clip_part(-8, 8, 17, 44, 240, 260, "drop", "y", [(0, 30), (1.2, 0)], near=200, look="pillar")
    p.low(-36, -10, 230, 270)
    p.low(10, 36, 230, 270)
    p.coin_line(0, LOW, 200, 0, LOW, 300, 5)
    p.power_spot(0, LOW, 360, auto_path=2, camera=0)
    P.append(p)

    p = Piece("p_obstacle_27_narrow_window", 400, "one opening, high on the left")
    p.wall("low", [], 200, 230)
    p.wall("high", [(-34, -12)], 200, 230)
    p.coin_line(-23, HIGH, 170, -23, HIGH, 260, 5)
    P.append(p)

    p = Piece("p_obstacle_28_double_dragon", 500, "two dragons, one per band, on opposite sides")
    p.dragon(-18, LOW, 180, 140)
    p.dragon(18, HIGH, 220, 140)
    p.full(-4, 4, 200, 300)
    p.coin_line(18, LOW, 150, 18, LOW, 420, 8)
    p.power_spot(18, LOW, 450)
    P.append(p)

    p = Piece("p_obstacle_29_sweeping_bars", 440, "bars sliding sideways in both bands")
    p.slider(-36, -12, LOW_Y[0], LOW_Y[1], 150, 160, anim_type=1, offset=24, speed=1.2)
    p.slider(12, 36, HIGH_Y[0], HIGH_Y[1], 280, 290, anim_type=0, offset=24, speed=1.2)
    p.coin_line(28, LOW, 120, 28, LOW, 180, 3)
    p.coin_line(-28, HIGH, 250, -28, HIGH, 310, 3)
    P.append(p)

    assert len(P) == 10
    return P


def remaining_pieces():
    P = []

    p = Piece("p_obstacle_30_canyon", 480, "walls on both sides squeeze a winding path")
    p.full(-36, -6, 100, 200, look="stone")
    p.full(6, 36, 260, 360, look="stone")
    p.coin_line(20, LOW, 120, 20, LOW, 200, 4)
    p.coin_line(-20, HIGH, 270, -20, HIGH, 350, 4)
    p.power_spot(0, LOW, 420)
    P.append(p)

    p = Piece("p_obstacle_31_crate_wall", 380, "a wall of crates with a high gap; shoot or climb")
    p.wall("low", [], 180, 196, tag="Collider1", look="crate")
    p.high(-36, -10, 180, 196, tag="Collider1", look="crate")
    p.coin_line(12, HIGH, 150, 12, HIGH, 230, 5)
    P.append(p)

    p = Piece("p_obstacle_32_orbit_pair", 440, "two spike balls orbit the middle")
    p.circler(0, LOW, 200, 18, 20, 1.8)
    p.circler(0, HIGH, 200, 18, 20, -1.8)
    p.full(-36, -30, 150, 250, look="stone")
    p.coin_line(33, LOW, 160, 33, LOW, 240, 4)
    p.power_spot(-33 + 6, HIGH, 360)
    P.append(p)

    p = Piece("p_obstacle_33_rising_gate", 420, "a gate rises into the low band when the plane is near")
    p.clip_part(-36, 36, LOW_Y[0], LOW_Y[1], 240, 256, "rise", "y", [(0, -30), (1.0, 0)], near=180, delay=0.2,
                look="barrier")
    p.coin_line(0, HIGH, 200, 0, HIGH, 300, 5)
    P.append(p)

    p = Piece("p_obstacle_34_dragon_canyon", 500, "a dragon in the high band between stone walls")
    p.full(-36, -14, 150, 350, look="stone")
    p.dragon(0, HIGH, 160, 160)
    p.coin_line(4, LOW, 160, 4, LOW, 360, 7)
    p.power_spot(4, LOW, 420, auto_path=0, camera=-1)
    P.append(p)

    p = Piece("p_obstacle_35_checker", 460, "checkerboard: low and high blocks in turn")
    p.low(-36, 0, 120, 160)
    p.high(0, 36, 120, 160)
    p.high(-36, 0, 250, 290)
    p.low(0, 36, 250, 290)
    p.coin_line(18, LOW, 120, 18, LOW, 160, 3)
    p.coin_line(18, HIGH, 250, 18, HIGH, 290, 3)
    P.append(p)

    p = Piece("p_obstacle_36_breaking_shelf", 400, "a shelf of crates over the low band, removed after a while")
    shelf = p.high(-36, 36, 170, 190, tag="Collider1", look="crate", node_id="shelf")
    p.children.append({"name": "ShelfTimer", "position": [0, 0, 0],
                       "components": [{"type": "SelfDestroyer", "m_SelfDestory_Obj": "#shelf", "destroy_after": 40}]})
    p.low(-36, -14, 260, 300)
    p.low(14, 36, 260, 300)
    p.coin_line(0, LOW, 150, 0, LOW, 320, 8)
    p.power_spot(0, LOW, 350)
    P.append(p)

    p = Piece("p_obstacle_37_twin_sliders", 420, "two low bars slide towards each other")
    p.slider(-36, -20, LOW_Y[0], LOW_Y[1], 180, 190, anim_type=1, offset=12, speed=1.0)
    p.slider(20, 36, LOW_Y[0], LOW_Y[1], 180, 190, anim_type=0, offset=12, speed=1.0)
    p.high(-10, 10, 170, 200)
    p.coin_line(-24, HIGH, 150, -24, HIGH, 220, 4)
    P.append(p)

    p = Piece("p_obstacle_38_tunnel", 440, "a long low tunnel: stay low and in the middle")
    p.wall("high", [], 150, 300)
    p.low(-36, -14, 150, 300, look="stone")
    p.low(14, 36, 150, 300, look="stone")
    p.coin_line(0, LOW, 150, 0, LOW, 300, 8)
    p.power_spot(0, LOW, 380)
    P.append(p)

    p = Piece("p_obstacle_39_pendulum", 420, "a barrier swings through the low band on a clip loop")
    p.clip_part(-4, 4, LOW_Y[0], LOW_Y[1], 200, 210, "swing", "x", [(0, -24), (1.5, 24), (3.0, -24)], wrap=2,
                start_on_play=True, loop=True, look="barrier")
    p.coin_line(0, HIGH, 160, 0, HIGH, 260, 5)
    P.append(p)

    p = Piece("p_obstacle_40_island_chain", 500, "islands in a long chain: hop bands three times")
    p.low(-36, 36, 100, 130)
    p.high(-36, 36, 220, 250)
    p.low(-36, 36, 340, 370)
    p.coin_line(0, HIGH, 100, 0, HIGH, 130, 3)
    p.coin_line(0, LOW, 220, 0, LOW, 250, 3)
    p.coin_line(0, HIGH, 340, 0, HIGH, 370, 3)
    p.power_spot(0, LOW, 450)
    P.append(p)

    p = Piece("p_obstacle_41_dragon_gauntlet", 520, "three dragons across the low band")
    p.dragon(-24, LOW, 150, 150)
    p.dragon(0, LOW, 170, 150)
    p.dragon(24, LOW, 190, 150)
    p.coin_line(0, HIGH, 200, 0, HIGH, 420, 6)
    P.append(p)

    p = Piece("p_obstacle_42_spiral", 460, "three spike balls circle at different speeds")
    p.circler(-16, LOW, 140, 8, 10, 2.2)
    p.circler(16, HIGH, 240, 8, 10, -2.6)
    p.circler(-16, HIGH, 340, 8, 10, 2.0)
    p.coin_line(22, LOW, 110, 22, LOW, 380, 8)
    p.power_spot(22, LOW, 420)
    P.append(p)

    p = Piece("p_obstacle_43_final_gates", 520, "three gates, each with one opening")
    p.wall("full", [(-34, -16)], 120, 136)
    p.wall("full", [(-8, 8)], 260, 276)
    p.wall("full", [(16, 34)], 400, 416)
    p.coin_line(-25, LOW, 100, -25, LOW, 136, 3)
    p.coin_line(0, LOW, 240, 0, LOW, 276, 3)
    p.coin_line(25, LOW, 380, 25, LOW, 416, 3)
    P.append(p)

    p = Piece("p_obstacle_44_gun_nest", 460, "three turrets fire rocks down the low band; thread between them, climb or shoot")
    for x in (-24, 0, 24):
        p.gun(x, LOW, 330, rate=0.9)
    p.high(-36, -8, 170, 260)
    p.coin_line(12, LOW, 150, 12, LOW, 300, 6)
    p.coin_line(22, HIGH, 180, 22, HIGH, 300, 5)
    p.power_spot(12, LOW, 400)
    P.append(p)

    p = Piece("p_obstacle_45_crumbling_bridge", 440,
              "a stone bridge over the high band crumbles away a few seconds after it appears; a turret guards the low band")
    bridge = p.high(-36, 36, 200, 230, look="stone", name="Bridge")
    bridge["components"].append({"type": "SelmiraPrefab", "destroy_after": 6})
    p.gun(-14, LOW, 320, rate=1.2, inaccuracy=0.02)
    p.low(20, 36, 240, 300, look="rock")
    p.coin_line(6, LOW, 150, 6, LOW, 300, 7)
    P.append(p)

    assert len(P) == 16
    return P


# =============================================================================================
# Tutorial, bonus coins, side mountain, shared parts
# =============================================================================================

# Captions of the plane controller's mTutorialTextSet, by index.
CAPTION_CLIMB, CAPTION_DIVE, CAPTION_STEER, CAPTION_COINS, CAPTION_DONE, CAPTION_STEER_BACK = 0, 1, 2, 3, 4, 5


# Where each caption appears. A caption needs time to be read and acted on: it comes up at
# least 3 seconds ahead of its obstacle at the fastest a plane flies (150 a second), and right
# after the step before is done, which takes that step's caption away. The generator lays the
# pieces 150 apart from z 650, so the first caption's trigger lies in the open stretch before
# the course and the others in the piece before their own.


def tutorial_pieces():
    P = []
    p = Piece("p_tutorial_0", 420, "climb: a low wall across the whole course")
    p.tutorial(-400, CAPTION_CLIMB)
    p.wall("low", [], 260, 300)
    p.coin_line(0, HIGH, 250, 0, HIGH, 310, 4)
    P.append(p)

    p = Piece("p_tutorial_1", 420, "dive: a high wall across the whole course")
    p.tutorial(-260, CAPTION_DIVE)  # 10 past the climbing wall
    p.wall("high", [], 260, 300)
    p.coin_line(0, LOW, 250, 0, LOW, 310, 4)
    P.append(p)

    p = Piece("p_tutorial_2", 480, "steer: walls with an opening on one side, then the other")
    # Two gaps, left then right, only a second apart: the steering caption names both moves
    # (half a second of one key takes the plane through the first gap and into the second
    # wall), and in the first gap a second caption calls for the other key.
    p.tutorial(-260, CAPTION_STEER)  # 10 past the diving wall
    p.wall("full", [(-34, -10)], 220, 240)
    p.tutorial(229, CAPTION_STEER_BACK, duration=2.0)
    p.wall("full", [(10, 34)], 380, 400)
    p.coin_line(-22, LOW, 200, -22, LOW, 240, 3)
    p.coin_line(22, LOW, 360, 22, LOW, 400, 3)
    P.append(p)

    p = Piece("p_tutorial_3", 420, "coins: rows of coins in both bands; the last trigger ends the tutorial")
    p.tutorial(-220, CAPTION_COINS)  # 10 past the second steering wall
    p.coin_line(-15, LOW, 80, 15, LOW, 200, 8)
    p.coin_line(15, HIGH, 230, -15, HIGH, 350, 8)
    p.tutorial(400, CAPTION_DONE, duration=4.0, ends=True)
    P.append(p)
    return P


def bonus_pieces():
    P = []
    L = 200
    shapes = [
        ("straight line", lambda t: (0, 0)),
        ("gentle wave", lambda t: (10 * math.sin(t * 2 * math.pi), 0)),
        ("zigzag", lambda t: (12 * (1 - 4 * abs(t - 0.5)) if t < 1 else 0, 0)),
        ("spiral", lambda t: (6 * math.cos(t * 4 * math.pi), 4 * math.sin(t * 4 * math.pi))),
        ("double row", None),
    ]
    for i, (what, f) in enumerate(shapes):
        p = Piece("p_bonusCoins_%d" % i, L, "fly-bonus coins: " + what)
        n = 10
        if f is None:
            p.coin_line(-4, BONUS, 10, -4, BONUS, L - 10, n)
            p.coin_line(4, BONUS, 10, 4, BONUS, L - 10, n)
        else:
            pts = []
            for k in range(n):
                t = k / (n - 1)
                dx, dy = f(t)
                pts.append((dx, BONUS + dy, 10 + t * (L - 20)))
            p.coins(pts)
        P.append(p)
    return P


def side_mountain():
    p = Piece("p_side_mountain", 400, "scenery beside the course: tall mountains on both sides")
    for side in (-1, 1):
        for k, (z, s, dx) in enumerate(((40, 3.0, 72), (170, 3.6, 82), (300, 3.2, 76))):
            p.children.append({"name": "Mountain_%s_%d" % ("L" if side < 0 else "R", k),
                               "position": r3((side * dx, 0, z + side * 20)), "scale": [s, s, s],
                               "components": [renderer("mesh/side_mountain")]})
        p.children.append({"name": "Tree_%d" % side, "position": r3((side * 48, 24, 120)), "scale": [4, 4, 4],
                           "components": [renderer("mesh/tree")]})
    return p.node(obstacle=False, height=(0, 100))


def coin_template():
    return {
        "name": "Coin",
        "tag": "GoldCoin",
        "components": [{"type": "SphereCollider", "isTrigger": True, "radius": 1.8}, {"type": "CoinCollider"}],
        "children": [{"name": "Default_Layer", "scale": [3, 3, 3],
                      "components": [renderer("mesh/coin"), {"type": "CoinRotation"},
                                     {"type": "ShrinkNearCamera"}]}],
    }


def pickup_template(kind, tag):
    return {
        "name": "Pickup_" + kind,
        "active": False,
        "children": [
            {"name": "Volume", "tag": tag, "components": [{"type": "SphereCollider", "isTrigger": True, "radius": 2.5}]},
            {"name": "Badge", "scale": [4, 4, 4],
             "components": [renderer("mesh/pickup_" + kind), {"type": "ObjectRotation"}]},
            # A glint that flares over the badge: a sprite-sheet clip on a billboard.
            {"name": "Glint", "position": [1.6, 1.8, -1.2], "scale": [3, 3, 3],
             "components": [
                 renderer("mesh/quad", {"base": "mat/particle_additive", "mainTexture": "textures/glint_sheet.png",
                                        "doubleSided": True}),
                 # The builder wakes first: the Animation then wakes with the clip already in
                 # place and sizes its lists for it, so the clip's first play allocates nothing.
                 {"type": "SpriteSheetBuilder", "fps": 12, "rows": 3, "columns": 3, "missingFrames": 1,
                  "wrapMode": 2, "buildOnLoad": True},
                 {"type": "Animation", "playAutomatically": True, "wrapMode": 2},
                 {"type": "FaceCameraAlways"},
             ]},
            # Twinkling sparkles round it: three star images in turn.
            {"name": "Sparkle", "position": [-1.8, -1.2, -1.0], "scale": [1.6, 1.6, 1.6],
             "components": [
                 renderer("mesh/quad", {"base": "mat/particle_additive", "mainTexture": "textures/sparkle_0.png",
                                        "doubleSided": True}),
                 {"type": "ImageLooper", "mImageSet": ["textures/sparkle_0.png", "textures/sparkle_1.png",
                                                       "textures/sparkle_2.png"]},
                 {"type": "FaceCameraAlways"},
             ]},
        ],
    }


def projectile_template():
    """A rock a turret fires (weaponScript): it flies at its muzzle velocity and falls apart
    after its lifetime. Tagged "Collider1": it crashes an unprotected plane, and a bullet
    breaks it into debris (fly/bullet_explosion)."""
    # It flies nose first (its +z along its velocity): the rock leads, its fiery tail trails
    # 11 behind, and the volume covers both, deep enough that a bullet (about 9 units a frame
    # faster than the plane) cannot step through it between two physics steps.
    return {
        "name": "Projectile",
        "tag": "Collider1",
        "components": [{"type": "BoxCollider", "isTrigger": True, "center": [0, 0, -4], "size": [4, 4, 14]},
                       {"type": "projectileScript", "TTL": 2.6}],
        "children": [{"name": "Rock", "scale": [3, 3, 3],
                      "components": [renderer("mesh/rock", {"base": "mat/toon", "color": "#c0602a"})]},
                     {"name": "Glow", "scale": [4.5, 4.5, 4.5],
                      "components": [renderer("mesh/sphere", {"base": "mat/additive", "color": "#ff7a2a60"})]},
                     {"name": "Tail", "position": [0, 0, -5.5], "scale": [2.6, 2.6, 12],
                      "components": [renderer("mesh/sphere", {"base": "mat/additive", "color": "#ff5a1a50"})]}],
    }


def game_manager():
    return {"name": "GameManager", "tag": "GameManager", "components": [{"type": "ObjectCreator"}]}


def write(rel, doc):
    path = os.path.join(ROOT, rel + ".json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


def main():
    import glob
    for old in glob.glob(os.path.join(ROOT, "4_Obstacles", "*.json")):
        os.remove(old)
    pieces = easy_pieces() + difficult_pieces() + remaining_pieces()
    names = [p.name for p in pieces]
    assert names == sorted(names), "file-name order must match the sections"
    for p in pieces:
        write("4_Obstacles/" + p.name, p.node())
    for p in tutorial_pieces():
        write("p_Tutorial_Set/" + p.name, p.node())
    for p in bonus_pieces():
        write("6_bonusCoins/" + p.name, p.node(obstacle=False, height=(40, 65)))
    write("5_Side_Mountains/p_side_mountain", side_mountain())
    write("course_common/coin", coin_template())
    for kind, tag in (("shield", "PowerShield"), ("magnet", "PowerMagnet"), ("nitro", "PowerNitrox"),
                      ("autopilot", "PowerAutoPilot"), ("flybonus", "PowerFlyBonus")):
        write("course_common/pickup_" + kind, pickup_template(kind, tag))
    write("course_common/projectile", projectile_template())
    write("scene_parts/GameManager", game_manager())
    print("wrote %d obstacles" % len(pieces))


if __name__ == "__main__":
    main()
