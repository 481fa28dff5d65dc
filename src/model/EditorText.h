#pragma once

#include "model/SubtitleLine.h"

#include <QString>

#include <cstdint>

class Regex;

// The grammar of the editor text: one subtitle per text line, a bracketed [HH:MM:SS.FF] code at
// the start of a line is its start and one ending the line its end; FF counts frames at the
// shared rate.

// The timecode pattern; only 13-character matches are start or end codes.
const Regex& editorTimecodePattern();
inline constexpr int kTimecodeLength = 13;

// One editor line into a new record. The FCPX frame duration N/D gives the numerators.
SubtitleLinePtr parseEditorLine(const QString& line, int32_t fcpxNumerator,
                                int32_t fcpxDenominator);
