#!/usr/bin/env python3
"""Runs a test program with its loopback peers.

run_with_peers.py --peers KIND... -- COMMAND...

Starts each peer (peers.py KIND DIR) in a scratch folder, waits for their port
files (at most 30 s), passes them to the test program in the environment and
runs it (COMMAND, e.g. scripts/wine-exec prog.exe); whatever the outcome, it
then stops every peer by its process id and removes the folder (kept with
AE_PEER_KEEP=1). The exit code is the test program's.

Environment given to the test program:
  AE_PEER_DIR                 the scratch folder as a Windows path (Z:\\...)
  AE_PEER_<KIND>_<PORTNAME>   each port, e.g. AE_PEER_ECHO_CONTROL
"""
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
READY_BOUND = 30.0


def stop(process):
    if process.poll() is not None:
        return
    process.send_signal(signal.SIGTERM)
    try:
        process.wait(timeout=5)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def main(argv):
    if "--" not in argv or argv[:1] != ["--peers"]:
        sys.exit("usage: run_with_peers.py --peers KIND... -- COMMAND...")
    split = argv.index("--")
    kinds, command = argv[1:split], argv[split + 1:]
    if not kinds or not command:
        sys.exit("run_with_peers.py: peers and a command are needed")

    folder = tempfile.mkdtemp(prefix="ae-peers-")
    peers = []
    rc = 1
    try:
        for kind in kinds:
            peers.append(subprocess.Popen([sys.executable, os.path.join(HERE, "peers.py"), kind, folder]))
        env = dict(os.environ)
        env["AE_PEER_DIR"] = "Z:" + folder.replace("/", "\\")
        end = time.monotonic() + READY_BOUND
        for kind, process in zip(kinds, peers):
            path = os.path.join(folder, kind + ".ports")
            while not os.path.exists(path):
                if process.poll() is not None:
                    sys.exit("run_with_peers.py: peer %s ended before it was ready" % kind)
                if time.monotonic() > end:
                    sys.exit("run_with_peers.py: peer %s not ready within %d s" % (kind, READY_BOUND))
                time.sleep(0.05)
            with open(path) as f:
                for name, port in json.load(f).items():
                    env["AE_PEER_%s_%s" % (kind.upper(), name.upper())] = str(port)
        rc = subprocess.call(command, env=env)
    finally:
        for process in peers:
            stop(process)
        if os.environ.get("AE_PEER_KEEP") != "1":
            shutil.rmtree(folder, ignore_errors=True)
    return rc


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
