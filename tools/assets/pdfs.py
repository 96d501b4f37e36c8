#!/usr/bin/python3
"""Stand-in principle sheets: one-page PDF files written directly.

Usage: pdfs.py DATA_DIR

Uses the viewer's built-in Helvetica (nothing embedded) and no dates, so the
files are tiny and identical on every run.
"""
import os
import sys

SHEETS = [
    ("principles/TVC-Ending-Allgemein.pdf", "TVC Ending: Allgemeine Prinzipien", [
        "Das Logo erscheint immer mit den Ringen in der Bildmitte.",
        "Der Claim folgt den Ringen und bleibt bis zum Ende stehen.",
        "Das Audio-Logo beginnt mit dem Logo-Clip.",
        "Ringgröße und Position gemäß den Vorgaben wählen.",
    ]),
    ("principles/TVC-Ending-General.pdf", "TVC Ending: General Principles", [
        "The logo always appears with the rings in the centre of the frame.",
        "The claim follows the rings and stays until the end.",
        "The audio logo starts with the logo clip.",
        "Choose ring size and position within the guidelines.",
    ]),
]


def pdf_string(text):
    raw = text.encode("cp1252")
    out = bytearray(b"(")
    for byte in raw:
        if byte in b"()\\":
            out += b"\\" + bytes([byte])
        elif byte < 32 or byte > 126:
            out += b"\\%03o" % byte
        else:
            out.append(byte)
    return bytes(out + b")")


def page_content(title, lines):
    parts = [b"BT /F2 28 Tf 60 520 Td " + pdf_string(title) + b" Tj ET"]
    y = 460
    for line in lines:
        parts.append(b"BT /F1 16 Tf 60 %d Td " % y + pdf_string(line) + b" Tj ET")
        y -= 32
    parts.append(b"0 0.588 0.929 rg 60 560 200 6 re f")
    return b"\n".join(parts) + b"\n"


def write_pdf(path, title, lines):
    content = page_content(title, lines)
    objects = [
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 842 595] "
        b"/Resources << /Font << /F1 4 0 R /F2 5 0 R >> >> /Contents 6 0 R >>",
        b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding /WinAnsiEncoding >>",
        b"<< /Length %d >>\nstream\n" % len(content) + content + b"endstream",
    ]
    out = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    offsets = []
    for number, body in enumerate(objects, start=1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    for offset in offsets:
        out += b"%010d 00000 n \n" % offset
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, xref)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(out)


def main():
    data = sys.argv[1]
    for name, title, lines in SHEETS:
        write_pdf(os.path.join(data, name), title, lines)


if __name__ == "__main__":
    main()
