#pragma once
// Selects a narrow character set for the life of the object and restores the one before,
// so a test that needs CP936 or CP1252 leaves the next test the set it found.
#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <string>

namespace dv::test {

class NarrowSetScope {
public:
    explicit NarrowSetScope(const std::string& name) : previous_(codepage::narrowCharset())
    {
        EXPECT_TRUE(codepage::setNarrowCharset(name)) << name;
    }
    ~NarrowSetScope() { (void)codepage::setNarrowCharset(previous_); }
    NarrowSetScope(const NarrowSetScope&) = delete;
    NarrowSetScope& operator=(const NarrowSetScope&) = delete;

private:
    std::string previous_;
};

}  // namespace dv::test
