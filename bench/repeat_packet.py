#!/usr/bin/env python3
"""Writes a large packet made of the messages of real QWK packets, repeated.

  repeat_packet.py OUTDIR MEGABYTES PACKET.QWK...

OUTDIR receives the CONTROL.DAT of the first packet and a MESSAGES.DAT of its block 0
followed by the messages of all packets, over and over, until it holds MEGABYTES. In
one copy of the messages in a thousand the first six bytes of the first message's text
become "Kilroy", a word found in fewer messages than a Screen set's 2000 matches.
"""
import os
import sys
import zipfile


def member(archive, name):
    for n in archive.namelist():
        if n.upper() == name:
            return archive.read(n)
    raise SystemExit(f"{archive.filename}: no {name}")


def main():
    out_dir, megabytes, packets = sys.argv[1], float(sys.argv[2]), sys.argv[3:]
    os.makedirs(out_dir, exist_ok=True)
    first = None
    messages = b""
    for path in packets:
        with zipfile.ZipFile(path) as archive:
            data = member(archive, "MESSAGES.DAT")
            if first is None:
                first = data[:128]
                with open(os.path.join(out_dir, "CONTROL.DAT"), "wb") as f:
                    f.write(member(archive, "CONTROL.DAT"))
            messages += data[128:]
    target = int(megabytes * 1e6)
    marked = messages[:128] + b"Kilroy" + messages[134:]
    copies = 1000
    chunk = marked + messages * (copies - 1)
    written = len(first)
    with open(os.path.join(out_dir, "MESSAGES.DAT.part"), "wb") as f:
        f.write(first)
        while written < target:
            part = chunk[: target - written + len(messages) - (target - written) % len(messages)]
            f.write(part)
            written += len(part)
    os.replace(os.path.join(out_dir, "MESSAGES.DAT.part"), os.path.join(out_dir, "MESSAGES.DAT"))
    print(f"{out_dir}/MESSAGES.DAT: {written} bytes")


main()
