#!/usr/bin/python3
"""Reads one saved card mail with Python's email package and prints what a mail program would
see, one "key=value" line each (line feeds in values written as \\n, backslashes doubled):
the header names of the container and of each part in order, the decoded Subject, From and To,
the text part's charset and decoded text, the attachment's content type and decoded file name,
and how many defects the parser found. The attachment's bytes go to ATTACHMENT_OUT.
usage: read_card_mail.py MESSAGE.eml ATTACHMENT_OUT"""
import email
import email.policy
import sys


def show(key, value):
    value = str(value).replace("\\", "\\\\").replace("\n", "\\n")
    print(f"{key}={value}")


with open(sys.argv[1], "rb") as f:
    raw = f.read()
msg = email.message_from_bytes(raw, policy=email.policy.default)
show("container", "|".join(msg.keys()))
show("content_type", msg.get_content_type())
show("preamble", msg.preamble or "")
show("epilogue", (msg.epilogue or "").strip("\r\n"))
show("from", msg["From"])
show("to", msg["To"])
show("subject", msg["Subject"])
parts = list(msg.iter_parts())
show("parts", len(parts))
defects = len(msg.defects)
for i, part in enumerate(parts, 1):
    defects += len(part.defects)
    show(f"part{i}", "|".join(part.keys()))
    show(f"part{i}_type", part.get_content_type())
    show(f"part{i}_cte", part.get("Content-Transfer-Encoding", ""))
    if part.get_content_maintype() == "text":
        show(f"part{i}_charset", part.get_content_charset())
        show(f"part{i}_text", part.get_content())
    else:
        show(f"part{i}_disposition", part.get_content_disposition())
        show(f"part{i}_filename", part.get_filename())
        with open(sys.argv[2], "wb") as out:
            out.write(part.get_payload(decode=True))
# Every line on the wire ends with CR LF and none is longer than 78 characters plus CR LF.
lines = raw.split(b"\r\n")
show("bare_lf", sum(line.count(b"\n") for line in lines))
show("longest_line", max(len(line) for line in lines))
show("defects", defects)
