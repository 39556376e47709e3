#!/usr/bin/env python3
"""Writes the mini game's data base, data/rpg/database.xml, the physics document it names,
data/rpg/physics.json, and the level files "/rpg/lvl_forest_01.xml" and "/rpg/lvl_cave_01.xml"
beside the layouts of every window shape (data/aspect/*/rpg: the world loads a level file as
its own layout; the portrait shape shows the landscape world in the middle of its window). The prototypes the mini game looks up by id (hero, enemies, bosses,
chest, tavern, mistress, bottles, settings and the shop's items), forest and cave scenery,
and the object sets. Our own demo content. Standard library only.

    tools/gamedata/make_rpg_data.py [REPOSITORY_ROOT]
    tools/gamedata/make_rpg_data.py --boss-only FOLDER

The second form writes only FOLDER/data/rpg/database.xml, a variant for the end-to-end test
of boss fights: its only encounter is a weak level-0 troll that walks in four or five seconds
into the walk (then one every four or five), and no item comes along the road.

Pictures come from tools/art/make_rpg_art.py, skeletons from tools/art/make_rpg_skeletons.py.
Masks: the hero is group 1 and meets groups 2 and 4 (collision 6); enemies and bosses are
group 2 and meet the hero (collision 1); items the hero walks into are group 4 (collision 1);
scenery is group 8 and meets nothing.
"""
import json
import os
import sys
from xml.sax.saxutils import escape, quoteattr

DESIGN = "a1366x768"
SHADOW = "rpg/shadow.png"

# picture sizes of tools/art/make_rpg_art.py: name -> (w, h)
SIZES = {
    "rpg/forest/tree.png": (60, 120), "rpg/forest/bush.png": (50, 30), "rpg/forest/stone.png": (40, 24),
    "rpg/cave/stalagmite.png": (30, 90), "rpg/cave/crystal.png": (30, 40), "rpg/cave/rock.png": (60, 40),
    "rpg/items/chest.png": (48, 36), "rpg/items/chest_open.png": (48, 36), "rpg/items/tavern.png": (120, 110),
    "rpg/items/bottle_health.png": (20, 30), "rpg/items/bottle_power.png": (20, 30),
    "rpg/items/bottle_empty.png": (20, 30),
}

HERO_ANI = {
    "idle": {"loop": True}, "idle_menu": {"loop": True}, "move": {"loop": True},
    "run": {"id": "run", "loop": True, "timeScale": 1.2}, "attack": {"loop": True},
    "boss_attack": {}, "kick": {}, "dead": {}, "drink": {"loop": True}, "flirt": {"loop": True},
    "recovery": {},
}
FOE_ANI = {"idle": {"loop": True}, "move": {"loop": True}, "attack": {"loop": True}, "kick": {}, "death": {}}
# a boss strikes once per turn: its attack ends, and the turn with it
BOSS_ANI = dict(FOE_ANI, attack={})

# id, skeleton, level, body (w, h), parameters
ENEMIES = [
    # the goblin's attack equals the new hero's defense: he takes the least blow in a fight and none
    # in the replay of the time away, so a new hero's absence reads as a string of small victories
    ("goblin", 0, (24, 64), {"power": 10, "health": 20, "attack": 2, "defense": 1}),
    ("wolf", 1, (40, 50), {"power": 12, "health": 28, "attack": 5, "defense": 1}),
    ("bandit", 2, (28, 94), {"power": 15, "health": 36, "attack": 7, "defense": 2}),
    ("orc", 4, (38, 114), {"power": 20, "health": 55, "attack": 10, "defense": 4}),
]
# a demo's player meets the troll soon after the hero's first level and the knight a few
# levels on (with data/config.txt's shorter times away before the replay asks for a boss)
BOSSES = [
    ("troll", 1, (60, 150), {"power": 40, "health": 120, "attack": 14, "defense": 5}),
    ("dark_knight", 3, (52, 150), {"power": 50, "health": 160, "attack": 18, "defense": 7}),
]

