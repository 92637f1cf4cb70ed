#!/usr/bin/env python3
"""Vrell's window inside a real host, where musicians open it: Debian's LV2 reference host
jalv.gtk3 plays the built bundle on JACK's dummy driver (its own server name, so it never meets
another server), on an X server of the test's own, with a fresh home folder.

Checked: the window opens inside the host's and is not blank; a key typed into it (the computer
keyboard plays notes) sounds on the host's output; a factory preset chosen through the host loads
its bank; a state saved from the host's File menu brings that bank back in a new host.

Every program runs in its own process group, stopped (and killed if it must be) whatever
happens. Skipped, with a line saying what is missing, where the host, JACK or the X tools are not
installed (scripts/setup.sh installs them where it can)."""

import argparse
import html
import json
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import time
import wave
import zlib

SKIP = 77
TOOLS = {
    "jalv.gtk3": "jalv",
    "jackd": "jackd2",
    "jack_wait": "jackd2",
    "jack_rec": "jackd2",
    "jack_lsp": "jackd2",
    "Xvfb": "xvfb",
    "xdotool": "xdotool",
    "xwd": "x11-apps",
    "xwininfo": "x11-utils",
}
RATE = 48000


class Failure(Exception):
    pass


class Programs:
    """The programs the test starts, each in a process group of its own."""

    def __init__(self, log):
        self.log = log
        self.running = []

    def start(self, name, command, env, **kwargs):
        self.log.write(f"--- {name}: {' '.join(command)}\n".encode())
        self.log.flush()
        process = subprocess.Popen(command, env=env, stdout=kwargs.pop("stdout", self.log),
                                   stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                                   start_new_session=True, **kwargs)
        self.running.append((name, process))
        return process

    def stop(self, process, timeout=10):
        """SIGTERM to the program's group, then SIGKILL; returns its exit status."""
        for sig, wait in ((signal.SIGTERM, timeout), (signal.SIGKILL, 5)):
            if process.poll() is not None:
                break
            try:
                os.killpg(process.pid, sig)
            except ProcessLookupError:
                break
            try:
                process.wait(wait)
            except subprocess.TimeoutExpired:
                continue
        # Whatever the program left in its group goes too.
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.running = [(n, p) for n, p in self.running if p is not process]
        return process.poll()

    def stop_all(self):
        for _, process in reversed(list(self.running)):
            self.stop(process, timeout=5)


def wait_for(what, condition, timeout, interval=0.1):
    end = time.monotonic() + timeout
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() > end:
            raise Failure(f"timed out after {timeout} s waiting for {what}")
        time.sleep(interval)


