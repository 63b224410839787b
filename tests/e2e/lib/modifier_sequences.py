#!/usr/bin/env python3
"""Random key sequences against Tapwell's items, checked for stuck modifiers.

usage: modifier_sequences.py STATEFILE SEED COUNT

Presses COUNT sequences made from SEED with xdotool: triggers held with Shift, Ctrl, Alt
and Windows (either side), modifiers let go before or after the trigger and while a timed
command is still typing, unbound letters in between. After each sequence, once every key
is let go, the key probe (tapwell_e2e_key_probe) must show no sided modifier held, neither
physically nor logically, and exactly the characters the sequence should have typed.
The seed is printed first, so a failure can be replayed with the same seed.

ITEMS names the triggers of the profile the calling test prepared, in its order.
"""
import os
import random
import re
import subprocess
import sys
import time

SIDES = {"shift": ("Shift_L", "Shift_R"), "ctrl": ("Control_L", "Control_R"),
         "alt": ("Alt_L", "Alt_R"), "win": ("Super_L", "Super_R")}
# The X keycode of each sided modifier. xdotool given a modifier's name presses the first
# key of that modifier too (Shift_R comes with Shift_L), so one side alone is pressed by
# its keycode.
KEYCODES = {}


def modifier_keycodes():
    """The keycodes of the SIDES keys in the display's keymap."""
    keymap = subprocess.run(["xkbcomp", "-xkb", os.environ["DISPLAY"], "-"], check=True,
                            capture_output=True, text=True).stdout
    codes = dict(re.findall(r"^\s*(<\w+>)\s*=\s*(\d+);", keymap, re.M))
    keys = {}
    for key, body in re.findall(r"^\s*key\s+(<\w+>)\s*\{(.*?)\};", keymap, re.M | re.S):
        symbol = re.search(r"(?:^|=)\s*\[\s*(\w+)", body)
        if symbol:
            keys.setdefault(symbol.group(1), key)
    return {name: codes[keys[name]] for sides in SIDES.values() for name in sides}


class Item:
    """A trigger and what it types: `text` exactly once, or at least once when it repeats.
    `seconds`: how long the command goes on after the trigger; `opens`: it opens a program,
    which takes the keyboard focus."""

    def __init__(self, name, mods, key, text, repeat="once", seconds=0.0, opens=False):
        self.name, self.mods, self.key, self.text = name, frozenset(mods), key, text
        self.repeat, self.seconds, self.opens = repeat, seconds, opens

    def expected(self):
        if not self.text:
            return ""
        quoted = re.escape(self.text)
        return quoted if self.repeat == "once" else "(?:%s)+" % quoted


ITEMS = [
    Item("text", {"shift"}, "F2", "Ab"),
    Item("text a character every 25 ms", {"ctrl"}, "F3", "Cd", seconds=0.1),
    Item("key Shift+K", {"alt"}, "F5", "K"),
    Item("key M", {"win"}, "F6", "m"),
    Item("macro Shift, Z 20 ms apart", {"ctrl", "shift"}, "F7", "Z", seconds=0.12),
    Item("macro x y", {"alt", "shift"}, "F8", "xy"),
    Item("text while held", {"shift"}, "F9", "w", repeat="held"),
    # Without a modifier: a modifier pressed to stop it would race the repetition already on
    # its way (a Ctrl press taken before a "t" makes Ctrl+T), a race no tool can win.
    Item("key T until pressed again", set(), "F11", "t", repeat="toggle"),
    Item("macro N while held", {"ctrl", "alt"}, "j", "n", repeat="held"),
    Item("block", {"alt"}, "F11", ""),
    Item("media play/pause", {"win"}, "F7", ""),
    Item("zoom in (Ctrl + wheel)", {"ctrl"}, "F8", ""),
    Item("wheel forward", {"shift"}, "F12", ""),
    Item("track P 30 ms", {"win", "shift"}, "F2", "p", seconds=0.1),
    Item("open a program", {"ctrl", "shift"}, "F9", "", seconds=1.0, opens=True),
]
TRIGGERS = {(item.mods, item.key) for item in ITEMS}
# Keys for the combinations that fire nothing. Never F4 (Alt+F4 closes the probe), and
# never a function key under Ctrl+Alt, which the X server turns into a terminal switch.
STRAY_KEYS = ["F2", "F3", "F5", "F6", "F7", "F8", "F9", "F11", "F12"]
LETTERS = "aeou"


