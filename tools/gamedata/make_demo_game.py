#!/usr/bin/env python3
"""Writes the demo game's definition into data/: the package list, four episodes (two of
the main chain, one puzzle and one quest) with their elements and reactions, and the element, group and
episode names in English and Russian. Deterministic: the same tables give the same files.

    python3 tools/gamedata/make_demo_game.py [data folder]
"""
import json
import os
import sys
from xml.sax.saxutils import escape, quoteattr

# name, group, English, Russian, extra attributes
ELEMENTS = [
    ("water", "basics", "Water", "Вода", {}),
    ("fire", "basics", "Fire", "Огонь", {}),
    ("earth", "basics", "Earth", "Земля", {}),
    ("air", "basics", "Air", "Воздух", {}),
    ("steam", "weather", "Steam", "Пар", {}),
    ("cloud", "weather", "Cloud", "Облако", {}),
    ("rain", "weather", "Rain", "Дождь", {}),
    ("storm", "weather", "Storm", "Буря", {}),
    ("lightning", "weather", "Lightning", "Молния", {}),
    ("snow", "weather", "Snow", "Снег", {"requiredForWin": "false"}),
    ("mud", "land", "Mud", "Грязь", {}),
    ("stone", "land", "Stone", "Камень", {}),
    ("sand", "land", "Sand", "Песок", {}),
    ("lava", "land", "Lava", "Лава", {}),
    ("clay", "land", "Clay", "Глина", {}),
    ("mountain", "land", "Mountain", "Гора", {}),
    ("energy", "energy", "Energy", "Энергия", {}),
    ("heat", "energy", "Heat", "Зной", {}),
    ("sun", "energy", "Sun", "Солнце", {"remember": "true"}),
    ("coal", "energy", "Coal", "Уголь", {"consumable": "yes"}),
    ("light", "energy", "Light", "Свет", {}),
    ("seed", "plants", "Seed", "Семя", {}),
    ("grass", "plants", "Grass", "Трава", {}),
    ("tree", "plants", "Tree", "Дерево", {}),
    ("flower", "plants", "Flower", "Цветок", {}),
    ("moss", "plants", "Moss", "Мох", {}),
    ("worm", "animals", "Worm", "Червь", {}),
    ("fish", "animals", "Fish", "Рыба", {}),
    ("bird", "animals", "Bird", "Птица", {}),
    ("egg", "animals", "Egg", "Яйцо", {}),
    ("brick", "crafts", "Brick", "Кирпич", {}),
    ("glass", "crafts", "Glass", "Стекло", {}),
    ("pottery", "crafts", "Pottery", "Керамика", {}),
    ("tool", "crafts", "Tool", "Инструмент", {}),
    ("wine", "tavern", "Wine", "Вино", {"adult": "yes"}),
    ("beer", "tavern", "Beer", "Пиво", {"adult": "yes"}),
]

QUEST_ELEMENTS = [
    ("water", "basics", "Water", "Вода", {}),
    ("fire", "basics", "Fire", "Огонь", {}),
    ("earth", "basics", "Earth", "Земля", {}),
    ("air", "basics", "Air", "Воздух", {}),
    ("glass", "gear", "Glass", "Стекло", {}),
    ("lantern", "gear", "Lantern", "Фонарь", {}),
    ("compass", "gear", "Compass", "Компас", {"quest": "yes"}),
    ("key", "gear", "Key", "Ключ", {}),
    ("path", "trail", "Path", "Тропа", {}),
    ("map", "trail", "Map", "Карта", {"quest": "yes"}),
    ("door", "trail", "Door", "Дверь", {}),
    ("treasure", "trail", "Treasure", "Сокровище", {"quest": "yes", "remember": "true"}),
]

GROUPS = [
    ("basics", "Basics", "Основы"),
    ("weather", "Weather", "Погода"),
    ("land", "Land", "Суша"),
    ("energy", "Energy", "Энергия"),
    ("plants", "Plants", "Растения"),
    ("animals", "Animals", "Звери"),
    ("crafts", "Crafts", "Ремёсла"),
    ("tavern", "Tavern", "Таверна"),
    ("gear", "Gear", "Снаряжение"),
    ("trail", "Trail", "Тропа"),
]

