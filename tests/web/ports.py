"""Ports for the servers a test starts on 127.0.0.1: from TORVALEN_TEST_PORTS=FIRST-LAST when
CTest gives the test a range of its own (so that tests running at once never meet), else any
free one."""
import os
import socket


def free_port(taken=()):
    """A port that nothing listens on and that is not among `taken`."""
    first, _, last = os.environ.get("TORVALEN_TEST_PORTS", "0-0").partition("-")
    for port in range(int(first), int(last) + 1):
        if port and port in taken:
            continue
        with socket.socket() as s:
            try:
                s.bind(("127.0.0.1", port))
            except OSError:
                continue
            return s.getsockname()[1]
    raise RuntimeError("no free port among TORVALEN_TEST_PORTS=" + os.environ["TORVALEN_TEST_PORTS"])
