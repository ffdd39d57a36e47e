#!/usr/bin/env python3
"""Builds every molecule of the G2/97 set with orbiteka-convert and compares
what comes out with the reference.

The G2/97 set (148 molecules, MP2/6-31G(d) geometries) comes with Debian's
python3-ase as ase/collections/g2.json. For each molecule the reference
positions are written as an XYZ file; orbiteka-convert imports it (Open Babel
finds its bonds and bond orders, the program's builder makes the molecule)
and exports the built molecule file again as SDF. The table says whether the
molecule was built (or why not), whether the built file's atoms, bonds per
pair with their orders and charges match the reference's as Open Babel reads
the reference (its parts within a bond's reach of each other joined, as the
import joins them), and how far the model's bond lengths and bond angles lie from
the reference geometry (median and largest).

usage: g2_corpus.py CONVERT OUT.md [--only NAME,NAME,...] [--check]
--check exits 1 when a molecule that was built does not match (with --only,
also when one of those named is not built).
"""
import json
import math
import os
import statistics
import subprocess
import sys
import tempfile

G2 = "/usr/lib/python3/dist-packages/ase/collections/g2.json"


# Element symbols by atomic number, as far as the set goes.
SYMBOLS = ("X H He Li Be B C N O F Ne Na Mg Al Si P S Cl Ar K Ca Sc Ti V Cr Mn Fe Co Ni Cu "
           "Zn Ga Ge As Se Br Kr").split()


def read_sdf(text):
    """Atoms (element, x, y, z, charge) and bonds {(i, j): order} of the
    first molecule of an SDF V2000 text."""
    lines = text.splitlines()
    counts = lines[3]
    n_atoms, n_bonds = int(counts[0:3]), int(counts[3:6])
    atoms = []
    for line in lines[4:4 + n_atoms]:
        x, y, z = float(line[0:10]), float(line[10:20]), float(line[20:30])
        atoms.append([line[31:34].strip(), x, y, z, 0])
    bonds = {}
    for line in lines[4 + n_atoms:4 + n_atoms + n_bonds]:
        a, b, order = int(line[0:3]) - 1, int(line[3:6]) - 1, int(line[6:9])
        bonds[(min(a, b), max(a, b))] = order
    charge_code = {1: 3, 2: 2, 3: 1, 5: -1, 6: -2, 7: -3}
    for i, line in enumerate(lines[4:4 + n_atoms]):
        code = int(line[36:39]) if len(line) >= 39 and line[36:39].strip() else 0
        atoms[i][4] = charge_code.get(code, 0)
    for line in lines[4 + n_atoms + n_bonds:]:
        if line.startswith("M  CHG"):
            fields = line.split()[3:]
            for k in range(0, len(fields), 2):
                atoms[int(fields[k]) - 1][4] = int(fields[k + 1])
        if line.startswith("M  END"):
            break
    return atoms, bonds


# Open Babel's covalent radii (angstrom) of the set's elements, and the slack
# its perception from positions allows beyond their sum.
COVALENT = {"H": 0.31, "Li": 1.28, "Be": 0.96, "B": 0.84, "C": 0.76, "N": 0.71, "O": 0.66,
            "F": 0.57, "Na": 1.66, "Al": 1.21, "Si": 1.11, "P": 1.07, "S": 1.05, "Cl": 1.02}
SLACK = 0.45


def join_parts(atoms, bonds):
    """The bonds with the parts of the molecule that lie within a bond's reach
    of each other joined by single bonds, nearest pair first, as the import
    joins what Open Babel's perception leaves apart (it keeps to each
    element's usual number of bonds: two of ClF3's three Cl-F bonds go)."""
    part = list(range(len(atoms)))

    def root(i):
        while part[i] != i:
            part[i] = part[part[i]]
            i = part[i]
        return i

    for (i, j) in bonds:
        part[root(i)] = root(j)
    pairs = []
    for i in range(len(atoms)):
        for j in range(i + 1, len(atoms)):
            reach = COVALENT.get(atoms[i][0], 1.5) + COVALENT.get(atoms[j][0], 1.5) + SLACK
            d = distance(atoms[i][1:4], atoms[j][1:4])
            if root(i) != root(j) and d < reach:
                pairs.append((d, i, j))
    joined = dict(bonds)
    for d, i, j in sorted(pairs):
        if root(i) != root(j):
            joined[(i, j)] = 1
            part[root(i)] = root(j)
    return joined


def angle(a, centre, b):
    u = [a[k] - centre[k] for k in range(3)]
    v = [b[k] - centre[k] for k in range(3)]
    c = sum(u[k] * v[k] for k in range(3)) / math.sqrt(sum(x * x for x in u) * sum(x * x for x in v))
    return math.degrees(math.acos(max(-1.0, min(1.0, c))))


def distance(a, b):
    return math.sqrt(sum((a[k] - b[k]) ** 2 for k in range(3)))


