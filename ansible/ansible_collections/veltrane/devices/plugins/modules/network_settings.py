# -*- coding: utf-8 -*-
# SPDX-License-Identifier: MIT
# A device's network settings through veltrane-cli set, on a machine in its segment.
from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r"""
module: network_settings
author: Veltrane developers <developers@veltrane.invalid>
short_description: Sets a device's protocol and addresses
description:
  - Sends a device new network settings with C(veltrane-cli set --format json), run on the
    machine it runs on; give the machine in the device's network segment with C(delegate_to).
  - The settings not given stay as the device reports them. A device that has the settings
    already is sent nothing and the task reports no change.
  - The tool's settings check compares the new settings with those of every device that
    answers; what it finds fails the task with its text, unless I(force).
  - An update that the device refuses, that meets no answer, or whose settings the device
    does not report afterwards fails the task with the tool's message.
version_added: 0.1.0
options:
  mac:
    description: The device's MAC address, six two-digit hexadecimal numbers joined by colons or dashes.
    type: str
    required: true
  protocol:
    description: C(static) keeps the addresses given; C(dhcp) takes them from a DHCP server.
    type: str
    required: true
    choices: [static, dhcp]
  ip:
    description: The IP address, in dotted decimal. With I(protocol=static) only.
    type: str
  mask:
    description: The subnet mask, in dotted decimal. With I(protocol=static) only.
    type: str
  gateway:
    description: The default gateway, in dotted decimal; an empty text leaves it blank. With I(protocol=static) only.
    type: str
  dns1:
    description: The primary DNS server, in dotted decimal; an empty text leaves it blank. With I(protocol=static) only.
    type: str
  dns2:
    description: The secondary DNS server, in dotted decimal; an empty text leaves it blank. With I(protocol=static) only.
    type: str
  force:
    description: Send the settings even when the settings check finds fault with them.
    type: bool
    default: false
  target:
    description:
      - An IPv4 address to send every request to instead of 255.255.255.255, such as the
        device's own address across a router or its subnet's broadcast address.
    type: str
  timeout:
    description:
      - How long each discovery listens for devices, in seconds; above 0 and at most 60. The
        first takes all of it, since the settings check needs every device; the one that
        confirms the update ends as soon as the device answered. The device's answer to the
        update itself is awaited for 20 seconds, whatever this is.
    type: float
    default: 2
  interfaces:
    description:
      - Names of the interfaces to send on and hear replies from, each given to veltrane-cli as
        C(--interface NAME); the host variable C(interfaces) of the inventory names those the
        device was heard on. A name that no interface has, or an interface that is down, fails
        the task with veltrane-cli's message, which names the interfaces there are. Every
        interface is used when none are given.
    type: list
    elements: str
    default: []
extends_documentation_fragment:
  - ansible.builtin.action_common_attributes
attributes:
  check_mode:
    support: full
    details: The device and the others are asked for their settings; nothing is sent to change them.
  diff_mode:
    support: full
    details: Each setting that changes, as the device reports it and as it is to be.
  platform:
    platforms: posix
requirements:
  - veltrane-cli (the Veltrane package) on the machine the task runs on
"""

EXAMPLES = r"""
- name: Give the file server its new address
  veltrane.devices.network_settings:
    mac: "{{ mac }}"
    protocol: static
    ip: 192.168.10.20
    mask: 255.255.255.0
    gateway: 192.168.10.1
  delegate_to: gateway.site-a.example.org

- name: Let a device take its addresses from DHCP
  veltrane.devices.network_settings:
    mac: 02:4e:56:00:10:02
    protocol: dhcp
  delegate_to: localhost
"""

RETURN = r"""
name:
  description: The device's name as listed.
  returned: when the device answered
  type: str
changes:
  description: Each setting that differs from what the device reported, with its old and new text.
  returned: always
  type: list
  elements: dict
  sample: [{"field": "ip", "old": "192.168.1.20", "new": "192.168.10.20"}]
findings:
  description: What the settings check found; sent all the same only with I(force).
  returned: always
  type: list
  elements: str
sent:
  description: Whether the update went out to the device.
  returned: always
  type: bool
outcome:
  description:
    - How the run ended, C(veltrane-cli set --format json)'s outcome; one of C(unchanged),
      C(dry_run), C(confirmed), C(answered_late) (taken, answered after the time-out; a success),
      C(refused_by_check), C(unconfirmed), C(refused_by_device), C(timed_out), C(not_found) or C(failed).
  returned: always
  type: str
message:
  description: The tool's own message about the run.
  returned: always
  type: str
"""

import json
import re

from ansible.module_utils.basic import AnsibleModule

ADDRESSES = ("ip", "mask", "gateway", "dns1", "dns2")
MAC = re.compile(r"^[0-9A-Fa-f]{2}([:-])[0-9A-Fa-f]{2}(\1[0-9A-Fa-f]{2}){4}$")


def diff_text(changes, side):
    return "".join("%s: %s\n" % (change["field"], change[side]) for change in changes)


def main():
    module = AnsibleModule(
        argument_spec=dict(
            mac=dict(type="str", required=True),
            protocol=dict(type="str", required=True, choices=["static", "dhcp"]),
            ip=dict(type="str"),
            mask=dict(type="str"),
            gateway=dict(type="str"),
            dns1=dict(type="str"),
            dns2=dict(type="str"),
            force=dict(type="bool", default=False),
            target=dict(type="str"),
            timeout=dict(type="float", default=2),
            interfaces=dict(type="list", elements="str", default=[]),
        ),
        supports_check_mode=True,
    )
    params = module.params
    # A text that is no MAC address would name a device by its name.
    if not MAC.match(params["mac"]):
        module.fail_json(msg="mac takes a MAC address such as 02:4e:56:00:10:01, not %r" % params["mac"])
    given = [field for field in ADDRESSES if params[field] is not None]
    if params["protocol"] == "dhcp" and given:
        module.fail_json(msg="%s go with protocol static: under DHCP the device keeps the addresses "
                             "it reported" % ", ".join(given))

    arguments = [module.get_bin_path("veltrane-cli", required=True), "set", params["mac"],
                 "--" + params["protocol"], "--format", "json", "--timeout", "%g" % params["timeout"]]
    for field in given:
        arguments += ["--" + field, params[field]]
    if params["target"]:
        arguments += ["--target", params["target"]]
    for interface in params["interfaces"]:
        arguments += ["--interface", interface]
    if params["force"]:
        arguments.append("--force")
    if module.check_mode:
        arguments.append("--dry-run")

    rc, out, err = module.run_command(arguments)
    try:
        report = json.loads(out)
    except ValueError:
        module.fail_json(msg=err.strip() or "veltrane-cli set gave no result", rc=rc)

    result = dict(name=report["name"], changes=report["changes"], findings=report["findings"],
                  sent=report["sent"], outcome=report["outcome"], message=report["message"])
    if report["changes"]:
        result["diff"] = dict(before_header=report["mac"], after_header=report["mac"],
                              before=diff_text(report["changes"], "old"),
                              after=diff_text(report["changes"], "new"))
    if report["outcome"] == "refused_by_check":
        module.fail_json(msg="the settings check finds: " + " ".join(report["findings"]), rc=rc, **result)
    if report["outcome"] not in ("unchanged", "dry_run", "confirmed", "answered_late"):
        module.fail_json(msg=report["message"] or err.strip(), rc=rc, **result)
    for finding in report["findings"]:
        module.warn("sent despite the settings check: " + finding)
    module.exit_json(changed=report["outcome"] != "unchanged", **result)


if __name__ == "__main__":
    main()
