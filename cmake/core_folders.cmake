# The folders of the core library: the program's and the PC's, for the
# desktop build (CMakeLists.txt) and the web page's (web/CMakeLists.txt).
set(TIMBRIST_FOLDERS platform model library midi toolkit sound shared inputstate mouse screen input
    monitor editing timbre files library_page frame)
# The sound library on SQLite, and the file that stands in for it in a build
# without SQLite (the web page).
set(TIMBRIST_LIBRARY_ON_SQLITE library/library.cpp library/library_add.cpp
    library/library_search.cpp)
set(TIMBRIST_LIBRARY_WITHOUT_SQLITE library/library_unavailable.cpp)
