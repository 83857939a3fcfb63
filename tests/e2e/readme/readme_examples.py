#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# The README's examples, taken from the README and run as printed. An indented block after
# the comment `<!-- example GROUP -->` belongs to GROUP; its parts, separated by blank lines,
# are files (a first line `# PATH`, the rest the file as printed) or sessions (lines from
# `$ `: each command runs in sh, and what it prints must be the lines printed under it, where
# `...` stands for any lines). One group runs at a time, in a scratch folder holding its files.
#
#   readme_examples.py README walkthrough     # in scripts/rehearsal-net
#   readme_examples.py README ansible         # in scripts/rehearsal-net; skipped without Ansible
#   readme_examples.py README alerts RULES TEST   # promtool; skipped without it
#   readme_examples.py README lint            # yamllint, ansible-lint; skipped without them
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

SKIPPED = 77
SOURCE = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", ".."))
COLLECTION = os.path.join(SOURCE, "ansible", "ansible_collections", "veltrane", "devices")
MARK = re.compile(r"<!-- example (\S+) -->")
NAME = re.compile(r"# (\S+\.(?:yml|cfg|csv))$")
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL: " + what, file=sys.stderr)


def blocks(readme):
    """GROUP -> the parts of its blocks in the README's order, each a list of lines."""
    found = {}
    lines = open(readme, encoding="utf-8").read().split("\n")
    for number, line in enumerate(lines):
        mark = MARK.fullmatch(line.strip())
        if not mark:
            continue
        block = []
        for following in lines[number + 2:]:  # past the blank line after the comment
            if following and not following.startswith("    "):
                break
            block.append(following[4:])
        parts, part = [], []
        for text in block + [""]:
            if text.strip():
                part.append(text)
            elif part:
                parts.append(part)
                part = []
        found.setdefault(mark.group(1), []).extend(parts)
    return found


def write_files(parts, folder):
    """Writes the parts that are files into FOLDER; returns the sessions and the files' names."""
    sessions, files = [], {}
    for part in parts:
        if part[0].startswith("$ "):
            sessions.append(part)
            continue
        name = NAME.fullmatch(part[0])
        check(name is not None, "a file's block starts with its name: %r" % part[0])
        if name is None:
            continue
        path = os.path.join(folder, name.group(1))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        files[name.group(1)] = "\n".join(part[1:]) + "\n"
        with open(path, "w", encoding="utf-8") as out:
            out.write(files[name.group(1)])
    return sessions, files


def commands(session):
    """The session's commands, each with the lines printed under it."""
    runs = []
    for line in session:
        if line.startswith("$ "):
            runs.append([line[2:], []])
        elif runs[-1][0].endswith("\\"):
            runs[-1][0] += "\n" + line
        else:
            runs[-1][1].append(line)
    return runs


def matches(expected, printed):
    """Whether PRINTED is EXPECTED line by line, `...` standing for any lines."""
    if not expected:
        return not printed
    if expected[0].strip() == "...":
        return any(matches(expected[1:], printed[i:]) for i in range(len(printed) + 1))
    return bool(printed) and printed[0].rstrip() == expected[0].rstrip() and \
        matches(expected[1:], printed[1:])


def run_sessions(sessions, folder, environment):
    for session in sessions:
        for command, expected in commands(session):
            run = subprocess.run(["sh", "-c", command], cwd=folder, env=environment, text=True,
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=300,
                                 check=False)
            printed = run.stdout.rstrip("\n").split("\n") if run.stdout.strip() else []
            check(run.returncode == 0, "`%s` ends with status %d:\n%s" % (command, run.returncode, run.stdout))
            if expected:
                check(matches(expected, printed), "`%s` prints what the README shows:\n%s\nnot:\n%s"
                      % (command, "\n".join(expected), run.stdout))


def devices(environment):
    """The devices as `list --details` reports them now, by MAC address."""
    run = subprocess.run(["veltrane-cli", "list", "--details", "--format", "json"], env=environment,
                         capture_output=True, text=True, timeout=60, check=False)
    check(run.returncode == 0, "list --details afterwards: " + run.stderr)
    return {device["mac"]: device for device in json.loads(run.stdout or "[]")}


def walkthrough(parts, folder):
    sessions, files = write_files(parts, folder)
    check("site.csv" in files, "the site plan is an example: %s" % sorted(files))
    run_sessions(sessions, folder, os.environ)
    with open(os.path.join(folder, "plan.csv"), encoding="utf-8") as plan:
        rows = [line.split(",") for line in plan.read().splitlines()[1:]]
    # The site plan's rows move their devices on from the plan's.
    site = {row[0]: row[2] for row in (line.split(",") for line in files.get("site.csv", "").splitlines()[1:])}
    now = devices(os.environ)
    check(len(rows) == 20 and len(now) == 20, "a plan row for each of the 20 devices: %d" % len(rows))
    for mac, _, _, ip, mask, gateway, _, _ in rows:
        device = now.get(mac, {})
        expected = (site.get(mac, ip), mask, gateway)
        check((device.get("ip"), device.get("mask"), device.get("gateway")) == expected,
              "%s reports its row of the plans %s: %s" % (mac, expected, device))
    return 0


