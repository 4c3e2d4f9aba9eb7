/*
 * Checks that an Overload of three lambdas, passed to std::visit, picks the one matching the
 * variant's current type.
 */
#include "source/utils/Overload.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

TEST (Overload, DispatchesEachAlternativeToItsLambda)
{
    using Value = std::variant<int, double, std::string>;
    auto const describe = [] (Value const& v)
    {
        // std::visit needs one common return type, hence the std::string around the literals; the
        // string lambda returns its argument to show that the value arrives.
        return std::visit (qm::utils::Overload{[] (int) { return std::string ("int"); },
                                               [] (double) { return std::string ("double"); },
                                               [] (std::string const& s) { return s; }},
                           v);
    };
    EXPECT_EQ (describe (Value{1}), "int");
    EXPECT_EQ (describe (Value{2.0}), "double");
    EXPECT_EQ (describe (Value{std::string ("text")}), "text");
}
