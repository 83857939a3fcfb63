#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The far end of a test's LAN: asks for devices on UDP port 1638 and logs what it hears.

    lan_peer.py listen LOG OWN_ADDRESS SECONDS
        binds port 1638, broadcasts a discovery request every 100 ms for SECONDS, and logs
        every datagram that does not come from OWN_ADDRESS (its own broadcasts come back)
    lan_peer.py send HOST TEXT
        sends TEXT to HOST port 1638 (a broadcast address is allowed)

LOG gets "ready" once the port is bound, "mark TEXT" for a datagram "mark TEXT" (whoever
sent it knows that everything it sent before has arrived), and "heard from=IP:PORT
bytes=HEX" for any other datagram.
"""
import select
import socket
import sys
import time

PORT = 1638
DISCOVERY_REQUEST = bytes(12)
PROBE_INTERVAL = 0.1


def broadcasting_socket():
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_BROADCAST, 1)
    return s


def listen(log_path, own_address, seconds):
    s = broadcasting_socket()
    s.bind(("0.0.0.0", PORT))
    end = time.monotonic() + seconds
    next_probe = time.monotonic()
    with open(log_path, "w", encoding="ascii") as log:
        print("ready", file=log, flush=True)
        while (now := time.monotonic()) < end:
            if now >= next_probe:
                s.sendto(DISCOVERY_REQUEST, ("255.255.255.255", PORT))
                next_probe = now + PROBE_INTERVAL
            readable, _, _ = select.select([s], [], [], max(0.0, next_probe - now))
            if not readable:
                continue
            data, (host, port) = s.recvfrom(65535)
            if host == own_address:
                continue
            if data.startswith(b"mark "):
                print(data.decode("ascii", "replace"), file=log, flush=True)
            else:
                print(f"heard from={host}:{port} bytes={data.hex()}", file=log, flush=True)


def send(host, text):
    broadcasting_socket().sendto(text.encode("ascii"), (host, PORT))


if __name__ == "__main__":
    if sys.argv[1:2] == ["listen"] and len(sys.argv) == 5:
        listen(sys.argv[2], sys.argv[3], float(sys.argv[4]))
    elif sys.argv[1:2] == ["send"] and len(sys.argv) == 4:
        send(sys.argv[2], sys.argv[3])
    else:
        sys.exit(__doc__)
