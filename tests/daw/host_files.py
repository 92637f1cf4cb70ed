"""The files the DAW test writes for Ardour and vrell-render, each in its own format: Standard MIDI
Files, the plug-in's host state, and LV2 preset bundles that carry such a state."""

import os
import struct

TICKS_PER_QUARTER = 480


def write_midi_file(path, events, tempos=((0, 120),)):
    """A Standard MIDI File of one track at TICKS_PER_QUARTER: EVENTS are (tick, message bytes)
    in time order, TEMPOS the (beat, BPM) points of its tempo map (a tempo goes before the
    events of its tick)."""
    def vlq(n):
        out = [n & 0x7F]
        n >>= 7
        while n:
            out.insert(0, 0x80 | (n & 0x7F))
            n >>= 7
        return bytes(out)

    timed = [(round(beat * TICKS_PER_QUARTER), bytes([0xFF, 0x51, 3]) + round(60000000 / bpm).to_bytes(3, "big"))
             for beat, bpm in tempos] + list(events)
    track, now = bytearray(), 0
    for tick, data in sorted(timed, key=lambda e: e[0]):
        track += vlq(tick - now) + data
        now = tick
    track += b"\x00\xff\x2f\x00"
    with open(path, "wb") as f:
        f.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, TICKS_PER_QUARTER))
        f.write(b"MTrk" + struct.pack(">I", len(track)) + track)


def host_state(xml):
    """The host state the plug-in reads, as the framework writes it: its binary XML (a magic
    number, the text's length, the text, a terminator)."""
    text = xml.encode()
    return struct.pack("<II", 0x21324356, len(text)) + text + b"\0"


def framework_base64(data):
    """The framework's own base64 (MemoryBlock::toBase64Encoding), as its LV2 state holds the host
    state: the length, a dot, then six bits a character from the lowest bit of the first byte up."""
    table = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
    bits = int.from_bytes(data, "little")
    chars = (len(data) * 8 + 5) // 6
    return f"{len(data)}." + "".join(table[(bits >> (6 * i)) & 63] for i in range(chars))


def write_state_preset(folder, name, plugin_uri, label, state):
    """An LV2 preset bundle FOLDER/NAME.lv2, labelled LABEL, whose state is the host state STATE."""
    bundle = os.path.join(folder, f"{name}.lv2")
    os.makedirs(bundle, exist_ok=True)
    preset = f"urn:vrell-test:{name}"
    prefixes = ("@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
                "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n\n")
    with open(os.path.join(bundle, "manifest.ttl"), "w") as f:
        f.write(prefixes + f"<{preset}> a pset:Preset ;\n\tlv2:appliesTo <{plugin_uri}> ;\n"
                "\trdfs:seeAlso <preset.ttl> .\n")
    with open(os.path.join(bundle, "preset.ttl"), "w") as f:
        f.write(prefixes + f"<{preset}> a pset:Preset ;\n\tlv2:appliesTo <{plugin_uri}> ;\n"
                f"\trdfs:label \"{label}\" ;\n"
                f"\tstate:state [ <{plugin_uri}:StateString> \"{framework_base64(state)}\" ] .\n")
