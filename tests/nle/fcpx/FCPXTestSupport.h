#pragma once

#include "nle/fcpx/FCPXProject.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace fcpxtest {

// An FCPX document of `version` whose sequence has the format `frameDuration` and a primary
// storyline holding `storyline`; `sequenceAttributes` are added to the sequence element.
QString
document(const QString& storyline, const QString& frameDuration = QStringLiteral("100/2500s"),
         const QString& version = QStringLiteral("1.8"),
         const QString& sequenceAttributes = QStringLiteral("duration=\"600s\" tcStart=\"0s\""));

// A title connected to a clip, as an editing system writes it.
QString title(const QString& offset, const QString& duration, const QString& text,
              const QString& styleId = QStringLiteral("ts1"));

// A clip of the primary storyline (or another item kind `name`) with its video and `content`.
QString clip(const QString& offset, const QString& start, const QString& content,
             const QString& name = QStringLiteral("clip"));

// A clip with `count` one-second titles, two seconds apart.
QString clipWithTitles(int count);

// The project loaded from `xml`; fails the calling test when it does not load.
FCPXProject load(const QString& xml);
FCPXProject load(const QByteArray& xml);

// The editor text of one subtitle per frame pair, at the frame duration N/D.
struct FrameSpan {
    int64_t start;
    int64_t end;
    QString text;
};
QString editorText(const std::vector<FrameSpan>& spans, int32_t numerator, int32_t denominator);

// xmllint's complaints about `xml` against the FCPX document type of `version`; empty when it
// validates. `available` is false when there is no such document type or no xmllint.
struct Validation {
    bool available = false;
    QString errors;
};
Validation validate(const QByteArray& xml, const QString& version);

} // namespace fcpxtest
