#!/bin/sh
# playwright-core and TypeScript from npm, as package-lock.json pins them, in
# tests/web/node_modules; installed again only when the lock changes.
set -eu
cd "$(dirname "$0")"
if ! cmp -s package-lock.json node_modules/.orvanel-lock; then
  npm ci --no-audit --no-fund
  cp package-lock.json node_modules/.orvanel-lock
fi
