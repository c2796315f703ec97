#include "users/PasswordHasher.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <crypt.h>

#include <array>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace PasswordHasher {
namespace {
constexpr int kCost = 10;
constexpr int kSaltBytes = 16;

// crypt_r's work area is large; keep it off the stack and zeroed as it asks.
std::unique_ptr<crypt_data> workArea()
{
    auto data = std::make_unique<crypt_data>();
    std::memset(data.get(), 0, sizeof(crypt_data));
    return data;
}

// libxcrypt reports failure with NULL or a text starting with "*".
bool failed(const char* out)
{
    return out == nullptr || out[0] == '*';
}
} // namespace

bool isWholeHash(const QString& value)
{
    static const QRegularExpression re(QStringLiteral("^\\$2[aby]\\$\\d{2}\\$[./A-Za-z0-9]{53}$"));
    return re.match(value).hasMatch();
}

QString hash(const QString& password)
{
    std::array<quint32, kSaltBytes / 4> random{};
    QRandomGenerator::system()->fillRange(random.data(), random.size());
    char setting[CRYPT_GENSALT_OUTPUT_SIZE];
    if (failed(crypt_gensalt_rn("$2a$", kCost, reinterpret_cast<const char*>(random.data()), kSaltBytes, setting,
                                sizeof setting)))
        throw std::runtime_error("bcrypt salt could not be made");
    auto data = workArea();
    const QByteArray utf8 = password.toUtf8();
    const char* out = crypt_r(utf8.constData(), setting, data.get());
    if (failed(out))
        throw std::runtime_error("bcrypt hashing failed");
    return QString::fromLatin1(out);
}

bool verify(const QString& password, const QString& stored)
{
    if (!isWholeHash(stored))
        return false;
    auto data = workArea();
    const QByteArray utf8 = password.toUtf8();
    const QByteArray setting = stored.toLatin1();
    const char* out = crypt_r(utf8.constData(), setting.constData(), data.get());
    if (failed(out) || std::strlen(out) != size_t(setting.size()))
        return false;
    // Compare every byte, so the time taken says nothing about where they differ.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < setting.size(); ++i)
        diff |= static_cast<unsigned char>(out[i] ^ setting[i]);
    return diff == 0;
}

} // namespace PasswordHasher
