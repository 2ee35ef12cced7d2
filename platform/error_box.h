#pragma once
// The one place that shows an error box. The window installs a real box (no owner, error
// icon, one OK button), the command line writes to standard error, tests install a
// recorder. Texts are in the narrow character set.
#include <functional>
#include <string>

namespace dv {

using ErrorBoxFunction = std::function<void(const std::string& text, const std::string& caption)>;

// Installs `show` and returns the function it replaces.
ErrorBoxFunction setErrorBox(ErrorBoxFunction show);
void showErrorBox(const std::string& text, const std::string& caption);

}  // namespace dv
