if(TARGET lumenfold_core AND TARGET lumenfold_entry)
    add_executable(reactivation_bench "${CMAKE_CURRENT_LIST_DIR}/ReactivationBench.cpp")
    target_link_libraries(reactivation_bench PRIVATE lumenfold_core lumenfold_entry
        benchmark::benchmark)
    lumenfold_warnings(reactivation_bench)
endif()
