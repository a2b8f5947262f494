# Strict warnings for the project's own targets; errors only where STOPWATCH_WERROR asks, so that
# a packager's newer compiler does not fail the build on a warning it has added.
function(stopwatch_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                           -Wsign-conversion $<$<BOOL:${STOPWATCH_WERROR}>:-Werror>)
endfunction()
