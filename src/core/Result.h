#pragma once
#include <QPointer>
#include <QtGlobal>
#include <QString>

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

// The reason an expected failure happened ("Not enough stock", "Network
// error"). Converts to any Result, so a function returns `Failure{why}`.
struct Failure {
    QString reason;
};

// The outcome of an operation that can fail in an expected way: a value, or
// the reason it could not be had. Controllers return these; screens show the
// reason. Exceptions stay for faults and never cross a controller.
template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : m_value(std::move(value)) {}
    Result(Failure failure) : m_reason(std::move(failure.reason)) {}

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    // Reading the value of a failure is a programming fault: it stops here
    // instead of reading an empty optional.
    const T& value() const& { return checked(), *m_value; }
    T& value() & { return checked(), *m_value; }
    T&& value() && { return checked(), std::move(*m_value); }
    const T* operator->() const { return &(checked(), *m_value); }
    const T& operator*() const { return checked(), *m_value; }
    T valueOr(T fallback) const { return m_value ? *m_value : std::move(fallback); }
    // Empty when the result holds a value.
    const QString& error() const { return m_reason; }

private:
    void checked() const
    {
        if (!m_value)
            qFatal("Result::value() read on a failure: %s", qPrintable(m_reason));
    }
    std::optional<T> m_value;
    QString m_reason;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Failure failure) : m_ok(false), m_reason(std::move(failure.reason)) {}
    static Result success() { return {}; }

    bool ok() const { return m_ok; }
    explicit operator bool() const { return m_ok; }
    const QString& error() const { return m_reason; }

private:
    bool m_ok = true;
    QString m_reason;
};

using Outcome = Result<void>;
// Told how a piece of work that finishes later ended.
using OutcomeDone = std::function<void(const Outcome&)>;

// A continuation that runs only while receiver lives: replies from the network
// or a timer may arrive after the screen or controller that asked is gone.
//   api->get(url, guarded(this, [this](const Reply& r) { show(r); }));
template <class F>
auto guarded(const QObject* receiver, F&& fn)
{
    return [alive = QPointer<const QObject>(receiver), fn = std::forward<F>(fn)](auto&&... args) mutable {
        if (alive)
            fn(std::forward<decltype(args)>(args)...);
    };
}
