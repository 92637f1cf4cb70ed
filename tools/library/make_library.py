#!/usr/bin/env python3
"""Writes Vrell's factory library: themed whole-bank documents of 16 instruments each, with the
ornaments they use, and the list of factory banks that the plug-in, its window and the installer
read.

    python3 tools/library/make_library.py [output folder, default: examples/]

    examples/factory-banks.txt    the factory banks in menu order: "file name<TAB>shown name"
    examples/leads.vrellall       and one document per themed bank (see BANKS below)

The steps are written with the demo's helpers (tools/demo/make_demo.py), so both scripts write
the same layout. Every instrument is meant to be heard with the parameters a fresh instance has
(envelope shape "F", ratio 1:1, no command), played anywhere from C2 to C6: drums fall or rise
by accumulated tone shifts rather than by fixed periods, so they work on any key.

Only the standard library is used, and the output is deterministic.
"""

import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "demo"))

from make_demo import SILENT, STEPS, fade, ornament, sample, step  # noqa: E402

# The list's first entry is the demo, which make_demo.py writes.
LIST_FILE = "factory-banks.txt"
DEMO = ("demo.vrellall", "Demo")


def vibrato(vol, depth, length=8):
    """One vibrato cycle of `length` steps at volume `vol`, `depth` tone units each way."""
    quarter = length // 4
    shape = [round(depth * i / quarter) for i in range(quarter)]
    cycle = shape + [depth - s for s in shape] + [-s for s in shape] + [s - depth for s in shape]
    return [step(vol, tone=t) for t in cycle]


def looped(name, head, body):
    """A sample that plays `head` once, then repeats `body`."""
    return sample(name, head + body, (len(head), len(head) + len(body) - 1))


def decay(start, length, floor=0):
    """Volumes falling from `start` to `floor` over `length` steps."""
    return [max(floor, round(start - (start - floor) * i / (length - 1))) for i in range(length)]


# --------------------------------------------------------------------------------------------
# Leads

LEADS = [
    sample("Square Lead", fade([15, 14, 13])),
    looped("Soft Lead", fade([5, 7, 9, 10, 11]), fade([11])),
    looped("Vibrato Lead", fade([14, 13, 13, 12, 12, 12]), vibrato(12, 2)),
    looped("Wide Vibrato", fade([15, 14, 13]), vibrato(13, 6)),
    sample("Pluck Lead", fade(decay(15, 12, 7))),
    sample("Echo Lead", fade([15, 14, 13, 0, 0, 0, 10, 9, 8, 0, 0, 0, 6, 5, 4, 0, 0, 0, 3, 2, 1, 0])),
    looped("Scoop Lead", [step(12, tone=-12), step(13, tone=-8), step(14, tone=-4), step(14, tone=-2)],
           fade([14])),
    sample("Falling Lead",
           fade([15, 14, 13, 13, 13, 13, 13, 13]) + [step(v, tone=-3, opsTone=1) for v in decay(13, 24, 4)]),
    looped("Tremolo Lead", fade([15, 14]), fade([13, 13, 10, 8, 10])),
    looped("Breath Lead", [step(9, N=1, noise=18), step(11, N=1, noise=14), step(12, N=1, noise=10)],
           fade([13, 12, 13, 12], T=1)),
    looped("Noise Lead", fade([15, 14], N=1, noise=2), fade([12], N=1, noise=4)),
    looped("Pulse Lead", [], fade([14, 14, 14, 6])),
    looped("Trill Lead", fade([14, 13]), [step(13), step(13), step(13, tone=-30), step(13, tone=-30)]),
    sample("Staccato Lead", fade([15, 12, 8, 4, 1]) + [SILENT]),
    looped("Swell Lead", fade([3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14]), vibrato(14, 3)),
    looped("Chirp Lead", [step(15, tone=40), step(14, tone=20), step(13, tone=10)], fade([12, 12, 11, 11])),
]
LEAD_ORNAMENTS = [
    ornament("Octave Up", [0, 12]),
    ornament("Trill Up", [0, 0, 2, 2]),
    ornament("Trill Down", [0, 0, -1, -1]),
    ornament("Grace Below", [-2, -1], (1, 1)),
    ornament("Grace Above", [2, 1], (1, 1)),
    ornament("Octave Jump", [12, 12, 12], (0, 0)),
    ornament("Mordent", [0, 2, 0], (2, 2)),
    ornament("Fifth Flicker", [0, 0, 0, 7]),
]

