#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# The README's troubleshooting advice, taken from the README and run as printed on the network
# troubleshooting.sh builds: each firewall's line after a policy that drops what was not asked
# for, and each reverse-path line after strict filtering, with and without a default route.
# Each case first shows the fault (the devices it hides are not found), then the README's
# lines, then which devices are found. `sudo` runs the line as it is: the test is root here.
#
# ufw runs only where its folder is a copy mounted over /etc/ufw (troubleshooting.sh does so),
# each case from that folder as installed, UFW_AS_INSTALLED.
#
#   troubleshooting.py README CLI [UFW_AS_INSTALLED]
import json
import os
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from readme_examples import blocks, check, failures  # noqa: E402

IN_SUBNET = "192.168.0.20"
FACTORY = "192.168.1.20"  # in no subnet of the workstation's links
BOTH = {IN_SUBNET, FACTORY}

# Drops whatever is not an answer connection tracking knows of, as a workstation's firewall does.
DROP_POLICY = """flush ruleset
table inet filter {
  chain input {
    type filter hook input priority 0; policy drop;
    ct state established,related accept
    iif lo accept
  }
}
"""


def sh(command, **settings):
    return subprocess.run(["sh", "-c", command], capture_output=True, text=True, timeout=60,
                          check=False, **settings)


def strict(default_route):
    """Strict reverse-path filtering; with DEFAULT_ROUTE, the default route through wlan0."""
    sh("sysctl -qw net.ipv4.conf.all.rp_filter=1 net.ipv4.conf.enp1s0.rp_filter=1")
    if default_route:
        sh("ip route add default via 10.1.0.1 dev wlan0")


def strict_routed_through_the_link():
    """Strict reverse-path filtering, the default route through the devices' link."""
    sh("sysctl -qw net.ipv4.conf.all.rp_filter=1 net.ipv4.conf.enp1s0.rp_filter=1")
    sh("ip route add default via 192.168.0.1 dev enp1s0")


def drop_policy():
    subprocess.run(["nft", "-f", "-"], input=DROP_POLICY, text=True, check=True, timeout=60)


def ufw_enabled(as_installed):
    """ufw as installed and enabled: Debian's default policy drops what was not asked for."""
    def setup():
        sh("cp -a '%s'/. /etc/ufw/ && ufw --force enable" % as_installed)
    return setup


# (what the case shows, the README's group, the test's own setup, found before, found after)
CASES = [
    ("nftables behind a drop policy", "nftables", drop_policy, set(), BOTH),
    ("loose mode, the default route through another link", "reverse-path-loose",
     lambda: strict(True), {IN_SUBNET}, BOTH),
    ("loose mode without a default route: no help", "reverse-path-loose",
     lambda: strict(False), {IN_SUBNET}, {IN_SUBNET}),
    ("an address in the device's subnet on the link", "reverse-path-address",
     lambda: strict(False), {IN_SUBNET}, BOTH),
    ("an address in the device's subnet, the default route elsewhere", "reverse-path-address",
     lambda: strict(True), {IN_SUBNET}, BOTH),
    ("the filter off on all and on the link", "reverse-path-off", lambda: strict(False), {IN_SUBNET}, BOTH),
]


def reset():
    """No firewall, no reverse-path filter, no default route, no address but the link's own."""
    sh("nft flush ruleset")
    sh("sysctl -qw net.ipv4.conf.all.rp_filter=0 net.ipv4.conf.enp1s0.rp_filter=0")
    sh("ip route del default")
    sh("ip address flush dev enp1s0 && ip address add 192.168.0.10/24 dev enp1s0")


def found(cli):
    run = subprocess.run([cli, "list", "--format", "json", "--timeout", "1"], capture_output=True,
                         text=True, timeout=60, check=False)
    return {device["ip"] for device in json.loads(run.stdout or "[]")}


def printed_lines(parts):
    """Each part of a group's blocks is one piece of advice: its lines, run in order."""
    return [part for part in parts if not part[0].startswith("$ ")]


def mounted_over(folder):
    """Whether something is mounted on FOLDER, a bind mount of a folder of the same file system
    too (which os.path.ismount does not see)."""
    with open("/proc/self/mountinfo") as mounts:
        return any(line.split()[4] == folder for line in mounts)


def main():
    readme, cli = sys.argv[1], sys.argv[2]
    cases = list(CASES)
    if len(sys.argv) > 3 and mounted_over("/etc/ufw"):
        cases.append(("ufw as installed", "ufw", ufw_enabled(sys.argv[3]), set(), BOTH))
    else:
        print("SKIPPED: the ufw cases: ufw is missing, or /etc/ufw is not a copy of the test's own",
              file=sys.stderr)
    groups = blocks(readme)
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "sudo"), "w") as sudo:
            sudo.write('#!/bin/sh\nexec "$@"\n')
        os.chmod(os.path.join(folder, "sudo"), 0o755)
        environment = dict(os.environ, PATH=folder + os.pathsep + os.environ["PATH"])

        reset()
        check_line = groups.get("reverse-path-check", [])
        check(len(check_line) == 1, "the README prints one line that shows the filter's values")
        for part in check_line:
            run = sh("\n".join(part), env=environment)
            check(run.returncode == 0 and len(run.stdout.splitlines()) == 2,
                  "`%s` prints both values: %s %s" % (part, run.stdout, run.stderr))

        # What the README says strict mode lets through without any of its lines.
        reset()
        strict_routed_through_the_link()
        check(found(cli) == BOTH, "strict mode takes a device the default route leads to through its link")

        for what, group, setup, before, after in cases:
            advice = printed_lines(groups.get(group, []))
            check(advice, "%s: the README prints advice marked %s" % (what, group))
            for lines in advice:
                reset()
                setup()
                first = found(cli)
                check(first == before, "%s: before `%s`, found %s, not %s" % (what, lines, first, before))
                for line in lines:
                    run = sh(line, env=environment)
                    check(run.returncode == 0, "%s: `%s` failed: %s" % (what, line, run.stderr))
                now = found(cli)
                check(now == after, "%s: after `%s`, found %s, not %s" % (what, lines, now, after))
    reset()
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
