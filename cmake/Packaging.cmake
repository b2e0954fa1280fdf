# One .deb for the four programs, the desktop entries, the file type and the
# sample tests: cpack -G DEB in the build folder. The libraries come from what
# the programs link; the run-time data below the linker cannot see.
set(CPACK_PACKAGE_NAME computer-testing)
set(CPACK_PACKAGE_VENDOR "Computer testing")
set(CPACK_PACKAGE_CONTACT "Computer testing developers <maintainers@computer-testing.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Test editor and testing client with a Russian interface")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "test-editor lets a teacher author tests: questions with pictures, answer options with points, "
    "time limits, random subsets, scoring rules and a grading formula. test-client lets a student "
    "take a test, grades the attempt and keeps it in the test's protocol. Both show what the "
    "protocol says of each question, print the test, its answer key, the protocol and the "
    "statistics, and save the protocol and the statistics as Excel workbooks. test-tool inspects, "
    "builds, grades, analyses, prints, imports and exports tests from the command line. "
    "test-server serves a test to a whole class over the school network from the teacher's "
    "computer: the pupils' machines never get the answer key, and the teacher sees every pupil at "
    "work.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Fonts libwmf draws metafile text with, a face for the windows, Qt's Russian
# dialogs, the database that learns the .test type, and the SQLite and PostgreSQL
# drivers Qt SQL loads for the server's store and a school's database.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-urw-base35, fonts-dejavu-core, qt6-translations-l10n, shared-mime-info, libqt6sql6-sqlite, libqt6sql6-psql")
# The server makes itself known on the local network where Avahi runs.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "desktop-file-utils, xdg-utils, avahi-daemon")

include(CPack)
