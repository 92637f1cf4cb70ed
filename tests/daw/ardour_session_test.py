#!/usr/bin/env python3
"""Vrell played inside a real DAW: Ardour's headless session runner (ardour7-lua) on its dummy
audio backend. A session with Vrell (VST3 or LV2) on a MIDI track plays a fixed phrase, fed by a
small Lua DSP script before the instrument, and exports the master bus to a float WAV file. Both
channels of the export must equal, sample for sample, what vrell-render makes of the same notes
from a MIDI file at the same rate.

  ardour_session_test.py --render PROGRAM --vst3 BUNDLE --lv2 BUNDLE --work DIR
                         [FORMAT@RATE[:PRESET][/CASE] | FORMAT:SONG ...]

With a PRESET (a factory bank's name), Ardour must list every factory bank among the plug-in's
presets; the session loads that one and is compared with vrell-render --bank on the same bank.

With a CASE (a module of this folder, such as "expression"), the session plays that case's phrase
with its settings instead, and what vrell-render made of it must also pass the case's checks.

A SONG (see SONGS) is a held chord arpeggiated in sixteenths under Tick Rate "Tempo", in a session
with a tempo map: the export must equal vrell-render of a MIDI file with the same tempo map, and
every arpeggio step must begin on the frame of its sixteenth note.

Exit status 77 (skipped) only where Ardour's session runner is not installed.
"""

import argparse
import base64
import importlib
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

import host_files
import learn_case

HERE = os.path.dirname(os.path.abspath(__file__))
EXAMPLES = os.path.join(HERE, "..", "..", "examples")
LV2_URI = "https://larkvane.example/plugins/vrell"
# A display name that no X server can answer to.
NO_DISPLAY = ":none"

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
# either is repeated, a few times at most, unless the same check of the session script failed in
# two runs in a row (that is no accident of the runner). A busy machine makes a run slow, not
# wrong: each run may take SESSION_SECONDS, and one that takes longer counts as an abort.
ATTEMPTS = 6
SESSION_SECONDS = 150


# Songs in time: a three-key chord held from the start in Arpeggio, Arp Speed 6 at 24 ticks a beat
# (a key a sixteenth), on the factory bass "Gate Bass" (sample 12), whose six-step loop sounds for
# three ticks and rests for three: each sixteenth's sound begins on its first tick. The tempo map
# is (beat, BPM) points; "reopen" saves the session, closes it and exports it opened again.
# A tempo change falls on a block boundary of the session (256 frames): a host reports a new
# tempo from the block that begins with it, and vrell-render splits its blocks there.
SONGS = {
    "tempo140": {"rate": 44100, "tempos": [(0, 140)], "beats": 8},
    "tempo97": {"rate": 48000, "tempos": [(0, 97)], "beats": 8},
    "tempochange": {"rate": 44100, "tempos": [(0, 105), (16, 140)], "beats": 24},
    "reopen97": {"rate": 44100, "tempos": [(0, 97)], "beats": 8, "reopen": True},
}
SONG_CHORD = (48, 52, 55)
SONG_BANK = "Basses"
SONG_SETTINGS = [("sample", "Active Sample", 12, 1, 16), ("keyMode", "Key Mode", 1, 0, 2),
                 ("arpSpeed", "Arp Speed", 6, 1, 16), ("tickRate", "Tick Rate", 2, 0, 2),
                 ("ticksPerBeat", "Ticks per Beat", 24, 1, 96)]
SONG_STATE = "Vrell Tempo Test"


def song_frame(song, beats):
    """The frame of a song position in beats, as an exact fraction of a frame."""
    from fractions import Fraction
    rate, points = song["rate"], song["tempos"]
    frame, at = Fraction(0), 0
    for i, (beat, bpm) in enumerate(points):
        end = points[i + 1][0] if i + 1 < len(points) else None
        if end is None or beats <= end:
            return frame + Fraction(beats - beat) * 60 * rate / Fraction(bpm)
        frame += Fraction(end - beat) * 60 * rate / Fraction(bpm)
    return frame


def grid_frame(song, beats):
    """The grid position rounded to the frame, a half frame to the later one."""
    import math
    return math.floor(song_frame(song, beats) + 0.5)


def song_frames(song):
    return grid_frame(song, song["beats"])


def song_events(song):
    """The chord's keys down at frame 0; they are released after the exported range."""
    return [(0, 0x90, key, 100) for key in SONG_CHORD]


