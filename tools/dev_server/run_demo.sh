#!/usr/bin/env bash
# Builds everything, starts the development server and the client against it (the client's
# default address). The server's options pass through, e.g. --code 123456. The server stops
# when the client closes.
set -euo pipefail
cd "$(dirname "$0")/../.."
bash tools/install_deps.sh
bash tools/build.sh
./build/quelmar_dev_server "$@" &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
sleep 0.5
kill -0 "$server" 2>/dev/null || { echo "the development server did not start" >&2; exit 1; }
./build/quelmar_stay
