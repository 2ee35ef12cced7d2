#pragma once
// A step the window takes through a modal dialog, which a test replaces by one of its own,
// so that no test waits on a modal dialog. One seam per kind of step, held for the
// program's life.
#include <functional>
#include <utility>

namespace dv {

template <class Result, class... Args>
class TestSeam {
public:
    using Step = std::function<Result(Args...)>;

    // Installs `replacement` (empty: the window's own step again) and returns the one it replaces.
    Step replace(Step replacement) { return std::exchange(step_, std::move(replacement)); }
    // The installed step, or `own` (the window's modal dialog) when none is installed.
    Result run(Result (*own)(Args...), Args... args) const { return step_ ? step_(args...) : own(args...); }

private:
    Step step_;
};

}  // namespace dv
