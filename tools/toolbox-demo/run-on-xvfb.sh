#!/usr/bin/env bash
# Runs the toolbox demo on a virtual X display with Qt's xcb platform and checks that it
# grabbed both windows. Exit 77 (skipped) where xvfb-run is not installed.
set -euo pipefail
demo=$1
out=$2
if ! command -v xvfb-run >/dev/null; then
  echo "xvfb-run is missing: skipped"
  exit 77
fi
rm -rf "$out"
mkdir -p "$out"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" "$demo" --grab "$out"
for n in 1 2; do
  test -s "$out/toolbox-demo-$n.png" || { echo "window $n was not grabbed"; exit 1; }
done
echo "grabbed $out/toolbox-demo-1.png and $out/toolbox-demo-2.png"
