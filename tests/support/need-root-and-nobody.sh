# Sourced by the test scripts that run a program as the unprivileged user "nobody":
# ends the script as skipped (77, which their tests declare as SKIP_RETURN_CODE) unless
# it runs as root on a system with runuser and a user nobody.
#
#   need_root_and_nobody "WHY A RUN NOT AS ROOT IS SKIPPED"
need_root_and_nobody() {
    local skipped=77
    if [ "$(id -u)" -ne 0 ]; then
        echo "not running as root: $1"
        exit $skipped
    fi
    if ! command -v runuser >/dev/null || ! id nobody >/dev/null 2>&1; then
        echo "no runuser or no user nobody here: the unprivileged run is skipped"
        exit $skipped
    fi
}
