find_package(PkgConfig REQUIRED)
pkg_check_modules(BENCH_CAIRO_XLIB REQUIRED IMPORTED_TARGET cairo-xlib x11 xext)
add_executable(x11_present_bench "${CMAKE_CURRENT_LIST_DIR}/X11PresentBench.cpp")
target_link_libraries(x11_present_bench PRIVATE platform::igraphics PkgConfig::BENCH_CAIRO_XLIB
    benchmark::benchmark)
lumenfold_warnings(x11_present_bench)
