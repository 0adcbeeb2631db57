# The program's version numbers and the files that introduce it to a Linux desktop.
# Included from the top-level CMakeLists after the orvane target and the tests exist.

# MajorVersion, MinorVersion and BugVersion are the project version; NonReleaseVersion is the build
# number, which the update check compares with the server's.
set(ORVANE_BUILD_NUMBER 1 CACHE STRING "Build number of this build (the NonReleaseVersion)")
set_source_files_properties(${PROJECT_SOURCE_DIR}/app/BuildVersion.cpp PROPERTIES COMPILE_DEFINITIONS
  "ORVANE_VERSION_MAJOR=${PROJECT_VERSION_MAJOR};ORVANE_VERSION_MINOR=${PROJECT_VERSION_MINOR};ORVANE_VERSION_PATCH=${PROJECT_VERSION_PATCH};ORVANE_BUILD_NUMBER=${ORVANE_BUILD_NUMBER}")

# The desktop entry and the MIME package are made from the document-type table by a build tool.
add_executable(orvane_bundlefiles app/BundleFilesMain.cpp)
target_link_libraries(orvane_bundlefiles PRIVATE orvane_shell)
set(ORVANE_ICON ${PROJECT_SOURCE_DIR}/resources/data_transport_128.png)
set(ORVANE_DESKTOP_FILES
  ${ORVANE_BUNDLE}/share/applications/orvane.desktop
  ${ORVANE_BUNDLE}/share/mime/packages/orvane.xml
  ${ORVANE_BUNDLE}/share/icons/hicolor/128x128/apps/orvane.png)
add_custom_command(OUTPUT ${ORVANE_DESKTOP_FILES}
  COMMAND orvane_bundlefiles ${ORVANE_BUNDLE} ${ORVANE_ICON}
  DEPENDS orvane_bundlefiles ${ORVANE_ICON}
  COMMENT "Desktop entry and MIME types for the bundle" VERBATIM)
add_custom_target(orvane_desktop_files ALL DEPENDS ${ORVANE_DESKTOP_FILES})
add_dependencies(orvane orvane_desktop_files)

# The test that runs the real program needs it built.
if(TARGET test_app_Executable_test)
  add_dependencies(test_app_Executable_test orvane)
endif()
