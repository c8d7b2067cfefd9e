# The Windows x64 module, cross-built with mingw-w64 (see MingwW64Toolchain.cmake).

if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    message(FATAL_ERROR "The Windows module is built with mingw-w64 (cmake/MingwW64Toolchain.cmake)")
endif()

# Static libpng and libjpeg for JUCE's image loaders and expat for our preset and state readers,
# built once per build folder (again when the script that builds them changes).
set(talvaneMingwLibsScript "${CMAKE_SOURCE_DIR}/cmake/build-mingw-libs.sh")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${talvaneMingwLibsScript}")
file(MD5 "${talvaneMingwLibsScript}" talvaneMingwLibsScriptHash)
set(talvaneMingwLibsPrefix "${CMAKE_BINARY_DIR}/mingw-libs")
set(talvaneMingwLibsStamp "${talvaneMingwLibsPrefix}/built-by-${talvaneMingwLibsScriptHash}")
set(talvaneMingwLibs "${talvaneMingwLibsPrefix}/lib/libpng16.a" "${talvaneMingwLibsPrefix}/lib/libjpeg.a")
if(NOT EXISTS "${talvaneMingwLibsStamp}")
    message(STATUS "Building static libpng, libjpeg and expat for mingw-w64 from Debian's sources")
    if(DEFINED ENV{TALVANE_JOBS})
        set(talvaneMingwLibsJobs $ENV{TALVANE_JOBS})
    else()
        cmake_host_system_information(RESULT talvaneMingwLibsJobs QUERY NUMBER_OF_LOGICAL_CORES)
    endif()
    # A full path: the script configures other projects in other folders.
    get_filename_component(talvaneToolchainFile "${CMAKE_TOOLCHAIN_FILE}" ABSOLUTE BASE_DIR "${CMAKE_SOURCE_DIR}")
    file(REMOVE_RECURSE "${talvaneMingwLibsPrefix}")
    execute_process(
        COMMAND bash "${talvaneMingwLibsScript}"
            "${CMAKE_BINARY_DIR}/mingw-libs-work" "${talvaneMingwLibsPrefix}"
            "${talvaneToolchainFile}" "${talvaneMingwLibsJobs}"
        RESULT_VARIABLE talvaneMingwLibsResult)
    if(NOT talvaneMingwLibsResult EQUAL 0)
        message(FATAL_ERROR "Could not build libpng, libjpeg and expat for mingw-w64")
    endif()
    file(TOUCH "${talvaneMingwLibsStamp}")
endif()

add_library(talvane_windows_juce_deps INTERFACE)
target_include_directories(talvane_windows_juce_deps SYSTEM INTERFACE "${talvaneMingwLibsPrefix}/include")
# zlib comes from Debian's mingw package; -static takes its archive, not the DLL.
target_link_libraries(talvane_windows_juce_deps INTERFACE ${talvaneMingwLibs} z)
# No MinGW runtime DLL beside the module: a Windows machine has only its own system DLLs.
target_link_options(talvane_windows_juce_deps INTERFACE -static)

add_library(EXPAT::EXPAT STATIC IMPORTED GLOBAL)
set_target_properties(EXPAT::EXPAT PROPERTIES
    IMPORTED_LOCATION "${talvaneMingwLibsPrefix}/lib/libexpat.a"
    INTERFACE_INCLUDE_DIRECTORIES "${talvaneMingwLibsPrefix}/include"
    INTERFACE_COMPILE_DEFINITIONS XML_STATIC)

# Every target that compiles JUCE's modules for Windows.
function(talvane_windows_juce_target target)
    target_link_libraries(${target} PRIVATE talvane_windows_juce_deps)
endfunction()

talvane_windows_juce_target(TalvaneVesk)
target_link_options(TalvaneVesk_VST3 PRIVATE -static)

# The version resource Windows shows in the module's properties. JUCE 7.0.5 gives one to
# apps only, so the plug-in's identity from juce_add_plugin is written out here.
get_target_property(talvaneRcCompany TalvaneVesk JUCE_COMPANY_NAME)
get_target_property(talvaneRcProduct TalvaneVesk JUCE_PRODUCT_NAME)
get_target_property(talvaneRcVersion TalvaneVesk JUCE_VERSION)
string(REGEX MATCHALL "[0-9]+" talvaneRcVersionParts "${talvaneRcVersion}")
list(APPEND talvaneRcVersionParts 0 0 0)
list(SUBLIST talvaneRcVersionParts 0 4 talvaneRcVersionParts)
list(JOIN talvaneRcVersionParts "," talvaneRcVersionCommas)
configure_file(cmake/TalvaneVersion.rc.in "${CMAKE_BINARY_DIR}/TalvaneVersion.rc" @ONLY)
target_sources(TalvaneVesk_VST3 PRIVATE "${CMAKE_BINARY_DIR}/TalvaneVersion.rc")

# The bundle folder as a Windows path under wine, whose Z: drive is the Linux root.
set(TALVANE_WINDOWS_BUNDLE "Z:${CMAKE_BINARY_DIR}/TalvaneVesk_artefacts/${CMAKE_BUILD_TYPE}/VST3/Talvane Vesk.vst3")
string(REPLACE "/" "\\\\" TALVANE_WINDOWS_BUNDLE "${TALVANE_WINDOWS_BUNDLE}")
