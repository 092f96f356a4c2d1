"""Checks that a package is sound and consistent: every entry inflates to its CRC, every
content-type override and every internal relationship target names a part that is there, and
every part but the fixed ones is the target of some relationship.  usage: check_package.py FILE  (prints OK)"""
import posixpath, sys, zipfile
import xml.etree.ElementTree as ET

z = zipfile.ZipFile(sys.argv[1])
names = set(z.namelist())
problems = []
damaged = z.testzip()  # inflates every entry and checks its CRC
if damaged is not None:
    problems.append("entry fails its CRC: " + damaged)
types = ET.fromstring(z.read("[Content_Types].xml"))
for o in types:
    if o.tag.endswith("Override") and o.get("PartName").lstrip("/") not in names:
        problems.append("override without part: " + o.get("PartName"))
referenced = set()
for n in names:
    if not n.endswith(".rels"):
        continue
    source_dir = posixpath.dirname(posixpath.dirname(n))
    for r in ET.fromstring(z.read(n)):
        if r.get("TargetMode") == "External":
            continue
        t = r.get("Target")
        part = t.lstrip("/") if t.startswith("/") else posixpath.normpath(posixpath.join(source_dir, t))
        referenced.add(part)
        if part not in names:
            problems.append("relationship to a missing part: %s -> %s" % (n, part))
for n in names:
    if n.endswith(".rels") or n == "[Content_Types].xml":
        if n.endswith(".rels") and n != "_rels/.rels":
            source = posixpath.join(posixpath.dirname(posixpath.dirname(n)), posixpath.basename(n)[:-5])
            if source not in names:
                problems.append("relationships of a missing part: " + n)
        continue
    if n not in referenced:
        problems.append("part nothing points to: " + n)
print("\n".join(problems) if problems else "OK")
