#!/usr/bin/env python3
# Writes the small seed files of the fork and sidecar fuzz targets, built from the
# documented layouts (run from the repository root: tests/fuzz/make_corpus.py).
import os, struct

def fork(resources, attrs=0):
    """resources: list of (type, id, name or None, attrs, data), grouped by type in order."""
    data = b""
    types = []
    for r in resources:
        if r[0] not in [t for t, _ in types]:
            types.append((r[0], []))
        [l for t, l in types if t == r[0]][0].append(r)
    offsets = {}
    for t, lst in types:
        for r in lst:
            offsets[id(r)] = len(data)
            data += struct.pack(">I", len(r[4])) + r[4]
    type_list = struct.pack(">H", (len(types) - 1) & 0xFFFF)
    refs = b""
    names = b""
    ref_base = 2 + 8 * len(types)
    for t, lst in types:
        type_list += t + struct.pack(">HH", len(lst) - 1, ref_base + len(refs))
        for r in lst:
            name_off = 0xFFFF
            if r[2] is not None:
                name_off = len(names)
                names += bytes([len(r[2])]) + r[2]
            off = offsets[id(r)]
            refs += struct.pack(">hHB", r[1], name_off, r[3]) + off.to_bytes(3, "big") + b"\0\0\0\0"
    map_body = type_list + refs
    data_off = 256
    map_off = data_off + len(data)
    map_len = 28 + len(map_body) + len(names)
    header = struct.pack(">IIII", data_off, map_off, len(data), map_len)
    m = header + b"\0" * 4 + b"\0\0" + struct.pack(">HHH", attrs, 28, 28 + len(map_body)) + map_body + names
    return header + b"\0" * 240 + data + m

def appledouble(entries):
    out = struct.pack(">II", 0x00051607, 0x00020000) + b"\0" * 16 + struct.pack(">H", len(entries))
    off = 26 + 12 * len(entries)
    table = b""
    body = b""
    for eid, b in entries:
        table += struct.pack(">III", eid, off + len(body), len(b))
        body += b
    return out + table + body

def write(folder, name, b):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(b)

here = os.path.dirname(os.path.abspath(__file__))
rf = os.path.join(here, "corpus", "fuzz_resfork")
ad = os.path.join(here, "corpus", "fuzz_appledouble")
empty = fork([])
two = fork([(b"GNRL", 1, None, 0, bytes(range(200))), (b"GNRL", 3900, None, 0, b"\0\1" * 24),
            (b"STR ", 128, b"Title", 0, b"\x05Hello"), (b"STR#", 133, None, 0x20, b"\0\2\x04 1/8\x04 1/4")])
write(rf, "empty", empty)
write(rf, "two_types", two)
write(rf, "truncated", two[:300])
finfo = b"KSW1KSWV" + b"\0" * 24
dates = struct.pack(">iiii", 1000, 2000, -2**31, 2000)
write(ad, "full", appledouble([(9, finfo), (8, dates), (2, two)]))
write(ad, "finfo_only", appledouble([(9, finfo)]))
write(ad, "empty", appledouble([]))

# The resource decoders: the first byte picks the kind, the second is spare (PAT# index).
rs = os.path.join(here, "corpus", "fuzz_resources")
menu = struct.pack(">hhhhhI", 128, 0, 0, 0, 0, 0xFFFFFFFF) + b"\x04File" + b"\x04Open\0O\0\0" + b"\x05Close\0W\0\0" + b"\0"
write(rs, "menu", b"\0\0" + menu)
write(rs, "mbar", b"\1\0" + struct.pack(">Hhh", 2, 128, 129))
write(rs, "snd", b"\2\0" + struct.pack(">hhhIhHhI", 1, 1, 5, 0x80, 1, 0x8051, 0, 20) +
      struct.pack(">IIIIIBB", 0, 8, 0x56EE8BA3, 0, 0, 0, 0x3C) + bytes(range(8)))
