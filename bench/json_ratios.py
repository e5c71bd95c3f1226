#!/usr/bin/env python3
"""The JSON reader's figures against RapidJSON from one run of json_bench: each document's
MB/s, best and median over the repetitions, and our share of the peer's.

    bench/json_ratios.py [build/native/bench/json_bench] [repetitions]

The repetitions are interleaved at random, so that a change in the machine's load falls on
both sides of a pair alike.
"""
import json
import statistics
import subprocess
import sys

binary = sys.argv[1] if len(sys.argv) > 1 else "build/native/bench/json_bench"
repetitions = sys.argv[2] if len(sys.argv) > 2 else "9"
output = subprocess.run(
    [binary, "--benchmark_filter=ManifestRecords|NumberTable|TextList",
     "--benchmark_repetitions=" + repetitions, "--benchmark_enable_random_interleaving=true",
     "--benchmark_min_time=0.5", "--benchmark_format=json"],
    capture_output=True, text=True, check=True).stdout

rates = {}
for run in json.loads(output)["benchmarks"]:
    if run.get("run_type") == "iteration":
        name = run["run_name"].split("/")[0].removeprefix("BM_")
        rates.setdefault(name, []).append(run["bytes_per_second"] / 1e6)

for name in sorted(rates):
    print(f"{name:32} best {max(rates[name]):7.1f}  median {statistics.median(rates[name]):7.1f} MB/s")
for ours, peer in [("JsonManifestRecords", "RapidJsonManifestRecords"),
                   ("JsonNumberTable", "RapidJsonNumberTable"),
                   ("JsonNumberTable", "RapidJsonNumberTableFullPrecision"),
                   ("JsonTextList", "RapidJsonTextList")]:
    best = max(rates[ours]) / max(rates[peer])
    median = statistics.median(rates[ours]) / statistics.median(rates[peer])
    print(f"{ours} / {peer}: best {best:.2f}x  median {median:.2f}x")
