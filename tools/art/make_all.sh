#!/usr/bin/env bash
# Regenerates every picture and art-made data file of the demo from the scripts in tools/art
# (same run, same bytes), then the contact sheets under docs/images. Needs python3 and
# ImageMagick's "convert" with the DejaVu fonts (scripts/setup installs them).
#
#     bash tools/art/make_all.sh
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
cd "$root"
export PYTHONDONTWRITEBYTECODE=1

for script in "$here"/make_*.py; do
    name="$(basename "$script")"
    case "$name" in
        make_contact_sheets.py) continue ;;   # last, below
    esac
    echo "art: $name"
    python3 "$script" >/dev/null
done
# the landscape page's pictures scale with the design width: the 4:3 page has its own
python3 "$here/make_landscape_art.py" data/resolution/1024x768 --size 1024x768 >/dev/null
echo "art: make_contact_sheets.py"
python3 "$here/make_contact_sheets.py"
