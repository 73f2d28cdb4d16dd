#!/usr/bin/env bash
# A lab plan played as a Slurm array job on a one-node cluster started for the test gives the report, byte for
# byte, of the same run played locally with --players. No cluster (munge or Slurm missing, a daemon that does
# not start) is a failure, not a skip.
#   slurm_plan_test.sh OSTREL_MERGE TOOLS_LAB_DIR
set -euo pipefail
bin=$1
tools=$2
scratch=$(mktemp -d "${TMPDIR:-/tmp}/ostrel-slurm-plan.XXXXXX")
cleanup() {
    "$tools/slurm-one-node.sh" stop "$scratch/cluster" || true
    rm -rf "$scratch"
}
trap cleanup EXIT
# A stop (ctest's timeout, say) still stops the daemons.
trap 'exit 1' INT TERM HUP
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

"$tools/slurm-one-node.sh" start "$scratch/cluster" 3 || fail "the one-node Slurm cluster did not start"
export SLURM_CONF=$scratch/cluster/slurm.conf

# Players who may leave, on visits that vary: everything a task reads from the plan matters to the report.
printf '{"returns": {"base": 1.5}, "schedule": {"startSpreadMinutes": 20}, "offline": {"capSeconds": 14400}}\n' \
    >"$scratch/tune.json"
run=(--simulate --days 2 --player idle --players 3 --seed 11 --tune "$scratch/tune.json")
"$bin" "${run[@]}" --jobs 2 --out "$scratch/local" 2>"$scratch/local.log" || { cat "$scratch/local.log" >&2; fail "the local run"; }
"$bin" "${run[@]}" --plan "$scratch/plan" || fail "--plan"

# A gather before the tasks names what is missing.
if "$bin" --gather "$scratch/plan" 2>"$scratch/early.log"; then fail "--gather before the tasks succeeded"; fi
grep -q "3 of 3 tasks have no report yet (0, 1, 2)" "$scratch/early.log" || { cat "$scratch/early.log" >&2; fail "the early --gather's message"; }

# Submitted and watched (sbatch --wait polls every few seconds), each element checked for its exit code.
job=$(sbatch --parsable --array=0-2 --output="$scratch/slurm-%a.out" "$tools/lab-array.sbatch" "$scratch/plan" "$bin") ||
    fail "sbatch"
for ((i = 0; i < 600; i++)); do
    [ -n "$(squeue -h -j "$job" -o %i)" ] || break
    sleep 0.1
done
states=$(scontrol -o show job "$job" | grep -o 'JobState=[A-Z_]* .* ExitCode=[0-9:]*' | sed 's/ .* / /' | sort | uniq -c)
[ "$states" = "      3 JobState=COMPLETED ExitCode=0:0" ] ||
    { cat "$scratch"/slurm-*.out "$scratch"/plan/seed-*/lab.log >&2 || true; fail "the array job: $states"; }
# A task whose game could not save makes the gather fail, as --players fails on that player.
seed=$scratch/plan/seed-12/run.json
cp "$seed" "$scratch/run.json"
sed -i 's/"failedSaves": 0/"failedSaves": 3/' "$seed"
if "$bin" --gather "$scratch/plan" 2>"$scratch/unsaved.log"; then fail "--gather took a task that could not save"; fi
grep -q "1 of 3 tasks failed (1;" "$scratch/unsaved.log" || { cat "$scratch/unsaved.log" >&2; fail "the unsaved task's message"; }
cp "$scratch/run.json" "$seed"
"$bin" --gather "$scratch/plan" || fail "--gather"

# Every file of the local report is in the cluster's, the same; the plan's own files and the players' logs aside.
compared=0
while IFS= read -r -d '' file; do
    name=${file#"$scratch/local/"}
    case "$name" in */lab.log) continue ;; esac
    cmp -s "$file" "$scratch/plan/$name" || fail "$name differs between the local run and the cluster's"
    compared=$((compared + 1))
done < <(find "$scratch/local" -type f -print0)
extra=$(cd "$scratch/plan" && find . -type f ! -name lab.log ! -name plan.json ! -name tuning.json | wc -l)
[ "$extra" -eq "$compared" ] || fail "the cluster's report has $extra files, the local one $compared"
grep -q "^# Retention: 3 idle players" "$scratch/plan/retention.md" || fail "retention.md"
echo "the cluster's report equals the local one ($compared files)"
