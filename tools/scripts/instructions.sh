#!/usr/bin/env bash
# Instructions per stereo frame inside processBlock, counted by callgrind on the
# benchmarks' audio scenario (stereo noise at 48 kHz, 24 dB/oct at 1 kHz, 50 %
# resonance, analyser on), and the same for the reference kernel. Unlike wall
# time these counts repeat exactly from run to run.
#
#   bash tools/scripts/instructions.sh [build directory]
set -euo pipefail

build_dir="${1:-build}"
driver="$build_dir/benchmarks/HighpassFilterInstructionCount"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Prints the collected instructions divided by the frames the driver reports.
per_frame()
{
    local collect=$1
    shift
    local frames
    frames=$(valgrind --tool=callgrind --callgrind-out-file="$work/out" --toggle-collect="$collect" \
                 "$driver" "$@" 2>/dev/null | awk '/frames/ { print $1 }')
    awk -v frames="$frames" '/^(summary|totals):/ { printf "%.0f", $2 / frames; exit }' "$work/out"
}

printf '%-10s %-8s %12s %12s %12s\n' block mode processBlock "(no tap)" reference
for block in 64 512; do
    for mode in steady gliding; do
        printf '%-10s %-8s %12s %12s %12s\n' "$block" "$mode" \
            "$(per_frame 'FilterAudioProcessor::processBlock*' "$block" "$mode" analyser)" \
            "$(per_frame 'FilterAudioProcessor::processBlock*' "$block" "$mode" quiet)" \
            "$(per_frame 'ReferenceKernel::processNextBlock*' "$block" "$mode" analyser reference)"
    done
done