write(rs, "pict1", b"\3\0" + struct.pack(">hhhhh", 0, 0, 0, 20, 30) + b"\x11\x01" + b"\x22\0\1\0\2\x05\x05" + b"\xff")
write(rs, "pict2", b"\3\0" + struct.pack(">hhhhh", 0, 0, 0, 20, 30) + b"\x00\x11\x02\xff" + b"\x00\x31" +
      struct.pack(">hhhh", 1, 1, 10, 10) + b"\x00\xff")
write(rs, "curs", b"\4\0" + bytes(64) + struct.pack(">hh", 3, 4))
write(rs, "pltt", b"\5\0" + struct.pack(">h", 2) + bytes(14) + struct.pack(">HHHhh", 65535, 0, 0, 2, 0) + bytes(6) +
      struct.pack(">HHHhh", 0, 65535, 0, 2, 0) + bytes(6))
write(rs, "patlist", b"\6\x09" + struct.pack(">H", 2) + b"\xaa\x55" * 4 + b"\xff" * 8)
ditl = struct.pack(">h", 1) + struct.pack(">Ihhhh", 0, 60, 100, 80, 160) + b"\x04\x02OK" + \
       struct.pack(">Ihhhh", 0, 10, 10, 50, 200) + b"\x88\x05Hello" + b"\0"
write(rs, "ditl", b"\7\0" + ditl)

# Lists read from disk: three entries, and more than the 1,500 a list holds.
def list_file(names):
    out = struct.pack(">h", len(names)) + bytes(126)
    for n in names:
        r = bytearray(128)
        r[0:min(16, len(n))] = n[:16]
        r[16:18] = struct.pack(">h", len(n))
        r[20:20 + len(n)] = n
        out += bytes(r)
    return out
lr = os.path.join(here, "corpus", "fuzz_listread")
write(lr, "three", list_file([b"A", b"B", b"C"]))
write(lr, "over_the_limit", list_file([b"A", b"B", b"C"] * 501))
write(lr, "missing_and_bad", list_file([b"A", b"Gone", b"a/b", b"._A"]))

# Settings blocks: seven length bytes (times 4), then the blocks' bytes.
st = os.path.join(here, "corpus", "fuzz_settings")
write(st, "all", bytes([5, 50, 50, 50, 50, 14, 12]) + bytes(range(20)) + b"\0\1" * 100 * 4 + bytes(56) + bytes(48))
write(st, "general_only", bytes([0, 0, 0, 0, 0, 0, 12]) + b"\0\3" * 24)

# Drawn lines: the periodicity byte, six length bytes (times 8), the lines' bytes.
dl = os.path.join(here, "corpus", "fuzz_drawnlines")
write(dl, "daily", bytes([0, 4, 4, 0, 0, 4, 0]) + bytes(range(64)) + bytes(range(64)) + bytes(range(32)))

# Intraday stores: four length bytes (times 16), then the tables, a tick ring and the data.
it = os.path.join(here, "corpus", "fuzz_intraday")
tables = struct.pack(">" + "i" * 4, 0, 1, 1, 0) + struct.pack(">" + "i" * 4, 0, 2, 2**31 - 8, 0)
write(it, "two_slots", bytes([1, 1, 0]) + tables + bytes(26 * 8))

# The folder-id table.
ft = os.path.join(here, "corpus", "fuzz_foldertable")
write(ft, "lines", b"100\t/tmp\n101\t/tmp/a\\nb\\tc\n102\t/x\\\\y\n1000\t/bad\tline\n")

# The exchange journal: magic, two leaf names, four inode numbers.
def journal(a, b, inodes):
    j = b"KWX1"
    for n in (a, b):
        j += struct.pack(">I", len(n)) + n
    return j + struct.pack(">4Q", *inodes)
