#!/usr/bin/env python3
"""Packs skin files into a deflated zip: pack_skin_zip.py out.zip file..."""
import os
import sys
import zipfile

with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as archive:
    for path in sys.argv[2:]:
        archive.write(path, os.path.basename(path))
