#pragma once

#include <QString>

#include <optional>
#include <utility>

// Why a reader gave no value, and where it stopped: a reason of the reader's own kind
// (which the one place that shows it turns into the text the user reads), where in the
// input it stopped (a line or a record, counted from 1; 0 for the input as a whole), and
// the words of the system or of the format for the reasons that carry them.
template <typename Reason>
struct Refusal
{
    Reason reason{};
    int where = 0;
    QString detail{};
};

// What a reader returns: its value, or where and why not.
template <typename T, typename Reason>
class Result
{
public:
    Result(T value)
        : m_value(std::move(value))
    {
    }
    Result(Refusal<Reason> refusal)
        : m_refusal(std::move(refusal))
    {
    }

    bool ok() const { return m_value.has_value(); }
    // The value; only when ok().
    const T& value() const { return *m_value; }
    T& value() { return *m_value; }
    // Why not; only when !ok().
    const Refusal<Reason>& refusal() const { return m_refusal; }

private:
    std::optional<T> m_value;
    Refusal<Reason> m_refusal;
};

// A refusal of a reader that counts lines, as a person reads it: "7 行目: the reason", or
// the reason alone for the input as a whole.
inline QString lineMessage(const Refusal<QString>& refusal)
{
    return refusal.where > 0 ? QStringLiteral("%1 行目: %2").arg(refusal.where).arg(refusal.reason)
                             : refusal.reason;
}
