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
DISCOVER = "0000"  # the discovery's command, 0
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

    def run(self, *arguments, **settings):
        """One run of an Ansible program, with further environment SETTINGS."""
        return subprocess.run(arguments, cwd=HERE, env=dict(self.environment, **settings),
                              capture_output=True, text=True, timeout=300, check=False)

    def inventory(self, source, *options, **settings):
        """One run of ansible-inventory --list, and the inventory it printed."""
        run = self.run("ansible-inventory", "-i", source, "--list", *options, **settings)
        try:
            return run, json.loads(run.stdout)
        except ValueError:
            return run, {}

    def report(self, inventory, playbook, *options):
        """The results callback's report of one run of PLAYBOOK: its tasks and its stats."""
        run = self.run("ansible-playbook", "-i", inventory, playbook, *options)
        try:
            return json.loads(run.stdout)
        except ValueError:
            check(False, "ansible-playbook %s %s gave no JSON: %s %s" % (playbook, options, run.stdout, run.stderr))
            return {"tasks": [], "stats": {}}

    def playbook(self, *options):
        """The stats per host and the task results per host of one run of renumber.yml."""
        report = self.report("devices.veltrane.yml", "renumber.yml", *options)
        if not report["tasks"]:
            return {}, {}
        return report["stats"], report["tasks"][0]["hosts"]


def changed_hosts(stats):
    return sorted(host for host, counts in stats.items() if counts["changed"])


def unsafe(value):
    """VALUE as ansible-inventory --list prints a value marked unsafe: each text in an object
    of its own, in a list too."""
    if isinstance(value, str):
        return {"__ansible_unsafe": value}
    if isinstance(value, list):
        return [unsafe(item) for item in value]
    return value


def discoveries(log):
    """How many discoveries the simulator has received."""
    with open(log) as lines:
        return sum(1 for line in lines if re.search(r"bytes=%s" % DISCOVER, line))


def write_source(scratch, name, **options):
    """An inventory source of the plugin in the scratch folder, with OPTIONS (JSON is YAML)."""
    path = os.path.join(scratch, name + ".veltrane.yml")
    with open(path, "w") as out:
        json.dump(dict(plugin=INVENTORY, **options), out)
    return path


def check_inventory(ansible):
    run, inventory = ansible.inventory("devices.veltrane.yml")
    check(run.returncode == 0, "ansible-inventory: " + run.stderr)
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
        check(office.get(variable) == unsafe(value),
              "Office-NAS's %s is %r, not %r marked unsafe" % (variable, office.get(variable), value))
    check(office.get("flag") == 0, "a number is a number: %r" % office.get("flag"))
    check(hosts.get("02-4e-56-00-10-03", {}).get("name") == unsafe("Backup"), "the first Backup is named so")
    check(hosts.get("02-4e-56-00-10-02", {}).get("protocol") == unsafe("dhcp"), "Media-Server-Box takes DHCP")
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


def said(run):
    """What an Ansible program said on standard error, its lines joined as Ansible wraps them."""
    return " ".join(run.stderr.split())


def check_no_device(ansible, scratch):
    """A discovery that no device answered says so, naming the command run."""
    run, inventory = ansible.inventory(write_source(scratch, "quiet", timeout=0.5, interfaces=["lo"]))
    check(run.returncode == 0 and not inventory.get("_meta", {}).get("hostvars"),
          "an empty segment is an empty inventory: %s %s" % (inventory, run.stderr))
    check("veltrane-cli list --details --format json --timeout 0.5 --interface lo found no device" in said(run),
          "the warning names the command run: %s" % run.stderr)


