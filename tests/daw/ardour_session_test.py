#!/usr/bin/env python3
"""Vrell played inside a real DAW: Ardour's headless session runner (ardour7-lua) on its dummy
audio backend. A session with Vrell (VST3 or LV2) on a MIDI track plays a fixed phrase, fed by a
small Lua DSP script before the instrument, and exports the master bus to a float WAV file. Both
channels of the export must equal, sample for sample, what vrell-render makes of the same notes
from a MIDI file at the same rate.

  ardour_session_test.py --render PROGRAM --vst3 BUNDLE --lv2 BUNDLE --work DIR [FORMAT@RATE[:PRESET] ...]

With a PRESET (a factory bank's name), Ardour must list every factory bank among the plug-in's
presets; the session loads that one and is compared with vrell-render --bank on the same bank.

Exit status 77 (skipped) only where Ardour's session runner is not installed.
"""

import argparse
import os
import shutil
import struct
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
EXAMPLES = os.path.join(HERE, "..", "..", "examples")
LV2_URI = "https://larkvane.example/plugins/vrell"

# The phrase, in quarter seconds (whole frames at 44.1 and 48 kHz alike): (start, end, key,
# velocity). It holds two keys at once (the newest sounds; releasing it falls back to the one
# still held), releases one key where the next starts, and rests.
PHRASE = [
    (1, 3, 57, 100),
    (3, 6, 60, 90),
    (4, 5, 64, 110),
    (7, 9, 69, 127),
]
QUARTER_SECONDS_EXPORTED = 11

# Ardour's session runner aborts now and then while it closes the session after the export (a
# double free in its export teardown; it does so with its own synth and none of our plug-ins
# too), sometimes before it has finished the WAV header, and whatever it printed but had not yet
# flushed is lost. A run is judged on what it wrote: the sample frames the WAV file holds and the
# findings file the session script writes through line by line. A run that falls short in
# either is repeated, a few times at most.
ATTEMPTS = 6


def events_at(rate):
    """(frame, status, key, velocity) of every note-on and note-off, in time order."""
    quarter = rate // 4
    events = []
    for start, end, key, velocity in PHRASE:
        events.append((start * quarter, 0x90, key, velocity))
        events.append((end * quarter, 0x80, key, 0))
    return sorted(events, key=lambda e: (e[0], e[1] == 0x90))


def write_midi_file(path):
    """The phrase as a Standard MIDI File: 480 ticks a quarter note at 120 BPM, so a quarter
    second is 240 ticks."""
    def vlq(n):
        out = [n & 0x7F]
        n >>= 7
        while n:
            out.insert(0, 0x80 | (n & 0x7F))
            n >>= 7
        return bytes(out)

    track = bytearray(b"\x00\xff\x51\x03\x07\xa1\x20")  # tempo: 500000 microseconds a quarter note
    now = 0
    for quarter_seconds, status, key, velocity in events_at(4):
        tick = quarter_seconds * 240
        track += vlq(tick - now) + bytes([status, key, velocity])
        now = tick
    track += b"\x00\xff\x2f\x00"
    with open(path, "wb") as f:
        f.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, 480))
        f.write(b"MTrk" + struct.pack(">I", len(track)) + track)


