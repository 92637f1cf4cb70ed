"""The DAW test's MIDI-learn case: a session whose Vrell maps controller 74 to Noise (through a
host state that the session loads: the LV2 as a preset bundle, the VST3 as a saved project holds
it, since Ardour's runner hangs loading its preset files into the plug-in) plays
the test phrase while controller 74 sweeps, and its export must equal vrell-render of the same
MIDI file with the same state (--state), bit for bit. The sweep must be heard: the same render
without the mapping differs.

Runs are named "learn:FORMAT@RATE" on the test's command line.
"""

import base64
import os
import struct
import subprocess

import host_files

LV2_URI = "https://larkvane.example/plugins/vrell"
PRESET = "Noise on CC 74"
CONTROLLER = 74
PARAMETER = "patternNoise"

# The sweep, in sixtieths of a second (whole frames at 44.1 and 48 kHz alike): controller 74
# rises over the phrase's first notes and falls again, one step every 50 ms, on changing channels.
# None falls on a quarter second, where the phrase's keys are.
SWEEP = [(19 + 3 * i, 126 - 9 * abs(i - 14), 1 + i % 4) for i in range(29)]


def host_state():
    """The bytes the plug-in hands its host for a fresh instance whose controller 74 moves Noise:
    the parameter tree's tag with the mapping inside; a state without parameters keeps each at
    its value."""
    return host_files.host_state('<?xml version="1.0" encoding="UTF-8"?> <Parameters><MidiControllers>'
                                 f'<Controller number="{CONTROLLER}" parameter="{PARAMETER}"/>'
                                 '</MidiControllers></Parameters>')


def install_state(fmt, home, env):
    """The state where the session finds it; returns the session script's PRESET and LABELS.
    LV2: a preset bundle on the LV2 path. VST3: the plug-in's part of a saved session, which is
    a preset file's bytes (header, the component's state, the chunk list) in base64."""
    state = host_state()
    host_files.write_state_preset(os.path.join(home, ".lv2"), "learn", LV2_URI, PRESET, state)
    env["LV2_PATH"] = env["LV2_PATH"] + ":" + os.path.join(home, ".lv2")
    if fmt == "lv2":
        return [PRESET, PRESET]

    class_id = b"ABCDEF019182FAEB" + b"LKVN".hex().upper().encode() + b"VRLP".hex().upper().encode()
    header = 4 + 4 + 32 + 8
    chunks = struct.pack("<4si", b"List", 1) + struct.pack("<4sqq", b"Comp", header, len(state))
    preset = b"VST3" + struct.pack("<i", 1) + class_id + struct.pack("<q", header + len(state)) + state + chunks
    chunk = os.path.join(home, "vst3-state.txt")
    with open(chunk, "w") as f:
        f.write(base64.b64encode(preset).decode())
    return ["state:" + chunk]


def note_events(rate, events_at):
    """The phrase's keys and the sweep, (frame, status, data 1, data 2) in time order."""
    sixtieth = rate // 60
    sweep = [(t * sixtieth, 0xB0 | (channel - 1), CONTROLLER, value) for t, value, channel in SWEEP]
    return sorted(events_at(rate) + sweep, key=lambda e: (e[0], e[1] & 0xF0 == 0x90))


def write_midi_file(path, events_at):
    """The same as a Standard MIDI File at 120 BPM: 960 ticks a second, so at 57600 frames a
    second a frame is 1/60 tick."""
    host_files.write_midi_file(path, [(frame // 60, bytes([status, first, second]))
                                      for frame, status, first, second in note_events(960 * 60, events_at)])


def rendered(rate, args, events_at, read_float_wav, with_state=True):
    midi = os.path.join(args.work, "learn.mid")
    write_midi_file(midi, events_at)
    state = os.path.join(args.work, "learn.state")
    with open(state, "wb") as f:
        f.write(host_state())
    wav = os.path.join(args.work, f"learn-render-{rate}.wav")
    subprocess.run([args.render, midi, "--rate", str(rate), "--bits", "32", "-o", wav]
                   + (["--state", state] if with_state else []), check=True)
    channels, wav_rate, samples = read_float_wav(wav)
    assert channels == 1 and wav_rate == rate
    return samples[0]
