# Configuration shared by the plug-in's own code and everything that links it.
#
# JUCE's modules are compiled once, into the plug-in's shared-code library. Tests and
# benchmarks link that library, so they must see the module headers and the same JUCE
# configuration, but must not link the module targets again (that would compile and
# define every JUCE symbol twice).

get_target_property(talvaneJuceModulePath juce::juce_core INTERFACE_JUCE_MODULE_PATH)

add_library(talvane_juce_config INTERFACE)
target_include_directories(talvane_juce_config SYSTEM INTERFACE "${talvaneJuceModulePath}")
target_compile_definitions(talvane_juce_config INTERFACE
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    JUCE_MODULE_AVAILABLE_juce_audio_basics=1
    JUCE_MODULE_AVAILABLE_juce_audio_processors=1
    JUCE_MODULE_AVAILABLE_juce_core=1
    JUCE_MODULE_AVAILABLE_juce_data_structures=1
    JUCE_MODULE_AVAILABLE_juce_events=1
    JUCE_MODULE_AVAILABLE_juce_graphics=1
    JUCE_MODULE_AVAILABLE_juce_gui_basics=1
    JUCE_MODULE_AVAILABLE_juce_gui_extra=1
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_USE_MP3AUDIOFORMAT=0
    JUCE_USE_LAME_AUDIO_FORMAT=0
    JUCE_USE_WINDOWS_MEDIA_FORMAT=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_STRICT_REFCOUNTEDPOINTER=1)

# Strict warnings for our own sources only: JUCE 7.0.5 trips several of GCC 12's
# warnings in its own code, whose headers are included as system headers above.
set(TALVANE_WARNING_FLAGS -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
    -Wpedantic -Wcast-align)

function(talvane_strict_warnings)
    if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
        set_source_files_properties(${ARGN} PROPERTIES COMPILE_OPTIONS "${TALVANE_WARNING_FLAGS}")
    endif()
endfunction()
