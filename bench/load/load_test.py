#!/usr/bin/env python3
"""The load test: many workstations on one database while the ERP writes.

    bench/load/load_test.py --build-dir build-bench [--seconds 30] [--sessions 16]
        [--writers 2] [--writer-pause-ms 250] [--boxes 20000] [--file-steps 1,16]
        [--file-seconds 10] [--baseline-seconds 10] [--backends server,file]

Each mix runs for its seconds, and a session's run that started before the
end finishes: under sixteen sessions on two cores a month's PDF takes about
a minute and a half, so a run takes longer than the sum of the seconds.

On a private PostgreSQL server (scripts/pg-cluster, in BUILD/load-cluster,
stopped at the end) and on the embedded file (WAL), SESSIONS processes of
bench/load/load_session run lookups, the writers' load report (checked: whole
orders only), a month's report to PDF and the month's rows to XLSX, while
WRITERS processes of load_writer commit orders (an order, its item, three
boxes and their lot entries per transaction). Each backend also runs with one
session, the baseline of the ratios; the file runs at each of FILE_STEPS
sessions, to find where it stops scaling.

Prints a table per run (runs per minute, p50/p95/max per kind, server and
client memory, the machine's load) and MEASURE lines for scripts/bench.
Fails (exit 1) on any error but the documented busy one (ORA-00054), on a
load report that saw part of an order, and when the business tables hold
other rows than the writers committed.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LOAD = 990001          # the load the writers fill
BOXES_PER_ORDER = 3
BOX_WEIGHT = 7
MONTH = ("06/11/2026", "05/12/2026")
KINDS = ["lookup", "load_report", "month_pdf", "month_xlsx"]
TEMPLATE_BOX = (
    "SELECT MIN(IPL.ID_ITEM_PEDIDO_LOTE) FROM KELDA_VEN.ITEM_PEDIDO_LOTE IPL, "
    "KELDA_PCP.LOTE_ENTRADA LE, KELDA_VEN.ITEM_PEDIDO ITP, KELDA_VEN.PEDIDO PED WHERE "
    "LE.ID_ITEM_PEDIDO_LOTE = IPL.ID_ITEM_PEDIDO_LOTE AND ITP.SEQUENCIAL_ITEM_PEDIDO = "
    "IPL.SEQUENCIAL_ITEM_PEDIDO AND PED.SEQUENCIAL_PEDIDO = ITP.SEQUENCIAL_PEDIDO AND "
    "PED.CODIGO_EMPRESA = 1 AND PED.SEQUENCIAL_ROMANEIO = (SELECT MIN(SEQUENCIAL_ROMANEIO) "
    "FROM KELDA_VEN.PEDIDO WHERE CODIGO_EMPRESA = 1)")
# The business tables the writers add to, and how many rows an order adds.
WRITTEN = {"KELDA_VEN.PEDIDO": 1, "KELDA_VEN.ITEM_PEDIDO": 1,
           "KELDA_VEN.ITEM_PEDIDO_LOTE": BOXES_PER_ORDER, "KELDA_PCP.LOTE_ENTRADA": BOXES_PER_ORDER}


def parse_args():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--build-dir", default=os.path.join(ROOT, "build-bench"))
    p.add_argument("--seconds", type=int, default=30, help="the server run with all sessions")
    p.add_argument("--sessions", type=int, default=16)
    p.add_argument("--writers", type=int, default=2)
    # A writer's pause between orders: about four orders a second each, so
    # that the load they fill grows to a few real loads' size in a run.
    p.add_argument("--writer-pause-ms", type=int, default=250)
    p.add_argument("--boxes", type=int, default=20000)
    p.add_argument("--file-steps", default="1,16")
    p.add_argument("--file-seconds", type=int, default=10)
    p.add_argument("--baseline-seconds", type=int, default=10)
    p.add_argument("--backends", default="server,file")
    return p.parse_args()


class Tools:
    def __init__(self, build_dir):
        self.erpdb = os.path.join(build_dir, "tools", "erpdb", "erpdb")
        self.session = os.path.join(build_dir, "bench", "load", "load_session")
        self.writer = os.path.join(build_dir, "bench", "load", "load_writer")
        self.mixes = 0  # writers of every mix take keys of their own
        self.env = dict(os.environ, QT_QPA_PLATFORM="offscreen", EXPEDICAO_PASSWORD="gerente",
                        ERPDB_PASSWORD="gerente")

    def value(self, target, sql):
        done = subprocess.run([self.erpdb, "sql", target, "--user", "GERENTE", "--session", "1", sql],
                              env=self.env, capture_output=True, text=True)
        if done.returncode != 0:
            raise RuntimeError(f"erpdb sql: {done.stderr.strip()}")
        return done.stdout.splitlines()[1].strip()

    def counts(self, target):
        return {t: int(self.value(target, f"SELECT COUNT(*) FROM {t}")) for t in WRITTEN}


def pss_kb(pid):
    """Proportional set size: shared pages counted once over the processes."""
    try:
        with open(f"/proc/{pid}/smaps_rollup") as f:
            for line in f:
                if line.startswith("Pss:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def server_pids(data_dir):
    try:
        with open(os.path.join(data_dir, "postmaster.pid")) as f:
            master = int(f.readline())
    except OSError:
        return []
    pids = [master]
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    if int(f.read().rsplit(")", 1)[1].split()[1]) == master:
                        pids.append(int(entry))
            except (OSError, IndexError, ValueError):
                pass
    return pids


def percentile(values, p):
    if not values:
        return float("nan")
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(p / 100 * (len(ordered) - 1))))]


def run_mix(tools, target, writer_target, sessions, args, seconds, out_dir, data_dir):
    """Writers and sessions at once; what they did."""
    template = tools.value(target, TEMPLATE_BOX)
    before = tools.counts(target)
    tools.mixes += 1
    writers = args.writers
    first_writer = tools.mixes * writers
    load_before = os.getloadavg()[0]
    writer_procs = [subprocess.Popen(
        [tools.writer, writer_target, template, str(LOAD), str(BOXES_PER_ORDER), str(BOX_WEIGHT),
         str(args.writer_pause_ms), str(seconds + 2), str(first_writer + i)], env=tools.env, stdout=subprocess.PIPE,
        stderr=subprocess.PIPE, text=True) for i in range(writers)]
    started = time.monotonic()
    session_procs = [subprocess.Popen(
        [tools.session, target, str(seconds), str(i), out_dir, str(LOAD),
         str(BOXES_PER_ORDER * BOX_WEIGHT), *MONTH], env=tools.env, stdout=subprocess.PIPE,
        stderr=subprocess.DEVNULL, text=True) for i in range(sessions)]
    server_peak = 0
    while any(p.poll() is None for p in session_procs):
        if data_dir:
            server_peak = max(server_peak, sum(pss_kb(pid) for pid in server_pids(data_dir)))
        time.sleep(1)
    elapsed = time.monotonic() - started
    load_after = os.getloadavg()[0]
    runs, rss, problems = [], [], []
    for p in session_procs:
        for line in p.stdout.read().splitlines():
            parts = line.split("\t")
            if parts[0] == "RUN" and len(parts) >= 4:
                runs.append((parts[1], float(parts[2]), parts[3], parts[4] if len(parts) > 4 else ""))
            elif parts[0] == "RSS":
                rss.append(int(parts[1]))
    commits = 0
    for p in writer_procs:
        out, err = p.communicate()
        for line in out.splitlines():
            if line.startswith("COMMITS"):
                commits += int(line.split()[1])
        if p.returncode != 0:
            problems.append(f"writer: {err.strip()}")
    after = tools.counts(target)
    for table, per_order in WRITTEN.items():
        if after[table] - before[table] != commits * per_order:
            problems.append(f"{table}: {after[table] - before[table]} new rows for {commits} "
                            f"committed orders")
    for kind, _, status, detail in runs:
        if status == "error":
            problems.append(f"{kind}: {detail}")
    return {"sessions": sessions, "seconds": elapsed, "runs": runs, "rss": rss,
            "server_kb": server_peak, "commits": commits, "problems": problems,
            "load": (load_before, load_after)}


def summarise(result):
    ok = [r for r in result["runs"] if r[2] == "ok"]
    per_minute = len(ok) / result["seconds"] * 60
    kinds = {}
    for kind in KINDS:
        times = [ms for k, ms, status, _ in ok if k == kind]
        kinds[kind] = {"n": len(times), "p50": percentile(times, 50), "p95": percentile(times, 95),
                       "max": max(times) if times else float("nan")}
    busy = sum(1 for r in result["runs"] if r[2] == "busy")
    return per_minute, kinds, busy


def print_run(name, result):
    per_minute, kinds, busy = summarise(result)
    rss = result["rss"]
    print(f"\n{name}: {result['sessions']} sessions, {result['seconds']:.0f} s, "
          f"{os.cpu_count()} cores, load average {result['load'][0]:.1f} -> "
          f"{result['load'][1]:.1f}")
    print(f"  {per_minute:.1f} runs per minute; {busy} busy (ORA-00054); "
          f"{result['commits']} orders committed by the writers")
    print(f"  {'kind':<12} {'runs':>5} {'p50 ms':>9} {'p95 ms':>9} {'max ms':>9}")
    for kind, k in kinds.items():
        print(f"  {kind:<12} {k['n']:>5} {k['p50']:>9.0f} {k['p95']:>9.0f} {k['max']:>9.0f}")
    if rss:
        print(f"  client memory: peak RSS per session {max(rss) / 1024:.0f} MB "
              f"(mean {statistics.mean(rss) / 1024:.0f} MB, all {sum(rss) / 1024:.0f} MB)")
    if result["server_kb"]:
        print(f"  server memory: {result['server_kb'] / 1024:.0f} MB (PSS of every server "
              f"process, at its peak)")
    for problem in result["problems"][:10]:
        print(f"  PROBLEM {problem}")


def measure(name, ours, baseline, unit, aim=""):
    fmt = lambda v: "" if v != v else f"{v:.6g}"
    print(f"MEASURE\t{name}\t{fmt(ours)}\t{fmt(baseline)}\t{unit}\t\t{aim}", flush=True)


def measure_pair(backend, result, base):
    per_minute, kinds, _ = summarise(result)
    base_per_minute, base_kinds, _ = summarise(base)
    n = result["sessions"]
    measure(f"load {backend}, {n} sessions: runs per minute", per_minute, base_per_minute,
            "runs/min", "baseline: one session")
    for kind in KINDS:
        for stat in ("p50", "p95", "max"):
            measure(f"load {backend}, {n} sessions: {kind} {stat} (wall)", kinds[kind][stat],
                    base_kinds[kind][stat], "ms", "baseline: one session")
    if result["rss"]:
        measure(f"load {backend}, {n} sessions: client peak RSS per session",
                max(result["rss"]) / 1024, max(base["rss"]) / 1024 if base["rss"] else float("nan"),
                "MB")
    if result["server_kb"]:
        measure(f"load {backend}, {n} sessions: server memory (PSS)", result["server_kb"] / 1024,
                base["server_kb"] / 1024, "MB")


def server_runs(args, tools, work):
    cluster = os.path.join(os.path.abspath(args.build_dir), "load-cluster")
    script = os.path.join(ROOT, "scripts", "pg-cluster")
    admin = subprocess.run([script, "start", cluster, "--fresh"], check=True,
                           capture_output=True, text=True).stdout.strip()
    try:
        subprocess.run(["psql", "-X", "-q", admin, "-c",
                        "CREATE DATABASE erp_load ENCODING 'UTF8' TEMPLATE template0"], check=True)
        on_db = admin.replace("///postgres?", "///erp_load?")
        subprocess.run([tools.erpdb, "create", on_db, "--boxes", str(args.boxes)], check=True,
                       stdout=subprocess.DEVNULL)
        users = "&".join(p for p in on_db.split("&") if not p.startswith(("user=", "passfile=")))
        data = os.path.join(cluster, "data")
        base = run_mix(tools, users, on_db, 1, args, args.baseline_seconds, work, data)
        print_run("server, baseline", base)
        full = run_mix(tools, users, on_db, args.sessions, args, args.seconds, work, data)
        print_run("server", full)
        measure_pair("server", full, base)
        return [base, full]
    finally:
        subprocess.run([script, "stop", cluster], check=False)


def file_runs(args, tools, work):
    template = os.path.join(os.path.abspath(args.build_dir), f"load-{args.boxes}.db")
    if not os.path.exists(template):
        subprocess.run([tools.erpdb, "create", template, "--boxes", str(args.boxes)], check=True,
                       stdout=subprocess.DEVNULL)
    results = []
    for n in [int(s) for s in args.file_steps.split(",")]:
        db = os.path.join(work, "erp.db")
        for suffix in ("", "-wal", "-shm"):
            if os.path.exists(db + suffix):
                os.remove(db + suffix)
        shutil.copyfile(template, db)
        result = run_mix(tools, db, db, n, args, args.file_seconds, work, None)
        print_run(f"file (WAL), step {n}", result)
        results.append(result)
    base = results[0]
    for result in results[1:]:
        measure_pair("file", result, base)
    # Where adding sessions stops adding work done: the first step that
    # brings less than a tenth more runs per minute than the one before.
    rates = [(r["sessions"], summarise(r)[0]) for r in results]
    ceiling = rates[-1][0]
    for (n0, r0), (n1, r1) in zip(rates, rates[1:]):
        if r1 < r0 * 1.1:
            ceiling = n0
            break
    print("\nfile: runs per minute by sessions: "
          + ", ".join(f"{n}: {r:.1f}" for n, r in rates)
          + f"; stops scaling at {ceiling} session(s) on this machine")
    measure("load file: sessions where throughput stops growing", ceiling, float("nan"),
            "sessions")
    return results


def main():
    args = parse_args()
    tools = Tools(os.path.abspath(args.build_dir))
    for program in (tools.erpdb, tools.session, tools.writer):
        if not os.path.exists(program):
            print(f"load_test: {program} is not built", file=sys.stderr)
            return 1
    backends = args.backends.split(",")
    results = []
    with tempfile.TemporaryDirectory(prefix="load-test-") as work:
        if "server" in backends:
            results += server_runs(args, tools, work)
        if "file" in backends:
            results += file_runs(args, tools, work)
    problems = [p for r in results for p in r["problems"]]
    if problems:
        print(f"\nload_test: {len(problems)} problem(s)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
