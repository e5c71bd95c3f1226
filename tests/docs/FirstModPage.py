#!/usr/bin/env python3
"""Follows docs/first-mod.md: writes each file the page shows (a block after
<!-- file: NAME -->), runs each command block marked <!-- run --> in page order in one shell,
then checks what the page promises of their output."""
import os
import re
import subprocess
import sys
import tempfile

MARK = re.compile(r"<!-- (file: (?P<file>\S+)|(?P<run>run)|windows) -->\n```[a-z]*\n(?P<body>.*?)```",
                  re.S)


def script_of(page):
    lines = ["set -euo pipefail"]
    for block in MARK.finditer(page):
        body = block.group("body")
        if block.group("file"):
            lines.append(f"cat > {block.group('file')} <<'PAGE_FILE_END'\n{body}PAGE_FILE_END")
        elif block.group("run"):
            lines.append(body)
    return "\n".join(lines) + "\n"


def fail(reason, output=""):
    print(output)
    print(f"first-mod page: {reason}")
    sys.exit(1)


def main():
    source, build = sys.argv[1], sys.argv[2]
    page = open(os.path.join(source, "docs", "first-mod.md"), encoding="utf-8").read()
    script = script_of(page)
    if script.count("\n") < 10:
        fail("the page holds no command blocks")
    with tempfile.TemporaryDirectory(prefix="first-mod-") as work:
        # The page plays the stand-in of the clone's own test build.
        if os.path.realpath(build) != os.path.realpath(os.path.join(source, "build", "test")):
            fail(f"the page plays $VESTREL/build/test, and this build is {build}")
        env = dict(os.environ, VESTREL=source, HOME=work)
        done = subprocess.run(["bash", "-c", script], cwd=work, env=env, text=True,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        output = done.stdout
        if done.returncode != 0:
            fail(f"the page's commands failed with status {done.returncode}", output)
        hello = os.path.join(work, "hello")
        session = open(os.path.join(hello, "session.txt"), encoding="utf-8", errors="replace").read()
        for line in ("[hello] hello from my first mod", "[hello] 100 frames seen, 1.67 s of play",
                     "[hello] goodbye"):
            if line not in session:
                fail(f"the session's log lacks '{line}'", session[-4000:])
        imports = re.findall(r"DLL Name: (\S+)", output)
        if sorted(imports[:2]) != ["KERNEL32.dll", "msvcrt.dll"]:
            fail(f"the Win32 DLL imports {imports[:2]}, not only system libraries", output)
        crash = open(os.path.join(hello, "crash.txt"), encoding="utf-8", errors="replace").read()
        kept = re.search(r"game folder is kept in (\S+)", crash)
        if not kept or not os.path.isfile(os.path.join(kept.group(1), "torve.log")):
            fail("the crashed session did not keep its game folder and torve.log", crash[-4000:])
        # addr2line on the stand-in's library, then on the Win32 DLL: both name the routine
        # and the source file.
        named = re.findall(r"^(OxelUpdate)\n\S*hello\.c:(\d+)", output, re.M)
        if len(named) < 2:
            fail("addr2line did not turn the offsets into OxelUpdate in hello.c", output)
        fault_line = next(i for i, text in enumerate(page_file(page, "hello.c"), 1)
                          if "*(volatile int*)0" in text)
        if int(named[0][1]) != fault_line:
            fail(f"the crash was read back to line {named[0][1]}, not {fault_line}", output)
        subprocess.run(["rm", "-rf", kept.group(1)])
    print("first-mod page: every command ran and did what the page says")


def page_file(page, name):
    block = re.search(rf"<!-- file: {re.escape(name)} -->\n```[a-z]*\n(.*?)```", page, re.S)
    return block.group(1).splitlines()


if __name__ == "__main__":
    main()