SCENERY = {
    "forest": [("tree", "rpg/forest/tree.png", (20, 100, 20, 20)), ("bush", "rpg/forest/bush.png", (5, 10, 40, 18)),
               ("stone", "rpg/forest/stone.png", (4, 6, 32, 16))],
    # the cave's bodies come from the physics document
    "cave": [("stalagmite", "rpg/cave/stalagmite.png", None), ("crystal", "rpg/cave/crystal.png", None),
             ("rock", "rpg/cave/rock.png", None)],
}
PHYSICS = {
    "stalagmite": {"origin": {"x": 15, "y": 88}, "body": {"x": 5, "y": 60, "w": 20, "h": 28}},
    "crystal": {"origin": {"x": 15, "y": 39}, "body": {"x": 5, "y": 10, "w": 20, "h": 28}},
    "rock": {"origin": {"x": 30, "y": 38}, "body": {"x": 4, "y": 8, "w": 52, "h": 30}},
}


def item(id_, group, level, value, currency, params, attach, prop=None):
    """A shop item; its texts are the keys "RPG_ITEM_<ID>" and "RPG_ITEM_<ID>_DESC"."""
    record = {"id": id_, "group": group, "level": level, "price": {"value": value, "currency": currency},
              "param": [{"id": k, "value": v} for k, v in params], "attach": [{"slot": group, "img": attach}],
              "title": "RPG_ITEM_" + id_.upper(), "description": "RPG_ITEM_%s_DESC" % id_.upper()}
    if prop:
        record["property"] = prop
    return record


# two per equipment slot: the starter item and a better one (gold 50 to 400, two for mana)
SHOP_ITEMS = [
    item("sword_wood", "sword", 0, 50, "gold", [("attack", 2)], "sword_wood"),
    item("sword_iron", "sword", 2, 15, "mana", [("attack", 6)], "sword_iron", {"xpMult": 1.5}),
    item("shield_wood", "shield", 0, 60, "gold", [("defence", 1)], "shield_wood"),
    item("shield_iron", "shield", 3, 400, "gold", [("defence", 4), ("health", 5)], "shield_iron"),
    item("helmet_cap", "helmet", 0, 50, "gold", [("health", 5)], "helmet_cap"),
    item("helmet_iron", "helmet", 0, 120, "gold", [("health", 15), ("defence", 1)], "helmet_iron", {"goldMult": 2}),
    item("armor_cloth", "armor", 0, 80, "gold", [("power", 5)], "armor_cloth"),
    item("armor_iron", "armor", 4, 25, "mana", [("power", 15), ("defence", 3)], "armor_iron"),
]

SETTINGS = {
    "enemy_gen_cfg": {"delay": {"min": 4, "max": 7}},
    "dustshake": {"timeout": 40, "duration": 0, "xmin": -3, "xmax": 3, "ymin": -2, "ymax": 2},
    "bossshake": {"timeout": 30, "duration": 450, "xmin": -8, "xmax": 8, "ymin": -6, "ymax": 6},
    "skillpoints": {"level": 2},
    "boss_fighting_cfg": {"zone": {"len": {"max": 0.6}, "offset": 5, "speed": 1.5},
                          "sword": {"offset": 4, "speed": 0.9}},
    "dressed": {"sword": "sword_wood", "shield": "shield_wood", "helmet": "helmet_cap", "armor": "armor_cloth"},
    "shopItems": {"shopItems": SHOP_ITEMS},
}


def fighter(params):
    """The four parameters an enemy's logic reads: power and health full, attack and defense."""
    return {"power": {"val": params["power"], "max": params["power"]},
            "health": {"val": params["health"], "max": params["health"]},
            "attack": {"val": params["attack"]}, "defense": {"val": params["defense"]}}


def js(value):
    return json.dumps(value, separators=(", ", ": "))


def image_graph(entries):
    """entries: graph name -> picture; every entry with the shadow."""
    return {name: {"body": {"type": "image", "file": pic}, "shadow": {"file": SHADOW, "scale": {"x": 1, "y": 1}}}
            for name, pic in entries.items()}


def skeleton_graph(name, base_scale=1.0, shadow_x=1.0):
    return {"default": {"body": {"type": "skelet", "data": "rpg/skeletons/%s.json" % name,
                                 "atlas": "rpg/skeletons/%s.atlas" % name, "offset": {"x": 0, "y": 0},
                                 "baseScale": base_scale},
                        "shadow": {"file": SHADOW, "scale": {"x": shadow_x, "y": 1}}}}


# Enemies that fall where they die (the graph entry "dead": the body again, to play "death");
# the others fly off the road.
FALLING = ("bandit",)


def enemy_graph(name, shadow_x):
    graph = skeleton_graph(name, 1.0, shadow_x)
    if name in FALLING:
        graph["dead"] = {"body": dict(graph["default"]["body"])}
    return graph


