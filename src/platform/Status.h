#pragma once

#include <QString>

#include <optional>
#include <utility>

// What an operation that can fail says about how it went. `message` is the text the user reads
// (the window's alert, the command line's error line); `detail` says where: a path, a byte
// offset, a line number. The window shows `message`; the command line prints both.
struct Status {
    enum class Code {
        Ok,
        NotFound,     // the file or item named is not there
        ReadFailed,   // there, but it could not be read (permissions, not a regular file...)
        WriteFailed,  // the target could not be written; an earlier file stays as it was
        Malformed,    // read, but not what it claims to be
        Unsupported,  // well-formed, but nothing we can use (no template, no sequence...)
        TooLarge,     // over a limit that protects memory or disk
        InvalidValue, // an argument or a setting out of range
        Cancelled,    // the user said no
    };

    Code code = Code::Ok;
    QString message;
    QString detail;

    bool ok() const { return code == Code::Ok; }
    explicit operator bool() const { return ok(); }

    static Status success() { return {}; }
    static Status failure(Code code, QString message, QString detail = {}) {
        return {code, std::move(message), std::move(detail)};
    }
    // "message (detail)", or the message alone when it already names the detail: one line for
    // a log or the command line.
    QString describe() const {
        return detail.isEmpty() || message.contains(detail)
                   ? message
                   : QStringLiteral("%1 (%2)").arg(message, detail);
    }
};

// A value, or the status that says why there is none.
template <typename T> class Result {
public:
    Result(T value) : value_(std::move(value)) {}
    // A failure; an Ok status without a value would be a bug of the caller.
    Result(Status status) : status_(std::move(status)) {
        if (status_.ok()) {
            status_ = Status::failure(Status::Code::Malformed, QStringLiteral("No value"));
        }
    }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }
    const Status& status() const { return status_; }

    T& value() & { return *value_; }
    const T& value() const& { return *value_; }
    T&& value() && { return std::move(*value_); }
    T& operator*() & { return *value_; }
    const T& operator*() const& { return *value_; }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }
    T valueOr(T fallback) const& { return value_ ? *value_ : std::move(fallback); }
    std::optional<T> toOptional() && { return std::move(value_); }

private:
    std::optional<T> value_;
    Status status_;
};
