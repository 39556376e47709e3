#!/usr/bin/env python3
"""The documentation's screenshots (docs/images/*.png, docs/screens/*.png), taken by the game's
program itself.

Usage: scripts/screenshots [PROGRAM]     (PROGRAM: default build/reagent; nothing is built)
       python3 tools/docs/screenshots.py --program PROGRAM --out DOCS-FOLDER [--only NAME ...]

Each shot runs the program in a fresh folder of its own (the demo's data linked in entry by
entry, its own settings file, its own temp/), inside a virtual X server of its own
(scripts/own-display), on the test clock: 100 ms a frame, seed 1, the date 1 January 2027.
The way to a page is a list of presses (and drags) at fixed frames of the game: the script
lists the widgets (--widget-tree, the listing of a frame asked for through the hold file
below), finds the named one and clicks its middle with xdotool, and the program saves its
frame N (--frames N --screenshot FILE). The script steps
the program's frames itself (the test clock's hold file, QZ_TEST_CLOCK_HOLD): the program waits
at the end of the frame the script names, the script sends that frame's input, makes sure the
X server has taken it, and only then lets the program go on, so every key, move and click is
handled at the frame planned, however loaded the machine. The same program and data thus give
the same pictures: under the test clock the game's time stands while the data loads behind the
splash, so the main menu is made at the same frame, and the pages reached by the input at fixed
frames too. The frames are then shrunk with ImageMagick into small PNGs.

Like the end-to-end tests' folders (tests/support/ReagentFolder), a shot's data leaves out
the demo's timed offers (their box would cover any page after five seconds) and the mini
game's tutorial (its arrow stops the world at the first chest).
"""
import argparse
import concurrent.futures
import os
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# data/config.txt lines a shot leaves out (as ReagentFolder's kWithoutOffers does)
OFFER_KEYS = ("initgame_params_mana", "auto_offers_enabled", "inapp_mulx2_bonuses_enabled", "inapp4_x2",
              "auto_action_enable", "messagebox_inapp_bonus_show", "price_shop_discounts")

# The shots: name, window size, the presses on the way (the widget's name, optionally the
# name of a widget it lies under), the frames of the game between two presses and the frame
# saved. The frames count from the end of the splash.
SHOTS = [
    # the README's three
    {"name": "play_landscape", "size": "1366x768",
     "presses": [("play",), ("continue",), ("basics", "left"), ("basics", "right")], "frames": 160},
    {"name": "play_menu_4x3", "size": "1024x768", "presses": [("play",), ("to_play_menu",)], "frames": 110},
    {"name": "world_portrait", "size": "432x768",
     "presses": [("play",), ("to_play_menu",), ("minigames",), ("play_rpg",)], "frames": 190},
    # docs/playing.md
    {"name": "menu_buttons_landscape", "size": "1366x768", "presses": [("play",)], "frames": 60},
    {"name": "play_menu_landscape", "size": "1366x768", "presses": [("play",), ("to_play_menu",)], "frames": 110},
    {"name": "play_4x3", "size": "1024x768",
     "presses": [("play",), ("continue",), ("basics", "left"), ("basics", "right")], "frames": 160},
    {"name": "play_portrait", "size": "432x768", "presses": [("play",), ("continue",), ("basics",)], "frames": 130},
    {"name": "shop_landscape", "size": "1366x768", "presses": [("play",), ("to_shop",)], "frames": 110},
    {"name": "mini_games_landscape", "size": "1366x768",
     "presses": [("play",), ("to_play_menu",), ("item_MiniGamesMenu",)], "frames": 140},
    {"name": "puzzle_landscape", "size": "1366x768",
     "presses": [("play",), ("to_play_menu",), ("item_PuzzlesMenu",), ("play",), ("basics", "left")],
     "frames": 210},
    {"name": "armoury_portrait", "size": "432x768",
     "presses": [("play",), ("to_play_menu",), ("minigames",), ("play_rpg",), ("shop",)], "frames": 210},
    {"name": "options_landscape", "size": "1366x768", "presses": [("play",), ("to_options",)], "frames": 110},
    # in Russian (the setting "options_language" added to the shot's data)
    {"name": "shop_4x3_ru", "size": "1024x768", "presses": [("play",), ("to_shop",)], "frames": 110,
     "language": "RU"},
    {"name": "quest_board_portrait_ru", "size": "432x768",
     "presses": [("play",), ("to_play_menu",), ("minigames",), ("play_rpg",), ("quest_button",)], "frames": 210,
     "language": "RU"},
    # docs/screens: the result page of a new element (fire on water; in portrait a tap on each), in
    # the three shapes
    {"name": "result_page_1366x768", "folder": "screens", "size": "1366x768",
     "presses": [("play",), ("continue",), ("basics", "left"), ("basics", "right"),
                 ("drag", ("fire", "left"), ("water", "right"))], "frames": 220},
    {"name": "result_page_1024x768", "folder": "screens", "size": "1024x768",
     "presses": [("play",), ("continue",), ("basics", "left"), ("basics", "right"),
                 ("drag", ("fire", "left"), ("water", "right"))], "frames": 220},
    {"name": "result_page_432x768", "folder": "screens", "size": "432x768",
     "presses": [("play",), ("continue",), ("basics",), ("fire",), ("water",)], "frames": 220},
]
# frames before the first press (the main menu's entrance) and between presses; a drag's moves
FIRST_PRESS = 20
PRESS_GAP = 30
DRAG_STEPS = 6
STEP_MS = 100
# the game's time: 1 January 2027, seed 1 (tests/support/GameClock.h)
START_DATE = 1798761600
# the pictures' height in the documents: half the window's (the portrait one two thirds)
SCALE = {"1366x768": "50%", "1024x768": "50%", "432x768": "66.667%"}
# the machine's time a shot may take (a loaded machine draws the same frames more slowly)
SHOT_LIMIT_S = 240


