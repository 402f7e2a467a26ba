#!/usr/bin/env bash
# Only engine commands call the engine's entry points that take a handle. Fails when an
# object file outside the command folder refers to an engine entry point other than
# LmScaleImage, LmResolutionDivisor and LmSetDiagnosticSink (which need no engine and may run
# anywhere; the diagnostic sink is set by the session log before the first engine call).
# Usage: check-engine-calls.sh COMMAND_FOLDER OBJECT...
#   Objects whose path contains COMMAND_FOLDER may refer to every entry point.
set -euo pipefail
commands="$1"
shift
if (($# == 0)); then
  echo "no object files to check" >&2
  exit 1
fi
status=0
for object in "$@"; do
  # A target's precompiled header is listed among its objects by some compilers.
  [[ "$object" == *.pch || "$object" == *.gch ]] && continue
  if [[ ! -f "$object" ]]; then
    echo "missing object file: $object" >&2
    status=1
    continue
  fi
  # Some generators name objects of sources outside the target's folder with a "./" in the path.
  [[ "${object//\/.\//\/}" == *"$commands"* ]] && continue
  calls="$(nm -u "$object" | awk '{ print $NF }' | grep -E '^Lm[A-Z][A-Za-z0-9]*$' |
    grep -vxE 'LmScaleImage|LmResolutionDivisor|LmSetDiagnosticSink' || true)"
  if [[ -n "$calls" ]]; then
    echo "$object calls the engine outside a command:" $calls
    status=1
  fi
done
exit "$status"
