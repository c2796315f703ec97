/*
 * Turns loosely typed values into optional integers, reals and texts, and turns those back into
 * variants for binding and texts for sending. The lenient number readers go by the variant's type,
 * missing or null first and text last, so an exact integer is settled before its text or a double
 * comes into play. The strict readers take text as it stands, commas included, and refuse kinds
 * the lenient ones would convert. Nothing here keeps state: an empty optional carries "no usable
 * value" from the readers to the writers, which choose how to spell it.
 */
#include "core/Fields.h"

#include "core/Money.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>

#include <cmath>
#include <limits>

namespace Fields {
namespace {

// The position of a comma isn't checked: "1,200" becomes "1200", but "1,2" becomes "12" too.
QString cleaned(const QVariant& v)
{
    QString s = v.toString().trimmed();
    s.remove(QLatin1Char(','));
    return s;
}

} // namespace

// Bool is not counted, so readers that accept it test for it themselves.
bool isIntegral(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

std::optional<qint64> toInt64(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    if (isIntegral(v))
        return v.toLongLong();
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        // Casting a double outside the qint64 range is undefined, so magnitudes above 9.2e18, just
        // under the limit of about 9.223e18, are refused along with fractions, infinities and NaN.
        const double d = v.toDouble();
        if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > 9.2e18)
            return std::nullopt;
        return static_cast<qint64>(d);
    }
    const QString s = cleaned(v);
    bool ok = false;
    const qint64 n = s.toLongLong(&ok);
    if (ok)
        return n;
    // Text that toLongLong could read exactly never gets here, so long row numbers keep their last
    // digits; "12.0" and "1e3" come out as 12 and 1000.
    const double d = s.toDouble(&ok);
    if (ok && std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.2e18)
        return static_cast<qint64>(d);
    return std::nullopt;
}

// The fallback stands for unreadable text as well as for a missing value; a caller that must tell
// them apart needs the optional form.
qint64 toInt64(const QVariant& v, qint64 fallback)
{
    return toInt64(v).value_or(fallback);
}

std::optional<double> toDouble(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    if (isIntegral(v))
        return static_cast<double>(v.toLongLong());
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        const double d = v.toDouble();
        return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
    }
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1.0 : 0.0;
    bool ok = false;
    const double d = cleaned(v).toDouble(&ok);
    if (ok && std::isfinite(d))
        return d;
    return std::nullopt;
}

double toDouble(const QVariant& v, double fallback)
{
    return toDouble(v).value_or(fallback);
}

namespace {

// Commas go before the trimming, so ", 12" gives "12" with no space left in front.
QString readerText(const QVariant& v)
{
    QString s = v.typeId() == QMetaType::QString ? v.toString().remove(QLatin1Char(',')) : v.toString();
    return s.trimmed();
}

} // namespace

std::optional<double> parseDouble(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return v.toDouble();
    if (isIntegral(v))
        return static_cast<double>(v.toLongLong());
    bool ok = false;
    const double d = readerText(v).toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

std::optional<qint64> parseInt(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    if (isIntegral(v))
        return v.toLongLong();
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        // -2.7 becomes -2. NaN and infinity come through trunc unchanged and are caught by the
        // next test, which also keeps the cast in range.
        const double d = std::trunc(v.toDouble());
        if (!std::isfinite(d) || std::fabs(d) > 9.2e18)
            return std::nullopt;
        return static_cast<qint64>(d);
    }
    QString s = readerText(v);
    // The sign is taken off by hand so that it can stand before a hexadecimal prefix: "-0x1F"
    // loses "-", then "0x", reads "1F" as 31 and gives -31.
    bool negative = false;
    if (s.startsWith(QLatin1Char('+')) || s.startsWith(QLatin1Char('-'))) {
        negative = s.startsWith(QLatin1Char('-'));
        s.remove(0, 1);
    }
    int base = 10;
    if (s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        s.remove(0, 2);
    }
    // toLongLong would take its own sign or prefix a second time.
    if (s.isEmpty() || s.startsWith(QLatin1Char('+')) || s.startsWith(QLatin1Char('-')) || s.contains(QLatin1Char(' ')))
        return std::nullopt;
    bool ok = false;
    const qint64 n = s.toLongLong(&ok, base);
    if (!ok)
        return std::nullopt;
    // n was read without a sign, so it is zero or more and negating it can't overflow.
    return negative ? -n : n;
}

