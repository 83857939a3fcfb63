# -*- coding: utf-8 -*-
# SPDX-License-Identifier: MIT
# The devices veltrane-cli finds in one network segment, as Ansible hosts.
from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r"""
name: discovered
author: Veltrane developers <developers@veltrane.invalid>
short_description: The devices veltrane-cli finds in a network segment
description:
  - Runs C(veltrane-cli list --details --format json) once and makes every device that
    answered a host. The host is named by the device's MAC address, its six numbers joined by dashes
    (C(02-4e-56-00-10-01)), since Ansible reads a colon in a host pattern as a separator.
  - Every field the list gives becomes a host variable under the list's own name (C(name),
    C(ip), C(mac), C(web_url), C(interfaces), C(firmware), C(protocol), C(mask), C(gateway),
    C(dns1), C(dns2) and the rest, and C(status), which says whether the device answered its
    details query), and C(ansible_host) is the device's IP address.
  - Whatever a device says is untrusted text, since anything in the segment can answer. Every
    value is marked unsafe, lists included, and so are the variables that I(compose),
    I(groups) and I(keyed_groups) read and the ones I(compose) makes. Jinja2 text in a name or
    a description is kept as it came, never evaluated.
  - Every device is in the group C(veltrane), in a group C(interface_NAME) for each interface
    of the machine that heard it, and, where its IP address and subnet mask are known, in a
    group C(subnet_ADDRESS_PREFIX) such as C(subnet_192_168_1_0_24).
  - A veltrane-cli that cannot run or fails, an interface in I(interfaces) that is unknown or
    down included, is an error of this inventory source with the tool's message. A discovery
    that no device answered is a warning that names the command run.
  - With I(cache), a list that veltrane-cli gave whole (every device answered, at least one) is
    kept for I(cache_timeout) and used instead of a discovery, as long as the command it came
    from is unchanged; a list that was not whole is not kept.
  - The configuration is a YAML file whose name ends in C(veltrane.yml) or C(veltrane.yaml).
  - Broadcast reaches one segment. Where the devices are in another one, I(command) runs
    veltrane-cli on a machine there, for instance through ssh.
version_added: 0.1.0
extends_documentation_fragment:
  - constructed
  - inventory_cache
options:
  plugin:
    description: The name of this plugin, which marks the file as its configuration.
    type: str
    required: true
    choices: [veltrane.devices.discovered]
  command:
    description:
      - The program to run and the arguments before C(list), for instance
        C([ssh, segment-a.example.org, veltrane-cli]).
    type: list
    elements: str
    default: [veltrane-cli]
  timeout:
    description: How long to listen for devices, in seconds; above 0 and at most 60.
    type: float
    default: 2
  interfaces:
    description:
      - Names of the interfaces to discover on, each given to veltrane-cli as C(--interface NAME),
        so that it sends on those alone and lists only the devices heard there. A name that no
        interface has, or an interface that is down, fails the source with veltrane-cli's
        message, which names the interfaces there are. Every interface is used when none are
        given.
    type: list
    elements: str
    default: []
  target:
    description:
      - An IPv4 address to send the discovery to instead of 255.255.255.255, such as a
        subnet's broadcast address across a router.
    type: str
"""

EXAMPLES = r"""
# segment-a.veltrane.yml: the devices around the machine Ansible runs on.
plugin: veltrane.devices.discovered
timeout: 3
interfaces: [enp1s0]

# segment-b.veltrane.yml: the devices of another site, found by its own small machine.
plugin: veltrane.devices.discovered
command: [ssh, gateway.site-b.example.org, veltrane-cli]
keyed_groups:
  - key: name
    prefix: named
"""

import ipaddress
import json
import re
import shlex
import subprocess

from ansible.errors import AnsibleParserError
from ansible.module_utils.common.text.converters import to_native, to_text
from ansible.plugins.inventory import BaseInventoryPlugin, Cacheable, Constructable
from ansible.utils.unsafe_proxy import wrap_var

# What veltrane-cli may take beside its own listening time before it is given up on.
SPARE_SECONDS = 30


def group_name(prefix, text):
    """A group named for a text: what Ansible does not take in a group name becomes "_"."""
    return prefix + re.sub(r"[^A-Za-z0-9_]", "_", text)


