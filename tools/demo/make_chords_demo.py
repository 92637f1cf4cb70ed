#!/usr/bin/env python3
"""Writes Vrell's second demo song: the chords Am F C G played by held chords on the demo bank,
first as an arpeggio of the held keys in one voice, then on three voices.

    python3 tools/demo/make_chords_demo.py [output folder, default: examples/]

    examples/chords.mid         the song's notes, 125 BPM, 9 bars (about 17 s)
    examples/chords.automation  key mode, arpeggio speed and order, and the instrument

It plays with examples/demo.vrellall, which tools/demo/make_demo.py writes, and reuses that
script's song and file writers. Only the standard library is used; the output is deterministic.
"""

import os
import sys

sys.dont_write_bytecode = True  # leaves no cache beside the scripts
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from make_demo import BAR, Song, automation, midi_file, seconds, sounding  # noqa: E402

KEY_MODE = {"Mono": 0, "Arpeggio": 1, "Poly": 2}
ARP_ORDER = {"Up": 0, "Down": 1, "Up-Down": 2, "As Played": 3}

# Each chord as heard, lowest key first (the order the keys go down).
TRIADS = {
    "Am": ["A3", "C4", "E4"],
    "F": ["F3", "A3", "C4"],
    "C": ["G3", "C4", "E4"],
    "G": ["G3", "B3", "D4"],
}
PROGRESSION = ["Am", "F", "C", "G"]


def chord(song, start, length, name, instrument, extra=()):
    for pitch in TRIADS[name] + list(extra):
        song.note(start, length, sounding(pitch), instrument)


def compose():
    song = Song()

    # Bars 1-2: the classic chip chord, one key a tick (fifty a second), Up.
    song.section(0, "Bars 1-2: arpeggio of the held chord, one key per tick, Up",
                 keyMode=KEY_MODE["Arpeggio"], arpSpeed=1, arpOrder=ARP_ORDER["Up"])
    for bar, name in enumerate(PROGRESSION[:2]):
        chord(song, bar * BAR, BAR - 1, name, "Chord Square")

    # Bars 3-4: slower and turning, four keys with the octave on top: a rolled figure.
    song.section(2 * BAR, "Bars 3-4: three ticks per key, Up-Down, the octave added",
                 keyMode=KEY_MODE["Arpeggio"], arpSpeed=3, arpOrder=ARP_ORDER["Up-Down"])
    for bar, name in enumerate(PROGRESSION[2:]):
        root = TRIADS[name][0]
        chord(song, (2 + bar) * BAR, BAR - 1, name, "Chord Square", extra=[root[0] + str(int(root[-1]) + 1)])

    # Bars 5-8: the same chords on three voices, each key its own voice.
    song.section(4 * BAR, "Bars 5-8: three voices (Poly), the pad", keyMode=KEY_MODE["Poly"])
    for bar, name in enumerate(PROGRESSION):
        chord(song, (4 + bar) * BAR, BAR - 1, name, "Soft Pad")

    # Bar 9: A minor again, as an arpeggio that keys join one by one, Up as played.
    song.section(8 * BAR, "Bar 9: the keys join the arpeggio one by one, as played",
                 keyMode=KEY_MODE["Arpeggio"], arpSpeed=2, arpOrder=ARP_ORDER["As Played"])
    for i, pitch in enumerate(["A3", "E4", "C4", "A4"]):
        song.note(8 * BAR + 2 * i, BAR - 2 * i, sounding(pitch), "Chord Square")

    song.notes.sort(key=lambda n: n[0])
    return song


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "examples")
    os.makedirs(folder, exist_ok=True)
    song = compose()
    text = automation(song).decode("utf-8").replace("examples/demo.mid, written by tools/demo/make_demo.py",
                                                    "examples/chords.mid, written by tools/demo/make_chords_demo.py")
    outputs = {
        "chords.mid": midi_file(song),
        "chords.automation": text.encode("utf-8"),
    }
    for name, data in outputs.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    end = max(s + l for s, l, _, _ in song.notes)
    print("chords demo: %d notes, %.1f s, written to %s" % (len(song.notes), seconds(end), folder))


if __name__ == "__main__":
    main()