def read_float_wav(path):
    """(channels, rate, samples as a list per channel) of a 32-bit float WAV file. The data chunk
    is read to the end of the file, whatever its header says: an unfinished header may still
    give a size of zero."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        return None
    pos, fmt = 12, None
    while pos + 8 <= len(data):
        chunk, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        if chunk == b"fmt ":
            if len(data) < pos + 24:
                return None
            fmt = struct.unpack("<HHIIHH", data[pos + 8:pos + 24])
        elif chunk == b"data":
            if fmt is None:
                return None
            tag, channels, rate, _, _, bits = fmt
            body = data[pos + 8:]
            if bits != 32 or tag not in (3, 0xFFFE):
                raise ValueError(f"{path}: not 32-bit float samples (format {tag}, {bits} bits)")
            frames = len(body) // (4 * channels)
            values = struct.unpack(f"<{frames * channels}f", body[:frames * 4 * channels])
            return channels, rate, [values[c::channels] for c in range(channels)]
        pos += 8 + size + (size & 1)
    return None


def prepare_home(home, lv2_dir, vst3_bundle, rate):
    """A home folder of the test's own: Ardour's configuration (the note script, the export
    format), its plug-in cache and the VST3 search path never touch the user's."""
    shutil.rmtree(home, ignore_errors=True)
    scripts = os.path.join(home, ".config", "ardour7", "scripts")
    exports = os.path.join(home, ".config", "ardour7", "export")
    os.makedirs(scripts)
    os.makedirs(exports)
    os.makedirs(os.path.join(home, ".vst3"))
    os.symlink(vst3_bundle, os.path.join(home, ".vst3", os.path.basename(vst3_bundle)))
    events = "{\n" + "".join(f"\t{{ {f}, {s}, {k}, {v} }},\n" for f, s, k, v in events_at(rate)) + "}"
    with open(os.path.join(HERE, "test_notes.lua.in")) as f:
        script = f.read().replace("@EVENTS@", events)
    with open(os.path.join(scripts, "vrell_test_notes.lua"), "w") as f:
        f.write(script)
    for name in ("float_wav.format", "float_wav.preset"):
        shutil.copy(os.path.join(HERE, name), exports)
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_CACHE_HOME=os.path.join(home, ".cache"), LV2_PATH=lv2_dir)
    env.pop("DISPLAY", None)
    return env


def factory_banks():
    """(file name, shown name) of every factory bank, from the list the plug-in is built with."""
    with open(os.path.join(EXAMPLES, "factory-banks.txt")) as f:
        return [tuple(line.rstrip("\n").split("\t")) for line in f if "\t" in line and not line.startswith("#")]


def read_findings(exported):
    """The lines the session script wrote to its findings file (written through line by line, so
    an abort while the session closes loses none of them); empty where it wrote none."""
    try:
        with open(os.path.join(exported, "findings.txt"), "rb") as f:
            return f.read().decode(errors="replace").splitlines()
    except FileNotFoundError:
        return []


def listed_presets(findings):
    """The preset labels the session script found."""
    return sorted({line[len("preset: "):].split(" (")[0].strip()
                   for line in findings if line.startswith("preset: ")})


def export_session(fmt, rate, args, log, preset=None):
    """Runs the session until its export holds every frame; returns the channels' samples."""
    work = os.path.join(args.work, f"{fmt}-{rate}" + (f"-{preset}" if preset else ""))
    frames = QUARTER_SECONDS_EXPORTED * rate // 4
    plugin = LV2_URI if fmt == "lv2" else "Vrell"
    for attempt in range(1, ATTEMPTS + 1):
        # Every run starts from a fresh home: nothing an aborted run left behind is read again.
        # Only the bundle under test is on the LV2 path (lilv takes folders that hold bundles),
        # and without the LV2 core ontology: Ardour must take Vrell for an instrument by its ports.
        env = prepare_home(os.path.join(work, "home"), os.path.dirname(os.path.abspath(args.lv2)),
                           args.vst3, rate)
        if fmt == "vst3":
            # Ardour's sessions see a VST3 only once its scanner has cached the bundle. The
            # scanner is Ardour's too: one that dies is run again with the next attempt.
            scan = subprocess.run(["/usr/lib/ardour7/ardour-vst3-scanner", "-f",
                                   os.path.join(env["HOME"], ".vst3", os.path.basename(args.vst3))],
                                  env=dict(env, LD_LIBRARY_PATH="/usr/lib/ardour7"),
                                  stdout=log, stderr=subprocess.STDOUT).returncode
            if scan != 0:
                print(f"{fmt} at {rate} Hz, run {attempt}: Ardour's VST3 scanner ended with status {scan}")
                continue
        session, exported = os.path.join(work, "session"), os.path.join(work, "export")
        shutil.rmtree(session, ignore_errors=True)
        shutil.rmtree(exported, ignore_errors=True)
        os.makedirs(exported)
        marker = f"--- {fmt} at {rate} Hz, preset {preset}, run {attempt}\n"
        log.write(marker.encode())
        log.flush()
        try:
            status = subprocess.run(["ardour7-lua", os.path.join(HERE, "session.lua"), fmt, plugin,
                                     str(rate), session, exported, str(frames)]
                                    + ([preset, "|".join(["Default"] + [n for _, n in factory_banks()])] if preset else []),
                                    env=env, stdout=log, stderr=subprocess.STDOUT, timeout=60).returncode
        except subprocess.TimeoutExpired:
            status = "timed out"   # a hang while closing counts as the abort does
        wavs = [os.path.join(exported, f) for f in os.listdir(exported) if f.endswith(".wav")]
        result = read_float_wav(wavs[0]) if len(wavs) == 1 else None
        held = len(result[2][0]) if result else 0
        findings = read_findings(exported)
        # With a preset, the script notes the loaded preset after every listed one: that line
        # shows the listing whole.
        found = not preset or any(line.startswith("loaded preset: ") for line in findings)
        print(f"{fmt} at {rate} Hz, run {attempt}: exit status {status}, "
              f"{held} of {frames} frames exported" + ("" if found else ", the preset findings incomplete"))
        if result and held >= frames and found:
            if preset:
                labels = listed_presets(findings)
                missing = [name for _, name in factory_banks() if name not in labels]
                print(f"{fmt}: Ardour lists {len(labels)} presets: {', '.join(labels)}")
                if missing:
                    sys.exit(f"{fmt} at {rate} Hz: Ardour does not list the factory banks {missing}")
            return result
        if isinstance(status, int) and status > 0:
            # The session script stopped at one of its checks: no point running it again.
            log.flush()
            with open(log.name, "rb") as f:
                print(b"".join(f.readlines()[-15:]).decode(errors="replace"))
            sys.exit(f"{fmt} at {rate} Hz: the session failed (log: {log.name})")
    sys.exit(f"{fmt} at {rate} Hz: no complete export in {ATTEMPTS} runs (log: {log.name})")


