"""Writes a term table with a third-party dBASE writer (Debian's python3-dbf).

Usage: write_dbf_interop.py OUT.DBF

The layout differs from the dictionary tool's on purpose: an extra numeric
field and an extra character field sit among the term fields, and one record
is marked as deleted.
"""
import sys

import dbf

FIELDS = ('NAME C(18); NOTA N(6,0); PURPOSE C(42); PURPOSE1 C(42); OTRO C(3); '
          'DOS C(1); SIG C(1); INFO C(1); LENG C(1); LB C(1); LCO C(1); LC C(1); '
          'LD C(1); LP C(1)')

ROWS = [
    ('DIR', 1, 'Lista los archivos de un directorio', 'DOS', 'abc', '2', ' ', '1', ' ', ' ', ' ', ' ', ' ', ' '),
    ('ÑANDÜ', 22, 'Ave corredora \\ área pequeña', '', 'xyz', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '),
    ('CPU', 333, 'Unidad central de proceso', 'Procesador', '', ' ', '2', '0', ' ', ' ', ' ', ' ', ' ', ' '),
    ('BORRADO', 4, 'Un registro marcado como borrado', '', '', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '),
    ('AND', 55555, 'Operador lógico \\ Y', '', '', ' ', ' ', '1', '1', '1', '1', '1', '1', '1'),
    ('DIRECTORIO', 0, 'Lugar del disco donde están los archivos', '', '', ' ', ' ', '1', ' ', ' ', ' ', ' ', ' ', ' '),
]


def main():
    table = dbf.Table(sys.argv[1], FIELDS, dbf_type='db3', codepage='cp437')
    table.open(dbf.READ_WRITE)
    for row in ROWS:
        table.append(row)
    dbf.delete(table[3])
    table.close()


if __name__ == '__main__':
    main()