def run(args, cwd):
    result = subprocess.run(args, cwd=cwd, capture_output=True, text=True)
    return result.returncode, result.stderr.strip()


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    convert, out_path = os.path.abspath(argv[1]), argv[2]
    only = None
    check = "--check" in argv
    if "--only" in argv:
        only = set(argv[argv.index("--only") + 1].split(","))
    table = json.load(open(G2))
    names = SYMBOLS
    rows = []
    length_errors, angle_errors = [], []
    with tempfile.TemporaryDirectory() as scratch:
        for key in sorted(table, key=lambda k: int(k) if k.isdigit() else 0):
            entry = table[key]
            if not isinstance(entry, dict) or "numbers" not in entry:
                continue
            name = entry["key_value_pairs"]["name"]
            if only is not None and name not in only:
                continue
            elements = [names[n] for n in entry["numbers"]]
            xyz = os.path.join(scratch, "in.xyz")
            with open(xyz, "w") as f:
                f.write(f"{len(elements)}\n{name}\n")
                for e, p in zip(elements, entry["positions"]):
                    f.write(f"{e} {p[0]:.6f} {p[1]:.6f} {p[2]:.6f}\n")
            # The reference as Open Babel reads it, and the built molecule.
            code, why = run(["obabel", "-ixyz", "in.xyz", "-osdf", "-Oref.sdf"], scratch)
            ref_atoms, ref_bonds = read_sdf(open(os.path.join(scratch, "ref.sdf")).read())
            ref_bonds = join_parts(ref_atoms, ref_bonds)
            code, why = run([convert, "in.xyz", "BUILT.DAT"], scratch)
            formula = "".join(elements)
            if code != 0:
                rows.append((name, len(elements), "no", why.replace("orbiteka-convert: ", ""), "", "", ""))
                continue
            code, why = run([convert, "BUILT.DAT", "built.sdf"], scratch)
            atoms, bonds = read_sdf(open(os.path.join(scratch, "built.sdf")).read())
            same_atoms = [a[0] for a in atoms] == [a[0] for a in ref_atoms]
            same_bonds = bonds == ref_bonds
            same_charges = [a[4] for a in atoms] == [a[4] for a in ref_atoms]
            lengths = [abs(distance(atoms[i][1:4], atoms[j][1:4]) - distance(ref_atoms[i][1:4], ref_atoms[j][1:4]))
                       for (i, j) in ref_bonds] if same_atoms else []
            angles = []
            if same_atoms:
                around = {}
                for (i, j) in ref_bonds:
                    around.setdefault(i, []).append(j)
                    around.setdefault(j, []).append(i)
                for c, ends in around.items():
                    for x in range(len(ends)):
                        for y in range(x + 1, len(ends)):
                            a, b = ends[x], ends[y]
                            angles.append(abs(angle(atoms[a][1:4], atoms[c][1:4], atoms[b][1:4]) -
                                              angle(ref_atoms[a][1:4], ref_atoms[c][1:4], ref_atoms[b][1:4])))
            length_errors += lengths
            angle_errors += angles
            match = "yes" if same_atoms and same_bonds and same_charges else \
                "no: " + ", ".join(w for w, ok in (("atoms", same_atoms), ("bonds", same_bonds),
                                                   ("charges", same_charges)) if not ok)
            fmt = lambda xs, unit: (f"{statistics.median(xs):.3f} / {max(xs):.3f}" if unit == "A" else
                                    f"{statistics.median(xs):.1f} / {max(xs):.1f}") if xs else "-"
            rows.append((name, len(elements), "yes", "", match, fmt(lengths, "A"), fmt(angles, "deg")))

    built = [r for r in rows if r[2] == "yes"]
    matched = [r for r in built if r[4] == "yes"]
    with open(out_path, "w") as out:
        out.write("# The G2/97 set built by the program\n\n")
        out.write("Made by `make corpus` (`tools/g2_corpus.py`): every molecule of the G2/97 set\n"
                  "(MP2/6-31G(d) geometries, Debian's `python3-ase`, `ase/collections/g2.json`)\n"
                  "imported from its reference positions with `orbiteka-convert`, built with the\n"
                  "program's own steps, and compared with the reference as Open Babel reads it.\n"
                  "Open Babel's bonds from positions keep to each element's usual number of\n"
                  "bonds; the atoms they leave apart within a bond's reach (two of the three F\n"
                  "of ClF3) are bonded, in the import and in the reference. A nitro group read as\n"
                  "N(=O)=O is built charge-separated, [N+](=O)[O-]; the tables hold no N+ ion, so\n"
                  "CH3NO2 is refused with that reason. SO2 and DMSO are refused by the sulfur\n"
                  "hybrid table, which has no row for a sulfur with two pi bonds or with three\n"
                  "sigma and one pi bond (nor a S+ or O- ion for their charge-separated forms).\n"
                  "Errors are the model's against the reference: bond lengths in angstrom and\n"
                  "bond angles in degrees, median / largest.\n\n")
        out.write(f"Built: {len(built)} of {len(rows)}; built with the reference's atoms, bonds "
                  f"and charges: {len(matched)}.")
        if length_errors:
            out.write(f" All built molecules: bond lengths {statistics.median(length_errors):.3f} / "
                      f"{max(length_errors):.3f} A, angles {statistics.median(angle_errors) if angle_errors else 0:.1f} / "
                      f"{max(angle_errors) if angle_errors else 0:.1f} degrees.")
        out.write("\n\n| molecule | atoms | built | why not | matches | length error (A) | angle error (deg) |\n")
        out.write("|---|---|---|---|---|---|---|\n")
        for r in rows:
            out.write("| " + " | ".join(str(x) for x in r) + " |\n")
    print(f"built {len(built)} of {len(rows)}, matching {len(matched)}; table in {out_path}")
    # With --only every molecule named must be built as well.
    failed = [r for r in rows if (r[2] == "yes" and r[4] != "yes") or (only and r[2] != "yes")]
    if check and failed:
        for r in failed:
            print(f"{r[0]}: {r[4] or r[3]}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
