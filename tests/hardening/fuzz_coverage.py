#!/usr/bin/env python3
"""The coverage of the fuzz corpora: what the kept inputs of each target run.

Runs every input of each target's corpora once through the target built with
source coverage (make fuzz-coverage), merges the counts and writes, in
BUILD/report/:
  summary.md          per target the inputs, and the line, function and
                      region coverage of the program's own code
  ENTRY.txt           llvm-cov's report per file for the target
  ENTRY-unreached.txt the program's functions that no input of the target
                      reaches, by file (every function the target links)

Only the program's code counts: the test harness, the build's generated
files and the system's headers are left out.

    fuzz_coverage.py BUILD ENTRY:DIR[,DIR...] ...
"""
import glob
import json
import os
import re
import shutil
import subprocess
import sys

IGNORE = r"(^|/)(tests|build[^/]*)/|^/usr/"


def tool(name):
    for candidate in (name, name + "-14"):
        if shutil.which(candidate):
            return candidate
    sys.exit(f"fuzz_coverage.py: no {name} (packages.txt installs llvm)")


def demangle(names):
    if not names:
        return []
    out = subprocess.run(["c++filt"], input="\n".join(names), capture_output=True, text=True,
                         check=True).stdout
    return out.splitlines()


def short_name(function):
    # "orbiteka::(anonymous namespace)::f(int, char)" reads as "f(int, char)"
    # under its file: the namespaces say nothing there.
    for prefix in ("orbiteka::(anonymous namespace)::", "orbiteka::"):
        function = function.replace(prefix, "")
    for long, short in (("std::__cxx11::basic_string<char, std::char_traits<char>, "
                         "std::allocator<char> >", "std::string"),
                        ("std::basic_string_view<char, std::char_traits<char> >",
                         "std::string_view"), ("[abi:cxx11]", "")):
        function = function.replace(long, short)
    return function


def run_entry(build, entry, dirs, report):
    target = os.path.join(build, "orbiteka-fuzz-" + entry.replace("_", "-"))
    raw = os.path.join(build, "profiles", entry)
    shutil.rmtree(raw, ignore_errors=True)
    os.makedirs(raw)
    inputs = sum(len(os.listdir(d)) for d in dirs)
    env = dict(os.environ, LLVM_PROFILE_FILE=os.path.abspath(os.path.join(raw, "%p.profraw")))
    # The replay runs each input once; a fault is a failure of the report.
    run = subprocess.run(["nice", "-n", "19", target] + dirs, env=env,
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if run.returncode != 0:
        sys.stderr.write(run.stderr[-4000:])
        sys.exit(f"fuzz_coverage.py: {entry} failed on its corpus")
    profdata = os.path.join(raw, "merged.profdata")
    subprocess.run([tool("llvm-profdata"), "merge", "-sparse", "-o", profdata]
                   + glob.glob(os.path.join(raw, "*.profraw")), check=True)
    cov = tool("llvm-cov")
    common = [target, "-instr-profile=" + profdata, "-ignore-filename-regex=" + IGNORE]
    text = subprocess.run([cov, "report"] + common, capture_output=True, text=True,
                          check=True).stdout
    with open(os.path.join(report, entry + ".txt"), "w") as f:
        f.write(text)
    exported = json.loads(subprocess.run([cov, "export", "-skip-expansions"] + common,
                                         capture_output=True, text=True, check=True).stdout)
    data = exported["data"][0]
    totals = data["totals"]
    root = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
    ignore = re.compile(IGNORE)
    # A function is where its code starts: the instantiations of a template
    # and the copies of an inline function are one, reached when any is.
    functions = {}
    for function in data["functions"]:
        file = os.path.relpath(function["filenames"][0], root)
        if ignore.search(file) or file.startswith(".."):
            continue
        line = function["regions"][0][0] if function["regions"] else 0
        name = function["name"].split(":", 1)[-1]  # a static function's is "file:name"
        place = functions.setdefault((file, line), {"name": name, "count": 0})
        place["count"] += function["count"]
    unreached = {}
    for (file, line), function in functions.items():
        if function["count"] == 0:
            unreached.setdefault(file, []).append((line, function["name"]))
    count = sum(len(v) for v in unreached.values())
    with open(os.path.join(report, entry + "-unreached.txt"), "w") as f:
        f.write(f"{entry}: {count} of {len(functions)} functions no input reaches\n")
        for file in sorted(unreached):
            places = sorted(unreached[file])
            names = demangle([name for _, name in places])
            f.write(f"\n{file} ({len(places)})\n")
            for (line, _), name in zip(places, names):
                f.write(f"  {line}: {short_name(name)}\n")
    return inputs, totals, count


def figure(total):
    return f"{total['percent']:.1f} % ({total['covered']:,} of {total['count']:,})"


def main():
    build = sys.argv[1]
    report = os.path.join(build, "report")
    os.makedirs(report, exist_ok=True)
    rows = []
    for arg in sys.argv[2:]:
        entry, dirs = arg.split(":", 1)
        dirs = [d for d in dirs.split(",") if os.path.isdir(d)]
        inputs, totals, unreached = run_entry(build, entry, dirs, report)
        rows.append((entry, inputs, totals, unreached))
        print(f"{entry}: {inputs} inputs, lines {figure(totals['lines'])}, "
              f"functions {figure(totals['functions'])}, regions {figure(totals['regions'])}, "
              f"{unreached} functions unreached", flush=True)
    with open(os.path.join(report, "summary.md"), "w") as f:
        f.write("| target | inputs | lines | functions | regions | functions unreached |\n")
        f.write("|---|---|---|---|---|---|\n")
        for entry, inputs, totals, unreached in rows:
            f.write(f"| `orbiteka-fuzz-{entry.replace('_', '-')}` | {inputs:,} | "
                    f"{figure(totals['lines'])} | {figure(totals['functions'])} | "
                    f"{figure(totals['regions'])} | {unreached:,} |\n")
    print(f"report in {report}: summary.md, ENTRY.txt, ENTRY-unreached.txt")


if __name__ == "__main__":
    main()
