#!/usr/bin/env bash
# translations_current.sh LUPDATE TS_FILE OPTIONS... -- SOURCES...
# Fails when lupdate, run on the sources, would change the committed translation file, or
# when a text in it is left untranslated.
set -euo pipefail
lupdate=$1 ts=$2
shift 2
options=()
while [ "$1" != -- ]; do options+=("$1"); shift; done
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$ts" "$work/current.ts"
"$lupdate" "${options[@]}" -silent "$@" -ts "$work/current.ts"
if ! diff -u "$ts" "$work/current.ts"; then
    echo "$ts is not what lupdate makes of the sources: run the update_translations target" \
         "and translate what it adds" >&2
    exit 1
fi
if grep -n 'type="unfinished"' "$ts"; then
    echo "$ts has texts left untranslated (above)" >&2
    exit 1
fi
