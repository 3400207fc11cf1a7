# Our own code is warning-free under -Wall -Wextra; JUCE's headers come in as
# system headers, so their warnings do not count against us.
function(olv_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()
