#pragma once

#include "app/cli/CliSyntax.h"

#include <QString>

#include <functional>

// The commands that decode or draw run in the program marquee-media, so that `marquee` and its
// other commands load neither FFmpeg nor Qt Gui. Both programs declare them (MediaCommands.cpp):
// `marquee` lists them in --help, checks their arguments and hands them over; marquee-media
// gives them their bodies.
namespace MediaCommands {

inline constexpr char kProgram[] = "marquee-media";

// Gives a declared command its body; each file of marquee-media holds one as a static object.
struct Body {
    Body(const QString& name, std::function<int(const CliArguments&)> run);
};

} // namespace MediaCommands
