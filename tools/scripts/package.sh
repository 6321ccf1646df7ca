# The Debian package: built with CPack, checked by lintian, installed into a
# scratch root, rendered through and removed again. Sourced after common.sh.

package_name=highpass-filter

# Writes the .deb into the build folder and prints its path.
build_debian_package()
{
    rm -f "$build_dir/${package_name}"_*.deb
    cmake --build "$build_dir" -j2 --target package >&2

    local debs=("$build_dir/${package_name}"_*.deb)
    if [[ ! -f ${debs[0]} || ${#debs[@]} -ne 1 ]]; then
        echo "the package was not written" >&2
        return 1
    fi
    echo "${debs[0]}"
}

# The package names in the Depends and Recommends fields of a .deb, one a line.
declared_packages()
{
    { dpkg-deb -f "$1" Depends; dpkg-deb -f "$1" Recommends; } \
        | tr ',|' '\n\n' | sed -E 's/\(.*\)//; s/:[a-z0-9]+//; s/^ +//; s/ +$//' | grep -v '^$' | sort -u
}

# Each library named must come from a package that the .deb depends on or
# recommends.
check_libraries_declared()
{
    local deb=$1 what=$2
    shift 2
    local declared library owners
    declared=$(declared_packages "$deb")

    for library in "$@"; do
        if ! owners=$(dpkg-query -S "*/$library" 2>/dev/null | cut -d: -f1 | sort -u); then
            echo "$library, $what, belongs to no installed package" >&2
            return 1
        fi
        if ! grep -qxF -f <(echo "$owners") <<<"$declared"; then
            echo "$library (from $(echo $owners)), $what, is not in Depends or Recommends" >&2
            return 1
        fi
    done
}

# Every shared library the binaries name, whether they link it or JUCE opens
# it by name with dlopen (which dpkg-shlibdeps cannot see).
libraries_named_in()
{
    # JUCE names libXss only to switch the screen saver, which the plug-in
    # never does.
    strings -a "$@" | grep -E '^lib[A-Za-z0-9_+-]+\.so(\.[0-9]+)*$' | grep -vxF libXss.so.1 | sort -u
}

# The options listed by --help and by the manual page must be the same.
check_manual_page()
{
    local tool=$1 page=$2
    diff <("$tool" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u) \
         <(zcat "$page" | sed 's/\\-/-/g' | grep -oE -- '--[a-z][a-z-]*' | sort -u) || {
        echo "the manual page and --help list different options ('<' only in --help, '>' only in the page)" >&2
        return 1
    }
}

test_debian_package()
(
    local deb
    deb=$(build_debian_package)
    echo "Package: $deb"
    dpkg-deb --info "$deb"
    dpkg-deb --contents "$deb"

    echo "lintian:"
    lintian --fail-on error,warning --display-info "$deb"

    local scratch
    scratch=$(realpath "$(mktemp -d)")
    trap 'rm -rf "$scratch"' EXIT

    # A dpkg database of its own makes the scratch folder a root that dpkg
    # installs into and removes from like any other. It starts with this
    # machine's list of installed packages, so that dpkg checks the package's
    # dependencies against them.
    local root="$scratch/root" admin="$scratch/root/var/lib/dpkg"
    mkdir -p "$admin/info" "$admin/updates"
    cp /var/lib/dpkg/status "$admin/status"
    touch "$admin/available"
    dpkg-query -W -f='${binary:Package}\n' | sed "s|.*|$admin/info/&.list|" | xargs -d '\n' touch
    local dpkg=(dpkg --root="$root" --force-not-root --log=/dev/null)
    "${dpkg[@]}" --install "$deb"

    local tool="$root/usr/bin/hpf-render"
    local bundle="$root/usr/lib/vst3/Highpass Filter.vst3"
    local library="$bundle/Contents/$(uname -m)-linux/Highpass Filter.so"

    local named
    mapfile -t named < <(libraries_named_in "$tool" "$library")
    check_libraries_declared "$deb" "named in the binaries" "${named[@]}"
    check_manual_page "$tool" "$root/usr/share/man/man1/hpf-render.1.gz"

    # The installed tool's default is the bundle installed with it.
    "$tool" --help | grep -qF "(default: $bundle)" || {
        echo "the installed hpf-render does not default to $bundle:" >&2
        "$tool" --help | grep -F -- "--plugin" >&2
        return 1
    }

    # Run by name from the PATH, as a user runs it, and without --plugin: the
    # loader's log shows which plug-in binary was opened.
    local signal="$scratch/signal.wav"
    "$build_dir/tools/demo/hpf-demo-signal" "$signal"
    local settings=(--cutoff 300 --slope 24 --resonance 60 --mix 80 --gain -3 --block-size 777)
    (cd "$scratch" && PATH="$root/usr/bin:$PATH" LD_DEBUG=files LD_DEBUG_OUTPUT="$scratch/loader" \
        hpf-render "${settings[@]}" signal.wav installed.wav)
    "$build_dir/tools/render/hpf-render" "${settings[@]}" "$signal" "$scratch/built.wav"

    local opened
    opened=$(sed -nE 's/.*file=([^ ].*Highpass Filter\.so) \[[0-9]+\];.*/\1/p' "$scratch"/loader.* | sort -u)
    if [[ $opened != "$library" ]]; then
        echo "the installed hpf-render opened '$opened' instead of '$library'" >&2
        return 1
    fi

    # What was opened with dlopen while it rendered.
    mapfile -t named < <(sed -nE 's/.*file=([^ /]+) \[[0-9]+\];  dynamically loaded by .*/\1/p' "$scratch"/loader.* | sort -u)
    check_libraries_declared "$deb" "opened at run time" "${named[@]}"

    if cmp -s "$signal" "$scratch/installed.wav"; then
        echo "the installed plug-in left the signal unchanged" >&2
        return 1
    fi
    cmp "$scratch/built.wav" "$scratch/installed.wav"
    echo "The installed tool and plug-in render what the build tree renders."

    "${dpkg[@]}" --remove "$package_name"
    local left
    left=$(find "$root" -path "$root/var" -prune -o ! -type d -print)
    if [[ -n $left ]]; then
        echo "removing the package left files behind:" >&2
        echo "$left" >&2
        return 1
    fi
    echo "The package installs, renders and removes cleanly."
)
