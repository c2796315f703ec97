#!/usr/bin/env bash
# Checks that every folder of src/ includes only itself and the folders below
# it, and that headless code (models, controllers, sync) includes no UI code:
#   app > shell > sales, purchases, payroll > parties >
#   banking, products, settings, users > documents, widgets, sync, i18n > net > core
# The texts (i18n) share a floor with documents and widgets, which show them;
# those two may read them.
# Known violations being mended are listed in include_allowlist.txt (one
# "file: includes path" line each); any other violation fails.
# Usage: check_includes.sh [source root] (default: the checkout of this script)
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
allow="$(dirname "$0")/include_allowlist.txt"

found=$(cd "$root" && find src -name '*.h' -o -name '*.cpp' | LC_ALL=C sort | xargs awk '
BEGIN {
    split("core:0 net:1 documents:2 widgets:2 sync:2 i18n:2 banking:3 products:3 settings:3 users:3 " \
          "parties:4 sales:5 purchases:5 payroll:5 shell:6 app:7", pairs, " ")
    for (i in pairs) { split(pairs[i], kv, ":"); level[kv[1]] = kv[2] }
    split("widgets documents shell app", uiList, " ")
    for (i in uiList) uiFolder[uiList[i]] = 1
}
FNR == 1 {
    split(FILENAME, parts, "/")
    from = parts[2]
    headless = !(from in uiFolder) && FILENAME !~ /\/ui\//
    if (!(from in level)) print FILENAME ": in a folder with no floor"
}
/^[ \t]*#[ \t]*include[ \t]*"[A-Za-z0-9_]+\// {
    match($0, /"[^"]+"/)
    path = substr($0, RSTART + 1, RLENGTH - 2)
    split(path, p, "/")
    to = p[1]
    if (!(to in level)) next # not a src folder (a system or test header)
    sideways_text = to == "i18n" && (from == "documents" || from == "widgets")
    if (to != from && level[to] >= level[from] && !sideways_text)
        print FILENAME ": includes " path
    else if (headless && ((to in uiFolder) || path ~ /\/ui\//))
        print FILENAME ": includes " path
}')

known=""
[ -f "$allow" ] && known=$(grep -v '^[[:space:]]*\(#\|$\)' "$allow" | LC_ALL=C sort -u || true)
new=$(comm -23 <(printf '%s\n' "$found" | sed '/^$/d' | LC_ALL=C sort -u) <(printf '%s\n' "$known" | sed '/^$/d'))
mended=$(comm -13 <(printf '%s\n' "$found" | sed '/^$/d' | LC_ALL=C sort -u) <(printf '%s\n' "$known" | sed '/^$/d'))

if [ -n "$mended" ]; then
    echo "Mended, can leave include_allowlist.txt:"
    printf '  %s\n' $'\n'"$mended" | sed '/^  $/d'
fi
if [ -n "$new" ]; then
    echo "Includes that run upward, sideways or from headless code into UI code:"
    printf '%s\n' "$new" | sed 's/^/  /'
    exit 1
fi
echo "Includes follow the floors."
