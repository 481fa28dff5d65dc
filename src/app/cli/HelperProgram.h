#pragma once

#include "platform/Status.h"

#include <QByteArray>

#include <vector>

// The programs `marquee` hands work over to: the editor window and the commands that decode or
// draw. They sit beside `marquee` in a build folder and under libexec once installed.
namespace HelperProgram {

// The helper's path; empty when it is missing.
QByteArray find(const char* name);

// Replaces this process with the helper, giving it `args` after its own path, so that whoever
// started `marquee` waits for the helper and gets its exit status. Returns only when the helper
// cannot be started.
Status replaceProcess(const char* name, const std::vector<QByteArray>& args);

} // namespace HelperProgram
