#!/usr/bin/python3
"""The dictionary tool as its users start it, against the other dictionaries'
own programs on the same dictionary, in one run: `vocadb` on the shipped
table, `dict` asking a dictd of our own (on a free local port, with its own
configuration) for the dictd export, and `sdcv` reading the StarDict export.
Each command is timed by hyperfine from process start to exit, output thrown
away; the medians go to a JSON file that bench/summary.py reads.

Usage: peers.py VOCADB DATA_FOLDER OUT.json
"""
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time

WARMUP = 20
RUNS = 300
SERVER_SECONDS = 600  # the server ends by itself after this, whatever happens here
UTF8 = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8")


def need(program):
    path = shutil.which(program)
    if path is None:
        sys.exit(f"peers.py: {program} is not installed")
    return path


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def export(vocadb, data, form, out):
    subprocess.run([vocadb, "export", "-C", data, "--formato", form, out], check=True,
                   stdout=subprocess.DEVNULL, env=UTF8)
    return out


def start_dictd(dictd, work, folder):
    """A dictd serving `folder`'s export on a free local port; gives (server, port)."""
    # The server may run as its own user: it must reach the files.
    for path in [work, folder]:
        os.chmod(path, 0o755)
    port = free_port()
    # dictzipped when dictzip was there for the export, plain otherwise.
    data = os.path.join(folder, "voca.dict.dz")
    if not os.path.exists(data):
        data = os.path.join(folder, "voca.dict")
    config = os.path.join(work, "dictd.conf")
    with open(config, "w", encoding="utf-8") as f:
        f.write(f"""global {{
  listen_to 127.0.0.1
  port {port}
}}
database voca {{
  data "{data}"
  index "{folder}/voca.index"
}}
""")
    log = open(os.path.join(work, "dictd.log"), "wb")
    server = subprocess.Popen(["timeout", str(SERVER_SECONDS), dictd, "-c", config, "-d",
                               "nodetach", "--locale", "C.UTF-8"], stdout=log,
                              stderr=subprocess.STDOUT)
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        try:
            socket.create_connection(("127.0.0.1", port), timeout=1).close()
            return server, port
        except OSError:
            if server.poll() is not None:
                break
            time.sleep(0.05)
    server.terminate()
    sys.exit("peers.py: dictd did not start listening (see " + log.name + ")")


def main():
    vocadb, data, out = (os.path.abspath(a) for a in sys.argv[1:4])
    hyperfine, dictd, client, sdcv = (need(p) for p in ("hyperfine", "dictd", "dict", "sdcv"))
    work = tempfile.mkdtemp(prefix="voca-peers-")
    server = None
    try:
        dictd_folder = export(vocadb, data, "dictd", os.path.join(work, "dictd"))
        stardict = export(vocadb, data, "stardict", os.path.join(work, "stardict"))
        server, port = start_dictd(dictd, work, dictd_folder)
        ask = f"{client} -h 127.0.0.1 -p {port} -d voca"
        read = f"{sdcv} -n -x -0 -1 --data-dir {stardict}"
        commands = {
            "vocadb lookup CPU": f"{vocadb} lookup CPU",
            "vocadb grep procesador": f"{vocadb} grep procesador",
            "vocadb lookup --parecidos CPX": f"{vocadb} lookup --parecidos CPX",
            "dict CPU": f"{ask} CPU",
            "dict -m -s lev CPX": f"{ask} -m -s lev CPX",
            "sdcv -e CPU": f"{read} -e CPU",
            "sdcv '/CPX' (fuzzy)": f"{read} /CPX",
            "sdcv '|procesador' (full text)": f"{read} '|procesador'",
        }
        report = os.path.join(work, "hyperfine.json")
        argv = [hyperfine, "-N", "--style", "basic", "--warmup", str(WARMUP), "--runs", str(RUNS),
                "--export-json", report]
        for name, command in commands.items():
            argv += ["-n", name, command]
        # The tool reads the dictionary of the folder it starts in; sdcv keeps
        # its cache under HOME.
        subprocess.run(argv, check=True, cwd=data, env=dict(UTF8, HOME=work),
                       stdout=subprocess.DEVNULL)
        with open(report, encoding="utf-8") as f:
            results = json.load(f)["results"]
        figures = {name: {"median": r["median"], "mean": r["mean"], "stddev": r["stddev"],
                          "min": r["min"], "runs": len(r["times"])}
                   for name, r in zip(commands, results)}
        with open(out, "w", encoding="utf-8") as f:
            json.dump({"runs": figures, "nproc": os.cpu_count()}, f, indent=1)
    finally:
        if server is not None:
            server.terminate()
            server.wait(10)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
