#pragma once

#include "platform/Status.h"

#include <QString>

// Writes `content` as UTF-8 without byte-order mark, atomically: a temporary file beside the
// target is renamed over it, so a failed write never leaves a truncated file. The status says
// why a write failed ("Can not write PATH: REASON").
Status writeTextFileAtomically(const QString& path, const QString& content);