def write_song_midi(path, song):
    """The chord as a Standard MIDI File with the song's tempo map."""
    quarter = host_files.TICKS_PER_QUARTER
    events = [(0, bytes([0x90, key, 100])) for key in SONG_CHORD]
    events += [((song["beats"] + 1) * quarter, bytes([0x80, key, 0])) for key in SONG_CHORD]
    host_files.write_midi_file(path, events, song["tempos"])


def song_state_preset(folder):
    """An LV2 preset bundle holding a host state of the song's parameters (no bank: the bank
    stays the one loaded before), as the plug-in reads its host state."""
    params = "".join(f'<PARAM id="{pid}" value="{value}"/>' for pid, _, value, _, _ in SONG_SETTINGS)
    state = host_files.host_state(f'<?xml version="1.0" encoding="UTF-8"?><Parameters>{params}</Parameters>')
    host_files.write_state_preset(folder, "tempo", LV2_URI, SONG_STATE, state)


def song_environment(fmt, song):
    """What session.lua reads for a song: the tempo map and the song's settings."""
    env = {"VRELL_TEMPOS": ";".join(f"{beat}:{bpm}" for beat, bpm in song["tempos"])}
    if fmt == "vst3":
        env["VRELL_PARAMETERS"] = ";".join(f"{name}={(value - low) / (high - low)!r}"
                                           for _, name, value, low, high in SONG_SETTINGS)
    else:
        env["VRELL_STATE"] = SONG_STATE
    return env


def check_song_steps(song, samples):
    """Every sixteenth's sound lies between its first grid frame and its fourth tick's, and it sounds
    the chord's next key (Up): the steps begin on the song's grid. Returns the faults found."""
    faults = []
    sixteenths = song["beats"] * 4
    starts = [grid_frame(song, j / 4) for j in range(sixteenths + 1)]
    rests = [grid_frame(song, j / 4 + 3 / 24) for j in range(sixteenths)]
    silent = samples[rests[0]]
    first_sound, last_sound, periods = [], [], []
    for j in range(sixteenths):
        sounding = [f for f in range(max(starts[j] - 1, 0), starts[j + 1]) if samples[f] != silent]
        if not sounding:
            faults.append(f"sixteenth {j} is silent")
            continue
        if sounding[0] < starts[j] or sounding[-1] >= rests[j]:
            faults.append(f"sixteenth {j} sounds from frame {sounding[0]} to {sounding[-1]}, "
                          f"outside its steps {starts[j]} to {rests[j] - 1}")
        first_sound.append(sounding[0] - starts[j])
        last_sound.append(rests[j] - 1 - sounding[-1])
        edges = [f for f in range(starts[j] + 1, rests[j]) if samples[f] != samples[f - 1]]
        periods.append((edges[-1] - edges[0]) / max(len(edges) - 1, 1) if len(edges) > 2 else 0.0)
    # A square wave is up about half the time: over the song, some sixteenth sounds on its very
    # first frame and some on its last, which pins the steps to those frames exactly.
    if first_sound and min(first_sound) != 0:
        faults.append(f"no sixteenth sounds on its first frame (earliest {min(first_sound)} frames after)")
    if last_sound and min(last_sound) != 0:
        faults.append(f"no sixteenth sounds up to its rest (closest {min(last_sound)} frames before)")
    # The keys in Up order: each half period against the first key's, by the keys' distance.
    for j, period in enumerate(periods):
        key = SONG_CHORD[j % 3]
        expected = periods[0] * 2 ** ((SONG_CHORD[0] - key) / 12)
        if not (period > 0 and abs(period / expected - 1) < 0.03):
            faults.append(f"sixteenth {j}: half period {period:.2f} frames, key {key} expects {expected:.2f}")
    return faults


def events_at(rate):
    """(frame, status, key, velocity) of every note-on and note-off, in time order."""
    quarter = rate // 4
    events = []
    for start, end, key, velocity in PHRASE:
        events.append((start * quarter, 0x90, key, velocity))
        events.append((end * quarter, 0x80, key, 0))
    return sorted(events, key=lambda e: (e[0], e[1] == 0x90))


