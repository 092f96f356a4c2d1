#!/usr/bin/python3
"""Reads one message file with Python's email parser (policy.default) and prints what a mail
program would see, one "key<TAB>hex of the UTF-8 text" line per item, for the C++ tests."""

import email
import sys
from email import policy


def main():
    with open(sys.argv[1], "rb") as f:
        msg = email.message_from_bytes(f.read(), policy=policy.default)
    out = {}
    out["headers"] = ",".join(msg.keys())
    for key in ("From", "To", "Subject", "MIME-Version"):
        out[key] = str(msg[key]) if msg[key] is not None else "<none>"
    out["content_type"] = msg.get_content_type()
    for key in ("From", "To"):
        header = msg[key]
        out[key + " addresses"] = ",".join(a.addr_spec for a in header.addresses) if header else ""
    defects = list(msg.defects)
    parts = list(msg.iter_parts()) if msg.is_multipart() else []
    out["parts"] = str(len(parts))
    out["preamble"] = repr(msg.preamble)
    out["epilogue"] = repr(msg.epilogue)
    for i, part in enumerate(parts):
        defects += part.defects
        out[f"part{i} headers"] = ",".join(part.keys())
        out[f"part{i} type"] = part.get_content_type()
        out[f"part{i} cte"] = part.get("Content-Transfer-Encoding", "")
    if len(parts) == 2:
        out["charset"] = parts[0].get_content_charset() or ""
        out["text"] = parts[0].get_content()
        out["disposition"] = parts[1].get_content_disposition() or ""
        out["filename"] = parts[1].get_filename() or "<none>"
        out["attachment"] = parts[1].get_payload(decode=True).hex()
    out["defects"] = " ".join(type(d).__name__ for d in defects)
    for key, value in out.items():
        data = value if key == "attachment" else value.encode("utf-8", "surrogateescape").hex()
        print(f"{key}\t{data}")


if __name__ == "__main__":
    main()
