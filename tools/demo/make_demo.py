#!/usr/bin/env python3
"""Writes Vrell's demo: a whole-bank document of instruments, a song for them as a Standard MIDI
File, and the song's parameter automation for vrell-render.

    python3 tools/demo/make_demo.py [output folder, default: examples/]

    examples/demo.vrellall    the bank: 15 instruments and 12 ornaments
    examples/demo.mid         the song's notes, 125 BPM, 24 bars (about 47 s)
    examples/demo.automation  which instrument, ornament and command each note uses

The instrument is monophonic and picks its sample, ornament and command from host parameters,
so the song is one voice that changes instrument from note to note, the way a tracker channel
does: drums cut into the bass line, arpeggios stand in for chords, portamento slides the lead.

Only the standard library is used. The output is deterministic: running the script again gives
the same bytes, and the generated files are committed beside it.
"""

import json
import os
import struct
import sys

STEPS = 64

# --------------------------------------------------------------------------------------------
# Instruments. A step: volume 0-15, tone/noise/envelope masks, noise value, tone shift (subtracted
# from the tone period: positive is higher), and the three accumulate flags. One step lasts one
# sequencer tick, 1/50 s.


def step(vol, T=1, N=0, E=0, noise=0, tone=0, opsVol=0, opsTone=0, opsEnv=0):
    return dict(vol=vol, T=T, N=N, E=E, noise=noise, tone=tone, opsVol=opsVol, opsTone=opsTone, opsEnv=opsEnv)


SILENT = step(0, T=0)


def sample(name, steps, loop=None):
    """loop: (start, end); by default the last step repeats."""
    assert len(steps) <= STEPS, name
    if loop is None:
        loop = (len(steps) - 1, len(steps) - 1)
    assert 0 <= loop[0] <= loop[1] < len(steps), name
    padded = steps + [SILENT] * (STEPS - len(steps))
    column = lambda key: [s[key] for s in padded]
    return {
        "name": name,
        "envData": column("vol"),
        "noiseData": column("noise"),
        "valData": column("tone"),
        "maskTData": column("T"),
        "maskNData": column("N"),
        "maskEData": column("E"),
        "opsVolData": column("opsVol"),
        "opsToneData": column("opsTone"),
        "opsEnvData": column("opsEnv"),
        "loopStart": loop[0],
        "loopEnd": loop[1],
    }


def default_sample(index):
    return sample("Sample #%d" % (index + 1), [step(15, T=1, N=1, E=1)] + [step(0, T=1, N=1, E=1)] * 63, (0, 0))


def fade(levels, **kw):
    return [step(v, **kw) for v in levels]


# The kick is played at C2 (MIDI 36, tone period 3389): its shifts start near 120 Hz and fall.
KICK_NOTE = 36
# The snare's tone body is tuned for D3 (MIDI 50, period 1510).
SNARE_NOTE = 50
HAT_NOTE = 42
OPEN_HAT_NOTE = 46

