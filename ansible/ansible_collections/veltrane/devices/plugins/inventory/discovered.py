# -*- coding: utf-8 -*-
# SPDX-License-Identifier: MIT
# The devices veltrane-cli finds in one network segment, as Ansible hosts.
from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r"""
name: discovered
short_description: The devices veltrane-cli finds in a network segment
description:
  - Runs C(veltrane-cli list --details --format json) once and makes every device that
    answered a host. The host is named by the device's MAC address, its six numbers joined by dashes
    (C(02-4e-56-00-10-01)), since Ansible reads a colon in a host pattern as a separator.
  - Every field the list gives becomes a host variable under the list's own name (C(name),
    C(ip), C(mac), C(web_url), C(interfaces), C(firmware), C(protocol), C(mask), C(gateway),
    C(dns1), C(dns2) and the rest, and C(status), which says whether the device answered its
    details query), and C(ansible_host) is the device's IP address.
  - Every device is in the group C(veltrane), in a group C(interface_NAME) for each interface
    of the machine that heard it, and, where its IP address and subnet mask are known, in a
    group C(subnet_ADDRESS_PREFIX) such as C(subnet_192_168_1_0_24).
  - The configuration is a YAML file whose name ends in C(veltrane.yml) or C(veltrane.yaml).
  - Broadcast reaches one segment. Where the devices are in another one, I(command) runs
    veltrane-cli on a machine there, for instance through ssh.
version_added: 0.1.0
extends_documentation_fragment:
  - constructed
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
      - Names of the interfaces whose devices are listed; a device heard on none of them is
        left out. Every device is listed when none are given.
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
interfaces: [eth0]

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
import subprocess

from ansible.errors import AnsibleParserError
from ansible.module_utils.common.text.converters import to_native, to_text
from ansible.plugins.inventory import BaseInventoryPlugin, Constructable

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


class InventoryModule(BaseInventoryPlugin, Constructable):
    NAME = "veltrane.devices.discovered"

    def verify_file(self, path):
        return super(InventoryModule, self).verify_file(path) and path.endswith(
            ("veltrane.yml", "veltrane.yaml")
        )

    def parse(self, inventory, loader, path, cache=True):
        super(InventoryModule, self).parse(inventory, loader, path, cache)
        self._read_config_data(path)
        for device in self._devices():
            self._add_device(device)

    def _devices(self):
        timeout = self.get_option("timeout")
        if not 0 < timeout <= 60:
            raise AnsibleParserError("timeout takes seconds above 0 and at most 60, not %s" % timeout)
        arguments = list(self.get_option("command")) + [
            "list", "--details", "--format", "json", "--timeout", "%g" % timeout]
        if self.get_option("target"):
            arguments += ["--target", self.get_option("target")]
        try:
            run = subprocess.run(arguments, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                 timeout=timeout + SPARE_SECONDS, check=False)
        except (OSError, subprocess.TimeoutExpired) as error:
            raise AnsibleParserError("%s could not be run: %s" % (arguments[0], to_native(error)))
        errors = to_text(run.stderr, errors="surrogate_or_replace").strip()
        failed = "%s failed (exit status %d): %s" % (" ".join(arguments), run.returncode, errors)
        try:
            devices = json.loads(to_text(run.stdout, errors="surrogate_or_strict"))
        except ValueError:
            raise AnsibleParserError(failed)
        if not isinstance(devices, list) or not all(isinstance(d, dict) for d in devices):
            raise AnsibleParserError("%s gave no JSON list of devices" % arguments[0])
        # A device that did not answer its details query is listed all the same, its status
        # saying so; a discovery that failed lists none.
        if run.returncode != 0:
            if not devices:
                raise AnsibleParserError(failed)
            self.display.warning(failed)
        wanted = self.get_option("interfaces")
        return [d for d in devices if not wanted or set(d.get("interfaces", [])) & set(wanted)]

    def _add_device(self, device):
        mac = device.get("mac", "")
        if not mac:
            return
        host = self.inventory.add_host(mac.replace(":", "-"), group=self.inventory.add_group("veltrane"))
        for field, value in device.items():
            self.inventory.set_variable(host, field, value)
        if device.get("ip"):
            self.inventory.set_variable(host, "ansible_host", device["ip"])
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
