#!/usr/bin/python3
"""Draws the manual's spectrum picture: one high note, a held square, rendered by vrell-render in
Exact and in Clean output, its spectrum measured as vrell-measure-output measures it.

    /usr/bin/python3 scripts/spectrum_picture.py PATH/TO/vrell-render FOLDER

Writes FOLDER/spectrum-exact-clean.png. Needs python3-numpy, python3-scipy, python3-matplotlib."""

import json
import os
import struct
import subprocess
import sys
import tempfile

import matplotlib
matplotlib.use("Agg")
import matplotlib.pyplot as plt
import numpy as np
from scipy.io import wavfile

NOTE = 96            # a held square of 1046.5 Hz
RATE = 44100
SETTLE = 0.5         # seconds before the analysed samples
ANALYSED = 1 << 16


def midi_file(path):
    def length(n):
        out = [n & 0x7F]
        n >>= 7
        while n:
            out.insert(0, (n & 0x7F) | 0x80)
            n >>= 7
        return bytes(out)
    track = (length(0) + bytes([0x90, NOTE, 100]) + length(480 * 2 * 3) + bytes([0x80, NOTE, 0])
             + length(0) + bytes([0xFF, 0x2F, 0]))
    with open(path, "wb") as f:
        f.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, 480))
        f.write(b"MTrk" + struct.pack(">I", len(track)) + track)


def square_bank(path):
    """Sample 1 is the tone alone at volume 15; everything else keeps its defaults."""
    samples = [{"name": "Square", "envData": [15] * 64, "maskTData": [1] * 64, "maskNData": [0] * 64,
                "maskEData": [0] * 64}] + [{"name": "Sample %d" % (i + 1)} for i in range(1, 16)]
    with open(path, "w") as f:
        json.dump({"type": "Vrell_All", "samples": samples, "ornaments": []}, f)


def spectrum(render, folder, mode):
    wav = os.path.join(folder, mode + ".wav")
    subprocess.run([render, os.path.join(folder, "note.mid"), "-o", wav, "--bank", os.path.join(folder, "square.vrellall"),
                    "--rate", str(RATE), "--bits", "32", "--tail", "0", "--set", "output=" + mode], check=True)
    rate, samples = wavfile.read(wav)
    x = samples.astype(np.float64)[int(SETTLE * rate):int(SETTLE * rate) + ANALYSED]
    window = np.kaiser(len(x), 22.0)
    power = np.abs(np.fft.rfft((x - x.mean()) * window)) ** 2
    return np.arange(len(power)) * rate / len(x), 10.0 * np.log10(np.maximum(power / power.max(), 1e-30))


def main():
    render, out = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as folder:
        midi_file(os.path.join(folder, "note.mid"))
        square_bank(os.path.join(folder, "square.vrellall"))
        curves = {mode: spectrum(render, folder, mode) for mode in ("Exact", "Clean")}

    fig, axes = plt.subplots(2, 1, figsize=(8, 5.2), sharex=True, dpi=100)
    for axis, (mode, colour) in zip(axes, (("Exact", "#c0392b"), ("Clean", "#1f7a8c"))):
        hz, db = curves[mode]
        axis.plot(hz / 1000.0, db, color=colour, linewidth=0.7)
        axis.set_ylim(-170, 5)
        axis.set_xlim(0, RATE / 2000.0)
        axis.set_ylabel("dB")
        axis.grid(True, color="#dddddd", linewidth=0.5)
        axis.text(0.99, 0.92, mode, transform=axis.transAxes, ha="right", va="top", fontsize=11, weight="bold")
    axes[1].set_xlabel("kHz")
    fig.suptitle("Note %d held (a square of 1046.5 Hz) at %.1f kHz: the spectrum in each output mode" % (NOTE, RATE / 1000.0),
                 fontsize=10)
    fig.tight_layout()
    fig.savefig(os.path.join(out, "spectrum-exact-clean.png"))


if __name__ == "__main__":
    main()
