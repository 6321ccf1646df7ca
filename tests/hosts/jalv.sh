#!/usr/bin/env bash
# jalv's console host under JACK's dummy back end: a tone at a probe frequency
# goes through the plug-in before and after the cutoff is set at jalv's
# prompt; its level must follow the model.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

export JACK_DEFAULT_SERVER="hpf-hosts-$$"
jackd_pid=
jalv_pid=
probe_tone=500

stop_jack()
{
    [[ -z $jalv_pid ]] || end_process_group "$jalv_pid"
    [[ -z $jackd_pid ]] || end_process_group "$jackd_pid"
}
cleanup_hooks+=(stop_jack)

# jalv lists its controls on "controls"; the last listing tells.
cutoff_is()
{
    echo controls >&3
    grep 'cutoff = ' "$scratch/jalv.log" | tail -n 1 | grep -q "cutoff = $1\."
}

jalv_ports_exist()
{
    local ports
    ports=$(jack_lsp 2>/dev/null) && grep -qx 'jalv-hpf:in_l' <<<"$ports" && grep -qx 'jalv-hpf:out_l' <<<"$ports"
}

setsid jackd --no-realtime -d dummy -r "$sample_rate" -p 256 >"$scratch/jackd.log" 2>&1 &
jackd_pid=$!
wait_until 30 "the JACK server" jack_wait -c >/dev/null 2>&1

# jalv reads its commands from a pipe that this script holds open.
mkfifo "$scratch/commands"
LV2_PATH="$lv2_path" setsid stdbuf -oL jalv -x -n jalv-hpf -c cutoff=20 -c slope=24 "$plugin_uri" \
    <"$scratch/commands" >"$scratch/jalv.log" 2>&1 &
jalv_pid=$!
exec 3>"$scratch/commands"
wait_until 30 "jalv's ports" jalv_ports_exist

before=$("$jack_probe" jalv-hpf:in_l jalv-hpf:out_l "$probe_tone")
echo "set cutoff 2000" >&3
wait_until 30 "jalv to take the cutoff" cutoff_is 2000
after=$("$jack_probe" jalv-hpf:in_l jalv-hpf:out_l "$probe_tone")

failed=0
check_model_gain "$probe_tone Hz at cutoff 20 Hz" "$before" 0 "$(butterworth_highpass_db 4 $probe_tone 20)" || failed=1
check_model_gain "$probe_tone Hz at cutoff 2000 Hz" "$after" 0 "$(butterworth_highpass_db 4 $probe_tone 2000)" || failed=1
exit $failed
