add_executable(sorrelone_bench "${CMAKE_CURRENT_LIST_DIR}/SorrelOneBench.cpp")
target_link_libraries(sorrelone_bench PRIVATE lumenfold::model benchmark::benchmark)
lumenfold_warnings(sorrelone_bench)
