# Run with `cmake -P`: the https rule of the legal pages' address, build type by build type.
include("${CMAKE_CURRENT_LIST_DIR}/../../cmake/legal_base_url.cmake")

# build type | address | refused
set(cases
    "Debug|http://127.0.0.1:3000|0"
    "Debug|https://stay.example|0"
    "Release|http://127.0.0.1:3000|1"
    "Release|https://stay.example|0"
    "RelWithDebInfo|http://127.0.0.1:3000|1"
    "RelWithDebInfo|https://stay.example|0"
    "MinSizeRel|http://stay.example|1"
    "Profile|http://127.0.0.1:3000|1"
    "release|http://127.0.0.1:3000|1"
    "Release|HTTPS-less://stay.example|1")
set(failed 0)
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 type)
    list(GET fields 1 url)
    list(GET fields 2 refused)
    quelmar_legal_base_refusal("${type}" "${url}" why)
    if(why)
        set(got 1)
    else()
        set(got 0)
    endif()
    if(NOT got EQUAL refused)
        message(SEND_ERROR "${type} with ${url}: refused ${got}, expected ${refused}")
        set(failed 1)
    endif()
endforeach()
if(failed)
    message(FATAL_ERROR "the legal pages' address rule is wrong")
endif()
message(STATUS "legal pages' address rule: every case holds")
