#!/bin/sh
# A test skips only for want of something of the machine, and only through
# SKIP_FOR_ENVIRONMENT (tests/support/environment.h), which fails instead
# under CI=true. A bare GTEST_SKIP would let CI pass with the test unrun.
# usage: skips_test.sh SOURCE_DIR
set -eu
root=$1
found=$(grep -rn --include='*.cpp' --include='*.h' 'GTEST_SKIP' "$root/tests" | grep -v "^$root/tests/support/" || true)
if [ -n "$found" ]; then
    echo "$found" | sed "s|^$root/||"
    echo "skip with SKIP_FOR_ENVIRONMENT(reason) from tests/support/environment.h: it fails in CI"
    exit 1
fi
echo "skips: every one goes through SKIP_FOR_ENVIRONMENT"
