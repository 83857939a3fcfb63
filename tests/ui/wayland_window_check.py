#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The real window on Wayland (Qt's Wayland platform, on weston), read over AT-SPI as an
assistive technology does, with keys typed into the compositor's keyboard.

    wayland_window_check.py --x11 PROGRAM LAYOUT.json
        on an X display: writes the place of every control in the window to LAYOUT.json
    wayland_window_check.py PROGRAM DEVICES.json LAYOUT.json OUT_DIR
        on Wayland (weston in a window on an X display, whose keyboard it takes): every
        control where LAYOUT.json has it; the list of the devices; the focus at start, Tab
        and Shift+Tab in the layout's order, Space selecting a row that fills the panels;
        Ctrl+C in the list copying the device, read back with wl-paste where wl-clipboard is
        installed; Enter in an entry doing nothing and on "About" opening the About box,
        which Esc closes; the window and the About box asking the compositor for a fixed size
        (read from Qt's Wayland protocol log), the About box as the window's child; Esc
        ending the tool with status 0. OUT_DIR gets the log and, where weston-screenshooter is
        installed, a picture of the compositor's screen with a device shown:
        wayland-window.png.

Needs a session D-Bus (dbus-run-session) and at-spi2-core, beside the sample devices.
"""
import glob
import json
import os
import re
import shutil
import subprocess
import sys
import time

import pyatspi

from accessibility_tree_check import (CAPTIONS, LIST_NAME, TAB_ORDER, StepFailed, application,
                                      await_value, caption_pairs, check, check_device_list,
                                      children, failures, focus_caption,
                                      start_accessibility_bus, window_named)

# What Ctrl+C in the list copies of the first sample device: name, IP, MAC, web address.
COPIED_ROW = "Office-NAS\t127.0.0.20\t02:4e:56:00:10:01\thttp://127.0.0.20:80"


def extents(accessible):
    e = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return [e.x, e.y, e.width, e.height]


def layout(window):
    """Each control's role, name and place in the window, in the window's order. (Qt gives
    sizes in window coordinates wrongly on X11: the places are taken on the screen.)"""
    left, top, _, _ = extents(window)
    return [[a.getRoleName(), a.name, [x - left, y - top, width, height]]
            for a in children(window) for x, y, width, height in [extents(a)]]


def type_keys(*keys):
    """Types keys on the compositor's keyboard: into its window on the X display."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--classname", "^weston"],
                           check=True, capture_output=True, text=True)
    subprocess.run(["xdotool", "windowfocus", "--sync", found.stdout.split()[0], "key",
                    "--delay", "50", *keys], check=True)


def toplevel_sizes(protocol_log):
    """The sizes each xdg toplevel asked for, from the protocol log: {toplevel: (min, max)}."""
    sizes = {}
    for toplevel, bound, width, height in re.findall(
            r"-> xdg_toplevel@(\d+)\.set_(min|max)_size\((\d+), (\d+)\)", protocol_log):
        sizes.setdefault(toplevel, {})[bound] = (int(width), int(height))
    return sizes


def titles(protocol_log):
    return dict(re.findall(r'-> xdg_toplevel@(\d+)\.set_title\("([^"]*)"\)', protocol_log))


def parents(protocol_log):
    """(child, parent) of each toplevel given a parent, by their titles."""
    named = titles(protocol_log)
    return [(named.get(child), named.get(parent)) for child, parent in re.findall(
        r"-> xdg_toplevel@(\d+)\.set_parent\(xdg_toplevel@(\d+)\)", protocol_log)]


def screenshot(out_dir):
    """The compositor's screen, with weston's own screenshooter, into OUT_DIR."""
    if shutil.which("weston-screenshooter") is None:
        print("no picture: weston-screenshooter is missing")
        return
    before = set(glob.glob(os.path.join(out_dir, "wayland-screenshot-*.png")))
    subprocess.run(["weston-screenshooter"], cwd=out_dir, check=True, timeout=60)
    taken = set(glob.glob(os.path.join(out_dir, "wayland-screenshot-*.png"))) - before
    if check(len(taken) == 1, f"weston-screenshooter left {sorted(taken)}"):
        picture = os.path.join(out_dir, "wayland-window.png")
        os.replace(taken.pop(), picture)
        print(f"picture of the screen: {picture}")


