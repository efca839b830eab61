/*
 * Converts a speed limit between bytes per second and a text in KB/s. Formatting finds the decimal
 * exponent, scales the value to a three-digit integer without floating point, then places the
 * separator. Parsing rebuilds the text in the form std::from_chars reads and rounds the result to
 * whole bytes. Formatting drops the sign, parsing keeps it, and the last functions use it to mark
 * a limit as on or off.
 */
#include "settings/SpeedLimitText.h"

#include <QLocale>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

constexpr std::int64_t BytesPerKilobyte = 1024;
constexpr int SignificantDigits = 3;

std::int64_t PowerOfTen(int exponent) {
    std::int64_t power = 1;
    for (int i = 0; i < exponent; ++i) {
        power *= 10;
    }
    return power;
}

// The decimal exponent e of bytes / 1024 written as 0.d1d2d3... x 10^e with d1 not zero.
int DecimalExponent(std::int64_t bytes) {
    int exponent = -3; // the smallest non-zero magnitude, 1/1024 KB/s, is 0.977 x 10^-3
    // bytes / 1024 < 10^e  <=>  bytes * 10^-e < 1024 (e < 0), bytes < 1024 * 10^e (e >= 0)
    auto below = [bytes](int e) {
        // Multiplying the smaller side avoids division and its rounding. 1536 bytes (1.5 KB/s) is
        // not below 10^0, since 1536 >= 1024, but is below 10^1, since 1536 < 10240, so the
        // exponent is 1 for 0.15 x 10^1.
        return e < 0 ? bytes * PowerOfTen(-e) < BytesPerKilobyte
                     : bytes < BytesPerKilobyte * PowerOfTen(e);
    };
    while (!below(exponent)) {
        ++exponent;
    }
    return exponent;
}

// bytes / 1024 * 10^shift, rounded half up, in exact integer arithmetic.
std::int64_t ScaledAndRounded(std::int64_t bytes, int shift) {
    // Only one side is scaled, which keeps both whole. For 1536 bytes and shift 2 this is 153600
    // over 1024, and the return line gives (307200 + 1024) / 2048 = 150, the digits of 1.50.
    std::int64_t numerator = shift >= 0 ? bytes * PowerOfTen(shift) : bytes;
    std::int64_t denominator =
        shift >= 0 ? BytesPerKilobyte : BytesPerKilobyte * PowerOfTen(-shift);
    return (2 * numerator + denominator) / (2 * denominator);
}

} // namespace

QChar RegionalDecimalSeparator() {
    const QString point = QLocale::system().decimalPoint();
    return point.isEmpty() ? QChar('.') : point.front();
}

QString FormatSpeedLimit(std::int32_t bytesPerSecond, QChar decimalSeparator) {
    // Widened first, because the magnitude of the lowest 32-bit value does not fit in 32 bits.
    const std::int64_t bytes = std::abs(static_cast<std::int64_t>(bytesPerSecond));
    if (bytes == 0) {
        return QStringLiteral("0");
    }
    int exponent = DecimalExponent(bytes);
    std::int64_t digits = ScaledAndRounded(bytes, SignificantDigits - exponent);
    // 1023488 bytes is exactly 999.5 KB/s: it leaves this step as 100 with exponent 4 and is shown
    // as "1E3".
    if (digits == PowerOfTen(SignificantDigits)) { // 999.5 rounds up to 1000 = 0.100 x 10^(e+1)
        digits /= 10;
        ++exponent;
    }
    QString mantissa = QString::number(digits);
    // Ends before the text is empty, since zero has returned above and digits is at least 100
    // here.
    while (mantissa.endsWith(QChar('0'))) {
        mantissa.chop(1);
    }

    // Values of 1000 KB/s and more get an exponent: 2097152 bytes gives digits 205 and exponent 4,
    // shown as "2.05E3". The exponent drops by one because the separator now stands after the
    // first digit.
    if (exponent > 3 || exponent < -3) {
        QString text = mantissa.left(1);
        if (mantissa.size() > 1) {
            text += decimalSeparator + mantissa.mid(1);
        }
        return text + QChar('E') + QString::number(exponent - 1);
    }
    if (exponent <= 0) {
        // Below 1 KB/s the negative exponent counts the zeros after the separator: 100 bytes gives
        // 977 and -1, so "0.0977".
        return QChar('0') + QString(decimalSeparator) + QString(-exponent, QChar('0')) + mantissa;
    }
    // Puts back zeros stripped above: 102400 bytes has mantissa "1" and exponent 3, which gives
    // "100".
    QString integerPart = mantissa.left(exponent).leftJustified(exponent, QChar('0'));
    QString fraction = mantissa.mid(exponent);
    return fraction.isEmpty() ? integerPart : integerPart + decimalSeparator + fraction;
}

