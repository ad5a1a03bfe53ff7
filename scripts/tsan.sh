#!/usr/bin/env bash
# Builds the tests of the code that runs on threads of its own with GCC's thread sanitizer into
# build-tsan/ and runs them: the transfer core (its worker thread, with FTP, HTTP and mail against
# local servers), the pages and windows that drive it, and the database files, backup, restore,
# compaction and recovery (checks on several connections at once, archive work on a thread of its
# own). A data race, a lock taken in two orders or a misused mutex makes the test that showed it
# fail, with the report in the output.
#
#   scripts/tsan.sh [ctest arguments...]      e.g. scripts/tsan.sh -R TransferTest
#
# QW_TSAN_JOBS sets how many compilations and tests run at once (default: the number of CPUs).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QW_TSAN_BUILD_DIR:-$root/build-tsan}"
jobs="${QW_TSAN_JOBS:-$(nproc)}"

# The test suites that drive threads: each is run whole. CrashSafetyTest is left out: its jobs
# run in children it kills, whose reports could not fail it, and it takes ten minutes here.
suites=(
  # test_core: database files (checks on several connections), backup, restore, internal backup
  # and compaction, recovery, close-down
  DatabaseFilesTest DatabaseOpening BackupArchive CloseDown InternalBackup DBVersion RecoveryTest
  RecoveryTexts
  # test_exchange: the transfer core and what sends or fetches through it
  TransferTest FaultyFtpServer HttpDownload MailTest MailProgramTest ExportSendingTest
  TransferOperationsTest HerdTestCentreTest ListDownloadsTest DataSecurityTest TransferWindow
  DataTransFrameTest
)

build_started=$SECONDS
if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQW_TSAN=ON \
    -DQW_BUILD_BENCH=OFF >/dev/null
fi
cmake --build "$build" --target test_core test_exchange -j "$jobs"
echo "== tsan build took $((SECONDS - build_started)) s"

export QT_QPA_PLATFORM=offscreen
# A test with a report ends with the sanitizer's exit code, 66, and fails.
export TSAN_OPTIONS="${TSAN_OPTIONS:-second_deadlock_stack=1}"
pattern="^($(IFS='|'; echo "${suites[*]}"))\\."
runs_started=$SECONDS
# The sanitizer of GCC 12 places its shadow memory at fixed addresses, which a kernel's wider
# address randomisation may already have handed out ("unexpected memory mapping"): the tests run
# with randomisation off for their own processes where the system lets a process ask for that.
norandom=()
if setarch "$(uname -m)" -R true 2>/dev/null; then
  norandom=(setarch "$(uname -m)" -R)
fi
"${norandom[@]}" ctest --test-dir "$build" -j "$jobs" --output-on-failure --timeout 900 \
  -R "$pattern" "$@"
echo "== tsan runs took $((SECONDS - runs_started)) s"
