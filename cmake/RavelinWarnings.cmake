# Warning and floating-point settings for ravelin's own targets.
#
# The geometry is exact IEEE single precision: never -ffast-math, no fused
# multiply-add contraction, and on 32-bit x86 SSE arithmetic instead of x87
# excess precision.
function(ravelin_set_warnings target)
    if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
        target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
        # A fused multiply-add rounds once where the geometry rounds twice.
        target_compile_options(${target} PRIVATE -ffp-contract=off)
        if(RAVELIN_WERROR)
            target_compile_options(${target} PRIVATE -Werror)
        endif()
        if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(i[3-6]86|x86)$")
            target_compile_options(${target} PRIVATE -msse2 -mfpmath=sse)
        endif()
    endif()
endfunction()