ex = os.path.join(here, "corpus", "fuzz_exchange")
# The target's first byte: 0 the journal's bytes follow; 1 (today's) or 3 (an earlier release's
# form) a whole redo entry the target seals, then what it names (0-3 one of the four files, 4 a
# name of its own, 5-7 a file with another inode; 8 added: an offset of 8 bytes, not 2).
write(ex, "two_files", b"\0" + journal(b"A", b"B", (1, 2, 3, 4)))
write(ex, "a_path", b"\0" + journal(b"../A", b"B", (1, 2, 0, 0)))
write(ex, "write_into_a", b"\x01\x00\x00\x05new bytes")
write(ex, "earlier_write_past_b", b"\x03\x01\x00\x40past the end")
write(ex, "named_elsewhere", b"\x01\x04\x04../A" + bytes(8) + b"\x00\x00x")
write(ex, "far_offset", b"\x01\x08" + bytes([0, 0, 0, 0, 0x7f, 0xff, 0xff, 0xf0]) + b"far")

# Aliases: an empty record; the fuzzer grows it.
write(os.path.join(here, "corpus", "fuzz_aliases"), "empty", b"")


# Layout files: a header and chart records of 484 bytes.
lay = os.path.join(here, "corpus", "fuzz_layout")
def layout_header(count, signature=b"Orravel Pro", version=1):
    h = struct.pack(">H", version) + b"\0" * 4 + bytes([len(signature)]) + signature
    h += b"\0" * (70 - len(h)) + struct.pack(">H", count)
    return h + b"\0" * (484 - len(h))
def layout_chart(name, style, period, compared=()):
    def spec(n):
        return struct.pack(">hi", -1, 2) + bytes([len(n)]) + n + b"\0" * (63 - len(n))
    r = spec(name) + struct.pack(">hhh", style, period, 0) + b"dprf" + struct.pack(">hhhh", 60, 20, 360, 520)
    r += struct.pack(">25h", *([0] * 25)) + struct.pack(">25h", *([0] * 12 + [1] + [0] * 12))
    r += b"\0" * (202 - len(r))
    for i in range(4):
        r += spec(compared[i]) if i < len(compared) else spec(b"")
    return r + struct.pack(">h", len(compared))
write(lay, "two_charts", layout_header(2) + layout_chart(b"Acme Industries", 0, 1) +
      layout_chart(b"Acme Industries", 14, 1, (b"Acme Industries", b"Gold")))
write(lay, "count_too_big", layout_header(30000) + layout_chart(b"Gold", 1, 2))
write(lay, "no_charts", layout_header(0, b"ORRAVEL PRO"))
def styl(runs):
    out = struct.pack(">h", len(runs))
    for start, font, face, size in runs:
        out += struct.pack(">ihhhBBhHHH", start, size + 3, size, font, face, 0, size, 0, 0, 0)
    return out

ss = os.path.join(here, "corpus", "fuzz_stylescrap")
write(ss, "two_runs", styl([(0, 3, 1, 9), (6, 4, 2, 12)]))
write(ss, "one_run", styl([(0, 3, 0, 9)]))
write(ss, "count_past", styl([(0, 3, 0, 9)])[:-2])

ti = os.path.join(here, "corpus", "fuzz_textimport")
write(ti, "commas_crlf", b"1/5/04,10.5,11,10,10.75,12000\r\n1/6/04,10.7,11.2,10.1,11,9000\r\n")
write(ti, "tabs_lf", b"Date\tOpen\tHigh\n1/5/04\t10.5\t11\n")
write(ti, "blanks_no_last_cr", b"1/5/04   10.5   11\r1/6/04   10.7   12")
write(ti, "twenty_fields", b",".join(str(i).encode() for i in range(1, 21)) + b"\r")
write(ti, "long_line", b"7" * 300 + b"," + b"8" * 40 + b"\r\n")
write(ti, "letters", b"a" * 200 + b"1" * 300)

def alert_system(count, stages):
    """stages: (test, param, compare, value, join, test2, param2, compare2, next) for 1..14."""
    cols = [[0] * 15 for _ in range(9)]
    for k, s in enumerate(stages, 1):
        for f in range(9):
            cols[f][k] = s[f]
    out = struct.pack(">h", count)
    for f in range(9):
        out += struct.pack(">15f", *cols[f]) if f == 3 else struct.pack(">15h", *cols[f])
    return out

