if(TARGET lumenfold_snapshot_core)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(BENCH_EDITOR_X11 REQUIRED IMPORTED_TARGET x11)
    add_executable(editor_frame_bench "${CMAKE_CURRENT_LIST_DIR}/EditorFrameBench.cpp")
    target_link_libraries(editor_frame_bench PRIVATE lumenfold_snapshot_core
        PkgConfig::BENCH_EDITOR_X11 benchmark::benchmark)
    lumenfold_warnings(editor_frame_bench)
endif()
