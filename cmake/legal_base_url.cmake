# The legal pages (privacy policy, terms of use) reach real users in every build but a
# developer's Debug one: only that one may use a plain-http address such as a local web server.
# Sets `out` to why a build of `build_type` may not use `url`, or to "" when it may.
function(quelmar_legal_base_refusal build_type url out)
    string(TOUPPER "${build_type}" type)
    if(type STREQUAL "DEBUG" OR url MATCHES "^https://")
        set(${out} "" PARENT_SCOPE)
    else()
        # One string: set() would join two with a ";".
        set(${out}
            "A ${build_type} build needs the legal pages over https: configure with -DQUELMAR_LEGAL_BASE_URL=https://<host> (now ${url})"
            PARENT_SCOPE)
    endif()
endfunction()