def prototype(id_, tag="", cls="", group=None, collision=None, z=None, phy=None, body=None, center=None,
              info=None, graph=None, element=""):
    attrs = [("id", id_)]
    for key, value in (("tag", tag), ("class", cls), ("z", z), ("phy", phy), ("element", element)):
        if value not in (None, ""):
            attrs.append((key, str(value)))
    if group is not None:
        attrs.append(("group", "%x" % group))
    if collision is not None:
        attrs.append(("collision", "%x" % collision))
    head = "<RPGObjectInfo " + " ".join("%s=%s" % (k, quoteattr(v)) for k, v in attrs)
    children = []
    if body is not None:
        children.append("<Body>%s</Body>" % ", ".join(str(n) for n in body))
    if center is not None:
        children.append("<Center>%s</Center>" % ", ".join(str(n) for n in center))
    if info is not None:
        children.append("<Info>%s</Info>" % escape(js({"info": info})))
    if graph is not None:
        children.append("<Graph><%s>%s</%s></Graph>" % (DESIGN, escape(js({"graph": graph})), DESIGN))
    if not children:
        return "    " + head + "/>"
    return "    " + head + ">\n" + "".join("        " + c + "\n" for c in children) + "    </RPGObjectInfo>"


def foot_body(w, h):
    """A figure standing on its origin: body from the feet up, anchored at (0, 0)."""
    return (-w // 2, -h, w, h), (0, 0)


def image_item(id_, tag, cls, pic, group, collision, z, info, extra=None):
    w, h = SIZES[pic]
    entries = {"default": pic}
    entries.update(extra or {})
    return prototype(id_, tag, cls, group, collision, z, body=(0, 0, w, h), center=(w / 2.0, h), info=info,
                     graph=image_graph(entries))


# the boss-only variant: the one encounter (level, body, parameters) and its quick coming
BOSS_ONLY = [("troll", 0, (60, 150), {"power": 40, "health": 24, "attack": 6, "defense": 2})]
BOSS_ONLY_DELAY = {"delay": {"min": 4, "max": 5}}


def database(boss_only=False):
    enemies = [] if boss_only else ENEMIES
    bosses = BOSS_ONLY if boss_only else BOSSES
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<Database>",
             '  <Physics><r640x960 file="rpg/physics.json" scale="1"/></Physics>', "  <Objects>"]
    body, center = foot_body(30, 110)
    lines.append(prototype("hero", "hero", "RPGPlayer", 1, 6, 10, body=body, center=center,
                           info={"level": 0, "ani": HERO_ANI,
                                 "params": {"power": 30, "health": 50, "attack": 5, "defense": 2},
                                 "power": {"val": 30, "max": 30, "speed": {"used": 1, "restore": 1}},
                                 "health": {"val": 50, "max": 50, "recovery": {"speed": 1}},
                                 "attack": {"val": 5, "skillPoint": {"mult": 2}},
                                 "defense": {"val": 2, "skillPoint": {"mult": 1}},
                                 "speed": {"move": 40, "run": 80},
                                 # a mug in his sword hand while he drinks, a flower in his
                                 # shield hand while he flirts (make_rpg_skeletons.py)
                                 "drink": {"onStart": [{"img": "mug", "slot": "sword"}]},
                                 "flirt": {"onStart": [{"img": "flower", "slot": "shield"}]}},
                           graph=skeleton_graph("hero", 1.0, 0.8)))
    for id_, level, (w, h), params in enemies:
        body, center = foot_body(w, h)
        lines.append(prototype(id_, "enemy", "RPGEnemy", 2, 1, 10, body=body, center=center,
                               info=dict(fighter(params), level=level, ani=FOE_ANI, params=params,
                                         reward={"experience": 5 + 5 * level}, gold=3 + 2 * level),
                               graph=enemy_graph(id_, round(w / 48.0, 2)),
                               # the name a quest's hunt for one kind shows
                               element="RPG_ENEMY_" + id_.upper()))
    for id_, level, (w, h), params in bosses:
        body, center = foot_body(w, h)
        lines.append(prototype(id_, "boss", "RPGEnemyBoss", 2, 1, 10, body=body, center=center,
                               info=dict(fighter(params), level=level, ani=BOSS_ANI, params=params,
                                         reward={"experience": 100 * max(level, 1)}, gold=50 * level),
                               graph=skeleton_graph(id_, 1.0, round(w / 40.0, 2))))
    body, center = foot_body(30, 96)
    lines.append(prototype("mistress", "item", "RPGItemMistress", 4, 1, 5, body=body, center=center,
                           info={"ani": {"idle": {"loop": True}, "flirt": {"loop": True}},
                                 "flirt": {"delay": 3, "speed": 1}},
                           graph=skeleton_graph("mistress")))
    lines.append(image_item("chest", "item", "RPGItemChest", "rpg/items/chest.png", 4, 1, 5,
                            {"clickable": True, "money": {"value": 10, "currency": "gold"},
                             "particle": {"emitter": "rpg/items/coins.ps", "duration": 400}},
                            {"open": "rpg/items/chest_open.png"}))
    lines.append(image_item("tavern", "item", "RPGItemTavern", "rpg/items/tavern.png", 4, 1, 0,
                            {"price": 10, "recovery": {"power": 5, "health": 5}}))
    lines.append(image_item("health", "item", "RPGItemGameBottle", "rpg/items/bottle_health.png", 4, 1, 6,
                            {"bottle": 2, "type": "health", "chance": 30, "level_offset": 2, "price": 8}))
    lines.append(image_item("power", "item", "RPGItemGameBottle", "rpg/items/bottle_power.png", 4, 1, 6,
                            {"bottle": 1, "type": "mana", "chance": 30, "level_offset": 2, "price": 8}))
    lines.append(image_item("empty_bottle", "item", "RPGItemEmptyBottle", "rpg/items/bottle_empty.png", 4, 1, 6,
                            {}))
    for level, pieces in SCENERY.items():
        for name, pic, rect in pieces:
            w, h = SIZES[pic]
            graph = image_graph({"default": pic})
            if rect is None:
                lines.append(prototype(name, "scenery", "RPGStaticObj", 8, 0, 0, phy=name, graph=graph))
            else:
                lines.append(prototype(name, "scenery", "RPGStaticObj", 8, 0, 0, body=rect, center=(w / 2.0, h),
                                       graph=graph))
    for id_, info in SETTINGS.items():
        if boss_only and id_ == "enemy_gen_cfg":
            info = BOSS_ONLY_DELAY
        lines.append(prototype(id_, info=info))
    lines.append("  </Objects>")
    lines.append("  <Set>")

    def object_set(id_, chance, members):
        lines.append('    <Set id="%s" chance="%s">' % (id_, chance))
        for member, weight in members:
            lines.append('      <Object id="%s" chance="%s"/>' % (member, weight))
        lines.append("    </Set>")

    # the enemy layer draws a set by these chances: mostly enemies, now and then an item walks in
    if boss_only:
        object_set("enemies", 1, [(b[0], 1) for b in bosses])
    else:
        object_set("enemies", 3, [(e[0], 3 if e[1] < 2 else 2) for e in enemies])
    # now and then the road brings a boss of the hero's level (about one encounter in twenty)
    object_set("bosses", 0 if boss_only else 0.2, [(b[0], 1) for b in bosses])
    # the road's items, and the items of the replayed time away: taverns and mistresses as
    # often as bottles, so a summary tells of a beer or a lady now and then
    object_set("items", 0 if boss_only else 1,
               [("chest", 3), ("tavern", 2), ("mistress", 2), ("health", 2), ("power", 2)])
    for level, pieces in SCENERY.items():
        object_set("scenery_" + level, 0, [(p[0], 1) for p in pieces])
    lines.append("  </Set>")
    lines.append(quests())
    lines.append("</Database>")
    return "\n".join(lines) + "\n"


