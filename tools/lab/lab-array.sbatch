#!/bin/sh
# One task of a lab plan as one element of a Slurm array job:
#   ostrel-merge --simulate --days 30 --players 1000 --plan big
#   sbatch --array=0-999 tools/lab/lab-array.sbatch big [PATH_TO_OSTREL_MERGE]
#   ostrel-merge --gather big
# Each element plays one player on one CPU; its messages go to big/seed-S/lab.log.
#SBATCH --job-name=ostrel-lab
#SBATCH --cpus-per-task=1
#SBATCH --ntasks=1
exec "${2:-ostrel-merge}" --task "$1" "$SLURM_ARRAY_TASK_ID"
