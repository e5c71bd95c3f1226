#!/usr/bin/env python3
"""What the loader costs the game each frame: the stand-in game's scripted session, played under
qemu-i386-static by the optimised test build (preset test-release), in three set-ups side by
side, each run several times in turn:

  skipped    mods/skip.txt names every capability, no mod archives: the loader does nothing
  no mods    every capability installed, no mod archives
  mods       every capability installed, the sample mods (the README's session)

For each it reports the region queries (readability checks) a frame and the frame's time, as
the median over the steady frames before the first level and over the second level's frames,
then the mod screen's open frames against the closed frames of the same session. Timings are qemu's and only indicative; the query counts are exact.

With --per-mod it then plays the sample mods' session once more for each sample mod, that mod's
archive left out, and reports what each mod adds to the steady and level frames: the queries and
the time the session loses when the mod is gone.

With --blocks it then plays the no-mods and sample-mods sessions once more each under qemu's
trace of the loader's code, and reports the loader's executed code blocks a frame: exact and
the same on any machine, where the timings are not.

usage: bench/session-bench.py [--runs N] [--build-dir DIR] [--no-build] [--per-mod] [--blocks]
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Frames with the device there, no mod switched, the mod screen closed: after the greeter's
# switch at 29-31 and before the device is lost at 60, and after the reset and the switch back
# at 89-91 until the player brings the window to the front for the mod screen at 118.
STEADY = list(range(32, 60)) + list(range(92, 118))
# The second level, where the game spends its play: after the models mod's switch-off is
# checked (192) until the bonuses mod's switch-off at 260, and after the scene mod's switch-on
# at 400 until its switch-off at 470. No console command is typed in them.
LEVEL = list(range(200, 260)) + list(range(410, 470))
WINDOWS = (("steady", STEADY, "32-59 and 92-117"), ("level", LEVEL, "200-259 and 410-469"))
# The mod screen open (F10 at 120, closed at 136), against the closed frames before it.
SCREEN_OPEN = list(range(121, 136))
SCREEN_CLOSED = list(range(92, 118))

SETUPS = ("skipped", "no mods", "mods")


def capabilities():
    table = open(os.path.join(SOURCE, "src/loader/Capabilities.cpp")).read()
    return re.findall(r'\{"([a-z0-9_]+)", ', table)


def build(build_dir):
    subprocess.run(["cmake", "--preset", "test-release"], cwd=SOURCE, check=True,
                   stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build_dir, "--target", "session", "-j3"], cwd=SOURCE,
                   check=True, stdout=subprocess.DEVNULL)


def sample_mods(build_dir):
    archives = os.path.join(build_dir, "mods")
    return sorted(name for name in os.listdir(archives) if name.endswith(".oxel"))


def play(build_dir, setup, leave_out=None, trace=None):
    """One session in a fresh game folder: {frame: (queries, microseconds)}, and its "marks"
    under the key "marks": where a frame starts and where the loader's code lies. With trace
    (a function of the marks answering qemu's options), the session is played once as it is to
    learn the marks, then again under those options; the emulator places the libraries the same
    way each time, and the second run's marks must say so."""
    folder = tempfile.mkdtemp(prefix="vestrel-bench-")
    try:
        shutil.copy(os.path.join(build_dir, "Vestrel.so"), folder)
        mods = os.path.join(folder, "mods")
        os.mkdir(mods)
        if setup == "mods":
            for name in sample_mods(build_dir):
                if name != leave_out:
                    shutil.copy(os.path.join(build_dir, "mods", name), mods)
        if setup == "skipped":
            with open(os.path.join(mods, "skip.txt"), "wb") as skip:
                skip.write("".join(name + "\r\n" for name in capabilities()).encode())
        figures = os.path.join(folder, "frames.txt")
        env = dict(os.environ, STANDIN_FRAME_FIGURES=figures)
        # Without the sample mods, or one of them, the session's own checks of those mods fail,
        # and it says so in its exit code; its frames are timed all the same.
        pristine = folder + ".pristine"
        if trace:
            shutil.copytree(folder, pristine)
        options = []
        for attempt in ("plain", "traced") if trace else ("plain",):
            if attempt == "traced":
                marks = frames["marks"]
                options = trace(marks)
                # The second session starts from the folder as the first one found it.
                shutil.rmtree(folder)
                shutil.copytree(pristine, folder)
            subprocess.run(["qemu-i386-static"] + options +
                           [os.path.join(build_dir, "standin/standin-game"), folder], env=env,
                           check=setup == "mods" and leave_out is None,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            frames = {}
            for line in open(figures):
                if line.startswith("# marks "):
                    frames["marks"] = tuple(int(word, 16) for word in line.split()[2:])
                    continue
                frame, queries, micro = line.split()
                frames[int(frame)] = (int(queries), float(micro))
            if attempt == "traced" and frames.get("marks") != marks:
                raise RuntimeError("the traced session placed the loader elsewhere")
        return frames
    finally:
        shutil.rmtree(folder)
        shutil.rmtree(folder + ".pristine", ignore_errors=True)


TRACE_PC = re.compile(rb"\[[0-9a-f]+/([0-9a-f]+)/")


def loader_blocks(build_dir, setup):
    """{frame: the loader's code blocks the emulator ran in it}: qemu traces each block it runs
    from the loader's code (chaining off, so every block is seen) and the stand-in's frame
    start. Deterministic, unlike the timings: the loader's own code only, not the system or C
    library calls it makes nor the mods' code."""
    log = tempfile.mktemp(prefix="vestrel-blocks-", suffix=".log")
    try:
        def trace(marks):
            start, begin, end = marks
            return ["-d", "exec,nochain", "-D", log, "-dfilter",
                    f"0x{start:x}..0x{start + 1:x},0x{begin:x}..0x{end - 1:x}"]
        marks = play(build_dir, setup, trace=trace)["marks"]
        blocks, frame = {}, -1
        with open(log, "rb") as lines:
            for line in lines:
                found = TRACE_PC.search(line)
                if found is None:
                    continue
                if int(found.group(1), 16) == marks[0]:
                    frame += 1
                    blocks[frame] = 0
                elif frame >= 0:
                    blocks[frame] += 1
        return blocks
    finally:
        if os.path.exists(log):
            os.remove(log)


def median_of(frames, which, column):
    return statistics.median(frames[f][column] for f in which)


def spread(values):
    """The median of the runs' figures and the best of them."""
    return statistics.median(values), min(values)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=5, help="sessions per set-up (default 5)")
    parser.add_argument("--build-dir", default=os.path.join(SOURCE, "build/test-release"))
    parser.add_argument("--no-build", action="store_true", help="use the build as it is")
    parser.add_argument("--per-mod", action="store_true",
                        help="also what each sample mod adds, by leaving its archive out")
    parser.add_argument("--blocks", action="store_true",
                        help="also the loader's code blocks a frame, from a qemu trace")
    args = parser.parse_args()
    if not args.no_build:
        build(args.build_dir)

    runs = {setup: [] for setup in SETUPS}
    for _ in range(args.runs):
        for setup in SETUPS:  # in turn, so a slow spell of the machine hits all three alike
            runs[setup].append(play(args.build_dir, setup))

    for name, which, frames in WINDOWS:
        print(f"stand-in session, {args.runs} run(s) a set-up; {name} frames {frames} "
              f"({len(which)}), median a run, then median and best of the runs")
        print(f"{'set-up':<10} {'queries/frame':>14} {'max':>6} {'frame ms (median)':>18} "
              f"{'best':>7} {'x skipped':>10}")
        base = [median_of(run, which, 1) for run in runs["skipped"]]
        for setup in SETUPS:
            queries = [median_of(run, which, 0) for run in runs[setup]]
            most = max(run[f][0] for run in runs[setup] for f in which)
            times = [median_of(run, which, 1) for run in runs[setup]]
            ratios = [t / b for t, b in zip(times, base)]
            median, best = spread(times)
            print(f"{setup:<10} {statistics.median(queries):>14g} {most:>6} "
                  f"{median / 1000:>18.3f} {best / 1000:>7.3f} {statistics.median(ratios):>9.2f}x")

    print(f"mod screen, with the sample mods: open frames 121-135 against closed frames "
          f"92-117")
    opened = [median_of(run, SCREEN_OPEN, 1) for run in runs["mods"]]
    closed = [median_of(run, SCREEN_CLOSED, 1) for run in runs["mods"]]
    for name, which, times in (("closed", SCREEN_CLOSED, closed), ("open", SCREEN_OPEN, opened)):
        queries = statistics.median(median_of(run, which, 0) for run in runs["mods"])
        median, best = spread(times)
        print(f"{name:<10} {queries:>14g} {'':>6} {median / 1000:>18.3f} {best / 1000:>7.3f}")
    print(f"open / closed: {statistics.median(o / c for o, c in zip(opened, closed)):.2f}x")
    if args.blocks:
        blocks(args)
    if args.per_mod:
        per_mod(args, runs["mods"])
    return 0


def blocks(args):
    """The loader's executed code blocks a frame, median of each window (exact)."""
    print("the loader's code blocks run a frame (qemu trace, exact), median of the window")
    windows = WINDOWS + (("screen open", SCREEN_OPEN, "121-135"),)
    print(f"{'set-up':<10}" + "".join(f" {name:>12}" for name, _, _ in windows))
    for setup in ("no mods", "mods"):
        counted = loader_blocks(args.build_dir, setup)
        print(f"{setup:<10}" + "".join(
            f" {statistics.median(counted[f] for f in which):>12g}" for _, which, _ in windows),
            flush=True)


def per_mod(args, with_all):
    """Each sample mod's share: the sample mods' figures less those of a session without it."""
    print(f"what each sample mod adds ({args.runs} run(s) without it, against the sample mods)")
    print(f"{'mod':<24}" + "".join(f" {name + ' queries':>16} {name + ' ms':>10}"
                                  for name, _, _ in WINDOWS))
    full = {name: ([median_of(run, which, 0) for run in with_all],
                   [median_of(run, which, 1) for run in with_all])
            for name, which, _ in WINDOWS}
    for archive in sample_mods(args.build_dir):
        without = [play(args.build_dir, "mods", leave_out=archive) for _ in range(args.runs)]
        line = f"{archive[:-len('.oxel')]:<24}"
        for name, which, _ in WINDOWS:
            queries = statistics.median(full[name][0]) - statistics.median(
                median_of(run, which, 0) for run in without)
            ms = statistics.median(full[name][1]) - statistics.median(
                median_of(run, which, 1) for run in without)
            line += f" {queries:>16g} {ms / 1000:>10.3f}"
        print(line, flush=True)


if __name__ == "__main__":
    sys.exit(main())
