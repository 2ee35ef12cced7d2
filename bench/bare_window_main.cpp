// dvbench_bare_window: a bare QWidget, started and reporting its first paint as the editor
// window is (first_paint.h): the baseline of the window's start-up, what Qt itself costs.
#include "bench/first_paint.h"

int main(int argc, char** argv)
{
    return dv::bench::showUntilFirstPaint(argc, argv, [] {
        auto window = std::make_unique<QWidget>();
        window->resize(640, 480);
        return window;
    });
}
