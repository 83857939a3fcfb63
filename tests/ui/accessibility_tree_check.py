#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""What a screen reader finds in the running tool, read from the AT-SPI tree.

Starts the tool (on the sample devices of veltrane-devsim, which must already be playing
them), then checks over AT-SPI, as an assistive technology sees the window: every caption
labels its control, the information fields hold the selected device's values with their
captions as labels, the device list is named and holds the devices, Tab and Shift+Tab reach
the controls in the layout's order, Space operates the list and the buttons, and no control
covers another; at 100 % and at 200 % scaling. Keys go in through the X server, as the user
types them.

    accessibility_tree_check.py PROGRAM DEVICES.json OUT_DIR

Needs a display, a session D-Bus (dbus-run-session) and at-spi2-core. OUT_DIR gets a picture
of the window at each scale once a device is shown: accessibility-100.png and -200.png.
"""
import json
import os
import subprocess
import sys
import time

import pyatspi

# Each caption, in layout order, with the role of the control it labels and what a screen
# reader reads as that control's value once the first sample device (Office-NAS) is shown.
CAPTIONS = [
    ("Firmware Version:", "label", "3.12"),
    ("Description:", "label", "File server, second floor"),
    ("Mac address:", "label", "02:4e:56:00:10:01"),
    ("IP address:", "label", "127.0.0.20"),
    ("IP status:", "label", "Static ip"),
    ("Protocol:", "combo box", "Static IP"),
    ("IP address:", "text", "127.0.0.20"),
    ("Subnet mask:", "text", "255.0.0.0"),
    ("Default gateway:", "text", "127.0.0.1"),
    ("Primary dns:", "text", "127.0.0.1"),
    ("Secondary dns:", "text", "127.0.0.2"),
]
LIST_NAME = "Device list"
# The tab stops from the device list on, once a device is shown (so every button is enabled).
TAB_ORDER = ["Protocol:", "IP address:", "Subnet mask:", "Default gateway:", "Primary dns:",
             "Secondary dns:", "Refresh list", "Access via web", "Apply", "About", "Quit",
             LIST_NAME]
# Roles of what only frames or separates controls, which may lie under other controls.
FRAMES = {"panel", "frame"}
# What a step may take at most: seconds as a rule, a minute on a machine busy enough to
# starve the tool.
WAIT_SECONDS = 60
SCALES = ["1", "2"]  # Qt scale factors: 100 % and 200 %

failures = []


class StepFailed(Exception):
    """A step the next ones build on did not happen: the rest of the run is skipped."""


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL:", message)
    return condition


def await_value(read, wanted, what):
    """Polls read() until it returns wanted, for at most WAIT_SECONDS."""
    deadline = time.monotonic() + WAIT_SECONDS
    while True:
        try:
            value = read()
        except Exception as error:  # the tree changes under us while the window updates
            value = error
        if value == wanted or time.monotonic() > deadline:
            break
        time.sleep(0.1)
    if not check(value == wanted, f"{what}: wanted {wanted!r}, got {value!r}"):
        raise StepFailed()


def focus_window(pid, title):
    """Gives the tool's window of that title the input focus, as a window manager does; this
    virtual display has none. Returns the window's X id."""
    found = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(pid),
                            "--name", f"^{title}$"], check=True, capture_output=True, text=True)
    window = found.stdout.split()[0]
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
    return window


def press(pid, title, *keys):
    """Types keys into the tool's window of that title, as the user does."""
    window = focus_window(pid, title)
    subprocess.run(["xdotool", "key", "--delay", "50", *keys], check=True)
    return window


def children(accessible):
    return [accessible.getChildAtIndex(i) for i in range(accessible.childCount)]


def descendants(accessible):
    for child in children(accessible):
        yield child
        yield from descendants(child)


def related(accessible, relation):
    return [target
            for r in accessible.getRelationSet() if r.getRelationType() == relation
            for target in (r.getTarget(i) for i in range(r.getNTargets()))]


def has_state(accessible, state):
    return accessible.getState().contains(state)


def value_of(accessible):
    """What a screen reader reads as the control's value: an entry's text, else its name."""
    if accessible.getRoleName() == "text":
        return accessible.queryText().getText(0, -1)
    return accessible.name


def announced(accessible):
    """The caption a screen reader announces for a focused object: the labels that label
    it, else its name; a focused row is announced with its list."""
    if accessible.getRoleName() == "list item":
        accessible = accessible.parent
    labels = related(accessible, pyatspi.RELATION_LABELLED_BY)
    return " ".join(label.name for label in labels) if labels else accessible.name


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in children(desktop):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def window_named(app, name):
    for window in children(app):
        if window.name == name and has_state(window, pyatspi.STATE_SHOWING):
            return window
    return None


def focused_in(window):
    for accessible in descendants(window):
        if not has_state(accessible, pyatspi.STATE_FOCUSED):
            continue
        # Qt marks a list's current row focused also while the focus is elsewhere.
        if accessible.getRoleName() == "list item" and not has_state(accessible.parent,
                                                                     pyatspi.STATE_FOCUSED):
            continue
        return accessible
    return None


def focus_caption(window):
    focused = focused_in(window)
    return announced(focused) if focused is not None else None


def caption_pairs(window):
    """(caption, role of the control it labels, that control's value), in the window's order."""
    return [(label.name, control.getRoleName(), value_of(control))
            for label in children(window)
            for control in related(label, pyatspi.RELATION_LABEL_FOR)]


