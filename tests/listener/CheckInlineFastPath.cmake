# cmake -DNM=<nm> -DOBJECT=<probe object> -DEXPECT=inlined|not-inlined -P CheckInlineFastPath.cmake
#
# Reads the symbols of the listener set's probe object. The fast path is
# inlined when the object defines no out-of-line copy (or clone, such as
# "insert(...) [clone .isra.0]") of insert(), erase(), begin(), end() or the
# iterator step, and defines insertHeap() and eraseHeap(): the array and hash
# paths are calls, not code folded into the callers. EXPECT=not-inlined runs
# the same test on a probe built without inlining and passes only if the test
# rejects it, so a check that can no longer fail is noticed.
foreach(var NM OBJECT EXPECT)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "CheckInlineFastPath: ${var} is not set")
    endif()
endforeach()

execute_process(COMMAND "${NM}" -C "${OBJECT}"
    OUTPUT_VARIABLE symbols ERROR_VARIABLE nm_error RESULT_VARIABLE nm_result)
if(NOT nm_result EQUAL 0)
    message(FATAL_ERROR "CheckInlineFastPath: ${NM} failed on ${OBJECT}: ${nm_error}")
endif()

set(problems "")
string(REPLACE "\n" ";" lines "${symbols}")
foreach(line IN LISTS lines)
    # Defined symbols only: "U" lines are references.
    if(line MATCHES "^[0-9a-fA-F]+ [A-Za-z] (.*)$")
        set(name "${CMAKE_MATCH_1}")
        if(name MATCHES "THmiInlineListenerSet<.*>::(insert|erase|begin|end)\\(" OR
           name MATCHES "iterator_impl<.*>::(incToNextNonNull|operator\\+\\+)\\(")
            string(APPEND problems "  out of line: ${name}\n")
        endif()
    endif()
endforeach()
foreach(heap IN ITEMS insertHeap eraseHeap)
    if(NOT symbols MATCHES "THmiInlineListenerSet<[^\n]*>::${heap}\\(")
        string(APPEND problems "  ${heap}() has no symbol: the heap path was inlined into a caller\n")
    endif()
endforeach()

if(EXPECT STREQUAL "inlined")
    if(NOT problems STREQUAL "")
        message(FATAL_ERROR "the listener set's inline fast path is not inlined at -O2:\n${problems}")
    endif()
    message(STATUS "inline fast path inlined; heap paths out of line")
elseif(EXPECT STREQUAL "not-inlined")
    if(problems STREQUAL "")
        message(FATAL_ERROR "the check accepted a probe built without inlining: it cannot fail")
    endif()
    message(STATUS "the check rejects a probe built without inlining:\n${problems}")
else()
    message(FATAL_ERROR "CheckInlineFastPath: EXPECT must be inlined or not-inlined")
endif()
