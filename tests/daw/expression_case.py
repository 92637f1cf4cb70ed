"""The expression phrase of the DAW test: velocity, the modulation wheel's vibrato and the sustain
pedal, played in Poly at Velocity 8 through the VST3 and the LV2 and compared with vrell-render as
every phrase is. Beyond the comparison, what vrell-render made of it (and so what Ardour exported)
must show:

- keys struck at velocities 127, 64 and 1 sounding 0, 4 and 8 steps lower than full;
- a held A4 under the wheel at full swinging 100 cents each way at the Vibrato Rate (5.5 Hz, its
  default), the vibrato's period within 1 %;
- a chord held by the pedal: three voices sounding after the keys go up, silent from the frame the
  pedal goes up.

The VST3 gets its two settings as parameters by name (normalised); the LV2's parameters are no
ports Ardour sets from a script, so it loads a state preset of its own that holds them.
"""

import math
import os
import struct

import host_files

NAME = "expression"
PRESET_LABEL = "Vrell Test Expression"

# (quarter second, status, data 1, data 2), in the order they are sent.
EVENTS = [
    (1, 0x90, 57, 127), (2, 0x80, 57, 0),
    (3, 0x90, 57, 64), (4, 0x80, 57, 0),
    (5, 0x90, 57, 1), (6, 0x80, 57, 0),
    (7, 0xB0, 1, 127), (7, 0x90, 69, 127), (15, 0x80, 69, 0), (15, 0xB0, 1, 0),
    (16, 0xB0, 64, 127), (17, 0x90, 57, 127), (17, 0x90, 61, 127), (17, 0x90, 64, 127),
    (18, 0x80, 57, 0), (18, 0x80, 61, 0), (18, 0x80, 64, 0), (20, 0xB0, 64, 0),
]
QUARTER_SECONDS_EXPORTED = 22

# ID: (value, range end, VST3 name); both ranges start at 0.
SETTINGS = {"keyMode": (2, 2, "Key Mode"), "velocityDepth": (8, 15, "Velocity")}
VIBRATO_RATE = 5.5
VOLUME_TABLE = [0.0, 0.01275, 0.01849, 0.02705, 0.03996, 0.05912, 0.08235, 0.13463,
                0.15857, 0.25491, 0.35613, 0.44696, 0.56411, 0.70833, 0.84222, 1.0]


def frames(rate):
    return QUARTER_SECONDS_EXPORTED * rate // 4


def events_at(rate):
    quarter = rate // 4
    return [(q * quarter, status, a, b) for q, status, a, b in EVENTS]


def write_midi_file(path):
    """The phrase at 120 BPM: a quarter second is half a quarter note."""
    half = host_files.TICKS_PER_QUARTER // 2
    host_files.write_midi_file(path, [(q * half, bytes([status, a, b])) for q, status, a, b in EVENTS])


def render_arguments():
    return [a for key, (value, _, _) in SETTINGS.items() for a in ("--set", f"{key}={value}")]


def write_state_preset(folder, plugin_uri):
    """An LV2 preset bundle whose state sets the settings: the host state the plug-in reads,
    parameters only (a state without a bank keeps the instance's bank)."""
    params = "".join(f'<PARAM id="{key}" value="{value}"/>' for key, (value, _, _) in SETTINGS.items())
    host_files.write_state_preset(folder, "expression", plugin_uri, PRESET_LABEL,
                                  host_files.host_state(f"<Parameters>{params}</Parameters>"))


def prepare(env, home, fmt, rate, plugin_uri, note_script):
    """Ardour's side: the note script plays this phrase; the settings reach the instrument."""
    with open(os.path.join(home, ".config", "ardour7", "scripts", "vrell_test_notes.lua"), "w") as f:
        f.write(note_script(events_at(rate)))
    if fmt == "vst3":
        env["VRELL_PARAMETERS"] = ";".join(f"{name}={value / end!r}" for value, end, name in SETTINGS.values())
    else:
        presets = os.path.join(home, "presets")
        write_state_preset(presets, plugin_uri)
        env["LV2_PATH"] = env["LV2_PATH"] + os.pathsep + presets
        env["VRELL_STATE"] = PRESET_LABEL


