#!/usr/bin/env bash
# The browser test: builds the web version (scripts/web.sh --build-only), installs what the test
# needs (Debian's chromium, puppeteer-core from npm into tests/web/node_modules) and plays it in
# headless Chromium on SwiftShader (tests/web/browser.test.mjs). Screenshots are kept in the
# folder MECHSHIFT_WEB_SHOTS names, when it is set.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/web.sh --build-only

missing=()
for p in chromium nodejs; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "The browser test needs: ${missing[*]}; install them with:" >&2
    echo "  sudo apt-get install --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
cd tests/web
exec node --test --test-concurrency=1 browser.test.mjs