def check_unknown_interface(ansible, scratch):
    """An interface that is not there fails the source with the names of those there are; with
    unparsed_is_failed, the run."""
    source = write_source(scratch, "elsewhere", timeout=0.5, interfaces=["eth9"])
    refusal = "--interface eth9: no interface of that name has an IPv4 address; those that have one: lo"
    for settings, fails in [({}, False), ({"ANSIBLE_INVENTORY_UNPARSED_FAILED": "true"}, True)]:
        run, inventory = ansible.inventory(source, **settings)
        check((run.returncode != 0) == fails, "with %s the run fails: %s, exit status %d" % (settings, fails, run.returncode))
        check(refusal in said(run), "with %s the source's error names the interfaces there are: %s" % (settings, run.stderr))
        check(not inventory.get("_meta", {}).get("hostvars"), "with %s no device is listed: %s" % (settings, inventory))


def cached_source(scratch, timeout):
    return write_source(scratch, "cached", timeout=timeout, interfaces=["lo"], cache=True,
                        cache_plugin="ansible.builtin.jsonfile",
                        cache_connection=os.path.join(scratch, "inventory-cache"))


def check_cache_keeps_no_empty_list(ansible, scratch):
    """A cached source whose discovery found nothing keeps nothing for the next run."""
    run, inventory = ansible.inventory(cached_source(scratch, 1))
    check("found no device" in said(run) and not inventory.get("_meta", {}).get("hostvars"),
          "the cached source finds no device without the simulator: %s" % run.stderr)


def check_cache(ansible, scratch, log):
    """Within the cache's time a second ansible-inventory does not discover again, unless the
    command changed or the cache is flushed."""
    for what, timeout, program, asked in [
            ("the first run after an empty one", 1, ("ansible-inventory", "--graph"), 1),
            ("the second", 1, ("ansible-inventory", "--graph"), 0),
            ("a run with another timeout", 1.5, ("ansible-inventory", "--graph"), 1),
            ("the run after it", 1.5, ("ansible-playbook", "--list-hosts", "renumber.yml"), 0),
            ("a run with --flush-cache", 1.5, ("ansible-playbook", "--flush-cache", "--list-hosts", "renumber.yml"), 1)]:
        before = discoveries(log)
        run = ansible.run(program[0], "-i", cached_source(scratch, timeout), *program[1:])
        hosts = re.findall(r"02-4e-56-00-10-0\d", run.stdout)
        check(run.returncode == 0 and len(set(hosts)) == 5,
              "%s lists the sample devices: %s %s" % (what, run.stdout, run.stderr))
        check(discoveries(log) - before == asked,
              "%s discovers %d times, not %d" % (what, asked, discoveries(log) - before))


def hostile_devices(marks):
    """Devices whose texts are template syntax: two lookups that would make a file in MARKS,
    a variable no one defined, and a "{{" that breaks a template."""
    devices = [
        {"name": "{{ 7 * 7 }}", "mac": "02:4e:56:00:66:01", "ip": "127.0.0.41", "firmware": "{{",
         "description": "{{ lookup('pipe','touch %s/pipe') }}" % marks, "gateway": "{{ 6 * 7 }}"},
        {"name": "{{ nothing }}", "mac": "02:4e:56:00:66:02", "ip": "127.0.0.42", "firmware": "1.00",
         "description": "{%% if lookup('pipe','touch %s/stmt') %%}{%% endif %%}" % marks,
         "gateway": "127.0.0.1"},
    ]
    for device in devices:
        device.update(protocol="static", mask="255.0.0.0", dns1="127.0.0.1")
        assert len(device["description"].encode()) <= 64, "a description fits its 64 bytes"
    return {"devices": devices}


