#!/usr/bin/python3
"""Writes exercise/reference_geometries.inc: the measured or computed
geometries of small molecules that the check shows beside the model's.

Each row names its molecule, its source, its atoms (element symbols as the
program's tables write them), its bonds (pairs of atom indices) and the mean
of each kind of bond length (angstrom) and bond angle (degrees), named by the
elements as the check names them: hydrogen last, other ends by symbol, an
angle's centre in the middle.

The computed rows are the G2/97 set's MP2/6-31G(d) geometries as Debian's
python3-ase ships them (ase.collections.g2); bonds are the atom pairs closer
than 1.25 times the sum of their covalent radii. The experimental rows come
first, so that a molecule that has one shows it.

Run it by hand after changing the lists below:
    /usr/bin/python3 tools/make_reference_geometries.py > exercise/reference_geometries.inc
"""
import itertools
import sys

import numpy
from ase.collections import g2
from ase.data import covalent_radii

# (name in the G2 set, the molecule's name as the check writes it)
COMPUTED = [
    ("H2O", "water"), ("NH3", "ammonia"), ("CH4", "methane"), ("H2", "hydrogen"),
    ("C2H4", "ethylene"), ("C2H2", "acetylene"), ("C2H6", "ethane"), ("CO2", "carbon dioxide"),
    ("HCN", "hydrogen cyanide"), ("H2CO", "formaldehyde"), ("CH3OH", "methanol"),
    ("SH2", "hydrogen sulfide"), ("PH3", "phosphine"), ("HF", "hydrogen fluoride"),
    ("HCl", "hydrogen chloride"), ("N2", "nitrogen"), ("O2", "oxygen"), ("F2", "fluorine"),
    ("Cl2", "chlorine"), ("CO", "carbon monoxide"), ("BF3", "boron trifluoride"),
    ("SiH4", "silane"), ("H2O2", "hydrogen peroxide"), ("N2H4", "hydrazine"),
    ("CH3Cl", "chloromethane"), ("CCl4", "carbon tetrachloride"), ("C6H6", "benzene"),
    ("NaCl", "sodium chloride"), ("LiF", "lithium fluoride"), ("LiH", "lithium hydride"),
]
G2_SOURCE = "G2/97 set, MP2/6-31G(d)"

# Experimental values as textbooks quote them: (G2 name for the atoms and
# bonds, the molecule's name, {measure: value}).
EXPERIMENTAL = [
    ("H2O", "water", {"O-H": 0.958, "H-O-H": 104.5}),
    ("NH3", "ammonia", {"N-H": 1.012, "H-N-H": 106.7}),
    ("CH4", "methane", {"C-H": 1.087, "H-C-H": 109.5}),
]
EXPERIMENT_SOURCE = "experiment, as textbooks quote it"


def end_key(symbol):
    return (symbol == "H", symbol)


def bonds_of(atoms):
    numbers = atoms.get_atomic_numbers()
    bonds = []
    for i, j in itertools.combinations(range(len(atoms)), 2):
        reach = 1.25 * (covalent_radii[numbers[i]] + covalent_radii[numbers[j]])
        if atoms.get_distance(i, j) < reach:
            bonds.append((i, j))
    return bonds


def measures_of(atoms, bonds):
    symbols = atoms.get_chemical_symbols()
    values = {}
    partners = {i: [] for i in range(len(atoms))}
    for i, j in bonds:
        partners[i].append(j)
        partners[j].append(i)
        a, b = sorted((symbols[i], symbols[j]), key=end_key)
        values.setdefault(a + "-" + b, []).append(atoms.get_distance(i, j))
    for centre, around in partners.items():
        for i, j in itertools.combinations(around, 2):
            a, b = sorted((symbols[i], symbols[j]), key=end_key)
            name = a + "-" + symbols[centre] + "-" + b
            values.setdefault(name, []).append(atoms.get_angle(i, centre, j))
    return {name: float(numpy.mean(v)) for name, v in values.items()}


def row(name, source, atoms, bonds, measures):
    symbols = " ".join(s.upper() for s in atoms.get_chemical_symbols())
    pairs = " ".join("%d-%d" % bond for bond in bonds)
    told = "; ".join(
        "%s %.1f" % (m, v) if m.count("-") == 2 else "%s %.3f" % (m, v)
        for m, v in sorted(measures.items(), key=lambda item: (item[0].count("-"), item[0])))
    return '    {"%s", "%s", "%s", "%s", "%s"},' % (name, source, symbols, pairs, told)


def main():
    out = ["// Reference geometries, written by tools/make_reference_geometries.py:",
           "// molecule, source, atoms, bonds (atom indices), each kind of bond",
           "// length (angstrom) and angle (degrees). Do not edit by hand."]
    for g2_name, name, values in EXPERIMENTAL:
        atoms = g2[g2_name]
        bonds = bonds_of(atoms)
        measured = measures_of(atoms, bonds)
        assert set(measured) == set(values), (g2_name, measured)
        out.append(row(name, EXPERIMENT_SOURCE, atoms, bonds, values))
    for g2_name, name in COMPUTED:
        atoms = g2[g2_name]
        bonds = bonds_of(atoms)
        out.append(row(name, G2_SOURCE, atoms, bonds, measures_of(atoms, bonds)))
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