al = os.path.join(here, "corpus", "fuzz_alertsystem")
two = alert_system(2, [(1, 10, 5, 12.0, 4, 31, 0, 8, 2), (2, 5, 8, 0.0, 1, 4, 9, 3, 1)])
write(al, "two_stages", bytes([151, 0]) + two + alert_system(1, [(10, 0, 8, 0.0, 4, 31, 0, 8, 1)]))
write(al, "count_300", bytes([151, 0]) + struct.pack(">h", 300) + b"\x03\xe7" * 150)
write(al, "short", bytes([50, 0]) + two[:100])

# What a later launch hands over: lines of the hand-off socket (first byte odd) or a command
# line cut at NUL bytes (first byte even).
ho = os.path.join(here, "corpus", "fuzz_handoff")
write(ho, "lines", b"\x01odoc\t/tmp/Demo Data/Gold\npdoc\t/tmp/A Tour List\noapp\n")
write(ho, "command_line", b"\x00--no-splash\x00Demo Data/Gold\x00--print\x00--\x00-x\x00../list")

# The inspector's views: the view, a bar range, then the data part.
ins = os.path.join(here, "corpus", "fuzz_inspect")
bar = struct.pack(">ffffhff", 11, 9, 10, 7000, 7000, 10, 0)  # high, low, close, volume, day, open, interest
write(ins, "data_file", b"\x03\x00\x01\x00\x05" + struct.pack(">H", 2) + b"\0" * 24 + bar + bar)
write(ins, "layout", b"\x01\0\0\0\0" + layout_header(1) + layout_chart(b"Gold", 1, 2))
write(ins, "list", b"\x00\0\0\0\0" + bytes(range(128)) * 2)

# Stored blocks: export settings (15 words), the pulse table (100 words), a window frame.
pb = os.path.join(here, "corpus", "fuzz_prefsblocks")
write(pb, "export", b"\x00" + struct.pack(">15h", 1, 1, 2, 3, 4, 5, 6, 7, 0, 0, 1, 1, 2, 3, 1))
write(pb, "pulse", b"\x01" + struct.pack(">100h", *([0] + [i - 50 for i in range(1, 100)])))
write(pb, "frame", b"\x02" + struct.pack(">4h", 60, 20, 360, 520))

# The statistics report's blocks: slice lengths (8 bytes a unit), then parameters, the
# analysis values and scores, and a buy system.
rp = os.path.join(here, "corpus", "fuzz_report")
params = [0] * 100
for k, v in [(1, 14), (2, 14), (3, 14), (4, 14), (5, 12), (6, 12), (7, 20), (10, 14), (12, 20), (16, 12), (70, 10), (71, 30)]:
    params[k] = v
write(rp, "defaults", bytes([25, 25, 13, 0]) + struct.pack(">100h", *params) + struct.pack(">50f", *([1.5] * 50)) +
      struct.pack(">50h", *range(50)))

# Text documents: the kind, the style slice's length (64 bytes a unit), the styles, the text.
td = os.path.join(here, "corpus", "fuzz_textdocs")
one_run = styl([(0, 3, 1, 9)])
write(td, "text_file", b"\x00\x01" + one_run + b"\0" * (64 - len(one_run)) + b"First line\rSecond line\r")
write(td, "report", b"\x01\x00Report for the list\r" + b"Line\r" * 40 + b"no return at the end")
write(td, "journal", b"\x02\x01" + one_run + b"\0" * (64 - len(one_run)) + b"Bought 100 at 10.25\r")

# The clipboard: plain UTF-8 text (first byte odd), or the program's text and its styles.
cb = os.path.join(here, "corpus", "fuzz_clipboard")
write(cb, "plain", b"\x01Acme Industries 12.50\n\xc3\xa9t\xc3\xa9")
write(cb, "styled", b"\x00\x01" + one_run + b"\0" * (20 - len(one_run)) + b"Styled text")

