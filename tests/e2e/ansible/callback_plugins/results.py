# SPDX-License-Identifier: MIT
# A stdout callback for the collection's test: each host's result of each task and the run's
# stats, as one JSON object. ansible-core has no JSON callback of its own.
from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r"""
name: results
type: stdout
short_description: The results and the stats of a run as JSON, for a test
description:
  - Prints one JSON object at the end of the run, with the members tasks (each task's name
    and each host's result) and stats (each host's counts).
"""

import json

from ansible.plugins.callback import CallbackBase


class CallbackModule(CallbackBase):
    CALLBACK_VERSION = 2.0
    CALLBACK_TYPE = "stdout"
    CALLBACK_NAME = "results"

    def __init__(self):
        super(CallbackModule, self).__init__()
        self.tasks = []

    def v2_playbook_on_task_start(self, task, is_conditional):
        self.tasks.append({"name": task.get_name(), "hosts": {}})

    def _record(self, result):
        self.tasks[-1]["hosts"][result._host.get_name()] = result._result

    v2_runner_on_ok = _record
    v2_runner_on_skipped = _record
    v2_runner_on_unreachable = _record

    def v2_runner_on_failed(self, result, ignore_errors=False):
        self._record(result)

    def v2_playbook_on_stats(self, stats):
        counts = {host: stats.summarize(host) for host in sorted(stats.processed)}
        self._display.display(json.dumps({"tasks": self.tasks, "stats": counts}, default=str))