def rendered(rate, args, preset=None):
    midi = os.path.join(args.work, "phrase.mid")
    write_midi_file(midi)
    wav = os.path.join(args.work, f"render-{rate}.wav")
    bank = []
    if preset:
        files = [f for f, name in factory_banks() if name == preset]
        if not files:
            sys.exit(f"no factory bank called {preset}")
        bank = ["--bank", os.path.join(EXAMPLES, files[0])]
    subprocess.run([args.render, midi, "--rate", str(rate), "--bits", "32", "-o", wav] + bank, check=True)
    channels, wav_rate, samples = read_float_wav(wav)
    assert channels == 1 and wav_rate == rate
    return samples[0]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--render", required=True)
    parser.add_argument("--vst3", required=True)
    parser.add_argument("--lv2", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("runs", nargs="*", default=["lv2@48000", "vst3@44100"])
    args = parser.parse_args()

    if shutil.which("ardour7-lua") is None:
        print("SKIPPED: Ardour's session runner ardour7-lua is not installed "
              "(scripts/setup.sh installs Debian's ardour package where it can)")
        return 77

    os.makedirs(args.work, exist_ok=True)
    failures = 0
    started = time.monotonic()
    with open(os.path.join(args.work, "ardour.log"), "wb") as log:
        for run in args.runs:
            fmt, rate = run.split("@")
            rate, _, preset = rate.partition(":")
            rate, preset = int(rate), preset or None
            expected = rendered(rate, args, preset)
            channels, wav_rate, exported = export_session(fmt, rate, args, log, preset)
            frames = QUARTER_SECONDS_EXPORTED * rate // 4
            if sum(1 for v in expected[:frames] if v != 0.0) < rate // 10:
                sys.exit(f"vrell-render played (nearly) nothing at {rate} Hz")
            if channels != 2 or wav_rate != rate:
                print(f"FAIL {fmt} at {rate} Hz: exported {channels} channels at {wav_rate} Hz")
                failures += 1
                continue
            for c in range(2):
                got = exported[c][:frames]
                differing = [i for i in range(frames) if got[i] != expected[i]]
                if differing:
                    first = differing[0]
                    print(f"FAIL {fmt} at {rate} Hz, channel {c + 1}: {len(differing)} of {frames} "
                          f"frames differ, first at frame {first} "
                          f"(exported {got[first]!r}, rendered {expected[first]!r})")
                    failures += 1
            if not failures:
                print(f"{fmt} at {rate} Hz{', preset ' + preset if preset else ''}: both channels equal "
                      f"vrell-render{' --bank' if preset else ''} for all {frames} frames")
    print(f"Ardour sessions took {time.monotonic() - started:.1f} s")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