# The quests: id, title and description keys, experience and gold bases, then the stages as
# (stage number, [goal attributes]). At level 0 a goal is done within two or three minutes
# of play: the hero meets an enemy every few seconds, a chest holds 10 gold, he walks 0.4 and
# runs 0.8 units a second; 100 experience is the first level's worth.
QUESTS = [
    ("hunt", "RPG_QUEST_HUNT", 100, 20, [
        (1, [{"id": "hunt_kill", "type": "kill", "description": "RPG_GOAL_KILL",
              "start_coefficient": 1, "level_coefficient": 1}]),
        (2, [{"id": "hunt_run", "type": "run", "description": "RPG_GOAL_RUN",
              "start_coefficient": 10, "level_coefficient": 2}]),
    ]),
    ("hunt_kind", "RPG_QUEST_KIND", 60, 15, [
        (1, [{"id": "kind_kill", "type": "kill", "description": "RPG_GOAL_KILL_KIND",
              "start_coefficient": 0, "level_coefficient": 1, "targetKill": 1}]),
    ]),
    ("treasure", "RPG_QUEST_TREASURE", 80, 30, [
        (1, [{"id": "treasure_gold", "type": "collect", "description": "RPG_GOAL_COLLECT",
              "start_coefficient": 10, "level_coefficient": 10}]),
        (2, [{"id": "treasure_run", "type": "run", "description": "RPG_GOAL_RUN",
              "start_coefficient": 10, "level_coefficient": 2}]),
    ]),
]


