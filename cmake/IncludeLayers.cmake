# Fails when a folder of the programs includes a header of a folder below it in
# the layers, or when the core includes Qt.
#   cmake -DROOT=source-dir -P IncludeLayers.cmake
cmake_minimum_required(VERSION 3.25)

# Each folder with the folders it may include besides itself.
set(layers
    "common:"
    "grading:common"
    "platform:common"
    "common/ui:common platform"
    "banks:common platform"
    "reports:common grading platform"
    "protocol:common grading platform"
    "classroom:common grading platform protocol"
    "school:common platform"
    "desktop:"
    "editor:common common/ui grading platform banks reports protocol desktop"
    "client:common common/ui grading platform reports protocol classroom desktop"
    "tools:common grading platform banks reports protocol classroom school"
    "server:common common/ui grading platform protocol classroom school desktop")
# Standard C++ only.
set(withoutQt common grading)
# Folders of code that are not part of the layers: they may use any of them.
set(outside tests bench fuzz examples)

set(folders)
foreach(layer IN LISTS layers)
    string(REGEX MATCH "^[^:]+" folder "${layer}")
    string(REGEX REPLACE "^[^:]+:" "" uses "${layer}")
    separate_arguments(uses_${folder} UNIX_COMMAND "${uses}")
    list(APPEND folders ${folder})
endforeach()

set(failures)
file(GLOB top RELATIVE ${ROOT} LIST_DIRECTORIES true ${ROOT}/*)
foreach(folder IN LISTS top)
    file(GLOB code ${ROOT}/${folder}/*.cpp)
    if(IS_DIRECTORY ${ROOT}/${folder} AND code AND NOT folder IN_LIST folders
       AND NOT folder IN_LIST outside AND NOT folder MATCHES "^build")
        list(APPEND failures "${folder}/ is not in the layers of cmake/IncludeLayers.cmake")
    endif()
endforeach()

# Every quoted include names its folder from the project root, so the folder it
# reaches into is read from the line itself.
file(GLOB_RECURSE outsideCode ${ROOT}/tests/*.h ${ROOT}/tests/*.cpp ${ROOT}/bench/*.h
     ${ROOT}/bench/*.cpp ${ROOT}/fuzz/*.h ${ROOT}/fuzz/*.cpp)
foreach(file IN LISTS outsideCode)
    file(RELATIVE_PATH name ${ROOT} ${file})
    file(STRINGS ${file} includes REGEX "^#include \"[^/\"]+\\.h\"")
    foreach(line IN LISTS includes)
        list(APPEND failures "${name}: ${line}: an include names its folder")
    endforeach()
endforeach()

foreach(folder IN LISTS folders)
    file(GLOB files ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp)
    foreach(file IN LISTS files)
        file(RELATIVE_PATH name ${ROOT} ${file})
        file(STRINGS ${file} includes REGEX "^#include [\"<]")
        foreach(line IN LISTS includes)
            if(folder IN_LIST withoutQt AND line MATCHES "^#include <Q")
                list(APPEND failures "${name}: ${line}: ${folder}/ uses no Qt")
            endif()
            if(NOT line MATCHES "^#include \"([^\"]+)\"")
                continue()
            endif()
            get_filename_component(home "${CMAKE_MATCH_1}" DIRECTORY)
            if(home STREQUAL "")
                list(APPEND failures "${name}: ${line}: an include names its folder")
            elseif(NOT home STREQUAL folder AND NOT home IN_LIST uses_${folder})
                list(APPEND failures "${name}: ${line}: ${folder}/ may not use ${home}/")
            endif()
        endforeach()
    endforeach()
endforeach()

if(failures)
    list(JOIN failures "\n" text)
    message(FATAL_ERROR "Includes across the layers:\n${text}")
endif()
