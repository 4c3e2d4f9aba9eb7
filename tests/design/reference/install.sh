#!/usr/bin/env bash
# Installs the reference colour package for the design tests into this folder (node_modules).
set -euo pipefail
cd "$(dirname "$0")"
if [ -f package-lock.json ]; then
    npm ci --no-audit --no-fund
else
    npm install --no-audit --no-fund
fi
