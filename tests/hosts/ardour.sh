#!/usr/bin/env bash
# Ardour 7 headless: its Lua session tool builds and saves a session whose
# track plays a tone through the plug-in with the cutoff automated from low to
# high; its export tool loads that session and renders it. The export's tone must follow the model at both ends of the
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

# The export tool renders the session range, which only regions or recording
# set and Ardour 7.3's Lua API cannot add: it goes into the saved session as
# Ardour writes it (positions in superclock ticks, 282240000 a second). The Lua
# API's own export crashes the tool at its end in about one run in three, with
# any LV2 plug-in on the track.
length_ticks=$(((2 * hold + ramp) * 282240000))
sed -i "s|<Locations/>|<Locations><Location id=\"999999\" name=\"session\" start=\"a0\" end=\"a$length_ticks\" flags=\"IsSessionRange\" locked=\"0\" timestamp=\"0\" cue=\"0\"/></Locations>|" \
    "$session/automated.ardour"
export_file="$scratch/automated.wav"

# Ardour 7.3's export tool fails now and then, a few runs in a hundred, in two
# ways of its own: it hangs as the export starts (its butler thread never
# reports back), or it aborts on a heap error as it tears the export down at
# the end. Both happen as often with Ardour's own a-EQ in place of this
# plug-in. Such a run says nothing of the plug-in and is tried again; any other
# failure is final.
export_session()
{
    local attempt status
    for attempt in 1 2 3; do
        rm -f "$export_file"
        status=0
        LV2_PATH="$lv2_path" timeout 60 ardour7-export -b float -o "$export_file" "$session" automated \
            >"$scratch/export.log" 2>&1 || status=$?
        ((status != 0)) || [[ ! -s $export_file ]] || return 0
        ((status == 124 || status > 128)) || return 1
        echo "Ardour's export tool $( ((status == 124)) && echo "hung" || echo "died of signal $((status - 128))") (attempt $attempt)" >&2
    done
    return 1
}

if ! export_session; then
    tail -n 20 "$scratch/export.log" >&2
    echo "FAIL  Ardour's export tool did not render the session"
    exit 1
fi

level_at()
{
    sox -V1 "$export_file" -t f32 -r "$sample_rate" - remix 1 | "$tone_levels" "$sample_rate" "$1" 1 "$probe_tone"
}

failed=0
check_model_gain "$probe_tone Hz at the start, cutoff $cutoff_from Hz" "$(level_at $start_window)" "$tone_level" \
    "$(butterworth_highpass_db $order $probe_tone $cutoff_from)" || failed=1
check_model_gain "$probe_tone Hz at the end, cutoff $cutoff_to Hz" "$(level_at "$end_window")" "$tone_level" \
    "$(butterworth_highpass_db $order $probe_tone $cutoff_to)" || failed=1
exit $failed
