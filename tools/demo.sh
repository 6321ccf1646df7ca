#!/usr/bin/env bash
# Builds the plug-in formats and the render tool, installs the VST3 into ~/.vst3
# and the LV2 into ~/.lv2, and renders a demo signal through the installed VST3
# at a few settings, the way a host would load it.
source "$(dirname "${BASH_SOURCE[0]}")/scripts/common.sh"

# Only what the build needs, not the test suite's packages.
packages=("${build_packages[@]}")
install_missing_packages
# The plug-in formats, the render tool and the demo signal: no tests or benchmarks.
configure_and_build_targets HighpassFilter_VST3 HighpassFilter_LV2 HighpassFilter_LV2UI \
    HighpassFilter_Standalone hpf-render hpf-demo-signal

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

# The LV2 bundle, replaced whole for the same reason.
lv2_bundle="$build_dir/lv2/highpass-filter.lv2"
lv2_installed="$HOME/.lv2/highpass-filter.lv2"
mkdir -p "$HOME/.lv2"
rm -rf "$lv2_installed"
cp -R "$lv2_bundle" "$HOME/.lv2/"
echo "Installed: $lv2_installed"
echo "The app: $build_dir/HighpassFilter_artefacts/Release/Standalone/highpass-filter"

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
