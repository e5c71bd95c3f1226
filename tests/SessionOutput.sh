# Sourced by the checks of the session that the fixture standin_game_session played.
# session_output <session folder>: the session's output on stdout; fails, saying so, when the
# session did not hold or was not played.
session_output() {
  local status
  if ! status=$(cat "$1/status" 2>/dev/null); then
    echo "no session in $1: the test standin_game_session plays it"
    return 1
  fi
  if [ "$status" != 0 ]; then
    echo "the session in $1 did not hold (status $status): see the test standin_game_session"
    return 1
  fi
  cat "$1/output.txt"
}

# session_game_copy <session folder> <folder>: the session's game folder copied to <folder> for
# a second run in it, every mod that the first run switched off (in the console, on the mod
# screen) on again, so that the second run's own checks hold as the first run's did.
session_game_copy() {
  cp -a "$1/game" "$2" && sed -i '/^[A-Za-z0-9_]*[[:blank:]]\+0\r\?$/d' "$2/mods/enabled.cfg"
}
