# The rule of QZ_JOBS, read by every script that runs work side by side (test, run, tidy,
# compile-alone; sourced, not run): how many at once, a whole number above 0 written in decimal
# digits without a leading zero (1, 2, 16; not 0, 00, 007, 2.0, +2 or " 2"), the number of
# cores when unset or empty. Anything else ends the script at once, before it installs or
# builds anything, with status 2: "00" would otherwise reach Ninja as "-j 00", which it reads as
# no limit at all.
# qz_jobs NAME: sets and exports `jobs` and QZ_JOBS, or ends the script NAME with the message.
qz_jobs() {
  jobs=${QZ_JOBS:-$(nproc)}
  if ! [[ $jobs =~ ^[1-9][0-9]*$ ]]; then
    echo "$1: QZ_JOBS must be a whole number above 0 in decimal digits without a leading zero" \
         "(say 2), not \"$jobs\"" >&2
    exit 2
  fi
  QZ_JOBS=$jobs
  export QZ_JOBS
}
