#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# The Ansible collection with the real ansible-inventory, ansible-playbook and ansible-doc
# from Debian's packages, against the simulator playing the sample devices. Run inside
# scripts/isolated-net; skipped (exit 77) where Ansible is missing.
#
#   collection_test.py CLI DEVSIM DEVICES
import contextlib
import importlib.util
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

# The plugin read by check_group_names leaves no compiled file in the source tree.
sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.normpath(os.path.join(HERE, "..", "..", ".."))
MODULE = "veltrane.devices.network_settings"
INVENTORY = "veltrane.devices.discovered"
UPDATE = "1300"  # the settings update's command, 19, as the log shows its first bytes
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL: " + what, file=sys.stderr)


def updates(log):
    """The MAC addresses of the settings updates the simulator received, in order."""
    with open(log) as lines:
        found = [re.search(r"bytes=(\w+)", line).group(1) for line in lines if "bytes=" in line]
    return [":".join(b[i:i + 2] for i in range(12, 24, 2)) for b in found if b.startswith(UPDATE)]


class Ansible:
    def __init__(self, scratch, cli):
        programs = os.path.join(scratch, "bin")
        os.mkdir(programs)
        os.symlink(cli, os.path.join(programs, "veltrane-cli"))
        self.environment = dict(
            os.environ,
            PATH=programs + os.pathsep + os.environ["PATH"],
            HOME=scratch,
            ANSIBLE_COLLECTIONS_PATH=os.path.join(SOURCE, "ansible"),
            ANSIBLE_INVENTORY_ENABLED=INVENTORY,
            ANSIBLE_CALLBACK_PLUGINS=os.path.join(HERE, "callback_plugins"),
            ANSIBLE_STDOUT_CALLBACK="results",
            ANSIBLE_LOCALHOST_WARNING="false",
            ANSIBLE_RETRY_FILES_ENABLED="false",
            ANSIBLE_NOCOLOR="true",
        )

    def run(self, *arguments):
        return subprocess.run(arguments, cwd=HERE, env=self.environment, capture_output=True,
                              text=True, timeout=300, check=False)

    def playbook(self, *options):
        """The stats per host and the task results per host of one run of renumber.yml."""
        run = self.run("ansible-playbook", "-i", "devices.veltrane.yml", "renumber.yml", *options)
        try:
            report = json.loads(run.stdout)
        except ValueError:
            check(False, "ansible-playbook %s gave no JSON: %s %s" % (options, run.stdout, run.stderr))
            return {}, {}
        results = report["tasks"][0]["hosts"]
        return report["stats"], results


def changed_hosts(stats):
    return sorted(host for host, counts in stats.items() if counts["changed"])


def check_inventory(ansible):
    run = ansible.run("ansible-inventory", "-i", "devices.veltrane.yml", "--list")
    check(run.returncode == 0, "ansible-inventory: " + run.stderr)
    inventory = json.loads(run.stdout or "{}")
    hosts = inventory.get("_meta", {}).get("hostvars", {})
    check(sorted(hosts) == ["02-4e-56-00-10-0%d" % i for i in range(1, 6)],
          "the sample devices are the hosts: %s" % sorted(hosts))
    office = hosts.get("02-4e-56-00-10-01", {})
    for variable, value in [("name", "Office-NAS"), ("ip", "127.0.0.20"), ("mac", "02:4e:56:00:10:01"),
                            ("web_url", "http://127.0.0.20:80"), ("interfaces", ["lo"]),
                            ("firmware", "3.12"), ("description", "File server, second floor"),
                            ("protocol", "static"), ("mask", "255.0.0.0"), ("gateway", "127.0.0.1"),
                            ("dns1", "127.0.0.1"), ("dns2", "127.0.0.2"), ("status", "ok"),
                            ("ansible_host", "127.0.0.20")]:
        check(office.get(variable) == value, "Office-NAS's %s is %r, not %r" % (variable, office.get(variable), value))
    check(hosts.get("02-4e-56-00-10-03", {}).get("name") == "Backup", "the first Backup is named so")
    check(hosts.get("02-4e-56-00-10-02", {}).get("protocol") == "dhcp", "Media-Server-Box takes DHCP")
    for group in ("veltrane", "interface_lo", "subnet_127_0_0_0_8"):
        check(sorted(inventory.get(group, {}).get("hosts", [])) == sorted(hosts),
              "every device is in the group %s: %s" % (group, inventory.get(group)))


def check_playbook(ansible, log):
    moved = ["02-4e-56-00-10-01", "02-4e-56-00-10-03"]

    stats, results = ansible.playbook("--check", "--diff")
    check(changed_hosts(stats) == moved, "check mode would change the two that move: %s" % stats)
    check(not any(s["failures"] for s in stats.values()), "check mode fails nothing: %s" % results)
    check(results.get(moved[0], {}).get("diff", {}).get("before") == "ip: 127.0.0.20\n"
          and results[moved[0]]["diff"].get("after") == "ip: 127.0.0.21\n",
          "the diff shows the old and the new address: %s" % results.get(moved[0]))
    check(updates(log) == [], "check mode sends no update: %s" % updates(log))

    stats, results = ansible.playbook()
    check(changed_hosts(stats) == moved, "the run changes the two that move: %s" % stats)
    check(not any(s["failures"] for s in stats.values()), "the run fails nothing: %s" % results)
    check(sorted(updates(log)) == ["02:4e:56:00:10:01", "02:4e:56:00:10:03"],
          "one update to each device that moves: %s" % updates(log))
    check(results.get(moved[1], {}).get("outcome") == "confirmed", "the device confirmed: %s" % results.get(moved[1]))

    stats, results = ansible.playbook()
    check(changed_hosts(stats) == [], "run again it changes nothing: %s" % stats)
    check(not any(s["failures"] for s in stats.values()), "run again it fails nothing: %s" % results)
    check(len(updates(log)) == 2, "run again it sends no update: %s" % updates(log))

    stats, results = ansible.playbook("-e", "@clash.yml")
    clash = results.get("02-4e-56-00-10-04", {})
    check(stats.get("02-4e-56-00-10-04", {}).get("failures") == 1, "a finding fails the task: %s" % stats)
    check("127.0.0.8 is already the address of another listed device" in clash.get("msg", ""),
          "the task says the finding: %s" % clash)
    check(len(updates(log)) == 2, "a finding sends no update: %s" % updates(log))