SAMPLES = [
    # 1: a square bass with a tone-and-noise click, decaying over about half a second.
    sample("Pluck Bass",
           [step(15, T=1, N=1, noise=3)]
           + fade([14, 13, 12, 11, 10, 10, 9, 9, 8, 8, 7, 7, 7, 6, 6, 6, 5, 5, 5, 4, 4, 4, 3, 3, 3, 2, 2, 2, 1, 1, 1, 0])),
    # 2: a lead that scoops up into its note, then sings with a delayed vibrato (loop 10-17).
    sample("Slide Lead",
           [step(13, tone=-8), step(15, tone=-4), step(14, tone=-2)]
           + fade([14, 13, 13, 12, 12, 12, 12])
           + [step(12, tone=t) for t in (1, 2, 1, 0, -1, -2, -1, 0)],
           (10, 17)),
    # 3: a square for arpeggio chords: quick settle, then a gentle tremolo (loop 9-12).
    sample("Chord Square", fade([14, 13, 12, 12, 11, 11, 11, 10, 10]) + fade([10, 10, 9, 9]), (9, 12)),
    # 4: the envelope generator as the oscillator: a sawtooth bass (needs envShape 0 "8" and the
    #    envelope ratio 1:2, set by automation), tone and noise off.
    sample("Buzz Bass", [step(15, T=0, E=1)], (0, 0)),
    # 5-8: drums.
    sample("Kick",
           [step(15, T=1, N=1, noise=4, tone=2466), step(15, tone=2000), step(13, tone=1500),
            step(11, tone=1000), step(8, tone=600), step(5, tone=300), step(2), SILENT]),
    sample("Snare",
           [step(15, T=1, N=1, noise=5, tone=900)]
           + [step(v, T=0, N=1, noise=n) for v, n in
              ((14, 6), (13, 7), (11, 8), (9, 8), (8, 8), (6, 9), (5, 9), (4, 9), (3, 10), (2, 10), (1, 10))]
           + [SILENT]),
    sample("Closed Hat", fade([13, 9, 5], T=0, N=1, noise=1) + [SILENT]),
    sample("Open Hat", fade([13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1], T=0, N=1, noise=1) + [SILENT]),
    # 9: tone and envelope together, the envelope period sliding +16 and back by accumulated
    #    shifts (noise values 1 and 31 = -1 on envelope-shift steps): a sweeping buzz.
    sample("Buzz Sweep",
           [step(15, T=1, E=1, noise=1, opsEnv=1)] * 16 + [step(15, T=1, E=1, noise=31, opsEnv=1)] * 16,
           (0, 31)),
    # 10: a tom: the tone period grows by 45 each tick (accumulated tone shift), so it falls.
    sample("Tom",
           [step(15, T=1, N=1, noise=10)]
           + [step(v, tone=-45, opsTone=1) for v in (14, 13, 12, 10, 9, 8, 6, 5, 4, 3, 2, 1)]
           + [SILENT]),
    # 11: a laser: played high, it falls fast by accumulated tone shift.
    sample("Laser Zap", [step(v, tone=-12, opsTone=1) for v in (15, 15, 14, 13, 12, 11, 10, 8, 6, 4, 2)] + [SILENT]),
    # 12: a lead whose note repeats softer every six ticks, a sixteenth at 125 BPM: an echo.
    sample("Echo Lead",
           fade([15, 14, 13, 12, 0, 0, 9, 8, 7, 6, 0, 0, 6, 5, 4, 3, 0, 0, 3, 3, 2, 2, 0])),
    # 13: noise from dark to bright while it swells.
    sample("Noise Riser",
           [step(4 + (i * 11) // 31, T=0, N=1, noise=31 - i) for i in range(32)]),
    # 14: a pad: slow attack, then vibrato whose loop takes one volume step down each time round
    #    (a volume slide on one step of eight), fading out over about two seconds.
    sample("Soft Pad",
           fade([4, 6, 8, 9, 10, 11, 11, 11])
           + [step(11, tone=t) for t in (0, 1, 1, 0, 0, -1, -1)] + [step(11, opsVol=1)],
           (8, 15)),
    # 15: a short blip for staccato figures.
    sample("Blip", fade([15, 11, 7, 3]) + [SILENT]),
]
while len(SAMPLES) < 16:
    SAMPLES.append(default_sample(len(SAMPLES)))

SAMPLE = {s["name"]: i + 1 for i, s in enumerate(SAMPLES)}  # the `sample` parameter, 1-16


def ornament(name, offsets, loop=None):
    if loop is None:
        loop = (0, len(offsets) - 1)
    return {"name": name, "ornData": offsets + [0] * (STEPS - len(offsets)), "loopStart": loop[0], "loopEnd": loop[1]}


ORNAMENTS = [
    ornament("Major", [0, 4, 7]),
    ornament("Minor", [0, 3, 7]),
    ornament("Major 7", [0, 4, 7, 11]),
    ornament("Minor 7", [0, 3, 7, 10]),
    ornament("Octave", [0, 12]),
    ornament("Power", [0, 7, 12]),
    ornament("Sus 4", [0, 5, 7]),
    ornament("Slow Major", [0, 0, 4, 4, 7, 7]),
    ornament("Slow Minor", [0, 0, 3, 3, 7, 7]),
    ornament("Trill", [0, 0, 2, 2]),
    ornament("Diminished", [0, 3, 6]),
    ornament("Octave Drop", [0, -1, -2, -3, -4, -5, -6, -7, -8, -9, -10, -11, -12], (12, 12)),
]
while len(ORNAMENTS) < 16:
    ORNAMENTS.append(ornament("Ornament #%d" % (len(ORNAMENTS) + 1), [0], (0, 0)))

ORNAMENT = {o["name"]: i + 1 for i, o in enumerate(ORNAMENTS)}  # the `ornament` parameter, 0-16


def bank_document():
    document = {"type": "Vrell_All", "samples": SAMPLES, "ornaments": ORNAMENTS}
    # The layout the instrument's own Save All writes: two-space indentation, one value a line,
    # CR LF line ends, no line end after the closing brace.
    return json.dumps(document, indent=2, ensure_ascii=True).replace("\n", "\r\n").encode("utf-8")


# --------------------------------------------------------------------------------------------
# The song. Time is counted in sixteenths: 125 BPM makes a sixteenth 0.12 s, six sequencer ticks,
# so the instruments' step patterns (echo, gate) lock to the beat.

BPM = 125
PPQ = 480
SIXTEENTH = PPQ // 4
SECONDS_PER_SIXTEENTH = 60.0 / BPM / 4
BAR = 16

# Parameters every note states; a note's own settings override these.
NOTE_DEFAULTS = {"sample": 1, "ornament": 0, "cmdType": 0}

NOTE_NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def sounding(name):
    """MIDI note for a pitch as heard: the tone generator's square sounds an octave below the
    key played (it toggles at the note's frequency), so every key is written an octave up."""
    pitch = NOTE_NAMES[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        pitch += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        pitch -= 1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + pitch + 12


class Song:
    def __init__(self):
        self.notes = []  # (start, length, key, settings), in sixteenths
        self.section_settings = []  # (start, settings): parameters that hold until changed
        self.comments = []  # (start, text)

    def note(self, start, length, key, instrument, **settings):
        settings = dict(settings)
        settings["sample"] = SAMPLE[instrument]
        if "ornament" in settings and isinstance(settings["ornament"], str):
            settings["ornament"] = ORNAMENT[settings["ornament"]]
        self.notes.append((start, length, key, settings))

    def section(self, start, text, **settings):
        self.comments.append((start, text))
        if settings:
            self.section_settings.append((start, settings))


CHORDS = [("A", "Minor"), ("F", "Major"), ("C", "Major"), ("G", "Major")]
CHORD_KEYS = {"A": sounding("A3"), "F": sounding("F3"), "C": sounding("C4"), "G": sounding("G3")}
BASS_KEYS = {"A": sounding("A2"), "F": sounding("F2"), "C": sounding("C2"), "G": sounding("G2")}


def drum(song, start, letter):
    instrument, key = {"K": ("Kick", KICK_NOTE), "S": ("Snare", SNARE_NOTE),
                       "h": ("Closed Hat", HAT_NOTE), "o": ("Open Hat", OPEN_HAT_NOTE)}[letter]
    song.note(start, 1, key, instrument)


def pattern(song, bar, text, lengths, play):
    """One bar written one character a sixteenth. A note lasts until the next character that is
    not '-', or for `lengths[letter]` sixteenths when given; '.' is a rest."""
    assert len(text) == BAR, text
    for i, letter in enumerate(text):
        if letter in "-.":
            continue
        length = 1
        while i + length < BAR and text[i + length] == "-":
            length += 1
        length = lengths.get(letter, length)
        play(bar * BAR + i, length, letter)


def compose():
    song = Song()

    # Bars 1-4: arpeggio chords, Am F C G, in a 3+3+2 rhythm; a snare roll leads into the groove.
    song.section(0, "Bars 1-4: arpeggio chords (Chord Square with the Minor and Major ornaments)")
    for bar, (root, quality) in enumerate(CHORDS):
        hits = [(0, 6), (6, 6), (12, 4)] if bar < 3 else [(0, 6), (6, 6)]
        for offset, length in hits:
            song.note(bar * BAR + offset, length - 1, CHORD_KEYS[root], "Chord Square", ornament=quality)
    for i in range(4):
        drum(song, 3 * BAR + 12 + i, "S")

    # Bars 5-8: plucked bass with kick, snare and hats cutting in; toms fill the last beat.
    song.section(4 * BAR, "Bars 5-8: plucked bass and drums in one voice")
    for bar, (root, _) in enumerate(CHORDS):
        bass = BASS_KEYS[root]
        text = "K.bbS.BhK.bbS.fh" if bar < 3 else "K.bbS.BhK.bbtttt"
        toms = iter([sounding("D3"), sounding("B2"), sounding("G2"), sounding("E2")])

        def play(start, length, letter, bass=bass, toms=toms):
            if letter in "KSho":
                drum(song, start, letter)
            elif letter == "t":
                song.note(start, 1, next(toms), "Tom")
            else:
                song.note(start, length, bass + {"b": 0, "B": 12, "f": 7}[letter], "Pluck Bass")

        pattern(song, 4 + bar, text, {}, play)

    # Bars 9-12: the envelope as oscillator. Sawtooth bass on every free sixteenth, then the
    # sweeping buzz on longer notes; a noise riser leads into the solo.
    song.section(8 * BAR, "Bars 9-12: envelope bass (envelope shape 8, ratio 1:2)", envShape=0, ratioIdx=2)
    for bar, (root, _) in enumerate(CHORDS):
        bass = BASS_KEYS[root]
        if bar < 2:
            text, instrument = "KbbBSbBbKbbBSbfb", "Buzz Bass"
        elif bar == 2:
            text, instrument = "Kb--S-B-Kb--S-f-", "Buzz Sweep"
        else:
            text, instrument = "Kb--S-B-r-------", "Buzz Sweep"

        def play(start, length, letter, bass=bass, instrument=instrument):
            if letter in "KSho":
                drum(song, start, letter)
            elif letter == "r":
                song.note(start, length, sounding("C5"), "Noise Riser")
            else:
                song.note(start, length, bass + {"b": 0, "B": 12, "f": 7}[letter], instrument)

        pattern(song, 8 + bar, text, {}, play)

    # Bars 13-16: the lead alone. Notes marked with a slide glide from the note before with the
    # portamento command (speed 1, 6 period units a tick); the others start on their pitch.
    song.section(12 * BAR, "Bars 13-16: lead solo, portamento slides between joined notes", cmdSpeed=1, cmdSteps=6)
    melody = [
        # bar 13 (Am)
        (0, 4, "A4", False), (4, 4, "C5", True), (8, 6, "E5", True), (14, 2, "D5", True),
        # bar 14 (F)
        (16, 8, "C5", True), (24, 4, "A4", True), (28, 4, "F4", False),
        # bar 15 (C)
        (32, 4, "G4", False), (36, 4, "C5", True), (40, 4, "E5", True), (44, 2, "G5", True), (46, 2, "E5", True),
        # bar 16 (G)
        (48, 12, "D5", True), (60, 2, "B4", True), (62, 2, "G4", False),
    ]
    previous_end = None
    for start, length, pitch, slide in melody:
        # A slide starts where the previous note's period is, so it must follow it directly.
        assert not slide or previous_end == start, (start, pitch)
        song.note(12 * BAR + start, length, sounding(pitch), "Slide Lead", cmdType=3 if slide else 0)
        previous_end = start + length

    # Bars 17-20: chord stabs and drums together.
    song.section(16 * BAR, "Bars 17-20: arpeggio stabs between kick, snare and hats")
    for bar, (root, quality) in enumerate(CHORDS):
        def play(start, length, letter, root=root, quality=quality):
            if letter in "KSho":
                drum(song, start, letter)
            else:
                song.note(start, length, CHORD_KEYS[root], "Chord Square", ornament=quality)

        pattern(song, 16 + bar, "K.c-S.chK.ccS.co" if bar == 3 else "K.c-S.chK.ccS.ch", {}, play)

    # Bars 21-22: the tune again with the echoing lead.
    song.section(20 * BAR, "Bars 21-22: echo lead")
    for start, length, pitch in [(0, 6, "E5"), (6, 2, "D5"), (8, 4, "C5"), (12, 4, "B4"),
                                 (16, 6, "A4"), (22, 2, "C5"), (24, 8, "F5")]:
        song.note(20 * BAR + start, length, sounding(pitch), "Echo Lead")

    # Bar 23: a G chord chopped into sixteenths by the gate command (three ticks on, three off).
    song.section(22 * BAR, "Bar 23: gated G chord (gate command, 3 ticks on, 3 off)", gateOn=3, gateOff=3)
    song.note(22 * BAR, 16, CHORD_KEYS["G"], "Chord Square", ornament="Slow Major", cmdType=6)

    # Bar 24: a kick, a laser, and the A minor chord fading on the pad.
    song.section(23 * BAR, "Bar 24: final chord")
    drum(song, 23 * BAR, "K")
    song.note(23 * BAR + 2, 2, sounding("C7"), "Laser Zap")
    song.note(23 * BAR + 4, 12, CHORD_KEYS["A"], "Soft Pad", ornament="Slow Minor")

    song.notes.sort(key=lambda n: n[0])
    return song


# --------------------------------------------------------------------------------------------
# Files.

def variable_length(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, 0x80 | (value & 0x7F))
        value >>= 7
    return bytes(out)


def track_chunk(events):
    """events: (tick, order, bytes); note-offs sort before note-ons at the same tick."""
    data = b""
    now = 0
    for tick, _, message in sorted(events, key=lambda e: (e[0], e[1])):
        data += variable_length(tick - now) + message
        now = tick
    data += variable_length(0) + b"\xff\x2f\x00"
    return b"MTrk" + struct.pack(">I", len(data)) + data


def meta(kind, payload):
    return bytes([0xFF, kind]) + variable_length(len(payload)) + payload


def midi_file(song):
    tempo = 60_000_000 // BPM
    conductor = [
        (0, 0, meta(0x03, b"Vrell demo")),
        (0, 0, meta(0x58, bytes([4, 2, 24, 8]))),
        (0, 0, meta(0x51, struct.pack(">I", tempo)[1:])),
    ]
    notes = [(0, 0, meta(0x03, b"Vrell"))]
    for start, length, key, _ in song.notes:
        notes.append((start * SIXTEENTH, 2, bytes([0x90, key, 100])))
        notes.append(((start + length) * SIXTEENTH, 1, bytes([0x80, key, 0])))
    header = b"MThd" + struct.pack(">IHHH", 6, 1, 2, PPQ)
    return header + track_chunk(conductor) + track_chunk(notes)


def seconds(sixteenths):
    return sixteenths * SECONDS_PER_SIXTEENTH


def automation(song):
    """The parameter changes, each at the start of the note that needs it."""
    lines = [
        "# Parameter automation for examples/demo.mid, written by tools/demo/make_demo.py.",
        "# One ID=VALUE@SECONDS a line (no time: from the start), as vrell-render's --set takes them.",
        "",
    ]
    current = {}
    held = {}
    section_settings = dict(song.section_settings)
    comments = dict(song.comments)
    for start, _, _, settings in song.notes:
        wanted = dict(NOTE_DEFAULTS)
        for section_start, values in sorted(section_settings.items()):
            if section_start <= start:
                held.update(values)
        wanted.update(held)
        wanted.update(settings)
        for section_start in sorted(comments):
            if section_start <= start:
                lines.append("# " + comments.pop(section_start))
        for key in sorted(wanted):
            if current.get(key) != wanted[key]:
                at = "" if not current else "@%.3f" % seconds(start)
                lines.append("%s=%d%s" % (key, wanted[key], at))
        if not current:
            lines.append("")
        current = wanted
    return ("\n".join(lines) + "\n").encode("utf-8")


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "examples")
    os.makedirs(folder, exist_ok=True)
    song = compose()
    outputs = {
        "demo.vrellall": bank_document(),
        "demo.mid": midi_file(song),
        "demo.automation": automation(song),
    }
    for name, data in outputs.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    end = max(s + l for s, l, _, _ in song.notes)
    print("demo: %d notes, %.1f s, written to %s" % (len(song.notes), seconds(end), folder))


if __name__ == "__main__":
    main()
