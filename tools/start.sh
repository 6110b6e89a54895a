#!/usr/bin/env bash
# Installs what is missing, builds, and starts the local development server together with the
# client (which talks to it at its default address). The server prints the one-time sign-in
# code on this console and stops when the client closes. Options go to the server, e.g.
# --code 123456.
set -euo pipefail
cd "$(dirname "$0")/.."
exec bash tools/dev_server/run_demo.sh "$@"
