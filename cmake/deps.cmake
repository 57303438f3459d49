# Imported targets for the libraries that scripts/deps cross-builds. Their
# headers are system headers, so our warnings do not apply to them.

function(ae_import_static name lib)
  add_library(${name} STATIC IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES
    IMPORTED_LOCATION ${AE_DEPS_DIR}/lib/${lib}
    INTERFACE_INCLUDE_DIRECTORIES ${AE_DEPS_DIR}/include)
endfunction()

ae_import_static(dep::avutil libavutil.a)
ae_import_static(dep::swresample libswresample.a)
ae_import_static(dep::avcodec libavcodec.a)
ae_import_static(dep::avformat libavformat.a)
set_property(TARGET dep::avutil PROPERTY INTERFACE_LINK_LIBRARIES bcrypt)
set_property(TARGET dep::swresample PROPERTY INTERFACE_LINK_LIBRARIES dep::avutil)
set_property(TARGET dep::avcodec PROPERTY INTERFACE_LINK_LIBRARIES dep::swresample dep::avutil)
set_property(TARGET dep::avformat PROPERTY INTERFACE_LINK_LIBRARIES dep::avcodec dep::avutil)

ae_import_static(dep::mp3lame libmp3lame.a)
ae_import_static(dep::ogg libogg.a)
ae_import_static(dep::vorbis libvorbis.a)
ae_import_static(dep::vorbisenc libvorbisenc.a)
set_property(TARGET dep::vorbis PROPERTY INTERFACE_LINK_LIBRARIES dep::ogg)
set_property(TARGET dep::vorbisenc PROPERTY INTERFACE_LINK_LIBRARIES dep::vorbis)
ae_import_static(dep::jpeg libjpeg.a)

# zlib comes from the mingw package in the cross compiler's own tree, by
# its static archive by name: the test programs link without -static, and
# the package's import library would make them load its DLL instead.
add_library(dep::zlib INTERFACE IMPORTED GLOBAL)
set_property(TARGET dep::zlib PROPERTY INTERFACE_LINK_LIBRARIES -l:libz.a)

# The test framework is built only for the target whose tests are built.
if(AE_TESTS)
  ae_import_static(dep::gtest libgtest.a)
  ae_import_static(dep::gtest_main libgtest_main.a)
  ae_import_static(dep::gmock libgmock.a)
  set_property(TARGET dep::gtest_main PROPERTY INTERFACE_LINK_LIBRARIES dep::gtest)
  set_property(TARGET dep::gmock PROPERTY INTERFACE_LINK_LIBRARIES dep::gtest)
endif()

ae_import_static(dep::soundtouch libSoundTouch.a)

# The speech synthesizer; its data folder (share/espeak-data) is copied beside
# the program by assets/CMakeLists.txt.
ae_import_static(dep::espeak libespeak.a)
