#!/usr/bin/env python3
"""Writes the demo campaign lists of the loopback promotion server (qz_testpeer_run
--promo-server): one campaign of every promotion type, their pictures named below the
server's files address ("{files}", replaced by the server with its own address) as
tools/art/make_promo_art.py draws them.

    tools/gamedata/make_promo_campaigns.py [OUTPUT_FOLDER]

The default output folder is tools/testpeer/promo_demo below the repository:
"campaigns.json" (English, the server's answer for any other locale) and
"campaigns_RU.json" (Russian). The links lead to pages of our own games' site; one install
offer names the game that asks (TesselHalvern), as a server may, and is never shown.
"""
import json
import os
import sys

SITE = "https://games.reagent-game.example/"

TEXTS = {
    "EN": {
        101: "Tessel Brixt: build the tower of the elements, brick by glowing brick.",
        102: "Tessel Mirrak: sail the sea of reactions and chart its islands.",
        # the main-menu banner's picture, whose words are in the campaign's language
        201: "main_menu.png",
        301: ("New worlds", "Another game of ours waits beyond this episode."),
        302: ("A quest for you", "Find the lost laboratory in our quest game."),
        501: "Tessel Brixt",
        502: "Tessel Halvern",
    },
    "RU": {
        101: "Тессел Брикст: постройте башню стихий, кирпич за сияющим кирпичом.",
        102: "Тессел Миррак: пересеките море реакций и нанесите на карту его острова.",
        201: "main_menu_ru.png",
        301: ("Новые миры", "За этим эпизодом вас ждёт ещё одна наша игра."),
        302: ("Задание для вас", "Найдите потерянную лабораторию в нашей игре-квесте."),
        501: "Тессел Брикст",
        502: "Тессел Халверн",
    },
}


def picture(name, campaign, filename):
    return {"type": "file", "name": name, "path": "{files}%d/1/" % campaign, "filename": filename, "version": 1}


def link(game):
    return {"type": "url", "name": "promo_link", "url": SITE + game, "platform": "linux", "store": "reagent",
            "game_type": "full", "game_id": game}


def campaigns(texts):
    def fullscreen(campaign, vertical, game):
        return {"id": campaign, "promo_type": "fullscreen", "vertical_priority": vertical, "horizontal_priority": 1,
                "content": [picture("fullscreen_promo_background_image", campaign, "background.png"),
                            picture("fullscreen_promo_logo_image", campaign, "logo.png"),
                            link(game), {"type": "text", "name": "body", "text": texts[campaign]}]}

    def episode(campaign, kind, game):
        header, body = texts[campaign]
        return {"id": campaign, "promo_type": kind, "vertical_priority": 1, "horizontal_priority": 1,
                "content": [picture("episode_promo_image", campaign, "episode.png"), link(game),
                            {"type": "text", "name": "episode_promo_header", "text": header},
                            {"type": "text", "name": "episode_promo_body", "text": body}]}

    def install(campaign, game, platform_id, reward):
        return {"id": campaign, "promo_type": "install_game_offer", "vertical_priority": 1,
                "horizontal_priority": 1,
                "content": [picture("shop_icon", campaign, "shop_icon.png"), link(game),
                            {"type": "text", "name": "game_name", "text": texts[campaign]},
                            {"type": "param", "name": "game_platform_id", "value": platform_id},
                            {"type": "param", "name": "game_mana_reward", "value": reward}]}

    return {"promo": [
        # the full-screen campaigns take turns: the higher vertical priority first
        fullscreen(101, 2, "tesselbrixt"),
        fullscreen(102, 1, "tesselmirrak"),
        {"id": 201, "promo_type": "main_menu", "vertical_priority": 1, "horizontal_priority": 1,
         "content": [picture("main_menu_promo_image", 201, texts[201]), link("tesselbrixt")]},
        episode(301, "episodes_all", "tesselmirrak"),
        episode(302, "episodes_quests", "tesselbrixt"),
        {"id": 401, "promo_type": "reactionresult", "vertical_priority": 1, "horizontal_priority": 1,
         "content": [picture("reactionresult_promo_image", 401, "reaction_result.png"), link("tesselmirrak")]},
        install(501, "tesselbrixt", "games.reagent.tesselbrixt", 250),
        # an offer of the running game itself (the id it sends in its requests), which the game
        # leaves out
        install(502, "tesselhalvern", "games.reagent.tesselhalvern", 150),
    ]}


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "tools", "testpeer", "promo_demo")
    os.makedirs(out, exist_ok=True)
    for locale, name in (("EN", "campaigns.json"), ("RU", "campaigns_RU.json")):
        with open(os.path.join(out, name), "w", encoding="utf-8") as f:
            json.dump(campaigns(TEXTS[locale]), f, ensure_ascii=False, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
