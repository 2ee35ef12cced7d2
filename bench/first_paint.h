#pragma once
// What the window programs share, so both are started and timed the same way:
//   PROGRAM GAMEFOLDER FD
// runs in GAMEFOLDER, shows the window `makeWindow` makes and, at its first paint, writes
// the CPU time the process has used so far (seconds, in decimal) to descriptor FD and ends.
#include <QWidget>

#include <functional>
#include <memory>

namespace dv::bench {

int showUntilFirstPaint(int argc, char** argv, const std::function<std::unique_ptr<QWidget>()>& makeWindow);

}  // namespace dv::bench
