#!/usr/bin/env python3
"""A TCP relay that holds every chunk a while each way: a link with latency on the loopback.

    DelayRelay.py --target HOST:PORT [--listen HOST[:PORT]] [--delay MS] [--lifetime SECONDS]

Listens on HOST:PORT (127.0.0.1 and a free port unless told), prints the port it listens on as
one line on stdout, then forwards each connection to the target. Every chunk read from one side
is written to the other DELAY milliseconds after it arrived, so a round trip through the relay
takes twice the delay more, while the chunks behind it keep flowing (the link stays full).

SIGUSR1 stalls the relay: nothing more is forwarded either way and the connections stay open, as
a link that went dead does. SIGUSR2 lets it go on. SIGTERM ends it.

It ends by itself when its parent ends and after --lifetime seconds (an hour unless told), so a
test that is killed leaves no relay behind.
"""

import argparse
import collections
import ctypes
import os
import signal
import socket
import sys
import threading
import time

CHUNK = 256 * 1024
# The most a direction holds before it stops reading: enough for a fast link at a long delay.
HELD_BYTES_LIMIT = 64 * 1024 * 1024


class Link:
    """Whether data may flow: cleared while the relay is stalled."""

    def __init__(self):
        self.flowing = threading.Event()
        self.flowing.set()

    def wait_flowing(self):
        self.flowing.wait()


class Direction:
    """One way of one connection: a reader that stamps chunks and a writer that sends them when due."""

    def __init__(self, source, sink, delay, link, done):
        self.source = source
        self.sink = sink
        self.delay = delay
        self.link = link
        self.done = done
        self.chunks = collections.deque()
        self.held = 0
        self.ended = False
        self.cond = threading.Condition()

    def start(self):
        threading.Thread(target=self.read, daemon=True).start()
        threading.Thread(target=self.write, daemon=True).start()

    def read(self):
        try:
            while True:
                self.link.wait_flowing()
                data = self.source.recv(CHUNK)
                if not data:
                    break
                with self.cond:
                    while self.held >= HELD_BYTES_LIMIT:
                        self.cond.wait()
                    self.chunks.append((time.monotonic() + self.delay, data))
                    self.held += len(data)
                    self.cond.notify_all()
        except OSError:
            pass
        with self.cond:
            self.ended = True
            self.cond.notify_all()

    def write(self):
        try:
            while True:
                with self.cond:
                    while not self.chunks and not self.ended:
                        self.cond.wait()
                    if not self.chunks:
                        break
                    due, data = self.chunks[0]
                wait = due - time.monotonic()
                if wait > 0:
                    time.sleep(wait)
                self.link.wait_flowing()
                self.sink.sendall(data)
                with self.cond:
                    self.chunks.popleft()
                    self.held -= len(data)
                    self.cond.notify_all()
            self.sink.shutdown(socket.SHUT_WR)
        except OSError:
            pass
        self.done()


def relay(client, target, delay, link):
    try:
        server = socket.create_connection(target)
    except OSError as error:
        print(f"DelayRelay: cannot reach {target[0]}:{target[1]}: {error}", file=sys.stderr)
        client.close()
        return
    for s in (client, server):
        s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    remaining = [2]
    lock = threading.Lock()

    def done():
        with lock:
            remaining[0] -= 1
            if remaining[0] == 0:
                client.close()
                server.close()

    Direction(client, server, delay, link, done).start()
    Direction(server, client, delay, link, done).start()


def address(text, default_port):
    host, _, port = text.rpartition(":")
    if not host:
        return text, default_port
    return host, int(port)


def end_with_parent():
    """Asks the kernel for SIGTERM when the parent ends, and ends at once if it already has."""
    parent = os.getppid()
    try:
        libc = ctypes.CDLL(None, use_errno=True)
        PR_SET_PDEATHSIG = 1
        libc.prctl(PR_SET_PDEATHSIG, signal.SIGTERM)
    except (OSError, AttributeError):
        pass
    if os.getppid() != parent:
        sys.exit(0)


def main():
    parser = argparse.ArgumentParser(description="A TCP relay that delays every chunk.")
    parser.add_argument("--target", required=True, help="HOST:PORT to forward to")
    parser.add_argument("--listen", default="127.0.0.1:0", help="HOST[:PORT] to listen on")
    parser.add_argument("--delay", type=float, default=0.0, help="milliseconds each way")
    parser.add_argument("--lifetime", type=float, default=3600.0, help="seconds before it ends")
    arguments = parser.parse_args()

    end_with_parent()
    signal.signal(signal.SIGTERM, lambda *_: os._exit(0))
    link = Link()
    signal.signal(signal.SIGUSR1, lambda *_: link.flowing.clear())
    signal.signal(signal.SIGUSR2, lambda *_: link.flowing.set())

    target = address(arguments.target, 0)
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    try:
        listener.bind(address(arguments.listen, 0))
    except OSError as error:
        print(f"DelayRelay: cannot listen on {arguments.listen}: {error}", file=sys.stderr)
        return 1
    listener.listen(64)
    print(listener.getsockname()[1], flush=True)

    threading.Timer(arguments.lifetime, lambda: os._exit(0)).start()
    delay = arguments.delay / 1000.0
    while True:
        client, _ = listener.accept()
        relay(client, target, delay, link)


if __name__ == "__main__":
    sys.exit(main())
