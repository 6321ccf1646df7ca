#!/usr/bin/env bash
# Builds a Release, installs the plug-in into ~/.vst3 and renders a demo signal
# through the installed copy at a few settings, the way a host would load it.
source "$(dirname "${BASH_SOURCE[0]}")/scripts/common.sh"

install_missing_packages
# The plug-in, the render tool and the demo signal: no tests or benchmarks.
configure_and_build_targets HighpassFilter_VST3 hpf-render hpf-demo-signal

bundle="$build_dir/HighpassFilter_artefacts/Release/VST3/Highpass Filter.vst3"
render="$build_dir/tools/render/hpf-render"
demo_dir="$build_dir/demo"
install_dir="$HOME/.vst3"
installed="$install_dir/Highpass Filter.vst3"

# A stale copy must not mix with the new one: replace the whole bundle.
mkdir -p "$install_dir"
rm -rf "$installed"
cp -R "$bundle" "$install_dir/"
echo "Installed: $installed"

rm -rf "$demo_dir"
mkdir -p "$demo_dir"
signal="$demo_dir/demo-signal.wav"
"$build_dir/tools/demo/hpf-demo-signal" "$signal"
echo "Demo signal (8 s stereo: rumble under chords and hi-hats): $signal"
echo

render_demo()
{
    local name="$1"
    shift
    "$render" --plugin "$installed" "$signal" "$demo_dir/$name.wav" "$@"
}

echo "Rendered through the installed plug-in:"
render_demo "80hz-12db" --cutoff 80 --slope 12
render_demo "300hz-24db-resonance60" --cutoff 300 --slope 24 --resonance 60 \
    --save-state "$demo_dir/300hz-24db-resonance60.vstpreset"
render_demo "1khz-6db-mix50" --cutoff 1k --slope 6 --mix 50
echo
echo "Saved state of the second setting: $demo_dir/300hz-24db-resonance60.vstpreset"