# One CSV line each: two sources, results with "(operator argument)" conditions, "$name=+v"
# properties. Every kind of result condition appears: -+ -- -? -!
MAIN_1_REACTIONS = [
    "fire,water,steam,$heat=+5",
    "air,water,cloud",
    "cloud,water,rain,snow(-! sun)",
    "air,cloud,storm",
    "cloud,energy,lightning",
    "air,fire,energy,heat(-- energy),$heat=+3",
    "earth,water,mud",
    "earth,fire,lava,$heat=+10",
    "air,lava,stone",
    "earth,mud,clay(-+ sand)",
    "air,stone,sand",
    "earth,stone,mountain",
    "fire,stone,coal(-? lava)",
    "coal,fire,heat,light,$heat=+5",
    "energy,fire,sun",
    "air,sun,light",
    "lava,water,stone,steam,$heat=-4",
    "earth,lightning,energy",
    "mud,sun,clay",
    "cloud,mountain,snow(-! sun)",
    "rain,storm,lightning(-+ energy)",
    "fire,snow,water,$heat=-2",
]

MAIN_2_EXTRA = [
    "earth,rain,seed",
    "seed,water,grass",
    "earth,seed,tree",
    "seed,seed,grass",
    "grass,sun,flower",
    "stone,water,moss",
    "lightning,mud,worm",
    "water,worm,fish",
    "sand,worm,egg",
    "air,egg,bird",
    "bird,tree,egg",
    "clay,fire,brick,$heat=+2",
    "fire,sand,glass,$heat=+2",
    "clay,heat,pottery",
    "stone,tree,tool",
    "fire,tree,coal,$heat=+5",
    "glass,sun,light",
    "flower,pottery,wine",
    "grass,pottery,beer",
    "moss,tree,mud(-? rain)",
]

QUEST_REACTIONS = [
    ("earth", "fire", ["glass"]),
    ("fire", "glass", ["lantern"]),
    ("air", "glass", ["compass"]),
    ("air", "earth", ["path"]),
    ("compass", "path", ["map"]),
    ("path", "path", ["map"]),
    ("earth", "lantern", ["key"]),
    ("earth", "path", ["door"]),
    ("door", "key", ["treasure"]),
    ("map", "water", ["path", "compass"]),
]

# the demo puzzle: snow from two waters and two airs in three reactions (air + water = cloud,
# cloud + water = rain, air + rain = snow); fire or earth spent on the wrong pair leaves no way
PUZZLE_ELEMENTS = ["water", "air", "fire", "earth", "steam", "cloud", "rain", "storm", "snow", "mud", "lava",
                   "sand", "energy"]
PUZZLE_REACTIONS = [
    "air,water,cloud",
    "cloud,water,rain",
    "air,rain,snow",
    "fire,water,steam",
    "earth,water,mud",
    "air,fire,energy",
    "earth,fire,lava",
    "air,earth,sand",
    "air,cloud,storm",
    "air,steam,cloud",
]


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def elements_xml(rows):
    out = ['<?xml version="1.0" encoding="utf-8"?>', "<Elements>"]
    for name, group, _en, _ru, extra in rows:
        attrs = " ".join("%s=%s" % (k, quoteattr(v)) for k, v in sorted(extra.items()))
        out.append("    <Element group=%s%s>%s</Element>" % (quoteattr(group), " " + attrs if attrs else "", escape(name)))
    out.append("</Elements>")
    return "\n".join(out) + "\n"


def episode_xml(version, save, elements, reactions, rtype, start, actions, properties, game_type=None,
                reset=(), layout=""):
    out = ['<?xml version="1.0" encoding="utf-8"?>', '<Episode version="%d">' % version]
    out.append("    <Layout>%s</Layout>" % layout)
    out.append("    <Elements>%s</Elements>" % elements)
    out.append('    <Reactions type="%s">%s</Reactions>' % (rtype, reactions))
    if game_type:
        out.append("    <GameType>%s</GameType>" % game_type)
    out.append("    <Save>%s</Save>" % save)
    out.append("    <Start>")
    for name, count in start:
        out.append('        <Element%s>%s</Element>' % (' count="%d"' % count if count else "", name))
    out.append("    </Start>")
    if reset:
        out.append("    <Reset>")
        for name in reset:
            out.append("        <Element>%s</Element>" % name)
        out.append("    </Reset>")
    out.append("    <Actions>")
    out.extend("        " + a for a in actions)
    out.append("    </Actions>")
    out.append("    <Properties>")
    for k, v in properties:
        out.append("        <Property key=%s>%s</Property>" % (quoteattr(k), escape(v)))
    out.append("    </Properties>")
    out.append("</Episode>")
    return "\n".join(out) + "\n"


