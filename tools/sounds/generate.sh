#!/usr/bin/env bash
# Generates the demo sound effects and music loops of data/sounds/ with sox.
# Everything is synthesised here; run it again to rebuild the files.
#   tools/sounds/generate.sh [output folder, default data/sounds]
set -euo pipefail

root="$(cd "$(dirname "$0")/../.." && pwd)"
out="${1:-$root/data/sounds}"
mkdir -p "$out/sfx" "$out/music"
command -v sox >/dev/null || { echo "generate.sh: sox is needed (scripts/setup installs it)" >&2; exit 1; }

rate=22050
# short effects: mono 16-bit WAV
sfx() { local name="$1"; shift; sox -n -r $rate -c 1 -b 16 "$out/sfx/$name.wav" "$@"; }

sfx click        synth 0.04 sine 1800 fade 0 0.04 0.03 vol 0.6
sfx hover        synth 0.03 sine 2600 fade 0 0.03 0.02 vol 0.3
sfx appear       synth 0.18 sine 500:1100 fade 0.01 0.18 0.08 vol 0.5
sfx dismiss      synth 0.18 sine 1100:500 fade 0.01 0.18 0.08 vol 0.5
sfx pop1         synth 0.08 sine 700:1400 fade 0 0.08 0.05 vol 0.6
sfx pop2         synth 0.08 sine 820:1600 fade 0 0.08 0.05 vol 0.6
sfx pop3         synth 0.08 sine 940:1800 fade 0 0.08 0.05 vol 0.6
sfx no           synth 0.25 square 180 fade 0 0.25 0.1 vol 0.3
sfx new_element  synth 0.12 sine 660 : synth 0.12 sine 880 : synth 0.2 sine 1320 fade 0 0.2 0.1 vol 0.5
sfx old_element  synth 0.15 triangle 440 fade 0 0.15 0.1 vol 0.5
sfx whoosh       synth 0.35 pinknoise band 1200 800 fade 0.1 0.35 0.2 vol 0.5
sfx chime        synth 0.6 pluck 988 fade 0 0.6 0.4 vol 0.6
# the wheel of fortune: a rising whirr as it starts, a bright arpeggio when it stops
sfx wof_turn     synth 0.5 square 40:120 vol 0.3 lowpass 900 fade 0.02 0.5 0.2
sfx wof_win      synth 0.1 pluck 784 : synth 0.1 pluck 988 : synth 0.1 pluck 1175 : synth 0.4 pluck 1568 fade 0 0.4 0.3 vol 0.6
# the mini game: loops of the fight, the drink and the flirt, steps and one-shot effects
sfx rpg_fight          synth 0.1 brownnoise band 300 200 : synth 0.1 square 90 fade 0 0.1 0.05 : synth 0.2 brownnoise band 500 300 vol 0.5
sfx rpg_drinking       synth 0.12 sine 300:420 : synth 0.12 sine 320:460 : synth 0.16 sine 280:400 fade 0 0.16 0.08 vol 0.4
sfx rpg_girl_flirt     synth 0.15 sine 880:1320 : synth 0.2 sine 1320:990 fade 0 0.2 0.1 vol 0.4
sfx rpg_steps          synth 0.05 brownnoise band 150 100 fade 0 0.05 0.04 vol 0.7
sfx rpg_message_ding   synth 0.3 pluck 1568 fade 0 0.3 0.2 vol 0.6
sfx rpg_level_up       synth 0.1 sine 523 : synth 0.1 sine 659 : synth 0.1 sine 784 : synth 0.3 sine 1047 fade 0 0.3 0.15 vol 0.5
sfx rpg_open_chest     synth 0.15 square 220:330 fade 0 0.15 0.05 : synth 0.3 pluck 1175 fade 0 0.3 0.2 vol 0.5
sfx rpg_hero_hurt      synth 0.2 sawtooth 260:140 fade 0 0.2 0.1 vol 0.4
sfx rpg_boss_attack    synth 0.4 brownnoise band 120 80 fade 0 0.4 0.3 : synth 0.2 square 70 fade 0 0.2 0.1 vol 0.7
sfx rpg_sword_swing    synth 0.18 pinknoise band 2400 1800 fade 0.02 0.18 0.12 vol 0.5
sfx rpg_quest_complete synth 0.15 pluck 784 : synth 0.15 pluck 988 : synth 0.4 pluck 1319 fade 0 0.4 0.3 vol 0.6

# music loops: a few bars of plucked notes over a soft pad, mono OGG
loop() {
    local name="$1" pad="$2"; shift 2
    local parts=() i=0
    for note in "$@"; do
        sox -n -r $rate -c 1 "$out/music/.$name.$i.wav" synth 0.25 pluck "$note" fade 0 0.25 0.15 vol 0.5
        parts+=("$out/music/.$name.$i.wav")
        i=$((i + 1))
    done
    sox "${parts[@]}" "$out/music/.$name.melody.wav"
    local length
    length=$(soxi -D "$out/music/.$name.melody.wav")
    sox -n -r $rate -c 1 "$out/music/.$name.pad.wav" synth "$length" sine "$pad" vol 0.08 fade 0.2 "$length" 0.2
    sox -m "$out/music/.$name.melody.wav" "$out/music/.$name.pad.wav" -C 0 "$out/music/$name.ogg"
    rm -f "$out/music/.$name".*.wav
}

loop menu 220 A4 C5 E5 A5 G5 E5 C5 E5 F4 A4 C5 F5 E5 C5 A4 C5
loop game 196 G4 B4 D5 G5 D5 B4 G4 D5 C5 E5 G5 E5 D5 B4 G4 B4
# the mini game's walk and run
loop rpg_walk 147 D4 F4 A4 D5 A4 F4 E4 G4 C5 G4 E4 C4 D4 F4 A4 F4
loop rpg_run 165 E4 G4 B4 E5 B4 G4 E4 G4 A4 C5 E5 C5 B4 G4 E4 B4

echo "generate.sh: wrote $(find "$out" -name '*.wav' -o -name '*.ogg' | wc -l) files to $out"
