"""A glyph file cut to its first N lines and enciphered again, written to
standard output. The keys come from the build's settings.

Usage: robust_glyphcut.py CMAKECACHE GLYPHFILE N
"""
import re
import sys

cache = open(sys.argv[1]).read()
file_key = re.search(r"^VK_FILE_KEY:STRING=(.*)$", cache, re.M).group(1).encode()
inner_key = re.search(r"^VK_INNER_KEY:STRING=(.*)$", cache, re.M).group(1).encode()
key = bytes(a ^ b for a, b in zip(file_key, inner_key))


def crypt(data):
    # blocks of at most 4096 bytes, shortened to keep the key aligned to the size
    size, k = len(data), len(key)
    block = min(size, 4096) - size % k or size
    out = bytearray(data)
    for start in range(0, size, block or 1):
        for i in range(start, min(start + block, size)):
            out[i] ^= key[(i - start) % k]
    return bytes(out)


plain = crypt(open(sys.argv[2], "rb").read())
lines = plain.split(b"\r\n")
sys.stdout.buffer.write(crypt(b"\r\n".join(lines[: int(sys.argv[3])]) + b"\r\n"))