# --------------------------------------------------------------------------------------------
# Basses

BASSES = [
    looped("Square Bass", fade([15]), fade([14])),
    sample("Pluck Bass", [step(15, N=1, noise=2)] + fade(decay(14, 30))),
    looped("Soft Bass", fade([8, 11, 13]), fade([12])),
    sample("Punch Bass", [step(15, N=1, noise=6), step(15, N=1, noise=10)] + fade(decay(14, 16, 9))),
    sample("Slap Bass", [step(15, N=1, noise=1), step(13, T=0, N=1, noise=1)] + fade(decay(13, 10, 3))),
    looped("Sub Bass", [], fade([15, 15, 15, 14])),
    looped("Wah Bass", fade([15]), [step(v) for v in (14, 13, 12, 11, 10, 11, 12, 13)]),
    looped("Growl Bass", [step(15, N=1, noise=28)], [step(14, N=1, noise=28), step(14, N=0)]),
    sample("Drop Bass", [step(15)] + [step(v, tone=-20, opsTone=1) for v in decay(15, 20, 6)]),
    sample("Rise Bass", [step(14, tone=-60)] + [step(14, tone=6, opsTone=1) for _ in range(10)] + [step(13)]),
    sample("Staccato Bass", fade([15, 13, 10, 6, 2]) + [SILENT]),
    looped("Gate Bass", [], fade([15, 15, 15, 0, 0, 0])),
    sample("Echo Bass", fade([15, 14, 12, 0, 0, 0, 0, 0, 0, 9, 8, 6, 0, 0, 0, 0, 0, 0, 4, 3, 2, 0])),
    looped("Wobble Bass", fade([15]), [step(14, tone=t) for t in (0, 8, 16, 8, 0, -8, -16, -8)]),
    looped("Buzz Bass", [step(15, N=1, noise=12)], [step(14, N=1, noise=31), step(14, N=1, noise=30)]),
    sample("Thump Bass", [step(15, tone=40), step(15, tone=20)] + fade(decay(14, 8, 8))),
]
BASS_ORNAMENTS = [
    ornament("Octave", [0, 12]),
    ornament("Fifth", [0, 7]),
    ornament("Octave Down", [0, -12]),
    ornament("Octave Bounce", [0, 0, 12, 12]),
    ornament("Fifth Octave", [0, 7, 12]),
    ornament("Drop Octave", [0, 0, 0, -12], (3, 3)),
]

# --------------------------------------------------------------------------------------------
# Drums and percussion

def noise_hit(name, levels, noise):
    return sample(name, fade(levels, T=0, N=1, noise=noise) + [SILENT])


DRUMS = [
    sample("Kick", [step(15, N=1, noise=4)] + [step(v, tone=-90, opsTone=1) for v in decay(15, 8, 2)] + [SILENT]),
    sample("Hard Kick", [step(15, N=1, noise=2), step(15, N=1, noise=6)]
           + [step(v, tone=-140, opsTone=1) for v in decay(15, 6, 4)] + [SILENT]),
    sample("Soft Kick", [step(v, tone=-50, opsTone=1) for v in decay(13, 12, 1)] + [SILENT]),
    sample("Snare", [step(15, N=1, noise=6)] + [step(v, T=0, N=1, noise=8) for v in decay(14, 11, 1)] + [SILENT]),
    sample("Tight Snare", [step(15, N=1, noise=3)] + [step(v, T=0, N=1, noise=4) for v in decay(13, 6, 1)] + [SILENT]),
    sample("Clap", fade([15, 4, 14, 4, 13], T=0, N=1, noise=7) + fade(decay(11, 7, 1), T=0, N=1, noise=9) + [SILENT]),
    noise_hit("Closed Hat", [13, 9, 5], 1),
    noise_hit("Pedal Hat", [12, 9, 6, 3], 3),
    noise_hit("Open Hat", decay(13, 14, 1), 1),
    noise_hit("Crash", decay(15, 40, 1), 2),
    sample("Ride", [step(v, N=1, noise=1, tone=200) for v in decay(12, 24, 1)] + [SILENT]),
    sample("Low Tom", [step(15, N=1, noise=12)] + [step(v, tone=-30, opsTone=1) for v in decay(14, 14, 1)] + [SILENT]),
    sample("High Tom", [step(15, N=1, noise=8)] + [step(v, tone=-12, opsTone=1) for v in decay(14, 10, 1)] + [SILENT]),
    sample("Rimshot", [step(15, N=1, noise=1, tone=100), step(12, tone=100), step(6, tone=100), SILENT]),
    sample("Cowbell", [step(v, tone=t) for v, t in zip(decay(14, 12, 2), [0, 30] * 6)] + [SILENT]),
    looped("Shaker", [], [step(v, T=0, N=1, noise=1) for v in (12, 8, 4, 0, 0, 0)]),
]
DRUM_ORNAMENTS = [
    ornament("Flam", [0, 5], (1, 1)),
    ornament("Pitch Drop", [0, -1, -2, -3, -4, -5], (5, 5)),
    ornament("Roll Up", [0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3], (11, 11)),
]