def start_x_server(programs, env):
    """An X server of the test's own on a display number nobody holds."""
    first = 200 + os.getpid() % 700
    for number in list(range(first, 1000)) + list(range(200, first)):
        if os.path.exists(f"/tmp/.X{number}-lock") or os.path.exists(f"/tmp/.X11-unix/X{number}"):
            continue
        process = programs.start("Xvfb", ["Xvfb", f":{number}", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"], env)
        display = dict(env, DISPLAY=f":{number}")
        try:
            wait_for("the X server", lambda: process.poll() is not None or subprocess.run(
                ["xdpyinfo"] if shutil.which("xdpyinfo") else ["xwininfo", "-root"], env=display,
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0, 15)
        except Failure:
            programs.stop(process)
            continue
        if process.poll() is None:
            return process, f":{number}"
        programs.stop(process)   # another server took the number first
    raise Failure("no X server could be started")


def window_tree(env):
    """(id, name, width, height, x, y) of every window, x and y on the screen."""
    out = subprocess.run(["xwininfo", "-root", "-tree"], env=env, capture_output=True, text=True).stdout
    windows = []
    for line in out.splitlines():
        m = re.match(r'\s+(0x[0-9a-f]+) (?:"(.*)"|\(has no name\)):.*?\s(\d+)x(\d+)[+-]-?\d+[+-]-?\d+\s+\+(-?\d+)\+(-?\d+)',
                     line)
        if m:
            windows.append((int(m.group(1), 16), m.group(2) or "", int(m.group(3)), int(m.group(4)),
                            int(m.group(5)), int(m.group(6)), len(line) - len(line.lstrip())))
    return windows


def host_windows(env):
    """jalv's top-level window (named after the plug-in) and Vrell's own window inside it: the
    unnamed window of the editor's size nested in the top-level one."""
    tree = window_tree(env)
    for i, top in enumerate(tree):
        if top[1].startswith("Vrell"):
            inside = None
            for child in tree[i + 1:]:
                if child[6] <= top[6]:
                    break
                if child[1] == "" and child[2] >= 600 and child[3] >= 250 and (inside is None or child[6] > inside[6]):
                    inside = child
            if inside:
                return top, inside
    return None


def read_xwd(path, area):
    """Rows of (r, g, b) bytes of the area (x, y, width, height) of an xwd picture of a 24-bit
    screen."""
    data = open(path, "rb").read()
    h = struct.unpack(">25I", data[:100])
    header, width, height, byte_order, bits_per_pixel, bytes_per_line, ncolors = h[0], h[4], h[5], h[7], h[11], h[12], h[19]
    pixels = data[header + ncolors * 12:]
    step = bits_per_pixel // 8
    x, y, w, h = area
    x, y = max(0, x), max(0, y)
    w, h = min(w, width - x), min(h, height - y)
    # Pixels are blue, green, red (and a pad byte) with the least significant byte first.
    red, blue = (2, 0) if byte_order == 0 else (step - 3, step - 1)
    rows = []
    for line in range(y, y + h):
        start = line * bytes_per_line + x * step
        row = pixels[start:start + w * step]
        rgb = bytearray(w * 3)
        rgb[0::3], rgb[1::3], rgb[2::3] = row[red::step], row[1::step], row[blue::step]
        rows.append(bytes(rgb))
    return w, h, rows


def write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + r for r in rows)
    chunk = lambda kind, body: struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def photograph(env, window, work, name):
    """The window's picture (saved as work/name.png): width, height and rows."""
    shot = os.path.join(work, name + ".xwd")
    subprocess.run(["xwd", "-root", "-silent", "-out", shot], env=env, check=True)
    _, _, w, h, x, y, _ = window
    w, h, rows = read_xwd(shot, (x, y, w, h))
    write_png(os.path.join(work, name + ".png"), w, h, rows)
    os.remove(shot)
    return w, h, rows


def not_blank(w, h, rows):
    """How many colours the picture has, and the share of the commonest."""
    colours = {}
    for r in rows:
        for x in range(0, w * 3, 3):
            c = r[x:x + 3]
            colours[c] = colours.get(c, 0) + 1
    return len(colours), max(colours.values(), default=0) / max(1, w * h)


def read_wav(path):
    with wave.open(path, "rb") as f:
        channels, width, frames = f.getnchannels(), f.getsampwidth(), f.getnframes()
        data = f.readframes(frames)
    if width != 2:
        raise Failure(f"recording has {width}-byte samples")
    values = struct.unpack(f"<{len(data) // 2}h", data)
    return [[v / 32768.0 for v in values[c::channels]] for c in range(channels)]


def preset_uri(args, label):
    """The URI of the bundle's preset with this label (the factory banks are the bundle's presets)."""
    manifest = open(os.path.join(args.bundle, "manifest.ttl"), encoding="utf-8").read()
    for uri, body in re.findall(r"<([^>]+)>\s*\n\s*a pset:Preset ;(.*?)\.\s*\n\n", manifest + "\n\n", re.S):
        if f'rdfs:label "{label}"' in body:
            return uri
    raise Failure(f"the bundle has no preset {label}")


def run_host(programs, env, args, jack_name, extra):
    """jalv.gtk3 with Vrell, until its window is open inside the host's; returns the process and
    the windows."""
    host = programs.start("jalv", ["jalv.gtk3", "-x", "--jack-name", jack_name] + extra + [args.uri], env)

    def opened():
        if host.poll() is not None:
            raise Failure(f"jalv ended with status {host.returncode} before Vrell's window opened")
        return host_windows(env)

    windows = wait_for("Vrell's window inside jalv's", opened, 30)
    wait_for("jalv's ports", lambda: f"{jack_name}:audio_out_2" in subprocess.run(
        ["jack_lsp"], env=env, capture_output=True, text=True).stdout, 10)
    return host, windows


def save_from_menu(env, top, folder):
    """File > Save As from jalv's menu, into `folder`; waits for the state it writes."""
    state = os.path.join(folder, "state.ttl")
    subprocess.run(["xdotool", "windowfocus", "--sync", str(top[0])], env=env, check=True)
    subprocess.run(["xdotool", "mousemove", str(top[4] + 20), str(top[5] + 12), "click", "1"], env=env, check=True)
    time.sleep(0.5)
    subprocess.run(["xdotool", "key", "Down", "Return"], env=env, check=True)
    dialog = wait_for("jalv's Save State dialog", lambda: [w for w in window_tree(env) if w[1] == "Save State"], 10)[0]
    # The dialog takes keys once it is drawn and its name field has the focus; without a window
    # manager nobody gives it the keyboard: the test does. Typed again if the first typing came
    # too early.
    for attempt in range(4):
        time.sleep(0.5 + attempt)
        subprocess.run(["xdotool", "windowfocus", "--sync", str(dialog[0])], env=env, check=True)
        subprocess.run(["xdotool", "key", "ctrl+a", "BackSpace"], env=env, check=True)
        subprocess.run(["xdotool", "type", "--delay", "15", folder], env=env, check=True)
        subprocess.run(["xdotool", "key", "Return"], env=env, check=True)
        try:
            # lilv writes the state, then the manifest, a piece at a time.
            return wait_for("the saved state", lambda: os.path.exists(os.path.join(folder, "manifest.ttl"))
                            and open(state, "rb").read().rstrip().endswith(b"] ."), 4)
        except Failure:
            if not any(w[0] == dialog[0] for w in window_tree(env)):
                break
    raise Failure(f"jalv saved no state in {folder}")


def state_bank(folder):
    """The whole-bank document inside the Vrell state that jalv saved in `folder`: the framework's
    LV2 wrapper keeps the host state as a string in its own base-64 form; in it, the parameter
    XML holds the document as the text of its <Bank> element."""
    text = open(os.path.join(folder, "state.ttl"), encoding="utf-8").read()
    found = re.search(r':StateString> "(\d+)\.([^"]*)"', text)
    if not found:
        raise Failure(f"no Vrell state in {folder}/state.ttl")
    size, digits = int(found.group(1)), found.group(2)
    alphabet = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
    value = 0
    for i, c in enumerate(digits):
        value |= alphabet.index(c) << (6 * i)
    state = (value & ((1 << (8 * size)) - 1)).to_bytes(size, "little")
    bank = re.search(rb"<Bank>(.*)</Bank>", state, re.S)
    if not bank:
        raise Failure(f"the state in {folder} holds no bank")
    return json.loads(html.unescape(bank.group(1).decode("utf-8")))


def same_bank(document, expected):
    return document.get("samples") == expected.get("samples") and document.get("ornaments") == expected.get("ornaments")


def focused_window(env):
    """The window that has the X focus."""
    out = subprocess.run(["xdotool", "getwindowfocus"], env=env, capture_output=True, text=True).stdout.strip()
    return int(out) if out.isdigit() else None


def give_focus(env, window, held=0.5, timeout=10):
    """Gives WINDOW the X focus and waits until it has kept it for HELD seconds: jalv may still be
    presenting its own window, and that takes the focus back."""
    deadline = time.monotonic() + timeout
    since = None
    while time.monotonic() < deadline:
        if focused_window(env) != window:
            subprocess.run(["xdotool", "windowfocus", "--sync", str(window)], env=env, check=True)
            since = None
        elif since is None:
            since = time.monotonic()
        elif time.monotonic() - since >= held:
            return
        time.sleep(0.05)
    raise Failure(f"Vrell's window does not keep the X focus (it is on window {focused_window(env)})")


def play_key(env, programs, vrell, jack_name, work, name):
    """Records the host's output while the Z key (middle C) is held in Vrell's window; returns the
    peak of what was recorded before the key went down and of what came with and after it. The
    keyboard goes to the window that has the focus: a click into the window gives it in every
    host, and so does the X focus here (there is no window manager to click with). A key held
    while the focus went elsewhere is played again, twice at most."""
    for attempt in range(3):
        give_focus(env, vrell[0])
        recording = os.path.join(work, name + ".wav")
        # A recording of an earlier attempt would pass for this one's start.
        if os.path.exists(recording):
            os.remove(recording)
        recorder = programs.start("jack_rec", ["jack_rec", "-f", recording, "-d", "3", "-b", "16",
                                               f"{jack_name}:audio_out_1", f"{jack_name}:audio_out_2"], env)
        # The key goes down once the recorder has written a quarter second (it may take a while to
        # start on a busy machine); what it holds by then is the "before".
        frame_bytes = 2 * 2
        wait_for("the recorder", lambda: os.path.exists(recording) and os.path.getsize(recording) > 44 + RATE // 4 * frame_bytes, 20)
        recorded_before = (os.path.getsize(recording) - 44) // frame_bytes
        subprocess.run(["xdotool", "keydown", "z"], env=env, check=True)
        time.sleep(0.7)
        kept = focused_window(env) == vrell[0]
        subprocess.run(["xdotool", "keyup", "z"], env=env, check=True)
        try:
            recorder.wait(20)
        except subprocess.TimeoutExpired:
            raise Failure("jack_rec did not finish")
        if kept:
            channels = read_wav(recording)
            before = max(abs(v) for c in channels for v in c[:recorded_before])
            after = max(abs(v) for c in channels for v in c[recorded_before:])
            return before, after
        print(f"the X focus left Vrell's window while Z was held (it is on window {focused_window(env)}): played again")
    raise Failure("Vrell's window lost the X focus every time Z was held")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bundle", required=True, help="the built Vrell.lv2")
    parser.add_argument("--uri", required=True)
    parser.add_argument("--examples", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()

    missing = sorted({package for tool, package in TOOLS.items() if shutil.which(tool) is None})
    if missing:
        print(f"SKIPPED: the window-in-a-host test needs {', '.join(missing)} "
              "(scripts/setup.sh installs them where it can)")
        return SKIP

    shutil.rmtree(args.work, ignore_errors=True)
    os.makedirs(args.work)
    work = args.work
    home = os.path.join(work, "home")
    os.makedirs(home)
    lv2 = os.path.join(work, "lv2")
    os.makedirs(lv2)
    # Only the bundle under test on the LV2 path.
    os.symlink(os.path.abspath(args.bundle), os.path.join(lv2, "Vrell.lv2"))
    server = f"vrell-test-{os.getpid()}"
    env = {k: v for k, v in os.environ.items() if not k.startswith(("JACK_", "LV2_", "XDG_"))}
    env.update(HOME=home, LV2_PATH=lv2, JACK_DEFAULT_SERVER=server, JACK_NO_AUDIO_RESERVATION="1",
               NO_AT_BRIDGE="1", GTK_A11Y="none")
    started = time.monotonic()
    with open(os.path.join(work, "programs.log"), "wb") as log:
        programs = Programs(log)
        try:
            _, env["DISPLAY"] = start_x_server(programs, env)
            programs.start("jackd", ["jackd", "--no-realtime", "-n", server, "-d", "dummy", "-r", str(RATE), "-p", "256"], env)
            subprocess.run(["jack_wait", "-w", "-t", "15"], env=env, check=True, stdout=log, stderr=subprocess.STDOUT)

            examples = args.examples
            banks = dict(line.rstrip("\n").split("\t")[::-1] for line in open(os.path.join(examples, "factory-banks.txt"))
                         if "\t" in line and not line.startswith("#"))
            chosen = "Basses"
            expected = json.load(open(os.path.join(examples, banks[chosen]), encoding="utf-8"))
            preset = preset_uri(args, chosen)

            # A factory preset chosen through the host, as its command line chooses one.
            host, (top, vrell) = run_host(programs, env, args, "vrell", [f"--preset={preset}"])
            # Drawn once the framework has painted it: photographed until it shows, half a minute at
            # most (a busy machine may take seconds).
            def drawn():
                width, height, rows = photograph(env, vrell, work, "window")
                colours, commonest = not_blank(width, height, rows)
                return (width, height, colours, commonest) if colours >= 200 and commonest <= 0.6 else None
            try:
                width, height, colours, commonest = wait_for("Vrell's window to be drawn", drawn, 30, interval=0.5)
            except Failure:
                photograph(env, (0, "", 1280, 1024, 0, 0, 0), work, "screen")
                raise Failure(f"Vrell's window inside jalv's stays blank (pictures: {work}/window.png, screen.png)")
            print(f"Vrell's window inside jalv's: {width}x{height}, {colours} colours, the commonest on "
                  f"{commonest:.0%} of it (picture: {work}/window.png)")
            if width < 800 or height < 300:
                raise Failure("Vrell's window inside jalv's is cut short")

            before, during = play_key(env, programs, vrell, "vrell", work, "key")
            print(f"jalv's output with Z held in Vrell's window: peak {before:.4f} before the key, {during:.4f} with it")
            if before > 1e-3 or during < 0.02:
                # The window as the key left it: the control with the keyboard focus is outlined.
                photograph(env, vrell, work, "after-key")
                raise Failure(f"the key typed into Vrell's window did not sound on jalv's output "
                              f"(the window after it: {work}/after-key.png)")

            saved = os.path.join(work, "saved-state")
            save_from_menu(env, top, saved)
            if not same_bank(state_bank(saved), expected):
                raise Failure(f"the preset {chosen} chosen in jalv did not load its bank")
            print(f"preset {chosen} chosen in jalv: its bank is in the state jalv saved")
            status = programs.stop(host)
            if status not in (0, -signal.SIGTERM):
                raise Failure(f"jalv ended with status {status}")

            # The saved state in a new host: the bank comes back (saved once more to be read).
            host, (top, vrell) = run_host(programs, env, args, "vrell", [f"--load={saved}"])
            again = os.path.join(work, "saved-again")
            save_from_menu(env, top, again)
            if not same_bank(state_bank(again), expected):
                raise Failure("the state saved from jalv did not bring its bank back")
            print("the state saved from jalv restores the bank in a new jalv")
            status = programs.stop(host)
            if status not in (0, -signal.SIGTERM):
                raise Failure(f"jalv ended with status {status}")
        except (Failure, subprocess.CalledProcessError) as failure:
            print(f"FAIL: {failure} (log: {log.name})")
            return 1
        finally:
            programs.stop_all()
    print(f"jalv test took {time.monotonic() - started:.1f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