def write_midi_file(path):
    """The phrase as a Standard MIDI File at 120 BPM: a quarter second is half a quarter note."""
    half = host_files.TICKS_PER_QUARTER // 2
    host_files.write_midi_file(path, [(q * half, bytes([status, key, velocity]))
                                      for q, status, key, velocity in events_at(4)])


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


def note_script(events):
    """The note script that plays (frame, status, data 1, data 2) events."""
    text = "{\n" + "".join(f"\t{{ {f}, {s}, {k}, {v} }},\n" for f, s, k, v in events) + "}"
    with open(os.path.join(HERE, "test_notes.lua.in")) as f:
        return f.read().replace("@EVENTS@", text)


def prepare_home(home, lv2_dir, vst3_bundle, events):
    """A home folder of the test's own: Ardour's configuration (the note script, the export
    format), its plug-in cache, the VST3 search path and the LV2 presets never touch the user's."""
    shutil.rmtree(home, ignore_errors=True)
    scripts = os.path.join(home, ".config", "ardour7", "scripts")
    exports = os.path.join(home, ".config", "ardour7", "export")
    os.makedirs(scripts)
    os.makedirs(exports)
    os.makedirs(os.path.join(home, ".vst3"))
    os.symlink(vst3_bundle, os.path.join(home, ".vst3", os.path.basename(vst3_bundle)))
    presets = os.path.join(home, ".lv2")
    os.makedirs(presets)
    song_state_preset(presets)
    with open(os.path.join(scripts, "vrell_test_notes.lua"), "w") as f:
        f.write(note_script(events))
    for name in ("float_wav.format", "float_wav.preset"):
        shutil.copy(os.path.join(HERE, name), exports)
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_CACHE_HOME=os.path.join(home, ".cache"), LV2_PATH=lv2_dir + os.pathsep + presets)
    # No display: the plug-in's framework, finding DISPLAY unset, would try ":0" and use any X
    # server that happens to run there (and the host die with it when that server goes away).
    env["DISPLAY"] = NO_DISPLAY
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