# Spread definitions: slice lengths (8 bytes a unit), codes, multipliers, leg names, the
# spread's own data part, and leg Alpha's.
sp = os.path.join(here, "corpus", "fuzz_spread")
codes = struct.pack(">6h", 0, 0, 0, 0, 1, 2)
mults = struct.pack(">3f", 1, 1, 0.5)
write(sp, "two_legs", bytes([2, 2, 2, 1]) + codes + b"\0" * 4 + mults + b"\0" * 4 + b"Alpha\0Beta\0\0\0\0\0\0" +
      b"\0" * 8 + struct.pack(">H", 1) + b"\0" * 24 + bar)

# The server file and a logon's answer: slice lengths (4 bytes a unit), the host, another
# string, then the answer (its error code at byte 8).
sv = os.path.join(here, "corpus", "fuzz_serverfile")
write(sv, "host_and_refusal", b"\x05\x02\x20\x12quotes.example.net\x05Other" + b"\0" * 8 + b"\x15")
write(sv, "long_host", b"\x40\x01" + b"\xff" + b"h" * 255 + b"\x00\x00\x00" + b"\0" * 8 + b"\x2a")

# Chart suites: the record count, then 132-byte records (bytes 70 to 201 of a layout chart).
su = os.path.join(here, "corpus", "fuzz_suites")
write(su, "daily_and_weekly", b"\x01" + layout_chart(b"Acme", 0, 1)[70:202] + layout_chart(b"Acme", 1, 2)[70:202])

# Recover File: first and last dates, the choices (1 holidays, 2 weekly, 4 a raw resource part),
# the resource part's length and bytes (blocks of a type index, an id, a length in 8 bytes and
# the bytes), then the data part: a header and bars, some out of order, twice, on a Saturday.
def data_part(bars, kind=1):
    out = struct.pack(">h2xffh2xhff", len(bars), 0.01, 0.01, 2, kind, 1, 0)
    for high, low, close, volume, day, open_, oi in bars:
        out += struct.pack(">ffffhfi", high, low, close, volume, day, open_, oi)
    return out
rv = os.path.join(here, "corpus", "fuzz_recover")
damaged = data_part([(0, 0, 0, 100, 6993, 0, 0), (11, 9, 10, 100, 6993, 10, 5), (12, 8, 11, 100, 6993, 11, 5),
                     (10, 12, 11, 100, 6994, 11, 5), (20, 20, 20, 100, 6998, 20, 5), (8, 5, 0, 100, 7000, 6, 5),
                     (9, 8, 8.5, -1, 7001, 8, -1), (9, 8, 8.5, 100, 6999, 8, 5), (9, 8, 8.5, 100, 7003, 8, 99999999)])
blocks = b"\x00\x0b\xb8\x19" + bytes(200) + b"\x01\x00\x07\x01\x07Journal"
write(rv, "daily_with_holidays", struct.pack(">hhBH", -32767, 7010, 1, len(blocks)) + blocks + damaged)
write(rv, "weekly", struct.pack(">hhBH", -32767, 7100, 3, 0) +
      data_part([(11, 9, 10, 100, 6993 + 7 * i, 10, 5) for i in range(8)]))
raw = fork([(b"GNRL", 1, None, 0, bytes(200)), (b"STR ", 7, None, 0, b"\x03abc")])
write(rv, "raw_fork_from_a_date", struct.pack(">hhBH", 6994, 7005, 4, len(raw)) + raw + damaged)
write(rv, "general_market", struct.pack(">hhBH", -32767, 7005, 0, 0) +
      data_part([(5, 9, 7, 100, 6993 + i, 7, 0) for i in range(5)], kind=7))

# Recent items: 'alis' resources, each a kind (odd: raw bytes; even: the alias of a path in the
# target's folder), an id and a length before its bytes; the last byte picks the list opened.
def recent(kind, rid, b):
    return bytes([kind]) + struct.pack(">hB", rid, len(b)) + b
