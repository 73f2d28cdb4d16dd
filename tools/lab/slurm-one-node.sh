#!/usr/bin/env bash
# A one-node Slurm cluster of this machine in a scratch folder, run as the current user with no system service:
# munged with a fresh key, slurmctld and slurmd on free ports, a small slurm.conf. For the lab's plans (the test
# suite and the benchmark start one; so can a developer without a cluster).
#   tools/lab/slurm-one-node.sh start DIR [CPUS]   starts it in DIR (made fresh; CPUS default: all); then
#                                                  export SLURM_CONF=DIR/slurm.conf for sbatch, squeue, sinfo
#   tools/lab/slurm-one-node.sh stop DIR           stops the daemons it started there
set -euo pipefail

die() {
    echo "slurm-one-node: $*" >&2
    exit 1
}

# The daemons' logs, shown when a start fails.
show_logs() {
    local dir=$1 log
    for log in "$dir"/munge/munged.log "$dir"/slurmctld.log "$dir"/slurmd.log; do
        [ -f "$log" ] || continue
        echo "--- $log" >&2
        tail -n 20 "$log" >&2
    done
}

free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# Waits up to $1 tenths of a second for the command after it to succeed.
wait_for() {
    local tenths=$1
    shift
    local i
    for ((i = 0; i < tenths; i++)); do
        if "$@" >/dev/null 2>&1; then return 0; fi
        sleep 0.1
    done
    return 1
}

start() {
    local dir=$1 cpus=${2:-$(nproc)}
    command -v munged >/dev/null || die "munged is not installed (Debian: munge)"
    if ! command -v slurmctld >/dev/null || ! command -v slurmd >/dev/null; then
        die "slurmctld and slurmd are not installed (Debian: slurm-wlm)"
    fi
    [ ! -e "$dir" ] || die "$dir exists: the cluster starts in a fresh folder"
    mkdir -p "$dir"/munge "$dir"/state "$dir"/spool
    chmod 700 "$dir" "$dir"/munge
    dir=$(cd "$dir" && pwd)
    local user
    user=$(id -un)
    if ! mungekey --create --keyfile="$dir/munge/munge.key" 2>/dev/null; then
        dd if=/dev/urandom of="$dir/munge/munge.key" bs=1024 count=1 status=none
    fi
    chmod 600 "$dir/munge/munge.key"
    munged --force --key-file="$dir/munge/munge.key" --socket="$dir/munge/munge.socket" \
        --pid-file="$dir/munge/munged.pid" --log-file="$dir/munge/munged.log" --seed-file="$dir/munge/munged.seed" ||
        { show_logs "$dir"; die "munged did not start"; }
    wait_for 50 sh -c "munge -n -S '$dir/munge/munge.socket' | unmunge -S '$dir/munge/munge.socket'" ||
        { show_logs "$dir"; die "munged does not answer on $dir/munge/munge.socket"; }
    local ctld_port slurmd_port
    ctld_port=$(free_port)
    slurmd_port=$(free_port)
    while [ "$slurmd_port" = "$ctld_port" ]; do slurmd_port=$(free_port); done
    cat >"$dir/slurm.conf" <<CONF
ClusterName=ostrellab
SlurmctldHost=localhost
SlurmUser=$user
SlurmdUser=$user
SlurmctldPort=$ctld_port
SlurmdPort=$slurmd_port
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$dir/munge/munge.socket
StateSaveLocation=$dir/state
SlurmdSpoolDir=$dir/spool
SlurmctldPidFile=$dir/slurmctld.pid
SlurmdPidFile=$dir/slurmd.pid
SlurmctldLogFile=$dir/slurmctld.log
SlurmdLogFile=$dir/slurmd.log
ProctrackType=proctrack/pgid
TaskPlugin=task/none
MpiDefault=none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
SchedulerType=sched/builtin
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
ReturnToService=2
MaxArraySize=10001
MaxJobCount=20000
NodeName=labnode NodeHostname=$(hostname) NodeAddr=127.0.0.1 CPUs=$cpus State=UNKNOWN
PartitionName=lab Nodes=labnode Default=YES MaxTime=INFINITE State=UP
CONF
    export SLURM_CONF=$dir/slurm.conf
    slurmctld || { show_logs "$dir"; die "slurmctld did not start"; }
    slurmd -N labnode || { show_logs "$dir"; die "slurmd did not start"; }
    wait_for 200 sh -c 'sinfo -h -N -o %T | grep -qx idle' ||
        { show_logs "$dir"; die "the node did not come up idle within 20 s"; }
    echo "slurm-one-node: $cpus CPUs up; export SLURM_CONF=$dir/slurm.conf" >&2
}

stop() {
    local dir=$1 pidfile pid i pids=()
    # Jobs still there are cancelled first: their step daemons would outlive slurmd, retrying to report.
    if [ -s "$dir/slurmctld.pid" ] && [ -f "$dir/slurm.conf" ]; then
        SLURM_CONF=$dir/slurm.conf timeout 5 scancel --user="$(id -un)" 2>/dev/null || true
        wait_for 50 sh -c "[ -z \"\$(SLURM_CONF='$dir/slurm.conf' timeout 2 squeue -h -o %i)\" ]" || true
    fi
    # Its state is thrown away with the folder, so the daemons need not shut down gently.
    for pidfile in "$dir"/slurmd.pid "$dir"/slurmctld.pid "$dir"/munge/munged.pid; do
        [ -s "$pidfile" ] || continue
        pid=$(cat "$pidfile")
        [[ $pid =~ ^[0-9]+$ ]] && kill -TERM "$pid" 2>/dev/null && pids+=("$pid")
    done
    for ((i = 0; i < 30; i++)); do
        local alive=0
        for pid in "${pids[@]}"; do kill -0 "$pid" 2>/dev/null && alive=1; done
        [ $alive -eq 1 ] || return 0
        sleep 0.1
    done
    for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
}

case "${1:-}" in
    start) [ $# -ge 2 ] || die "start needs a folder"; start "$2" "${3:-}" ;;
    stop) [ $# -ge 2 ] || die "stop needs a folder"; stop "$2" ;;
    *) die "usage: $0 start DIR [CPUS] | stop DIR" ;;
esac
