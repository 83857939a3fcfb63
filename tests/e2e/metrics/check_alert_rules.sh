#!/bin/sh
# SPDX-License-Identifier: MIT
# The alert rules the package ships, read and run on made-up series by promtool.
set -eu
here=$(cd "$(dirname "$0")" && pwd)

. "$here/../devsim.sh"
require promtool prometheus
cd "$here"
promtool check rules ../../../packaging/prometheus/veltrane-alerts.yml
promtool test rules alerts_test.yml