def check_labels_named_back(window):
    for label in children(window):
        for control in related(label, pyatspi.RELATION_LABEL_FOR):
            check(label in related(control, pyatspi.RELATION_LABELLED_BY),
                  f"{label.name!r} labels a control that does not name it as its label")


def check_device_list(window, device_names):
    lists = [a for a in children(window) if a.getRoleName() == "list"]
    if not check(len(lists) == 1, f"one list in the window, found {len(lists)}"):
        return
    rows = [row.name for row in children(lists[0])]
    check(lists[0].name == LIST_NAME, f"the list is named {lists[0].name!r}")
    check(rows == device_names, f"the list's rows are {rows}")


def check_nothing_covered(window):
    def extents(accessible):
        e = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return e.x, e.y, e.x + e.width, e.y + e.height

    left, top, right, bottom = extents(window)
    controls = [(a.name or a.getRoleName(), extents(a)) for a in children(window)
                if a.getRoleName() not in FRAMES and has_state(a, pyatspi.STATE_SHOWING)]
    for i, (name, (x0, y0, x1, y1)) in enumerate(controls):
        check(x1 > x0 and y1 > y0, f"{name} has no area")
        check(left <= x0 and top <= y0 and x1 <= right and y1 <= bottom,
              f"{name} reaches out of the window")
        for other, (u0, v0, u1, v1) in controls[i + 1:]:
            check(x1 <= u0 or u1 <= x0 or y1 <= v0 or v1 <= y0, f"{name} overlaps {other}")


def accessibility_bus_answers():
    asked = subprocess.run(["dbus-send", "--session", "--print-reply", "--reply-timeout=2000",
                            "--dest=org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
                           capture_output=True, timeout=10)
    return asked.returncode == 0


def run(program, device_names, scale, picture):
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_SCALE_FACTOR=scale)
    tool = subprocess.Popen([program], env=env, stderr=subprocess.DEVNULL)
    try:
        # The window shows once the first discovery (2 s) is over.
        await_value(lambda: window_named(application(tool.pid), "Veltrane") is not None, True,
                    "the window in the accessibility tree")
        window = window_named(application(tool.pid), "Veltrane")
        check_device_list(window, device_names)
        await_value(lambda: focus_caption(window), "Refresh list", "the focus at start")

        # Past the two buttons that stay disabled until a device is shown, to the list;
        # Space selects its first row.
        for caption in ["About", "Quit", LIST_NAME]:
            press(tool.pid, "Veltrane", "Tab")
            await_value(lambda: focus_caption(window), caption, "Tab at start")
        window_id = press(tool.pid, "Veltrane", "space")
        await_value(lambda: caption_pairs(window), CAPTIONS,
                    "captions, their controls and values once a device is selected")
        subprocess.run(["import", "-window", window_id, picture], check=True)
        check_labels_named_back(window)
        check_nothing_covered(window)

        for caption in TAB_ORDER:
            press(tool.pid, "Veltrane", "Tab")
            await_value(lambda: focus_caption(window), caption, "Tab")
        for caption in reversed(TAB_ORDER[-3:-1]):
            press(tool.pid, "Veltrane", "shift+Tab")
            await_value(lambda: focus_caption(window), caption, "Shift+Tab")

        # Space on "About" opens the About box with its OK button in focus; Esc closes it.
        press(tool.pid, "Veltrane", "space")
        await_value(lambda: window_named(application(tool.pid), "About") is not None, True,
                    "the About box after Space on About")
        about = window_named(application(tool.pid), "About")
        await_value(lambda: focus_caption(about), "OK", "the focus in the About box")
        press(tool.pid, "About", "Escape")
        await_value(lambda: window_named(application(tool.pid), "About") is None, True,
                    "the About box after Esc")
        focus_window(tool.pid, "Veltrane")
        await_value(lambda: focus_caption(window), "About", "the focus after the About box")

        press(tool.pid, "Veltrane", "Escape")
        try:
            status = tool.wait(WAIT_SECONDS)
        except subprocess.TimeoutExpired:
            status = "still running"
        check(status == 0, f"Esc ends the tool with status 0, not {status}")
    except StepFailed:
        print("the remaining checks at this scale are skipped")
    finally:
        if tool.poll() is None:
            tool.kill()
            tool.wait()


def start_accessibility_bus():
    """Starts the accessibility bus and awaits it and its registry; returns its launcher.
    On a busy machine the bus, started on first use, has taken longer than D-Bus waits for a
    reply, and a tool or a reader that asked meanwhile never joins it: it is started here
    and awaited before anything asks."""
    launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        await_value(accessibility_bus_answers, True, "the accessibility bus")
        await_value(lambda: pyatspi.Registry.getDesktop(0).childCount >= 0, True,
                    "the accessibility registry")
    except StepFailed:
        launcher.kill()
        raise
    return launcher


def main():
    program, devices_file, out_dir = sys.argv[1:4]
    with open(devices_file, encoding="utf-8") as devices:
        device_names = [device["name"] for device in json.load(devices)["devices"]]
    try:
        launcher = start_accessibility_bus()
    except StepFailed:
        return 1
    for scale in SCALES:
        already = len(failures)
        picture = os.path.join(out_dir, f"accessibility-{int(float(scale) * 100)}.png")
        run(program, device_names, scale, picture)
        verdict = "all checks passed" if len(failures) == already else "checks failed"
        print(f"accessibility tree at scale {scale}: {verdict}; window picture: {picture}")
    launcher.kill()
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
