#!/usr/bin/env python3
"""The catalogue server's reply of the download manager's tests: the "VXRD"
vector of the given resources, written by the catalogue tests' own writer.

Usage: map_catalogue.py TYPE:ID:NAME:FILE:SIZE:VERSION:SUBVERSION:FILEID ...
prints the hex of the body; each record's other fields are empty or zero,
its request word the map catalogue's (type 4, sub-kind 21).
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'servers'))
from resource_catalog import vector  # noqa: E402


def resource(fields):
    kind, rid, name, file_name, size, version, subversion, file_id = fields.split(':')
    return dict(type=int(kind), word1=0, resource_id=int(rid), request=0x00150004, file_id=int(file_id), text1='',
                name=name, file_name=file_name, file_size=int(size), version=int(version),
                subversion=int(subversion), time1=0.0, time2=0.0, word2=0, bytes=b'', flag1=False, word3=0,
                flags=(False, False, False), text4='')


if __name__ == '__main__':
    print(vector([resource(a) for a in sys.argv[1:]]).hex())