class Sequence:
    """xdotool commands and the pattern of the characters they must produce."""

    def __init__(self, rng):
        self.rng = rng
        self.held = {}  # modifier -> the side's key name
        self.commands = []
        self.pattern = ""
        self.story = []
        self.opened = False  # a program took the focus: nothing can be typed after it

    def pause(self, low, high):
        self.commands += ["sleep", "%.3f" % self.rng.uniform(low, high)]

    def press(self, mod):
        self.held[mod] = self.rng.choice(SIDES[mod])
        self.commands += ["keydown", KEYCODES[self.held[mod]]]

    def release(self, mod):
        self.commands += ["keyup", KEYCODES[self.held.pop(mod)]]

    def release_some(self):
        for mod in self.rng.sample(sorted(self.held), self.rng.randint(1, len(self.held))):
            self.release(mod)

    def hold_exactly(self, mods):
        """Lets go of the other modifiers and presses the missing ones, in a random order."""
        changes = [("up", m) for m in sorted(self.held) if m not in mods] + \
                  [("down", m) for m in sorted(mods) if m not in self.held]
        self.rng.shuffle(changes)
        for change, mod in changes:
            (self.press if change == "down" else self.release)(mod)
            self.pause(0, 0.03)

    def tap(self, key, seconds):
        """Presses KEY for SECONDS; sometimes some modifiers go first."""
        self.commands += ["keydown", key]
        self.pause(seconds, seconds * 1.5)
        if self.held and self.rng.random() < 0.3:
            self.release_some()
            self.pause(0, 0.03)
        self.commands += ["keyup", key]

    def fire(self, item):
        self.story.append(item.name)
        self.opened = item.opens
        self.hold_exactly(item.mods)
        self.tap(item.key, 0.25 if item.repeat == "held" else 0.02)
        if item.repeat == "toggle":
            self.pause(0.2, 0.35)
            self.hold_exactly(item.mods)
            self.tap(item.key, 0.02)
        if self.held and self.rng.random() < 0.5:
            # Let go while the command may still be typing.
            self.release_some()
        self.pause(item.seconds + 0.05, item.seconds + 0.1)
        self.pattern += item.expected()

    def letter(self):
        shifted = self.rng.random() < 0.5
        self.hold_exactly({"shift"} if shifted else set())
        letter = self.rng.choice(LETTERS)
        self.story.append("letter " + (letter.upper() if shifted else letter))
        self.tap(letter, 0.02)
        self.pattern += letter.upper() if shifted else letter
        self.pause(0.02, 0.05)

    def stray(self):
        while True:
            mods = frozenset(m for m in SIDES if self.rng.random() < 0.35)
            key = self.rng.choice(STRAY_KEYS)
            if (mods, key) not in TRIGGERS and not {"ctrl", "alt"} <= mods:
                break
        self.story.append("+".join(sorted(mods) + [key]) + " (no item)")
        self.hold_exactly(mods)
        self.tap(key, 0.02)
        self.pause(0.02, 0.05)

    def finish(self):
        mods = list(self.held)
        self.rng.shuffle(mods)
        for mod in mods:
            self.release(mod)
            self.pause(0, 0.02)


def make_sequence(rng):
    sequence = Sequence(rng)
    for _ in range(rng.randint(1, 4)):
        if sequence.opened:
            break
        roll = rng.random()
        if roll < 0.65:
            sequence.fire(rng.choice(ITEMS))
        elif roll < 0.85:
            sequence.letter()
        else:
            sequence.stray()
    sequence.finish()
    return sequence


def read_lines(path):
    try:
        with open(path, encoding="ascii") as file:
            return dict(line.rstrip("\n").split(":", 1) for line in file if ":" in line)
    except OSError:
        return None


def read_state(path):
    lines = read_lines(path)
    if lines is None:
        return None
    return lines.get("physical", ""), lines.get("logical", ""), lines.get("chars", "")


def wait_settled(path, seen, pattern, seconds=8.0, quiet=0.3):
    """Waits until no modifier is held and the new characters match PATTERN and stay put.
    Returns (passed, physical, logical, new characters)."""
    deadline = time.monotonic() + seconds
    last, since = None, time.monotonic()
    while True:
        state = read_state(path)
        now = time.monotonic()
        if state is not None:
            if state != last:
                last, since = state, now
            physical, logical, chars = state
            fresh = chars[seen:]
            if not physical and not logical and re.fullmatch(pattern, fresh) and now - since >= quiet:
                return True, physical, logical, fresh
        if now > deadline:
            physical, logical, chars = last or ("?", "?", "")
            return False, physical, logical, chars[seen:]
        time.sleep(0.02)


def main():
    path, seed, count = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    print("seed %d (replay: TAPWELL_SEED=%d)" % (seed, seed), flush=True)
    KEYCODES.update(modifier_keycodes())
    print("modifier keycodes: %s" % " ".join("%s=%s" % item for item in KEYCODES.items()), flush=True)
    rng = random.Random(seed)
    state = read_state(path)
    seen = len(state[2]) if state else 0
    for number in range(1, count + 1):
        sequence = make_sequence(rng)
        subprocess.run(["xdotool"] + sequence.commands, check=True)
        passed, physical, logical, fresh = wait_settled(path, seen, sequence.pattern)
        if not passed:
            print("FAIL: sequence %d of seed %d: %s" % (number, seed, ", ".join(sequence.story)))
            print("  pressed: xdotool %s" % " ".join(sequence.commands))
            print("  expected characters /%s/, received '%s'" % (sequence.pattern, fresh))
            print("  modifiers held physically: '%s', logically: '%s'" % (physical, logical))
            print("  the probe's last key events (+press -release at its hook, * injected;"
                  " =key-down at its window, S with Shift): %s" % (read_lines(path) or {}).get("keys", "?"))
            return 1
        seen += len(fresh)
        if sequence.opened:
            # The pointer still rests on the probe: a click gives it the focus back.
            subprocess.run(["xdotool", "click", "1", "sleep", "0.3"], check=True)
        if number % 20 == 0:
            print("ok: %d sequences" % number, flush=True)
    print("ok: %d sequences of seed %d left no modifier held and typed exactly what they should" % (count, seed))
    return 0


if __name__ == "__main__":
    sys.exit(main())