def subnet_group(ip, mask):
    """The group of the device's subnet, or None where its address or mask is unusable."""
    try:
        network = ipaddress.IPv4Interface(u"%s/%s" % (ip, mask)).network
    except ValueError:
        return None
    return group_name("subnet_", "%s_%d" % (network.network_address, network.prefixlen))


class InventoryModule(BaseInventoryPlugin, Constructable, Cacheable):
    NAME = "veltrane.devices.discovered"

    def verify_file(self, path):
        return super(InventoryModule, self).verify_file(path) and path.endswith(
            ("veltrane.yml", "veltrane.yaml")
        )

    def parse(self, inventory, loader, path, cache=True):
        super(InventoryModule, self).parse(inventory, loader, path, cache)
        self._read_config_data(path)
        for device in self._devices(self._arguments(), self.get_cache_key(path), cache):
            self._add_device(device)

    def _arguments(self):
        timeout = self.get_option("timeout")
        if not 0 < timeout <= 60:
            raise AnsibleParserError("timeout takes seconds above 0 and at most 60, not %s" % timeout)
        arguments = list(self.get_option("command")) + [
            "list", "--details", "--format", "json", "--timeout", "%g" % timeout]
        for interface in self.get_option("interfaces"):
            arguments += ["--interface", interface]
        if self.get_option("target"):
            arguments += ["--target", self.get_option("target")]
        return arguments

    def _devices(self, arguments, cache_key, cache):
        """The devices of the cache where it holds a whole list from the same command, else
        of a discovery; a discovery's list is kept only when it is whole."""
        if not self.get_option("cache"):
            return self._discover(arguments)[0]
        kept = self._cache.get(cache_key) if cache else None
        if isinstance(kept, dict) and kept.get("command") == arguments and kept.get("devices"):
            return kept["devices"]
        devices, whole = self._discover(arguments)
        # A list that is not whole leaves an entry that the next run does not use.
        self._cache[cache_key] = {"command": arguments, "devices": devices if whole else None}
        return devices

    def _discover(self, arguments):
        """The devices veltrane-cli lists, and whether that list is whole."""
        command = " ".join(shlex.quote(argument) for argument in arguments)
        try:
            run = subprocess.run(arguments, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                 timeout=self.get_option("timeout") + SPARE_SECONDS, check=False)
        except (OSError, subprocess.TimeoutExpired) as error:
            raise AnsibleParserError("%s could not be run: %s" % (command, to_native(error)))
        errors = to_text(run.stderr, errors="surrogate_or_replace").strip()
        failed = "%s failed (exit status %d): %s" % (command, run.returncode, errors)
        try:
            devices = json.loads(to_text(run.stdout, errors="surrogate_or_strict"))
        except ValueError:
            raise AnsibleParserError(failed)
        if not isinstance(devices, list) or not all(isinstance(d, dict) for d in devices):
            raise AnsibleParserError("%s gave no JSON list of devices" % command)
        # A device that did not answer its details query is listed all the same, its status
        # saying so; a discovery that failed lists none.
        if run.returncode != 0:
            if not devices:
                raise AnsibleParserError(failed)
            self.display.warning(failed)
        elif not devices:
            self.display.warning("%s found no device: %s" % (command, errors or "no device answered"))
        return devices, run.returncode == 0 and bool(devices)

    def _add_device(self, device):
        mac = device.get("mac", "")
        if not mac:
            return
        host = self.inventory.add_host(mac.replace(":", "-"), group=self.inventory.add_group("veltrane"))
        # Anything in the segment may answer and say what it likes: every value it gave is
        # data, never a template, wherever Ansible reads it.
        for field, value in device.items():
            self.inventory.set_variable(host, field, wrap_var(value))
        if device.get("ip"):
            self.inventory.set_variable(host, "ansible_host", wrap_var(device["ip"]))
        for interface in device.get("interfaces", []):
            self.inventory.add_child(self.inventory.add_group(group_name("interface_", interface)), host)
        subnet = subnet_group(device.get("ip", ""), device.get("mask", ""))
        if subnet:
            self.inventory.add_child(self.inventory.add_group(subnet), host)
        strict = self.get_option("strict")
        variables = self.inventory.get_host(host).get_vars()
        self._set_composite_vars(self.get_option("compose"), variables, host, strict=strict)
        self._add_host_to_composed_groups(self.get_option("groups"), variables, host, strict=strict)
        self._add_host_to_keyed_groups(self.get_option("keyed_groups"), variables, host, strict=strict)