re_ = os.path.join(here, "corpus", "fuzz_recent")
write(re_, "lists_and_layouts", recent(0, 132, b"Lists/My List") + recent(0, 133, b"Other/My List") +
      recent(0, 134, b"Charts") + recent(0, 135, b"Acme") + recent(0, 136, b"Folder") + recent(0, 137, b"Link") +
      recent(0, 138, b"Gone") + recent(0, 128, b"Other/Second") + b"\x01")
write(re_, "raw_and_damaged", recent(1, 140, b"\x00\x01\x00\x04/tmp\x00\x00") + recent(1, 141, b"\x00\x02") +
      recent(0, 142, b"Lists/../Lists/My List") + recent(0, 143, b"Lists/My List") + b"\x00")
write(re_, "many", b"".join(recent(0, 132 + i, b"Other/My List" if i % 2 else b"Lists/My List") for i in range(30)))

# Hot lists: for each of the hot list, its copy, the XR hot list and "Updating Histories" a kind
# (0 nothing, 1 a file: type, creator and a raw resource part, 2 a hot list whose 'SPEC' holds
# the bytes, 3 an empty folder, 4 a folder with a file, 5 a link to the list), a length and the
# bytes; then the entries: a count, and for each a bar count and a name.
def place(kind, b=b""):
    return struct.pack(">BH", kind, len(b)) + b
def entries(*es):
    return bytes([len(es)]) + b"".join(bytes([bars, len(n)]) + n for bars, n in es)
hl = os.path.join(here, "corpus", "fuzz_hotlists")
write(hl, "fresh", place(0) + place(0) + place(0) + place(0) + entries((0, b"Acme"), (5, b"Gold"), (1, b"Zephyr Air")))
write(hl, "all_there", place(2, bytes(70)) + place(2, b"old") + place(2, bytes(70)) +
      place(1, b"KSW3KSWV" + empty) + entries((0, b"A" * 31), (0, b"Crude/Oil")))
write(hl, "someone_elses", place(3) + place(4, b"x") + place(5) + place(1, b"TEXTttxt") + entries((1, b"Acme")))
write(hl, "links", place(5, b"g") + place(5) + place(1, b"listKWvq" + bytes(300)) + place(5) + entries())

# Report files: the list name, the suffix and the date (a length byte before each), what lies
# at the report's name (0-4), how many of its moved-aside names are taken, the section's bytes.
def pstr(b):
    return bytes([len(b)]) + b
rf_ = os.path.join(here, "corpus", "fuzz_reportfiles")
write(rf_, "fresh", pstr(b"A Tour List") + pstr(b" Stats ") + pstr(b"12/15/26") + b"\x00\x00" + b"Section\r" * 20)
write(rf_, "locked_and_taken", pstr(b"A Very Long List Name Indeed Here") + pstr(b" Master Analysis") + pstr(b"") +
      b"\x02\x03" + b"lines\r")
write(rf_, "folder_all_taken", pstr(b"Lists/Two") + pstr(b" Pivots ") + pstr(b"1/2/27") + b"\x04\x32")
write(rf_, "old_file", pstr(b"Gold") + pstr(b" Report") + pstr(b"") + b"\x01\x00" + bytes(range(256)))

# The portfolio manager: slice lengths (8 bytes a unit), then the position ('GNRL' 1997: lower
# and upper alert, price, quantity, side, date, point value), the pending order (1995: price,
# quantity, type, date), the order state (103, 20 words) and position prices (104, 20 floats);
# then the kind, the typed symbol and the trades' prices.
pf = os.path.join(here, "corpus", "fuzz_portfolio")
def words(n, **at):
    w = [0] * n
    for k, v in at.items():
        w[int(k[1:])] = v
    return struct.pack(">%dh" % n, *w)