class ShotError(Exception):
    pass


def make_folder(folder):
    """The shot's working folder: data/ as the demo's, entry by entry, less the offers and
    the mini game's tutorial; the settings file beside it."""
    source = os.path.join(ROOT, "data")
    data = os.path.join(folder, "data")
    os.mkdir(data)
    for name in sorted(os.listdir(source)):
        if name == "config.txt":
            with open(os.path.join(source, name), encoding="utf-8") as src, \
                    open(os.path.join(data, name), "w", encoding="utf-8") as out:
                for line in src:
                    if not any(line.startswith(key + " ") for key in OFFER_KEYS):
                        out.write(line)
        elif name == "rpg":
            os.mkdir(os.path.join(data, "rpg"))
            for entry in sorted(os.listdir(os.path.join(source, "rpg"))):
                if entry != "conditions.xml":
                    os.symlink(os.path.join(source, "rpg", entry), os.path.join(data, "rpg", entry))
            with open(os.path.join(data, "rpg", "conditions.xml"), "w", encoding="utf-8") as out:
                out.write("<Conditions/>\n")
        else:
            os.symlink(os.path.join(source, name), os.path.join(data, name))


def set_language(folder, language):
    """The shot's data in that language: its config.txt (the shot's own copy) names it."""
    with open(os.path.join(folder, "data", "config.txt"), "a", encoding="utf-8") as out:
        out.write("\noptions_language %s\n" % language)


