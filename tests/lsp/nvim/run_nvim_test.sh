#!/bin/sh
# Drives mvatls from Neovim's own LSP client, headless, on a copy of the counter sample.
#   run_nvim_test.sh PROGRAM_FOLDER TEST_SCRIPT
# Exit status: 0 passed, 1 failed, 77 skipped (no nvim).
set -eu
BIN=$1
SCRIPT=$2
command -v nvim >/dev/null 2>&1 || { echo "nvim is not installed: skipped"; exit 77; }
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cp "$BIN/projects/standard/counter/"* "$WORK/"
HOME="$WORK" XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data" XDG_STATE_HOME="$WORK/state" \
  MVATLS="$BIN/mvatls" SAMPLE="$WORK" \
  timeout 120 nvim --headless --clean -n -c "luafile $SCRIPT"