def quests():
    lines = ["  <Quests>"]
    for id_, key, xp, cost, stages in QUESTS:
        lines.append('    <Quest id="%s" title="%s_TITLE" description="%s_DESC" xp="%d" reward_cost="%d">'
                     % (id_, key, key, xp, cost))
        for number, goals in stages:
            lines.append('      <Stage stage="%d">' % number)
            for goal in goals:
                lines.append("        <Goal " + " ".join("%s=%s" % (k, quoteattr(str(v))) for k, v in goal.items())
                             + "/>")
            lines.append("      </Stage>")
        lines.append("    </Quest>")
    lines.append("  </Quests>")
    return "\n".join(lines)


# The level files: three strips scrolling at different speeds (pictures of
# tools/art/make_rpg_art.py, as wide as the widest landscape window, so a tile steps by its own
# width), the hero on the road, a hidden "blackener" for boss fights, and the object layers:
# scenery generated behind the road, items in a row along it, and the enemies on it.
STRIPS = [  # name, y, height, z, speed_mult
    ("sky", 0, 380, 1, 0.15),
    ("hills", 220, 260, 2, 0.45),
    ("ground", 480, 288, 3, 1.0),
]
LEVELS = {"forest": "lvl_forest_01.xml", "cave": "lvl_cave_01.xml"}
ROAD_Y = 620
# window shape: (logical width, where the world's 768 rows start); a portrait window shows the
# landscape world in its middle
ASPECTS = {"1366x768": (1366, 0), "1024x768": (1024, 0), "768x1366": (768, 299)}


def level(name, width, top):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             "<!-- The mini game's %s level, written by tools/gamedata/make_rpg_data.py. -->" % name,
             '<World name="world" x="0" y="%d" width="%d" height="768">' % (top, width)]
    for strip, y, h, z, speed in STRIPS:
        lines.append('  <RPGScrollLayer name="%s" x="0" y="%d" width="1366" height="%d" z="%d" '
                     'image="%s/strip_%s.png" speed_mult="%s"/>' % (strip, y, h, z, name, strip, speed))
    lines.append('  <RPGPlayer name="hero" x="%d" y="%d" z="%d"/>' % (width * 3 // 10, ROAD_Y, ROAD_Y))
    lines.append('  <RectWidget name="blackener" x="0" y="0" width="%d" height="768" color="B4000000" '
                 'visible="0" z="5000"/>' % width)
    lines.append("  <Layers>")
    # scenery stays behind the hero (z up to 590 against his 620), the road's items too (619 at most)
    lines.append('    <RPGGenerateLayer id="scenery" zone="0 440 %d 150" z="0" group="8" set1="scenery_%s" '
                 'fill="40" fill_lenght="20"/>' % (width, name))
    lines.append('    <RPGHorizontalGenerateLayer id="road" zone="0 %d %d 40" z="-1" group="4" set1="items" '
                 'fill="6" fill_lenght="6"/>' % (ROAD_Y, width))
    lines.append('    <RPGEnemyLayer id="enemies" zone="0 %d %d 40" z="%d" group="6"/>' % (ROAD_Y, width, ROAD_Y))
    lines.append("  </Layers>")
    lines.append("</World>")
    return "\n".join(lines) + "\n"


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--boss-only":
        folder = os.path.join(sys.argv[2], "data", "rpg")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "database.xml"), "w") as f:
            f.write(database(boss_only=True))
        return
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    for aspect, (width, top) in ASPECTS.items():
        levels = os.path.join(root, "data", "aspect", aspect, "rpg")
        os.makedirs(levels, exist_ok=True)
        for name, file in LEVELS.items():
            with open(os.path.join(levels, file), "w") as f:
                f.write(level(name, width, top))
    folder = os.path.join(root, "data", "rpg")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "database.xml"), "w") as f:
        f.write(database())
    with open(os.path.join(folder, "physics.json"), "w") as f:
        json.dump(PHYSICS, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