def export_session(fmt, rate, args, log, preset=None, song=None, name=None, case=None, learn=False):
    """Runs the session until its export holds every frame; returns the channels' samples. With
    learn, the MIDI-learn case (learn_case.py): its sweep and its preset."""
    if learn:
        preset = learn_case.PRESET
    work = os.path.join(args.work, f"{fmt}-{rate}" + ("-learn" if learn else (f"-{preset}" if preset else ""))
                        + (f"-{name}" if song else "") + (f"-{case.NAME}" if case else ""))
    frames = (song_frames(song) if song else case.frames(rate) if case
              else QUARTER_SECONDS_EXPORTED * rate // 4)
    events = (song_events(song) if song else learn_case.note_events(rate, events_at) if learn
              else events_at(rate))
    plugin = LV2_URI if fmt == "lv2" else "Vrell"
    failed_before = None
    for attempt in range(1, ATTEMPTS + 1):
        # Every run starts from a fresh home: nothing an aborted run left behind is read again.
        # Only the bundle under test is on the LV2 path (lilv takes folders that hold bundles),
        # and without the LV2 core ontology: Ardour must take Vrell for an instrument by its ports.
        env = prepare_home(os.path.join(work, "home"), os.path.dirname(os.path.abspath(args.lv2)),
                           args.vst3, events)
        if case:
            case.prepare(env, env["HOME"], fmt, rate, LV2_URI, note_script)
        learnt = learn_case.install_state(fmt, env["HOME"], env) if learn else []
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
        run_log = log.tell()
        command = (["ardour7-lua", os.path.join(HERE, "session.lua"), fmt, plugin, str(rate), session, exported,
                    str(frames)]
                   + ([preset, "|".join(["Default"] + [n for _, n in factory_banks()])] if preset and not learn else [])
                   + learnt)
        extra = song_environment(fmt, song) if song else {}
        if song and song.get("reopen"):
            # Set up and saved by one run, exported by another that opens it.
            status = run_session(command, dict(env, **extra, VRELL_SESSION="save"), log)
            findings = read_findings(exported)
            saved = "saved" in findings
            print(f"{fmt} {name}, run {attempt}: saved: exit status {status}" + ("" if saved else ", not saved"))
            if not saved:
                failed_before = run_failed(fmt, rate, findings, failed_before, log, run_log)
                continue
            os.remove(os.path.join(exported, "findings.txt"))
            extra = {"VRELL_SESSION": "open"}
        status = run_session(command, dict(env, **extra), log)
        wavs = [os.path.join(exported, f) for f in os.listdir(exported) if f.endswith(".wav")]
        result = read_float_wav(wavs[0]) if len(wavs) == 1 else None
        held = len(result[2][0]) if result else 0
        findings = read_findings(exported)
        # With a preset, the script notes the loaded preset after every listed one: that line
        # shows the listing whole.
        # (A session opened again loads no preset: the first run did.)
        listing = preset and not learn and not (song and song.get("reopen"))
        found = not listing or any(line.startswith("loaded preset: ") for line in findings)
        if song:
            found = found and any(line.startswith("exported ") for line in findings)
        print(f"{fmt} at {rate} Hz, run {attempt}: exit status {status}, "
              f"{held} of {frames} frames exported" + ("" if found else ", the preset findings incomplete"))
        for line in findings:
            if line.startswith("setting lost: "):
                print(f"   {line} (made again)")
        if result and held >= frames and found:
            if listing:
                labels = listed_presets(findings)
                missing = [name for _, name in factory_banks() if name not in labels]
                print(f"{fmt}: Ardour lists {len(labels)} presets: {', '.join(labels)}")
                if missing:
                    sys.exit(f"{fmt} at {rate} Hz: Ardour does not list the factory banks {missing}")
            if song and song.get("reopen"):
                opened = [line for line in findings if line.startswith("opened at ")]
                print(f"{fmt} {name}: {opened[0] if opened else 'no tempo noted on opening'}")
            return result
        failed_before = run_failed(fmt, rate, findings, failed_before, log, run_log)
    sys.exit(f"{fmt} at {rate} Hz: no complete export in {ATTEMPTS} runs (log: {log.name})")


def run_session(command, env, log):
    """One run of the session runner: its exit status, or "timed out"."""
    try:
        return subprocess.run(command, env=env, stdout=log, stderr=subprocess.STDOUT,
                              timeout=SESSION_SECONDS).returncode
    except subprocess.TimeoutExpired:
        return "timed out"   # a hang while closing counts as the abort does


def run_failed(fmt, rate, findings, failed_before, log, run_log):
    """After a run that fell short: shows the end of what the runner printed in it, and stops the
    case when the session script failed the same check as in the run before. Returns the check
    that failed in this run, if one did."""
    log.flush()
    with open(log.name, "rb") as f:
        f.seek(run_log)
        print("   " + "\n   ".join(f.read().decode(errors="replace").splitlines()[-12:]))
    failed = next((line for line in findings if line.startswith("failed: ")), None)
    if failed and failed == failed_before:
        sys.exit(f"{fmt} at {rate} Hz: the session script {failed}, in two runs in a row (log: {log.name})")
    return failed


def rendered(rate, args, preset=None, case=None):
    midi = os.path.join(args.work, f"{case.NAME}.mid" if case else "phrase.mid")
    (case.write_midi_file if case else write_midi_file)(midi)
    wav = os.path.join(args.work, f"render-{rate}" + (f"-{case.NAME}" if case else "") + ".wav")
    bank = case.render_arguments() if case else []
    if preset:
        files = [f for f, name in factory_banks() if name == preset]
        if not files:
            sys.exit(f"no factory bank called {preset}")
        bank += ["--bank", os.path.join(EXAMPLES, files[0])]
    subprocess.run([args.render, midi, "--rate", str(rate), "--bits", "32", "-o", wav] + bank, check=True)
    channels, wav_rate, samples = read_float_wav(wav)
    assert channels == 1 and wav_rate == rate
    return samples[0]


def rendered_song(name, song, args):
    midi = os.path.join(args.work, f"{name}.mid")
    write_song_midi(midi, song)
    wav = os.path.join(args.work, f"render-{name}.wav")
    bank = [f for f, shown in factory_banks() if shown == SONG_BANK][0]
    settings = []
    for pid, _, value, _, _ in SONG_SETTINGS:
        settings += ["--set", f"{pid}={value}"]
    subprocess.run([args.render, midi, "--rate", str(song["rate"]), "--bits", "32", "-o", wav,
                    "--bank", os.path.join(EXAMPLES, bank)] + settings, check=True)
    channels, wav_rate, samples = read_float_wav(wav)
    assert channels == 1 and wav_rate == song["rate"]
    return samples[0]


def compare(fmt, rate, label, exported, expected, frames):
    """Both channels of an export against vrell-render; returns the number of failures."""
    channels, wav_rate, samples = exported
    if channels != 2 or wav_rate != rate:
        print(f"FAIL {fmt} at {rate} Hz: exported {channels} channels at {wav_rate} Hz")
        return 1
    failures = 0
    for c in range(2):
        got = samples[c][:frames]
        differing = [i for i in range(frames) if got[i] != expected[i]]
        if differing:
            first = differing[0]
            print(f"FAIL {fmt} at {rate} Hz{label}, channel {c + 1}: {len(differing)} of {frames} "
                  f"frames differ, first at frame {first} "
                  f"(exported {got[first]!r}, rendered {expected[first]!r})")
            failures += 1
    return failures


def check_learn(run, args, log):
    """The MIDI-learn case at FORMAT@RATE: the export equals vrell-render --state of the same
    notes and sweep, and the sweep is heard. Returns the number of failures."""
    fmt, rate = run.split("@")
    rate = int(rate)
    frames = QUARTER_SECONDS_EXPORTED * rate // 4
    expected = learn_case.rendered(rate, args, events_at, read_float_wav)
    unmapped = learn_case.rendered(rate, args, events_at, read_float_wav, with_state=False)
    if expected[:frames] == unmapped[:frames]:
        sys.exit(f"the sweep of controller {learn_case.CONTROLLER} is not heard at {rate} Hz")
    exported = export_session(fmt, rate, args, log, learn=True)
    failures = compare(fmt, rate, ", learn", exported, expected, frames)
    if not failures:
        print(f"learn {fmt} at {rate} Hz: controller {learn_case.CONTROLLER} moves Noise; both channels equal "
              f"vrell-render --state for all {frames} frames")
    return failures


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

    # A folder of this run's own under DIR: two runs at once (two build trees' suites, a run by
    # hand beside ctest) never meet in their sessions, homes or files. Kept where the run failed.
    os.makedirs(args.work, exist_ok=True)
    args.work = tempfile.mkdtemp(prefix="run-", dir=args.work)
    print(f"work folder: {args.work}")
    failures = 0
    started = time.monotonic()
    with open(os.path.join(args.work, "ardour.log"), "wb") as log:
        for run in args.runs:
            if "@" not in run:
                fmt, name = run.split(":")
                song = SONGS[name]
                rate, frames = song["rate"], song_frames(song)
                expected = rendered_song(name, song, args)
                faults = check_song_steps(song, expected[:frames])
                for fault in faults:
                    print(f"FAIL vrell-render {name}: {fault}")
                failures += len(faults)
                exported = export_session(fmt, rate, args, log, SONG_BANK, song, name)
                failed = compare(fmt, rate, f", {name}", exported, expected, frames)
                failures += failed
                if not failed and not faults:
                    print(f"{fmt} {name}: both channels equal vrell-render for all {frames} frames; "
                          f"every sixteenth steps on its grid frame")
                continue
            if run.startswith("learn:"):
                failures += check_learn(run[len("learn:"):], args, log)
                continue
            fmt, rate = run.split("@")
            rate, _, case_name = rate.partition("/")
            rate, _, preset = rate.partition(":")
            rate, preset = int(rate), preset or None
            case = importlib.import_module(f"{case_name}_case") if case_name else None
            expected = rendered(rate, args, preset, case)
            exported = export_session(fmt, rate, args, log, preset, case=case)
            frames = case.frames(rate) if case else QUARTER_SECONDS_EXPORTED * rate // 4
            if sum(1 for v in expected[:frames] if v != 0.0) < rate // 10:
                sys.exit(f"vrell-render played (nearly) nothing at {rate} Hz")
            failed = compare(fmt, rate, "", exported, expected, frames)
            if case:
                for failure in case.check(expected[:frames], rate):
                    print(f"FAIL {fmt} at {rate} Hz, {case.NAME}: {failure}")
                    failed += 1
            failures += failed
            if not failed:
                print(f"{fmt} at {rate} Hz{', preset ' + preset if preset else ''}"
                      f"{', ' + case.NAME if case else ''}: both channels equal "
                      f"vrell-render{' --bank' if preset else ''} for all {frames} frames")
    print(f"Ardour sessions took {time.monotonic() - started:.1f} s")
    if failures:
        return 1
    shutil.rmtree(args.work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
