#!/usr/bin/env python3
"""Builds an Anki package the way Anki lays one out, to test and measure the importer.

  make_anki_package.py OUT.apkg --format anki21|anki21b [--notes N --reviews R]

anki21: a zip holding collection.anki21 (schema 11: note types as JSON in col.models).
anki21b: a zip holding "meta" (protobuf: version 3), collection.anki21b (schema 18, compressed
with zstd; note types and fields in their own tables, names compared with the "unicase"
collation) and the small collection.anki2 that only asks to update Anki.

Without --notes the package holds a fixed sample (see SAMPLE below); with it, N generated notes
and R reviews spread over them (for the benchmark).
"""
import argparse
import json
import os
import sqlite3
import subprocess
import tempfile
import zipfile

SCHEMA_COMMON = """
CREATE TABLE col (id integer primary key, crt integer not null, mod integer not null,
  scm integer not null, ver integer not null, dty integer not null, usn integer not null,
  ls integer not null, conf text not null, models text not null, decks text not null,
  dconf text not null, tags text not null);
CREATE TABLE notes (id integer primary key, guid text not null, mid integer not null,
  mod integer not null, usn integer not null, tags text not null, flds text not null,
  sfld integer not null, csum integer not null, flags integer not null, data text not null);
CREATE TABLE cards (id integer primary key, nid integer not null, did integer not null,
  ord integer not null, mod integer not null, usn integer not null, type integer not null,
  queue integer not null, due integer not null, ivl integer not null, factor integer not null,
  reps integer not null, lapses integer not null, left integer not null, odue integer not null,
  odid integer not null, flags integer not null, data text not null);
CREATE TABLE revlog (id integer primary key, cid integer not null, usn integer not null,
  ease integer not null, ivl integer not null, lastIvl integer not null,
  factor integer not null, time integer not null, type integer not null);
CREATE TABLE graves (usn integer not null, oid integer not null, type integer not null);
CREATE INDEX ix_notes_usn on notes (usn);
CREATE INDEX ix_cards_usn on cards (usn);
CREATE INDEX ix_revlog_usn on revlog (usn);
CREATE INDEX ix_cards_nid on cards (nid);
CREATE INDEX ix_cards_sched on cards (did, queue, due);
CREATE INDEX ix_revlog_cid on revlog (cid);
CREATE INDEX ix_notes_csum on notes (csum);
"""

SCHEMA_18 = """
CREATE TABLE notetypes (id integer NOT NULL PRIMARY KEY, name text NOT NULL COLLATE unicase,
  mtime_secs integer NOT NULL, usn integer NOT NULL, config blob NOT NULL);
CREATE UNIQUE INDEX idx_notetypes_name ON notetypes (name);
CREATE TABLE fields (ntid integer NOT NULL, ord integer NOT NULL,
  name text NOT NULL COLLATE unicase, config blob NOT NULL, PRIMARY KEY (ntid, ord)) without rowid;
CREATE UNIQUE INDEX idx_fields_name_ntid ON fields (name, ntid);
CREATE TABLE templates (ntid integer NOT NULL, ord integer NOT NULL,
  name text NOT NULL COLLATE unicase, mtime_secs integer NOT NULL, usn integer NOT NULL,
  config blob NOT NULL, PRIMARY KEY (ntid, ord)) without rowid;
CREATE TABLE decks (id integer PRIMARY KEY NOT NULL, name text NOT NULL COLLATE unicase,
  mtime_secs integer NOT NULL, usn integer NOT NULL, common blob NOT NULL, kind blob NOT NULL);
CREATE UNIQUE INDEX idx_decks_name ON decks (name);
CREATE TABLE tags (tag text NOT NULL PRIMARY KEY COLLATE unicase, usn integer NOT NULL,
  collapsed boolean NOT NULL, config blob NULL) without rowid;
"""

JAPANESE = 1342697561419  # note type ids are ms, as Anki makes them
BASIC = 1342697561420
NOTETYPES = {
    JAPANESE: ("Japanese (recognition)", ["Expression", "Reading", "Meaning"]),
    BASIC: ("Basic", ["Front", "Back"]),
}

# (note type, fields, card queue, [(ease, type), ...]) -- revlog type 0 learn, 1 review,
# 4 manual, 5 rescheduled; queue -1 is a suspended card.
SAMPLE = [
    (JAPANESE, ["日本語[にほんご]", "", "японский язык"], 0, []),
    (JAPANESE, ["猫", "ねこ", "<b>кошка</b>"], 2, [(1, 0), (3, 0), (0, 4), (0, 5), (3, 1)]),
    (JAPANESE, ["犬", "いぬ", "собака &amp; пёс"], -1, [(2, 0), (4, 1)]),
    (BASIC, ["水 <img src=\"mizu.png\">", "вода[sound:mizu.mp3]"], 0, [(3, 0)]),
]


