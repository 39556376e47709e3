#!/usr/bin/env bash
# Generates the teaser scene's music track and its voice lines with sox (synthesised; the
# "voice" lines are short sung-like vowel tones, no speech).
#   tools/sounds/make_teaser_sounds.sh [output folder, default data/sounds]
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
out="${1:-$root/data/sounds}"
mkdir -p "$out/voice" "$out/music"
command -v sox >/dev/null || { echo "make_teaser_sounds.sh: sox is needed (scripts/setup installs it)" >&2; exit 1; }

rate=22050
# the music: 16 seconds of slow plucked chords over a pad, long enough for the whole scene
parts=()
i=0
for note in C4 E4 G4 C5 A3 C4 E4 A4 F3 A3 C4 F4 G3 B3 D4 G4; do
    sox -n -r $rate -c 1 "$out/music/.teaser.$i.wav" synth 1.0 pluck "$note" fade 0 1.0 0.6 vol 0.5
    parts+=("$out/music/.teaser.$i.wav")
    i=$((i + 1))
done
sox "${parts[@]}" "$out/music/.teaser.melody.wav"
sox -n -r $rate -c 1 "$out/music/.teaser.pad.wav" synth 16 sine 130.8 vol 0.08 fade 0.5 16 1
sox -m "$out/music/.teaser.melody.wav" "$out/music/.teaser.pad.wav" -C 0 "$out/music/teaser.ogg"
rm -f "$out/music/.teaser".*.wav

# voice lines: a rising, a falling and a two-tone hum
voice() { local name="$1"; shift; sox -n -r $rate -c 1 -b 16 "$out/voice/$name.wav" "$@"; }
voice teaser_1 synth 1.2 sine 220:330 sine 440:660 remix - tremolo 5 40 fade 0.05 1.2 0.3 vol 0.5
voice teaser_2 synth 1.2 sine 330:220 sine 660:440 remix - tremolo 4 40 fade 0.05 1.2 0.3 vol 0.5
voice teaser_3 synth 0.6 sine 262 sine 524 remix - : synth 0.6 sine 392 sine 784 remix - fade 0.05 0.6 0.2 vol 0.5

echo "make_teaser_sounds.sh: wrote the teaser music and voice lines to $out"