QString FormatSpeedLimit(std::int32_t bytesPerSecond) {
    return FormatSpeedLimit(bytesPerSecond, RegionalDecimalSeparator());
}

std::optional<std::int32_t> ParseSpeedLimit(const QString& text, QChar decimalSeparator) {
    // Rewrite the text into the locale-free form that std::from_chars reads, checking its shape on
    // the way: spaces, sign, digits with one separator, exponent, spaces, and nothing else.
    std::string number;
    qsizetype i = 0;
    const qsizetype end = text.size();
    auto isDigit = [&](qsizetype at) { return at < end && text[at] >= '0' && text[at] <= '9'; };
    // Copies a run of digits to number, moves i past it and returns how many there were.
    auto takeDigits = [&] {
        const qsizetype first = i;
        while (isDigit(i)) {
            number += static_cast<char>(text[i++].unicode());
        }
        return i - first;
    };

    while (i < end && text[i] == QChar(' ')) {
        ++i;
    }
    if (i < end && (text[i] == QChar('+') || text[i] == QChar('-'))) {
        // A leading plus is skipped but not copied, as std::from_chars accepts only a minus there.
        // In the exponent it allows both.
        if (text[i] == QChar('-')) {
            number += '-';
        }
        ++i;
    }
    qsizetype mantissaDigits = takeDigits();
    if (i < end && text[i] == decimalSeparator) {
        number += '.';
        ++i;
        mantissaDigits += takeDigits();
    }
    // One digit on either side of the separator is enough: ".5" and "5." pass, a lone sign or
    // separator does not.
    if (mantissaDigits == 0) {
        return std::nullopt;
    }
    bool negativeExponent = false;
    if (i < end && (text[i] == QChar('E') || text[i] == QChar('e'))) {
        number += 'e';
        ++i;
        if (i < end && (text[i] == QChar('+') || text[i] == QChar('-'))) {
            negativeExponent = text[i] == QChar('-');
            number += static_cast<char>(text[i++].unicode());
        }
        if (takeDigits() == 0) {
            return std::nullopt;
        }
    }
    while (i < end && text[i] == QChar(' ')) {
        ++i;
    }
    if (i != end) {
        return std::nullopt;
    }

    double kilobytes = 0;
    const auto [rest, error] =
        std::from_chars(number.data(), number.data() + number.size(), kilobytes);
    // An out-of-range number still counts as read to its end, so it passes this test and is
    // settled by the next one.
    if (error == std::errc::invalid_argument || rest != number.data() + number.size()) {
        return std::nullopt;
    }
    if (error == std::errc::result_out_of_range) {
        // Out of a double's range: too small to tell from zero only with a negative exponent,
        // otherwise far too large for any limit.
        if (!negativeExponent) {
            return std::nullopt;
        }
        // "1E-400" thus becomes 0, while "1E400" is refused.
        kilobytes = 0;
    }
    const double bytes = std::floor(kilobytes * static_cast<double>(BytesPerKilobyte) + 0.5);
    // Checked as a double, because converting a value outside the 32-bit range is undefined.
    // "2097152" comes to 2147483648 bytes, one above the maximum, and is refused.
    if (!(bytes >= std::numeric_limits<std::int32_t>::min() &&
          bytes <= std::numeric_limits<std::int32_t>::max())) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(bytes);
}

std::optional<std::int32_t> ParseSpeedLimit(const QString& text) {
    return ParseSpeedLimit(text, RegionalDecimalSeparator());
}

std::int32_t SpeedLimitMagnitude(std::int32_t limit) {
    // Negating the lowest value would overflow, so it gives the maximum, one less than its true
    // magnitude.
    if (limit == std::numeric_limits<std::int32_t>::min()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return limit < 0 ? -limit : limit;
}

std::int32_t SpeedLimitWithSign(std::int32_t limit, bool on) {
    const std::int32_t magnitude = SpeedLimitMagnitude(limit);
    // The magnitude is at most the 32-bit maximum, so this negation cannot overflow. Zero stays
    // zero either way.
    return on ? magnitude : -magnitude;
}

std::int32_t EditedSpeedLimit(std::int32_t limit, bool on) {
    std::int32_t magnitude = SpeedLimitMagnitude(limit);
    // Zero means no limit and is kept; only a magnitude from 1 up to the minimum is raised, before
    // the sign is put on.
    if (magnitude > 0 && magnitude < MinimumSpeedLimit) {
        magnitude = MinimumSpeedLimit;
    }
    return on ? magnitude : -magnitude;
}