def check_group_names():
    """The plugin's group names, for the subnets that a list with masks gives too."""
    path = os.path.join(SOURCE, "ansible", "ansible_collections", "veltrane", "devices", "plugins",
                        "inventory", "discovered.py")
    spec = importlib.util.spec_from_file_location("discovered", path)
    plugin = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(plugin)
    for ip, mask, group in [("192.168.1.20", "255.255.255.0", "subnet_192_168_1_0_24"),
                            ("10.1.2.3", "255.0.0.0", "subnet_10_0_0_0_8"),
                            ("127.0.0.20", "", None), ("", "255.0.0.0", None),
                            ("10.0.0.1", "255.0.255.0", None), ("10.0.0.1", "x", None)]:
        check(plugin.subnet_group(ip, mask) == group,
              "the subnet group of %r/%r is %r, not %r" % (ip, mask, plugin.subnet_group(ip, mask), group))
    for interface, group in [("eth0", "interface_eth0"), ("eth0.5", "interface_eth0_5"),
                             ("wl-p2s0", "interface_wl_p2s0"), ("Bü ro", "interface_B__ro")]:
        check(plugin.group_name("interface_", interface) == group,
              "the group of interface %r is %r, not %r" % (interface, plugin.group_name("interface_", interface), group))


def check_refusal(ansible):
    """Run against devices of which one refuses every update."""
    stats, results = ansible.playbook()
    refused = results.get("02-4e-56-00-10-01", {})
    check(stats.get("02-4e-56-00-10-01", {}).get("failures") == 1, "a refused update fails the task: %s" % stats)
    check(refused.get("msg") == "Set network info failed!" and refused.get("outcome") == "refused_by_device",
          "the task says the device's refusal: %s" % refused)
    check(stats.get("02-4e-56-00-10-03", {}).get("changed") == 1, "the other device moves all the same: %s" % stats)


def check_documentation(ansible):
    """ansible-doc shows every module and plugin, and every option the module takes."""
    for kind, name in (("module", MODULE), ("inventory", INVENTORY)):
        run = ansible.run("ansible-doc", "-t", kind, "--json", name)
        check(run.returncode == 0 and not run.stderr.strip(), "ansible-doc %s: %s" % (name, run.stderr))
        doc = json.loads(run.stdout or "{}").get(name, {}).get("doc", {})
        for option, spec in doc.get("options", {}).items():
            check(bool(spec.get("description")), "ansible-doc %s describes %s" % (name, option))
        if kind == "module":
            documented = sorted(doc.get("options", {}))
            check(documented == sorted(["mac", "protocol", "ip", "mask", "gateway", "dns1", "dns2", "force", "target"]),
                  "ansible-doc shows every option of %s: %s" % (name, documented))


@contextlib.contextmanager
def simulator(devsim, devices, log, scratch):
    """The simulator playing DEVICES, once it listens, until the block ends."""
    started = os.path.join(scratch, "devsim.out")
    with open(started, "w") as out:
        process = subprocess.Popen([devsim, "--devices", devices, "--log", log, "--seconds", "300"], stdout=out)
    try:
        for _ in range(100):
            with open(started) as out:
                if "devices on UDP port" in out.read():
                    break
            time.sleep(0.1)
        yield
    finally:
        process.terminate()
        process.wait(timeout=10)


def main(cli, devsim, devices):
    for program in ("ansible-playbook", "ansible-inventory", "ansible-doc"):
        if not shutil.which(program):
            print("SKIPPED: %s is missing; install Debian's ansible-core package (scripts/install-deps)"
                  % program, file=sys.stderr)
            return 77
    with tempfile.TemporaryDirectory() as scratch:
        ansible = Ansible(scratch, cli)
        check_documentation(ansible)
        check_group_names()
        log = os.path.join(scratch, "devsim.log")
        with simulator(devsim, devices, log, scratch):
            check_inventory(ansible)
            check_playbook(ansible, log)
        # The sample devices afresh, the first of them refusing every update.
        with open(devices) as sample:
            refusing = json.load(sample)
        refusing["devices"][0]["faults"] = {"19": {"status": 1}}
        refusing_devices = os.path.join(scratch, "refusing.json")
        with open(refusing_devices, "w") as out:
            json.dump(refusing, out)
        with simulator(devsim, refusing_devices, os.path.join(scratch, "refusing.log"), scratch):
            check_refusal(ansible)
    print("%d checks failed" % len(failures) if failures else "the collection does what it says")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