# --------------------------------------------------------------------------------------------
# Effects and risers

EFFECTS = [
    sample("Laser", [step(v, tone=-14, opsTone=1) for v in decay(15, 14, 2)] + [SILENT]),
    sample("Zap Up", [step(v, tone=10, opsTone=1) for v in decay(15, 12, 3)] + [SILENT]),
    sample("Noise Riser", [step(3 + (i * 12) // 47, T=0, N=1, noise=31 - (i * 31) // 47) for i in range(48)]),
    sample("Noise Fall", [step(15 - (i * 14) // 40, T=0, N=1, noise=(i * 31) // 40) for i in range(41)] + [SILENT]),
    looped("Siren", [], [step(13, tone=4, opsTone=1)] * 16 + [step(13, tone=-4, opsTone=1)] * 16),
    looped("Alarm", [], [step(14)] * 6 + [step(14, tone=60)] * 6),
    sample("Explosion", [step(15, N=1, noise=20)] + fade(decay(15, 50, 1), T=0, N=1, noise=28) + [SILENT]),
    looped("Wind", [], [step(v, T=0, N=1, noise=n) for v, n in
                        zip([6, 7, 8, 9, 10, 11, 11, 10, 9, 8, 7, 6], [20, 18, 16, 14, 12, 10, 10, 12, 14, 16, 18, 20])]),
    sample("Coin", [step(15), step(14), step(14, tone=80), step(13, tone=80)]
           + [step(v, tone=80) for v in decay(13, 12, 1)] + [SILENT]),
    sample("Jump", [step(v, tone=8, opsTone=1) for v in decay(14, 16, 6)] + [SILENT]),
    sample("Power Down", [step(v, tone=-3, opsTone=1) for v in decay(15, 60, 2)] + [SILENT]),
    looped("Warble", [], [step(13, tone=t) for t in (0, 30, 0, -30)]),
    looped("Bubble", [], [step(v, tone=t) for v, t in ((12, 0), (11, 15), (10, 30), (9, 45), (0, 0), (0, 0))]),
    looped("Engine", [], [step(12, N=1, noise=30), step(10, N=1, noise=30), step(12, T=1), step(8, T=1)]),
    sample("Sweep Riser", [step(4 + i // 6, tone=2, opsTone=1) for i in range(60)] + [step(14)]),
    looped("Teleport", [step(15, tone=6, opsTone=1)] * 20, [step(v, tone=6, opsTone=1) for v in (12, 6)]),
]
EFFECT_ORNAMENTS = [
    ornament("Rise Octave", list(range(13)), (12, 12)),
    ornament("Fall Octave", [-i for i in range(13)], (12, 12)),
    ornament("Chromatic Run", list(range(24)), (0, 23)),
    ornament("Tritone Wobble", [0, 6]),
]

# --------------------------------------------------------------------------------------------
# Arpeggios and chords: each chord is an ornament that cycles its notes on every tick (or every
# second tick for the slow ones); the instruments are voiced for them and sound in any key mode.

ARPEGGIOS = [
    looped("Arp Square", fade([14]), fade([13])),
    looped("Arp Soft", fade([9, 10, 11]), fade([11])),
    sample("Arp Pluck", fade(decay(15, 24, 0))),
    sample("Arp Stab", fade([15, 15, 14, 13, 11, 9, 6, 3, 1]) + [SILENT]),
    looped("Arp Organ", fade([13]), fade([13, 12])),
    looped("Arp Pad", fade([3, 5, 7, 9, 10, 11]), vibrato(11, 1)),
    sample("Arp Bell", [step(15, tone=3)] + fade(decay(14, 40, 1)) + [SILENT]),
    looped("Arp Tremolo", [], fade([13, 13, 13, 9, 9, 9])),
    sample("Arp Echo", fade([14, 13, 12, 11, 10, 0, 0, 0, 8, 7, 6, 5, 0, 0, 0, 4, 3, 2, 0])),
    looped("Arp Bright", [step(15, N=1, noise=0)], fade([12])),
    looped("Arp Sweep", [], [step(12, tone=t) for t in (0, 4, 8, 12, 8, 4)]),
    looped("Arp Gated", [], fade([13, 13, 0, 0])),
    looped("Arp Swell", fade(list(range(1, 14))), fade([13])),
    sample("Arp Chime", [step(15, N=1, noise=1)] + fade(decay(13, 30, 2))),
    looped("Arp Buzz", [step(14, N=1, noise=16)], [step(13, N=1, noise=16), step(13)]),
    looped("Arp Chiptune", fade([15, 12]), fade([11, 11, 11, 11, 11, 11, 7, 7])),
]
ARPEGGIO_ORNAMENTS = [
    ornament("Major", [0, 4, 7]),
    ornament("Minor", [0, 3, 7]),
    ornament("Major 7", [0, 4, 7, 11]),
    ornament("Minor 7", [0, 3, 7, 10]),
    ornament("Dominant 7", [0, 4, 7, 10]),
    ornament("Sus 2", [0, 2, 7]),
    ornament("Sus 4", [0, 5, 7]),
    ornament("Power", [0, 7, 12]),
    ornament("Diminished", [0, 3, 6]),
    ornament("Augmented", [0, 4, 8]),
    ornament("Major 6", [0, 4, 7, 9]),
    ornament("Add 9", [0, 4, 7, 14]),
    ornament("Slow Major", [0, 0, 4, 4, 7, 7]),
    ornament("Slow Minor", [0, 0, 3, 3, 7, 7]),
    ornament("Major Up Down", [0, 4, 7, 12, 7, 4]),
    ornament("Minor Up Down", [0, 3, 7, 12, 7, 3]),
]

# (file name, shown name, instruments, ornaments), in menu order after the demo.
BANKS = [
    ("leads.vrellall", "Leads", LEADS, LEAD_ORNAMENTS),
    ("basses.vrellall", "Basses", BASSES, BASS_ORNAMENTS),
    ("drums.vrellall", "Drums and Percussion", DRUMS, DRUM_ORNAMENTS),
    ("effects.vrellall", "Effects and Risers", EFFECTS, EFFECT_ORNAMENTS),
    ("arpeggios.vrellall", "Arpeggios and Chords", ARPEGGIOS, ARPEGGIO_ORNAMENTS),
]


def bank_document(samples, ornaments):
    assert len(samples) == 16, [s["name"] for s in samples]
    assert len({s["name"] for s in samples}) == 16
    assert len(ornaments) <= 16
    ornaments = list(ornaments)
    while len(ornaments) < 16:
        ornaments.append(ornament("Ornament #%d" % (len(ornaments) + 1), [0], (0, 0)))
    document = {"type": "Vrell_All", "samples": samples, "ornaments": ornaments}
    # The layout the instrument's own Save All writes (see make_demo.py).
    return json.dumps(document, indent=2, ensure_ascii=True).replace("\n", "\r\n").encode("utf-8")


def bank_list():
    lines = ["# Vrell's factory banks, in menu order: file name, a tab, the name shown.",
             "# Written by tools/library/make_library.py; read by the plug-in's program list,",
             "# its window's bank menu and the build (which puts these files into the plug-in)."]
    lines += ["%s\t%s" % entry for entry in [DEMO] + [(f, n) for f, n, _, _ in BANKS]]
    return ("\n".join(lines) + "\n").encode("utf-8")


def main():
    root = os.path.dirname(os.path.dirname(HERE))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "examples")
    os.makedirs(folder, exist_ok=True)
    outputs = {LIST_FILE: bank_list()}
    for file_name, _, samples, ornaments in BANKS:
        outputs[file_name] = bank_document(samples, ornaments)
    for name, data in outputs.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    print("library: %d banks, %d instruments, written to %s" % (len(BANKS), 16 * len(BANKS), folder))


if __name__ == "__main__":
    main()
