#!/bin/sh
# Reads the layers' static libraries with nm and fails, naming the object and the routine, where
# a library needs a symbol that the program's libraries define only in one above it in the link
# order: the layer check reads includes, this one what the objects really call.
# Usage: layers.sh NM ARCHIVE...   (the archives lowest first)
set -eu
if [ $# -lt 2 ]; then
    echo "usage: layers.sh NM ARCHIVE..." >&2
    exit 2
fi
nm=$1
shift
for archive in "$@"; do
    [ -f "$archive" ] || { echo "no library $archive" >&2; exit 2; }
done
# nm -A -P prints "ARCHIVE[OBJECT]: SYMBOL TYPE ..."; each line gets its kind and rank in front.
listing() {
    rank=0
    for archive in "$@"; do
        rank=$((rank + 1))
        "$nm" -A -P -g --defined-only "$archive" | sed "s/^/D $rank /"
        "$nm" -A -P -u "$archive" | sed "s/^/U $rank /"
    done
}
status=0
report=$(listing "$@" | awk '
    {
        rest = substr($0, length($1) + length($2) + 3)
        p = index(rest, "]: ")
        object = substr(rest, 1, p)
        sub(/^.*\//, "", object)  # the archive file name and the object
        split(substr(rest, p + 3), f, " ")
        symbol = f[1]
    }
    $1 == "D" {  # the lowest library that defines each symbol
        if (!(symbol in low) || $2 < low[symbol]) { low[symbol] = $2; definer[symbol] = object }
        next
    }
    { ++uses; need[uses] = symbol; needRank[uses] = $2; needBy[uses] = object }
    END {
        for (i = 1; i <= uses; ++i) {
            s = need[i]
            if ((s in low) && low[s] > needRank[i]) {
                print needBy[i] " needs " s ", defined only in " definer[s]
                ++faults
            }
        }
        printf "%d undefined references read, %d to a library above\n", uses, faults
        exit faults > 0
    }') || status=$?
# Readable routine names where c++filt is there to give them.
if command -v c++filt >/dev/null 2>&1; then
    printf '%s\n' "$report" | c++filt
else
    printf '%s\n' "$report"
fi
exit $status