def ansible(parts, folder):
    if not shutil.which("ansible-playbook"):
        print("SKIPPED: ansible-playbook is missing; install Debian's ansible-core package", file=sys.stderr)
        return SKIPPED
    sessions, files = write_files(parts, folder)
    examples = {"inventory/site-a.veltrane.yml", "renumber.yml", "renumbering.yml", "ansible.cfg"}
    check(examples <= set(files),
          "the inventory, the playbook, its variables and ansible.cfg are examples: %s" % sorted(files))
    if not examples <= set(files):
        return 1
    # The segment's machine is this one: ssh to it runs the command here, and Ansible reaches
    # it without ssh.
    programs = os.path.join(folder, "bin")
    os.mkdir(programs)
    with open(os.path.join(programs, "ssh"), "w") as ssh:
        ssh.write('#!/bin/sh\n[ "$1" = gw.site-a.example.org ] || exit 255\nshift\nexec "$@"\n')
    os.chmod(os.path.join(programs, "ssh"), 0o755)
    with open(os.path.join(folder, "inventory", "segment-hosts.yml"), "w") as hosts:
        json.dump({"all": {"hosts": {"gw.site-a.example.org": {
            "ansible_connection": "local", "ansible_python_interpreter": sys.executable}}}}, hosts)
    environment = dict(os.environ, PATH=programs + os.pathsep + os.environ["PATH"], HOME=folder,
                       ANSIBLE_COLLECTIONS_PATH=os.path.join(SOURCE, "ansible"), ANSIBLE_NOCOLOR="true")
    before = devices(environment)
    run_sessions(sessions, folder, environment)
    import yaml  # Ansible's own dependency, there wherever Ansible is
    with open(os.path.join(folder, "renumbering.yml"), encoding="utf-8") as variables:
        wanted = yaml.safe_load(variables)["renumbering"]
    now = devices(environment)
    check(set(wanted) <= set(before), "the variables file names devices there are: %s" % sorted(wanted))
    for mac, device in now.items():
        settings = {key: device[key] for key in ("ip", "mask", "gateway")}
        expected = wanted.get(mac, {key: before.get(mac, {}).get(key) for key in settings})
        check(settings == expected, "%s reports %s, not %s" % (mac, settings, expected))
    config = subprocess.run(["ansible-config", "dump", "--only-changed"], cwd=folder, env=environment,
                            capture_output=True, text=True, timeout=60, check=False).stdout
    check("INVENTORY_UNPARSED_IS_FAILED" in config and "INVENTORY_ANY_UNPARSED_IS_FAILED" in config,
          "ansible.cfg sets both settings: %s" % config)
    return 0


def alerts(parts, folder, rules, test):
    if not shutil.which("promtool"):
        print("SKIPPED: promtool is missing; install Debian's prometheus package", file=sys.stderr)
        return SKIPPED
    _, files = write_files(parts, folder)
    printed = files.get("veltrane-alerts.yml")
    check(printed is not None, "the alert rules are an example")
    packaged = open(rules, encoding="utf-8").read()
    check(printed == re.sub(r"^# SPDX-License-Identifier: .*\n", "", packaged),
          "the README prints the alert rules the package has, but for their licence line")
    tests = open(test, encoding="utf-8").read().replace("../../../packaging/prometheus/veltrane-alerts.yml",
                                                        "veltrane-alerts.yml")
    with open(os.path.join(folder, "alerts_test.yml"), "w") as out:
        out.write(tests)
    for command in (["promtool", "check", "rules", "veltrane-alerts.yml"], ["promtool", "test", "rules", "alerts_test.yml"]):
        run = subprocess.run(command, cwd=folder, capture_output=True, text=True, timeout=60, check=False)
        check(run.returncode == 0, "%s: %s %s" % (" ".join(command), run.stdout, run.stderr))
    return 0


def lint(groups, folder):
    missing = [program for program in ("yamllint", "ansible-lint") if not shutil.which(program)]
    for group in ("ansible", "alerts"):
        write_files(groups.get(group, []), os.path.join(folder, group))
    yamls = [os.path.join(root, name) for root, _, names in os.walk(folder) for name in names
             if name.endswith(".yml")]
    check(len(yamls) == 4, "the README's YAML is the inventory, the playbook, its variables and the alert rules: %s"
          % yamls)
    if len(yamls) != 4:
        return 1
    if "yamllint" in missing:
        print("SKIPPED: yamllint is missing; install Debian's yamllint package", file=sys.stderr)
    else:
        run = subprocess.run(["yamllint", "--strict", "-c", os.path.join(SOURCE, ".yamllint"), COLLECTION] + yamls,
                             capture_output=True, text=True, timeout=120, check=False)
        check(run.returncode == 0, "yamllint: %s %s" % (run.stdout, run.stderr))
    if "ansible-lint" in missing:
        print("SKIPPED: ansible-lint is missing; install Debian's ansible-lint package", file=sys.stderr)
    else:
        environment = dict(os.environ, HOME=folder, ANSIBLE_COLLECTIONS_PATH=os.path.join(SOURCE, "ansible"))
        # The collection's files as git lists them; the examples, outside git, by name.
        examples = os.path.join(folder, "ansible")
        for where, targets in ((COLLECTION, ["."]), (examples, [path for path in yamls if path.startswith(examples)])):
            run = subprocess.run(["ansible-lint", "--offline", "--profile", "production"] + targets,
                                 cwd=where, env=environment, capture_output=True, text=True, timeout=300,
                                 check=False)
            check(run.returncode == 0, "ansible-lint in %s: %s %s" % (where, run.stdout, run.stderr))
    return SKIPPED if len(missing) == 2 else 0


def main():
    readme, group = sys.argv[1], sys.argv[2]
    groups = blocks(readme)
    with tempfile.TemporaryDirectory() as folder:
        if group == "walkthrough":
            status = walkthrough(groups.get(group, []), folder)
        elif group == "ansible":
            status = ansible(groups.get(group, []), folder)
        elif group == "alerts":
            status = alerts(groups.get(group, []), folder, *sys.argv[3:5])
        else:
            status = lint(groups, folder)
    if failures:
        return 1
    return status


if __name__ == "__main__":
    sys.exit(main())
