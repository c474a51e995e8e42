#!/usr/bin/env python3
"""Writes the page's demo ROMs as a script: page_demo.py OUT.js [ROM...]

The page makes no request of any kind, so the ROMs its first screen offers
come inside a script: UnpackingDemos = [{name, base64}, ...], empty when the
build was given none.
"""
import base64
import json
import sys
from pathlib import Path


def main():
    out, roms = Path(sys.argv[1]), [Path(p) for p in sys.argv[2:] if p]
    demos = [{"name": rom.name, "base64": base64.b64encode(rom.read_bytes()).decode("ascii")} for rom in roms]
    out.write_text("'use strict';\n// The demo ROMs (tools/page_demo.py).\nconst UnpackingDemos = " + json.dumps(demos) + ";\n",
                   encoding="utf-8")


if __name__ == "__main__":
    main()