std::optional<QString> toText(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    if (isIntegral(v))
        return QString::number(v.toLongLong());
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        // A whole real is written like an integer, 12.0 as "12". Others get 15 significant digits,
        // which drops binary noise: 0.1 + 0.2 gives "0.3".
        if (d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', 15);
    }
    if (v.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(v.toByteArray());
    return v.toString();
}

QString toText(const QVariant& v, const QString& fallback)
{
    return toText(v).value_or(fallback);
}

bool toBool(const QVariant& v, bool fallback)
{
    if (!v.isValid() || v.isNull())
        return fallback;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    // A non-zero integer other than 1 is true as well. A value with no integer reading falls to
    // the words below, so 0.5 ends as the fallback.
    if (const auto n = toInt64(v))
        return *n != 0;
    const QString s = v.toString().trimmed().toLower();
    if (s == QLatin1String("true"))
        return true;
    if (s == QLatin1String("false"))
        return false;
    return fallback;
}

std::optional<qint64> jsonInteger(const QJsonValue& v)
{
    if (!v.isDouble())
        return std::nullopt;
    // QJsonValue keeps integers that fit 64 bits exactly; toInteger reads them
    // without a trip through double. Two different fallbacks tell a held value
    // from the fallback itself.
    const qint64 a = v.toInteger(0);
    // 0.5 gives 0 and then 1, so it is empty; a held 0 gives 0 both times.
    if (a != 0 || v.toInteger(1) == 0)
        return a;
    return std::nullopt;
}

QVariant fromJson(const QJsonValue& v)
{
    switch (v.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return {};
    case QJsonValue::Bool:
        return v.toBool();
    case QJsonValue::Double:
        // The integer is tried first because a double holds every whole number only up to 2^53.
        if (const auto i = jsonInteger(v))
            return QVariant::fromValue<qint64>(*i);
        return v.toDouble();
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Array:
        return v.toArray().toVariantList();
    case QJsonValue::Object:
        return v.toObject().toVariantMap();
    }
    return {};
}


// The texts "1,200" and "12.0" give nothing here, though toInt64 reads both.
std::optional<qint64> strictInt(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    switch (v.typeId()) {
    case QMetaType::QString: {
        bool ok = false;
        const qint64 n = v.toString().toLongLong(&ok, 10);
        return ok ? std::optional<qint64>(n) : std::nullopt;
    }
    case QMetaType::Bool:
    case QMetaType::QByteArray:
        return std::nullopt;
    default:
        return toInt64(v);
    }
}

std::optional<double> strictReal(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    double d = 0;
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        d = v.toString().toDouble(&ok);
        if (!ok)
            return std::nullopt;
    } else if (v.typeId() == QMetaType::Bool || v.typeId() == QMetaType::QByteArray) {
        // QVariant would turn true into 1.0; here it is the wrong kind.
        return std::nullopt;
    } else {
        bool ok = false;
        d = v.toDouble(&ok);
        if (!ok)
            return std::nullopt;
    }
    return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
}

// A present value of another kind, such as the number 5, throws with the key in the message, so
// callers must be ready for BadField.
std::optional<QString> strictText(const QVariant& v, const char* key)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    if (v.typeId() != QMetaType::QString)
        throw BadField(std::string("\"") + key + "\" is not text");
    return v.toString();
}

std::optional<double> strictAmount(const QVariant& v)
{
    const auto d = strictReal(v);
    return d ? std::optional<double>(Money::fromDouble(*d).toDouble()) : std::nullopt;
}

QVariant bindAmount(const std::optional<double>& v)
{
    return v ? QVariant(Money::fromDouble(*v).toDouble()) : QVariant();
}

QString intText(const std::optional<qint64>& v)
{
    return v ? QString::number(*v) : QStringLiteral("null");
}

QString moneyText(const std::optional<double>& v)
{
    return Money::fromDouble(v.value_or(0.0)).plain();
}

QString quantityText(const std::optional<double>& v)
{
    // A figure that is no number is sent as an empty one.
    QString s = Quantity::fromDouble(v.value_or(0.0)).value_or(Quantity()).plain();
    // At most one zero goes, which keeps two decimals: "5.000" becomes "5.00" and "1.250" becomes
    // "1.25".
    if (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    return s;
}

QString realText(const std::optional<double>& v, const QString& absent)
{
    if (!v || !std::isfinite(*v))
        return absent;
    // The 'f' format never writes an exponent, however large the figure.
    QString s = QString::number(*v, 'f', QLocale::FloatingPointShortest);
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s.contains(QLatin1Char('.')) ? s : s + QStringLiteral(".0");
}

} // namespace Fields
