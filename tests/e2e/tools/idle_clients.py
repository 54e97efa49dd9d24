#!/usr/bin/env python3
"""idle_clients.py SOCKET COUNT READY [SEND]

Opens COUNT connections to the local socket SOCKET and keeps every one open, sending nothing on
it (or only SEND, without a newline), as a careless or hostile client of the same user would.
Writes "ready N" to the file READY once N connections were made, then sleeps until it is killed.
Its own descriptor limit is raised for the crowd; the program under test keeps its own.
"""
import resource
import socket
import sys
import time


def main() -> int:
    path, count, ready = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    send = sys.argv[4].encode() if len(sys.argv) > 4 else b""
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    want = count + 64
    if soft < want:
        resource.setrlimit(resource.RLIMIT_NOFILE, (min(want, hard), hard))
    held = []
    for _ in range(count):
        s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        s.setblocking(False)
        # A full queue of the listener is EAGAIN: tried again for a while, as a patient client.
        give_up = time.monotonic() + 10
        try:
            while True:
                try:
                    s.connect(path)
                    break
                except BlockingIOError:
                    if time.monotonic() > give_up:
                        raise
                    time.sleep(0.005)
            if send:
                s.send(send)
        except OSError as e:
            print(f"idle_clients.py: connection {len(held) + 1}: {e}", file=sys.stderr)
            break
        held.append(s)
    with open(ready, "w") as f:
        f.write(f"ready {len(held)}\n")
    while True:
        time.sleep(60)


if __name__ == "__main__":
    sys.exit(main())
