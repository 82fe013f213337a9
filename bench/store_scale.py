#!/usr/bin/env python3
"""The table store at an accounting office's scale, side by side with the shells.

For each folder size (default 1,000 and 50,000 companies, generated and
imported with `qov import`):

  import              companies/s of `qov import` and its peak memory (RSS)
  qov critique        one company, whole command: median ms and key derivations
  qov get             three values of one company, against the `sqlcipher`
                      shell reading the same three rows from the same files
  qov list            the company list, against the shell's same select
  qovinf              start to ready (data module connected) and the memory
                      with a company's rows open (QOV_STARTUP_PROBE), under Xvfb

Usage: bench/store_scale.py [--build build] [--dir /tmp] [--sizes 1000,50000] [--runs 7]
Medians over the runs; the folder decides whether commits reach a disk.
"""
import argparse
import importlib.util
import os
import random
import resource
import shutil
import statistics
import subprocess
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
PASSWORD = os.environ.get("QOV_DB_PASSWORD", "vurt847362")

_loader = importlib.util.spec_from_file_location("import_bench", os.path.join(HERE, "import_bench.py"))
import_bench = importlib.util.module_from_spec(_loader)
_loader.loader.exec_module(import_bench)


def run(args, env=None, stdin=None, stdout=subprocess.DEVNULL):
    """Elapsed seconds, peak RSS (KB) and standard error of one program run."""
    start = time.perf_counter()
    p = subprocess.Popen(args, env=env, stdin=stdin, stdout=stdout, stderr=subprocess.PIPE)
    err = p.stderr.read()
    _, status, usage = os.wait4(p.pid, 0)
    p.returncode = os.waitstatus_to_exitcode(status)
    elapsed = time.perf_counter() - start
    if p.returncode != 0:
        raise RuntimeError(f"{args[0]} failed ({p.returncode}): {err.decode(errors='replace')}")
    CPU.append(usage.ru_utime + usage.ru_stime)
    return elapsed, usage.ru_maxrss, err.decode(errors="replace")


CPU = []  # processor seconds of every run, in order (steadier than elapsed on a busy machine)


def cpu_ms(count):
    """Median processor time (ms) of the last `count` runs."""
    return statistics.median(CPU[-count:]) * 1000


def median_ms(samples):
    return statistics.median(samples) * 1000


def shell(sql, db, runs):
    samples = []
    for _ in range(runs):
        with tempfile.TemporaryFile() as f:
            f.write(sql.encode())
            f.seek(0)
            samples.append(run(["sqlcipher", db], stdin=f)[0])
    return samples