def check_hostile(ansible, devices, marks):
    """Template text from devices stays text: in the inventory, in what the inventory makes of
    it, in a playbook and in a module's result; nothing it holds is run."""
    run, inventory = ansible.inventory("hostile.veltrane.yml")
    check(run.returncode == 0, "ansible-inventory of the hostile devices: " + run.stderr)
    hosts = inventory.get("_meta", {}).get("hostvars", {})
    for device in devices:
        host = device["mac"].replace(":", "-")
        got = hosts.get(host, {})
        for variable, value in [("name", device["name"]), ("description", device["description"]),
                                ("firmware", device["firmware"]), ("gateway", device["gateway"]),
                                ("device_name", device["name"]),
                                ("summary", device["name"] + " / " + device["firmware"])]:
            check(got.get(variable) == unsafe(value),
                  "%s's %s is %r, not %r marked unsafe" % (host, variable, got.get(variable), value))
        check(host in inventory.get("mentions_lookup", {}).get("hosts", []),
              "the groups option reads %s's description as text: %s" % (host, inventory.get("mentions_lookup")))
    for group, host in [("named____7___7___", "02-4e-56-00-66-01"), ("named____nothing___", "02-4e-56-00-66-02")]:
        check(inventory.get(group, {}).get("hosts") == [host],
              "keyed_groups on name puts %s into %s: %s" % (host, group, sorted(inventory)))
    check("named_49" not in inventory, "no group is named for an evaluated name: %s" % sorted(inventory))

    report = ansible.report("hostile.veltrane.yml", "hostile.yml")
    check(not any(counts["failures"] for counts in report["stats"].values()),
          "no task fails on what the devices said: %s" % report["stats"])
    results = {task["name"]: task["hosts"] for task in report["tasks"]}
    for device in devices:
        host = device["mac"].replace(":", "-")
        for task, key, value in [
                ("The name as a variable", "name", device["name"]),
                ("Every text in one message", "msg",
                 "|".join(device[field] for field in ("name", "description", "firmware", "gateway"))),
                ("The description through hostvars", "msg", device["description"]),
                ("A variable the inventory composed", "summary", device["name"] + " / " + device["firmware"]),
                ("The device's settings as they are", "name", device["name"]),
                ("The name the module returned", "msg", device["name"])]:
            got = results.get(task, {}).get(host, {}).get(key)
            check(got == value, "%s: %s gives %r, not %r" % (task, host, got, value))
    check(os.listdir(marks) == [], "no lookup of a device's text ran: %s" % os.listdir(marks))


def check_module_options(ansible):
    """The module hands its timeout and interfaces to veltrane-cli."""
    report = ansible.report("devices.veltrane.yml", "module_options.yml")
    results = {task["name"]: task["hosts"].get("localhost", {}) for task in report["tasks"]}
    for task, message in [
            ("An interface that is not there",
             "--interface eth9: no interface of that name has an IPv4 address; those that have one: lo"),
            ("A listening time above a minute",
             "--timeout takes a number of seconds above 0 and at most 60, not \"61\"")]:
        got = results.get(task, {})
        check(got.get("rc") == 2 and message in got.get("msg", ""), "%s fails with %r: %s" % (task, message, got))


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
            check(documented == sorted(["mac", "protocol", "ip", "mask", "gateway", "dns1", "dns2", "force", "target",
                                        "timeout", "interfaces"]),
                  "ansible-doc shows every option of %s: %s" % (name, documented))
        else:
            for option in ("cache", "cache_plugin", "cache_timeout", "cache_connection", "compose", "keyed_groups"):
                check(option in doc.get("options", {}), "ansible-doc %s shows the option %s" % (name, option))
        check(bool(doc.get("author")), "ansible-doc %s names its author" % name)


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
        check_no_device(ansible, scratch)
        check_unknown_interface(ansible, scratch)
        check_cache_keeps_no_empty_list(ansible, scratch)
        log = os.path.join(scratch, "devsim.log")
        with simulator(devsim, devices, log, scratch):
            check_inventory(ansible)
            check_cache(ansible, scratch, log)
            check_module_options(ansible)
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
        # A lookup's file goes to a folder of its own with a short name, so that its path fits
        # into a description.
        marks = tempfile.mkdtemp(prefix="vt", dir="/tmp")
        try:
            hostile = hostile_devices(marks)
            hostile_path = os.path.join(scratch, "hostile.json")
            with open(hostile_path, "w") as out:
                json.dump(hostile, out)
            with simulator(devsim, hostile_path, os.path.join(scratch, "hostile.log"), scratch):
                check_hostile(ansible, hostile["devices"], marks)
        finally:
            shutil.rmtree(marks)
    print("%d checks failed" % len(failures) if failures else "the collection does what it says")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