def level(steps_down):
    return struct.unpack("<f", struct.pack("<f", VOLUME_TABLE[15 - steps_down] * 0.25))[0]


def tone_rises(samples, start, end, rate):
    """Frames where the tone goes high, each within a frame or two: the tone and the full-rate
    noise are mixed, so only the tone's low halves are long runs of silence; a run's end is where
    the tone rose (and the noise was high)."""
    rises, run = [], 0
    shortest = rate // 1600
    for i in range(start, end):
        if samples[i] == 0.0:
            run += 1
        else:
            if run >= shortest:
                rises.append(i)
            run = 0
    return rises


def check(samples, rate):
    """The findings the phrase must show; returns the failures, each a line."""
    failures = []
    quarter = rate // 4

    for q, down in ((1, 0), (3, 4), (5, 8)):
        top = max(samples[q * quarter:(q + 1) * quarter])
        if top != level(down):
            failures.append(f"velocity: the key at quarter {q} peaks at {top!r}, not {level(down)!r} "
                            f"({down} steps down)")

    # The held A4: the pitch from the tone's period over four periods at a time (18 ms: the
    # swing's peaks are averaged down by under 2 %), in cents from the pitch it swings around.
    rises = tone_rises(samples, 7 * quarter + rate // 10, 15 * quarter, rate)
    span = 4
    times, cents = [], []
    for i in range(len(rises) - span):
        period = (rises[i + span] - rises[i]) / span
        times.append((rises[i] + rises[i + span]) / 2)
        cents.append(1200 * math.log2(rate / period / 440.0))
    if len(cents) < 200:
        failures.append(f"vibrato: only {len(cents)} periods of the tone found")
        return failures
    # A sine fitted at each rate near the setting: the best fit's rate and its swing (the swing
    # corrected for the four periods' averaging). The tone's edges jitter with the noise mixed
    # into it; a fit over the whole note averages that away, where the extremes would not.
    centre = sum(cents) / len(cents)
    cents = [c - centre for c in cents]
    seconds = [t / rate for t in times]
    averaged = span * (times[-1] - times[0]) / (len(times) - 1) / rate

    def swing(hz):
        w = 2 * math.pi * hz
        a = sum(c * math.sin(w * t) for c, t in zip(cents, seconds))
        b = sum(c * math.cos(w * t) for c, t in zip(cents, seconds))
        return 2 * math.hypot(a, b) / len(cents)

    fitted = max((VIBRATO_RATE * (0.95 + i * 0.0005) for i in range(201)), key=swing)
    depth = swing(fitted) / (math.sin(math.pi * fitted * averaged) / (math.pi * fitted * averaged))
    if abs(fitted / VIBRATO_RATE - 1) > 0.01:
        failures.append(f"vibrato: the pitch swings at {fitted:.3f} Hz, not {VIBRATO_RATE} Hz")
    if abs(depth - 100) > 5:
        failures.append(f"vibrato: the pitch swings {depth:.1f} cents each way, not 100")

    # The pedalled chord: three voices (more than two voices' full level) after the keys went up,
    # sounding to the pedal's frame and silent from it.
    held = samples[18 * quarter:20 * quarter]
    if max(held) <= 2 * level(0):
        failures.append(f"pedal: the chord peaks at {max(held)!r} after the keys went up, not three voices")
    if not any(held[-rate // 50:]):
        failures.append("pedal: the chord was silent before the pedal went up")
    after = samples[20 * quarter:22 * quarter]
    if any(after):
        first = next(i for i, v in enumerate(after) if v != 0.0)
        failures.append(f"pedal: sound {first} frames after the pedal went up")
    return failures
