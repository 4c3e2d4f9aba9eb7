#pragma once

// Runs the published material-color-utilities package under node (tests/design/reference) and
// returns its answers as JSON. Without node or the package the calling test fails when CI=true
// and is skipped otherwise.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#ifndef LUMENFOLD_COLOUR_REFERENCE_DIR
#error "LUMENFOLD_COLOUR_REFERENCE_DIR must name tests/design/reference"
#endif

namespace qm::test
{
/** True when a missing reference must fail the test (CI=true). */
inline bool referenceRequired()
{
    const char* ci = std::getenv ("CI");
    return ci != nullptr && std::string (ci) == "true";
}

/** The reference's answer to a request (see reference.mjs), or nothing (with the reason in
 *  `whyNot`) when node or the package is missing or the script fails. */
inline std::optional<nlohmann::json> queryReference (const nlohmann::json& request,
                                                     std::string& whyNot)
{
    const std::filesystem::path dir = LUMENFOLD_COLOUR_REFERENCE_DIR;
    if (! std::filesystem::exists (dir / "node_modules/@material/material-color-utilities"))
    {
        whyNot = "reference package missing: run " + (dir / "install.sh").string();
        return std::nullopt;
    }
    const std::string body = request.dump();
    // The request holds numbers, brackets and keys only, so single quotes keep it one argument.
    if (body.find ('\'') != std::string::npos)
    {
        whyNot = "request cannot be quoted";
        return std::nullopt;
    }
    const std::string command =
        "cd '" + dir.string() + "' && node reference.mjs '" + body + "' 2>&1";
    FILE* pipe = popen (command.c_str(), "r");
    if (pipe == nullptr)
    {
        whyNot = "cannot start node";
        return std::nullopt;
    }
    std::string output;
    char buffer[4096];
    while (const size_t n = std::fread (buffer, 1, sizeof (buffer), pipe))
        output.append (buffer, n);
    const int status = pclose (pipe);
    if (status != 0)
    {
        whyNot = "node failed: " + output.substr (0, 400);
        return std::nullopt;
    }
    try
    {
        return nlohmann::json::parse (output);
    }
    catch (const nlohmann::json::exception& e)
    {
        whyNot = std::string ("unreadable reference output: ") + e.what();
        return std::nullopt;
    }
}
} // namespace qm::test

/** Declares `name` as the reference's answer to `request`; skips the test locally and fails it
 *  in CI when the reference cannot run. */
#define QM_QUERY_REFERENCE(name, request)                                                          \
    std::string name##WhyNot;                                                                      \
    const auto name##Answer = qm::test::queryReference ((request), name##WhyNot);                  \
    if (! name##Answer)                                                                            \
    {                                                                                              \
        if (qm::test::referenceRequired())                                                         \
            FAIL() << name##WhyNot;                                                                \
        else                                                                                       \
            GTEST_SKIP() << name##WhyNot;                                                          \
    }                                                                                              \
    const nlohmann::json& name = *name##Answer
