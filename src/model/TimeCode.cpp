/*
 * Millisecond time codes, kept both as a total and as hour, minute, second and millisecond fields,
 * plus a whole-second time with a millisecond remainder.
 */
#include "model/TimeCode.h"

#include "model/MQStringUtility.h"
#include "model/NumericCast.h"

#include <cmath>

TimeCode TimeCode::withTotalMilliseconds(double milliseconds) {
    TimeCode tc;
    tc.setTotalMilliseconds(milliseconds);
    return tc;
}

TimeCode TimeCode::withComponents(int64_t hours, int64_t minutes, int64_t seconds,
                                  int64_t milliseconds) {
    TimeCode tc;
    // Fields are stored as given, not normalised: 90 minutes stays 90 while the total counts
    // 5,400,000 ms.
    tc.hours_ = hours;
    tc.minutes_ = minutes;
    tc.seconds_ = seconds;
    tc.milliseconds_ = milliseconds;
    tc.total_ = double(hours) * 3600000.0 + double(minutes) * 60000.0 + double(seconds) * 1000.0 +
                double(milliseconds);
    return tc;
}

TimeCode TimeCode::timeCodeFromString(const QString& text) {
    return withTotalMilliseconds(parseToMilliseconds(text));
}

double TimeCode::parseToMilliseconds(const QString& text) {
    QList<QStringView> parts;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == u':' || text[i] == u',' || text[i] == u'.') {
            parts.append(QStringView(text).mid(start, i - start));
            start = i + 1;
        }
    }
    // The fields split on ':', ',' or '.' must number exactly four: "01:02:03,456" gives 3,723,456
    // ms. Anything else gives -1, which becomes a time code whose total is -1 and whose
    // millisecond field is -1.
    if (parts.size() != 4) {
        return -1;
    }
    using MQStringUtility::integerValue;
    // Summed in double so that absurd fields cannot overflow.
    return double(integerValue(parts[0])) * 3600000.0 + double(integerValue(parts[1])) * 60000.0 +
           double(integerValue(parts[2])) * 1000.0 + double(integerValue(parts[3]));
}

void TimeCode::setTotalMilliseconds(double milliseconds) {
    total_ = milliseconds;
    const double totalSeconds = total_ / 1000.0;
    // Truncation is toward zero, so a negative total gives negative fields; 3,723,456 gives 1 h 2
    // min 3 s 456 ms, and NaN gives all zeros.
    milliseconds_ = saturatingTrunc<int64_t>(total_) % 1000;
    const int64_t wholeSeconds = saturatingTrunc<int64_t>(totalSeconds);
    hours_ = wholeSeconds / 3600;
    minutes_ = (wholeSeconds - hours_ * 3600) / 60;
    seconds_ = wholeSeconds - hours_ * 3600 - minutes_ * 60;
}

QString TimeCode::description() const {
    // The widths pad with spaces, giving " 1: 2: 3,456".
    return QString::asprintf("%2lld:%2lld:%2lld,%3lld", (long long)hours_, (long long)minutes_,
                             (long long)seconds_, (long long)milliseconds_);
}

ITTime::ITTime(double seconds)
    : data_(saturatingTrunc<int32_t>(std::floor(seconds))),
      ms_(int32_t(saturatingTrunc<int64_t>(std::floor(seconds * 1000.0)) % 1000)) {}
