/*
 * Loads font families from the bundled assets into one shared set of slots and builds QFonts from
 * them. The getters read through fontSlots(), which prefers a copy installed for the current
 * thread over the shared set. The shared set has no lock, so a worker needs a fixed order: init()
 * and taken() on the application's thread, then a UseOnThisThread on the worker while it lays out
 * text. The script tests choose the leading family, and make() lines up the others behind it.
 */
#include "documents/PdfFontHelper.h"

#include "core/AppPaths.h"
#include "i18n/I18n.h"
#include "core/Log.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QThread>

namespace {

using Slots = PdfFontHelper::Fonts;

// The fonts a worker took; null elsewhere.
thread_local const Slots* t_taken = nullptr;

// The rightToLeft in here stays false; taken() fills that field in the copy it returns.
Slots& loadedSlots()
{
    static Slots s;
    return s;
}

const Slots& fontSlots()
{
    return t_taken ? *t_taken : loadedSlots();
}

bool rightToLeft()
{
    return t_taken ? t_taken->rightToLeft : I18n::isRightToLeft();
}

const QString kHelvetica = QStringLiteral("Helvetica");

struct LoadFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

QString load(const QString& relative)
{
    const QString path = AppPaths::asset(relative);
    const int id = QFontDatabase::addApplicationFont(path);
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty())
        throw LoadFailure(QString(QStringLiteral("cannot load font ") + path).toStdString());
    return families.first();
}

// Both ends of a range count. toUcs4() joins surrogate pairs, so U+1F600, two QChars in the
// string, is tested as one code point; empty text gives false.
bool inRanges(const QString& text, std::initializer_list<std::pair<char32_t, char32_t>> ranges)
{
    for (const char32_t c : text.toUcs4()) {
        for (const auto& r : ranges)
            if (c >= r.first && c <= r.second)
                return true;
    }
    return false;
}

} // namespace

void PdfFontHelper::init()
{
    const QCoreApplication* app = QCoreApplication::instance();
    if (t_taken || !app || QThread::currentThread() != app->thread())
        return;
    Slots& s = loadedSlots();
    try {
        if (s.base.isEmpty())
            s.base = load(QStringLiteral("assets/fonts/ARIAL.TTF"));
        if (s.arabic.isEmpty())
            s.arabic = load(QStringLiteral("assets/fonts/NotoNaskhArabic-Regular.ttf"));
    } catch (const std::exception& e) {
        dlog(QStringLiteral("Error loading fonts: ") + QString::fromUtf8(e.what()));
        // A failed Arabic font also lands here with the base already loaded, hence the test.
        // Helvetica then counts as filled, so a later init() skips the base file and goes on to
        // the Arabic one.
        if (s.base.isEmpty())
            s.base = kHelvetica;
        return;
    }
    if (s.emoji.isEmpty()) {
        // A try of its own, so a missing emoji font leaves the other two slots as they are.
        try {
            s.emoji = load(QStringLiteral("assets/fonts/NotoColorEmoji.ttf"));
        } catch (const std::exception& e) {
            dlog(QStringLiteral("Emoji font not available: ") + QString::fromUtf8(e.what()));
        }
    }
}

PdfFontHelper::Fonts PdfFontHelper::taken()
{
    Fonts f = fontSlots();
    f.rightToLeft = rightToLeft();
    return f;
}

// Copies the set, so the caller's may go away. One at a time per thread: the destructor clears
// t_taken and restores no earlier set.
PdfFontHelper::UseOnThisThread::UseOnThisThread(const Fonts& fonts)
{
    t_taken = new Fonts(fonts);
}

PdfFontHelper::UseOnThisThread::~UseOnThisThread()
{
    delete t_taken;
    t_taken = nullptr;
}

QString PdfFontHelper::baseFamily()
{
    return fontSlots().base;
}

QString PdfFontHelper::arabicFamily()
{
    return fontSlots().arabic;
}

QString PdfFontHelper::emojiFamily()
{
    return fontSlots().emoji;
}

void PdfFontHelper::resetForTests()
{
    loadedSlots() = {};
}

QStringList PdfFontHelper::fallbackFonts()
{
    QStringList list;
    for (const QString& f : {fontSlots().base, fontSlots().arabic, fontSlots().emoji})
        if (!f.isEmpty())
            list << f;
    if (list.isEmpty())
        list << kHelvetica;
    return list;
}

QFont PdfFontHelper::make(const QString& family, qreal pointSize, bool bold)
{
    QStringList families = fallbackFonts();
    const QString first = family.isEmpty() ? families.first() : family;
    // Keeps the leading family from appearing twice: slots A, B, C with B asked for give B, A, C.
    families.removeAll(first);
    families.prepend(first);
    QFont f;
    f.setFamilies(families);
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    // Unhinted outlines keep text measured once laid out the same on every device.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QFont PdfFontHelper::baseFont(qreal pointSize, bool bold)
{
    if (rightToLeft() && !fontSlots().arabic.isEmpty())
        return make(fontSlots().arabic, pointSize, bold);
    return make(fontSlots().base, pointSize, bold);
}

QFont PdfFontHelper::latinFont(qreal pointSize, bool bold)
{
    return make(fontSlots().base, pointSize, bold);
}

QFont PdfFontHelper::arabicFont(qreal pointSize, bool bold)
{
    return make(fontSlots().arabic.isEmpty() ? fontSlots().base : fontSlots().arabic, pointSize, bold);
}

bool PdfFontHelper::hasArabicScript(const QString& text)
{
    return inRanges(text, {{0x0600, 0x06FF}, {0x0750, 0x077F}, {0x08A0, 0x08FF}, {0xFB50, 0xFDFF}, {0xFE70, 0xFEFF}});
}

bool PdfFontHelper::hasEmoji(const QString& text)
{
    return inRanges(text, {{0x1F300, 0x1F9FF}});
}

bool PdfFontHelper::isRTLText(const QString& text)
{
    // Hebrew counts here but not in hasArabicScript(), so getFontForText() leaves it in the base
    // font.
    return inRanges(text, {{0x0590, 0x05FF}}) || hasArabicScript(text);
}

Qt::LayoutDirection PdfFontHelper::getTextDirection(const QString& text)
{
    // One right-to-left character anywhere is enough, even in a mostly Latin text.
    return isRTLText(text) ? Qt::RightToLeft : Qt::LeftToRight;
}

QFont PdfFontHelper::getFontForText(const QString& text, qreal pointSize, bool bold)
{
    if (hasArabicScript(text))
        return arabicFont(pointSize, bold);
    if (hasEmoji(text))
        return make(fontSlots().emoji.isEmpty() ? fontSlots().base : fontSlots().emoji, pointSize, bold);
    return make(fontSlots().base, pointSize, bold);
}