position = struct.pack(">7f", 9, 14, 11.25, 300, 2, 7995, 0) + bytes(4)
order = struct.pack(">7f", 11.5, 50, 1, 8000, 0, 0, 0) + bytes(4)
state = words(20, w0=300, w2=7995, w5=1, w9=7995, w18=8010)
prices = struct.pack(">20f", *([0, 0, 11.5, 0, 11.25, 13, 9] + [0] * 13))
trades = struct.pack(">4f", 12.25, 12.5, 11.75, 13)
write(pf, "short_with_order", bytes([4, 4, 5, 10, 0]) + position + order + state + prices + b"\x01\x04ACME" + trades)
write(pf, "future", bytes([4, 0, 5, 10, 0]) + position + state + prices + b"\x02\x04es`z" + trades)
write(pf, "empty_blocks", bytes([0, 0, 0, 0, 0]) + b"\x01\x03ZZZ")

# A list's intraday store: six slice lengths (32 bytes a unit): the third slot's name, the two
# slot tables, two tick rings, then the data part. Slot 1 holds three records, slot 2 counts
# two that its data part (past this seed's end) does not hold.
ss = os.path.join(here, "corpus", "fuzz_storeslots")
def record(day, minute, close=10.0):
    return struct.pack(">4fhfi", close + 1, close - 1, close, 100, day, close, minute)
firsts = struct.pack(">1000i", *([0, 1, 1] + [0] * 997))
counts = struct.pack(">1000i", *([0, 3, 2] + [0] * 997))
slot1 = bytes(26) + record(8000, 570) + record(8000, 571) + record(8000, 572)
write(ss, "three_records", bytes([1, 125, 125, 0, 0, 0]) + b"\x01C".ljust(32, b"\0") + firsts + counts + slot1)
write(ss, "names_unread", bytes([1, 0, 0, 0, 0, 0]) + b"\xff" + bytes(31) + slot1)

# A chart's study switches: the periodicity and style byte, then the 100-byte block of 50
# words (1 off, 2 on): RSI and MACD panes, the first overlay, candle patterns.
kc = os.path.join(here, "corpus", "fuzz_keptchart")
sw = [1] * 50
sw[0] = 6
for w in (2, 6, 21):
    sw[w] = 2
sw[49] = 1
write(kc, "daily_switches", b"\0" + struct.pack(">50h", *sw))
write(kc, "weekly_fork", b"\x81" + fork([(b"GNRL", 5588, None, 0, struct.pack(">50h", *sw))]))

# The sectors file: three slice lengths (64 bytes a unit): its sidecar (a resource part of four
# sector names), a name to find and name anew, the (empty) data part.
sc = os.path.join(here, "corpus", "fuzz_sectors")
names = fork([(b"STR ", i, b"Definition", 0, bytes([len(t)]) + t)
              for i, t in enumerate([b"Sector", b"Energy", b"Utilities", b"Health Care"])])
side = appledouble([(9, b"pref" + b"KSWV" + bytes(24)), (2, names)])
side += bytes(-len(side) % 64)
write(sc, "four_names", bytes([len(side) // 64, 1, 0]) + side + b"Energy".ljust(64, b"\0"))

# A Trade List window's trades: twelve slice lengths, then each trade record ('trdu' 128 ..):
# quantity, side (1 long, 2 short), entry day and price, exit price and day, the third price
# and the 4-byte link. A short record, one without a side and one with a price that is no number.
tl = os.path.join(here, "corpus", "fuzz_tradelist")
def trade(quantity, side, entry_day, entry, exit_, exit_day, third=0.0):
    return struct.pack(">ihhddhd", quantity, side, entry_day, entry, exit_, exit_day, third) + bytes(4)
trades = [trade(100, 1, 7990, 10.0, 12.5, 7995), trade(50, 2, 7996, 20.0, 21.0, 7998),
          trade(10, 3, 7998, 5.0, 4.0, 7999), trade(200, 1, 7999, 9.0, float("nan"), 8000)]
write(tl, "four_trades", bytes([38] * 4 + [0] * 8) + b"".join(trades))
write(tl, "short_and_gap", bytes([38, 0, 20, 60] + [0] * 8) + trades[0] + trades[1][:20] + trades[3] + bytes(22))