def unicase(a, b):
    a, b = a.casefold(), b.casefold()
    return (a > b) - (a < b)


def generated(notes, reviews):
    per_note = reviews // notes if notes else 0
    extra = reviews - per_note * notes
    out = []
    for i in range(notes):
        n = per_note + (1 if i < extra else 0)
        log = [((1 if j % 5 == 0 else 3), (0 if j < 2 else 1)) for j in range(n)]
        kanji = "".join(chr(0x4E00 + (i * 7 + k) % 20000) for k in range(2))
        out.append((JAPANESE, [kanji, "よみ%d" % i, "слово %d" % i], 2, log))
    return out


def build_collection(path, schema18, notes):
    db = sqlite3.connect(path)
    db.create_collation("unicase", unicase)
    db.executescript(SCHEMA_COMMON)
    models = {}
    for ntid, (name, fields) in NOTETYPES.items():
        models[str(ntid)] = {
            "id": ntid, "name": name, "type": 0, "did": 1,
            "flds": [{"name": f, "ord": i, "sticky": False, "rtl": False, "font": "Arial",
                      "size": 20} for i, f in enumerate(fields)],
            "tmpls": [{"name": "Card 1", "ord": 0, "qfmt": "{{%s}}" % fields[0],
                       "afmt": "{{FrontSide}}<hr id=answer>{{%s}}" % fields[-1]}],
        }
    if schema18:
        db.executescript(SCHEMA_18)
        for ntid, (name, fields) in NOTETYPES.items():
            db.execute("INSERT INTO notetypes VALUES (?, ?, 0, 0, x'')", (ntid, name))
            for i, f in enumerate(fields):
                db.execute("INSERT INTO fields VALUES (?, ?, ?, x'')", (ntid, i, f))
        db.execute("INSERT INTO decks VALUES (1, 'Default', 0, 0, x'', x'')")
        models_json = ""
        ver = 18
    else:
        models_json = json.dumps(models, ensure_ascii=False)
        ver = 11
    db.execute("INSERT INTO col VALUES (1, 1600000000, 0, 0, ?, 0, 0, 0, '{}', ?, '{}', '{}', "
               "'{}')", (ver, models_json))
    base = 1700000000000
    revlog_id = base + 10_000_000
    for i, (ntid, fields, queue, log) in enumerate(notes):
        nid = base + i
        cid = base + 5_000_000 + i
        db.execute("INSERT INTO notes VALUES (?, ?, ?, 0, -1, '', ?, ?, 0, 0, '')",
                   (nid, "g%d" % i, ntid, "\x1f".join(fields), fields[0]))
        db.execute("INSERT INTO cards VALUES (?, ?, 1, 0, 0, -1, 2, ?, 0, 1, 2500, ?, 0, 0, 0, "
                   "0, 0, '')", (cid, nid, queue, len(log)))
        for ease, kind in log:
            revlog_id += 60_000
            db.execute("INSERT INTO revlog VALUES (?, ?, -1, ?, 1, 0, 2500, 5000, ?)",
                       (revlog_id, cid, ease, kind))
    db.commit()
    db.close()


def main():
    p = argparse.ArgumentParser()
    p.add_argument("out")
    p.add_argument("--format", choices=["anki21", "anki21b"], required=True)
    p.add_argument("--notes", type=int)
    p.add_argument("--reviews", type=int, default=0)
    a = p.parse_args()
    notes = generated(a.notes, a.reviews) if a.notes else SAMPLE
    with tempfile.TemporaryDirectory() as tmp:
        col = os.path.join(tmp, "collection")
        build_collection(col, a.format == "anki21b", notes)
        with zipfile.ZipFile(a.out, "w", zipfile.ZIP_DEFLATED) as z:
            if a.format == "anki21":
                z.write(col, "collection.anki21")
                z.writestr("media", "{}")
            else:
                subprocess.run(["zstd", "-q", "-f", col, "-o", col + ".zst"], check=True)
                z.write(col + ".zst", "collection.anki21b", zipfile.ZIP_STORED)
                dummy = os.path.join(tmp, "dummy")
                build_collection(dummy, False, [(BASIC, [
                    "Please update to the latest Anki version, then import the .colpkg/.apkg "
                    "file again.", ""], 0, [])])
                z.write(dummy, "collection.anki2")
                z.writestr("meta", b"\x08\x03")
                z.writestr("media", b"")


if __name__ == "__main__":
    main()