def qovinf_probe(qovinf, home, root, runs):
    """Start-to-ready times (ms) and the RSS (KB) with a company open."""
    display = next(d for d in range(91, 200) if not os.path.exists(f"/tmp/.X11-unix/X{d}"))
    xvfb = subprocess.Popen(["Xvfb", f":{display}", "-screen", "0", "1366x768x24"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(1.0)
        env = dict(os.environ, DISPLAY=f":{display}", QT_QPA_PLATFORM="xcb", QOV_HOME=home,
                   QOV_MESSAGES="console", QOV_STARTUP_PROBE="exit",
                   QOV_STARTUP_PROBE_EMPRESA=root)
        ready, rss = [], []
        for _ in range(runs + 1):
            start = time.time() * 1000
            _, _, err = run([qovinf], env=env)
            steps = {}
            for line in err.splitlines():
                if line.startswith("startup-probe "):
                    parts = line.split()
                    steps[parts[1]] = dict(p.split("=") for p in parts[2:])
            ready.append(int(steps["pronto"]["epoch"]) - start)
            CPU.append(int(steps["pronto"]["cpu"]) / 1000)
            rss.append(int(steps["empresa"]["rss"]))
        return ready[1:], rss[1:]  # the first start warms the caches, not counted
    finally:
        xvfb.terminate()
        xvfb.wait()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(HERE, "..", "build"))
    ap.add_argument("--dir", default=None)
    ap.add_argument("--sizes", default="1000,50000")
    ap.add_argument("--runs", type=int, default=7)
    args = ap.parse_args()
    qov = os.path.join(args.build, "qov")
    qovinf = os.path.join(args.build, "qovinf")
    layout = import_bench.read_layout()
    for n in (int(s) for s in args.sizes.split(",")):
        work = tempfile.mkdtemp(prefix="qov-store-scale-", dir=args.dir)
        try:
            rnd = random.Random(2024)
            data = os.path.join(work, "empresas.csv")
            with open(data, "wb") as f:
                for i in range(n):
                    f.write((";".join(import_bench.company(i, layout, rnd)) + "\r\n").encode("cp1252"))
            home = os.path.join(work, "home")
            run([qov, "--home", home, "init"])
            with open(os.path.join(work, "import.log"), "wb") as log:
                t, rss, _ = run([qov, "--home", home, "import", data], stdout=log)
            print(f"== {n} companies ({work})")
            print(f"import: {n / t:.0f} companies/s ({t:.1f} s; CPU {CPU[-1]:.1f} s, "
                  f"{n / CPU[-1]:.0f} companies/s), peak RSS {rss / 1024:.0f} MB")

            root = "10000000"
            env = dict(os.environ, QOV_HOME=home, QOV_KEY_DERIVATIONS="1")
            samples, kdf = [], ""
            for _ in range(args.runs):
                t, _, err = run([qov, "critique", root], env=env)
                samples.append(t)
                kdf = err.strip().splitlines()[-1]
            print(f"qov critique: median {median_ms(samples):.0f} ms "
                  f"(CPU {cpu_ms(args.runs):.0f} ms), {kdf}")

            cols = ["RAZAO", "V0001", "V0100"]
            qov_get = [run([qov, "get", root] + cols, env=env)[0] for _ in range(args.runs)]
            qov_get_cpu = cpu_ms(args.runs)
            sql = (f"PRAGMA key='{PASSWORD}';\n"
                   f"ATTACH '{home}/InfEmp.dat' AS e KEY '{PASSWORD}';\n"
                   f"ATTACH '{home}/InfReg.dat' AS r KEY '{PASSWORD}';\n"
                   f"SELECT c.RAZAO FROM main.InfCad c WHERE c.EMPRESA = '{root}';\n"
                   f"SELECT V0001 FROM e.InfEmp WHERE EMPRESA = '{root}';\n"
                   f"SELECT V0100 FROM r.InfReg WHERE EMPRESA = '{root}';\n")
            sh_get = shell(sql, f"{home}/InfCad.dat", args.runs)
            sh_get_cpu = cpu_ms(args.runs)
            print(f"qov get: median {median_ms(qov_get):.0f} ms (CPU {qov_get_cpu:.0f} ms); "
                  f"sqlcipher shell {median_ms(sh_get):.0f} ms (CPU {sh_get_cpu:.0f} ms); ratio "
                  f"{median_ms(qov_get) / median_ms(sh_get):.2f}x elapsed, "
                  f"{qov_get_cpu / sh_get_cpu:.2f}x CPU")
            qov_list = [run([qov, "list"], env=env)[0] for _ in range(args.runs)]
            qov_list_cpu = cpu_ms(args.runs)
            sql = (f"PRAGMA key='{PASSWORD}';\n"
                   "SELECT EMPRESA, SEDE, DVCNPJ, MARCAERRO, RAZAO FROM InfCad ORDER BY EMPRESA;\n")
            sh_list = shell(sql, f"{home}/InfCad.dat", args.runs)
            sh_list_cpu = cpu_ms(args.runs)
            print(f"qov list: median {median_ms(qov_list):.0f} ms (CPU {qov_list_cpu:.0f} ms); "
                  f"sqlcipher shell {median_ms(sh_list):.0f} ms (CPU {sh_list_cpu:.0f} ms); ratio "
                  f"{median_ms(qov_list) / median_ms(sh_list):.2f}x elapsed, "
                  f"{qov_list_cpu / sh_list_cpu:.2f}x CPU")

            if os.path.exists(qovinf) and shutil.which("Xvfb"):
                ready, rss = qovinf_probe(qovinf, home, root, args.runs)
                print(f"qovinf: start to ready median {statistics.median(ready):.0f} ms "
                      f"(min {min(ready):.0f}, max {max(ready):.0f}; CPU to ready "
                      f"{cpu_ms(len(ready)):.0f} ms); RSS with the company open "
                      f"median {statistics.median(rss) / 1024:.0f} MB")
        finally:
            if not os.environ.get("QOV_BENCH_KEEP"):
                shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
