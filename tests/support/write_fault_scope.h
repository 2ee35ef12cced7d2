#pragma once
// Installs a fault injector for safe file replacement for the life of the object, so a
// test can fail any step of a write:
//
//   dv::test::WriteFaultScope faults([](dv::WriteStep step) { return step == dv::WriteStep::Flush ? EIO : 0; });
#include "platform/safe_write.h"

#include <utility>

namespace dv::test {

class WriteFaultScope {
public:
    explicit WriteFaultScope(WriteFaultInjector injector) : previous_(setWriteFaultInjector(std::move(injector))) {}
    ~WriteFaultScope() { setWriteFaultInjector(std::move(previous_)); }
    WriteFaultScope(const WriteFaultScope&) = delete;
    WriteFaultScope& operator=(const WriteFaultScope&) = delete;

private:
    WriteFaultInjector previous_;
};

}  // namespace dv::test
