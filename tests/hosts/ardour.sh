#!/usr/bin/env bash
# Ardour 7 headless: its Lua session tool builds a session whose track plays a
# tone through the plug-in with the cutoff automated from low to high, saves
# and exports it. The export's tone must follow the model at both ends of the
# automation: unfiltered at first, strongly cut at the end.
#
#   ardour.sh [static]   (static: leave the lane unused; the check must fail)
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

probe_tone=200
slope=24
order=$((slope / 6))
cutoff_from=20
cutoff_to=1000
hold=2
ramp=1
session="$scratch/session"

# The ends are measured over one second in the middle of each hold, clear of
# the plug-in's parameter glide and of the ramp.
start_window=0.5
end_window=$((hold + ramp)).5

# Debian 12's lilv crashes on a relative LV2_PATH; lv2_path is absolute. The
# "--" keeps the tool from reading a negative level as an option.
if ! LV2_PATH="$lv2_path" timeout 120 ardour7-lua -- "$hosts_dir/ardour-automate.lua" \
    "$session" automated "$sample_rate" "$plugin_uri" "$probe_tone" "$tone_level" "$slope" \
    "$cutoff_from" "$cutoff_to" "$hold" "$ramp" "${1:-automate}" >"$scratch/ardour.log" 2>&1; then
    tail -n 20 "$scratch/ardour.log" >&2
    echo "FAIL  Ardour's Lua session tool did not finish"
    exit 1
fi

export_file="$session/export/automated.wav"
level_at()
{
    sox "$export_file" -t f32 -r "$sample_rate" - remix 1 | "$tone_levels" "$sample_rate" "$1" 1 "$probe_tone"
}

failed=0
check_model_gain "$probe_tone Hz at the start, cutoff $cutoff_from Hz" "$(level_at $start_window)" "$tone_level" \
    "$(butterworth_highpass_db $order $probe_tone $cutoff_from)" || failed=1
check_model_gain "$probe_tone Hz at the end, cutoff $cutoff_to Hz" "$(level_at "$end_window")" "$tone_level" \
    "$(butterworth_highpass_db $order $probe_tone $cutoff_to)" || failed=1
exit $failed