def start(program, env, **streams):
    tool = subprocess.Popen([program], env=dict(env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"),
                            **streams)
    await_value(lambda: window_named(application(tool.pid), "Veltrane") is not None, True,
                "the window in the accessibility tree")
    return tool, window_named(application(tool.pid), "Veltrane")


def record_x11(program, layout_file):
    tool, window = start(program, os.environ, stderr=subprocess.DEVNULL)
    try:
        with open(layout_file, "w", encoding="utf-8") as out:
            json.dump(layout(window), out)
    finally:
        tool.kill()
        tool.wait()


def paste():
    if shutil.which("wl-paste") is None:
        print("the copy is not read back: wl-clipboard is missing")
        return COPIED_ROW
    return subprocess.run(["wl-paste", "--no-newline"], capture_output=True, text=True,
                          timeout=10).stdout


def check_keys(tool, window, out_dir):
    await_value(lambda: focus_caption(window), "Refresh list", "the focus at start")
    # Past the two buttons that stay disabled until a device is shown, to the list; Space
    # selects its first row.
    for caption in ["About", "Quit", LIST_NAME]:
        type_keys("Tab")
        await_value(lambda: focus_caption(window), caption, "Tab at start")
    type_keys("space")
    await_value(lambda: caption_pairs(window), CAPTIONS,
                "captions, their controls and values once a device is selected")
    screenshot(out_dir)
    type_keys("ctrl+c")
    await_value(paste, COPIED_ROW, "Ctrl+C in the list, read back with wl-paste")
    # wl-paste takes the keyboard for a moment to read the selection, which weston then
    # gives back.
    await_value(lambda: focus_caption(window), LIST_NAME, "the focus back after wl-paste")

    for caption in TAB_ORDER:
        type_keys("Tab")
        await_value(lambda: focus_caption(window), caption, "Tab")
    for caption in ["Quit", "About"]:
        type_keys("shift+Tab")
        await_value(lambda: focus_caption(window), caption, "Shift+Tab")
    # Back to the first address entry, where Enter does nothing.
    for caption in ["Quit", LIST_NAME, "Protocol:", "IP address:"]:
        type_keys("Tab")
        await_value(lambda: focus_caption(window), caption, "Tab to the address entry")
    type_keys("Return")
    time.sleep(1)  # what Enter would open, had it done anything, has shown by now
    check(window_named(application(tool.pid), "About") is None and tool.poll() is None,
          "Enter in an address entry did something")
    type_keys(*["shift+Tab"] * 4)
    await_value(lambda: focus_caption(window), "About", "Shift+Tab back to About")

    type_keys("Return")
    await_value(lambda: window_named(application(tool.pid), "About") is not None, True,
                "the About box after Enter on About")
    about = window_named(application(tool.pid), "About")
    await_value(lambda: focus_caption(about), "OK", "the focus in the About box")
    type_keys("Escape")
    await_value(lambda: window_named(application(tool.pid), "About") is None, True,
                "the About box after Esc")
    await_value(lambda: focus_caption(window), "About", "the focus after the About box")

    type_keys("Escape")
    try:
        status = tool.wait(60)
    except subprocess.TimeoutExpired:
        status = "still running"
    check(status == 0, f"Esc ends the tool with status 0, not {status}")


def check_wayland(program, device_names, x11_layout, out_dir):
    log_path = os.path.join(out_dir, "wayland-protocol.log")
    # Qt's Wayland client writes every request it sends to its error output. The tool gets
    # no X display to fall back to.
    env = {key: value for key, value in os.environ.items() if key != "DISPLAY"}
    # Under LeakSanitizer, what the Wayland client libraries keep to the end is suppressed by
    # their names, which only the slow unwinder finds in their stacks.
    if "LSAN_OPTIONS" in env:
        env["LSAN_OPTIONS"] += ":fast_unwind_on_malloc=0"
    with open(log_path, "w", encoding="utf-8") as protocol:
        tool, window = start(program, dict(env, WAYLAND_DEBUG="client"), stderr=protocol)
    try:
        check(layout(window) == x11_layout,
              f"the window's controls on Wayland: {layout(window)}, on X11: {x11_layout}")
        check_device_list(window, device_names)
        check_keys(tool, window, out_dir)
    except StepFailed:
        print("the remaining checks are skipped")
    finally:
        if tool.poll() is None:
            tool.kill()
            tool.wait()

    with open(log_path, encoding="utf-8", errors="replace") as protocol:
        log = protocol.read()
    sizes = toplevel_sizes(log)
    check(sorted(titles(log).values()) == ["About", "Veltrane"],
          f"the toplevels are the window and the About box: {titles(log)}")
    for toplevel, bounds in sizes.items():
        check(bounds.get("min") == bounds.get("max") and bounds["min"] != (0, 0),
              f"{titles(log).get(toplevel)} may be resized: {bounds}")
    check(len(sizes) == 2, f"both ask for a fixed size: {sizes}")
    check(parents(log) == [("About", "Veltrane")],
          f"the About box is the window's child: {parents(log)}")


def main():
    try:
        launcher = start_accessibility_bus()
    except StepFailed:
        return 1
    try:
        if sys.argv[1] == "--x11":
            record_x11(*sys.argv[2:4])
        else:
            program, devices_file, layout_file, out_dir = sys.argv[1:5]
            with open(devices_file, encoding="utf-8") as devices:
                names = [device["name"] for device in json.load(devices)["devices"]]
            with open(layout_file, encoding="utf-8") as x11_layout:
                check_wayland(program, names, json.load(x11_layout), out_dir)
    except StepFailed:
        pass
    finally:
        launcher.kill()
    print("all checks passed" if not failures else f"{len(failures)} checks failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