def read_text(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return f.read()
    except OSError:
        return ""


def clock_frames(path):
    fields = read_text(path).split()
    return int(fields[0]) if fields else -1


def parse_tree(text):
    """(page, [(depth, name, x, y, w, h, alpha, shown)]) of a --widget-tree listing."""
    lines = text.split("\n")
    if not lines or not lines[0].startswith("page\t"):
        return "", []
    nodes = []
    for line in lines[1:]:
        stripped = line.lstrip(" ")
        fields = stripped.split("\t")
        if len(fields) < 8:
            continue
        depth = (len(line) - len(stripped)) // 2
        nodes.append((depth, fields[0], int(fields[2]), int(fields[3]), int(fields[4]), int(fields[5]),
                      float(fields[6]), fields[7] == "1"))
    return lines[0][5:], nodes


def find_widget(nodes, name, under=None, element=False):
    """The middle of the first widget of that name a player sees (below `under` if given). An
    element's picture is named after its element and its place in the group ("fire2"): with
    `element`, the name is the element's."""
    parents = []
    for depth, node_name, x, y, w, h, alpha, shown in nodes:
        parents = parents[:depth] + [node_name]
        named = node_name.rstrip("0123456789") if element else node_name
        if named != name or not shown or alpha <= 0.05 or w <= 0 or h <= 0:
            continue
        if under and under not in parents[:-1]:
            continue
        return x + w // 2, y + h // 2
    return None


class Run:
    """The program started in the folder, its frames stepped by the hold file, and the input on
    its window."""

    def __init__(self, program, folder, shot):
        self.folder = folder
        self.clock = os.path.join(folder, "clock.txt")
        self.hold = os.path.join(folder, "hold.txt")
        self.tree = os.path.join(folder, "tree.txt")
        self.log = os.path.join(folder, "program.log")
        self.shot = shot
        self.picture = os.path.join(folder, "frame.png")
        env = dict(os.environ)
        env.update({"QZ_TEST_CLOCK": str(STEP_MS), "QZ_SEED": "1", "QZ_TEST_DATE": str(START_DATE),
                    "QZ_TEST_CLOCK_FILE": self.clock, "QZ_TEST_CLOCK_HOLD": self.hold,
                    "QZ_REGISTRY_FILE": os.path.join(folder, "settings.txt"),
                    "LIBGL_ALWAYS_SOFTWARE": "1", "ALSOFT_DRIVERS": "null",
                    # 10 frames a second at most: the frames between the input run by themselves,
                    # no faster than the pictures need
                    "QZ_FRAME_RATE": "10"})
        # no online service and no browser: a picture shows the demo's own data only
        for name in ("QZ_TEST_DATE_STEP", "QZ_BROWSER", "QZ_SHARED_SECRET", "QZ_SOCIAL_CLIENT_SECRET"):
            env.pop(name, None)
        # the first frame waits for the script
        self.set_hold(1)
        self.started = time.monotonic()
        with open(self.log, "w", encoding="utf-8") as log:
            self.process = subprocess.Popen(
                [program, "--windowed", shot["size"], "--frames", str(shot["frames"]), "--screenshot", self.picture,
                 "--widget-tree", self.tree],
                cwd=folder, env=env, stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        self.window = None
        self.splash_end = None
        self.menu_frame = None
        self.trace = []
        self.trees = 0

    def fail(self, what):
        raise ShotError("%s: %s\n--- the program's output:\n%s" % (self.shot["name"], what, read_text(self.log)))

    def poll(self):
        if self.process.poll() is not None:
            self.fail("the program ended (status %d) before its last input" % self.process.returncode)
        if time.monotonic() - self.started > SHOT_LIMIT_S:
            self.fail("no picture after %d s (the program at frame %d)" % (SHOT_LIMIT_S, clock_frames(self.clock)))
        time.sleep(0.005)

    def set_hold(self, frame, tree=None):
        """The frame the program is to wait at, and the number of the widget listing wanted there
        (written whole: a half-written file would let it run)."""
        part = self.hold + ".part"
        with open(part, "w", encoding="utf-8") as out:
            out.write("%d\n" % frame if tree is None else "%d tree %d\n" % (frame, tree))
        os.replace(part, self.hold)

    def hold_at(self, frame):
        """Lets the program run to the end of that frame's update (of the clock's count), where it
        waits for the script."""
        self.set_hold(frame)
        while clock_frames(self.clock) < frame:
            self.poll()

    def game_frame(self, frame):
        """Holds the program at that frame counted from the splash's end."""
        self.hold_at(self.splash_end + frame)

    def wait_splash_end(self):
        """The clock's frame at which the splash ended (the frames of --frames count from it),
        stepped to one frame at a time."""
        frame = 1
        self.hold_at(frame)
        while True:
            log = read_text(self.log)
            if self.menu_frame is None and "reagent: page MainMenu" in log:
                self.menu_frame = frame
            if "reagent: splash done" in log:
                break
            frame += 1
            self.hold_at(frame)
        self.splash_end = frame

    def xdotool(self, *args):
        """Input sent and taken: the X server has handled it when the command's last query
        (the pointer's place, on the same connection) is answered."""
        result = subprocess.run(["xdotool"] + list(args) + ["getmouselocation"], capture_output=True, text=True)
        if result.returncode != 0:
            self.fail("xdotool %s: %s" % (" ".join(args), result.stderr.strip()))
        return result.stdout

    def find_window(self):
        while True:
            result = subprocess.run(["xdotool", "search", "--name", "TesselHalvern"], capture_output=True, text=True)
            ids = result.stdout.split()
            if ids:
                self.window = ids[0]
                return
            self.poll()

    def list_widgets(self, frame):
        """The program's widget listing of that frame, asked for through the hold file ("N tree
        L"): the program writes it as it waits there, with no key through the X server; then it
        is held at the next frame."""
        self.trees += 1
        held = self.splash_end + frame
        self.set_hold(held, self.trees)
        line = "reagent: widget tree %d\n" % self.trees
        while clock_frames(self.clock) < held or line not in read_text(self.log):
            self.poll()
        self.game_frame(frame + 1)
        return parse_tree(read_text(self.tree))

    def point(self, frame, name, under=None, element=False):
        page, nodes = self.list_widgets(frame)
        point = find_widget(nodes, name, under, element)
        if point is None:
            seen = sorted({node[1] for node in nodes if node[7] and node[6] > 0.05})
            self.fail("no widget %r%s on the page %r at frame %d; shown there: %s"
                      % (name, " under %r" % under if under else "", page, frame, " ".join(seen)))
        return point

    def move(self, frame, point):
        self.game_frame(frame)
        self.xdotool("mousemove", "--window", self.window, str(point[0]), str(point[1]))

    def press(self, frame, name, under=None):
        point = self.point(frame, name, under)
        # the pointer's move and the press two frames apart, as the end-to-end tests click
        self.move(frame + 3, point)
        self.game_frame(frame + 5)
        self.xdotool("click", "1")
        self.trace.append((name, frame + 5))
        # the pointer out of the picture's way
        self.move(frame + 7, (1, 1))

    def drag(self, frame, source, target):
        """Presses on one element's picture, moves to the other's over six frames and lets go there."""
        start = self.point(frame, *source, element=True)
        end = self.point(frame + 2, *target, element=True)
        self.move(frame + 4, start)
        self.game_frame(frame + 6)
        self.xdotool("mousedown", "1")
        for step in range(1, DRAG_STEPS + 1):
            self.move(frame + 6 + step, (start[0] + (end[0] - start[0]) * step // DRAG_STEPS,
                                         start[1] + (end[1] - start[1]) * step // DRAG_STEPS))
        self.game_frame(frame + 9 + DRAG_STEPS)
        self.xdotool("mouseup", "1")
        self.trace.append(("drag " + source[0] + " to " + target[0], frame + 9 + DRAG_STEPS))
        self.move(frame + 11 + DRAG_STEPS, (1, 1))

    def finish(self):
        # the last frames run by themselves
        os.remove(self.hold)
        try:
            status = self.process.wait(timeout=max(1, SHOT_LIMIT_S - (time.monotonic() - self.started)))
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.fail("no picture after %d s" % SHOT_LIMIT_S)
        if status != 0 or not os.path.exists(self.picture):
            self.fail("the program ended with status %d and no picture" % status)

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


def convert_program():
    # the Debian package's program, the one scripts/setup installs
    return "/usr/bin/convert" if os.path.exists("/usr/bin/convert") else "convert"


def shrink(source, target, size):
    """A small PNG of the frame: scaled down, 8-bit colours, no dates or other text chunks, so
    the same frame gives the same bytes."""
    subprocess.run([convert_program(), source, "-resize", SCALE[size], "-strip", "-dither", "None", "-colors", "255",
                    "-define", "png:exclude-chunks=date,time", "-define", "png:compression-level=9",
                    "PNG8:" + target], check=True)


def shot_file(out, shot):
    """Where the shot goes below the documents' folder."""
    return os.path.join(out, shot.get("folder", "images"), shot["name"] + ".png")


def take(program, out, shot):
    """One shot, run inside a display of its own."""
    folder = tempfile.mkdtemp(prefix="reagent-shot-")
    try:
        make_folder(folder)
        if shot.get("language"):
            set_language(folder, shot["language"])
        run = Run(program, folder, shot)
        try:
            run.wait_splash_end()
            run.find_window()
            frame = FIRST_PRESS
            for press in shot["presses"]:
                if press[0] == "drag":
                    run.drag(frame, press[1], press[2])
                else:
                    run.press(frame, *press)
                frame += PRESS_GAP
            if frame > shot["frames"] - 10:
                run.fail("its last press comes too late for frame %d" % shot["frames"])
            run.finish()
        finally:
            run.stop()
        # what --verbose shows: the frames (of the program's clock) of the main menu and of the
        # splash's end, and the frame of each press from the splash's end
        print("%s: main menu at frame %s, splash done at %s, presses (name, frame from the splash's end) %s"
              % (shot["name"], run.menu_frame, run.splash_end, run.trace))
        shrink(run.picture, shot_file(out, shot), shot["size"])
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--program", default=os.path.join(ROOT, "build", "reagent"))
    parser.add_argument("--out", default=os.path.join(ROOT, "docs"), help="the documents' folder (images/, screens/)")
    parser.add_argument("--only", nargs="*", help="the shots to take (default: all)")
    parser.add_argument("--jobs", type=int, default=3, help="shots taken side by side (default 3)")
    parser.add_argument("--verbose", action="store_true", help="the frames of each shot's main menu and presses")
    parser.add_argument("--one", help=argparse.SUPPRESS)  # a shot inside its own display
    args = parser.parse_args()
    program = os.path.abspath(args.program)
    out = os.path.abspath(args.out)
    shots = {shot["name"]: shot for shot in SHOTS}

    if args.one:
        try:
            take(program, out, shots[args.one])
        except ShotError as error:
            print("screenshots: " + str(error), file=sys.stderr)
            return 1
        return 0

    if not os.access(program, os.X_OK):
        print("screenshots: no program %s (build it first: cmake --build build --target reagent)" % program,
              file=sys.stderr)
        return 2
    for tool in ("xdotool", "Xvfb"):
        if shutil.which(tool) is None:
            print("screenshots: %s is missing (bash scripts/setup installs it)" % tool, file=sys.stderr)
            return 2
    names = args.only or [shot["name"] for shot in SHOTS]
    unknown = [name for name in names if name not in shots]
    if unknown:
        print("screenshots: no shot %s (the shots: %s)" % (", ".join(unknown), ", ".join(shots)), file=sys.stderr)
        return 2
    for folder in {shot.get("folder", "images") for shot in SHOTS}:
        os.makedirs(os.path.join(out, folder), exist_ok=True)

    def one(name):
        command = ["bash", os.path.join(ROOT, "scripts", "own-display"), sys.executable, os.path.abspath(__file__),
                   "--program", program, "--out", out, "--one", name]
        result = subprocess.run(command, capture_output=True, text=True)
        return name, result.returncode, result.stdout + result.stderr

    failed = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        for name, status, output in pool.map(one, names):
            if status == 0:
                print("screenshots: %s" % os.path.relpath(shot_file(out, shots[name]), os.getcwd()))
                if args.verbose:
                    print(output, end="")
            else:
                failed += 1
                print(output, file=sys.stderr, end="")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
