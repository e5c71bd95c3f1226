# The scripted session is played once, by the test standin_game_session (the fixture
# standin_session), which keeps what it made in VESTREL_SESSION_DIR: output.txt (torve.log and
# the stand-in's lines, its verdict last), status (the exit status of scripts/run-standin.sh),
# game/ (the game folder: torve.log, the pictures, scores.dat, the kept settings),
# saved-textures/ and editor-files/. Every check of the session reads that folder.
set(VESTREL_SESSION_DIR ${CMAKE_BINARY_DIR}/session)

# What a session that did not hold prints: the stand-in's verdict, or the run script's line
# when the stand-in failed in any way (a crash too).
set(VESTREL_SESSION_FAILED
  "standin-game: the session did not hold|run-standin: the session failed")

# vestrel_add_session_check(name [PASS regex] [FAIL regex] [TIMEOUT seconds]
#                           [SCRIPT script [arg...]]): a check of the session the fixture played.
# Without SCRIPT the check is the session's output matched against PASS and FAIL; with it, the
# script (bash) is run with the session folder ahead of the args and passes by its exit status
# (a script that plays the session again, where that is the point, does so in a folder of its
# own). Either way the session's own verdict fails the check.
function(vestrel_add_session_check name)
  cmake_parse_arguments(PARSE_ARGV 1 check "" "PASS;FAIL;TIMEOUT" "SCRIPT")
  if(check_SCRIPT)
    list(POP_FRONT check_SCRIPT script)
    add_test(NAME ${name} COMMAND bash ${script} ${VESTREL_SESSION_DIR} ${check_SCRIPT})
  else()
    add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -E cat ${VESTREL_SESSION_DIR}/output.txt)
  endif()
  if(DEFINED check_FAIL)
    set(fail "${check_FAIL}|${VESTREL_SESSION_FAILED}")
  else()
    set(fail "${VESTREL_SESSION_FAILED}")
  endif()
  if(NOT DEFINED check_TIMEOUT)
    set(check_TIMEOUT 60)
  endif()
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED standin_session LABELS session
    TIMEOUT ${check_TIMEOUT} FAIL_REGULAR_EXPRESSION "${fail}")
  if(DEFINED check_PASS)
    set_tests_properties(${name} PROPERTIES PASS_REGULAR_EXPRESSION "${check_PASS}")
  endif()
endfunction()
