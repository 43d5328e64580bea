#pragma once
// Exact amounts: money in paise, rates in thousandths of a percent.
#include <QString>
#include <compare>
#include <cstdint>
#include <optional>

namespace nimbral {

// Integer division rounded half away from zero; den must be positive.
std::int64_t roundDiv(std::int64_t num, std::int64_t den);

class Money {
public:
    constexpr Money() = default;
    static constexpr Money fromPaise(std::int64_t p) { return Money(p); }
    static constexpr Money fromRupees(std::int64_t r) { return Money(r * 100); }
    // "1234.5", "-7", "12.34"; more than two decimals are rounded half away from zero.
    static std::optional<Money> parse(const QString& text);

    constexpr std::int64_t paise() const { return paise_; }
    // Whole rupees, halves away from zero.
    std::int64_t rupees() const { return roundDiv(paise_, 100); }
    Money roundedToRupees() const { return fromRupees(rupees()); }
    bool isZero() const { return paise_ == 0; }

    // Plain text with exactly two decimals: "1234.50", "-5.00".
    QString toString() const;

    constexpr Money operator+(Money o) const { return Money(paise_ + o.paise_); }
    constexpr Money operator-(Money o) const { return Money(paise_ - o.paise_); }
    constexpr Money operator-() const { return Money(-paise_); }
    Money& operator+=(Money o) {
        paise_ += o.paise_;
        return *this;
    }
    Money& operator-=(Money o) {
        paise_ -= o.paise_;
        return *this;
    }
    constexpr auto operator<=>(const Money&) const = default;

private:
    constexpr explicit Money(std::int64_t p) : paise_(p) {}
    std::int64_t paise_ = 0;
};

class Rate {
public:
    constexpr Rate() = default;
    static constexpr Rate fromThousandths(std::int64_t t) { return Rate(t); }
    static constexpr Rate fromPercent(std::int64_t pct) { return Rate(pct * 1000); }
    // "0.075", "20", "2.5"; more than three decimals are rounded half away from zero.
    static std::optional<Rate> parse(const QString& text);

    constexpr std::int64_t thousandths() const { return t_; }
    bool isZero() const { return t_ == 0; }
    // Text with exactly three decimals: "0.100".
    QString toString() const;
    // The amount this rate takes of a base, rounded to paise.
    Money of(Money base) const { return Money::fromPaise(roundDiv(base.paise() * t_, 100000)); }
    // This rate's percentage of another rate (cess as a share of the rate), to thousandths.
    Rate percentOf(Rate other) const { return Rate(roundDiv(other.t_ * t_, 100000)); }

    constexpr Rate operator+(Rate o) const { return Rate(t_ + o.t_); }
    constexpr Rate operator-(Rate o) const { return Rate(t_ - o.t_); }
    constexpr auto operator<=>(const Rate&) const = default;

private:
    constexpr explicit Rate(std::int64_t t) : t_(t) {}
    std::int64_t t_ = 0;
};

// Parse a plain decimal into an integer scaled by 10^decimals, halves away from zero.
std::optional<std::int64_t> parseScaled(const QString& text, int decimals);
// Write an integer scaled by 10^decimals as plain decimal text with that many decimals.
QString formatScaled(std::int64_t value, int decimals);

} // namespace nimbral
