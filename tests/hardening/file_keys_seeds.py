#!/usr/bin/env python3
"""Seeds for the file-then-keys fuzzing target, made from the other corpora.

An input of that target is a keys input (the monitor byte, then the keys), a
NUL, then the bytes of the file R reads first. Each kept keys input is paired
with one of the example molecules in turn, so the target starts from every
path the keys target has found, on a molecule read from a file; each kept
molecule file input (damaged and odd files) is paired with a kept keys input
in turn, so the keys go on from whatever such a read leaves. The keys target
skips NUL bytes and this target's keys end at the first one: they are
dropped from the keys.

    file_keys_seeds.py OUT_DIR KEYS_CORPUS MOLECULE_FILE_CORPUS EXAMPLES_DIR
"""
import hashlib
import os
import sys


def inputs(folder, suffix=""):
    names = sorted(n for n in os.listdir(folder) if n.endswith(suffix))
    return [open(os.path.join(folder, n), "rb").read() for n in names]


def main():
    out, keys_dir, files_dir, examples_dir = sys.argv[1:5]
    keys = [k[:1] + k[1:].replace(b"\0", b"") for k in inputs(keys_dir) if k]
    examples = inputs(examples_dir, ".DAT")
    files = inputs(files_dir)
    if not keys or not examples:
        sys.exit("file_keys_seeds.py: no keys inputs or no example molecules")
    os.makedirs(out, exist_ok=True)
    seeds = [keys[i] + b"\0" + examples[i % len(examples)] for i in range(len(keys))]
    # Each example alone too, read and drawn on each monitor.
    seeds += [str(m).encode() + b"\0" + e for e in examples for m in range(1, 5)]
    seeds += [keys[i % len(keys)] + b"\0" + f for i, f in enumerate(files)]
    for seed in seeds:
        name = hashlib.sha1(seed).hexdigest()
        with open(os.path.join(out, name), "wb") as f:
            f.write(seed)
    print(f"{len(seeds)} file-then-keys seeds in {out}")


if __name__ == "__main__":
    main()
