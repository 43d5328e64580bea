/*
 * Supplies the current time behind one interface; today() is derived from now(), so a clock
 * overrides now() alone and its date and time agree.
 */
#pragma once
// Every "today" comes from here, so tests can set the date.
#include <QDate>
#include <QDateTime>

namespace nimbral {

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    QDate today() const { return now().date(); }
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

class FixedClock final : public Clock {
public:
    explicit FixedClock(QDateTime at) : at_(std::move(at)) {}
    // A bare day gets a fixed time, 10:00.
    explicit FixedClock(QDate day) : at_(day, QTime(10, 0)) {}
    QDateTime now() const override { return at_; }
    void set(QDateTime at) { at_ = std::move(at); }

private:
    QDateTime at_;
};

} // namespace nimbral