def strings_xml(pairs, comment):
    out = ['<?xml version="1.0" encoding="utf-8"?>', "<!-- %s -->" % comment, "<Localization>"]
    for key, text in pairs:
        out.append("    <String name=%s>%s</String>" % (quoteattr(key), escape(text)))
    out.append("</Localization>")
    return "\n".join(out) + "\n"


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "data")
    root = os.path.normpath(root)

    write(os.path.join(root, "tessel_zorvan.xml"), """<?xml version="1.0" encoding="utf-8"?>
<!-- The games of the demo: the main chain of two episodes, one puzzle, one quest (offered for mana
     while it is locked) and the two mini games of the mini-games page (bejoined locked). -->
<Game>
    <Package name="main_game_1" file="episodes/main_game_1/episode.xml" next="main_game_2" unlocked="1" main="1"/>
    <Package name="main_game_2" file="episodes/main_game_2/episode.xml" inherit_progress="main_game_1" main="1"/>
    <Package name="puzzle_snow" file="episodes/puzzle_snow/episode.xml" unlocked="1"/>
    <Package name="quest_lost" file="episodes/quest_lost/episode.xml" unlocked="0" unlocked_if="$config.demo_unlock_quests == 1"/>
    <Package name="matchtrix" file="episodes/matchtrix/episode.xml" unlocked="1"/>
    <Package name="bejoined" file="episodes/bejoined/episode.xml" unlocked="0"/>
</Game>
""")

    first_groups = {"basics", "weather", "land", "energy"}
    main1 = [e for e in ELEMENTS if e[1] in first_groups]
    ep = os.path.join(root, "episodes")
    write(os.path.join(ep, "main_game_1", "elements.xml"), elements_xml(main1))
    write(os.path.join(ep, "main_game_1", "reactions.csv"), "\n".join(MAIN_1_REACTIONS) + "\n")
    write(os.path.join(ep, "main_game_1", "episode.xml"), episode_xml(
        2, "episode1_save.xml", "elements.xml", "reactions.csv", "csv",
        [("water", 0), ("fire", 0), ("earth", 0), ("air", 0)],
        ['<Condition class="initial" id="welcome" cmd="set_status" param="STATUS_WELCOME"/>',
         '<!-- the sun found: its teaser, the first episode is complete, then the second episode opens',
         '     and the player moves on -->',
         '<Condition class="check_elements" id="sun_found" elements="sun" cmd="show_teaser" param="teaser_sun">',
         '    <Action cmd="teaser_shown" id="sun_teaser_shown"/>',
         '    <Action cmd="complete" id="first_complete"/>',
         '    <Action cmd="unlock" param="main_game_2" id="unlock_second"/>',
         '    <Action cmd="next_episode" param="main_game_2" id="to_second"/>',
         '</Condition>',
         '<!-- the mountain found while the quest is still locked: its promotion box -->',
         '<Condition class="check_elements" id="quest_promo" elements="mountain" cmd="promo_dialog" param="quest_lost"/>',
         '<!-- the tutorials of the first game: they carry no commands; each keeps its own step,',
         '     saved as "state". The lava tutorial leads through fire + earth = lava, both of the',
         '     group "basics". -->',
         '<Condition class="tutorial_create_lava" id="tutorial_lava" final_element="lava" first_element="fire"',
         '           second_element="earth" first_group="basics" second_group="basics"/>',
         '<Condition class="tutorial_show_search" id="tutorial_search"/>',
         '<Condition class="tutorial_hint_dialog" id="tutorial_hint_dialog"/>',
         '<Condition class="tutorial_show_hint" id="tutorial_hint"/>'],
        [("gameName", "MAIN_GAME_1_NAME"), ("adult", "0"), ("targetElement", "sun")]))

    # the second episode: everything of the first (its "fire,sand" makes glass instead of heat)
    main2_reactions = [r for r in MAIN_1_REACTIONS] + MAIN_2_EXTRA
    write(os.path.join(ep, "main_game_2", "elements.xml"), elements_xml(ELEMENTS))
    write(os.path.join(ep, "main_game_2", "reactions.csv"), "\n".join(main2_reactions) + "\n")
    write(os.path.join(ep, "main_game_2", "episode.xml"), episode_xml(
        2, "episode2_save.xml", "elements.xml", "reactions.csv", "csv",
        [("water", 0), ("fire", 0), ("earth", 0), ("air", 0), ("coal", 3)],
        # the quest stays locked: it is opened for mana (or by the setting "demo_unlock_quests")
        ['<Condition class="initial" id="welcome" cmd="set_status" param="STATUS_WELCOME"/>',
         '<!-- every element the episode needs found (100 %): the main game is complete, its "Next"',
         '     leads to the game-over page (the id sorts after "welcome": its status line wins) -->',
         '<Condition class="progress_percents" id="world_complete" percents="100" game="main_game_2"',
         '           cmd="set_status" param="STATUS_MAIN_END">',
         '    <Action cmd="complete" id="main_complete"/>',
         '</Condition>'],
        [("gameName", "MAIN_GAME_2_NAME"), ("adult", "1"), ("targetElement", "tool"),
         ("unlockNotificationMsg", "GAME_UNLOCKED"), ("unlockNotificationIcon", "/notification/game_unlocked.png")],
        reset=["coal"]))

    by_name = {e[0]: e for e in ELEMENTS}
    write(os.path.join(ep, "puzzle_snow", "elements.xml"), elements_xml([by_name[n] for n in PUZZLE_ELEMENTS]))
    write(os.path.join(ep, "puzzle_snow", "reactions.csv"), "\n".join(PUZZLE_REACTIONS) + "\n")
    # the solver's reactions: every reaction of the puzzle has two sources
    write(os.path.join(ep, "puzzle_snow", "filtered_reactions.csv"), "\n".join(PUZZLE_REACTIONS) + "\n")
    write(os.path.join(ep, "puzzle_snow", "episode.xml"), episode_xml(
        1, "puzzle_snow_save.xml", "elements.xml", "reactions.csv", "csv",
        [("water", 2), ("air", 2), ("fire", 0), ("earth", 0)],
        ['<Condition class="initial" id="intro" cmd="set_status" param="PUZZLE_SNOW_INTRO"/>'],
        [("gameName", "PUZZLE_SNOW_NAME"), ("targetElement", "snow"), ("minimumReactions", "3"),
         ("filteredReactions", "filtered_reactions.csv"), ("winMsg", "PUZZLE_SNOW_WIN"),
         ("winMsgLonger", "PUZZLE_SNOW_WIN_LONGER"), ("winIcon", "puzzle/snow_win.png")],
        game_type="puzzle", layout="Puzzle"))

    quest_lines = ['<?xml version="1.0" encoding="utf-8"?>', "<Reactions>"]
    for a, b, results in QUEST_REACTIONS:
        attrs = ['e0="%s"' % a, 'e1="%s"' % b] + ['r%d="%s"' % (i, r) for i, r in enumerate(results)]
        quest_lines.append("    <Reaction %s/>" % " ".join(attrs))
    quest_lines.append("</Reactions>")
    write(os.path.join(ep, "quest_lost", "elements.xml"), elements_xml(QUEST_ELEMENTS))
    write(os.path.join(ep, "quest_lost", "reactions.xml"), "\n".join(quest_lines) + "\n")
    write(os.path.join(ep, "quest_lost", "episode.xml"), episode_xml(
        1, "quest_lost_save.xml", "elements.xml", "reactions.xml", "xml",
        [("water", 0), ("fire", 0), ("earth", 0), ("air", 0)],
        ['<Condition class="initial" id="intro" cmd="set_status" param="QUEST_LOST_INTRO"/>',
         '<!-- the end of the trail: the status line tells it and the quest is complete -->',
         '<Condition class="check_elements" id="treasure_found" elements="treasure" cmd="set_status" param="QUEST_LOST_END">',
         '    <Action cmd="complete" id="quest_complete"/>',
         '</Condition>'],
        [("gameName", "QUEST_LOST_NAME"), ("targetElement", "treasure"),
         ("unlockNotificationMsg", "GAME_UNLOCKED"), ("unlockNotificationIcon", "/notification/game_unlocked.png"),
         ("unlock_params", json.dumps({"game": "quest_lost", "unlockMsg": "QUEST_LOST_UNLOCK",
                                       "promoMsg": "QUEST_LOST_PROMO", "buyMsg": "UNLOCK_QUEST_BY_MANA",
                                       "bankMsg": "UNLOCK_BANK_MORE_MANA",
                                       "promoDialog": "message_box/message_box_quests_advert.xml"},
                                      separators=(",", ":")))],
        game_type="quest"))

    # the mini games: placeholders of their own pages; each keeps its score in "userData"
    for game, name_key, params in (
            ("matchtrix", "MATCHTRIX_NAME", None),
            ("bejoined", "BEJOINED_NAME", {"game": "bejoined", "unlockMsg": "BEJOINED_UNLOCK",
                                           "buyMsg": "UNLOCK_MINIGAME_BY_MANA", "bankMsg": "UNLOCK_BANK_MORE_MANA"})):
        mini = [e for e in ELEMENTS if e[0] in ("water", "fire")]
        write(os.path.join(ep, game, "elements.xml"), elements_xml(mini))
        write(os.path.join(ep, game, "reactions.xml"), '<?xml version="1.0" encoding="utf-8"?>\n<Reactions>\n</Reactions>\n')
        properties = [("gameName", name_key)]
        if params:
            properties.append(("unlock_params", json.dumps(params, separators=(",", ":"))))
        write(os.path.join(ep, game, "episode.xml"), episode_xml(
            1, game + "_save.xml", "elements.xml", "reactions.xml", "xml",
            [("water", 0), ("fire", 0)],
            ['<Condition class="initial" id="intro" cmd="set_status" param="MINIGAME_INTRO"/>'],
            properties, game_type="minigame"))

    names = {}
    for name, _g, en, ru, _x in ELEMENTS + QUEST_ELEMENTS:
        names[name] = (en, ru)
    for group, en, ru in GROUPS:
        names.setdefault(group, (en, ru))
    texts = [
        ("MAIN_GAME_1_NAME", "First Sparks", "Первые искры"),
        ("MAIN_GAME_2_NAME", "Green World", "Зелёный мир"),
        ("QUEST_LOST_NAME", "The Lost Trail", "Потерянная тропа"),
        ("STATUS_WELCOME", "Combine two elements to discover a new one.",
         "Соедините два элемента, чтобы открыть новый."),
        ("STATUS_MAIN_END", "Every element is found: the game is complete!",
         "Все элементы найдены: игра пройдена!"),
        ("QUEST_LOST_INTRO", "Find the treasure at the end of the trail.",
         "Найдите сокровище в конце тропы."),
        ("PUZZLE_SNOW_NAME", "Snowfall", "Снегопад"),
        ("PUZZLE_SNOW_INTRO", "Make snow in three reactions: every element you spend is gone.",
         "Сделайте снег за три реакции: потраченный элемент не вернётся."),
        ("QUEST_LOST_END", "The treasure is yours: the trail is walked to its end!",
         "Сокровище ваше: тропа пройдена до конца!"),
        ("MATCHTRIX_NAME", "Matchtrix", "Матчтрикс"),
        ("BEJOINED_NAME", "Bejoined", "Бежойнд"),
        ("MINIGAME_INTRO", "A mini game is waiting for you.", "Вас ждёт мини-игра."),
    ]
    for lang, col in (("EN", 0), ("RU", 1)):
        pairs = [(k, names[k][col]) for k in sorted(names)]
        pairs += [(key, en if col == 0 else ru) for key, en, ru in texts]
        write(os.path.join(root, "localization", lang, "game_elements.xml"),
              strings_xml(pairs, "Names of the demo game's elements, groups and episodes."))


if __name__ == "__main__":
    main()
