#!/usr/bin/env python3
"""The accounting office's overview and batch critique at scale.

For each folder size (default 1,000, 10,000 and 50,000 companies, generated
with the import benchmark's generator and imported with `qov import`):

  qov status --all            whole command: median elapsed and CPU time, peak
                              memory (RSS), and per company
  qov critique --all --mark   (only at the sizes given with --critique) companies
                              per second, with one process and with --jobs 2

Usage: bench/office_scale.py [--build build] [--dir /tmp] [--sizes 1000,10000,50000]
       [--critique 10000] [--runs 5]
The machine's load average is printed with each figure: on a shared machine
the CPU time is the steadier measure.
"""
import argparse
import importlib.util
import os
import random
import shutil
import statistics
import subprocess
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))

_loader = importlib.util.spec_from_file_location("import_bench", os.path.join(HERE, "import_bench.py"))
import_bench = importlib.util.module_from_spec(_loader)
_loader.loader.exec_module(import_bench)


def timed(args, env=None):
    """Elapsed and CPU seconds and peak RSS (KB) of a run, output discarded."""
    start = time.perf_counter()
    p = subprocess.Popen(args, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    err = p.stderr.read()
    _, status, usage = os.wait4(p.pid, 0)
    elapsed = time.perf_counter() - start
    code = os.waitstatus_to_exitcode(status)
    if code not in (0, 1):
        raise RuntimeError(f"{args} failed ({code}): {err.decode(errors='replace')}")
    return elapsed, usage.ru_utime + usage.ru_stime, usage.ru_maxrss


def load():
    return "load %.2f" % os.getloadavg()[0]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(HERE, "..", "build"))
    ap.add_argument("--dir", default=None)
    ap.add_argument("--sizes", default="1000,10000,50000")
    ap.add_argument("--critique", default="10000")
    ap.add_argument("--runs", type=int, default=5)
    args = ap.parse_args()
    qov = os.path.join(args.build, "qov")
    layout = import_bench.read_layout()
    critique_sizes = {int(s) for s in args.critique.split(",") if s}
    for n in (int(s) for s in args.sizes.split(",")):
        work = tempfile.mkdtemp(prefix="qov-office-scale-", dir=args.dir)
        try:
            rnd = random.Random(2024)
            data = os.path.join(work, "empresas.csv")
            with open(data, "wb") as f:
                for i in range(n):
                    f.write((";".join(import_bench.company(i, layout, rnd)) + "\r\n").encode("cp1252"))
            home = os.path.join(work, "home")
            subprocess.run([qov, "--home", home, "init"], check=True, stdout=subprocess.DEVNULL)
            with open(os.path.join(work, "import.log"), "wb") as log:
                subprocess.run([qov, "--home", home, "import", data], check=True, stdout=log)
            env = dict(os.environ, QOV_HOME=home)
            print(f"== {n} companies ({work})", flush=True)

            def status(label):
                samples = [timed([qov, "status", "--all"], env) for _ in range(args.runs)]
                el = statistics.median(s[0] for s in samples)
                cpu = statistics.median(s[1] for s in samples)
                rss = max(s[2] for s in samples)
                print(f"qov status --all ({label}): median {el * 1000:.0f} ms elapsed, "
                      f"{cpu * 1000:.0f} ms CPU ({el / n * 1e6:.1f} us per company), "
                      f"peak RSS {rss / 1024:.1f} MB; {load()}", flush=True)

            status("no critique recorded")
            if n in critique_sizes:
                el, cpu, rss = timed([qov, "critique", "--all", "--mark"], env)
                print(f"qov critique --all --mark, 1 process: {n / el:.0f} companies/s "
                      f"({el:.1f} s elapsed, {cpu:.1f} s CPU, {n / cpu:.0f} companies per CPU s), "
                      f"peak RSS {rss / 1024:.0f} MB; {load()}", flush=True)
                el, cpu, rss = timed([qov, "critique", "--all", "--mark", "--jobs", "2"], env)
                print(f"qov critique --all --mark --jobs 2: {n / el:.0f} companies/s "
                      f"({el:.1f} s elapsed, {cpu:.1f} s CPU over both), "
                      f"peak RSS {rss / 1024:.0f} MB; {load()}", flush=True)
                status("after the batch critique")
        finally:
            if not os.environ.get("QOV_BENCH_KEEP"):
                shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
